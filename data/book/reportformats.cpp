/*
 * Creates the shared set of fonts and formats for a report, all owned by the book passed in; each
 * font is made before the format that uses it.
 */
#include "data/book/reportformats.h"

#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"

namespace Spreadsheet {

ReportFormats ReportFormats::Make(Book* book, const std::function<Format*(Book*)>& makeDate)
{
    ReportFormats f;
    f.titleFont = book->AddFont();
    f.titleFont->SetBold(true);
    f.titleFont->SetSize(16);
    f.titleFont->SetColor(9);
    f.boldFont = book->AddFont();
    f.boldFont->SetBold(true);
    f.header = book->AddFormat();
    f.header->SetFont(f.boldFont);
    f.header->SetBorder(BorderStyle::Thin);
    f.header->SetFillPattern(FillPattern::Solid);
    f.header->SetPatternForegroundColor(13);
    f.header->SetAlignH(AlignH::Center);
    f.header->SetAlignV(AlignV::Center);
    f.header->SetWrap(true);
    f.title = book->AddFormat();
    f.title->SetFont(f.titleFont);
    f.title->SetFillPattern(FillPattern::Solid);
    // Dark blue behind the white title font; the colour counts only with the solid pattern set
    // above.
    f.title->SetPatternForegroundColor(32);
    f.title->SetAlignH(AlignH::Left);
    f.left = book->AddFormat();
    f.left->SetAlignH(AlignH::Left);
    // An empty function selects the default date format.
    f.date = makeDate ? makeDate(book) : MakeDateFormat(book);
    return f;
}

Format* ReportFormats::MakeDateFormat(Book* book)
{
    Format* format = book->AddFormat();
    // A repeated call makes a new format but gets the same number format id back.
    format->SetNumFormat(book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss")));
    return format;
}

} // namespace Spreadsheet
