// The multiple-well Piper diagram on a demo well collection of the local
// data service, under Xvfb: the window not built until the first pick, one
// fetch per listed well and none while painting, adding, removing and
// synchronising rows, the colour ramp over all rows or the selected ones,
// bulk edits, the header sort, the pick from the collection (its own
// announcements ignored), one data-table refresh per burst of row changes,
// the saved geometry, and a screenshot with a pixel check at a sample's
// symbol.
#include "../groundwater/groundwaterfixture.h"
#include "charts/comboboxdelegate.h"
#include "charts/piperoptions.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/xmwpiperdiagramdialog.h"
#include "layers/piper/xmwpiperplot.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxbook.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbpiperdiagramdata.h"
#include "service/xutility_service.h"
#include "tree/xobjectlist.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {
const int kDemoUser = 2;
// Wells 3, 6 and 9 have the demo's yearly samples, 14 its unusual ones.
const QStringList kWells = {"3", "6", "9", "14"};

// The real client, counting the fetches of a well's samples (each begins by
// asking how many there are) and the pages asked for.
class CountingClient : public DataServiceClient
{
public:
    using DataServiceClient::DataServiceClient;
    // Ids in the order they were asked for, one entry per request, noted before the call goes out.
    // Tests clear the list to count from a certain point.
    QStringList fetches;
    Outcome GetNumberofSamples(const DataServiceAccount& a, int well, int* count) override
    {
        fetches << QString::number(well);
        return DataServiceClient::GetNumberofSamples(a, well, count);
    }
};
} // namespace

// The tests share one running service but get a fresh tree with its own well collection, whose
// records the dialog edits directly. They then check three places against each other: the table,
// the collection's records and the client's list of fetches.
class TestXMwPiperDiagramDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unbuiltUntilTheFirstPick();
    void oneFetchPerWellNoneWhilePainting();
    void columns();
    void addRemoveAndSynchronise();
    void rampOverRowsOrSelected_data();
    void rampOverRowsOrSelected();
    void bulkEditsOfSelectedRows();
    void headerSortsDescendingFirst();
    void picksFromTheCollection();
    void oneRefreshPerBurst();
    void geometryKeptWithAllFiveKeys();
    void screenshotShowsTheSymbol();
    void exportWritesASheetPerRow();
    void exportOfOrganisation14NamesSheetsByCrossReference();

private:
    // The dialog over the collection, with the well picked (none: "").
    std::unique_ptr<XMwPiperDiagramDialog> Open(const QString& picked);
    QStringList Rows(XMwPiperDiagramDialog& dialog) const { return dialog.RowIds(); }
    // Returns the collection's live record, so tests can both prepare a well and read what the
    // dialog wrote. The index access would add an unknown id, so keep to loaded wells.
    WellData& Well(const QString& id) { return m_item->StationData()->wellDataMap[id]; }

    qmxtest::DataService m_server;
    std::unique_ptr<CountingClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<XObjectList> m_tree;
    // Sits in a folder of m_tree, and cleanup() clears it together with the tree. It is not for
    // the tests to delete.
    XStationItem* m_item = nullptr;
};

void TestXMwPiperDiagramDialog::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<CountingClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestXMwPiperDiagramDialog::cleanupTestCase()
{
    // The user goes before the client it points to, and the server stops last.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestXMwPiperDiagramDialog::init()
{
    m_wells = std::make_unique<gwtest::WellsState>();
    m_wells->userID = kDemoUser;
    // The user's role ids are read from the service, one per row, and become the rights of the
    // wells state.
    for (const QString& role : XUtility::GetContent(
             QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(kDemoUser), 1, true))
        m_wells->rights << role.trimmed().toInt();
    // Each row is the source id and its name with a tab between. The name is taken from the first
    // tab to the end of the row.
    for (const QString& row : XUtility::GetContent("select WellAliasSourceID, Name from WellAliasSource", 2, true))
        m_wells->wellAliasSources.insert(row.section('\t', 0, 0).trimmed(), row.section('\t', 1).trimmed());
    m_tree = std::make_unique<XObjectList>();
    auto* folder = new XStationFolder(m_tree.get(), "Wells");
    auto* data = new ZStationData;
    data->name = QStringLiteral("Piper wells");
    // Selects alias source 6 for the collection. columns() looks up the same id to get the header
    // of its alias column.
    data->wellFiltrationOptionsData.SelectedWellAliasID = 6;
    QVERIFY(data->LoadStationData(kWells));
    data->wellIdList = kWells;
    // Wells 3, 6 and 14 end up both shown and selected, and these are the wells a new dialog
    // lists.
    for (const QString& id : kWells) {
        QVERIFY2(data->wellDataMap.contains(id), qPrintable(id));
        WellData& well = data->wellDataMap[id];
        well.IsShown = true;
        // Well 9 is listed in the collection but not selected.
        well.IsSelected = id != "9";
    }
    // The item is made once the data is loaded and flagged, and it takes the raw data pointer that
    // StationData() gives back later.
    m_item = new XStationItem(folder, data, data->name, true);
    QVERIFY(m_item->IsValid());
    XMapState::Get()->pickedFeatureID.clear();
    // Cleared after loading, so that the lists the tests compare hold only what the dialog asked
    // for.
    m_client->fetches.clear();
}

void TestXMwPiperDiagramDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    // The tree goes while the wells state is still there, and the pointer into it is cleared at
    // once so that nothing uses it afterwards.
    m_tree.reset();
    m_item = nullptr;
    m_wells.reset();
    XMapState::Get()->pickedFeatureID.clear();
}

// The dialog reads the pick in its constructor, so the shared state is set first. The caller owns
// the dialog and has to let it go before cleanup() clears the tree with m_item.
std::unique_ptr<XMwPiperDiagramDialog> TestXMwPiperDiagramDialog::Open(const QString& picked)
{
    XMapState::Get()->pickedFeatureID = picked;
    return std::make_unique<XMwPiperDiagramDialog>(nullptr, m_item, Qt::Window);
}

// Before the first pick there is no table, the methods for rows answer false and no samples are
// requested. A pick with the dialog's own caller id leaves it so, and the same pick from elsewhere
// builds it with that well current.
void TestXMwPiperDiagramDialog::unbuiltUntilTheFirstPick()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open(QString());
    QVERIFY(!dialog->IsBuilt());
    QVERIFY(!dialog->ControlTable());
    // The collection's calls do nothing and answer false.
    QVERIFY(!dialog->AddWell("3"));
    QVERIFY(!dialog->RemoveWell("3", true));
    QVERIFY(!dialog->RemoveWells({"3", "6"}, false));
    QVERIFY(!dialog->SelectWellRow("3"));
    dialog->SetCurrentWell("3", true);
    dialog->SynchronizeWells();
    QVERIFY(m_client->fetches.isEmpty());
    // Its own caller id builds nothing either.
    emit m_item->WellPickedSignal(6, XMwPiperDiagramDialog::kCallerId);
    QVERIFY(!dialog->IsBuilt());

    emit m_item->WellPickedSignal(6, -1);
    QVERIFY(dialog->IsBuilt());
    QVERIFY(dialog->IsReady());
    // The ids are in text order, where "14" comes before "3", and not in the order of kWells. Well
    // 9 is missing because it is not selected.
    QCOMPARE(Rows(*dialog), QStringList({"14", "3", "6"}));
    QCOMPARE(dialog->CurrentWellID(), QStringLiteral("6"));
    // Well 6 is the third id in text order, hence row 2.
    QCOMPARE(dialog->ControlTable()->currentRow(), 2);
    QVERIFY(dialog->SiteLabel()->text().startsWith(QStringLiteral("Well ID = [6]  ")));
}

// Counts the fetches over the life of the dialog: one per listed well when it is built, none for
// painting and mouse work, and one more only for a well whose samples had been dropped.
void TestXMwPiperDiagramDialog::oneFetchPerWellNoneWhilePainting()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("6");
    // Listing the wells fetched each once.
    QStringList fetched = m_client->fetches;
    // Sorted as text, so that the order of the requests does not matter.
    fetched.sort();
    QCOMPARE(fetched, QStringList({"14", "3", "6"}));
    QCOMPARE(dialog->CachedWellCount(), 3);
    m_client->fetches.clear();

    dialog->resize(1100, 700);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    XPiperSitesPlot* plot = dialog->Plot();
    QVERIFY(plot->isVisible() || dialog->findChild<QTabWidget*>());
    plot->repaint();
    // A press shows the read-out, a move repaints with it, a release picks.
    QSignalSpy picks(dialog.get(), &XPiperViewerDialog::FeaturePickedSignal);
    // The mouse goes down in the middle of the plot, moves 5 pixels and is released. Which well
    // lies nearest depends on the demo data, so any listed one is accepted below.
    const QPoint centre(plot->width() / 2, plot->height() / 2);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, centre);
    qmxtest::MovePointer(plot, centre + QPoint(5, 5));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, centre + QPoint(5, 5));
    QCOMPARE(picks.count(), 1);
    // A pick from the diagram carries -1 and not the dialog's own id, so no window ignores it as
    // its own.
    QCOMPARE(picks.at(0).at(1).toInt(), -1);
    QVERIFY(QStringList({"14", "3", "6"}).contains(picks.at(0).at(0).toString()));
    QVERIFY(!plot->GetImage().isNull());
    QVERIFY(m_client->fetches.isEmpty());

    // Dropped with its data, a well is fetched anew when it comes back.
    QVERIFY(dialog->RemoveWell("3", true));
    // The second argument true dropped the samples along with the row, which leaves two wells
    // cached and forces the fetch on the next line but one.
    QCOMPARE(dialog->CachedWellCount(), 2);
    QVERIFY(dialog->AddWell("3"));
    QCOMPARE(m_client->fetches, QStringList({"3"}));
    // Removed without the drop, it keeps its samples.
    QVERIFY(dialog->RemoveWell("3", false));
    QVERIFY(dialog->AddWell("3"));
    // The list still has its single entry, so this time well 3 came back from the cache.
    QCOMPARE(m_client->fetches, QStringList({"3"}));
}

// Pins the eight columns with their headers, widths, flags and contents, then the colour box and
// the wording of the label. The dialog is opened on well 3, but well 14 is in row 0, so the cells
// are compared with that well.
void TestXMwPiperDiagramDialog::columns()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    XTableWidget* t = dialog->ControlTable();
    QCOMPARE(t->columnCount(), 8);
    // The name of the alias source chosen in init(). It has to be non-empty, or the comparison of
    // the header would show nothing.
    const QString alias = m_wells->wellAliasSources.value("6");
    QVERIFY(!alias.isEmpty());
    const QStringList headers{"On/Off", "Highlight", "Symbol Color", "Symbol", "Well ID", alias, "Well Name",
                              "Comments"};
    const int widths[8] = {24, 24, 85, 85, 80, 80, 85, 80};
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(t->horizontalHeaderItem(c)->text(), headers.at(c));
        // The set width, or the room the header text needs where that is
        // more; the icon columns keep theirs.
        const int needed = c < 2 ? 0 : t->horizontalHeader()->sectionSizeHint(c);
        // The larger of the two widths is expected, so a long alias name widens its column beyond
        // 80, while a short one leaves it at 80.
        QCOMPARE(t->columnWidth(c), qMax(widths[c], needed));
    }
    // Every header is read whole.
    for (int c = 2; c < 8; ++c)
        QVERIFY2(t->columnWidth(c) >= t->horizontalHeader()->sectionSizeHint(c), qPrintable(headers.at(c)));
    QVERIFY(!t->horizontalHeaderItem(0)->icon().isNull());
    auto* symbols = qobject_cast<ComboBoxDelegate*>(t->itemDelegateForColumn(3));
    QVERIFY(symbols);
    QCOMPARE(symbols->entries.size(), 8);
    QCOMPARE(symbols->entries.at(6).first.toString(), QStringLiteral("Fiiled Triangle"));
    QCOMPARE(t->item(0, 3)->text(), QString::number(Well("14").DiagramStyle));
    // The flags are compared as a whole, so the id cell must not be editable, and the "On/Off"
    // cell may only be ticked.
    QCOMPARE(t->item(0, 4)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(t->item(0, 0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    QCOMPARE(t->item(0, 5)->text(), m_item->StationData()->wellAliasList.idToName.value("14"));
    QCOMPARE(t->item(0, 6)->text(), Well("14").Name);
    // "Random" takes index 0, so the other 58 entries start at 1, and a stored ramp index counts
    // from there.
    QCOMPARE(dialog->cbSymbolColor->count(), 59);
    QCOMPARE(dialog->cbSymbolColor->itemText(0), QStringLiteral("Random"));
    QCOMPARE(dialog->cbSymbolColor->currentIndex(), m_item->StationData()->multiWellPiperOptions.colorRamp);
    QVERIFY(!dialog->cbIncludeDubious->isVisibleTo(dialog.get()));
    // The label keeps its double blanks; an empty name leaves them.
    Well("3").Name = QStringLiteral("  North   field ");
    // Setting the current well, even the one already current, writes the label anew from the
    // record. Blanks at the ends of the name go and inner runs become one, so it reads "North
    // field".
    dialog->SetCurrentWell("3", true);
    const QString aliasText = m_item->StationData()->wellAliasList.idToName.value("3").simplified();
    // The alias part is dropped when the well has no alias, but the double blanks on both sides of
    // it stay.
    const QString aliasPart = aliasText.isEmpty() ? QString() : alias + " = [" + aliasText + "]";
    QCOMPARE(dialog->SiteLabel()->text(), "Well ID = [3]  " + aliasPart + "  Well Name = [North field]");
    Well("3").Name.clear();
    dialog->SetCurrentWell("3", true);
    QCOMPARE(dialog->SiteLabel()->text(), "Well ID = [3]  " + aliasPart + "  ");
}

// Takes the table through additions, removals down to an empty table, and a synchronise with
// changed flags. The row order, the pickers' row numbers and the two buttons have to follow each
// time.
void TestXMwPiperDiagramDialog::addRemoveAndSynchronise()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    QCOMPARE(Rows(*dialog), QStringList({"14", "3", "6"}));
    QVERIFY(!dialog->AddWell("3"));
    // The collection has no well 999, so there is nothing to list.
    QVERIFY(!dialog->AddWell("999"));
    // AddWell does not ask the display flags.
    QVERIFY(dialog->AddWell("9"));
    QCOMPARE(Rows(*dialog), QStringList({"14", "3", "6", "9"}));
    QVERIFY(dialog->RemoveWells({"9", "14"}, false));
    QCOMPARE(Rows(*dialog), QStringList({"3", "6"}));
    // The colour pickers know their new rows.
    auto* picker = qobject_cast<XColorPicker*>(dialog->ControlTable()->cellWidget(1, 2));
    QVERIFY(picker);
    // Well 6 was in row 2 and moved up when 14 went. A picker reports its colour by its own row
    // number, so a stale number would change another well.
    QCOMPARE(picker->row, 1);
    QVERIFY(dialog->RemoveWells({"3", "6"}, false));
    // With the last row gone both buttons are disabled, and the first well added enables them
    // again.
    QVERIFY(!dialog->pbExport->isEnabled());
    QVERIFY(!dialog->pbSave->isEnabled());
    QVERIFY(dialog->AddWell("6"));
    QVERIFY(dialog->pbExport->isEnabled());
    QVERIFY(dialog->pbSave->isEnabled());

    // The collection's display settings changed: 9 selected, 3 and 14 not.
    Well("9").IsSelected = true;
    Well("3").IsSelected = false;
    Well("14").IsShown = false;
    // The table now holds 6 and 3, though 3 is no longer selected. The synchronise removes 3,
    // leaves 6 where it is and adds 9 at the end, while 14 stays out because it is hidden.
    QVERIFY(dialog->AddWell("3"));
    dialog->SynchronizeWells();
    QCOMPARE(Rows(*dialog), QStringList({"6", "9"}));
    QVERIFY(dialog->IsBuilt());
    QVERIFY(dialog->SelectWellRow("9"));
    // The answer tells whether the current row changed: false for the row that is already current
    // as well as for a well without a row.
    QVERIFY(!dialog->SelectWellRow("9"));
    QVERIFY(!dialog->SelectWellRow("14"));
}

// One selected row is treated like none, so the ramp runs over all three rows. It takes two
// selected rows to limit it to them.
void TestXMwPiperDiagramDialog::rampOverRowsOrSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("coloured");
    QTest::newRow("none selected: all rows") << QList<int>{} << QList<int>{0, 1, 2};
    QTest::newRow("one selected: all rows") << QList<int>{1} << QList<int>{0, 1, 2};
    QTest::newRow("two selected: those") << QList<int>{0, 2} << QList<int>{0, 2};
}

void TestXMwPiperDiagramDialog::rampOverRowsOrSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, coloured);
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    XTableWidget* t = dialog->ControlTable();
    QCOMPARE(t->rowCount(), 3);
    // Marks each well beforehand, so that one left out by the ramp can be recognised.
    const QColor before(1, 2, 3);
    for (int r = 0; r < 3; ++r)
        Well(t->item(r, 4)->text()).DiagramColor = before;
    t->clearSelection();
    for (int r : selected)
        t->item(r, 4)->setSelected(true);
    dialog->cbSymbolColor->setCurrentIndex(12);
    dialog->ColorRampComboBoxClicked(12);
    // The length of the ramp is the number of rows coloured, so the same row gets another colour
    // when fewer rows take part.
    const int n = coloured.size();
    for (int r = 0; r < 3; ++r) {
        const QString id = t->item(r, 4)->text();
        // With rows 0 and 2 selected, row 2 has k = 1 and gets colour 1 of 2. Row 1 has k = -1 and
        // keeps the colour it was given above.
        const int k = coloured.indexOf(r);
        const QColor expected = k < 0 ? before : dialog->ColorFromRamp(k, n);
        QCOMPARE(Well(id).DiagramColor, expected);
        auto* picker = qobject_cast<XColorPicker*>(t->cellWidget(r, 2));
        if (k >= 0)
            QCOMPARE(picker->picker->currentColor(), expected);
    }
    // "Random": standard colours from the dialog's random numbers.
    int next = 0;
    // The random source is a replaceable function. A counter from 0 makes the first coloured row's
    // standard colour predictable.
    dialog->randomNumber = [&next] { return next++; };
    dialog->cbSymbolColor->setCurrentIndex(0);
    dialog->ColorRampComboBoxClicked(0);
    QCOMPARE(Well(t->item(coloured.first(), 4)->text()).DiagramColor, XUtility::GetStandardColor(0, Qt::blue));
}

// Edits cells while rows 0 and 1 are selected and reads the wells' records. Whether an edit
// spreads depends on the edited row being selected and on the column, since comments stay with
// their row.
void TestXMwPiperDiagramDialog::bulkEditsOfSelectedRows()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    XTableWidget* t = dialog->ControlTable();
    const QStringList ids = Rows(*dialog);
    t->clearSelection();
    t->item(0, 4)->setSelected(true);
    t->item(1, 4)->setSelected(true);
    // An edit of a selected row reaches every selected row.
    t->item(0, 0)->setData(Qt::CheckStateRole, Qt::Unchecked);
    // The tick in column 0 is kept as DiagramValue2. Row 1 was not touched itself, so its 0 can
    // only come from the spreading.
    QCOMPARE(Well(ids[0]).DiagramValue2, 0);
    QCOMPARE(Well(ids[1]).DiagramValue2, 0);
    QCOMPARE(Well(ids[2]).DiagramValue2, 1);
    QCOMPARE(t->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // This time the edit comes from the other selected row, so it does not matter which row of the
    // selection is changed.
    t->item(1, 3)->setData(Qt::EditRole, QStringLiteral("6"));
    QCOMPARE(Well(ids[0]).DiagramStyle, 6);
    QCOMPARE(Well(ids[1]).DiagramStyle, 6);
    QCOMPARE(t->item(0, 3)->text(), QStringLiteral("6"));
    // An edit of a row whose id cell is not selected changes that well only.
    t->item(2, 1)->setData(Qt::CheckStateRole, Qt::Checked);
    // Column 1 is kept as DiagramValue1. Rows 0 and 1 are still selected, but the edit was made
    // outside the selection and does not reach them.
    QCOMPARE(Well(ids[2]).DiagramValue1, 1);
    QCOMPARE(Well(ids[0]).DiagramValue1, 0);
    // Comments are their row's alone, selected or not.
    t->item(0, 7)->setText(QStringLiteral("spring runoff"));
    QCOMPARE(Well(ids[0]).DiagramLabel, QStringLiteral("spring runoff"));
    QVERIFY(Well(ids[1]).DiagramLabel.isEmpty());
}

// The first click on the id header sorts downwards and the second upwards. The pickers are
// renumbered each time, and the current well stays current.
void TestXMwPiperDiagramDialog::headerSortsDescendingFirst()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    XTableWidget* t = dialog->ControlTable();
    QCOMPARE(Rows(*dialog), QStringList({"14", "3", "6"}));
    dialog->ControlTableHeaderClicked(4);
    // The ids are compared as text, so "14" ends up below "3". By number it would come first.
    QCOMPARE(Rows(*dialog), QStringList({"6", "3", "14"}));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->row, r);
    QCOMPARE(t->item(t->currentRow(), 4)->text(), QStringLiteral("3"));
    dialog->ControlTableHeaderClicked(4);
    QCOMPARE(Rows(*dialog), QStringList({"14", "3", "6"}));
    QCOMPARE(t->item(t->currentRow(), 4)->text(), QStringLiteral("3"));
}

// Hands the slot a pick with the dialog's own caller id and one from another window, then lets the
// diagram announce a click. Only the last may send a signal.
void TestXMwPiperDiagramDialog::picksFromTheCollection()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    XTableWidget* t = dialog->ControlTable();
    QSignalSpy announced(dialog.get(), &XPiperViewerDialog::FeaturePickedSignal);
    // Its own announcements are ignored.
    dialog->WellPickedSlot(6, XMwPiperDiagramDialog::kCallerId);
    QCOMPARE(dialog->CurrentWellID(), QStringLiteral("3"));
    QCOMPARE(dialog->ShownSiteId(), QStringLiteral("3"));
    // Another window's: the row and the data table follow, no announcement.
    dialog->WellPickedSlot(6, 12);
    QCOMPARE(dialog->CurrentWellID(), QStringLiteral("6"));
    QCOMPARE(dialog->ShownSiteId(), QStringLiteral("6"));
    QCOMPARE(t->item(t->currentRow(), 4)->text(), QStringLiteral("6"));
    QVERIFY(dialog->IsReady());
    // The timer is found by its object name, so this name must stay as it is in the dialog.
    auto* timer = dialog->findChild<QTimer*>(QStringLiteral("updateTimer"));
    QVERIFY(timer);
    // Following a foreign pick must not leave a delayed refresh behind, since that would announce
    // the pick once more.
    QVERIFY(!timer->isActive());
    // The data table is already filled when the slot returns, with all of the well's samples.
    QCOMPARE(dialog->DataModel()->rowCount(), int(dialog->GetPiperData("6")->Samples.size()));
    // A click in the diagram goes to every window, the sender included.
    dialog->PiperMouseReleased("14");
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toString(), QStringLiteral("14"));
    QCOMPARE(announced.at(0).at(1).toInt(), -1);
}

// Moves the current row three times without returning to the event loop. The refresh is delayed,
// so the moves end in one announcement, for the row that is current when it comes.
void TestXMwPiperDiagramDialog::oneRefreshPerBurst()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    XTableWidget* t = dialog->ControlTable();
    QSignalSpy announced(dialog.get(), &XPiperViewerDialog::FeaturePickedSignal);
    t->setCurrentCell(0, 4);
    t->setCurrentCell(2, 4);
    t->setCurrentCell(0, 4);
    // Nothing may be sent yet, as the event loop has not run since the first move.
    QCOMPARE(announced.count(), 0);
    QTRY_COMPARE(announced.count(), 1);
    // The moves ended in row 0, which is well 14. Row 2 was passed over and is not announced.
    QCOMPARE(announced.at(0).at(0).toString(), QStringLiteral("14"));
    QCOMPARE(announced.at(0).at(1).toInt(), XMwPiperDiagramDialog::kCallerId);
    QCOMPARE(dialog->ShownSiteId(), QStringLiteral("14"));
    // The collection announces it back with caller 3: nothing more happens.
    QCOMPARE(dialog->CurrentWellID(), QStringLiteral("14"));
}

// Saves the geometry with one dialog and reads it with the next, then takes a key away to show
// that a partial set is not used. The settings file outlives the dialogs, so each part first
// brings it into a known state.
void TestXMwPiperDiagramDialog::geometryKeptWithAllFiveKeys()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath(QStringLiteral("XMwPiperDiagramDialogGeometry"));
    // The path ends in a separator, so that a key name can be appended directly. Without its last
    // character it names the group, and removing that removes its keys.
    settings.remove(path.chopped(1));
    {
        // The inner block destroys the first dialog before the settings are read.
        std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
        dialog->resize(1000, 640);
        dialog->OK_Clicked();
    }
    // sync() takes in what was written through other settings objects, so it has to come before
    // the checks.
    settings.sync();
    for (const char* key : {"x", "y", "width", "height", "sp0"})
        QVERIFY2(settings.contains(path + QLatin1String(key)), key);
    QCOMPARE(settings.value(path + "width").toInt(), 1000);
    {
        std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
        QCOMPARE(dialog->width(), 1000);
        QCOMPARE(dialog->height(), 640);
    }
    // With a key missing nothing is restored.
    settings.setValue(path + "width", 700);
    settings.remove(path + "sp0");
    settings.sync();
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    // The stored width is 700, so any other width shows that the remaining four keys were left
    // unused.
    QVERIFY(dialog->width() != 700);
    // An unbuilt dialog writes nothing.
    settings.remove(path.chopped(1));
    settings.sync();
    { std::unique_ptr<XMwPiperDiagramDialog> unbuilt = Open(QString()); }
    settings.sync();
    QVERIFY(!settings.contains(path + "x"));
}

// Paints one well in a colour of its own and checks the pixel at a known sample, then measures the
// height of the legend's header at two window sizes.
void TestXMwPiperDiagramDialog::screenshotShowsTheSymbol()
{
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("14");
    XTableWidget* t = dialog->ControlTable();
    // Only well 14 on, a filled square in a colour no frame line has.
    const QColor colour(200, 30, 160);
    for (int r = 0; r < t->rowCount(); ++r) {
        const bool mine = t->item(r, 4)->text() == "14";
        t->item(r, 0)->setData(Qt::CheckStateRole, mine ? Qt::Checked : Qt::Unchecked);
        if (mine) {
            qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->picker->setCurrentColor(colour);
            t->item(r, 3)->setData(Qt::EditRole, QStringLiteral("4"));
        }
    }
    // The edits in the table have to reach the wells' records, because the plot is checked against
    // them further down.
    QCOMPARE(Well("14").DiagramColor, colour);
    QCOMPARE(Well("14").DiagramStyle, 4);
    QCOMPARE(Well("3").DiagramValue2, 0);
    dialog->resize(1200, 760);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    XPiperSitesPlot* plot = dialog->Plot();
    plot->repaint();
    const QImage image = plot->grab().toImage();
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xmwpiperdiagramdialog_plot.png")));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xmwpiperdiagramdialog.png")));
    // The demo's "first moment of the period" sample of well 14.
    const DBPiperDiagramData* data = dialog->GetPiperData("14");
    QVERIFY(data);
    // Points into the samples cached by the dialog, so it must not be used once the well's data is
    // dropped.
    const SampleResultForPiperDiagram* sample = nullptr;
    for (const SampleResultForPiperDiagram& s : data->Samples)
        if (s.Comments == QStringLiteral("first moment of the period"))
            sample = &s;
    QVERIFY(sample);
    const QPointF diamond = PiperDiagramPoints::Of(ComputePiperComposition(*sample)).diamond;
    // The diagram is drawn in the largest centred square. It spans 2200 units, from -1100 across
    // and from -1000 down. In a plot of 800 by 600 the side is 600 and the left margin 100, so x =
    // 0 falls on pixel 100 + 300 = 400.
    const int side = std::min(plot->width(), plot->height());
    const int left = (plot->width() - side) / 2;
    const int top = (plot->height() - side) / 2;
    const QPoint at(left + int((diamond.x() + 1100) / 2200 * side), top + int((diamond.y() + 1000) / 2200 * side));
    QCOMPARE(image.pixelColor(at), colour);
    // The legend's header line, right of its symbols, stands a readable
    // height on screen at this size and at a smaller one (its text was
    // some 6 pixels there).
    const auto headerHeight = [plot] {
        plot->repaint();
        const QImage shot = plot->grab().toImage();
        const int s = std::min(shot.width(), shot.height());
        const int l = (shot.width() - s) / 2;
        const int t = (shot.height() - s) / 2;
        // Starts at 825 units, seven eighths of the square's side, so that the symbols to the left
        // are not taken for text.
        const int legendLeft = l + int((825.0 + 1100) / 2200 * s);
        // Goes down the top quarter row by row. The band begins at the first row with a dark pixel
        // and ends at the next row without one, so only the header line is measured. If nothing
        // dark is found the answer is 0 and the check fails.
        int first = -1, band = 0;
        for (int y = t; y < t + s / 4; ++y) {
            bool dark = false;
            for (int x = legendLeft; x < shot.width() && !dark; ++x)
                dark = shot.pixelColor(x, y).lightness() < 110;
            if (dark && first < 0)
                first = y;
            if (first >= 0 && !dark)
                break;
            if (dark)
                ++band;
        }
        return band;
    };
    int band = headerHeight();
    QVERIFY2(band >= 8, qPrintable(QStringLiteral("the legend's header is %1 pixels high").arg(band)));
    dialog->resize(900, 520);
    // The layout follows the resize with some delay, so the test waits for the smaller plot before
    // it measures again.
    QTRY_VERIFY(plot->height() < 420);
    band = headerHeight();
    QVERIFY2(band >= 8, qPrintable(QStringLiteral("the legend's header is %1 pixels high when small").arg(band)));
    QVERIFY(plot->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xmwpiperdiagramdialog_plot_small.png")));
}

// Exports through a chooser and an opener supplied by the test and compares the workbook's sheets
// with the rows. It then empties the table and shows that the user is not even asked for a file.
void TestXMwPiperDiagramDialog::exportWritesASheetPerRow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int asked = 0;
    QList<QUrl> opened;
    // The replacements below refer to local variables, so the earlier functions have to be back in
    // place before this test returns.
    const auto chooser = XPiperDialogFrame::ExportFileChooser();
    const auto opener = XPiperDialogFrame::ExportFileOpener();
    XPiperDialogFrame::ExportFileChooser() = [&](QWidget*) {
        ++asked;
        return dir.filePath(QStringLiteral("major ions"));
    };
    XPiperDialogFrame::ExportFileOpener() = [&](const QUrl& url) { opened << url; };
    std::unique_ptr<XMwPiperDiagramDialog> dialog = Open("3");
    dialog->pbExport->click();
    XPiperDialogFrame::ExportFileChooser() = chooser;
    XPiperDialogFrame::ExportFileOpener() = opener;
    QCOMPARE(asked, 1);
    // No suffix typed: ".xlsx" appended, the file opened as a local URL.
    const QString file = dir.filePath(QStringLiteral("major ions.xlsx"));
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(file)}));
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {qmxtest::TestDataDir() + QStringLiteral("/spreadsheet/readbook.py"), file});
    // Up to five minutes are allowed for the script that reads the workbook and prints it as JSON.
    QVERIFY(reader.waitForFinished(300000));
    const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value("sheets").toArray();
    QStringList names;
    for (const QJsonValue& sheet : sheets)
        names << sheet.toObject().value("name").toString();
    // One sheet per row, named by the well id and in the order of the table.
    QCOMPARE(names, dialog->RowIds());
    // An empty table exports nothing.
    QVERIFY(dialog->RemoveWells(dialog->RowIds(), false));
    XPiperDialogFrame::ExportFileChooser() = [&](QWidget*) {
        ++asked;
        return QString();
    };
    // The handler is called directly because the export button is disabled without rows, and a
    // click on it would do nothing.
    dialog->Export_Clicked();
    XPiperDialogFrame::ExportFileChooser() = chooser;
    QCOMPARE(asked, 1);
}

// The agency of organisation 14 names its wells by cross-reference ids: the
// demo's wells 1 and 2 share "X4140", well 3's is "NA_1".
void TestXMwPiperDiagramDialog::exportOfOrganisation14NamesSheetsByCrossReference()
{
    // The organisation has to be set before the dialog is made and exports, since it decides how
    // the sheets are named.
    m_wells->organizationID = 14;
    // Declared before the dialog, so that the cross-reference lists are still there when the
    // dialog is destroyed.
    gwtest::GroundwaterState groundwater;
    for (const QString& row :
         XUtility::GetContent("select wellid, alias from wellalias where WellAliasSourceID = 12", 2, true))
        groundwater.lists[XGroundwaterState::AgcyXrefIds].insert(row.section('\t', 0, 0).trimmed(),
                                                                 row.section('\t', 1).trimmed());
    QCOMPARE(groundwater.Name(XGroundwaterState::AgcyXrefIds, "1"), QStringLiteral("X4140"));
    QCOMPARE(groundwater.Name(XGroundwaterState::AgcyXrefIds, "2"), QStringLiteral("X4140"));
    const QStringList wells{"1", "2", "3", "5"};
    // Put into the same tree as the collection of init(), so cleanup() removes both.
    auto* folder = new XStationFolder(m_tree.get(), "Agency wells");
    auto* data = new ZStationData;
    data->name = QStringLiteral("Agency wells");
    QVERIFY(data->LoadStationData(wells));
    data->wellIdList = wells;
    for (const QString& id : wells) {
        QVERIFY2(data->wellDataMap.contains(id), qPrintable(id));
        data->wellDataMap[id].IsShown = true;
        data->wellDataMap[id].IsSelected = true;
    }
    auto* item = new XStationItem(folder, data, data->name, true);
    // Open() works on m_item, so the pick for this second collection is set by hand, again before
    // the dialog is made.
    XMapState::Get()->pickedFeatureID = QStringLiteral("1");
    XMwPiperDiagramDialog dialog(nullptr, item, Qt::Window);
    QCOMPARE(dialog.RowIds(), wells);
    // The shared id's samples are the demo's copies of well 3's.
    QVERIFY(dialog.GetPiperData("1") && !dialog.GetPiperData("1")->Samples.empty());
    QCOMPARE(dialog.GetPiperData("2")->Samples.size(), dialog.GetPiperData("3")->Samples.size());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto chooser = XPiperDialogFrame::ExportFileChooser();
    const auto opener = XPiperDialogFrame::ExportFileOpener();
    XPiperDialogFrame::ExportFileChooser() = [&](QWidget*) { return dir.filePath(QStringLiteral("agency.xlsx")); };
    XPiperDialogFrame::ExportFileOpener() = [](const QUrl&) {};
    dialog.Export_Clicked();
    XPiperDialogFrame::ExportFileChooser() = chooser;
    XPiperDialogFrame::ExportFileOpener() = opener;
    const QJsonObject book = qmxbook::ReadBook(dir.filePath(QStringLiteral("agency.xlsx")));
    // Well 5 has no cross-reference id: "NA_" and its row; the second
    // "X4140" and the taken "NA_1" get unique names.
    const QStringList names = qmxbook::SheetNames(book);
    QCOMPARE(names.size(), 4);
    QCOMPARE(names.at(0), QStringLiteral("X4140"));
    // Sheet names in a workbook must differ. Well 2 therefore keeps "X4140" as the beginning of
    // its name with something added.
    QVERIFY(names.at(1) != names.at(0) && names.at(1).startsWith(QStringLiteral("X4140")));
    QCOMPARE(names.at(2), QStringLiteral("NA_1"));
    // Well 5 is the fourth row, and rows are counted from 0, which gives "NA_3".
    QCOMPARE(names.at(3), QStringLiteral("NA_3"));
    const QJsonObject first = qmxbook::Sheet(book, names.at(0));
    QCOMPARE(qmxbook::Text(first, 2, 1), QStringLiteral("1"));
    QCOMPARE(qmxbook::Text(first, 5, 0), QStringLiteral("AGCY XREF ID:"));
    QCOMPARE(qmxbook::Text(first, 5, 1), QStringLiteral("X4140"));
    // For this organisation the sheet has the cross-reference line in row 5, and the sample
    // table's header follows in row 7.
    QCOMPARE(qmxbook::Text(first, 7, 0), QStringLiteral("Sample ID"));
    const QJsonObject last = qmxbook::Sheet(book, names.at(3));
    QCOMPARE(qmxbook::Text(last, 2, 1), QStringLiteral("5"));
    // A well without a cross-reference id shows "N/A" here. The "NA_3" made for its sheet's name
    // does not appear as if it were an id.
    QCOMPARE(qmxbook::Text(last, 5, 1), QStringLiteral("N/A"));
}

QMX_TEST_MAIN(TestXMwPiperDiagramDialog)
#include "tst_xmwpiperdiagramdialog.moc"
