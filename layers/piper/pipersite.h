#pragma once
// One well ("W" + id) or surface-water station ("S" + id) of a Piper map
// layer: where it is, whether it is selected and shown, and its symbol in
// the layer's multi-site Piper diagram; with its stream form inside the
// layer's document record.

#include <QColor>
#include <QMap>
#include <QString>

class QDataStream;

class PiperSite
{
public:
    // Defaults, with the two colours drawn at random from the standard ones.
    PiperSite();
    virtual ~PiperSite();

    // Writes the site (always as version 1.1).
    void Write(QDataStream& out) const;
    // Reads a site of version 1.0 or 1.1; a 1.0 site gets its latitude and
    // longitude from its map point. Ends with version 1.1 and the display
    // point at the map point.
    void Read(QDataStream& in);

    double version = 1.1;
    QString siteId;
    QString siteName;
    QString piperComments;
    // Stored with the record; the layer does not use them.
    QColor spareColor;
    qint32 spareInt1 = 0;
    qint32 spareInt2 = 1;
    // 0 well, 1 surface-water station.
    qint32 siteType = 0;
    // Where the symbol is drawn; the map point unless a crowd is spread.
    double displayX = 0, displayY = 0;
    double x = 0, y = 0;
    double latitude = 0, longitude = 0;
    bool selected = false;
    bool shown = true;
    bool displaced = false; // not stored
    bool piperOn = true;
    bool piperHighlighted = false;
    qint32 piperSymbol = 2;
    QColor piperColor;
    qint32 spareIndex = -1;
};

// The site map as Qt writes a map: the count, then the entries from the
// last key to the first, each the key and the site.
void WritePiperSites(QDataStream& out, const QMap<QString, PiperSite>& sites);
// Empties the map and reads one; entries with equal keys are all kept. A
// stream that breaks off leaves the map empty and the error on the stream;
// an error from before the call stays on it too.
void ReadPiperSites(QDataStream& in, QMap<QString, PiperSite>& sites);
