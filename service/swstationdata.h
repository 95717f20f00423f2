#pragma once
// The program's surface-water station record: identity, position, lookup
// codes, flow units and the display settings a station collection keeps.

#include "service/dataserviceclient.h"
#include "service/entitydata.h"

#include <QColor>
#include <QString>

class SWStationData : public EntityData
{
public:
    SWStationData();

    // The fields of one getStationsFromIDs element, the map position (from
    // longitude and latitude, else from XCoord/YCoord in the station's own
    // coordinate system) and the colours of the station id.
    void Take(const DataServiceClient::Station& element);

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
