// The query dialogs of the monitoring-well and permitted-tank layers under
// Xvfb: their forms, the minimum counts read from and written back to the
// layer (only when the area can be told), the spin boxes' range, and the
// geometry groups (the tank dialog's shared with the cleanup-site dialog).
// Screenshots go to test-output/.
#include "cleanupsitefixture.h"
#include "data/xsettings.h"
#include "layers/geotracker/gtsitedialog.h"
#include "layers/geotracker/gtustdialog.h"
#include "layers/geotracker/gtwelldialog.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "map/ensurewidgetonscreen.h"
#include "qmxtest.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace cleanupsites;

namespace {

// Run by init() before each test, because forms() compares default sizes: geometry stored by
// geometryGroups() or by an earlier run would be restored by initialize() and change them.
void ClearGeometry()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // WidgetSettingsPath() ends with the separator, which is why geometryGroups() can append
    // "width" to it directly; QSettings::remove() wants the bare group name, so the last character
    // is cut off.
    for (const char* group : {"GTWellDialogGeometry", "GTDialogGeometry"})
        settings.remove(WidgetSettingsPath(QString::fromLatin1(group)).chopped(1));
}

// A QVERIFY that fails in here records the failure but returns only from this helper, so the
// calling test carries on after it.
void Shoot(QWidget* widget, const QString& name)
{
    QVERIFY(widget->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/gtwelldialog-") + name +
                                QStringLiteral(".png")));
}

} // namespace

class TestGTWellDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void forms_data();
    void forms();
    void countsRoundTrip();
    void countsKeptWhenTheAreaFails();
    void geometryGroups();

private:
    // One state serves all tests, so what a test changes in it has to be put back in init().
    TestState m_state;
};

void TestGTWellDialogs::init()
{
    ClearGeometry();
    m_state.views.clear();
    m_state.hasProject = false;
}

void TestGTWellDialogs::forms_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("size");
    // The sizes are those a dialog has after initialize() with no stored geometry.
    QTest::newRow("wells") << true << "GTWellDialog" << "GeoTracker Monitoring Wells"
                           << "Display monitoring wells in the following area:" << QSize(492, 281);
    QTest::newRow("tanks") << false << "GTUSTDialog" << "GeoTracker Permitted UST Facilities"
                           << "Display permitted UST in the following area:" << QSize(437, 275);
}

void TestGTWellDialogs::forms()
{
    QFETCH(bool, wells);
    QFETCH(QString, objectName);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QSize, size);
    std::unique_ptr<XSiteAreaDialog> dialog;
    if (wells)
        dialog = std::make_unique<GTWellDialog>();
    else
        dialog = std::make_unique<GTUSTDialog>();
    dialog->initialize();
    QCOMPARE(dialog->objectName(), objectName);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->size(), size);
    QCOMPARE(dialog->findChild<QGroupBox*>("groupBox")->title(), QStringLiteral("Area"));
    QCOMPARE(dialog->findChild<QLabel*>("label")->text(), label);
    QStringList items;
    for (int i = 0; i < dialog->cbArea->count(); ++i)
        items << dialog->cbArea->itemText(i);
    // The order counts as well as the texts: countsKeptWhenTheAreaFails() picks "Project Area" by
    // its index 1.
    QCOMPARE(items, (QStringList{"Current View", "Project Area"}));
    // This group exists in the well dialog only; for the tank dialog findChild() returns null,
    // which the else branch checks.
    QGroupBox* availability = dialog->findChild<QGroupBox*>("groupBox_2");
    if (wells) {
        QVERIFY(availability);
        QCOMPARE(availability->title(), QStringLiteral("Data Availability"));
        QCOMPARE(dialog->layout()->objectName(), QStringLiteral("verticalLayout_2"));
        QCOMPARE(dialog->layout()->indexOf(availability), 1);
        QCOMPARE(dialog->findChild<QLabel*>("labelMinValueCountWL")->text(),
                 QStringLiteral("Minimum Value Count of Groundwater Elevation Data:"));
        QCOMPARE(dialog->findChild<QLabel*>("labelMinValueCountWL_2")->text(),
                 QStringLiteral("Minimum Value Count of Groundwater Parameter Data:"));
        for (const char* name : {"sbMinValueCountWL", "sbMinValueCountWQ"}) {
            QSpinBox* box = dialog->findChild<QSpinBox*>(name);
            QVERIFY(box);
            QCOMPARE(box->minimum(), 0);
            QCOMPARE(box->maximum(), 999999);
            // QSpinBox clamps what it is given to its range, so one step beyond either end shows
            // the limits at work: 1000000 becomes 999999 and -1 becomes 0.
            box->setValue(1000000);
            QCOMPARE(box->value(), 999999);
            box->setValue(-1);
            QCOMPARE(box->value(), 0);
        }
    } else {
        QVERIFY(!availability);
        QCOMPARE(dialog->layout()->objectName(), QStringLiteral("gridLayout"));
        QVERIFY(qobject_cast<QGridLayout*>(dialog->layout()));
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    Shoot(dialog.get(), objectName);
}

void TestGTWellDialogs::countsRoundTrip()
{
    ZGTWells data;
    data.MinLevelCount = 12;
    // The spin box's maximum itself, to show that the largest count passes through unchanged.
    data.MinQualityCount = 999999;
    GTWellDialog dialog;
    // The dialog reads the counts from this object in initialize() and writes them back to it on
    // OK, so the pointer is set first and the object has to outlive the dialog.
    dialog.wells = &data;
    dialog.initialize();
    QCOMPARE(dialog.sbMinValueCountWL->value(), 12);
    QCOMPARE(dialog.sbMinValueCountWQ->value(), 999999);
    dialog.sbMinValueCountWL->setValue(40);
    dialog.sbMinValueCountWQ->setValue(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(data.MinLevelCount, 40);
    QCOMPARE(data.MinQualityCount, 0);
    // The area of the current view went into the layer's box.
    QVERIFY(data.minLongitude < data.maxLongitude);
    QVERIFY(data.minLatitude < data.maxLatitude);
    // The current view is stored as a longitude and latitude box, so no polygon is left in the
    // layer.
    QVERIFY(data.queryPolygon.vertices.isEmpty());

    // Cancel writes nothing.
    GTWellDialog cancelled;
    cancelled.wells = &data;
    cancelled.initialize();
    // The typed 5 must not reach the layer, which still holds the 40 from the accepted dialog
    // above.
    cancelled.sbMinValueCountWL->setValue(5);
    cancelled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cancelled));
    QTest::mouseClick(cancelled.pbCancel, Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    QCOMPARE(data.MinLevelCount, 40);
}

void TestGTWellDialogs::countsKeptWhenTheAreaFails()
{
    ZGTWells data;
    data.MinLevelCount = 3;
    GTWellDialog dialog;
    dialog.wells = &data;
    dialog.initialize();
    dialog.sbMinValueCountWL->setValue(9);
    dialog.cbArea->setCurrentIndex(1); // no project extent
    // Constructed before accept(), so that the message raised in there is collected.
    qmxtest::MessageCapture messages;
    dialog.accept();
    QCOMPARE(messages.Texts(), QStringList{"Failed to determine the extent of the project area."});
    // The failed area leaves the dialog unaccepted, and the 9 typed above is dropped: the layer
    // keeps its 3.
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    QCOMPARE(data.MinLevelCount, 3);
}

void TestGTWellDialogs::geometryGroups()
{
    {
        // The block destroys the tank dialog before the cleanup-site dialog is made, so the size
        // and position can only come from the stored settings.
        GTUSTDialog tanks;
        tanks.initialize();
        tanks.move(30, 40);
        tanks.resize(610, 330);
        tanks.saveSettings();
    }
    // The cleanup-site dialog restores what the tank dialog stored, and the
    // well dialog keeps its own group.
    GTSiteDialog sites;
    sites.initialize();
    QCOMPARE(sites.size(), QSize(610, 330));
    QCOMPARE(sites.pos(), QPoint(30, 40));
    GTWellDialog wells;
    wells.initialize();
    // Still the default size although 610 by 330 has just been stored, since init() cleared this
    // dialog's own group and the tank dialog did not write to it.
    QCOMPARE(wells.size(), QSize(492, 281));
    wells.resize(700, 300);
    wells.saveSettings();
    const QString path = WidgetSettingsPath(QStringLiteral("GTWellDialogGeometry"));
    QCOMPARE(XSettings::Value(path + "width").toInt(), 700);
    // A second instance has to read the 700 by 300 back from the settings, as it shares nothing
    // else with the first.
    GTWellDialog again;
    again.initialize();
    QCOMPARE(again.size(), QSize(700, 300));
}

QTEST_MAIN(TestGTWellDialogs)
#include "tst_gtwelldialogs.moc"
