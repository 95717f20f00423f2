// The well data of a cross-section baseline, read from the data service.
#include "layers/wells/crosssectionbaseline.h"

#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "service/xutility_service.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

const double kMissing = -999;

double Number(const QStringRef& text)
{
    // Plain decimals ([-]digits[.digits], as the service writes depths)
    // are read in place, rounded as Qt rounds them; any other text goes the
    // general way.
    const QStringRef trimmed = text.trimmed();
    const int size = trimmed.size();
    if (size > 0 && size < 40) {
        char plain[40];
        const QChar* c = trimmed.unicode();
        int i = c[0] == QLatin1Char('-') ? 1 : 0;
        int digits = 0;
        bool point = false;
        int afterPoint = 0;
        for (; i < size; ++i) {
            const char16_t u = c[i].unicode();
            if (u >= '0' && u <= '9') {
                ++digits;
                afterPoint += point ? 1 : 0;
            } else if (u == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (i == size && digits > 0 && (!point || afterPoint > 0) && c[0] != QLatin1Char('.')) {
            // The scan let through digits, one point and a leading minus, so narrowing to char
            // loses nothing. No terminating zero is needed, as from_chars gets the end of the
            // text.
            for (int k = 0; k < size; ++k)
                plain[k] = char(c[k].unicode());
            double value = 0;
            const std::from_chars_result read = std::from_chars(plain, plain + size, value);
            if (read.ec == std::errc() && read.ptr == plain + size)
                return value;
        }
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? value : 0;
}

// Gives 0 for text that is no number and cuts decimals off: "12" is read in place, " 12 " by toInt
// after trimming, and "12.7" fails there and comes back as 12 through Number.
int Whole(const QStringRef& text)
{
    // Ids come as plain digits: read them in place; anything else (signs,
    // blanks, decimals, overflow) goes the general way.
    const int size = text.size();
    // Nine digits give at most 999999999, which an int holds, so the loop needs no overflow test.
    if (size > 0 && size < 10) {
        const QChar* c = text.unicode();
        int value = 0;
        int i = 0;
        for (; i < size && c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); ++i)
            value = value * 10 + (c[i].unicode() - '0');
        if (i == size)
            return value;
    }
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : int(Number(text));
}

// A depth or elevation in the user's unit; an empty column is missing.
double Length(const QStringRef& text, double factor)
{
    // The test for empty comes before Number, which would give 0 and turn a missing depth into one
    // at the surface. The mark is returned unscaled so that comparisons with kMissing hold.
    return text.trimmed().isEmpty() ? kMissing : Number(text) * factor;
}

// What one load looks up once per well rather than once per row: the
// well's length factor, its id as text and the ground surface its
// intervals take.
class PerWell
{
public:
    explicit PerWell(const ZStationData* owner) : m_owner(owner) {}

    double Factor(int well)
    {
        const auto it = m_factors.constFind(well);
        if (it != m_factors.constEnd())
            return *it;
        return *m_factors.insert(well, m_owner ? m_owner->GetWellLengthUnitFactor(Text(well)) : 1.0);
    }
    QString Text(int well)
    {
        const auto it = m_texts.constFind(well);
        if (it != m_texts.constEnd())
            return *it;
        return *m_texts.insert(well, QString::number(well));
    }
    // The well's ground surface as surface(well) finds it, asked once.
    template <typename Find>
    double Surface(int well, const Find& surface)
    {
        // The answer is kept by well id alone, so surface must give the same result for each row
        // of a well. The screens search the profile with another tolerance than the lithology, so
        // the loads do not share one PerWell.
        const auto it = m_surfaces.constFind(well);
        if (it != m_surfaces.constEnd())
            return *it;
        return *m_surfaces.insert(well, surface(well));
    }

private:
    const ZStationData* m_owner;
    QHash<int, double> m_factors;
    QHash<int, QString> m_texts;
    QHash<int, double> m_surfaces;
};

// The lowest and highest elevation seen.
struct Range
{
    // Starting the wrong way round lets the first Add set both ends, and leaves an unused range
    // recognisable by low above high.
    double low = std::numeric_limits<double>::max();
    double high = -std::numeric_limits<double>::max();
    void Add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

} // namespace

QString CrossSectionBaseline::WellIdList() const
{
    // Ids keep the order of first appearance: 7, 3, 7 gives "7,3". No wells give an empty text, on
    // which the callers skip their query, since "in ()" is not valid SQL.
    QStringList ids;
    QSet<int> seen;
    for (const qint32 well : wellIds) {
        if (seen.contains(well))
            continue;
        seen.insert(well);
        ids << XUtility::IntegerLiteral(well);
    }
    return ids.join(QLatin1Char(','));
}

bool CrossSectionBaseline::FetchRows(const QString& sql, int nValues, const QString& what, Rows* rows)
{
    // The views go before the text they point into is replaced, as one Rows can serve several
    // queries in turn. Once filled, the text must stay unchanged while rows are read.
    rows->values.clear();
    rows->width = nValues;
    // Long id lists go as one plain text, whatever their length.
    if (!XWellsState::Current().FetchContent(sql, nValues, true, &rows->text)) {
        // With text and values both empty Count is 0, so callers run their row loops zero times
        // and need no special path for a failure.
        rows->text.clear();
        const QString message = QStringLiteral("Cross section \"%1\": the %2 of its wells could not be loaded.")
                                    .arg(name, what);
        SetFailure(what, message);
        XUtility::WriteRunTimeLog(message);
        return false;
    }
    SetFailure(what, QString());
    rows->values.reserve(rows->text.size() * nValues);
    // Split at tabs, empty values kept; values past the query's own are
    // not read, and a short row is left out.
    for (const QString& row : qAsConst(rows->text)) {
        // For two values, 12 and a closing tab give "12" and an empty text, a third column is
        // ignored, and 12 alone is cut back to first. That keeps values a whole multiple of width,
        // on which Count and Row rely.
        const int first = rows->values.size();
        int start = 0;
        while (rows->values.size() - first < nValues) {
            const int tab = row.indexOf(QLatin1Char('\t'), start);
            rows->values.append(row.midRef(start, tab < 0 ? -1 : tab - start));
            if (tab < 0)
                break;
            start = tab + 1;
        }
        if (rows->values.size() - first < nValues)
            rows->values.resize(first);
    }
    return true;
}

void CrossSectionBaseline::SetFailure(const QString& what, const QString& message)
{
    // An empty message means there is no failure to note. The map sorts by kind, so the joined
    // lines come in alphabetical order and not in loading order.
    if (message.isEmpty())
        m_failures.remove(what);
    else
        m_failures[what] = message;
    wellDataFailure = QStringList(m_failures.values()).join(QLatin1Char('\n'));
}

double CrossSectionBaseline::GroundSurfaceAt(int wellId, double chainage, double tolerance, bool lastMatch) const
{
    // The well's own elevation wins over the profile. Otherwise the choice among near points goes
    // by order, not by distance: at chainage 100 with tolerance 0.1 and points at 99.95 and
    // 100.05, lastMatch picks the second and its absence the first.
    const double own = wellGroundSurface.value(wellId, kMissing);
    if (own != kMissing)
        return own;
    double found = kMissing;
    for (const ZPoint2D& point : profile) {
        if (std::abs(point.x - chainage) < tolerance) {
            found = point.y;
            if (!lastMatch)
                break;
        }
    }
    return found;
}

bool CrossSectionBaseline::LoadWellData()
{
    // While the flag is clear this asks nothing and reports whether a failure is noted. A load
    // that failed is not repeated on the next call either, since the flag is cleared before the
    // queries; something must set it again.
    if (!wellDataStale)
        return wellDataFailure.isEmpty();
    bool cursor = XUtility::SetWaitCursor();
    // One action against the service: when it does not answer, the first
    // query waits the short bound and the others fail at once.
    const XServiceOutage::Scope outage;
    wellDataStale = false;
    m_failures.clear();
    wellDataFailure.clear();
    bool ok = true;
    const QString ids = WellIdList();
    PerWell perWell(owner);
    Rows rows;

    // The ground surfaces come first, because the profile, the lithology, the screens and the logs
    // below take elevations from them.
    wellGroundSurface.clear();
    if (!ids.isEmpty()) {
        // The &= evaluates its right side even when ok is already false, so one failed query does
        // not keep the others from running.
        ok &= FetchRows(QStringLiteral("select wellid, GSElevation from WellReferencePoint where IsCurrent = 1 and "
                                       "WellID in (%1)")
                            .arg(ids),
                        2, QStringLiteral("ground-surface elevations"), &rows);
        for (int i = 0; i < rows.Count(); ++i) {
            const QStringRef* r = rows.Row(i);
            const int well = Whole(r[0]);
            wellGroundSurface[well] = Length(r[1], perWell.Factor(well));
        }
    }
    // Profile points at the wells' entries take the well's own chainage and elevation. This must
    // precede the intervals below, as GroundSurfaceAt reads the profile. An index past the end, as
    // with a profile not yet loaded, is skipped.
    for (auto it = wellVertexIndex.constBegin(); it != wellVertexIndex.constEnd(); ++it) {
        const double chainage = wellChainage.value(it.key(), kMissing);
        const double surface = wellGroundSurface.value(it.key(), kMissing);
        if (chainage != kMissing && surface != kMissing && it.value() < profile.size())
            profile[it.value()] = ZPoint2D(chainage, surface);
    }

    wellDepth.clear();
    if (!ids.isEmpty()) {
        ok &= FetchRows(QStringLiteral("select wellid, welldepth from Well where WellID in (%1)").arg(ids), 2,
                        QStringLiteral("depths"), &rows);
        for (int i = 0; i < rows.Count(); ++i) {
            const QStringRef* r = rows.Row(i);
            const int well = Whole(r[0]);
            wellDepth[well] = Length(r[1], perWell.Factor(well));
        }
    }

    lithology.clear();
    if (!ids.isEmpty()) {
        ok &= FetchRows(QStringLiteral("select w.wellid, ws.WellSiteID, wsl.WellSiteLithologyID, wsl.LithologyID, "
                                       "wsl.DepthFrom, wsl.DepthTo, l.Code, l.Description from wellsitelithology wsl, "
                                       "wellsite ws, lithology l, well w where w.wellsiteid = ws.wellsiteid and "
                                       "ws.wellsiteid = wsl.wellsiteid and wsl.lithologyid = l.lithologyid and "
                                       "w.wellid in (%1) order by w.wellid, wsl.DepthFrom")
                            .arg(ids),
                        8, QStringLiteral("lithology logs"), &rows);
        lithology.reserve(rows.Count());
        for (int i = 0; i < rows.Count(); ++i) {
            const QStringRef* r = rows.Row(i);
            ZLithology interval;
            const int well = Whole(r[0]);
            const double f = perWell.Factor(well);
            interval.wellId = perWell.Text(well);
            interval.wellSiteId = Whole(r[1]);
            interval.wellSiteLithologyId = Whole(r[2]);
            interval.lithologyId = Whole(r[3]);
            interval.depthFrom = Length(r[4], f);
            interval.depthTo = Length(r[5], f);
            interval.code = r[6].toString();
            interval.description = r[7].toString();
            interval.chainage = wellChainage.value(well, kMissing);
            interval.groundSurface = perWell.Surface(well, [&](int) {
                return GroundSurfaceAt(well, interval.chainage, 0.1, false);
            });
            // Without a ground surface the depths cannot be turned into elevations, so the
            // interval is dropped.
            if (interval.groundSurface != kMissing)
                lithology.append(interval);
        }
    }

    ok &= LoadPerforations();
    ok &= LoadGeophysicalLogs();

    xMin = 0;
    xMax = vertexChainage.isEmpty() ? 0 : vertexChainage.last();
    Range range;
    // A missing elevation counted here would pull the plot down to -999.
    for (const ZPoint2D& point : qAsConst(profile))
        if (point.y != kMissing)
            range.Add(point.y);
    if (owner && owner->crossSectionOptions.lithologyLogShown) {
        // An interval from 20 to 60 under a surface at 500 adds 480 and 440.
        for (const ZLithology& interval : qAsConst(lithology)) {
            range.Add(interval.groundSurface - interval.depthFrom);
            range.Add(interval.groundSurface - interval.depthTo);
        }
    }
    if (owner && owner->crossSectionOptions.wellScreenShown) {
        for (const ZPerforation& screen : qAsConst(perforations)) {
            range.Add(screen.groundSurface - screen.depthTop);
            range.Add(screen.groundSurface - screen.depthBottom);
        }
    }
    // Wells count with surface and bottom even when their logs and screens are hidden.
    for (const qint32 well : qAsConst(wellIds)) {
        const double surface = wellGroundSurface.value(well, kMissing);
        if (surface == kMissing)
            continue;
        range.Add(surface);
        const double depth = wellDepth.value(well, kMissing);
        if (depth != kMissing)
            range.Add(surface - depth);
    }
    yMin = range.low;
    yMax = range.high;
    // With no elevation at all the range stays empty (lowest above highest).
    if (yMin <= yMax) {
        // Elevations from 440 to 500 give a pad of 1.5, so the padded ends are 438.5 and 501.5 and
        // the plot runs from 438 to 502.
        const double pad = (yMax - yMin) * 0.025;
        yMaxPadded = yMax + pad;
        yMinPadded = yMin - pad;
        yMin = std::floor(yMinPadded);
        yMax = std::ceil(yMaxPadded);
    }
    XUtility::RestoreCursor(&cursor);
    return ok;
}

bool CrossSectionBaseline::LoadPerforations()
{
    perforations.clear();
    // The old failure is cleared before the early return, so hiding the screens also removes their
    // line from wellDataFailure. The key must match the one given to FetchRows below.
    SetFailure(QStringLiteral("screens"), QString());
    const QString ids = WellIdList();
    if (!owner || !owner->crossSectionOptions.wellScreenShown || ids.isEmpty())
        return true;
    Rows rows;
    PerWell perWell(owner);
    // Casing reaches its site through the well: wells name their site.
    const bool ok = FetchRows(QStringLiteral("select w.wellid, w.DepthTop, w.DepthBottom, ws.wellsiteid from WellCasing "
                                             "w, Well we, Wellsite ws where w.wellid = we.wellid and we.wellsiteid = "
                                             "ws.wellsiteid and w.IsPerforated = 1 and w.wellid in (%1) order by "
                                             "w.DepthTop")
                                  .arg(ids),
                              4, QStringLiteral("screens"), &rows);
    perforations.reserve(rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const QStringRef* r = rows.Row(i);
        ZPerforation screen;
        screen.wellId = Whole(r[0]);
        const double f = perWell.Factor(screen.wellId);
        screen.depthTop = Length(r[1], f);
        screen.depthBottom = Length(r[2], f);
        screen.wellSiteId = Whole(r[3]);
        screen.chainage = wellChainage.value(screen.wellId, kMissing);
        // Screens accept profile points closer than 1.0 and take the last, where lithology and
        // logs use 0.1 and the first.
        screen.groundSurface = perWell.Surface(screen.wellId, [&](int well) {
            return GroundSurfaceAt(well, screen.chainage, 1.0, true);
        });
        if (screen.groundSurface != kMissing)
            perforations.append(screen);
    }
    return ok;
}

bool CrossSectionBaseline::LoadGeophysicalLogs()
{
    // Works like LoadPerforations, on a query for the one log type in the options. The readings
    // add nothing to the plot ranges in LoadWellData.
    geophysics.clear();
    SetFailure(QStringLiteral("geophysical logs"), QString());
    const QString ids = WellIdList();
    if (!owner || !owner->crossSectionOptions.geophysicalLogShown || ids.isEmpty())
        return true;
    Rows rows;
    PerWell perWell(owner);
    const bool ok = FetchRows(
        QStringLiteral("select w.wellid, ws.WellSiteID, geo.GeophysicalLogTypeID, geo.Depth, geo.Value from "
                       "GeophysicalData geo, wellsite ws, well w where w.wellsiteid = ws.wellsiteid and "
                       "ws.wellsiteid = geo.wellsiteid and geo.GeophysicalLogTypeID = %1 and w.wellid in (%2) order "
                       "by w.wellid, geo.Depth")
            .arg(XUtility::IntegerLiteral(owner->crossSectionOptions.geophysicalLogTypeId), ids),
        5, QStringLiteral("geophysical logs"), &rows);
    geophysics.reserve(rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const QStringRef* r = rows.Row(i);
        ZGeophysics reading;
        const int well = Whole(r[0]);
        reading.wellSiteId = Whole(r[1]);
        reading.logType = Whole(r[2]);
        // The length factor applies to the depth; the reading itself is taken over unscaled.
        reading.depth = Number(r[3]) * perWell.Factor(well);
        reading.value = Number(r[4]);
        reading.chainage = wellChainage.value(well, kMissing);
        reading.groundSurface = perWell.Surface(well, [&](int) {
            return GroundSurfaceAt(well, reading.chainage, 0.1, false);
        });
        if (reading.groundSurface != kMissing)
            geophysics.append(reading);
    }
    return ok;
}
