#pragma once
// What every Piper plot widget of the diagram dialogs does alike: paint the
// frame, the samples, the legend and (while a mouse button is held) the
// read-out through an off-screen pixmap; follow the mouse; report the picked
// id when the button is released; render the diagram as an image with the
// short side 2000 pixels. The legend rows and the read-out box have one
// layout for every plot; the subclasses say what they list and show.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class PiperDiagramPoints;
class PiperOptions;
class QPainter;

class XPiperPlotWidget : public QWidget
{
    Q_OBJECT
public:
    explicit XPiperPlotWidget(QWidget* parent);
    ~XPiperPlotWidget() override;

    // The diagram without a read-out.
    QImage GetImage();
    // What a paint draws, on any painter.
    void Render(QPainter* painter);
    // The id of the site or sample the last read-out showed.
    QString PickedId() const { return m_pickedId; }
    bool ButtonHeld() const { return m_buttonHeld != 0; }
    // Where the pointer is, as the mouse handlers store it (tests).
    void SetPointer(const QPoint& position, bool held);

    // Where the legend's second and third columns stand: the collections'
    // diagrams (975, 1175; 830, 1030 without ids) or the map layer's (1000
    // after the ids, 1200 after ids and names, else one step further left).
    enum class LegendLayout { Collection, Layer };
    void SetLegendLayout(LegendLayout layout) { m_legendLayout = layout; }
    // The legend headers' bold font: pixel size 30, or this point size.
    void SetLegendHeaderPointSize(int pointSize) { m_headerPointSize = pointSize; }

    virtual void DrawFrame(QPainter* painter);
    virtual void DrawSamples(QPainter* painter) = 0;
    virtual void DrawLegend(QPainter* painter) = 0;
    virtual void DrawReadOut(QPainter* painter) = 0;

signals:
    void Resized(QSize size);
    void MouseReleased(QString id);

protected:
    virtual const PiperOptions& Options() const = 0;

    // The legend's columns (diagram units) for the options' three switches.
    struct LegendColumns
    {
        bool id = false, name = false, comments = false;
        int nameX = 975, commentsX = 975;
        bool Any() const { return id || name || comments; }
    };
    static LegendColumns ColumnsOf(const PiperOptions& options, LegendLayout layout = LegendLayout::Collection);
    LegendColumns LegendColumnsOf(const PiperOptions& options) const { return ColumnsOf(options, m_legendLayout); }
    // One listed legend row: the symbol, its outline and fill, the texts.
    struct LegendEntry
    {
        int symbol = 0;
        QColor outline, color;
        QString id, name, comments;
    };
    // The most rows a legend lists; one more entry shows the three dots.
    static constexpr int kLegendRows = 30;
    // The legend in the diagram space: the entries top down (kLegendRows
    // at the most, the dots after them when there are more), then the
    // headers of the shown columns; nothing without an entry.
    void DrawLegendList(QPainter* painter, const LegendColumns& columns, const QColor& text,
                        const QVector<LegendEntry>& entries, const QString& idHeader, const QString& nameHeader) const;
    // One legend row at y: the symbol with the painter's pen and brush set
    // from the arguments, then the texts of the shown columns.
    static void DrawLegendRow(QPainter* painter, const LegendColumns& columns, int y, int symbol,
                              const QColor& outline, const QColor& color, const QColor& text, const QString& id,
                              const QString& name, const QString& comments);
    // The three dots after thirty rows.
    static void DrawLegendMore(QPainter* painter, int lineHeight);
    void DrawLegendHeaders(QPainter* painter, const LegendColumns& columns, const QColor& text, const QString& id,
                           const QString& name) const;
    // The read-out's alkalinity line and its six ion lines ("S04 = ", "Cl = ",
    // ... "K = ") of the concentrations (mg/L), each with its meq/L; a
    // carbonate species not reported (negative) reads "0".
    static QStringList IonLines(double CaCO3, double SO4, double Cl, double Ca, double Mg, double Na, double K,
                                double CO3, double HCO3);
    // The pointer in diagram units, in the square of the current space.
    QPointF PointerInDiagram(const QRect& square) const;
    // Blue circles on a sample's three points, dashed lines from the diamond
    // to the two triangles.
    static void DrawReadOutMarks(QPainter* painter, const PiperDiagramPoints& points, int size, float sc);
    // The rounded box of the read-out text: width from the first
    // widthLines lines, height heightLines lines, placed from the nearest
    // point by its region (0 cation: up left, 1 anion: up right, 2 diamond:
    // down right) with a leader line; viewport the painter's whole viewport.
    static void DrawReadOutBox(QPainter* painter, const QRect& viewport, float sc, const QStringList& lines,
                               int widthLines, int heightLines, const QPointF& point, int region, int size);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QString m_pickedId;
    int m_buttonHeld = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    LegendLayout m_legendLayout = LegendLayout::Collection;
    int m_headerPointSize = 0;
};

// A legend row's symbol of the given kind at row y, with the painter's pen
// and brush (any other kind draws nothing).
void DrawPiperLegendSymbol(QPainter* painter, int symbol, int y);
