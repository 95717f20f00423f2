#include "layers/geotracker/gtwellrecord.h"

#include "data/xstreamlists.h"
#include "service/recorddefaults.h"

#include <QByteArray>
#include <QDataStream>

GTWellRecord::GTWellRecord()
{
    const RecordDefaults defaults = RecordDefaults::Current();
    LevelSymbol = defaults.groundwaterLevelSymbol;
    QualitySymbol = defaults.groundwaterParameterSymbol;
}

GTWellRecord::~GTWellRecord() = default;

void GTWellRecord::ReadPayload(QDataStream& in)
{
    QByteArray lastUpdate, county, globalID, wellName;
    in >> lastUpdate >> WellID >> Extra1 >> county >> globalID >> wellName >> Longitude >> Latitude >> WLCount
        >> WQCount >> Extra2;
    LastUpdate = QString::fromUtf8(lastUpdate);
    County = QString::fromUtf8(county);
    GlobalID = QString::fromUtf8(globalID);
    WellName = QString::fromUtf8(wellName);
}

void GTWellRecord::WriteStyle(QDataStream& out) const
{
    out << QStringLiteral("1.00") << qint32(0) << Selected << GlobalID << LevelCurveOn << LevelLineColor
        << LevelSymbolColor << LevelSymbol << QualityCurveOn << QualityLineColor << QualitySymbolColor
        << QualitySymbol;
}

void GTWellRecord::ReadStyle(QDataStream& in)
{
    QString version, globalID;
    qint32 zero = 0, levelOn = 0, levelSymbol = 0, qualityOn = 0, qualitySymbol = 0;
    QColor levelLine, levelSymbolColor, qualityLine, qualitySymbolColor;
    in >> version >> zero;
    const bool selected = XStreamLists::ReadFlag(in);
    in >> globalID >> levelOn;
    XStreamLists::ReadColor(in, levelLine);
    XStreamLists::ReadColor(in, levelSymbolColor);
    in >> levelSymbol >> qualityOn;
    XStreamLists::ReadColor(in, qualityLine);
    XStreamLists::ReadColor(in, qualitySymbolColor);
    in >> qualitySymbol;
    if (in.status() != QDataStream::Ok)
        return;
    Selected = selected;
    GlobalID = globalID;
    LevelCurveOn = levelOn;
    LevelLineColor = levelLine;
    LevelSymbolColor = levelSymbolColor;
    LevelSymbol = levelSymbol;
    QualityCurveOn = qualityOn;
    QualityLineColor = qualityLine;
    QualitySymbolColor = qualitySymbolColor;
    QualitySymbol = qualitySymbol;
}
