/*
 * Draws a Piper diagram to the screen or into an image and supplies the shared legend and read-out
 * drawing. Painting and GetImage run the same frame, sample and legend steps; Render alone adds
 * the read-out, and only while a button is held. The mouse handlers store the pointer and the held
 * flag first and then repaint at once, so the drawing code finds the current state in the members.
 * Legend positions are diagram units, with y growing downwards.
 */
#include "layers/piper/xpiperplotwidget.h"

#include "charts/piperoptions.h"
#include "data/ximagelimit.h"
#include "data/xutility.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/piperdiagramspace.h"
#include "layers/piper/piperframe.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

namespace {
// Kinds 2, 4 and 6 are the filled circle, square and triangle; 3, 5 and 7 have the same shapes as
// outlines.
bool Filled(int symbol)
{
    return symbol == 2 || symbol == 4 || symbol == 6;
}
} // namespace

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
        // An equilateral triangle of side 20: its height is about 17.32, and 11.55 and 5.77 are
        // two thirds and one third of that, which puts the centroid on y before the casts to int.
        const QPoint corners[3] = {QPoint(810, int(y - 11.55)), QPoint(800, int(y + 5.77)),
                                   QPoint(820, int(y + 5.77))};
        painter->drawPolygon(corners, 3);
        break;
    }
    default:
        break;
    }
}

XPiperPlotWidget::XPiperPlotWidget(QWidget* parent) : QWidget(parent) {}

XPiperPlotWidget::~XPiperPlotWidget() = default;

void XPiperPlotWidget::DrawFrame(QPainter* painter)
{
    DrawPiperFrame(painter, Options());
}

void XPiperPlotWidget::Render(QPainter* painter)
{
    DrawFrame(painter);
    DrawSamples(painter);
    DrawLegend(painter);
    // Drawn last, so that the box covers the diagram and the legend.
    if (m_buttonHeld == 1)
        DrawReadOut(painter);
}

void XPiperPlotWidget::SetPointer(const QPoint& position, bool held)
{
    m_mouseX = position.x();
    m_mouseY = position.y();
    m_buttonHeld = held ? 1 : 0;
}

QImage XPiperPlotWidget::GetImage()
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return QImage();
    // The shorter side becomes 2000 and the other follows the widget's proportions: 600 by 400
    // gives 3000 by 2000, 400 by 600 gives 2000 by 3000. The check above keeps both divisors above
    // zero.
    const double wide = h > w ? 2000.0 : double(w) * 2000 / h;
    const double high = h > w ? double(h) * 2000 / w : 2000.0;
    // Asked before the image is allocated; a refusal returns a null image, which callers have to
    // test for.
    if (!XImageLimit::AllowsOrSays(wide, high))
        return QImage();
    const QSize size{int(wide), int(high)};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Options().backgroundColor);
    {
        // The inner block ends the painter before the image is returned; an image must not be
        // handed on while a painter is active on it.
        QPainter painter(&image);
        DrawFrame(&painter);
        DrawSamples(&painter);
        DrawLegend(&painter);
    }
    return image;
}

XPiperPlotWidget::LegendColumns XPiperPlotWidget::ColumnsOf(const PiperOptions& o, LegendLayout layout)
{
    LegendColumns c;
    c.id = o.showID;
    // The second column hangs on the showSampleDate switch, whatever text a caller lists there.
    c.name = o.showSampleDate;
    c.comments = o.showComments;
    // With ids and no names, the layer layout puts the comments at 1000; with names and no ids,
    // the names stand at 830 and the comments at 1000. A hidden column still gets an x, which the
    // drawing code ignores.
    if (layout == LegendLayout::Layer) {
        c.nameX = c.id ? 1000 : 830;
        c.commentsX = c.id && c.name ? 1200 : (c.id || c.name) ? 1000 : 830;
    } else if (c.id) {
        c.nameX = 975;
        c.commentsX = c.name ? 1175 : 975;
    } else {
        c.nameX = 830;
        c.commentsX = c.name ? 1030 : 830;
    }
    return c;
}

void XPiperPlotWidget::DrawLegendRow(QPainter* painter, const LegendColumns& columns, int y, int symbol,
                                     const QColor& outline, const QColor& color, const QColor& text,
                                     const QString& id, const QString& name, const QString& comments)
{
    // Width 0 makes a cosmetic pen, one pixel wide however the painter is scaled.
    painter->setPen(QPen(QBrush(outline), 0, Qt::SolidLine));
    if (Filled(symbol))
        painter->setBrush(QBrush(color, Qt::SolidPattern));
    else
        painter->setBrush(Qt::NoBrush);
    DrawPiperLegendSymbol(painter, symbol, y);
    // The symbol is finished, so the outline pen can give way to the text colour.
    painter->setPen(text);
    if (columns.id)
        painter->drawText(830, y + 11, id);
    if (columns.name)
        painter->drawText(columns.nameX, y + 11, name);
    if (columns.comments)
        painter->drawText(columns.commentsX, y + 11, comments);
}

void XPiperPlotWidget::DrawLegendList(QPainter* painter, const LegendColumns& columns, const QColor& text,
                                      const QVector<LegendEntry>& entries, const QString& idHeader,
                                      const QString& nameHeader) const
{
    // The legend is laid out in diagram units; below 800 pixels a side it
    // grows about its top-left corner as the read-out box's font does, so
    // its text stays readable on screen.
    const QRect viewport = painter->viewport();
    const int shortSide = std::min(viewport.width(), viewport.height());
    // A short side of 400 pixels gives a factor of 2; from 800 pixels up it stays 1, so the legend
    // is never shrunk here.
    const double grow = std::max(1.0, shortSide > 0 ? 800.0 / shortSide : 1.0);
    const PiperDiagramSpace space(painter);
    painter->save();
    // The three calls scale about the point (800, -990), which stays in place. With a factor of 2,
    // x 830 moves to 860 and y -927 to -864.
    painter->translate(800, -990);
    painter->scale(grow, grow);
    painter->translate(-800, 990);
    painter->setFont(QFont(PiperFontFamily(), 25, QFont::Normal));
    const int lh = painter->fontMetrics().height();
    int y = -927;
    for (int i = 0; i < entries.size(); ++i) {
        // Reached only by a 31st entry, so exactly thirty entries show no dots.
        if (i == kLegendRows) {
            DrawLegendMore(painter, lh);
            break;
        }
        const LegendEntry& e = entries.at(i);
        DrawLegendRow(painter, columns, y, e.symbol, e.outline, e.color, text, e.id, e.name, e.comments);
        y += lh;
    }
    // Must follow the rows, because the headers set a font of their own on the painter.
    if (!entries.isEmpty())
        DrawLegendHeaders(painter, columns, text, idHeader, nameHeader);
    painter->restore();
}

void XPiperPlotWidget::DrawLegendMore(QPainter* painter, int lineHeight)
{
    painter->setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine));
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    // The 31st row would have its y at 30 * lineHeight - 927, so the dots start 13 units above it,
    // level with the top of a circle or square there. The 30 has to match kLegendRows and the 940
    // the first row's y.
    for (int x : {800, 820, 840})
        painter->drawEllipse(x, 30 * lineHeight - 940, 10, 10);
}

void XPiperPlotWidget::DrawLegendHeaders(QPainter* painter, const LegendColumns& columns, const QColor& text,
                                         const QString& id, const QString& name) const
{
    QFont font(PiperFontFamily());
    font.setBold(true);
    // Zero, the initial value, selects the pixel size instead.
    if (m_headerPointSize > 0)
        font.setPointSize(m_headerPointSize);
    else
        font.setPixelSize(30);
    painter->setFont(font);
    painter->setPen(text);
    if (columns.id)
        painter->drawText(830, -960, id);
    if (columns.name)
        painter->drawText(columns.nameX, -960, name);
    if (columns.comments)
        painter->drawText(columns.commentsX, -960, QStringLiteral("Comments"));
}

QStringList XPiperPlotWidget::IonLines(double CaCO3, double SO4, double Cl, double Ca, double Mg, double Na,
                                       double K, double CO3, double HCO3)
{
    // Three significant digits: 0.01234 becomes "0.0123" and 1234 becomes "1.23e+03".
    auto number = [](double v) { return QString::number(v, 'g', 3); };
    auto ion = [&](const char* name, double mg, double meq) {
        return QString::fromLatin1(name) + number(mg) + QStringLiteral(" (") + number(meq) + QStringLiteral(")");
    };
    const PiperComposition c = ComputePiperComposition(CaCO3, SO4, Cl, Ca, Mg, Na, K, CO3, HCO3);
    QStringList lines;
    // A negative computed alkalinity selects the form with the two carbonate species. If c.CO3 is
    // negative, HCO3 is 120 and c.HCO3 is 1.97, the line reads "Alkalinity = 0 + 120 (0 + 1.97)".
    if (c.CaCO3 >= 0) {
        lines << ion("Alkalinity = ", CaCO3, c.CaCO3);
    } else {
        const QString zero = QStringLiteral("0");
        lines << QStringLiteral("Alkalinity = ") + (c.CO3 < 0 ? zero : number(CO3)) + QStringLiteral(" + ") +
                     (c.HCO3 < 0 ? zero : number(HCO3)) + QStringLiteral(" (") + (c.CO3 < 0 ? zero : number(c.CO3)) +
                     QStringLiteral(" + ") + (c.HCO3 < 0 ? zero : number(c.HCO3)) + QStringLiteral(")");
    }
    lines << ion("S04 = ", SO4, c.SO4) << ion("Cl = ", Cl, c.Cl) << ion("Ca = ", Ca, c.Ca) << ion("Mg = ", Mg, c.Mg)
          << ion("Na = ", Na, c.Na) << ion("K = ", K, c.K);
    return lines;
}

QPointF XPiperPlotWidget::PointerInDiagram(const QRect& square) const
{
    // An empty square yields the origin rather than a division by zero.
    if (square.width() <= 0 || square.height() <= 0)
        return QPointF();
    // The square spans x from -1100 to 1100 and y from -1000 to 1200, so its centre maps to (0,
    // 100). The cast to double comes before the division, which would otherwise drop the fraction.
    return QPointF(double(m_mouseX - square.left()) / square.width() * 2200 - 1100,
                   double(m_mouseY - square.top()) / square.height() * 2200 - 1000);
}

void XPiperPlotWidget::DrawReadOutMarks(QPainter* painter, const PiperDiagramPoints& points, int size, float sc)
{
    QPen marks(QBrush(Qt::blue), 0, Qt::SolidLine);
    marks.setWidthF(2.0 * double(sc));
    painter->setPen(marks);
    painter->setBrush(Qt::NoBrush);
    for (PiperDiagramPoints::Which which :
         {PiperDiagramPoints::Cation, PiperDiagramPoints::Anion, PiperDiagramPoints::Diamond}) {
        if (!points.Has(which))
            continue;
        const QPointF at = points.At(which);
        // drawEllipse takes the top-left corner, so half the size is subtracted to centre the
        // circle on the point.
        painter->drawEllipse(int(at.x() - size / 2.0), int(at.y() - size / 2.0), size, size);
    }
    QPen dashed(QBrush(Qt::black), 0, Qt::SolidLine);
    dashed.setDashPattern(QVector<qreal>::fromList(XUtility::GetDashPattern(2, sc)));
    painter->setPen(dashed);
    // Both lines start at the diamond point; without it neither is drawn.
    if (points.Has(PiperDiagramPoints::Diamond)) {
        if (points.Has(PiperDiagramPoints::Cation))
            painter->drawLine(QLineF(points.diamond, points.cation));
        if (points.Has(PiperDiagramPoints::Anion))
            painter->drawLine(QLineF(points.diamond, points.anion));
    }
}

void XPiperPlotWidget::DrawReadOutBox(QPainter* painter, const QRect& viewport, float sc, const QStringList& lines,
                                      int widthLines, int heightLines, const QPointF& point, int region, int size)
{
    const int shortSide = std::min(viewport.width(), viewport.height());
    // The same growth as the legend's: a short side of 400 pixels gives a font of 60 pixels.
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
    // Only the first widthLines lines are measured, while the loop at the end draws all of them;
    // the text fits only if the caller's two counts suit the list.
    for (int i = 0; i < widthLines && i < lines.size(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(lines[i]));
    const double w = widest + 40;
    const double h = heightLines * lh + 10;
    const double x = point.x();
    const double y = point.y();
    QPointF lead;
    QPointF topLeft;
    // The leader ends at the box corner nearest the point. For region 0 with the point (500, 400),
    // size 20 and a box of 200 by 100, lead is (480, 380) and the box starts at (280, 280).
    switch (region) {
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
    painter->drawLine(QLineF(point, lead));
    painter->drawRoundedRect(QRectF(topLeft, QSizeF(w, h)), h / 20.0, h / 20.0, Qt::AbsoluteSize);
    painter->setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(QPointF(topLeft.x() + 15, topLeft.y() + lh - 5 + i * lh), lines[i]);
}

void XPiperPlotWidget::paintEvent(QPaintEvent* event)
{
    QPixmap pixmap(rect().size());
    // A new pixmap has undefined content, so it is filled before anything is drawn.
    pixmap.fill(Options().backgroundColor);
    {
        // This painter has to end before the pixmap is copied to the widget below.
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

void XPiperPlotWidget::mousePressEvent(QMouseEvent* event)
{
    m_buttonHeld = 1;
    m_mouseX = event->x();
    m_mouseY = event->y();
    // repaint() paints before it returns, so the read-out for this position has been drawn by the
    // time the handler goes on.
    repaint();
    QWidget::mousePressEvent(event);
}

void XPiperPlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_buttonHeld == 1) {
        m_mouseX = event->x();
        m_mouseY = event->y();
        repaint();
    }
    QWidget::mouseMoveEvent(event);
}

void XPiperPlotWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the repaint, so Render leaves the read-out away. The handlers do not touch
    // m_pickedId, so the id from the last read-out can still be reported.
    m_buttonHeld = 0;
    repaint();
    if (!m_pickedId.isEmpty())
        emit MouseReleased(m_pickedId);
    QWidget::mouseReleaseEvent(event);
}

void XPiperPlotWidget::resizeEvent(QResizeEvent* event)
{
    repaint();
    emit Resized(event->size());
    QWidget::resizeEvent(event);
}
