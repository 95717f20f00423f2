#pragma once
// The multi-chart window of one surface-water station collection:
// discharge and effluent charts of the stations' flow records and
// water-parameter charts of one analyte (and measurement method) each with
// the threshold of the user's standard, over the collection's charted
// stations, on the frame both chart windows share. What it holds beyond the
// frame: the station table's columns, the points each kind takes from the
// collection's retrievers, the exports by kind, and the calls the
// collection's item makes as stations are selected.
//
// Registered as the station collections' chart window (their window
// registry's ChartWindow) by RegisterChartWindow().

#include "layers/multicharts/xsitechartwindow.h"
#include "layers/surfacewater/zswstationdata.h"

#include <QPointF>
#include <QPointer>
#include <QVector>

class QuillmereSurfaceWaterCharts : public XSiteChartWindow<SWStationData>
{
    Q_OBJECT
public:
    enum ChartKind { WaterParameterChart = 4, DischargeChart = 5, EffluentChart = 6 };

    // owner (may be null) is the collection's item: its FeaturePickedSignal
    // (int, int) moves the current station and its FeaturePicked (QString,
    // int) takes the window's picks; without one picks go straight to
    // StationPickedSlot.
    QuillmereSurfaceWaterCharts(QWidget* parent, ZSWStationData* data, QObject* owner, Qt::WindowFlags flags);
    ~QuillmereSurfaceWaterCharts() override;

    // Makes this window the station collections' chart window.
    static void RegisterChartWindow();
    // The window title for a collection name.
    static QString TitleFor(const QString& collectionName);

    // The operations the collection's item calls.
    Q_INVOKABLE void InitializeCharts() override;
    bool AddStation(const QString& id) { return AddSite(id); }
    void AddStations(const QStringList& ids) { AddSites(ids); }
    void RemoveStation(const QString& id, bool dropData) { RemoveSite(id, dropData); }
    void RemoveStations(const QStringList& ids) { RemoveSites(ids, false); }
    void RemoveStations(const QStringList& ids, bool dropData) { RemoveSites(ids, dropData); }

    XChart* AddDischargeChart(int position);
    XChart* AddEffluentChart(int position);
    XChart* AddWaterParameterChart(int position, const QString& analyteId);
    void UpdateDischargeCurves(const QString& stationId, bool refit);
    void UpdateEffluentCurves(const QString& stationId, bool refit);
    void UpdateWaterParameterCurves(const QString& stationId, bool refit);
    QVector<QPointF> GetStreamFlowPoints(const QString& stationId);
    QVector<QPointF> GetEffluentPoints(const QString& stationId);
    QVector<QPointF> GetWaterParameterPoints(const QString& stationId, const QString& analyteId,
                                             const QString& methodId);
    void UpdateThresholdLines() override;

public slots:
    void RefreshCharts();
    void UpdateCurveStyles();
    void StationPickedSlot(int stationId);
    void DisplayData(XChart* chart) override;
    void ExportData(XChart* chart) override;
    void UpdateDischargeCharts(int stationId);
    void UpdateSWQCharts(int stationId);
    void UpdateEffluentCharts(int stationId);
    void UpdateSWQChart(XChart* chart, int methodId);

protected:
    void PickSite(const QString& siteId) override;
    void FillSiteColumns(int row, const QString& siteId) override;
    void DrawSiteCurves(const QString& siteId) override;
    void DropSiteData(const QString& siteId) override;
    bool AskChartToAdd(const QString& prefix, ChartRequest* request) override;
    XChart* AddChart(const ChartRequest& request) override;
    XChart* BuildStoredChart(const ComboChart& stored) override;
    void BuildDefaultStack() override;
    void ConnectChart(XChart* chart) override;
    void ConnectPickSignal() override;

private:
    static Config MakeConfig(ZSWStationData* data);
    QVector<QPointF> FlowPoints(const QString& stationId, int flowType);
    void UpdateFlowCurves(int kind, const QString& stationId, bool refit);
    bool AddStationCurve(XChart* chart, const QString& stationId, const QVector<QCPGraphData>& points);
    XChart* AddFlowChart(int kind, int position);
    void RedrawKind(int kind, int stationId);
    // A chart's data table follows the drawing while its window is open.
    void RefreshVisibleTable(XChart* chart);

    ZSWStationData* m_data = nullptr;
    QPointer<QObject> m_owner;
};
