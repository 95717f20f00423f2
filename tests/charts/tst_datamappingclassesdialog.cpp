// The classes dialogs: the class table, adding, deleting and editing
// classes, recolouring by ramp, class files, and the Classify dialog.
#include "charts/classificationdialog.h"
#include "charts/datamappingclassesdialog.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xdialog.h"
#include "qmxtest.h"

#include <QTemporaryDir>

namespace {
QStringList Rows(const DataMappingClassesDialog& d)
{
    QStringList rows;
    for (int r = 0; r < d.table->rowCount(); ++r)
        rows << d.table->item(r, 1)->text() + ":" + d.table->item(r, 0)->background().color().name();
    return rows;
}

ClassificationParameters Classes(std::initializer_list<std::pair<double, QColor>> entries)
{
    ClassificationParameters p;
    p.ClassVisible.clear();
    for (const auto& e : entries) {
        p.Classes.insert(e.first, e.second);
        p.ClassVisible.append(true);
    }
    return p;
}
} // namespace

class TestDataMappingClassesDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void isAnXDialog();
    void tableShowsClasses();
    void add_data();
    void add();
    void addKeepsEveryFlag();
    void addCancelledChangesNothing();
    void deleteRemovesEqualRows();
    void editValue();
    void recolourByRamp();
    void recolourOneClass();
    void classFiles();
    void classFileRefusals_data();
    void classFileRefusals();
    void geometryRestored();
    void classifyDialog();
    void classifyDialogRefusesReversedRange();
    void screenshot();

private:
    std::unique_ptr<DataMappingClassesDialog> Open(const ClassificationParameters& p);
    QTemporaryDir m_dir;
};

void TestDataMappingClassesDialog::init()
{
    QFile::remove(XSettings::FilePath());
}

std::unique_ptr<DataMappingClassesDialog> TestDataMappingClassesDialog::Open(const ClassificationParameters& p)
{
    auto dialog = std::make_unique<DataMappingClassesDialog>();
    dialog->SetClassificationParameters(p);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    return dialog;
}

void TestDataMappingClassesDialog::isAnXDialog()
{
    DataMappingClassesDialog dialog;
    QVERIFY(qobject_cast<XDialog*>(&dialog));
    QVERIFY(dialog.inherits("XDialog"));
    QCOMPARE(QString(XDialog::staticMetaObject.className()), QStringLiteral("XDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Classes"));
}

void TestDataMappingClassesDialog::tableShowsClasses()
{
    auto d = Open(Classes({{1.5, Qt::red}, {1234567, Qt::blue}}));
    QVERIFY(d);
    QCOMPARE(Rows(*d), (QStringList{"1.5:#ff0000", "1.23457e+06:#0000ff"}));
    QCOMPARE(d->ColorRampComboBox->count(), 58);
    QCOMPARE(d->ColorRampComboBox->currentIndex(), 57);
    QVERIFY(!(d->table->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(d->table->item(0, 1)->flags() & Qt::ItemIsEditable);
}

void TestDataMappingClassesDialog::add_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("below the first") << -1.0 << QStringList{"-1:#0000ff", "0:#0000ff", "10:#ff0000", "20:#00ff00"};
    QTest::newRow("above the last") << 25.0 << QStringList{"0:#0000ff", "10:#ff0000", "20:#00ff00", "25:#00ff00"};
    QTest::newRow("between, mean colour")
        << 5.0 << QStringList{"0:#0000ff", "5:#7f007f", "10:#ff0000", "20:#00ff00"};
    // Equal to an inner class: one new row, the mean of it and the class
    // below it, placed before the older entry of that value.
    QTest::newRow("equal to an inner class")
        << 10.0 << QStringList{"0:#0000ff", "10:#7f007f", "10:#ff0000", "20:#00ff00"};
}

void TestDataMappingClassesDialog::add()
{
    QFETCH(double, value);
    QFETCH(QStringList, rows);
    auto d = Open(Classes({{0, Qt::blue}, {10, Qt::red}, {20, Qt::green}}));
    QVERIFY(d);
    d->askValue = [value](double* v) {
        *v = value;
        return true;
    };
    QTest::mouseClick(d->pushButton, Qt::LeftButton);
    QCOMPARE(Rows(*d), rows);
    QCOMPARE(d->GetClassificationParameters().ClassVisible.size(), 4);
}

void TestDataMappingClassesDialog::addKeepsEveryFlag()
{
    ClassificationParameters p = Classes({{0, Qt::blue}, {10, Qt::red}, {20, Qt::green}});
    p.ClassVisible = {true, false, false};
    auto d = Open(p);
    QVERIFY(d);
    d->askValue = [](double* v) {
        *v = 30;
        return true;
    };
    d->AddClicked();
    QCOMPARE(d->GetClassificationParameters().ClassVisible, (QList<bool>{true, false, false, true}));
    d->askValue = [](double* v) {
        *v = 5;
        return true;
    };
    d->AddClicked();
    QCOMPARE(d->GetClassificationParameters().ClassVisible, (QList<bool>{true, true, false, false, true}));

    auto empty = Open(Classes({}));
    QVERIFY(empty);
    empty->askValue = d->askValue;
    empty->AddClicked();
    QCOMPARE(Rows(*empty), QStringList{"5:#c8c800"});
}

void TestDataMappingClassesDialog::addCancelledChangesNothing()
{
    auto d = Open(Classes({{0, Qt::blue}}));
    QVERIFY(d);
    d->askValue = [](double* v) {
        *v = 99;
        return false;
    };
    d->AddClicked();
    QCOMPARE(Rows(*d), QStringList{"0:#0000ff"});
}

void TestDataMappingClassesDialog::deleteRemovesEqualRows()
{
    ClassificationParameters p;
    p.Classes.insert(1, Qt::red);
    p.Classes.insert(1, Qt::red);
    p.Classes.insert(2, Qt::blue);
    p.ClassVisible = {true, true, true};
    auto d = Open(p);
    QVERIFY(d);
    d->table->setCurrentCell(0, 1);
    QTest::mouseClick(d->pushButton_2, Qt::LeftButton);
    QCOMPARE(Rows(*d), QStringList{"2:#0000ff"});
}

void TestDataMappingClassesDialog::editValue()
{
    auto d = Open(Classes({{1, Qt::red}, {2, Qt::blue}, {3, Qt::green}}));
    QVERIFY(d);
    d->table->item(2, 1)->setText(QStringLiteral("1.5"));
    QCOMPARE(Rows(*d), (QStringList{"1:#ff0000", "1.5:#00ff00", "2:#0000ff"}));
    // Not a number: the class moves to 0.
    d->table->item(2, 1)->setText(QStringLiteral("abc"));
    QCOMPARE(Rows(*d), (QStringList{"0:#0000ff", "1:#ff0000", "1.5:#00ff00"}));
    // Colour cells change through the colour question only.
    d->askColor = [](const QColor&) { return QColor(Qt::yellow); };
    d->CellDoubleClicked(0, 0);
    QCOMPARE(d->table->item(0, 0)->background().color().name(), QStringLiteral("#ffff00"));
    QCOMPARE(d->GetClassificationParameters().Classes.values(0).first().name(), QStringLiteral("#ffff00"));
}

void TestDataMappingClassesDialog::recolourByRamp()
{
    ClassificationParameters p = Classes({{1, Qt::red}, {2, Qt::red}, {3, Qt::red}, {4, Qt::red}, {5, Qt::red}});
    p.ColorRamp = 57;
    p.ClassVisible = {true, false, true, false, true};
    auto d = Open(p);
    QVERIFY(d);
    d->ColorRampComboBox->setCurrentIndex(56);
    QCOMPARE(d->GetClassificationParameters().ColorRamp, 56);
    // Over all five: first the first stop (blue), last the last (red).
    QCOMPARE(Rows(*d), (QStringList{"1:#0000ff", "2:#3f00bf", "3:#7f007f", "4:#bf003f", "5:#ff0000"}));
    QCOMPARE(d->GetClassificationParameters().ClassVisible, (QList<bool>{true, false, true, false, true}));
}

void TestDataMappingClassesDialog::recolourOneClass()
{
    auto d = Open(Classes({{7, Qt::green}}));
    QVERIFY(d);
    d->ColorRampComboBox->setCurrentIndex(0);
    QCOMPARE(Rows(*d), QStringList{"7:#ffff7f"});
}

void TestDataMappingClassesDialog::classFiles()
{
    ClassificationParameters p = Classes({{1, Qt::red}, {5, Qt::blue}});
    p.NumberOfClasses = 2;
    p.ClassVisible = {false, true};
    auto d = Open(p);
    QVERIFY(d);
    const QString path = m_dir.filePath(QStringLiteral("classes.bin"));
    d->askFileName = [path](bool) { return path; };
    d->SaveParameter();

    auto other = Open(Classes({{9, Qt::green}}));
    QVERIFY(other);
    other->askFileName = d->askFileName;
    other->ReadParameter();
    QCOMPARE(Rows(*other), (QStringList{"1:#ff0000", "5:#0000ff"}));
    QCOMPARE(other->GetClassificationParameters().ClassVisible, (QList<bool>{false, true}));

    // Written with Qt's default stream settings: the header comes first.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    QString header;
    in >> header;
    QCOMPARE(header, QStringLiteral("ClassificationParameters"));
}

void TestDataMappingClassesDialog::classFileRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    ClassificationParameters good = Classes({{1, Qt::red}, {5, Qt::blue}});
    QByteArray whole;
    {
        QDataStream out(&whole, QIODevice::WriteOnly);
        out << QStringLiteral("ClassificationParameters") << good;
    }
    QByteArray wrongHeader;
    {
        QDataStream out(&wrongHeader, QIODevice::WriteOnly);
        out << QStringLiteral("SomethingElse") << good;
    }
    ClassificationParameters tooMany = good;
    tooMany.NumberOfClasses = 80;
    QByteArray unlisted;
    {
        QDataStream out(&unlisted, QIODevice::WriteOnly);
        out << QStringLiteral("ClassificationParameters") << tooMany;
    }
    const QString invalid = QStringLiteral("The selected file does not contain valid data.\n\n");
    QTest::newRow("wrong header") << wrongHeader << invalid;
    QTest::newRow("breaks off") << whole.left(whole.size() - 5) << invalid;
    QTest::newRow("empty") << QByteArray() << invalid;
    QTest::newRow("unlisted class count") << unlisted
                                          << QStringLiteral("The selected file asks for 80 classes; the number of "
                                                            "classes must be between 2 and 49.\n\n");
}

void TestDataMappingClassesDialog::classFileRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("bad.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    auto d = Open(Classes({{9, Qt::green}}));
    QVERIFY(d);
    d->askFileName = [path](bool) { return path; };
    qmxtest::MessageCapture messages;
    d->ReadParameter();
    QCOMPARE(messages.Texts(), QStringList{message});
    // The classes stay as they were.
    QCOMPARE(Rows(*d), QStringList{"9:#00ff00"});
    QCOMPARE(d->GetClassificationParameters().NumberOfClasses, 6);

    d->askFileName = [this](bool) { return m_dir.filePath(QStringLiteral("missing/none.bin")); };
    messages.Clear();
    d->ReadParameter();
    QCOMPARE(messages.Messages().size(), 1);
    QVERIFY(messages.Texts().first().startsWith(QStringLiteral("Could not open the selected file for reading.")));
}

void TestDataMappingClassesDialog::geometryRestored()
{
    {
        auto d = Open(Classes({}));
        QVERIFY(d);
        d->resize(500, 420);
        d->move(40, 50);
        d->accept();
    }
    DataMappingClassesDialog again;
    again.SetClassificationParameters(Classes({}));
    QCOMPARE(again.size(), QSize(500, 420));

    // A window saved far off the screens comes back to the primary screen's
    // centre; one with a strip on some screen stays.
    QWidget window;
    window.resize(800, 600);
    window.move(5000, 5000);
    EnsureWidgetOnScreen(&window, {QRect(0, 0, 1920, 1080)});
    QCOMPARE(window.geometry().size(), QSize(800, 600));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(560, 240));
    window.resize(2500, 600);
    window.move(5000, 5000);
    EnsureWidgetOnScreen(&window, {QRect(-1920, 0, 1920, 1080)});
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(-1920, 240));
    window.move(1919, 10);
    EnsureWidgetOnScreen(&window, {QRect(0, 0, 1920, 1080)});
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(1919, 10));
}

void TestDataMappingClassesDialog::classifyDialog()
{
    ClassificationParameters p;
    p.NumberOfClasses = 7;
    p.MinValue = 0;
    p.MaxValue = 10;
    p.DefaultNumberOfClasses = 4;
    p.DefaultMinValue = 1;
    p.DefaultMaxValue = 1000;
    ClassificationDialog dialog(p);
    QCOMPARE(dialog.cbClasses->count(), 48);
    QCOMPARE(dialog.cbClasses->currentText(), QStringLiteral("7"));
    QCOMPARE(dialog.leMaxValue->text(), QStringLiteral("10"));
    // Minimum 0: no logarithmic steps to offer, but the box's state is kept.
    QVERIFY(!dialog.cbUseLogScale->isEnabled());
    QVERIFY(dialog.cbUseLogScale->isChecked());
    dialog.DefaultClicked();
    QCOMPARE(dialog.cbClasses->currentText(), QStringLiteral("4"));
    QCOMPARE(dialog.leMinValue->text(), QStringLiteral("1"));
    QVERIFY(dialog.cbUseLogScale->isEnabled());
    QVERIFY(!dialog.cbUseLogScale->isChecked());
    dialog.leMinValue->setText(QStringLiteral("3"));
    dialog.leMaxValue->setText(QStringLiteral("3"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Parameters().NumberOfClasses, 4);
    QCOMPARE(dialog.Parameters().MinValue, 3.0);
    QCOMPARE(dialog.Parameters().UseLogScale, false);
}

void TestDataMappingClassesDialog::classifyDialogRefusesReversedRange()
{
    ClassificationParameters p;
    ClassificationDialog dialog(p);
    dialog.show();
    dialog.leMinValue->setText(QStringLiteral("10"));
    dialog.leMaxValue->setText(QStringLiteral("1"));
    qmxtest::MessageCapture messages;
    dialog.accept();
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Max. Value must be greater than Min. Value!")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Parameters().MinValue, 0.0);
}

void TestDataMappingClassesDialog::screenshot()
{
    ClassificationParameters p;
    p.MinValue = 1;
    p.MaxValue = 1000;
    p.ColorRamp = 46;
    p.ClassifyEqualInterval();
    auto d = Open(p);
    QVERIFY(d);
    QVERIFY(d->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/datamappingclassesdialog.png")));
}

QMX_TEST_MAIN(TestDataMappingClassesDialog)
#include "tst_datamappingclassesdialog.moc"
