#pragma once
// A font of a spreadsheet book: size, colour and weight. Made by Book::AddFont
// and owned by the book; formats refer to it, so a change shows in every cell
// whose format uses it.

#include "data/book/palette.h"

namespace Spreadsheet {

class Book;

class Font
{
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int Size() const { return m_size; }
    // Points, 1 to 409; anything else is refused and the size kept.
    bool SetSize(int points);

    // A palette index (Palette::First..Last) or Palette::Automatic.
    int Color() const { return m_color; }
    bool SetColor(int paletteIndex);

    bool Bold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }

    const Book* Owner() const { return m_owner; }

private:
    friend class Book;
    Font(const Book* owner, int index, int size) : m_owner(owner), m_index(index), m_size(size) {}

    const Book* m_owner;
    int m_index; // position among the book's fonts
    int m_size;
    int m_color = Palette::Automatic;
    bool m_bold = false;
};

} // namespace Spreadsheet
