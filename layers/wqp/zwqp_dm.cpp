/*
 * Reduces the downloaded results to one statistics record per site in two stages: SumSiteResults
 * adds up each site's in-period values per unit, and MakeRecords turns the sums of the chosen unit
 * into records and a class range. A change of unit alone needs only the second stage; a change of
 * period, sites or results needs both. The sums refer to sites and units by index, so they hold
 * only while those two lists keep their order. Documents store the sites, records and results but
 * not the sums, so a restored map has to run ComputeSiteStatistics before MostCommonUnit can count
 * its results.
 */
#include "layers/wqp/zwqp_dm.h"

#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "data/zpolygon2dstream.h"
#include "layers/wqp/nwqmcfiltrationoptions.h"
#include "layers/wqp/wqp_dmretriever.h"
#include "layers/wqp/xwqpstate.h"

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {
constexpr double kLargest = std::numeric_limits<double>::max();

// Rounds to six decimals with halves going up, also below zero: -2.5 millionths becomes -2
// millionths. Anything smaller than half a millionth, such as 0.0000004, becomes 0.
double Rounded(double x)
{
    return std::floor(x * 1e6 + 0.5) / 1e6;
}

// %G keeps six significant digits and drops trailing zeros: 1234.5678 gives 1234.57 and 1234567
// gives 1.23457E+06.
QString General(double x)
{
    return QString::asprintf("%G", Rounded(x));
}

} // namespace

ZWQP_DM::ZWQP_DM()
{
    typeKey = TypeKey();
    name = QStringLiteral("WQP Data Map");
    typeName = QStringLiteral("WQP Scatter Map");
    version = QStringLiteral("1.00");
    opacity = 95;
    pickable = true;
    classification.ColorRamp = 50;
    QDateTime start, end;
    // Without a current period both dates stay null until someone sets them.
    if (XWQPState::Current().CurrentTimePeriod(&start, &end)) {
        startDate = start;
        endDate = end;
    }
}

ZWQP_DM::~ZWQP_DM()
{
    // Set before anything is torn down, because LoadData checks it and then makes no new
    // retriever.
    closing = true;
    ClearSiteResults();
    retriever.reset();
}

// Results and sums go together, since the sums are derived from the results. The records stay
// until MakeRecords runs again.
void ZWQP_DM::ClearSiteResults()
{
    siteResults.clear();
    m_sums.clear();
}

bool ZWQP_DM::LoadData()
{
    classification.Threshold = ClassificationParameters::kNoThreshold;
    if (closing)
        return false;
    ClearSiteResults();
    // The old retriever is destroyed before its successor is built; assigning the new one directly
    // would leave both alive for a moment, working on the same object.
    retriever.reset();
    retriever = std::make_unique<WQP_DMRetriever>(this);
    // The statistics below are taken straight after this call, so they cover just the results
    // stored by the time Run returns.
    retriever->Run(QList<NWQMCSite>(sites));
    // "All" takes index 0 and the units met while summing follow from 1, so a size above 2 means
    // at least two real units, as in All, mg/l, ug/l.
    units = QStringList{AllUnits()};
    unit = AllUnits();
    const bool any = ComputeSiteStatistics();
    // Averaging mg/L with ug/L means nothing: a map whose period holds
    // several units starts on the most common one ("All" stays a choice).
    // Its records come from the sums already made.
    if (any && units.size() > 2) {
        unit = MostCommonUnit();
        return MakeRecords();
    }
    return any;
}

void ZWQP_DM::Sums::Add(double v)
{
    // The extremes start at the far ends of the double range, so the first value replaces both:
    // after adding 3 alone, minimum and maximum are 3.
    ++count;
    sum += v;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
}

QString ZWQP_DM::MostCommonUnit() const
{
    QString best = AllUnits();
    int most = 0;
    // Ties go to the unit met first.
    for (int u = 0; u < units.size(); ++u) {
        if (units.at(u) == AllUnits())
            continue;
        // A site's byUnit reaches only as far as the highest unit index met there, so a missing
        // entry counts as no results. With 5 results in mg/l and 7 in ug/l over all sites, ug/l
        // wins.
        int count = 0;
        for (const SiteSums& site : m_sums)
            count += u < site.byUnit.size() ? site.byUnit.at(u).count : 0;
        if (count > most) {
            most = count;
            best = units.at(u);
        }
    }
    return best;
}

// Keeps the chosen unit. Units are only appended here, so one met in an earlier period stays in
// the list, and choosing it may give no records.
bool ZWQP_DM::ComputeSiteStatistics()
{
    SumSiteResults();
    return MakeRecords();
}

void ZWQP_DM::SumSiteResults()
{
    m_sums.clear();
    // The sites by id, a later one replacing an earlier; the sums follow the
    // order in which the ids first appear.
    QHash<QString, int> byId;
    QStringList order;
    // Ids A, B, A give the order A, B, with A standing for the site at index 2.
    for (int i = 0; i < sites.size(); ++i) {
        if (!byId.contains(sites.at(i).siteId))
            order << sites.at(i).siteId;
        byId.insert(sites.at(i).siteId, i);
    }
    const double t0 = XUtility::DateTimeToSeconds(startDate);
    const double t1 = XUtility::DateTimeToSeconds(endDate);
    // Seeded from the present list so that a known unit keeps its index, on which byUnit depends.
    QHash<QString, int> known;
    for (int u = 0; u < units.size(); ++u)
        known.insert(units.at(u), u);
    for (const QString& id : qAsConst(order)) {
        const auto series = siteResults.constFind(id);
        if (series == siteResults.constEnd())
            continue;
        const int index = byId.value(id);
        // A reference into the list, because the map position computed below is stored in the site
        // as well as in the sums.
        NWQMCSite& site = sites[index];
        double x = 0, y = 0;
        // A site whose coordinates cannot be converted has no place on the map, so it is left out
        // of the statistics and keeps its previous map position.
        if (XUtility::GeodeticToMap(site.latitude, site.longitude, QStringLiteral("WGE"), x, y,
                                    QStringLiteral("WGE"))
            != XUtility::CoordinateOk)
            continue;
        site.mapX = x;
        site.mapY = y;
        SiteSums sums;
        sums.site = index;
        sums.x = x;
        sums.y = y;
        // A series' results mostly repeat the unit of the one before.
        QString lastUnit;
        // No unit looked up yet. The test for u < 0 is needed because an empty first unit code
        // equals the null lastUnit, and the lookup would otherwise be skipped with u still -1.
        int u = -1;
        for (const NWQMCTimeSeriesRecord& r : series.value()->records) {
            // Both ends of the period count. Written as a negation so that a time that is not a
            // number is skipped too.
            if (!(r.seconds >= t0 && r.seconds <= t1))
                continue;
            if (u < 0 || r.unitCode != lastUnit) {
                lastUnit = r.unitCode;
                const auto found = known.constFind(lastUnit);
                if (found != known.constEnd()) {
                    u = found.value();
                } else {
                    // The index is taken before the append, so map and list stay in step: with All
                    // and mg/l present, ug/l gets index 2.
                    u = units.size();
                    known.insert(lastUnit, u);
                    units << lastUnit;
                }
            }
            // The gaps are filled with empty sums. A first result with unit index 2 makes three
            // entries, of which 0 and 1 keep a count of 0.
            if (sums.byUnit.size() <= u)
                sums.byUnit.resize(u + 1);
            sums.byUnit[u].Add(r.value);
            // Kept separately for the "All" choice, which then needs no merging of the unit sums.
            sums.all.Add(r.value);
        }
        // Sites with nothing in the period are dropped, so every entry of m_sums has at least one
        // result.
        if (sums.all.count > 0)
            m_sums.push_back(std::move(sums));
    }
}

bool ZWQP_DM::MakeRecords()
{
    records.clear();
    // An inverted range stands for no data. If no record is made it stays so, while MinValue,
    // MaxValue and the class counts keep their previous values.
    classification.DefaultMinValue = kLargest;
    classification.DefaultMaxValue = -kLargest;
    const bool all = unit == AllUnits();
    // A unit that is not in the list gives -1, which matches no site below, and the method returns
    // false.
    const int u = all ? -1 : units.indexOf(unit);
    for (const SiteSums& sums : m_sums) {
        // The count test skips the filler entries and guards the division: a site whose unit
        // counts are 0, 0, 4 gets no record when unit 1 is chosen.
        const Sums* chosen = all ? &sums.all : u >= 0 && u < sums.byUnit.size() ? &sums.byUnit.at(u) : nullptr;
        if (!chosen || chosen->count < 1)
            continue;
        const NWQMCSite& site = sites.at(sums.site);
        DataMappingRecord record;
        record.siteIDText = site.siteId;
        record.siteName = site.siteName;
        record.average = chosen->sum / chosen->count;
        record.minimum = chosen->minimum;
        record.maximum = chosen->maximum;
        record.mapX = sums.x;
        record.mapY = sums.y;
        record.latitude = site.latitude;
        record.longitude = site.longitude;
        record.valueCount = chosen->count;
        records.append(record);
    }
    if (records.isEmpty())
        return false;
    double minimum = 0, maximum = 0;
    GetValueRange(valueStatistic, minimum, maximum);
    classification.MinValue = classification.DefaultMinValue = minimum;
    classification.MaxValue = classification.DefaultMaxValue = maximum;
    // Equal ends leave nothing to divide, as when one site has results: averages 3 and 3 give 2
    // classes, 3 and 8 give 6. Just the range and the number are set here, not the class breaks.
    classification.NumberOfClasses = classification.DefaultNumberOfClasses = minimum == maximum ? 2 : 6;
    return true;
}

bool ZWQP_DM::GetValueRange(int statistic, double& minimum, double& maximum) const
{
    minimum = kLargest;
    maximum = -kLargest;
    if (statistic >= 0 && statistic <= 2) {
        for (const DataMappingRecord& r : records) {
            const double v = statistic == 0 ? r.average : statistic == 1 ? r.minimum : r.maximum;
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
    }
    return !records.isEmpty();
}

// The keys are the class breaks, and each neighbouring pair bounds one class. With breaks 0, 5, 10
// the value 5 is caught by the first pair and gives 0, 10 gives 1 and 11 gives -1.
int ZWQP_DM::GetClassIndex(double value) const
{
    const QMultiMap<double, QColor>& classes = classification.Classes;
    int i = 0;
    for (auto lower = classes.cbegin(), upper = std::next(lower); lower != classes.cend() && upper != classes.cend();
         ++lower, ++upper, ++i) {
        // A class without a visibility flag counts as visible. A hidden class ends the search with
        // -1, even for a value that is also the lower break of the next class.
        if (value >= lower.key() && value <= upper.key())
            return i < classification.ClassVisible.size() && !classification.ClassVisible.at(i) ? -1 : i;
    }
    return -1;
}

// Uses the same numbering as GetValueRange, and the two must agree or the values would not fit the
// class range. An index or statistic out of range gives 0.
double ZWQP_DM::RecordValue(int i) const
{
    if (i < 0 || i >= records.size())
        return 0;
    const DataMappingRecord& r = records.at(i);
    switch (valueStatistic) {
    case 0: return r.average;
    case 1: return r.minimum;
    case 2: return r.maximum;
    default: return 0;
    }
}

// --- Export -----------------------------------------------------------------------

bool ZWQP_DM::WriteExport(QIODevice* device) const
{
    QTextStream out(device);
    out.setCodec("UTF-8");
    // Written out in full, so the device must not translate line ends itself; ExportData opens its
    // file without text mode for that reason.
    const QString end = QStringLiteral("\r\n");
    out << "Time Span: \t" << startDate.date().toString(QStringLiteral("MM/dd/yyyy")) << " to "
        << endDate.date().toString(QStringLiteral("MM/dd/yyyy")) << end;
    out << "Analyte: \t" << analyte << end;
    out << "Unit: \t" << unit << end;
    out << end;
    // Max stands before Min here, the reverse of the record's field order, and the rows below must
    // follow it.
    out << QStringList{"SiteID", "SiteName", "Latitude", "Longitude", "Average", "Max", "Min", "SampleResultsCount"}
               .join(QLatin1Char('\t'))
        << end;
    for (const DataMappingRecord& r : records) {
        // Coordinates use fixed decimals because General would cut them to six digits: 100.123456
        // would become 100.123.
        out << QStringList{r.siteIDText,
                           r.siteName,
                           QString::number(Rounded(r.latitude), 'f', 6),
                           QString::number(Rounded(r.longitude), 'f', 6),
                           General(r.average),
                           General(r.maximum),
                           General(r.minimum),
                           General(r.valueCount)}
                   .join(QLatin1Char('\t'))
            << end;
    }
    // The text is buffered, so a failed write may show in the status only after the flush.
    out.flush();
    return out.status() == QTextStream::Ok;
}

void ZWQP_DM::ExportData()
{
    const XWQPState& state = XWQPState::Current();
    const QString filter = QStringLiteral("Tab-separated files (*.tsv)");
    const QString path = state.SaveFileName(state.MainWindow(), QStringLiteral("Save"), filter, filter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for writing.\n"),
                           state.appTitle);
        return;
    }
    bool cursor = XUtility::SetWaitCursor();
    WriteExport(&file);
    XUtility::RestoreCursor(&cursor);
}

// --- Document record ----------------------------------------------------------------

void ZWQP_DM::WriteStatistics(QDataStream& out, const DataMappingRecord& r)
{
    // The version goes first because it tells ReadStatistics which of the last fields are there.
    // New fields can only go at the end, under a higher version.
    out << QStringLiteral("1.03") << r.siteID << r.siteIDText << r.siteName << r.average << r.minimum << r.maximum
        << r.mapX << r.mapY << r.latitude << r.longitude << r.outsideView << r.drawn << r.valueCount
        << r.measurementMethod << r.minPerforation << r.maxPerforation << r.lengthUnitID;
}

void ZWQP_DM::ReadStatistics(QDataStream& in, DataMappingRecord& r)
{
    using XStreamLists::AtLeast;
    QString v;
    in >> v;
    const double n = VersionNumber(v);
    in >> r.siteID >> r.siteIDText >> r.siteName >> r.average >> r.minimum >> r.maximum >> r.mapX >> r.mapY
        >> r.latitude >> r.longitude;
    r.outsideView = XStreamLists::ReadFlag(in);
    r.drawn = XStreamLists::ReadFlag(in);
    // Fields newer than the block are not in the stream and keep the value they had: a "1.01"
    // block gives the count but no method, perforations or length unit.
    if (AtLeast(n, 1.01))
        in >> r.valueCount;
    if (AtLeast(n, 1.02))
        in >> r.measurementMethod;
    if (AtLeast(n, 1.03))
        in >> r.minPerforation >> r.maxPerforation >> r.lengthUnitID;
}

void ZWQP_DM::WriteSeries(QDataStream& out, const NWQMCTimeSeries& series)
{
    // The series and each of its results carry versions of their own, so either layout can grow
    // without the other.
    out << QStringLiteral("1.00") << series.siteId << series.siteName << series.seriesValue << series.drawn;
    out << quint32(series.records.size());
    for (const NWQMCTimeSeriesRecord& r : series.records)
        out << QStringLiteral("1.01") << r.sampleDate << r.sampleTime << r.value << r.seconds << r.timeZoneCode
            << r.unitCode << r.qualifierCode << r.methodIdentifier << r.detectionCondition << r.sampleFraction
            << r.laboratoryName << r.analysisStartDate << r.characteristicName << r.depthValue << r.depthUnitCode
            << r.depthReferencePoint;
}

void ZWQP_DM::ReadSeries(QDataStream& in, NWQMCTimeSeries& series)
{
    // The series version is read only to move past it; the version inside each result decides
    // about the depth fields.
    QString v;
    in >> v >> series.siteId >> series.siteName >> series.seriesValue;
    series.drawn = XStreamLists::ReadFlag(in);
    // A result block holds at least its version and fourteen texts.
    QList<NWQMCTimeSeriesRecord> records;
    XStreamLists::ReadList<NWQMCTimeSeriesRecord>(in, records, 60, [](QDataStream& s, NWQMCTimeSeriesRecord& r) {
        QString rv;
        s >> rv >> r.sampleDate >> r.sampleTime >> r.value >> r.seconds >> r.timeZoneCode >> r.unitCode
            >> r.qualifierCode >> r.methodIdentifier >> r.detectionCondition >> r.sampleFraction >> r.laboratoryName
            >> r.analysisStartDate >> r.characteristicName;
        // A "1.00" result ends before the depth fields, and reading them anyway would consume the
        // start of the next result.
        if (XStreamLists::AtLeast(VersionNumber(rv), 1.01))
            s >> r.depthValue >> r.depthUnitCode >> r.depthReferencePoint;
    });
    series.records = records.toVector();
}

void ZWQP_DM::Write(QDataStream& out)
{
    version = QStringLiteral("1.00");
    // Read does not take the type key, so whoever calls it must have read the key already. The
    // rest carries no field names: both methods must keep the same order.
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << reservedOption1 << valueStatistic << reservedOption2 << unit << units << areaIndex << westLongitude
        << eastLongitude << southLatitude << northLatitude << startDate << endDate << layer << labelField
        << labelDisplay << settingsGeneralOpen << settingsSymbolOpen << settingsTimeSpanOpen << settingsSpareOpen;
    WritePolygon(out, area);
    out << classification << analyte;
    out << quint32(sites.size());
    for (const NWQMCSite& site : qAsConst(sites))
        out << site;
    out << quint32(records.size());
    for (const DataMappingRecord& r : qAsConst(records))
        WriteStatistics(out, r);
    // The result table from its last entry to its first; it is read back by
    // key, so the order does not matter to a reader.
    QList<QString> keys = siteResults.keys();
    out << quint32(keys.size());
    for (int i = keys.size() - 1; i >= 0; --i) {
        out << keys.at(i);
        // Each stored pointer is dereferenced, so the table must hold no null series.
        WriteSeries(out, *siteResults.value(keys.at(i)));
    }
}

// Reads straight into the members, so the fields read before a break stay changed.
void ZWQP_DM::Read(QDataStream& in)
{
    in >> name >> typeName >> classTag >> version;
    if (in.status() != QDataStream::Ok)
        return;
    ZObjectData::Read(in);
    // Set after the base class has read its part, so that a stored value cannot switch it off.
    pickable = true;
    in >> reservedOption1 >> valueStatistic >> reservedOption2 >> unit;
    XStreamLists::ReadStrings(in, units);
    in >> areaIndex >> westLongitude >> eastLongitude >> southLatitude >> northLatitude >> startDate >> endDate
        >> layer >> labelField >> labelDisplay;
    settingsGeneralOpen = XStreamLists::ReadFlag(in);
    settingsSymbolOpen = XStreamLists::ReadFlag(in);
    settingsTimeSpanOpen = XStreamLists::ReadFlag(in);
    settingsSpareOpen = XStreamLists::ReadFlag(in);
    ReadPolygon(in, area);
    in >> classification >> analyte;
    // Stops before the lists, which then keep their previous contents.
    if (in.status() != QDataStream::Ok)
        return;
    XStreamLists::ReadList<NWQMCSite>(in, sites, NWQMCSiteList::kMinStoredBytes,
                                      [](QDataStream& s, NWQMCSite& site) { s >> site; });
    // A statistics block holds at least its version, two texts, seven
    // doubles and two flags.
    XStreamLists::ReadList<DataMappingRecord>(in, records, 70, [](QDataStream& s, DataMappingRecord& r) {
        ReadStatistics(s, r);
    });
    // Emptied before the count is read, so a bad count leaves no results from before.
    siteResults.clear();
    quint32 count = 0;
    if (!XStreamLists::ReadCount(in, count, 30))
        return;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        auto series = QSharedPointer<NWQMCTimeSeries>::create();
        in >> key;
        ReadSeries(in, *series);
        // A series cut in the middle discards the whole table, so no site is left with part of its
        // results.
        if (in.status() != QDataStream::Ok) {
            siteResults.clear();
            return;
        }
        siteResults.insert(key, series);
    }
}
