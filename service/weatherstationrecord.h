#pragma once
// One weather station: identity, position, elevation, network codes and the
// display state a station collection keeps.

#include "service/entitydata.h"

#include <QColor>
#include <QDataStream>
#include <QString>

class WeatherStationRecord : public EntityData
{
public:
    WeatherStationRecord();

    // One station of a little-endian getWeatherStationsFromIDsGZip payload:
    // five integers, three doubles and the TAB-joined text columns (missing
    // ones stay empty). The stream fails on a record cut short.
    void ReadPayload(QDataStream& in);
    void SetColumns(const QString& text);
    // Map position from latitude and longitude, and the colours of the
    // station id; false when the position does not convert.
    bool Place();

    int StationID = 0;
    int NetworkID = 0;
    QString NetworkStationID;
    QString StationName;
    double Latitude = 0, Longitude = 0;
    double Elevation = 0;
    int ElevationUnitID = 0;
    QString WMOID;
    QString WBANID;
    QString NWSID;
    QString Country;
    QString State;
    QString County;
    QString Network;
    QString OperatingAgency;
    int FifthInteger = 0;
    // Where the station lies on the map, and where its symbol is drawn (moved
    // apart from stations at the same place).
    double MapX = 0, DisplayX = 0, MapY = 0, DisplayY = 0;
    bool OutsideView = false, IsShown = false, IsSelected = false;
    // The climate viewer draws the station's curve.
    int ShowCurve = 1;
    QColor SymbolColor = Qt::blue;
    QColor LineColor = Qt::blue;
    int Symbol = 0;
    QString ConnectDate;
    QString DisconnectDate;
    // > 0 active, 0 not active, < 0 not known.
    int ActiveState = 0;
    bool LastFlag = false;
};
