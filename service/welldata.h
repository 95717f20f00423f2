#pragma once
// The program's well record: identity, location, construction depths, lookup
// codes, units, completion date and the display settings a well collection
// keeps per well. Lengths are in the well's length unit; x and y in the
// units of the well's coordinate system.

#include "service/entitydata.h"

#include <QColor>
#include <QDataStream>
#include <QDateTime>
#include <QString>

class WellData : public EntityData
{
public:
    WellData();

    // One well of a little-endian GetWellsFromIDsGZip payload: eleven
    // doubles, the six completion integers, then the TAB-joined text
    // columns. Missing and empty columns take their defaults. The stream
    // fails on a record cut short.
    void ReadPayload(QDataStream& in);
    // Fills the TAB-joined columns 1 to 20.
    void SetColumns(const QString& text);
    // Colours from the well id (a remainder of 12, yellow, is replaced by a
    // random colour), the map position from latitude and longitude or else
    // from x and y in the well's coordinate system.
    void Place();

    // The display settings a well collection stores per well (version
    // "1.12"): the id, the selected and shown flags, the four groundwater
    // viewers' colours, symbols and On flags, the Piper settings and the
    // chart window's well-table entry. ReadStyle takes every version from
    // 1.0; what an older block lacks gets the defaults of the stored form
    // (a random colour stays as the record has it).
    void WriteStyle(QDataStream& out) const;
    void ReadStyle(QDataStream& in);

    int CoordinateSystemID = 1;
    int CountyID = 0;
    int AccessModeID = 0;
    int WellID = 0;
    int WellSiteID = 0;
    double MapX = 0, MapY = 0;
    double X = 0, Y = 0;
    double Longitude = 0, Latitude = 0;
    QString Name;
    QString Owner;
    int StatusID = 0;
    int MeasurementFrequencyID = 0;
    int SpareInteger = 0;
    int XYMethodID = 0;
    int ManagementZoneID = 0;
    int UseID = 0;
    int TypeID = 0;
    bool IsSelected = false;
    bool IsShown = false;
    double WellDepth = 0;
    double MinPerforatedDepth = 0;
    double MaxPerforatedDepth = 0;
    double ReferencePointElevation = 0;
    double GroundSurfaceElevation = 0;
    double MetricLevel = 0;
    double ThresholdLevel = 0;
    int FurtherInteger1 = 0;
    int FurtherInteger2 = 0;
    int LithologyIntervalCount = 0;
    int LengthUnitID = 85;
    int SecondUnitID = 93;
    int VolumeUnitID = 103;
    QDateTime CompletionDate;
    int BedrockEncountered = 1; // 0 no, 1 unknown, 2 yes
    double BaseOfAquiferElevation = -999999;
    // A value kept with the well, then the On flags of the water-level,
    // water-quality, production and well-efficiency viewers.
    int DisplayValue1 = 1, DisplayValue2 = 1, DisplayValue3 = 1, DisplayValue4 = 0, DisplayValue5 = 1;

    struct ChartStyle
    {
        QColor lineColor = Qt::blue;
        QColor symbolColor = Qt::blue;
        int symbol = 0;
    };
    ChartStyle WellEfficiencyStyle;
    ChartStyle WaterLevelStyle;
    ChartStyle WaterQualityStyle;
    ChartStyle FourthStyle; // the production viewer's

    int DiagramSymbolID = -1;
    int DiagramValue = -1;
    QColor DiagramColor;
    QString DiagramLabel;
    int DiagramValue1 = 0, DiagramValue2 = 1, DiagramStyle = 2;
    int ChartShown = 1, ChartValue = 0;
    QColor ChartColor;
    double PickX = 0, PickY = 0;
    double SpareValue = 0;
};
