// Property panes: the pane base's layout and refresh, read-only cells,
// sections, value changes gated by readiness, and the combo box that
// reports its cell.
#include "qmxtest.h"

#include "tree/xcombobox.h"
#include "tree/xpropertytablewidget.h"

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
        item(0, 1)->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
        SetCell(1, 0, "Symbol", true, nullptr);
        combo = new XComboBox(this, 1, 1);
        combo->addItems({"Circle", "Square", "Star"});
        setCellWidget(1, 1, combo);
        SetSectionHeader(2, "Legend");
        SetSectionLabel(3, "Width");
        SetCell(3, 1, "20", true, nullptr);
        // Filling a cell before the pane is ready is no change.
        item(0, 1)->setText("filled");
        FinishTable();
    }
    void ShowFeature(QString featureId) override
    {
        shown.append(featureId);
        m_featureId = featureId;
    }
    void ValueChanged(int row, int column) override
    {
        if (!IsReady() || column == 0)
            return;
        changes.append(QStringLiteral("%1,%2").arg(row).arg(column));
    }
    void CellClicked(int row, int column) override
    {
        if (column == 0 && IsSectionHeader(row))
            ToggleSection(row);
    }
    XComboBox* combo = nullptr;
    QStringList shown;
    QStringList changes;
};
} // namespace

class TestXPropertyTableWidget : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void readOnlyCell_data();
    void readOnlyCell();
    void changesBeforeReadyAndInColumnZeroAreIgnored();
    void comboReportsItsCell();
    void refreshShowsTheRememberedFeature();
    void sectionsFold();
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
    pane.setRowCount(5);
    pane.SetCell(4, 1, "text", visible, withIcon ? &icon : nullptr);
    QTableWidgetItem* cell = pane.item(4, 1);
    QCOMPARE(cell->text(), QString("text"));
    QCOMPARE(cell->flags(), Qt::ItemIsEnabled);
    QCOMPARE(cell->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(pane.isRowHidden(4), !visible);
    QCOMPARE(cell->data(Qt::DecorationRole).isValid(), withIcon);
}

void TestXPropertyTableWidget::changesBeforeReadyAndInColumnZeroAreIgnored()
{
    Pane pane;
    // The text set while filling did not arrive.
    QVERIFY(pane.changes.isEmpty());
    pane.item(0, 1)->setText("renamed");
    pane.item(0, 0)->setText("Label");
    QCOMPARE(pane.changes, QStringList{"0,1"});
}

void TestXPropertyTableWidget::comboReportsItsCell()
{
    Pane pane;
    QSignalSpy cells(&pane, &QTableWidget::cellChanged);
    QSignalSpy own(pane.combo, &XComboBox::cellChanged);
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
    QCOMPARE(pane.combo->parentWidget(), pane.viewport());
}

void TestXPropertyTableWidget::refreshShowsTheRememberedFeature()
{
    Pane pane;
    pane.Refresh();
    QCOMPARE(pane.shown, QStringList{QString()});
    pane.ShowFeature("42");
    pane.Refresh();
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
    emit pane.cellClicked(2, 0);
    QVERIFY(!pane.IsSectionOpen(2));
    QVERIFY(pane.isRowHidden(3));
    QVERIFY(!pane.isRowHidden(1));
    QCOMPARE(pane.item(2, 0)->data(Qt::DecorationRole).value<QPixmap>().toImage(),
             QPixmap(":/images/IndicatorClose.png").toImage());
    emit pane.cellClicked(2, 0);
    QVERIFY(pane.IsSectionOpen(2));
    QVERIFY(!pane.isRowHidden(3));
    // A click elsewhere folds nothing.
    emit pane.cellClicked(3, 0);
    QVERIFY(!pane.isRowHidden(3));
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
    QVERIFY(pane.grab().save(qmxtest::TestOutputDir() + "/tree_pane.png"));
}

QMX_TEST_MAIN(TestXPropertyTableWidget)
#include "tst_xpropertytablewidget.moc"
