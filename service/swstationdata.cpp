#include "service/swstationdata.h"

#include "data/xutility.h"
#include "service/recorddefaults.h"

#include <cstdlib>

namespace {
QColor RandomStandardColor()
{
    return XUtility::GetStandardColor(std::rand() % 16, Qt::blue);
}
} // namespace

SWStationData::SWStationData() : DiagramColor(RandomStandardColor()), ChartColor(RandomStandardColor())
{
    const RecordDefaults defaults = RecordDefaults::Current();
    StreamFlowSymbolID = defaults.streamFlowSymbol;
    QualitySymbolID = defaults.surfaceWaterQualitySymbol;
    EffluentSymbolID = defaults.effluentSymbol;
}

void SWStationData::Take(const DataServiceClient::Station& e)
{
    SWStationID = e.SWStationID;
    // A station sent without a name keeps an empty one.
    Name = e.Name;
    XCoord = e.XCoord;
    YCoord = e.YCoord;
    Longitude = e.longitude;
    Latitude = e.latitude;
    CoordinateSystemID = e.CoordindateSystemID;
    NumberOfDocuments = e.NumberOfDocuments;
    NumberOfPhotos = e.NumberOfPhotos;
    StationGroupID = e.StationGroupID;
    StationTypeID = e.StationTypeID;
    XYMethodID = int(e.XYMethodID);
    CountyID = e.CountyID;

    double x = 0, y = 0;
    if (XUtility::GeodeticToMap(Latitude, Longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) != 0) {
        x = XCoord;
        y = YCoord;
        XUtility::ProjectToMapCoordinates(CoordinateSystemID, &x, &y, true);
    }
    MapX = PickX = x;
    MapY = PickY = y;
    IsPicked = false;

    const QColor color = XUtility::GetStandardColor(SWStationID % 16, Qt::blue);
    StreamFlowColor = StreamFlowSecondColor = QualityColor = QualitySecondColor = EffluentColor =
        EffluentSecondColor = color;
}
