/*
 * Fills a well record with its default symbols, reads it from the well reply, and writes and reads
 * its curve style. ReadPayload sets identity, place and counts, ReadStyle the selection and
 * curves; both set GlobalID. ReadPayload assigns whatever it got, so its caller has to check the
 * stream, whereas ReadStyle checks for itself.
 */
#include "layers/geotracker/gtwellrecord.h"

#include "data/xstreamlists.h"
#include "layers/geotracker/xgeotrackerstate.h"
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

double GTWellRecord::GetLengthUnitFactor(bool* converted) const
{
    if (converted)
        *converted = true;
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    const int system = state.UnitSystem();
    if (system != 1 && system != 2)
        return 1.0;
    // A well in feet (85) under system 2 has target 86 and takes the table's factor; under system
    // 1 target and unit agree, and the table is not asked.
    const int target = system == 2 ? 86 : 85;
    double factor = 1.0;
    if (LengthUnit == target || state.UnitFactor(LengthUnit, target, &factor))
        return LengthUnit == target ? 1.0 : factor;
    if (converted)
        *converted = false;
    return 1.0;
}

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
    // The order is the format: ReadStyle takes the same twelve values back in turn, so a change
    // here needs the same change there.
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
    // One check after the last value is enough: a stream that failed on the way keeps its error
    // status.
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
