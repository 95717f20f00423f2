// The control table of the time-series viewers: the id index through
// removals and sorts, each colour cell moving with its site, one pick per burst of
// row changes, held signals and the header clicks that sort or go back to
// the viewer.
#include "charts/xcolorcelldelegate.h"
#include "layers/common/xsiteviewertable.h"
#include "qmxtest.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <memory>

namespace {
// Fill puts the ids in this column and init names it to XSiteViewerTable; the two must agree, as
// ids are read back through SiteId.
constexpr int kIdColumn = 2;

// A site's own colour, so that a colour cell shows whose row it is in.
QColor ColourOf(const QString& id)
{
    // Ids 3 to 40 give red values 15 to 200, all different. An id above 51 would exceed 255 and
    // make the colour invalid, so keep filled ids below that.
    return QColor(id.toInt() * 5, 100, 200);
}

// Rows of (colour cell, style text, id); the ids as numbers so the column
// sorts numerically.
void Fill(XSiteViewerTable& rows, const QStringList& ids)
{
    QTableWidget* table = rows.Table();
    // Held while filling, so that setting the items counts neither as edits nor as a change of
    // row. Reset comes before the loop because setItem needs the row to exist.
    XSiteViewerTable::Hold held(&rows);
    rows.Reset(ids);
    for (int row = 0; row < ids.size(); ++row) {
        table->setItem(row, 0, XColorCellDelegate::NewCell(ColourOf(ids.at(row))));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("style")));
        auto* id = new QTableWidgetItem;
        id->setData(Qt::DisplayRole, ids.at(row).toInt());
        table->setItem(row, kIdColumn, id);
    }
}

// Goes from row to id and back to the row, then compares the colour cell with that id's colour, so
// a stale index and a cell left behind both show. It expects rows made by Fill: an appended row
// has no such colour. A failed QCOMPARE leaves only this helper; the calling test runs on.
void CheckConsistent(const XSiteViewerTable& rows)
{
    QTableWidget* table = rows.Table();
    for (int row = 0; row < table->rowCount(); ++row) {
        QCOMPARE(rows.RowOf(rows.SiteId(row)), row);
        QCOMPARE(XColorCellDelegate::CellColor(table, row, 0), ColourOf(rows.SiteId(row)));
    }
}
} // namespace

class TestXSiteViewerTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removalsKeepTheIndex_data();
    void removalsKeepTheIndex();
    void appendsOnlyNewSitesAtOnce();
    void sortsDescendingFirstAndKeepsTheCurrentRow();
    void styleHeadersGoBackToTheViewer();
    void aBurstOfRowChangesIsOnePick();
    void heldTablesReportNothing();

private:
    std::unique_ptr<QTableWidget> m_table;
    std::unique_ptr<XSiteViewerTable> m_rows;
};

// Qt Test runs this before every test function and every data row, so each starts with 5, 12, 3,
// 40 and 7 in rows 0 to 4.
void TestXSiteViewerTable::init()
{
    m_table = std::make_unique<QTableWidget>(0, 3);
    m_table->setItemDelegateForColumn(0, new XColorCellDelegate(m_table.get()));
    // The list names column 1 as a header whose clicks are reported instead of sorting.
    m_rows = std::make_unique<XSiteViewerTable>(nullptr, kIdColumn, QList<int>{1});
    m_rows->Attach(m_table.get());
    Fill(*m_rows, {QStringLiteral("5"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("40"),
                   QStringLiteral("7")});
}

void TestXSiteViewerTable::cleanup()
{
    // The rows object goes first, while the table it is attached to still exists.
    m_rows.reset();
    m_table.reset();
}

void TestXSiteViewerTable::removalsKeepTheIndex_data()
{
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("one in the middle") << QStringList{"3"} << QStringList{"5", "12", "40", "7"};
    QTest::newRow("a run and a single") << QStringList{"12", "3", "7"} << QStringList{"5", "40"};
    // 99 is not listed and 40 comes twice, yet exactly one row may go.
    QTest::newRow("unknown and repeated ids") << QStringList{"99", "40", "40"} << QStringList{"5", "12", "3", "7"};
    QTest::newRow("all") << QStringList{"7", "5", "40", "3", "12"} << QStringList{};
}

void TestXSiteViewerTable::removalsKeepTheIndex()
{
    QFETCH(QStringList, gone);
    QFETCH(QStringList, left);
    // A single id tests RemoveRow and its result, true once and then false; longer lists test the
    // batch removal.
    if (gone.size() == 1) {
        QVERIFY(m_rows->RemoveRow(gone.first()));
        QVERIFY(!m_rows->RemoveRow(gone.first()));
    } else {
        m_rows->RemoveRows(gone);
    }
    QStringList ids;
    for (int row = 0; row < m_table->rowCount(); ++row)
        ids << m_rows->SiteId(row);
    QCOMPARE(ids, left);
    for (const QString& id : gone)
        QVERIFY(!m_rows->IsListed(id));
    CheckConsistent(*m_rows);
    // A row added afterwards is found at the end.
    const int row = m_rows->AppendRow(QStringLiteral("77"));
    // With 3 removed, four rows are left and 77 lands in row 4. Adding it again yields -1.
    QCOMPARE(row, left.size());
    QCOMPARE(m_rows->AppendRow(QStringLiteral("77")), -1);
}

void TestXSiteViewerTable::appendsOnlyNewSitesAtOnce()
{
    QSignalSpy edits(m_rows.get(), &XSiteViewerTable::cellEdited);
    QStringList added;
    const int first = m_rows->AppendRows({"12", "90", "91", "90"}, &added);
    // 12 is already in row 1 and the second 90 is a repeat, so only 90 and 91 are added, in rows 5
    // and 6. The result is the first new row.
    QCOMPARE(first, 5);
    QCOMPARE(added, (QStringList{"90", "91"}));
    QCOMPARE(m_table->rowCount(), 7);
    QCOMPARE(m_rows->RowOf("90"), 5);
    QCOMPARE(m_rows->RowOf("91"), 6);
    QCOMPARE(m_rows->RowOf("12"), 1);
    QCOMPARE(edits.count(), 0);
}

void TestXSiteViewerTable::sortsDescendingFirstAndKeepsTheCurrentRow()
{
    QVERIFY(m_rows->SelectRow(QStringLiteral("12")));
    QVERIFY(!m_rows->SelectRow(QStringLiteral("12")));
    QSignalSpy picks(m_rows.get(), &XSiteViewerTable::pickRequested);
    for (const bool descending : {true, false}) {
        // Emitting the header's signal stands in for a mouse click. The first gives 40, 12, 7, 5,
        // 3 and the second the reverse, so site 12 moves from row 1 to row 3 and must stay
        // current.
        m_table->horizontalHeader()->sectionClicked(kIdColumn);
        for (int row = 1; row < m_table->rowCount(); ++row) {
            const int above = m_rows->SiteId(row - 1).toInt(), here = m_rows->SiteId(row).toInt();
            QVERIFY(descending ? above > here : above < here);
        }
        QCOMPARE(m_rows->CurrentSiteId(), QStringLiteral("12"));
        CheckConsistent(*m_rows);
    }
    // Reselecting the current row after a sort is no change of row.
    QTest::qWait(400);
    // The one pick is that of the first SelectRow: it is delayed, so the spy made afterwards still
    // sees it.
    QCOMPARE(picks.count(), 1);
}

void TestXSiteViewerTable::styleHeadersGoBackToTheViewer()
{
    QSignalSpy style(m_rows.get(), &XSiteViewerTable::styleHeaderClicked);
    // Rows 0 and 4 hold 5 and 7; a sort either way would put 3 and 40 there.
    const QStringList before = {m_rows->SiteId(0), m_rows->SiteId(4)};
    m_table->horizontalHeader()->sectionClicked(1);
    QCOMPARE(style.count(), 1);
    QCOMPARE(style.first().at(0).toInt(), 1);
    QCOMPARE((QStringList{m_rows->SiteId(0), m_rows->SiteId(4)}), before);
}

void TestXSiteViewerTable::aBurstOfRowChangesIsOnePick()
{
    QSignalSpy picks(m_rows.get(), &XSiteViewerTable::pickRequested);
    for (int row : {1, 3, 4})
        m_table->setCurrentCell(row, kIdColumn);
    // The loop never returns to the event loop, so the three moves end in one pick, of row 4's
    // site 7.
    QTRY_COMPARE(picks.count(), 1);
    QCOMPARE(picks.first().at(0).toString(), QStringLiteral("7"));
    // A click on the current row starts nothing.
    m_rows->RowClicked(4);
    QVERIFY(!m_rows->PickTimer()->isActive());
    m_rows->RowClicked(0);
    QVERIFY(m_rows->PickTimer()->isActive());
}

void TestXSiteViewerTable::heldTablesReportNothing()
{
    QSignalSpy edits(m_rows.get(), &XSiteViewerTable::cellEdited);
    {
        XSiteViewerTable::Hold outer(m_rows.get());
        {
            // The end of the inner hold must not release the outer one.
            XSiteViewerTable::Hold inner(m_rows.get());
        }
        m_table->item(0, 1)->setText(QStringLiteral("held"));
        m_table->setCurrentCell(2, 0);
        QVERIFY(m_rows->Held());
    }
    QCOMPARE(edits.count(), 0);
    // The move to row 2 is not made up for by a late pick once the hold ends.
    QVERIFY(!m_rows->PickTimer()->isActive());
    m_table->item(1, 1)->setText(QStringLiteral("edited"));
    XColorCellDelegate::SetCellColor(m_table.get(), 3, 0, Qt::red);
    // A new text and a new colour each count as one edit, reported with row and column.
    QCOMPARE(edits.count(), 2);
    QCOMPARE(edits.at(0).at(0).toInt(), 1);
    QCOMPARE(edits.at(1).at(0).toInt(), 3);
    QCOMPARE(edits.at(1).at(1).toInt(), 0);
}

QMX_TEST_MAIN(TestXSiteViewerTable)
#include "tst_xsiteviewertable.moc"
