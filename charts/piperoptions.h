#pragma once
// Display options of a Piper diagram, with their defaults: colours, frame
// weight, symbols, the outline of highlighted symbols, legend contents and
// grid lines.
//
// The stored record's names for the fields that are named otherwise here
// (this one place maps them; the byte layout follows the record's names):
//   showSampleId          -> showID
//   majorGridStyle        -> majorPenStyle
//   minorGridStyle        -> minorPenStyle
//   highlightOutlineColor -> highlightLineColor
//   highlightOutlineWidth -> highlightPenWidth
//   frameWidth            -> framePenWidth

#include <QColor>
#include <QString>

class QDataStream;

class PiperOptions
{
public:
    PiperOptions() = default;
    virtual ~PiperOptions();

    // Sets version to "1.02" and writes the record.
    void Write(QDataStream& out);
    // Reads a record of any version; fields the stored version lacks keep
    // their values, version keeps the text read (blank or 0 reads as "1.00").
    void Read(QDataStream& in);

    bool majorGridVisible = true;
    bool minorGridVisible = false;
    // Relabelled "show well/station name" by the multi-site diagrams.
    bool showSampleDate = true;
    bool showID = false;
    // Index into "Cross", "Circle (filled)", "Circle", "Square (filled)",
    // "Square", "Triangle (filled)", "Triangle".
    qint32 symbolStyle = 1;
    qint32 majorPenStyle = 3; // Qt pen styles 1 solid .. 5 dash-dot-dot
    qint32 minorPenStyle = 3;
    // Index into "Bit", "Tiny", "Small", "Regular", "Large", "Extra Large".
    qint32 symbolSize = 4;
    QColor majorGridColor = QColor(0xC0, 0xC0, 0xC0);
    QColor minorGridColor = QColor(0xC0, 0xC0, 0xC0);
    QColor backgroundColor = QColor(Qt::white);
    bool showComments = false;
    QColor textColor = QColor(Qt::black);
    QColor frameColor = QColor(Qt::black);
    QColor highlightLineColor = QColor(Qt::black);
    qint32 highlightPenWidth = 1; // 0 .. 10
    qint32 framePenWidth = 3;     // 1 .. 10
    bool showHighlightedOnly = false;

    // Stored with the record; the dialogs and plots do not use them.
    bool reservedFlag = false;
    QString version;
    QString reservedText;
    // Item of the Piper dialogs' symbol colour list: 0 "Random", 1 to 58
    // the colour ramps 0 to 57.
    qint32 colorRamp = 1;
    double reservedValue = 0.0;
    bool reservedFlag2 = false;
    qint32 reservedInt2 = 1;
    qint32 reservedInt3 = 1;
};
