#pragma once
// The frame both multi-chart windows stand on (surface-water stations and
// wells): a vertical stack of charts sharing one time axis above a table of
// the collection's charted sites. The frame keeps the stack (add above and
// below, move, remove, legend, scales, zoom, the mouse read-out, the
// alignment of the plot areas), the site table (on/off, colour and symbol
// per site, sorting, the delayed pick of the table's current row), the
// current site and its highlighting, the image and printout of the stack,
// and the window's state: the chart definitions, splitter sizes and the
// dubious-data flag in the collection's data object, geometry and header
// state in the settings file. A window for one kind of collection adds its
// chart kinds, how a site's curves are drawn, the site columns beyond the
// first three and what it asks of its owner item.
//
// Library quillmere_multicharts (the chart windows; over the collection views).
//
// Errors: nothing throws; warnings for the user go to XMessageSink.

#include "charts/combochart.h"
#include "map/xdialog.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QMenu;
class QMouseEvent;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidgetItem;
class QTimer;
class QVBoxLayout;
class QWidget;
class XChart;
class XTableWidget;

class XMultiChartWindow : public XDialog
{
    Q_OBJECT
public:
    // What one kind of window sets before the frame is built; the defaults
    // are the surface-water window's.
    struct Config
    {
        QString className = QStringLiteral("QuillmereSurfaceWaterCharts"); // settings group "Dialogs/<class>", print name
        QSize formSize = QSize(1012, 636);
        QString tableTabName = QStringLiteral("StationsTab");
        QString tableTabText = QStringLiteral("Stations");
        QString dubiousText = QStringLiteral("Dubuois Data");
        QString noSiteWarning = QStringLiteral("Pick a Station first!");
        QString siteIdColumnName = QStringLiteral("StationID"); // the column of @t
        // Every site-table column, "On" first, and one width per column.
        QStringList columnHeaders = {QStringLiteral("On"),           QStringLiteral("Color"),
                                     QStringLiteral("Symbol"),       QStringLiteral("Station ID"),
                                     QStringLiteral("Station Name"), QStringLiteral("Longitude"),
                                     QStringLiteral("Latitude"),     QStringLiteral("Station Group"),
                                     QStringLiteral("Station Type"), QStringLiteral("County")};
        QList<int> columnWidths = {24, 70, 70, 70, 150, 80, 80, 120, 70, 120};
        int siteIdColumn = 3;        // the column holding the site id
        bool dubiousAllowed = false; // the user holds right 14
        // The collection's stored state (owned by its data object, which
        // outlives the window: the window stores into it when it goes).
        QList<ComboChart>* charts = nullptr;
        QList<qint32>* splitterSizes = nullptr;
        bool* showDubious = nullptr;
    };

    // The symbol names; position i is QCustomPlot's scatter shape i.
    static QStringList SymbolNames();

    XMultiChartWindow(QWidget* parent, const Config& config, Qt::WindowFlags flags);
    ~XMultiChartWindow() override;

    // Called once by the owner after the window is shown.
    virtual void InitializeCharts();
    void ReplotAllCharts();

    // One image 2000 pixels wide of the charts that have a size in the
    // stack, 10 pixels apart.
    QImage RenderChartsImage();
    // The batch beginning the add-chart dialog completes: @t with one row
    // per charted site and one for the current site.
    QString SiteListPrefix() const;
    // The context menu of a chart as contextMenuRequest shows it (the
    // caller owns it).
    QMenu* ChartMenu(XChart* chart);

    // The charts in creation order, and in stack order.
    QList<XChart*> Charts() const { return m_charts; }
    QList<XChart*> StackedCharts() const;
    // The charts of one kind, in creation order.
    QList<XChart*> ChartsOfKind(int kind) const;
    XChart* CurrentChart() const { return m_currentChart; }
    void SetCurrentChart(XChart* chart) { m_currentChart = chart; }
    QString CurrentSiteId() const { return m_currentSiteId; }
    bool IsInitialised() const { return m_initialised; }
    QSplitter* ChartSplitter() const { return m_chartSplitter; }
    // Whether dubious records are drawn: the box is checked and the user
    // may see them.
    bool IncludeDubious() const;

    // Site rows: the id of a row (empty out of range), whether a site has a
    // row, and making a site's row the current, selected one (true when the
    // current row changed).
    QString GetRowSiteID(int row) const;
    bool HasSiteRow(const QString& siteId) const;
    bool SelectSiteRow(const QString& siteId);

    // Form.
    QSplitter* tabsplitter = nullptr;
    QTabWidget* ChartTabWidget = nullptr;
    QWidget* ChartsTab = nullptr;
    QVBoxLayout* ChartsVerticalLayout = nullptr;
    QTabWidget* TableTabWidget = nullptr;
    QWidget* TableTab = nullptr;
    XTableWidget* m_ControlTable = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* cbShowDubiousData = nullptr;
    QPushButton* pbPanto = nullptr;
    QPushButton* pbGoto = nullptr;
    QPushButton* pbAction = nullptr;
    QPushButton* buttonOk = nullptr;
    QAction* zoomOutAllAction = nullptr;
    QAction* saveChartAction = nullptr;
    QAction* printChartAction = nullptr;

signals:
    void dialogClosed();

public slots:
    void updateSettings();
    void accept() override;
    void reject() override;
    void AddChartAbove();
    void AddChartBelow();
    void MoveChartUp();
    void MoveChartDown();
    void MouseLeftChart();
    void MouseMovedInChart(QMouseEvent* event);
    void UpdateDataTable();
    void UpdateDataTable(QString siteId);
    void DisplayData();
    void ExportData();
    virtual void DisplayData(XChart* chart) = 0;
    virtual void ExportData(XChart* chart) = 0;
    void ShowLegend();
    void HideLegend();
    virtual void ShowDubiousChanged();
    void ControlTableClicked(int row, int column);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void ControlTableContextMenuRequest(QPoint pos);
    void TurnOffAllButThis();
    void YAxisRangeChanged();
    void contextMenuRequest(QPoint pos);
    void RemoveCurrentChart();
    virtual void UpdateMCL();
    void PantoClicked();
    void GoToClicked();
    void SaveImage();
    void Print_Clicked();
    void ResetClicked();
    void ZoomOut();
    void LogScale();
    void LinearScale();

protected:
    // What a chart to add is: the kind, analyte and production interval the
    // add-chart dialog gave, and where it goes in the stack.
    struct ChartRequest
    {
        int kind = -1;
        QString analyteId;
        int interval = 3;
        int index = 0;
    };

    // --- What a kind of window gives ----------------------------------------
    virtual bool HasSite(const QString& siteId) const = 0;
    // The sites both selected and shown, in the collection's order.
    virtual QStringList ChartedSites() const = 0;
    virtual bool IsSiteSelected(const QString& siteId) const = 0;
    virtual int SiteOn(const QString& siteId) const = 0;
    virtual void SetSiteOn(const QString& siteId, int on) = 0;
    virtual QColor SiteColor(const QString& siteId) const = 0;
    virtual void SetSiteColor(const QString& siteId, const QColor& color) = 0;
    virtual int SiteSymbol(const QString& siteId) const = 0;
    virtual void SetSiteSymbol(const QString& siteId, int symbol) = 0;
    // The site's map position; false when it has none.
    virtual bool SiteMapPosition(const QString& siteId, double* x, double* y) const = 0;
    // Has the owner item pick the site (map, tree, back to the window).
    virtual void PickSite(const QString& siteId) = 0;
    // Fills the columns from 3 on of a site's row.
    virtual void FillSiteColumns(int row, const QString& siteId) = 0;
    // Draws a site in every chart (no refit).
    virtual void DrawSiteCurves(const QString& siteId) = 0;
    // Drops the site's cached data (a removal with the drop flag).
    virtual void DropSiteData(const QString& /*siteId*/) {}
    // Runs the add-chart dialog with the prefix; false when cancelled.
    virtual bool AskChartToAdd(const QString& prefix, ChartRequest* request) = 0;
    // Builds a chart at request.index and draws the sites in it; null for a
    // kind the window does not build.
    virtual XChart* AddChart(const ChartRequest& request) = 0;
    // The chart of a stored definition, at the end of the stack, before the
    // frame applies the stored ranges; null for a kind the window does not
    // build.
    virtual XChart* BuildStoredChart(const ComboChart& stored) = 0;
    // The stack of a collection without stored charts.
    virtual void BuildDefaultStack() = 0;
    virtual void UpdateThresholdLines() {}
    // Kind-specific connections of a new chart.
    virtual void ConnectChart(XChart* /*chart*/) {}
    // The owner item's pick signal to the window's pick slot.
    virtual void ConnectPickSignal() {}

    // --- What the frame gives a kind of window -------------------------------
    // A new chart at the end of the stack, connected and time-linked.
    XChart* CreateChart(const QString& objectName, int chartType);
    // The same for a chart of one analyte, with the analyte's threshold.
    XChart* CreateParameterChart(const QString& objectName, int chartType, const QString& analyteId);
    // Chooses a stored measurement method in a chart's method box (its
    // first entry when the box lacks it) without the box reporting a change.
    static void SelectMeasurementMethod(XChart* chart, int methodId);
    // Selects the current site's curve in a chart without picking the site
    // again.
    void SelectCurrentCurve(XChart* chart);
    // The threshold line of every chart of a kind, labelled with the name of
    // the user's water-quality standard ("MCL" when it has none).
    void DrawThresholdLines(int kind);
    // Every curve and bar set takes the label of the site it is named after.
    void RelabelCurves(const std::function<QString(const QString&)>& labelOf);
    void SetupControlTable();
    // A site row at the top of the table (cellChanged and currentCellChanged
    // held back meanwhile), and its removal.
    void AddSiteRow(const QString& siteId);
    void RemoveSiteRow(const QString& siteId);
    // The site operations the owner item calls.
    bool AddSite(const QString& siteId);
    void AddSites(const QStringList& siteIds);
    void RemoveSite(const QString& siteId, bool dropData);
    void RemoveSites(const QStringList& siteIds, bool dropData);
    // Every chart loses the curve and the bars named after the site.
    void RemoveSiteCurves(const QString& siteId);
    // Highlights the current site's curves and bars in every chart.
    void HighlightCurrentSite();
    // A pick of the site on the map: the transient curves dropped, the site
    // drawn, highlighted and its row made current.
    void PickCurrentSite(const QString& siteId);
    // After a pick, before the replot (the well profile).
    virtual void AfterSitePicked() {}
    // Warns "Pick ... first!" and returns false without a current site.
    bool RequireCurrentSite();
    // Shows the chart's data table (its models already set) without the
    // columns of the given header titles, with its caption and window title.
    static void ShowChartDataTable(XChart* chart, const QStringList& hiddenTitles, const QString& label,
                                   const QString& title);
    void SetCurrentSiteId(const QString& siteId) { m_currentSiteId = siteId; }
    void RenumberColorPickers();
    void MarkDocumentChanged();
    // Work that may fetch site after site (a chart added, curves redrawn):
    // one action against the service, told once when it did not answer.
    void RunAsOneAction(const std::function<void()>& work);

    virtual void SaveSettings();
    virtual void RestoreSettings();
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    Config m_config;

private:
    // The current chart's legend shown or hidden, the settings kept.
    void SetLegendShown(bool shown);
    void BuildForm();
    void AddChartAt(int offset);
    void FlyToCurrentSite(bool zoom);
    // Runs step for each site under the program's progress display.
    void ForEachWithProgress(const QStringList& siteIds, const std::function<void(const QString&)>& step);
    QTableWidgetItem* SiteIdItem(int row) const;
    int RowOfSite(const QString& siteId) const;

    QStringList m_symbolNames;
    QSplitter* m_chartSplitter = nullptr;
    QList<XChart*> m_charts;
    XChart* m_currentChart = nullptr;
    QString m_currentSiteId;
    QTimer* m_tableTimer = nullptr;
    bool m_initialised = false;
    // While many sites are drawn in one go, the charts' common left margin
    // and their replot wait until the last is drawn: replotting after each
    // site would draw every earlier curve again.
    bool m_drawingMany = false;
    QList<bool> m_sortOrders;
};
