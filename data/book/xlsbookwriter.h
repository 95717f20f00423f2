#pragma once
// Writes a book as the workbook stream of an Excel 97-2003 file (BIFF8): the
// globals (fonts, number formats, cell formats, sheet list, shared strings)
// followed by one substream per sheet. The stream goes into a compound
// document (CompoundDocumentWriter) to make the .xls file.

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

class XlsBookWriter
{
public:
    XlsBookWriter() = delete;

    // Fills *stream, padded to CompoundDocumentWriter::MinimumStreamSize; on
    // failure returns false with the reason in *error.
    static bool Write(const Book& book, QByteArray* stream, QString* error);

    // A column width in characters as 1/256 of a character, counted the way
    // Excel does (digit width 7 pixels plus 5 pixels of padding), so a width
    // looks the same in .xls and .xlsx.
    static int ColumnWidthUnits(double width);
};

} // namespace Spreadsheet
