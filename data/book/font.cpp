#include "data/book/font.h"

namespace Spreadsheet {

bool Font::SetSize(int points)
{
    // Excel's own range of font sizes.
    if (points < 1 || points > 409)
        return false;
    m_size = points;
    return true;
}

bool Font::SetColor(int paletteIndex)
{
    if (paletteIndex != Palette::Automatic && !Palette::IsValid(paletteIndex))
        return false;
    m_color = paletteIndex;
    return true;
}

} // namespace Spreadsheet
