#pragma once
// What every groundwater viewer keeps of its wells whatever dialog it
// stands on (the time-series dialog or the quality viewer base), on top of
// the site viewer core: the wells table of the collection's selected, shown
// wells (rows, edits, style headers, selection), the pages and the chart's
// width on them, the chart options and the report export, the well's
// fields the viewer shows (its on/off flag, curve style and the collection's
// chart options), the additions, and for the viewers that draw them the
// wells' water levels dotted on the right axis beside their own curves. The
// dialog derives from it beside its own base and hands over its chart's
// curves; its named slots forward here.

#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewercore.h"
#include "layers/groundwater/xwellviewerparts.h"
#include "service/welldata.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QDialog;
class QGridLayout;
class QWidget;
class XPlotCurve;
class XStationItem;
class XTableWidget;
class XTimeSeriesPlot;
class XViewerCurves;
class HydrographOptionDialog;
class ZStationData;
class chartOptions;

class XWellViewerCore : public XSiteViewerCore
{
public:
    // What of the well and the collection a viewer shows.
    struct Fields
    {
        // The well's switch for this viewer's curves (the wells table's
        // column 0) and their style.
        int WellData::*on = nullptr;
        WellData::ChartStyle WellData::*style = nullptr;
        // The collection's chart options of this viewer.
        chartOptions ZStationData::*options = nullptr;
        // The wells' water levels go on the right axis when the options
        // choose them (auxCurve 1).
        bool levels = false;
    };

    // dialog: the viewer's window, which owns the table helper; chart: its
    // curves. styleColumns: the wells-table headers handed to the style
    // columns instead of sorting. withHeaderStates: the settings keep the
    // tables' header states too.
    XWellViewerCore(QDialog* dialog, XViewerCurves* chart, const QList<int>& styleColumns, bool withHeaderStates,
                    const Fields& fields);
    virtual ~XWellViewerCore();
    XWellViewerCore(const XWellViewerCore&) = delete;
    XWellViewerCore& operator=(const XWellViewerCore&) = delete;

    QString CurrentWellID() const { return m_currentSite; }
    XTableWidget* ControlTable() const { return m_controlTable; }

    QString ControlTableWellId(int row) const;
    bool IsWellListed(const QString& id) const;
    // One row from the well and this viewer's display fields.
    bool FillControlTableRow(int row, const WellData& well);
    // Every selected, shown well's row, in well-map order.
    void FillControlTable();
    void SetControlTableHeaders();
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(const QString& id);
    bool SelectWellRow(const QString& id);
    void UpdateAliasColumn();

    void UpdateDataTable() { TablePicked(); }
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void ControlTableClicked(int row, int, int button = 1, QPoint = QPoint()) { TableRowClicked(row, button); }
    void ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
    {
        TableCurrentRowChanged(currentRow, previousRow);
    }
    void ControlTableHeaderClicked(int column);

    // The title of the right axis ("Well Profile [ft] - Well ID: <id>", or
    // the options' right title when levels are chosen) and the profile bars
    // of the well (reloading its perforations with m_reloadsProfiles), when
    // the options show profiles.
    void DrawWellProfile(const QString& id);
    // The former profile bars go first.
    void RedrawWellProfile(const QString& id);
    // The viewer is being destroyed.
    bool IsClosing() const;
    // The chart's layout is new: the current well's profile again when the
    // chart is this viewer's.
    void ChartLaidOut(const XTimeSeriesPlot* chart);

protected:
    // The map's wait cursor for the life of the object.
    using WaitCursor = XSiteCollectionItem::WaitCursor;

    // The site viewer core's hooks every well viewer answers alike.
    const XSiteCollectionState& State() const override;
    bool HoldsSite(const QString& id) const override { return Well(id) != nullptr; }
    // Picks with caller id 0 are not for the time-series viewers.
    bool IgnoresPick(int callerId) const override { return callerId == 0; }
    void SendPick(const QString& id) override;
    bool SitePosition(const QString& id, double* x, double* y) const override;
    QString PickFirstText() const override { return XSiteViewerStyles::PickWellFirstText(); }

    ZStationData* Data() const;
    WellData* Well(const QString& id) const;
    // The collection's chart options of this viewer (a blank set without
    // the collection).
    chartOptions& ChartOptions() const;
    // The data boxes' "show dubious data".
    virtual bool ShowsDubious() const = 0;
    // The well's row unless it is listed already, its curves (PlotListedWell)
    // when it is switched on; the table's changes are not followed meanwhile.
    bool AddWellRow(const QString& id);
    // The curves (PlotListedWell) of every selected, shown well switched on.
    void PlotCheckedWells();
    // The wells' rows go with the table hidden meanwhile; then (before the
    // table shows again) their curves go and the axes follow as
    // removeCurves does.
    void RemoveWellRows(const QStringList& ids, const std::function<void()>& removeCurves);
    // What the wells table's style columns change in this viewer.
    virtual XWellViewerParts::StyleColumns StyleColumnsOf() = 0;
    // The common part of the style columns: table, rows, collection, chart.
    XWellViewerParts::StyleColumns BaseStyleColumns();
    // An edit of a wells-table cell once the viewer is ready: column 0
    // switches the well's curves (PlotWellCurves, the main one selected, or
    // DropWellCurves) and stores the flag in the well's on field, then the
    // axes (RescaleAxes and the zoom base) unless zoomed in; columns 1 to 3
    // go to the style columns.
    void EditControlTableCell(int row, int column);
    // Accepted chart options on the chart: title, grid, axis titles, canvas
    // colour, and with resizeSymbols the curves' symbols in the options' size.
    void ApplyChartOptions(const chartOptions& options, bool resizeSymbols = true);
    // The chart options dialog over the options (prepare, when given, adjusts
    // it first); once accepted the options are stored and on the chart
    // (ApplyChartOptions) and true returned.
    bool EditChartOptions(chartOptions& options, const std::function<void(HydrographOptionDialog& dialog)>& prepare,
                          bool resizeSymbols = true);
    // The well's own curve of this viewer (not its level curve).
    virtual XPlotCurve* PlotMainCurve(const QString& id) = 0;
    // The well's curves of this viewer, the level curve first, the main one
    // returned.
    XPlotCurve* PlotWellCurves(const QString& id);
    // The curves of a listed well: the main one, then the level curve.
    void PlotListedWell(const QString& id);

    // --- The water levels on the right axis (Fields::levels) ---------------
    // The options choose levels (auxCurve 1).
    bool LevelsChosen() const;
    // The well's dotted level curve; null when levels are not chosen or the
    // well has none.
    XPlotCurve* BuildLevelCurve(const QString& id, bool currentWell);
    // The well's level curve listed; null without one.
    XPlotCurve* AddLevelCurve(const QString& id);
    // The current well's level curve as the secondary focus curve when it
    // wants one (WantsCurrentWellCurve).
    void PlotCurrentWellLevelCurve(const QString& id);
    // The right axis over the wells' profiles and levels.
    void ScaleLevelAxis();

    // The profile again; with levels the right axis follows.
    void PlotCurrentSite(const QString& id) override;
    // The well's level curve (marked secondary) and its main curve to the
    // front and into the zoomer; false without a main curve.
    bool SelectWellCurves(const QString& id);
    // The chart on new scales: replotted, a new zoom base and scroll bars,
    // the current well's profile again, replotted.
    void ShowNewScales();
    // After accepted chart options: new scroll bars, the current well's
    // profile again, the right axis shown for profiles or levels, a replot.
    void ShowOptionsProfile();
    // The well's curves off the chart.
    virtual void DropWellCurves(const QString& id) = 0;
    // The well's records of this viewer out of the collection's cache.
    virtual void DropCachedRecords(const QString& id) = 0;
    void DropSiteRecords(const QString& id) override
    {
        if (Data())
            DropCachedRecords(id);
    }
    // ForgetSites: a data model sharing a retriever keeps the records it
    // shows until it is refilled.
    // The axis scalings that follow a change of the plotted wells.
    virtual void RescaleAxes() = 0;
    // Whether the well gets a current-well curve: the collection holds it
    // unselected, and the chart has none yet (the secondary one with
    // secondary).
    bool WantsCurrentWellCurve(const QString& id, bool secondary) const;
    // UpdateAxisScales, a replot and the zoom base.
    virtual void RescaleAndReplot() = 0;
    // The new current-well curve becomes the focus curve; the axes follow
    // (RescaleAndReplot) when no listed curve is beside it or it lies off the
    // left axis.
    void TakeCurrentWellCurve(XPlotCurve* curve);
    // "No data to be exported!" without curves; else the registered report
    // of the kind (or fallback's), set up by prepare when given.
    void ExportReport(int report, const std::function<QDialog*(Qt::WindowFlags flags)>& fallback,
                      const std::function<void(QDialog* report)>& prepare = nullptr);
    // The symbol names, the current well from the pick (when the collection
    // holds it), the pages in grid with the chart that makeChart builds on
    // its page, and the wells table.
    XWellViewerParts::Pages StartBuilding(XStationItem* item, QGridLayout* grid,
                                          const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart);
    // The data table on the lower tabs over proxy, sorted by its first column.
    void CreateDataTable(const XWellViewerParts::Pages& pages, QAbstractItemModel* proxy, const QList<int>& widths);
    void CreateControlTable(QWidget* page);

    XStationItem* m_item = nullptr;
    XTableWidget* m_controlTable = nullptr;
    QStringList m_symbolNames;
    bool m_drawsWellProfile = true;
    // The profile bars load the well's perforations anew.
    bool m_reloadsProfiles = false;
    // A well without a ground surface elevation gets no profile (nor title).
    bool m_profileNeedsGround = false;
    const Fields m_fields;

private:
    QList<int> m_styleColumns;
};
