#pragma once
// A map caption's record: its text, where it sits on the overlay and how big
// it is (normalised viewport coordinates, 0..1), its font, colour, opacity
// and whether the user may drag it. Saved in documents under the type key
// "Caption", in a layout of its own (no base block).

#include "data/zobjectdata.h"
#include "data/zpoint2d.h"

#include <QColor>

class ZCaptionData : public ZObjectData
{
public:
    ZCaptionData();
    ~ZCaptionData() override;

    // The whole record, type key first.
    void Write(QDataStream& out) override;
    // From the name on (the reader has taken the type key). A record that
    // ends early leaves the stream failed; the caller then drops the object.
    void Read(QDataStream& in) override;

    // The text shown; a backslash followed by "n" starts a new line.
    QString& CaptionText() { return typeName; }
    const QString& CaptionText() const { return typeName; }
    // The text as drawn: lines broken, UTF-8.
    QByteArray DisplayText() const;

    // The VTK font family numbers: Arial, Courier, Times.
    static QStringList FontFamilies();
    // The family to draw with: an index no family has falls back to Arial,
    // and the run-time log names it once.
    int DrawnFontFamily() const;

    ZPoint2D position;
    ZPoint2D size;
    QColor colour = Qt::white;
    qint32 fontFamily = 0;
    qint32 fontWeight = 0;  // 0 normal, 1 bold
    qint32 fontStyle = 0;   // 0 normal, 1 italic
    qint32 alignment = 0;   // 0 left, 1 centred, 2 right
    bool textShadow = false;
    bool sizeSet = false;
    bool interaction = true;
};
