// The control tables' colour cells: the swatch drawn in the cell, the
// picker opened over it by a click, F2 or Space (and by nothing else), the
// colour chosen in its grid or its colour dialog reported as the table's
// cell change once, the picker kept while its grid takes the focus, and a
// dismissed grid changing nothing.
#include "charts/colorpickerbutton.h"
#include "charts/colorpickeritem.h"
#include "charts/colorpickerpopup.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorcelldelegate.h"
#include "qmxcolorcell.h"
#include "qmxtest.h"

#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTableWidget>

#include <memory>

namespace {
const QColor kShown(10, 120, 230);

// A table of five rows with colour cells in column 1, row 3 showing kShown.
std::unique_ptr<QTableWidget> Table()
{
    auto table = std::make_unique<QTableWidget>(5, 3);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setItemDelegateForColumn(1, new XColorCellDelegate(table.get()));
    for (int row = 0; row < 5; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        table->setItem(row, 1, XColorCellDelegate::NewCell(row == 3 ? kShown : QColor(Qt::black)));
    }
    table->resize(400, 250);
    table->show();
    return table;
}

XColorCellDelegate* Delegate(QTableWidget* table)
{
    return qobject_cast<XColorCellDelegate*>(table->itemDelegateForColumn(1));
}
} // namespace

class TestXColorCellDelegate : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void drawsTheColour();
    void opensAndChooses_data();
    void opensAndChooses();
    void currentCellAndOtherKeysOpenNothing();
    void gridTakingTheFocusKeepsThePicker();
    void dismissedGridChangesNothing();
    void colourDialogColour();
};

void TestXColorCellDelegate::cleanup()
{
    qmxtest::DisarmWhenShown();
}

void TestXColorCellDelegate::drawsTheColour()
{
    auto table = Table();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QRect cell = table->visualItemRect(table->item(3, 1));
    const QImage image = table->viewport()->grab().toImage();
    QCOMPARE(QColor(image.pixel(cell.center())), kShown);
    // Not the cell's whole face: the swatch is framed by the button.
    QVERIFY(QColor(image.pixel(cell.left() + 1, cell.center().y())) != kShown);
    QCOMPARE(XColorCellDelegate::CellColor(table.get(), 3, 1), kShown);
    QVERIFY(!XColorCellDelegate::CellColor(table.get(), 3, 0).isValid());
    QVERIFY(!XColorCellDelegate::CellColor(table.get(), 9, 1).isValid());
}

void TestXColorCellDelegate::opensAndChooses_data()
{
    QTest::addColumn<int>("key"); // 0: a click
    QTest::newRow("click") << 0;
    QTest::newRow("F2") << int(Qt::Key_F2);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestXColorCellDelegate::opensAndChooses()
{
    QFETCH(int, key);
    auto table = Table();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QSignalSpy changed(table.get(), &QTableWidget::cellChanged);
    QSignalSpy clicked(table.get(), &QTableWidget::cellClicked);
    QtColorPicker* picker = nullptr;
    if (key == 0) {
        picker = qmxtest::OpenColourCell(table.get(), 3, 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0), (QList<QVariant>{3, 1}));
    } else {
        table->setFocus();
        table->setCurrentCell(3, 1);
        QTest::keyClick(table.get(), Qt::Key(key));
        QTRY_VERIFY(Delegate(table.get())->Editor() && Delegate(table.get())->Editor()->Popup()->isVisible());
        picker = Delegate(table.get())->Editor();
    }
    QVERIFY(picker);
    // Over the cell, showing its colour, nothing changed yet.
    QCOMPARE(picker->geometry(), table->visualItemRect(table->item(3, 1)));
    QCOMPARE(picker->currentColor(), kShown);
    QCOMPARE(changed.count(), 0);

    QTest::mouseClick(picker->Popup()->FindItem(Qt::darkGreen), Qt::LeftButton);
    QCOMPARE(XColorCellDelegate::CellColor(table.get(), 3, 1), QColor(Qt::darkGreen));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QList<QVariant>{3, 1}));
    // The picker goes; the cell draws the new colour.
    QTRY_VERIFY(!Delegate(table.get())->Editor());
    QCOMPARE(changed.count(), 1);
    for (int row = 0; row < 5; ++row)
        if (row != 3)
            QCOMPARE(XColorCellDelegate::CellColor(table.get(), row, 1), QColor(Qt::black));
    QTRY_COMPARE(QColor(table->viewport()->grab().toImage().pixel(table->visualItemRect(table->item(3, 1)).center())),
                 QColor(Qt::darkGreen));
}

void TestXColorCellDelegate::currentCellAndOtherKeysOpenNothing()
{
    auto table = Table();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    table->setFocus();
    table->setCurrentCell(2, 1);
    table->setCurrentCell(3, 1);
    QTest::keyClick(table.get(), Qt::Key_A);
    QTest::keyClick(table.get(), Qt::Key_Down);
    QCoreApplication::processEvents();
    QVERIFY(!Delegate(table.get())->Editor());
    QCOMPARE(table->currentRow(), 4);
    // Setting a colour from the program is a change of the cell too.
    QSignalSpy changed(table.get(), &QTableWidget::cellChanged);
    XColorCellDelegate::SetCellColor(table.get(), 0, 1, Qt::red);
    XColorCellDelegate::SetCellColor(table.get(), 0, 1, Qt::red);
    QCOMPARE(changed.count(), 1);
    XColorCellDelegate::SetCellColor(table.get(), 1, 2, Qt::blue);
    QCOMPARE(XColorCellDelegate::CellColor(table.get(), 1, 2), QColor(Qt::blue));
}

void TestXColorCellDelegate::gridTakingTheFocusKeepsThePicker()
{
    auto table = Table();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QSignalSpy changed(table.get(), &QTableWidget::cellChanged);
    QtColorPicker* picker = qmxtest::OpenColourCell(table.get(), 2, 1);
    QVERIFY(picker);
    // On a window system the grid's window takes the focus: the picker
    // hears of the focus leaving before any widget of the grid has it.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(picker, &out);
    QCoreApplication::processEvents();
    QCOMPARE(Delegate(table.get())->Editor(), picker);
    QVERIFY(picker->Popup()->isVisible());
    QTest::mouseClick(picker->Popup()->FindItem(Qt::red), Qt::LeftButton);
    QCOMPARE(XColorCellDelegate::CellColor(table.get(), 2, 1), QColor(Qt::red));
    QCOMPARE(changed.count(), 1);
    QTRY_VERIFY(!Delegate(table.get())->Editor());
}

void TestXColorCellDelegate::dismissedGridChangesNothing()
{
    auto table = Table();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QSignalSpy changed(table.get(), &QTableWidget::cellChanged);
    QtColorPicker* picker = qmxtest::OpenColourCell(table.get(), 3, 1);
    QVERIFY(picker);
    QTest::keyClick(picker->Popup(), Qt::Key_Escape);
    QTRY_VERIFY(!Delegate(table.get())->Editor());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(XColorCellDelegate::CellColor(table.get(), 3, 1), kShown);
    // It opens again.
    QVERIFY(qmxtest::OpenColourCell(table.get(), 3, 1));
}

void TestXColorCellDelegate::colourDialogColour()
{
    auto table = Table();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    QSignalSpy changed(table.get(), &QTableWidget::cellChanged);
    QVERIFY(qmxtest::ChooseCellColour(table.get(), 1, 1, QColor(200, 30, 40)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QList<QVariant>{1, 1}));
    QTRY_VERIFY(!Delegate(table.get())->Editor());
    QCOMPARE(XColorCellDelegate::CellColor(table.get(), 1, 1), QColor(200, 30, 40));
}

QMX_TEST_MAIN(TestXColorCellDelegate)
#include "tst_xcolorcelldelegate.moc"
