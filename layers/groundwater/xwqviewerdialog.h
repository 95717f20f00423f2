#pragma once
// The water-quality viewer of one well collection: for one analyte (and
// optionally one measurement method) each listed well's results as a curve,
// optionally the wells' water levels on the right axis and the current
// well's profile bar, the wells table of the collection's selected, shown
// wells, and the current well's results in the data table. Holders of
// right 17 mark single results as needing attention from the chart (the
// zoomer). Picks carrying caller id 1 are not for this viewer.
//
// It stands on the quality viewer base, not on XWellViewerBase, so the
// wells-table mechanics are its own, built from XWellViewerParts and
// XSiteViewerTable as the other groundwater viewers build theirs.

#include "charts/xwqviewerdialogbase.h"
#include "layers/common/xsitedownloads.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "service/welldata.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGWQData;
class DBGetMappedList;
class GWQModel;
class QLabel;
class QSplitter;
class XGWQProxyModel;
class XPlotCurve;
class XSiteViewerTable;
class XStationItem;
class XTableView;
class XTableWidget;
class XWQPlot;
class ZStationData;
class chartOptions;

class XWQViewerDialog : public XWQViewerDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    // Picks announced with this caller id are ignored.
    enum { IgnoredCallerId = 1 };

    XWQViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XWQViewerDialog() override;

    QString CurrentWellID() const { return m_currentWellID; }
    XWQPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    XTableView* DataTable() const { return m_dataTable; }
    GWQModel* DataModel() const { return m_dataModel; }
    QLabel* DataHeaderLabel() const { return m_headerLabel; }
    DBGetMappedList* AnalyteList() const { return m_analytes; }
    bool IsArmed() const { return m_armed; }
    bool IsReady() const { return m_ready; }
    int UnitId() const { return m_unitId; }
    QString UnitAbbreviation() const { return m_unit; }
    // The id of the analyte the combo shows; empty when none maps.
    QString AnalyteId() const;
    chartOptions& Options() const;

    void BuildViewer(XStationItem* item);
    void CreateControlTable(QWidget* page);
    void FillControlTable();
    bool FillControlTableRow(int row, const WellData& well);
    void SetControlTableHeaders();
    void SaveSettings();
    QString ControlTableWellId(int row) const;
    bool IsWellListed(const QString& id) const;

    // A new fetch of the well's results of the current analyte (served from
    // the local cache store while fresh); the collection does not keep it.
    // While an analyte is applied, the wells the collection's download has
    // just fetched are taken from that download instead.
    QSharedPointer<DBGWQData> FetchGWQData(QString id);
    void DownloadAnalyteData();
    void PlotCheckedWells();
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBGWQData> data);
    void PlotCurrentWellGWLCurve(QString id);
    void DrawWellProfile(QString id);
    void RedrawWellProfile(QString id);
    bool SelectCurve(QString id);
    bool HighlightCurve(QString title) override { return SelectCurve(title); }
    void RemoveFocusCurves() override;

signals:
    void dialogClosed();

public slots:
    // Called by the collection item by name.
    bool AddWell(QString id);
    void AddWells(QStringList ids);
    void RemoveWells(QStringList ids);
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(QString id);
    bool RemoveWell(QString id, bool drop);
    bool RemoveWellList(QStringList ids, bool drop);
    void UpdateAliasColumn();
    void SyncWithCollection();
    void UpdateAnalyteList();
    void RefreshPlot();
    void RescaleAndReplot();
    void UpdateAxisScales();
    void UpdateGWLAxisScale();
    XPlotCurve* PlotWellCurve(QString id);
    XPlotCurve* PlotGWLCurve(QString id);
    void RemoveCurve(QString id) override;
    void RemoveCurves(QStringList ids) override;
    bool SelectWellRow(QString id);

    void UpdateDataTable();
    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    void setPlotSize();
    void TimePeriodChanged();
    void WellPickedSlot(int wellId, int CallerID);
    void MeasurementMethodChangedSlot(int index);
    void ControlTableClicked(int row, int column, int button, QPoint mousePos);
    void ControlTableHeaderClicked(int col);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void ReplotCurve(int WellID);
    void Analyte_Clicked(int index);
    void ShowDubiousDataClicked() override;
    void Export_Clicked() override;
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZStationData* Data() const;
    WellData* Well(const QString& id) const;
    bool LevelsChosen() const;
    bool ZoomedIn() const;
    void ResetZoomBase();
    void TakeUnitOf(const QString& analyte);
    // The analyte curve of the results (black squares and unpickable for
    // the current well); null without points.
    XPlotCurve* BuildResultCurve(const QString& id, const DBGWQData& results, bool currentWell);
    // The dotted level curve on the right axis; null without data or points.
    XPlotCurve* BuildLevelCurve(const QString& id, bool currentWell);
    XWellViewerParts::StyleColumns StyleColumnsOf();
    void ForgetZoomerCurve(XPlotCurve* curve);
    void FlyToCurrentWell(bool zoom);

    XStationItem* m_item = nullptr;
    QString m_currentWellID;
    DBGetMappedList* m_analytes = nullptr;
    // The retrievers of the running application's download, by well id;
    // emptied when the application ends.
    XSiteCache<DBGWQData> m_applied;
    int m_unitId = 0;
    QString m_unit;
    XWQPlot* m_chart = nullptr;
    XTableWidget* m_controlTable = nullptr;
    XSiteViewerTable* m_table = nullptr;
    XTableView* m_dataTable = nullptr;
    GWQModel* m_dataModel = nullptr;
    XGWQProxyModel* m_proxyModel = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_chartPage = nullptr;
    QWidget* m_wellsPage = nullptr;
    QWidget* m_dataPage = nullptr;
    QLabel* m_headerLabel = nullptr;
    QStringList m_symbolNames;
    bool m_drawsWellProfile = true;
    bool m_armed = false;
    bool m_ready = false;
};
