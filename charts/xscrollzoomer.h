#pragma once
// The zoomer of every time-series chart: Qwt's zoomer plus scroll bars that
// move the zoomed window over the zoom base while the chart is zoomed in,
// two selected curves drawn with a wider pen, the pick of the curve
// nearest to a click (announced through FeaturePicked), and the still
// clicks and right-button releases on the canvas handed to the viewers'
// zoomers.

#include <qwt_plot_zoomer.h>

#include <QPen>
#include <QRect>

class QwtPlotCurve;
class ScrollBar;

class XScrollZoomer : public QwtPlotZoomer
{
    Q_OBJECT
public:
    // Where a scroll bar sits: on the side of its axis's scale or opposite.
    enum ScrollBarPosition { AttachedToScale = 0, OppositeToScale = 1 };
    // As Qt's scroll-bar policies: as needed, always off, always on.
    enum ScrollBarMode { AsNeeded = 0, AlwaysOff = 1, AlwaysOn = 2 };

    explicit XScrollZoomer(QWidget* canvas);
    ~XScrollZoomer() override;

    QwtPlotCurve* selectedCurve = nullptr;
    QPen savedPen;
    QwtPlotCurve* selectedSecondaryCurve = nullptr;
    QPen savedSecondaryPen;
    // Set while the mouse moves over the canvas and cleared on a press: a
    // release after a move is no click.
    bool moved = false;

    void setHScrollBarPosition(int position);
    void setVScrollBarPosition(int position);
    int hScrollBarPosition() const;
    int vScrollBarPosition() const;
    void setHScrollBarMode(int mode);
    void setVScrollBarMode(int mode);
    QWidget* cornerWidget() const { return m_cornerWidget; }
    // Null until the bar was first needed.
    ScrollBar* horizontalScrollBar() const;
    ScrollBar* verticalScrollBar() const;

    virtual void SelectCurve(QwtPlotCurve* curve);
    virtual void SelectSecondaryCurve(QwtPlotCurve* curve);
    virtual void setCornerWidget(QWidget* widget);
    virtual void updateScrollBars();
    virtual ScrollBar* scrollBar(Qt::Orientation orientation);
    virtual void layoutScrollBars(const QRect& rect);

    // The pickable curve nearest to the canvas point, if one lies within the
    // pick tolerance; FeaturePicked announces its title.
    QwtPlotCurve* PickNearestCurve(const QPoint& canvasPoint);
    // The largest distance in pixels at which a click still picks a curve:
    // the half-width of the window the curves search for segments (a tenth
    // of the visible width of the bottom axis).
    double PickTolerance() const;

    bool eventFilter(QObject* object, QEvent* event) override;

    // The pointer's read-out: x as the bottom axis labels it (a date on a
    // time axis), ", ", and y with two decimals.
    QwtText trackerTextF(const QPointF& position) const override;

signals:
    void FeaturePicked(QString id);

protected:
    void rescale() override;
    // A left press and release on the canvas without a move between them
    // (a click, not a drag), once Qwt has had the release; the position on
    // the canvas and the release's modifiers. Nothing here.
    virtual void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers);
    // A right-button release on the canvas once Qwt has had it (the zoom
    // back at its base). Nothing here.
    virtual void RightButtonReleased();

private slots:
    void scrollBarMoved(Qt::Orientation orientation, double minimum, double maximum);

private:
    struct ScrollData
    {
        ScrollBar* scrollBar = nullptr;
        int position = OppositeToScale;
        int mode = AsNeeded;
    };

    bool NeedScrollBar(Qt::Orientation orientation) const;
    int ScrollBarAxis(Qt::Orientation orientation) const;
    void UpdateScrollBar(Qt::Orientation orientation, bool needed);
    static void Select(QwtPlotCurve* curve, QwtPlotCurve** selected, QPen* saved);

    QWidget* m_cornerWidget = nullptr;
    ScrollData* m_hScrollData = nullptr;
    ScrollData* m_vScrollData = nullptr;
    bool m_inZoom = false;
    bool m_alignCanvasToScale[4] = {false, false, false, false};
    // The scale widgets' minimum border distances before zooming in, given
    // back when the zoom returns to its base.
    int m_minBorderDist[2][2] = {{0, 0}, {0, 0}};
};
