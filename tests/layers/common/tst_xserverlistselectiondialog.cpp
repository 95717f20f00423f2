// The server-list selection dialog of the aerial photographs, the web base
// maps and the shapefiles: groups built from a type list, open states kept
// in the settings (and damaged ones ignored), find with next, previous,
// wrap and highlight, OK and Cancel on the entries' flags, the settings'
// bytes, and one run of each kind against the local data service.
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/common/xmapselectiondialog.h"
#include "layers/common/xosmselectiondialog.h"
#include "layers/common/xshapefileselectiondialog.h"
#include "map/ensurewidgetonscreen.h"
#include "service/aerialphotodata.h"
#include "service/dbmaptable.h"
#include "service/dbopenstreetmaptable.h"
#include "service/dbshapefiletable.h"
#include "service/osmdata.h"
#include "service/shapefiledata.h"
#include "tree/xpropertytablewidget.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {
// The order counts: the value indexes the expected queries in groupsFromTypeList, and it is the
// number that ends many of the data rows' names.
enum Kind { Photos, BaseMaps, Shapefiles };

// Shows up in the expected queries as "ps.ProjectID = 7"; init sets it in the retriever context.
// The tests that go through a service client use project 1 instead.
const int kProject = 7;

// One entry of the fixture: type id, name, selected.
struct Item
{
    qint32 type;
    QString name;
    qint32 selected;
};

// The fixture's list: two listed types (1 and 3) and one entry of type 2,
// which the type list does not give.
const QList<Item>& Items()
{
    // Later checks count on these positions and the rows they lead to. Types 1 and 3 give the
    // header rows 0 and 4: North Canal, Levee and Canal Road (positions 0, 3 and 5) take rows 1 to
    // 3, South Canal and North Basin (1 and 4) rows 5 and 6. Hidden Canal at position 2 is shown
    // nowhere, which leaves row 7 over.
    static const QList<Item> items = {
        {1, QStringLiteral("North Canal"), 0},  {3, QStringLiteral("South Canal"), 1},
        {2, QStringLiteral("Hidden Canal"), 1}, {1, QStringLiteral("Levee"), 1},
        {3, QStringLiteral("North Basin"), 0},  {1, QStringLiteral("Canal Road"), 0},
    };
    return items;
}

// A dialog of the kind whose type list is recorded, not fetched; it keeps
// the SQL it was asked.
template <class Dialog>
class Recorded : public Dialog
{
public:
    using Dialog::Dialog;
    // Stands in for the query to the service. Ids and names are matched by position, so type 1 is
    // Canals and type 3 is Basins; on failure both lists are left untouched.
    bool FetchTypes(const QString& sql, QStringList* ids, QStringList* names) override
    {
        askedSql = sql;
        if (failTypes)
            return false;
        *ids = QStringList{QStringLiteral("1"), QStringLiteral("3")};
        *names = QStringList{QStringLiteral("Canals"), QStringLiteral("Basins")};
        return true;
    }
    QString askedSql;
    bool failTypes = false;
};

// The three lists and one dialog over one of them.
struct Fixture
{
    // The three lists are filled whatever the kind, with the same items at the same positions, so
    // the tests can use one set of expectations.
    explicit Fixture(Kind k, bool failTypes = false) : kind(k)
    {
        for (const Item& item : Items()) {
            AerialPhotoData photo;
            photo.FileTypeId = item.type;
            photo.Name = item.name;
            photo.Description = item.name + QStringLiteral(" photo");
            photo.Displayed = item.selected != 0;
            photos.append(photo);
            OSMData map;
            map.OSMTypeID = item.type;
            map.name = item.name;
            map.IsDisplayed = item.selected ? 2 : 0; // stored as the box holds it
            maps.append(map);
            ShapefileData shapefile;
            shapefile.FileTypeId = item.type;
            shapefile.Name = item.name;
            shapefile.flag = item.selected != 0;
            shapefiles.append(shapefile);
        }
        // The typed pointer is needed because failTypes and askedSql belong to Recorded, out of
        // reach of the base pointer in dialog. The lambda holds d without owning it, so askedSql
        // may be called only while dialog lives.
        switch (kind) {
        case Photos: {
            auto* d = new Recorded<XMapSelectionDialog>;
            d->failTypes = failTypes;
            dialog.reset(d);
            askedSql = [d] { return d->askedSql; };
            break;
        }
        case BaseMaps: {
            auto* d = new Recorded<XOSMSelectionDialog>;
            d->failTypes = failTypes;
            dialog.reset(d);
            askedSql = [d] { return d->askedSql; };
            break;
        }
        case Shapefiles: {
            auto* d = new Recorded<XShapefileSelectionDialog>;
            d->failTypes = failTypes;
            dialog.reset(d);
            askedSql = [d] { return d->askedSql; };
            break;
        }
        }
    }
    void Fill()
    {
        // The settings come first: Fill lays out the groups by the stored open states and runs the
        // stored search term, so both have to be loaded by then.
        dialog->RestoreSettings();
        if (kind == Photos)
            static_cast<XMapSelectionDialog*>(dialog.get())->Fill(photos);
        else if (kind == BaseMaps)
            static_cast<XOSMSelectionDialog*>(dialog.get())->Fill(maps);
        else
            static_cast<XShapefileSelectionDialog*>(dialog.get())->Fill(shapefiles);
    }
    // The entry's selected flag, as 0 or 1 (the base map's as it is stored).
    qint32 Selected(int at) const
    {
        if (kind == Photos)
            return photos.at(at).Displayed ? 1 : 0;
        // Not reduced to 0 or 1, so that a test can tell a 2 left alone from a 1 written by the
        // dialog.
        if (kind == BaseMaps)
            return maps.at(at).IsDisplayed;
        return shapefiles.at(at).flag ? 1 : 0;
    }
    XPropertyTableWidget* Table() const { return dialog->Table(); }
    // The row whose name cell reads the text, or -1.
    int Row(const QString& name) const
    {
        // A header spans the table and a left-over row has no name, so column 2 may hold no item
        // there; hence the null test before the text.
        for (int row = 0; row < Table()->rowCount(); ++row)
            if (Table()->item(row, 2) && Table()->item(row, 2)->text() == name)
                return row;
        return -1;
    }
    QPushButton* Button(const QString& text) const
    {
        // The text includes the ampersand of the shortcut, as in "Co&llapse"; without it nothing
        // matches and the result is null.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    QString Path() const { return WidgetSettingsPath(GeometryKey()); }
    QString GeometryKey() const
    {
        return kind == Photos ? QStringLiteral("MapSelectionDialogGeometry")
                              : kind == BaseMaps ? QStringLiteral("OSMSelectionDialogGeometry")
                                                 : QStringLiteral("ShapefileSelectionDialogGeometry");
    }
    QString TypeKey() const
    {
        return kind == Photos ? QStringLiteral("MapTypeSetting")
                              : kind == BaseMaps ? QStringLiteral("OSMapTypeSetting")
                                                 : QStringLiteral("ShapefileTypeSetting");
    }
    int SelectedRow() const
    {
        // Whole-row selection gives several indexes for one row, cell selection one; the first is
        // enough in either case.
        const QModelIndexList rows = Table()->selectionModel()->selectedIndexes();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    Kind kind;
    QList<AerialPhotoData> photos;
    QList<OSMData> maps;
    QList<ShapefileData> shapefiles;
    // Declared after the lists so that it is destroyed before them: OK writes the boxes back into
    // the list that Fill was given, so that list has to outlive the dialog.
    std::unique_ptr<XServerListSelectionDialog> dialog;
    std::function<QString()> askedSql;
};

// A count of four bytes, then eight for each pair of type id and flag, so two groups give 20
// bytes. The tests store such bytes as if an earlier dialog had left them.
QByteArray StatesBytes(const QMap<qint32, qint32>& states)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << states;
    return bytes;
}

// Has to be called before other columns are added, because the data rows stream the kind first.
void AddKinds()
{
    QTest::addColumn<int>("kind");
}
} // namespace

class TestXServerListSelectionDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void groupsFromTypeList_data() { KindRows(); }
    void groupsFromTypeList();
    void failedTypeQueryLeavesNoGroups_data() { KindRows(); }
    void failedTypeQueryLeavesNoGroups();
    void openStatesFromStoredBytes_data();
    void openStatesFromStoredBytes();
    void restoreReadsOverOrEmpties_data() { KindRows(); }
    void restoreReadsOverOrEmpties();
    void findSteps_data();
    void findSteps();
    void findWarnsOnlyAfterFill_data() { KindRows(); }
    void findWarnsOnlyAfterFill();
    void collapseAndExpandStoreEveryGroup_data() { KindRows(); }
    void collapseAndExpandStoreEveryGroup();
    void okCancelAndClose_data();
    void okCancelAndClose();
    void defaultGeometry_data() { KindRows(); }
    void defaultGeometry();
    void againstTheDataService_data() { KindRows(); }
    void againstTheDataService();
    void deadServiceOpensAnyway();

private:
    void KindRows()
    {
        AddKinds();
        QTest::newRow("aerial photos") << int(Photos);
        QTest::newRow("base maps") << int(BaseMaps);
        QTest::newRow("shapefiles") << int(Shapefiles);
    }
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    QStringList m_messages;
    XMessageSink::Handler m_previousSink;
};

void TestXServerListSelectionDialog::init()
{
    // The settings file outlives a dialog, and dialogs store their state when they close. Left in
    // place, one row's geometry, search term or group states would shape the next.
    QFile::remove(XSettings::FilePath());
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& c) { c.projectID = kProject; });
    m_messages.clear();
    // Messages are collected as text, so a test can require one exact warning or none at all.
    m_previousSink = XMessageSink::SetHandler(
        [this](XMessageSink::Kind, const QString&, const QString& text) { m_messages << text; });
}

void TestXServerListSelectionDialog::cleanup()
{
    XMessageSink::SetHandler(m_previousSink);
    m_retrievers.reset();
}

void TestXServerListSelectionDialog::groupsFromTypeList()
{
    QFETCH(int, kind);
    // Braces, because Fixture f(Kind(kind)) would declare a function with a parameter named kind.
    Fixture f{Kind(kind)};
    f.Fill();
    XPropertyTableWidget* table = f.Table();

    // Indexed by kind. The shapefile query alone asks for an order by name; the other two leave
    // the order of the groups to the service.
    const QStringList queries = {
        QStringLiteral("select distinct ft.AerialPhotoTypeID, ft.Name from AerialPhotoType ft, ProjectAerialPhoto ps, "
                       "AerialPhoto s where s.AerialPhotoID = ps.AerialPhotoID and ft.AerialPhotoTypeID = s.FileTypeId "
                       "and ps.ProjectID = 7"),
        QStringLiteral("select distinct ft.OSMTypeID, ft.Name from OSMType ft, ProjectOSM ps, OpenStreetMap s where "
                       "s.OpenStreetMapID = ps.OpenStreetMapID and ft.OSMTypeID = s.OSMTypeID and ps.ProjectID = 7"),
        QStringLiteral("select distinct ft.ShapefileTypeID, ft.Name from ShapefileType ft, ProjectShapefile ps, "
                       "Shapefile s where s.ShapefileID = ps.ShapefileID and ft.ShapefileTypeID = s.FileTypeId and "
                       "ps.ProjectID = 7 order by ft.Name")};
    QCOMPARE(f.askedSql(), queries.at(kind));
    QCOMPARE(f.dialog->windowTitle(), kind == BaseMaps ? QStringLiteral("Base Maps") : QString());

    // The last column holds the entry's position in its list, and photos have one more before it
    // for the description. Both lie from column 3 on, so they are hidden from the user.
    const int columns = kind == Photos ? 5 : 4;
    QCOMPARE(table->columnCount(), columns);
    for (int c = 0; c < columns; ++c)
        QCOMPARE(table->isColumnHidden(c), c >= 3);
    QCOMPARE(table->columnWidth(0), 20);
    QCOMPARE(table->columnWidth(1), 20);
    QCOMPARE(table->selectionBehavior(), kind == Shapefiles ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);

    // Rows: every entry and every type; the header, then its entries in
    // list order; the unlisted type's entry gets no row.
    QCOMPARE(table->rowCount(), Items().size() + 2);
    // The first header is followed by its three entries, which puts the second at row 4. The
    // headers are kept as row numbers, so they shift when entries are added above.
    QCOMPARE(f.dialog->HeaderRows(), (QList<int>{0, 4}));
    const QStringList names = {QString(), QStringLiteral("North Canal"), QStringLiteral("Levee"),
                               QStringLiteral("Canal Road"), QString(), QStringLiteral("South Canal"),
                               QStringLiteral("North Basin")};
    for (int row = 0; row < names.size(); ++row) {
        if (names.at(row).isEmpty())
            continue;
        QCOMPARE(table->item(row, 2)->text(), names.at(row));
        QCOMPARE(table->rowHeight(row), 26);
        QVERIFY(!table->isRowHidden(row));
        QVERIFY(table->item(row, 1)->flags() & Qt::ItemIsUserCheckable);
        // Enabled without being selectable or editable, so a click on the empty cell beside an
        // entry selects nothing.
        QCOMPARE(table->item(row, 0)->flags(), Qt::ItemIsEnabled);
    }
    QCOMPARE(f.Row(QStringLiteral("Hidden Canal")), -1);
    for (int header : {0, 4}) {
        QCOMPARE(table->columnSpan(header, 0), columns);
        QCOMPARE(table->item(header, 0)->background().color(), QColor(240, 240, 240));
        QVERIFY(!table->item(header, 0)->icon().isNull());
    }
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Canals"));
    QCOMPARE(table->item(4, 0)->text(), QStringLiteral("Basins"));
    QCOMPARE(table->item(1, 1)->checkState(), Qt::Unchecked);
    QCOMPARE(table->item(2, 1)->checkState(), Qt::Checked);
    if (kind == Photos)
        QCOMPARE(table->item(2, 3)->text(), QStringLiteral("Levee photo"));
    // Levee stands in row 2 but is entry 3 in the list; this number leads from the row back to the
    // entry once grouping has changed the order.
    QCOMPARE(table->item(2, columns - 1)->text(), QStringLiteral("3")); // Levee's position

    // OK: each row's box into its own entry; the unlisted entry keeps its flag.
    table->item(1, 1)->setCheckState(Qt::Checked);   // North Canal
    table->item(2, 1)->setCheckState(Qt::Unchecked); // Levee
    f.Button(QStringLiteral("&OK"))->click();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    // A box ticked here is stored as 1 for a base map too, while the untouched South Canal below
    // keeps its 2. OK therefore has to write the boxes that changed and leave the other values as
    // they are.
    QCOMPARE(f.Selected(0), 1);
    QCOMPARE(f.Selected(3), 0);
    QCOMPARE(f.Selected(1), kind == BaseMaps ? 2 : 1); // South Canal untouched: the value as it was
    QCOMPARE(f.Selected(2), kind == BaseMaps ? 2 : 1); // no row
    QCOMPARE(f.Selected(4), 0);

    f.dialog->resize(520, 360);
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    // The settings name in the file name keeps the pictures of the three kinds from overwriting
    // one another.
    const QString shot = qmxtest::TestOutputDir() + QStringLiteral("/serverlist_%1.png").arg(f.GeometryKey());
    QVERIFY(f.dialog->grab().save(shot));
}

// Without types there are six rows and no group among them. OK has to leave the flags as they
// were: taking a row without an entry for an unticked box would deselect what the project had
// selected.
void TestXServerListSelectionDialog::failedTypeQueryLeavesNoGroups()
{
    QFETCH(int, kind);
    Fixture f{Kind(kind), true};
    f.Fill();
    QVERIFY(f.dialog->HeaderRows().isEmpty());
    QCOMPARE(f.Table()->rowCount(), Items().size());
    f.Button(QStringLiteral("&OK"))->click();
    for (int i = 0; i < Items().size(); ++i)
        QCOMPARE(f.Selected(i), Items().at(i).selected ? (kind == BaseMaps ? 2 : 1) : 0);
    QVERIFY(m_messages.isEmpty());
}

void TestXServerListSelectionDialog::openStatesFromStoredBytes_data()
{
    AddKinds();
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("canalsOpen");
    // Type 9 is not in the type list the dialog gets; a stored state for such a type must not
    // disturb the others.
    const QByteArray shut = StatesBytes({{1, 0}, {9, 0}});
    QByteArray longer = shut;
    longer.append(char(0));
    QByteArray claimsMore = shut;
    // Byte 3 is the low byte of the big-endian count, so 2 becomes 5: the map would need 44 bytes
    // and 20 are there.
    claimsMore[3] = char(5);
    for (int kind : {int(Photos), int(BaseMaps), int(Shapefiles)}) {
        const QByteArray tag = QByteArray::number(kind);
        QTest::newRow("canals shut " + tag) << kind << shut << false;
        // These 21 bytes decode to a complete map with one byte left over. Such a value is dropped
        // whole, so Canals opens although its stored flag says shut.
        QTest::newRow("an extra byte " + tag) << kind << longer << true;
        QTest::newRow("a count past the end " + tag) << kind << claimsMore << true;
        QTest::newRow("text " + tag) << kind << QByteArray("open everything") << true;
        // Seven bytes hold the count and three bytes of the first type id.
        QTest::newRow("cut " + tag) << kind << shut.left(7) << true;
    }
}

void TestXServerListSelectionDialog::openStatesFromStoredBytes()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, stored);
    QFETCH(bool, canalsOpen);
    // This first fixture is there for its settings path and key; the value has to be stored before
    // the second one reads it in Fill.
    Fixture probe{Kind(kind)};
    XSettings::SetValue(probe.Path() + probe.TypeKey(), stored);
    Fixture f{Kind(kind)};
    f.Fill();
    // Canals (type 1) as stored; Basins (type 3, not in the map) open.
    for (const QString& name : {QStringLiteral("North Canal"), QStringLiteral("Levee")})
        QCOMPARE(f.Table()->isRowHidden(f.Row(name)), !canalsOpen);
    QVERIFY(!f.Table()->isRowHidden(f.Row(QStringLiteral("South Canal"))));
    // A click on the header opens it and stores the flag.
    f.dialog->CellClicked(0, 1); // only column 0 acts
    QCOMPARE(f.Table()->isRowHidden(f.Row(QStringLiteral("Levee"))), !canalsOpen);
    // The click goes to the viewport, the widget that receives a table's mouse events. It covers
    // the way from the mouse to the toggle, which the direct call to CellClicked leaves out.
    QTest::mouseClick(f.Table()->viewport(), Qt::LeftButton, {},
                      f.Table()->visualRect(f.Table()->model()->index(0, 0)).center());
    QCOMPARE(f.Table()->isRowHidden(f.Row(QStringLiteral("Levee"))), canalsOpen);
    QCOMPARE(f.dialog->OpenStates().value(1), canalsOpen ? 0 : 1);
}

void TestXServerListSelectionDialog::restoreReadsOverOrEmpties()
{
    QFETCH(int, kind);
    Fixture f{Kind(kind)};
    XSettings::SetValue(f.Path() + f.TypeKey(), StatesBytes({{1, 0}}));
    f.dialog->RestoreSettings();
    XSettings::SetValue(f.Path() + f.TypeKey(), StatesBytes({{3, 0}}));
    f.dialog->RestoreSettings();
    // The second read finds {3: 0} while {1: 0} is already in memory. The shapefile dialog drops
    // what it had; the other two read over it and keep type 1 as well.
    const QMap<qint32, qint32> expected = kind == Shapefiles ? QMap<qint32, qint32>{{3, 0}}
                                                             : QMap<qint32, qint32>{{1, 0}, {3, 0}};
    QCOMPARE(f.dialog->OpenStates(), expected);
}

void TestXServerListSelectionDialog::findSteps_data()
{
    AddKinds();
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("buttons"); // N: next, P: previous
    QTest::addColumn<QString>("selected");
    for (int kind : {int(Photos), int(BaseMaps), int(Shapefiles)}) {
        const QByteArray tag = " " + QByteArray::number(kind);
        // "canal" hits North Canal, Canal Road (Canals) and South Canal (Basins).
        QTest::newRow("next lands on the first" + tag) << kind << "canal" << "N" << "North Canal";
        QTest::newRow("previous first lands on the last" + tag) << kind << "canal" << "P" << "South Canal";
        QTest::newRow("next steps on" + tag) << kind << "canal" << "NN" << "Canal Road";
        // Four steps over three hits: rows 1, 3, 5 and 1 again. The capitals show that case is
        // ignored.
        QTest::newRow("next wraps to the first" + tag) << kind << "CANAL" << "NNNN" << "North Canal";
        // Next goes to row 1, and Previous from there wraps round to row 5.
        QTest::newRow("previous wraps back" + tag) << kind << "canal" << "NP" << "South Canal";
        QTest::newRow("blanks simplified" + tag) << kind << "  north   basin " << "N" << "North Basin";
    }
}

void TestXServerListSelectionDialog::findSteps()
{
    QFETCH(int, kind);
    QFETCH(QString, term);
    QFETCH(QString, buttons);
    QFETCH(QString, selected);
    Fixture f{Kind(kind)};
    f.Fill();
    // Shuts both groups first, so that stepping onto a hit has to open its group; with open groups
    // the check further down would pass by itself.
    f.Button(QStringLiteral("Co&llapse"))->click();
    QVERIFY(f.Table()->isRowHidden(f.Row(QStringLiteral("South Canal"))));
    QVERIFY(!f.Button(QStringLiteral("&Next"))->isEnabled());
    // Typed key by key, so the edit's signals run as they do for a user; the two buttons become
    // usable as soon as there is a term.
    QTest::keyClicks(f.dialog->FindEdit(), term);
    QVERIFY(f.Button(QStringLiteral("&Next"))->isEnabled());
    QVERIFY(f.Button(QStringLiteral("&Previous"))->isEnabled());
    for (const QChar b : buttons)
        f.Button(b == QLatin1Char('N') ? QStringLiteral("&Next") : QStringLiteral("&Previous"))->click();
    const int row = f.Row(selected);
    QCOMPARE(f.SelectedRow(), row);
    // The hit's shut group opened; every hit is highlighted from column 2.
    QVERIFY(!f.Table()->isRowHidden(row));
    for (int hit : f.dialog->Results())
        for (int c = 2; c < f.Table()->columnCount(); ++c)
            QCOMPARE(f.Table()->item(hit, c)->background().color(), XServerListSelectionDialog::HitColor());
    QVERIFY(m_messages.isEmpty());
    // Another term forgets the hits and their highlight.
    const QList<int> hits = f.dialog->Results();
    f.dialog->FindEdit()->clear();
    QVERIFY(!f.Button(QStringLiteral("&Next"))->isEnabled());
    QVERIFY(!f.Button(QStringLiteral("&Previous"))->isEnabled());
    QVERIFY(f.dialog->Results().isEmpty());
    QCOMPARE(f.dialog->CurrentResult(), -1);
    QCOMPARE(f.SelectedRow(), -1);
    for (int hit : hits)
        QVERIFY(f.Table()->item(hit, 2)->background().color() != XServerListSelectionDialog::HitColor());
}

// The search that Fill runs was not asked for by the user, so a miss is silent; the same miss
// after a click on Next is reported once.
void TestXServerListSelectionDialog::findWarnsOnlyAfterFill()
{
    QFETCH(int, kind);
    Fixture probe{Kind(kind)};
    XSettings::SetValue(probe.Path() + QStringLiteral("find"), QStringLiteral("aqueduct"));
    Fixture f{Kind(kind)};
    f.Fill(); // the stored term finds nothing: silently
    QCOMPARE(f.dialog->FindEdit()->text(), QStringLiteral("aqueduct"));
    QVERIFY(m_messages.isEmpty());
    f.Button(QStringLiteral("&Next"))->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Could not find any item containing the search term:\naqueduct")});
    // A stored term that matches selects its first hit on the fill.
    XSettings::SetValue(probe.Path() + QStringLiteral("find"), QStringLiteral("basin"));
    Fixture g{Kind(kind)};
    g.Fill();
    QCOMPARE(g.SelectedRow(), g.Row(QStringLiteral("North Basin")));
}

void TestXServerListSelectionDialog::collapseAndExpandStoreEveryGroup()
{
    QFETCH(int, kind);
    Fixture f{Kind(kind)};
    f.Fill();
    f.Button(QStringLiteral("Co&llapse"))->click();
    QCOMPARE(f.dialog->OpenStates(), (QMap<qint32, qint32>{{1, 0}, {3, 0}}));
    // Covers the left-over row 7 as well: it is no header and belongs to no listed group, yet it
    // has to be hidden when everything is collapsed.
    for (int row = 0; row < f.Table()->rowCount(); ++row)
        QCOMPARE(f.Table()->isRowHidden(row), !f.dialog->HeaderRows().contains(row));
    f.Button(QStringLiteral("&Expand"))->click();
    QCOMPARE(f.dialog->OpenStates(), (QMap<qint32, qint32>{{1, 1}, {3, 1}}));
    QVERIFY(!f.Table()->isRowHidden(f.Row(QStringLiteral("North Basin"))));
}

void TestXServerListSelectionDialog::okCancelAndClose_data()
{
    AddKinds();
    QTest::addColumn<QString>("how");
    for (int kind : {int(Photos), int(BaseMaps), int(Shapefiles)})
        for (const char* how : {"ok", "cancel", "close"})
            QTest::newRow(QByteArray(how) + " " + QByteArray::number(kind)) << kind << QString::fromLatin1(how);
}

void TestXServerListSelectionDialog::okCancelAndClose()
{
    QFETCH(int, kind);
    QFETCH(QString, how);
    Fixture f{Kind(kind)};
    f.Fill();
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    // Moved and sized after the window is exposed, because a window system may place a new window
    // itself when it is shown.
    f.dialog->move(140, 120);
    f.dialog->resize(640, 420);
    // Both boxes are set against the fixture's flags, one on and one off, so a Cancel that writes
    // or an OK that does not is caught in both directions.
    f.Table()->item(f.Row(QStringLiteral("North Canal")), 1)->setCheckState(Qt::Checked);
    f.Table()->item(f.Row(QStringLiteral("South Canal")), 1)->setCheckState(Qt::Unchecked);
    QTest::keyClicks(f.dialog->FindEdit(), QStringLiteral(" north  canal"));
    // Basins ends shut. Canals is toggled twice and ends where it began, which still has to be
    // stored as an explicit 1 and not left out of the map.
    f.dialog->CellClicked(f.dialog->HeaderRows().at(1), 0); // Basins shut
    f.dialog->CellClicked(f.dialog->HeaderRows().at(0), 0); // Canals shut,
    f.dialog->CellClicked(f.dialog->HeaderRows().at(0), 0); // and open again
    if (how == QLatin1String("ok"))
        f.Button(QStringLiteral("&OK"))->click();
    else if (how == QLatin1String("cancel"))
        f.Button(QStringLiteral("&Cancel"))->click();
    else
        f.dialog->close();
    QVERIFY(!f.dialog->isVisible());
    const bool ok = how == QLatin1String("ok");
    QCOMPARE(f.Selected(0), ok ? 1 : 0);
    QCOMPARE(f.Selected(1), ok ? 0 : (kind == BaseMaps ? 2 : 1));

    // Whichever way it closed: position, size, term and the groups' states.
    const QString path = f.Path();
    QCOMPARE(XSettings::Value(path + QStringLiteral("x")).toInt(), f.dialog->pos().x());
    QCOMPARE(XSettings::Value(path + QStringLiteral("y")).toInt(), f.dialog->pos().y());
    QCOMPARE(XSettings::Value(path + QStringLiteral("width")).toInt(), 640);
    QCOMPARE(XSettings::Value(path + QStringLiteral("height")).toInt(), 420);
    QCOMPARE(XSettings::Value(path + QStringLiteral("find")).toString(), QStringLiteral("north canal"));
    // Largest type id first, as Qt streams the map.
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        out << quint32(2) << qint32(3) << qint32(0) << qint32(1) << qint32(1);
    }
    QCOMPARE(XSettings::Value(path + f.TypeKey()).toByteArray(), expected);

    // The next dialog comes back where this one was, with its groups.
    Fixture g{Kind(kind)};
    // The fill searches for the stored "north canal", whose hit is in the open group. A term that
    // hits in Basins would open that group and spoil the check that it came back shut.
    g.Fill();
    QCOMPARE(g.dialog->size(), QSize(640, 420));
    QVERIFY(g.Table()->isRowHidden(g.Row(QStringLiteral("North Basin"))));
    QCOMPARE(g.dialog->FindEdit()->text(), QStringLiteral("north canal"));
}

void TestXServerListSelectionDialog::defaultGeometry()
{
    QFETCH(int, kind);
    Fixture probe{Kind(kind)};
    XSettings::SetValue(probe.Path() + QStringLiteral("x"), 10);
    XSettings::SetValue(probe.Path() + QStringLiteral("y"), 10);
    XSettings::SetValue(probe.Path() + QStringLiteral("width"), 700); // no height: all four or none
    Fixture f{Kind(kind)};
    f.dialog->RestoreSettings();
    // The stored 10, 10 and 700 are ignored together; the dialog takes its default size and the
    // middle of the screen.
    QCOMPARE(f.dialog->size(), QSize(600, 400));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // One pixel of tolerance, because the centre of an even extent falls between two pixels and is
    // rounded.
    QVERIFY(qAbs(f.dialog->geometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(f.dialog->geometry().center().y() - centre.y()) <= 1);
}

// Here the lists come from real fetches and the dialogs run their own FetchTypes, so the type
// queries are executed and not just compared. The checks are mostly counts and relations between
// lists, so they do not depend on the names in the demo.
void TestXServerListSelectionDialog::againstTheDataService()
{
    QFETCH(int, kind);
    qmxtest::DataService server;
    QMX_START_DATASERVICE(server);
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    m_retrievers.reset(); // the one a guard replaces puts its own predecessor back
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& c) { c.projectID = 1; });
    // The demo's first project: its lists as the program fetches them.
    XServerListSelectionDialog* dialog = nullptr;
    std::unique_ptr<XServerListSelectionDialog> owner;
    QStringList names;
    DBMapTable photos;
    DBOpenStreetMapTable maps;
    DBShapefileTable shapefiles;
    if (kind == Photos) {
        // The fetch is called directly, so the list is complete on the next line and can be handed
        // to Fill.
        photos.run();
        QVERIFY(!photos.photos.isEmpty());
        auto* d = new XMapSelectionDialog;
        owner.reset(d);
        d->RestoreSettings();
        d->Fill(photos.photos);
        for (const AerialPhotoData& p : photos.photos)
            names << p.Name;
    } else if (kind == BaseMaps) {
        maps.run();
        QVERIFY(!maps.BaseMaps.isEmpty());
        auto* d = new XOSMSelectionDialog;
        owner.reset(d);
        d->RestoreSettings();
        d->Fill(maps.BaseMaps);
        for (const OSMData& m : maps.BaseMaps)
            names << m.name;
    } else {
        shapefiles.run();
        QVERIFY(shapefiles.shapefiles.size() >= 20);
        auto* d = new XShapefileSelectionDialog;
        owner.reset(d);
        d->RestoreSettings();
        d->Fill(shapefiles.shapefiles);
        for (const ShapefileData& s : shapefiles.shapefiles)
            names << s.Name;
    }
    dialog = owner.get();
    XPropertyTableWidget* table = dialog->Table();
    QVERIFY(dialog->HeaderRows().size() >= 2);
    QStringList groups, shown;
    // Splits the rows into group titles and entry names. A row with no item in column 2 is one
    // left over by an entry whose type is not listed, and it is counted in neither.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (dialog->HeaderRows().contains(row))
            groups << table->item(row, 0)->text();
        else if (table->item(row, 2))
            shown << table->item(row, 2)->text();
    }
    for (const QString& name : shown)
        QVERIFY2(names.contains(name), qPrintable(name));
    if (kind == Shapefiles) {
        QStringList sorted = groups;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(groups, sorted); // " order by ft.Name"
        // One shapefile's type is listed by no project: it gets no row.
        QCOMPARE(shown.size(), names.size() - 1);
        // A word the names share finds hits in more than one group.
        QTest::keyClicks(dialog->FindEdit(), QStringLiteral("canal"));
        dialog->Find_and_Select_All();
        QVERIFY(dialog->Results().size() >= 3);
        QSet<int> hitGroups;
        for (int hit : dialog->Results()) {
            int group = -1;
            // The headers ascend, so the last one above the hit wins: with headers at 0 and 4, a
            // hit in row 5 belongs to the group at 4.
            for (int header : dialog->HeaderRows())
                if (header < hit)
                    group = header;
            hitGroups.insert(group);
        }
        QVERIFY(hitGroups.size() >= 2);
    } else {
        QCOMPARE(shown.size(), names.size());
    }
    dialog->resize(520, 420);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir()
                                + QStringLiteral("/serverlist_demo_%1.png").arg(kind)));
}

// A plain dialog, not a Recorded one, so Fill sends its type query to the dead service and gets no
// types. The dialog still has to come up, and accepting it must not touch the flags.
void TestXServerListSelectionDialog::deadServiceOpensAnyway()
{
    qmxtest::DeadServiceUser dead;
    m_retrievers.reset(); // the one a guard replaces puts its own predecessor back
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& c) { c.projectID = 1; });
    QList<OSMData> maps;
    OSMData map;
    map.name = QStringLiteral("Streets");
    map.IsDisplayed = 1;
    maps << map;
    XOSMSelectionDialog dialog;
    dialog.RestoreSettings();
    dialog.Fill(maps); // comes back: the client's outage rule bounds the wait
    QVERIFY(dialog.HeaderRows().isEmpty());
    dialog.accept();
    // With no groups the entry has no box to read, so its flag has to stay at 1.
    QCOMPARE(maps.first().IsDisplayed, 1);
}

QMX_TEST_MAIN(TestXServerListSelectionDialog)
#include "tst_xserverlistselectiondialog.moc"
