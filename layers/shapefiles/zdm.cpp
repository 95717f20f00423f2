/*
 * Downloads site measurements for a map layer, keeps them as records in map coordinates and the
 * user's units, and serves them to the map classes, the attribute table, a text export and the
 * document. LoadData sets the threshold and goes through LoadByDataType to GetData, which pages
 * the sites from the service, filters and converts them. Two classifications exist side by side,
 * one for the whole span and one for time steps, and IsTimeStepOption() selects between them.
 * Records are not stored in the document: Read leaves the object unloaded, and LoadData has to
 * follow.
 */
#include "layers/shapefiles/zdm.h"

#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "data/zpolygon2dstream.h"
#include "layers/common/xsiteattributetable.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "map/attributetablemodel.h"
#include "service/dataserviceclient.h"
#include "service/retrieverprogress.h"
#include "service/xservicecall.h"
#include "service/xserviceprefetch.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kPageSize = 1000;
// The clock is the 12-hour one with AM or PM. GetData appends times in this same form to a bare
// kShownDate when it narrows the period.
const char* const kServiceDate = "MM/dd/yyyy hh:mm:ss AP";
const char* const kShownDate = "MM/dd/yyyy";

// The unit ids of the user's unit systems (lengths, volumes).
constexpr int kFeet = 85;
constexpr int kMetres = 86;
constexpr int kAcreFeet = 103;
constexpr int kCubicMetres = 99;

// An exact comparison works because the marker is assigned, not computed. Once multiplied it would
// no longer match, so values are tested before they are scaled.
bool Missing(double value)
{
    return value == ZDM::kMissing;
}

using XSiteAttributeTable::Fixed;

// Six significant digits, not six decimals: 1234.5678 becomes 1234.57, and 1234567 becomes
// 1.23457e+06.
QString General6(double value)
{
    return QString::number(XUtility::Round(value, 6), 'g', 6);
}

} // namespace

ZDM::ZDM()
{
    typeKey = QStringLiteral("Data Map");
    name = QStringLiteral("Data Map");
    typeName = QStringLiteral("Scatter Map");
    classTag = QString();
    version = QStringLiteral("1.00");
    opacity = 95.0;
    // Its sites are picked on the map (the property pane, the highlight).
    pickable = true;
    const XDataMapsState& state = XDataMapsState::Current();
    unitSystem = state.UnitSystem();
    QDateTime start, end;
    if (state.CurrentTimePeriod(&start, &end)) {
        periodStart = start;
        periodEnd = end;
    } else {
        // No period to follow: the whole of last year.
        const int year = QDate::currentDate().year() - 1;
        periodStart = QDateTime(QDate(year, 1, 1), QTime(0, 0));
        periodEnd = QDateTime(QDate(year, 12, 31), QTime(23, 59, 59));
    }
}

ZDM::~ZDM() = default;

// Each pair is a domain and a matrix for one GetData call. Types 2 and 6 are joined ones: 2 is
// types 0 and 1 together, 6 is types 4 and 5. An unknown type gives an empty list, which
// LoadByDataType treats as failure.
QList<QPair<int, int>> ZDM::DomainMatrixPairs(int type)
{
    switch (type) {
    case 0: return {{1, 1}};
    case 1: return {{2, 1}};
    case 2: return {{1, 1}, {2, 1}};
    case 3: return {{1, 3}};
    case 4: return {{1, 4}};
    case 5: return {{2, 2}};
    case 6: return {{1, 4}, {2, 2}};
    case 7: return {{1, 5}};
    case 8: return {{1, 6}};
    case 9: return {{1, 7}};
    default: return {};
    }
}

// measurementMethod is a position in the id list, not an id. A position outside the list, or text
// that is not a number, gives 0.
int ZDM::MeasurementMethodID() const
{
    const QStringList ids = XDataMapsState::Current().MeasurementMethodIds();
    if (measurementMethod < 0 || measurementMethod >= ids.size())
        return 0;
    return ids.at(measurementMethod).trimmed().toInt();
}

bool ZDM::LoadData()
{
    const XDataMapsState& state = XDataMapsState::Current();
    // One action against the service: when it does not answer, the first
    // call waits the short bound and the rest fail at once.
    const XServiceOutage::Scope outage;
    // Types 0 to 2 are held against the water standard, type 3 against the soil one; the others
    // have none and keep the marker. Both classifications get the threshold before the load, since
    // the load may copy one over the other.
    double threshold = kMissing;
    if (dataType >= 0 && dataType <= 2)
        threshold = state.StandardThreshold(analyteID, state.WQStandardID());
    else if (dataType == 3)
        threshold = state.StandardThreshold(analyteID, state.SoilStandardID());
    entireSpanClasses.Threshold = threshold;
    timeStepClasses.Threshold = threshold;
    unconvertedSites.clear();
    const bool result = LoadByDataType(dataType);
    // A site is told once for each object: what was shown goes into toldUnconvertedSites. If
    // TellUser returns true, the sites are neither shown nor remembered, so a later load can still
    // name them.
    QStringList untold;
    for (const QString& site : qAsConst(unconvertedSites))
        if (!toldUnconvertedSites.contains(site))
            untold << site;
    if (!outage.TellUser(state.appTitle) && !untold.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The unit-conversion table has no factor for the units of these sites; "
                                          "their values are shown as the service keeps them:\n")
                               + untold.join(QLatin1Char('\n')),
                           state.appTitle);
        for (const QString& site : qAsConst(untold))
            toldUnconvertedSites.insert(site);
    }
    return result;
}

bool ZDM::LoadByDataType(int type)
{
    const QList<QPair<int, int>> pairs = DomainMatrixPairs(type);
    if (pairs.isEmpty())
        return false;
    if (pairs.size() == 1)
        return GetData(pairs[0].first, pairs[0].second);
    // A joined type: both downloads, appended.
    QList<DataMappingRecord> joined;
    bool any = false;
    // GetData sets loaded for one half alone, so the flag is cleared around the loop and set only
    // when the joined records and their classes are complete.
    loaded = false;
    for (const auto& pair : pairs) {
        // One half is enough: if only one of the two downloads succeeds, its records are shown
        // alone. The records are copied out each time because the next call clears them.
        if (GetData(pair.first, pair.second)) {
            joined += records;
            any = true;
        }
    }
    loaded = false;
    if (!any)
        return false;
    records = joined;
    double min = 0, max = 0;
    // The range is taken over both halves, because GetData may have set it from the first half
    // only. A single common value gives 2 classes, a real range 6.
    ValueRange(min, max);
    ClassificationParameters& c = entireSpanClasses;
    c.MinValue = c.DefaultMinValue = min;
    c.MaxValue = c.DefaultMaxValue = max;
    c.NumberOfClasses = c.DefaultNumberOfClasses = min == max ? 2 : 6;
    timeStepClasses = entireSpanClasses;
    loaded = true;
    return true;
}

// Loads one domain and matrix into records. False is also returned when the service reports no
// records; a time step outside the layer's period returns true with no records and without a call.
bool ZDM::GetData(int domain, int matrix)
{
    XDataMapsState& state = XDataMapsState::Current();
    // Volumes in cubic metres for unit system 2; a factor the table lacks
    // is never multiplied in (the sites keep the service's values).
    double volumeFactor = 1.0;
    bool volumeKnown = true;
    if (unitSystem == 2 && matrix == 5)
        volumeKnown = state.UnitFactor(kAcreFeet, kCubicMetres, &volumeFactor);
    if (!volumeKnown)
        volumeFactor = 1.0;

    DataServiceClient::DataMapQuery query;
    query.minDt = periodStart.toString(QLatin1String(kServiceDate));
    query.maxDt = periodEnd.toString(QLatin1String(kServiceDate));
    if (IsTimeStepOption()) {
        QDate from, to;
        // The query covers the overlap of the displayed period and the layer's own. For a layer
        // from January to December and a displayed March it asks for March from midnight to
        // 11:59:59 PM; a displayed period that starts before the layer's keeps the layer's start.
        if (state.DisplayedPeriod(&from, &to)) {
            if (to < periodStart.date() || from > periodEnd.date()) {
                records.clear();
                return true;
            }
            if (from >= periodStart.date())
                query.minDt = from.toString(QLatin1String(kShownDate)) + QStringLiteral(" 12:00:00 AM");
            if (to <= periodEnd.date())
                query.maxDt = to.toString(QLatin1String(kShownDate)) + QStringLiteral(" 11:59:59 PM");
        }
    }
    query.domain = domain;
    query.matrixID = matrix;
    query.analyteID = analyteID;
    query.measurementMethodID = MeasurementMethodID();
    query.minLongitude = minLongitude;
    query.maxLongitude = maxLongitude;
    query.minLatitude = minLatitude;
    query.maxLatitude = maxLatitude;

    XServiceCall call;
    int count = 0;
    if (!call.Run([&](int) {
            return XServiceCall::ReadOutcome(
                call.Client()->GetNumberOfRecordsForDataMapping(call.Account(), query, &count));
        }))
        return false; // the layer stays as it was
    if (count < 0)
        return false;
    records.clear();
    // The page count is rounded up: 2500 records give pages of 1000, 1000 and 500. With a count of
    // 0 both numbers are 0 and the division is skipped.
    const int chunk = qMin(count, kPageSize);
    const int pages = chunk > 0 ? (count + chunk - 1) / chunk : 0;
    RetrieverProgress* progress = pages > 1 && showProgress ? state.Progress() : nullptr;
    // Records that this call opened the bar, so that a bar already open for a longer job is not
    // hidden at the end.
    bool shownHere = false;
    if (progress) {
        if (!progress->IsVisible()) {
            progress->SetText(QStringLiteral("Downloading data..."));
            progress->Show();
            progress->ShowMainBar(true);
            progress->SetRange(0, pages);
            shownHere = true;
        }
        progress->ShowSecondary(false);
    }

    const int nd = state.NonDetectOption();
    // The pages after the first are asked ahead, in order, on threads with
    // clients of their own, so the service writes the next while this thread
    // reads one; each request below then reads the reply to that very
    // request. One that failed or was not asked ahead is sent here as always.
    std::optional<XServicePrefetch> ahead;
    if (pages > 1) {
        ahead.emplace();
        for (int p = 1; p < pages; ++p) {
            const int start = p * chunk;
            const int size = qMin(count - start, chunk);
            // The task copies its values because it runs on another thread. The sites it reads are
            // dropped: what counts is that start and size are those of the later request, which
            // holds as long as the pages before it came complete.
            ahead->Add([query, nd, start, size] {
                const XServiceCall page;
                QVector<DataServiceClient::DataMapSite> sites;
                page.Client()->GetDataMap(page.Account(), query, nd, start, size, &sites);
            });
        }
    }
    const int lengthTarget = unitSystem == 2 ? kMetres : kFeet;
    // Counts the rows the service delivered, not the records kept, so it is the right offset for
    // the next page even when sites are filtered out.
    int received = 0;
    bool failed = false;
    do {
        QVector<DataServiceClient::DataMapSite> sites;
        const int asked = qMin(count - received, chunk);
        if (!call.Run([&](int) {
                return XServiceCall::ReadOutcome(
                    call.Client()->GetDataMap(call.Account(), query, nd, received, asked, &sites));
            })) {
            failed = true;
            break;
        }
        int present = 0;
        for (const DataServiceClient::DataMapSite& site : qAsConst(sites)) {
            // A row that is not present is a failure while rows are still due; after the last
            // expected one it is only padding and skipped.
            if (!site.present) {
                if (received < count) {
                    failed = true;
                    break;
                }
                continue;
            }
            ++received;
            ++present;
            // Such a site has been counted already, so skipping it does not make the page look
            // short.
            if (Missing(site.latitude) || Missing(site.longitude) || Missing(site.average))
                continue;
            double x = 0, y = 0;
            if (XUtility::GeodeticToMap(site.latitude, site.longitude, QStringLiteral("WGE"), x, y,
                                        QStringLiteral("WGE"))
                != 0)
                continue;
            // The query already limits latitude and longitude to a box; the polygon is the finer
            // test, in map coordinates. Fewer than three vertices mean no polygon, and the site
            // passes.
            if (areaPolygon.vertices.size() >= 3 && !XUtility::IsPointInPolygon(areaPolygon, ZPoint2D(x, y)))
                continue;
            DataMappingRecord r;
            r.siteID = site.ID;
            r.siteIDText = QString::number(site.ID);
            r.siteName = site.SiteName;
            r.mapX = x;
            r.mapY = y;
            r.latitude = site.latitude;
            r.longitude = site.longitude;
            r.valueCount = site.valueCount;
            r.lengthUnitID = site.LengthUnitID;
            r.minPerforation = site.minPerforation;
            r.maxPerforation = site.maxPerforation;
            r.average = site.average;
            r.minimum = site.minValue;
            r.maximum = site.maxValue;
            const auto scale = [](double& v, double factor) {
                if (!Missing(v))
                    v *= factor;
            };
            for (double* v : {&r.average, &r.minimum, &r.maximum})
                scale(*v, volumeFactor);
            if (!volumeKnown)
                unconvertedSites << QStringLiteral("%1 %2").arg(r.siteIDText, r.siteName);
            r.measurementMethod = measurementMethod;
            // Water levels and depths carry a unit of their own for each site, so the factor is
            // looked up per site; with a factor of 3.28 an average of 10 m becomes 32.8 ft. A unit
            // id of -1 leaves the values alone. Perforation depths are scaled along, so that the
            // lengths of a record share one unit.
            if (r.lengthUnitID != -1 && (matrix == 6 || matrix == 7)) {
                double factor = 1.0;
                if (state.UnitFactor(r.lengthUnitID, lengthTarget, &factor)) {
                    for (double* v : {&r.average, &r.minimum, &r.maximum, &r.minPerforation, &r.maxPerforation})
                        scale(*v, factor);
                } else {
                    unconvertedSites << QStringLiteral("%1 %2").arg(r.siteIDText, r.siteName);
                }
            }
            records.append(r);
        }
        // A page short of what was asked ends the download: asking for it
        // again would get the same.
        if (!failed && received < count && present < asked)
            failed = true;
        if (progress)
            progress->Step(1);
    } while (!failed && received < count);
    ahead.reset(); // the replies not read are dropped
    // More rows than counted is as much a failure as fewer: the count and the rows then describe
    // different data.
    if (received > count)
        failed = true;
    if (shownHere)
        progress->Hide();
    if (failed || received != count || received == 0)
        return false;
    ClassificationParameters& c = entireSpanClasses;
    double min = 0, max = 0;
    // Limits of 0 and 0 mean that none have been set. Others are kept, so a reload does not undo
    // limits chosen before.
    if (c.MinValue == 0 && c.MaxValue == 0 && ValueRange(min, max)) {
        c.MinValue = c.DefaultMinValue = min;
        c.MaxValue = c.DefaultMaxValue = max;
        c.NumberOfClasses = c.DefaultNumberOfClasses = min == max ? 2 : 6;
    }
    if (timeStepClasses.Classes.isEmpty())
        timeStepClasses = entireSpanClasses;
    loaded = true;
    return true;
}

ClassificationParameters& ZDM::ActiveClassification()
{
    return IsTimeStepOption() ? timeStepClasses : entireSpanClasses;
}

const ClassificationParameters& ZDM::ActiveClassification() const
{
    return IsTimeStepOption() ? timeStepClasses : entireSpanClasses;
}

// Options 1 and 4 share the minimum, 2 and 5 the maximum; other options give the average. The
// index must lie inside records.
double ZDM::RecordValue(int i) const
{
    const DataMappingRecord& r = records.at(i);
    switch (valueOption) {
    case 1:
    case 4:
        return r.minimum;
    case 2:
    case 5:
        return r.maximum;
    default:
        return r.average;
    }
}

// Builds the lookup tables for finding a value's class quickly. The address and the copies of the
// classes and flags record what the tables were made from.
void ZDM::TakeBounds(const ClassificationParameters& c) const
{
    m_boundsOf = &c;
    m_boundsClasses = c.Classes;
    m_boundsVisible = c.ClassVisible;
    m_bounds.assign(c.Classes.keyBegin(), c.Classes.keyEnd());
    const size_t n = m_bounds.size();
    m_classAt.assign(n + 1, -1);
    m_slotStart.assign(1, 0);
    m_slotsPerUnit = 0;
    m_lastSlot = 0;
    if (n == 0)
        return;
    // Four slots a class; a range that is not a finite, positive span has
    // one slot, and the walk from it finds the position all the same.
    const double lo = m_bounds.front(), span = m_bounds.back() - lo;
    // Each slot holds the position of the first bound not below its start. With bounds 0, 10 and
    // 20 there are 12 slots, 0.6 to the unit; slot 6 starts at 10 and holds position 1, slot 7
    // starts at 11.67 and holds position 2. The count is capped at 16384.
    const size_t slotCount = std::min<size_t>(4 * n, 1 << 14);
    if (std::isfinite(span) && span > 0 && std::isfinite(double(slotCount) / span)) {
        m_slotsPerUnit = double(slotCount) / span;
        m_lastSlot = double(slotCount - 1);
        m_slotStart.resize(slotCount);
        for (size_t j = 0; j < slotCount; ++j)
            m_slotStart[j] =
                size_t(std::lower_bound(m_bounds.begin(), m_bounds.end(), lo + double(j) / m_slotsPerUnit)
                       - m_bounds.begin());
    }
    // Added after the slots are computed: it closes the list, so that a walk upwards stops behind
    // the last bound.
    m_bounds.push_back(std::numeric_limits<double>::infinity());
    if (n < 2)
        return;
    const auto on = [&](size_t i) { return int(i) < c.ClassVisible.size() && c.ClassVisible.at(int(i)); };
    // Position k is the first bound not below the value, so class k - 1 ends there; a value at or
    // below the lowest bound joins class 0. Bounds 0, 10 and 20 give 0, 0, 1 and -1: 10 falls in
    // class 0, 15 in class 1, 25 in none. Hidden classes give -1 too.
    m_classAt[0] = on(0) ? 0 : -1;
    for (size_t k = 1; k < n; ++k)
        m_classAt[k] = on(k - 1) ? int(k - 1) : -1;
}

// Type 7 is measured by its average alone; the other types span the lowest minimum to the highest
// maximum. Without records it returns false and leaves min at the largest double and max at the
// lowest.
bool ZDM::ValueRange(double& min, double& max) const
{
    min = std::numeric_limits<double>::max();
    max = std::numeric_limits<double>::lowest();
    if (records.isEmpty())
        return false;
    for (const DataMappingRecord& r : records) {
        const double low = dataType == 7 ? r.average : r.minimum;
        const double high = dataType == 7 ? r.average : r.maximum;
        min = qMin(min, low);
        max = qMax(max, high);
    }
    return true;
}

// Follows the narrowing in GetData, so that the dates shown match the period asked for: a
// displayed start before the layer's own is ignored.
QDate ZDM::EffectiveStartDate() const
{
    QDate start = periodStart.date();
    QDate from, to;
    if (IsTimeStepOption() && XDataMapsState::Current().DisplayedPeriod(&from, &to) && from >= start)
        start = from;
    return start;
}

QDate ZDM::EffectiveEndDate() const
{
    QDate end = periodEnd.date();
    QDate from, to;
    if (IsTimeStepOption() && XDataMapsState::Current().DisplayedPeriod(&from, &to) && to <= end)
        end = to;
    return end;
}

QString ZDM::PropertyTitle() const
{
    switch (dataType) {
    case 7: return QStringLiteral("Groundwater Production");
    case 8: return QStringLiteral("Groundwater Level Elevation");
    case 9: return QStringLiteral("Depth to Groundwater Level");
    default: return XDataMapsState::Current().AnalyteName(QString::number(analyteID));
    }
}

QString ZDM::UnitText() const
{
    const XDataMapsState& state = XDataMapsState::Current();
    const QString id = QString::number(analyteID);
    switch (dataType) {
    case 0:
    case 1:
    case 2: return state.WaterUnit(id);
    case 3: return state.SoilUnit(id);
    case 4:
    case 5:
    case 6: return state.AirUnit(id);
    case 7: return unitSystem == 1 ? QStringLiteral("acre-ft") : unitSystem == 2 ? QStringLiteral("m^3") : QString();
    case 8:
    case 9: return unitSystem == 1 ? QStringLiteral("ft") : unitSystem == 2 ? QStringLiteral("m") : QString();
    default: return QString();
    }
}

// Titles and cells must be changed together: the column numbers set here index the titles, and the
// cells of each row follow the same order.
void ZDM::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    const QString unit = UnitText();
    QStringList titles;
    QList<int> integers, numbers;
    if (dataType == 8 || dataType == 9) {
        titles = QStringList{QStringLiteral("ID"), QStringLiteral("Well ID"), QStringLiteral("Well Name"),
                             QStringLiteral("Time Span"), QStringLiteral("Average [%1]"), QStringLiteral("Min [%1]"),
                             QStringLiteral("Max [%1]"), QStringLiteral("Number of Values"),
                             QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                             QStringLiteral("Min Perforation\nDepth [%1]"),
                             QStringLiteral("Max Perforation\nDepth [%1]")};
        model->latitudeColumn = 9;
        model->longitudeColumn = 8;
        integers = {0};
        numbers = {8, 9, 4, 5, 6, 7, 10, 11};
    } else if (dataType == 7) {
        titles = QStringList{QStringLiteral("ID"),        QStringLiteral("Well ID"),     QStringLiteral("Well Name"),
                             QStringLiteral("Time Span"), QStringLiteral("Volume [%1]"), QStringLiteral("Longitude"),
                             QStringLiteral("Latitude")};
        model->latitudeColumn = 6;
        model->longitudeColumn = 5;
        integers = {0};
        numbers = {5, 6, 4};
    } else {
        titles = QStringList{QStringLiteral("_ID"),
                             QStringLiteral("ID"),
                             QStringLiteral("Station/Well Name"),
                             QStringLiteral("Analyte"),
                             QStringLiteral("Time Span"),
                             QStringLiteral("Average Value [%1]"),
                             QStringLiteral("Min Value [%1]"),
                             QStringLiteral("Max Value [%1]"),
                             QStringLiteral("Number of Values"),
                             QStringLiteral("Longitude"),
                             QStringLiteral("Latitude")};
        model->latitudeColumn = 10;
        model->longitudeColumn = 9;
        integers = {0};
        numbers = {5, 6, 7, 8, 9, 10};
    }
    for (QString& title : titles)
        if (title.contains(QLatin1String("%1")))
            title = title.arg(unit);
    XSiteAttributeTable::SetColumns(model, titles);
    for (int i = 0; i < titles.size(); ++i)
        model->columnWidths[i] = i == 2 ? 140 : 125;
    model->idColumn = 0;
    // The model sorts every number column alike, integers among them.
    model->numericColumns = integers + numbers;
    model->hiddenColumns.clear();
    model->textOrderColumns.clear();

    const QString span = EffectiveStartDate().toString(QLatin1String(kShownDate)) + QStringLiteral(" - ")
                         + EffectiveEndDate().toString(QLatin1String(kShownDate));
    const QString title = PropertyTitle();
    const auto count = [](const DataMappingRecord& r) {
        return r.valueCount > 0 ? QString::number(r.valueCount) : QStringLiteral("unknown");
    };
    const auto depth = [](double v) { return Missing(v) ? QStringLiteral("N/A") : Fixed(v, 3); };
    model->cells.clear();
    for (int i = 0; i < records.size(); ++i) {
        const DataMappingRecord& r = records.at(i);
        if (!r.inVisibleClass)
            continue;
        // Each row has one cell more than there are titles: a leading 0, then the record's index
        // under the first title. The index is that in records, not the row number, so it still
        // finds the record when hidden classes have left gaps.
        model->cells << 0 << i << r.siteIDText << r.siteName;
        if (dataType == 8 || dataType == 9) {
            model->cells << span << XUtility::Round(r.average, 3) << XUtility::Round(r.minimum, 3)
                         << XUtility::Round(r.maximum, 3) << count(r) << Fixed(r.longitude, 6)
                         << Fixed(r.latitude, 6) << depth(r.minPerforation) << depth(r.maxPerforation);
        } else if (dataType == 7) {
            model->cells << span << XUtility::Round(r.average, 3) << Fixed(r.longitude, 6) << Fixed(r.latitude, 6);
        } else {
            model->cells << title << span << r.average << r.minimum << r.maximum << count(r) << Fixed(r.longitude, 6)
                         << Fixed(r.latitude, 6);
        }
    }
}

// Writes the records of hidden classes too, unlike the table. Opening the file empties an existing
// one at once. The reason is set only on failure, and the pointer for it must not be null.
bool ZDM::WriteExport(const QString& path, QString* why) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("Could not open the selected file for writing.\n");
        return false;
    }
    const QString tab = QStringLiteral("\t");
    // The file is not opened in text mode, so the line ends are written out in full.
    const QString end = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("Time Frame: ") + EffectiveStartDate().toString(QLatin1String(kShownDate))
            + QStringLiteral(" to ") + EffectiveEndDate().toString(QLatin1String(kShownDate)) + end;
    const QString lengthUnit = unitSystem == 2 ? QStringLiteral("m") : QStringLiteral("ft");
    if (dataType >= 0 && dataType <= 6) {
        text += QStringLiteral("Analyte: ") + PropertyTitle() + end;
        text += QStringLiteral("Analyte ID: ") + QString::number(analyteID) + end;
        text += QStringLiteral("Unit: [") + UnitText() + QStringLiteral("]") + end;
        text += QStringList{QStringLiteral("Station/Well ID"), QStringLiteral("Station/Well Name"),
                            QStringLiteral("Latitude"), QStringLiteral("Longitude"), QStringLiteral("Average"),
                            QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Number of Values")}
                    .join(tab)
                + end;
    } else if (dataType == 7) {
        text += QStringList{QStringLiteral("Well ID"), QStringLiteral("Well Name"), QStringLiteral("Latitude"),
                            QStringLiteral("Longitude"),
                            unitSystem == 2 ? QStringLiteral("Production Volume [m^3]")
                                            : QStringLiteral("Production Volume [acre-ft]")}
                    .join(tab)
                + end;
    } else {
        text += QStringList{QStringLiteral("Well ID"),
                            QStringLiteral("Well Name"),
                            QStringLiteral("Latitude"),
                            QStringLiteral("Longitude"),
                            QStringLiteral("Average [%1]").arg(lengthUnit),
                            QStringLiteral("Max [%1]").arg(lengthUnit),
                            QStringLiteral("Min [%1]").arg(lengthUnit),
                            QStringLiteral("Number of Values")}
                    .join(tab)
                + end;
    }
    for (const DataMappingRecord& r : records) {
        // The fields follow the heading row above: maximum before minimum, the reverse of the
        // table. Production has its volume alone.
        QStringList fields{QString::number(r.siteID), r.siteName, Fixed(r.latitude, 6), Fixed(r.longitude, 6),
                           General6(r.average)};
        if (dataType != 7)
            fields << General6(r.maximum) << General6(r.minimum)
                   << (r.valueCount > 0 ? QString::number(r.valueCount) : QStringLiteral("unknown"));
        text += fields.join(tab) + end;
    }
    const QByteArray bytes = text.toUtf8();
    // QFile buffers what it is given, so a full disk may show only at the flush, after write() has
    // reported the full size.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *why = QStringLiteral("Could not write the selected file: %1\n").arg(file.errorString());
        file.close();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("Could not write the selected file: %1\n").arg(file.errorString());
        return false;
    }
    return true;
}

void ZDM::ExportData()
{
    XDataMapsState& state = XDataMapsState::Current();
    const QString path = state.SaveFileName(state.MainWindow(), QStringLiteral("Save"),
                                            QStringLiteral("Tab-separated files (*.tsv)"), QString());
    if (path.isEmpty())
        return;
    bool cursor = XUtility::SetWaitCursor();
    QString why;
    const bool written = WriteExport(path, &why);
    XUtility::RestoreCursor(&cursor);
    if (!written)
        XMessageSink::Show(XMessageSink::Warning, why, state.appTitle);
}

// The order here is the record layout, and Read must follow it. The version is set first, so a
// layer read from an older document is saved in the present layout.
void ZDM::Write(QDataStream& out)
{
    version = RecordVersion();
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << dataType << valueOption << analyteID << measurementMethod << unitSystem << areaOption << minLongitude
        << maxLongitude << minLatitude << maxLatitude << periodStart << periodEnd << layer << labelContent
        << labelMode << generalSectionOpen << symbolSectionOpen << timeSpanSectionOpen << fourthSectionOpen;
    WritePolygon(out, areaPolygon);
    out << entireSpanClasses << timeStepClasses;
}

void ZDM::Read(QDataStream& in)
{
    using XStreamLists::AtLeast;
    in >> name >> typeName >> classTag >> version;
    const double v = VersionNumber(version);
    // The small tolerance keeps rounding in the version number from rejecting the present layout.
    if (in.status() != QDataStream::Ok || v > VersionNumber(RecordVersion()) + 1e-9) {
        // A newer layout than this program knows: not taken as read.
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    ZObjectData::Read(in);
    // Whatever an older document stored, the sites stay pickable.
    pickable = true;
    in >> dataType >> valueOption >> analyteID;
    if (AtLeast(v, 1.05))
        in >> measurementMethod;
    if (AtLeast(v, 1.06))
        in >> unitSystem;
    in >> areaOption >> minLongitude >> maxLongitude >> minLatitude >> maxLatitude >> periodStart >> periodEnd
        >> layer;
    if (AtLeast(v, 1.03))
        in >> labelContent;
    if (AtLeast(v, 1.04))
        in >> labelMode;
    else
        labelMode = 1;
    in >> generalSectionOpen >> symbolSectionOpen >> timeSpanSectionOpen >> fourthSectionOpen;
    if (AtLeast(v, 1.02))
        ReadPolygon(in, areaPolygon);
    in >> entireSpanClasses;
    if (AtLeast(v, 1.07))
        in >> timeStepClasses;
    records.clear();
    loaded = false;
}
