#pragma once
// The formats every report workbook of the program writes with: a white
// 16-point bold title on a dark fill, bold centred wrapped column headings on
// a grey fill with a thin border, left-aligned text and the date-time cell
// ("mm/dd/yyyy hh:mm:ss"). Made once a book, in that order (the title font,
// the bold font, then the heading, title, text and date formats); the book
// owns them.

#include <functional>

namespace Spreadsheet {

class Book;
class Font;
class Format;

struct ReportFormats
{
    Font* titleFont = nullptr;
    Font* boldFont = nullptr;
    Format* header = nullptr;
    Format* title = nullptr;
    Format* left = nullptr;
    Format* date = nullptr;

    // The date format from makeDate when given (a report of its own dates).
    static ReportFormats Make(Book* book, const std::function<Format*(Book*)>& makeDate = nullptr);
    // The date-time cell's format alone.
    static Format* MakeDateFormat(Book* book);
};

} // namespace Spreadsheet
