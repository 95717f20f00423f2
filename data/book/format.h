#pragma once
// A cell format of a spreadsheet book: font, number format, alignment, wrap,
// border and fill. Made by Book::AddFormat and owned by the book; cells refer
// to it, so a change shows in every cell written with it.

#include "data/book/palette.h"

namespace Spreadsheet {

class Book;
class Font;

enum class AlignH { General, Left, Center, Right };
enum class AlignV { Top, Center, Bottom };
enum class BorderStyle { None, Thin };
enum class FillPattern { None, Solid };

class Format
{
public:
    // Built-in number formats of both file formats that the reports use.
    enum : int {
        NumFormatGeneral = 0,
        NumFormatDate = 14, // a date without time in the reader's short form (m/d/yyyy)
        LastBuiltInNumFormat = 49,
        FirstCustomNumFormat = 164 // ids Book::AddCustomNumFormat hands out
    };

    Format(const Format&) = delete;
    Format& operator=(const Format&) = delete;

    // Null means the book's default font. A font of another book is refused.
    Font* GetFont() const { return m_font; }
    bool SetFont(Font* font);

    // A built-in id (0..49) or an id from this book's AddCustomNumFormat.
    int NumFormat() const { return m_numFormat; }
    bool SetNumFormat(int id);

    AlignH AlignHorizontal() const { return m_alignH; }
    void SetAlignH(AlignH align) { m_alignH = align; }
    AlignV AlignVertical() const { return m_alignV; }
    void SetAlignV(AlignV align) { m_alignV = align; }

    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }

    // The same line on all four sides.
    BorderStyle Border() const { return m_border; }
    void SetBorder(BorderStyle style = BorderStyle::Thin) { m_border = style; }

    FillPattern Fill() const { return m_fill; }
    void SetFillPattern(FillPattern pattern) { m_fill = pattern; }
    // The fill colour of a solid pattern: a palette index or Palette::Automatic.
    int PatternForegroundColor() const { return m_patternColor; }
    bool SetPatternForegroundColor(int paletteIndex);

    const Book* Owner() const { return m_owner; }

private:
    friend class Book;
    Format(const Book* owner, int index) : m_owner(owner), m_index(index) {}

    const Book* m_owner;
    int m_index; // position among the book's formats
    Font* m_font = nullptr;
    int m_numFormat = NumFormatGeneral;
    AlignH m_alignH = AlignH::General;
    AlignV m_alignV = AlignV::Bottom;
    bool m_wrap = false;
    BorderStyle m_border = BorderStyle::None;
    FillPattern m_fill = FillPattern::None;
    int m_patternColor = Palette::Automatic;
};

} // namespace Spreadsheet
