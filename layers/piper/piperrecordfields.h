#pragma once
// Where a well's or a surface-water station's record keeps the settings of
// its row in a multi-site Piper diagram. The records carry them in their
// stored style block under that block's own names; this is the one place
// that says which is which:
//   colour     DiagramColor  (a random standard colour by default)
//   comments   DiagramLabel  (empty)
//   highlight  DiagramValue1 (0 or 1, default 0)
//   on         DiagramValue2 (0 or 1, default 1)
//   symbol     DiagramStyle  (0 plus .. 7 triangle, default 2 filled circle)
// and, for the single-site diagrams, the colour-ramp index last used for
// the site's samples in DiagramSymbolID (-1 until one is chosen).

#include <QColor>
#include <QString>

class PiperSiteSettings
{
public:
    QColor* color = nullptr;
    QString* comments = nullptr;
    int* highlight = nullptr;
    int* on = nullptr;
    int* symbol = nullptr;
    int* rampIndex = nullptr;
    // Records that keep the two flags as bools (the Piper layer's sites)
    // point these instead of on and highlight.
    bool* onFlag = nullptr;
    bool* highlightFlag = nullptr;

    bool IsValid() const { return color != nullptr; }
    int On() const { return onFlag ? int(*onFlag) : on ? *on : 1; }
    int Highlight() const { return highlightFlag ? int(*highlightFlag) : highlight ? *highlight : 0; }
    void SetOn(int value)
    {
        if (onFlag)
            *onFlag = value != 0;
        else if (on)
            *on = value;
    }
    void SetHighlight(int value)
    {
        if (highlightFlag)
            *highlightFlag = value != 0;
        else if (highlight)
            *highlight = value;
    }

    // The same fields read from a record that is not changed.
    struct Values
    {
        QColor color;
        QString comments;
        int highlight = 0;
        int on = 1;
        int symbol = 2;
    };

    // Works for WellData and SWStationData, which keep the same block.
    template <class Record>
    static PiperSiteSettings Of(Record& record)
    {
        PiperSiteSettings s;
        s.color = &record.DiagramColor;
        s.comments = &record.DiagramLabel;
        s.highlight = &record.DiagramValue1;
        s.on = &record.DiagramValue2;
        s.symbol = &record.DiagramStyle;
        s.rampIndex = &record.DiagramSymbolID;
        return s;
    }
    template <class Record>
    static Values ValuesOf(const Record& record)
    {
        return {record.DiagramColor, record.DiagramLabel, record.DiagramValue1, record.DiagramValue2,
                record.DiagramStyle};
    }
};
