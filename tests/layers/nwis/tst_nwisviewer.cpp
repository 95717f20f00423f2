// The NWIS viewers' groundwork: the form, the data tables, the charts with
// their zoomers, the curves of the sites and the axis scales.

#include "nwisfixture.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "charts/chartoptions.h"
#include "charts/xchartcontext.h"
#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xscaledraw.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "data/xruntimelogsink.h"
#include "data/xutility.h"
#include "layers/nwis/nwisflowmodel.h"
#include "layers/nwis/nwisflowproxymodel.h"
#include "layers/nwis/nwisgwlmodel.h"
#include "layers/nwis/nwisgwlproxymodel.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/xnwiscurve.h"
#include "layers/nwis/xnwisplot.h"
#include "layers/nwis/xnwisseriescurves.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "service/dbunitconversiontable.h"
#include "tree/xobjectitem.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

#include <cmath>

namespace {
// Chart x values are seconds, so the tests write offsets as days times this number: 10 days is
// 864000.
const double kDay = 86400.0;

// Two points would read as the corners of a rectangle.
QPolygonF Points(std::initializer_list<QPointF> points)
{
    // Naming the vector picks the list-of-points constructor, so both points arrive as vertices
    // whatever their number.
    return QPolygonF(QVector<QPointF>(points));
}

double Seconds(int year, int month, int day)
{
    // Midnight of the day, in the same seconds that the series and the axis options use, so
    // results can be compared directly with stored bounds.
    return XUtility::DateAndTimeToSeconds(QDate(year, month, day), QTime(0, 0));
}

// The plain owner the viewer and its chart serve: a collection item with an
// NWIS collection, recording the sites its chart reports.
class Owner : public XObjectItem
{
public:
    // The caller gives up the collection here; tests reach it afterwards through Collection(),
    // since their own pointer is empty once moved.
    explicit Owner(std::unique_ptr<ZNWISData> data) : XObjectItem(nullptr, QStringLiteral("NWIS"))
    {
        SetData(std::move(data));
    }
    // The cast has no run-time check. It holds because the constructor accepts nothing but a
    // ZNWISData.
    ZNWISData* Collection() { return static_cast<ZNWISData*>(Data()); }
    // Keeps one entry per report, repeats included, so a test can tell from the list's length that
    // a click reported nothing. The second argument is ignored.
    void FeaturePicked(QString featureId, int) override { picks << featureId; }
    QStringList picks;
};

// A viewer whose operations are the shared curve operations, as both NWIS
// viewers hand them over.
class Viewer : public XNWISViewer
{
public:
    // The base class is built first, so the form's widgets exist when the body runs. The shared
    // operations receive the viewer before its plot is set, which is why they are first used after
    // construction.
    Viewer(Owner* owner, NWISDisplayUnits::Quantity quantity)
        : XNWISViewer(owner, nullptr), shared(this, quantity)
    {
        // The quantity decides both the units of the curves and the kind of plot: Level gets the
        // ground-water plot, another quantity the flow plot.
        if (quantity == NWISDisplayUnits::Level)
            plot = new XNWISGWLPlot(ChartTabWidget, owner);
        else
            plot = new XNWISWFPlot(ChartTabWidget, owner);
        ChartTabWidget->addTab(plot, QStringLiteral("Chart"));
    }
    // These overrides only forward, so a call made through the base class and a direct call on the
    // shared member work on the same curves.
    XPlotCurve* AddCurves(QString siteId) override { return shared.AddCurves(siteId); }
    void Rescale() override { shared.Rescale(); }
    void RemoveCurves(QString siteId) override { shared.RemoveCurves(siteId); }
    bool BringCurvesToFront(QString siteId) override { return shared.BringCurvesToFront(siteId); }
    // Records the request instead of fetching, so a test sees which sites would have been asked
    // for.
    void RequestSiteData(QString siteId) override { requested << siteId; }

    XNWISSeriesCurves shared;
    QStringList requested;
};

// The current project period for the charts while it lives (none with
// start == end == 0).
class Period
{
public:
    // Installs a provider for the lifetime of the object and keeps the one it replaced. The bounds
    // are captured by value, as the lambdas are called long after the constructor's arguments are
    // gone.
    Period(double startSeconds, double endSeconds)
    {
        m_previous = XChartContext::SetProvider([startSeconds, endSeconds] {
            XChartContext c;
            // The callback hands out milliseconds while the tests count in seconds, hence the
            // factor of 1000. With both bounds 0 it returns false and leaves the outputs
            // untouched.
            c.currentTimePeriod = [startSeconds, endSeconds](double* s, double* e) {
                if (startSeconds == 0 && endSeconds == 0)
                    return false;
                *s = startSeconds * 1000.0;
                *e = endSeconds * 1000.0;
                return true;
            };
            return c;
        });
    }
    // Puts back what was there before, so periods must end in the reverse order of their start.
    // Two local variables in one scope do that by themselves.
    ~Period() { XChartContext::SetProvider(m_previous); }

private:
    XChartContext::Provider m_previous;
};

// Builds a series from (seconds, value) points. Kind 0 is a daily series and kind 1 one of manual
// values; the parameter code is fixed at 72019, and only the statistic code varies.
QSharedPointer<NWISTimeSeries> Series(const QString& site, const QString& code, int kind, const QPolygonF& values)
{
    auto s = QSharedPointer<NWISTimeSeries>::create(site, QStringLiteral("Site ") + site, QStringLiteral("72019"),
                                                    code, kind);
    // Records keep the order and content of the points. Nothing is filtered here, so no-data
    // values and NaN reach the code under test.
    for (const QPointF& p : values) {
        NWISTimeSeriesRecord r;
        r.DateTime = XUtility::SecondsToDateTime(p.x());
        r.Value = p.y();
        s->Records.append(r);
    }
    return s;
}

// A daily series of n values from start, one a day, at level + the wave.
QPolygonF Daily(double start, int n, double level, double wave = 0)
{
    QPolygonF p;
    p.reserve(n);
    // The sine takes the day number over 300, so one full swing lasts about 1885 days and the
    // values stay within level plus or minus wave. With the default wave of 0 the series is a flat
    // line.
    for (int i = 0; i < n; ++i)
        p << QPointF(start + i * kDay, level + wave * std::sin(i / 300.0));
    return p;
}

// Makes a well collection keyed by site number. The selected flag matters: selected sites get
// curves of their own, while the picked curves are for sites that are not selected.
std::unique_ptr<ZNWISData> Wells(const QStringList& sites, bool selected)
{
    auto data = std::make_unique<ZNWISWellData>();
    for (const QString& id : sites) {
        NWISSite s = nwistest::Site(id);
        s.Selected = selected;
        data->Sites.insert(id, s);
    }
    return data;
}
} // namespace

// Each private slot is a test that sets up its own state, and a slot ending in _data feeds rows to
// the slot of the same name before it. Qt Test runs the slots in the order of declaration. As the
// class lives in a source file, its moc output has to be included at the end.
class TestNWISViewer : public QObject
{
    Q_OBJECT
private slots:
    void formTree_data();
    void formTree();
    void formTexts();
    void escapeStopsDownloadAndKeepsDialog();
    void printAndSaveWaitForChart();
    void dataExtent();
    void modelFormatsAndSorting();
    void modelWindowAndMissingValues();
    void unitsFromTheDataService_data();
    void unitsFromTheDataService();
    void missingFactorStaysInFeet();
    void chartTitleFollowsUnits_data();
    void chartTitleFollowsUnits();
    void chartDressedFromOptions_data();
    void chartDressedFromOptions();
    void trackerText();
    void curvesOfASite();
    void unreadableValuesLeftOutAndLoggedOnce();
    void pickedSiteCurves();
    void removeCurves();
    void rescale_data();
    void rescale();
    void chartPicksAndRescale();
};

void TestNWISViewer::formTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    // Each row is object name, class and parent. The tab pages name qt_tabwidget_stackedwidget as
    // their parent because a QTabWidget moves its pages into an inner stacked widget that Qt names
    // so.
    const char* rows[][3] = {
        {"labelAnalyte", "QLabel", "XNWISViewer"},
        {"cbProperty", "QComboBox", "XNWISViewer"},
        {"cbShowManualValues", "QCheckBox", "XNWISViewer"},
        {"splitter", "QSplitter", "XNWISViewer"},
        {"horizontalLayoutWidget", "QWidget", "splitter"},
        {"ChartTabWidget", "QTabWidget", "horizontalLayoutWidget"},
        {"horizontalLayoutWidget_2", "QWidget", "splitter"},
        {"DataTabWidget", "QTabWidget", "horizontalLayoutWidget_2"},
        {"siteTab", "QWidget", "qt_tabwidget_stackedwidget"},
        {"pControlTable", "XTableWidget", "siteTab"},
        {"dataTab", "QWidget", "qt_tabwidget_stackedwidget"},
        {"DataLabel", "QLabel", "dataTab"},
        {"pDataTable", "XTableView", "dataTab"},
        {"pbPanto", "QPushButton", "XNWISViewer"},
        {"pbGoto", "QPushButton", "XNWISViewer"},
        {"pbOptions", "QPushButton", "XNWISViewer"},
        {"pbAction", "QPushButton", "XNWISViewer"},
        {"buttonOk", "QPushButton", "XNWISViewer"},
    };
    // Qt Test turns the character pointers into QString, which matches the declared column type.
    // The first entry of each row becomes the tag.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << r[1] << r[1] << r[2];
    // The name column doubles as the row's tag.
}

void TestNWISViewer::formTree()
{
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    // The object name is read back from the row's tag, so a failing row is reported under the name
    // of its widget.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    XNWISViewer viewer(nullptr, nullptr);
    // The lookup by object name goes through the whole tree of children, so widgets nested in the
    // splitter or in the tab pages are found as well.
    auto* widget = viewer.findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // The meta object gives the most derived class, so a plain QTableView in place of an
    // XTableView would fail here even though the layout looked alike.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // Stops a row without a parent here, before the next line dereferences it.
    QVERIFY(widget->parentWidget());
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
}

void TestNWISViewer::formTexts()
{
    XNWISViewer viewer(nullptr, nullptr);
    QCOMPARE(viewer.objectName(), QStringLiteral("XNWISViewer"));
    QCOMPARE(viewer.size(), QSize(841, 599));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Data Viewer"));
    QVERIFY(viewer.isSizeGripEnabled());
    QCOMPARE(viewer.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(viewer.splitter->orientation(), Qt::Vertical);
    QCOMPARE(viewer.ChartTabWidget->tabPosition(), QTabWidget::West);
    QCOMPARE(viewer.DataTabWidget->tabPosition(), QTabWidget::West);
    QCOMPARE(viewer.DataTabWidget->currentIndex(), 0);
    QCOMPARE(viewer.DataTabWidget->tabText(0), QStringLiteral("Sites"));
    QCOMPARE(viewer.DataTabWidget->tabText(1), QStringLiteral("Data"));
    QCOMPARE(viewer.cbProperty->minimumWidth(), 250);
    QCOMPARE(viewer.labelAnalyte->text(), QStringLiteral("Parameter:"));
    QCOMPARE(viewer.cbShowManualValues->text(), QStringLiteral("Show Manually Measured Values"));
    QCOMPARE(viewer.DataLabel->text(), QStringLiteral("TextLabel"));
    QCOMPARE(viewer.verticalLayout->spacing(), 6);
    QCOMPARE(viewer.horizontalLayout->spacing(), 3);
    QCOMPARE(viewer.verticalLayout_2->contentsMargins(), QMargins(11, 11, 11, 11));

    // One row for each button of the form, so the same five properties are checked for all of them
    // in a single loop.
    struct Button
    {
        QPushButton* button;
        const char* text;
        const char* shortcut;
        const char* tip;
        bool isDefault;
    };
    // An ampersand in a Qt button's text also gives it an Alt shortcut, which is how "&Pan To"
    // goes with Alt+P. Buttons without one are expected to have an empty key sequence.
    const Button buttons[] = {
        {viewer.pbPanto, "&Pan To", "Alt+P", "Go to the selected well", false},
        {viewer.pbGoto, "&Zoom To", "Alt+Z", "Go to the selected well", false},
        {viewer.pbOptions, "Options", "", "Set plot options", false},
        {viewer.pbAction, "More Actions", "", "", false},
        {viewer.buttonOk, "&Close", "Alt+C", "Go to the selected well", true},
    };
    for (const Button& b : buttons) {
        QCOMPARE(b.button->text(), QString::fromLatin1(b.text));
        QCOMPARE(b.button->shortcut(), QKeySequence(QString::fromLatin1(b.shortcut)));
        QCOMPARE(b.button->toolTip(), QString::fromLatin1(b.tip));
        QVERIFY(b.button->autoDefault());
        // Just one button is the dialog's default, and it is the one that Return presses in the
        // Escape test further down.
        QCOMPARE(b.button->isDefault(), b.isDefault);
    }

    // Tab order: each widget's next in the chain.
    // The two tables sit in the data tab widget's pages: Qt moves a widget
    // that follows a widget with a focus proxy behind that widget's last
    // child, so the chain is checked for the widgets outside the pages, and
    // the tables are checked to be in the tab widget.
    QVERIFY(viewer.DataTabWidget->isAncestorOf(viewer.pControlTable));
    QVERIFY(viewer.DataTabWidget->isAncestorOf(viewer.pDataTable));
    // A table that refuses focus could not be reached with the Tab key, whatever its place in the
    // widget tree.
    QVERIFY(viewer.pControlTable->focusPolicy() != Qt::NoFocus);
    QVERIFY(viewer.pDataTable->focusPolicy() != Qt::NoFocus);
    // The expected order of the nine widgets outside the pages; the loop checks the eight
    // neighbouring pairs.
    const QList<QWidget*> order = {viewer.cbProperty, viewer.cbShowManualValues, viewer.ChartTabWidget,
                                   viewer.DataTabWidget, viewer.pbPanto,       viewer.pbGoto,
                                   viewer.pbOptions,  viewer.pbAction,           viewer.buttonOk};
    for (int i = 0; i + 1 < order.size(); ++i) {
        // Walks on from one widget until it meets the expected one or another of the list. A
        // listed widget in the wrong place therefore ends the walk and fails the comparison by
        // name. The focus chain is a ring, so the walk ends at the latest when it comes back to
        // its start.
        QWidget* next = order[i]->nextInFocusChain();
        // Focus proxies and inner widgets of composite widgets may sit between.
        while (next && next != order[i + 1] && !order.contains(next))
            next = next->nextInFocusChain();
        // A null widget becomes an empty name, so a broken chain shows up as a failed comparison
        // and not as a crash.
        QCOMPARE(next ? next->objectName() : QString(), order[i + 1]->objectName());
    }

    // Close accepts the dialog.
    viewer.show();
    // The dialog has to be on screen first; otherwise the check that the click hid it would pass
    // without the click doing anything.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.buttonOk->click();
    QVERIFY(!viewer.isVisible());
    QCOMPARE(viewer.result(), int(QDialog::Accepted));
}

void TestNWISViewer::escapeStopsDownloadAndKeepsDialog()
{
    nwistest::State state;
    Owner owner(Wells({QStringLiteral("381000121000001")}, true));
    ZNWISData* data = owner.Collection();
    QVERIFY(data->Retriever);
    // Aborted and Remaining start at the opposite of what Escape must leave behind, so the checks
    // below can only pass if the key changed both.
    data->Retriever->Aborted = false;
    data->Retriever->Remaining = 3;
    XNWISViewer viewer(&owner, nullptr);
    QCOMPARE(viewer.collection, data);
    QCOMPARE(viewer.item, &owner);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // A QDialog closes on Escape by default. Here the key has to stop the download and go no
    // further, which is why the dialog must still be visible afterwards.
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QVERIFY(data->Retriever->Aborted);
    QCOMPARE(data->Retriever->Remaining, 0);
    QVERIFY(viewer.isVisible());
    // Another key goes to the dialog as ever: Return presses the default button.
    QTest::keyClick(&viewer, Qt::Key_Return);
    // Return reached the default Close button, which shows that the viewer keeps back Escape
    // without swallowing the other keys.
    QVERIFY(!viewer.isVisible());
}

void TestNWISViewer::printAndSaveWaitForChart()
{
    XNWISViewer viewer(nullptr, nullptr);
    // This precondition gives the test its meaning: the plain base viewer has no plot until a
    // derived class makes one.
    QVERIFY(!viewer.plot);
    // The number of top-level widgets stands in for "no window was opened", since a dialog or
    // preview would add to it.
    const int before = QApplication::topLevelWidgets().size();
    // Without a chart neither opens a window (a preview would block here).
    viewer.Print_Clicked();
    viewer.Save_Clicked();
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
    // The download's questions come from the form.
    viewer.cbProperty->addItem(QStringLiteral("Depth"), QStringLiteral("72019"));
    // The parameter code has to come from the combo box item's data (72019), not from its visible
    // text (Depth).
    viewer.cbShowManualValues->setChecked(true);
    QCOMPARE(viewer.NWISParameterCode(), QStringLiteral("72019"));
    QVERIFY(viewer.NWISShowManualValues());
}

void TestNWISViewer::dataExtent()
{
    nwistest::State state;
    // The period covers ten years. Points just outside and just inside each end show whether a
    // mode clips to it.
    const double start = Seconds(1990, 1, 1), end = Seconds(2000, 1, 1);
    Period period(start, end);
    // Both sites start unselected. Site 1 is selected later to get shown curves, while site 2
    // stays unselected so that it can be picked.
    Owner owner(Wells({QStringLiteral("1"), QStringLiteral("2")}, false));
    Viewer viewer(&owner, NWISDisplayUnits::Level);
    // No curves: mode 0 the period with y 0, mode 1 the origin.
    QCOMPARE(viewer.GetDataExtent(0), QRectF(QPointF(start, 0), QPointF(end, 0)));
    QCOMPARE(viewer.GetDataExtent(1), QRectF());
    // A mode number outside 0 to 2 gives the same empty rectangle as mode 1 when there are no
    // curves.
    QCOMPARE(viewer.GetDataExtent(7), QRectF());

    ZNWISData* data = owner.Collection();
    data->Series.insert(QStringLiteral("1"),
                        Series(QStringLiteral("1"), QStringLiteral("00003"), 0,
                               Points({QPointF(start - 10 * kDay, 100), QPointF(start + kDay, 5)})));
    // The picked site's daily and manual curves count too.
    data->Series.insert(QStringLiteral("2"),
                        Series(QStringLiteral("2"), QStringLiteral("00003"), 0, Points({QPointF(start + 2 * kDay, 7)})));
    data->Series.insert(QStringLiteral("2"), Series(QStringLiteral("2"), QStringLiteral("00001"), 1,
                                                    Points({QPointF(end + 5 * kDay, -3), QPointF(end - kDay, 9)})));
    // Selected before the plotting call below, which draws the selected sites only.
    owner.Collection()->Sites[QStringLiteral("1")].Selected = true;
    viewer.shared.PlotShownSites(false);
    viewer.shared.PlotPickedSiteCurve(QStringLiteral("2"));
    viewer.shared.PlotPickedManualCurve(QStringLiteral("2"));
    QVERIFY(viewer.pickedDailyCurve && viewer.pickedManualCurve);
    // The points within the period have the values 5, 7 and 9, so y runs from 9 to 5. The 100 lies
    // ten days before the start and the -3 five days after the end, so neither counts.
    QCOMPARE(viewer.GetDataExtent(0), QRectF(QPointF(start, 9), QPointF(end, 5)));
    QCOMPARE(viewer.GetDataExtent(2), QRectF(QPointF(start, 9), QPointF(end, 5)));
    // Mode 1 ignores the period: x spans from the earliest to the latest point, and y takes in the
    // 100 and the -3 as well.
    QCOMPARE(viewer.GetDataExtent(1), QRectF(QPointF(start - 10 * kDay, 100), QPointF(end + 5 * kDay, -3)));

    // Without a current period, modes 0 and 2 take the whole data's x range.
    Period none(0, 0);
    QCOMPARE(viewer.GetDataExtent(0), QRectF(QPointF(start - 10 * kDay, 100), QPointF(end + 5 * kDay, -3)));
    QCOMPARE(viewer.GetDataExtent(2), QRectF(QPointF(start - 10 * kDay, 100), QPointF(end + 5 * kDay, -3)));
}

void TestNWISViewer::modelFormatsAndSorting()
{
    nwistest::State state;
    NWISGWLModel model(nullptr);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.columnWidths, QList<qint32>({120, 120, 200, 160, 120}));
    // The qAsConst keeps the range loop from detaching the shared Qt container.
    for (int kind : qAsConst(model.columnEditorTypes))
        QCOMPARE(kind, int(XEnum::ET_ReadOnly));
    // The unit is part of the column title, and with the fixture's default state it is feet.
    QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Measured Value [ft]"));
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());

    // 3723 seconds are 1 hour, 2 minutes and 3 seconds, which is the time expected in the date
    // column below.
    const double t = Seconds(2001, 3, 4) + 3723;
    // Five records, the last one 400 days before the others, so that it falls outside the window
    // set next and four rows remain.
    auto s = Series(QStringLiteral("7"), QStringLiteral("00001"), 0,
                    Points({QPointF(t, 12.34567), QPointF(t + kDay, 1234567.891), QPointF(t + 2 * kDay, 9),
                               QPointF(t + 3 * kDay, 10), QPointF(t - 400 * kDay, 10)}));
    chartOptions o;
    o.x0 = t - kDay;
    o.x1 = t + 10 * kDay;
    // The last argument tells the model to start afresh and not add to the rows it already holds.
    model.SetData(*s, o, true);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("7"));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Site 7"));
    // For the statistic the display role gives a readable name with the code, and the edit role
    // the bare code.
    QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("Daily Maximum (00001)"));
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("00001"));
    QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("03/04/2001 01:02:03"));
    // The number of decimals is not fixed: 12.34567 becomes 12.346, 1234567.891 becomes
    // 1234567.89, and whole numbers show none, as the 9 and 10 in the sorted list do.
    QCOMPARE(model.data(model.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("12.346"));
    QCOMPARE(model.data(model.index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("1234567.89"));

    NWISGWLProxyModel proxy;
    proxy.setSourceModel(&model);
    // The order must be numeric. Sorted as text, 9 would come last, after 10, 12.346 and
    // 1234567.89.
    proxy.sort(4, Qt::AscendingOrder);
    QStringList values;
    for (int row = 0; row < proxy.rowCount(); ++row)
        values << proxy.data(proxy.index(row, 4), Qt::DisplayRole).toString();
    QCOMPARE(values, QStringList({"9", "10", "12.346", "1234567.89"}));
    // Sorted by time, newest first: the value 10 was taken three days after the 12.346, so the two
    // stand at opposite ends.
    proxy.sort(3, Qt::DescendingOrder);
    QCOMPARE(proxy.data(proxy.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("10"));
    QCOMPARE(proxy.data(proxy.index(3, 4), Qt::DisplayRole).toString(), QStringLiteral("12.346"));

    // The flow proxy sorts the same way.
    NWISFlowProxyModel flowProxy;
    // The proxy sorts whatever model it is given, so the level model can serve here too.
    // Descending by value puts the 9 in the last row.
    flowProxy.setSourceModel(&model);
    flowProxy.sort(4, Qt::DescendingOrder);
    QCOMPARE(flowProxy.data(flowProxy.index(3, 4), Qt::DisplayRole).toString(), QStringLiteral("9"));
}

void TestNWISViewer::modelWindowAndMissingValues()
{
    nwistest::State state;
    NWISFlowModel model(nullptr);
    QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Measured Value [cfs]"));
    const double t = Seconds(2010, 6, 1);
    // One good value, one equal to the series' no-data value, and one NaN. Only the first can
    // become a row.
    auto a = Series(QStringLiteral("1"), QStringLiteral("00003"), 0,
                    Points({QPointF(t, 5), QPointF(t + kDay, -999999), QPointF(t + 2 * kDay, qQNaN())}));
    auto b = Series(QStringLiteral("1"), QStringLiteral("00001"), 0, Points({QPointF(t, 6), QPointF(t + 90 * kDay, 7)}));
    // This series has its own no-data value. Neither 6 nor 7 equals -1, so its rows depend on the
    // time window alone.
    b->NoDataValue = -1;
    chartOptions o;
    // The window begins exactly at the first record, and that record is still listed, so the lower
    // bound is inclusive.
    o.x0 = t;
    o.x1 = t + 30 * kDay;
    model.SetData(*a, o, true);
    // Neither the no-data value nor a value that is no number is listed.
    QCOMPARE(model.rowCount(), 1);
    // With false the model keeps its rows and adds to them: the 5 of the first series stays in row
    // 0 and the 6 follows in row 1. The 7 lies 90 days on, outside the 30-day window, so it is
    // left out.
    model.SetData(*b, o, false);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("6"));
    // With true the earlier rows go first, leaving just the 6.
    model.SetData(*b, o, true);
    QCOMPARE(model.rowCount(), 1);
}

void TestNWISViewer::unitsFromTheDataService_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("levelTitle");
    QTest::addColumn<QString>("flowTitle");
    QTest::addColumn<double>("levelFactor");
    QTest::addColumn<double>("flowFactor");
    // Unit system 2 is metric and 1 imperial. In the imperial case both factors are 1, so the
    // stored numbers pass through unchanged.
    QTest::newRow("metric") << 2 << "Measured Value [m]" << "Measured Value [m^3/s]" << 0.3048 << 0.0283168;
    QTest::newRow("imperial") << 1 << "Measured Value [ft]" << "Measured Value [cfs]" << 1.0 << 1.0;
}

void TestNWISViewer::unitsFromTheDataService()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, levelTitle);
    QFETCH(QString, flowTitle);
    QFETCH(double, levelFactor);
    QFETCH(double, flowFactor);
    // The server is declared before the client and the user that depend on it, so it is destroyed
    // after them. The client needs the endpoint of a server that is already running.
    qmxtest::DataService server;
    QMX_START_DATASERVICE(server);
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    qmxtest::Retrievers retrievers;
    DBUnitConversionTable table;
    table.Load();
    // Confirms that the table really came from the service. Otherwise a missing flow factor would
    // only surface later as an unconverted value.
    QCOMPARE(table.GetConversionFactor(16, 81), 0.0283168);
    nwistest::State state;
    state.unitSystem = unitSystem;
    // The loaded factors and the unit system are in place before either model is made or filled.
    state.unitConversion = table.factors;

    const double t = Seconds(2010, 6, 1);
    // One sample of 100 makes the factor easy to read off: the metric results are 30.48 for the
    // level and 2.83168 for the flow.
    auto s = Series(QStringLiteral("1"), QStringLiteral("00003"), 0, Points({QPointF(t, 100)}));
    chartOptions o;
    o.x0 = t - kDay;
    o.x1 = t + kDay;
    NWISGWLModel level(nullptr);
    NWISFlowModel flow(nullptr);
    level.SetData(*s, o, true);
    flow.SetData(*s, o, true);
    QCOMPARE(level.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), levelTitle);
    QCOMPARE(flow.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), flowTitle);
    // Cell() gives the converted number itself, so the factor is checked without the rounding that
    // the display text brings.
    QCOMPARE(level.Cell(0, 4).toDouble(), 100 * levelFactor);
    QCOMPARE(flow.Cell(0, 4).toDouble(), 100 * flowFactor);
    // The curves take the same factor.
    QCOMPARE(XNWISSeriesCurves::Samples(*s, NWISDisplayUnits::For(NWISDisplayUnits::Flow).factor).first().y(),
             100 * flowFactor);
}

void TestNWISViewer::missingFactorStaysInFeet()
{
    nwistest::State state;
    state.unitSystem = 2;
    state.unitConversion.insert(qMakePair(16, 81), 0.0283168); // no 85 -> 86
    // In place before the model exists, so that a message given at construction would be counted
    // as well as one given during a fill.
    qmxtest::MessageCapture messages;
    NWISGWLModel model(nullptr);
    const double t = Seconds(2010, 6, 1);
    auto s = Series(QStringLiteral("1"), QStringLiteral("00003"), 0, Points({QPointF(t, 100)}));
    chartOptions o;
    o.x0 = t - kDay;
    o.x1 = t + kDay;
    // Filled twice on purpose, so that a message repeated on each fill would raise the count
    // checked below.
    model.SetData(*s, o, true);
    model.SetData(*s, o, true);
    QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Measured Value [ft]"));
    // Title and value must fall back together. A title in metres over an unconverted 100 would
    // misstate the level.
    QCOMPARE(model.Cell(0, 4).toDouble(), 100.0);
    // Told once, not for every fill.
    QCOMPARE(messages.Messages().size(), 1);
    QVERIFY(messages.Texts().first().contains(QStringLiteral("feet")));
}

void TestNWISViewer::chartTitleFollowsUnits_data()
{
    QTest::addColumn<bool>("flow");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The stored title carries the unit of one system while the state asks for the other, so the
    // bracketed unit has to be swapped in both directions.
    QTest::newRow("level, metric") << false << 2 << "Depth [ft]" << "Depth [m]";
    QTest::newRow("level, imperial") << false << 1 << "Depth [m]" << "Depth [ft]";
    QTest::newRow("flow, metric") << true << 2 << "Flow [cfs]" << "Flow [m^3/s]";
    QTest::newRow("flow, imperial") << true << 1 << "Flow [m^3/s]" << "Flow [cfs]";
    // The older metric form swaps back too.
    QTest::newRow("flow, old metric form") << true << 1 << "Flow [m^3/sec]" << "Flow [cfs]";
    // The unit system already agrees here, yet the older spelling is still brought to the current
    // one.
    QTest::newRow("flow, old form kept metric") << true << 2 << "Flow [m^3/sec]" << "Flow [m^3/s]";
}

void TestNWISViewer::chartTitleFollowsUnits()
{
    QFETCH(bool, flow);
    QFETCH(int, unitSystem);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    nwistest::State state;
    state.unitSystem = unitSystem;
    // Both factors are present in every row, so no chart drops back to feet or cfs for lack of a
    // factor.
    state.unitConversion.insert(qMakePair(85, 86), 0.3048);
    state.unitConversion.insert(qMakePair(16, 81), 0.0283168);
    std::unique_ptr<ZNWISData> data;
    if (flow)
        data = std::make_unique<ZNWISStationData>();
    else
        data = std::make_unique<ZNWISWellData>();
    // The stored title must be set before the plot is built, because it is the plot's construction
    // that converts it.
    data->ChartOptions.yTitle = stored;
    data->ChartOptions.xTitle = QStringLiteral("Time");
    data->ChartOptions.title = QStringLiteral("NWIS");
    Owner owner(std::move(data));
    // Declared after the owner, so the plot is destroyed first and does not outlive the item it
    // was given.
    std::unique_ptr<XNWISPlot> plot;
    if (flow)
        plot = std::make_unique<XNWISWFPlot>(nullptr, &owner);
    else
        plot = std::make_unique<XNWISGWLPlot>(nullptr, &owner);
    // Written back into the options, which the document keeps.
    QCOMPARE(owner.Collection()->ChartOptions.yTitle, shown);
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).text(), shown);
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).font().family(), QStringLiteral("Helvetica"));
    QCOMPARE(plot->axisTitle(QwtPlot::yLeft).font().pointSize(), 8);
    QCOMPARE(plot->title().text(), QStringLiteral("NWIS"));
    QVERIFY(plot->zoomer);
    QCOMPARE(plot->zoomer->rubberBandPen().style(), Qt::DotLine);
    QCOMPARE(plot->zoomer->rubberBandPen().color(), QColor(Qt::red));
    QCOMPARE(plot->zoomer->trackerMode(), QwtPicker::ActiveOnly);
    // Each kind of chart has its own zoomer class, and the cast tells them apart where the shared
    // base pointer cannot.
    QVERIFY(flow ? qobject_cast<XNWISWFZoomer*>(plot->zoomer) != nullptr
                 : qobject_cast<XNWISGWLZoomer*>(plot->zoomer) != nullptr);
}

void TestNWISViewer::chartDressedFromOptions_data()
{
    QTest::addColumn<bool>("flow");
    QTest::newRow("level") << false;
    QTest::newRow("flow") << true;
}

void TestNWISViewer::chartDressedFromOptions()
{
    QFETCH(bool, flow);
    nwistest::State state;
    std::unique_ptr<ZNWISData> data;
    if (flow)
        data = std::make_unique<ZNWISStationData>();
    else
        data = std::make_unique<ZNWISWellData>();
    // The reference stays valid after the collection is moved into the owner, because moving a
    // unique_ptr hands over the pointer and leaves the object where it is.
    chartOptions& o = data->ChartOptions;
    o.x0 = Seconds(1980, 1, 1);
    o.x1 = Seconds(1990, 1, 1);
    o.xStep = 365;
    // The first bound is the larger one, as for a depth axis that runs downward. The order has to
    // survive into the scale.
    o.y0 = 40;
    o.y1 = 4;
    o.yStep = 6;
    // Just one of the four switches is off, so a mix-up of the major vertical lines with one of
    // the others shows up below.
    o.majorVertical = false;
    o.minorVertical = true;
    o.majorHorizontal = true;
    o.minorHorizontal = true;
    o.majorColor = Qt::darkBlue;
    o.majorLineStyle = int(Qt::DashLine);
    o.minorColor = Qt::darkRed;
    o.minorLineStyle = int(Qt::DotLine);
    Owner owner(std::move(data));
    std::unique_ptr<XNWISPlot> plot;
    if (flow)
        plot = std::make_unique<XNWISWFPlot>(nullptr, &owner);
    else
        plot = std::make_unique<XNWISGWLPlot>(nullptr, &owner);
    QVERIFY(plot->grid);
    // The vertical lines belong to the x axis of a Qwt grid, so majorVertical ends up in xEnabled
    // and minorVertical in xMinEnabled.
    QVERIFY(!plot->grid->xEnabled());
    QVERIFY(plot->grid->xMinEnabled());
    QVERIFY(plot->grid->yEnabled());
    QVERIFY(plot->grid->yMinEnabled());
    // Comparing pens covers the width, cap and join as well as colour and style, so all five must
    // match. A width of 0 makes a Qt pen cosmetic: one pixel wide at any scale.
    QCOMPARE(plot->grid->majorPen(), QPen(QBrush(Qt::darkBlue), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    QCOMPARE(plot->grid->minorPen(), QPen(QBrush(Qt::darkRed), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    QVERIFY(dynamic_cast<const XScaleDraw*>(plot->axisScaleDraw(QwtPlot::xBottom)));
    QCOMPARE(plot->axisTitle(QwtPlot::xBottom).font().family(), QStringLiteral("Helvetica"));
    // The level chart opens on its stored axes; the flow chart leaves them
    // to its viewer.
    plot->updateAxes();
    const QwtScaleDiv& bottom = plot->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv& left = plot->axisScaleDiv(QwtPlot::yLeft);
    // Comparing with !flow checks both cases in one line: the level chart must have both stored
    // bounds, and the flow chart must not.
    QCOMPARE(bottom.lowerBound() == o.x0 && bottom.upperBound() == o.x1, !flow);
    QCOMPARE(left.lowerBound() == 40 && left.upperBound() == 4, !flow);
    // From 1980 to 1990 with both ends counted there are eleven first days of January.
    if (!flow) // a tick a year (the scale puts them on the first of January)
        QCOMPARE(bottom.ticks(QwtScaleDiv::MajorTick).size(), 11);
}

void TestNWISViewer::trackerText()
{
    QwtPlot plain;
    // A plain QObject serves as owner, since this chart needs no NWIS item. It belongs to the plot
    // declared first, which is destroyed last, so it outlives the chart under test.
    auto* owner = new QObject(&plain);
    XTimeSeriesPlot plot(nullptr, owner);
    chartOptions o;
    plot.DressFromOptions(o, QStringLiteral("Helvetica"));
    // 5000 seconds past midnight is 01:23:20. The tracker shows the date alone, so none of that
    // may appear.
    const double t = Seconds(1998, 3, 14) + 5000;
    XScrollZoomer zoomer(plot.canvas());
    // The tracker uses two fixed decimals, unlike the table: 12.345 reads 12.35, and whole numbers
    // keep their zeros.
    QCOMPARE(zoomer.trackerTextF(QPointF(t, 12.345)).text(), QStringLiteral("03/14/1998, 12.35"));
    QCOMPARE(zoomer.trackerTextF(QPointF(t, -3)).text(), QStringLiteral("03/14/1998, -3.00"));
    QCOMPARE(zoomer.trackerTextF(QPointF(t, 1)).text(), QStringLiteral("03/14/1998, 1.00"));
}

void TestNWISViewer::curvesOfASite()
{
    nwistest::State state;
    Owner owner(Wells({QStringLiteral("1"), QStringLiteral("2")}, true));
    ZNWISData* data = owner.Collection();
    // A stored size of 2 turns into 8 by 8 pixels for the site's own symbol and 4 by 4 for the
    // manual values, as checked further down.
    data->ChartOptions.symbolSize = 2;
    NWISSite& site = data->Sites[QStringLiteral("1")];
    site.GWLLineColor = Qt::darkGreen;
    site.GWLSymbolColor = Qt::yellow;
    // The stored number 3 stands for the diamond, which is 2 in Qwt's own symbol enumeration.
    site.GWLSymbol = 3;
    const double t = Seconds(2000, 1, 1);
    // The five series of site 1 test the choice of the curve that carries the symbol: daily codes
    // 00001, 00003 and abc, a manual 00009, and a daily 00008 without usable values.
    data->Series.insert(QStringLiteral("1"), Series(QStringLiteral("1"), QStringLiteral("00001"), 0, Daily(t, 20, 5)));
    data->Series.insert(QStringLiteral("1"), Series(QStringLiteral("1"), QStringLiteral("00003"), 0, Daily(t, 20, 6)));
    data->Series.insert(QStringLiteral("1"), Series(QStringLiteral("1"), QStringLiteral("abc"), 0, Daily(t, 20, 7)));
    data->Series.insert(QStringLiteral("1"), Series(QStringLiteral("1"), QStringLiteral("00009"), 1, Daily(t, 5, 8)));
    // A series of no-data values only: marked, but no curve.
    data->Series.insert(QStringLiteral("1"), Series(QStringLiteral("1"), QStringLiteral("00008"), 0,
                                                    Points({QPointF(t, -999999), QPointF(t + kDay, -999999)})));
    Viewer viewer(&owner, NWISDisplayUnits::Level);

    // Returns the curve that got the symbol, or null if none did. It goes to the daily curve with
    // the highest numeric code: 00003 wins, as abc does not count as a number, 00009 is manual and
    // 00008 has no curve.
    XPlotCurve* symbolCurve = viewer.AddCurves(QStringLiteral("1"));
    // Five series but four curves, because the one with only no-data values is not drawn.
    QCOMPARE(viewer.curves.size(), 4);
    QVERIFY(symbolCurve);
    QCOMPARE(XNWISCurve::SeriesOf(symbolCurve)->StatisticCode, QStringLiteral("00003"));
    QVERIFY(symbolCurve->symbol());
    QCOMPARE(symbolCurve->symbol()->style(), QwtSymbol::Diamond);
    QCOMPARE(symbolCurve->symbol()->size(), QSize(8, 8));
    QCOMPARE(symbolCurve->symbol()->brush().color(), QColor(Qt::yellow));
    QCOMPARE(symbolCurve->pen().color(), QColor(Qt::darkGreen));
    // The mark is set on the series without a curve too, so a later call does not try it again.
    for (const QSharedPointer<NWISTimeSeries>& s : data->Series.values(QStringLiteral("1")))
        QVERIFY(s->Plotted);
    for (XPlotCurve* curve : qAsConst(viewer.curves)) {
        QCOMPARE(curve->titleText, QStringLiteral("1"));
        // Levels are always thinned.
        QVERIFY(curve->testCurveAttribute(QwtPlotCurve::Fitted));
        const auto* fitter = dynamic_cast<const XQwtWeedingCurveFitter*>(curve->curveFitter());
        QVERIFY(fitter);
        // The weeding tolerance that a thinned curve must carry; thinning reduces the points
        // drawn, not the samples held by the curve.
        QCOMPARE(fitter->tolerance(), 2.0);
        const NWISTimeSeries* s = XNWISCurve::SeriesOf(curve);
        if (s->Kind == NWISTimeSeries::ManualValues) {
            QCOMPARE(curve->pen().style(), Qt::DotLine);
            QCOMPARE(curve->symbol()->style(), QwtSymbol::Rect);
            // Manual values show as small squares on a dotted line, so they stay distinct from the
            // daily curves of the same site.
            QCOMPARE(curve->symbol()->size(), QSize(4, 4));
        } else if (curve != symbolCurve) {
            QVERIFY(!curve->symbol());
            QCOMPARE(curve->pen().style(), Qt::SolidLine);
        }
    }
    // A second call adds nothing.
    QVERIFY(!viewer.AddCurves(QStringLiteral("1")));
    QCOMPARE(viewer.curves.size(), 4);
    // The manual curve is found apart; the daily one of the highest code.
    QCOMPARE(XNWISCurve::SeriesOf(viewer.shared.FindManualCurve(QStringLiteral("1")))->StatisticCode,
             QStringLiteral("00009"));
    // The flag chooses the kind: true looks for the manual curve of the site, false for the daily
    // one.
    QCOMPARE(XNWISCurve::SeriesOf(viewer.shared.FindSiteCurve(QStringLiteral("1"), true))->StatisticCode,
             QStringLiteral("00009"));
    QCOMPARE(viewer.shared.FindSiteCurve(QStringLiteral("1"), false), symbolCurve);

    // A site without series asks for them.
    QVERIFY(!viewer.AddCurves(QStringLiteral("2")));
    // The site is selected but has no series, so the call ends in one request for its data and
    // returns null.
    QCOMPARE(viewer.requested, QStringList({"2"}));

    // Codes of 0 or none: curves, but no symbol curve.
    data->Series.insert(QStringLiteral("2"), Series(QStringLiteral("2"), QString(), 0, Daily(t, 5, 1)));
    // Null does not mean that nothing was drawn. The curve is added, as the next count shows, but
    // an empty code cannot win the symbol.
    QVERIFY(!viewer.AddCurves(QStringLiteral("2")));
    QCOMPARE(viewer.curves.size(), 5);

    // Flows under 11 samples are not thinned.
    Owner stations(std::make_unique<ZNWISStationData>());
    stations.Collection()->Sites.insert(QStringLiteral("9"), nwistest::Site(QStringLiteral("9")));
    // Series of 10 and 11 samples lie on the two sides of the limit: the first is drawn point by
    // point, the second is thinned.
    stations.Collection()->Series.insert(QStringLiteral("9"),
                                         Series(QStringLiteral("9"), QStringLiteral("00003"), 0, Daily(t, 10, 1)));
    stations.Collection()->Series.insert(QStringLiteral("9"),
                                         Series(QStringLiteral("9"), QStringLiteral("00001"), 0, Daily(t, 11, 1)));
    Viewer flows(&stations, NWISDisplayUnits::Flow);
    flows.AddCurves(QStringLiteral("9"));
    QCOMPARE(flows.curves.size(), 2);
    for (XPlotCurve* curve : qAsConst(flows.curves))
        QCOMPARE(curve->testCurveAttribute(QwtPlotCurve::Fitted), curve->dataSize() > 10);

    // All curves go: no series stays plotted, the zoomer selects nothing.
    viewer.BringCurvesToFront(QStringLiteral("1"));
    // Makes sure that the zoomer holds a curve beforehand, so that finding it empty after the
    // removal proves something.
    QVERIFY(viewer.plot->zoomer->selectedCurve);
    viewer.RemoveAllCurves();
    QVERIFY(viewer.curves.isEmpty());
    // The zoomer keeps bare pointers to curves. Left in place, they would point to curves that are
    // gone.
    QVERIFY(!viewer.plot->zoomer->selectedCurve);
    QVERIFY(!viewer.plot->zoomer->selectedSecondaryCurve);
    // (The no-data series had no curve to take its mark away.)
    for (const QSharedPointer<NWISTimeSeries>& s : data->Series.values(QStringLiteral("1")))
        QCOMPARE(s->Plotted, s->StatisticCode == QStringLiteral("00008"));
}

void TestNWISViewer::unreadableValuesLeftOutAndLoggedOnce()
{
    nwistest::State state;
    QStringList log;
    // Puts the earlier log handler back when the test ends, even if a failed check returns early.
    // This matters because the handler captures the local list by reference.
    struct LogScope
    {
        XRunTimeLogSink::Handler previous;
        ~LogScope() { XRunTimeLogSink::SetHandler(previous); }
    } scope{XRunTimeLogSink::SetHandler([&log](const QString& message) { log << message; })};
    const double t = Seconds(2000, 1, 1);
    Owner owner(Wells({QStringLiteral("1")}, true));
    ZNWISData* data = owner.Collection();
    // Two readable values with a NaN and an infinity between them, so the curve must close up to
    // samples 0 and 1 with the values 4 and 6.
    data->Series.insert(QStringLiteral("1"),
                        Series(QStringLiteral("1"), QStringLiteral("00003"), 0,
                               Points({QPointF(t, 4), QPointF(t + kDay, qQNaN()), QPointF(t + 2 * kDay, qInf()),
                                       QPointF(t + 3 * kDay, 6)})));
    Viewer viewer(&owner, NWISDisplayUnits::Level);
    viewer.AddCurves(QStringLiteral("1"));
    QCOMPARE(viewer.curves.size(), 1);
    XPlotCurve* curve = viewer.curves.first();
    QCOMPARE(int(curve->dataSize()), 2);
    QCOMPARE(curve->sample(0).y(), 4.0);
    QCOMPARE(curve->sample(1).y(), 6.0);
    // One entry for the series, not one per value.
    QCOMPARE(log.size(), 1);
    // The entry must tell how many values were left out: the NaN and the infinity make 2.
    QVERIFY2(log.first().contains(QLatin1String("2 values")), qPrintable(log.first()));
}

void TestNWISViewer::pickedSiteCurves()
{
    nwistest::State state;
    const double t = Seconds(2000, 1, 1);
    Period period(t, t + 100 * kDay);
    Owner owner(Wells({QStringLiteral("1"), QStringLiteral("2")}, false));
    ZNWISData* data = owner.Collection();
    // Selecting only site 1 sets up both cases: one site with curves of its own and one that can
    // be picked.
    data->Sites[QStringLiteral("1")].Selected = true;
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
        // The site number times ten gives the level, 10 for site 1 and 20 for site 2, so the scale
        // shows whose values it was fitted to.
        data->Series.insert(id, Series(id, QStringLiteral("00003"), 0, Daily(t, 30, id.toInt() * 10)));
        data->Series.insert(id, Series(id, QStringLiteral("00001"), 0, Daily(t, 30, id.toInt() * 10)));
        data->Series.insert(id, Series(id, QStringLiteral("00002"), 1, Daily(t, 3, id.toInt() * 10)));
    }
    Viewer viewer(&owner, NWISDisplayUnits::Level);
    // A selected site has its own curves: no picked curve.
    viewer.shared.PlotPickedSiteCurve(QStringLiteral("1"));
    viewer.shared.PlotPickedManualCurve(QStringLiteral("1"));
    QVERIFY(!viewer.pickedDailyCurve && !viewer.pickedManualCurve);

    viewer.shared.PlotPickedSiteCurve(QStringLiteral("2"));
    viewer.shared.PlotPickedManualCurve(QStringLiteral("2"));
    // Kept to compare with later, when the same site is picked once more.
    XPlotCurve* daily = viewer.pickedDailyCurve;
    XPlotCurve* manual = viewer.pickedManualCurve;
    QVERIFY(daily && manual);
    // Of the two daily series, 00001 and 00003, the picked curve takes the one with the higher
    // code.
    QCOMPARE(XNWISCurve::SeriesOf(daily)->StatisticCode, QStringLiteral("00003"));
    QCOMPARE(daily->pen(), QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QCOMPARE(manual->pen().style(), Qt::DotLine);
    QCOMPARE(manual->symbol()->style(), QwtSymbol::Rect);
    // Picked curves have their own two pointers and are not entered in the list, so code that
    // walks the list does not meet them.
    QVERIFY(viewer.curves.isEmpty());
    // The empty curve list rescaled the chart to the picked values (20).
    const QwtScaleDiv& left = viewer.plot->axisScaleDiv(QwtPlot::yLeft);
    QVERIFY(left.contains(20));
    // One of each kind at a time.
    viewer.shared.PlotPickedSiteCurve(QStringLiteral("2"));
    // The pointer is unchanged, so a second pick of the same site leaves the curve that is already
    // drawn.
    QCOMPARE(viewer.pickedDailyCurve, daily);
    // The search covers the picked curves as well as the list, which is empty here.
    QCOMPARE(viewer.shared.FindSiteCurve(QStringLiteral("2"), false), daily);
    viewer.BringCurvesToFront(QStringLiteral("2"));
    QCOMPARE(viewer.plot->zoomer->selectedSecondaryCurve, static_cast<QwtPlotCurve*>(nullptr));
    // Chosen in the zoomer (as a pick on them does), they leave it too.
    viewer.plot->zoomer->selectedCurve = daily;
    viewer.plot->zoomer->selectedSecondaryCurve = manual;
    // Removing the picked curves must clear the zoomer's pointers too, or it would go on using
    // curves that no longer exist.
    viewer.RemovePickedCurves();
    QVERIFY(!viewer.pickedDailyCurve && !viewer.pickedManualCurve);
    QVERIFY(!viewer.plot->zoomer->selectedCurve);
    QVERIFY(!viewer.plot->zoomer->selectedSecondaryCurve);
    // Asks the plot itself: the curves must have left the chart, not just the viewer's pointers.
    QVERIFY(viewer.plot->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
}

void TestNWISViewer::removeCurves()
{
    nwistest::State state;
    const double t = Seconds(2000, 1, 1);
    Owner owner(Wells({QStringLiteral("1"), QStringLiteral("2")}, true));
    ZNWISData* data = owner.Collection();
    for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
        data->Series.insert(id, Series(id, QStringLiteral("00003"), 0, Daily(t, 30, 1)));
        data->Series.insert(id, Series(id, QStringLiteral("00002"), 1, Daily(t, 3, 1)));
    }
    Viewer viewer(&owner, NWISDisplayUnits::Level);
    viewer.shared.PlotShownSites(true);
    // Two sites with one daily and one manual series each.
    QCOMPARE(viewer.curves.size(), 4);
    QVERIFY(viewer.BringCurvesToFront(QStringLiteral("1")));
    // The zoomer's first choice is the daily curve and its second the manual one, so the two can
    // be told apart later.
    QCOMPARE(viewer.plot->zoomer->selectedCurve, viewer.shared.FindSiteCurve(QStringLiteral("1"), false));
    QCOMPARE(viewer.plot->zoomer->selectedSecondaryCurve, viewer.shared.FindManualCurve(QStringLiteral("1")));
    viewer.RemoveCurves(QStringLiteral("1"));
    QCOMPARE(viewer.curves.size(), 2);
    QVERIFY(!viewer.plot->zoomer->selectedCurve);
    QVERIFY(!viewer.plot->zoomer->selectedSecondaryCurve);
    // Clearing the mark is what allows the site to be drawn again at the end of the test. A series
    // still marked as plotted would be skipped.
    for (const QSharedPointer<NWISTimeSeries>& s : data->Series.values(QStringLiteral("1")))
        QVERIFY(!s->Plotted);
    for (const QSharedPointer<NWISTimeSeries>& s : data->Series.values(QStringLiteral("2")))
        QVERIFY(s->Plotted);
    // Bringing a site without curves to the front keeps the zoomer's choice.
    viewer.BringCurvesToFront(QStringLiteral("2"));
    XPlotCurve* kept = viewer.shared.FindSiteCurve(QStringLiteral("2"), false);
    // The call still returns true though the site has no curves left, so the result does not tell
    // whether a curve was raised.
    QVERIFY(viewer.BringCurvesToFront(QStringLiteral("1")));
    QCOMPARE(viewer.plot->zoomer->selectedCurve, static_cast<QwtPlotCurve*>(kept));
    // The curves come back once removed.
    viewer.shared.PlotShownSites(false);
    // Site 2 kept its two curves and is not drawn twice, while site 1 gets its two back.
    QCOMPARE(viewer.curves.size(), 4);
    XNWISViewer plain(&owner, nullptr);
    // The base class has no curve operations of its own and answers false, even for a site that
    // has curves in another viewer.
    QVERIFY(!plain.BringCurvesToFront(QStringLiteral("1")));
}

void TestNWISViewer::rescale_data()
{
    // Samples are (days after the period start, value); the period runs
    // from 1990-01-01 for 3652 days.
    QTest::addColumn<int>("xMode");
    // With userY set, the options hold a y range given by the user; otherwise the range comes from
    // the data.
    QTest::addColumn<bool>("userY");
    QTest::addColumn<bool>("depth");
    QTest::addColumn<bool>("period");
    QTest::addColumn<QPolygonF>("samples");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("xStep");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("y1");
    QTest::addColumn<double>("yStep");
    // The time step is a tenth of the range in days, rounded up: 3652 days give 366, and 731 days
    // give 74.
    const double d = kDay;
    const double s = Seconds(1990, 1, 1), e = Seconds(2000, 1, 1);
    // The values outside the period stay out of mode 0's value range.
    const QPolygonF example({QPointF(100, 12.3), QPointF(200, 47.9), QPointF(-50, 300)});
    QTest::newRow("12.3 to 47.9 in the period") << 0 << false << false << true << example << s << e << 366.0
                                                << 11.0 << 50.0 << 2.0;
    // Same numbers as the row above with the y bounds swapped; the step stays positive.
    QTest::newRow("depth runs downward") << 0 << false << true << true << example << s << e << 366.0 << 50.0
                                         << 11.0 << 2.0;
    // Without data, y falls back to -1 to 1 with a step of 1, while x still shows the period.
    QTest::newRow("no data, period mode") << 0 << false << false << true << QPolygonF() << s << e << 366.0 << -1.0
                                          << 1.0 << 1.0;
    // The all-data mode has no times to work from either, so it falls back to the period as well.
    QTest::newRow("no data, all-data mode") << 1 << false << false << true << QPolygonF() << s << e << 366.0
                                            << -1.0 << 1.0 << 1.0;
    QTest::newRow("no data, depth") << 0 << false << true << true << QPolygonF() << s << e << 366.0 << 1.0 << -1.0
                                    << 1.0;
    // A single moment has no width, so the axis takes a year on each side of it: 730 days in steps
    // of 73.
    QTest::newRow("one day") << 1 << false << false << true << Points({QPointF(100, 10)}) << s + 100 * d - 365 * d
                             << s + 100 * d + 365 * d << 73.0 << 9.0 << 11.0 << 1.0;
    // The ten days first get 2 percent on each side, which gives 99.8 to 110.2, and then 100 days
    // more on each side. The total of 210.4 days makes a step of 22.
    QTest::newRow("ten days widened by 100")
        << 1 << false << false << true << Points({QPointF(100, 20), QPointF(110, 21)}) << s + 99.8 * d - 100 * d
        << s + 110.2 * d + 100 * d << 22.0 << 19.0 << 23.0 << 1.0;
    // The stored bounds are both 0 and so are worked out from the data: 1000 days plus 2 percent
    // at each end is day 80 to day 1120, in steps of 104.
    QTest::newRow("defined mode, zeros replaced")
        << 2 << false << false << true << Points({QPointF(100, 12.3), QPointF(1100, 47.9)}) << s + 80 * d
        << s + 1120 * d << 104.0 << 11.0 << 50.0 << 2.0;
    // Equal user bounds of 5 would make an empty axis, so the upper one becomes 6. On x, the
    // samples from day -50 to day 200 get 5 days of margin at each end.
    QTest::newRow("user range of equal bounds") << 1 << true << false << true << example << s - 55 * d
                                                << s + 205 * d << 26.0 << 5.0 << 6.0 << 1.0;
    // Without a current period the data's time range stands in for it.
    QTest::newRow("no current period") << 0 << false << false << false
                                       << Points({QPointF(1000, 12.3), QPointF(1731, 47.9)}) << s + 1000 * d
                                       << s + 1731 * d << 74.0 << 11.0 << 50.0 << 2.0;
}

void TestNWISViewer::rescale()
{
    QFETCH(int, xMode);
    QFETCH(bool, userY);
    QFETCH(bool, depth);
    QFETCH(bool, period);
    QFETCH(QPolygonF, samples);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(double, xStep);
    QFETCH(double, y0);
    QFETCH(double, y1);
    QFETCH(double, yStep);
    nwistest::State state;
    const double s = Seconds(1990, 1, 1), e = Seconds(2000, 1, 1);
    // Zeros make the provider report that there is no period.
    Period current(period ? s : 0, period ? e : 0);
    Owner owner(Wells({QStringLiteral("1")}, true));
    ZNWISData* data = owner.Collection();
    chartOptions& o = data->ChartOptions;
    o.xRangeMode = xMode;
    // Equal zero bounds and a step of -1 are the starting point of the automatic rows, so each
    // expected value has to come from the rescale itself.
    o.x0 = 0;
    o.x1 = 0;
    o.xStep = -1;
    o.yRangeMode = userY ? 1 : 0;
    o.y0 = userY ? 5 : 0;
    o.y1 = userY ? 5 : 0;
    o.yStep = userY ? 1 : -1;
    QPolygonF points;
    // The rows count in days from the start of 1990; here they become seconds.
    for (const QPointF& p : qAsConst(samples))
        points << QPointF(s + p.x() * kDay, p.y());
    if (!points.isEmpty())
        data->Series.insert(QStringLiteral("1"), Series(QStringLiteral("1"), QStringLiteral("00003"), 0, points));
    Viewer viewer(&owner, NWISDisplayUnits::Level);
    // The direction of the y axis follows the parameter code chosen in the form: 72019 runs
    // downward, 62610 upward.
    viewer.cbProperty->addItem(QStringLiteral("Depth"), depth ? QStringLiteral("72019") : QStringLiteral("62610"));
    // Curves first, then the rescale, because the ranges are taken from the curves that are
    // plotted.
    viewer.shared.PlotShownSites(false);
    viewer.Rescale();
    viewer.plot->updateAxes();
    // The rescale writes its results into the collection's options; the axis checks further down
    // confirm that the plot was given the same numbers.
    QCOMPARE(o.x0, x0);
    QCOMPARE(o.x1, x1);
    QCOMPARE(o.xStep, xStep);
    QCOMPARE(o.y0, y0);
    QCOMPARE(o.y1, y1);
    QCOMPARE(o.yStep, yStep);
    const QwtScaleDiv& bottom = viewer.plot->axisScaleDiv(QwtPlot::xBottom);
    QCOMPARE(bottom.lowerBound(), x0);
    QCOMPARE(bottom.upperBound(), x1);
    // The axis holds the bounds in the stored order: a depth axis from its
    // high end at the top... to its low end.
    const QwtScaleDiv& left = viewer.plot->axisScaleDiv(QwtPlot::yLeft);
    QCOMPARE(left.lowerBound(), y0);
    QCOMPARE(left.upperBound(), y1);
    // The period is stored in the options too, in seconds. It is compared only in the rows that
    // have one.
    if (period) {
        QCOMPARE(o.periodStart, s);
        QCOMPARE(o.periodEnd, e);
    }
}

void TestNWISViewer::chartPicksAndRescale()
{
    nwistest::State state;
    // 60 times 365.25 is exactly 21915, a whole number of days, so the samples still fall on
    // midnight.
    const double t = Seconds(1900, 1, 1) + 365.25 * 60 * kDay; // about 1960
    // About 123 years of daily values for each well, so picking and drawing are tested on long,
    // thinned curves.
    const int n = 45000;
    Period period(t, t + n * kDay);
    // Three wells, depth below land surface: 10, 30 and 60 feet.
    Owner owner(Wells({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, true));
    ZNWISData* data = owner.Collection();
    const QList<QPair<QString, QColor>> wells = {
        {QStringLiteral("1"), Qt::red}, {QStringLiteral("2"), Qt::blue}, {QStringLiteral("3"), Qt::darkGreen}};
    for (int i = 0; i < wells.size(); ++i) {
        const QString id = wells[i].first;
        // Each well has its own line colour, which is how the image check at the end finds its
        // curve.
        data->Sites[id].GWLLineColor = wells[i].second;
        data->Series.insert(id, Series(id, QStringLiteral("00003"), 0, Daily(t, n, i == 0 ? 10 : i == 1 ? 30 : 60, 1)));
    }
    data->ChartOptions.xRangeMode = 0;
    data->ChartOptions.yRangeMode = 0;
    Viewer viewer(&owner, NWISDisplayUnits::Level);
    viewer.cbProperty->addItem(QStringLiteral("Depth to water level, feet below land surface"),
                               QStringLiteral("72019"));
    // Tall enough for a click between two curves to be beyond the pick
    // tolerance, a tenth of the canvas width.
    viewer.resize(700, 1100);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.shared.PlotShownSites(false);
    viewer.shared.RescaleAndReplot();
    QCOMPARE(viewer.curves.size(), 3);
    // Lets the pending layout and paint events run, so the canvas has its final size before
    // positions on it are computed.
    QTest::qWait(0);

    QwtPlot* plot = viewer.plot;
    QWidget* canvas = plot->canvas();
    // Turns a time and a level into a canvas pixel. The maps are read afresh on each call, so
    // after a zoom the same values give a different pixel.
    auto at = [plot](double x, double y) {
        return QPoint(qRound(plot->canvasMap(QwtPlot::xBottom).transform(x)),
                      qRound(plot->canvasMap(QwtPlot::yLeft).transform(y)));
    };
    const double mid = t + n / 2 * kDay;
    // Day 22500 is the middle of the series, and the sine of 75 is about -0.39, so well 2 stands
    // near 29.6 feet there and not at 30.
    const double wave = std::sin((n / 2) / 300.0);
    // Deeper water plots lower on the chart.
    QVERIFY(at(mid, 30).y() > at(mid, 10).y());

    // A click a few pixels off well 2's curve picks it.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(mid, 30 + wave) + QPoint(0, 4));
    // The single entry shows that the click was reported once, and for the nearest curve only.
    QCOMPARE(owner.picks, QStringList({"2"}));
    // Beyond the tolerance from every curve: nothing.
    const double tolerance = viewer.plot->zoomer->PickTolerance();
    // Guards the two distance checks below, which would mean little with a tolerance of 0.
    QVERIFY(tolerance > 0);
    // (Halfway between well 2's and well 3's curves, which swing by 1 ft.)
    const QPoint far = at(mid, 45);
    // Measured from the deepest point that well 2 can reach, 31 feet, and on the next line from
    // the shallowest of well 3, 59 feet. The click at 45 feet is thus 14 feet clear of both.
    QVERIFY(far.y() - at(mid, 30 + 1).y() > tolerance);
    QVERIFY(at(mid, 60 - 1).y() - far.y() > tolerance);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, far);
    QCOMPARE(owner.picks.size(), 1);

    // A drag zooms and picks nothing.
    const QPoint from = at(mid - 2000 * kDay, 8);
    const QPoint to = at(mid + 2000 * kDay, 32);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // The pointer has to move between press and release; without the movement this would be a
    // click, not a drag.
    qmxtest::MovePointer(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(owner.picks.size(), 1);
    // Index 0 is the base of the zoom stack, so a larger index means that the drag added a zoom
    // step.
    QVERIFY(viewer.plot->zoomer->zoomRectIndex() > 0);
    // The drag ended about 2000 days past the middle, near day 24500, well below the limit of day
    // 44000 used here.
    QVERIFY(plot->axisScaleDiv(QwtPlot::xBottom).upperBound() < t + n * kDay - 1000 * kDay);

    // A right click rescales to the viewer's extent, which becomes the base.
    data->ChartOptions.x0 = 0;
    // The position is worked out on the zoomed scale, which the drag has just changed.
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, at(mid, 20));
    QCOMPARE(viewer.plot->zoomer->zoomRectIndex(), 0u);
    // The 0 written above has been replaced by the start of the period, so the click really ran
    // the rescale and did not merely undo the zoom.
    QCOMPARE(data->ChartOptions.x0, t);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), t);
    // The axis and the stored options have to agree after the zoom base has been replaced.
    QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).lowerBound(), data->ChartOptions.y0);
    QVERIFY(data->ChartOptions.y0 > data->ChartOptions.y1); // depth downward

    // What the user sees: red (10 ft) above blue (30 ft) above green (60 ft)
    // in the chart's middle column.
    plot->replot();
    // Grabs the whole plot widget, axes and titles included, so its coordinates differ from those
    // of the canvas.
    const QImage image = plot->grab().toImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/nwis_viewer_chart.png"));
    // Adds the canvas's offset within the plot to get from a canvas pixel to an image column. The
    // level passed in does not matter, as only x is used.
    const int column = plot->canvas()->geometry().left() + at(mid, 0).x();
    // Searches from the top down, three pixels to each side of the column, and returns the first
    // row with exactly this colour, or -1 if there is none. The band of seven columns allows for
    // small gaps in a thin line.
    auto rowOf = [&image, column](QRgb colour) {
        for (int y = 0; y < image.height(); ++y) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (image.pixel(column + dx, y) == colour)
                    return y;
            }
        }
        return -1;
    };
    const int red = rowOf(QColor(Qt::red).rgb());
    const int blue = rowOf(QColor(Qt::blue).rgb());
    const int green = rowOf(QColor(Qt::darkGreen).rgb());
    // A colour that was not found gives -1 and fails here, with all three rows in the message.
    // Without this check a missing red would still pass as being above blue.
    QVERIFY2(red > 0 && blue > 0 && green > 0, qPrintable(QStringLiteral("%1 %2 %3").arg(red).arg(blue).arg(green)));
    QVERIFY(red < blue);
    QVERIFY(blue < green);
}

QMX_TEST_MAIN(TestNWISViewer)
#include "tst_nwisviewer.moc"
