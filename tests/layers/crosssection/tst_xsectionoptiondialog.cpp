// The cross-section options dialog: every field shown and written back
// unchanged, Auto keeping the stored range, the page-size table with its
// orientation swaps, units and limits, the range validator, and a stored
// page that differs from its standard size; a screenshot of each tab goes to
// test-output/.
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/crosssection/xsectionoptiondialog.h"
#include "layers/wells/crosssectionoption.h"
#include "qmxtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Gives the dialog a fixed list of log types, so these tests need no data service. Create it
// before the dialog, which takes its names from the installed state.
class SectionState : public XCrossSectionState
{
public:
    // Install() returns the state it replaces, and the destructor puts that one back.
    SectionState() : m_previous(XCrossSectionState::Install(this)) {}
    ~SectionState() override { XCrossSectionState::Install(m_previous); }
    QStringList GeophysicalLogTypeNames() const override
    {
        // Type ids count from 1 and this list from 0, so id 3 is the SP entry.
        return {QStringLiteral("Gamma [API]"), QStringLiteral("Resistivity [ohm-m]"), QStringLiteral("SP [mV]")};
    }

private:
    XCrossSectionState* m_previous;
};

// Two options are compared through the bytes they write, which spares a field-by-field comparison.
// A field that write() leaves out would go unnoticed.
QByteArray Stored(const CrossSectionOption& option)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    option.write(out);
    return bytes;
}

// Used to show that no field is lost on the way through the dialog: a field the dialog forgot
// would come back with its default. A new field of the option should get a value other than its
// default here.
CrossSectionOption Changed()
{
    CrossSectionOption o;
    o.captionShown = false;
    o.labelsShown = false;
    o.waterLevelShown = false;
    o.legendShown = true;
    o.onlineGroundSurface = false;
    o.lithologyLogShown = false;
    o.lithologyLogWidthIndex = 2;
    o.gridLinesShown = false;
    o.gridLineWidthIndex = 1;
    o.gridLineColor = QColor(1, 2, 3);
    o.wellScreenShown = false;
    o.wellScreenWidthIndex = 2;
    o.wellScreenColor = QColor(4, 5, 6);
    o.geophysicalLogShown = false;
    o.geophysicalLogWidthIndex = 1;
    o.geophysicalLogColor = QColor(7, 8, 9);
    o.geophysicalLogTypeId = 3;
    o.xTitle = QStringLiteral("Along [m]");
    o.elevationTitle = QStringLiteral("Height [m]");
    // 1 is the defined range, 0 is Auto. Both limits are exact in binary, so turning them into
    // text and back loses nothing.
    o.yRangeMode = 1;
    o.yRangeFrom = -125.5f;
    o.yRangeTo = 4321.25f;
    o.resolutionIndex = 3;
    // Portrait A3, 297 by 420 mm. The size agrees with the chosen page, unlike the off-standard
    // page in the data below.
    o.orientationIndex = 0;
    o.outputSizeIndex = 5;
    o.pageWidth = 297;
    o.pageHeight = 420;
    return o;
}

} // namespace

// Lets a whole option be a test data column.
Q_DECLARE_METATYPE(CrossSectionOption)

class TestXSectionOptionDialog : public QObject
{
    Q_OBJECT
private slots:
    void okWithoutChangesWritesBackWhatWasShown_data();
    void okWithoutChangesWritesBackWhatWasShown();
    void autoKeepsTheStoredRange();
    void pageSizes_data();
    void pageSizes();
    void orientationSwapsTheSpinBoxes();
    void rangeValidator_data();
    void rangeValidator();
    void screenshots();
};

void TestXSectionOptionDialog::okWithoutChangesWritesBackWhatWasShown_data()
{
    QTest::addColumn<CrossSectionOption>("option");
    QTest::newRow("a new record") << CrossSectionOption();
    QTest::newRow("every field changed") << Changed();
    CrossSectionOption page;
    // Choosing a page normally fills in its standard size. SetData() has to leave the stored 9.5
    // by 12.25 in place all the same.
    page.outputSizeIndex = 1;
    page.pageWidth = 9.5; // not the letter page's size
    page.pageHeight = 12.25;
    QTest::newRow("a page off its standard size") << page;
}

void TestXSectionOptionDialog::okWithoutChangesWritesBackWhatWasShown()
{
    QFETCH(CrossSectionOption, option);
    SectionState state;
    XSectionOptionDialog dialog;
    dialog.SetData(option);
    CrossSectionOption back; // the defaults, unlike the "changed" row
    // In Auto mode GetData() leaves the range in the target alone, so the target must already hold
    // the option's range for the bytes to match.
    back.yRangeFrom = option.yRangeFrom;
    back.yRangeTo = option.yRangeTo;
    dialog.GetData(back);
    QCOMPARE(Stored(back), Stored(option));
    // The limits can be edited only when the range is defined, not in Auto. One edit and one label
    // stand for both pairs.
    QCOMPARE(dialog.leY0->isEnabled(), option.yRangeMode == 1);
    QCOMPARE(dialog.labelY1->isEnabled(), option.yRangeMode == 1);
    // The id counts from 1. value() gives an empty string for an index outside the list, so an id
    // of 0 expects no text.
    QCOMPARE(dialog.cbGeophysicalLogType->currentText(),
             state.GeophysicalLogTypeNames().value(option.geophysicalLogTypeId - 1));
}

void TestXSectionOptionDialog::autoKeepsTheStoredRange()
{
    SectionState state;
    CrossSectionOption option = Changed();
    XSectionOptionDialog dialog;
    dialog.SetData(option);
    QCOMPARE(dialog.leY0->text(), QStringLiteral("-125.5"));
    QCOMPARE(dialog.leY1->text(), QStringLiteral("4321.25"));
    dialog.radioYRangeAuto->click();
    QVERIFY(!dialog.leY0->isEnabled());
    // setText works on a disabled edit too. The numbers 5 and 6 are there to be ignored while Auto
    // is on.
    dialog.leY0->setText(QStringLiteral("5"));
    dialog.leY1->setText(QStringLiteral("6"));
    // The same option is written to, so its earlier range must survive: -125.5 and not 5.
    dialog.GetData(option);
    QCOMPARE(option.yRangeMode, 0);
    QCOMPARE(option.yRangeFrom, -125.5f);
    QCOMPARE(option.yRangeTo, 4321.25f);
    // Defined again: the typed numbers are taken.
    dialog.radioYRangeDefined->click();
    QVERIFY(dialog.leY1->isEnabled());
    // Auto did not discard the typed text. It is read as soon as the range is defined again.
    dialog.GetData(option);
    QCOMPARE(option.yRangeMode, 1);
    QCOMPARE(option.yRangeFrom, 5.0f);
    QCOMPARE(option.yRangeTo, 6.0f);
}

// Orientation 1 is landscape and 0 portrait, so A4 reads 297 by 210 or 210 by 297. Metric pages
// allow up to 10000 mm, inch pages up to 99.99.
void TestXSectionOptionDialog::pageSizes_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("A4 landscape") << 1 << 4 << 297.0 << 210.0 << " mm" << 10000.0 << false;
    QTest::newRow("A4 portrait") << 0 << 4 << 210.0 << 297.0 << " mm" << 10000.0 << false;
    QTest::newRow("B4 landscape") << 1 << 6 << 353.0 << 250.0 << " mm" << 10000.0 << false;
    QTest::newRow("Letter landscape") << 1 << 1 << 11.0 << 8.5 << "\"" << 99.99 << false;
    QTest::newRow("Tabloid portrait") << 0 << 3 << 11.0 << 17.0 << "\"" << 99.99 << false;
    // Only Custom lets the boxes be edited. It starts at 11 by 8.5 inches in either orientation.
    QTest::newRow("Custom portrait") << 0 << 0 << 11.0 << 8.5 << "\"" << 99.99 << true;
    QTest::newRow("Custom landscape") << 1 << 0 << 11.0 << 8.5 << "\"" << 99.99 << true;
    // The eighth, empty item keeps the unit and limit of the page before.
    QTest::newRow("empty item landscape") << 1 << 7 << 8.5 << 11.0 << " mm" << 10000.0 << false;
    QTest::newRow("empty item portrait") << 0 << 7 << 11.0 << 8.5 << " mm" << 10000.0 << false;
}

void TestXSectionOptionDialog::pageSizes()
{
    QFETCH(int, orientation);
    QFETCH(int, size);
    SectionState state;
    XSectionOptionDialog dialog;
    QCOMPARE(dialog.cbOutputSize->count(), 8);
    QVERIFY(dialog.cbOutputSize->itemText(7).isEmpty());
    // Set before the page, because changing it afterwards would swap the two boxes.
    dialog.cbOrientation->setCurrentIndex(orientation);
    // A combo box signals only a change of index, so picking the item it already shows would do
    // nothing. A3 also leaves mm and 10000 behind, which the empty item's rows expect.
    dialog.cbOutputSize->setCurrentIndex(5); // A3 first: every row is a change
    dialog.cbOutputSize->setCurrentIndex(size);
    QTEST(dialog.sbWidth->value(), "width");
    QTEST(dialog.sbHeight->value(), "height");
    QTEST(dialog.sbWidth->suffix(), "suffix");
    QTEST(dialog.sbHeight->maximum(), "maximum");
    QTEST(dialog.sbWidth->isEnabled(), "enabled");
    QTEST(dialog.sbHeight->isEnabled(), "enabled");
}

void TestXSectionOptionDialog::orientationSwapsTheSpinBoxes()
{
    SectionState state;
    XSectionOptionDialog dialog;
    dialog.cbOrientation->setCurrentIndex(1);
    dialog.cbOutputSize->setCurrentIndex(4);
    QCOMPARE(dialog.sbWidth->value(), 297.0);
    dialog.cbOrientation->setCurrentIndex(0);
    QCOMPARE(dialog.sbWidth->value(), 210.0);
    QCOMPARE(dialog.sbHeight->value(), 297.0);
    // Custom sizes turn as well.
    dialog.cbOutputSize->setCurrentIndex(0);
    // Typed after Custom is chosen, since choosing it fills in 11 by 8.5. Turning the page then
    // makes 30 by 20 of 20 by 30.
    dialog.sbWidth->setValue(20);
    dialog.sbHeight->setValue(30);
    dialog.cbOrientation->setCurrentIndex(1);
    QCOMPARE(dialog.sbWidth->value(), 30.0);
    QCOMPARE(dialog.sbHeight->value(), 20.0);
}

// The rows lie on or near the limits: 50000 itself is allowed, -10001 is too low, and six decimals
// are one digit too many for a validator that stops at five.
void TestXSectionOptionDialog::rangeValidator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("negative with decimals") << "-50.5" << true;
    QTest::newRow("upper limit") << "50000" << true;
    QTest::newRow("above the upper limit") << "60000" << false;
    QTest::newRow("below the lower limit") << "-10001" << false;
    QTest::newRow("six decimals") << "1.123456" << false;
    QTest::newRow("letters") << "abc" << false;
}

void TestXSectionOptionDialog::rangeValidator()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    SectionState state;
    XSectionOptionDialog dialog;
    QVERIFY(dialog.leY0->validator());
    // Both edits share one validator, so trying the texts on the first covers the second.
    QCOMPARE(dialog.leY0->validator(), dialog.leY1->validator());
    int position = 0;
    // Only Acceptable counts. Intermediate, the state for input that could still become valid, is
    // taken as not acceptable.
    QCOMPARE(dialog.leY0->validator()->validate(text, position) == QValidator::Acceptable, acceptable);
}

void TestXSectionOptionDialog::screenshots()
{
    SectionState state;
    XSectionOptionDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Cross Section Options"));
    // Checked before show(), so the window manager cannot have changed the size yet.
    QCOMPARE(dialog.size(), QSize(507, 547));
    dialog.SetData(Changed());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    for (int tab = 0; tab < dialog.tabWidget->count(); ++tab) {
        // A grab holds only the current tab, so each is brought to the front before its picture is
        // taken.
        dialog.tabWidget->setCurrentIndex(tab);
        const QImage image = dialog.grab().toImage();
        QVERIFY(!image.isNull());
        image.save(qmxtest::TestOutputDir() + QStringLiteral("/xsectionoptiondialog-tab%1.png").arg(tab));
    }
}

QMX_TEST_MAIN(TestXSectionOptionDialog)
#include "tst_xsectionoptiondialog.moc"
