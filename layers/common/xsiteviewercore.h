#pragma once
// What every site collection's time-series viewer keeps of its sites,
// whatever the kind and the dialog it stands on: the site table (one row
// per listed site, its debounced row changes), the current site, the data
// page with its header label, the chart page and its width, Goto and Pan
// To, the settings kept on closing, the additions under one progress loop,
// the teardown, and the pick round trip.
//
// A pick reaches the viewer through SitePicked (from the map, another
// viewer, the collection or this viewer's own table coming back) and runs
// one fixed sequence: the site becomes current, its records are put on the
// data page and its own curve drawn (PopulateSite), the axes follow unless
// the chart is zoomed in (ScaleAxesForSite, then a new zoom base), what
// goes with the current site is drawn (PlotCurrentSite), its curves come to
// the front (SelectSiteCurves), its row becomes current, and the chart is
// replotted. For the whole sequence the table's own signals are held and
// the viewer does not listen, so nothing the sequence changes is taken for
// a new pick or an edit. A pick the viewer is not listening to, one it
// ignores by its caller id, one of a site the collection does not hold or
// one arriving while the viewer closes changes nothing.
//
// A burst of row changes in the viewer's own table ends in TablePicked: the
// row's site becomes current and goes to the collection as the viewer's
// pick (SendPick). A viewer whose own picks the collection does not pass
// back (IgnoresPick of OwnCallerId) runs the sequence before sending.
//
// The viewer derives from this beside its dialog base, hands over its
// chart's curves and the site table, and implements the hooks.
//
// Library quillmere_siteviewer. Errors: nothing throws.

#include "charts/wlaxisscales.h"
#include "layers/common/xsiteviewer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QCloseEvent;
class QDialog;
class QGridLayout;
class QLabel;
class QSplitter;
class QWidget;
class XPlotCurve;
class XSiteCollectionState;
class XSiteViewerTable;
class XTabWidget;
class XTableView;
class XViewerCurves;
class chartOptions;

class XSiteViewerCore
{
public:
    // dialog: the viewer's window; curves: its chart's curves (the chart
    // set once built); table: the site table, owned by the dialog.
    // withHeaderStates: the settings keep the tables' header states too.
    XSiteViewerCore(QDialog* dialog, XViewerCurves* curves, XSiteViewerTable* table, bool withHeaderStates);
    virtual ~XSiteViewerCore();
    XSiteViewerCore(const XSiteViewerCore&) = delete;
    XSiteViewerCore& operator=(const XSiteViewerCore&) = delete;

    // The pages BuildPages makes.
    struct Pages
    {
        QSplitter* splitter = nullptr;
        XTabWidget* upperTabs = nullptr;
        XTabWidget* lowerTabs = nullptr;
        QWidget* chartPage = nullptr;
        QGridLayout* chartLayout = nullptr;
        QWidget* sitesPage = nullptr;
    };

    QString CurrentSiteId() const { return m_currentSite; }
    XSiteViewerTable* SiteTable() const { return m_table; }
    XTableView* DataTable() const { return m_dataTable; }
    QLabel* DataHeaderLabel() const { return m_headerLabel; }
    QSplitter* Splitter() const { return m_splitter; }
    // Built: the table may be edited, synchronised and saved.
    bool IsReady() const { return m_ready; }
    // Row changes and picks are followed.
    bool IsListening() const { return m_listening; }

    // A pick passed on by the collection with the caller id of its sender;
    // see the head of this file.
    void SitePicked(const QString& id, int callerId);
    // The current row's site once a burst of row changes is over.
    void TablePicked();
    // A left click on a row and a change of the current row, while the
    // viewer listens.
    void TableRowClicked(int row, int button);
    void TableCurrentRowChanged(int currentRow, int previousRow);

    // Goto (zoom) and Pan To the current site; without one the viewer's
    // PickFirstText is shown. A current site without a place stays put.
    void FlyToCurrentSite(bool zoom);
    // The geometry, the splitter and (with header states) the tables'
    // headers once the viewer is built; the document is modified.
    void SaveSettings();
    // The chart as wide as its page allows.
    void FitChartToPage();

    // A bulk addition: the main window's progress with the text (the bar
    // only for more than one id), the busy flag, the table (when given)
    // hidden meanwhile, add called for each id.
    static void RunWithProgress(const QString& text, const QStringList& ids, QWidget* table,
                                const std::function<void(const QString& id)>& add);
    // The time window of a chart's records in milliseconds by the options'
    // time mode: the current period (0), x0 to x1 (2), else unbounded.
    static void OptionsTimeWindow(const chartOptions& options, double* from, double* to);

protected:
    // --- The hooks --------------------------------------------------------
    // The kind's program state (title, rights).
    virtual const XSiteCollectionState& State() const = 0;
    // Whether the collection holds the site.
    virtual bool HoldsSite(const QString& id) const = 0;
    // Picks of this caller id are not for the viewer.
    virtual bool IgnoresPick(int callerId) const = 0;
    // The caller id the viewer's own picks carry.
    virtual int OwnCallerId() const { return XSiteViewer::CollectionCallerId; }
    // The site's records on the data page and its own curve when the
    // collection lists it unselected.
    virtual void PopulateSite(const QString& id) = 0;
    // The axes for the plotted curves (a new zoom base follows).
    virtual void ScaleAxesForSite() = 0;
    // What goes with the current site besides its curves (a profile, the
    // secondary axis).
    virtual void PlotCurrentSite(const QString& id) { Q_UNUSED(id); }
    // The site's curves to the front and into the zoomer.
    virtual void SelectSiteCurves(const QString& id) = 0;
    // The viewer's pick of the site to the collection.
    virtual void SendPick(const QString& id) = 0;
    // The site's map place; false when it has none.
    virtual bool SitePosition(const QString& id, double* x, double* y) const = 0;
    // "Pick a well first!" and the like.
    virtual QString PickFirstText() const = 0;
    // The viewer has closed (its dialogClosed signal).
    virtual void NotifyClosed() {}
    // The site's downloaded records of the viewer's series let go.
    virtual void DropSiteRecords(const QString& id) = 0;

    // --- What the viewers share ------------------------------------------
    // The viewer's pages (Pages): a vertical splitter (480, 140) in the grid's row
    // over a "Chart" page and the lower tabs with the sites' page (its
    // title given), all tabs on the west side; a moved splitter fits the
    // chart to its page again. shrinkingChartPage: the chart page takes at
    // most its size hint's width.
    Pages BuildPages(QGridLayout* grid, int row, const QString& sitesTitle, bool shrinkingChartPage);
    // The data page on the lower tabs over proxy, sorted by its first column.
    void CreateDataPage(XTabWidget* lowerTabs, QAbstractItemModel* proxy, const QList<int>& widths);
    bool ZoomedIn() const;
    void ResetZoomBase();
    void ReplotChart();
    // The zoomer lets the curve go.
    void ForgetZoomerCurve(XPlotCurve* curve);
    // The sites' rows go (the document is modified), with drop their
    // downloaded records too; the curves stay the caller's.
    void ForgetSites(const QStringList& ids, bool drop);
    // A destructor's first steps: closing set, the settings saved, the pick
    // timer stopped and the zoomer's selections forgotten (the curves go
    // after).
    void TearDown();
    // OK: the settings kept, the dialog accepted, the closing told.
    void AcceptAndClose();
    // The window's close: the settings kept, the event accepted, the
    // closing told.
    void CloseWithSettings(QCloseEvent* event);
    static void MarkModified();
    bool HasRight(int right) const;
    // The bottom (days) and left scales as axes lays them out over the
    // current period (its ends in seconds); the document is modified.
    // Nothing without a chart.
    void ScaleToCurrentPeriod(const std::function<WLAxisScales::Axes(double start, double end)>& axes);

    QDialog* m_dialog = nullptr;
    XViewerCurves* m_curves = nullptr;
    XSiteViewerTable* m_table = nullptr;
    QString m_currentSite;
    XTableView* m_dataTable = nullptr;
    QLabel* m_headerLabel = nullptr;
    QWidget* m_dataPage = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_chartPage = nullptr;
    bool m_ready = false;
    // Clear while the viewer changes the table itself: row changes, clicks
    // and picks then do nothing.
    bool m_listening = false;

private:
    void RunPick(const QString& id);

    bool m_withHeaderStates = false;
};
