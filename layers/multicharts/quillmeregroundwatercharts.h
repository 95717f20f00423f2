#pragma once
// The multi-chart window of one well collection: level charts, quality
// charts of one analyte (and measurement method) each with the threshold of
// the user's standard, and production charts over the collection's charted
// wells, on the frame both chart windows share. What it holds beyond the
// frame: the well table's columns, the "Dynamic WL" box, the records each
// kind takes from the collection's retrievers, the data tables and exports
// by kind, and the calls the collection makes as wells are selected.
//
// Registered as the collection's chart window (XStationWindows) by
// RegisterChartWindow().

#include "layers/multicharts/gwproductiontotals.h"
#include "layers/multicharts/xsitechartwindow.h"
#include "layers/wells/zstationdata.h"
#include "layers/wells/xwellviewer.h"

#include <QPointF>
#include <QPointer>
#include <QVector>

class QCheckBox;
class QCPAbstractItem;
class XStationItem;
class ZStationData;

class QuillmereGroundwaterCharts : public XSiteChartWindow<WellData>, public XWellViewer
{
    Q_OBJECT
public:
    enum ChartKind { LevelChart = 0, QualityChart = 1, ProductionChart = 2 };

    QuillmereGroundwaterCharts(QWidget* parent, XStationItem* owner, Qt::WindowFlags flags);
    // A window over a collection without its tree item: picks go straight
    // to WellPickedSlot, as the item would send them back.
    QuillmereGroundwaterCharts(QWidget* parent, ZStationData* data, Qt::WindowFlags flags);
    ~QuillmereGroundwaterCharts() override;

    // Makes this window the well collections' chart window.
    static void RegisterChartWindow();

    XWellViewer::Kind WellViewerKind() const override { return XWellViewer::ChartWindow; }

    // The operations the collection calls.
    Q_INVOKABLE void InitializeCharts() override;
    void AddWell(const QString& id) override;
    bool AddWellRow(const QString& id) { return AddSite(id); }
    void AddWells(const QStringList& ids) override;
    void RemoveWell(const QString& id, bool dropData) override;
    void RemoveWells(const QStringList& ids, bool dropData) override;
    void ReplotAllCharts() override { XMultiChartWindow::ReplotAllCharts(); }

    XChart* AddLevelChart(int position);
    XChart* AddQualityChart(int position, const QString& analyteId);
    XChart* AddProductionChart(int position, int interval);
    void UpdateLevelCurves(const QString& wellId, bool rescale);
    void UpdateQualityCurves(const QString& wellId, bool rescale);
    void UpdateProductionBars(const QString& wellId, bool rescale);
    // The well's production records as (start, volume in the user's unit,
    // end), chart seconds; dubious ones only with the box checked.
    QVector<GWProductionTotals::Triple> GetProductionRecords(const QString& wellId);
    // The totals per period of the interval and (when there are records)
    // the bar width in seconds.
    QVector<QPointF> GetProductionTotals(const QString& wellId, int interval, double* width);
    QVector<QPointF> GetLevelPoints(const QString& wellId);
    QVector<QPointF> GetQualityPoints(const QString& wellId, const QString& analyteId, const QString& methodId);
    void UpdateThresholdLines() override;
    // The current well's casing, screens and reference lines on every level
    // chart; nothing without a ground-surface elevation or with "On" off.
    void DrawWellProfile(const QString& wellId);
    // The profile's items on the level charts, and no other item of theirs.
    QList<QCPAbstractItem*> WellProfileItems(XChart* chart) const;

    QCheckBox* cbShowDynamicWL = nullptr;

public slots:
    void RemoveWellProfile();
    void UpdateWellProfile();
    void RefreshCharts();
    void UpdateCurveStyles();
    void WellPickedSlot(int wellId);
    void DisplayData(XChart* chart) override;
    void ExportData(XChart* chart) override;
    void ShowDynamicWLClicked();
    void UpdateGWLCharts(int wellId);
    void UpdateGWQCharts(int wellId);
    void UpdateGWPCharts(int wellId);
    void UpdateGWQChart(XChart* chart, int methodId);

protected:
    void SetSiteOn(const QString& siteId, int on) override;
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
    void AfterSitePicked() override;

private:
    static Config MakeConfig(ZStationData* data);
    void BuildDynamicBox();
    // Adds the well's curve to one chart when it lacks one and there are
    // points; true when it was added.
    bool AddWellCurve(XChart* chart, const QString& wellId, const QVector<QCPGraphData>& points);
    // Reverses the chart's value axis when its analyte asks for it.
    void ApplyReversedAxis(XChart* chart);
    // Redraws one kind's curves of a well.
    void RedrawKind(int kind, int wellId);

    XStationItem* m_owner = nullptr;
    ZStationData* m_data = nullptr;
    // What the profile drew, chart by chart; a chart that left the stack
    // leaves a null pointer.
    struct ProfileItems
    {
        QPointer<XChart> chart;
        QList<QCPAbstractItem*> items;
    };
    QList<ProfileItems> m_profile;
};
