#pragma once
// What a painter drew, as the Piper tests check it: the drawing is recorded
// into a QPicture (2200 x 2200 device units, so the diagram space maps one
// unit to one unit), then played back onto a device whose paint engine
// writes down every primitive in the painter's own coordinates, with the pen
// and brush it was drawn with and, for text, the device anchor and turn.

#include <QBrush>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QPointF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace pipertest {

struct Drawn
{
    enum Kind { Line, Rect, Ellipse, Polygon, Text };
    Kind kind = Line;
    QVector<QPointF> points; // line ends, rect/ellipse top-left and size, polygon corners
    QPen pen;
    QBrush brush;
    QString text;
    QPointF anchor; // text: device position of its origin
    double turn = 0; // text: degrees, clockwise on screen
    QFont font;
};

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(Drawn::Line, {lines[i].p1(), lines[i].p2()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(Drawn::Rect, {rects[i].topLeft(), QPointF(rects[i].width(), rects[i].height())});
    }
    void drawEllipse(const QRectF& r) override
    {
        Add(Drawn::Ellipse, {r.topLeft(), QPointF(r.width(), r.height())});
    }
    // QPainter hands wide or dashed lines over as two-point polylines.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QVector<QPointF> corners;
        for (int i = 0; i < count; ++i)
            corners << points[i];
        Add(mode == PolylineMode && count == 2 ? Drawn::Line : Drawn::Polygon, corners);
    }
    // And rectangles as closed paths of four sides.
    void drawPath(const QPainterPath& path) override
    {
        if (path.elementCount() == 5) {
            const QRectF r = path.boundingRect();
            Add(Drawn::Rect, {r.topLeft(), QPointF(r.width(), r.height())});
            return;
        }
        QVector<QPointF> corners;
        for (int i = 0; i < path.elementCount(); ++i)
            corners << QPointF(path.elementAt(i));
        Add(corners.size() == 2 ? Drawn::Line : Drawn::Polygon, corners);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        Drawn d = Make(Drawn::Text, {p});
        d.text = item.text();
        d.anchor = m_transform.map(p);
        d.turn = std::atan2(m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;
        d.font = m_font;
        drawn.append(d);
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    QVector<Drawn> drawn;

private:
    Drawn Make(Drawn::Kind kind, const QVector<QPointF>& points) const
    {
        Drawn d;
        d.kind = kind;
        d.points = points;
        d.pen = m_pen;
        d.brush = m_brush;
        return d;
    }
    void Add(Drawn::Kind kind, const QVector<QPointF>& points) { drawn.append(Make(kind, points)); }

    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QVector<Drawn>& Drawings() { return m_engine.drawn; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 2200;
        case PdmWidthMM:
        case PdmHeightMM:
            return 582;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 32;
        }
    }

private:
    mutable RecordingEngine m_engine;
};

// Records draw(painter) through a QPicture and gives back what was drawn;
// the painter starts with the viewport of a device of that size.
inline QVector<Drawn> Record(const std::function<void(QPainter*)>& draw, const QSize& device = QSize(2200, 2200))
{
    QPicture picture;
    picture.setBoundingRect(QRect(QPoint(0, 0), device));
    {
        QPainter painter(&picture);
        painter.setViewport(0, 0, device.width(), device.height());
        painter.setWindow(0, 0, device.width(), device.height());
        draw(&painter);
    }
    RecordingDevice recorder;
    {
        QPainter painter(&recorder);
        picture.play(&painter);
    }
    return recorder.Drawings();
}

inline QVector<Drawn> OfKind(const QVector<Drawn>& drawn, Drawn::Kind kind)
{
    QVector<Drawn> result;
    for (const Drawn& d : drawn)
        if (d.kind == kind)
            result << d;
    return result;
}

// The widget pixel of a diagram point, in the centred square a plot paints.
inline QPoint DiagramPixel(const QWidget* plot, const QPointF& at)
{
    const int side = std::min(plot->width(), plot->height());
    const int left = (plot->width() - side) / 2;
    const int top = (plot->height() - side) / 2;
    return QPoint(left + int((at.x() + 1100) / 2200 * side), top + int((at.y() + 1000) / 2200 * side));
}

} // namespace pipertest
