// The multi-chart frame through a small window over fixed sites: the time
// axes linked once per ordered pair after adds, moves and removals, a pan
// reaching every chart; the plot areas aligned on the widest left margin;
// the chart menu's entries and rules; removal deferred past the menu; the
// site table's sorting with renumbered colour pickers, the delayed pick, the
// "On" column, "Turn Off All But This" and the Color and Symbol headers; the
// chart definitions through a saved and reopened document; the dubious-data
// right; the image of the stack; the stored state on every way of closing.
#include "chartwindowfixture.h"

#include "charts/comboboxdelegate.h"
#include "charts/qtcolorpicker.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/tableviewdialog.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "map/printpreviewdialog.h"
#include "qmxtest.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// QObject::receivers is protected: read it through a derived view.
struct AxisPeek : QCPAxis
{
    using QObject::receivers;
};

// Counts connections, not distinct receivers: a link made twice counts twice, which is how a
// doubled link between two charts shows up.
int TimeAxisReceivers(XChart* chart)
{
    return static_cast<AxisPeek*>(chart->customPlot->xAxis)->receivers(SIGNAL(rangeChanged(QCPRange)));
}

// An empty list of points stands for the default curve 5, 7, 6 on days 1 to 3, so a site without
// data cannot be made through this helper.
FixtureSite Site(QColor color, QList<FixtureSite::Point> points = {}, bool selected = true)
{
    FixtureSite s;
    s.color = color;
    s.selected = selected;
    s.points = points.isEmpty() ? QList<FixtureSite::Point>{{86400, 5, false}, {2 * 86400, 7, false}, {3 * 86400, 6, false}}
                                : points;
    return s;
}

// Separators become "|", so one list comparison covers the entries, their order and their
// grouping.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

// Returns the first entry whose text matches exactly, or null when there is none.
QAction* MenuAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Lists the ids by the table's row numbers, top to bottom, as they stand after the latest sort.
QStringList RowIds(FixtureChartWindow& w)
{
    QStringList ids;
    for (int row = 0; row < w.m_ControlTable->rowCount(); ++row)
        ids << w.GetRowSiteID(row);
    return ids;
}

} // namespace

// Each test builds its own FixtureStore and a window over it; the store is declared first, so it
// outlives the window that writes to it. Sites go into the window before InitializeCharts, which
// builds the charts and the table rows from them. The settings file is the one state the tests
// share on disk.
class TestXMultiChartWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test row, so header states and geometry stored by one window cannot change
    // how the next one opens.
    void init() { QFile::remove(XSettings::FilePath()); }
    // Runs after a failed row too, so a dialog answer that was armed but not used does not reach
    // the next test.
    void cleanup() { qmxtest::DisarmWhenShown(); }

    void timeAxesLinkedOncePerPair_data();
    void timeAxesLinkedOncePerPair();
    void marginsFollowTheWidestLeftMargin();
    void chartMenu_data();
    void chartMenu();
    void chartActionsStoreAtOnce_data();
    void chartActionsStoreAtOnce();
    void removedChartIsDeletedAfterTheMenuReturns();
    void addChartAsksWithTheSitePrefix_data();
    void addChartAsksWithTheSitePrefix();
    void siteTableAsBuilt();
    void oldHeaderStateIsIgnored_data();
    void oldHeaderStateIsIgnored();
    void headerSortKeepsSiteAndRenumbersPickers();
    void tableMovesPickOnceAfterThePause();
    void onColumnRemovesAndRedrawsCurves();
    void turnOffAllButThis();
    void colorAndSymbolHeadersSetEveryRow();
    void definitionsSurviveASavedDocument();
    void storedLogChartReachingZeroComesBackLinear_data();
    void storedLogChartReachingZeroComesBackLinear();
    void dubiousDataNeedsTheRight_data();
    void dubiousDataNeedsTheRight();
    void imageOfTheStack();
    void saveAndPrintTakeTheImage();
    void clickedCurvePicksItsSite();
    void everyCloseStoresTheSameState_data();
    void everyCloseStoresTheSameState();
};

// The window starts with one chart, so two adds make three. In the last row the second "remove"
// meets a single chart.
void TestXMultiChartWindow::timeAxesLinkedOncePerPair_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("three added") << QStringList{"add", "add"};
    QTest::newRow("five added, two removed") << QStringList{"add", "add", "add", "add", "remove", "remove"};
    QTest::newRow("moved up and down") << QStringList{"add", "add", "up", "down", "up"};
    QTest::newRow("removed to one, added again") << QStringList{"add", "remove", "remove", "add", "add"};
}

// A lone chart's connection count is the baseline, and each other chart must add exactly one. With
// five charts added and two removed, n is 3 and every axis must show the baseline plus 2; more
// means a doubled link or one left over from a removed chart.
void TestXMultiChartWindow::timeAxesLinkedOncePerPair()
{
    QFETCH(QStringList, steps);
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.InitializeCharts();
    QCOMPARE(w.Charts().size(), 1);
    // Taken while there is one chart, so it holds only the connections a chart has without any
    // partner.
    const int alone = TimeAxisReceivers(w.Charts().first());
    for (const QString& step : steps) {
        if (step == "add") {
            w.AddChartAt(1, w.Charts().size());
        } else if (step == "remove") {
            // Removing and moving act on the current chart, and a removal clears it, so every step
            // sets it again.
            w.SetCurrentChart(w.Charts().first());
            w.RemoveCurrentChart();
        } else {
            w.SetCurrentChart(w.Charts().last());
            step == "up" ? w.MoveChartUp() : w.MoveChartDown();
        }
    }
    // Read from the window rather than worked out from the steps; the list of charts and the stack
    // in the splitter must agree on it.
    const int n = w.Charts().size();
    QCOMPARE(w.StackedCharts().size(), n);
    for (XChart* chart : w.Charts())
        QCOMPARE(TimeAxisReceivers(chart), alone + n - 1);
    // A pan of any chart's time axis moves every other.
    for (XChart* panned : w.Charts()) {
        // An hour is added to the present range in each round, so every setRange is a real change;
        // an axis given the range it already has emits nothing, and the links would go untested.
        const QCPRange range(panned->customPlot->xAxis->range().lower + 3600,
                             panned->customPlot->xAxis->range().upper + 3600);
        panned->customPlot->xAxis->setRange(range);
        for (XChart* chart : w.Charts()) {
            QCOMPARE(chart->customPlot->xAxis->range().lower, range.lower);
            QCOMPARE(chart->customPlot->xAxis->range().upper, range.upper);
        }
    }
}

// First each chart's own left margin is measured with the window kept out of it, then the window
// aligns them, and the result is compared with the widest one measured.
void TestXMultiChartWindow::marginsFollowTheWidestLeftMargin()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.InitializeCharts();
    w.AddChartAt(0, 1);
    w.AddChartAt(0, 2);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Value labels of different widths: "0.5" against "-1234567".
    const double lows[3] = {0, -1234567, -1234567};
    const double highs[3] = {1, 1234567, 1234567};
    QList<int> own;
    for (int i = 0; i < 3; ++i) {
        XChart* chart = w.Charts().at(i);
        QCPAxisRect* rect = chart->customPlot->axisRect();
        // With the axis signals blocked the window does not hear of the new range, so it cannot
        // align the margins before they are measured.
        chart->customPlot->yAxis->blockSignals(true);
        chart->customPlot->yAxis->setRange(lows[i], highs[i]);
        chart->customPlot->yAxis->blockSignals(false);
        // The window takes the left side out of the automatic margins when it aligns, so it is put
        // back here; the replot then works out the margin that this chart's own labels need.
        rect->setAutoMargins(QCP::msAll);
        chart->customPlot->replot();
        own << rect->margins().left();
    }
    // If the margins did not differ to begin with, the alignment below would pass without doing
    // anything.
    QVERIFY2(own[1] > own[0], qPrintable(QStringLiteral("own left margins %1, %2").arg(own[0]).arg(own[1])));
    QCOMPARE(own[1], own[2]);
    // Called directly, since the blocked signals kept the range changes from triggering it.
    w.YAxisRangeChanged();
    const QMargins widest = w.Charts().at(1)->customPlot->axisRect()->margins();
    for (XChart* chart : w.Charts()) {
        QCOMPARE(chart->customPlot->axisRect()->margins(), widest);
        QVERIFY(!chart->customPlot->axisRect()->autoMargins().testFlag(QCP::msLeft));
    }
    // The common margin is the widest chart's own, with nothing added to it.
    QCOMPARE(widest.left(), own[1]);
}

// The scale entry and the separator before it appear only when the lowest value is above 0, as a
// logarithmic axis cannot show 0 or less. The three flags are for up, down and remove: up is off
// for the top chart, down for the bottom one, and remove when only one chart is left.
void TestXMultiChartWindow::chartMenu_data()
{
    QTest::addColumn<int>("charts");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<bool>("legend");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("moveAndRemoveEnabled");
    const QStringList head{"Display Data", "Export Data", "Zoom out"};
    const QStringList tail{"|", "Add Chart Above", "Add Chart Below", "|", "Move Chart Up", "Move Chart Down", "|",
                           "Remove Chart"};
    QTest::newRow("only chart, linear, data above 0")
        << 1 << 0 << false << 0.5 << false << head + QStringList{"Show Legend", "|", "Use Logarithmic Scale"} + tail
        << QList<bool>{false, false, false};
    // The data reach 0, so the separator before the scale entry is gone along with the entry
    // itself.
    QTest::newRow("top of three, data reach 0")
        << 3 << 0 << false << 0.0 << true << head + QStringList{"Hide Legend"} + tail << QList<bool>{false, true, true};
    QTest::newRow("middle of three, negative data")
        << 3 << 1 << false << -2.0 << false << head + QStringList{"Show Legend"} + tail << QList<bool>{true, true, true};
    QTest::newRow("bottom of two, logarithmic")
        << 2 << 1 << true << 0.5 << false << head + QStringList{"Show Legend", "|", "Use Linear Scale"} + tail
        << QList<bool>{true, false, true};
}

void TestXMultiChartWindow::chartMenu()
{
    QFETCH(int, charts);
    QFETCH(int, index);
    QFETCH(bool, logarithmic);
    QFETCH(double, lowest);
    QFETCH(bool, legend);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, moveAndRemoveEnabled);
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red, {{86400, lowest, false}, {2 * 86400, 9, false}}));
    w.InitializeCharts();
    while (w.Charts().size() < charts)
        w.AddChartAt(0, w.Charts().size());
    // The index counts in the stack from top to bottom, which is what the move entries depend on,
    // not in the order of creation.
    XChart* chart = w.StackedCharts().at(index);
    chart->customPlot->legend->setVisible(legend);
    if (logarithmic)
        chart->customPlot->yAxis->setScaleType(QCPAxis::stLogarithmic);
    // The caller owns the menu and has to delete it.
    std::unique_ptr<QMenu> menu(w.ChartMenu(chart));
    QCOMPARE(MenuTexts(menu.get()), texts);
    for (QAction* a : menu->actions()) {
        // Separators and the two scale entries carry no icon; every other entry must have one.
        const bool plain = a->isSeparator() || a->text().startsWith("Use ");
        QCOMPARE(a->icon().isNull(), plain);
    }
    QCOMPARE(MenuAction(menu.get(), "Move Chart Up")->isEnabled(), moveAndRemoveEnabled[0]);
    QCOMPARE(MenuAction(menu.get(), "Move Chart Down")->isEnabled(), moveAndRemoveEnabled[1]);
    QCOMPARE(MenuAction(menu.get(), "Remove Chart")->isEnabled(), moveAndRemoveEnabled[2]);
}

// The first chart starts at 0 to 100 on the time axis, so a row that expects this range also shows
// that the action left the axis alone. "zoom out" fits the current chart's own days 2 to 4, "zoom
// out all" the days 1 to 9 that cover both charts.
void TestXMultiChartWindow::chartActionsStoreAtOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("xLower");
    QTest::addColumn<double>("xUpper");
    QTest::addColumn<int>("yScale");
    QTest::addColumn<bool>("legend");
    // The second chart's curve spans days 1 to 9, the first's days 2 to 4.
    QTest::newRow("zoom out") << "ZoomOut" << 2 * 86400.0 << 4 * 86400.0 << 0 << false;
    QTest::newRow("zoom out all") << "ResetClicked" << 86400.0 << 9 * 86400.0 << 0 << false;
    QTest::newRow("logarithmic") << "LogScale" << 0.0 << 100.0 << 1 << false;
    QTest::newRow("logarithmic, then linear") << "LogScale LinearScale" << 0.0 << 100.0 << 0 << false;
    QTest::newRow("legend") << "ShowLegend" << 0.0 << 100.0 << 0 << true;
    QTest::newRow("legend shown and hidden") << "ShowLegend HideLegend" << 0.0 << 100.0 << 0 << false;
}

// Runs one or more slots on the first chart and reads the result from the store without calling
// updateSettings, so each action has to store by itself.
void TestXMultiChartWindow::chartActionsStoreAtOnce()
{
    QFETCH(QString, action);
    QFETCH(double, xLower);
    QFETCH(double, xUpper);
    QFETCH(int, yScale);
    QFETCH(bool, legend);
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red, {{2 * 86400, 5, false}, {4 * 86400, 6, false}}));
    w.InitializeCharts();
    XChart* second = w.AddChartAt(1, 1);
    FixtureSite other = Site(Qt::blue, {{86400, 1, false}, {9 * 86400, 3, false}});
    // The graph is handed bare pointers; this vector owns the points and keeps them until the
    // checks are done.
    std::vector<std::unique_ptr<ZPoint2D>> owned;
    QList<ZPoint2D*> points;
    for (const FixtureSite::Point& p : other.points) {
        owned.push_back(std::make_unique<ZPoint2D>(p.time, p.value));
        points << owned.back().get();
    }
    second->AddGraph("2", "2", points, Qt::blue, 0);
    // Sets a range far from the data, so that a zoom changes it visibly; the link passes it on to
    // the second chart as well.
    w.Charts().first()->customPlot->xAxis->setRange(0, 100);
    const double yLower = w.Charts().first()->customPlot->yAxis->range().lower;
    w.SetCurrentChart(w.Charts().first());
    // Slots are called by name, and the call returns false when no slot of that name without
    // arguments exists, so a renamed slot fails here.
    for (const QString& slot : action.split(' '))
        QVERIFY(QMetaObject::invokeMethod(&w, slot.toLatin1().constData()));
    QCOMPARE(store.charts.size(), 2);
    const ComboChart& stored = store.charts.first();
    QCOMPARE(stored.xLower, xLower);
    QCOMPARE(stored.xUpper, xUpper);
    QCOMPARE(stored.yScaleType, yScale);
    QCOMPARE(stored.legendShown, legend);
    // The value range stays; the linked chart follows the time axis.
    QCOMPARE(stored.yLower, yLower);
    // The action was for the first chart only; the second has the same time range in the store
    // because the axes are linked.
    QCOMPARE(store.charts.last().xLower, xLower);
}

// The menu is still at work when its entry removes the chart, so the chart must leave the window
// at once but may be destroyed only later.
void TestXMultiChartWindow::removedChartIsDeletedAfterTheMenuReturns()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.InitializeCharts();
    w.AddChartAt(1, 1);
    w.AddChartAt(0, 2);
    // A QPointer turns null when the chart is destroyed, so it can be asked about the chart after
    // its end.
    QPointer<XChart> removed = w.StackedCharts().at(1);
    w.SetCurrentChart(removed);
    std::unique_ptr<QMenu> menu(w.ChartMenu(removed));
    // As the menu's action does it, still inside the menu's handling.
    MenuAction(menu.get(), "Remove Chart")->trigger();
    // Still alive directly after the trigger: deletion waits for the event loop, which the
    // QTRY_VERIFY below runs.
    QVERIFY(!removed.isNull());
    QVERIFY(!w.Charts().contains(removed.data()));
    QVERIFY(!w.StackedCharts().contains(removed.data()));
    // The window may not go on pointing at a chart that is about to be deleted.
    QCOMPARE(w.CurrentChart(), static_cast<XChart*>(nullptr));
    // The removal is stored at once, before the chart itself is gone.
    QCOMPARE(store.charts.size(), 2);
    QTRY_VERIFY(removed.isNull());
    // A pan still reaches the two left, and nothing reaches the deleted one.
    w.Charts().first()->customPlot->xAxis->setRange(100, 200);
    QCOMPARE(w.Charts().last()->customPlot->xAxis->range().lower, 100.0);
}

// Kind 1 adds a quality chart, and "LevelChart" is the one the window starts with. The prefix is a
// script that declares a table and inserts the selected sites one by one, followed by the current
// site if it is not among them.
void TestXMultiChartWindow::addChartAsksWithTheSitePrefix_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("below");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("stack");
    const QString twoSites = "DECLARE @t table (StationID int) INSERT INTO @t (StationID) VALUES ('1') "
                             "INSERT INTO @t (StationID) VALUES ('12') ";
    QTest::newRow("above, no current site")
        << "" << true << 1 << false << twoSites << QStringList{"QualityChart", "LevelChart"};
    // Site "7" is not selected and gets into the prefix only because it is the current site.
    QTest::newRow("below, current site")
        << "7" << true << 1 << true << twoSites + "INSERT INTO @t (StationID) VALUES ('7') "
        << QStringList{"LevelChart", "QualityChart"};
    // The prefix is still built, since it is needed to ask; only the stack stays as it was.
    QTest::newRow("cancelled") << "" << false << 1 << true << twoSites << QStringList{"LevelChart"};
    // An accepted answer without a kind, -1, must add nothing, the same as a cancelled one.
    QTest::newRow("no chart type") << "" << true << -1 << true << twoSites << QStringList{"LevelChart"};
}

void TestXMultiChartWindow::addChartAsksWithTheSitePrefix()
{
    QFETCH(QString, current);
    QFETCH(bool, accepted);
    QFETCH(int, kind);
    QFETCH(bool, below);
    QFETCH(QString, prefix);
    QFETCH(QStringList, stack);
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.sites.insert("12", Site(Qt::green));
    w.sites.insert("7", Site(Qt::blue, {}, false));
    w.InitializeCharts();
    if (!current.isEmpty())
        w.PickCurrentSite(current);
    // The fixture gives this answer in place of a dialog, so it has to be set before the chart is
    // asked for.
    w.answerAccepted = accepted;
    w.answer.kind = kind;
    w.SetCurrentChart(w.Charts().first());
    below ? w.AddChartBelow() : w.AddChartAbove();
    // Checked in every row, also where no chart is added.
    QCOMPARE(w.lastPrefix, prefix);
    QStringList names;
    for (XChart* chart : w.StackedCharts())
        names << chart->objectName();
    QCOMPARE(names, stack);
}

// Pins down the table as the window builds it, before any stored header or user action changes it:
// names, headings, widths, delegates and the first row's cells.
void TestXMultiChartWindow::siteTableAsBuilt()
{
    FixtureStore store;
    FixtureChartWindow w(&store, true, false);
    w.sites.insert("1", Site(Qt::red));
    w.InitializeCharts();
    QTableWidget* t = w.m_ControlTable;
    QCOMPARE(w.objectName(), QStringLiteral("FixtureChartWindow"));
    QCOMPARE(w.TableTab->objectName(), QStringLiteral("StationsTab"));
    QCOMPARE(w.TableTabWidget->tabText(0), QStringLiteral("Stations"));
    QCOMPARE(w.cbShowDubiousData->text(), QStringLiteral("Dubuois Data"));
    QCOMPARE(t->columnCount(), 10);
    QStringList headers;
    QList<int> widths;
    for (int c = 0; c < 10; ++c) {
        headers << t->horizontalHeaderItem(c)->text();
        widths << t->columnWidth(c);
    }
    QCOMPARE(headers, (QStringList{"", "Color", "Symbol", "Station ID", "Station Name", "Longitude", "Latitude",
                                   "Station Group", "Station Type", "County"}));
    QCOMPARE(widths, (QList<int>{24, 70, 70, 70, 150, 80, 80, 120, 70, 120}));
    QVERIFY(!t->horizontalHeaderItem(0)->icon().isNull());
    QVERIFY(t->verticalHeader()->isHidden());
    QCOMPARE(t->editTriggers(), QAbstractItemView::AllEditTriggers);
    QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(qobject_cast<SingleRowBackgroundDelegate*>(t->itemDelegate()));
    auto* symbols = qobject_cast<ComboBoxDelegate*>(t->itemDelegateForColumn(2));
    QVERIFY(symbols);
    // Entries pair a label with the number kept in the cell; the last one is 10, equal to its
    // place in the list, so 0 to 10 are all there.
    QCOMPARE(symbols->entries.size(), 11);
    QCOMPARE(symbols->entries.at(10).first.toString(), QStringLiteral("Downward Triangle"));
    QCOMPARE(symbols->entries.at(10).second.toInt(), 10);
    QCOMPARE(t->styleSheet(),
             QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    QVERIFY(t->horizontalHeader()->sectionsMovable());
    QVERIFY(!t->horizontalHeader()->highlightSections());
    QCOMPARE(t->contextMenuPolicy(), Qt::CustomContextMenu);
    // The first row: on box, colour picker, symbol, id.
    QCOMPARE(t->item(0, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(0, 1))->picker->currentColor(), QColor(Qt::red));
    QCOMPARE(t->item(0, 2)->data(Qt::EditRole).toInt(), 0);
    QCOMPARE(w.GetRowSiteID(0), QStringLiteral("1"));
    // The table has one row, so row 1 is past the end, and -1 is what currentRow() gives when no
    // row is current; both return an empty id.
    QCOMPARE(w.GetRowSiteID(1), QString());
    QCOMPARE(w.GetRowSiteID(-1), QString());
}

// Column 4 is at visual place 3 when the stored header is taken and at 4 when it is ignored.
// Version 0 stands for a file without the key.
void TestXMultiChartWindow::oldHeaderStateIsIgnored_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("visual");
    QTest::newRow("version 4") << 4 << 3;
    QTest::newRow("version 3") << 3 << 4;
    QTest::newRow("no version") << 0 << 4;
}

// A first window only supplies a real header state with column 4 moved; the state is then written
// under different versions, and a second window shows whether it took it. Only version 4 may be
// used.
void TestXMultiChartWindow::oldHeaderStateIsIgnored()
{
    QFETCH(int, version);
    QFETCH(int, visual);
    QByteArray state;
    {
        FixtureStore store;
        FixtureChartWindow w(&store);
        w.InitializeCharts();
        // Moves "Station Name" in front of "Station ID", a change that is easy to tell from the
        // order as built.
        w.m_ControlTable->horizontalHeader()->moveSection(4, 3);
        state = w.m_ControlTable->horizontalHeader()->saveState();
    }
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath("Dialogs/FixtureChartWindow");
    settings.setValue(path + "ControlTableHorizontalHeaderState", state);
    if (version)
        settings.setValue(path + "HeaderStateVersion", version);
    else
        settings.remove(path + "HeaderStateVersion");
    // Brings the values into the file before the second window reads its settings.
    settings.sync();
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.InitializeCharts();
    QCOMPARE(w.m_ControlTable->horizontalHeader()->visualIndex(4), visual);
}

// Sorting moves the sites to other rows, so three things must go along: the current row, the
// selection and the row number each colour picker keeps. That number leads from a picker back to
// its site.
void TestXMultiChartWindow::headerSortKeepsSiteAndRenumbersPickers()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("10", Site(Qt::red));
    w.sites.insert("9", Site(Qt::green));
    w.sites.insert("2", Site(Qt::blue));
    w.sites.insert("33", Site(Qt::yellow));
    w.InitializeCharts();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The selection may report false when the row is already the current one, so the current row
    // is accepted as well.
    QVERIFY(w.SelectSiteRow("9") || w.GetRowSiteID(w.m_ControlTable->currentRow()) == "9");
    QHeaderView* header = w.m_ControlTable->horizontalHeader();
    // A point 10 pixels inside the heading of column 3, clear of its left edge, where a press
    // would resize a column instead of sorting.
    const QPoint idHeading(header->sectionViewportPosition(3) + 10, header->height() / 2);
    // The ids sort as text, first click descending, second ascending: "33" comes before "10" in
    // the first order, yet "9" stands above both, which a numeric sort would not give.
    const QList<QStringList> orders{{"9", "33", "2", "10"}, {"10", "2", "33", "9"}};
    for (const QStringList& order : orders) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, idHeading);
        QCOMPARE(RowIds(w), order);
        QCOMPARE(w.GetRowSiteID(w.m_ControlTable->currentRow()), QStringLiteral("9"));
        QCOMPARE(w.m_ControlTable->selectionModel()->selectedRows().size(), 1);
        // The selected row must be the one that now holds "9": row 0 after the first click, row 3
        // after the second.
        QCOMPARE(w.m_ControlTable->selectionModel()->selectedRows().first().row(), order.indexOf("9"));
        for (int row = 0; row < 4; ++row) {
            auto* picker = qobject_cast<XColorPicker*>(w.m_ControlTable->cellWidget(row, 1));
            QVERIFY(picker);
            QCOMPARE(picker->row, row);
            QCOMPARE(picker->picker->currentColor(), w.sites[order[row]].color);
        }
    }
    // A colour chosen in a row after the sort changes that row's site.
    auto* picker = qobject_cast<XColorPicker*>(w.m_ControlTable->cellWidget(0, 1));
    // Row 0 holds "10" after the second click, so a picker with an old row number would colour
    // another site.
    picker->picker->setCurrentColor(Qt::magenta);
    QCOMPARE(w.sites["10"].color, QColor(Qt::magenta));
    QCOMPARE(w.Charts().first()->FindGraph("10")->pen().color(), QColor(Qt::magenta));
}

// Moving through the table quickly must not pick every row passed: each move restarts the pause,
// and only the row where the user stops is picked.
void TestXMultiChartWindow::tableMovesPickOnceAfterThePause()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    for (const char* id : {"1", "2", "3"})
        w.sites.insert(id, Site(Qt::red));
    w.InitializeCharts();
    // Created after InitializeCharts, so picks made while the window was being set up are not
    // counted.
    QSignalSpy picks(&w, SIGNAL(picked(QString)));
    w.m_ControlTable->setCurrentCell(0, 3);
    w.m_ControlTable->setCurrentCell(1, 3);
    QElapsedTimer since;
    // Started just before the last move, so the time measured includes the whole pause after it.
    since.start();
    w.m_ControlTable->setCurrentCell(2, 3);
    // Returns as soon as the pick arrives; the ten seconds are only a limit for slow machines.
    QVERIFY(picks.wait(10000));
    QVERIFY2(since.elapsed() >= 290, qPrintable(QString::number(since.elapsed())));
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().first().toString(), w.GetRowSiteID(2));
    QCOMPARE(w.CurrentSiteId(), w.GetRowSiteID(2));
    // Waits on to see that the two earlier moves have no pick of their own still to come.
    QVERIFY(!picks.wait(700));
    QCOMPARE(picks.size(), 1);
}

// Unchecking takes the site's curve out of every chart and leaves the other site alone; checking
// draws it again with all its points.
void TestXMultiChartWindow::onColumnRemovesAndRedrawsCurves()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.sites.insert("2", Site(Qt::green));
    w.InitializeCharts();
    w.AddChartAt(1, 1);
    // The row is looked up by id, so the test does not depend on the order of the table.
    const int row = RowIds(w).indexOf("1");
    QTableWidgetItem* on = w.m_ControlTable->item(row, 0);
    // Setting the check state on the item changes the table's data as a click on the box does, and
    // the window answers to that change.
    on->setData(Qt::CheckStateRole, Qt::Unchecked);
    QCOMPARE(w.sites["1"].on, 0);
    for (XChart* chart : w.Charts()) {
        QVERIFY(!chart->FindGraph("1"));
        QVERIFY(chart->FindGraph("2"));
    }
    // The curve has to be built anew from the site's data, so the count must be the three default
    // points, not an empty graph.
    on->setData(Qt::CheckStateRole, Qt::Checked);
    QCOMPARE(w.sites["1"].on, 1);
    for (XChart* chart : w.Charts())
        QCOMPARE(chart->FindGraph("1")->dataCount(), 3);
}

// The row kept is the table's current one. The other sites lose both their "On" state and their
// curves, and the current row must stay where it was.
void TestXMultiChartWindow::turnOffAllButThis()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    for (const char* id : {"1", "2", "3"})
        w.sites.insert(id, Site(Qt::red));
    w.InitializeCharts();
    w.SelectSiteRow("2");
    w.TurnOffAllButThis();
    QCOMPARE(w.sites["1"].on, 0);
    QCOMPARE(w.sites["2"].on, 1);
    QCOMPARE(w.sites["3"].on, 0);
    XChart* chart = w.Charts().first();
    // Graphs are keyed by site id, so the list of keys shows which curves are left.
    QCOMPARE(QStringList(chart->Graphs().keys()), QStringList{"2"});
    QCOMPARE(w.GetRowSiteID(w.m_ControlTable->currentRow()), QStringLiteral("2"));
}

// A click on either heading asks once and applies the answer to each row, so the site, its cell
// and its curve must agree afterwards.
void TestXMultiChartWindow::colorAndSymbolHeadersSetEveryRow()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    for (const char* id : {"1", "2", "3"})
        w.sites.insert(id, Site(Qt::red));
    w.InitializeCharts();
    // Armed before the click, because the heading's dialog has to be answered before
    // ControlTableHeaderClicked returns and the checks can run.
    qmxtest::WhenShown<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(10, 120, 30));
        d->accept();
    });
    w.ControlTableHeaderClicked(1);
    for (int row = 0; row < 3; ++row) {
        const QString id = w.GetRowSiteID(row);
        QCOMPARE(w.sites[id].color, QColor(10, 120, 30));
        QCOMPARE(qobject_cast<XColorPicker*>(w.m_ControlTable->cellWidget(row, 1))->picker->currentColor(),
                 QColor(10, 120, 30));
        QCOMPARE(w.Charts().first()->FindGraph(id)->pen().color(), QColor(10, 120, 30));
    }
    qmxtest::WhenShown<QInputDialog>([](QInputDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Curve Symbol"));
        QCOMPARE(d->labelText(), QStringLiteral("Symbol:"));
        // The dialog works with the label; what is stored is its number.
        d->setTextValue("Diamond");
        d->accept();
    });
    w.ControlTableHeaderClicked(2);
    for (int row = 0; row < 3; ++row) {
        const QString id = w.GetRowSiteID(row);
        // "Diamond" is 7 in the site, in the cell and as the shape of the curve's points: the
        // numbers of the symbol list are QCPScatterStyle's shape numbers, so the list's order must
        // not change.
        QCOMPARE(w.sites[id].symbol, 7);
        QCOMPARE(w.m_ControlTable->item(row, 2)->data(Qt::EditRole).toInt(), 7);
        QCOMPARE(int(w.Charts().first()->FindGraph(id)->scatterStyle().shape()), 7);
    }
}

// Gives three charts different settings, stores them, sends them through a file and opens a second
// window from what was read. The second window must show the same charts and, when stored again,
// give the same definitions.
void TestXMultiChartWindow::definitionsSurviveASavedDocument()
{
    FixtureStore store;
    QList<ComboChart> saved;
    {
        FixtureChartWindow w(&store);
        w.sites.insert("1", Site(Qt::red));
        w.InitializeCharts();
        XChart* quality = w.AddChartAt(1, 1);
        quality->analyteId = "7";
        w.AddChartAt(0, 2);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ChartSplitter()->setSizes({220, 130, 90});
        w.Charts().first()->customPlot->xAxis->setRange(1000, 500000);
        // The value ranges are 1 to 10, 2 to 20 and 3 to 30, so charts that come back in the wrong
        // order are noticed. All are above 0, as the logarithmic third chart needs.
        const double lows[3] = {1, 2, 3};
        for (int i = 0; i < 3; ++i)
            w.StackedCharts().at(i)->customPlot->yAxis->setRange(lows[i], 10 * lows[i]);
        w.SetCurrentChart(w.StackedCharts().at(1));
        w.ShowLegend();
        w.SetCurrentChart(w.StackedCharts().at(2));
        w.LogScale();
        w.updateSettings();
        // Copied while the first window is alive; this copy is what everything after it is
        // compared with.
        saved = store.charts;
        QCOMPARE(saved.size(), 3);
    }
    QTemporaryDir dir;
    const QString document = dir.filePath("charts.quill");
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream out(&file);
        // Writer and reader must set the same stream version, or Qt's types may be read back in
        // another layout.
        out.setVersion(QDataStream::Qt_5_0);
        out << saved;
    }
    FixtureStore reopened;
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_5_0);
        in >> reopened.charts;
        // Reports a file that is too short or damaged; otherwise definitions read in part could
        // look like a fault of the window.
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    // A kind this window does not build is skipped and takes no height.
    ComboChart foreign;
    foreign.chartType = 5;
    foreign.height = 999;
    // Put between the first and second charts, so that skipping it must not shift the definitions
    // of the charts after it.
    reopened.charts.insert(1, foreign);
    FixtureChartWindow w(&reopened);
    w.sites.insert("1", Site(Qt::red));
    // Shown before the charts are built, so the stored heights meet a splitter that already has a
    // size.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.InitializeCharts();
    const QList<XChart*> stack = w.StackedCharts();
    QCOMPARE(stack.size(), 3);
    const QList<int> sizes = w.ChartSplitter()->sizes();
    for (int i = 0; i < 3; ++i) {
        const ComboChart& c = saved[i];
        XChart* chart = stack[i];
        QCOMPARE(chart->chartType, c.chartType);
        QCOMPARE(chart->GetAnalyteId(), c.analyte);
        QCOMPARE(chart->customPlot->xAxis->range().lower, c.xLower);
        QCOMPARE(chart->customPlot->xAxis->range().upper, c.xUpper);
        QCOMPARE(chart->customPlot->yAxis->range().lower, c.yLower);
        QCOMPARE(int(chart->customPlot->yAxis->scaleType()), c.yScaleType);
        QCOMPARE(chart->customPlot->legend->visible(), c.legendShown);
        QVERIFY(chart->xRangeSet && chart->yRangeSet);
        // The splitter may round when it shares out its space, so two pixels of difference are
        // allowed.
        QVERIFY2(qAbs(sizes[i] - c.height) <= 2, qPrintable(QStringLiteral("%1: %2 for %3").arg(i).arg(sizes[i]).arg(c.height)));
    }
    // These three checks make sure that the saved definitions held the settings made above, and
    // that the loop did not just compare defaults.
    QCOMPARE(saved[1].analyte, QStringLiteral("7"));
    QVERIFY(saved[1].legendShown);
    QCOMPARE(saved[2].yScaleType, 1);
    w.updateSettings();
    // The skipped kind is not written back: four definitions came in, three go out.
    QCOMPARE(reopened.charts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        ComboChart a = reopened.charts[i], b = saved[i];
        QVERIFY(a.tableGeometryPresent);
        // The table geometry and the heights depend on the layout of the window at hand, so they
        // are taken from the saved copy; all other compared fields must be equal.
        a.tableGeometry = b.tableGeometry;
        a.height = b.height;
        QVERIFY2(a == b, qPrintable(QString::number(i)));
    }
}

// The limit is strict: 0 itself already makes the chart linear, 0.25 leaves it logarithmic.
void TestXMultiChartWindow::storedLogChartReachingZeroComesBackLinear_data()
{
    QTest::addColumn<double>("lowest");
    QTest::addColumn<int>("scale");
    QTest::newRow("data reach 0") << 0.0 << int(QCPAxis::stLinear);
    QTest::newRow("data below 0") << -1.0 << int(QCPAxis::stLinear);
    QTest::newRow("data above 0") << 0.25 << int(QCPAxis::stLogarithmic);
}

void TestXMultiChartWindow::storedLogChartReachingZeroComesBackLinear()
{
    QFETCH(double, lowest);
    QFETCH(int, scale);
    FixtureStore store;
    ComboChart c;
    c.yScaleType = 1;
    c.xUpper = 10 * 86400;
    // The stored range is above 0 throughout, so only the site's data can be the reason for going
    // back to linear.
    c.yLower = 0.1;
    c.yUpper = 100;
    store.charts << c;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red, {{86400, lowest, false}, {2 * 86400, 50, false}}));
    w.InitializeCharts();
    QCOMPARE(int(w.Charts().first()->customPlot->yAxis->scaleType()), scale);
}

// There are three points, one of them dubious, so 3 means it is drawn and 2 that it is not. The
// box is visible by the right alone; the stored setting only decides whether it is checked.
void TestXMultiChartWindow::dubiousDataNeedsTheRight_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("points");
    QTest::newRow("right, stored on") << true << true << true << 3;
    QTest::newRow("right, stored off") << true << false << true << 2;
    QTest::newRow("no right, stored on") << false << true << false << 2;
}

// The right outranks both the stored setting and the state of the box, at opening, on a later
// change and when the setting is stored.
void TestXMultiChartWindow::dubiousDataNeedsTheRight()
{
    QFETCH(bool, allowed);
    QFETCH(bool, stored);
    QFETCH(bool, shown);
    QFETCH(int, points);
    FixtureStore store;
    store.showDubious = stored;
    FixtureChartWindow w(&store, allowed);
    w.sites.insert("1", Site(Qt::red, {{86400, 1, false}, {2 * 86400, 2, true}, {3 * 86400, 3, false}}));
    // A child of a hidden window is never visible, so the window has to be shown before
    // isVisible() can say anything about the box.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.InitializeCharts();
    QCOMPARE(w.cbShowDubiousData->isVisible(), shown);
    QCOMPARE(w.cbShowDubiousData->isChecked(), allowed && stored);
    QCOMPARE(w.Charts().first()->FindGraph("1")->dataCount(), points);
    // Checking the box (as a document or a script could) shows nothing more
    // to a user without the right.
    w.cbShowDubiousData->setChecked(true);
    QCOMPARE(w.Charts().first()->FindGraph("1")->dataCount(), allowed ? 3 : 2);
    w.updateSettings();
    // The box is checked by now in every row, yet without the right false is stored, even where
    // the store held true before.
    QCOMPARE(store.showDubious, allowed);
}

// The image puts the charts below each other at a common width, with a gap above, between and
// below them.
void TestXMultiChartWindow::imageOfTheStack()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.sites.insert("2", Site(Qt::darkGreen, {{86400, 50, false}, {5 * 86400, 20, false}}));
    w.InitializeCharts();
    w.AddChartAt(1, 1);
    w.AddChartAt(0, 2);
    w.resize(1012, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.ChartSplitter()->setSizes({180, 150, 120});
    // The splitter lays out its charts only as events are handled, so the test waits until the
    // last chart has a height.
    QTRY_VERIFY(w.StackedCharts().at(2)->customPlot->height() > 0);
    w.ReplotAllCharts();
    // Each chart is scaled to 2000 wide and rounded by itself, then 10 is added for the gap below
    // it. Plots 1000 wide and 180, 150 and 120 high give 360 + 300 + 240 and four gaps of 10: 940.
    auto expected = [&](const QList<XChart*>& charts) {
        int h = 10;
        for (XChart* c : charts)
            h += int(std::lround(c->customPlot->height() * 2000.0 / c->customPlot->width())) + 10;
        return h;
    };
    const QImage image = w.RenderChartsImage();
    QCOMPARE(image.width(), 2000);
    QCOMPARE(image.height(), expected(w.StackedCharts()));
    // Leaves the picture in the output folder for a look by eye; the test itself only checks that
    // it could be written.
    QVERIFY(image.save(qmxtest::TestOutputDir() + "/multichart_stack_of_three.png"));
    // The gaps stay white; the charts' areas are drawn.
    QCOMPARE(image.pixelColor(1000, 5), QColor(Qt::white));
    // Twenty pixels into the first chart, past the gap at the top; a fully transparent pixel would
    // mean that nothing was painted there.
    QVERIFY(image.pixelColor(1000, 10 + 20) != QColor(0, 0, 0, 0));

    // A chart folded away in the splitter is left out.
    w.ChartSplitter()->setSizes({180, 0, 150});
    QTRY_COMPARE(w.ChartSplitter()->sizes().at(1), 0);
    const QImage two = w.RenderChartsImage();
    // Without the folded chart its gap goes too, which leaves three gaps for two charts.
    QCOMPARE(two.height(), expected({w.StackedCharts().at(0), w.StackedCharts().at(2)}));
}

// Both actions must take the picture RenderChartsImage gives, whichever way it leaves the window.
void TestXMultiChartWindow::saveAndPrintTakeTheImage()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.InitializeCharts();
    w.AddChartAt(1, 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int height = w.RenderChartsImage().height();
    QTemporaryDir dir;
    const QString file = dir.filePath("stack.png");
    // The file dialog's answer has to be ready before the action opens it.
    qmxtest::AnswerFileDialog(file, "PNG Files (*.png)");
    w.saveChartAction->trigger();
    const QImage saved(file);
    QCOMPARE(saved.width(), 2000);
    QCOMPARE(saved.height(), height);
    QString group;
    int width = 0;
    // The values are copied out while the dialog is open, since it cannot be relied on afterwards;
    // the reject then closes it without printing.
    qmxtest::WhenShown<PrintPreviewDialog>([&](PrintPreviewDialog* d) {
        group = d->GroupSuffix();
        width = d->Image().width();
        d->reject();
    });
    w.printChartAction->trigger();
    QCOMPARE(group, QStringLiteral("FixtureChartWindow"));
    QCOMPARE(width, 2000);
    // The actions are the "More Actions" button's menu, in order.
    QCOMPARE(MenuTexts(w.pbAction->menu()), (QStringList{"Zoom Out All Charts", "|", "Save Chart", "Print Chart"}));
}

// A curve clicked in a chart picks its site at once, unlike a move in the table, which waits for
// the pause. Picking from outside highlights the curve and the row but must not send the signal
// again, or the two sides could keep calling each other.
void TestXMultiChartWindow::clickedCurvePicksItsSite()
{
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.sites.insert("2", Site(Qt::green));
    w.InitializeCharts();
    QSignalSpy picks(&w, SIGNAL(picked(QString)));
    // Emits what the chart sends for a clicked curve, so no mouse position on the plot is needed.
    emit w.Charts().first()->GraphSelected("2");
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().first().toString(), QStringLiteral("2"));
    QCOMPARE(w.CurrentSiteId(), QStringLiteral("2"));
    // Highlighting selects the curve without picking again.
    w.PickCurrentSite("2");
    QVERIFY(w.Charts().first()->FindGraph("2")->selected());
    QVERIFY(!w.Charts().first()->FindGraph("1")->selected());
    QCOMPARE(picks.size(), 1);
    QCOMPARE(w.GetRowSiteID(w.m_ControlTable->currentRow()), QStringLiteral("2"));
}

void TestXMultiChartWindow::everyCloseStoresTheSameState_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "accept";
    QTest::newRow("escape") << "reject";
    QTest::newRow("title bar") << "close";
}

// The button, Escape and the title bar reach the window by different ways, and each must store the
// charts, the geometry and the header, and report the closing once.
void TestXMultiChartWindow::everyCloseStoresTheSameState()
{
    QFETCH(QString, how);
    FixtureStore store;
    FixtureChartWindow w(&store);
    w.sites.insert("1", Site(Qt::red));
    w.InitializeCharts();
    w.AddChartAt(1, 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.m_ControlTable->horizontalHeader()->moveSection(4, 3);
    // Adding the chart has already filled the store; it is emptied so that the two charts found
    // later can only come from closing.
    store.charts.clear();
    QSignalSpy closed(&w, SIGNAL(dialogClosed()));
    if (how == "accept")
        QTest::mouseClick(w.buttonOk, Qt::LeftButton);
    else if (how == "reject")
        QTest::keyClick(&w, Qt::Key_Escape);
    else
        w.close();
    // Exactly one signal: a way of closing that runs through another one must not report or store
    // twice.
    QCOMPARE(closed.size(), 1);
    QCOMPARE(store.charts.size(), 2);
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath("Dialogs/FixtureChartWindow");
    QVERIFY(!settings.value(path + "geometry").toByteArray().isEmpty());
    // The version goes with the header state, because a state without version 4 is ignored at the
    // next opening.
    QCOMPARE(settings.value(path + "HeaderStateVersion").toInt(), 4);
    const QByteArray header = settings.value(path + "ControlTableHorizontalHeaderState").toByteArray();
    QVERIFY(!header.isEmpty());
    // The stored header comes back in the next window.
    FixtureStore next;
    FixtureChartWindow again(&next);
    again.InitializeCharts();
    // Column 4 stands at 3, where it was moved before closing, so the state was not only written
    // but can also be read back.
    QCOMPARE(again.m_ControlTable->horizontalHeader()->visualIndex(4), 3);
}

QMX_TEST_MAIN(TestXMultiChartWindow)
#include "tst_xmultichartwindow.moc"
