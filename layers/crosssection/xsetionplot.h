#pragma once
// The geologic cross section along one baseline of a well collection: a
// frame with chainage across and elevation up, grid lines or ticks, the
// ground-surface line, and at each well its label, lithology column, screens,
// water level of the current time period and geophysical log curve, with the
// legend band below and the baseline's name above. The same drawing serves
// the screen (scale 1) and larger outputs, where every pixel length is
// multiplied by the scale.

#include "layers/wells/zlithology.h"

#include <QList>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

class CrossSectionBaseline;
class CrossSectionOption;
class QFontMetrics;
class QMouseEvent;
class QPainter;
class XStationItem;
class ZStationData;

class XSetionPlot : public QWidget
{
    Q_OBJECT
public:
    XSetionPlot(QWidget* parent, XStationItem* item);
    // With the collection's data object alone (no map visual: well labels
    // are drawn empty), as the output and the tests use it.
    XSetionPlot(QWidget* parent, ZStationData* data);

    // Takes the collection's baseline of that id; a shown one loads its
    // well data (under the wait cursor). Repaints.
    void SetCurrentBaseline(const QString& id);
    CrossSectionBaseline* CurrentBaseline() const { return m_baseline; }

    // The whole plot at the current scale into a painter of an output of
    // size w x h (white background drawn by the caller).
    void Paint(QPainter& painter, int w, int h);

    void BuildLegendList();
    bool PrepareScales(QPainter& painter, int w, int h);
    void DrawAxes(QPainter& painter, int w, int h);
    void DrawWellData(QPainter& painter, int w, int h);
    void DrawLegend(QPainter& painter, int w, int h);
    QTransform PlotTransform(double xmin, double xmax, double ymin, double ymax, int w, int h) const;
    static void DrawRotatedText(QPainter& painter, double x, double y, double angle, const QString& text);
    int TopMarginPixels() const;

    // --- Read-outs while a button is held ---------------------------------
    // What lies under the pointer at (x, y) of the widget (scale 1, output
    // w x h): the first hit of a lithology block, a screen, a water-level
    // symbol, else the elevation there; nothing outside the elevation range.
    struct Readout
    {
        enum Kind { None, Lithology, Screen, WaterLevel, Elevation } kind = None;
        QStringList lines;
        QString widest;      // the line the box is measured by
        QRectF highlight;    // outlined in blue; empty for the elevation
        QString wellId;      // the well of the feature hit
    };
    Readout ReadoutAt(int x, int y, int w, int h) const;
    // The read-out's box for a pointer at (x, y), opening to the left when
    // it would pass the right edge at width w.
    static QRectF ReadoutBox(const Readout& readout, const QFontMetrics& metrics, int x, int y, int w);
    void DrawReadout(QPainter& painter);
    QString HoveredWellId() const { return m_hoveredWellId; }

    // The right that opens a well's attribute dialog from the plot.
    static constexpr int WellAttributeRight = 11;
    // Runs the attribute dialog of a well of the collection; when it was
    // accepted, the collection's property pane shows the well and its map
    // layer is rebuilt.
    void OpenWellAttributes(const QString& wellId);

signals:
    // A right-button release over a well's feature, for a user with right 11
    // and a well of the collection: its attribute dialog opens now.
    void WellAttributesRequested(const QString& wellId);
    // The dialog changed the well's record and the views followed.
    void WellAttributesChanged(const QString& wellId);

public:
    // --- Output ------------------------------------------------------------
    // The page of the options in pixels: 96 dpi times the resolution step
    // (1 Normal to 4 Highest); millimetre pages (A4, A3, B4) converted.
    QSize OutputSize() const;
    // The plot at the output size, antialiased, without read-out; a null
    // image when one of that size cannot be allocated, or is beyond the
    // program's picture limit (then the message naming the size in *refused).
    QImage RenderImage(QString* refused = nullptr);
    // Writes the rendered plot as PNG, JPEG or TIFF, at quality 95, by the
    // chosen file-dialog filter (by the file's suffix when the filter names
    // none). False, with
    // the message for the user, when it cannot be rendered or written.
    bool SaveImage(const QString& fileName, const QString& filter, QString* why);
    // Writes the plot as SVG ("Cross Section", "Created by Quillmere
    // Explorer"); false, with the message, when the file cannot be written.
    bool RenderSvg(const QString& fileName, QString* why = nullptr);

    // --- The rules the drawing follows, for its callers and tests --------
    // The step of an axis over span (|max - min|) whose lines number
    // int(extent / step) + 1, halved in count (and the step doubled) while
    // they exceed limit; *count gets the final count.
    static double AxisStep(double span, double extent, int limit, int* count);
    // The legend of the intervals' codes against the pattern table.
    static void LegendEntries(const QList<ZLithology>& intervals, const QStringList& tableCodes,
                              const QStringList& tableDescriptions, QStringList* codes, QStringList* descriptions);
    // One drawn lithology block: consecutive intervals of one well site with
    // one code that touch within 0.05.
    struct Block
    {
        QString code;
        QString description;
        QString wellId;
        double groundSurface = 0;
        double chainage = 0;
        double top = 0;    // elevation
        double bottom = 0; // elevation
    };
    static QList<Block> MergeIntervals(const QList<ZLithology>& intervals);
    // Legend items per row for an output width (one at least).
    int LegendItemsPerRow(int w) const;
    // Passes of the label-headroom iteration in the last preparation.
    int HeadroomPasses() const { return m_headroomPasses; }
    // At most this many passes; the raised top stays within this many
    // elevation ranges above the padded maximum.
    static constexpr int MaxHeadroomPasses = 20;
    static constexpr double MaxHeadroomRanges = 4.0;

    double m_scale = 1.0;
    double m_dpi = 96.0;
    int m_leftMargin = 15;
    int m_rightMargin = 45;
    int m_bottomMargin = 35;
    int m_topMargin = 10;
    int m_legendHeight = 105;
    int m_fontPixelSize = 10;
    int m_legendItemWidth = 125;
    QStringList m_legendCodes;
    QStringList m_legendDescriptions;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Frame; // the plot area and the world-to-pixel scale of one paint
    Frame MakeFrame(int w, int h) const;
    CrossSectionOption& Options() const;
    QString HeadroomLabel(int wellId) const;
    QString DrawnLabel(int wellId) const;
    double WellGroundSurface(int wellId) const;
    int LegendBand() const;
    void ElevationRange(double* ymin, double* ymax) const;

    XStationItem* m_item = nullptr;
    ZStationData* m_data = nullptr;
    QString m_baselineId;
    CrossSectionBaseline* m_baseline = nullptr;
    int m_headroomPasses = 0;
    int m_pressed = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    QString m_hoveredWellId;
};
