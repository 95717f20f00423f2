// The viewers' table pieces: the on/off item, the symbol combo delegate, the
// row-colour delegate, the data table view, the control table's centred
// icons, and the symbol lookup.
#include "charts/comboboxdelegate.h"
#include "charts/getsymbolstyle.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "qmxtest.h"
#include "tree/qint32item.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>

namespace {
// The symbol column as the viewers fill it: each text stored with a value
// that differs from its position, so that a test tells the two apart.
void FillSymbols(ComboBoxDelegate* delegate, int storedFactor = 1)
{
    // The default factor of 1 makes stored value and position equal. A factor of 10 separates
    // them: "Square" at position 2 is then stored as 20.
    const QStringList texts = SymbolComboTexts();
    for (int i = 0; i < texts.size(); ++i)
        delegate->entries.append(qMakePair(QVariant(texts.at(i)), QVariant(i * storedFactor)));
}

// The bounding box of the pixels of one colour in an image.
QRect PixelsOf(const QImage& image, QColor color)
{
    // The box starts out null, and uniting a null rectangle with another gives the other, so the
    // first match sets it. Without a match it stays null, which callers can detect with isValid().
    // The comparison is exact, so blended edge pixels do not count.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Reads the display texts in the model's own row order, so a sort that rearranges the model shows
// up directly in the returned list.
QStringList Column(const QAbstractItemModel& model, int column)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values << model.index(r, column).data().toString();
    return values;
}
} // namespace

// Each test builds its own items, models and widgets, so none depends on another having run. A
// slot ending in _data supplies the rows for the slot of the same name without the ending, which
// runs once per row.
class TestViewerTableItems : public QObject
{
    Q_OBJECT
private slots:
    void int32ItemRoles_data();
    void int32ItemRoles();
    void int32ItemSetData_data();
    void int32ItemSetData();
    void int32ItemKeepsOtherRolesHidden();
    void int32ItemToggledBySpace();
    void int32ItemSortsOffFirst();

    void comboEditorShowsCellValue();
    void comboChoiceCommitsAtOnce();
    void comboDisplayText_data();
    void comboDisplayText();

    void rowColourShowsUnderSelection();

    void tableViewReportsRealCellChanges();
    void tableViewIgnoresInvalidIndexes();
    void tableViewSortsOnHeaderClick();

    void tableWidgetCentresIcons();

    void symbolStyle_data();
    void symbolStyle();
};

void TestViewerTableItems::int32ItemRoles_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("checkState");
    QTest::newRow("off, no text") << 0 << QString() << QString() << int(Qt::Unchecked);
    // On starts at 1, so a negative number counts as off, just like 0.
    QTest::newRow("negative") << -3 << QString() << QString() << int(Qt::Unchecked);
    // An item that is on but has no text displays a single blank, while one that is off displays
    // nothing. An empty string orders before a blank, which agrees with the order
    // int32ItemSortsOffFirst() expects.
    QTest::newRow("one") << 1 << QString() << QStringLiteral(" ") << int(Qt::Checked);
    QTest::newRow("five, no text") << 5 << QString() << QStringLiteral(" ") << int(Qt::Checked);
    QTest::newRow("text, off") << 0 << QStringLiteral("W-1") << QStringLiteral("W-1") << int(Qt::Unchecked);
    QTest::newRow("text, on") << 2 << QStringLiteral("W-1") << QStringLiteral("W-1") << int(Qt::Checked);
}

void TestViewerTableItems::int32ItemRoles()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(int, checkState);
    const QInt32Item item(value, text);
    QCOMPARE(item.data(Qt::DisplayRole).toString(), display);
    // text() and checkState() are Qt's convenience getters over data(), so they must give the same
    // answers as the roles read directly.
    QCOMPARE(item.text(), display);
    QCOMPARE(item.data(Qt::EditRole).toInt(), value);
    QCOMPARE(item.data(Qt::CheckStateRole).toInt(), checkState);
    QCOMPARE(int(item.checkState()), checkState);
    // 0 is QTableWidgetItem::Type, so the item cannot be told from a plain one by its type().
    QCOMPARE(item.type(), 0);
}

void TestViewerTableItems::int32ItemSetData_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("checked") << 0 << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked)) << 1;
    // As numbers, Qt::PartiallyChecked is 1 and Qt::Checked is 2, so the raw state is not what
    // gets stored: 2 becomes 1 in the row above, and 1 becomes 0 here, even from a start of 4.
    QTest::newRow("partially checked") << 4 << int(Qt::CheckStateRole) << QVariant(int(Qt::PartiallyChecked)) << 0;
    QTest::newRow("unchecked") << 4 << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << 0;
    QTest::newRow("edit") << 0 << int(Qt::EditRole) << QVariant(7) << 7;
    QTest::newRow("edit to off") << 3 << int(Qt::EditRole) << QVariant(0) << 0;
    // Writing a text to the display role must leave the number alone, so the 3 survives and the
    // item stays on.
    QTest::newRow("display role changes nothing") << 3 << int(Qt::DisplayRole) << QVariant(QStringLiteral("x")) << 3;
}

void TestViewerTableItems::int32ItemSetData()
{
    QFETCH(int, start);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QInt32Item item(start, QString());
    item.setData(role, value);
    QCOMPARE(item.data(Qt::EditRole).toInt(), expected);
    // The check state follows from the number after each write, whichever role was written, with
    // the same threshold of 1 as in int32ItemRoles().
    QCOMPARE(item.data(Qt::CheckStateRole).toInt(), expected >= 1 ? int(Qt::Checked) : int(Qt::Unchecked));
    // The base keeps what was set, too.
    QCOMPARE(item.QTableWidgetItem::data(role), value);
}

void TestViewerTableItems::int32ItemKeepsOtherRolesHidden()
{
    QInt32Item item(1, QString());
    item.setToolTip(QStringLiteral("tip"));
    item.setBackground(Qt::red);
    // The item's own data() answers these roles with an invalid value although they were set. The
    // qualified QTableWidgetItem::data() call below bypasses the override and finds the tool tip
    // still stored in the base.
    QVERIFY(!item.data(Qt::ToolTipRole).isValid());
    QVERIFY(!item.data(Qt::BackgroundRole).isValid());
    QCOMPARE(item.QTableWidgetItem::data(Qt::ToolTipRole).toString(), QStringLiteral("tip"));
    QCOMPARE(item.data(Qt::EditRole).toInt(), 1);
}

void TestViewerTableItems::int32ItemToggledBySpace()
{
    QTableWidget table(1, 1);
    auto* item = new QInt32Item(0, QString());
    // Space toggles a cell only if its item is enabled and user-checkable. Leaving out the
    // editable flag keeps the key from having a text editor to open.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    table.setItem(0, 0, item);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setCurrentCell(0, 0);
    // The spy is created after the current cell is set, so it counts only what the key presses
    // cause.
    QSignalSpy changed(table.model(), &QAbstractItemModel::dataChanged);
    QTest::keyClick(table.viewport(), Qt::Key_Space);
    QCOMPARE(item->data(Qt::EditRole).toInt(), 1);
    QCOMPARE(item->checkState(), Qt::Checked);
    QTest::keyClick(table.viewport(), Qt::Key_Space);
    QCOMPARE(item->data(Qt::EditRole).toInt(), 0);
    // Two presses, two signals: each toggle must report exactly one change, or listeners would
    // react twice to a single press.
    QCOMPARE(changed.count(), 2);
}

void TestViewerTableItems::int32ItemSortsOffFirst()
{
    QTableWidget table(4, 2);
    const QList<int> values{1, 0, 5, 0};
    for (int r = 0; r < values.size(); ++r) {
        table.setItem(r, 0, new QInt32Item(values.at(r), QString()));
        table.setItem(r, 1, new QTableWidgetItem(QStringLiteral("W-%1").arg(r)));
    }
    table.sortItems(0, Qt::AscendingOrder);
    QStringList onOff;
    // The values are reduced to on or off before comparing, because 1 and 5 both count as on and
    // the test makes no claim about their order among themselves.
    for (int r = 0; r < table.rowCount(); ++r)
        onOff << QString::number(table.item(r, 0)->data(Qt::EditRole).toInt() >= 1);
    QCOMPARE(onOff, (QStringList{"0", "0", "1", "1"}));
    // Items with texts sort by their texts.
    QTableWidget named(3, 1);
    // The states are mixed so that text and state disagree. Sorting by state alone could leave W-3
    // ahead of W-2, since both are on; the expected order puts W-2 first.
    named.setItem(0, 0, new QInt32Item(1, QStringLiteral("W-3")));
    named.setItem(1, 0, new QInt32Item(0, QStringLiteral("W-1")));
    named.setItem(2, 0, new QInt32Item(1, QStringLiteral("W-2")));
    named.sortItems(0, Qt::AscendingOrder);
    QCOMPARE(Column(*named.model(), 0), (QStringList{"W-1", "W-2", "W-3"}));
}

void TestViewerTableItems::comboEditorShowsCellValue()
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), 3, Qt::EditRole);
    model.setData(model.index(1, 0), 0, Qt::EditRole);
    XTableView view;
    // A view does not take ownership of its delegates, so the parent given here is what deletes
    // this one.
    auto* delegate = new ComboBoxDelegate(&view);
    FillSymbols(delegate);
    view.setItemDelegateForColumn(0, delegate);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.setCurrentIndex(model.index(0, 0));
    view.edit(model.index(0, 0));
    // A QPointer turns null when its widget is deleted, which lets the checks below tell an open
    // editor from one that has closed.
    QPointer<QComboBox> combo = delegate->Editor();
    QVERIFY(combo);
    QCOMPARE(combo->count(), 9);
    QCOMPARE(combo->itemText(7), QStringLiteral("Downward Triangle"));
    QCOMPARE(combo->itemData(7, Qt::UserRole).toInt(), 7);
    QCOMPARE(combo->itemData(7, Qt::SizeHintRole).toSize(), QSize(100, 20));
    // This height belongs to the combo and not to the row, so the geometry checks further down
    // compare only the top left corner and the width with the cell.
    QCOMPARE(combo->height(), 24);
    QCOMPARE(combo->currentIndex(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("Diamond"));
    // Showing the cell's value is no choice: the editor stays open.
    QCoreApplication::processEvents();
    // A view disposes of a closed editor with deleteLater(), and processEvents() alone need not
    // carry that out here. Sending the deferred deletions explicitly makes a wrongly closed editor
    // really disappear, so that the QPointer check can fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(combo);
    QVERIFY(combo->isVisible());
    QCOMPARE(view.indexWidget(model.index(0, 0)), combo.data());
    // The cell's place, at the combo's own fixed height.
    const QRect cell = view.visualRect(model.index(0, 0));
    QCOMPARE(combo->geometry().topLeft(), cell.topLeft());
    QCOMPARE(combo->width(), cell.width());

    // The model changing under the open editor (a refresh) moves the combo
    // along; it is no choice of the user's, so the editor stays open.
    model.setData(model.index(0, 0), 5, Qt::EditRole);
    // The view answers a change of the edited cell by having the delegate load the editor again,
    // so the combo goes from position 3 to 5 without any key or click.
    QCOMPARE(combo->currentIndex(), 5);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(combo);
    QCOMPARE(view.indexWidget(model.index(0, 0)), combo.data());
}

void TestViewerTableItems::comboChoiceCommitsAtOnce()
{
    QStandardItemModel model(3, 1);
    // All three rows start at 1, which opens the combo on position 1, "Circle". One Down key moves
    // it to position 2, whose entry stores 2 * 10 = 20, so a written 2 would reveal that the
    // position was used.
    for (int r = 0; r < 3; ++r)
        model.setData(model.index(r, 0), 1, Qt::EditRole);
    XTableView view;
    auto* delegate = new ComboBoxDelegate(&view);
    FillSymbols(delegate, 10); // stored values 0, 10, 20, ...
    view.setItemDelegateForColumn(0, delegate);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex cell = model.index(1, 0);
    view.setCurrentIndex(cell);
    view.edit(cell);
    QPointer<QComboBox> combo = delegate->Editor();
    QVERIFY(combo);
    QTest::keyClick(combo, Qt::Key_Down); // "Circle" -> "Square"
    // Written at once, the stored value rather than the position, and the
    // editor closed without leaving the cell.
    QCOMPARE(model.data(cell, Qt::EditRole).toInt(), 20);
    // The row above still holds its 1, so the choice was written to the edited cell and not to its
    // neighbour.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toInt(), 1);
    // The editor is deleted later from the event loop, so the check has to be retried while events
    // run. The value above is compared without waiting, because the commit must already have
    // happened.
    QTRY_VERIFY(!combo);
    QCOMPARE(view.currentIndex(), cell);
}

void TestViewerTableItems::comboDisplayText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << QVariant(0) << QStringLiteral("None");
    QTest::newRow("last") << QVariant(8) << QStringLiteral("Cross");
    // A number held as text is converted first, so "4" finds the same entry as 4.
    QTest::newRow("as text") << QVariant(QStringLiteral("4")) << QStringLiteral("Star");
    // Nine entries take positions 0 to 8, so 9 is the first position with no text.
    QTest::newRow("past the end") << QVariant(9) << QString();
    QTest::newRow("negative") << QVariant(-1) << QString();
    // QVariant::toInt() gives 0 when the conversion fails, which would show as "None". The
    // expected empty text means a failed conversion must be told apart from a real 0.
    QTest::newRow("not a number") << QVariant(QStringLiteral("Circle")) << QString();
}

void TestViewerTableItems::comboDisplayText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    ComboBoxDelegate delegate;
    FillSymbols(&delegate);
    QCOMPARE(delegate.displayText(value, QLocale()), text);
}

void TestViewerTableItems::rowColourShowsUnderSelection()
{
    // A selected cell with its own background: under the control tables'
    // translucent grey selection the plain delegate loses the colour, ours
    // keeps it.
    auto render = [](QAbstractItemDelegate* delegate) {
        // The table is local to the lambda, so each call renders in a fresh widget and the two
        // colours differ only through the delegate. A null delegate leaves the table with its
        // default one.
        QTableWidget table(1, 1);
        table.setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
        if (delegate)
            table.setItemDelegate(delegate);
        auto* item = new QTableWidgetItem(QStringLiteral("W-1"));
        item->setBackground(QColor(255, 0, 0));
        table.setItem(0, 0, item);
        table.setColumnWidth(0, 120);
        table.resize(200, 100);
        table.show();
        // An invalid QColor reports 0 for red and green, so a window that never appears fails both
        // checks at the end instead of passing by accident.
        if (!QTest::qWaitForWindowExposed(&table))
            return QColor();
        table.setCurrentCell(0, 0);
        // Lets the repaint for the new selection happen before the cell is grabbed.
        QCoreApplication::processEvents();
        const QRect cell = table.visualItemRect(item);
        const QImage image = table.viewport()->grab().toImage();
        // The sample lies 4 pixels inside the right edge of a column 120 wide, clear of the short
        // text at the left, so it reads background and not a letter.
        return image.pixelColor(cell.right() - 4, cell.center().y());
    };
    const QColor ours = render(new SingleRowBackgroundDelegate);
    const QColor plain = render(nullptr);
    // Selection grey 128 at alpha 40 of 255 over pure red gives about 255 * 215/255 + 128 * 40/255
    // = 235 for red and about 20 for green and blue, well within these limits.
    QVERIFY2(ours.red() > 200 && ours.green() < 60 && ours.blue() < 60, qPrintable(ours.name()));
    // With the red beneath, green would be about 20. A value above 150 shows that the default
    // delegate drops the item's colour, so the check on ours proves something.
    QVERIFY2(plain.green() > 150, qPrintable(plain.name()));
}

void TestViewerTableItems::tableViewReportsRealCellChanges()
{
    QStandardItemModel model(3, 2);
    XTableView view;
    view.setModel(&model);
    // 20 pixels, unless the font needs more (Qt keeps rows at least as high
    // as the header's minimum).
    QCOMPARE(view.verticalHeader()->defaultSectionSize(), qMax(20, view.verticalHeader()->minimumSectionSize()));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy changed(&view, &XTableView::currentChangedSignal);

    view.setCurrentIndex(model.index(0, 0)); // from no cell: not reported
    QCOMPARE(changed.count(), 0);
    QTest::keyClick(view.viewport(), Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    // The signal carries the new cell first and the previous one second: (1, 0), reached from (0,
    // 0).
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(1, 0));
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(0, 0));
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the view itself.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(model.index(2, 1)).center());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<QModelIndex>(), model.index(2, 1));
}

void TestViewerTableItems::tableViewIgnoresInvalidIndexes()
{
    QStandardItemModel model(3, 2);
    XTableView view;
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The current cell is set before the spy exists, so the only moves counted are the one to the
    // invalid index and the one back.
    view.setCurrentIndex(model.index(1, 1));
    QSignalSpy changed(&view, &XTableView::currentChangedSignal);
    model.clear(); // a reset: the current cell goes invalid
    // clear() removes the rows and columns too, so they are rebuilt to make index (0, 0) valid
    // again.
    model.setRowCount(2);
    model.setColumnCount(2);
    QCOMPARE(changed.count(), 0);
    view.setCurrentIndex(model.index(0, 0)); // from the invalid index
    QCOMPARE(changed.count(), 0);
}

void TestViewerTableItems::tableViewSortsOnHeaderClick()
{
    QStandardItemModel model;
    const QStringList names{"W-2", "W-3", "W-1"};
    // The first column holds the same text in every row. Sorting by it by mistake would give no
    // reason to reach either expected order, as the names start out as W-2, W-3, W-1.
    for (const QString& name : names)
        model.appendRow({new QStandardItem(QStringLiteral("x")), new QStandardItem(name)});
    XTableView view;
    view.setModel(&model);
    view.horizontalHeader()->setSortIndicatorShown(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView* header = view.horizontalHeader();
    // The middle of the section stays away from its edges, where a press would start a resize
    // instead of a sort. The position is relative to the header's viewport, which receives the
    // click.
    const QPoint section(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section);
    // The direction of the first click is read from the header and not assumed. If it is
    // ascending, the names must run W-1 to W-3 now and W-3 to W-1 after the second click; if
    // descending, the other way round.
    const Qt::SortOrder first = header->sortIndicatorOrder();
    QStringList sorted{"W-1", "W-2", "W-3"};
    QStringList reversed{"W-3", "W-2", "W-1"};
    // The names are read from the model itself, as no proxy stands between it and the view, so the
    // click must have sorted the model.
    QCOMPARE(Column(model, 1), first == Qt::AscendingOrder ? sorted : reversed);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section);
    QVERIFY(header->sortIndicatorOrder() != first);
    QCOMPARE(Column(model, 1), first == Qt::AscendingOrder ? reversed : sorted);
}

void TestViewerTableItems::tableWidgetCentresIcons()
{
    // Returns the icon's bounding box and the cell's rectangle for the table passed in. Running
    // the same set-up on both kinds of table leaves the class as the only difference.
    auto iconBox = [](QTableWidget& table) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(255, 0, 0));
        table.setRowCount(1);
        table.setColumnCount(1);
        table.setColumnWidth(0, 120);
        table.setRowHeight(0, 40);
        table.setIconSize(QSize(16, 16));
        table.setItem(0, 0, new QTableWidgetItem(QIcon(pixmap), QString()));
        table.resize(220, 120);
        table.show();
        // Two null rectangles stand for a window that never appeared, and the isValid() check on
        // the icon then fails.
        if (!QTest::qWaitForWindowExposed(&table))
            return qMakePair(QRect(), QRect());
        QCoreApplication::processEvents();
        // Both rectangles are in viewport coordinates, because visualItemRect() uses them and the
        // image is grabbed from the viewport, so their centres can be compared directly.
        return qMakePair(PixelsOf(table.viewport()->grab().toImage(), QColor(255, 0, 0)),
                         table.visualItemRect(table.item(0, 0)));
    };
    XTableWidget ours;
    const auto [icon, cell] = iconBox(ours);
    QVERIFY(icon.isValid());
    // The full 16 by 16 box means that the icon was drawn unscaled and not cut off at an edge of
    // the cell.
    QCOMPARE(icon.size(), QSize(16, 16));
    // One pixel of tolerance covers the rounding of integer centres when the widths do not divide
    // evenly.
    QVERIFY2(qAbs(icon.center().x() - cell.center().x()) <= 1, qPrintable(QStringLiteral("%1 in %2").arg(icon.center().x()).arg(cell.center().x())));
    QVERIFY(icon.top() > cell.top());
    QTableWidget plain;
    const auto plainBox = iconBox(plain);
    // A plain table draws the icon at the left of the 120 pixel cell, well over 20 pixels off
    // centre. This shows that the set-up does not centre icons by itself.
    QVERIFY(plainBox.first.center().x() < plainBox.second.center().x() - 20);
    QVERIFY(ours.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xtablewidget-centred-icon.png")));
}

void TestViewerTableItems::symbolStyle_data()
{
    // The index is a position in the symbol combo, and the style is the number GetSymbolStyle()
    // must return for it. The two do not run in step: position 4 gives 13 and position 6 gives 3,
    // so reordering the combo texts means changing the lookup with them.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("style");
    QTest::newRow("none") << 0 << "None" << -1;
    QTest::newRow("circle") << 1 << "Circle" << 0;
    QTest::newRow("square") << 2 << "Square" << 1;
    QTest::newRow("diamond") << 3 << "Diamond" << 2;
    QTest::newRow("star") << 4 << "Star" << 13;
    QTest::newRow("hexagon") << 5 << "Hexagon" << 14;
    QTest::newRow("triangle") << 6 << "Triangle" << 3;
    QTest::newRow("downward triangle") << 7 << "Downward Triangle" << 4;
    QTest::newRow("cross") << 8 << "Cross" << 9;
    // Positions outside 0 to 8 give -1, the same as "None". Their empty name tells symbolStyle()
    // that there is no text to compare.
    QTest::newRow("past the end") << 9 << "" << -1;
    QTest::newRow("negative") << -1 << "" << -1;
}

void TestViewerTableItems::symbolStyle()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, style);
    QCOMPARE(int(GetSymbolStyle(index)), style);
    const QStringList texts = SymbolComboTexts();
    QCOMPARE(texts.size(), 9);
    // QStringList::at() must not be called with an index out of range, so the rows for 9 and -1
    // skip the text check.
    if (!name.isEmpty())
        QCOMPARE(texts.at(index), name);
}

QMX_TEST_MAIN(TestViewerTableItems)
#include "tst_viewertableitems.moc"
