#pragma once
// What the level, production and well-efficiency viewers do alike on the
// time-series dialog: the wells-table mechanics of XWellViewerCore behind
// the dialog's named slots, the zoom base and rescaling, the chart options
// and the clean-up of the curves, and the collection's typed calls
// (XSiteViewer). Each viewer answers the pick round trip's hooks.

#include "charts/xdataviewerdialog.h"
#include "layers/common/xsiteviewer.h"
#include "layers/groundwater/xwellviewercore.h"
#include "service/welldata.h"

#include <QString>

class XPlotCurve;
class chartOptions;

class XWellViewerBase : public XDataViewerDialog, public XWellViewerCore, public XSiteViewer
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    // withHeaderStates: the settings keep the tables' header states too;
    // fields: what of the well and the collection the viewer shows.
    XWellViewerBase(QWidget* parent, Qt::WindowFlags flags, bool withHeaderStates, const Fields& fields);
    ~XWellViewerBase() override;

    void RemoveCurrentWellCurve() { RemoveFocusCurves(); }
    // The well's own curve, listed.
    XPlotCurve* PlotWellCurve(QString id) { return AddCurve(id); }

    void PopulateControlTable() override;
    bool SelectControlTableRow(QString id) override;
    void CreateControlTable(QWidget* page) override;
    void RemoveFocusCurves() override;
    void RemoveAllCurves() override;

    // What the collection asks of a well viewer.
    void AddSites(const QStringList& ids) override { AddWells(ids); }
    void SetCurrentSite(const QString& id, bool) override { SitePicked(id, CollectionCallerId); }
    void RemoveSites(const QStringList& ids, bool dropData) override { RemoveWellList(ids, dropData); }
    // The viewer keeps the page of its current well until another is picked.
    void ClearCurrentSite() override {}
    void Refresh() override { RefreshPlot(); }
    // The production and efficiency viewers keep their rows until the table
    // is refilled; the level viewer follows the collection.
    void SyncWithCollection() override {}

signals:
    void dialogClosed();

public slots:
    // The well's row and, when it is switched on, its curves (AddWellRow).
    bool AddWell(QString id) { return AddWellRow(id); }
    // The wells listed under one progress, their curves drawn, the axes
    // following.
    virtual void AddWells(QStringList ids) = 0;
    // Every listed curve of the well.
    void RemoveCurve(QString id) override;
    // The well's records on the data page (enforce: even when it is current).
    virtual void PopulateData(QString WellID, bool enforce) = 0;
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    // The well's curves to the front and into the zoomer; false without one.
    virtual bool SelectCurve(QString id) = 0;
    void ControlTableValueChanged(int row, int column) { EditControlTableCell(row, column); }
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(QString id);
    // The well's row and curves go; with drop its records in the
    // collection's cache too.
    bool RemoveWell(QString id, bool drop);
    bool RemoveWellList(QStringList ids, bool drop);
    void UpdateAliasColumn();
    void RefreshPlot() override;
    // UpdateAxisScales, a replot and the zoom base.
    void RescaleAndReplot() override;
    // UpdateAxisScales and RefreshPlot.
    void RescaleAndRefresh();
    void UpdatePlot() override;
    void RescalePlot() override;
    void setPlotSize() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;

protected slots:
    // A pick the collection passes on with its sender's caller id.
    void WellPickedSlot(int wellId, int CallerID) { SitePicked(QString::number(wellId), CallerID); }

protected:
    // The pick round trip's steps.
    void PopulateSite(const QString& id) override { PopulateData(id, true); }
    void ScaleAxesForSite() override { UpdateAxisScales(); }
    void SelectSiteCurves(const QString& id) override { SelectCurve(id); }
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    XPlotCurve* PlotMainCurve(const QString& id) override { return AddCurve(id); }
    bool ShowsDubious() const override;
    void DropWellCurves(const QString& id) override;
    // The axis scalings that follow a change of the plotted wells: the left
    // and time axes, with levels the right one.
    void RescaleAxes() override;
    // The pages in the dialog's grid; see XWellViewerCore::StartBuilding.
    XWellViewerParts::Pages StartBuilding(XStationItem* item,
                                          const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart);
    // The options' stored time and left ranges on the chart until the next
    // axis update; a left range without height gets 1 more on top.
    void ShowStoredRanges(chartOptions& options);
    // A destructor's first steps: the core's, then the curves freed.
    void TearDown();
    // The well picked when the viewer opened: its records, its curves to
    // the front, its profile.
    void ShowOpeningWell();
    void NotifyClosed() override { emit dialogClosed(); }
};
