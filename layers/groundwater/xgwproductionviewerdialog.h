#pragma once
// The production viewer of one well collection: each listed well's pumping
// rate as a stepped line (one level segment per production period), the
// wells' groundwater levels dotted on the right axis when the chart options
// choose them, the current well's profile at the right edge, the wells
// table and the current well's production periods in the data table.
//
// It shares the level viewer's table mechanics (XSiteViewerTable) and
// parts (XWellViewerParts). Unlike it, the table-events flag keeps its own
// table changes in AddWell and WellPickedSlot from reacting; there are no
// EDD or dynamic-level boxes and no SyncWithCollection; picks with caller
// id 0 are ignored.

#include "charts/xdataviewerdialog.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "service/welldata.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGWProductionData;
class GWProductionModel;
class GWProductionProxyModel;
class QLabel;
class QSplitter;
class XGWProductionPlot;
class XPlotCurve;
class XSiteViewerTable;
class XStationItem;
class XTabWidget;
class XTableView;
class XTableWidget;
class ZStationData;
class chartOptions;

class XGWProductionViewerDialog : public XDataViewerDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    XGWProductionViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XGWProductionViewerDialog() override;

    QString CurrentWellID() const { return m_currentWellID; }
    XGWProductionPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    XTableView* DataTable() const { return m_dataTable; }
    GWProductionModel* DataModel() const { return m_dataModel; }
    QLabel* DataHeaderLabel() const { return m_headerLabel; }
    bool IsReady() const { return m_ready; }
    bool TableEvents() const { return m_tableEvents; }

    XPlotCurve* PlotWellCurve(QString id) { return AddCurve(id); }
    void FillControlTable() { PopulateControlTable(); }
    bool SelectWellRow(QString id) { return SelectControlTableRow(id); }
    void RemoveCurrentWellCurve() { RemoveFocusCurves(); }

    void BuildViewer(XStationItem* item);
    QString ControlTableWellId(int row) const;
    bool IsWellListed(const QString& id) const;
    bool FillControlTableRow(int row, const WellData& well);
    void SetControlTableHeaders();
    void SaveSettings();
    void PlotCheckedWells(bool replot);
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBGWProductionData> data);
    void PlotCurrentWellGWLCurve(QString id);
    void DrawWellProfile(QString id);
    void RedrawWellProfile(QString id);
    bool SelectCurve(QString id);
    // The first listed curve with the title; with productionOnly one
    // without the right-axis mark.
    XPlotCurve* FindCurve(const QString& title, bool productionOnly) const;
    // The listed water-level curve (right-axis mark) with the title.
    XPlotCurve* FindGWLCurve(const QString& title) const;

    XPlotCurve* AddCurve(QString id) override;
    void PopulateControlTable() override;
    bool SelectControlTableRow(QString id) override;
    void CreateControlTable(QWidget* page) override;
    void RemoveFocusCurves() override;
    void RemoveAllCurves() override;

signals:
    void dialogClosed();

public slots:
    bool AddWell(QString id);
    void AddWells(QStringList ids);
    void RemoveWells(QStringList ids);
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(QString id);
    bool RemoveWell(QString id, bool drop);
    bool RemoveWellList(QStringList ids, bool drop);
    void UpdateAliasColumn();
    XPlotCurve* PlotGWLCurve(QString id);
    void UpdateGWLAxisScale();
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;
    void RemoveCurve(QString id) override;
    void RefreshPlot() override;
    void UpdatePlot() override;
    void RescalePlot() override;
    void RescaleAndReplot();
    void RescaleAndRefresh();

    void UpdateDataTable();
    void setPlotSize() override;
    void ReplotCurve(int WellID);
    virtual void TimePeriodChanged();
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void ControlTableClicked(int row, int column, int button, QPoint mousePos);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    void Export_Clicked() override;
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void ShowDubiousDataClicked() override;

private slots:
    void WellPickedSlot(int wellId, int CallerID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ZStationData* Data() const;
    chartOptions* Options() const;
    WellData* Well(const QString& id) const;
    bool LevelsChosen() const;
    // The stepped rate curve of the records (black and unpickable for the
    // current well); null without points.
    XPlotCurve* BuildProductionCurve(const QString& id, const DBGWProductionData& periods, bool currentWell);
    // The dotted level curve on the right axis; null without data or points.
    XPlotCurve* BuildLevelCurve(const QString& id, bool currentWell);
    void DeleteCurve(XPlotCurve* curve);
    // What the wells table's style columns change in this viewer.
    XWellViewerParts::StyleColumns StyleColumnsOf();
    void ForgetZoomerCurve(XPlotCurve* curve);
    void BringToFront(XPlotCurve* curve);
    bool ZoomedIn() const;
    void ResetZoomBase();
    void FlyToCurrentWell(bool zoom);

    XStationItem* m_item = nullptr;
    XGWProductionPlot* m_chart = nullptr;
    XTableWidget* m_controlTable = nullptr;
    GWProductionModel* m_dataModel = nullptr;
    GWProductionProxyModel* m_proxyModel = nullptr;
    XTableView* m_dataTable = nullptr;
    QSplitter* m_splitter = nullptr;
    XTabWidget* m_upperTabs = nullptr;
    XTabWidget* m_lowerTabs = nullptr;
    QWidget* m_chartPage = nullptr;
    QWidget* m_dataPage = nullptr;
    QLabel* m_headerLabel = nullptr;
    QString m_currentWellID;
    XSiteViewerTable* m_table = nullptr;
    QStringList m_symbolNames;
    bool m_ready = false;
    // Clear while the viewer changes the table itself (AddWell,
    // WellPickedSlot): row changes, clicks and picks then do nothing.
    bool m_tableEvents = false;
    bool m_drawsWellProfile = true;
};
