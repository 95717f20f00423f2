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
    int SecondID = 0;
    QString NetworkStationID;
    QString Name;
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
    double MapX = 0, MapXCopy = 0, MapY = 0, MapYCopy = 0;
    bool Flag1 = false, Flag2 = false, IsSelected = false;
    int DisplayValue = 1;
    QColor SymbolColor = Qt::blue;
    QColor LineColor = Qt::blue;
    int SymbolID = 0;
    QString ConnectDate;
    QString DisconnectDate;
    // > 0 active, 0 not active, < 0 not known.
    int Active = 0;
    bool LastFlag = false;
};
