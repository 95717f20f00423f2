#pragma once
// The filters the weather-station dialog last applied to a collection,
// streamed inside the collection's document record. Flags are kept as 32-bit
// integers holding 0 or 1, as the record stores them.

#include <QString>
#include <QStringList>

class QDataStream;

class WeatherStationFiltrationOptions
{
public:
    WeatherStationFiltrationOptions();
    WeatherStationFiltrationOptions(const WeatherStationFiltrationOptions&) = default;
    WeatherStationFiltrationOptions& operator=(const WeatherStationFiltrationOptions&) = default;
    virtual ~WeatherStationFiltrationOptions();

    static QString CurrentVersion() { return QStringLiteral("1.07"); }

    // Sets version to "1.07" and writes the record.
    void Write(QDataStream& out);
    // Reads the record of any version the same way; the caller judges the
    // stream's status. A network count the rest of the stream cannot hold
    // marks it corrupt.
    void Read(QDataStream& in);

    qint32 networkFilterOn = 0;
    qint32 precipitationFilterOn = 0;
    qint32 snowDepthFilterOn = 0;
    qint32 precipitationInPeriodOnly = 0;
    qint32 snowDepthInPeriodOnly = 0;
    qint32 matchStationIDOn = 0;
    qint32 matchStationNameOn = 0;
    QString stationIDPattern;
    QString stationNamePattern;
    QStringList selectedNetworks;
    qint32 autoApplyFilters = 1;
    qint32 areaFilterOn = 0;
    QString areaKey = QStringLiteral("Current View");
    QString version;
};
