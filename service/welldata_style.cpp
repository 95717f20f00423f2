// The per-well style block of a well collection's document record.
#include "service/welldata.h"

#include "data/xstreamlists.h"

#include <QDataStream>

namespace {

using XStreamLists::AtLeast;
using XStreamLists::ReadFlag;

void WriteChartStyle(QDataStream& out, const WellData::ChartStyle& style)
{
    out << style.lineColor << style.symbolColor << qint32(style.symbol);
}

void ReadChartStyle(QDataStream& in, WellData::ChartStyle& style)
{
    qint32 symbol = 0;
    XStreamLists::ReadColor(in, style.lineColor);
    XStreamLists::ReadColor(in, style.symbolColor);
    in >> symbol;
    style.symbol = symbol < 0 ? 0 : symbol;
}

} // namespace

void WellData::WriteStyle(QDataStream& out) const
{
    out << QStringLiteral("1.12") << qint32(WellID) << qint8(IsSelected ? 1 : 0);
    WriteChartStyle(out, WaterLevelStyle);
    WriteChartStyle(out, WaterQualityStyle);
    WriteChartStyle(out, FourthStyle);
    WriteChartStyle(out, WellEfficiencyStyle);
    out << qint32(DiagramSymbolID) << qint32(DiagramValue) << DiagramColor << DiagramLabel << qint32(DiagramValue1)
        << qint32(DiagramValue2) << qint32(DiagramStyle);
    out << qint32(DisplayValue1) << qint32(DisplayValue2) << qint32(DisplayValue3) << qint32(DisplayValue4)
        << qint32(DisplayValue5);
    out << qint8(IsShown ? 1 : 0);
    out << qint32(ChartShown) << qint32(ChartValue) << ChartColor;
}

void WellData::ReadStyle(QDataStream& in)
{
    QString versionText;
    in >> versionText;
    const QString simplified = versionText.simplified();
    const double v = simplified.isEmpty() ? 1.0 : simplified.toDouble();
    const auto readInt = [&in](int& field) {
        qint32 value = 0;
        in >> value;
        field = value;
    };

    if (AtLeast(v, 1.08))
        readInt(WellID);
    IsSelected = ReadFlag(in);
    ReadChartStyle(in, WaterLevelStyle);
    // Viewers a block predates start with the water-level viewer's style.
    if (AtLeast(v, 1.02))
        ReadChartStyle(in, WaterQualityStyle);
    else
        WaterQualityStyle = WaterLevelStyle;
    if (AtLeast(v, 1.09))
        ReadChartStyle(in, FourthStyle);
    else
        FourthStyle = WaterLevelStyle;
    if (AtLeast(v, 1.1))
        ReadChartStyle(in, WellEfficiencyStyle);
    else
        WellEfficiencyStyle = WaterLevelStyle;

    DiagramSymbolID = -1;
    if (AtLeast(v, 1.03))
        readInt(DiagramSymbolID);
    DiagramValue = -1;
    DiagramLabel.clear();
    DiagramValue1 = 0;
    DiagramValue2 = 1;
    DiagramStyle = 2;
    if (AtLeast(v, 1.04)) {
        readInt(DiagramValue);
        XStreamLists::ReadColor(in, DiagramColor);
        in >> DiagramLabel;
        readInt(DiagramValue1);
        readInt(DiagramValue2);
        readInt(DiagramStyle);
        // Older releases numbered the Piper symbols from 0 without the plus.
        if (!AtLeast(v, 1.11) && DiagramStyle > 0)
            ++DiagramStyle;
    }
    DisplayValue1 = 1;
    if (AtLeast(v, 1.05))
        readInt(DisplayValue1);
    DisplayValue2 = DisplayValue3 = 1;
    if (AtLeast(v, 1.06)) {
        readInt(DisplayValue2);
        readInt(DisplayValue3);
    }
    DisplayValue4 = 0;
    if (AtLeast(v, 1.09))
        readInt(DisplayValue4);
    DisplayValue5 = 1;
    if (AtLeast(v, 1.1))
        readInt(DisplayValue5);
    if (AtLeast(v, 1.07))
        IsShown = ReadFlag(in);
    ChartShown = 1;
    ChartValue = 0;
    if (AtLeast(v, 1.12)) {
        readInt(ChartShown);
        readInt(ChartValue);
        XStreamLists::ReadColor(in, ChartColor);
    }
}
