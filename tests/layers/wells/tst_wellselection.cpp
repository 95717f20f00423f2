// Selecting a collection's wells and how its open windows follow: the calls
// each kind of selection makes, in order, recorded by stand-ins for the
// windows and the tree item; the limit of selected wells; rectangle borders;
// the radius measured on the ellipsoid; the zoom boxes.
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/wells/xwellselection.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "service/retrieverprogress.h"

#include <memory>

namespace {

using Kind = XWellViewer::Kind;

// There is no default case, so a compiler can warn when a new kind lacks a name. The empty string
// after the switch covers values outside the enumeration.
QString KindName(Kind kind)
{
    switch (kind) {
    case Kind::ChartWindow:
        return "Chart";
    case Kind::LevelViewer:
        return "Level";
    case Kind::EfficiencyViewer:
        return "Efficiency";
    case Kind::ProductionViewer:
        return "Production";
    case Kind::QualityViewer:
        return "Quality";
    case Kind::MultiWellPiper:
        return "Piper";
    }
    return QString();
}

// Writes every call into the shared log as "<window>.<call> <arguments>".
class RecordingViewer : public XWellViewer
{
public:
    // The log is held by reference and must outlive the viewer. Sharing one log between windows,
    // host and progress is what makes the order of calls across them testable.
    RecordingViewer(Kind kind, QStringList& log) : m_kind(kind), m_log(log) {}
    Kind WellViewerKind() const override { return m_kind; }
    // The answer InsertControlTableRow gives. False plays a window that already has the well's
    // row, and the selection is then expected to draw no curve there.
    bool rowAdded = true;

    void AddWell(const QString& id) override { Log("AddWell " + id); }
    void AddWells(const QStringList& ids) override { Log("AddWells " + ids.join(',')); }
    void RemoveWell(const QString& id, bool drop) override { Log("RemoveWell " + id + Drop(drop)); }
    void RemoveWells(const QStringList& ids, bool drop) override { Log("RemoveWells " + ids.join(',') + Drop(drop)); }
    // Logged under its own name, apart from RemoveWells, because DeselectAll is expected to use
    // this call for the four plot windows and RemoveWells for the charts and the Piper window.
    void RemoveWellList(const QStringList& ids, bool drop) override
    {
        Log("RemoveWellList " + ids.join(',') + Drop(drop));
    }
    bool InsertControlTableRow(const WellData& well) override
    {
        Log("InsertControlTableRow " + QString::number(well.WellID));
        return rowAdded;
    }
    void RemoveControlTableRow(const QString& id) override { Log("RemoveControlTableRow " + id); }
    void AddCurve(const QString& id) override { Log("AddCurve " + id); }
    void RemoveCurve(const QString& id) override { Log("RemoveCurve " + id); }
    void PlotGWLCurve(const QString& id) override { Log("PlotGWLCurve " + id); }
    void PlotWellCurve(const QString& id) override { Log("PlotWellCurve " + id); }
    void UpdateAnalyteList() override { Log("UpdateAnalyteList"); }
    void UpdatePlot() override { Log("UpdatePlot"); }
    void UpdateAxisScales() override { Log("UpdateAxisScales"); }
    void UpdateGWLAxisScale() override { Log("UpdateGWLAxisScale"); }
    void RescalePlot() override { Log("RescalePlot"); }
    void RescaleAndReplot() override { Log("RescaleAndReplot"); }
    void RefreshPlot() override { Log("RefreshPlot"); }
    void RepaintWindow() override { Log("Repaint"); }
    void ReplotAllCharts() override { Log("ReplotAllCharts"); }
    void SelectWellRow(const QString& id) override { Log("SelectWellRow " + id); }
    void RepaintLabel() override { Log("RepaintLabel"); }
    void RepaintDiagram() override { Log("RepaintDiagram"); }
    void ShowDiagram(bool show) override { Log(show ? "ShowDiagram" : "HideDiagram"); }

private:
    // The leading space is part of the result, so a removal reads "Chart.RemoveWell 7 keep" in the
    // log.
    static QString Drop(bool drop) { return drop ? " drop" : " keep"; }
    // The window name and dot come first so that tests can pick out one window's calls with a
    // filter such as "Level.".
    void Log(const QString& call) { m_log << KindName(m_kind) + "." + call; }
    Kind m_kind;
    QStringList& m_log;
};

// Logs the main bar's text, visibility, range and value. The calls for the secondary bar and
// ShowMainBar leave no trace, so expected logs need not list them.
class RecordingProgress : public RetrieverProgress
{
public:
    explicit RecordingProgress(QStringList& log) : m_log(log) {}
    bool IsVisible() const override { return false; }
    void SetText(const QString& text) override { m_log << "progress text " + text; }
    void Show() override { m_log << "progress show"; }
    void Hide() override { m_log << "progress hide"; }
    void ShowMainBar(bool) override {}
    void ShowSecondary(bool) override {}
    void SetSecondaryRange(int, int) override {}
    void SetSecondaryText(const QString&) override {}
    void StepSecondary(int) override {}
    void SetRange(int minimum, int maximum) override
    {
        m_log << QStringLiteral("progress range %1 %2").arg(minimum).arg(maximum);
    }
    void SetValue(int value) override { m_log << QStringLiteral("progress %1").arg(value); }

private:
    QStringList& m_log;
};

// The tree item's side, recorded in the same log.
class RecordingHost : public XWellSelectionHost
{
public:
    explicit RecordingHost(QStringList& log) : m_log(log), progress(log) {}
    // Builds a new list of plain pointers on each call while the host keeps ownership. With no
    // viewers the start index comes out as -1 and the list is empty.
    QList<XWellViewer*> OpenWellViewers() override
    {
        QList<XWellViewer*> open;
        // Handed out in another order than any step visits them.
        for (int i = viewers.size() - 1; i >= 0; --i)
            open << viewers.at(i).get();
        return open;
    }
    void WarnUser(const QString& text) override { m_log << "warning " + text; }
    // The true returned here should come back through RestoreCursor. "cursor back" in a log
    // therefore shows that the selection kept the answer and passed it on, while "cursor kept"
    // would show a false.
    bool SetWaitCursor() override
    {
        m_log << "wait cursor";
        return true;
    }
    void RestoreCursor(bool shown) override { m_log << (shown ? "cursor back" : "cursor kept"); }
    void MarkDocumentChanged() override { m_log << "changed"; }
    void RebuildVisual() override { m_log << "rebuild"; }
    void UpdateCounts() override { m_log << "counts"; }
    QString PickedFeatureId() const override { return picked; }
    // Not logged, unlike PickWell. Tests that care about the stored id read the field directly.
    void SetPickedFeatureId(const QString& id) override { picked = id; }
    // Both arguments are logged, so a pick of well 12 with caller -1 reads "pick 12 -1".
    void PickWell(const QString& id, int caller) override { m_log << QStringLiteral("pick %1 %2").arg(id).arg(caller); }
    void RemovePickHighlight() override { m_log << "highlight off"; }
    void ProcessEvents() override { m_log << "events"; }
    void SetBusy(bool busy) override { m_log << (busy ? "busy" : "not busy"); }
    RetrieverProgress* Progress() override { return &progress; }
    void DebugLine(const QString& text) override { m_log << "debug " + text; }

    // The returned pointer is for the caller's convenience, and the viewer lives as long as the
    // host. Each new viewer writes to the host's log.
    RecordingViewer* Open(Kind kind)
    {
        viewers.emplace_back(new RecordingViewer(kind, m_log));
        return viewers.back().get();
    }
    void OpenAll()
    {
        for (Kind kind : {Kind::MultiWellPiper, Kind::QualityViewer, Kind::ProductionViewer, Kind::EfficiencyViewer,
                          Kind::LevelViewer, Kind::ChartWindow})
            Open(kind);
    }

    QString picked;
    std::vector<std::unique_ptr<RecordingViewer>> viewers;

private:
    QStringList& m_log;

public:
    // Built from the same log as the host, so progress steps appear between the window calls they
    // belong to.
    RecordingProgress progress;
};

class TestState : public XWellsState
{
public:
    TestState()
    {
        // The two statuses that the wells of these tests carry. The group tests pick wells by the
        // second one, 3.
        lookups[StatusList].Add("1", "Active");
        lookups[StatusList].Add("3", "Destroyed");
        m_previous = XWellsState::Install(this);
    }
    ~TestState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Fills the record map and the id list together, since a collection has both. The key is the id as
// decimal text, which is why records sort as text. A repeated id would replace the record but add
// a second list entry.
void AddWell(ZStationData& data, int id, double x, double y, bool selected = false, bool shown = true, int status = 1)
{
    WellData w;
    w.WellID = id;
    w.MapX = x;
    w.MapY = y;
    w.IsSelected = selected;
    w.IsShown = shown;
    w.StatusID = status;
    data.wellDataMap.insert(QString::number(id), w);
    data.wellIdList << QString::number(id);
}

// n wells at (1000 + i, 0), ids from first on, the first `selected` of them
// selected.
void AddWells(ZStationData& data, int first, int n, int selected)
{
    // With first 1, n 600 and selected 499 this makes ids 1 to 600 at x 1000 to 1599, with ids 1
    // to 499 selected. When n is 0 nothing is added.
    for (int i = 0; i < n; ++i)
        AddWell(data, first + i, 1000 + i, 0, i < selected);
}

} // namespace

class TestWellSelection : public QObject
{
    Q_OBJECT
private slots:
    void selectWellAtTheLimit_data();
    void selectWellAtTheLimit();
    void selectWellSequence_data();
    void selectWellSequence();
    void unselectWellSequence_data();
    void unselectWellSequence();
    void rectangleBorders_data();
    void rectangleBorders();
    void areaLimit_data();
    void areaLimit();
    void areaSequences();
    void polygon();
    void selectAll_data();
    void selectAll();
    void deselectAll();
    void radius_data();
    void radius();
    void radiusLimitAndCircle();
    void groups_data();
    void groups();
    void addWellsToViewers_data();
    void addWellsToViewers();
    void zoomBoxes_data();
    void zoomBoxes();

private:
    // One log for the whole test object, kept between test functions and data rows. Each test
    // clears it before use, and again where a second step is to be checked alone.
    QStringList m_log;
};

void TestWellSelection::selectWellAtTheLimit_data()
{
    QTest::addColumn<int>("alreadySelected");
    QTest::addColumn<bool>("allowed");
    // The limit is inclusive: 499 and the new well make 500, which is still allowed. From 500 on
    // the next well is refused.
    QTest::newRow("499 selected") << 499 << true;
    QTest::newRow("500 selected") << 500 << false;
    QTest::newRow("501 selected") << 501 << false;
}

void TestWellSelection::selectWellAtTheLimit()
{
    QFETCH(int, alreadySelected);
    QFETCH(bool, allowed);
    TestState state;
    ZStationData data;
    // The collection has 600 wells and at most 501 selected, so well 600 starts out unselected in
    // every row.
    AddWells(data, 1, 600, alreadySelected);
    // A selected well that is not shown does not count.
    AddWell(data, 9000, 0, 0, true, false);
    m_log.clear();
    RecordingHost host(m_log);
    XWellSelection selection(data, host);
    selection.SelectWell("600");
    QCOMPARE(data.wellDataMap.value("600").IsSelected, allowed);
    // The hidden well 9000 is selected too, yet the expected count leaves it out, so this also
    // checks that GetSelectedCount passes over hidden wells.
    QCOMPARE(data.GetSelectedCount(), allowed ? alreadySelected + 1 : alreadySelected);
    // A refusal must leave the warning as the only entry: no wait cursor, no change mark, no
    // window told. The number in the text is the count before the click, so 500 selected gives
    // "(500)", unlike the area selections, which name the total they would reach.
    if (allowed)
        QVERIFY(!m_log.join('|').contains("warning"));
    else
        QCOMPARE(m_log, QStringList{QStringLiteral("warning The number of selected wells (%1) may not exceed 500")
                                        .arg(alreadySelected)});
}

void TestWellSelection::selectWellSequence_data()
{
    QTest::addColumn<bool>("rowAdded");
    QTest::addColumn<int>("levelFlag");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QStringList>("expected");

    // Common to all rows: the document is marked changed and the chart told before the other
    // windows follow.
    const QStringList head{"wait cursor", "changed", "Chart.AddWell 7"};
    // The Piper window's calls are the same in all rows, since they depend neither on an added
    // table row nor on the level flag.
    const QStringList piper{"Piper.AddWell 7", "Piper.SelectWellRow 7", "Piper.RepaintLabel"};
    // A curve is drawn only after the window reports a new table row. The held pick, well 12, is
    // applied again after the rebuild and before the counts.
    QTest::newRow("rows added, curves drawn, a pick held")
        << true << 1 << "12"
        << head + QStringList{"Level.InsertControlTableRow 7", "Level.AddCurve 7", "Level.UpdatePlot",
                              "Efficiency.InsertControlTableRow 7", "Efficiency.AddCurve 7", "Efficiency.UpdatePlot",
                              "Production.InsertControlTableRow 7", "Production.AddCurve 7",
                              "Production.PlotGWLCurve 7", "Production.UpdatePlot", "Quality.UpdateAnalyteList",
                              "Quality.InsertControlTableRow 7", "Quality.PlotWellCurve 7", "Quality.PlotGWLCurve 7",
                              "Quality.RescaleAndReplot"}
               + piper + QStringList{"rebuild", "pick 12 -1", "counts", "cursor back"};
    // With the level flag at 0 the level viewer still gets its table row but no AddCurve and no
    // UpdatePlot. The other windows are not affected, and an empty pick means there is no pick
    // call.
    QTest::newRow("level curve off, no pick")
        << true << 0 << ""
        << head + QStringList{"Level.InsertControlTableRow 7", "Efficiency.InsertControlTableRow 7",
                              "Efficiency.AddCurve 7", "Efficiency.UpdatePlot", "Production.InsertControlTableRow 7",
                              "Production.AddCurve 7", "Production.PlotGWLCurve 7", "Production.UpdatePlot",
                              "Quality.UpdateAnalyteList", "Quality.InsertControlTableRow 7",
                              "Quality.PlotWellCurve 7", "Quality.PlotGWLCurve 7", "Quality.RescaleAndReplot"}
               + piper + QStringList{"rebuild", "counts", "cursor back"};
    // The level flag is 1 here, yet no curve is drawn: the refused row alone stops the curves and
    // plot updates in all four windows. The quality window still updates its analyte list, because
    // that comes before the row.
    QTest::newRow("rows already there")
        << false << 1 << ""
        << head + QStringList{"Level.InsertControlTableRow 7", "Efficiency.InsertControlTableRow 7",
                              "Production.InsertControlTableRow 7", "Quality.UpdateAnalyteList",
                              "Quality.InsertControlTableRow 7"}
               + piper + QStringList{"rebuild", "counts", "cursor back"};
}

void TestWellSelection::selectWellSequence()
{
    QFETCH(bool, rowAdded);
    QFETCH(int, levelFlag);
    QFETCH(QString, picked);
    QFETCH(QStringList, expected);
    TestState state;
    ZStationData data;
    AddWell(data, 7, 0, 0);
    // Well 12 is already selected, so the row that holds a pick refers to a selected well other
    // than the one being added.
    AddWell(data, 12, 5, 5, true);
    // DisplayValue2 decides whether the level viewer draws the curve, as the row with 0 shows.
    data.wellDataMap["7"].DisplayValue2 = levelFlag;
    data.wellDataMap["7"].DisplayValue4 = 1; // production curve on
    m_log.clear();
    RecordingHost host(m_log);
    host.OpenAll();
    for (auto& viewer : host.viewers)
        viewer->rowAdded = rowAdded;
    host.picked = picked;
    XWellSelection selection(data, host);
    selection.SelectWell("7");
    QCOMPARE(m_log, expected);
    QVERIFY(data.wellDataMap.value("7").IsSelected);
    QCOMPARE(host.picked, picked);

    // An id that is not a well of the collection, or none, does nothing.
    m_log.clear();
    // "70" begins with the id of an existing well but must not match it. The empty log shows that
    // the id is checked before the wait cursor is set.
    selection.SelectWell("70");
    selection.SelectWell(QString());
    QVERIFY(m_log.isEmpty());
}

void TestWellSelection::unselectWellSequence_data()
{
    QTest::addColumn<bool>("otherSelected");
    QTest::addColumn<QStringList>("tail");
    // While another well stays selected, only the highlight is removed. When the last one goes, a
    // pick of the unselected well itself comes between the counts and the highlight.
    QTest::newRow("another stays selected") << true << QStringList{"counts", "highlight off", "cursor back"};
    QTest::newRow("the last one") << false << QStringList{"counts", "pick 7 -1", "highlight off", "cursor back"};
}

void TestWellSelection::unselectWellSequence()
{
    QFETCH(bool, otherSelected);
    QFETCH(QStringList, tail);
    TestState state;
    ZStationData data;
    AddWell(data, 7, 0, 0, true);
    AddWell(data, 8, 0, 0, otherSelected);
    m_log.clear();
    RecordingHost host(m_log);
    host.OpenAll();
    // The selection object is a temporary that lives for this one statement. The results stay in
    // the collection and the host, which it works on by reference.
    XWellSelection(data, host).UnselectWell("7");
    // The rebuild comes before the windows are told, while selecting a well rebuilds after them.
    // Production and quality windows have a second scale for groundwater levels, hence their extra
    // UpdateGWLAxisScale before the refresh.
    const QStringList expected =
        QStringList{"wait cursor",
                    "changed",
                    "rebuild",
                    "Chart.RemoveWell 7 keep",
                    "Level.RemoveControlTableRow 7",
                    "Level.RemoveCurve 7",
                    "Level.UpdateAxisScales",
                    "Level.RefreshPlot",
                    "Efficiency.RemoveControlTableRow 7",
                    "Efficiency.RemoveCurve 7",
                    "Efficiency.UpdateAxisScales",
                    "Efficiency.RefreshPlot",
                    "Production.RemoveControlTableRow 7",
                    "Production.RemoveCurve 7",
                    "Production.UpdateAxisScales",
                    "Production.UpdateGWLAxisScale",
                    "Production.RefreshPlot",
                    "Quality.UpdateAnalyteList",
                    "Quality.RemoveControlTableRow 7",
                    "Quality.RemoveCurve 7",
                    "Quality.UpdateAxisScales",
                    "Quality.UpdateGWLAxisScale",
                    "Quality.RefreshPlot",
                    "Piper.RemoveWell 7 keep",
                    "Piper.RepaintLabel"}
        + tail;
    QCOMPARE(m_log, expected);
    QVERIFY(!data.wellDataMap.value("7").IsSelected);
}

void TestWellSelection::rectangleBorders_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("inside");
    // The rectangle is 100 <= x <= 200, 50 <= y <= 80.
    QTest::newRow("lower-left corner") << 100.0 << 50.0 << true << true;
    QTest::newRow("upper-right corner") << 200.0 << 80.0 << true << true;
    QTest::newRow("on the left border") << 100.0 << 65.0 << true << true;
    QTest::newRow("on the top border") << 150.0 << 80.0 << true << true;
    // A millionth beyond the border is already outside, so the comparison must not use a tolerance
    // that wide.
    QTest::newRow("just right of it") << 200.000001 << 65.0 << true << false;
    QTest::newRow("just below it") << 150.0 << 49.999999 << true << false;
    QTest::newRow("inside but hidden") << 150.0 << 65.0 << false << false;
}

void TestWellSelection::rectangleBorders()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, shown);
    QFETCH(bool, inside);
    TestState state;
    ZStationData data;
    AddWell(data, 5, x, y, false, shown);
    m_log.clear();
    RecordingHost host(m_log);
    XWellSelection selection(data, host);
    // The arguments run minimum x, maximum x, minimum y, maximum y. They are not two corner
    // points.
    selection.SelectInRect(100, 200, 50, 80);
    QCOMPARE(data.wellDataMap.value("5").IsSelected, inside);
    // Deselecting with the same rectangle finds the same wells.
    data.wellDataMap["5"].IsSelected = true;
    selection.DeselectInRect(100, 200, 50, 80);
    // The well was set to selected just before, so one inside must now be off and one outside must
    // still be on. The hidden well counts as outside and stays selected.
    QCOMPARE(data.wellDataMap.value("5").IsSelected, !inside);
}

void TestWellSelection::areaLimit_data()
{
    QTest::addColumn<int>("alreadySelected");
    QTest::addColumn<int>("inArea");
    QTest::addColumn<QString>("warning");
    QTest::newRow("499 and 1 make 500") << 499 << 1 << QString();
    // Being at the limit is no reason to warn when the area adds nothing.
    QTest::newRow("500 and none") << 500 << 0 << QString();
    // The area is taken whole or not at all. With 499 selected and 2 inside, neither is added,
    // although one would still fit, and the warning names the total of 501.
    QTest::newRow("499 and 2 make 501") << 499 << 2 << "The number of selected wells (501) may not exceed 500";
    QTest::newRow("500 and 1 make 501") << 500 << 1 << "The number of selected wells (501) may not exceed 500";
}

void TestWellSelection::areaLimit()
{
    QFETCH(int, alreadySelected);
    QFETCH(int, inArea);
    QFETCH(QString, warning);
    TestState state;
    ZStationData data;
    // These wells lie far to the right of the area, which covers x from -100 to 0, so they count
    // towards the limit without being found by the rectangle.
    AddWells(data, 1, alreadySelected, alreadySelected); // at x 1000 on
    // Places the wells at x -10, -11 and so on along y 0, inside the area.
    for (int i = 0; i < inArea; ++i)
        AddWell(data, 5000 + i, -10 - i, 0);
    AddWell(data, 6000, -5000, 0); // outside the area
    m_log.clear();
    RecordingHost host(m_log);
    XWellSelection(data, host).SelectInRect(-100, 0, -1, 1);
    // Only the warnings are compared, since the other calls differ between an accepted and a
    // refused area.
    QCOMPARE(m_log.filter("warning"), warning.isEmpty() ? QStringList{} : QStringList{"warning " + warning});
    QCOMPARE(data.GetSelectedCount(), warning.isEmpty() ? alreadySelected + inArea : alreadySelected);
}

void TestWellSelection::areaSequences()
{
    TestState state;
    ZStationData data;
    AddWell(data, 9, 10, 10);
    AddWell(data, 10, 20, 20);
    AddWell(data, 11, 30, 30, true); // already selected: not handed again
    AddWell(data, 12, 500, 500);     // outside
    m_log.clear();
    RecordingHost host(m_log);
    host.OpenAll();
    XWellSelection selection(data, host);
    // An area hands each window its wells in one call, the four plot windows before the charts.
    // The Piper window takes them singly, so its diagram is hidden first, filled, repainted and
    // then shown again.
    selection.SelectInRect(0, 100, 0, 100);
    // In the order of the well records: "10" before "9".
    QCOMPARE(m_log, (QStringList{"wait cursor", "changed", "Level.AddWells 10,9", "Efficiency.AddWells 10,9",
                                 "Production.AddWells 10,9", "Quality.AddWells 10,9", "Chart.AddWells 10,9",
                                 "Piper.HideDiagram", "events", "Piper.AddWell 10", "Piper.AddWell 9",
                                 "Piper.RepaintDiagram", "Piper.RepaintLabel", "Piper.ShowDiagram", "events", "counts",
                                 "cursor back"}));

    m_log.clear();
    // The right border at 25 takes in the wells at 10 and 20 but not well 11 at 30. On removal the
    // Piper window gets no RepaintDiagram, only the label, before it is shown again.
    selection.DeselectInRect(0, 25, 0, 100);
    QCOMPARE(m_log,
             (QStringList{"wait cursor", "changed", "Level.RemoveWells 10,9 keep", "Efficiency.RemoveWells 10,9 keep",
                          "Production.RemoveWells 10,9 keep", "Quality.RemoveWells 10,9 keep",
                          "Chart.RemoveWells 10,9 keep", "Piper.HideDiagram", "events", "Piper.RemoveWell 10 keep",
                          "Piper.RemoveWell 9 keep", "Piper.RepaintLabel", "Piper.ShowDiagram", "events", "counts",
                          "cursor back"}));
    QVERIFY(data.wellDataMap.value("11").IsSelected);

    // An area with nothing new tells no window.
    m_log.clear();
    // With no new wells the document is not marked changed. The counts are still updated and the
    // cursor is still restored.
    selection.SelectInRect(400, 450, 400, 450);
    QCOMPARE(m_log, (QStringList{"wait cursor", "counts", "cursor back"}));
}

void TestWellSelection::polygon()
{
    TestState state;
    ZStationData data;
    AddWell(data, 1, 1, 1);   // inside the triangle
    // The slanted side runs along x + y = 10. This well has 18 and is outside, though a test of
    // the box from 0 to 10 alone would accept it.
    AddWell(data, 2, 9, 9);   // outside, inside its bounding box
    // Its sum is 2.5, well below 10, so it lies inside.
    AddWell(data, 3, 2, 0.5); // inside
    ZPolygon2D triangle;
    triangle.vertices = {ZPoint2D(0, 0), ZPoint2D(10, 0), ZPoint2D(0, 10)};
    // One part, beginning at vertex 0. The first vertex is not repeated at the end, so the polygon
    // has to be closed by the code that tests it.
    triangle.partStarts = {0};
    m_log.clear();
    RecordingHost host(m_log);
    host.Open(Kind::LevelViewer);
    XWellSelection selection(data, host);
    selection.SelectInPolygon(triangle);
    QCOMPARE(m_log.filter("Level."), QStringList{"Level.AddWells 1,3"});
    QVERIFY(!data.wellDataMap.value("2").IsSelected);
    m_log.clear();
    selection.DeselectInPolygon(triangle);
    QCOMPARE(m_log.filter("Level."), QStringList{"Level.RemoveWells 1,3 keep"});
    QCOMPARE(data.GetSelectedCount(), 0);
}

void TestWellSelection::selectAll_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("500 shown") << 500 << true;
    QTest::newRow("501 shown") << 501 << false;
}

void TestWellSelection::selectAll()
{
    QFETCH(int, shown);
    QFETCH(bool, allowed);
    TestState state;
    ZStationData data;
    AddWells(data, 1, shown, 0);
    // If this well were counted, the row with 500 shown would come to 501 and be refused.
    AddWell(data, 9000, 0, 0, false, false); // hidden: neither counted nor selected
    m_log.clear();
    RecordingHost host(m_log);
    host.Open(Kind::ChartWindow);
    XWellSelection(data, host).SelectAll();
    // A refusal selects none of the wells and does not fill up to the limit.
    QCOMPARE(data.GetSelectedCount(), allowed ? shown : 0);
    QVERIFY(!data.wellDataMap.value("9000").IsSelected);
    if (!allowed) {
        // The warning names the number of displayed wells, not of selected ones. No wait cursor
        // and no change mark come before it.
        QCOMPARE(m_log, (QStringList{"debug Select All", "events",
                                     "warning Total number of displayed wells is 501. \nThe number of selected "
                                     "wells may not exceed 500"}));
        return;
    }
    // The space at the end of the filter keeps a possible "Chart.AddWells" out, so this counts one
    // single-well call per shown well.
    QCOMPARE(m_log.filter("Chart.AddWell ").size(), shown);
    // The log grows with the number of wells, so only its start and end are compared in full.
    // Events are processed right after the first well, and the charts are replotted once, at the
    // end.
    QCOMPARE(m_log.mid(0, 5), (QStringList{"debug Select All", "wait cursor", "changed", "Chart.AddWell 1", "events"}));
    QCOMPARE(m_log.mid(m_log.size() - 4), (QStringList{"counts", "Chart.ReplotAllCharts", "rebuild", "cursor back"}));
}

void TestWellSelection::deselectAll()
{
    TestState state;
    ZStationData data;
    AddWell(data, 3, 0, 0, true);
    AddWell(data, 4, 0, 0, true, false); // hidden: stays selected
    AddWell(data, 5, 0, 0, false);
    m_log.clear();
    RecordingHost host(m_log);
    host.OpenAll();
    host.picked = "3";
    XWellSelection(data, host).DeselectAll();
    // The windows receive every id of the collection, including the hidden 4 and the unselected 5.
    // The records are handled apart from that: only shown wells lose their selection, as the two
    // checks below confirm.
    QCOMPARE(m_log, (QStringList{"debug Deselect All",
                                 "changed",
                                 "Chart.RemoveWells 3,4,5 keep",
                                 "Chart.ReplotAllCharts",
                                 "Level.RemoveWellList 3,4,5 keep",
                                 "Level.RefreshPlot",
                                 "Level.Repaint",
                                 "Efficiency.RemoveWellList 3,4,5 keep",
                                 "Efficiency.RefreshPlot",
                                 "Efficiency.Repaint",
                                 "Production.RemoveWellList 3,4,5 keep",
                                 "Production.RefreshPlot",
                                 "Production.Repaint",
                                 "Quality.RemoveWellList 3,4,5 keep",
                                 "Quality.RefreshPlot",
                                 "Quality.Repaint",
                                 "Piper.RemoveWells 3,4,5 keep",
                                 "Piper.RepaintLabel",
                                 "rebuild",
                                 "pick 3 -1",
                                 "highlight off",
                                 "counts"}));
    QVERIFY(!data.wellDataMap.value("3").IsSelected);
    QVERIFY(data.wellDataMap.value("4").IsSelected);
}

void TestWellSelection::radius_data()
{
    QTest::addColumn<double>("north");     // metres north of the centre on the ellipsoid
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("selected");
    // The radius itself is excluded: a well has to be nearer than the radius to be selected.
    QTest::newRow("well at exactly the radius") << 10000.0 << 10000.0 << false;
    QTest::newRow("well a centimetre inside") << 10000.0 << 10000.01 << true;
    // North-south at 38 degrees the sphere of 6378137 m measures about 0.3 %
    // more than the ellipsoid: inside on the ellipsoid, outside on the sphere.
    QTest::newRow("inside on the ellipsoid only") << 10000.0 << 10015.0 << true;
    // Here the well is 85 metres beyond the radius, so it is out by either way of measuring.
    QTest::newRow("well further out") << 10100.0 << 10015.0 << false;
}

void TestWellSelection::radius()
{
    QFETCH(double, north);
    QFETCH(double, radius);
    QFETCH(bool, selected);
    TestState state;
    const double latitude = 38.5, longitude = -121.5;
    // The latitude that lies `north` metres up the meridian, by bisection on
    // the ellipsoidal distance.
    double lo = latitude, hi = latitude + 1;
    // One degree of latitude is about 111 km, so the start interval holds the 10 km wanted. Two
    // hundred halvings are more than a double can resolve, which makes the result as exact as the
    // type allows.
    for (int i = 0; i < 200; ++i) {
        // The conditional below chooses which bound is assigned. The distance at lo stays below
        // the target and the distance at hi does not, so both close in on the wanted latitude.
        const double mid = (lo + hi) / 2;
        (XUtility::VincentyDistance(latitude, longitude, mid, longitude) < north ? lo : hi) = mid;
    }
    const double wellLatitude = (lo + hi) / 2;
    // Guards the row that is inside on the ellipsoid only. The sphere must give clearly more than
    // the radius of 10015, or that row could not tell the two measures apart.
    QVERIFY(XUtility::HaversineDistance(latitude, longitude, wellLatitude, longitude) > 10025);
    double cx = 0, cy = 0, wx = 0, wy = 0;
    // Map coordinates are needed because the selection takes its centre, like the wells, in them.
    // A result of 0 means the conversion worked.
    QCOMPARE(XUtility::GeodeticToMap(latitude, longitude, "WGE", cx, cy, "WGE"), 0u);
    QCOMPARE(XUtility::GeodeticToMap(wellLatitude, longitude, "WGE", wx, wy, "WGE"), 0u);
    ZStationData data;
    AddWell(data, 21, wx, wy);
    AddWell(data, 22, cx, cy, false, false); // at the centre, hidden
    m_log.clear();
    RecordingHost host(m_log);
    host.Open(Kind::LevelViewer);
    XWellSelection selection(data, host);
    // True even in the rows where no well is selected. The result tells whether the centre could
    // be used, not whether anything was found.
    QVERIFY(selection.SelectWithinRadius(cx, cy, radius));
    QCOMPARE(data.wellDataMap.value("21").IsSelected, selected);
    QVERIFY(!data.wellDataMap.value("22").IsSelected);
    // The plot is rescaled once after the wells, even when none was added.
    const QStringList levelCalls = selected ? QStringList{"Level.AddWell 21", "Level.RescalePlot"}
                                            : QStringList{"Level.RescalePlot"};
    QCOMPARE(m_log.filter("Level."), levelCalls);
    QCOMPARE(m_log.last(), QStringLiteral("counts"));
}

void TestWellSelection::radiusLimitAndCircle()
{
    TestState state;
    double cx = 0, cy = 0;
    QCOMPARE(XUtility::GeodeticToMap(38.5, -121.5, "WGE", cx, cy, "WGE"), 0u);
    ZStationData data;
    // The limit is already reached, so the one well near the centre would make 501.
    AddWells(data, 1, 500, 500);
    AddWell(data, 900, cx + 10, cy);
    m_log.clear();
    RecordingHost host(m_log);
    XWellSelection selection(data, host);
    // The refusal by the limit still returns true, so a caller learns of it only through the
    // warning.
    QVERIFY(selection.SelectWithinRadius(cx, cy, 1000));
    QCOMPARE(m_log, QStringList{"warning The number of selected wells (501) may not exceed 500"});
    QVERIFY(!data.wellDataMap.value("900").IsSelected);

    // The circle: 61 points, closed, each at the radius from the centre.
    QList<QPointF> circle;
    // Static, so it needs neither a collection nor a host. The points are 60 around the centre and
    // the first one again to close the ring.
    QVERIFY(XWellSelection::RadiusCircle(cx, cy, 5000, &circle));
    QCOMPARE(circle.size(), 61);
    QVERIFY(qAbs(circle.first().x() - circle.last().x()) < 1e-6);
    QVERIFY(qAbs(circle.first().y() - circle.last().y()) < 1e-6);
    for (const QPointF& p : circle) {
        double lat = 0, lon = 0;
        QCOMPARE(XUtility::MapToGeodetic(p.x(), p.y(), "WGE", lat, lon, "WGE"), 0u);
        // The circle is checked on the sphere, while the wells are selected by distance on the
        // ellipsoid. A well close to the drawn line can therefore fall on the other side of it.
        QVERIFY(qAbs(XUtility::HaversineDistance(38.5, -121.5, lat, lon) - 5000) < 1);
    }
    // Bearing 0 is due north.
    QVERIFY(circle.first().y() > cy && qAbs(circle.first().x() - cx) < 1e-3);
    // A centre off the map selects nothing.
    QVERIFY(!selection.SelectWithinRadius(1e300, 1e300, 1000));
}

void TestWellSelection::groups_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<int>("alreadySelected");
    QTest::addColumn<bool>("refused");
    QTest::newRow("select the group") << true << 0 << false;
    QTest::newRow("deselect the group") << false << 0 << false;
    // The group has two wells, one of them hidden, and both count: 499 + 2 = 501. A count of shown
    // wells alone would give 500 and let the group through.
    QTest::newRow("group would pass the limit") << true << 499 << true;
}

void TestWellSelection::groups()
{
    QFETCH(bool, select);
    QFETCH(int, alreadySelected);
    QFETCH(bool, refused);
    TestState state;
    ZStationData data;
    AddWells(data, 1000, alreadySelected, alreadySelected); // status 1
    // The group's wells start in the state opposite to the one asked for, so each of them has to
    // change.
    AddWell(data, 30, 0, 0, !select, true, 3);
    AddWell(data, 31, 0, 0, !select, false, 3); // hidden wells of the group follow too
    AddWell(data, 32, 0, 0, false, true, 1);
    m_log.clear();
    RecordingHost host(m_log);
    // Two windows are open, which together with the two wells of the group makes the four progress
    // steps expected below.
    host.Open(Kind::QualityViewer);
    host.Open(Kind::ChartWindow);
    host.picked = "32";
    // The group number is compared with the wells' StatusID. Well 32 has status 1 and must stay as
    // it is, even though it is the picked one.
    XWellSelection(data, host).SetGroupSelected(3, select);
    if (refused) {
        QCOMPARE(m_log, QStringList{"warning The number of selected wells (501) may not exceed 500"});
        QVERIFY(!data.wellDataMap.value("30").IsSelected);
        return;
    }
    const QString call = select ? "AddWell %1" : "RemoveWell %1 keep";
    // The range is wells times windows, 2 x 2 = 4, with one step after each call. A well goes to
    // all windows before the next well is taken. Replotting waits until the bar is hidden, so it
    // is done once per window and not per well.
    QCOMPARE(m_log, (QStringList{"changed", "wait cursor", "progress range 0 4",
                                 "progress text Updating groundwater level data...", "progress show", "events",
                                 "busy", "Chart." + call.arg(30), "progress 1", "Quality." + call.arg(30),
                                 "progress 2", "Chart." + call.arg(31), "progress 3", "Quality." + call.arg(31),
                                 "progress 4", "progress hide", "not busy", "rebuild", "Chart.ReplotAllCharts",
                                 "Quality.UpdateAnalyteList", "Quality.RefreshPlot", "pick 32 -1", "highlight off",
                                 "cursor back"}));
    QCOMPARE(data.wellDataMap.value("30").IsSelected, select);
    QCOMPARE(data.wellDataMap.value("31").IsSelected, select);
    QVERIFY(!data.wellDataMap.value("32").IsSelected);

    // A group without wells changes nothing.
    m_log.clear();
    // No well has status 8, so the call returns before it marks the document changed or shows the
    // progress bar.
    XWellSelection(data, host).SetGroupSelected(8, select);
    QVERIFY(m_log.isEmpty());
}

void TestWellSelection::addWellsToViewers_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("with refresh") << true
                                  << QStringList{"Chart.AddWell 4",       "Chart.AddWell 6",       "Chart.ReplotAllCharts",
                                                 "Level.AddWell 4",       "Level.AddWell 6",       "Level.UpdateAxisScales",
                                                 "Level.RefreshPlot",     "Quality.AddWell 4",     "Quality.AddWell 6",
                                                 "Quality.UpdateAxisScales", "Quality.RefreshPlot", "Piper.AddWell 4",
                                                 "Piper.AddWell 6",       "Piper.RepaintLabel"};
    // Without refresh only ReplotAllCharts and RefreshPlot drop out. The axis scales are still
    // updated and the Piper label is still repainted.
    QTest::newRow("without") << false
                             << QStringList{"Chart.AddWell 4",  "Chart.AddWell 6",        "Level.AddWell 4",
                                            "Level.AddWell 6",  "Level.UpdateAxisScales", "Quality.AddWell 4",
                                            "Quality.AddWell 6", "Quality.UpdateAxisScales", "Piper.AddWell 4",
                                            "Piper.AddWell 6",  "Piper.RepaintLabel"};
}

void TestWellSelection::addWellsToViewers()
{
    QFETCH(bool, refresh);
    QFETCH(QStringList, expected);
    TestState state;
    ZStationData data;
    m_log.clear();
    RecordingHost host(m_log);
    host.Open(Kind::MultiWellPiper);
    host.Open(Kind::QualityViewer);
    host.Open(Kind::LevelViewer);
    host.Open(Kind::ChartWindow);
    // The collection is empty, yet the calls are made: the ids are passed on to the windows
    // without needing a record behind them.
    XWellSelection(data, host).AddWellsToViewers({"4", "6"}, refresh);
    QCOMPARE(m_log, expected);
}

// For all shown wells the box is 4000 by 1000, with its centre at (2000, 500). Divided by the view
// factors that gives 4000 / 2 = 2000 and 1000 / 1 = 1000. The larger one is widened by a tenth,
// giving 2200.
void TestWellSelection::zoomBoxes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("centreX");
    QTest::addColumn<double>("centreY");
    QTest::addColumn<double>("scale");
    // Wells: 1 at (0, 0) status 1 selected, 2 at (4000, 1000) status 3,
    // 3 at (100000, 100000) hidden. View factors 2 (x) and 1 (y).
    QTest::newRow("all shown") << int(XWellSelection::AllWells) << true << 2000.0 << 500.0 << 1.1 * 2000;
    // A single well has no extent, so a side of 1000 takes its place. The factors give 500 and
    // 1000, and the larger one gives 1100.
    QTest::newRow("the one selected: a 1000 box") << int(XWellSelection::SelectedWells) << true << 0.0 << 0.0
                                                  << 1.1 * 1000;
    // Only well 2 counts. Well 3 has the same status but is hidden, so the single-well box applies
    // here too.
    QTest::newRow("group 3") << int(XWellSelection::GroupWells) << true << 4000.0 << 1000.0 << 1.1 * 1000;
}

void TestWellSelection::zoomBoxes()
{
    QFETCH(int, kind);
    QFETCH(bool, found);
    QFETCH(double, centreX);
    QFETCH(double, centreY);
    QFETCH(double, scale);
    TestState state;
    ZStationData data;
    AddWell(data, 1, 0, 0, true, true, 1);
    AddWell(data, 2, 4000, 1000, false, true, 3);
    // Hidden, but also selected and in group 3, so it would move the box in all three rows if
    // hidden wells were counted.
    AddWell(data, 3, 100000, 100000, true, false, 3);
    double x = 0, y = 0, s = 0;
    // The kind travels through the data table as an int and is cast back here. The 3 is the group,
    // which matters for GroupWells, and 2 and 1 are the view factors.
    QCOMPARE(XWellSelection::ZoomBox(data, XWellSelection::ZoomKind(kind), 3, 2, 1, &x, &y, &s), found);
    // QCOMPARE allows doubles a small relative difference, which is nothing at zero. The expected
    // 0.0 has to be met exactly.
    QCOMPARE(x, centreX);
    QCOMPARE(y, centreY);
    QCOMPARE(s, scale);
    // Nothing selected: no box.
    data.wellDataMap["1"].IsSelected = false;
    // Well 3 is still selected but hidden, so no well is left to build a box from and the result
    // is false.
    QVERIFY(!XWellSelection::ZoomBox(data, XWellSelection::SelectedWells, 0, 2, 1, &x, &y, &s));
}

QMX_TEST_MAIN_CORE(TestWellSelection)
#include "tst_wellselection.moc"
