#pragma once
// One time-series chart of a multi-chart window, drawn with QCustomPlot:
// graphs (lines with symbols) and stacked bars by name, an optional
// measurement-method selector, a data-table dialog, a mouse read-out of date
// and value, a vertical cursor line the window moves across all its charts,
// and a horizontal threshold line. Keys are seconds since 1970-01-01 UTC.

#include <QColor>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcustomplot.h>

class QAbstractItemModel;
class QComboBox;
class QFrame;
class QGridLayout;
class QSortFilterProxyModel;
class TableViewDialog;
class ZPoint2D;

class XChart : public QWidget
{
    Q_OBJECT
public:
    XChart(QWidget* parent, int chartType);
    ~XChart() override;

    QCPGraph* graph = nullptr;
    QCPBars* bars = nullptr;
    int chartType;
    bool xRangeSet = false;
    bool yRangeSet = false;
    int interval = 3;
    double threshold = -999999;
    QString analyteId;
    QComboBox* cbMeasurementMethod = nullptr;
    QGridLayout* Layout = nullptr;
    QGridLayout* FrameLayout = nullptr;
    QFrame* Frame = nullptr;
    QCustomPlot* customPlot = nullptr;

    virtual void SetDataModels(QAbstractItemModel* sourceModel, QSortFilterProxyModel* proxyModel);
    virtual void HideDataTableColumns(QList<int> columns);
    virtual void InitializeChart();
    virtual void SetXAxisLabel(QString label);
    virtual void SetYAxisLabel(QString label);
    virtual void ShowXTickLabels(bool show);
    virtual void ShowYTickLabels(bool show);
    virtual void SetXRange(double lower, double upper);
    virtual void SetYRange(double lower, double upper);
    virtual QCPGraph* AddGraph(QString name, QString legendName, QList<ZPoint2D*> points, QColor color,
                               int scatterShape);
    // AddGraph with the points as QCustomPlot holds them: a window that
    // draws one series on several charts builds them once, and every chart
    // shares the one vector.
    QCPGraph* AddGraphData(const QString& name, const QString& legendName, const QVector<QCPGraphData>& data,
                           const QColor& color, int scatterShape);
    virtual QCPGraph* FindGraph(QString name);
    virtual void RemoveGraph(QString name);
    virtual void RemoveGraph(QCPGraph* graph);
    virtual void SelectGraph(QString name);
    virtual void DeselectAllGraphs();
    virtual QMap<QString, QCPGraph*> Graphs();
    virtual QMap<QString, QCPBars*> Bars();
    virtual QCPBars* AddBars(QString name, QString legendName, QStringList stackOrder, int index,
                             QList<ZPoint2D*> points, QColor color, double width);
    virtual QCPBars* FindBars(QString name);
    virtual void RemoveBars(QString name);
    virtual void RemoveBars(QCPBars* bars);
    virtual void SelectBars(QString name);
    virtual void DeselectAllBars();
    virtual void LinkXRange(XChart* other);
    virtual void UnlinkXRange(XChart* other);
    virtual void ScanValueRanges();

    void ShowDataTable(QList<int> hiddenColumns);
    void SetDataTableLabel(QString text);
    QRectF GetDataBounds();
    void SetThresholdLine(double value, QString label);
    void UpdateThresholdValue();
    void DrawCursorLine(QMouseEvent* event);
    void RemoveCursorLine();
    static QString ChartTypeKey(int chartType);
    // The analyte id text (empty by default).
    QString GetAnalyteId() const { return analyteId; }
    // The measurement-method id of the selector's current entry as text; "0"
    // without a selector or when the entry carries no id.
    QString GetMeasurementMethodId() const;

    TableViewDialog* DataTableDialog() const { return dataTableDialog; }
    QAbstractItemModel* SourceModel() const { return sourceModel; }
    QSortFilterProxyModel* ProxyModel() const { return proxyModel; }
    QCPItemText* ReadOutLabel() const { return readOutLabel; }
    QCPItemText* ThresholdLabel() const { return thresholdLabel; }
    QCPItemStraightLine* CursorLine() const { return cursorLine; }
    QCPItemStraightLine* ThresholdLine() const { return thresholdLine; }

signals:
    void GraphSelected(QString name);
    void BarSelected(QString name);
    void ResizedSignal();
    void MouseLeft();
    void MeasurementMethodChangedSignal(XChart* chart, int methodId);

protected:
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void mouseWheel();
    void mouseRelease(QMouseEvent* event);
    void mousePress();
    void mouseMove(QMouseEvent* event);
    void graphSelected();
    void barSelected();
    void MeasurementMethodChangedSlot(int index);

private:
    Qt::Orientations DragOrZoomOrientation() const;
    // Deletes a plot item (if any) and forgets it.
    template <typename Item>
    void RemoveItem(Item*& item)
    {
        if (item)
            customPlot->removeItem(item);
        item = nullptr;
    }

    QMap<QString, QCPGraph*> graphMap;
    QMap<QString, QCPBars*> barsMap;
    TableViewDialog* dataTableDialog = nullptr;
    QAbstractItemModel* sourceModel = nullptr;
    QSortFilterProxyModel* proxyModel = nullptr;
    QCPItemText* readOutLabel = nullptr;
    QCPItemText* thresholdLabel = nullptr;
    QCPItemStraightLine* cursorLine = nullptr;
    QCPItemStraightLine* thresholdLine = nullptr;
};
