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

    // A cell's text as the workbook stores it (UTF-8 with "_xHHHH_" escapes),
    // and the length libxlsxwriter checks against the 32,767-character limit:
    // the characters (code points) of that stored text.
    static QByteArray StoredText(const QString& text);
    static int StoredLength(const QString& text);
    // No escape makes one UTF-16 unit longer than this many characters.
    static constexpr int LongestEscape = 7;
};

} // namespace Spreadsheet
