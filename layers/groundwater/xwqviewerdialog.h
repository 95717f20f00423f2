#pragma once
// The water-quality viewer of one well collection: for one analyte (and
// optionally one measurement method) each listed well's results as a curve,
// optionally the wells' water levels on the right axis and the current
// well's profile bar, the wells table of the collection's selected, shown
// wells, and the current well's results in the data table. Holders of
// right 17 mark single results as needing attention from the chart (the
// zoomer). Picks carrying caller id 1 are not for this viewer.
//
// It stands on the quality viewer base; its wells table and current well
// are XWellViewerCore's, as the other groundwater viewers' are.

#include "charts/xwqviewerdialogbase.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteviewer.h"
#include "layers/groundwater/xwellviewercore.h"
#include "service/welldata.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGWQData;
class DBGetMappedList;
class GWQModel;
class XGWQProxyModel;
class XPlotCurve;
class XStationItem;
class XWQPlot;
class chartOptions;

class XWQViewerDialog : public XWQViewerDialogBase, public XWellViewerCore, public XSiteViewer
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    // Picks announced with this caller id are ignored.
    enum { IgnoredCallerId = 1 };

    XWQViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XWQViewerDialog() override;

    XWQPlot* Chart() const { return m_chart; }
    GWQModel* DataModel() const { return m_dataModel; }
    DBGetMappedList* AnalyteList() const { return m_analytes; }
    // Clear while the viewer changes its table or follows a pick itself.
    bool IsArmed() const { return m_listening; }
    int UnitId() const { return m_unitId; }
    QString UnitAbbreviation() const { return m_unit; }
    // The id of the analyte the combo shows; empty when none maps.
    QString AnalyteId() const;
    chartOptions& Options() const { return ChartOptions(); }

    void BuildViewer(XStationItem* item);

    // A new fetch of the well's results of the current analyte (served from
    // the local cache store while fresh); the collection does not keep it.
    // While an analyte is applied, the wells the collection's download has
    // just fetched are taken from that download instead.
    QSharedPointer<DBGWQData> FetchGWQData(QString id);
    void DownloadAnalyteData();
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBGWQData> data);
    bool SelectCurve(QString id);
    bool HighlightCurve(QString title) override { return SelectCurve(title); }
    void RemoveFocusCurves() override;

    // What the collection asks of the viewer (XSiteViewer).
    void AddSites(const QStringList& ids) override { AddWells(ids); }
    void RemoveSites(const QStringList& ids, bool dropData) override { RemoveWellList(ids, dropData); }
    void SetCurrentSite(const QString& id, bool) override { WellPickedSlot(id.toInt(), CollectionCallerId); }
    // The viewer keeps the page of its current well until another is picked.
    void ClearCurrentSite() override {}
    void Refresh() override { RefreshPlot(); }

signals:
    void dialogClosed();

public slots:
    // Called by the collection item by name.
    bool AddWell(QString id) { return AddWellRow(id); }
    void AddWells(QStringList ids);
    void RemoveWells(QStringList ids);
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(QString id);
    bool RemoveWell(QString id, bool drop);
    bool RemoveWellList(QStringList ids, bool drop);
    void UpdateAliasColumn();
    void SyncWithCollection() override;
    void UpdateAnalyteList();
    void RefreshPlot();
    void RescaleAndReplot() override;
    void UpdateAxisScales();
    void UpdateGWLAxisScale() { ScaleLevelAxis(); }
    XPlotCurve* PlotWellCurve(QString id);
    XPlotCurve* PlotGWLCurve(QString id) { return AddLevelCurve(id); }
    void RemoveCurve(QString id) override;
    void RemoveCurves(QStringList ids) override;
    bool SelectWellRow(QString id);

    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    void setPlotSize();
    void TimePeriodChanged() override;
    void WellPickedSlot(int wellId, int CallerID);
    void MeasurementMethodChangedSlot(int index);
    void ControlTableValueChanged(int row, int column) { EditControlTableCell(row, column); }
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

    XPlotCurve* PlotMainCurve(const QString& id) override { return PlotWellCurve(id); }
    bool ShowsDubious() const override;
    void DropWellCurves(const QString& id) override;
    void DropCachedRecords(const QString& id) override;
    // Both axis scalings.
    void RescaleAxes() override;
    // The pick round trip's steps: the analyte list and the data table,
    // the axes, the profile and right axis, the curves.
    bool IgnoresPick(int callerId) const override { return callerId == IgnoredCallerId; }
    void PopulateSite(const QString& id) override;
    void ScaleAxesForSite() override { UpdateAxisScales(); }
    void SelectSiteCurves(const QString& id) override { SelectCurve(id); }
    void NotifyClosed() override { emit dialogClosed(); }

private:
    void TakeUnitOf(const QString& analyte);
    // The analyte curve of the results (black squares and unpickable for
    // the current well); null without points.
    XPlotCurve* BuildResultCurve(const QString& id, const DBGWQData& results, bool currentWell);
    XWellViewerParts::StyleColumns StyleColumnsOf() override;

    DBGetMappedList* m_analytes = nullptr;
    // The retrievers of the running application's download, by well id;
    // emptied when the application ends.
    XSiteCache<DBGWQData> m_applied;
    int m_unitId = 0;
    QString m_unit;
    XWQPlot* m_chart = nullptr;
    GWQModel* m_dataModel = nullptr;
    XGWQProxyModel* m_proxyModel = nullptr;
};
