// The tree's group folders keep their states in the application state's
// folder slots, which the document's global data saves.
#include "app/gappdata.h"
#include "app/gtreestate.h"
#include "qmxtest.h"
#include "tree/xobjectlist.h"
#include "tree/xfolder.h"

// Checks that GTreeState hands out references into GAppData's folderExpanded and folderChecked
// slots, and that a tree built on it follows them. One test matches slot addresses flag by flag.
// The other installs a state, lets a new XObjectList fill the slots, alters two of them and has
// the tree restore itself from them.
class TestGTreeState : public QObject
{
    Q_OBJECT
private slots:
    void groupFlagsAreTheApplicationsSlots_data();
    void groupFlagsAreTheApplicationsSlots();
    void restoredStatesReachTheTree();
};

void TestGTreeState::groupFlagsAreTheApplicationsSlots_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("slot");
    QTest::newRow("Quillmere") << int(XTreeState::QMGroupFlag) << int(GAppData::QMFolder);
    QTest::newRow("GeoTracker") << int(XTreeState::GTGroupFlag) << int(GAppData::GTGroupFolder);
    QTest::newRow("NWIS") << int(XTreeState::NWISGroupFlag) << int(GAppData::NWISGroupFolder);
    QTest::newRow("portal") << int(XTreeState::NWQMCGroupFlag) << int(GAppData::WQPGroupFolder);
    QTest::newRow("captions") << int(XTreeState::CaptionFolderFlag) << int(GAppData::CaptionFolder);
    QTest::newRow("views") << int(XTreeState::ViewFolderFlag) << int(GAppData::ViewFolder);
}

void TestGTreeState::groupFlagsAreTheApplicationsSlots()
{
    QFETCH(int, flag);
    QFETCH(int, slot);
    GAppData app;
    GTreeState state(app);
    const auto f = XTreeState::FolderFlag(flag);
    // Addresses are compared, not values: two slots that are both false would look equal even if
    // the flag led to the wrong one.
    QCOMPARE(&state.ExpandedFlag(f), &app.folderExpanded[slot]);
    QCOMPARE(&state.CheckedFlag(f), &app.folderChecked[slot]);
}

void TestGTreeState::restoredStatesReachTheTree()
{
    GAppData app;
    GTreeState state(app);
    // Installed before the tree is built, because the construction below writes its folder states
    // through it.
    XTreeState* previous = XTreeState::Install(&state);
    {
        // The inner scope destroys the tree while the state it was built on is still installed and
        // alive.
        XObjectList tree;
        // Building the tree opens and checks the groups.
        QVERIFY(app.folderExpanded[GAppData::NWISGroupFolder]);
        QVERIFY(app.folderChecked[GAppData::NWISGroupFolder]);
        app.folderExpanded[GAppData::NWISGroupFolder] = false;
        app.folderChecked[GAppData::QMFolder] = false;
        tree.RestoreFolderStates();
        QVERIFY(!tree.Folder(XObjectList::NWISFolderRow)->isExpanded());
        QVERIFY(!tree.Folder(XObjectList::QMFolderRow)->IsChecked());
        // Only the checked slot was cleared, so hiding the folder has to follow from unchecking
        // it.
        QVERIFY(!tree.Folder(XObjectList::QMFolderRow)->IsVisible());
    }
    XTreeState::Install(previous);
}

QMX_TEST_MAIN(TestGTreeState)
#include "tst_gtreestate.moc"
