#pragma once
// The data object of a Stiff pattern map: the wells or stations of an area
// (or of a stored id list), their samples of the time span that hold all
// nine required major ions, as one batch on the data service with the
// user's non-detect rule, the balance checks of each sample, the map's
// display settings, and its document record ("Stiff Pattern Map").

#include "data/zobjectdata.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/stiff/sampleresultforstiffdiagram.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class ZStiff : public ZObjectData
{
public:
    ZStiff();
    ~ZStiff() override;

    void Write(QDataStream& out) override;
    // Reads after the type key; keeps only the stored ids the user may see
    // and loads their locations.
    void Read(QDataStream& in) override;
    // Loads the locations once, then the samples; true when a sample was
    // read. A query the service fails sets queryFailed.
    bool LoadData() override;

    void LoadWellsInArea();
    void LoadStationsInArea();
    void LoadWellsById(const QStringList& ids);
    void LoadStationsById(const QStringList& ids);
    void UpdateIonBalanceFlags();
    void UpdateTdsBalanceFlags();
    void RemoveStation(int id);
    // Whether a sample passes the switched-on balance checks.
    bool PassesChecks(const SampleResultForStiffDiagram& sample) const;
    // Per station the index of its first sample in list order that passes
    // the switched-on checks, in list order: what the map draws (where in
    // view) and the shapefile holds.
    QVector<int> ShownSamples() const;

    static QString WellSampleAccessCondition();
    static QString StationSampleAccessCondition();
    // The texts as sent, for the current settings and the signed-in user.
    QString WellsInAreaQuery() const;
    QString StationsInAreaQuery() const;
    static QString WellsByIdQuery(const QStringList& ids);
    static QString StationsByIdQuery(const QStringList& ids);
    QString SampleQuery() const;
    // One reply row as a sample; false for a row of fewer than 16 fields.
    bool ReadSampleRow(const QString& row, SampleResultForStiffDiagram* sample) const;

    QStringList stationIds;
    QMap<int, ZPoint2D> stationLocations;
    QMap<int, QString> stationNames;
    qint32 dataType = 0; // 0 wells, 1 stations
    qint32 areaOption = 0;
    double minLongitude = 0, maxLongitude = 0, minLatitude = 0, maxLatitude = 0;
    QDateTime startTime, endTime;
    qint32 layer = 1000;
    qint32 mainLabel = 0, secondaryLabel = 0; // 0 none, 1 id, 2 name, 3 sample date
    qint32 displayLabel = 0;
    QColor color = QColor(255, 0, 0, 255);
    qint32 sizeIndex = 2;
    qint32 shapeIndex = 2;
    double ionBalanceTolerance = 5.0;
    double tdsBalanceTolerance = 20.0;
    bool checkIonBalance = true;
    bool checkTdsBalance = true;
    bool centerAxis = true;
    bool locationsLoaded = false;
    // The stations are the stored id list (a map read from a document),
    // not the area's.
    bool storedIds = false;
    // General, Time Span, Data Verification, Stiff Pattern, On-map Legend.
    bool settingGroupExpanded[5] = {true, true, true, true, true};
    // General, cations, anions, TDS.
    bool propertyGroupExpanded[4] = {true, true, true, true};
    ZPolygon2D area;
    static constexpr double patternHeights[7] = {6, 9, 15, 20, 28, 36, 48};
    static constexpr double widthFactors[6] = {0.025, 0.05, 0.1, 0.2, 0.4, 1.0};
    QList<SampleResultForStiffDiagram> samples;
    // Set when the service failed the last query sent (not stored).
    bool queryFailed = false;

private:
    void LoadLocations(const QString& sql);
    // Takes the ids as the map's stored ones; false for none (then no
    // location is left to load).
    bool TakeStoredIds(const QStringList& ids);
};
