// A well collection's attribute table under Xvfb, 10,000 wells: the
// collection's command opens one window and reuses it, the row of the
// collection's well is selected, a pick on the map selects its row whatever
// the sort, a row made current picks its well on the map, and closing
// releases the window; the rows open sorted by id, number columns sort by
// value, and titles and values fit their columns.
#include "charts/attributetabledialog.h"
#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/zstationdata.h"
#include "map/attributetablemodel.h"
#include "map/xattributetableproxymodel.h"
#include "map/xmapstate.h"
#include "qmxtest.h"
#include "tree/xtreestate.h"
#include "wellsfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using wellstest::Add;
using wellstest::Well;

namespace {
// Ids run from 1 to this number, so it is the row count, the highest id and the base for the count
// of wells without a depth: 10000 / 7 = 1428.
constexpr int kWells = 10000;

// Takes the place of the tree state while it lives: the constructor keeps what Install returned
// and the destructor installs that again, so nested instances must end in reverse order. Messages
// collect in log for comparison.
class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    QStringList log;

private:
    XTreeState* m_previous = nullptr;
};

// Wells 1 .. 10,000 on a grid, each shown; longitude grows with the id.
ZStationData* Collection()
{
    auto* data = new ZStationData;
    data->name = QStringLiteral("Valley");
    for (int id = 1; id <= kWells; ++id) {
        // Well 250 gets 50 * 500 = 25000 and 2 * 500 = 1000; 250 / 100 is a whole-number division.
        WellData well = Well(id, (id % 100) * 500.0, (id / 100) * 500.0);
        well.Longitude = -120.0 + id * 1e-4;
        well.Latitude = 36.0 + (id % 100) * 1e-3;
        // Elevations and depths of several lengths; every seventh well has
        // no depth.
        well.GroundSurfaceElevation = 3.5 + (id * 7919) % 4000 * 0.75;
        well.ReferencePointElevation = well.GroundSurfaceElevation + 1.25;
        // The largest product, 10000 * 104729 = 1047290000, still fits a 32-bit int; many more
        // wells would overflow it. The value -999999 stands for no depth, and numbersSortByValue
        // expects an empty cell for it.
        well.WellDepth = id % 7 == 0 ? -999999.0 : 20.0 + (id * 104729) % 1500 * 0.5;
        Add(*data, well);
    }
    return data;
}

// The view's current row is a row of the proxy, so the id is read from column 0 of the proxy and
// stays right under any sort order.
QString CurrentId(AttributeTableDialog* table)
{
    const QModelIndex current = table->Table()->currentIndex();
    return table->ProxyModel()->index(current.row(), 0).data(Qt::EditRole).toString();
}
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so window, sort order
// and pick start anew every time.
class TestWellAttributeTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openedOnceBySelectedWell();
    void mapPickSelectsItsRow_data();
    void mapPickSelectsItsRow();
    void rowPicksItsWellOnTheMap();
    void closingReleasesTheWindow();
    void opensSortedById();
    void numbersSortByValue_data();
    void numbersSortByValue();
    void titlesAndValuesFit();

private:
    AttributeTableDialog* Open();
    // Members are destroyed in reverse order of declaration, so the item goes before the two
    // states, the same order that cleanup follows.
    std::unique_ptr<wellstest::State> m_state;
    std::unique_ptr<TreeState> m_tree;
    std::unique_ptr<XStationItem> m_item;
};

void TestWellAttributeTable::init()
{
    QFile::remove(XSettings::FilePath());
    m_state.reset(new wellstest::State);
    m_tree.reset(new TreeState);
    // The map's pick lives outside this fixture and would otherwise carry over from the test
    // before.
    XMapState::Get()->pickedFeatureID.clear();
    XMapState::Get()->pickedOwner = nullptr;
    m_item.reset(new XStationItem(nullptr, Collection(), QStringLiteral("Valley"), true));
}

void TestWellAttributeTable::cleanup()
{
    // The item goes first, while the states it was made under still stand; the window registry is
    // then emptied so that the next test finds no entry in it.
    m_item.reset();
    XStationWindows::Windows() = XStationWindows::Registry();
    m_tree.reset();
    m_state.reset();
}

// Runs the collection's command and then asks the item for its window. The result is null if there
// is no such window or if it is not on screen within 30 seconds, so callers check it before use.
AttributeTableDialog* TestWellAttributeTable::Open()
{
    m_item->OpenAttributeTableSlot();
    auto* table = qobject_cast<AttributeTableDialog*>(m_item->AttributeTable());
    if (table && !QTest::qWaitForWindowExposed(table, 30000))
        return nullptr;
    return table;
}

void TestWellAttributeTable::openedOnceBySelectedWell()
{
    m_item->SetContextWellID(QStringLiteral("4321"));
    AttributeTableDialog* table = Open();
    QVERIFY(table);
    QVERIFY(table->isVisible());
    QCOMPARE(table->windowTitle(), QStringLiteral("Well Attributes [Valley]"));
    QVERIFY(table->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(table->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(table->windowModality(), Qt::NonModal);
    QCOMPARE(table->CountLabel()->text(), QStringLiteral("Number of records = 10000"));
    QCOMPARE(table->Table()->model()->rowCount(), kWells);
    QCOMPARE(CurrentId(table), QStringLiteral("4321"));
    // Compared before the second Open, so the list holds the entry of one command only.
    QCOMPARE(m_tree->log, QStringList{"XStationItem::OpenAttributeTable"});
    table->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/wellattributetable.png"));

    // Asked again: the same window, now on the collection's next well.
    m_item->SetContextWellID(QStringLiteral("17"));
    // Equal pointers show that the second command made no new window.
    QCOMPARE(Open(), table);
    QCOMPARE(CurrentId(table), QStringLiteral("17"));
}

void TestWellAttributeTable::mapPickSelectsItsRow_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("id");
    // A sort column of -1 skips sortByColumn, so this row runs on the order the table opens with,
    // which opensSortedById finds to be by id.
    QTest::newRow("unsorted") << -1 << 0 << "2500";
    QTest::newRow("by name, descending") << 2 << int(Qt::DescendingOrder) << "77";
    QTest::newRow("by longitude") << 3 << int(Qt::AscendingOrder) << "9999";
}

void TestWellAttributeTable::mapPickSelectsItsRow()
{
    QFETCH(int, sortColumn);
    QFETCH(int, order);
    QFETCH(QString, id);
    AttributeTableDialog* table = Open();
    QVERIFY(table);
    if (sortColumn >= 0)
        table->Table()->sortByColumn(sortColumn, Qt::SortOrder(order));
    // What a pick on the map runs.
    m_item->FeaturePicked(id);
    QCOMPARE(CurrentId(table), id);
    // selectedRows looks at column 0 unless told otherwise, so the data read from its first index
    // is the well id.
    const QModelIndexList rows = table->Table()->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().data(Qt::EditRole).toString(), id);
    // The pick came from the map: nothing goes back to it.
    QVERIFY(!table->UpdateTimer()->isActive());
}

void TestWellAttributeTable::rowPicksItsWellOnTheMap()
{
    AttributeTableDialog* table = Open();
    QVERIFY(table);
    // In descending order row 0 holds well 10000 and row 5 holds well 9995, which is the kWells -
    // 5 expected below.
    table->Table()->sortByColumn(0, Qt::DescendingOrder);
    // The spy starts after the sort, so it counts what the row changes below cause. These five
    // follow each other without a return to the event loop, and one signal, for the last row, must
    // come of them.
    QSignalSpy wells(m_item.get(), &XStationItem::WellPickedSignal);
    for (int row = 1; row <= 5; ++row)
        table->Table()->setCurrentIndex(table->ProxyModel()->index(row, 2));
    const QString id = CurrentId(table);
    QCOMPARE(id, QString::number(kWells - 5));
    QVERIFY(wells.wait(30000));
    QCOMPARE(wells.size(), 1);
    QCOMPARE(wells.first().at(0).toInt(), kWells - 5);
    QCOMPARE(wells.first().at(1).toInt(), -1);
    // The collection's pick, which the map draws highlighted.
    QCOMPARE(m_item->PickedWellID(), id);
    QCOMPARE(XMapState::Get()->pickedFeatureID, id);
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(m_item->StationVisual()));
    // The pick handed back to the table leaves the row as it was.
    QCOMPARE(CurrentId(table), id);
    QVERIFY(!table->UpdateTimer()->isActive());
}

void TestWellAttributeTable::closingReleasesTheWindow()
{
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    QPointer<AttributeTableDialog> table = Open();
    QVERIFY(table);
    table->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    // The item lets go of the window at once, but the window itself may be deleted later from the
    // event loop, hence the wait in the next check.
    QVERIFY(!m_item->AttributeTable());
    QTRY_VERIFY_WITH_TIMEOUT(table.isNull(), 30000);
    // Opened again: a new window, built afresh.
    AttributeTableDialog* again = Open();
    QVERIFY(again);
    QCOMPARE(again->CountLabel()->text(), QStringLiteral("Number of records = 10000"));
    // Closed with the window's button.
    table = again;
    again->close();
    QVERIFY(!m_item->AttributeTable());
    QTRY_VERIFY_WITH_TIMEOUT(table.isNull(), 30000);
}

void TestWellAttributeTable::opensSortedById()
{
    AttributeTableDialog* table = Open();
    QVERIFY(table);
    QHeaderView* header = table->Table()->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QStringList first;
    for (int r = 0; r < 4; ++r)
        first << table->ProxyModel()->index(r, 0).data().toString();
    // Sorting the ids as text would give 1, 10, 100, 1000 here.
    QCOMPARE(first, (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(table->ProxyModel()->index(kWells - 1, 0).data().toString(), QString::number(kWells));
}

void TestWellAttributeTable::numbersSortByValue_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("well id") << "Well ID";
    QTest::newRow("ground surface elevation") << "Ground Surface\nElevation [ft]";
    QTest::newRow("reference point elevation") << "Reference Point\nElevation [ft]";
    QTest::newRow("well depth, some missing") << "Well\nDepth [ft]";
    QTest::newRow("latitude") << "Latitude";
}

void TestWellAttributeTable::numbersSortByValue()
{
    QFETCH(QString, title);
    AttributeTableDialog* table = Open();
    QVERIFY(table);
    QAbstractItemModel* rows = table->ProxyModel();
    int column = -1;
    for (int c = 0; c < rows->columnCount(); ++c)
        if (rows->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    QVERIFY2(column >= 0, qPrintable(title));
    QHeaderView* header = table->Table()->horizontalHeader();
    // Fixed widths keep the click position worked out below on the title: a press cannot turn into
    // a resize.
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The column may lie outside the visible part of the table, and the click must land inside the
    // header's viewport.
    table->Table()->scrollTo(rows->index(0, column));
    // Two clicks on one title give both directions. Which comes first is not assumed but read from
    // the sort indicator after each click.
    for (int click = 0; click < 2; ++click) {
        // A click on the title, as the user sorts.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), column);
        const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
        int missing = 0;
        double previous = 0;
        bool any = false;
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QString text = rows->index(r, column).data().toString();
            if (text.isEmpty()) {
                // Wells without a value come first going up, last going down.
                QVERIFY2(ascending ? !any : true, qPrintable(QString::number(r)));
                ++missing;
                continue;
            }
            // Going down, a value after an empty cell means that the empty cells were not last.
            QVERIFY2(ascending || missing == 0, qPrintable(QString::number(r)));
            bool ok = false;
            const double value = text.toDouble(&ok);
            QVERIFY2(ok, qPrintable(text));
            if (any)
                QVERIFY2(ascending ? previous <= value : previous >= value,
                         qPrintable(QStringLiteral("row %1: %2 after %3").arg(r).arg(text).arg(previous)));
            previous = value;
            any = true;
        }
        QVERIFY(any);
        // The line break in the prefix matters: it matches the depth title but not "Well ID". Only
        // depths are missing, for 10000 / 7 = 1428 wells.
        QCOMPARE(missing, title.startsWith(QLatin1String("Well\n")) ? kWells / 7 : 0);
    }
}

void TestWellAttributeTable::titlesAndValuesFit()
{
    AttributeTableDialog* table = Open();
    QVERIFY(table);
    XTableView* view = table->Table();
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView. The call
    // through this base pointer still reaches the table's own version, as the method is virtual.
    const QAbstractItemView* cells = view;
    QHeaderView* header = view->horizontalHeader();
    // What the layer gives and what the user sees at the default size.
    for (int c = 0; c < header->count(); ++c) {
        // A hidden section has size 0 and would fail both width checks.
        if (header->isSectionHidden(c) || c == header->count() - 1)
            continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                 qPrintable(QStringLiteral("title \"%1\": %2 wide, needs %3")
                                .arg(title)
                                .arg(header->sectionSize(c))
                                .arg(header->sectionSizeHint(c))));
        QVERIFY2(header->sectionSize(c) >= cells->sizeHintForColumn(c),
                 qPrintable(QStringLiteral("values of \"%1\": %2 wide, need %3")
                                .arg(title)
                                .arg(header->sectionSize(c))
                                .arg(cells->sizeHintForColumn(c))));
    }
    // Two-line titles show both lines.
    QVERIFY(header->height() >= header->sizeHint().height());
    const QFontMetrics metrics(header->font());
    // The header's size hint alone could be met by a header of one line, so the height is also
    // held against two lines of its font.
    QVERIFY(header->height() >= 2 * metrics.height());
    table->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/wellattributetable-default-size.png"));
}

QMX_TEST_MAIN(TestWellAttributeTable)
#include "tst_wellattributetable.moc"
