#pragma once
// What the stream-flow, effluent and water-parameter viewers of a station
// collection do alike, on either chart base (the time-series and the
// water-quality dialog), on top of the site viewer core (the current
// station, its debounced picks and the pick round trip, the pages, Zoom To
// and Pan To, the settings kept on closing, the teardown): the shell
// (settings group, the station table and its signals, the item's
// connection), the control table's edits and header clicks, and the
// collection's additions, removals and synchronisation. Each viewer adds
// its series' curves, axes and data table through the hooks below and lists
// the slots the station item calls by name. The viewer's own picks carry
// its caller id and are not passed back to it, so a pick from its table
// runs the round trip before it goes to the item.

#include "layers/common/xsiteviewer.h"
#include "layers/common/xsiteviewercore.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QCloseEvent;
class QLabel;
class QSplitter;
class QWidget;
class XBaseTableModel;
class XPlotCurve;
class XSWStationItem;
class XSWStationPlot;
class XSWViewerStations;
class XTabWidget;
class XTableView;
class XTableWidget;
class ZSWStationData;
class chartOptions;

template <class Dialog>
class XSWViewerDialog : public Dialog, public XSiteViewerCore, public XSiteViewer
{
public:
    ~XSWViewerDialog() override;

    // What the collection asks of the viewer (XSiteViewer), through the
    // slots the station item calls by name.
    void AddSites(const QStringList& ids) override { AddStations(ids); }
    void RemoveSites(const QStringList& ids, bool dropData) override { RemoveStations(ids, dropData); }
    void SetCurrentSite(const QString& id, bool) override { FeaturePicked(id.toInt(), CollectionCallerId); }
    void ClearCurrentSite() override { ClearDataTable(); }
    void Refresh() override { Replot(); }
    virtual void AddStations(QStringList ids) = 0;
    virtual bool RemoveStations(QStringList ids, bool drop) = 0;
    virtual void ClearDataTable() = 0;
    virtual void Replot() = 0;

    QString CurrentStationID() const { return m_currentSite; }
    XTableWidget* ControlTable() const;
    XSWViewerStations* Stations() const { return m_stations; }
    QLabel* StationLabel() const { return m_headerLabel; }

    // The current row's station after a burst of row changes: the pick
    // round trip, then the pick for the map.
    void UpdateDataTable() { TablePicked(); }
    // A pick elsewhere (not the viewer's own): the pick round trip.
    void FeaturePicked(int stationId, int callerId) { SitePicked(QString::number(stationId), callerId); }
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void SyncWithCollection();
    bool RemoveControlTableRow(QString id);
    void setPlotSize();

    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void OK_Clicked() override;

    // The data table of the station (enforce: even when it is current).
    virtual void PopulateData(QString id, bool enforce) = 0;
    virtual void ReplotCurve(int stationId) = 0;

protected:
    // series: the stations' display set the viewer edits (XSWViewerStations).
    XSWViewerDialog(QWidget* parent, XSWStationItem* item, int series, const QString& name, Qt::WindowFlags flags);

    // The number the viewer's picks carry and by which it ignores its own.
    virtual int PickCallerId() const = 0;
    // Both FeaturePickedSignals with the id and the caller id.
    virtual void EmitPick(const QString& id) = 0;
    virtual void EmitClosed() = 0;

    // The site viewer core's hooks.
    const XSiteCollectionState& State() const override;
    bool HoldsSite(const QString& id) const override;
    bool IgnoresPick(int callerId) const override { return callerId == PickCallerId(); }
    int OwnCallerId() const override { return PickCallerId(); }
    void PopulateSite(const QString& id) override { PopulateData(id, true); }
    void ScaleAxesForSite() override { ScaleAxes(); }
    // The scroll bars and the right axis.
    void PlotCurrentSite(const QString& id) override;
    void SelectSiteCurves(const QString& id) override { SelectCurrentCurves(id); }
    void SendPick(const QString& id) override { EmitPick(id); }
    // A station the collection does not hold is looked up on the service.
    bool SitePosition(const QString& id, double* x, double* y) const override;
    QString PickFirstText() const override;
    void NotifyClosed() override { EmitClosed(); }
    // The station's curves drawn; its main curve (null when nothing drawn).
    virtual XPlotCurve* PlotStationCurves(const QString& id) = 0;
    // The curve whose symbol the style columns change.
    virtual XPlotCurve* SymbolCurve(const QString& id) const = 0;
    // The time and left axes for the curves; the right one, when any.
    virtual void ScaleAxes() = 0;
    virtual void ScaleSecondaryAxis() {}
    // The current station's curves to the front and into the zoomer.
    virtual void SelectCurrentCurves(const QString& id) = 0;
    // The station's downloaded records of the viewer's series let go.
    virtual void DropStationData(const QString& id) = 0;
    void DropSiteRecords(const QString& id) override { DropStationData(id); }

    ZSWStationData* Data() const;
    void SelectInZoomer(XPlotCurve* curve);

    // The item's picks reach the viewer and the viewer's the item; the
    // collection becomes current with the window. Called once the viewer's
    // own signals exist (the end of its constructor).
    void ConnectToItem();
    // The pages in the dialog's grid at the row with the chart makeChart
    // builds on its page (the zoomer's full view through ScaleAxes) and the
    // control table; the current station from the map's pick.
    void BuildPages(int row, const std::function<XSWStationPlot*(QWidget* page)>& makeChart);
    // The "Data" page over the proxy of model; the dubious box only for
    // right 14; the model's flag edits replot the station.
    void AddDataTable(XBaseTableModel* model, QAbstractItemModel* proxy, const QList<int>& widths, int idColumn,
                      int dubiousColumn);
    void RestoreSettings();
    // Adds the collection's station to the table (busy while it does) and
    // plots it when it is on; false when it has a row or is no station of
    // the collection.
    bool AddListedStation(const QString& id);
    void AddListedStations(const QString& progressText, const QStringList& ids);
    // Rows and curves of the stations go, their records too with drop.
    void RemoveListedStations(const QStringList& ids, bool drop);
    // The same keeping the records, with the table hidden, then refresh.
    void RemoveStationsKeepingData(const QStringList& ids, const std::function<void()>& refresh);
    void ClearStationLabel();
    // The chart options dialog (window flags as given) on the options; on
    // OK the chart takes them and the axes the user's ranges (a y range of
    // min = max raised by 1). False when cancelled.
    bool EditChartOptions(chartOptions& options, Qt::WindowFlags flags);
    // The station report of the kind (XSWStationReports), or "No data to be
    // exported!" while the chart has no curve.
    void ExportReport(int report);
    // Settings kept, the item told.
    void closeEvent(QCloseEvent* event) override;

    XSWStationItem* m_item = nullptr;
    int m_series = 0;
    XSWViewerStations* m_stations = nullptr;
    XSWStationPlot* m_chart = nullptr;
    XTabWidget* m_lowerTabs = nullptr;
};
