#pragma once
// The stream-flow (flow type 1) or effluent (2) time-series viewer of one
// station collection: one curve per listed station that is switched on, a
// control table of the listed stations with their display settings of the
// flow type (page "Stations"), and the current station's flow records in a
// data table (page "Data") where a user holding right 14 flags them. It
// follows map picks (its own, caller id 12 + flow type, ignored), sends its
// own, and keeps in step with the collection through the calls the station
// item makes by name.

#include "charts/xdataviewerdialog.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QPointF>

class DBSWFlowData;
class QLabel;
class QSplitter;
class QMFlowModel;
class SWStationData;
class XFlowPlot;
class XQMFlowProxyModel;
class XSWStationItem;
class XSWViewerStations;
class XTabWidget;
class XTableView;
class XTableWidget;
class ZSWStationData;
class chartOptions;

class XFlowViewerDialog : public XDataViewerDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentStationID READ CurrentStationID)
    Q_PROPERTY(int flowType READ FlowType)
public:
    XFlowViewerDialog(QWidget* parent, XSWStationItem* item, int flowType, Qt::WindowFlags flags);
    ~XFlowViewerDialog() override;

    // Offers the viewer to every station collection as its "Stream Flow"
    // and "Effluent/Water Supply" windows.
    static void Register();

    int FlowType() const { return m_flowType; }
    int CallerId() const { return 12 + m_flowType; }
    QString CurrentStationID() const { return m_currentStation; }
    XFlowPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const;
    XSWViewerStations* Stations() const { return m_stations; }
    QMFlowModel* DataModel() const { return m_dataModel; }
    XTableView* DataTable() const { return m_dataTable; }
    QLabel* StationLabel() const { return m_stationLabel; }
    QSplitter* Splitter() const { return m_splitter; }
    bool IsReady() const { return m_ready; }
    XPlotCurve* ExtraCurve() const { return focusCurve; }
    chartOptions& Options() const;

    // The samples a curve draws: records of the flow type (dubious ones only
    // with showDubious), x in seconds, y times the factor.
    static QVector<QPointF> Samples(const DBSWFlowData& data, int flowType, bool showDubious, double factor);

    void Build(XSWStationItem* item);
    XPlotCurve* PlotStation(QString id);
    void PlotAllStations(bool replot);
    void PlotPickedStation(QString id, QSharedPointer<DBSWFlowData> data);
    void RescaleAxes();
    XPlotCurve* FindCurve(const QString& id) const;
    bool HighlightCurve(QString id);
    QString StationIdOfRow(int row) const;
    bool IsStationListed(const QString& id) const;
    bool FillControlTableRow(int row, const SWStationData& station);
    void SaveSettings();

    // The base's hooks.
    XPlotCurve* AddCurve(QString id) override { return PlotStation(id); }
    void UpdateAxisScales() override { RescaleAxes(); }
    void PopulateControlTable() override;
    bool SelectControlTableRow(QString id) override { return SelectStationRow(id); }
    void CreateControlTable(QWidget* page) override;
    void RemoveCurves(QStringList ids) override;
    void RemoveCurve(QString id) override;

    bool AddStation(const SWStationData& station);

signals:
    void dialogClosed();
    void FeaturePickedSignal(int iSWStationID, int CallerID);
    void FeaturePickedSignal(QString SWStationID, int CallerID);

public slots:
    // Called by the station item by name.
    bool AddStationById(QString id);
    bool AddStation(QString id) { return AddStationById(id); }
    void AddStations(QStringList ids);
    bool RemoveControlTableRow(QString id);
    bool RemoveStation(QString id, bool drop);
    bool RemoveStations(QStringList ids, bool drop);
    void RemoveStationsKeepData(QStringList ids);
    void SyncWithCollection();
    void SynchronizeStations() { SyncWithCollection(); }
    void RescaleAndReplot();
    void Replot() { RescaleAndReplot(); }
    void ClearDataTable();
    bool SelectStationRow(QString id);

    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void FeaturePicked(int SWStationId, int CallerID);
    void UpdateDataTable();
    void PopulateData(QString SWStationID, bool enforce);
    void PopulateData(QString SWStationID) { PopulateData(SWStationID, false); }
    void setPlotSize() override;
    void TimePeriodChanged();
    void ShowDubiousDataClicked() override;
    void Export_Clicked() override;
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void ReplotCurve(int StationID);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZSWStationData* Data() const;
    double UnitFactor(const QString& id, const DBSWFlowData& data) const;
    bool ZoomedIn() const;
    void ResetZoomBase();
    void SelectInZoomer(XPlotCurve* curve);

    XSWStationItem* m_item = nullptr;
    int m_flowType = 1;
    QString m_currentStation;
    XSWViewerStations* m_stations = nullptr;
    XFlowPlot* m_chart = nullptr;
    QMFlowModel* m_dataModel = nullptr;
    XQMFlowProxyModel* m_proxyModel = nullptr;
    XTableView* m_dataTable = nullptr;
    QLabel* m_stationLabel = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_chartPage = nullptr;
    bool m_built = false;
    bool m_ready = false;
};
