#include "service/swstationdata.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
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

void SWStationData::WriteDisplaySettings(QDataStream& out) const
{
    out << DisplaySettingsVersion() << qint32(SWStationID) << qint8(IsSelected ? 1 : 0) << qint8(IsShown ? 1 : 0);
    out << StreamFlowColor << StreamFlowSecondColor << qint32(StreamFlowSymbolID);
    out << EffluentColor << EffluentSecondColor << qint32(EffluentSymbolID);
    out << QualityColor << QualitySecondColor << qint32(QualitySymbolID);
    out << qint32(DiagramSymbolID) << qint32(0) << DiagramColor << DiagramLabel << qint32(DiagramValue1)
        << qint32(DiagramValue2) << qint32(DiagramStyle);
    out << qint32(DisplayValue2) << qint32(DisplayValue3) << qint32(DisplayValue1);
    out << qint32(ChartShown) << qint32(ChartValue) << ChartColor;
}

void SWStationData::ReadDisplaySettings(QDataStream& in)
{
    using XStreamLists::AtLeast;
    using XStreamLists::ReadColor;
    using XStreamLists::ReadFlag;
    QString version;
    in >> version;
    const double v = ZObjectData::VersionNumber(version);
    qint32 value = 0;
    const auto readInt = [&](int& field) {
        in >> value;
        field = value;
    };
    readInt(SWStationID);
    IsSelected = ReadFlag(in);
    IsShown = ReadFlag(in);
    ReadColor(in, StreamFlowColor);
    ReadColor(in, StreamFlowSecondColor);
    readInt(StreamFlowSymbolID);
    ReadColor(in, EffluentColor);
    ReadColor(in, EffluentSecondColor);
    readInt(EffluentSymbolID);
    ReadColor(in, QualityColor);
    ReadColor(in, QualitySecondColor);
    readInt(QualitySymbolID);
    if (AtLeast(v, 1.01)) {
        readInt(DiagramSymbolID);
        in >> value; // reserved
        ReadColor(in, DiagramColor);
        in >> DiagramLabel;
        readInt(DiagramValue1);
        readInt(DiagramValue2);
        readInt(DiagramStyle);
    }
    readInt(DisplayValue2);
    readInt(DisplayValue3);
    readInt(DisplayValue1);
    if (AtLeast(v, 1.03)) {
        readInt(ChartShown);
        readInt(ChartValue);
        ReadColor(in, ChartColor);
    }
    if (!AtLeast(v, 1.02) && DiagramStyle > 0)
        ++DiagramStyle;
}

double SWStationData::FlowUnitFactor(int storedUnit, int target, const UnitTable& table, bool* converted)
{
    if (converted)
        *converted = true;
    if (target == 0 || storedUnit == target)
        return 1.0;
    const auto it = table.constFind(qMakePair(storedUnit, target));
    if (it == table.constEnd() || it.value() < 0) {
        if (converted)
            *converted = false;
        return 1.0;
    }
    return it.value();
}

double SWStationData::GetStreamFlowUnitFactor(int unitSystem, const UnitTable& table, bool* converted) const
{
    const int target = unitSystem == 1 ? 16 : unitSystem == 2 ? 81 : 0;
    return FlowUnitFactor(StreamFlowUnitID, target, table, converted);
}

double SWStationData::GetEffluentFlowUnitFactor(int unitSystem, const UnitTable& table, bool* converted) const
{
    const int target = unitSystem == 1 ? 19 : unitSystem == 2 ? 81 : 0;
    return FlowUnitFactor(EffluentUnitID, target, table, converted);
}
