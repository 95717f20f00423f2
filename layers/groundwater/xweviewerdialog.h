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

    XPlotCurve* PlotWellCurve(QString id) { return AddCurve(id); }

    void BuildViewer(XStationItem* item);
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBWellEfficiencyData> data);
    void UpdateProfileAxisScale();
    bool SelectCurve(QString id);
    // The first listed curve with the title, else the current-well curve
    // with it.
    XPlotCurve* FindCurve(const QString& title) const;

    XPlotCurve* AddCurve(QString id) override;

    // What the collection asks of the viewer (XSiteViewer).
    void AddSites(const QStringList& ids) override { AddWells(ids); }
    void SetCurrentSite(const QString& id, bool) override { WellPickedSlot(id.toInt(), CollectionCallerId); }

public slots:
    bool AddWell(QString id) { return AddWellRow(id); }
    void AddWells(QStringList ids);
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;
    void RemoveCurve(QString id) override;
    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    void TimePeriodChanged() override;

protected slots:
    void ReplotCurve(int WellID);
    void ControlTableValueChanged(int row, int column) { EditControlTableCell(row, column); }
    void WellCollectionNameChanged(QString oldName, QString newName);
    void ShowDubiousDataClicked() override;
    void Export_Clicked() override;
    void Options_Clicked() override;

private slots:
    void WellPickedSlot(int wellId, int CallerID);

protected:
    void DropCachedRecords(const QString& id) override;
    // The pick round trip's steps.
    void PopulateSite(const QString& id) override { PopulateData(id, true); }
    void ScaleAxesForSite() override { UpdateAxisScales(); }
    void PlotCurrentSite(const QString& id) override;
    void SelectSiteCurves(const QString& id) override { SelectCurve(id); }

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
