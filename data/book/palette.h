#pragma once
// The 56 indexed colours of the Excel 97-2003 default palette (indices 8 to 63).
// Reports name their colours by these indices in both file formats; the .xlsx
// writer turns them into the same RGB values.

#include <QtGlobal>

namespace Spreadsheet {

class Palette
{
public:
    Palette() = delete;

    // Colour indices the reports use, named after the colour they show.
    enum : int {
        Automatic = -1, // the reader's default (black text, no fill colour)
        Black = 8,
        White = 9,
        Red = 10,
        BrightGreen = 11,
        Blue = 12,
        Yellow = 13,
        Pink = 14,
        Turquoise = 15,
        DarkRed = 16,
        Green = 17,
        Navy = 18,
        Gray25 = 22,
        Gray50 = 23,
        DarkBlue = 32
    };

    static constexpr int First = 8;
    static constexpr int Last = 63;

    static bool IsValid(int index) { return index >= First && index <= Last; }
    // 0xRRGGBB of a valid index; 0 (black) for any other.
    static quint32 Rgb(int index);
};

} // namespace Spreadsheet
