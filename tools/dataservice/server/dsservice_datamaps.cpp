// The data maps' per-site aggregates: for wells (Domain 1) or surface-water
// stations (Domain 2) of the box and the period, one row per site that has
// a value row of the kind asked for, in site-id order:
//   wells:    water (matrix 1), soil (3) and soil-gas (4) sample results of
//             the analyte (and method, 0 for any), production volumes
//             summed over the period (5), level elevations (6) and depths
//             to water (7);
//   stations: water (1) and air (2) sample results.
// A non-detect counts as its detection limit / sqrt(2), / 2 or 0 by the
// request's ND_Option. What a site lacks (coordinates, a value, a
// perforation depth) goes as -999999; a site without coordinates is sent so,
// the client leaves it out. Sites, samples and results are those the user
// may see (VisibleTable).
//
// The count and the pages of one map would otherwise aggregate the whole
// map once per call; the rows of one question are kept a short while, with
// the values of every non-detect option, so the pages are slices of the
// rows the count found, in one order.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include <sqlite3.h>

constexpr double kDataMapMissing = -999999.0;

struct DsService::DataMapSite
{
    static constexpr double kMissing = kDataMapMissing;
    int id = 0;
    QByteArray name;
    double longitude = kMissing, latitude = kMissing;
    // Per non-detect option 0, 1, 2.
    double average[3] = {kMissing, kMissing, kMissing};
    double minimum[3] = {kMissing, kMissing, kMissing};
    double maximum[3] = {kMissing, kMissing, kMissing};
    int count[3] = {0, 0, 0};
    int lengthUnit = -1;
    double minPerforation = kMissing, maxPerforation = kMissing;
};

namespace {

using SiteRows = std::shared_ptr<const std::vector<DsService::DataMapSite>>;

// The kept answers: few, and only for a while.
class KeptMaps
{
public:
    SiteRows Find(const QString& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Expire();
        for (const Entry& e : m_entries)
            if (e.key == key)
                return e.rows;
        return nullptr;
    }
    void Keep(const QString& key, SiteRows rows)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Expire();
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key == key)
                m_entries.removeAt(i--);
        if (m_entries.size() >= kEntries)
            m_entries.removeFirst();
        Entry e;
        e.key = key;
        e.rows = std::move(rows);
        e.age.start();
        m_entries << e;
    }

private:
    static constexpr int kEntries = 8;
    static constexpr qint64 kLifeMs = 120000;
    struct Entry
    {
        QString key;
        SiteRows rows;
        QElapsedTimer age;
    };
    void Expire()
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].age.elapsed() > kLifeMs)
                m_entries.removeAt(i--);
    }
    std::mutex m_mutex;
    QList<Entry> m_entries;
};

KeptMaps& Kept()
{
    static KeptMaps kept;
    return kept;
}

// "MM/dd/yyyy hh:mm:ss AP" (or without leading zeros) as the database
// keeps times; empty when the text is none of them.
QString StoredTime(const char* text)
{
    const QString t = QString::fromUtf8(text ? text : "").trimmed();
    for (const char* form : {"MM/dd/yyyy hh:mm:ss AP", "M/d/yyyy h:mm:ss AP", "MM/dd/yyyy", "M/d/yyyy"}) {
        QDateTime when = QDateTime::fromString(t, QLatin1String(form));
        if (when.isValid())
            return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return QString();
}

// The value of a result row under each non-detect option.
QString ResultValue(const QString& value, const QString& limit, const QString& nonDetect, int option)
{
    const QString detected = QStringLiteral("%1 = 1").arg(nonDetect);
    switch (option) {
    case 0:
        return QStringLiteral("CASE WHEN %1 THEN %2 / 1.4142135623730951 ELSE %3 END").arg(detected, limit, value);
    case 1:
        return QStringLiteral("CASE WHEN %1 THEN %2 / 2.0 ELSE %3 END").arg(detected, limit, value);
    default:
        return QStringLiteral("CASE WHEN %1 THEN 0.0 ELSE %2 END").arg(detected, value);
    }
}

} // namespace

int DsService::DataMapRows(const QString& db, int domain, int matrix, int analyte, int method, double minLongitude,
                           double maxLongitude, double minLatitude, double maxLatitude, const char* minDt,
                           const char* maxDt, std::shared_ptr<const std::vector<DataMapSite>>* result)
{
    const QString from = StoredTime(minDt), to = StoredTime(maxDt);
    if (from.isEmpty() || to.isEmpty())
        return Refuse(QStringLiteral("the period of a data map must be two dates \"MM/dd/yyyy hh:mm:ss AM\""));
    for (double v : {minLongitude, maxLongitude, minLatitude, maxLatitude})
        if (!std::isfinite(v))
            return Refuse(QStringLiteral("the box of a data map must be numbers"));
    const bool wells = domain == 1;
    if (!(wells && (matrix == 1 || (matrix >= 3 && matrix <= 7))) && !(domain == 2 && (matrix == 1 || matrix == 2)))
        return Refuse(QStringLiteral("no data map of domain %1 and matrix %2").arg(domain).arg(matrix));
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12")
                            .arg(db)
                            .arg(m_userId)
                            .arg(domain)
                            .arg(matrix)
                            .arg(analyte)
                            .arg(method)
                            .arg(minLongitude, 0, 'g', 17)
                            .arg(maxLongitude, 0, 'g', 17)
                            .arg(minLatitude, 0, 'g', 17)
                            .arg(maxLatitude, 0, 'g', 17)
                            .arg(from, to);
    if (SiteRows kept = Kept().Find(key)) {
        *result = kept;
        return SOAP_OK;
    }

    // One flat join driven from the sites, so that SQLite reads the values
    // of the box's sites through their index rather than every value of the
    // period: the site (and its place), its value rows (of the analyte,
    // matrix and method for samples) in the period.
    QVariantList bound{from, to};
    const auto table = [&](const char* name, QString* source) { return VisibleTable(db, QLatin1String(name), source); };
    QString sites, place, siteKey, lon, lat;
    if (int rc = table(wells ? "Well" : "SWStation", &sites))
        return rc;
    if (wells) {
        QString wellSites;
        if (int rc = table("WellSite", &wellSites))
            return rc;
        lon = QStringLiteral("ws.Longitude");
        lat = QStringLiteral("ws.Latitude");
        place = QStringLiteral("x.WellID, x.WellName, ws.Longitude, ws.Latitude");
        siteKey = QStringLiteral("x.WellID");
        sites = QStringLiteral("%1 AS x LEFT JOIN %2 AS ws ON ws.WellSiteID = x.WellSiteID").arg(sites, wellSites);
    } else {
        lon = QStringLiteral("x.Longitude");
        lat = QStringLiteral("x.Latitude");
        place = QStringLiteral("x.SWStationID, x.Name, x.Longitude, x.Latitude");
        siteKey = QStringLiteral("x.SWStationID");
        sites = QStringLiteral("%1 AS x").arg(sites);
    }
    QString v[3], join, when;
    if (matrix == 5 || matrix == 6 || matrix == 7) {
        QString source;
        if (int rc = table(matrix == 5 ? "WellProduction" : "GroundwaterElevation", &source))
            return rc;
        const QString column = matrix == 5 ? QStringLiteral("Volume") : matrix == 6 ? QStringLiteral("GWLElevation")
                                                                                      : QStringLiteral("Depth");
        v[0] = v[1] = v[2] = QStringLiteral("v.") + column;
        join = QStringLiteral(" JOIN %1 AS v ON v.WellID = x.WellID").arg(source);
        when = matrix == 5 ? QStringLiteral("v.StartDateTime") : QStringLiteral("v.MeasurementDateTime");
    } else {
        QString samples, results;
        if (int rc = table(wells ? "Sample" : "SWSample", &samples))
            return rc;
        if (int rc = table(wells ? "SampleResult" : "SWSampleResult", &results))
            return rc;
        const QString value = wells ? QStringLiteral("COALESCE(r.ConvertedResultValue, r.Result)")
                                    : QStringLiteral("r.ConvertedResultValue");
        const QString limit = wells ? QStringLiteral("COALESCE(r.ConvertedDetectionLimit, r.DetectionLimit)")
                                    : QStringLiteral("r.ConvertedDetectionLimit");
        const QString nonDetect = QStringLiteral("r.IsNonDetect");
        for (int o = 0; o < 3; ++o)
            v[o] = ResultValue(value, limit, nonDetect, o);
        join = QStringLiteral(" JOIN %1 AS s ON s.%2 = %3 JOIN %4 AS r ON r.%5 = s.%6 AND s.MatrixID = ?3 AND "
                              "r.AnalyteID = ?4 AND (?5 = 0 OR r.MeasurementMethodID = ?5)")
                   .arg(samples, wells ? QStringLiteral("WellID") : QStringLiteral("SWStationID"), siteKey, results,
                        wells ? QStringLiteral("SampleID") : QStringLiteral("SWSampleID"),
                        wells ? QStringLiteral("SampleID") : QStringLiteral("ID"));
        when = wells ? QStringLiteral("s.SampleDateTime") : QStringLiteral("s.SampleDate");
        bound << matrix << analyte << method;
    }
    bound << minLongitude << maxLongitude << minLatitude << maxLatitude;
    const int b = bound.size() - 4;
    // Production maps the period's volume: the sum.
    const QString mean = matrix == 5 ? QStringLiteral("sum") : QStringLiteral("avg");
    // Levels and volumes know no non-detects: one set of aggregates serves
    // the three options.
    const int sets = v[0] == v[1] && v[1] == v[2] ? 1 : 3;
    QString aggregates;
    for (int o = 0; o < sets; ++o)
        aggregates += QStringLiteral(", %1(%2), min(%2), max(%2), count(%2)").arg(mean, v[o]);
    const QString unit = wells ? QStringLiteral("x.LengthUnitID, x.MinPerforatedDepth, x.MaxPerforatedDepth")
                               : QStringLiteral("-1, NULL, NULL");
    const QString inBox = QStringLiteral("(%1 IS NULL OR %2 IS NULL OR (%1 >= ?%3 AND %1 <= ?%4 AND %2 >= ?%5 AND "
                                         "%2 <= ?%6))")
                              .arg(lon, lat, QString::number(b + 1), QString::number(b + 2),
                                   QString::number(b + 3), QString::number(b + 4));
    const QString sql = QStringLiteral("SELECT %1%2, %3 FROM %4%5 WHERE %6 >= ?1 AND %6 <= ?2 AND %7 GROUP BY %8 "
                                       "ORDER BY %8")
                            .arg(place, aggregates, unit, sites, join, when, inBox, siteKey);
    // Straight from SQLite into the sites: a big box is tens of thousands of
    // rows of nineteen values.
    auto made = std::make_shared<std::vector<DataMapSite>>();
    const double kMissing = kDataMapMissing;
    const auto number = [&](sqlite3_stmt* st, int i) {
        return sqlite3_column_type(st, i) == SQLITE_NULL ? kMissing : sqlite3_column_double(st, i);
    };
    QString error;
    const bool read = m_store->SelectEach(
        sql, bound,
        [&](sqlite3_stmt* st) {
            DataMapSite s;
            s.id = sqlite3_column_int(st, 0);
            // Kept as every page writes it (valid UTF-8, up to a NUL), so
            // no page converts it again.
            s.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_blob(st, 1)),
                                       sqlite3_column_bytes(st, 1))
                         .toUtf8();
            const int nul = s.name.indexOf('\0');
            if (nul >= 0)
                s.name.truncate(nul);
            const bool placed = sqlite3_column_type(st, 2) != SQLITE_NULL && sqlite3_column_type(st, 3) != SQLITE_NULL;
            s.longitude = placed ? sqlite3_column_double(st, 2) : kMissing;
            s.latitude = placed ? sqlite3_column_double(st, 3) : kMissing;
            for (int o = 0; o < 3; ++o) {
                const int c = 4 + 4 * (o % sets);
                s.average[o] = number(st, c);
                s.minimum[o] = number(st, c + 1);
                s.maximum[o] = number(st, c + 2);
                s.count[o] = sqlite3_column_int(st, c + 3);
            }
            const int u = 4 + 4 * sets;
            s.lengthUnit = sqlite3_column_type(st, u) == SQLITE_NULL ? -1 : sqlite3_column_int(st, u);
            s.minPerforation = number(st, u + 1);
            s.maxPerforation = number(st, u + 2);
            made->push_back(std::move(s));
        },
        &error);
    if (!read)
        return Fail(QStringLiteral("the data map could not be read"));
    Kept().Keep(key, made);
    *result = made;
    return SOAP_OK;
}

int DsService::GetNumberOfRecordsForDataMapping(_ns1__GetNumberOfRecordsForDataMapping* request,
                                                _ns1__GetNumberOfRecordsForDataMappingResponse& response)
{
    QMX_ADMIT(request)
    SiteRows rows;
    if (int rc = DataMapRows(db, request->Domain, request->MatrixID, request->AnalyteID, request->MeasurementMethodID,
                             request->minLongitude, request->maxLongitude, request->minLatitude,
                             request->maxLatitude, request->minDt, request->maxDt, &rows))
        return rc;
    response.GetNumberOfRecordsForDataMappingResult = int(rows->size());
    return SOAP_OK;
}

int DsService::GetDataMap(_ns1__GetDataMap* request, _ns1__GetDataMapResponse& response)
{
    QMX_ADMIT(request)
    QMX_WINDOW(request, limit)
    const int option = request->ND_USCOREOption;
    if (option < 0 || option > 2)
        return Refuse(QStringLiteral("unknown non-detect option"));
    SiteRows rows;
    if (int rc = DataMapRows(db, request->Domain, request->MatrixID, request->AnalyteID, request->MeasurementMethodID,
                             request->minLongitude, request->maxLongitude, request->minLatitude,
                             request->maxLatitude, request->minDt, request->maxDt, &rows))
        return rc;
    auto* array = soap_new_ns1__ArrayOfDataMappingRecord(this, -1);
    const int first = qMax(0, qMin(request->startingRecord, int(rows->size())));
    const int end = int(qMin<qint64>(qint64(rows->size()), qint64(first) + limit));
    array->DataMappingRecord.reserve(size_t(end - first));
    for (int i = first; i < end; ++i) {
        const DataMapSite& s = (*rows)[size_t(i)];
        auto* e = soap_new_ns1__DataMappingRecord(this, -1);
        e->ID = s.id;
        e->longitude = s.longitude;
        e->latitude = s.latitude;
        e->average = s.average[option];
        e->minValue = s.minimum[option];
        e->maxValue = s.maximum[option];
        e->SiteName = soap_strdup(this, s.name.constData());
        e->valueCount = s.count[option];
        e->LengthUnitID = s.lengthUnit;
        e->minPerforation = s.minPerforation;
        e->maxPerforation = s.maxPerforation;
        array->DataMappingRecord.push_back(e);
    }
    response.GetDataMapResult = array;
    return SOAP_OK;
}
