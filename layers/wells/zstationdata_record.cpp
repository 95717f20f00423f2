// The well collection's document record and the access check that reading
// it runs.
#include "layers/wells/zstationdata.h"

#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "layers/wells/xwellsstate.h"

#include <algorithm>

#include <QDataStream>
#include <QSet>

namespace {

using XStreamLists::AtLeast;
using XStreamLists::ReadFlag;

const char* const kRecordVersion = "1.23";
// The most ids one access message names.
const int kIdsNamed = 50;

// A style block takes at least its version text, the selected flag, the
// water-level colours (four bytes each in the oldest streams) and symbol.
const qint64 kMinStyleBlockBytes = 17;

void WriteFlag(QDataStream& out, bool flag)
{
    out << qint8(flag ? 1 : 0);
}

// Gives target the style fields of source, through the block's own stored
// form, so that the list of style fields lives in one place.
void ApplyStyle(const WellData& source, WellData& target, int streamVersion)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(streamVersion);
        source.WriteStyle(out);
    }
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    target.ReadStyle(in);
}

// The ids in the order of their numbers (1, 2, 10), not of their texts.
QStringList ByNumber(QStringList ids)
{
    std::stable_sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
        bool aNumber = false;
        bool bNumber = false;
        const qlonglong x = a.toLongLong(&aNumber);
        const qlonglong y = b.toLongLong(&bNumber);
        if (aNumber && bNumber)
            return x < y;
        if (aNumber != bNumber)
            return aNumber;
        return a < b;
    });
    return ids;
}

QString AccessMessage(const QStringList& removed)
{
    const QStringList ids = ByNumber(removed);
    if (ids.size() == 1)
        return QStringLiteral("You may not access the well (ID = ") + ids.first() + QStringLiteral(").") + "\n"
               + QStringLiteral("This well will be excluded.");
    QStringList named = ids.mid(0, kIdsNamed);
    if (ids.size() > kIdsNamed)
        named << QStringLiteral("...");
    return QStringLiteral("You may not access %1 wells (ID = %2).").arg(ids.size()).arg(named.join(QStringLiteral(", ")))
           + "\n" + QStringLiteral("These wells will be excluded.");
}

// When the wells the user may see are not known, nothing is said about his
// access: the collection's wells wait, untouched, for a list that loads.
QString UnknownAccessMessage(const QStringList& ids)
{
    QStringList named = ids.mid(0, kIdsNamed);
    if (ids.size() > kIdsNamed)
        named << QStringLiteral("...");
    return QStringLiteral("The list of wells you may access could not be loaded.") + "\n"
           + QStringLiteral("The %1 well(s) of this collection (ID = %2) are kept in the document as they are, but "
                            "not shown.")
                 .arg(ids.size())
                 .arg(named.join(QStringLiteral(", ")));
}

} // namespace

void ZStationData::write(QDataStream& out)
{
    version = QLatin1String(kRecordVersion);
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);

    out << wellSymbolSize << legendField << labelField << labelDisplay << labelSize << drawOrder;
    WriteFlag(out, wellSiteSectionOpen);
    WriteFlag(out, wellDataSectionOpen);
    out << GeneralSectionOpen();
    waterLevelChartOptions.Serialize(out);
    waterQualityChartOptions.Serialize(out);
    singleWellPiperOptions.Write(out);
    multiWellPiperOptions.Write(out);
    wellFiltrationOptionsData.write(out);
    levelReportData.write(out);
    qualityReportData.write(out);
    constructionReportData.write(out);
    wellEfficiencyChartOptions.Serialize(out);
    productionChartOptions.Serialize(out);

    // The wells in key order, those the collection keeps without having
    // loaded them among them.
    QMap<QString, const WellData*> stored;
    for (auto it = keptWells.cbegin(); it != keptWells.cend(); ++it)
        stored.insert(it.key(), &it.value());
    for (auto it = wellDataMap.cbegin(); it != wellDataMap.cend(); ++it)
        stored.insert(it.key(), &it.value());
    QList<const WellData*> wells;
    for (const WellData* well : qAsConst(stored)) {
        if (well->WellID != 0)
            wells << well;
    }
    out << quint32(wells.size());
    for (const WellData* well : qAsConst(wells))
        out << QString::number(well->WellID);
    out << qint32(wells.size());
    for (const WellData* well : qAsConst(wells))
        well->WriteStyle(out);

    out << piperSymbols;
    for (const QMap<QString, qint32>& groups : groupVisibility)
        out << groups;
    crossSectionOptions.write(out);
    WriteBaselines(out, baselines);
    out << baselinesVisible << showBaselineVertices << baselineLineWeight << baselineOpacity << showIndicators;

    if (storeChartSettings)
        storeChartSettings();
    out << comboCharts << chartsSplitterSizes << chartsShowDubious << chartsShowDynamicWL;
}

QDataStream& ZStationData::read(QDataStream& in)
{
    const XWellsState& state = XWellsState::Current();
    in >> name >> typeName >> classTag >> version;
    ZObjectData::Read(in);
    pickable = true;
    const double v = VersionNumber(version);

    float storedSymbolSize = 0;
    in >> storedSymbolSize;
    wellSymbolSize = 7;
    in >> legendField >> labelField;
    labelDisplay = 1;
    if (AtLeast(v, 1.19))
        in >> labelDisplay;
    labelSize = 1;
    if (AtLeast(v, 1.23))
        in >> labelSize;
    drawOrder = 500;
    if (AtLeast(v, 1.15))
        in >> drawOrder;
    wellSiteSectionOpen = ReadFlag(in);
    wellDataSectionOpen = ReadFlag(in);
    GeneralSectionOpen() = true;
    if (AtLeast(v, 1.13))
        in >> GeneralSectionOpen();
    // Older records counted the label fields from the well id.
    if (v <= 1.1 + 1e-9)
        ++labelField;

    // Chart titles follow the reader's unit system, whatever the writer's.
    const auto readChart = [&](chartOptions& options) {
        options.Deserialize(in);
        options.SetUnitSystem(state.unitSystem);
    };
    readChart(waterLevelChartOptions);
    if (AtLeast(v, 1.02))
        readChart(waterQualityChartOptions);
    if (AtLeast(v, 1.03))
        singleWellPiperOptions.Read(in);
    if (AtLeast(v, 1.04))
        multiWellPiperOptions.Read(in);
    if (AtLeast(v, 1.05))
        wellFiltrationOptionsData.read(in);
    if (AtLeast(v, 1.06)) {
        levelReportData.read(in);
        qualityReportData.read(in);
        constructionReportData.read(in);
    }
    if (AtLeast(v, 1.1))
        readChart(wellEfficiencyChartOptions);
    if (AtLeast(v, 1.12))
        readChart(productionChartOptions);

    QStringList storedIds;
    XStreamLists::ReadStrings(in, storedIds);
    qint32 blockCount = storedIds.size();
    if (AtLeast(v, 1.08))
        in >> blockCount;
    if (blockCount < 0
        || (in.device() && !in.device()->isSequential()
            && qint64(blockCount) * kMinStyleBlockBytes > in.device()->bytesAvailable()))
        in.setStatus(QDataStream::ReadCorruptData);
    // The blocks are read before any well is fetched; each goes to the well
    // of its position in the id list.
    QList<WellData> blocks;
    for (qint32 i = 0; i < blockCount && in.status() == QDataStream::Ok; ++i) {
        WellData block;
        if (i < storedIds.size())
            block.WellID = storedIds.at(i).toInt();
        block.ReadStyle(in);
        blocks << block;
    }

    piperSymbols.clear();
    if (AtLeast(v, 1.04)) {
        in >> piperSymbols;
        if (v <= 1.13 + 1e-9) {
            const qint32 style = singleWellPiperOptions.symbolStyle;
            for (PiperSymbol& symbol : piperSymbols)
                symbol.symbol = style > 0 ? style + 1 : style;
        }
    }
    if (AtLeast(v, 1.07))
        in >> groupVisibility[0] >> groupVisibility[1];
    if (AtLeast(v, 1.09))
        in >> groupVisibility[2] >> groupVisibility[3];
    if (AtLeast(v, 1.21))
        in >> groupVisibility[4];
    if (AtLeast(v, 1.16)) {
        crossSectionOptions.read(in);
        ReadBaselines(in, baselines);
    }
    if (AtLeast(v, 1.17))
        in >> baselinesVisible >> showBaselineVertices >> baselineLineWeight >> baselineOpacity;
    if (AtLeast(v, 1.18))
        in >> showIndicators;
    chartsSplitterSizes.clear();
    if (AtLeast(v, 1.20)) {
        in >> comboCharts;
        XStreamLists::ReadInts(in, chartsSplitterSizes);
        in >> chartsShowDubious;
    } else {
        chartsSplitterSizes = {480, 140};
    }
    if (AtLeast(v, 1.22))
        in >> chartsShowDynamicWL;

    // A record that broke off is refused whole: nothing is fetched, and the
    // caller drops the collection on the stream's status.
    if (in.status() != QDataStream::Ok)
        return in;

    wellAliasList.sql = QStringLiteral("select wellid, alias from wellAlias where wellaliassourceid = ")
                        + QString::number(wellFiltrationOptionsData.SelectedWellAliasID)
                        + QStringLiteral(" order by wellid");
    wellAliasList.run(true);

    QMap<QString, WellData> storedWells;
    for (int i = 0; i < blocks.size() && i < storedIds.size(); ++i)
        storedWells.insert(storedIds.at(i), blocks.at(i));

    // Inaccessible wells go before anything of theirs is fetched.
    wellDataMap.clear();
    keptWells.clear();
    wellIdList = storedIds;
    const bool accessKnown = !state.accessibleWellIds.isEmpty();
    if (!accessKnown) {
        // No well is known to be accessible (the list failed to load): the
        // stored wells stay in the document for the next save.
        keptWells = storedWells;
        if (!storedIds.isEmpty())
            XMessageSink::Show(XMessageSink::Warning, UnknownAccessMessage(storedIds), state.appTitle);
    } else {
        CheckWellAccess(true);
        if (!wellIdList.isEmpty() && !LoadStationData(wellIdList)) {
            for (const QString& id : qAsConst(wellIdList)) {
                const auto it = storedWells.constFind(id);
                if (it != storedWells.constEnd())
                    keptWells.insert(id, *it);
            }
        }
    }
    for (int i = 0; i < blocks.size() && i < storedIds.size(); ++i) {
        const auto it = wellDataMap.find(storedIds.at(i));
        if (it != wellDataMap.end())
            ApplyStyle(blocks.at(i), *it, in.version());
    }

    QMap<QString, int> ids;
    for (const WellData& well : qAsConst(keptWells))
        ids.insert(QString::number(well.WellID), well.WellID);
    for (const WellData& well : qAsConst(wellDataMap))
        ids.insert(QString::number(well.WellID), well.WellID);
    wellIdList.clear();
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        if (it.value() != 0)
            wellIdList << it.key();
    }

    if (AtLeast(v, 1.16)) {
        for (CrossSectionBaseline& baseline : baselines)
            baseline.owner = this;
        crossSectionOptions.SetUnitSystem(state.unitSystem);
        UpdateBaselineExtent();
        for (CrossSectionBaseline& baseline : baselines)
            baseline.UpdateGeometry();
    }
    return in;
}

int ZStationData::CheckWellAccess(bool showMessages)
{
    const XWellsState& state = XWellsState::Current();
    const QSet<int> accessible(state.accessibleWellIds.cbegin(), state.accessibleWellIds.cend());
    QStringList removed;
    for (auto it = wellIdList.begin(); it != wellIdList.end();) {
        bool ok = false;
        const int id = it->toInt(&ok);
        if (ok && accessible.contains(id)) {
            ++it;
            continue;
        }
        removed << *it;
        wellDataMap.remove(*it);
        it = wellIdList.erase(it);
    }
    // One message names them all, rather than one box per well.
    if (showMessages && !removed.isEmpty())
        XMessageSink::Show(XMessageSink::Warning, AccessMessage(removed), state.appTitle);
    return removed.size();
}
