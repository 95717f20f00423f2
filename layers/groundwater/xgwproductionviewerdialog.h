#pragma once
// The production viewer of one well collection: each listed well's pumping
// rate as a stepped line (one level segment per production period), the
// wells' groundwater levels dotted on the right axis when the chart options
// choose them, the current well's profile at the right edge, the wells
// table and the current well's production periods in the data table.
//
// Its wells table and the rest that the efficiency viewer does alike come
// from XWellViewerBase. The listening flag keeps its own table changes in
// AddWell from reacting; there are no EDD or dynamic-level boxes and no
// SyncWithCollection; picks with caller id 0 are ignored.

#include "layers/groundwater/xwellviewerbase.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGWProductionData;
class GWProductionModel;
class GWProductionProxyModel;
class XGWProductionPlot;
class XPlotCurve;
class XStationItem;
class chartOptions;

class XGWProductionViewerDialog : public XWellViewerBase
{
    Q_OBJECT
public:
    XGWProductionViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XGWProductionViewerDialog() override;

    XGWProductionPlot* Chart() const { return m_chart; }
    GWProductionModel* DataModel() const { return m_dataModel; }
    bool TableEvents() const { return m_listening; }

    void BuildViewer(XStationItem* item);
    void PlotCheckedWells(bool replot);
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBGWProductionData> data);
    bool SelectCurve(QString id) override;
    // The first listed curve with the title; with productionOnly one
    // without the right-axis mark.
    XPlotCurve* FindCurve(const QString& title, bool productionOnly) const;
    // The listed water-level curve (right-axis mark) with the title.
    XPlotCurve* FindGWLCurve(const QString& title) const;

    XPlotCurve* AddCurve(QString id) override;

public slots:
    void AddWells(QStringList ids) override;
    void RemoveWells(QStringList ids);
    XPlotCurve* PlotGWLCurve(QString id) { return AddLevelCurve(id); }
    void UpdateGWLAxisScale() { ScaleLevelAxis(); }
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;

    void ReplotCurve(int WellID);
    void TimePeriodChanged() override;
    void PopulateData(QString WellID, bool enforce) override;
    void Export_Clicked() override;
    void Options_Clicked() override;
    void ShowDubiousDataClicked() override;

protected:
    void DropCachedRecords(const QString& id) override;

private:
    chartOptions* Options() const { return &ChartOptions(); }
    // The stepped rate curve of the records (black and unpickable for the
    // current well); null without points.
    XPlotCurve* BuildProductionCurve(const QString& id, const DBGWProductionData& periods, bool currentWell);
    XWellViewerParts::StyleColumns StyleColumnsOf() override;
    XGWProductionPlot* m_chart = nullptr;
    GWProductionModel* m_dataModel = nullptr;
    GWProductionProxyModel* m_proxyModel = nullptr;
};
