/*
 * Builds the analyte query, the unit caption, the curve points and the axes for water-quality
 * charts. The functions keep no state between calls; QualityAxes alone writes back, into the
 * options it is given. Times are in seconds here, while records carry milliseconds.
 */
#include "layers/groundwater/wqviewerscales.h"

#include "charts/chartoptions.h"
#include "layers/groundwater/gwrecordfields.h"
#include "service/gwqrecord.h"

#include <cmath>

namespace {
constexpr double kMissing = -999999;
// 100 days x 86400 seconds.
constexpr double kHundredDays = 8640000;

// toLongLong skips surrounding blanks, so " 12" would convert; comparing with the trimmed text
// rejects it. This matters because Insert places the text into SQL as it stands.
bool IsInteger(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok && !text.trimmed().isEmpty() && text.trimmed() == text;
}

QString Insert(const QString& id)
{
    return QStringLiteral(" INSERT INTO @t (WellId) VALUES('") + id + QStringLiteral("') ");
}
} // namespace

namespace WQViewerScales {

QString AnalyteListSql(const QStringList& wellIds, const QString& currentWell)
{
    QString sql = QStringLiteral("DECLARE @t table (WellId int) ");
    for (const QString& id : wellIds)
        if (IsInteger(id))
            sql += Insert(id);
    if (IsInteger(currentWell))
        sql += Insert(currentWell);
    sql += QStringLiteral(" SELECT a.AnalyteId, a.Name FROM  Analyte AS a ");
    sql += QStringLiteral(" INNER JOIN SampleResult AS sr ON a.AnalyteId = sr.AnalyteId ");
    sql += QStringLiteral(" INNER JOIN [Sample] AS s  ON sr.SampleId = s.SampleId ");
    sql += QStringLiteral(" INNER JOIN @t ON [@t].WellId = s.WellId ");
    // Grouping also folds the repeated rows that arise when a well is in @t twice, as the current
    // well may be.
    sql += QStringLiteral(" group by a.AnalyteId, a.Name ORDER BY a.Name");
    return sql;
}

QString UnitCaption(int unitId, const QString& abbreviation)
{
    const QString unit = QStringLiteral("[") + abbreviation + QStringLiteral("]");
    switch (unitId) {
    case 6:
    case 8:
        return QStringLiteral("Concentration ") + unit;
    case 9:
    case 10:
        return QStringLiteral("Degrees ") + unit;
    // Units 11 and 63 have no dimension, so their captions show [-] and ignore the abbreviation.
    case 11:
        return QStringLiteral("Measured Value [-]");
    case 14:
        return QStringLiteral("Radioactivity ") + unit;
    case 15:
        return QStringLiteral("Oder units ") + unit;
    case 63:
        return QStringLiteral("Assesment [-]");
    default:
        return QStringLiteral("Measured Value ") + unit;
    }
}

QVector<QPointF> ResultPoints(const QList<GWQRecord>& records, const QString& methodId, bool showDubious,
                              std::vector<int>* sampleIds)
{
    const bool allMethods = methodId == QLatin1String("0");
    // Both passes use this one test, so the reserved count matches the number of points appended.
    auto taken = [&](const GWQRecord& r) {
        return (allMethods || GWRecordFields::MeasurementMethodId(r) == methodId) &&
               (showDubious || r.IsDubious == 0);
    };
    int count = 0;
    for (const GWQRecord& r : records)
        count += taken(r) ? 1 : 0;
    QVector<QPointF> points;
    points.reserve(count);
    if (sampleIds) {
        sampleIds->clear();
        sampleIds->reserve(size_t(count));
    }
    for (const GWQRecord& r : records) {
        if (!taken(r))
            continue;
        points.append(QPointF(r.SampleDateTime / 1000.0, r.Result == kMissing ? 0.0 : r.Result));
        // Pushed together with the point, so entry i of sampleIds belongs to point i. A null
        // pointer means the ids are not wanted.
        if (sampleIds)
            sampleIds->push_back(r.RecordId);
    }
    return points;
}

WLAxisScales::Axes QualityAxes(chartOptions& o, double periodStart, double periodEnd, const QRectF& periodData,
                               const QRectF& allData, bool reverse)
{
    // Both settings are read before LevelAxes gets the options, so they reflect the caller's
    // choice whatever LevelAxes stores there.
    const bool fixedStep = o.xRangeMode == 2 && o.xStep != -1;
    const bool definedLeft = WLAxisScales::ValueAxisDefined(o);
    WLAxisScales::Axes a = WLAxisScales::LevelAxes(o, periodStart, periodEnd, periodData, allData);
    // The start stays and the end moves: a 30-day range gains 70 days on the right. Unless the
    // user fixed the step, it becomes 8640000 / 10 / 86400 = 10 days.
    if (a.xMax - a.xMin < kHundredDays) {
        a.xMax = a.xMin + kHundredDays;
        if (!fixedStep)
            a.xStepDays = std::ceil(std::fabs(a.xMax - a.xMin) / 10.0 / 86400.0);
        // The options must follow the widened axis; x0 needs no update because xMin did not move.
        o.x1 = a.xMax;
        o.xStep = a.xStepDays;
    }
    // Swaps the returned bounds only; the options are not touched here.
    if (reverse && !definedLeft)
        std::swap(a.yMin, a.yMax);
    return a;
}

} // namespace WQViewerScales
