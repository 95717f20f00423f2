#include "service/weatherstationrecord.h"

#include "data/xutility.h"
#include "service/recorddefaults.h"
#include "service/recordstreams.h"

#include <QStringList>

WeatherStationRecord::WeatherStationRecord() : Symbol(RecordDefaults::Current().timeSeriesSymbol) {}

void WeatherStationRecord::ReadPayload(QDataStream& in)
{
    qint32 id, second, unit, active, fifth;
    in >> id >> second >> unit >> active >> fifth >> Latitude >> Longitude >> Elevation;
    const QString text = RecordStreams::ReadUtf8(in);
    if (in.status() != QDataStream::Ok)
        return;
    StationID = id;
    NetworkID = second;
    ElevationUnitID = unit;
    ActiveState = active;
    FifthInteger = fifth;
    SetColumns(text);
    LastFlag = false;
}

void WeatherStationRecord::SetColumns(const QString& text)
{
    const QStringList c = text.split(QLatin1Char('\t'));
    QString* fields[12] = {&NetworkStationID, &StationName,    &WMOID,   &WBANID,      &NWSID,          &Country,
                           &State,            &County,  &Network, &ConnectDate, &DisconnectDate, &OperatingAgency};
    for (int i = 0; i < 12; ++i)
        *fields[i] = i < c.size() ? c.at(i) : QString();
}

bool WeatherStationRecord::Place()
{
    double x = 0, y = 0;
    if (XUtility::GeodeticToMap(Latitude, Longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) != 0)
        return false;
    // Unlike wells, a remainder of 12 keeps its colour.
    SymbolColor = LineColor = XUtility::GetStandardColor(StationID % 16, Qt::blue);
    MapX = DisplayX = x;
    MapY = DisplayY = y;
    return true;
}
