// The symbology dialog of a shapefile layer: its break values (linear and
// logarithmic, one and no class), ramp colours by segments, distinct values
// up to the limit, value ranges with a normalization divisor of 0, unique
// values of a numeric field coloured in text order and listed in numeric
// order, the value rows sized to their contents, OK refused with an empty table, OK keeping the logarithmic choice
// and the range for the next opening, and Cancel changing nothing.
#include "qmxtest.h"

#include "charts/colorramps.h"
#include "charts/xrangedialog.h"
#include "layers/shapefiles/shapesymboldialog.h"
#include "layers/shapefiles/zshapedata.h"
#include "layers/shapefiles/zsymboldata.h"

#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <cstring>

namespace {
// A layer of a text field "KIND", a numeric "VALUE" and a numeric "AREA".
void Fill(ZShapeData& layer, const QList<QStringList>& rows)
{
    // Field indices here are the ones the tests pass on: 0 is KIND, 1 is VALUE and 2 is AREA.
    const char* names[] = {"KIND", "VALUE", "AREA"};
    const char types[] = {'C', 'N', 'F'};
    layer.fields.clear();
    for (int f = 0; f < 3; ++f) {
        DbfField field;
        // The names are shorter than 11 characters, so strncpy pads the rest with zeros and the
        // name stays terminated.
        std::strncpy(field.name, names[f], 11);
        field.type = types[f];
        layer.fields.push_back(field);
    }
    layer.fieldCount = 3;
    layer.attributes.clear();
    // The attributes are one flat list, record after record: field f of record r stands at 3 * r +
    // f. A row must therefore hold exactly three texts, or the values of the rows after it shift
    // into other fields.
    for (const QStringList& row : rows)
        layer.attributes << row;
    layer.shapeCount = rows.size();
}

// Reads a column's texts from top to bottom. A cell without an item gives an empty text instead of
// being skipped, so the result has one entry per row and a comparison also checks the row order.
QStringList Column(QTableWidget* table, int column)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}
} // namespace

// Each test fills a layer of its own and drives the dialog through its widgets and handlers, so no
// state passes from one test to the next. What the user is editing is read from Working() or the
// tables, what OK has stored from the layer's symbology.
class TestShapeSymbolDialog : public QObject
{
    Q_OBJECT
private slots:
    void breakValues_data();
    void breakValues();
    void rampColours();
    void distinctValuesUpToTheLimit_data();
    void distinctValuesUpToTheLimit();
    void valueRangeWithNormalization();
    void numericUniqueValues();
    void textUniqueRowsFitTheirContents();
    void okRefusesAnEmptyTable_data();
    void okRefusesAnEmptyTable();
    void okKeepsTheLogarithmicChoice();
    void cancelChangesNothing();
    void pages();
};

void TestShapeSymbolDialog::breakValues_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("classes");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<QStringList>("values");
    // Both ends are break values, so 5 classes make 4 steps of (50 - 10) / 4 = 10.
    QTest::newRow("5 over 10-50") << 10.0 << 50.0 << 5 << false << QStringList{"10", "20", "30", "40", "50"};
    // The steps are equal in the exponent: 0, 1 and 2 between 1 and 100.
    QTest::newRow("3 logarithmic over 1-100") << 1.0 << 100.0 << 3 << true << QStringList{"1", "10", "100"};
    // A single class leaves no step to compute. The linear scale then gives the low end and the
    // logarithmic one, in the next row, the high end.
    QTest::newRow("1 class") << 2.5 << 9.0 << 1 << false << QStringList{"2.5"};
    QTest::newRow("1 logarithmic class") << 2.5 << 9.0 << 1 << true << QStringList{"9"};
    QTest::newRow("no class") << 2.5 << 9.0 << 0 << false << QStringList();
    // Zero has no logarithm, so the range is divided evenly despite the flag: 4 / 2 = 2 a step.
    QTest::newRow("logarithmic from 0 is linear") << 0.0 << 4.0 << 3 << true << QStringList{"0", "2", "4"};
    QTest::newRow("6 significant digits") << 0.0 << 1.0 << 4 << false << QStringList{"0", "0.333333", "0.666667", "1"};
}

void TestShapeSymbolDialog::breakValues()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, classes);
    QFETCH(bool, logarithmic);
    QFETCH(QStringList, values);
    // The values are compared as texts, so their number format is checked along with the
    // arithmetic.
    QCOMPARE(ShapeSymbolDialog::BreakValues(lo, hi, classes, logarithmic), values);
}

void TestShapeSymbolDialog::rampColours()
{
    const QList<QColor> stops{QColor(0, 0, 0), QColor(90, 30, 0), QColor(210, 130, 60), QColor(255, 255, 255)};
    const QList<QColor> colours = ShapeSymbolDialog::RampClassColors(stops, 6);
    QCOMPARE(colours.size(), 6);
    QCOMPARE(colours.first(), stops.first());
    // t = 0.5 lies halfway along the second segment (single precision and
    // truncation may take one off).
    const QColor halfway = colours.at(3);
    // Colour i lies at t = i / 6 and four stops make three segments, so colour 3 is at 0.5 * 3 =
    // 1.5 segments. Halfway from (90, 30, 0) to (210, 130, 60) is (150, 80, 30).
    QVERIFY2(std::abs(halfway.red() - 150) <= 1 && std::abs(halfway.green() - 80) <= 1
                 && std::abs(halfway.blue() - 30) <= 1,
             qPrintable(halfway.name()));
    // The last stop is never reached.
    QVERIFY(colours.last() != stops.last());
    // Without stops there is nothing to interpolate between, and the list is empty whatever the
    // class count.
    QVERIFY(ShapeSymbolDialog::RampClassColors({}, 4).isEmpty());
}

void TestShapeSymbolDialog::distinctValuesUpToTheLimit_data()
{
    QTest::addColumn<int>("distinct");
    QTest::addColumn<bool>("within");
    QTest::newRow("at the limit") << 10000 << true;
    QTest::newRow("one more") << 10001 << false;
}

void TestShapeSymbolDialog::distinctValuesUpToTheLimit()
{
    QFETCH(int, distinct);
    QFETCH(bool, within);
    ZShapeData layer;
    QList<QStringList> rows;
    for (int i = 0; i < distinct; ++i)
        rows << QStringList{QStringLiteral("v%1").arg(i), QString::number(i), QStringLiteral("1")};
    // Two more rows with values already present: at the limit the layer has 10002 records but
    // 10000 distinct values, so counting records instead of values would fail the first case.
    rows << rows.first() << rows.last();
    Fill(layer, rows);
    QStringList values;
    QCOMPARE(ShapeSymbolDialog::DistinctValues(layer, 0, &values), within);
    // Past the limit just the returned false is checked, not what the list then holds.
    if (within) {
        QCOMPARE(values.size(), distinct);
        QCOMPARE(values.first(), QStringLiteral("v0"));
    }
}

void TestShapeSymbolDialog::valueRangeWithNormalization()
{
    ZShapeData layer;
    // Dividing moves the maximum to another row: undivided it is the 10 of "a", divided it is the
    // 7 of "b", since "a" drops to 5. Ignoring the divisor would therefore show.
    Fill(layer, {{"a", "10", "2"}, {"b", "7", "0"}, {"c", "-4", "4"}});
    double lo = 0, hi = 0;
    ShapeSymbolDialog::ValueRange(layer, 1, 2, &lo, &hi);
    // 10 / 2, 7 undivided, -4 / 4.
    QCOMPARE(lo, -1.0);
    QCOMPARE(hi, 7.0);
    // A normalization field of -1 means no division, so the range is that of the raw values 10, 7
    // and -4.
    ShapeSymbolDialog::ValueRange(layer, 1, -1, &lo, &hi);
    QCOMPARE(lo, -4.0);
    QCOMPARE(hi, 10.0);
}

void TestShapeSymbolDialog::numericUniqueValues()
{
    ZShapeData layer;
    Fill(layer, {{"a", "9", "1"}, {"b", "10", "1"}, {"c", "100", "1"}, {"d", "9", "1"}});
    ShapeSymbolDialog dialog(&layer);
    dialog.SetReady(true);
    // In this combo box the fields start at index 1, so 2 selects VALUE.
    dialog.valueFieldComboBox->setCurrentIndex(2);
    dialog.valueFieldChanged(2);
    const ZSymbolData& working = dialog.Working();
    // As texts "10" and "100" sort before "9". The 9 occurs in two records and is listed once.
    QCOMPARE(working.uniqueValues, (QStringList{"10", "100", "9"}));
    QCOMPARE(Column(dialog.pTableWidget1, 1), (QStringList{"9", "10", "100"}));
    // The colour belongs to the value and not to its row: 100 is shown in row 2 but is entry 1 of
    // the text order, and 9 is shown in row 0 but is entry 2.
    QCOMPARE(dialog.pTableWidget1->item(2, 0)->background().color(), working.SchemeColor(1));
    QCOMPARE(dialog.pTableWidget1->item(0, 0)->background().color(), working.SchemeColor(2));
    // The header flips the order.
    dialog.Table1HeaderClicked(1);
    QCOMPARE(Column(dialog.pTableWidget1, 1), (QStringList{"100", "10", "9"}));
}

void TestShapeSymbolDialog::textUniqueRowsFitTheirContents()
{
    ZShapeData layer;
    Fill(layer, {{"tall", "1", "1"}, {"a", "2", "1"}, {"tall", "3", "1"}, {"b", "4", "1"}});
    ShapeSymbolDialog dialog(&layer);
    // A font far larger than the one the rows' default height was made for.
    QFont font = dialog.pTableWidget1->font();
    // The font is enlarged before the field is chosen, so the rows are filled and sized with it in
    // effect.
    font.setPointSize(40);
    dialog.pTableWidget1->setFont(font);
    dialog.SetReady(true);
    dialog.valueFieldComboBox->setCurrentIndex(1);
    dialog.valueFieldChanged(1);
    QTableWidget* table = dialog.pTableWidget1;
    QCOMPARE(Column(table, 1), (QStringList{"a", "b", "tall"}));
    // QTableView makes sizeHintForRow() protected while QAbstractItemView has it public, so the
    // call has to go through the base class.
    const QAbstractItemView* view = table;
    for (int r = 0; r < table->rowCount(); ++r) {
        QVERIFY(!table->isRowHidden(r));
        const int contents = qMax(view->sizeHintForRow(r), table->verticalHeader()->sectionSizeHint(r));
        // Guards the comparison below: if the contents fitted the default height, rows that were
        // never resized could pass as well.
        QVERIFY2(contents > table->verticalHeader()->defaultSectionSize(), "the font does not outgrow the rows");
        QCOMPARE(table->rowHeight(r), contents);
    }
}

void TestShapeSymbolDialog::okRefusesAnEmptyTable_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("warning");
    QTest::newRow("unique values") << 1 << "The table of unique values may not be empty.\n";
    QTest::newRow("graduated colors") << 2 << "The table of graduated colors may not be empty.\n";
}

void TestShapeSymbolDialog::okRefusesAnEmptyTable()
{
    QFETCH(int, style);
    QFETCH(QString, warning);
    ZShapeData layer;
    Fill(layer, {{"a", "1", "1"}});
    // Created ahead of the dialog, so that the warning raised by the click on OK is captured.
    qmxtest::MessageCapture messages;
    ShapeSymbolDialog dialog(&layer);
    dialog.SetReady(true);
    dialog.Show->setCurrentIndex(style);
    // The style list and the page stack share their indices. No field is chosen, which is what
    // leaves the page's table empty.
    dialog.widgetStack->setCurrentIndex(style);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.buttonOk->click();
    QCOMPARE(messages.Texts(), QStringList{warning});
    QVERIFY(dialog.isVisible());
    // 0 is also the value of QDialog::Rejected, so the result alone would not tell a refused OK
    // from a closed dialog; the visibility check above does.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(layer.symbology->mode, int(ZSymbolData::SingleSymbol));
}

void TestShapeSymbolDialog::okKeepsTheLogarithmicChoice()
{
    ZShapeData layer;
    Fill(layer, {{"a", "1", "1"}, {"b", "1000", "1"}, {"c", "30", "1"}});
    {
        ShapeSymbolDialog dialog(&layer);
        dialog.SetReady(true);
        dialog.Show->setCurrentIndex(2);
        dialog.widgetStack->setCurrentIndex(2);
        dialog.GraduateValueComboBox->setCurrentIndex(1); // VALUE
        dialog.GraduateValueChanged(1);
        // The index equals the number of classes, here 4.
        dialog.ClassesComboBox->setCurrentIndex(4);
        // Set up before RangeClicked() brings the range dialog up, so that the handler is there to
        // tick the logarithmic scale and accept it.
        qmxtest::WhenShown<XRangeDialog>([](XRangeDialog* range) {
            range->useLogScale->setChecked(true);
            range->accept();
        });
        dialog.RangeClicked();
        // Four classes over 1 to 1000 have the exponents 0, 1, 2 and 3.
        QCOMPARE(Column(dialog.pTableWidget2, 1), (QStringList{"1", "10", "100", "1000"}));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Read after the first dialog has been destroyed, so the values must have reached the layer
    // itself.
    const ZSymbolData& stored = *layer.symbology;
    QCOMPARE(stored.mode, int(ZSymbolData::GraduatedColors));
    QCOMPARE(stored.classValues, (QStringList{"1", "10", "100", "1000"}));
    QCOMPARE(stored.classShown, (QList<int>{1, 1, 1, 1}));
    QCOMPARE(stored.logarithmic, 1);
    QCOMPARE(stored.dataMinimum, 1.0);
    QCOMPARE(stored.dataMaximum, 1000.0);
    // The next opening computes with the stored scale.
    ShapeSymbolDialog again(&layer);
    again.SetReady(true);
    again.ClassesComboBox->setCurrentIndex(3);
    // The middle exponent is 3 / 2, and 10 to the power 1.5 is 31.6228; a linear scale would give
    // 500.5. Changing the class count is enough to recompute, without opening the range dialog
    // again.
    QCOMPARE(Column(again.pTableWidget2, 1), (QStringList{"1", "31.6228", "1000"}));
}

void TestShapeSymbolDialog::cancelChangesNothing()
{
    ZShapeData layer;
    Fill(layer, {{"a", "1", "1"}, {"b", "2", "1"}});
    // A label set before the dialog opens gives the check after Cancel a known value to find
    // again.
    layer.symbology->label = QStringLiteral("Before");
    ShapeSymbolDialog dialog(&layer);
    dialog.SetReady(true);
    dialog.singleSymbolLabel->setText(QStringLiteral("After"));
    dialog.valueFieldComboBox->setCurrentIndex(1);
    dialog.valueFieldChanged(1);
    dialog.Show->setCurrentIndex(1);
    dialog.buttonCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(layer.symbology->label, QStringLiteral("Before"));
    QCOMPARE(layer.symbology->mode, int(ZSymbolData::SingleSymbol));
    // The unique values collected for KIND stayed in the dialog's working data.
    QVERIFY(layer.symbology->uniqueValues.isEmpty());
}

void TestShapeSymbolDialog::pages()
{
    ZShapeData layer;
    Fill(layer, {{"north", "4", "1"}, {"south", "8", "2"}, {"east", "15", "3"}});
    ShapeSymbolDialog dialog(&layer);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Symbology"));
    QCOMPARE(dialog.size(), QSize(601, 439));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.FillColorRampCombo();
    dialog.ShowFillColor();
    dialog.SetReady(true);
    QCOMPARE(dialog.ColorRampComboBox->count(), 58);
    dialog.valueFieldComboBox->setCurrentIndex(1);
    dialog.valueFieldChanged(1);
    dialog.GraduateValueComboBox->setCurrentIndex(1);
    dialog.GraduateValueChanged(1);
    dialog.ClassesComboBox->setCurrentIndex(3);
    const QString folder = qmxtest::TestOutputDir() + QStringLiteral("/shapesymboldialog");
    QVERIFY(QDir().mkpath(folder));
    for (int page = 0; page < 3; ++page) {
        dialog.widgetStack->setCurrentIndex(page);
        // Lets the page change take effect before the window is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("page%1.png").arg(page))));
    }
    QCOMPARE(dialog.buttonRange->isEnabled(), true);
    // The three records have three different KIND texts, hence three rows; the graduated table has
    // a row for each of the 3 classes.
    QCOMPARE(dialog.pTableWidget1->rowCount(), 3);
    QCOMPARE(dialog.pTableWidget2->rowCount(), 3);
}

QMX_TEST_MAIN(TestShapeSymbolDialog)
#include "tst_shapesymboldialog.moc"
