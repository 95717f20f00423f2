#pragma once
// The well-efficiency viewer of one well collection: each listed well's
// overall efficiency over all its pump tests, the current well's profile on
// the right axis, the wells table and the current well's tests in the data
// table.
//
// Its wells table and the rest that the production viewer does alike come
// from XWellViewerBase. The listening flag keeps its own table changes in
// AddWell from reacting; there are no EDD or
// dynamic-level boxes, no RemoveWells and no SyncWithCollection, so wells
// deselected on the map keep their rows until the table is refilled; picks
// with caller id 0 are ignored.

#include "layers/groundwater/xwellviewerbase.h"

#include <QPointF>
#include <QSharedPointer>
#include <QVector>

class DBWellEfficiencyData;
class WellEfficiencyModel;
class XPlotCurve;
class XStationItem;
class XWEPlot;
class XWellEfficiencyProxyModel;
class chartOptions;

class XWEViewerDialog : public XWellViewerBase
{
    Q_OBJECT
public:
    XWEViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XWEViewerDialog() override;

    XWEPlot* Chart() const { return m_chart; }
    WellEfficiencyModel* DataModel() const { return m_dataModel; }
    bool ProfileAxisScaled() const { return m_profileAxisScaled; }

    void BuildViewer(XStationItem* item);
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBWellEfficiencyData> data);
    void UpdateProfileAxisScale();
    bool SelectCurve(QString id) override;
    // The first listed curve with the title, else the current-well curve
    // with it.
    XPlotCurve* FindCurve(const QString& title) const;

    XPlotCurve* AddCurve(QString id) override;

public slots:
    void AddWells(QStringList ids) override;
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;
    void RemoveCurve(QString id) override;
    void PopulateData(QString WellID, bool enforce) override;
    void TimePeriodChanged() override;

protected slots:
    void ReplotCurve(int WellID);
    void WellCollectionNameChanged(QString oldName, QString newName);
    void ShowDubiousDataClicked() override;
    void Export_Clicked() override;
    void Options_Clicked() override;

protected:
    void DropCachedRecords(const QString& id) override;
    // The profile again and the right axis over the profiles.
    void PlotCurrentSite(const QString& id) override;

private:
    chartOptions* Options() const { return &ChartOptions(); }
    // The tests' points (dubious ones only with the box checked); empty
    // without any.
    QVector<QPointF> TestPoints(const DBWellEfficiencyData& tests) const;
    XWellViewerParts::StyleColumns StyleColumnsOf() override;
    // The zoomer's right-button reset: full scales, the profile again.
    void ResetView();

    XWEPlot* m_chart = nullptr;
    WellEfficiencyModel* m_dataModel = nullptr;
    XWellEfficiencyProxyModel* m_proxyModel = nullptr;
    bool m_profileAxisScaled = false;
};
