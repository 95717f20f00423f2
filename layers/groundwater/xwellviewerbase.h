#pragma once
// What the level, production and well-efficiency viewers do alike around
// their own curves: the wells table of the collection's selected, shown
// wells (rows, clicks, picks, style headers, selection), the listening flag
// that keeps the viewer's own table changes from reacting, the zoom base and
// rescaling, Goto and Pan To, the report export and the settings kept on
// closing.

#include "charts/xdataviewerdialog.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "service/welldata.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QLabel;
class QSplitter;
class XSiteViewerTable;
class XStationItem;
class XTableView;
class XTableWidget;
class XTimeSeriesPlot;
class ZStationData;
class chartOptions;

class XWellViewerBase : public XDataViewerDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    // withHeaderStates: the settings keep the tables' header states too.
    XWellViewerBase(QWidget* parent, Qt::WindowFlags flags, bool withHeaderStates);
    ~XWellViewerBase() override;

    QString CurrentWellID() const { return m_currentWellID; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    XTableView* DataTable() const { return m_dataTable; }
    QLabel* DataHeaderLabel() const { return m_headerLabel; }
    QSplitter* Splitter() const { return m_splitter; }
    bool IsReady() const { return m_ready; }
    bool IsListening() const { return m_listening; }

    void FillControlTable() { PopulateControlTable(); }
    bool SelectWellRow(QString id) { return SelectControlTableRow(id); }
    void RemoveCurrentWellCurve() { RemoveFocusCurves(); }

    QString ControlTableWellId(int row) const;
    bool IsWellListed(const QString& id) const;
    // One row from the well and this viewer's display fields.
    virtual bool FillControlTableRow(int row, const WellData& well) = 0;
    void SetControlTableHeaders();
    void SaveSettings();

    void PopulateControlTable() override;
    bool SelectControlTableRow(QString id) override;
    void CreateControlTable(QWidget* page) override;
    void RemoveFocusCurves() override;
    void RemoveAllCurves() override;

signals:
    void dialogClosed();

public slots:
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(QString id);
    void UpdateAliasColumn();
    void RefreshPlot() override;
    // UpdateAxisScales, a replot and the zoom base.
    void RescaleAndReplot();
    // UpdateAxisScales and RefreshPlot.
    void RescaleAndRefresh();
    void UpdatePlot() override;
    void RescalePlot() override;
    void UpdateDataTable();
    void setPlotSize() override;
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void ControlTableClicked(int row, int column, int button = 1, QPoint mousePos = QPoint());
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableHeaderClicked(int column);
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;

protected:
    // The map's wait cursor for the life of the object.
    using WaitCursor = XSiteCollectionItem::WaitCursor;
    static bool HasRight(int right);
    static void MarkModified();

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    ZStationData* Data() const;
    WellData* Well(const QString& id) const;
    // What the wells table's style columns change in this viewer.
    virtual XWellViewerParts::StyleColumns StyleColumnsOf() = 0;
    // The common part of the style columns: table, rows, collection, chart.
    XWellViewerParts::StyleColumns BaseStyleColumns();
    // An edit of a wells-table cell once the viewer is ready: column 0
    // switches the well's curves (PlotWellCurves, the main one selected, or
    // RemoveCurve) and stores the flag in the well's field on, then the axes
    // (RescaleAxes and the zoom base) unless zoomed in; columns 1 to 3 go to
    // the style columns.
    void EditControlTableCell(int row, int column, int WellData::*on);
    // Accepted chart options on the chart: title, grid, axis titles, canvas
    // colour, and the curves' symbols in the options' size.
    void ApplyChartOptions(const chartOptions& options);
    // The well's curves of this viewer, the main one returned.
    virtual XPlotCurve* PlotWellCurves(const QString& id);
    // The axis scalings that follow a change of the plotted wells.
    virtual void RescaleAxes();
    void ForgetZoomerCurve(XPlotCurve* curve);
    bool ZoomedIn() const;
    void ResetZoomBase();
    // "No data to be exported!" without curves; else the registered report
    // of the kind (or fallback's).
    void ExportReport(int report, const std::function<QDialog*(Qt::WindowFlags flags)>& fallback);
    // The symbol names, the current well from the pick (when the collection
    // holds it), the pages with the chart that makeChart builds on its page,
    // and the wells table.
    XWellViewerParts::Pages StartBuilding(XStationItem* item,
                                          const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart);
    // The data table on the lower tabs over proxy, sorted by its first column.
    void CreateDataTable(const XWellViewerParts::Pages& pages, QAbstractItemModel* proxy, const QList<int>& widths);
    // Stops the pick timer and frees the curves (a destructor's first steps).
    void TearDown();

    XStationItem* m_item = nullptr;
    XTableWidget* m_controlTable = nullptr;
    XTableView* m_dataTable = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_chartPage = nullptr;
    QWidget* m_dataPage = nullptr;
    QLabel* m_headerLabel = nullptr;
    QString m_currentWellID;
    XSiteViewerTable* m_table = nullptr;
    QStringList m_symbolNames;
    bool m_ready = false;
    // Clear while the viewer changes the table itself (AddWell,
    // WellPickedSlot): row changes, clicks and picks then do nothing.
    bool m_listening = false;
    bool m_drawsWellProfile = true;

private:
    void FlyToCurrentWell(bool zoom);
    bool m_withHeaderStates = false;
};
