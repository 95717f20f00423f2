// Changing a collection's wells on its data object: the wells each removal
// command takes, erasing them, comparing the import dialog's new list and
// loading the added wells from the local data service, legend groups shown
// and hidden, and the baselines as the map picks and edits them.
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"

#include <QPointF>

namespace {

// Stands in as the installed XWellsState for as long as it lives. Each test that uses ZStationData
// creates one first, so the object finds these lookups and no others. The names matter because
// wells hold codes while SetGroupShown is given a group name: "Active" has to lead to status 1 and
// "Domestic" to use 5. Status 9 is left out on purpose, which makes well 5 the unnamed case.
class TestState : public XWellsState
{
public:
    TestState()
    {
        lookups[StatusList].Add("1", "Active");
        lookups[StatusList].Add("2", "Inactive");
        lookups[UseList].Add("4", "Irrigation");
        lookups[UseList].Add("5", "Domestic");
        // Install hands back the state it replaces, and the destructor puts that one back, so no
        // test leaves a pointer to a dead TestState behind.
        m_previous = XWellsState::Install(this);
    }
    ~TestState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Wells 1 to 6: status 1, 2, 1, 2, 9 (unnamed), 1; use 4, 4, 5, 5, 4, 5;
// 1, 2 and 5 selected; 3 and 4 hidden; 6 listed twice in the id list.
void Fill(ZStationData& data)
{
    // Both arrays are indexed by id - 1: well 5 takes status[4] = 9 and use[4] = 4.
    const int status[] = {1, 2, 1, 2, 9, 1};
    const int use[] = {4, 4, 5, 5, 4, 5};
    for (int id = 1; id <= 6; ++id) {
        WellData w;
        w.WellID = id;
        w.StatusID = status[id - 1];
        w.UseID = use[id - 1];
        w.IsSelected = id == 1 || id == 2 || id == 5;
        w.IsShown = id != 3 && id != 4;
        // Records are keyed by the id as text. With one-digit ids, text order and number order
        // agree, so the expected lists can simply be written ascending.
        data.wellDataMap.insert(QString::number(id), w);
        data.wellIdList << QString::number(id);
    }
    // The list now has seven entries for six records, which is why later checks expect a list size
    // of 7 but a map size of 6.
    data.wellIdList << "6";
}

QList<QPointF> Points(const CrossSectionBaseline& baseline)
{
    // Only the coordinates are taken, so two lines compare equal when their points match, whatever
    // else a ZVertex2D carries.
    QList<QPointF> points;
    for (const ZVertex2D& v : baseline.vertices)
        points << QPointF(v.x, v.y);
    return points;
}

// The points are the raw entries of a baseline: vertices at even positions with a handle between
// each pair, so n vertices need 2n - 1 points.
CrossSectionBaseline Line(const QList<QPointF>& points, bool shown = true)
{
    CrossSectionBaseline baseline;
    baseline.shown = shown;
    // Both stale flags start false, so a true seen after an edit must have been set by that edit.
    baseline.profileStale = baseline.wellDataStale = false;
    for (const QPointF& p : points)
        baseline.vertices << ZVertex2D(0, p.x(), p.y());
    return baseline;
}

} // namespace

// QTest runs the private slots in order and feeds each one the rows of the slot with the same name
// plus _data. As the Q_OBJECT class sits in a .cpp file, the generated moc file has to be included
// at the end or the build fails.
class TestWellEditing : public QObject
{
    Q_OBJECT
private slots:
    void wellsToRemove_data();
    void wellsToRemove();
    void eraseWells_data();
    void eraseWells();
    void compareWellList_data();
    void compareWellList();
    void addWellsFromService();
    void addWellsFailingAddsNothing();
    void groupShown_data();
    void groupShown();
    void groupStateSurvivesOtherField();
    void baselineOfCell_data();
    void baselineOfCell();
    void removeVertex_data();
    void removeVertex();
};

void TestWellEditing::wellsToRemove_data()
{
    QTest::addColumn<QString>("command");
    // Field 0 groups the wells by status and field 2 by use. Only the group command reads the
    // field and the code; the other rows pass 0 as filler.
    QTest::addColumn<int>("legendField");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");
    // The shown flag plays no part: hidden wells 3 and 4 count too.
    QTest::newRow("selected") << "selected" << 0 << 0 << QStringList{"1", "2", "5"};
    // Well 6 is expected once although the id list holds it twice.
    QTest::newRow("unselected") << "unselected" << 0 << 0 << QStringList{"3", "4", "6"};
    QTest::newRow("status group") << "group" << 0 << 1 << QStringList{"1", "3", "6"};
    // Groups are matched by code here, so a status without a name can still be removed.
    QTest::newRow("unnamed status group") << "group" << 0 << 9 << QStringList{"5"};
    QTest::newRow("use group") << "group" << 2 << 5 << QStringList{"3", "4", "6"};
    QTest::newRow("group with no wells") << "group" << 0 << 7 << QStringList{};
    // Code 1 does match wells under field 0, so the empty result comes from the field being out of
    // range.
    QTest::newRow("field outside") << "group" << 6 << 1 << QStringList{};
}

void TestWellEditing::wellsToRemove()
{
    TestState state;
    QFETCH(QString, command);
    QFETCH(int, legendField);
    QFETCH(int, code);
    ZStationData data;
    Fill(data);
    data.legendField = legendField;
    // GroupWellIds takes just the code and reads the field from data.legendField, which therefore
    // has to be set before this call.
    const QStringList ids = command == "selected"     ? data.SelectedWellIds()
                            : command == "unselected" ? data.UnselectedWellIds()
                                                      : data.GroupWellIds(code);
    QTEST(ids, "expected");
}

void TestWellEditing::eraseWells_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("one") << QStringList{"2"} << QStringList{"1", "3", "4", "5", "6"}
                         << QStringList{"1", "3", "4", "5", "6", "6"};
    // Both entries of well 6 must go. One left over would be an id in the list with no record
    // behind it.
    QTest::newRow("every occurrence") << QStringList{"6", "1"} << QStringList{"2", "3", "4", "5"}
                                      << QStringList{"2", "3", "4", "5"};
    QTest::newRow("stale id") << QStringList{"77"} << QStringList{"1", "2", "3", "4", "5", "6"}
                              << QStringList{"1", "2", "3", "4", "5", "6", "6"};
    QTest::newRow("nothing") << QStringList{} << QStringList{"1", "2", "3", "4", "5", "6"}
                             << QStringList{"1", "2", "3", "4", "5", "6", "6"};
    QTest::newRow("all") << QStringList{"1", "2", "3", "4", "5", "6"} << QStringList{} << QStringList{};
}

void TestWellEditing::eraseWells()
{
    TestState state;
    QFETCH(QStringList, ids);
    ZStationData data;
    Fill(data);
    data.EraseWells(ids);
    // keys() gives a QList<QString>, which in Qt 5 is not the same type as QStringList. QTEST
    // needs the exact type of the column, hence the conversion.
    QTEST(QStringList(data.wellDataMap.keys()), "records");
    QTEST(data.wellIdList, "list");
}

void TestWellEditing::compareWellList_data()
{
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    const QStringList all = {"1", "2", "3", "4", "5", "6"};
    QTest::newRow("same wells") << all << QStringList{} << QStringList{};
    QTest::newRow("same wells, other order") << QStringList{"6", "5", "4", "3", "2", "1"} << QStringList{}
                                             << QStringList{};
    // Removed ids follow the well list, repeats included, so 6 is reported twice.
    QTest::newRow("fewer") << QStringList{"2", "4"} << QStringList{"1", "3", "5", "6", "6"} << QStringList{};
    // Entries are trimmed before they are compared and reported: " 12 " comes back as "12", and
    // the empty and all-blank ones are dropped. Added ids keep the order of the table, 12 before
    // 11.
    QTest::newRow("more, blanks skipped") << all + QStringList{" 12 ", "", "  ", "11"} << QStringList{}
                                          << QStringList{"12", "11"};
    QTest::newRow("both") << QStringList{"9", "3"} << QStringList{"1", "2", "4", "5", "6", "6"}
                          << QStringList{"9"};
    // A padded entry is the same well, neither removed nor added again.
    QTest::newRow("padded entry") << QStringList{"1", "2", "3", "4", "5", " 6\t"} << QStringList{} << QStringList{};
    QTest::newRow("empty table") << QStringList{} << QStringList{"1", "2", "3", "4", "5", "6", "6"} << QStringList{};
}

void TestWellEditing::compareWellList()
{
    TestState state;
    QFETCH(QStringList, table);
    ZStationData data;
    Fill(data);
    // Filled beforehand to prove that CompareWellList replaces what the lists held: the rows that
    // expect an empty result would fail if it only appended.
    QStringList removed = {"left over"}, added = {"left over"};
    data.CompareWellList(table, &removed, &added);
    QTEST(removed, "removed");
    QTEST(added, "added");
}

void TestWellEditing::addWellsFromService()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    // Locals are destroyed in reverse order, so the user goes before the client it points to, and
    // the client before the server it talks to.
    ServiceUser signedIn(&client, 2);
    TestState state;
    ZStationData data;
    Fill(data);
    // An empty request counts as success and changes nothing.
    QVERIFY(data.AddWells({}));
    QCOMPARE(data.wellIdList.size(), 7);
    QVERIFY(data.AddWells({"40", "41"}));
    // Fill left positions 0 to 6, so the new ids start at 7, in the order they were asked for.
    QCOMPARE(data.wellIdList.mid(7), (QStringList{"40", "41"}));
    QCOMPARE(data.wellDataMap.value("41").WellID, 41);
    // The test passes nothing but ids, so a name can only have come with the loaded record.
    QVERIFY(!data.wellDataMap.value("40").Name.isEmpty());
    QCOMPARE(data.wellDataMap.size(), 8);
}

void TestWellEditing::addWellsFailingAddsNothing()
{
    TestState state;
    ZStationData data;
    Fill(data);
    // Declared outside the block so that the result can be checked after nobodyListens is gone.
    bool added = true;
    {
        DeadServiceUser nobodyListens;
        added = data.AddWells({"40"});
    }
    QVERIFY(!added);
    // A failed load is all or nothing: neither the id list nor the records may hold a trace of
    // well 40.
    QCOMPARE(data.wellIdList.size(), 7);
    QCOMPARE(data.wellDataMap.size(), 6);
}

void TestWellEditing::groupShown_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("selected"); // the group's selected wells
    QTest::addColumn<QStringList>("shownWells");
    // Well 5's status 9 has no name: it is hidden whenever the status
    // groups decide, and "" is entered hidden.
    QTest::newRow("status Active off") << 0 << "Active" << false << QStringList{"1"} << QStringList{"2", "4"};
    // Wells 3 and 4 start hidden and end up shown. The call sets the flag of every well from the
    // state of its group, not just the flags of the named group, and groups not yet switched count
    // as shown.
    QTest::newRow("status Active on") << 0 << "Active" << true << QStringList{"1"}
                                      << QStringList{"1", "2", "3", "4", "6"};
    QTest::newRow("status Inactive off") << 0 << "Inactive" << false << QStringList{"2"}
                                         << QStringList{"1", "3", "6"};
    // Wells 3, 4 and 6 are the Domestic ones, and none is selected. Well 5 stays visible despite
    // its unnamed status, because only the field in the call decides.
    QTest::newRow("use Domestic off") << 2 << "Domestic" << false << QStringList{} << QStringList{"1", "2", "5"};
    // An unknown field leaves the flags as Fill set them, so 3 and 4 remain hidden.
    QTest::newRow("field outside") << 5 << "Active" << false << QStringList{}
                                   << QStringList{"1", "2", "5", "6"};
}

void TestWellEditing::groupShown()
{
    TestState state;
    QFETCH(int, field);
    QFETCH(QString, group);
    QFETCH(bool, shown);
    ZStationData data;
    Fill(data);
    // One call both changes the flags and returns the group's selected wells, so it has to come
    // before the loop that collects the shown ones.
    QTEST(data.SetGroupShown(field, group, shown), "selected");
    QStringList shownWells;
    for (const WellData& w : qAsConst(data.wellDataMap))
        if (w.IsShown)
            shownWells << QString::number(w.WellID);
    QTEST(shownWells, "shownWells");
    // groupVisibility is indexed by field, so the row with field 5 must not reach it.
    if (field >= 0 && field <= 4) {
        QCOMPARE(data.groupVisibility[field].value(group), shown ? 1 : 0);
        if (field == 0) {
            // value() also gives 0 for a missing key, so contains() is needed to prove that the
            // unnamed group really was entered.
            QVERIFY(data.groupVisibility[0].contains(QString()));
            QCOMPARE(data.groupVisibility[0].value(QString()), 0);
        }
    }
}

void TestWellEditing::groupStateSurvivesOtherField()
{
    TestState state;
    ZStationData data;
    Fill(data);
    data.SetGroupShown(0, "Inactive", false);
    // Another field decides the wells' flags, keeping status's own map.
    data.SetGroupShown(2, "Domestic", true);
    QCOMPARE(data.groupVisibility[0].value("Inactive"), 0);
    // Active was never switched here. Its 1 shows that the first call entered all the named status
    // groups, not just the one it was given.
    QCOMPARE(data.groupVisibility[0].value("Active"), 1);
    // Well 2 is Inactive but Irrigation, and use decides now, so it is visible again.
    QVERIFY(data.wellDataMap.value("2").IsShown);
    // Back on status, the remembered Inactive = 0 applies again and hides wells 2 and 4, though
    // this call names only Active.
    data.SetGroupShown(0, "Active", true);
    QVERIFY(!data.wellDataMap.value("2").IsShown);
    QVERIFY(!data.wellDataMap.value("4").IsShown);
    QVERIFY(data.wellDataMap.value("3").IsShown);
}

void TestWellEditing::baselineOfCell_data()
{
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("baseline"); // index in the list, -1 none
    QTest::addColumn<int>("vertex");
    // Baselines of 3, 5 and 7 entries.
    QTest::newRow("first cell") << true << 0 << 0 << 0;
    QTest::newRow("end of the first") << true << 2 << 0 << 2;
    QTest::newRow("start of the second") << true << 3 << 1 << 0;
    // Cells run on through the shown baselines: 11 less 3 for the first and 5 for the second
    // leaves entry 3 of the third.
    QTest::newRow("handle in the third") << true << 11 << 2 << 3;
    QTest::newRow("last cell") << true << 14 << 2 << 6;
    // 3 + 5 + 7 gives 15 cells, so 14 is the last valid one.
    QTest::newRow("past the last") << true << 15 << -1 << -1;
    QTest::newRow("negative") << true << -1 << -1 << -1;
    QTest::newRow("first hidden: cell 0 is the second's") << false << 0 << 1 << 0;
    QTest::newRow("first hidden: cell 5 is the third's") << false << 5 << 2 << 0;
    // A hidden baseline takes up no cells, which leaves 5 + 7 = 12 and makes 11 the last.
    QTest::newRow("first hidden: past the last") << false << 12 << -1 << -1;
}

void TestWellEditing::baselineOfCell()
{
    TestState state;
    QFETCH(bool, firstShown);
    QFETCH(int, cell);
    QFETCH(int, baseline);
    ZStationData data;
    data.baselines << Line({{0, 0}, {1, 1}, {2, 2}}, firstShown) << Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})
                   << Line({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    // No row expects 99, so the -1 of the rows without a match must be written by BaselineOfCell
    // itself.
    int vertex = 99;
    CrossSectionBaseline* found = data.BaselineOfCell(cell, &vertex);
    int index = -1;
    // The result points into data.baselines, so comparing addresses tells which baseline was
    // found, even if two had equal contents.
    for (int i = 0; i < data.baselines.size(); ++i)
        if (found == &data.baselines[i])
            index = i;
    QCOMPARE(index, baseline);
    // A pointer to something outside the list would also leave index at -1; this check tells that
    // apart from null.
    QCOMPARE(found != nullptr, baseline >= 0);
    QTEST(vertex, "vertex");
    QCOMPARE(data.GetBaselineIdOfCell(cell), found ? found->id : QString());
}

void TestWellEditing::removeVertex_data()
{
    QTest::addColumn<QList<QPointF>>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QList<QPointF>>("after");
    const QList<QPointF> three = {{0, 0}, {5, 5}, {10, 10}, {15, 5}, {20, 0}};
    const QList<QPointF> four = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    // An end vertex takes its one neighbouring handle along, so five entries become three and the
    // line again starts on a vertex.
    QTest::newRow("first vertex") << three << 0 << true << QList<QPointF>{{10, 10}, {15, 5}, {20, 0}};
    QTest::newRow("last vertex") << three << 4 << true << QList<QPointF>{{0, 0}, {5, 5}, {10, 10}};
    // An inner vertex goes with the handles on both sides, and one new handle is put midway
    // between the vertices that now meet: (0, 0) and (20, 0) give (10, 0).
    QTest::newRow("middle of three: handle half-way") << three << 2 << true << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}};
    // The (2, 0) in the result is the new handle between (0, 0) and (4, 0). It only happens to lie
    // where the removed vertex was.
    QTest::newRow("second of four") << four << 2 << true
                                    << QList<QPointF>{{0, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
    QTest::newRow("third of four") << four << 4 << true
                                   << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {4, 0}, {6, 0}};
    // A line keeps at least two vertices; handles are no vertices.
    QTest::newRow("two-vertex line, first") << QList<QPointF>{{0, 0}, {1, 1}, {2, 2}} << 0 << false
                                            << QList<QPointF>{{0, 0}, {1, 1}, {2, 2}};
    QTest::newRow("two-vertex line, last") << QList<QPointF>{{0, 0}, {1, 1}, {2, 2}} << 2 << false
                                           << QList<QPointF>{{0, 0}, {1, 1}, {2, 2}};
    // Position 3 is odd and so a handle, which cannot be removed by itself.
    QTest::newRow("handle") << three << 3 << false << three;
    QTest::newRow("past the end") << three << 6 << false << three;
    QTest::newRow("none") << three << -1 << false << three;
}

void TestWellEditing::removeVertex()
{
    QFETCH(QList<QPointF>, line);
    QFETCH(int, position);
    QFETCH(bool, removed);
    CrossSectionBaseline baseline = Line(line);
    QCOMPARE(baseline.RemoveVertex(position), removed);
    QTEST(Points(baseline), "after");
    // Both flags follow the result: a removal makes the profile and the well data stale, while a
    // refused one must not cause them to be worked out again.
    QCOMPARE(baseline.profileStale, removed);
    QCOMPARE(baseline.wellDataStale, removed);
}

QMX_TEST_MAIN_CORE(TestWellEditing)
#include "tst_wellediting.moc"
