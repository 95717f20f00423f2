#pragma once
// The program's surface-water station record: identity, position, lookup
// codes, flow units and the display settings a station collection keeps.
//
// The collection's names for the display fields are these:
//   water-parameter on, stream-flow on, effluent on: DisplayValue1, 2, 3
//   stream-flow line colour, symbol colour, symbol: StreamFlowColor,
//     StreamFlowSecondColor, StreamFlowSymbolID (effluent: Effluent*,
//     water parameter: Quality*)
//   Piper extra, colour, comments, highlight, on, symbol: DiagramSymbolID,
//     DiagramColor, DiagramLabel, DiagramValue1, DiagramValue2, DiagramStyle
//   chart on, chart symbol, chart colour: ChartShown, ChartValue, ChartColor
//   display x, y: MapX, MapY; true x, y: PickX, PickY; fanned out: IsPicked

#include "service/dataserviceclient.h"
#include "service/entitydata.h"

#include <QColor>
#include <QDataStream>
#include <QMap>
#include <QPair>
#include <QString>

class SWStationData : public EntityData
{
public:
    SWStationData();

    // The fields of one getStationsFromIDs element, the map position (from
    // longitude and latitude, else from XCoord/YCoord in the station's own
    // coordinate system) and the colours of the station id.
    void Take(const DataServiceClient::Station& element);

    // The station's display record in a collection's document ("1.03"): id,
    // flags, the viewers' curve styles, the Piper row, the viewer switches
    // and the chart row.
    static QString DisplaySettingsVersion() { return QStringLiteral("1.03"); }
    void WriteDisplaySettings(QDataStream& out) const;
    // Reads a record of any version from 1.00; what it lacks keeps its value.
    // Before 1.02 Piper symbols counted from one lower.
    void ReadDisplaySettings(QDataStream& in);

    // (from unit, to unit) -> factor, as the service's conversion table holds.
    using UnitTable = QMap<QPair<int, int>, double>;
    // The factor from the stored stream-flow unit to the display unit of the
    // unit system (16 in system 1, 81 in system 2); 1.0 for equal units and
    // in another system. The table answers -1 for a pair it lacks: that is
    // never used; the factor is then 1.0 and *converted false, so the values
    // stay in their stored unit rather than turn negative.
    double GetStreamFlowUnitFactor(int unitSystem, const UnitTable& table, bool* converted = nullptr) const;
    // The same for effluent: 19 in system 1, 81 in system 2.
    double GetEffluentFlowUnitFactor(int unitSystem, const UnitTable& table, bool* converted = nullptr) const;
    static double FlowUnitFactor(int storedUnit, int target, const UnitTable& table, bool* converted);

    int CoordinateSystemID = 1;
    int SWStationID = 0;
    double MapX = 0, MapY = 0;
    double XCoord = 0, YCoord = 0;
    double Longitude = 0, Latitude = 0;
    QString Name;
    int EffluentUnitID = 16;
    int StreamFlowUnitID = 16;
    int CountyID = 0;
    bool IsSelected = false;
    bool IsShown = false;
    int StationGroupID = 0;
    int StationTypeID = 0;
    int XYMethodID = 0;
    int NumberOfPhotos = 0;
    int NumberOfDocuments = 0;
    int DisplayValue1 = 1, DisplayValue2 = 1, DisplayValue3 = 1;
    QColor StreamFlowColor = Qt::black;
    QColor StreamFlowSecondColor = Qt::blue;
    int StreamFlowSymbolID = 0;
    QColor QualityColor = Qt::black;
    QColor QualitySecondColor = Qt::blue;
    int QualitySymbolID = 0;
    int DiagramSymbolID = -1;
    QColor DiagramColor;
    QString DiagramLabel;
    int DiagramValue1 = 0, DiagramValue2 = 1, DiagramStyle = 2;
    QColor EffluentColor = Qt::black;
    QColor EffluentSecondColor = Qt::blue;
    int EffluentSymbolID = 0;
    int ChartShown = 1;
    int ChartValue = 0;
    QColor ChartColor;
    bool IsPicked = false;
    double PickX = 0, PickY = 0;
};
