#pragma once
// The station selection dialog's filter settings kept in a station
// collection: which filters are on, the id and name patterns, the area, and
// the names chosen in each list. Streamed only inside the collection's
// document record ("1.07").

#include <QString>
#include <QStringList>

class QDataStream;

class SWStationFiltrationOptions
{
public:
    SWStationFiltrationOptions() = default;
    SWStationFiltrationOptions(const SWStationFiltrationOptions&) = default;
    SWStationFiltrationOptions& operator=(const SWStationFiltrationOptions&) = default;
    virtual ~SWStationFiltrationOptions();

    static QString CurrentVersion() { return QStringLiteral("1.07"); }
    // Sets version to "1.07" and writes the record.
    void Write(QDataStream& out);
    // Reads a record of any version from 1.00; what it lacks keeps its value.
    void Read(QDataStream& in);

    qint32 stationTypeOn = 0;
    qint32 stationGroupOn = 0;
    qint32 countyOn = 0;
    qint32 spareFlag1 = 0; // stored, not used by the dialog
    qint32 spareFlag2 = 0; // stored, not used by the dialog
    qint32 flowDataOn = 0;
    qint32 waterParameterDataOn = 0;
    qint32 flowPeriodOn = 0;
    qint32 waterParameterPeriodOn = 0;
    qint32 matchStationId = 0;
    qint32 matchStationName = 0;
    QString stationIdPattern;
    QString stationNamePattern;
    qint32 autoApply = 1;
    qint32 areaOn = 0;
    qint32 spareFlag3 = 0; // stored, not used by the dialog
    qint32 spareFlag4 = 1; // stored, not used by the dialog
    qint32 accessModeOn = 0;
    // "Current View", "Project Area" or the GUID of a saved view.
    QString areaKey = QStringLiteral("Current View");
    QString version; // as last read or written
    QStringList stationTypeNames;
    QStringList stationGroupNames;
    QStringList countyNames;
    QStringList spareNames1; // stored, not used by the dialog
    QStringList spareNames2; // stored, not used by the dialog
    QStringList accessModeNames;
};
