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

using SiteRows = std::shared_ptr<const QVector<DsService::DataMapSite>>;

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
                           const char* maxDt, std::shared_ptr<const QVector<DataMapSite>>* result)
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

    // The value rows of one site: site, value under each option, in the
    // period (and of the analyte, matrix and method for samples).
    QString values;
    QVariantList bound{from, to};
    const auto table = [&](const char* name, QString* source) { return VisibleTable(db, QLatin1String(name), source); };
    if (matrix == 5 || matrix == 6 || matrix == 7) {
        QString source;
        if (int rc = table(matrix == 5 ? "WellProduction" : "GroundwaterElevation", &source))
            return rc;
        const QString column = matrix == 5 ? QStringLiteral("Volume") : matrix == 6 ? QStringLiteral("GWLElevation")
                                                                                      : QStringLiteral("Depth");
        const QString when = matrix == 5 ? QStringLiteral("StartDateTime") : QStringLiteral("MeasurementDateTime");
        values = QStringLiteral("SELECT v.WellID AS site, v.%1 AS v0, v.%1 AS v1, v.%1 AS v2 FROM %2 AS v "
                                "WHERE v.%3 >= ?1 AND v.%3 <= ?2")
                     .arg(column, source, when);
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
        values = QStringLiteral("SELECT s.%1 AS site, %2 AS v0, %3 AS v1, %4 AS v2 FROM %5 AS s JOIN %6 AS r ON "
                                "r.%7 = s.%8 WHERE s.MatrixID = ?3 AND r.AnalyteID = ?4 AND (?5 = 0 OR "
                                "r.MeasurementMethodID = ?5) AND s.%9 >= ?1 AND s.%9 <= ?2")
                     .arg(wells ? QStringLiteral("WellID") : QStringLiteral("SWStationID"),
                          ResultValue(value, limit, nonDetect, 0), ResultValue(value, limit, nonDetect, 1),
                          ResultValue(value, limit, nonDetect, 2), samples, results,
                          wells ? QStringLiteral("SampleID") : QStringLiteral("SWSampleID"),
                          wells ? QStringLiteral("SampleID") : QStringLiteral("ID"),
                          wells ? QStringLiteral("SampleDateTime") : QStringLiteral("SampleDate"));
        bound << matrix << analyte << method;
    }
    QString sites;
    if (int rc = table(wells ? "Well" : "SWStation", &sites))
        return rc;
    QString place;
    if (wells) {
        QString wellSites;
        if (int rc = table("WellSite", &wellSites))
            return rc;
        place = QStringLiteral("SELECT x.WellID AS id, x.WellName AS name, ws.Longitude AS lon, ws.Latitude AS lat, "
                               "x.LengthUnitID AS unit, x.MinPerforatedDepth AS p0, x.MaxPerforatedDepth AS p1 "
                               "FROM %1 AS x LEFT JOIN %2 AS ws ON ws.WellSiteID = x.WellSiteID")
                    .arg(sites, wellSites);
    } else {
        place = QStringLiteral("SELECT x.SWStationID AS id, x.Name AS name, x.Longitude AS lon, x.Latitude AS lat, "
                               "-1 AS unit, NULL AS p0, NULL AS p1 FROM %1 AS x")
                    .arg(sites);
    }
    bound << minLongitude << maxLongitude << minLatitude << maxLatitude;
    const int b = bound.size() - 4;
    const QString sql =
        QStringLiteral("SELECT p.id, p.name, p.lon, p.lat, a.avg0, a.min0, a.max0, a.n0, a.avg1, a.min1, a.max1, a.n1, "
                       "a.avg2, a.min2, a.max2, a.n2, p.unit, p.p0, p.p1 FROM (SELECT site, %1(v0) AS avg0, "
                       "min(v0) AS min0, max(v0) AS max0, count(v0) AS n0, %1(v1) AS avg1, min(v1) AS min1, "
                       "max(v1) AS max1, count(v1) AS n1, %1(v2) AS avg2, min(v2) AS min2, max(v2) AS max2, "
                       "count(v2) AS n2 FROM (%2) GROUP BY site) AS a JOIN (%3) AS p ON p.id = a.site "
                       "WHERE p.lon IS NULL OR p.lat IS NULL OR (p.lon >= ?%4 AND p.lon <= ?%5 AND p.lat >= ?%6 "
                       "AND p.lat <= ?%7) ORDER BY p.id")
            // Production maps the period's volume: the sum.
            .arg(matrix == 5 ? QStringLiteral("sum") : QStringLiteral("avg"), values, place)
            .arg(b + 1)
            .arg(b + 2)
            .arg(b + 3)
            .arg(b + 4);
    QList<QVariantList> rows;
    if (int rc = Read(sql, bound, &rows, QStringLiteral("the data map")))
        return rc;
    auto made = std::make_shared<QVector<DataMapSite>>();
    made->reserve(rows.size());
    const double kMissing = kDataMapMissing;
    const auto number = [&](const QVariant& v) { return v.isNull() ? kMissing : v.toDouble(); };
    for (const QVariantList& r : rows) {
        DataMapSite s;
        s.id = r[0].toInt();
        s.name = r[1].toString().toUtf8();
        s.longitude = r[2].isNull() || r[3].isNull() ? kMissing : r[2].toDouble();
        s.latitude = r[2].isNull() || r[3].isNull() ? kMissing : r[3].toDouble();
        for (int o = 0; o < 3; ++o) {
            const int c = 4 + 4 * o;
            s.average[o] = number(r[c]);
            s.minimum[o] = number(r[c + 1]);
            s.maximum[o] = number(r[c + 2]);
            s.count[o] = r[c + 3].toInt();
        }
        s.lengthUnit = r[16].isNull() ? -1 : r[16].toInt();
        s.minPerforation = number(r[17]);
        s.maxPerforation = number(r[18]);
        made->append(s);
    }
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
    response.GetNumberOfRecordsForDataMappingResult = rows->size();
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
    const int first = qMin(request->startingRecord, rows->size());
    const int end = int(qMin<qint64>(rows->size(), qint64(first) + limit));
    array->DataMappingRecord.reserve(size_t(end - first));
    for (int i = first; i < end; ++i) {
        const DataMapSite& s = rows->at(i);
        auto* e = soap_new_ns1__DataMappingRecord(this, -1);
        e->ID = s.id;
        e->longitude = s.longitude;
        e->latitude = s.latitude;
        e->average = s.average[option];
        e->minValue = s.minimum[option];
        e->maxValue = s.maximum[option];
        e->SiteName = Text(QString::fromUtf8(s.name));
        e->valueCount = s.count[option];
        e->LengthUnitID = s.lengthUnit;
        e->minPerforation = s.minPerforation;
        e->maxPerforation = s.maxPerforation;
        array->DataMappingRecord.push_back(e);
    }
    response.GetDataMapResult = array;
    return SOAP_OK;
}
