// The QCustomPlot chart of the multi-chart windows: selector row, graphs and
// stacked bars by name, read-out, cursor and threshold lines, linked time
// axes, data bounds, and its data table dialog with settings per chart kind.
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xchartlookups.h"
#include "charts/xcharttype.h"
#include "data/xsettings.h"
#include "data/zpoint2d.h"
#include "map/ensurewidgetonscreen.h"
#include "qmxtest.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <limits>
#include <memory>

namespace {
// Replaces the application's lookups while a test runs: init() installs it and cleanup() puts the
// earlier one back. Its answers are fixed, so the tests below can name exact entries, thresholds
// and cursor shapes.
class FakeContext : public XChartLookups
{
public:
    // QMap sorts by its QString key, so the entries come out as "0", "10", "2" and not in the
    // order written here. The tests count on that: index 1 is the id "10" and index 2 is the id
    // "2".
    QMap<QString, QString> MeasurementMethods() const override
    {
        return {{"0", "All"}, {"2", "Grab sample"}, {"10", "Pumped sample"}};
    }
    // Must differ from the cross cursor the plot normally shows, or grabCursorWhileDragging()
    // could not see the change.
    QCursor GrabCursor() const override { return QCursor(Qt::SizeAllCursor); }
    // Only analyte 7 has a threshold. -999999 is the value the chart treats as "no threshold", so
    // it must match what thresholdLine() and updateThresholdValue() expect.
    double WQStandardThreshold(int analyteId) const override { return analyteId == 7 ? 10.0 : -999999; }
};

// Owns the points a graph is built from.
struct Series
{
    // The vector owns the points and the list beside it holds plain pointers to them, so those
    // pointers are good only while the Series lives. The unique_ptr members also make a Series
    // impossible to copy, which keeps two lists from sharing points.
    std::vector<std::unique_ptr<ZPoint2D>> owned;
    QList<ZPoint2D*> points;
    // Takes pairs of time in seconds and value, so a test can write {{Jan2020, 1}, {Jan2020 + Day,
    // 2}}. The points sit on the heap one by one, so the pointers already in the list stay good
    // when the vector grows.
    Series(std::initializer_list<std::pair<double, double>> xy)
    {
        for (const auto& [x, y] : xy) {
            owned.emplace_back(new ZPoint2D(x, y));
            points << owned.back().get();
        }
    }
};

// Time keys are seconds, so a number of days is multiplied by this: Jan2020 + 3 * Day is 4 January
// 2020, 00:00 UTC.
const double Day = 86400;
const double Jan2020 = 1577836800; // 2020-01-01 00:00 UTC

// Sends a mouse move straight to the plot, in the plot's own pixel coordinates. sendEvent delivers
// at once, so the handlers have run when this returns and the caller can check the result without
// an event loop. A move has no button of its own; buttons held during a drag go in the last
// argument.
void Move(XChart& chart, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, at, chart.customPlot->mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(chart.customPlot, &move);
}

// Writes a picture of the widget for a person to look at. The result of save() is not tested, so a
// picture has no say in whether a test passes.
void SaveShot(QWidget& widget, const QString& name)
{
    widget.grab().save(qmxtest::TestOutputDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

// Each test builds its own charts on the stack, so the installed lookups are the only state the
// tests share through this class. Functions ending in _data supply the rows for the test of the
// same name, which runs once per row.
class TestXChart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectorRowOnlyForQualityCharts();
    void measurementMethodSignal();
    void windowAccessors_data();
    void windowAccessors();
    void chartTypeKeys();
    void addGraph();
    void duplicateAndEmptyGraphsRefused();
    void removeGraphClearsTracked();
    void selection();
    void stackedBars();
    void readOutFormat_data();
    void readOutFormat();
    void readOutPlacement();
    void leaveRemovesReadOut();
    void grabCursorWhileDragging();
    void cursorLine();
    void thresholdLine_data();
    void thresholdLine();
    void updateThresholdValue();
    void linkedAxes();
    void timeRangeStepsDrawOnce();
    void boundsWithoutData();
    void boundsWithData();
    void dataTable();
    void dataTableSettingsPerChartType();

private:
    FakeContext context;
    // The lookups that were installed before the test, held between init() and cleanup().
    XChartLookups* previous = nullptr;
};

// Qt Test calls this before each test function and before each data row, so the fake is in place
// when the test constructs its charts.
void TestXChart::init()
{
    previous = XChartLookups::Install(&context);
}

// Runs after a failed test too, so the fake does not stay installed past its test. The charts are
// locals of the test function and are gone by now.
void TestXChart::cleanup()
{
    XChartLookups::Install(previous);
}

// The method selector takes the first layout row where it exists. A level chart has none and its
// plot sits in row 0; the two quality kinds have it and the plot moves down to row 1.
void TestXChart::selectorRowOnlyForQualityCharts()
{
    XChart level(nullptr, XChartType::ctGWL);
    QVERIFY(!level.cbMeasurementMethod);
    int row, column, rowSpan, columnSpan;
    // The layout returns the position through four output arguments; only the row matters here.
    level.FrameLayout->getItemPosition(level.FrameLayout->indexOf(level.customPlot), &row, &column, &rowSpan,
                                       &columnSpan);
    QCOMPARE(row, 0);
    QCOMPARE(level.customPlot->objectName(), QStringLiteral("XQCustomPlot"));
    QCOMPARE(level.interval, 3);
    QCOMPARE(level.threshold, -999999.0);

    for (int type : {int(XChartType::ctGWQ), int(XChartType::ctSWQ)}) {
        XChart quality(nullptr, type);
        QVERIFY(quality.cbMeasurementMethod);
        auto* label = quality.findChild<QLabel*>(QStringLiteral("labelMeasurementMethod"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("   Measurement Method:"));
        // Key order of the id text: "0", "10", "2".
        QCOMPARE(quality.cbMeasurementMethod->count(), 3);
        QCOMPARE(quality.cbMeasurementMethod->itemText(0), QStringLiteral("All"));
        QCOMPARE(quality.cbMeasurementMethod->itemData(0).toString(), QStringLiteral("0"));
        QCOMPARE(quality.cbMeasurementMethod->itemData(1).toString(), QStringLiteral("10"));
        QCOMPARE(quality.cbMeasurementMethod->itemData(2).toString(), QStringLiteral("2"));
        quality.FrameLayout->getItemPosition(quality.FrameLayout->indexOf(quality.customPlot), &row, &column,
                                             &rowSpan, &columnSpan);
        QCOMPARE(row, 1);
    }
}

// The rows cover the ways a chart can lack a method id: no selector, an entry without data, and no
// current entry. In those cases the accessor must answer "0", the id of "All". Index 3 is the
// extra entry that the test appends after the three from the fake.
void TestXChart::windowAccessors_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("dataless");
    QTest::addColumn<QString>("method");
    QTest::newRow("level chart: no selector") << int(XChartType::ctGWL) << 0 << false << "0";
    QTest::newRow("quality chart: all") << int(XChartType::ctGWQ) << 0 << false << "0";
    QTest::newRow("quality chart: second entry") << int(XChartType::ctGWQ) << 1 << false << "10";
    QTest::newRow("parameter chart: third entry") << int(XChartType::ctSWQ) << 2 << false << "2";
    QTest::newRow("parameter chart: entry without an id") << int(XChartType::ctSWQ) << 3 << true << "0";
    QTest::newRow("quality chart: no current entry") << int(XChartType::ctGWQ) << -1 << false << "0";
}

void TestXChart::windowAccessors()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, dataless);
    QFETCH(QString, method);
    XChart chart(nullptr, type);
    QCOMPARE(chart.GetAnalyteId(), QString());
    chart.analyteId = QStringLiteral("12");
    QCOMPARE(chart.GetAnalyteId(), QStringLiteral("12"));
    // A level chart has no selector, so its row's index is not used.
    if (chart.cbMeasurementMethod) {
        if (dataless)
            chart.cbMeasurementMethod->addItem(QStringLiteral("Unnamed"));
        // The extra entry has to be added before this: without it index 3 would select nothing,
        // and the row would repeat the "no current entry" case.
        chart.cbMeasurementMethod->setCurrentIndex(index);
    }
    QCOMPARE(chart.GetMeasurementMethodId(), method);
}

void TestXChart::measurementMethodSignal()
{
    XChart chart(nullptr, XChartType::ctGWQ);
    QSignalSpy spy(&chart, &XChart::MeasurementMethodChangedSignal);
    // A filled combo box starts at index 0, so this is a real change and sends one signal. The
    // entry at index 2 also has the id "2", so the 2 checked below fits both the position and the
    // id.
    chart.cbMeasurementMethod->setCurrentIndex(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<XChart*>(), &chart);
    QCOMPARE(spy.at(0).at(1).toInt(), 2);
    // An item without data sends nothing.
    chart.cbMeasurementMethod->addItem(QStringLiteral("no id"));
    // The index does change here, but the count stays at 1 because the new item carries no id.
    chart.cbMeasurementMethod->setCurrentIndex(3);
    QCOMPARE(spy.count(), 1);
}

// The key is the text of the enumerator's name, and Count, which is no chart kind, gives an empty
// string. The key ends the settings group of the data table dialog, so a changed key would look
// for saved dialog settings in another place.
void TestXChart::chartTypeKeys()
{
    QCOMPARE(XChart::ChartTypeKey(XChartType::ctGWQ), QStringLiteral("ctGWQ"));
    QCOMPARE(XChart::ChartTypeKey(XChartType::ctCustom), QStringLiteral("ctCustom"));
    QCOMPARE(XChart::ChartTypeKey(XChartType::Count), QString());
    XChart chart(nullptr, XChartType::ctSWQ);
    QCOMPARE(chart.DataTableDialog()->SettingsGroup(), QStringLiteral("Dialogs/TableViewDialog/ctSWQ"));
}

// The first argument becomes the object name, by which FindGraph() looks a graph up; the second is
// the name shown to the user. The pen is 1 wide and the selected pen 2, in the same colour.
void TestXChart::addGraph()
{
    XChart chart(nullptr, XChartType::ctGWL);
    Series s{{Jan2020, 101.5}, {Jan2020 + Day, 100.25}, {Jan2020 + 3 * Day, 99}};
    QCPGraph* g = chart.AddGraph("well 12", "QW-1012", s.points, Qt::blue, QCPScatterStyle::ssCircle);
    QVERIFY(g);
    QCOMPARE(g->objectName(), QStringLiteral("well 12"));
    QCOMPARE(g->name(), QStringLiteral("QW-1012"));
    QCOMPARE(g->data()->size(), 3);
    QCOMPARE(g->data()->at(1)->key, Jan2020 + Day);
    QCOMPARE(g->data()->at(1)->value, 100.25);
    QCOMPARE(g->pen(), QPen(Qt::blue, 1.0));
    QCOMPARE(g->selectionDecorator()->pen(), QPen(Qt::blue, 2.0));
    QCOMPARE(g->scatterStyle().shape(), QCPScatterStyle::ssCircle);
    QCOMPARE(g->scatterStyle().size(), 6.0);
    QCOMPARE(g->lineStyle(), QCPGraph::lsLine);
    QCOMPARE(chart.FindGraph("well 12"), g);
    QCOMPARE(chart.Graphs().size(), 1);

    chart.resize(600, 300);
    // One day of room on either side keeps the first and last symbols off the frame; 98 to 102
    // does the same for values of 99 to 101.5.
    chart.SetXRange(Jan2020 - Day, Jan2020 + 4 * Day);
    chart.SetYRange(98, 102);
    chart.customPlot->replot();
    SaveShot(chart, QStringLiteral("xchart_graph"));
}

void TestXChart::duplicateAndEmptyGraphsRefused()
{
    XChart chart(nullptr, XChartType::ctGWL);
    Series first{{Jan2020, 1}, {Jan2020 + Day, 2}};
    Series second{{Jan2020, 5}};
    QCPGraph* g = chart.AddGraph("a", "A", first.points, Qt::red, 1);
    QVERIFY(g);
    // A name already in use is refused with a null result. The first graph must come through
    // untouched, with its two points and its own display name, and not be replaced or extended.
    QVERIFY(!chart.AddGraph("a", "other", second.points, Qt::green, 2));
    QCOMPARE(chart.FindGraph("a"), g);
    QCOMPARE(g->data()->size(), 2);
    QCOMPARE(g->name(), QStringLiteral("A"));
    QVERIFY(!chart.AddGraph("empty", "E", {}, Qt::green, 2));
    QCOMPARE(chart.customPlot->graphCount(), 1);
    // Bars without points are refused, and the refused name stays free: the next call uses "b"
    // with one point and succeeds, and the one after it fails as a duplicate.
    QVERIFY(!chart.AddBars("b", "B", {"b"}, 0, {}, Qt::red, Day));
    QVERIFY(chart.AddBars("b", "B", {"b"}, 0, second.points, Qt::red, Day));
    QVERIFY(!chart.AddBars("b", "B", {"b"}, 0, second.points, Qt::red, Day));
}

void TestXChart::removeGraphClearsTracked()
{
    XChart chart(nullptr, XChartType::ctGWL);
    Series s{{Jan2020, 1}};
    // AddGraph() and AddBars() only return the new plottable here; the test sets the chart's two
    // tracked pointers itself. Removing the plottable must reset them, since they would otherwise
    // point to a deleted object.
    chart.graph = chart.AddGraph("a", "A", s.points, Qt::red, 1);
    chart.bars = chart.AddBars("b", "B", {"b"}, 0, s.points, Qt::red, Day);
    chart.RemoveGraph(QStringLiteral("unknown"));
    QVERIFY(chart.graph);
    chart.RemoveGraph(chart.graph);
    QVERIFY(!chart.graph);
    QVERIFY(!chart.FindGraph("a"));
    QCOMPARE(chart.customPlot->graphCount(), 0);
    // A null pointer is accepted. The cast makes it plain that the pointer overload is meant and
    // not the one that takes a name.
    chart.RemoveBars(static_cast<QCPBars*>(nullptr));
    chart.RemoveBars(QStringLiteral("b"));
    QVERIFY(!chart.bars);
    QCOMPARE(chart.customPlot->plottableCount(), 0);
}

// Selecting by name replaces the earlier selection and reports the name by signal. An unknown name
// leaves the current selection as it is, so b stays selected after "nothing".
void TestXChart::selection()
{
    XChart chart(nullptr, XChartType::ctGWL);
    Series s{{Jan2020, 1}, {Jan2020 + Day, 2}};
    QCPGraph* a = chart.AddGraph("a", "A", s.points, Qt::red, 1);
    QCPGraph* b = chart.AddGraph("b", "B", s.points, Qt::blue, 1);
    QSignalSpy spy(&chart, &XChart::GraphSelected);
    chart.SelectGraph("b");
    QVERIFY(b->selected());
    QVERIFY(!a->selected());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("b"));
    chart.SelectGraph("nothing");
    QVERIFY(b->selected());
    chart.SelectGraph("a");
    QVERIFY(a->selected());
    QVERIFY(!b->selected());
    chart.DeselectAllGraphs();
    QVERIFY(!a->selected() && !b->selected());

    QSignalSpy barSpy(&chart, &XChart::BarSelected);
    QCPBars* bars = chart.AddBars("p", "P", {"p"}, 0, s.points, Qt::green, Day);
    chart.SelectBars("p");
    QVERIFY(bars->selected());
    QCOMPARE(barSpy.count(), 1);
    QCOMPARE(barSpy.at(0).at(0).toString(), QStringLiteral("p"));
    chart.DeselectAllBars();
    QVERIFY(!bars->selected());
}

// The list gives the stack from top to bottom and the number after it is the name's place in the
// list: A at 0 is on top and C at 2 stands on the axis. The place in the stack comes from this
// list and not from the order of the calls.
void TestXChart::stackedBars()
{
    XChart chart(nullptr, XChartType::ctGWP);
    Series s{{Jan2020, 10}, {Jan2020 + 30 * Day, 12}};
    const QStringList order{"A", "B", "C"};
    QCPBars* a = chart.AddBars("A", "a", order, 0, s.points, Qt::red, 20 * Day);
    QCPBars* b = chart.AddBars("B", "b", order, 1, s.points, Qt::green, 20 * Day);
    QCPBars* c = chart.AddBars("C", "c", order, 2, s.points, Qt::blue, 20 * Day);
    QVERIFY(a && b && c);
    // B below A and C below B: C sits on the axis, A on top.
    QCOMPARE(b->barAbove(), a);
    QCOMPARE(c->barAbove(), b);
    QVERIFY(!c->barBelow());
    // Bars are slightly transparent, alpha 225 of 255, and turn opaque when selected.
    QCOMPARE(b->brush().color().alpha(), 225);
    QCOMPARE(b->selectionDecorator()->brush().color().alpha(), 255);

    // Added out of order, a middle name goes above its later neighbour.
    XChart other(nullptr, XChartType::ctGWP);
    QCPBars* c2 = other.AddBars("C", "c", order, 2, s.points, Qt::blue, 20 * Day);
    QCPBars* b2 = other.AddBars("B", "b", order, 1, s.points, Qt::green, 20 * Day);
    QCOMPARE(b2->barBelow(), c2);

    chart.resize(600, 300);
    // Columns are 20 days wide and centred on their time, so they cover days -10 to 10 and 20 to
    // 40. A range from day -20 to day 50 leaves 10 days free on both sides.
    chart.SetXRange(Jan2020 - 20 * Day, Jan2020 + 50 * Day);
    // The three series stack to 3 * 12 = 36 at the second time, which fits below 40.
    chart.SetYRange(0, 40);
    chart.customPlot->replot();
    SaveShot(chart, QStringLiteral("xchart_stackedbars"));
}

// The text gains hours and minutes when the visible time range is short: 4 days shows them and 5
// days does not. The patterns are anchored at both ends, so an unwanted time makes the date-only
// rows fail. The value part allows a sign and an exponent.
void TestXChart::readOutFormat_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("4 days: with the time") << 4.0 << QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d, [-0-9.e]+$");
    QTest::newRow("5 days: date only") << 5.0 << QStringLiteral("^\\d\\d/\\d\\d/\\d{4}, [-0-9.e]+$");
    QTest::newRow("20 years: date only") << 7300.0 << QStringLiteral("^\\d\\d/\\d\\d/\\d{4}, [-0-9.e]+$");
}

void TestXChart::readOutFormat()
{
    QFETCH(double, days);
    QFETCH(QString, pattern);
    XChart chart(nullptr, XChartType::ctGWL);
    chart.resize(600, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.SetXRange(Jan2020, Jan2020 + days * Day);
    chart.SetYRange(0, 100);
    chart.customPlot->replot();
    const QRect r = chart.customPlot->axisRect()->rect();
    // A point well inside the axes, 20 pixels from the left edge and at half height.
    const QPoint at(r.left() + 20, r.center().y());
    Move(chart, at);
    QVERIFY(chart.ReadOutLabel());
    const QString text = chart.ReadOutLabel()->text();
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
    // The axis holds seconds, hence the factor 1000, and the read-out is in local time. The
    // expected date is worked out the same way: west of UTC the first hours of the range still
    // belong to 12/31/2019, so a fixed date would fail there.
    const QDateTime expected =
        QDateTime::fromMSecsSinceEpoch(qint64(chart.customPlot->xAxis->pixelToCoord(at.x()) * 1000)).toLocalTime();
    QVERIFY2(text.startsWith(expected.toString(QStringLiteral("MM/dd/yyyy"))), qPrintable(text));
    // The value follows the first comma. QCOMPARE lets doubles differ by only about one part in
    // 10^12, so the label has to print nearly full precision; a value rounded to six digits would
    // generally fail.
    QCOMPARE(text.section(QStringLiteral(", "), 1).toDouble(), chart.customPlot->yAxis->pixelToCoord(at.y()));
    QCOMPARE(chart.ReadOutLabel()->font().pointSize(), 10);
    QCOMPARE(chart.ReadOutLabel()->pen().style(), Qt::NoPen);
}

// The label normally sits 3 pixels right of and above the pointer and is kept inside the axis
// rectangle. The three moves try the right edge, the top edge and a point outside the lower left
// corner.
void TestXChart::readOutPlacement()
{
    XChart chart(nullptr, XChartType::ctGWL);
    chart.resize(600, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.SetXRange(Jan2020, Jan2020 + 400 * Day);
    chart.SetYRange(0, 100);
    chart.customPlot->replot();
    const QRect r = chart.customPlot->axisRect()->rect();

    Move(chart, QPoint(r.right() - 5, r.center().y()));
    // Fetched once and checked after the later moves too, so the chart must move this item and not
    // make a new one for each move.
    QCPItemText* label = chart.ReadOutLabel();
    QCOMPARE(label->positionAlignment(), Qt::AlignRight | Qt::AlignBottom);
    QCOMPARE(label->position->coords(), QPointF(r.right(), r.center().y() - 3));

    // The pointer is 10 pixels from the left, so the label starts at 10 + 3 = 13. There is no room
    // above a pointer 2 pixels from the top, so the label hangs down from the top edge instead.
    Move(chart, QPoint(r.left() + 10, r.top() + 2));
    QCOMPARE(label->positionAlignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(label->position->coords(), QPointF(r.left() + 13, r.top()));

    // Outside the axes by 5 pixels both ways: the position is held at the corner itself.
    Move(chart, QPoint(r.left() - 5, r.bottom() + 5));
    QCOMPARE(label->positionAlignment(), Qt::AlignLeft | Qt::AlignBottom);
    QCOMPARE(label->position->coords(), QPointF(r.left(), r.bottom()));
    chart.customPlot->replot();
    SaveShot(chart, QStringLiteral("xchart_readout"));
}

void TestXChart::leaveRemovesReadOut()
{
    XChart chart(nullptr, XChartType::ctGWL);
    chart.resize(400, 200);
    chart.SetXRange(Jan2020, Jan2020 + 10 * Day);
    chart.customPlot->replot();
    Move(chart, chart.customPlot->axisRect()->rect().center());
    // A null event is allowed; the line itself is drawn by the call with a real event below.
    chart.DrawCursorLine(nullptr);
    QMouseEvent at(QEvent::MouseMove, QPointF(100, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    chart.DrawCursorLine(&at);
    QVERIFY(chart.ReadOutLabel());
    // Counts both the read-out and the cursor line. Leaving may take away just the read-out, so
    // the count drops by one and the line is still there.
    const int items = chart.customPlot->itemCount();
    QSignalSpy left(&chart, &XChart::MouseLeft);
    QEvent leave(QEvent::Leave);
    // Sent to the chart widget, not to the plot inside it as the mouse moves are.
    QCoreApplication::sendEvent(&chart, &leave);
    QVERIFY(!chart.ReadOutLabel());
    QCOMPARE(left.count(), 1);
    QCOMPARE(chart.customPlot->itemCount(), items - 1);
    QVERIFY(chart.CursorLine());
}

void TestXChart::grabCursorWhileDragging()
{
    XChart chart(nullptr, XChartType::ctGWL);
    chart.resize(400, 200);
    chart.customPlot->replot();
    QCOMPARE(chart.customPlot->cursor().shape(), Qt::CrossCursor);
    // A move with the left button held shows the cursor from the installed lookups, here the
    // fake's; releasing the button brings the cross back.
    Move(chart, QPoint(100, 80), Qt::LeftButton);
    QCOMPARE(chart.customPlot->cursor().shape(), Qt::SizeAllCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 80), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.customPlot, &release);
    QCOMPARE(chart.customPlot->cursor().shape(), Qt::CrossCursor);
}

void TestXChart::cursorLine()
{
    XChart one(nullptr, XChartType::ctGWL);
    XChart two(nullptr, XChartType::ctGWQ);
    for (XChart* chart : {&one, &two}) {
        chart->resize(500, 250);
        chart->SetXRange(Jan2020, Jan2020 + 100 * Day);
        chart->SetYRange(0, 10);
        chart->customPlot->replot();
    }
    // The event of one chart's plot draws the line in the other.
    QMouseEvent at(QEvent::MouseMove, QPointF(200, 60), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    two.DrawCursorLine(&at);
    QCPItemStraightLine* line = two.CursorLine();
    QVERIFY(line);
    const double key = two.customPlot->xAxis->pixelToCoord(200);
    const double value = two.customPlot->yAxis->pixelToCoord(60);
    // Two points with the same time make the line vertical. The 10000 on either side only keeps
    // them apart, since a straight line item runs on past its points.
    QCOMPARE(line->point1->coords(), QPointF(key, value - 10000));
    QCOMPARE(line->point2->coords(), QPointF(key, value + 10000));
    QCOMPARE(line->pen().color(), QColor(255, 0, 0, 120));
    QVERIFY(!line->selectable());
    // A second call moves the existing item, so following the mouse does not pile up lines.
    two.DrawCursorLine(&at);
    QCOMPARE(two.CursorLine(), line);
    two.customPlot->replot();
    SaveShot(two, QStringLiteral("xchart_cursorline"));
    two.RemoveCursorLine();
    QVERIFY(!two.CursorLine());
    QCOMPARE(two.customPlot->itemCount(), 0);
}

// A line needs both a threshold and a label; the last two rows leave out one of them each.
void TestXChart::thresholdLine_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("value and label") << 5.0 << QStringLiteral("MCL 5 mg/L") << true;
    QTest::newRow("no threshold") << -999999.0 << QStringLiteral("MCL") << false;
    QTest::newRow("empty label") << 5.0 << QString() << false;
}

void TestXChart::thresholdLine()
{
    QFETCH(double, value);
    QFETCH(QString, label);
    QFETCH(bool, drawn);
    XChart chart(nullptr, XChartType::ctGWQ);
    chart.resize(500, 250);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.SetXRange(Jan2020, Jan2020 + 100 * Day);
    chart.SetYRange(0, 10);
    chart.customPlot->replot();
    // An earlier line is there in every case.
    chart.SetThresholdLine(8, QStringLiteral("earlier"));
    QVERIFY(chart.ThresholdLine() && chart.ThresholdLabel());
    chart.SetThresholdLine(value, label);
    QCOMPARE(bool(chart.ThresholdLine()), drawn);
    QCOMPARE(bool(chart.ThresholdLabel()), drawn);
    // Line and label are two items. If nothing is to be drawn, the earlier pair must go as well,
    // so a threshold from before does not linger.
    QCOMPARE(chart.customPlot->itemCount(), drawn ? 2 : 0);
    if (!drawn)
        return;
    // Equal values at two times make the line horizontal. The times are 10000 days (864000000
    // seconds) on either side of zero; 2020 lies beyond that, but the line is drawn across the
    // whole plot because it runs on past its points.
    QCOMPARE(chart.ThresholdLine()->point1->coords(), QPointF(-864000000, value));
    QCOMPARE(chart.ThresholdLine()->point2->coords(), QPointF(864000000, value));
    QCPItemText* caption = chart.ThresholdLabel();
    QCOMPARE(caption->text(), label);
    QVERIFY(caption->font().italic());
    QCOMPARE(caption->font().pointSize(), 10);
    QCOMPARE(caption->positionAlignment(), Qt::AlignLeft | Qt::AlignBottom);
    // The caption is placed in pixels, 10 right of the axis edge and 2 above the line, so the
    // expected height is converted from the value with the current axis range.
    QCOMPARE(caption->position->coords(),
             QPointF(chart.customPlot->axisRect()->left() + 10, chart.customPlot->yAxis->coordToPixel(value) - 2));
    chart.customPlot->replot();
    SaveShot(chart, QStringLiteral("xchart_threshold"));
}

// Only the stored value changes; the item count of 0 shows that nothing is drawn. An id without a
// threshold, or one that is not a number, gives -999999.
void TestXChart::updateThresholdValue()
{
    XChart chart(nullptr, XChartType::ctGWQ);
    chart.analyteId = QStringLiteral("7");
    chart.UpdateThresholdValue();
    QCOMPARE(chart.threshold, 10.0);
    QCOMPARE(chart.customPlot->itemCount(), 0);
    chart.analyteId = QStringLiteral("8");
    chart.UpdateThresholdValue();
    QCOMPARE(chart.threshold, -999999.0);
    chart.analyteId = QStringLiteral("x");
    chart.UpdateThresholdValue();
    QCOMPARE(chart.threshold, -999999.0);
}

void TestXChart::linkedAxes()
{
    XChart a(nullptr, XChartType::ctGWL);
    XChart b(nullptr, XChartType::ctGWQ);
    XChart c(nullptr, XChartType::ctGWP);
    const QList<XChart*> charts{&a, &b, &c};
    // Links every ordered pair, six for three charts, so a change in any one reaches the other
    // two. The signals do not circle for ever because an axis ignores a range it already has.
    for (XChart* from : charts)
        for (XChart* to : charts)
            if (from != to)
                from->LinkXRange(to);
    b.SetXRange(Jan2020, Jan2020 + 30 * Day);
    for (XChart* chart : charts)
        QCOMPARE(chart->customPlot->xAxis->range(), QCPRange(Jan2020, Jan2020 + 30 * Day));
    // The value axes stay their own.
    b.SetYRange(3, 4);
    QVERIFY(a.customPlot->yAxis->range() != b.customPlot->yAxis->range());
    for (XChart* from : charts)
        for (XChart* to : charts)
            if (from != to)
                from->UnlinkXRange(to);
    // With the links removed, a moves alone and b keeps its 30 days.
    a.SetXRange(0, 10);
    QCOMPARE(b.customPlot->xAxis->range(), QCPRange(Jan2020, Jan2020 + 30 * Day));
}

// Range steps made together (both ends, linked charts) are drawn once, after
// them, with the last range.
void TestXChart::timeRangeStepsDrawOnce()
{
    XChart chart(nullptr, XChartType::ctGWP);
    chart.resize(600, 300);
    QSignalSpy drawn(chart.customPlot, &QCustomPlot::afterReplot);
    chart.customPlot->xAxis->setRange(Jan2020, Jan2020 + 10 * Day);
    chart.customPlot->xAxis->setRange(Jan2020, Jan2020 + 20 * Day);
    chart.customPlot->xAxis->setRangeUpper(Jan2020 + 30 * Day);
    // No replot may have happened yet: range changes only ask for one, which is done later from
    // the event loop.
    QCOMPARE(drawn.count(), 0);
    QVERIFY(drawn.wait());
    // Gives a second queued replot the chance to run, so that the count of 1 below means
    // something.
    QCoreApplication::processEvents();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(chart.customPlot->xAxis->range(), QCPRange(Jan2020, Jan2020 + 30 * Day));
}

// Without data the result is not a rectangle of zeros: left is the largest double and top the most
// negative one. Code that uses the bounds has to allow for this case.
void TestXChart::boundsWithoutData()
{
    XChart chart(nullptr, XChartType::ctGWL);
    const QRectF bounds = chart.GetDataBounds();
    QCOMPARE(bounds.left(), std::numeric_limits<double>::max());
    QCOMPARE(bounds.top(), -std::numeric_limits<double>::max());
}

// Both kinds of plottable count: the bars give the earliest time and the highest value, the graph
// the latest time and the lowest value. The left side is the bar's own time, without half its
// width. Top holds the larger value, so the rectangle's height is negative, here -2 - 40 = -42.
void TestXChart::boundsWithData()
{
    XChart chart(nullptr, XChartType::ctGWP);
    Series line{{Jan2020, 5}, {Jan2020 + 10 * Day, -2}};
    Series columns{{Jan2020 - 3 * Day, 40}, {Jan2020 + 2 * Day, 1}};
    chart.AddGraph("g", "G", line.points, Qt::red, 1);
    chart.AddBars("b", "B", {"b"}, 0, columns.points, Qt::blue, Day);
    const QRectF bounds = chart.GetDataBounds();
    QCOMPARE(bounds.left(), Jan2020 - 3 * Day);
    QCOMPARE(bounds.right(), Jan2020 + 10 * Day);
    QCOMPARE(bounds.top(), 40.0);
    QCOMPARE(bounds.bottom(), -2.0);
}

void TestXChart::dataTable()
{
    XChart chart(nullptr, XChartType::ctGWQ);
    TableViewDialog* dialog = chart.DataTableDialog();
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog->isVisible());
    // No models yet: nothing shows.
    chart.ShowDataTable({});
    QVERIFY(!dialog->isVisible());

    auto* source = new QStandardItemModel(3, 4);
    source->setHorizontalHeaderLabels({"Date", "Result", "Unit", "Qualifier"});
    // The dates are filled in from 03 down to 01, so the sorting on first show has something to
    // change.
    for (int row = 0; row < 3; ++row)
        source->setItem(row, 0, new QStandardItem(QStringLiteral("0%1/01/2020").arg(3 - row)));
    auto* proxy = new QSortFilterProxyModel;
    // Both models are created without a parent. The chart becomes their parent here and so deletes
    // them with itself, and the proxy is connected to the source.
    chart.SetDataModels(source, proxy);
    QCOMPARE(source->parent(), &chart);
    QCOMPARE(proxy->parent(), &chart);
    QCOMPARE(proxy->sourceModel(), source);
    chart.SetDataTableLabel(QStringLiteral("Nitrate at QW-1003"));
    QCOMPARE(dialog->label->text(), QStringLiteral("Nitrate at QW-1003"));

    chart.ShowDataTable({2, 3});
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->tableView->model(), proxy);
    QVERIFY(dialog->tableView->isColumnHidden(2));
    QVERIFY(dialog->tableView->isColumnHidden(3));
    QVERIFY(!dialog->tableView->isColumnHidden(1));
    // Sorted by the first column, ascending.
    QCOMPARE(proxy->index(0, 0).data().toString(), QStringLiteral("01/01/2020"));
    // Adds to the hidden columns while the dialog is open.
    chart.HideDataTableColumns({1});
    QVERIFY(dialog->tableView->isColumnHidden(1));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    SaveShot(*dialog, QStringLiteral("xchart_datatable"));
    dialog->reject();
    QVERIFY(!dialog->isVisible());
    // Shown again: the same model, only shown.
    chart.ShowDataTable({});
    QVERIFY(dialog->isVisible());
    // Showing again with an empty list does not bring hidden columns back.
    QVERIFY(dialog->tableView->isColumnHidden(1));
    dialog->accept();
}

// The blocks matter: each chart and its dialog are destroyed before the next are made, so a size
// seen later can only come from the saved settings.
void TestXChart::dataTableSettingsPerChartType()
{
    {
        XChart quality(nullptr, XChartType::ctGWQ);
        quality.DataTableDialog()->resize(700, 420);
        quality.DataTableDialog()->SaveSettings();
    }
    {
        XChart surface(nullptr, XChartType::ctSWQ);
        // Nothing has been saved for this kind yet, so the dialog has its default size and not the
        // 700 by 420 just saved for the other quality kind.
        QCOMPARE(surface.DataTableDialog()->size(), QSize(670, 386));
        surface.DataTableDialog()->resize(500, 300);
        surface.DataTableDialog()->SaveSettings();
    }
    XChart quality(nullptr, XChartType::ctGWQ);
    QCOMPARE(quality.DataTableDialog()->size(), QSize(700, 420));
    XChart surface(nullptr, XChartType::ctSWQ);
    QCOMPARE(surface.DataTableDialog()->size(), QSize(500, 300));
    // Reads the stored width directly, which ties the settings path to the chart kind's key.
    QCOMPARE(XSettings::Value(WidgetSettingsPath("Dialogs/TableViewDialog/ctGWQ") + "width").toInt(), 700);
}

QMX_TEST_MAIN(TestXChart)
#include "tst_xchart.moc"
