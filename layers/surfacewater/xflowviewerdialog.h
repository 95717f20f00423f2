#pragma once
// The stream-flow (flow type 1) or effluent (2) time-series viewer of one
// station collection: one curve per listed station that is switched on, a
// control table of the listed stations with their display settings of the
// flow type (page "Stations"), and the current station's flow records in a
// data table (page "Data") where a user holding right 14 flags them. It
// follows map picks (its own, caller id 12 + flow type, ignored), sends its
// own, and keeps in step with the collection through the calls the station
// item makes (XSiteViewer, and its own slots by name).

#include "charts/xdataviewerdialog.h"
#include "layers/common/xsiteviewer.h"
#include "layers/surfacewater/xswviewerdialog.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QPointF>

class DBSWFlowData;
class QMFlowModel;
class SWStationData;
class XFlowPlot;
class XQMFlowProxyModel;
class chartOptions;

class XFlowViewerDialog : public XSWViewerDialog<XDataViewerDialog>
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
    Q_PROPERTY(QString currentStationID READ CurrentStationID)
    Q_PROPERTY(int flowType READ FlowType)
public:
    using Shell = XSWViewerDialog<XDataViewerDialog>;

    XFlowViewerDialog(QWidget* parent, XSWStationItem* item, int flowType, Qt::WindowFlags flags);
    ~XFlowViewerDialog() override;

    // Offers the viewer to every station collection as its "Stream Flow"
    // and "Effluent/Water Supply" windows.
    static void Register();

    int FlowType() const { return m_flowType; }
    int CallerId() const { return 12 + m_flowType; }
    XFlowPlot* Chart() const;
    QMFlowModel* DataModel() const { return m_dataModel; }
    bool IsReady() const { return m_listening; }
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
    bool AddStationById(QString id) { return AddListedStation(id); }
    bool AddStation(QString id) { return AddListedStation(id); }
    void AddStations(QStringList ids) override;
    bool RemoveControlTableRow(QString id) { return Shell::RemoveControlTableRow(id); }
    bool RemoveStation(QString id, bool drop);
    bool RemoveStations(QStringList ids, bool drop) override;
    void RemoveStationsKeepData(QStringList ids);
    void SyncWithCollection() override { Shell::SyncWithCollection(); }
    void SynchronizeStations() { Shell::SyncWithCollection(); }
    void RescaleAndReplot();
    void Replot() override { RescaleAndReplot(); }
    void ClearDataTable() override;
    bool SelectStationRow(QString id);

    void ControlTableValueChanged(int row, int column) { Shell::ControlTableValueChanged(row, column); }
    void ControlTableHeaderClicked(int column) { Shell::ControlTableHeaderClicked(column); }
    void FeaturePicked(int SWStationId, int CallerID) { Shell::FeaturePicked(SWStationId, CallerID); }
    void UpdateDataTable() { Shell::UpdateDataTable(); }
    void PopulateData(QString SWStationID, bool enforce) override;
    void PopulateData(QString SWStationID) { PopulateData(SWStationID, false); }
    void TimePeriodChanged() override;
    void ShowDubiousDataClicked() override;
    void Export_Clicked() override;
    void Options_Clicked() override;
    void ReplotCurve(int StationID) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

    int PickCallerId() const override { return CallerId(); }
    void EmitPick(const QString& id) override;
    void EmitClosed() override { emit dialogClosed(); }
    XPlotCurve* PlotStationCurves(const QString& id) override { return PlotStation(id); }
    XPlotCurve* SymbolCurve(const QString& id) const override { return FindCurve(id); }
    void ScaleAxes() override { RescaleAxes(); }
    void SelectCurrentCurves(const QString& id) override { HighlightCurve(id); }
    void DropStationData(const QString& id) override;

private:
    double UnitFactor(const QString& id, const DBSWFlowData& data) const;

    int m_flowType = 1;
    QMFlowModel* m_dataModel = nullptr;
    XQMFlowProxyModel* m_proxyModel = nullptr;
};
