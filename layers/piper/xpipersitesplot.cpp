/*
 * Paints many sites' samples on one Piper diagram, with a legend and a read-out of the sample
 * nearest the pointer. Sites, options and fetched samples all come through the Source pointer;
 * without one, or with an empty collection, the three painting passes draw nothing. Both the
 * sample pass and the read-out go through PointsOf, which turns samples into diagram points and
 * keeps them in m_kept, so a repaint recomputes only what has gone stale. The read-out also leaves
 * the nearest site's id in m_pickedId.
 */
#include "layers/piper/xpipersitesplot.h"

#include "charts/piperoptions.h"
#include "charts/xchartcontext.h"
#include "data/xutility.h"
#include "layers/piper/piperdiagramspace.h"
#include "layers/piper/piperframe.h"
#include "layers/piper/pipersymbols.h"
#include "service/dbpiperdiagramdata.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Symbols that take the highlight line colour as their outline when highlighted; the other symbols
// keep the site's own colour.
bool Filled(int symbol)
{
    return symbol == 2 || symbol == 4 || symbol == 6;
}

} // namespace

XPiperSitesPlot::Source::~Source() = default;

XPiperSitesPlot::XPiperSitesPlot(QWidget* parent, const QString& siteWord)
    : XPiperPlotWidget(parent), m_siteWord(siteWord)
{
}

XPiperSitesPlot::~XPiperSitesPlot() = default;

const PiperOptions& XPiperSitesPlot::Options() const
{
    // Static, so the returned reference stays valid when there is no source or the source has no
    // options.
    static const PiperOptions defaults;
    const PiperOptions* options = m_source ? m_source->Options() : nullptr;
    return options ? *options : defaults;
}

QString XPiperSitesPlot::ReadOutSiteLine(const QString& id) const
{
    return m_siteWord + QStringLiteral(" ID = ") + id;
}

// The result of CurrentTimePeriod becomes the bounded flag; start and end begin at 0, so they
// compare equal between calls that leave them unset.
XPiperSitesPlot::Period XPiperSitesPlot::CurrentPeriod()
{
    Period p;
    p.bounded = XChartContext::Current().CurrentTimePeriod(&p.start, &p.end);
    return p;
}

// PointsOf recognises samples by address and count, so a dropped site must be forgotten here: a
// later record at the same address with the same count would otherwise get the old points.
void XPiperSitesPlot::ForgetSite(const QString& id)
{
    m_kept.erase(id);
}

// The returned pointer refers into m_kept and holds until the site is recomputed or erased; null
// means no samples have been fetched, while an empty vector means none lie in the period.
const std::vector<XPiperSitesPlot::KeptPoint>* XPiperSitesPlot::PointsOf(const QString& id, const Period& period)
{
    const DBPiperDiagramData* data = m_source ? m_source->KeptSamples(id) : nullptr;
    if (!data) {
        m_kept.erase(id);
        return nullptr;
    }
    KeptSite& kept = m_kept[id];
    // Kept points are reused only if the record, its sample count and the whole period match; any
    // difference rebuilds the list below.
    if (kept.data == data && kept.count == data->Samples.size() && kept.bounded == period.bounded &&
        kept.start == period.start && kept.end == period.end)
        return &kept.points;
    kept.data = data;
    kept.count = data->Samples.size();
    kept.bounded = period.bounded;
    kept.start = period.start;
    kept.end = period.end;
    kept.points.clear();
    const PiperTimePeriod inside = period.bounded ? PiperTimePeriod(period.start, period.end) : PiperTimePeriod();
    for (size_t i = 0; i < data->Samples.size(); ++i) {
        const SampleResultForPiperDiagram& sample = data->Samples[i];
        if (!inside.Contains(sample.SampleDateTime))
            continue;
        // The index is the place in the full sample list, not among the kept points: if only
        // sample 2 of 0 to 2 lies in the period, the single point carries index 2.
        kept.points.push_back({int(i), PiperDiagramPoints::Of(ComputePiperComposition(sample))});
    }
    return &kept.points;
}

void XPiperSitesPlot::DrawSamples(QPainter* painter)
{
    if (!m_source || !m_source->HasSites())
        return;
    const PiperOptions& o = Options();
    const int size = PiperSymbolSize(o.symbolSize);
    const PiperDiagramSpace space(painter);
    const float sc = space.UnitsPerPixel();
    const QVector<Site> sites = m_source->DrawnSites();
    // All sites go first with outline width 0; highlighted ones are then drawn again, so that no
    // plain site covers them.
    for (const Site& site : sites)
        DrawSiteSamples(painter, site.id, site.color, site.color, size, 0, site.symbol);
    // Turns the pen width from pixels into diagram units and cuts off the fraction: 3 pixels at
    // 2.5 units each give 7.
    const int wide = static_cast<int>(static_cast<float>(o.highlightPenWidth) * sc);
    for (const Site& site : sites) {
        if (site.highlighted == 0)
            continue;
        const QColor outline = Filled(site.symbol) ? o.highlightLineColor : site.color;
        DrawSiteSamples(painter, site.id, site.color, outline, size, wide, site.symbol);
    }
}

void XPiperSitesPlot::DrawSiteSamples(QPainter* painter, const QString& siteId, const QColor& fill,
                                      const QColor& outline, int size, int outlineWidth, int symbol)
{
    const std::vector<KeptPoint>* points = PointsOf(siteId, CurrentPeriod());
    if (!points || symbol < 0 || symbol > 7)
        return;
    const PiperSymbolStyle style = PiperSymbolStyle::Of(symbol, size, outline, fill, outlineWidth);
    for (const KeptPoint& p : *points)
        DrawPiperSample(painter, p.points, style);
}

void XPiperSitesPlot::DrawLegend(QPainter* painter)
{
    if (!m_source || !m_source->HasSites())
        return;
    const PiperOptions& o = Options();
    const LegendColumns columns = LegendColumnsOf(o);
    if (!columns.Any())
        return;
    QVector<LegendEntry> entries;
    for (const Site& site : m_source->DrawnSites()) {
        if (o.showHighlightedOnly && site.highlighted == 0)
            continue;
        const bool outlined = site.highlighted != 0 && o.highlightPenWidth > 0;
        entries.append({site.symbol, outlined ? o.highlightLineColor : site.color, site.color, site.id, site.name,
                        site.comments});
        // Stops once there is one entry more than kLegendRows, so a large collection is not walked
        // to its end.
        if (entries.size() > kLegendRows)
            break;
    }
    DrawLegendList(painter, columns, o.textColor, entries, m_siteWord + QStringLiteral(" ID"),
                   m_siteWord + QStringLiteral(" Name"));
}

void XPiperSitesPlot::DrawReadOut(QPainter* painter)
{
    if (!m_source || !m_source->HasSites())
        return;
    // Cleared before the search, so a paint that finds no point leaves no earlier pick behind.
    m_pickedId.clear();
    const PiperOptions& o = Options();
    const int size = PiperSymbolSize(o.symbolSize);
    const QRect viewport = painter->viewport();
    const PiperDiagramSpace space(painter);
    const float sc = space.UnitsPerPixel();
    const QRect square = space.Square();
    if (square.width() <= 0)
        return;
    const QPointF mouse = PointerInDiagram(square);
    const double mx = mouse.x();
    const double my = mouse.y();

    const Period period = CurrentPeriod();
    // Squared distances suffice for comparing: from (10,10), a point at (13,14) scores 25 and
    // beats one at (10,16) with 36. There is no upper limit on distance, so the nearest point wins
    // however far away the pointer is.
    double best = 1.0e30;
    int bestIndex = -1;
    QPointF bestPoint;
    int bestRegion = 0;
    const DBPiperDiagramData* bestData = nullptr;
    for (const Site& site : m_source->DrawnSites()) {
        const std::vector<KeptPoint>* points = PointsOf(site.id, period);
        if (!points)
            continue;
        for (const KeptPoint& p : *points) {
            for (PiperDiagramPoints::Which which :
                 {PiperDiagramPoints::Cation, PiperDiagramPoints::Anion, PiperDiagramPoints::Diamond}) {
                if (!p.points.Has(which))
                    continue;
                const QPointF at = p.points.At(which);
                const double d = (at.x() - mx) * (at.x() - mx) + (at.y() - my) * (at.y() - my);
                // Strictly less, so on a tie the first point met stays: the earlier site, then the
                // earlier sample, then cation before anion before diamond.
                if (d < best) {
                    best = d;
                    m_pickedId = site.id;
                    bestIndex = p.index;
                    bestPoint = at;
                    bestRegion = int(which);
                    bestData = m_kept[site.id].data;
                }
            }
        }
    }
    if (bestIndex < 0 || !bestData)
        return;

    // Valid because PointsOf has just checked this record's sample count, and bestIndex counts in
    // the unfiltered list.
    const SampleResultForPiperDiagram& sample = bestData->Samples[size_t(bestIndex)];
    const PiperComposition c = ComputePiperComposition(sample);
    const PiperDiagramPoints points = PiperDiagramPoints::Of(c);

    // Marks all of the sample's points, not just the one nearest the pointer.
    DrawReadOutMarks(painter, points, size, sc);

    QStringList lines;
    // SampleDateTime is divided by 1000 to get the seconds the conversion takes, so 1500 becomes
    // 1.5.
    lines << ReadOutSiteLine(m_pickedId)
          << QStringLiteral("Sample ID = ") + QString::number(sample.SampleID)
          << QStringLiteral("Date = ") +
                 XUtility::SecondsToDateTime(sample.SampleDateTime / 1000.0).toString(QStringLiteral("MM/dd/yyyy"));
    lines << IonLines(sample.CACO3, sample.SO4, sample.Cl, sample.Ca, sample.Mg, sample.Na, sample.K, sample.CO3,
                      sample.HCO3);

    DrawReadOutBox(painter, viewport, sc, lines, 4, 10, bestPoint, bestRegion, size);
}

