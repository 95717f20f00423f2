// The setting tables' cell editors: the slider control with its read-out
// (one cell change per finished change, by mouse, keys or wheel) and the two
// colour swatches with their stripes.
#include "charts/xcolorpushbutton.h"
#include "charts/xcolorpushbutton2.h"
#include "qmxtest.h"
#include "tree/xslider.h"
#include "tree/xslidercontrol.h"

#include <QLCDNumber>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QWindow>

namespace {
// A setting table with a slider control in row 2, column 1.
struct SliderTable
{
    // Declared before control so that the table already exists when the constructor passes its
    // address on.
    QTableWidget table{4, 2};
    XSliderControl* control;
    SliderTable(int minimum, int maximum, int value)
    {
        // The row and column given here must match the setCellWidget() call below, because the
        // tests expect the table's cellChanged to carry 2 and 1. setCellWidget() hands the control
        // to the table, which deletes it, so the struct must not.
        control = new XSliderControl(&table, 2, 1, minimum, maximum, value);
        table.setCellWidget(2, 1, control);
        table.setColumnWidth(1, 260);
        table.setRowHeight(2, 30);
        table.resize(400, 200);
    }
    // Call this before HandleAt() or WindowMouse: the slider gets its real size from the shown
    // table, and the native window exists from then on.
    bool Show()
    {
        table.show();
        return QTest::qWaitForWindowExposed(&table);
    }
    XSlider* Slider() const { return control->Slider(); }
    // Where the handle's centre is when the slider shows the value.
    QPoint HandleAt(int value) const
    {
        // The option is filled by hand from the slider's getters, and the style then tells where
        // it would draw the parts.
        QStyleOptionSlider option;
        option.initFrom(Slider());
        option.orientation = Qt::Horizontal;
        option.minimum = Slider()->minimum();
        option.maximum = Slider()->maximum();
        // The current value only places the handle rectangle the style returns. Its width and
        // vertical centre are all that is used, so the result does not depend on where the slider
        // stands now.
        option.sliderPosition = Slider()->value();
        option.sliderValue = Slider()->value();
        const QRect handle = Slider()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Slider());
        const QRect groove = Slider()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, Slider());
        // The handle's left edge travels over the groove width less the handle width. With a
        // groove of 240 and a handle of 10 the span is 230, so value 50 of 0 to 100 gives an
        // offset of 115, and the centre lies 5 + 115 = 120 right of the groove's start.
        const int span = groove.width() - handle.width();
        const int x = groove.x() + handle.width() / 2
            + QStyle::sliderPositionFromValue(option.minimum, option.maximum, value, span);
        return QPoint(x, handle.center().y());
    }
};

// Mouse events through the window system, so that a move carries the
// pressed button as a real drag does.
struct WindowMouse
{
    QWidget* widget;
    // windowHandle() is null until the top-level widget has its native window, so the widget must
    // have been shown.
    QWindow* Window() const { return widget->window()->windowHandle(); }
    // Callers give points in the widget's own coordinates, while the events go to the top-level
    // window. Points outside the widget, negative ones included, map just as well.
    QPoint At(const QPoint& p) const { return widget->mapTo(widget->window(), p); }
    void Press(const QPoint& p) const { QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, At(p)); }
    void Move(const QPoint& p) const { QTest::mouseMove(Window(), At(p)); }
    void Release(const QPoint& p) const { QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, At(p)); }
};

// Takes the first argument of each recorded signal, so that a whole sequence can be compared at
// once, with its order and length.
QList<int> Values(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toInt();
    return values;
}

QImage SwatchPicture(const QFrame* swatch)
{
    // The stripes are a texture brush in the swatch's palette. A brush of plain colour has no
    // texture and gives a null image, which the tests read as "no stripes".
    return swatch->palette().brush(swatch->backgroundRole()).texture().toImage();
}

// The colour in the middle of each of n equal stripes, a little below the top.
QList<QColor> StripeColours(const QImage& image, int n)
{
    // Stripe i is sampled at (2i + 1) / 2n of the width. With 4 stripes on 200 pixels that is x =
    // 25, 75, 125 and 175, well away from the borders where rounding could matter. With n = 0 the
    // list stays empty.
    QList<QColor> colours;
    for (int i = 0; i < n; ++i)
        colours << image.pixelColor((2 * i + 1) * image.width() / (2 * n), image.height() / 2);
    return colours;
}

// As the layers keep their class tables (ClassificationParameters::Classes).
using ClassMap = QMultiMap<double, QColor>;

ClassMap Classes(std::initializer_list<std::pair<double, QColor>> entries)
{
    // The map iterates by ascending value whatever the insertion order. Entries with the same
    // value are all kept, and the one inserted last comes first.
    ClassMap classes;
    for (const auto& e : entries)
        classes.insert(e.first, e.second);
    return classes;
}
} // namespace

// Needed for a ClassMap to travel through a test data column. The macro must stand outside any
// namespace, and the alias keeps the comma of the template arguments out of the macro call.
Q_DECLARE_METATYPE(ClassMap)

class TestTableCellEditors : public QObject
{
    Q_OBJECT
private slots:
    void readOut();
    void readOutDigits_data();
    void readOutDigits();
    void mouseDragIsOneCellChange();
    void keyStrokeIsOneCellChange_data();
    void keyStrokeIsOneCellChange();
    void heldKeyIsOneCellChange();
    void keyThatChangesNothingSendsNothing();
    void wheelStepIsOneCellChange();
    void setValueTruncates_data();
    void setValueTruncates();
    void enablingReachesTheParts();

    void colourScaleStripes_data();
    void colourScaleStripes();
    void colourScaleLeavesSwatchWhenEmpty();
    void symbolColours_data();
    void symbolColours();
    void singleSymbolIsPlainColour();
    void dialogButtons();
    void screenshot();
};

void TestTableCellEditors::readOut()
{
    SliderTable t(0, 100, 50);
    QVERIFY(t.Show());
    QLCDNumber* lcd = t.control->ReadOut();
    QCOMPARE(lcd->digitCount(), 3);
    QCOMPARE(lcd->intValue(), 50);
    QCOMPARE(t.control->value(), 50.0f);
    QCOMPARE(t.Slider()->minimum(), 0);
    QCOMPARE(t.Slider()->maximum(), 100);
    QCOMPARE(t.Slider()->pageStep(), 1);
    QCOMPARE(t.Slider()->orientation(), Qt::Horizontal);
    // The parts are as high as one line of text plus 8 pixels, and the read-out is 2.5 times as
    // wide, cut to a whole number: a height of 25 gives a width of 62.
    const int h = t.control->fontMetrics().size(Qt::TextSingleLine, QStringLiteral("X")).height() + 8;
    QCOMPARE(lcd->height(), h);
    QCOMPARE(lcd->width(), int(h * 2.5));
    QCOMPARE(t.Slider()->height(), h);
    QCOMPARE(lcd->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
    // Dark green digits on black.
    const QImage image = lcd->grab().toImage();
    // This pixel lies near the corner, where no digit is expected, so it shows the background.
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::black));
    bool green = false;
    for (int y = 0; y < image.height() && !green; ++y)
        for (int x = 0; x < image.width() && !green; ++x)
            green = image.pixelColor(x, y) == QColor(Qt::darkGreen);
    QVERIFY(green);
    // The digits are solid strokes, read at a glance: segments drawn as
    // outlines only left the value hard to make out in its black box. The
    // same read-out with outlined segments lights far fewer pixels.
    const auto litInside = [](QLCDNumber* number) {
        // An 8 lights all seven segments, so both read-outs draw the same strokes and differ in
        // their style alone.
        number->display(88);
        const QImage image = number->grab().toImage();
        int lit = 0;
        // The outer two pixels on each side are skipped so that the frame does not count as lit.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                lit += image.pixelColor(x, y) == QColor(Qt::darkGreen) ? 1 : 0;
        return lit;
    };
    // Digit count, palette, frame and size are copied from the real read-out, which leaves the
    // segment style as the one difference being measured.
    QLCDNumber outlined(lcd->digitCount());
    outlined.setPalette(lcd->palette());
    outlined.setAutoFillBackground(true);
    outlined.setFrameStyle(lcd->frameStyle());
    outlined.setSegmentStyle(QLCDNumber::Outline);
    outlined.setFixedSize(lcd->size());
    const int solid = litInside(lcd);
    const int outline = litInside(&outlined);
    // Solid has to light more than one and a half times as many pixels: against 100 outlined, 151
    // would pass and 150 would not.
    QVERIFY2(solid > outline * 3 / 2, qPrintable(QStringLiteral("%1 lit, %2 when outlined").arg(solid).arg(outline)));
}

void TestTableCellEditors::readOutDigits_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("digits");
    // The expected counts fit the base-10 logarithm of the maximum, rounded to the nearest whole
    // number, plus one. For 9 that is 0.95, so 1 + 1 = 2; for 99 it is 2.00, so 3; for 255 it is
    // 2.41, so 2 + 1 = 3.
    QTest::newRow("9") << 9 << 2;
    QTest::newRow("10") << 10 << 2;
    QTest::newRow("99") << 99 << 3;
    QTest::newRow("100") << 100 << 3;
    QTest::newRow("255") << 255 << 3;
    QTest::newRow("1000") << 1000 << 4;
    QTest::newRow("1") << 1 << 1;
    // Zero and negative numbers have no logarithm, so these two rows pin the count at one digit.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
}

void TestTableCellEditors::readOutDigits()
{
    QFETCH(int, maximum);
    QFETCH(int, digits);
    QWidget table;
    // The minimum of -10 stays below every maximum in the table, even -5, so the range is never
    // reversed.
    XSliderControl control(&table, 0, 0, -10, maximum, 0);
    QCOMPARE(control.ReadOut()->digitCount(), digits);
}

void TestTableCellEditors::mouseDragIsOneCellChange()
{
    SliderTable t(0, 100, 50);
    QVERIFY(t.Show());
    // The three spies follow one change along its way: sliderMoved reports each step, valueChanged
    // the finished value, and the table's cellChanged the edit the rest of the program would see.
    QSignalSpy moved(t.control, &XSliderControl::sliderMoved);
    QSignalSpy released(t.control, &XSliderControl::valueChanged);
    QSignalSpy cell(&t.table, &QTableWidget::cellChanged);

    const WindowMouse mouse{t.Slider()};
    mouse.Press(t.HandleAt(50));
    // The handle passes 55, 61, 67 and 73. While the button is down, neither the finished signal
    // nor the cell change may appear.
    for (int v = 55; v <= 73; v += 6) {
        mouse.Move(t.HandleAt(v));
        QCOMPARE(released.count(), 0);
        QCOMPARE(cell.count(), 0);
    }
    mouse.Move(t.HandleAt(73));
    QCOMPARE(t.Slider()->value(), 73);
    QCOMPARE(t.control->ReadOut()->intValue(), 73);
    mouse.Release(t.HandleAt(73));

    // A lower bound is enough here, since just the last reported step and the single finished
    // value matter.
    QVERIFY(moved.count() >= 4);
    QCOMPARE(moved.last().at(0).toInt(), 73);
    QCOMPARE(Values(released), QList<int>{73});
    QCOMPARE(cell.count(), 1);
    // The arguments are row and column, as given to the control when it was built.
    QCOMPARE(cell.at(0), (QList<QVariant>{2, 1}));
}

void TestTableCellEditors::keyStrokeIsOneCellChange_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::newRow("right") << int(Qt::Key_Right) << 51;
    QTest::newRow("left") << int(Qt::Key_Left) << 49;
    // Page up moves by a single value because the page step is 1, so it lands where the right
    // arrow does.
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 51;
    QTest::newRow("home") << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 100;
}

void TestTableCellEditors::keyStrokeIsOneCellChange()
{
    QFETCH(int, key);
    QFETCH(int, value);
    SliderTable t(0, 100, 50);
    QVERIFY(t.Show());
    QSignalSpy moved(t.control, &XSliderControl::sliderMoved);
    QSignalSpy released(t.control, &XSliderControl::valueChanged);
    QSignalSpy cell(&t.table, &QTableWidget::cellChanged);
    // keyClick() sends a press and a release, so the stroke is complete when it returns and the
    // change must already have been sent.
    QTest::keyClick(t.Slider(), Qt::Key(key));
    QCOMPARE(t.Slider()->value(), value);
    QCOMPARE(t.control->ReadOut()->intValue(), value);
    QCOMPARE(Values(moved), QList<int>{value});
    // Stored like a mouse change: the value shown reaches the table.
    QCOMPARE(Values(released), QList<int>{value});
    QCOMPARE(cell.count(), 1);
    QCOMPARE(cell.at(0), (QList<QVariant>{2, 1}));
}

void TestTableCellEditors::heldKeyIsOneCellChange()
{
    SliderTable t(0, 100, 50);
    QVERIFY(t.Show());
    QSignalSpy moved(t.control, &XSliderControl::sliderMoved);
    QSignalSpy cell(&t.table, &QTableWidget::cellChanged);
    // The events are built by hand because a held key needs the auto-repeat flag, the last
    // argument of the events in the loop.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(t.Slider(), &first);
    for (int i = 0; i < 4; ++i) {
        // A repeating key also sends releases, but flagged as repeats. Taking one of them for the
        // end of the stroke would store a cell change at every repeat.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(t.Slider(), &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(t.Slider(), &down);
    }
    QCOMPARE(cell.count(), 0); // still held
    // This release has no repeat flag, so it ends the stroke. One press and four repeats have
    // moved the slider from 50 to 55, and the five steps make a single cell change.
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(t.Slider(), &last);
    QCOMPARE(t.Slider()->value(), 55);
    QCOMPARE(Values(moved), (QList<int>{51, 52, 53, 54, 55}));
    QCOMPARE(cell.count(), 1);

    // Focus leaving while a key is down finishes the stroke too.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(t.Slider(), &again);
    // No release follows the Left press, so the second cell change can come from the loss of focus
    // alone. Without it the step from 55 to 54 would show on the slider but never reach the table.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(t.Slider(), &out);
    QCOMPARE(cell.count(), 2);
    QCOMPARE(t.control->value(), 54.0f);
}

void TestTableCellEditors::keyThatChangesNothingSendsNothing()
{
    SliderTable t(0, 100, 100);
    QVERIFY(t.Show());
    QSignalSpy cell(&t.table, &QTableWidget::cellChanged);
    QTest::keyClick(t.Slider(), Qt::Key_Right); // already at the end
    // A letter is no slider key. Both clicks include the release, so the count stays 0 because the
    // value did not change, not because a stroke was left open.
    QTest::keyClick(t.Slider(), Qt::Key_A);
    QCOMPARE(cell.count(), 0);
    QCOMPARE(t.control->value(), 100.0f);
}

void TestTableCellEditors::wheelStepIsOneCellChange()
{
    SliderTable t(0, 100, 50);
    QVERIFY(t.Show());
    QSignalSpy cell(&t.table, &QTableWidget::cellChanged);
    const QPoint at = t.HandleAt(50);
    // An angle of 120 is one notch of an ordinary wheel. A wheel has no release to wait for, so
    // the notch has to count as a finished change at once.
    QWheelEvent step(at, t.Slider()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.Slider(), &step);
    // The test asks that the value moved, not how far or which way.
    QVERIFY(t.Slider()->value() != 50);
    QCOMPARE(cell.count(), 1);
    QCOMPARE(t.control->ReadOut()->intValue(), t.Slider()->value());
}

void TestTableCellEditors::setValueTruncates_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("12.9") << 12.9f << 12;
    QTest::newRow("12.0") << 12.0f << 12;
    // Rounding down would give -4 here, so this row tells truncation apart from it. The control's
    // minimum of -10 keeps the clamp out of the way.
    QTest::newRow("-3.7 toward zero") << -3.7f << -3;
    // 250.5 is held at the maximum of 100, and value() then reports 100 rather than what was
    // passed in.
    QTest::newRow("above the range") << 250.5f << 100;
}

void TestTableCellEditors::setValueTruncates()
{
    QFETCH(float, value);
    QFETCH(int, expected);
    QWidget table;
    XSliderControl control(&table, 0, 0, -10, 100, 0);
    // The parent is a plain widget without cells, so the control's own cellChanged signal is
    // watched instead of a table's.
    QSignalSpy cell(&control, &XSliderControl::cellChanged);
    control.setValue(value);
    QCOMPARE(control.Slider()->value(), expected);
    QCOMPARE(control.value(), float(expected));
    QCOMPARE(control.ReadOut()->intValue(), expected);
    QCOMPARE(cell.count(), 0); // the pane's own setting is no edit
}

void TestTableCellEditors::enablingReachesTheParts()
{
    SliderTable t(0, 10, 5);
    // This is the control's own setEnabled(), which switches the two parts and leaves the control
    // itself enabled, as the check through QWidget shows. QWidget::setEnabled() is not virtual, so
    // a call through a QWidget pointer would not get here.
    t.control->setEnabled(false);
    QVERIFY(!t.Slider()->isEnabled());
    QVERIFY(!t.control->ReadOut()->isEnabled());
    QVERIFY(static_cast<QWidget*>(t.control)->isEnabled());
    t.control->setEnabled(true);
    QVERIFY(t.Slider()->isEnabled());
    QVERIFY(t.control->ReadOut()->isEnabled());
}

void TestTableCellEditors::colourScaleStripes_data()
{
    QTest::addColumn<ClassMap>("classes");
    QTest::addColumn<QList<QColor>>("stripes");
    // There is one stripe fewer than classes, and the highest value is the one without. Yellow is
    // inserted first but has the highest value, 5, so it is yellow that gets no stripe.
    QTest::newRow("five classes, four stripes")
        << Classes({{5, Qt::yellow}, {1, Qt::red}, {2, Qt::green}, {3, Qt::blue}, {4, Qt::cyan}})
        << QList<QColor>{Qt::red, Qt::green, Qt::blue, Qt::cyan};
    QTest::newRow("two classes") << Classes({{0.5, Qt::red}, {7, Qt::blue}}) << QList<QColor>{Qt::red};
    // Of the two entries with value 1, green was inserted last and so comes first. Three entries
    // give two stripes, which leaves out blue.
    QTest::newRow("equal values each count")
        << Classes({{1, Qt::red}, {1, Qt::green}, {2, Qt::blue}}) << QList<QColor>{Qt::green, Qt::red};
}

void TestTableCellEditors::colourScaleStripes()
{
    QFETCH(ClassMap, classes);
    QFETCH(QList<QColor>, stripes);
    XColorPushButton button;
    button.resize(220, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Called after the button is exposed because the picture is made to the swatch's size, which
    // the layout has settled by then.
    button.SetColorScale(classes);
    const QImage picture = SwatchPicture(button.swatch);
    QCOMPARE(picture.size(), button.swatch->size());
    QCOMPARE(StripeColours(picture, stripes.size()), stripes);
    // The top pixel row stays white.
    QCOMPARE(picture.pixelColor(picture.width() / 2, 0), QColor(Qt::white));
}

void TestTableCellEditors::colourScaleLeavesSwatchWhenEmpty()
{
    XColorPushButton button;
    button.resize(220, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    button.SetColorScale(Classes({{1, Qt::red}, {2, Qt::blue}, {3, Qt::green}}));
    const QImage before = SwatchPicture(button.swatch);
    // An empty map changes nothing: the earlier stripes stay, pixel for pixel.
    button.SetColorScale(ClassMap());
    QCOMPARE(SwatchPicture(button.swatch), before);
    // A single class has no stripe.
    button.SetColorScale(Classes({{1, Qt::red}}));
    // One class differs from none: 1 - 1 = 0 stripes, and the earlier picture is gone instead of
    // being kept.
    QVERIFY(SwatchPicture(button.swatch).isNull());
}

void TestTableCellEditors::symbolColours_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QColor>>("stripes");
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::magenta};
    // Unique values get a stripe each, so a count of three shows three colours.
    QTest::newRow("three unique values") << int(ShapeSymbology::UniqueValues) << 3
                                         << QList<QColor>{Qt::red, Qt::green, Qt::blue};
    // Graduated classes get one stripe fewer than their count: four classes show three colours,
    // and magenta is missing.
    QTest::newRow("four graduated classes") << int(ShapeSymbology::GraduatedColors) << 4
                                            << QList<QColor>{Qt::red, Qt::green, Qt::blue};
    // With a single class no stripe is left, and the empty list makes the test expect no picture
    // at all.
    QTest::newRow("one graduated class") << int(ShapeSymbology::GraduatedColors) << 1 << QList<QColor>{};
    // Nine values but four colours: the stripes stop at the end of the colour list.
    QTest::newRow("more unique values than colours") << int(ShapeSymbology::UniqueValues) << 9 << colours;
}

void TestTableCellEditors::symbolColours()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QList<QColor>, stripes);
    XColorPushButton2 button;
    button.resize(220, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    ShapeSymbology symbology;
    symbology.mode = mode;
    symbology.uniqueValueCount = count;
    // Both counts and both colour lists are set alike, so the mode alone decides the outcome.
    // Yellow is in none of the expected stripes, so showing the single colour by mistake would
    // fail the test.
    symbology.classCount = count;
    symbology.uniqueValueColors = {Qt::red, Qt::green, Qt::blue, Qt::magenta};
    symbology.classColors = symbology.uniqueValueColors;
    symbology.singleColor = Qt::yellow;
    button.SetSymbolColors(symbology);
    const QImage picture = SwatchPicture(button.swatch);
    if (stripes.isEmpty()) {
        QVERIFY(picture.isNull());
        return;
    }
    QCOMPARE(StripeColours(picture, stripes.size()), stripes);
}

void TestTableCellEditors::singleSymbolIsPlainColour()
{
    XColorPushButton2 button;
    button.resize(220, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    ShapeSymbology symbology;
    symbology.mode = ShapeSymbology::SingleSymbol;
    symbology.singleColor = QColor(30, 120, 200);
    // A leftover unique value colour must have no effect in this mode.
    symbology.uniqueValueColors = {Qt::red};
    button.SetSymbolColors(symbology);
    QCOMPARE(button.swatch->palette().color(button.swatch->backgroundRole()), QColor(30, 120, 200));
    // The palette check alone would pass even if the swatch painted something else, so the drawn
    // pixel is compared too.
    const QImage shown = button.swatch->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(30, 120, 200));
}

void TestTableCellEditors::dialogButtons()
{
    // The classes button answers a click; the shapefile button every release,
    // even one that slid off the button.
    XColorPushButton classes;
    XColorPushButton2 shapes;
    for (QWidget* w : {static_cast<QWidget*>(&classes), static_cast<QWidget*>(&shapes)}) {
        w->resize(220, 30);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // One signal name, but two triggers: the loop below tells a click from a mere release.
    QSignalSpy classesSpy(&classes, &XColorPushButton::changeColorClicked);
    QSignalSpy shapesSpy(&shapes, &XColorPushButton2::changeColorClicked);
    auto* classesButton = classes.findChild<QPushButton*>();
    auto* shapesButton = shapes.findChild<QPushButton*>();
    QCOMPARE(classesButton->text(), QStringLiteral("..."));
    QCOMPARE(shapesButton->width(), shapesButton->height());
    QTest::mouseClick(classesButton, Qt::LeftButton);
    QTest::mouseClick(shapesButton, Qt::LeftButton);
    QCOMPARE(classesSpy.count(), 1);
    QCOMPARE(shapesSpy.count(), 1);
    for (QPushButton* b : {classesButton, shapesButton}) {
        const WindowMouse mouse{b};
        // The point is in the button's coordinates, so the negative x lies to its left. A button
        // at x = 190 in its parent gives -95, halfway between the parent's left edge and the
        // button.
        const QPoint off(-b->x() / 2, b->height() / 2); // on the swatch
        mouse.Press(b->rect().center());
        mouse.Move(off);
        mouse.Release(off);
    }
    // A press that ends off the button is no click, so the classes button stays at 1, while the
    // shapefile button counts the release and goes to 2.
    QCOMPARE(classesSpy.count(), 1);
    QCOMPARE(shapesSpy.count(), 2);
}

void TestTableCellEditors::screenshot()
{
    QTableWidget table(3, 2);
    table.setColumnWidth(1, 240);
    table.resize(360, 160);
    // The control is told the same row and column as the cell it is put into, so that its edits
    // are reported for the right cell.
    table.setCellWidget(0, 1, new XSliderControl(&table, 0, 1, 0, 100, 50));
    auto* classes = new XColorPushButton;
    table.setCellWidget(1, 1, classes);
    auto* shapes = new XColorPushButton2;
    table.setCellWidget(2, 1, shapes);
    table.setRowHeight(0, 30);
    table.setRowHeight(1, 30);
    table.setRowHeight(2, 30);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The colours are set after the table is shown, when the swatches have their final size. Five
    // classes give four stripes, so black does not appear.
    classes->SetColorScale(Classes({{1, Qt::red}, {2, Qt::yellow}, {3, Qt::green}, {4, Qt::blue}, {5, Qt::black}}));
    ShapeSymbology unique;
    unique.mode = ShapeSymbology::UniqueValues;
    unique.uniqueValueCount = 3;
    unique.uniqueValueColors = {Qt::darkRed, Qt::darkGreen, Qt::darkBlue};
    shapes->SetSymbolColors(unique);
    // Lets repaints still waiting in the queue happen before the table is grabbed.
    QCoreApplication::processEvents();
    const QImage image = table.grab().toImage();
    // With four stripes, an eighth of the width is the middle of the first one, which has to be
    // red. The point is mapped to the table because the picture is of the whole table.
    const QPoint swatch = classes->swatch->mapTo(&table, QPoint(classes->swatch->width() / 8, classes->swatch->height() / 2));
    QCOMPARE(image.pixelColor(swatch), QColor(Qt::red));
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/tablecelleditors.png")));
}

QMX_TEST_MAIN(TestTableCellEditors)
#include "tst_tablecelleditors.moc"
