#pragma once
// The well import dialog's filter settings kept in a well collection: which
// filters are on, the id, alias and name patterns, the area, the names
// chosen in each list, and the alias source whose aliases the collection
// shows. Streamed only inside the collection's document record.

#include <QString>
#include <QStringList>

class QDataStream;

class WellFiltrationOptions
{
public:
    WellFiltrationOptions() = default;
    WellFiltrationOptions(const WellFiltrationOptions&) = default;
    WellFiltrationOptions& operator=(const WellFiltrationOptions&) = default;
    virtual ~WellFiltrationOptions();

    static QString CurrentVersion() { return QStringLiteral("1.07"); }
    // Sets version to "1.07" and writes the record.
    void write(QDataStream& out);
    // Reads a record of any version from 1.0; what it lacks keeps its value.
    void read(QDataStream& in);

    qint32 countyOn = 0;
    qint32 managementZoneOn = 0;
    qint32 spareFlag1 = 0; // stored, not used by the dialog
    qint32 basinOn = 0;
    qint32 statusOn = 0;
    qint32 useOn = 0;
    qint32 ownerOn = 0;
    qint32 lithologyOn = 0;
    qint32 geophysicalLogOn = 0;
    qint32 waterLevelDataOn = 0;   // wells with water levels
    qint32 waterQualityDataOn = 0; // wells with water quality
    qint32 productionDataOn = 0;   // wells with production
    qint32 waterLevelPeriodOn = 0;
    qint32 waterQualityPeriodOn = 0;
    qint32 productionPeriodOn = 0;
    qint32 matchId = 0;
    qint32 matchAlias = 0;
    qint32 matchName = 0;
    qint32 spareFlag2 = 1; // stored, not used by the dialog
    qint32 areaOn = 0;
    qint32 spareFlag3 = 0; // stored, not used by the dialog
    qint32 accessModeOn = 0;
    QString idPattern;
    QString aliasPattern;
    QString namePattern;
    qint32 autoApply = 1;
    qint32 SelectedWellAliasID = 6;
    // "Current View", "Project Area" or the GUID of a saved view.
    QString areaKey = QStringLiteral("Current View");
    QString version; // as last read or written
    QStringList countyNames;
    QStringList managementZoneNames;
    QStringList spareNames; // stored, not used by the dialog
    QStringList basinNames;
    QStringList statusNames;
    QStringList useNames;
    QStringList ownerNames;
    QStringList accessModeNames;
};
