// Selecting the stations of a collection with recording stand-ins for every
// window kind: the limit of 500 with its three texts at 499, 500 and 501 and
// for 495 + 10, rectangle borders inclusive, polygons by the even-odd test,
// the calls each open window gets in their order, windows not open not told,
// DeselectAll over every id while only shown stations lose the flag, and a
// class's progress over stations x open windows.
#include "data/zpolygon2d.h"
#include "layers/surfacewater/xswstationselection.h"
#include "service/retrieverprogress.h"
#include "swfixture.h"

#include <QObject>

using swtest::Add;
using swtest::Station;
using namespace XSWStationWindows;

namespace {

// One window: it writes "<kind> <slot>(<args>)" into the shared log.
class RecordingWindow : public QObject
{
    Q_OBJECT
public:
    // Holds the log by reference, not as a copy. Windows made by one Host write into the same
    // list, so the order of entries there is the order of calls across windows, which the tests
    // compare.
    RecordingWindow(const QString& name, QStringList& log) : m_name(name), m_log(log) {}

public slots:
    // Callers get a window as a plain QObject*, so these slots are reached by name through Qt's
    // meta-object system. Their spelling and parameter types are therefore part of what the tests
    // check.
    void AddStation(QString id) { Note("AddStation(" + id + ")"); }
    void AddStations(QStringList ids) { Note("AddStations(" + ids.join(',') + ")"); }
    // The flag is written as a number, so false ends the entry with ",0".
    void RemoveStation(QString id, bool drop) { Note(QStringLiteral("RemoveStation(%1,%2)").arg(id).arg(drop)); }
    void RemoveStations(QStringList ids, bool drop)
    {
        // The flag follows the joined ids after one more comma: "RemoveStations(2,3,0)" means the
        // ids 2 and 3 with false, not three ids.
        Note(QStringLiteral("RemoveStations(%1,%2)").arg(ids.join(',')).arg(drop));
    }
    void SelectStationRow(QString id) { Note("SelectStationRow(" + id + ")"); }
    void UpdateAnalyteList() { Note("UpdateAnalyteList"); }
    void Replot() { Note("Replot"); }
    void ReplotAllCharts() { Note("ReplotAllCharts"); }
    void RepaintDiagram() { Note("RepaintDiagram"); }

private:
    void Note(const QString& call) { m_log << m_name + " " + call; }
    QString m_name;
    QStringList& m_log;
};

// Text, range, show and hide go into calls in their order. Values go into last instead, so a test
// pins the final value without fixing how many steps led to it; -1 means no value was ever set.
class RecordingProgress : public RetrieverProgress
{
public:
    bool IsVisible() const override { return false; }
    void SetText(const QString& t) override { calls << "text " + t; }
    void Show() override { calls << "show"; }
    void Hide() override { calls << "hide"; }
    void ShowMainBar(bool) override {}
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int a, int b) override { calls << QString("range %1 %2").arg(a).arg(b); }
    void SetValue(int v) override { last = v; }
    void ProcessEvents() override {}
    QStringList calls;
    int last = -1;
};

// Window calls and the host's own rebuild, counts, pick and busy entries share one log, so their
// relative order can be compared. Warnings are kept apart, as the limit tests look at them alone.
class Host : public XSWStationSelectionHost
{
public:
    // Returns null for a kind that was not opened, which is how the selection code sees a closed
    // window.
    QObject* OpenWindow(Viewer kind) override { return windows[kind]; }
    void WarnUser(const QString& text) override { warnings << text; }
    bool SetWaitCursor() override { return false; }
    void RestoreCursor(bool) override {}
    void RebuildVisual() override { log << "rebuild"; }
    void UpdateCounts() override { log << "counts"; }
    QString PickedFeatureId() const override { return picked; }
    void SetPickedFeatureId(const QString& id) override { picked = id; }
    // Logs the pick but leaves picked as it was, so the value a test puts there stays in force.
    void PickSite(const QString& id, int) override { log << "pick " + id; }
    void SetBusy(bool busy) override { log << (busy ? "busy" : "idle"); }
    RetrieverProgress* Progress() override { return &progress; }

    // Opens a recording window of each kind given.
    void Open(const QList<Viewer>& kinds)
    {
        // Indexed by the Viewer value, so the order of the prefixes must follow that enum. A
        // mismatch would label a window's entries with another kind's name.
        static const char* const names[ViewerCount] = {"flow", "effluent", "quality", "chart", "ssPiper", "msPiper"};
        for (Viewer kind : kinds) {
            owned.push_back(std::make_unique<RecordingWindow>(names[kind], log));
            // The raw pointer stays valid when owned grows, because the vector moves the
            // unique_ptrs and not the windows themselves.
            windows[kind] = owned.back().get();
        }
    }

    QObject* windows[ViewerCount] = {};
    std::vector<std::unique_ptr<RecordingWindow>> owned;
    QStringList log;
    QStringList warnings;
    QString picked;
    RecordingProgress progress;
};

// n stations 1..n in a row 10 apart, the first `selected` of them selected.
void Fill(ZSWStationData& data, int n, int selected)
{
    // Ids run from 1 and station i lies at x = 10 * i, y = 0. The class argument 1 + i % 2 gives 2
    // for odd ids and 1 for even ids; classProgress counts on this split.
    for (int i = 1; i <= n; ++i)
        Add(data, Station(i, 10.0 * i, 0, 1 + i % 2, 1, i <= selected));
}

} // namespace

class TestXSWStationSelection : public QObject
{
    Q_OBJECT
private slots:
    void selectOneAtTheLimit_data();
    void selectOneAtTheLimit();
    void selectAllAtTheLimit_data();
    void selectAllAtTheLimit();
    void areaAtTheLimit_data();
    void areaAtTheLimit();
    void rectangleBordersAndPolygons_data();
    void rectangleBordersAndPolygons();
    void selectOneTellsTheWindowsInOrder();
    void deselectAllOverEveryId();
    void classProgress();
};

// The limit concerns the total after the click: with 499 selected one more makes 500 and passes,
// with 500 selected the next is refused. The warning names the count already selected, not the one
// that would result.
void TestXSWStationSelection::selectOneAtTheLimit_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("499") << 499 << QString();
    QTest::newRow("500") << 500 << "The number of selected stations (500) may not exceed 500";
}

void TestXSWStationSelection::selectOneAtTheLimit()
{
    QFETCH(int, selected);
    QFETCH(QString, warning);
    swtest::State state;
    ZSWStationData data;
    // With 510 stations id 505 exists and is still unselected in both rows, so its flag shows
    // whether the click took effect.
    Fill(data, 510, selected);
    Host host;
    XSWStationSelection selection(data, host);
    selection.SelectStation(QStringLiteral("505"));
    // An empty warning column also means that the selection is expected to succeed.
    QCOMPARE(host.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(data.stations.value("505").IsSelected, warning.isEmpty());
}

void TestXSWStationSelection::selectAllAtTheLimit_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("warning");
    QTest::newRow("500 shown") << 500 << QString();
    QTest::newRow("501 shown") << 501
                               << "Total number of displayed SWStations is 501. \nThe number of selected stations "
                                  "may not exceed 500";
}

void TestXSWStationSelection::selectAllAtTheLimit()
{
    QFETCH(int, shown);
    QFETCH(QString, warning);
    swtest::State state;
    ZSWStationData data;
    Fill(data, 520, 0);
    // Hides the ids above the shown count. All 520 stations stay in the collection, so the limit
    // has to be measured against the shown ones for the row with 500 to pass.
    for (int i = shown + 1; i <= 520; ++i)
        data.stations[QString::number(i)].IsShown = false;
    Host host;
    XSWStationSelection selection(data, host);
    selection.SelectAll();
    QCOMPARE(host.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    // Past the limit nothing is selected at all, rather than the first 500.
    QCOMPARE(data.GetSelectedCount(), warning.isEmpty() ? shown : 0);
    // Hidden stations stay unselected.
    QVERIFY(!data.stations.value("520").IsSelected);
}

void TestXSWStationSelection::areaAtTheLimit_data()
{
    QTest::addColumn<int>("inside");
    QTest::addColumn<QString>("warning");
    QTest::newRow("495 + 5") << 5 << QString();
    QTest::newRow("495 + 10") << 10 << "The number of selected stations (505) may not exceed 500";
}

void TestXSWStationSelection::areaAtTheLimit()
{
    QFETCH(int, inside);
    QFETCH(QString, warning);
    swtest::State state;
    ZSWStationData data;
    // The last selected station, 495, lies at x = 4950 and the first unselected one, 496, at 4960.
    // A left edge of 4955 falls between them, so the rectangle holds exactly the unselected
    // stations.
    Fill(data, 495 + inside, 495);
    Host host;
    XSWStationSelection selection(data, host);
    // The unselected ones lie from x = 4960 on.
    selection.SelectInArea(XSiteSelection::InRect(4955, 1e9, -1, 1));
    // The warning names the total that would result, 495 + 10 = 505. The area is refused as a
    // whole, so the count stays at 495 instead of being filled up to 500.
    QCOMPARE(host.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(data.GetSelectedCount(), warning.isEmpty() ? 495 + inside : 495);
}

void TestXSWStationSelection::rectangleBordersAndPolygons_data()
{
    QTest::addColumn<bool>("polygon");
    QTest::addColumn<QStringList>("taken");
    // Stations at x = 10, 20, 30, 40 on y = 0; the rectangle 20..30.
    QTest::newRow("rectangle, borders included") << false << QStringList{"2", "3"};
    // A square 15..35 with a hole 25..35 of a second ring: even-odd.
    QTest::newRow("polygon with a hole") << true << QStringList{"2"};
}

void TestXSWStationSelection::rectangleBordersAndPolygons()
{
    QFETCH(bool, polygon);
    QFETCH(QStringList, taken);
    swtest::State state;
    ZSWStationData data;
    Fill(data, 4, 0);
    Host host;
    // These two kinds show both ways of telling a window about an area: the flow viewer gets one
    // call with the joined ids, the Piper window one call per station and a single repaint at the
    // end.
    host.Open({StreamFlowViewer, MultipleStationPiper});
    XSWStationSelection selection(data, host);
    if (polygon) {
        ZPolygon2D shape;
        // Two closed rings of five vertices. Station 2 at x = 20 lies in the first ring alone and
        // is taken. Station 3 at x = 30 lies in both rings, an even number, and is left out.
        // Stations 1 and 4 at x = 10 and 40 lie outside both.
        shape.vertices = {{15, -5}, {35, -5}, {35, 5}, {15, 5}, {15, -5}, {25, -5}, {35.5, -5}, {35.5, 5}, {25, 5}, {25, -5}};
        // Each entry is the index of a ring's first vertex; the second ring starts at vertex 5.
        shape.partStarts = {0, 5};
        selection.SelectInArea(XSiteSelection::InPolygon(shape));
    } else {
        // Stations 2 and 3 lie exactly on the left and right edges, and the height is zero at
        // their y, so they are taken only if borders count on all sides.
        selection.SelectInArea(XSiteSelection::InRect(20, 30, 0, 0));
    }
    QStringList selected;
    for (auto it = data.stations.cbegin(); it != data.stations.cend(); ++it)
        if (it->IsSelected)
            selected << it.key();
    QCOMPARE(selected, taken);
    QStringList expected{"flow AddStations(" + taken.join(',') + ")"};
    for (const QString& id : taken)
        expected << "msPiper AddStation(" + id + ")";
    // One repaint and one count update close the batch, however many stations were taken.
    expected << "msPiper RepaintDiagram" << "counts";
    QCOMPARE(host.log, expected);
    // And out again.
    host.log.clear();
    // The rectangle covers all four stations, but the windows are told only of those that were
    // selected.
    selection.DeselectInArea(XSiteSelection::InRect(0, 100, -1, 1));
    QCOMPARE(data.GetSelectedCount(), 0);
    QCOMPARE(host.log.first(), "flow RemoveStations(" + taken.join(',') + ",0)");
}

void TestXSWStationSelection::selectOneTellsTheWindowsInOrder()
{
    swtest::State state;
    ZSWStationData data;
    Fill(data, 3, 0);
    Host host;
    // The picked station differs from the one selected below, so the "pick 3" entry shows that the
    // earlier pick is renewed and not moved to station 2.
    host.picked = QStringLiteral("3");
    // The single-station Piper window never follows the selection; the
    // effluent viewer is not open and is not told.
    host.Open({StreamFlowViewer, WaterParameterViewer, ChartWindow, SingleStationPiper, MultipleStationPiper});
    XSWStationSelection selection(data, host);
    selection.SelectStation(QStringLiteral("2"));
    // The quality viewer gets its analyte list updated twice, once before its station is added and
    // again after the rebuild. The counts come last.
    QCOMPARE(host.log, (QStringList{"flow AddStation(2)", "quality UpdateAnalyteList", "quality AddStation(2)",
                                    "chart AddStation(2)", "msPiper AddStation(2)", "msPiper SelectStationRow(2)",
                                    "msPiper RepaintDiagram", "rebuild", "quality UpdateAnalyteList", "pick 3",
                                    "counts"}));
    QVERIFY(data.stations.value("2").IsSelected);
    // Nothing for an id not of the collection.
    host.log.clear();
    // Neither an unknown id nor an empty one may reach a window, rebuild the visual or update the
    // counts.
    selection.SelectStation(QStringLiteral("99"));
    selection.SelectStation(QString());
    QVERIFY(host.log.isEmpty());

    // Deselecting rebuilds first and tells the windows afterwards, the reverse of selecting. There
    // is no pick entry, although picked still holds 3.
    selection.DeselectStation(QStringLiteral("2"));
    QCOMPARE(host.log, (QStringList{"rebuild", "flow RemoveStation(2,0)", "quality UpdateAnalyteList",
                                    "quality RemoveStation(2,0)", "chart RemoveStation(2,0)",
                                    "msPiper RemoveStation(2,0)", "msPiper RepaintDiagram", "counts"}));
}

void TestXSWStationSelection::deselectAllOverEveryId()
{
    swtest::State state;
    ZSWStationData data;
    Fill(data, 4, 4);
    // Station 3 is hidden but still selected, which separates the flag, kept for hidden stations,
    // from the ids sent to the windows.
    data.stations["3"].IsShown = false;
    Host host;
    host.Open({ChartWindow, EffluentViewer});
    XSWStationSelection selection(data, host);
    selection.DeselectAll();
    // Only shown stations lose the flag; every id leaves the windows.
    QVERIFY(data.stations.value("3").IsSelected);
    QVERIFY(!data.stations.value("1").IsSelected);
    // Each window gets its removal and then its own redraw before the next window is told.
    QCOMPARE(host.log, (QStringList{"chart RemoveStations(1,2,3,4,0)", "chart ReplotAllCharts",
                                    "effluent RemoveStations(1,2,3,4,0)", "effluent Replot", "rebuild", "counts"}));
}

void TestXSWStationSelection::classProgress()
{
    swtest::State state;
    ZSWStationData data;
    // 20 stations of type 1 (odd ids) among 40.
    Fill(data, 40, 0);
    Host host;
    host.Open({StreamFlowViewer, ChartWindow, MultipleStationPiper});
    XSWStationSelection selection(data, host);
    // Class 2 holds the odd ids, 1 to 39, so 20 stations change.
    selection.SetClassSelected(2, true);
    // The range is stations times open windows: 20 * 3 = 60. The bar is shown after its range and
    // text are set.
    QCOMPARE(host.progress.calls, (QStringList{"range 0 60", "text Updating data...", "show", "hide"}));
    QCOMPARE(host.progress.last, 60);
    QCOMPARE(data.GetSelectedCount(), 20);
    QVERIFY(data.stations.value("1").IsSelected);
    QVERIFY(!data.stations.value("2").IsSelected);
    QCOMPARE(host.log.count("busy"), 1);
    // The busy state may end only after the Piper window has been told of station 39, the highest
    // id of the class.
    QVERIFY(host.log.indexOf("idle") > host.log.lastIndexOf("msPiper AddStation(39)"));

    // Past the limit: the class text, nothing changes.
    ZSWStationData large;
    // Class 1 holds the 500 even ids, 245 of them among the first 490 and so already selected. The
    // remaining 255 would make 490 + 255 = 745; members already selected are not counted twice.
    Fill(large, 1000, 490);
    Host other;
    XSWStationSelection many(large, other);
    many.SetClassSelected(1, true);
    QCOMPARE(other.warnings, QStringList{"The number of selected SWStations (745) may not exceed 500"});
    QCOMPARE(large.GetSelectedCount(), 490);
}

// The Q_OBJECT classes are defined in this source file, so the generated moc file has to be
// included below for their meta-objects to be linked in.
QMX_TEST_MAIN(TestXSWStationSelection)
#include "tst_xswstationselection.moc"
