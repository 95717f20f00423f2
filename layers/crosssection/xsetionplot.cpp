/*
 * Draws a cross section through wells, with chainage across and elevation up, on the widget, into
 * an image or into an SVG file; all three outputs go through Paint. Paint first collects the
 * legend codes, then PrepareScales settles the legend's height and the top elevation, and from
 * these MakeFrame derives the pixel frame shared by the axes, the well data and the mouse readout.
 * The order matters, because each step reads what the one before it stored in the plot or its
 * baseline. m_scale is 1 on the widget and larger for finer outputs, which set it back to 1 when
 * done. Pressing or dragging the mouse repaints with a readout, and the well noted then is the one
 * whose attributes a right-button release opens.
 */
#include "layers/crosssection/xsetionplot.h"

#include "data/ximagelimit.h"

#include "layers/crosssection/wellattributedialog.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlbytimeperioddata.h"
#include "tree/xtreestate.h"

#include "data/xutility.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QSvgGenerator>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks an absent elevation or chainage and is compared exactly, so it has to be tested before any
// arithmetic is done on the value.
const double kMissing = -999;
const char* const kSaveFailed = "Failed to save the image.";
// PNG, JPEG and TIFF files are written at this quality (JPEG's is the one
// that shows).
const int kImageQuality = 95;

// Outputs smooth their text and patterns; shapes keep hard edges (the
// high-quality antialiasing of older Qt versions does nothing in Qt 5.15).
const QPainter::RenderHints kOutputHints = QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

// The well's level of the current period: its first record's, kept in the
// well's own length unit and given in the user's like every other elevation
// of the section; -999 when it has none.
double StoredLevel(const DBGWLByTimePeriodData& levels, const ZStationData* data, int wellId)
{
    // The first record of the well decides, even when its level is missing; later records of the
    // same well are not consulted.
    for (const GWLByTimePeriodRecord& record : levels.records) {
        if (record.WellID != wellId)
            continue;
        // Tested before the unit factor is applied: -999 times 0.3048 would no longer equal the
        // marker and would be drawn as a real level.
        if (record.GWLElevation == kMissing)
            return kMissing;
        return record.GWLElevation * (data ? data->GetWellLengthUnitFactor(QString::number(wellId)) : 1.0);
    }
    return kMissing;
}

// Gives the general message, translated in the class's context; a null pointer means that the
// caller wants no text.
void Fail(QString* why)
{
    if (why)
        *why = XSetionPlot::tr(kSaveFailed);
}

QFont PlotFont(double pixelSize, int pointSize = 0)
{
    QFont font(QStringLiteral("arial"));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(50);
    // The size is cut to whole pixels and kept at 1 or more, since QFont rejects a pixel size of
    // zero or below.
    font.setPixelSize(std::max(1, int(pixelSize)));
    return font;
}

} // namespace

// Pixel layout of one drawing at one size and scale, computed afresh by each method that needs it.
// The margins, the legend band and bottomEdge are pixels, and the four limits are chainages and
// elevations. xs and ys are pixels per unit and stay 0 when their range is empty.
struct XSetionPlot::Frame
{
    int left = 0, right = 0, top = 0, bottom = 0, band = 0;
    int plotWidth = 0, plotHeight = 0;
    int bottomEdge = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xs = 0, ys = 0;
    // Chainage to pixel: with left 10, xs 2 and xmin 5, chainage 20 lands at 10 + 2 * 15 = 40.
    double Px(double x) const { return left + xs * (x - xmin); }
    // Elevation grows upward while pixels grow downward, so the distance is taken from ymax: with
    // top 30, ys 3 and ymax 100, elevation 90 lands at 60.
    double Py(double y) const { return top + ys * (ymax - y); }
    // Callers test this before dividing by xs or ys or asking for an axis step, as all of these
    // need a positive size and a range that is not empty.
    bool Drawable() const { return plotWidth > 0 && plotHeight > 0 && xmax > xmin && ymax > ymin; }
};

// A null item is accepted and leaves the plot without station data.
XSetionPlot::XSetionPlot(QWidget* parent, XStationItem* item)
    : QWidget(parent), m_item(item), m_data(item ? item->StationData() : nullptr)
{
}

XSetionPlot::XSetionPlot(QWidget* parent, ZStationData* data) : QWidget(parent), m_data(data) {}

// Switches the plot to another baseline and redraws it at once. An unknown id leaves m_baseline
// null, and paintEvent then draws nothing.
void XSetionPlot::SetCurrentBaseline(const QString& id)
{
    m_baselineId = id;
    m_scale = 1.0;
    m_baseline = m_data ? m_data->FindBaseline(id) : nullptr;
    if (m_baseline && m_baseline->shown) {
        bool cursor = XUtility::SetWaitCursor();
        // The well data has to be loaded before the repaint, which reads the lithology, screens
        // and logs from the baseline. As repaint() paints before it returns, the wait cursor
        // covers the drawing too.
        m_baseline->LoadWellData();
        repaint();
        XUtility::RestoreCursor(&cursor);
    } else {
        repaint();
    }
}

// Dereferences m_data without a test, so callers make sure of it first. The reference is writable
// although the method is const; DrawAxes uses it to pass on the unit system.
CrossSectionOption& XSetionPlot::Options() const { return m_data->crossSectionOptions; }

// The caption's 30 pixels are added before scaling: a margin of 20 with a caption gives 50 at
// scale 1 and 100 at scale 2. DrawAxes writes the caption into this extra room.
int XSetionPlot::TopMarginPixels() const
{
    const bool caption = m_data && Options().captionShown;
    return int(m_scale * (m_topMargin + (caption ? 30 : 0)));
}

// Pixels kept free at the bottom for the legend, 0 when it is hidden. m_legendHeight is kept
// unscaled and is set by PrepareScales, so a frame made before that call uses the height of the
// previous drawing.
int XSetionPlot::LegendBand() const
{
    return m_data && Options().legendShown ? int(m_legendHeight * m_scale) : 0;
}

// Mode 1 takes the limits from the options, so the headroom that PrepareScales adds to the
// baseline's yMax has no effect there. Other modes use the baseline's limits. Both m_data and
// m_baseline must be set.
void XSetionPlot::ElevationRange(double* ymin, double* ymax) const
{
    if (Options().yRangeMode == 1) {
        *ymin = Options().yRangeFrom;
        *ymax = Options().yRangeTo;
    } else {
        *ymin = m_baseline->yMin;
        *ymax = m_baseline->yMax;
    }
}

// Splits a w by h picture into margins, legend band and plot, and derives the scales. A small
// picture can give a zero or negative plot size, and a missing baseline leaves all limits 0;
// Drawable() is false in both cases.
XSetionPlot::Frame XSetionPlot::MakeFrame(int w, int h) const
{
    Frame f;
    f.left = int(m_leftMargin * m_scale);
    f.right = int(m_rightMargin * m_scale);
    f.bottom = int(m_bottomMargin * m_scale);
    f.top = TopMarginPixels();
    f.band = LegendBand();
    f.plotWidth = w - f.left - f.right;
    f.plotHeight = h - f.bottom - f.top - f.band;
    // The same as top + plotHeight, the pixel row of ymin.
    f.bottomEdge = h - f.bottom - f.band;
    if (m_baseline) {
        f.xmin = m_baseline->xMin;
        f.xmax = m_baseline->xMax;
        ElevationRange(&f.ymin, &f.ymax);
    }
    if (f.xmax > f.xmin)
        f.xs = f.plotWidth / (f.xmax - f.xmin);
    if (f.ymax > f.ymin)
        f.ys = f.plotHeight / (f.ymax - f.ymin);
    return f;
}

// Gives the mapping as one transform for limits passed in by the caller. Both ranges must differ
// from zero, as they are divisors.
QTransform XSetionPlot::PlotTransform(double xmin, double xmax, double ymin, double ymax, int w, int h) const
{
    const int left = int(m_leftMargin * m_scale);
    const int plotWidth = w - left - int(m_rightMargin * m_scale);
    const int plotHeight = h - int(m_bottomMargin * m_scale) - TopMarginPixels() - LegendBand();
    const double xs = plotWidth / (xmax - xmin);
    const double ys = plotHeight / (ymax - ymin);
    QTransform t;
    // Qt applies the later call to a point first, so points are scaled and then moved. Elevation y
    // ends at top + ys * (ymax - y), as in Frame::Py, and chainage 0 falls on the left margin.
    t.translate(left, ys * ymax + TopMarginPixels());
    t.scale(xs, -ys);
    return t;
}

// The painter is moved before it is turned, so the text turns about its own start point (x, y). An
// angle of -90 makes it read upward from there.
void XSetionPlot::DrawRotatedText(QPainter& painter, double x, double y, double angle, const QString& text)
{
    painter.save();
    painter.translate(x, y);
    painter.rotate(angle);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// Picks a round distance between axis marks: half a power of ten near a sixth of the span, doubled
// until the marks over the extent fit the limit. For span and extent 1000 and limit 12, 1000 / 6
// rounds to 100 on the log scale, the step starts at 50 with 21 marks, and one doubling gives 100
// with a count of 10. The span must not be 0, since its logarithm is taken.
double XSetionPlot::AxisStep(double span, double extent, int limit, int* count)
{
    double step = 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(span) / 6) + 0.5));
    int n = int(extent / step) + 1;
    while (n > limit) {
        n /= 2;
        step *= 2;
    }
    if (count)
        *count = n;
    return step;
}

// Collects the codes found in the intervals, in order of first appearance, with their descriptions
// at the same positions. The two table lists are parallel as well. Codes that the table does not
// hold are left out, and the lookup in the table respects case.
void XSetionPlot::LegendEntries(const QList<ZLithology>& intervals, const QStringList& tableCodes,
                                const QStringList& tableDescriptions, QStringList* codes, QStringList* descriptions)
{
    codes->clear();
    descriptions->clear();
    // The legend holds codes in upper case; a code is known once whatever
    // its case, so that a table in lower case lists each code once.
    const auto add = [&](const QString& code) {
        const QString upper = code.toUpper();
        if (codes->contains(upper))
            return;
        codes->append(upper);
        // value() gives an empty text when the description list is shorter than the code list, so
        // the two results stay equally long.
        descriptions->append(tableDescriptions.value(tableCodes.indexOf(code)));
    };
    for (const ZLithology& interval : intervals) {
        const QString& code = interval.code;
        if (code.contains(QLatin1Char('-'))) {
            // A joined code is listed by its parts: "SP-SM" adds SP and then the single letters S
            // and M, as far as the table has them. Empty parts are dropped, so "-SM" has one part
            // left and is passed over.
            const QStringList parts = code.split(QLatin1Char('-'), Qt::SkipEmptyParts);
            if (parts.size() < 2)
                continue;
            if (tableCodes.contains(parts[0]))
                add(parts[0]);
            for (const QChar letter : QStringLiteral("GSMC")) {
                const QString single(letter);
                if (tableCodes.contains(single) && parts[1].contains(letter))
                    add(single);
            }
        } else if (tableCodes.contains(code)) {
            add(code);
        }
    }
}

// Joins neighbouring intervals of one well site and one code into a single block, so that a layer
// recorded in pieces is drawn and read out as one. Only neighbours in the list are compared, so
// the pieces must stand together in order of depth.
QList<XSetionPlot::Block> XSetionPlot::MergeIntervals(const QList<ZLithology>& intervals)
{
    QList<Block> blocks;
    for (int i = 0; i < intervals.size(); ++i) {
        const ZLithology& first = intervals[i];
        int last = i;
        while (last + 1 < intervals.size()) {
            const ZLithology& a = intervals[last];
            const ZLithology& b = intervals[last + 1];
            // Each interval is compared with the one just before it, not with the first of the
            // run. Gaps or overlaps of up to 0.05 count as touching; the tiny extra lets a gap
            // such as 10.05 - 10, slightly above 0.05 in binary, still pass.
            if (b.code != a.code || b.wellSiteId != a.wellSiteId || std::abs(a.depthTo - b.depthFrom) > 0.05 + 1e-9)
                break;
            ++last;
        }
        Block block;
        block.code = first.code;
        block.description = first.description;
        block.wellId = first.wellId;
        block.groundSurface = first.groundSurface;
        block.chainage = first.chainage;
        // Depths become elevations here. With a ground surface of 100, intervals 0 to 5 and 5.04
        // to 12 of the same code give one block from 100 down to 88.
        block.top = first.groundSurface - first.depthFrom;
        block.bottom = intervals[last].groundSurface - intervals[last].depthTo;
        blocks << block;
        // The loop's own increment then moves on to the first interval that was not merged.
        i = last;
    }
    return blocks;
}

// PrepareScales reserves the legend's height with this count and DrawLegend places the items with
// it, so both must use the same width and scale. With 785 pixels right of the margin and items of
// 150, a row holds 5.
int XSetionPlot::LegendItemsPerRow(int w) const
{
    // A plot narrower than one item still lays out one per row.
    const int item = std::max(1, int(m_legendItemWidth * m_scale));
    return std::max(1, (w - int(m_leftMargin * m_scale)) / item);
}

// Prefers the well's own surface and otherwise takes the first profile point within 0.1 of its
// chainage. The result is -999 when neither is known, which callers test for before they place
// anything.
double XSetionPlot::WellGroundSurface(int wellId) const
{
    const double own = m_baseline->wellGroundSurface.value(wellId, kMissing);
    if (own != kMissing)
        return own;
    const double chainage = m_baseline->wellChainage.value(wellId, kMissing);
    for (const ZPoint2D& p : qAsConst(m_baseline->profile))
        if (std::abs(p.x - chainage) < 0.1)
            return p.y;
    return kMissing;
}

// Text measured when room above the ground is worked out. The well's number stands in for an empty
// label or an unknown well, so the measured text has some width.
QString XSetionPlot::HeadroomLabel(int wellId) const
{
    const auto it = m_data->wellDataMap.constFind(QString::number(wellId));
    const QString label = it == m_data->wellDataMap.constEnd() ? QString() : m_data->GetWellLabel(*it);
    return label.isEmpty() ? QString::number(wellId) : label;
}

// Asks the map's visual for the label when there is one and the station data otherwise. A well
// that is not in the map data gets an empty text.
QString XSetionPlot::DrawnLabel(int wellId) const
{
    const auto it = m_data->wellDataMap.constFind(QString::number(wellId));
    if (it == m_data->wellDataMap.constEnd())
        return QString();
    VStation* visual = m_item ? m_item->StationVisual() : nullptr;
    return visual ? visual->GetWellLabel(*it) : m_data->GetWellLabel(*it);
}

// Runs before PrepareScales, which turns the number of codes into legend rows. Without a baseline
// the lists are emptied, so no entries of an earlier section remain.
void XSetionPlot::BuildLegendList()
{
    const XCrossSectionState& state = XCrossSectionState::Current();
    if (!m_baseline) {
        m_legendCodes.clear();
        m_legendDescriptions.clear();
        return;
    }
    LegendEntries(m_baseline->lithology, state.LithologyCodes(), state.LithologyDescriptions(), &m_legendCodes,
                  &m_legendDescriptions);
}

// Fixes the legend height and the top elevation for this size, and returns false when there is
// nothing to draw or no height left for the plot. It writes to the baseline, both to profile
// points at wells and to yMax, and the drawing and readout methods rely on those values
// afterwards.
bool XSetionPlot::PrepareScales(QPainter& painter, int w, int h)
{
    m_headroomPasses = 0;
    if (!m_baseline || !m_baseline->shown || !m_data)
        return false;
    const double s = m_scale;
    const int perRow = LegendItemsPerRow(w);
    // The division rounds up, and one more row is kept for the water level, screen and log
    // symbols. Seven codes at three per row take 3 + 1 = 4 rows, a height of 85 before scaling.
    const int rows = Options().lithologyLogShown
                         ? (m_legendCodes.size() + perRow - 1) / perRow + 1
                         : 1;
    m_legendHeight = 20 * rows + 5;
    // Made after m_legendHeight is set, because the plot height depends on the legend band. It
    // stays valid through the loop below, where only the top elevation changes and not the pixel
    // sizes.
    const Frame f = MakeFrame(w, h);
    if (f.plotHeight <= 0)
        return false;

    painter.save();
    painter.resetTransform();
    painter.setFont(PlotFont(10 * s, int(8 * s)));
    const QFontMetrics metrics = painter.fontMetrics();

    CrossSectionBaseline& b = *m_baseline;
    for (auto it = b.wellChainage.constBegin(); it != b.wellChainage.constEnd(); ++it) {
        const double surface = b.wellGroundSurface.value(it.key(), kMissing);
        if (surface == kMissing)
            continue;
        // The profile's first point at a well takes the well's own surface, so the ground line
        // meets the well where its layers begin. Doing this again on the next paint changes
        // nothing further.
        for (ZPoint2D& p : b.profile) {
            if (std::abs(p.x - it.value()) < 0.1) {
                p.y = surface;
                break;
            }
        }
    }

    // Labels are written upward from the ground, so the top is raised until
    // they fit; a plot too small for its labels would raise it without end.
    const double cap = b.yMaxPadded + MaxHeadroomRanges * std::max(1.0, b.yMaxPadded - b.yMin);
    // Starts from the padded top and not from the yMax of the last paint, so headroom does not
    // pile up from one paint to the next.
    double top = b.yMaxPadded;
    // Far below any elevation, which guarantees a first pass.
    double previous = -1e20;
    // Raising the top stretches the range, so the same label then covers more elevation and has to
    // be measured again. Passes end once the top moves by 10 or less, or when their number runs
    // out.
    while (std::abs(top - previous) > 10 && m_headroomPasses < MaxHeadroomPasses) {
        ++m_headroomPasses;
        const double range = top - b.yMin;
        double candidate = -1e20;
        for (auto it = b.wellChainage.constBegin(); it != b.wellChainage.constEnd(); ++it) {
            const double e = WellGroundSurface(it.key());
            if (e == kMissing)
                continue;
            const double width = metrics.horizontalAdvance(HeadroomLabel(it.key()));
            // Turns the label's pixel length into elevation and adds it to the ground. With yMin
            // 0, top 100, a plot 400 high, 80 pixels needed and ground at 95, the first pass gives
            // 80 * 100 / 400 + 95 = 115. The second gives 118, and as that is a move of only 3,
            // the loop stops.
            const double needed = (f.top + width + 3 * s) * range / f.plotHeight + e;
            candidate = std::max(candidate, needed);
        }
        previous = top;
        top = std::min(candidate, cap);
    }
    painter.restore();
    // The padded top is the lower limit. It also takes over when no well has a known surface,
    // where the candidate stays at -1e20.
    b.yMax = std::ceil(std::max(b.yMaxPadded, top));
    return true;
}

// Draws the grid or edge ticks, the ground profile, the numbers and titles and finally the border,
// which therefore lies over the ends of the grid lines.
void XSetionPlot::DrawAxes(QPainter& painter, int w, int h)
{
    if (!m_baseline || !m_baseline->shown)
        return;
    Options().SetUnitSystem(XWellsState::Current().unitSystem);
    const Frame f = MakeFrame(w, h);
    if (!f.Drawable())
        return;
    const double s = m_scale;
    const QPen framePen = painter.pen();
    painter.save();

    int n = 0;
    // The marks along x are counted from chainage 0, so the extent is xmax itself; for elevations
    // it is the visible range.
    const double xstep = AxisStep(f.xmax - f.xmin, f.xmax, 12, &n);
    const double ystep = AxisStep(f.ymax - f.ymin, f.ymax - f.ymin, 10, &n);
    // The first multiple of the step at or above ymin, so marks fall on round elevations: with
    // ymin 37 and step 20 they begin at 40.
    const double yfirst = std::ceil(f.ymin / ystep) * ystep;

    // A width of 0 gives Qt's cosmetic pen, one pixel wide at every scale. Flat caps keep thicker
    // lines from running past their end points.
    QPen grid(Options().gridLineColor, Options().gridLineWidthIndex * s, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(grid);
    const bool lines = Options().gridLinesShown;
    for (double x = 0; x < f.xmax; x += xstep) {
        const double px = f.Px(int(x));
        if (lines) {
            painter.drawLine(QPointF(px, f.Py(int(f.ymin))), QPointF(px, f.Py(int(f.ymax))));
        } else {
            painter.drawLine(QPointF(px, f.bottomEdge), QPointF(px, f.bottomEdge - 5));
            painter.drawLine(QPointF(px, f.top), QPointF(px, f.top + 5));
        }
    }
    for (double y = yfirst; y < f.ymax; y += ystep) {
        const double py = f.Py(int(y));
        if (lines) {
            painter.drawLine(QPointF(f.Px(int(f.xmin)), py), QPointF(f.Px(int(f.xmax)), py));
        } else {
            painter.drawLine(QPointF(f.left, py), QPointF(f.left + 5, py));
            painter.drawLine(QPointF(f.left + f.plotWidth, py), QPointF(f.left + f.plotWidth - 5, py));
        }
    }

    painter.setPen(QPen(Qt::black, 0));
    const ZPoint2D* last = nullptr;
    for (const ZPoint2D& p : qAsConst(m_baseline->profile)) {
        // A point without elevation is left out and the line joins its known neighbours directly,
        // instead of dropping to -999.
        if (p.y == kMissing)
            continue;
        if (last)
            painter.drawLine(QPointF(f.Px(int(last->x)), f.Py(int(last->y))), QPointF(f.Px(int(p.x)), f.Py(int(p.y))));
        last = &p;
    }

    painter.setPen(QPen(Qt::black));
    painter.setFont(PlotFont(8 * s));
    QFontMetrics metrics = painter.fontMetrics();
    for (double x = 0; x < f.xmax; x += xstep) {
        const QString text = QString::number(x, 'g', 6);
        // Half of the text's width is taken off to centre the number under its mark.
        painter.drawText(QPointF(x * f.xs + f.left - metrics.horizontalAdvance(text) / 2.0, f.bottomEdge + 11 * s),
                         text);
    }
    for (double y = yfirst; y < f.ymax; y += ystep)
        painter.drawText(QPointF(f.left + f.plotWidth + 3 * s, f.Py(int(y)) + 4 * s), QString::number(y, 'g', 6));
    painter.setFont(PlotFont(14 * s));
    metrics = painter.fontMetrics();
    painter.drawText(QPointF(f.left + f.plotWidth / 2.0 - metrics.horizontalAdvance(Options().xTitle) / 2.0,
                             h - f.band - 5 * s),
                     Options().xTitle);
    const int titleWidth = metrics.horizontalAdvance(Options().elevationTitle);
    // Text turned by -90 runs upward from its start, so half the title's width is added to y to
    // put half of it on either side of the chosen height.
    DrawRotatedText(painter, w - f.right + 30 * s, metrics.height() / 2 + f.plotHeight / 2 + titleWidth / 2, -90,
                    Options().elevationTitle);
    if (Options().captionShown) {
        QFont bold = PlotFont(18 * s);
        bold.setBold(true);
        painter.setFont(bold);
        metrics = painter.fontMetrics();
        painter.drawText(QPointF(f.left + f.plotWidth / 2.0 - metrics.horizontalAdvance(m_baseline->name) / 2.0,
                                 f.top - 10 * s),
                         m_baseline->name);
    }
    painter.restore();
    painter.setPen(framePen);
    painter.drawRect(QRect(f.left, f.top, f.plotWidth, f.plotHeight));
}

// Draws labels, lithology, well screens, water levels and geophysical curves in that order, so
// later layers cover earlier ones. Around each well, screens and water levels sit to the left of
// the lithology column and curves to its right.
void XSetionPlot::DrawWellData(QPainter& painter, int w, int h)
{
    if (!m_baseline || !m_baseline->shown)
        return;
    const Frame f = MakeFrame(w, h);
    if (!f.Drawable())
        return;
    const double s = m_scale;
    const CrossSectionOption& o = Options();
    const CrossSectionBaseline& b = *m_baseline;
    painter.save();
    painter.setFont(PlotFont(10 * s, int(8 * s)));
    const QFontMetrics metrics = painter.fontMetrics();
    // Each width step is 24 pixels at scale 1: index 2 gives 72, and 144 at scale 2. ReadoutAt
    // works with the same 24, so the two must change together.
    const int column = (o.lithologyLogWidthIndex + 1) * int(96 * 0.25 * s);
    // Dividing by xs relies on the Drawable() test above, which makes it positive.
    const double halfColumn = column / 2.0 / f.xs; // in chainage

    // The collection's label field (Well ID, name, ...) decides the text;
    // when the map shows its labels (on mouse-over, zoomed in) does not.
    if (o.labelsShown && m_data->labelField != 0) {
        painter.setPen(QPen(Qt::black));
        for (auto it = b.wellChainage.constBegin(); it != b.wellChainage.constEnd(); ++it) {
            const double e = WellGroundSurface(it.key());
            if (e == kMissing)
                continue;
            const int px = int(it.value() * f.xs + f.left);
            const int gy = int(f.bottomEdge - (e - f.ymin) * f.ys);
            // The label starts 8 scaled pixels above the ground and is moved right by a third of
            // the font height, because turned text extends to the left of its base line.
            DrawRotatedText(painter, px + metrics.height() / 3, gy - 8 * s, -90, DrawnLabel(it.key()));
            painter.drawLine(px, gy, px, gy - 5);
        }
    }

    if (o.lithologyLogShown) {
        painter.setPen(QPen(Qt::black, 0));
        const XCrossSectionState& state = XCrossSectionState::Current();
        for (const Block& block : MergeIntervals(b.lithology)) {
            const QImage image = state.LithologyPattern(block.code);
            const double x0 = f.Px(block.chainage) - column / 2.0;
            const double yTop = f.Py(block.top);
            const double yBottom = f.Py(block.bottom);
            const double hp = yBottom - yTop;
            // Besides skipping blocks without height, this keeps the divisions below valid, since
            // a null image has width 0 and a zero column would give copies of no height.
            if (hp <= 0 || image.isNull() || column <= 0)
                continue;
            // Whole copies of the pattern, each as wide as the column, stacked
            // up from the bottom; the rest at the top shows the pattern's
            // lower rows.
            const double copyHeight = image.height() * double(column) / image.width();
            const double r = hp / copyHeight;
            // For a pattern 48 wide and 24 high in a 24 pixel column, a copy is 12 high. A block
            // of 30 pixels then takes 2 whole copies, and the remaining 6 show the lower 12 rows
            // of the image.
            const int whole = int(r);
            for (int k = 0; k < whole; ++k)
                painter.drawImage(QRectF(x0, yBottom - (k + 1) * copyHeight, column, copyHeight), image);
            const double rest = hp - whole * copyHeight;
            const int rows = int(rest / copyHeight * image.height());
            if (rows > 0)
                painter.drawImage(QRectF(x0, yTop, column, rest),
                                  image, QRectF(0, image.height() - rows, image.width(), rows));
        }
    }

    // Computed even when screens are hidden from this block's point of view, because the water
    // level symbols below also use it to step past the screens.
    const double screenWidth = (o.wellScreenWidthIndex + 1) * o.wellScreenWidthUnit * s; // pixels
    if (o.wellScreenShown) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(o.wellScreenColor);
        // The gap beside the column is 5 scaled pixels, turned into chainage because Px()
        // multiplies by xs again.
        const double offset = o.lithologyLogShown ? halfColumn + 5 * s / f.xs : 0;
        for (const ZPerforation& screen : b.perforations) {
            const double right = f.Px(screen.chainage - offset);
            // Screens are stored as depths below the ground, so they are subtracted from the
            // surface to get elevations.
            const double top = f.Py(screen.groundSurface - screen.depthTop);
            const double bottom = f.Py(screen.groundSurface - screen.depthBottom);
            painter.drawRect(QRectF(right - screenWidth, top, screenWidth, bottom - top));
        }
        painter.setBrush(Qt::NoBrush);
    }

    if (o.waterLevelShown) {
        const DBGWLByTimePeriodData* levels = XWellsState::Current().StoredLevels();
        const QImage symbol(QStringLiteral(":/images/waterlevel.png"));
        painter.setPen(QPen(Qt::black, 0));
        // The levels may be absent, so the pointer is tested in the loop's condition and no symbol
        // is drawn without them.
        for (auto it = b.wellChainage.constBegin(); levels && it != b.wellChainage.constEnd(); ++it) {
            const double level = StoredLevel(*levels, m_data, it.key());
            if (level == kMissing)
                continue;
            double right = f.Px(it.value()) - 5 * s;
            if (o.lithologyLogShown)
                right -= column / 2.0;
            if (o.wellScreenShown)
                right -= screenWidth;
            const double size = 16 * s;
            // The symbol's lower edge lies 7 scaled pixels below the level: at scale 1 a level at
            // pixel row 200 gives a symbol from 191 to 207.
            const double lower = f.Py(level) + 7 * s;
            painter.drawImage(QRectF(right - size, lower - size, size, size), symbol);
        }
    }

    if (o.geophysicalLogShown && !b.geophysics.isEmpty()) {
        painter.setPen(QPen(o.geophysicalLogColor, 0));
        // The smallest and largest readings are taken over all wells of the section, so the curves
        // share one scale and can be compared. DrawLegend finds the same two values for its scale
        // bar.
        double vmin = b.geophysics.first().value, vmax = vmin;
        for (const ZGeophysics& g : b.geophysics) {
            vmin = std::min(vmin, g.value);
            vmax = std::max(vmax, g.value);
        }
        const double lw = o.geophysicalLogWidthUnit * s * (o.geophysicalLogWidthIndex + 1);
        const double offsetPx = o.lithologyLogShown ? column / 2.0 + 3 * s : 0;
        // Equal readings give no width to scale: the curve runs at the
        // column's offset.
        const double perPixel = vmax > vmin ? (vmax - vmin) / lw : 0;
        QPolygonF curve;
        for (int i = 0; i < b.geophysics.size(); ++i) {
            const ZGeophysics& g = b.geophysics[i];
            const double x0 = f.Px(g.chainage) + offsetPx;
            // perPixel is the change in reading per pixel: readings from 10 to 60 over 100 pixels
            // give 0.5, and a reading of 35 lies 50 pixels right of the curve's start.
            curve << QPointF(x0 + (perPixel > 0 ? (g.value - vmin) / perPixel : 0), f.Py(g.groundSurface - g.depth));
            // A curve ends at the last reading or where the site changes, so the readings of one
            // site must stand together in the list.
            const bool ends = i + 1 == b.geophysics.size() || b.geophysics[i + 1].wellSiteId != g.wellSiteId;
            if (!ends)
                continue;
            // A single reading makes no line, so such a well gets neither a curve nor the width
            // marks above its ground.
            if (curve.size() >= 2) {
                const double ground = f.Py(int(g.groundSurface));
                const double tick = 10 * s;
                painter.drawLine(QPointF(x0, ground), QPointF(x0, ground - tick));
                painter.drawLine(QPointF(x0 + lw, ground), QPointF(x0 + lw, ground - tick));
                painter.drawLine(QPointF(x0 + 1, ground - tick / 2), QPointF(x0 + lw, ground - tick / 2));
                painter.drawPolyline(curve);
            }
            // Empties the points so that the next site's curve does not start from this one.
            curve.clear();
        }
    }
    painter.restore();
}

// Fills the band at the bottom with one box for each lithology code, followed by a row of symbols
// for the other layers. Paint calls it even when PrepareScales fails, so it makes its own tests.
void XSetionPlot::DrawLegend(QPainter& painter, int w, int h)
{
    if (!m_baseline || !m_baseline->shown || !Options().legendShown)
        return;
    const double s = m_scale;
    const CrossSectionOption& o = Options();
    const int band = LegendBand();
    const int left = int(m_leftMargin * s);
    const int itemWidth = int(m_legendItemWidth * s);
    const double boxW = 20 * s, boxH = 16 * s;
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    painter.setFont(PlotFont(9 * s, int(10 * s)));
    const int fontHalf = painter.fontMetrics().height() / 2;
    const XCrossSectionState& state = XCrossSectionState::Current();

    int rows = 0;
    if (o.lithologyLogShown) {
        const int perRow = LegendItemsPerRow(w);
        rows = (m_legendCodes.size() + perRow - 1) / perRow;
        for (int i = 0; i < m_legendCodes.size(); ++i) {
            // Items fill row by row: with three per row, item 7 goes to column 1 of row 2, both
            // counted from 0.
            const int x = (i % perRow) * itemWidth + left;
            const int y = int(5 * s + (h - band) + (i / perRow) * 20 * s);
            const QImage image = state.LithologyPattern(m_legendCodes[i]);
            if (!image.isNull()) {
                const double copy = image.height() * boxW / image.width();
                double filled = 0;
                // Here the pattern is stacked from the top of the box downward, and what is left
                // shows its upper rows. At scale 1 a pattern 20 wide and 32 high is taller than
                // the 16 pixel box, so no whole copy fits and its top 16 rows fill the box.
                while (filled + copy <= boxH) {
                    painter.drawImage(QRectF(x, y + filled, boxW, copy), image);
                    filled += copy;
                }
                const int rest = int((boxH - filled) / copy * image.height());
                if (rest > 0)
                    painter.drawImage(QRectF(x, y + filled, boxW, boxH - filled), image,
                                      QRectF(0, 0, image.width(), rest));
            }
            painter.drawRect(QRectF(x, y, boxW, boxH));
            painter.drawText(QPointF(int(x + 23 * s), int(y + 8 * s + fontHalf)), m_legendDescriptions.value(i));
        }
    }

    // The symbols come below the lithology rows, or in the first row when lithology is hidden and
    // rows is 0. This is the extra row counted in PrepareScales.
    const int y2 = int(20 * s * rows + 5 * s + (h - band));
    const int text = int(8 * s + y2 + fontHalf);
    int x = left;
    if (o.waterLevelShown) {
        painter.drawImage(QRectF(x, y2, boxW, boxH), QImage(QStringLiteral(":/images/waterlevel.png")));
        painter.drawText(QPointF(x + 23 * s, text), QStringLiteral("Water Level"));
        // x moves on only past entries that are shown, so hidden layers leave no gap.
        x += itemWidth;
    }
    if (o.wellScreenShown) {
        painter.fillRect(QRectF(x + boxW / 2 - 2 * s, y2, 4 * s, boxH), o.wellScreenColor);
        painter.drawText(QPointF(x + 23 * s, text), QStringLiteral("Well Screen Interval"));
        x += itemWidth;
    }
    if (o.geophysicalLogShown && !m_baseline->geophysics.isEmpty()) {
        double vmin = m_baseline->geophysics.first().value, vmax = vmin;
        for (const ZGeophysics& g : m_baseline->geophysics) {
            vmin = std::min(vmin, g.value);
            vmax = std::max(vmax, g.value);
        }
        // A small sample curve in unscaled pixels, laid out to fit the 20 by 16 box.
        const double zig[][2] = {{3, 0}, {3, 3}, {5, 5}, {13, 6}, {5, 9}, {5, 10}, {8, 12}, {4, 14}, {4, 15}};
        QPolygonF line;
        for (const auto& p : zig)
            line << QPointF(x + p[0] * s, y2 + p[1] * s);
        painter.setPen(QPen(o.geophysicalLogColor, 0));
        painter.drawPolyline(line);
        painter.setPen(QPen(Qt::black, 0));
        double at = x + 23 * s;
        const QString name = state.GeophysicalLogTypeName(o.geophysicalLogTypeId);
        painter.drawText(QPointF(at, text), name);
        at += painter.fontMetrics().horizontalAdvance(name) + 5 * s;
        const QString low = QString::number(vmin, 'g', 6);
        painter.drawText(QPointF(at, text), low);
        at += painter.fontMetrics().horizontalAdvance(low) + 3 * s;
        // The same width as the curves in the plot, so the bar between the lowest and the highest
        // reading shows their true horizontal scale.
        const double lw = o.geophysicalLogWidthUnit * s * (o.geophysicalLogWidthIndex + 1);
        const double bar = text - 3 * s;
        painter.setPen(QPen(o.geophysicalLogColor, 0));
        painter.drawLine(QPointF(at, bar), QPointF(at + lw, bar));
        painter.drawLine(QPointF(at, bar - 5 * s), QPointF(at, bar + 5 * s));
        painter.drawLine(QPointF(at + lw, bar - 5 * s), QPointF(at + lw, bar + 5 * s));
        painter.setPen(QPen(Qt::black, 0));
        painter.drawText(QPointF(at + lw + 3 * s, text), QString::number(vmax, 'g', 6));
    }
    painter.restore();
}

// Common to the widget and the outputs; the caller sets m_scale and fills the background first.
void XSetionPlot::Paint(QPainter& painter, int w, int h)
{
    BuildLegendList();
    if (PrepareScales(painter, w, h)) {
        DrawAxes(painter, w, h);
        DrawWellData(painter, w, h);
        // The readout appears while a mouse button is held, and at scale 1, the scale for which
        // ReadoutAt gives its pixel sizes.
        if (m_pressed == 1 && m_scale == 1.0)
            DrawReadout(painter);
    }
    DrawLegend(painter, w, h);
}

// Finds what lies under a pixel by rebuilding the rectangles of the drawn items. The first hit
// wins, in the order lithology, screen, water level, and otherwise the plain elevation is given.
// It uses the legend height and yMax left by PrepareScales, so the section must have been laid out
// for the same size before.
XSetionPlot::Readout XSetionPlot::ReadoutAt(int x, int y, int w, int h) const
{
    Readout r;
    if (!m_baseline || !m_baseline->shown || !m_data || m_scale != 1.0)
        return r;
    const Frame f = MakeFrame(w, h);
    if (!f.Drawable())
        return r;
    // The inverse of Frame::Py: with bottomEdge 400, ys 2 and ymin 50, pixel row 300 is elevation
    // 100.
    const double pe = (f.bottomEdge - y) / f.ys + f.ymin;
    if (pe < f.ymin || pe > f.ymax)
        return r;
    const CrossSectionOption& o = Options();
    const QString unit = XWellsState::Current().unitSystem == 2 ? QStringLiteral(" [m]  ") : QStringLiteral(" [ft]  ");
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    const QPointF at(x, y);
    const int column = (o.lithologyLogWidthIndex + 1) * 24;

    if (o.lithologyLogShown) {
        for (const Block& block : MergeIntervals(m_baseline->lithology)) {
            const QRectF rect(int(block.chainage * f.xs - column / 2.0 + f.left),
                              f.bottomEdge - (block.top - f.ymin) * f.ys, column,
                              std::abs(block.top - block.bottom) * f.ys);
            // One more pixel at the right and bottom lets very thin layers be hit too.
            if (!rect.adjusted(0, 0, 1, 1).contains(at))
                continue;
            r.kind = Readout::Lithology;
            const QString longForm = QStringLiteral("  ") + block.description + QStringLiteral(" [") + block.code
                                     + QStringLiteral("]  ");
            const bool bare = block.code.isEmpty() || block.code.toUpper() == QLatin1String("UNKNOWN");
            r.lines << (bare ? QStringLiteral("  ") + block.description : longForm)
                    << QStringLiteral("  Depth below GS = ") + number(block.groundSurface - block.top)
                           + QStringLiteral(" to ") + number(block.groundSurface - block.bottom) + unit
                    << QStringLiteral("  Elevation = ") + number(block.top) + QStringLiteral(" to ")
                           + number(block.bottom) + unit
                    << QStringLiteral("  Length = ") + number(block.top - block.bottom) + unit;
            // The form with the code in brackets sets the box width even when the line shown is
            // the bare description.
            r.widest = longForm;
            r.highlight = QRectF(rect.x() + 1, int(rect.y() + 1), column, rect.height());
            r.wellId = block.wellId;
            return r;
        }
    }
    const double screenWidth = (o.wellScreenWidthIndex + 1) * 3;
    if (o.wellScreenShown) {
        const double offset = o.lithologyLogShown ? column / 2.0 / f.xs + 5 / f.xs : 0;
        for (const ZPerforation& screen : m_baseline->perforations) {
            const double right = f.Px(screen.chainage - offset);
            const double top = f.Py(screen.groundSurface - screen.depthTop);
            const double bottom = f.Py(screen.groundSurface - screen.depthBottom);
            const QRectF rect(right - screenWidth, top, screenWidth, bottom - top);
            if (!rect.adjusted(0, 0, 1, 1).contains(at))
                continue;
            r.kind = Readout::Screen;
            r.lines << QStringLiteral("  Perforated Interval")
                    << QStringLiteral("  WellID = ") + QString::number(screen.wellId) + QStringLiteral("  ")
                    << QStringLiteral("  Depth below GS = ") + number(screen.depthTop) + QStringLiteral(" to ")
                           + number(screen.depthBottom) + unit
                    << QStringLiteral("  Elevation = ") + number(screen.groundSurface - screen.depthTop)
                           + QStringLiteral(" to ") + number(screen.groundSurface - screen.depthBottom) + unit
                    << QStringLiteral("  Section Length = ") + number(screen.depthBottom - screen.depthTop)
                           + QStringLiteral(" %1  ").arg(unit);
            r.highlight = rect;
            r.wellId = QString::number(screen.wellId);
            return r;
        }
    }
    const DBGWLByTimePeriodData* levels = XWellsState::Current().StoredLevels();
    if (o.waterLevelShown && levels) {
        for (auto it = m_baseline->wellChainage.constBegin(); it != m_baseline->wellChainage.constEnd(); ++it) {
            const double level = StoredLevel(*levels, m_data, it.key());
            if (level == kMissing)
                continue;
            double chainage = it.value();
            if (o.lithologyLogShown)
                chainage -= column / 2.0 / f.xs;
            if (o.wellScreenShown)
                chainage -= screenWidth / f.xs;
            const int right = int(15 + chainage * f.xs - 5);
            const QRectF rect(right - 16, f.bottomEdge - (level - f.ymin) * f.ys - 7, 16, 16);
            if (!rect.adjusted(0, 0, 1, 1).contains(at))
                continue;
            r.kind = Readout::WaterLevel;
            r.lines << QStringLiteral("  GWL = ") + number(std::round(level * 100) / 100) + unit;
            r.highlight = rect;
            r.wellId = QString::number(it.key());
            return r;
        }
    }
    r.kind = Readout::Elevation;
    // Rounded to two decimals before it is printed, so 12.3456 shows as 12.35.
    r.lines << QStringLiteral("  Elevation = ") + number(std::round(pe * 100) / 100) + unit;
    return r;
}

// Places the box just above the pointer and sizes it from the text. Four lines of height 15 give a
// box that is 66 high and ends one pixel below the pointer.
QRectF XSetionPlot::ReadoutBox(const Readout& readout, const QFontMetrics& metrics, int x, int y, int w)
{
    int width = 0;
    const int measured = readout.kind == Readout::Screen ? std::min(4, int(readout.lines.size())) : readout.lines.size();
    for (int i = 0; i < measured; ++i)
        width = std::max(width, metrics.horizontalAdvance(readout.lines[i]));
    if (!readout.widest.isEmpty())
        width = std::max(width, metrics.horizontalAdvance(readout.widest));
    const int n = readout.lines.size();
    const int fh = metrics.height();
    int ax = x;
    const int ay = y - 3;
    // A box that would cross the right edge is moved to the left of the pointer: at x 700 with
    // width 150 in an 800 pixel plot it starts at 550.
    if (x + width > w)
        ax -= width;
    return QRectF(ax, ay - n * fh - 2, width, n * fh + 6);
}

void XSetionPlot::DrawReadout(QPainter& painter)
{
    const Readout r = ReadoutAt(m_mouseX, m_mouseY, width(), height());
    if (r.kind == Readout::None)
        return;
    // The well is kept for mouseReleaseEvent. Moving on to a spot without a well does not clear
    // it, so the last well touched during the drag remains chosen.
    if (!r.wellId.isEmpty())
        m_hoveredWellId = r.wellId;
    painter.save();
    painter.resetTransform();
    if (!r.highlight.isEmpty()) {
        painter.setPen(QPen(Qt::blue, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.highlight);
    }
    QFont font = PlotFont(12);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRectF box = ReadoutBox(r, metrics, m_mouseX, m_mouseY, width());
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    const double radius = r.lines.size() > 1 ? 5 : 3;
    painter.drawRoundedRect(box, radius, radius);
    const int n = r.lines.size();
    const int fh = metrics.height();
    const double ay = m_mouseY - 3;
    for (int k = 1; k <= n; ++k)
        painter.drawText(QPointF(box.x(), k == n ? ay - 2 : ay - (n - k) * fh - 3), r.lines[k - 1]);
    painter.restore();
}

void XSetionPlot::mousePressEvent(QMouseEvent* event)
{
    m_pressed = 1;
    m_hoveredWellId.clear();
    m_mouseX = event->pos().x();
    m_mouseY = event->pos().y();
    if (m_baseline)
        repaint();
    QWidget::mousePressEvent(event);
}

void XSetionPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed == 1) {
        m_mouseX = event->pos().x();
        m_mouseY = event->pos().y();
        if (m_baseline)
            repaint();
    }
    QWidget::mouseMoveEvent(event);
}

void XSetionPlot::OpenWellAttributes(const QString& wellId)
{
    const auto it = m_data->wellDataMap.find(wellId);
    if (it == m_data->wellDataMap.end())
        return;
    emit WellAttributesRequested(wellId);
    QWidget* parent = XTreeState::Current().MainWindow();
    WellAttributeDialog dialog(parent ? parent : window(), it.value());
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The property pane shows the well's new values, the map its new state.
    if (m_item) {
        if (m_item->StationVisual())
            m_item->StationVisual()->ShowFeatureProperties(wellId);
        m_item->Rebuild(false);
    }
    emit WellAttributesChanged(wellId);
}

void XSetionPlot::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = 0;
    if (event->button() == Qt::RightButton && !m_hoveredWellId.isEmpty() && m_data
        && XWellsState::Current().HasRight(WellAttributeRight) && m_data->wellDataMap.contains(m_hoveredWellId))
        OpenWellAttributes(m_hoveredWellId);
    if (m_baseline)
        repaint();
    QWidget::mouseReleaseEvent(event);
}

void XSetionPlot::paintEvent(QPaintEvent*)
{
    if (!m_baseline || !m_data)
        return;
    m_scale = 1.0;
    QPixmap pixmap(size());
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        Paint(painter, width(), height());
    }
    QPainter widget(this);
    widget.drawPixmap(0, 0, pixmap);
}

QSize XSetionPlot::OutputSize() const
{
    const CrossSectionOption& o = Options();
    const double s = o.resolutionIndex + 1;
    const bool millimetres = o.outputSizeIndex >= 4;
    const double width = millimetres ? o.pageWidth / 25.4 : o.pageWidth;
    const double height = millimetres ? o.pageHeight / 25.4 : o.pageHeight;
    // Page sizes have no upper limit; the pixel counts stop at what an int holds.
    const auto pixels = [](double v) { return v > 0 ? int(std::min(v, double(std::numeric_limits<int>::max()))) : 0; };
    return QSize(pixels(m_dpi * width * s), pixels(m_dpi * height * s));
}

QImage XSetionPlot::RenderImage(QString* refused)
{
    const QSize size = OutputSize();
    // A picture beyond the program's limit is refused before its memory is
    // taken; one the system cannot hold is a failed output, not a crash.
    if (!XImageLimit::Allows(size.width(), size.height(), refused))
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull() || size.isEmpty())
        return QImage();
    image.fill(Qt::white);
    m_scale = Options().resolutionIndex + 1;
    {
        QPainter painter(&image);
        painter.setRenderHints(kOutputHints);
        Paint(painter, size.width(), size.height());
    }
    m_scale = 1.0;
    return image;
}

bool XSetionPlot::SaveImage(const QString& fileName, const QString& filter, QString* why)
{
    QByteArray format;
    if (filter.contains(QLatin1String("jpg"), Qt::CaseInsensitive)
        || filter.contains(QLatin1String("jpeg"), Qt::CaseInsensitive))
        format = "JPEG";
    else if (filter.contains(QLatin1String("tif"), Qt::CaseInsensitive))
        format = "TIFF";
    else if (filter.contains(QLatin1String("png"), Qt::CaseInsensitive))
        format = "PNG";
    else
        format = QFileInfo(fileName).suffix().toUpper().toLatin1();
    QString refused;
    const QImage image = RenderImage(&refused);
    if (image.isNull()) {
        Fail(why);
        if (why && !refused.isEmpty())
            *why = refused;
        return false;
    }
    QImageWriter writer(fileName, format);
    writer.setQuality(kImageQuality);
    if (!writer.write(image)) {
        Fail(why);
        return false;
    }
    return true;
}

bool XSetionPlot::RenderSvg(const QString& fileName, QString* why)
{
    const QSize size = OutputSize();
    QFile file(fileName);
    if (size.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(why);
        return false;
    }
    const double s = Options().resolutionIndex + 1;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(0, 0, size.width(), size.height()));
    svg.setResolution(int(int(m_dpi) * s));
    svg.setTitle(tr("Cross Section"));
    svg.setDescription(tr("Created by Quillmere Explorer"));
    m_scale = s;
    {
        QPainter painter(&svg);
        painter.setRenderHints(kOutputHints);
        Paint(painter, size.width(), size.height());
    }
    m_scale = 1.0;
    file.close();
    // A write that failed on the way (a full disk) is a failed output too.
    if (file.error() != QFileDevice::NoError) {
        Fail(why);
        return false;
    }
    return true;
}
