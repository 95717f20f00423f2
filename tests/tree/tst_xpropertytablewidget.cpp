// Property panes: the pane base's layout and refresh, read-only cells,
// sections, value changes gated by readiness, and the combo box that
// reports its cell.
#include "qmxtest.h"

#include "tree/xcombobox.h"
#include "tree/xpropertytablecells.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xpushbutton.h"

#include <QHeaderView>
#include <QSignalSpy>

namespace {
// A pane of three rows: a name, a choice and a section with one row; it
// records the value changes it handles and the features it was asked for.
class Pane : public XPropertyTableWidget
{
public:
    explicit Pane(QWidget* parent = nullptr) : XPropertyTableWidget(parent)
    {
        SetUpTable(4, "Setting", "Value");
        SetCell(0, 0, "Name", true, nullptr);
        SetCell(0, 1, "wells", true, nullptr);
        // Cells filled through SetCell are enabled but not editable, as readOnlyCell() checks, so
        // the one value meant for typing gets its edit flag here.
        item(0, 1)->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
        SetCell(1, 0, "Symbol", true, nullptr);
        // The combo is told its cell, row 1 and column 1, because it reports those numbers itself.
        // They must match the setCellWidget() call below, or a choice would be recorded for
        // another cell.
        combo = new XComboBox(this, 1, 1);
        combo->addItems({"Circle", "Square", "Star"});
        setCellWidget(1, 1, combo);
        SetSectionHeader(2, "Legend");
        SetSectionLabel(3, "Width");
        SetCell(3, 1, "20", true, nullptr);
        // Filling a cell before the pane is ready is no change.
        item(0, 1)->setText("filled");
        // The pane counts as ready from here on, so filling must come before this call. The tests
        // rely on changes being empty right after construction.
        FinishTable();
    }
    void ShowFeature(QString featureId) override
    {
        shown.append(featureId);
        // Refresh() shows the remembered id again, so an override that did not store it would make
        // a refresh show the wrong feature.
        m_featureId = featureId;
    }
    void ValueChanged(int row, int column) override
    {
        // Column 0 holds labels, so a new text there is not a value change. The readiness check
        // drops what arrives while the table is being filled.
        if (!IsReady() || column == 0)
            return;
        changes.append(QStringLiteral("%1,%2").arg(row).arg(column));
    }
    void CellClicked(int row, int column) override
    {
        // Only a click on the header's first column folds. A click on row 3, inside the section,
        // leaves the rows as they are.
        if (column == 0 && IsSectionHeader(row))
            ToggleSection(row);
    }
    XComboBox* combo = nullptr;
    QStringList shown;
    QStringList changes;
};

// A pane of two sections (headers 0 and 2) whose open flags a data object
// keeps (row 4 is a header without one); with data false there is no data
// object.
class KeptSectionsPane : public XPropertyTableWidget
{
public:
    // The flags are set in the initializer list, before the body calls CloseSections(), because
    // the sections start folded or open by what these flags hold.
    KeptSectionsPane(bool firstOpen, bool secondOpen, bool data = true)
        : XPropertyTableWidget(nullptr), open{firstOpen, secondOpen}, hasData(data)
    {
        SetUpTable(6, "Setting", "Value");
        // Headers 0, 2 and 4 each get one row below them, 1, 3 and 5, so a fold can be checked on
        // the row after its header.
        for (int header : {0, 2, 4}) {
            SetSectionHeader(header, QStringLiteral("Section %1").arg(header));
            SetSectionLabel(header + 1, QStringLiteral("Row %1").arg(header + 1));
        }
        // Called from this class's own body, where a virtual call to Sections() reaches the
        // override below. During the base constructor it would not.
        CloseSections();
        FinishTable();
    }
    QList<Section> Sections() const override
    {
        if (!hasData)
            return {};
        // The entries point into this pane's own array, so a flip through them changes open
        // directly, and they are valid only while the pane lives. Header 4 is left out on purpose.
        return {{0, &open[0]}, {2, &open[1]}};
    }
    void CellClicked(int row, int column) override
    {
        // The rows fold only when a flag was flipped, which keeps the two in step. A click on (0,
        // 0) with both open leaves open[0] false and row 1 hidden; a click on (4, 0) finds no flag
        // and changes neither.
        if (FlipClickedSection(row, column))
            ToggleSection(row);
    }
    using XPropertyTableWidget::CloseSections;
    // Being mutable lets the const Sections() hand out pointers through which the flags can be
    // written.
    mutable bool open[2];
    bool hasData;
};
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class TestXPropertyTableWidget : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void readOnlyCell_data();
    void readOnlyCell();
    void changesBeforeReadyAndInColumnZeroAreIgnored();
    void comboReportsItsCell();
    void buttonReportsEachRelease();
    void toolTipCells_data();
    void toolTipCells();
    void refreshShowsTheRememberedFeature();
    void sectionsFold();
    void keptSectionsStartAsTheirFlagsSay_data();
    void keptSectionsStartAsTheirFlagsSay();
    void clickFlipsOnlyAKeptSectionsFlag_data();
    void clickFlipsOnlyAKeptSectionsFlag();
    void screenshot();
};

void TestXPropertyTableWidget::layout()
{
    Pane pane;
    QCOMPARE(pane.columnCount(), 2);
    QCOMPARE(pane.rowCount(), 4);
    QCOMPARE(pane.columnWidth(0), 130);
    QVERIFY(pane.horizontalHeader()->stretchLastSection());
    QVERIFY(pane.verticalHeader()->isHidden());
    QCOMPARE(pane.horizontalHeaderItem(0)->text(), QString("Setting"));
    QCOMPARE(pane.horizontalHeaderItem(1)->text(), QString("Value"));
    QCOMPARE(pane.editTriggers(), QAbstractItemView::AllEditTriggers);
    QVERIFY(!pane.wordWrap());
    QVERIFY(pane.IsReady());
    // Panes start hidden; a dock shows them.
    QVERIFY(pane.isHidden());
    for (int r = 0; r < pane.rowCount(); ++r)
        QVERIFY(pane.rowHeight(r) >= 26);
    QVERIFY(pane.styleSheet().startsWith("QTableView {font-size: "));
    QVERIFY(pane.styleSheet().contains("QTableView::item {font-size: "));
    // Nothing has called ShowFeature() yet, so there is no id to remember.
    QVERIFY(pane.FeatureId().isEmpty());
    QCOMPARE(pane.ResizeCount(), 0);
}

void TestXPropertyTableWidget::readOnlyCell_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("withIcon");
    QTest::newRow("shown, no icon") << true << false;
    QTest::newRow("hidden") << false << false;
    QTest::newRow("with icon") << true << true;
}

void TestXPropertyTableWidget::readOnlyCell()
{
    QFETCH(bool, visible);
    QFETCH(bool, withIcon);
    Pane pane;
    QPixmap icon(":/images/well.png");
    // The constructor fills rows 0 to 3, so a fifth row gives the test a cell with no earlier
    // item, flags or hidden state.
    pane.setRowCount(5);
    pane.SetCell(4, 1, "text", visible, withIcon ? &icon : nullptr);
    QTableWidgetItem* cell = pane.item(4, 1);
    QCOMPARE(cell->text(), QString("text"));
    // Comparing the whole flag set also rules out a cell that can be selected or edited.
    QCOMPARE(cell->flags(), Qt::ItemIsEnabled);
    QCOMPARE(cell->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Hiding applies to the whole row, not just to the cell that was passed.
    QCOMPARE(pane.isRowHidden(4), !visible);
    QCOMPARE(cell->data(Qt::DecorationRole).isValid(), withIcon);
}

void TestXPropertyTableWidget::changesBeforeReadyAndInColumnZeroAreIgnored()
{
    Pane pane;
    // The text set while filling did not arrive.
    QVERIFY(pane.changes.isEmpty());
    pane.item(0, 1)->setText("renamed");
    // Both edits come after the pane is ready, so only the column keeps this one out of the list.
    pane.item(0, 0)->setText("Label");
    QCOMPARE(pane.changes, QStringList{"0,1"});
}

void TestXPropertyTableWidget::comboReportsItsCell()
{
    Pane pane;
    // One spy watches the combo's own signal and the other the table's, to show that a choice
    // passes from the combo to the table and from there to ValueChanged().
    QSignalSpy cells(&pane, &QTableWidget::cellChanged);
    QSignalSpy own(pane.combo, &XComboBox::cellChanged);
    // Adding entries to an empty combo box selects index 0, so going to 2 is one real change, from
    // Circle to Star.
    pane.combo->setCurrentIndex(2);
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.first(), QVariantList({1, 1}));
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first(), QVariantList({1, 1}));
    QCOMPARE(pane.changes, QStringList{"1,1"});
    // The same entry again is no change.
    pane.combo->setCurrentIndex(2);
    QCOMPARE(own.size(), 1);
    QCOMPARE(pane.combo->Row(), 1);
    QCOMPARE(pane.combo->Column(), 1);
    // setCellWidget() moves the widget into the table's viewport, so its parent is no longer the
    // pane given to its constructor.
    QCOMPARE(pane.combo->parentWidget(), pane.viewport());
}

void TestXPropertyTableWidget::buttonReportsEachRelease()
{
    Pane pane;
    auto* button = new XPushButton(&pane, 3, 1, "Reset");
    // The table takes ownership of the button here, so the test must not delete it.
    pane.setCellWidget(3, 1, button);
    QSignalSpy cells(&pane, &QTableWidget::cellChanged);
    // A press alone is no change; each release is one.
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(cells.size(), 0);
    QTest::mouseRelease(button, Qt::LeftButton);
    // A click is a press and a release. With the release above that makes two reports, not three
    // or four.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.first(), QVariantList({3, 1}));
    QCOMPARE(pane.changes, QStringList({"3,1", "3,1"}));
}

void TestXPropertyTableWidget::toolTipCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hasItem");
    QTest::newRow("a cell of the table") << 3 << true;
    // The pane has rows 0 to 3, so row 9 has no cell. The call must leave item(9, 1) null instead
    // of failing.
    QTest::newRow("a row past the table") << 9 << false;
}

void TestXPropertyTableWidget::toolTipCells()
{
    QFETCH(int, row);
    QFETCH(bool, hasItem);
    Pane pane;
    QPixmap icon(":/images/well.png");
    // The false argument asks for a hidden row, which the last check of this test confirms.
    XPropertyTableCells::SetItemWithToolTip(&pane, row, 1, "value", false, "what it is", &icon);
    QTableWidgetItem* cell = pane.item(row, 1);
    QCOMPARE(cell != nullptr, hasItem);
    if (!cell)
        return;
    QCOMPARE(cell->text(), QString("value"));
    QCOMPARE(cell->toolTip(), QString("what it is"));
    QCOMPARE(cell->flags(), Qt::ItemIsEnabled);
    QVERIFY(cell->data(Qt::DecorationRole).isValid());
    QVERIFY(pane.isRowHidden(row));
}

void TestXPropertyTableWidget::refreshShowsTheRememberedFeature()
{
    Pane pane;
    pane.Refresh();
    // A refresh with nothing remembered still calls ShowFeature(), with an empty id, so the list
    // holds one empty string and is not empty itself.
    QCOMPARE(pane.shown, QStringList{QString()});
    pane.ShowFeature("42");
    pane.Refresh();
    // The second "42" comes from Refresh() repeating the id that the direct call stored.
    QCOMPARE(pane.shown, QStringList({QString(), "42", "42"}));
}

void TestXPropertyTableWidget::sectionsFold()
{
    Pane pane;
    QVERIFY(pane.IsSectionHeader(2));
    QVERIFY(!pane.IsSectionHeader(3));
    QCOMPARE(pane.columnSpan(2, 0), 2);
    QCOMPARE(pane.item(2, 0)->background().color(), QColor(240, 240, 240));
    QVERIFY(pane.IsSectionOpen(2));
    // Emitting the signal stands in for a mouse click, so the test needs no visible window and no
    // pixel positions.
    emit pane.cellClicked(2, 0);
    QVERIFY(!pane.IsSectionOpen(2));
    QVERIFY(pane.isRowHidden(3));
    QVERIFY(!pane.isRowHidden(1));
    // QPixmap has no equality operator, so the icon is compared as an image.
    QCOMPARE(pane.item(2, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage(),
             QPixmap(":/images/IndicatorClose.png").toImage());
    emit pane.cellClicked(2, 0);
    QVERIFY(pane.IsSectionOpen(2));
    QVERIFY(!pane.isRowHidden(3));
    // A click elsewhere folds nothing.
    emit pane.cellClicked(3, 0);
    QVERIFY(!pane.isRowHidden(3));
}

void TestXPropertyTableWidget::keptSectionsStartAsTheirFlagsSay_data()
{
    QTest::addColumn<bool>("firstOpen");
    QTest::addColumn<bool>("secondOpen");
    QTest::newRow("both open") << true << true;
    QTest::newRow("first closed") << false << true;
    QTest::newRow("second closed") << true << false;
    QTest::newRow("both closed") << false << false;
}

void TestXPropertyTableWidget::keptSectionsStartAsTheirFlagsSay()
{
    QFETCH(bool, firstOpen);
    QFETCH(bool, secondOpen);
    KeptSectionsPane pane(firstOpen, secondOpen);
    QCOMPARE(pane.IsSectionOpen(0), firstOpen);
    QCOMPARE(pane.isRowHidden(1), !firstOpen);
    QCOMPARE(pane.IsSectionOpen(2), secondOpen);
    QCOMPARE(pane.isRowHidden(3), !secondOpen);
    // A header without a flag stays open; the flags are not changed.
    QVERIFY(pane.IsSectionOpen(4));
    QCOMPARE(pane.open[0], firstOpen);
    QCOMPARE(pane.open[1], secondOpen);
    // Comparing addresses shows that the pane hands out the flag itself and not a copy of it.
    QCOMPARE(pane.SectionFlag(0), &pane.open[0]);
    QCOMPARE(pane.SectionFlag(2), &pane.open[1]);
    // Row 1 lies inside a section and row 4 is a header without a flag. Both give a null pointer,
    // so callers must check before they read through it.
    QVERIFY(!pane.SectionFlag(1));
    QVERIFY(!pane.SectionFlag(4));
    // Closing again keeps what is closed closed.
    pane.CloseSections();
    // Closing must not work as a blind toggle: with both flags false, a second toggle would open
    // rows 1 and 3 again.
    QCOMPARE(pane.IsSectionOpen(0), firstOpen);
    QCOMPARE(pane.IsSectionOpen(2), secondOpen);
}

void TestXPropertyTableWidget::clickFlipsOnlyAKeptSectionsFlag_data()
{
    QTest::addColumn<bool>("data");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("firstFlips");
    QTest::addColumn<bool>("secondFlips");
    QTest::newRow("first header") << true << 0 << 0 << true << false;
    QTest::newRow("second header") << true << 2 << 0 << false << true;
    QTest::newRow("header's value column") << true << 2 << 1 << false << false;
    QTest::newRow("row inside a section") << true << 1 << 0 << false << false;
    QTest::newRow("header without a flag") << true << 4 << 0 << false << false;
    // With no data object Sections() is empty, so even a click on header 0 finds no flag and folds
    // nothing.
    QTest::newRow("no data object") << false << 0 << 0 << false << false;
}

void TestXPropertyTableWidget::clickFlipsOnlyAKeptSectionsFlag()
{
    QFETCH(bool, data);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, firstFlips);
    QFETCH(bool, secondFlips);
    KeptSectionsPane pane(true, true, data);
    emit pane.cellClicked(row, column);
    // Both flags start true, so a flag that flips is expected to be false and one that does not
    // stays true.
    QCOMPARE(pane.open[0], !firstFlips);
    QCOMPARE(pane.open[1], !secondFlips);
    QCOMPARE(pane.IsSectionOpen(0), !firstFlips);
    QCOMPARE(pane.IsSectionOpen(2), !secondFlips);
    QVERIFY(pane.IsSectionOpen(4));
    // A second click on a kept header flips it back.
    emit pane.cellClicked(row, column);
    // This holds for every data row: a flipped flag has gone from true to false and back, and the
    // others never moved.
    QVERIFY(pane.open[0] && pane.open[1]);
    QVERIFY(pane.IsSectionOpen(0) && pane.IsSectionOpen(2));
}

void TestXPropertyTableWidget::screenshot()
{
    Pane pane;
    pane.resize(300, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // Resizing fits the rows; with no scroll bar the count stays 0.
    pane.SectionResized();
    QCOMPARE(pane.ResizeCount(), 0);
    // save() returns false when the picture cannot be written, so an unusable output folder fails
    // the test.
    QVERIFY(pane.grab().save(qmxtest::TestOutputDir() + "/tree_pane.png"));
}

QMX_TEST_MAIN(TestXPropertyTableWidget)
#include "tst_xpropertytablewidget.moc"
