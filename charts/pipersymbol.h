#pragma once
// The symbol settings of one sample of a single-site Piper diagram, and the
// stream form of the owners' maps of them (sample id -> symbol), shared by
// every document record that keeps such a map.

#include <QColor>
#include <QMap>
#include <QString>

class QDataStream;

class PiperSymbol
{
public:
    // Defaults, with a colour drawn at random from the standard colours.
    PiperSymbol();

    QString version = QStringLiteral("1.01");
    QColor color;
    QString comments;
    qint32 highlighted = 0;
    qint32 on = 1;
    // 0 plus sign, 1 x, 2 filled circle, 3 circle, 4 filled square, 5 square,
    // 6 filled triangle, 7 triangle.
    qint32 symbol = 2;
};

// The count, then the entries from the last key to the first.
QDataStream& operator<<(QDataStream& out, const QMap<QString, PiperSymbol>& symbols);
// Replaces the map's contents; entries with equal keys are all kept. A stream
// that breaks off leaves the map empty and the error on the stream; an
// error from before the call stays on it too.
QDataStream& operator>>(QDataStream& in, QMap<QString, PiperSymbol>& symbols);
