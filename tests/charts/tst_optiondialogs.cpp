// The chart options and Piper diagram options dialogs: every field of their
// records goes out and comes back, the range-mode and step rules, the two
// right-axis title buffers, the weight offsets, and refused input.
#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/piperoptions.h"
#include "charts/swpiperdiagramoptions.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <QTimer>

// Moves option records through the two dialogs and compares what comes back. Most tests follow one
// path: build a record, hand it to the dialog with SetData, look at or operate the widgets, then
// call GetData on a second record and compare. The chart tests start from Defined(), which each
// changes to suit its case, while the Piper tests start from a default PiperOptions. Round-trip
// rows carry a function that alters the record, so one test body serves many field combinations.
// Each test builds its own dialog and records, so no state passes from one to the next.
Q_DECLARE_METATYPE(std::function<void(chartOptions&)>)
Q_DECLARE_METATYPE(std::function<void(PiperOptions&)>)

namespace {
using ChartChange = std::function<void(chartOptions&)>;
using PiperChange = std::function<void(PiperOptions&)>;

// A record in the dialog's "Defined below" modes, so the shown values are the
// record's own.
chartOptions Defined()
{
    chartOptions options;
    // The X axis has three modes: 0 shows the period, 1 the data extent, 2 the defined values. The
    // Y axes have two, 0 for the data extent and 1 for the defined values, so "Defined below" is 2
    // here but 1 in the next two lines.
    options.xRangeMode = 2;
    options.yRangeMode = 1;
    options.yRightRangeMode = 1;
    options.auxCurve = 1;
    options.x0 = XUtility::DateTimeToSeconds(QDateTime(QDate(1990, 3, 1), QTime(6, 30)));
    options.x1 = XUtility::DateTimeToSeconds(QDateTime(QDate(2020, 6, 15), QTime(12, 0)));
    // Counted in days, although x0 and x1 are in seconds.
    options.xStep = 365;
    // The refusal rows for leY1 depend on this 10: they enter 5 (below it) and 10 (equal to it).
    // Change it and those rows must change too.
    options.y0 = 10;
    options.y1 = 250;
    options.yStep = 20;
    // The two titles must differ, or the buffer test could not tell which one the dialog shows.
    options.yRightTitle1 = QStringLiteral("GWL Elevation (ft)");
    options.yRightTitle2 = QStringLiteral("Effluent (MGD)");
    return options;
}

// Compares the doubles exactly, which works only while the numbers a row uses survive the dialog's
// six-digit text. Inputs such as dataX0 and periodStart, and the values the dialog does not show
// (showDubious, unit), are left out on purpose. A new stored field must be added here, or a round
// trip that loses it still passes.
bool SameStored(const chartOptions& a, const chartOptions& b)
{
    return a.title == b.title && a.xTitle == b.xTitle && a.yTitle == b.yTitle && a.xRangeMode == b.xRangeMode &&
           a.yRangeMode == b.yRangeMode && a.yRightTitle1 == b.yRightTitle1 && a.yRightTitle2 == b.yRightTitle2 &&
           a.yRightRangeMode == b.yRightRangeMode && a.yRight0 == b.yRight0 && a.yRight1 == b.yRight1 &&
           a.yRightStep == b.yRightStep && a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1 &&
           a.majorVertical == b.majorVertical && a.minorVertical == b.minorVertical &&
           a.majorHorizontal == b.majorHorizontal && a.minorHorizontal == b.minorHorizontal && a.xStep == b.xStep &&
           a.yStep == b.yStep && a.majorLineStyle == b.majorLineStyle && a.minorLineStyle == b.minorLineStyle &&
           a.symbolSize == b.symbolSize && a.majorColor == b.majorColor && a.minorColor == b.minorColor &&
           a.backgroundColor == b.backgroundColor && a.displayWellProfile == b.displayWellProfile &&
           a.auxCurve == b.auxCurve;
}

// As with SameStored, a new field in the record needs a term here before the round trip can notice
// its loss.
bool SamePiper(const PiperOptions& a, const PiperOptions& b)
{
    return a.majorGridVisible == b.majorGridVisible && a.minorGridVisible == b.minorGridVisible &&
           a.showSampleDate == b.showSampleDate && a.showID == b.showID && a.symbolStyle == b.symbolStyle &&
           a.majorPenStyle == b.majorPenStyle && a.minorPenStyle == b.minorPenStyle && a.symbolSize == b.symbolSize &&
           a.majorGridColor == b.majorGridColor && a.minorGridColor == b.minorGridColor &&
           a.backgroundColor == b.backgroundColor && a.showComments == b.showComments &&
           a.textColor == b.textColor && a.frameColor == b.frameColor &&
           a.highlightLineColor == b.highlightLineColor && a.highlightPenWidth == b.highlightPenWidth &&
           a.framePenWidth == b.framePenWidth && a.showHighlightedOnly == b.showHighlightedOnly;
}

// Saves a picture for a person to look at and checks nothing. If the window is not exposed in
// time, no picture is written and the calling test carries on.
void Shot(QWidget& dialog, const QString& name)
{
    dialog.show();
    if (QTest::qWaitForWindowExposed(&dialog))
        dialog.grab().save(qmxtest::TestOutputDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TestOptionDialogs : public QObject
{
    Q_OBJECT
private slots:
    void chartForm();
    void chartRoundTrip_data();
    void chartRoundTrip();
    void wellProfileByKind_data();
    void wellProfileByKind();
    void autoXShowsDataExtent();
    void syncXShowsPeriod();
    void yStepRule_data();
    void yStepRule();
    void modeOutsideListChecksNothing();
    void rightAxisTitleBuffers();
    void lineStylePictures();
    void sixSignificantDigits();
    void refusedInput_data();
    void refusedInput();
    void cancelLeavesRecord();
    void piperForm();
    void piperRoundTrip_data();
    void piperRoundTrip();
    void piperRelabelledStillShowsDate();
};

// Checks the dialog as constructed, before SetData. Data is loaded only at the end, so that the
// picture shows filled fields.
void TestOptionDialogs::chartForm()
{
    HydrographOptionDialog dialog(nullptr, QStringLiteral("GW"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Chart Options"));
    QCOMPARE(dialog.size(), QSize(625, 770));
    QCOMPARE(dialog.font().family(), QStringLiteral("Segoe UI"));
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(dialog.buttonOk->isDefault());
    // Off in a fresh dialog, so tests that work with the right axis switch it on themselves.
    QVERIFY(!dialog.cbAuxCurve->isEnabled());
    QVERIFY(!dialog.groupBoxYRight->isEnabled());
    QCOMPARE(dialog.comboSymbolSize->itemText(5), QStringLiteral("Extra Large"));
    QCOMPARE(dialog.cbAuxCurve->itemText(1), QStringLiteral("GWL Elevation"));
    QCOMPARE(dialog.comboMajorLineStyle->count(), 5);
    QCOMPARE(dialog.comboMajorLineStyle->iconSize(), QSize(75, 15));
    QVERIFY(dialog.cpBackgroundColor->minimumWidth() >= 100);
    QVERIFY(dialog.leStepX->minimumWidth() >= 160);
    chartOptions options = Defined();
    dialog.SetData(&options);
    Shot(dialog, QStringLiteral("hydrographoptiondialog"));
}

void TestOptionDialogs::chartRoundTrip_data()
{
    // A column can hold a function only because its type is declared as a metatype at the top;
    // QFETCH later reads it by the same type.
    QTest::addColumn<ChartChange>("change");
    QTest::newRow("as built") << ChartChange([](chartOptions&) {});
    QTest::newRow("titles") << ChartChange([](chartOptions& o) {
        o.title = "Well 12 hydrograph";
        o.xTitle = "Measurement date";
        o.yTitle = "Elevation (ft msl)";
    });
    QTest::newRow("symbol size 5") << ChartChange([](chartOptions& o) { o.symbolSize = 5; });
    QTest::newRow("grid flags") << ChartChange([](chartOptions& o) {
        o.majorVertical = false;
        o.majorHorizontal = false;
        o.minorVertical = true;
        o.minorHorizontal = true;
    });
    // Line styles count from 1 and the combo from 0, so these are the first and last of its five
    // pictures.
    QTest::newRow("line styles 1 and 5") << ChartChange([](chartOptions& o) {
        o.majorLineStyle = 1;
        o.minorLineStyle = 5;
    });
    QTest::newRow("colours, custom too") << ChartChange([](chartOptions& o) {
        o.backgroundColor = QColor(250, 240, 200);
        o.majorColor = Qt::darkBlue;
        o.minorColor = QColor(1, 2, 3);
    });
    QTest::newRow("right axis 2") << ChartChange([](chartOptions& o) {
        // Curve 2 needs a third entry in the combo; chartRoundTrip adds an entry before SetData
        // for this row.
        o.auxCurve = 2;
        o.yRight0 = -5;
        o.yRight1 = 12.5;
        o.yRightStep = 2.5;
    });
    QTest::newRow("defined ranges") << ChartChange([](chartOptions& o) {
        // All of these fit in six significant digits, so reading the text gives the same double:
        // 1e5 is shown as 100000 and 0.001 as it stands. A value such as 123.4567 would fail the
        // exact comparison.
        o.y0 = -20.25;
        o.y1 = 1e5;
        o.yStep = 0.001;
        o.xStep = 7;
    });
    QTest::newRow("well profile off") << ChartChange([](chartOptions& o) { o.displayWellProfile = false; });
}

// Sends a changed record in, reads it into a fresh one and compares, then reads into a record
// holding values the dialog does not show.
void TestOptionDialogs::chartRoundTrip()
{
    QFETCH(ChartChange, change);
    chartOptions options = Defined();
    change(options);
    // The copy is taken before SetData gets a pointer to the record, so the comparison is with
    // what went in, even if the record were altered later.
    const chartOptions original = options;
    HydrographOptionDialog dialog(nullptr, QStringLiteral("GW"));
    dialog.cbAuxCurve->setEnabled(true);
    dialog.cbAuxCurve->addItem(QStringLiteral("Effluent/Water Supply"));
    dialog.SetData(&options);
    chartOptions back;
    // Differs from the 2 in Defined(), so the comparison fails unless GetData really writes the
    // mode.
    back.xRangeMode = 0;
    dialog.GetData(&back);
    QVERIFY(SameStored(back, original));
    // Values the dialog does not show stay untouched.
    chartOptions other = Defined();
    // GetData must write field by field into the caller's record; replacing the whole record would
    // lose these two.
    other.showDubious = true;
    other.unit = "af";
    dialog.GetData(&other);
    QVERIFY(other.showDubious);
    QCOMPARE(other.unit, QStringLiteral("af"));
}

void TestOptionDialogs::wellProfileByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");
    // The rows fix the rule: blanks around the kind are ignored, but case counts, so "  GW " shows
    // the box and "gw" does not.
    QTest::newRow("GW") << "GW" << true;
    QTest::newRow("blanks around GW") << "  GW " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("SW") << "SW" << false;
    QTest::newRow("lower case") << "gw" << false;
}

void TestOptionDialogs::wellProfileByKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, shown);
    HydrographOptionDialog dialog(nullptr, kind);
    // The dialog is never shown here, so isVisible() would be false for any child. isHidden()
    // tells whether the box itself was hidden.
    QCOMPARE(dialog.cbDisplayWellProfile->isHidden(), !shown);
    chartOptions options = Defined();
    options.displayWellProfile = false;
    dialog.SetData(&options);
    // Flipped after SetData, so the false expected below can only come from the check box. This
    // holds for the kinds that hide the box too: a hidden box still carries its value.
    options.displayWellProfile = true;
    dialog.GetData(&options);
    QCOMPARE(options.displayWellProfile, false);
}

void TestOptionDialogs::autoXShowsDataExtent()
{
    chartOptions options = Defined();
    options.xRangeMode = 1;
    options.dataX0 = XUtility::DateTimeToSeconds(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // 95.5 days, in seconds. A tenth is 9.55 days, which the dialog rounds up to the step of 10
    // expected below.
    options.dataX1 = options.dataX0 + 95.5 * 86400;
    HydrographOptionDialog dialog;
    dialog.SetData(&options);
    QVERIFY(dialog.radioXRangeAuto->isChecked());
    QVERIFY(!dialog.dtX0->isEnabled() && !dialog.leStepX->isEnabled());
    QCOMPARE(dialog.dtX0->dateTime(), XUtility::SecondsToDateTime(options.dataX0));
    QCOMPARE(dialog.leStepX->text(), QStringLiteral("10"));
    chartOptions back = options;
    dialog.GetData(&back);
    // In this mode the data extent replaces the record's own range: the 1990 start from Defined()
    // does not come back.
    QCOMPARE(back.x0, options.dataX0);
    QCOMPARE(back.x1, options.dataX1);
    QCOMPARE(back.xStep, 10.0);
    QCOMPARE(back.xRangeMode, 1);
    // "Defined below" keeps what the fields show and enables them.
    QTest::mouseClick(dialog.radioXRangeDefined, Qt::LeftButton);
    QVERIFY(dialog.dtX0->isEnabled() && dialog.leStepX->isEnabled());
    // The step stays at 10 and does not return to the 365 held in the record.
    QCOMPARE(dialog.leStepX->text(), QStringLiteral("10"));
}

void TestOptionDialogs::syncXShowsPeriod()
{
    chartOptions options = Defined();
    options.xRangeMode = 0;
    options.periodStart = XUtility::DateTimeToSeconds(QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
    // 3650 days, whose tenth is exactly 365, so no rounding up is needed for the expected step.
    options.periodEnd = options.periodStart + 3650 * 86400.0;
    HydrographOptionDialog dialog;
    dialog.SetData(&options);
    QVERIFY(dialog.radioXRangeSync->isChecked());
    QCOMPARE(dialog.dtX1->dateTime(), XUtility::SecondsToDateTime(options.periodEnd));
    QCOMPARE(dialog.leStepX->text(), QStringLiteral("365"));
    chartOptions back;
    dialog.GetData(&back);
    QCOMPARE(back.xRangeMode, 0);
    // The period's start comes back as x0, in place of the 1990 date in Defined().
    QCOMPARE(back.x0, options.periodStart);
}

void TestOptionDialogs::yStepRule_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("step");
    // The rows fit a tenth of the range, rounded up to a multiple of 5: 115.5 gives 11.55 and so
    // 15; 50 gives exactly 5; 50.1 gives 5.01 and so 10; 2000 gives exactly 200.
    QTest::newRow("3 to 118.5") << 3.0 << 118.5 << "15";
    QTest::newRow("0 to 50") << 0.0 << 50.0 << "5";
    QTest::newRow("0 to 50.1") << 0.0 << 50.1 << "10";
    QTest::newRow("-200 to 1800") << -200.0 << 1800.0 << "200";
}

void TestOptionDialogs::yStepRule()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, step);
    chartOptions options = Defined();
    options.yRangeMode = 0;
    options.yRightRangeMode = 0;
    // Both Y axes get the same extent, so each row checks the rule on the left and the right axis.
    options.dataY0 = options.dataYRight0 = low;
    options.dataY1 = options.dataYRight1 = high;
    HydrographOptionDialog dialog;
    dialog.SetData(&options);
    QCOMPARE(dialog.leStepY->text(), step);
    QCOMPARE(dialog.leStepYRight->text(), step);
    QCOMPARE(dialog.leY0->text(), QString::number(low, 'g', 6));
    QVERIFY(!dialog.leY1->isEnabled());
    QTest::mouseClick(dialog.radioYRangeDefined, Qt::LeftButton);
    QVERIFY(dialog.leY1->isEnabled());
    // Switching to "Defined below" keeps the computed step; the record's own yStep of 20 does not
    // reappear.
    QCOMPARE(dialog.leStepY->text(), step);
}

// Modes the dialog has no button for must leave every range button of that axis unchecked, and
// must not come back out of GetData.
void TestOptionDialogs::modeOutsideListChecksNothing()
{
    HydrographOptionDialog dialog;
    chartOptions options = Defined();
    // A valid record goes in first so that "Defined below" is checked. The second SetData then has
    // to clear an existing choice, which an exclusive group of radio buttons does not do by
    // itself.
    dialog.SetData(&options);
    QVERIFY(dialog.radioXRangeDefined->isChecked());
    options.xRangeMode = 7;
    options.yRangeMode = -1;
    dialog.SetData(&options);
    QVERIFY(!dialog.radioXRangeSync->isChecked() && !dialog.radioXRangeAuto->isChecked() &&
            !dialog.radioXRangeDefined->isChecked());
    QVERIFY(!dialog.radioYRangeAuto->isChecked() && !dialog.radioYRangeDefined->isChecked());
    chartOptions back;
    back.yRangeMode = 1;
    dialog.GetData(&back);
    // The record ends up with the "Defined below" modes, 2 and 1, and not with the 7 and -1 that
    // went in.
    QCOMPARE(back.xRangeMode, 2);
    QCOMPARE(back.yRangeMode, 1);
}

// Curve 1 uses yRightTitle1 and curve 2 yRightTitle2, both through the same line edit. The test
// switches curves and checks that each title keeps its own text.
void TestOptionDialogs::rightAxisTitleBuffers()
{
    HydrographOptionDialog dialog(nullptr, QStringLiteral("GW"));
    dialog.cbAuxCurve->setEnabled(true);
    // The list is rebuilt so that the indexes are known: 0 for none, 1 and 2 for the two titles.
    dialog.cbAuxCurve->clear();
    dialog.cbAuxCurve->addItems({"None", "Stream Flow", "Effluent/Water Supply"});
    chartOptions options = Defined();
    options.auxCurve = 2;
    dialog.SetData(&options);
    QCOMPARE(dialog.leTitleYRight->text(), options.yRightTitle2);
    QVERIFY(dialog.groupBoxYRight->isEnabled());
    dialog.cbAuxCurve->setCurrentIndex(1);
    QCOMPARE(dialog.leTitleYRight->text(), options.yRightTitle1);
    // Typed for curve 1, it survives a switch to 2 and back.
    dialog.leTitleYRight->setText(QStringLiteral("Flow (cfs)"));
    // setText() does not emit editingFinished, which a user causes by pressing Enter or leaving
    // the field, so the test emits it.
    emit dialog.leTitleYRight->editingFinished();
    dialog.cbAuxCurve->setCurrentIndex(2);
    QCOMPARE(dialog.leTitleYRight->text(), options.yRightTitle2);
    dialog.cbAuxCurve->setCurrentIndex(1);
    QCOMPARE(dialog.leTitleYRight->text(), QStringLiteral("Flow (cfs)"));
    // None: the group is disabled and the text stays.
    dialog.cbAuxCurve->setCurrentIndex(0);
    QVERIFY(!dialog.groupBoxYRight->isEnabled());
    QCOMPARE(dialog.leTitleYRight->text(), QStringLiteral("Flow (cfs)"));
    // With no curve chosen, typed text belongs to neither title: GetData below still returns "Flow
    // (cfs)" and the untouched second title.
    dialog.leTitleYRight->setText(QStringLiteral("ignored"));
    emit dialog.leTitleYRight->editingFinished();
    chartOptions back;
    dialog.GetData(&back);
    QCOMPARE(back.auxCurve, 0);
    QCOMPARE(back.yRightTitle1, QStringLiteral("Flow (cfs)"));
    QCOMPARE(back.yRightTitle2, options.yRightTitle2);
}

void TestOptionDialogs::lineStylePictures()
{
    HydrographOptionDialog dialog;
    chartOptions options = Defined();
    options.majorLineStyle = 5;
    dialog.SetData(&options);
    // Style 5 sits at index 4, because styles count from 1. GetData has to add the 1 back, as the
    // last check shows.
    QCOMPARE(dialog.comboMajorLineStyle->currentIndex(), 4);
    QVERIFY(dialog.comboMajorLineStyle->itemText(4).isEmpty());
    // Solid and dash-dot-dot pictures differ; each has black on its middle row.
    const QImage solid = dialog.comboMajorLineStyle->itemIcon(0).pixmap(75, 15).toImage();
    const QImage dashDotDot = dialog.comboMajorLineStyle->itemIcon(4).pixmap(75, 15).toImage();
    QVERIFY(solid != dashDotDot);
    // The picture is 75 by 15, so (37, 7) is its centre. Row 2 lies above the line, and column 3
    // lies in the margin left of where the line starts, so both are white.
    QCOMPARE(solid.pixelColor(37, 7), QColor(Qt::black));
    QCOMPARE(solid.pixelColor(37, 2), QColor(Qt::white));
    QCOMPARE(solid.pixelColor(3, 7), QColor(Qt::white));
    chartOptions back;
    dialog.GetData(&back);
    QCOMPARE(back.majorLineStyle, 5);
}

void TestOptionDialogs::sixSignificantDigits()
{
    chartOptions options = Defined();
    options.y0 = 123.456789;
    options.yStep = 0.1234567;
    HydrographOptionDialog dialog;
    dialog.SetData(&options);
    QCOMPARE(dialog.leY0->text(), QStringLiteral("123.457"));
    QCOMPARE(dialog.leStepY->text(), QStringLiteral("0.123457"));
    chartOptions back;
    dialog.GetData(&back);
    QCOMPARE(back.y0, 123.457);
    QCOMPARE(back.yStep, 0.123457);
}

void TestOptionDialogs::refusedInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The first column is the object name of the line edit. The message quotes the text exactly as
    // typed, which is why the blank step further down appears as " ".
    QTest::newRow("left from not a number") << "leY0" << "ten" << "Left Y-Axis From: \"ten\" is not a number.";
    QTest::newRow("left step zero") << "leStepY" << "0" << "Left Y-Axis Step must be greater than 0.";
    QTest::newRow("left step negative") << "leStepY" << "-5" << "Left Y-Axis Step must be greater than 0.";
    QTest::newRow("left range reversed") << "leY1" << "5" << "Left Y-Axis To must be greater than Left Y-Axis From.";
    // Equal ends are refused like reversed ones: Defined() starts the axis at 10.
    QTest::newRow("left range empty") << "leY1" << "10" << "Left Y-Axis To must be greater than Left Y-Axis From.";
    QTest::newRow("x step blank") << "leStepX" << " " << "X-Axis Step: \" \" is not a number.";
    QTest::newRow("x step zero") << "leStepX" << "0" << "X-Axis Step must be greater than 0.";
    QTest::newRow("right step zero") << "leStepYRight" << "0" << "Right Y-Axis Step must be greater than 0.";
    QTest::newRow("right to not a number") << "leYRight1" << "1e" << "Right Y-Axis To: \"1e\" is not a number.";
}

// Puts one bad value into an otherwise valid dialog and presses OK. The dialog must stay open with
// a single warning and the typed text intact, then close once the value is mended.
void TestOptionDialogs::refusedInput()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    HydrographOptionDialog dialog(nullptr, QStringLiteral("GW"));
    dialog.cbAuxCurve->setEnabled(true);
    chartOptions options = Defined();
    // A valid right axis, so that the only complaint comes from the field the row changes.
    options.yRight0 = 0;
    options.yRight1 = 100;
    options.yRightStep = 10;
    dialog.SetData(&options);
    // Found by object name, so renaming a widget breaks its rows here; the check below stops the
    // test before a null pointer is used.
    auto* edit = dialog.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(text);
    qmxtest::MessageCapture capture;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // A dialog's result is Rejected until it is accepted, so this shows only that OK did not
    // accept; the visibility check above shows that it did not close either.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(capture.Texts(), QStringList{message});
    QCOMPARE(capture.Messages().first().kind, XMessageSink::Warning);
    QCOMPARE(edit->text(), text);
    // Mended, it is accepted.
    capture.Clear();
    // 3 suits every field but leY1: it is a valid step, lies below the left end of 250 and above
    // the right start of 0. As leY1 it would still be below the start of 10, hence 500.
    edit->setText(field == "leY1" ? "500" : "3");
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    QVERIFY(capture.Messages().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestOptionDialogs::cancelLeavesRecord()
{
    HydrographOptionDialog dialog;
    chartOptions options = Defined();
    dialog.SetData(&options);
    dialog.leTitle->setText(QStringLiteral("changed"));
    dialog.leY0->setText(QStringLiteral("not checked: disabled axis"));
    dialog.radioYRangeAuto->setChecked(true);
    // exec() blocks, so the click is queued first and runs once the dialog's own event loop has
    // started.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // GetData is never called, so this shows that the dialog does not write its edits through the
    // pointer given to SetData.
    QCOMPARE(options.title, Defined().title);
    // In the automatic mode the shown extent is not checked.
    QVERIFY(dialog.InvalidInput().isEmpty());
}

void TestOptionDialogs::piperForm()
{
    swPiperDiagramOptions dialog(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Piper Diagram Options"));
    QCOMPARE(dialog.size(), QSize(540, 611));
    QVERIFY(dialog.isSizeGripEnabled());
    // Frame widths start at 1 and outline widths at 0, so the same width has a different index in
    // each combo: 10 is the last entry in both, at index 9 in one and 10 in the other.
    QCOMPARE(dialog.comboFramePenWidth->itemText(0), QStringLiteral("1"));
    QCOMPARE(dialog.comboFramePenWidth->count(), 10);
    QCOMPARE(dialog.comboHighlightedPenWidth->itemText(0), QStringLiteral("0"));
    QCOMPARE(dialog.comboHighlightedPenWidth->count(), 11);
    QCOMPARE(dialog.comboSymbolStyle->itemText(1), QStringLiteral("Circle (filled)"));
    QCOMPARE(dialog.comboMinorLineStyle->count(), 5);
    QVERIFY(dialog.cpTextColor->Popup());
    PiperOptions options;
    dialog.SetData(&options);
    Shot(dialog, QStringLiteral("swpiperdiagramoptions"));
}

void TestOptionDialogs::piperRoundTrip_data()
{
    QTest::addColumn<PiperChange>("change");
    QTest::addColumn<QString>("frameItem");
    QTest::addColumn<QString>("outlineItem");
    // The last two columns are the texts the frame and outline width combos must show. Between
    // them, the rows reach both ends of each list.
    QTest::newRow("defaults") << PiperChange([](PiperOptions&) {}) << "3" << "1";
    QTest::newRow("outline 0, frame 10") << PiperChange([](PiperOptions& o) {
        o.highlightPenWidth = 0;
        o.framePenWidth = 10;
    }) << "10" << "0";
    QTest::newRow("everything else") << PiperChange([](PiperOptions& o) {
        o.majorGridVisible = false;
        o.minorGridVisible = true;
        o.showSampleDate = false;
        o.showID = true;
        o.symbolStyle = 6;
        o.majorPenStyle = 1;
        o.minorPenStyle = 5;
        o.symbolSize = 0;
        o.majorGridColor = Qt::darkGreen;
        o.minorGridColor = QColor(10, 20, 30);
        o.backgroundColor = QColor(255, 255, 224);
        o.showComments = true;
        o.textColor = Qt::blue;
        o.frameColor = Qt::red;
        o.highlightLineColor = Qt::magenta;
        o.highlightPenWidth = 10;
        o.framePenWidth = 1;
        o.showHighlightedOnly = true;
    }) << "1" << "10";
}

// Besides the round trip, this checks the text of the width combos, since a mistaken index offset
// applied both ways would cancel out in the record.
void TestOptionDialogs::piperRoundTrip()
{
    QFETCH(PiperChange, change);
    QFETCH(QString, frameItem);
    QFETCH(QString, outlineItem);
    PiperOptions options;
    change(options);
    const PiperOptions original = options;
    swPiperDiagramOptions dialog;
    // A caller may hide the symbol style; its value must still go in and come out unchanged.
    dialog.comboSymbolStyle->hide();
    dialog.textLabelSymbolStyle->hide();
    dialog.SetData(&options);
    QCOMPARE(dialog.comboFramePenWidth->currentText(), frameItem);
    QCOMPARE(dialog.comboHighlightedPenWidth->currentText(), outlineItem);
    QCOMPARE(dialog.comboSymbolStyle->currentIndex(), options.symbolStyle);
    PiperOptions back;
    // No row uses 7, so the comparison fails unless GetData writes the width.
    back.framePenWidth = 7;
    dialog.GetData(&back);
    QVERIFY(SamePiper(back, original));
}

// Captions can be replaced by the caller, but each box stays tied to its own field: the one now
// labelled as the name still sets showSampleDate.
void TestOptionDialogs::piperRelabelledStillShowsDate()
{
    swPiperDiagramOptions dialog;
    dialog.cbShowID->setText(QStringLiteral("Show Well/Station ID"));
    dialog.cbShowSampleDate->setText(QStringLiteral("Show Well/Station Name"));
    PiperOptions options;
    // Both start false, so after one key press exactly one may be true, and it shows which box was
    // toggled.
    options.showSampleDate = false;
    options.showID = false;
    dialog.SetData(&options);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Space toggles a check box, as a user would at the keyboard.
    QTest::keyClick(dialog.cbShowSampleDate, Qt::Key_Space);
    // Queued before exec() for the same reason as in cancelLeavesRecord: nothing after exec() runs
    // until the dialog closes.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.buttonOk, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    dialog.GetData(&options);
    QVERIFY(options.showSampleDate);
    QVERIFY(!options.showID);
}

QMX_TEST_MAIN(TestOptionDialogs)
#include "tst_optiondialogs.moc"
