#pragma once
// The water-level viewer of one well collection: the level curves of the
// collection's selected, shown wells, a control table in which each well's
// curve is switched on or off and styled, and the records of the current
// well in a data table where users holding the rights flag them. It follows
// the collection's selection and picks, keeps its display choices in the
// collection (saved with the document) and its geometry in the settings.
//
// The collection calls it by slot name (XStationWindows::Call); a pick
// travels through XStationItem::FeaturePicked(id, -1) and comes back as
// WellPickedSignal, of which caller id 0 is ignored.
//
// Its wells table and what the production and efficiency viewers do alike
// come from XWellViewerBase, the pick round trip from the site viewer core.

#include "layers/groundwater/xwellviewerbase.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGWLElevationData;
class GWLevelModel;
class XGWLevelProxyModel;
class XPlotCurve;
class XStationItem;
class XWLPlot;
class chartOptions;

class XWLViewerDialog : public XWellViewerBase
{
    Q_OBJECT
public:
    XWLViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XWLViewerDialog() override;

    XWLPlot* Chart() const { return m_chart; }
    GWLevelModel* DataModel() const { return m_dataModel; }

    // The viewer's own name of the base's hook.
    QRectF DataBoundingRect(int kind) { return GetDataRect(kind); }

    void BuildViewer(XStationItem* item);
    void PlotCheckedWells(bool replot);
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBGWLElevationData> data);
    bool SelectCurve(QString id) override;

    XPlotCurve* AddCurve(QString id) override;
    QRectF GetDataRect(int mode) override;

public slots:
    // Called by the collection by name.
    void AddWells(QStringList ids) override;
    void RemoveWells(QStringList ids);
    void SyncWithCollection() override;
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;

    void WellCollectionNameChanged(QString oldName, QString newName);
    void ReplotCurve(int WellID);
    void TimePeriodChanged() override;
    void PopulateData(QString WellID, bool enforce) override;
    void Export_Clicked() override;
    void Options_Clicked() override;
    void ShowDubiousDataClicked() override;
    void ShowEDDMarksClicked() override;
    void ShowDynamicWLClicked() override;

protected:
    void DropCachedRecords(const QString& id) override;

private:
    chartOptions* Options() const { return &ChartOptions(); }
    XPlotCurve* FindCurve(const QString& id) const;
    // The curve of the records that pass the data flags; null when none do.
    XPlotCurve* BuildLevelCurve(const QString& id, const DBGWLElevationData& levels, bool currentWell);
    XWellViewerParts::StyleColumns StyleColumnsOf() override;
    // The curves again after a data box changed.
    void ReplotForDataFlags();

    XWLPlot* m_chart = nullptr;
    GWLevelModel* m_dataModel = nullptr;
    XGWLevelProxyModel* m_proxyModel = nullptr;
};
