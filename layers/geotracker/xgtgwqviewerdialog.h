#pragma once
// The groundwater-quality viewer of one GeoTracker monitoring-well layer
// ("Groundwater Parameter Time Series [<layer>]"): one parameter (analyte)
// in one unit over time for the layer's selected wells, each switched on in
// the control table as a curve of its own style, a black curve for a
// picked well that is not selected, and the current well's results of
// every unit within the chart's time window in the data table.
//
// The parameter and unit lists come from the data service by SQL over the
// selected wells and the current one; the results through the layer's
// per-well retrievers. What the chart, the data table and the workbook show
// is the parameter applied last (chosen by the user, or at building): a
// pick refreshes the lists, and when that moves the parameter box to
// another entry nothing of it is drawn or tabled until the user chooses it.
//
// The layer calls it through XSiteViewer and by slot name; a pick travels
// through the item's FeaturePicked(id, -1) and comes back as
// WellPickedSignal, which runs the site viewer core's pick round trip.
//
// Library quillmere_geotracker.

#include "charts/xwqviewerdialogbase.h"
#include "layers/common/xsiteviewer.h"
#include "layers/common/xsiteviewercore.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGTGWQData;
class GTGWQModel;
class GTGWQProxyModel;
class GTWellRecord;
class XGTGWQPlot;
class XGTWellItem;
class XPlotCurve;
class XTableWidget;
class ZGTWells;
class chartOptions;

class XGTGWQViewerDialog : public XWQViewerDialogBase, public XSiteViewerCore, public XSiteViewer
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
    Q_PROPERTY(QString currentWellId READ CurrentWellId)
public:
    XGTGWQViewerDialog(QWidget* parent, XGTWellItem* item, Qt::WindowFlags flags);
    ~XGTGWQViewerDialog() override;

    // Makes the viewer the well layers' "Groundwater Parameter Time Series"
    // window.
    static void Register();

    enum { ColumnCount = 9 };

    QString CurrentWellId() const { return m_currentSite; }
    // The parameter the chart, the data table and the export show.
    QString AppliedParameter() const { return m_applied; }
    QString CurrentUnit() const { return m_currentUnit; }
    bool IsBuilt() const { return m_ready; }
    bool IsReady() const { return m_listening; }
    XGTGWQPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    GTGWQModel* DataModel() const { return m_model; }
    GTGWQProxyModel* Proxy() const { return m_proxy; }
    QStringList SymbolNames() const { return m_symbolNames; }

    void BuildViewer(XGTWellItem* item);
    // The well's results of the applied parameter (fetched when the layer
    // holds none); null without a parameter.
    QSharedPointer<DBGTGWQData> GetWellData(const QString& id);
    bool InsertControlTableRow(const GTWellRecord& well);
    bool PopulateControlRow(int row, const GTWellRecord& well);
    void SetupControlTable(QWidget* parent);

    // What the layer asks of the viewer (XSiteViewer).
    void AddSites(const QStringList& ids) override { AddWells(ids); }
    void RemoveSites(const QStringList& ids, bool dropData) override { RemoveWellList(ids, dropData); }
    void SetCurrentSite(const QString& id, bool) override { WellPickedSlot(id.toInt(), CollectionCallerId); }
    // The viewer keeps the page of its current well until another is picked.
    void ClearCurrentSite() override {}
    void SyncWithCollection() override;
    void Refresh() override { RefreshPlot(); }

signals:
    void dialogClosed();

public slots:
    // Called by the layer item by name.
    bool AddWell(QString id);
    void AddWells(QStringList ids);
    void RemoveWells(QStringList ids);
    bool RemoveWell(QString id, bool drop);
    bool RemoveWellList(QStringList ids, bool drop);
    bool InsertControlTableRow(QString id);
    bool RemoveControlTableRow(QString id);
    void UpdateAnalyteList();
    void UpdateUnitList();
    void ClearDataTable();
    void PopulateControlTable();
    QString getWellID(int row) const;
    bool isWellIDInControlTable(QString WellID) const;
    bool SetCurrentRowOnControlTable(QString WellID);

    // The chart.
    XPlotCurve* PlotWellCurve(QString id);
    void PlotPickedWellCurve(QString id, QSharedPointer<DBGTGWQData> retriever);
    void PlotAllCurves();
    XPlotCurve* FindCurve(QString title) const;
    bool SelectCurve(QString id);
    bool HighlightCurve(QString title) override { return SelectCurve(title); }
    void RemoveCurve(QString id) override;
    void RemoveCurves(QStringList ids) override;
    void RemoveHighlightMarkers();
    void UpdateAxisScales();
    void RescaleAndReplot();
    void RefreshChart();
    void RefreshPlot() { XWQViewerDialogBase::RefreshPlot(); }

    void UpdateDataTable() { TablePicked(); }
    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    void setPlotSize();
    void WellPickedSlot(int wellId, int CallerID);
    void Analyte_Clicked(int index);
    void Unit_Clicked(int index);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void TimePeriodChanged() override;
    void Export_Clicked() override;
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The site viewer core's hooks; no caller id is ignored.
    const XSiteCollectionState& State() const override;
    bool HoldsSite(const QString& id) const override { return Well(id) != nullptr; }
    bool IgnoresPick(int) const override { return false; }
    // The lists over the new current well and its results.
    void PopulateSite(const QString& id) override;
    void ScaleAxesForSite() override { UpdateAxisScales(); }
    void SelectSiteCurves(const QString& id) override { SelectCurve(id); }
    void SendPick(const QString& id) override;
    bool SitePosition(const QString& id, double* x, double* y) const override;
    QString PickFirstText() const override;
    void NotifyClosed() override { emit dialogClosed(); }
    void DropSiteRecords(const QString& id) override;

private:
    ZGTWells* Data() const;
    GTWellRecord* Well(const QString& id) const;
    chartOptions& Options() const;
    // The selected wells' ids in key order (none while the legend entry is
    // off, as the table lists them).
    QList<qint32> SelectedWellIds() const;
    // One list through the service into the box, the remembered entry kept
    // when still offered.
    void FillList(QComboBox* box, const QString& sql);
    // The parameter used for the unit list and a unit choice: the applied
    // one, else the box's.
    QString ListedParameter() const;
    // The parameter's or unit's choice drawn: every curve again, the
    // current well's table and curve, the scales.
    void Redraw();
    // The curve of the results in the current unit; null without one.
    XPlotCurve* BuildCurve(const QString& id, const DBGTGWQData& results, bool picked);
    void ApplyTitles();
    // The map's pick when it is one of this layer's wells; empty otherwise.
    QString PickOfThisLayer() const;

    XGTWellItem* m_item = nullptr;
    QString m_currentUnit;
    QString m_applied;
    QStringList m_symbolNames;
    XTableWidget* m_controlTable = nullptr;
    GTGWQModel* m_model = nullptr;
    GTGWQProxyModel* m_proxy = nullptr;
    XGTGWQPlot* m_chart = nullptr;
    // The results the data table shows, kept while it shows them.
    QSharedPointer<DBGTGWQData> m_shown;
};
