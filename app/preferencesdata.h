#pragma once
// The signed-in user's display preferences. They live on the data service,
// one row per user in "QMXPreferences" and the unit system in "[User]";
// every value placed into the SQL is a number.

#include <QString>
#include <QStringList>

#include <functional>

class PreferencesData
{
public:
    // The service SQL calls the preferences go through. Unset members fall
    // back to the program's service SQL helpers.
    struct Sql
    {
        std::function<QString(const QString& sql)> stringValue;
        std::function<QStringList(const QString& sql, int nValues)> content;
        std::function<int(const QString& sql)> executeNonQuery;
    };

    PreferencesData();
    virtual ~PreferencesData();

    // Reads the user's row; a missing or incomplete row is written again
    // from the values held now.
    void Load(int userID);
    void Insert(int userID);
    // Writes the values into the user's row and the unit system into "[User]".
    void Update(int userID);
    void LookUpWaterQualityStandardName();
    void LookUpSoilStandardName();

    // Symbol ids: 0 None, 1 Circle, 2 Square, 3 Diamond, 4 Star, 5 Hexagon,
    // 6 Triangle, 7 Downward Triangle, 8 Cross.
    qint32 GWLSymbolID = 0;
    qint32 GWQSymbolID = 1;
    qint32 WESymbolID = 0;
    qint32 SFSymbolID = 0;
    qint32 EFSymbolID = 0;
    qint32 SWQSymbolID = 1;
    qint32 TimeSeriesSymbolID = 0;
    // Size ids: 0 Bit, 1 Tiny, 2 Small, 3 Regular, 4 Large, 5 Extra Large.
    qint32 GWLSymbolSizeID = 2;
    qint32 GWQSymbolSizeID = 2;
    qint32 WESymbolSizeID = 2;
    qint32 SFSymbolSizeID = 2;
    qint32 EFSymbolSizeID = 2;
    qint32 SWQSymbolSizeID = 2;
    qint32 TimeSeriesSymbolSizeID = 2;
    // 1 United States customary units, 2 metric.
    qint32 UnitSystemID = 1;
    qint32 WQStandardID = 3;
    qint32 SoilStandardID = 12;
    // A non-detect with a known detection limit counts as 0 MDL/sqrt(2),
    // 1 MDL/2, 2 zero.
    qint32 NonDetectOption = 0;
    QString WQStandardName;
    QString SoilStandardName;
    // Megabytes.
    qint32 MapCacheLimit = 50;
    // Never stored; the web base-map layers read it.
    bool MapCacheInUse = true;

    Sql sql;

private:
    QString StringValue(const QString& text) const;
    QStringList Content(const QString& text, int nValues) const;
    int ExecuteNonQuery(const QString& text) const;
    void UpdateUnitSystem(int unitSystemID, int userID) const;
};

// The one preferences record of the program.
extern PreferencesData gPreferencesData;
