#include "service/welldata.h"

#include "data/xutility.h"
#include "service/recorddefaults.h"
#include "service/recordstreams.h"

#include <QStringList>

#include <cstdlib>

namespace {
QColor RandomStandardColor()
{
    return XUtility::GetStandardColor(std::rand() % 16, Qt::blue);
}
} // namespace

WellData::WellData()
    : CompletionDate(QDate(1800, 1, 1), QTime(0, 0)), DiagramColor(RandomStandardColor()),
      ChartColor(RandomStandardColor())
{
    const RecordDefaults defaults = RecordDefaults::Current();
    WellEfficiencyStyle.symbol = defaults.wellEfficiencySymbol;
    WaterLevelStyle.symbol = defaults.groundwaterLevelSymbol;
    WaterQualityStyle.symbol = defaults.groundwaterParameterSymbol;
}

void WellData::ReadPayload(QDataStream& in)
{
    in >> X >> Y >> Longitude >> Latitude >> MinPerforatedDepth >> MaxPerforatedDepth >> WellDepth
        >> ReferencePointElevation >> GroundSurfaceElevation >> MetricLevel >> ThresholdLevel;
    qint32 year, month, day, hour, minute, second;
    in >> year >> month >> day >> hour >> minute >> second;
    const QString text = RecordStreams::ReadUtf8(in);
    if (in.status() != QDataStream::Ok)
        return;
    if (year >= 0)
        CompletionDate = QDateTime(QDate(year, month, day), QTime(hour, minute, second, 0));
    SetColumns(text);
}

void WellData::SetColumns(const QString& text)
{
    const QStringList columns = text.split(QLatin1Char('\t'));
    auto column = [&](int n) { return n <= columns.size() ? columns.at(n - 1) : QString(); };
    // Integer columns 3 to 16 missing read -1; present, they read as Qt
    // converts them (0 for text that is not a number).
    auto integer = [&](int n) { return n <= columns.size() ? columns.at(n - 1).toInt() : -1; };
    Name = column(1);
    Owner = column(2);
    WellID = integer(3);
    WellSiteID = integer(4);
    AccessModeID = integer(5);
    CoordinateSystemID = integer(6);
    CountyID = integer(7);
    StatusID = integer(8);
    MeasurementFrequencyID = integer(9);
    ManagementZoneID = integer(10);
    UseID = integer(11);
    TypeID = integer(12);
    XYMethodID = integer(13);
    LengthUnitID = integer(14);
    SecondUnitID = integer(15);
    VolumeUnitID = integer(16);
    FurtherInteger1 = columns.size() >= 17 ? column(17).toInt() : 0;
    FurtherInteger2 = columns.size() >= 18 ? column(18).toInt() : 0;
    if (columns.size() < 19)
        BedrockEncountered = 0;
    else
        BedrockEncountered = column(19).isEmpty() ? 1 : column(19).toInt();
    if (columns.size() < 20 || column(20).isEmpty())
        BaseOfAquiferElevation = -999999;
    else
        BaseOfAquiferElevation = column(20).toDouble();
}

void WellData::Place()
{
    int i = WellID % 16;
    while (i == 12)
        i = std::rand() % 16;
    const QColor color = XUtility::GetStandardColor(i, Qt::blue);
    for (ChartStyle* style : {&WellEfficiencyStyle, &WaterLevelStyle, &WaterQualityStyle, &FourthStyle}) {
        style->lineColor = color;
        style->symbolColor = color;
    }
    DiagramColor = color;

    double x = 0, y = 0;
    if (XUtility::GeodeticToMap(Latitude, Longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) != 0) {
        x = X;
        y = Y;
        XUtility::ProjectToMapCoordinates(CoordinateSystemID, &x, &y, false);
    }
    MapX = PickX = x;
    MapY = PickY = y;
}
