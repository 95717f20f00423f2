/*
 * Guards the format settings that can be wrong: a refused value returns false and the old one
 * stays.
 */
#include "data/book/format.h"

#include "data/book/book.h"
#include "data/book/font.h"

namespace Spreadsheet {

bool Format::SetFont(Font* font)
{
    if (font && font->Owner() != m_owner)
        return false;
    m_font = font;
    return true;
}

bool Format::SetNumFormat(int id)
{
    // Ids 50 to 163 fail both tests, since custom ids start at 164.
    const bool builtIn = id >= 0 && id <= LastBuiltInNumFormat;
    if (!builtIn && !m_owner->HasCustomNumFormat(id))
        return false;
    m_numFormat = id;
    return true;
}

bool Format::SetPatternForegroundColor(int paletteIndex)
{
    if (paletteIndex != Palette::Automatic && !Palette::IsValid(paletteIndex))
        return false;
    m_patternColor = paletteIndex;
    return true;
}

} // namespace Spreadsheet
