#pragma once
// One public NWIS site (a groundwater well or a stream-flow station) as the
// site search finds it, with the map layer's and both viewers' display
// settings of the site; the element of every NWIS site map, keyed by its
// site number, and saved in map documents (Write/Read, version "1.00").
//
// Library quillmere_nwis. Errors: Read leaves the stream in error on a cut
// or damaged record (the caller judges it); nothing throws.

#include "service/entitydata.h"

#include <QColor>
#include <QString>

class QDataStream;

class NWISSite : public EntityData
{
public:
    NWISSite();
    NWISSite(const NWISSite&) = default;
    NWISSite& operator=(const NWISSite&) = default;
    ~NWISSite() override;

    // The fewest bytes a stored site takes, for checking a count against the
    // bytes left.
    static constexpr qint64 kMinStoredBytes = 8 * 4 + 6 * 4 + 4 * 11 + 3 + 4 * 8;

    // The stored position becomes both drawn and home position, and Spread 0.
    void Write(QDataStream& out) const;
    void Read(QDataStream& in);

    QString SiteID;
    QString SiteName;
    // Carried through documents; nothing fills them.
    QString ExtraText1;
    QString ExtraText2;
    QString ExtraText3;
    QString ExtraText4;
    qint32 GWLOn = 1;
    qint32 FlowOn = 1;
    QColor GWLLineColor = QColor(Qt::blue);
    QColor GWLSymbolColor;
    qint32 GWLSymbol = 0;
    QColor FlowLineColor = QColor(Qt::blue);
    QColor FlowSymbolColor;
    qint32 FlowSymbol = 0;
    bool Selected = false;
    // The legend entry of the site's class is on: the site is drawn and
    // counted.
    bool Visible = false;
    qint32 LegendClass = 0;
    // Where the site is drawn (the fan-out of overlapping sites moves it).
    double X = 0;
    double Y = 0;
    double Latitude = 0;
    double Longitude = 0;
    qint32 ReservedInt = 0;
    bool InView = true;
    // The map position of Latitude and Longitude.
    double HomeX = 0;
    double HomeY = 0;
    // 1.0 while the site is placed in a fan-out group.
    double Spread = 0;
};
