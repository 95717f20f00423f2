#pragma once
// Writes a book as an Excel workbook (.xlsx) through libxlsxwriter.

#include <QByteArray>
#include <QString>

namespace Spreadsheet {

class Book;

class XlsxBookWriter
{
public:
    XlsxBookWriter() = delete;

    // Fills *bytes with the whole file; on failure returns false with the
    // reason in *error.
    static bool Write(const Book& book, QByteArray* bytes, QString* error);
};

} // namespace Spreadsheet
