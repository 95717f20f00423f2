#pragma once
// Reader of a shapefile's dBASE table (".dbf"), on plain buffered file
// input, with no part of the program beneath it but Qt's text, so the fuzz
// targets link it alone.
//
// DbfOpen reads the header and the field descriptors; DbfReadRecord reads
// one record by number into the table's record buffer; DbfValueText turns a
// field of that record into the text the layer shows. The table's memo file
// (".dbt" for version 131, ".fpt" for 245) is opened beside it but memo
// contents are never resolved.
//
// Damaged tables: every length and offset of the header and the descriptors
// is checked against the file's size and the record length before it is
// used; such a table does not open, and `why` says what did not fit.

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct DbfFileCloser
{
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using DbfFile = std::unique_ptr<FILE, DbfFileCloser>;

struct DbfField
{
    char name[12] = {}; // 11 bytes as stored, always NUL-ended here
    char type = 0;
    uint8_t length = 0;
    uint8_t decimals = 0;
    int32_t offset = 0; // within the record: 1 for the first field, after the deletion flag
};

struct DbfMemo
{
    std::string path;
    DbfFile file;
    int16_t blockSize = 0;
    int32_t nextFreeBlock = 0;
};

struct DbfTable
{
    uint8_t version = 0;
    uint8_t lastUpdate[3] = {}; // year, month, day
    uint32_t numRecords = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0; // the deletion flag included
    uint8_t reserved[20] = {};
    int fieldCount = 0;
    std::string path;
    DbfFile file;
    std::vector<char> record; // recordLength + 1 bytes: the record last read
    std::vector<DbfField> fields;
    std::unique_ptr<DbfMemo> memo;

    int64_t fileSize = 0;
    int64_t position = 0; // of the file, to spare a seek between records read in order
};

// Opens the table at path (UTF-8). None when the file cannot be opened
// ("Can't open data file: <path>" on standard output) or is damaged (why
// says how).
std::unique_ptr<DbfTable> DbfOpen(const char* path, std::string* why = nullptr);
// Reads record n (from 1) into the record buffer: 0, or -1 when the record
// cannot be reached or read whole.
int DbfReadRecord(DbfTable* table, int n);
// Closes the table's files and releases it.
void DbfClose(std::unique_ptr<DbfTable>& table);

// The text of field i of the record last read: its bytes up to the first
// NUL as UTF-8, trimmed; numeric ('N') fields rounded to 12 decimals and
// written with 12 significant digits ("  12.500" gives "12.5", blanks "0").
QString DbfValueText(const DbfTable& table, int i);

// The memo file's path by the table's version: the table path up to its
// first ".dbf" with ".dbt" (131) or ".fpt" (245) in its place, or the path
// itself when it holds no ".dbf"; empty for the versions without memo.
std::string DbfMemoPath(const std::string& tablePath, uint8_t version);
