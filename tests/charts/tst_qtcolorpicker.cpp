// The colour picker: its grid of standard colours, custom colours, the
// popup's mouse and keyboard choices, where the popup opens, and the
// table-cell wrapper.
#include "charts/colorpickerbutton.h"
#include "charts/colorpickeritem.h"
#include "charts/colorpickerpopup.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "qmxtest.h"

#include <QColorDialog>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Makes the type known to Qt's meta-type system, which the test table needs to store the lists of
// screens. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {
using Keys = QList<int>;

// A picker in a window of its own, filled with the standard colours.
struct PickerWindow
{
    // Owns the picker through the parent link, so the bare pointer below stays valid as long as
    // this struct does.
    QWidget window;
    QtColorPicker* picker;
    PickerWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        // With -1 the popup works out its columns from the number of colours; true adds the "..."
        // cell for the colour dialog.
        picker = new QtColorPicker(&window, -1, true);
        picker->AddStandardColors();
        layout->addWidget(picker);
        // The stretch keeps the picker at the top and leaves free window area below it, which a
        // later test clicks to miss the button.
        layout->addStretch();
        window.resize(160, 120);
    }
    bool Show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    ColorPickerPopup* Popup() const { return picker->Popup(); }
    bool Open()
    {
        // Sent straight to the widget. The popup is waited for just if the click really opened it,
        // so a failure shows at once and not after a timeout.
        QTest::mouseClick(picker, Qt::LeftButton);
        return Popup()->isVisible() && QTest::qWaitForWindowExposed(Popup());
    }
    // Keys go where the keyboard would send them: the popup's focus cell.
    void Key(int key)
    {
        // Falls back to the popup itself when none of its cells has the focus.
        QWidget* target = Popup()->focusWidget() ? Popup()->focusWidget() : Popup();
        QTest::keyClick(target, Qt::Key(key));
    }
    // Gives the focused cell as column and row, in that order, or (-1, -1) when no cell has the
    // focus.
    QPoint FocusPosition() const
    {
        for (int r = 0; r < Popup()->RowCount(); ++r) {
            for (int c = 0; c < Popup()->ColumnCount(); ++c) {
                // The first test skips empty cells. Without it, an empty cell and a missing focus
                // widget would both be null and would count as a match.
                if (Popup()->CellAt(r, c) && Popup()->CellAt(r, c) == Popup()->focusWidget())
                    return QPoint(c, r);
            }
        }
        return QPoint(-1, -1);
    }
};

QStringList Names(const ColorPickerPopup* popup)
{
    // Names in the order the colours were added. The "..." cell is not among the items, so it does
    // not appear here.
    QStringList names;
    for (const ColorPickerItem* item : popup->Items())
        names << item->Name();
    return names;
}

// Once the colour dialog shows (run modally from the "..." cell), notes the
// colour it starts from, sets `color` and accepts or cancels it.
void AnswerColourDialog(const QColor& color, bool accept, bool* answered, QColor* startColor = nullptr)
{
    // Must be called before the action that opens the dialog, because that action blocks until the
    // dialog closes; the timer then fires in the dialog's own event loop. The pointers are copied,
    // so what they point to has to outlive the dialog.
    QTimer::singleShot(0, [=] {
        // A failed check leaves just this lambda. The answered flag then stays false, and the
        // caller's check on it reports the failure too.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QColorDialog*>(QApplication::activeModalWidget()), 20000);
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
        // Taken before the colour is set, which would overwrite the starting colour.
        if (startColor)
            *startColor = dialog->currentColor();
        dialog->setCurrentColor(color);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        *answered = true;
    });
}

QList<QRect> Screens(std::initializer_list<QRect> rects)
{
    // Gives a braced list a type, so that it can be streamed into a test row.
    return QList<QRect>(rects);
}
} // namespace

class TestQtColorPicker : public QObject
{
    Q_OBJECT
private slots:
    void standardColoursInFiveColumns();
    void columnsFromCount_data();
    void columnsFromCount();
    void customColourAddedOnce();
    void invalidColourIgnored();
    void colourDialogAddsCustomOnce();
    void colourDialogCancelled();
    void mouseChoosesCell();
    void releaseOutsideCloses();
    void openingFocusesSelectedCell();
    void pressOnButtonCloses();
    void keyboardNavigation_data();
    void keyboardNavigation();
    void returnChoosesFocusedCell();
    void escapeClosesWithoutChange();
    void customCellByKeyboard();
    void popupPosition_data();
    void popupPosition();
    void popupStaysOnButtonScreen();
    void tableCellEditor();
    void screenshot();
};

void TestQtColorPicker::standardColoursInFiveColumns()
{
    QtColorPicker picker(nullptr, -1, true);
    QVERIFY(picker.isCheckable());
    QVERIFY(!picker.autoDefault());
    QCOMPARE(picker.focusPolicy(), Qt::StrongFocus);
    QVERIFY(picker.property("colorDialog").toBool());
    picker.AddStandardColors();
    ColorPickerPopup* popup = picker.Popup();
    QCOMPARE(Names(popup),
             (QStringList{"Black", "White", "Red", "Dark red", "Green", "Dark green", "Blue", "Dark blue", "Cyan",
                          "Dark cyan", "Magenta", "Dark magenta", "Yellow", "Dark yellow", "Gray", "Dark gray",
                          "Light gray"}));
    QCOMPARE(popup->Items().at(16)->Color(), QColor(Qt::lightGray));
    QCOMPARE(popup->Items().at(16)->toolTip(), QStringLiteral("Light gray"));
    QCOMPARE(popup->ColumnCount(), 5);
    QCOMPARE(popup->RowCount(), 4);
    // Cells fill row by row: row r, column c holds item r * 5 + c, so the last of the full rows
    // ends with item 14. The two remaining colours and the "..." cell make up the fourth row.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c)
            QCOMPARE(popup->CellAt(r, c), static_cast<QWidget*>(popup->Items().at(r * 5 + c)));
    }
    QCOMPARE(popup->CellAt(3, 0), static_cast<QWidget*>(popup->Items().at(15)));
    QCOMPARE(popup->CellAt(3, 1), static_cast<QWidget*>(popup->Items().at(16)));
    QCOMPARE(popup->CellAt(3, 2), static_cast<QWidget*>(popup->CustomButton()));
    // Positions past the last cell give null, so callers must test the result before using it.
    QVERIFY(!popup->CellAt(3, 3));
    QCOMPARE(picker.currentColor(), QColor(Qt::black));
    QCOMPARE(picker.text(), QStringLiteral(" "));
    // Without the colour dialog there is no "..." cell.
    QtColorPicker plain(nullptr, -1, false);
    plain.AddStandardColors();
    QVERIFY(!plain.Popup()->CustomButton());
    QVERIFY(!plain.Popup()->CellAt(3, 2));
}

void TestQtColorPicker::columnsFromCount_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("expectedColumns");
    QTest::addColumn<int>("expectedRows"); // with the "..." cell
    // The expected columns are the square root of the count rounded up, and at least one. The rows
    // must also hold the "..." cell: 17 colours give 5 columns, and 18 cells need 4 rows.
    QTest::newRow("17") << -1 << 17 << 5 << 4;
    // 25 colours fill five rows of five exactly, so the "..." cell gets a sixth row to itself.
    QTest::newRow("25") << -1 << 25 << 5 << 6;
    // One colour more than 5 * 5 moves the grid to six columns, and 27 cells then fit in 5 rows.
    QTest::newRow("26") << -1 << 26 << 6 << 5;
    QTest::newRow("4") << -1 << 4 << 2 << 3;
    QTest::newRow("1") << -1 << 1 << 1 << 2;
    QTest::newRow("none") << -1 << 0 << 1 << 1;
    // A positive column count is used as given: 18 cells in 3 columns make 6 rows.
    QTest::newRow("three asked") << 3 << 17 << 3 << 6;
}

void TestQtColorPicker::columnsFromCount()
{
    QFETCH(int, columns);
    QFETCH(int, colours);
    QFETCH(int, expectedColumns);
    QFETCH(int, expectedRows);
    ColorPickerPopup popup(columns, true, nullptr);
    // Each colour differs in its red value, so every one counts as a new item.
    for (int i = 0; i < colours; ++i)
        popup.AddColor(QColor::fromRgb(i, 0, 0), QString::number(i));
    QCOMPARE(popup.ColumnCount(), expectedColumns);
    QCOMPARE(popup.RowCount(), expectedRows);
    // The "..." cell follows the last colour, so its place comes from dividing the count: 17
    // colours in 5 columns put it at row 3, column 2.
    QCOMPARE(popup.CellAt(colours / expectedColumns, colours % expectedColumns),
             static_cast<QWidget*>(popup.CustomButton()));
}

void TestQtColorPicker::customColourAddedOnce()
{
    QtColorPicker picker(nullptr, -1, true);
    picker.AddStandardColors();
    QSignalSpy changed(&picker, &QtColorPicker::colorChanged);
    const QColor custom(10, 20, 30);
    picker.setCurrentColor(custom);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QColor>(), custom);
    QCOMPARE(picker.currentColor(), custom);
    ColorPickerPopup* popup = picker.Popup();
    // The 17 standard colours plus the new one. With 18 the grid still has five columns, so the
    // cells before it keep their places.
    QCOMPARE(popup->Items().size(), 18);
    QCOMPARE(popup->Items().last()->Name(), QStringLiteral("Custom"));
    QCOMPARE(popup->Items().last()->Color(), custom);
    QVERIFY(popup->Items().last()->IsSelected());
    // After "Light gray" in the last row, the "..." cell after it.
    QCOMPARE(popup->CellAt(3, 2), static_cast<QWidget*>(popup->Items().last()));
    QCOMPARE(popup->CellAt(3, 3), static_cast<QWidget*>(popup->CustomButton()));

    // Setting the current colour again must neither signal nor add a second "Custom" item.
    picker.setCurrentColor(custom);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(popup->Items().size(), 18);
    // A standard colour is chosen, not added.
    picker.setCurrentColor(Qt::red);
    QCOMPARE(changed.count(), 2);
    // Red is already in the grid: the signal comes, but the number of items stays.
    QCOMPARE(popup->Items().size(), 18);
    QVERIFY(popup->FindItem(Qt::red)->IsSelected());
}

void TestQtColorPicker::invalidColourIgnored()
{
    QtColorPicker picker(nullptr, -1, true);
    picker.AddStandardColors();
    QSignalSpy changed(&picker, &QtColorPicker::colorChanged);
    // An invalid colour must leave the grid as it is, without an empty "Custom" cell, and keep the
    // current colour.
    picker.setCurrentColor(QColor());
    picker.setCurrentColor(Qt::black); // already the current colour
    QCOMPARE(changed.count(), 0);
    QCOMPARE(picker.Popup()->Items().size(), 17);
    QCOMPARE(picker.currentColor(), QColor(Qt::black));
}

void TestQtColorPicker::colourDialogAddsCustomOnce()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QSignalSpy changed(w.picker, &QtColorPicker::colorChanged);
    // The alpha of 128 must survive the way through the dialog, the new item and the current
    // colour.
    const QColor chosen(200, 100, 50, 128);
    // The second round picks the same colour again, which by then is in the grid and current. It
    // must add no item and send no signal, hence the single "Custom" and the single change after
    // the loop.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(w.Open());
        bool answered = false;
        QColor start;
        AnswerColourDialog(chosen, true, &answered, &start);
        // Returns after the dialog has closed, so the answer has to be queued before it.
        QTest::mouseClick(w.Popup()->CustomButton(), Qt::LeftButton);
        QVERIFY(answered);
        QCOMPARE(start, round == 0 ? QColor(Qt::black) : chosen); // the popup's last colour
        QTRY_VERIFY(!w.Popup()->isVisible());
        QCOMPARE(w.picker->currentColor(), chosen);
        QCOMPARE(w.Popup()->LastColor(), chosen);
    }
    QCOMPARE(Names(w.Popup()).count(QStringLiteral("Custom")), 1);
    QCOMPARE(w.Popup()->Items().size(), 18);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!w.picker->isChecked());
}

void TestQtColorPicker::colourDialogCancelled()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QSignalSpy changed(w.picker, &QtColorPicker::colorChanged);
    QVERIFY(w.Open());
    bool answered = false;
    // The dialog is given another colour before it is cancelled, so an unchanged picker shows that
    // the colour was discarded.
    AnswerColourDialog(QColor(1, 2, 3), false, &answered);
    QTest::mouseClick(w.Popup()->CustomButton(), Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(w.Popup()->Items().size(), 17);
    QCOMPARE(w.picker->currentColor(), QColor(Qt::black));
}

void TestQtColorPicker::mouseChoosesCell()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QSignalSpy changed(w.picker, &QtColorPicker::colorChanged);
    QVERIFY(w.Open());
    // The button stays checked while its popup is open and is released when the popup closes,
    // whatever way that happens; several tests below check this.
    QVERIFY(w.picker->isChecked());
    ColorPickerItem* blue = w.Popup()->FindItem(Qt::blue);
    QTest::mouseClick(blue, Qt::LeftButton);
    QVERIFY(!w.Popup()->isVisible());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.picker->currentColor(), QColor(Qt::blue));
    QCOMPARE(w.Popup()->LastColor(), QColor(Qt::blue));
    QVERIFY(blue->IsSelected());
    QVERIFY(!w.Popup()->FindItem(Qt::black)->IsSelected()); // a choice clears the other marks
    QVERIFY(!w.picker->isChecked());
}

void TestQtColorPicker::releaseOutsideCloses()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QSignalSpy changed(w.picker, &QtColorPicker::colorChanged);
    QVERIFY(w.Open());
    // The point is in the popup's coordinates, 5 pixels left of it and 5 below. A release there
    // closes the popup without a choice and gives the focus back to the button.
    QTest::mouseRelease(w.Popup(), Qt::LeftButton, Qt::NoModifier, QPoint(-5, w.Popup()->height() + 5));
    QVERIFY(!w.Popup()->isVisible());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!w.picker->isChecked());
    QCOMPARE(w.window.focusWidget(), static_cast<QWidget*>(w.picker));
}

void TestQtColorPicker::pressOnButtonCloses()
{
    // Through the window system, as a real click comes: Qt gives a press
    // outside an open popup to the popup, which closes; the button must not
    // then have the press too and open it again.
    PickerWindow w;
    QVERIFY(w.Show());
    QVERIFY(w.Open());
    // A click on the window handle needs a position in the window, so the button's centre is
    // converted first.
    const QPoint onButton = w.picker->mapTo(&w.window, w.picker->rect().center());
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    QTRY_VERIFY(!w.Popup()->isVisible());
    // Gives a popup wrongly opened again the chance to appear. Without this step the second check
    // would merely repeat the first.
    QCoreApplication::processEvents();
    QVERIFY(!w.Popup()->isVisible());
    QVERIFY(!w.picker->isChecked());
    // A click elsewhere closes it and reaches what was clicked.
    QVERIFY(w.Open());
    // Five pixels in from the window's bottom-right corner, in the free area under the button.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(w.window.width() - 5, w.window.height() - 5));
    QTRY_VERIFY(!w.Popup()->isVisible());
    QVERIFY(!w.picker->isChecked());
}

void TestQtColorPicker::openingFocusesSelectedCell()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QVERIFY(w.Open());
    QCOMPARE(w.FocusPosition(), QPoint(0, 0)); // black, the first colour
    w.Key(Qt::Key_Escape);
    // Black keeps its mark; blue, further right, gets the focus.
    w.picker->setCurrentColor(Qt::blue);
    // Setting a colour from code leaves earlier marks in place, unlike a choice in the popup,
    // which clears them. Two cells are therefore marked when it opens.
    QVERIFY(w.Popup()->FindItem(Qt::black)->IsSelected());
    QVERIFY(w.Open());
    // Blue is item 6, which is 1 * 5 + 1 and so lies at column 1, row 1.
    QCOMPARE(w.FocusPosition(), QPoint(1, 1));
}

void TestQtColorPicker::keyboardNavigation_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QPoint>("position"); // column, row
    // Plain ints, so that the key lists can be written in braces. The rows below assume 5 columns
    // and a last row of three cells: two colours and the "..." cell.
    const int L = Qt::Key_Left, R = Qt::Key_Right, U = Qt::Key_Up, D = Qt::Key_Down;
    QTest::newRow("right") << Keys{R} << QPoint(1, 0);
    QTest::newRow("left at the start stays") << Keys{L} << QPoint(0, 0);
    QTest::newRow("right past the row end wraps") << Keys{R, R, R, R, R} << QPoint(0, 1);
    // Down leads to the start of row 1, and Left from there to the last cell of row 0.
    QTest::newRow("left at a row start wraps back") << Keys{D, L} << QPoint(4, 0);
    QTest::newRow("down") << Keys{R, D, D} << QPoint(1, 2);
    QTest::newRow("up") << Keys{D, D, U} << QPoint(0, 1);
    // Up has no row to go to from column 2, so it moves to the first cell.
    QTest::newRow("up in the first row goes to its start") << Keys{R, R, U} << QPoint(0, 0);
    // Column 4 does not exist in the last row, so the third Down lands on its last cell, column 2.
    QTest::newRow("down onto the short row") << Keys{R, R, R, R, D, D, D} << QPoint(2, 3);
    QTest::newRow("down in the last row stays") << Keys{D, D, D, D} << QPoint(0, 3);
    // The third Right finds no further cell and does not wrap round to the first.
    QTest::newRow("right at the last cell stays") << Keys{D, D, D, R, R, R} << QPoint(2, 3);
    QTest::newRow("arrows pass through the ... cell") << Keys{D, D, D, R, R, L} << QPoint(1, 3);
    QTest::newRow("other keys do nothing") << Keys{R, Qt::Key_A, Qt::Key_F1} << QPoint(1, 0);
}

void TestQtColorPicker::keyboardNavigation()
{
    QFETCH(Keys, keys);
    QFETCH(QPoint, position);
    PickerWindow w;
    QVERIFY(w.Show());
    QVERIFY(w.Open());
    // The keys are sent one by one, each to the cell that the one before it has given the focus.
    for (int key : keys)
        w.Key(key);
    QCOMPARE(w.FocusPosition(), position);
    // Moving about must not choose anything or close the popup.
    QVERIFY(w.Popup()->isVisible());
}

void TestQtColorPicker::returnChoosesFocusedCell()
{
    // Each key gets a window of its own, so a colour chosen in one pass cannot make the next one
    // succeed.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        PickerWindow w;
        QVERIFY(w.Show());
        QSignalSpy changed(w.picker, &QtColorPicker::colorChanged);
        QVERIFY(w.Open());
        w.Key(Qt::Key_Right);
        // Two steps from black lead to item 2, red.
        w.Key(Qt::Key_Right);
        w.Key(key);
        QVERIFY(!w.Popup()->isVisible());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.picker->currentColor(), QColor(Qt::red));
        QVERIFY(w.Popup()->FindItem(Qt::red)->IsSelected());
        QVERIFY(!w.Popup()->FindItem(Qt::black)->IsSelected());
        QVERIFY(!w.picker->isChecked());
    }
}

void TestQtColorPicker::escapeClosesWithoutChange()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QSignalSpy changed(w.picker, &QtColorPicker::colorChanged);
    QVERIFY(w.Open());
    // Moves the focus to dark green. Focus alone is no choice, so Escape must leave black as the
    // current colour.
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Escape);
    QVERIFY(!w.Popup()->isVisible());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(w.picker->currentColor(), QColor(Qt::black));
    QVERIFY(!w.picker->isChecked());
}

void TestQtColorPicker::customCellByKeyboard()
{
    PickerWindow w;
    QVERIFY(w.Show());
    QVERIFY(w.Open());
    // Three steps down and two to the right lead from black to row 3, column 2, where the "..."
    // cell follows the 17 colours.
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right})
        w.Key(key);
    QCOMPARE(w.Popup()->focusWidget(), static_cast<QWidget*>(w.Popup()->CustomButton()));
    QSignalSpy clicked(w.Popup()->CustomButton(), &ColorPickerButton::clicked);
    bool answered = false;
    // Queued before the Return key, which opens the dialog and comes back after it has closed.
    AnswerColourDialog(QColor(0, 128, 255), true, &answered);
    w.Key(Qt::Key_Return);
    QVERIFY(answered);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(w.picker->currentColor(), QColor(0, 128, 255));
}

void TestQtColorPicker::popupPosition_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QPoint>("position");
    const QSize popup(130, 90); // as in every row below
    const QRect primary(0, 0, 1920, 1080);
    // The popup opens at the button's bottom-left pixel. QRect counts that pixel as inside, so a
    // top of 100 and a height of 25 give 124, not 125.
    QTest::newRow("fits below") << Screens({primary}) << QRect(100, 100, 50, 25) << QPoint(100, 124);
    // Opening at 1880 would pass the right edge, so the popup moves left until it ends there: 1920
    // - 130 = 1790.
    QTest::newRow("right edge") << Screens({primary}) << QRect(1880, 100, 40, 25) << QPoint(1790, 124);
    // Moved up to 1080 - 90 = 990, which lets it cover the button rather than run off the screen.
    QTest::newRow("bottom edge") << Screens({primary}) << QRect(100, 1060, 50, 20) << QPoint(100, 990);
    QTest::newRow("corner") << Screens({primary}) << QRect(1900, 1070, 20, 10) << QPoint(1790, 990);
    // The limits are those of the button's own screen: 1920 + 1280 - 130 = 3070 across and 1024 -
    // 90 = 934 down.
    QTest::newRow("second screen right") << Screens({primary, QRect(1920, 0, 1280, 1024)})
                                         << QRect(3150, 1000, 50, 24) << QPoint(3070, 934);
    // Screens left of and above the primary: the whole desktop's width or
    // bottom would let the popup run over onto the primary.
    QTest::newRow("screen left of primary") << Screens({primary, QRect(-1280, 0, 1280, 1024)})
                                            << QRect(-60, 100, 50, 25) << QPoint(-130, 124);
    // This screen ends at y = 0, so the popup's top is at 0 - 90 = -90.
    QTest::newRow("screen above primary") << Screens({primary, QRect(0, -1024, 1280, 1024)})
                                          << QRect(100, -40, 50, 25) << QPoint(100, -90);
    QTest::newRow("left of the screen") << Screens({primary}) << QRect(-20, 100, 50, 25) << QPoint(0, 124);
    // Fitting the right and bottom edges would give -30 and -10. The left and top edges take
    // precedence, so the popup starts at the screen's corner.
    QTest::newRow("larger than the screen") << Screens({QRect(0, 0, 100, 80)}) << QRect(10, 10, 20, 20)
                                            << QPoint(0, 0);
    // No screen holds the button, so the first in the list is used and the position is fitted to
    // its right edge.
    QTest::newRow("off every screen: the primary") << Screens({primary, QRect(1920, 0, 1280, 1024)})
                                                   << QRect(5000, 100, 50, 25) << QPoint(1790, 124);
}

void TestQtColorPicker::popupPosition()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, button);
    QFETCH(QPoint, position);
    // The screens are passed in as plain rectangles, so arrangements that the test machine does
    // not have can be checked.
    QCOMPARE(QtColorPicker::PopupPosition(button, QSize(130, 90), screens), position);
}

void TestQtColorPicker::popupStaysOnButtonScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    PickerWindow w;
    // Without a frame the window's geometry is all it occupies, so it can sit exactly in the
    // screen's corner.
    w.window.setWindowFlags(Qt::FramelessWindowHint);
    w.window.resize(80, 40);
    // right() is the last pixel inside the screen, so a window 80 wide starts 79 before it: on a
    // screen 1920 wide, 1840 to 1919.
    w.window.move(screen.right() - 79, screen.bottom() - 39);
    QVERIFY(w.Show());
    // A move may take effect later, so the position is awaited before the popup opens relative to
    // it.
    QTRY_COMPARE(w.window.geometry().topLeft(), QPoint(screen.right() - 79, screen.bottom() - 39));
    QVERIFY(w.Open());
    const QRect popup = w.Popup()->frameGeometry();
    QVERIFY2(screen.contains(popup), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(popup.x()).arg(popup.y()).arg(popup.width()).arg(popup.height())));
    QCOMPARE(popup.right(), screen.right());
    QCOMPARE(popup.bottom(), screen.bottom());
    // Away from the edges it opens under the button's bottom-left corner.
    w.Key(Qt::Key_Escape);
    w.window.move(screen.topLeft() + QPoint(40, 40));
    QTRY_COMPARE(w.window.geometry().topLeft(), screen.topLeft() + QPoint(40, 40));
    QVERIFY(w.Open());
    QCOMPARE(w.Popup()->pos(), w.picker->mapToGlobal(w.picker->rect().bottomLeft()));
}

void TestQtColorPicker::tableCellEditor()
{
    QTableWidget table(5, 3);
    auto* cell = new XColorPicker(&table, 3, 1);
    // The table takes ownership of the cell widget. The row and column were also given to the
    // widget, which needs them for the signals it sends in the table's name.
    table.setCellWidget(3, 1, cell);
    table.resize(400, 250);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QCOMPARE(cell->picker->Popup()->Items().size(), 17);
    QSignalSpy changed(&table, &QTableWidget::cellChanged);
    QSignalSpy clicked(&table, &QTableWidget::cellClicked);

    QTest::mouseClick(cell->picker, Qt::LeftButton);
    // The widget covers its cell, so the table would not see this click by itself, yet its
    // cellClicked must come with row 3 and column 1.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0), (QList<QVariant>{3, 1}));
    QVERIFY(cell->picker->Popup()->isVisible());
    // Opening the popup is not yet a change; that signal comes with the choice below.
    QCOMPARE(changed.count(), 0);
    QTest::mouseClick(cell->picker->Popup()->FindItem(Qt::darkGreen), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QList<QVariant>{3, 1}));
    QCOMPARE(cell->picker->currentColor(), QColor(Qt::darkGreen));

    cell->setCurrentColor(QColor(10, 20, 30));
    // A colour set from code reports a change too, but no click: the click count below is still
    // one.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(cell->picker->currentColor(), QColor(10, 20, 30));
    QCOMPARE(clicked.count(), 1);
}

void TestQtColorPicker::screenshot()
{
    PickerWindow w;
    // Set before the popup opens, so the grid already has its "Custom" cell at row 3, column 2.
    w.picker->setCurrentColor(QColor(10, 20, 30));
    QVERIFY(w.Show());
    QVERIFY(w.Open());
    // Moves the focus on from the chosen cell, so the picture shows a marked cell and a focused
    // one apart.
    w.Key(Qt::Key_Right);
    QCoreApplication::processEvents();
    const QImage popup = w.Popup()->grab().toImage();
    // The chosen cell's colour fills its middle.
    ColorPickerItem* custom = w.Popup()->FindItem(QColor(10, 20, 30));
    // The cell's geometry is relative to its parent, so its centre can serve as a pixel position
    // in the picture of the popup.
    QCOMPARE(popup.pixelColor(custom->geometry().center()), QColor(10, 20, 30));
    QVERIFY(popup.save(qmxtest::TestOutputDir() + QStringLiteral("/qtcolorpicker-popup.png")));
    const QImage button = w.picker->grab().toImage();
    QVERIFY(button.save(qmxtest::TestOutputDir() + QStringLiteral("/qtcolorpicker-button.png")));
    // The button's icon shows the current colour.
    const QImage icon = w.picker->icon().pixmap(16, 16).toImage();
    // The middle of the 16 by 16 icon, away from any border.
    QCOMPARE(icon.pixelColor(8, 8), QColor(10, 20, 30));
}

QMX_TEST_MAIN(TestQtColorPicker)
#include "tst_qtcolorpicker.moc"
