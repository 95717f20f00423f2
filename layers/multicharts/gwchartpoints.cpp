/*
 * Turns groundwater records into chart points and formats the titles and lengths shown beside
 * them. LevelPoints and QualityPoints filter each record through TakesLevel or TakesQuality, then
 * convert its time with ChartSeconds, so both kinds share one time axis. Points keep the order of
 * the records. The functions hold no state except the epoch offset, which is computed once.
 */
#include "layers/multicharts/gwchartpoints.h"

#include "data/xutility.h"
#include "service/gwlelevationrecord.h"
#include "service/gwqrecord.h"
#include "layers/groundwater/gwrecordfields.h"

#include <QDate>
#include <QTime>

namespace GWChartPoints {

double ChartSeconds(double milliseconds1900)
{
    // Shifts the zero point from 1900 to 1970, which are 25567 days or 2208988800 seconds apart. A
    // record time of 2209075200000 ms thus becomes 86400, the start of 2 January 1970.
    static const double epoch = XUtility::DateAndTimeToSeconds(QDate(1970, 1, 1), QTime(0, 0));
    return milliseconds1900 / 1000.0 - epoch;
}

bool TakesLevel(const GWLElevationRecord& record, bool showDynamic, bool showDubious)
{
    // The two filters are independent: a dubious dynamic level is drawn only when both flags are
    // set.
    if (!showDubious && record.IsDubious != 0)
        return false;
    return showDynamic || record.WellActivityId != DynamicActivity;
}

bool TakesQuality(const GWQRecord& record, const QString& methodId, bool showDubious)
{
    if (methodId != QLatin1String("0") && GWRecordFields::MeasurementMethodId(record) != methodId)
        return false;
    return showDubious || record.IsDubious == 0;
}

QVector<QPointF> LevelPoints(const QList<GWLElevationRecord>& records, double lengthFactor, bool showDynamic,
                             bool showDubious)
{
    QVector<QPointF> points;
    points.reserve(records.size());
    for (const GWLElevationRecord& r : records) {
        if (TakesLevel(r, showDynamic, showDubious))
            points.append(QPointF(ChartSeconds(r.MeasurementDateTime), r.GWLElevation * lengthFactor));
    }
    return points;
}

QVector<QPointF> QualityPoints(const QList<GWQRecord>& records, const QString& methodId, bool showDubious)
{
    QVector<QPointF> points;
    points.reserve(records.size());
    for (const GWQRecord& r : records) {
        // A missing result keeps its place in time as a point at 0; the marker itself would
        // stretch the value axis down to -999999.
        if (TakesQuality(r, methodId, showDubious))
            points.append(QPointF(ChartSeconds(r.SampleDateTime), r.Result == NoValue ? 0.0 : r.Result));
    }
    return points;
}

QString LevelTitle(int unitSystem, const QString& present)
{
    if (unitSystem == 1)
        return QStringLiteral("Groundwater Level Elevation [ft]");
    if (unitSystem == 2)
        return QStringLiteral("Groundwater Level Elevation [m]");
    return present;
}

QString QualityTitle(const QString& analyteName, const QString& unitName)
{
    return analyteName + QStringLiteral(" [") + unitName + QStringLiteral("]");
}

QString LengthUnitText(int unitSystem)
{
    // An unknown system falls back to feet here, whereas LevelTitle keeps the present title.
    return unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

QString LengthText(double value, double factor)
{
    // Tested before scaling, because the marker times a factor would no longer equal NoValue. A
    // value of 10 with factor 3.28084 gives "32.81".
    if (value == NoValue)
        return QString();
    return QString::number(XUtility::Round(value * factor, 2), 'f', 2);
}

} // namespace GWChartPoints
