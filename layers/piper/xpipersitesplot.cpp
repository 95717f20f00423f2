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

QString Number(double v)
{
    return QString::number(v, 'g', 3);
}

bool Filled(int symbol)
{
    return symbol == 2 || symbol == 4 || symbol == 6;
}

// The legend's columns, in diagram units.
struct LegendColumns
{
    bool id, name, comments;
    int nameX, commentsX;
};

LegendColumns ColumnsOf(const PiperOptions& o)
{
    LegendColumns c{o.showID, o.showSampleDate, o.showComments, 975, 975};
    if (c.id) {
        c.nameX = 975;
        c.commentsX = c.name ? 1175 : 975;
    } else {
        c.nameX = 830;
        c.commentsX = c.name ? 1030 : 830;
    }
    return c;
}

} // namespace

// A fixed-size symbol at row y of a legend table: the multi-site and the
// single-site legends draw the same eight shapes.
void DrawPiperLegendSymbol(QPainter* painter, int symbol, int y)
{
    switch (symbol) {
    case 0:
        painter->drawLine(800, y - 3, 820, y - 3);
        painter->drawLine(810, y - 13, 810, y + 7);
        break;
    case 1:
        painter->drawLine(802, y - 8, 810, y);
        painter->drawLine(818, y - 8, 810, y);
        painter->drawLine(810, y, 818, y + 8);
        painter->drawLine(810, y, 802, y + 8);
        break;
    case 2:
    case 3:
        painter->drawEllipse(800, y - 13, 20, 20);
        break;
    case 4:
    case 5:
        painter->drawRect(800, y - 13, 20, 20);
        break;
    case 6:
    case 7: {
        const QPoint corners[3] = {QPoint(810, int(y - 11.55)), QPoint(800, int(y + 5.77)),
                                   QPoint(820, int(y + 5.77))};
        painter->drawPolygon(corners, 3);
        break;
    }
    default:
        break;
    }
}

XPiperSitesPlot::Source::~Source() = default;

XPiperSitesPlot::XPiperSitesPlot(QWidget* parent, const QString& siteWord) : QWidget(parent), m_siteWord(siteWord)
{
}

XPiperSitesPlot::~XPiperSitesPlot() = default;

const PiperOptions& XPiperSitesPlot::Options() const
{
    static const PiperOptions defaults;
    const PiperOptions* options = m_source ? m_source->Options() : nullptr;
    return options ? *options : defaults;
}

XPiperSitesPlot::Period XPiperSitesPlot::CurrentPeriod()
{
    Period p;
    p.bounded = XChartContext::Current().CurrentTimePeriod(&p.start, &p.end);
    return p;
}

void XPiperSitesPlot::ForgetSite(const QString& id)
{
    m_kept.erase(id);
}

const std::vector<XPiperSitesPlot::KeptPoint>* XPiperSitesPlot::PointsOf(const QString& id, const Period& period)
{
    const DBPiperDiagramData* data = m_source ? m_source->KeptSamples(id) : nullptr;
    if (!data) {
        m_kept.erase(id);
        return nullptr;
    }
    KeptSite& kept = m_kept[id];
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
        kept.points.push_back({int(i), PiperDiagramPoints::Of(ComputePiperComposition(sample))});
    }
    return &kept.points;
}

void XPiperSitesPlot::DrawFrame(QPainter* painter)
{
    DrawPiperFrame(painter, Options());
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
    for (const Site& site : sites)
        DrawSiteSamples(painter, site.id, site.color, site.color, size, 0, site.symbol);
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
    PiperSymbolStyle style;
    style.symbol = symbol;
    style.size = size;
    style.penColor = outline;
    style.fillColor = fill;
    style.penWidth = outlineWidth;
    for (const KeptPoint& p : *points)
        DrawPiperSample(painter, p.points, style);
}

void XPiperSitesPlot::DrawLegend(QPainter* painter)
{
    if (!m_source || !m_source->HasSites())
        return;
    const PiperOptions& o = Options();
    if (!o.showID && !o.showSampleDate && !o.showComments)
        return;
    const LegendColumns columns = ColumnsOf(o);
    const PiperDiagramSpace space(painter);
    QFont font(PiperFontFamily(), 25, QFont::Normal);
    painter->setFont(font);
    const int lh = painter->fontMetrics().height();
    int y = -927;
    int count = 0;
    bool listed = false;
    for (const Site& site : m_source->DrawnSites()) {
        if (o.showHighlightedOnly && site.highlighted == 0)
            continue;
        listed = true;
        if (count == 30) {
            painter->setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine));
            painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
            for (int x : {800, 820, 840})
                painter->drawEllipse(x, 30 * lh - 940, 10, 10);
            break;
        }
        const bool outlined = site.highlighted != 0 && o.highlightPenWidth > 0;
        painter->setPen(QPen(QBrush(outlined ? o.highlightLineColor : site.color), 0, Qt::SolidLine));
        if (Filled(site.symbol))
            painter->setBrush(QBrush(site.color, Qt::SolidPattern));
        else
            painter->setBrush(Qt::NoBrush);
        DrawPiperLegendSymbol(painter, site.symbol, y);
        painter->setPen(o.textColor);
        if (columns.id)
            painter->drawText(830, y + 11, site.id);
        if (columns.name)
            painter->drawText(columns.nameX, y + 11, site.name);
        if (columns.comments)
            painter->drawText(columns.commentsX, y + 11, site.comments);
        y += lh;
        ++count;
    }
    if (!listed)
        return;
    font.setBold(true);
    font.setPixelSize(30);
    painter->setFont(font);
    painter->setPen(o.textColor);
    if (columns.id)
        painter->drawText(830, -960, m_siteWord + QStringLiteral(" ID"));
    if (columns.name)
        painter->drawText(columns.nameX, -960, m_siteWord + QStringLiteral(" Name"));
    if (columns.comments)
        painter->drawText(columns.commentsX, -960, QStringLiteral("Comments"));
}

void XPiperSitesPlot::DrawReadOut(QPainter* painter)
{
    if (!m_source || !m_source->HasSites())
        return;
    m_pickedSiteId.clear();
    const PiperOptions& o = Options();
    const int size = PiperSymbolSize(o.symbolSize);
    const QRect viewport = painter->viewport();
    const PiperDiagramSpace space(painter);
    const float sc = space.UnitsPerPixel();
    const QRect square = space.Square();
    if (square.width() <= 0)
        return;
    const double mx = double(m_mouseX - square.left()) / square.width() * 2200 - 1100;
    const double my = double(m_mouseY - square.top()) / square.height() * 2200 - 1000;

    const Period period = CurrentPeriod();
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
                if (d < best) {
                    best = d;
                    m_pickedSiteId = site.id;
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

    const SampleResultForPiperDiagram& sample = bestData->Samples[size_t(bestIndex)];
    const PiperComposition c = ComputePiperComposition(sample);
    const PiperDiagramPoints points = PiperDiagramPoints::Of(c);

    QPen marks(QBrush(Qt::blue), 2.0 * double(sc), Qt::SolidLine);
    marks.setWidthF(2.0 * double(sc));
    painter->setPen(marks);
    painter->setBrush(Qt::NoBrush);
    for (PiperDiagramPoints::Which which :
         {PiperDiagramPoints::Cation, PiperDiagramPoints::Anion, PiperDiagramPoints::Diamond}) {
        if (!points.Has(which))
            continue;
        const QPointF at = points.At(which);
        painter->drawEllipse(int(at.x() - size / 2.0), int(at.y() - size / 2.0), size, size);
    }
    QPen dashed(QBrush(Qt::black), 0, Qt::SolidLine);
    dashed.setDashPattern(QVector<qreal>::fromList(XUtility::GetDashPattern(2, sc)));
    painter->setPen(dashed);
    if (points.Has(PiperDiagramPoints::Diamond)) {
        if (points.Has(PiperDiagramPoints::Cation))
            painter->drawLine(QLineF(points.diamond, points.cation));
        if (points.Has(PiperDiagramPoints::Anion))
            painter->drawLine(QLineF(points.diamond, points.anion));
    }

    auto ion = [](const char* name, double mg, double meq) {
        return QString::fromLatin1(name) + Number(mg) + QStringLiteral(" (") + Number(meq) + QStringLiteral(")");
    };
    QStringList lines;
    lines << m_siteWord + QStringLiteral(" ID = ") + m_pickedSiteId
          << QStringLiteral("Sample ID = ") + QString::number(sample.SampleID)
          << QStringLiteral("Date = ") +
                 XUtility::SecondsToDateTime(sample.SampleDateTime / 1000.0).toString(QStringLiteral("MM/dd/yyyy"));
    if (c.CaCO3 >= 0) {
        lines << ion("Alkalinity = ", sample.CACO3, c.CaCO3);
    } else {
        const QString co3 = c.CO3 < 0 ? QStringLiteral("0") : Number(sample.CO3);
        const QString hco3 = c.HCO3 < 0 ? QStringLiteral("0") : Number(sample.HCO3);
        const QString co3Meq = c.CO3 < 0 ? QStringLiteral("0") : Number(c.CO3);
        const QString hco3Meq = c.HCO3 < 0 ? QStringLiteral("0") : Number(c.HCO3);
        lines << QStringLiteral("Alkalinity = ") + co3 + QStringLiteral(" + ") + hco3 + QStringLiteral(" (") +
                     co3Meq + QStringLiteral(" + ") + hco3Meq + QStringLiteral(")");
    }
    lines << ion("S04 = ", sample.SO4, c.SO4) << ion("Cl = ", sample.Cl, c.Cl) << ion("Ca = ", sample.Ca, c.Ca)
          << ion("Mg = ", sample.Mg, c.Mg) << ion("Na = ", sample.Na, c.Na) << ion("K = ", sample.K, c.K);

    const int shortSide = std::min(viewport.width(), viewport.height());
    const double f = std::max(1.0, shortSide > 0 ? 800.0 / shortSide : 1.0);
    QFont font(PiperFontFamily());
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(static_cast<float>(30.0 * f))));
    painter->setFont(font);
    painter->setPen(QPen(QBrush(Qt::black), static_cast<int>(2.0f * sc), Qt::SolidLine));
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    const QFontMetrics fm = painter->fontMetrics();
    const int lh = fm.height();
    int widest = 0;
    for (int i = 0; i < 4; ++i)
        widest = std::max(widest, fm.horizontalAdvance(lines[i]));
    const double w = widest + 40;
    const double h = 10 * lh + 10;
    const double x = bestPoint.x();
    const double y = bestPoint.y();
    QPointF lead;
    QPointF topLeft;
    switch (bestRegion) {
    case 0:
        lead = QPointF(x - size, y - size);
        topLeft = QPointF(x - size - w, y - size - h);
        break;
    case 1:
        lead = QPointF(x + size, y - size);
        topLeft = QPointF(x + size, y - size - h);
        break;
    default:
        lead = QPointF(x + size, y + size);
        topLeft = QPointF(x + size, y + size);
        break;
    }
    painter->drawLine(QLineF(bestPoint, lead));
    painter->drawRoundedRect(QRectF(topLeft, QSizeF(w, h)), h / 20.0, h / 20.0, Qt::AbsoluteSize);
    painter->setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(QPointF(topLeft.x() + 15, topLeft.y() + lh - 5 + i * lh), lines[i]);
}

void XPiperSitesPlot::Render(QPainter* painter)
{
    DrawFrame(painter);
    DrawSamples(painter);
    DrawLegend(painter);
    if (m_buttonHeld == 1)
        DrawReadOut(painter);
}

void XPiperSitesPlot::SetPointer(const QPoint& position, bool held)
{
    m_mouseX = position.x();
    m_mouseY = position.y();
    m_buttonHeld = held ? 1 : 0;
}

QImage XPiperSitesPlot::GetImage()
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return QImage();
    QSize size;
    if (h > w)
        size = QSize(2000, h * 2000 / w);
    else
        size = QSize(w * 2000 / h, 2000);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Options().backgroundColor);
    {
        QPainter painter(&image);
        DrawFrame(&painter);
        DrawSamples(&painter);
        DrawLegend(&painter);
    }
    return image;
}

void XPiperSitesPlot::paintEvent(QPaintEvent* event)
{
    QPixmap pixmap(rect().size());
    pixmap.fill(Options().backgroundColor);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        Render(&painter);
    }
    QPainter widget(this);
    widget.drawPixmap(rect().topLeft(), pixmap);
    QWidget::paintEvent(event);
}

void XPiperSitesPlot::mousePressEvent(QMouseEvent* event)
{
    m_buttonHeld = 1;
    m_mouseX = event->x();
    m_mouseY = event->y();
    repaint();
    QWidget::mousePressEvent(event);
}

void XPiperSitesPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (m_buttonHeld == 1) {
        m_mouseX = event->x();
        m_mouseY = event->y();
        repaint();
    }
    QWidget::mouseMoveEvent(event);
}

void XPiperSitesPlot::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttonHeld = 0;
    repaint();
    if (!m_pickedSiteId.isEmpty())
        emit MouseReleased(m_pickedSiteId);
    QWidget::mouseReleaseEvent(event);
}

void XPiperSitesPlot::resizeEvent(QResizeEvent* event)
{
    repaint();
    emit Resized(event->size());
    QWidget::resizeEvent(event);
}
