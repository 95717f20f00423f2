/*
 * Reads dBASE-style tables record by record. DbfOpen() checks the header and field descriptors
 * against the file size and record length, and hands back a table that owns the open file and,
 * where there is one, its memo file. DbfReadRecord() loads a record into the table's single
 * buffer, and DbfValueText() decodes a field from that buffer, so a record must be read first and
 * each read replaces the last. The table also tracks the file position, with -1 for unknown, so
 * that sequential reads need no seek.
 */
#include "layers/shapefiles/dbfreader.h"

#include "layers/shapefiles/shapebytes.h"

#include <cmath>
#include <cstring>

namespace {

using ShapeBytes::GroupedNumber;

const int kHeaderBytes = 32;
const int kDescriptorBytes = 32;

// Returns null so that a failed check can end DbfOpen() in one statement; the partly built table
// is released on the way out. The reason is optional for the caller.
std::unique_ptr<DbfTable> Refused(const std::string& path, const std::string& what, std::string* why)
{
    if (why)
        *why = path + ": " + what;
    return nullptr;
}

// A fixed ASCII set, independent of the locale and, unlike std::isspace, well defined for negative
// char values such as UTF-8 bytes.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A memo file that is absent or shorter than 8 bytes leaves table.memo unset, and the table still
// opens.
void OpenMemo(DbfTable& table)
{
    const std::string memoPath = DbfMemoPath(table.path, table.version);
    if (memoPath.empty())
        return;
    std::fputs("readmemo\n", stdout);
    DbfFile file(std::fopen(memoPath.c_str(), "rb"));
    if (!file)
        return;
    char head[8];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return;
    auto memo = std::make_unique<DbfMemo>();
    memo->path = memoPath;
    // The memo header is read as big-endian, unlike the table header: the bytes 02 00 at offset 6
    // mean a block size of 512.
    memo->nextFreeBlock = ShapeBytes::BigInt32(head);
    memo->blockSize = int16_t(ShapeBytes::BigUInt16(head + 6));
    memo->file = std::move(file);
    table.memo = std::move(memo);
}

} // namespace

// Only versions 131 and 245 have a memo path; for others the result is empty and OpenMemo() stops.
// For version 131, "data/wells.dbf" gives "data/wells.dbt".
std::string DbfMemoPath(const std::string& tablePath, uint8_t version)
{
    const char* extension = version == 131 ? ".dbt" : version == 245 ? ".fpt" : nullptr;
    if (!extension)
        return std::string();
    const size_t at = tablePath.find(".dbf");
    if (at == std::string::npos)
        return tablePath;
    return tablePath.substr(0, at) + extension;
}

std::unique_ptr<DbfTable> DbfOpen(const char* path, std::string* why)
{
    const std::string name = path ? path : "";
    auto table = std::make_unique<DbfTable>();
    table->path = name;
    // A null path is treated like a file that cannot be opened, without passing null to fopen.
    table->file.reset(path ? std::fopen(path, "rb") : nullptr);
    if (!table->file) {
        std::printf("Can't open data file: %s\n", name.c_str());
        std::fflush(stdout);
        return Refused(name, "the file cannot be opened", why);
    }
    FILE* file = table->file.get();
    // setvbuf must come before any other operation on the stream, so it precedes the size query.
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    table->fileSize = ShapeBytes::FileSize(file);

    char head[kHeaderBytes];
    if (table->fileSize < kHeaderBytes || std::fread(head, 1, kHeaderBytes, file) != size_t(kHeaderBytes))
        return Refused(name, "the table's header is cut short (" + GroupedNumber(table->fileSize) + " bytes)", why);
    table->position = kHeaderBytes;
    table->version = uint8_t(head[0]);
    std::memcpy(table->lastUpdate, head + 1, 3);
    table->numRecords = uint32_t(ShapeBytes::LittleInt32(head + 4));
    table->headerLength = ShapeBytes::LittleUInt16(head + 8);
    table->recordLength = ShapeBytes::LittleUInt16(head + 10);
    std::memcpy(table->reserved, head + 12, 20);
    // With length 0 each record number would lead to the same offset and nothing would be read.
    if (table->recordLength == 0)
        return Refused(name, "the record length is 0", why);

    // The version-48 tables keep a 263-byte backlink area after the descriptors.
    const int hl = table->headerLength;
    // The division drops the byte that follows the descriptors. Four fields give a header of 32 +
    // 4 * 32 + 1 = 161 bytes, and 161 / 32 - 1 = 4; in version 48 it is 424, and (424 - 263) / 32
    // - 1 = 4.
    int count = table->version == 48 ? (hl - 263) / 32 - 1 : hl / 32 - 1;
    if (count < 0)
        count = 0;
    const int64_t descriptorEnd = kHeaderBytes + int64_t(kDescriptorBytes) * count;
    // As the count comes from the header length, this catches only lengths below 32, where the
    // count was raised to 0.
    if (descriptorEnd > hl)
        return Refused(name, "the header length " + GroupedNumber(hl) + " is shorter than the "
                                 + GroupedNumber(count) + " field descriptors need ("
                                 + GroupedNumber(descriptorEnd) + " bytes)",
                       why);
    if (descriptorEnd > table->fileSize)
        return Refused(name, "the " + GroupedNumber(count) + " field descriptors run past the end of the file ("
                                 + GroupedNumber(table->fileSize) + " bytes)",
                       why);
    table->fieldCount = count;
    table->fields.resize(size_t(count));
    // Byte 0 of a record is the deletion flag, so fields start at 1. Lengths 10 and 8 give offsets
    // 1 and 11 and need a record length of 19.
    int32_t offset = 1;
    for (int i = 0; i < count; ++i) {
        char d[kDescriptorBytes];
        if (std::fread(d, 1, kDescriptorBytes, file) != size_t(kDescriptorBytes))
            return Refused(name, "the file ends inside field descriptor " + GroupedNumber(i + 1), why);
        DbfField& field = table->fields[size_t(i)];
        // The name may fill all 11 bytes, so the terminator goes in a twelfth.
        std::memcpy(field.name, d, 11);
        field.name[11] = 0;
        field.type = d[11];
        // Through uint8_t a length of 200 stays 200 where char is signed.
        field.length = uint8_t(d[16]);
        field.decimals = uint8_t(d[17]);
        field.offset = offset;
        // DbfValueText() relies on this check, as it reads the field's bytes from the buffer
        // without testing the range again.
        if (int64_t(offset) + field.length > table->recordLength)
            return Refused(name, "field " + GroupedNumber(i + 1) + " (" + std::string(field.name) + ") at offset "
                                     + GroupedNumber(offset) + " with " + GroupedNumber(field.length)
                                     + " bytes runs past the record length " + GroupedNumber(table->recordLength),
                           why);
        offset += field.length;
    }
    table->position = descriptorEnd;
    // The extra byte stays 0, because reads fill only recordLength bytes.
    table->record.assign(size_t(table->recordLength) + 1, 0);
    OpenMemo(*table);
    return table;
}

// Numbers start at 1, and the result is 0 or -1. With a 161-byte header and 19-byte records,
// record 3 starts at 161 + 2 * 19 = 199. The file size sets the limit, not numRecords, and the
// deletion flag is not examined.
int DbfReadRecord(DbfTable* table, int n)
{
    if (!table || !table->file || n < 1)
        return -1;
    const int64_t length = table->recordLength;
    const int64_t at = table->headerLength + int64_t(n - 1) * length;
    if (at + length > table->fileSize)
        return -1;
    FILE* file = table->file.get();
    // Reading in sequence skips the seek and so keeps the stream's buffer useful. The seeks take
    // 64-bit offsets for large files.
    if (at != table->position) {
#if defined(_WIN32)
        const bool moved = _fseeki64(file, at, SEEK_SET) == 0;
#else
        const bool moved = fseeko(file, off_t(at), SEEK_SET) == 0;
#endif
        if (!moved) {
            table->position = -1;
            return -1;
        }
        table->position = at;
    }
    if (std::fread(table->record.data(), 1, size_t(length), file) != size_t(length)) {
        // The position is now unknown; -1 matches no record offset, so the next call seeks. The
        // buffer may already be partly overwritten.
        table->position = -1;
        return -1;
    }
    table->position = at + length;
    return 0;
}

// Releases the table with the files it owns and leaves the caller's pointer null; a null pointer
// is accepted.
void DbfClose(std::unique_ptr<DbfTable>& table)
{
    table.reset();
}

QString DbfValueText(const DbfTable& table, int i)
{
    if (i < 0 || i >= table.fieldCount)
        return QString();
    const DbfField& field = table.fields[size_t(i)];
    const char* begin = table.record.data() + field.offset;
    // A zero byte ends the value early; otherwise it takes the full field length.
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, field.length));
    const char* end = nul ? nul : begin + field.length;
    // The ASCII blanks around the value go before decoding; trimmed() takes
    // any other white space.
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
    QString text = QString::fromUtf8(begin, int(end - begin)).trimmed();
    if (field.type != 'N')
        return text;
    // Text that is not a number, such as a blank or "****", becomes "0" in a numeric field.
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok)
        value = 0;
    // Rounded to 12 decimals; a value too large for that keeps its own
    // digits (the rounding is beneath its precision anyway).
    const double scaled = std::floor(value * 1e12 + 0.5);
    if (std::isfinite(scaled))
        value = scaled / 1e12;
    // Twelve significant digits without trailing zeros: "3.140" gives "3.14", and 1234567890123456
    // gives "1.23456789012E+15".
    return QString::number(value, 'G', 12);
}
