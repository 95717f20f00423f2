// The request dialog of the Piper and Stiff map layers under Xvfb: the form
// of each (texts, sizes, items), filling from the data object, the window
// geometry (all four keys or none), the three area choices with the clamp,
// the messages that keep the dialog open (no project record, a missing
// view, a failed corner conversion), only the dates of the span changing,
// and Cancel leaving the data object as it was. Screenshots under
// test-output/.
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/piper/piperdialog.h"
#include "layers/piper/zpiper.h"
#include "layers/stiff/stiffdialog.h"
#include "layers/stiff/zstiff.h"
#include "map/ensurewidgetonscreen.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using qmxtest::ChemistryState;

namespace {

// The one datum all expected coordinates are given in.
const QString kDatum = QStringLiteral("WGE");

// Returns longitude as x and latitude as y, while MapToGeodetic hands out latitude first; mixing
// them up would swap the box's sides.
QPointF Geodetic(double x, double y)
{
    double latitude = 0, longitude = 0;
    XUtility::MapToGeodetic(x, y, kDatum, latitude, longitude, kDatum);
    return QPointF(longitude, latitude);
}

// The top is the largest y and the height goes down from it: top 4650000 with height 40000 ends at
// 4610000. The outline has just three corners, so a test can tell it from a plain box by the
// number of vertices.
XSiteSavedView View(const QString& name, const QString& guid, double left, double top, double width, double height)
{
    XSiteSavedView view;
    view.name = name;
    view.guid = guid;
    view.left = left;
    view.top = top;
    view.width = width;
    view.height = height;
    view.outline.vertices = {ZPoint2D(left, top), ZPoint2D(left + width, top), ZPoint2D(left, top - height)};
    view.outline.partStarts = {0};
    return view;
}

// A Piper dialog over its own data object, shown.
struct PiperForm
{
    // Declared before the dialog and so destroyed after it, because the dialog works on a pointer
    // to this object.
    ZPiper piper;
    PiperDialog dialog{nullptr};
    PiperForm()
    {
        // A time of day other than midnight, so the tests can see that changing the date leaves
        // the time alone.
        piper.startTime = QDateTime(QDate(2022, 9, 1), QTime(6, 30));
        piper.endTime = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
        // The box 1 to 4 and the three vertices below are marks: a test that finds them again
        // knows that the dialog did not write them.
        piper.minLongitude = 1;
        piper.maxLongitude = 2;
        piper.minLatitude = 3;
        piper.maxLatitude = 4;
        piper.area.vertices = {ZPoint2D(1, 1), ZPoint2D(2, 2), ZPoint2D(3, 1)};
        // The data object must be set before initialize, which fills the controls from it.
        dialog.SetData(&piper);
        dialog.initialize();
        dialog.show();
    }
};

// QVERIFY returns from this helper only. A picture that cannot be saved fails the test, but the
// calling function runs on.
void Screenshot(QWidget* widget, const QString& name)
{
    QVERIFY(widget->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/chemistryrequest-") + name
                                + QStringLiteral(".png")));
}

} // namespace

class TestXChemistryRequestDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void formOfEachLayer_data();
    void formOfEachLayer();
    void initializeFillsFromTheData();
    void geometryNeedsAllFourKeys_data();
    void geometryNeedsAllFourKeys();
    void currentViewGivesTheBox();
    void clampedViewIsLimitedToTheWorld();
    void projectArea();
    void noProjectRecordKeepsTheDialogOpen();
    void savedViewGivesBoxAndOutline();
    void clampedSavedView();
    void missingViewKeepsTheDialogOpen();
    void failedCornerConversionKeepsTheDialogOpen();
    void cancelLeavesTheDataAsItWas();
    void stiffDialogFillsItsMap();
};

// Runs before each test function and each data row. An accepted dialog stores its geometry, and
// without this a later one would open at that size instead of the form's own.
void TestXChemistryRequestDialog::init()
{
    QSettings(XSettings::FilePath(), QSettings::IniFormat).clear();
}

void TestXChemistryRequestDialog::formOfEachLayer_data()
{
    QTest::addColumn<bool>("piper");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("typeLabel");
    QTest::addColumn<QStringList>("types");
    // The texts are compared exactly, including the space at the end of the third item. The Stiff
    // form has only the first two types.
    QTest::newRow("Piper") << true << QStringLiteral("Piper Diagram") << QSize(445, 322) << QStringLiteral("Type:")
                           << QStringList{QStringLiteral("Groundwater"), QStringLiteral("Surface Water"),
                                          QStringLiteral("Groundwater and Surface Water ")};
    QTest::newRow("Stiff") << false << QStringLiteral("Stiff Pattern Map") << QSize(445, 312)
                           << QStringLiteral("Data Type:")
                           << QStringList{QStringLiteral("Groundwater"), QStringLiteral("Surface Water")};
}

void TestXChemistryRequestDialog::formOfEachLayer()
{
    QFETCH(bool, piper);
    ChemistryState state;
    ZPiper piperData;
    ZStiff stiffData;
    // Declared after both data objects so that the dialog goes before the one it points to.
    std::unique_ptr<XChemistryRequestDialog> dialog;
    if (piper) {
        // SetData is called through the derived type, as each dialog takes its own kind of data
        // object; from then on the common base class is enough.
        auto* d = new PiperDialog(nullptr);
        d->SetData(&piperData);
        dialog.reset(d);
    } else {
        auto* d = new StiffDialog(nullptr);
        d->SetData(&stiffData);
        dialog.reset(d);
    }
    dialog->initialize();
    dialog->show();
    // The size is checked only once the window is really on the screen, as showing it may still
    // change the geometry.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // QTEST compares with the column of that name in the current row, so title, size and types
    // need no QFETCH.
    QTEST(dialog->windowTitle(), "title");
    QTEST(dialog->size(), "size");
    QCOMPARE(dialog->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(dialog->font().pointSize(), 9);
    QCOMPARE(dialog->groupBox_2->title(), QStringLiteral("Data"));
    QTEST(dialog->label_2->text(), "typeLabel");
    QStringList types;
    for (int i = 0; i < dialog->cbDataType->count(); ++i)
        types << dialog->cbDataType->itemText(i);
    QTEST(types, "types");
    QCOMPARE(dialog->groupBox->title(), QStringLiteral("Area"));
    QCOMPARE(dialog->label->text(), QStringLiteral("Display data  in the following area:"));
    QCOMPARE(dialog->cbArea->maxVisibleItems(), 20);
    QCOMPARE(dialog->groupBox_3->title(), QStringLiteral("Time Span"));
    QCOMPARE(dialog->label_3->text(), QStringLiteral("Start Date:"));
    QCOMPARE(dialog->label_4->text(), QStringLiteral("   End Date:"));
    QVERIFY(!dialog->deStartDate->calendarPopup());
    QCOMPARE(dialog->pbOK->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog->pbCancel->text(), QStringLiteral("&Cancel"));
    // The widgets must also be found by object name, not only through the members used above.
    for (const char* name : {"groupBox_2", "label_2", "cbDataType", "groupBox", "label", "cbArea", "groupBox_3",
                             "label_3", "deStartDate", "label_4", "deEndDate", "pbOK", "pbCancel"})
        QVERIFY2(dialog->findChild<QWidget*>(QLatin1String(name)), name);
    // No saved views: the two fixed entries.
    QCOMPARE(dialog->cbArea->count(), 2);
    QCOMPARE(dialog->cbArea->itemText(0), QStringLiteral("Current View"));
    QCOMPARE(dialog->cbArea->itemText(1), QStringLiteral("Project Area"));
    // The keys run parallel to the entries of the combo box: the same index leads to both.
    QCOMPARE(dialog->areaKeys, QStringList({QStringLiteral("Current View"), QStringLiteral("Project Area")}));
    Screenshot(dialog.get(), piper ? QStringLiteral("piper") : QStringLiteral("stiff"));
}

void TestXChemistryRequestDialog::initializeFillsFromTheData()
{
    ChemistryState state;
    state.views = {View(QStringLiteral("Delta"), QStringLiteral("{g1}"), 0, 10, 5, 5),
                   View(QStringLiteral("Foothills"), QStringLiteral("{g2}"), 0, 10, 5, 5)};
    ZPiper piper;
    // The data type serves directly as the index in the combo box, so 2 selects the third item.
    piper.dataType = 2;
    piper.startTime = QDateTime(QDate(2021, 3, 4), QTime(1, 2));
    piper.endTime = QDateTime(QDate(2021, 5, 6), QTime(3, 4));
    PiperDialog dialog(nullptr);
    dialog.SetData(&piper);
    dialog.initialize();
    QCOMPARE(dialog.cbDataType->currentIndex(), 2);
    QCOMPARE(dialog.cbArea->count(), 4);
    QCOMPARE(dialog.cbArea->itemText(2), QStringLiteral("Delta"));
    QCOMPARE(dialog.cbArea->itemText(3), QStringLiteral("Foothills"));
    // A fixed entry is its own key, while a saved view is known by its guid. Two views with the
    // same name would therefore stay distinct.
    QCOMPARE(dialog.areaKeys, QStringList({QStringLiteral("Current View"), QStringLiteral("Project Area"),
                                           QStringLiteral("{g1}"), QStringLiteral("{g2}")}));
    QCOMPARE(dialog.deStartDate->date(), QDate(2021, 3, 4));
    QCOMPARE(dialog.deEndDate->date(), QDate(2021, 5, 6));
    // Again: the views are not added twice.
    dialog.initialize();
    QCOMPARE(dialog.cbArea->count(), 4);
}

void TestXChemistryRequestDialog::geometryNeedsAllFourKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("restored");
    QTest::newRow("all four") << QStringList{"x", "y", "width", "height"} << true;
    QTest::newRow("no height") << QStringList{"x", "y", "width"} << false;
}

void TestXChemistryRequestDialog::geometryNeedsAllFourKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, restored);
    ChemistryState state;
    {
        // The block ends the life of this QSettings, whose destructor writes pending values to the
        // file, before the dialog reads it.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        const QString group = WidgetSettingsPath(QStringLiteral("PiperDialogGeometry"));
        // The size differs from the form's 445 by 322, so a restored geometry can be told from the
        // default one.
        const QMap<QString, int> values{{"x", 120}, {"y", 140}, {"width", 500}, {"height", 360}};
        for (const QString& key : keys)
            settings.setValue(group + key, values.value(key));
    }
    ZPiper piper;
    PiperDialog dialog(nullptr);
    dialog.SetData(&piper);
    dialog.initialize();
    // Without the height, the stored width of 500 must not be used either: the form keeps both of
    // its own measures.
    QCOMPARE(dialog.size(), restored ? QSize(500, 360) : QSize(445, 322));
    // Saving writes all four.
    dialog.resize(470, 330);
    dialog.saveSettings();
    // A new object reads back what saveSettings stored under the same group.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = WidgetSettingsPath(QStringLiteral("PiperDialogGeometry"));
    for (const char* key : {"x", "y", "width", "height"})
        QVERIFY2(settings.contains(group + QLatin1String(key)), key);
    QCOMPARE(settings.value(group + QStringLiteral("width")).toInt(), 470);
}

void TestXChemistryRequestDialog::currentViewGivesTheBox()
{
    ChemistryState state;
    // The fixture comes first and the form second: initialize takes the saved views from it, and
    // the fixture has to outlive the dialog.
    PiperForm form;
    form.dialog.cbDataType->setCurrentIndex(1);
    form.dialog.deStartDate->setDate(QDate(2020, 1, 2));
    form.dialog.deEndDate->setDate(QDate(2019, 12, 31));
    // The spy must be connected before accept, which emits closed during the call.
    QSignalSpy closed(&form.dialog, &XChemistryRequestDialog::closed);
    form.dialog.accept();
    QCOMPARE(form.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(closed.count(), 1);
    // The view is held as low x, low y, high x, high y in map units, so the first pair gives the
    // minimum corner and the second the maximum.
    const QPointF low = Geodetic(state.view[0], state.view[1]);
    const QPointF high = Geodetic(state.view[2], state.view[3]);
    QCOMPARE(form.piper.minLongitude, low.x());
    QCOMPARE(form.piper.minLatitude, low.y());
    QCOMPARE(form.piper.maxLongitude, high.x());
    QCOMPARE(form.piper.maxLatitude, high.y());
    // The form started with three vertices. The current view has no outline, so the old one has to
    // go.
    QVERIFY(form.piper.area.vertices.isEmpty());
    QCOMPARE(form.piper.areaOption, 0);
    QCOMPARE(form.piper.dataType, 1);
    // Only the dates change; an end before the start is taken as entered.
    QCOMPARE(form.piper.startTime, QDateTime(QDate(2020, 1, 2), QTime(6, 30)));
    QCOMPARE(form.piper.endTime, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 59)));
}

void TestXChemistryRequestDialog::clampedViewIsLimitedToTheWorld()
{
    ChemistryState state;
    // All four sides lie beyond the limit of 20037508 map units, so each must be cut back before
    // it is converted.
    state.view[0] = -3e7;
    state.view[1] = -3e7;
    state.view[2] = 3e7;
    state.view[3] = 3e7;
    PiperForm form;
    form.dialog.accept();
    QCOMPARE(form.dialog.result(), int(QDialog::Accepted));
    const QPointF edge = Geodetic(20037508, 20037508);
    QCOMPARE(form.piper.maxLongitude, edge.x());
    QCOMPARE(form.piper.maxLatitude, edge.y());
    // The limit is the same on both sides of zero, so the lower side is the upper one negated.
    QCOMPARE(form.piper.minLongitude, -edge.x());
}

void TestXChemistryRequestDialog::projectArea()
{
    ChemistryState state;
    state.hasProject = true;
    // The same order as for the view: low x, low y, high x, high y.
    state.project[0] = -13500000;
    state.project[1] = 4600000;
    state.project[2] = -13450000;
    state.project[3] = 4650000;
    PiperForm form;
    // Index 1 is the fixed entry for the project area, present whether or not a project record
    // exists.
    form.dialog.cbArea->setCurrentIndex(1);
    form.dialog.accept();
    QCOMPARE(form.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(form.piper.areaOption, 1);
    // One value from each corner is compared, which shows that low and high were not exchanged.
    QCOMPARE(form.piper.minLongitude, Geodetic(-13500000, 4600000).x());
    QCOMPARE(form.piper.maxLatitude, Geodetic(-13450000, 4650000).y());
    QVERIFY(form.piper.area.vertices.isEmpty());
}

void TestXChemistryRequestDialog::noProjectRecordKeepsTheDialogOpen()
{
    ChemistryState state;
    PiperForm form;
    form.dialog.cbArea->setCurrentIndex(1);
    // Set up before accept so that it receives the message the dialog sends during the call.
    qmxtest::MessageCapture messages;
    form.dialog.accept();
    QVERIFY(form.dialog.isVisible());
    // The whole list is compared, so a second message would fail the test too.
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("Failed to determine the extent of the project area.")}));
    QCOMPARE(messages.Messages().value(0).kind, XMessageSink::Critical);
    QCOMPARE(messages.Messages().value(0).title, QStringLiteral("Quillmere Explorer"));
    // The marks from the form are still there, and the chosen area is not taken over either: a
    // failed accept must not leave half a new box or a new option behind.
    QCOMPARE(form.piper.minLongitude, 1.0);
    QCOMPARE(form.piper.maxLatitude, 4.0);
    QCOMPARE(form.piper.areaOption, 0);
    Screenshot(&form.dialog, QStringLiteral("no-project"));
}

void TestXChemistryRequestDialog::savedViewGivesBoxAndOutline()
{
    ChemistryState state;
    // The box reaches from x -13500000 to -13450000 and from y 4650000 down to 4650000 - 40000 =
    // 4610000.
    state.views = {View(QStringLiteral("Delta"), QStringLiteral("{g1}"), -13500000, 4650000, 50000, 40000)};
    PiperForm form;
    // Saved views follow the two fixed entries, so the first of them has index 2.
    form.dialog.cbArea->setCurrentIndex(2);
    form.dialog.accept();
    QCOMPARE(form.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(form.piper.areaOption, 2);
    QCOMPARE(form.piper.area.vertices.size(), 3);
    // The outline stays in map units while the box is converted to degrees.
    QCOMPARE(form.piper.area.vertices.at(1).x, -13450000.0);
    QCOMPARE(form.piper.minLongitude, Geodetic(-13500000, 4610000).x());
    QCOMPARE(form.piper.minLatitude, Geodetic(-13500000, 4610000).y());
    QCOMPARE(form.piper.maxLongitude, Geodetic(-13450000, 4650000).x());
    QCOMPARE(form.piper.maxLatitude, Geodetic(-13450000, 4650000).y());
}

void TestXChemistryRequestDialog::clampedSavedView()
{
    ChemistryState state;
    // Right is -25000000 + 50000000 = 25000000 and the bottom is -25000000, so this view passes
    // the limit on all four sides.
    state.views = {View(QStringLiteral("World"), QStringLiteral("{w}"), -25000000, 25000000, 50000000, 50000000)};
    PiperForm form;
    form.dialog.cbArea->setCurrentIndex(2);
    form.dialog.accept();
    QCOMPARE(form.dialog.result(), int(QDialog::Accepted));
    const QPointF edge = Geodetic(20037508, 20037508);
    QCOMPARE(form.piper.maxLongitude, edge.x());
    // The bottom is derived from top and height, so this also shows that the clamp applies to the
    // derived side.
    QCOMPARE(form.piper.minLatitude, -edge.y());
}

void TestXChemistryRequestDialog::missingViewKeepsTheDialogOpen()
{
    ChemistryState state;
    state.views = {View(QStringLiteral("Delta"), QStringLiteral("{g1}"), 0, 10, 5, 5)};
    PiperForm form;
    // Has to come before the views are cleared: the entry was added by initialize and stays in the
    // list, so accept must look the view up again by its key.
    form.dialog.cbArea->setCurrentIndex(2);
    state.views.clear(); // deleted while the dialog was open
    qmxtest::MessageCapture messages;
    form.dialog.accept();
    QVERIFY(form.dialog.isVisible());
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("Failed to determine the extent of the selected view.")}));
    QCOMPARE(messages.Messages().value(0).kind, XMessageSink::Critical);
    // The outline is already empty when the message appears, while the box keeps its old values.
    QVERIFY(form.piper.area.vertices.isEmpty());
    QCOMPARE(form.piper.minLongitude, 1.0);
    Screenshot(&form.dialog, QStringLiteral("missing-view"));
}

void TestXChemistryRequestDialog::failedCornerConversionKeepsTheDialogOpen()
{
    ChemistryState state;
    state.hasProject = true;
    // A project record exists, so this is not the case without one: the NaN makes the low corner
    // fail, and the message is the same.
    state.project[0] = std::numeric_limits<double>::quiet_NaN();
    state.project[3] = 4650000;
    PiperForm form;
    form.dialog.cbArea->setCurrentIndex(1);
    qmxtest::MessageCapture messages;
    form.dialog.accept();
    QVERIFY(form.dialog.isVisible());
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("Failed to determine the extent of the project area.")}));
    QCOMPARE(form.piper.minLongitude, 1.0);
    // The fault lies in the low corner, yet the maximum is unchanged as well, so nothing is stored
    // unless both corners convert.
    QCOMPARE(form.piper.maxLongitude, 2.0);
}

void TestXChemistryRequestDialog::cancelLeavesTheDataAsItWas()
{
    ChemistryState state;
    PiperForm form;
    // A copy taken before the controls change, to compare with after the dialog has closed.
    const QDateTime start = form.piper.startTime;
    form.dialog.cbDataType->setCurrentIndex(2);
    form.dialog.cbArea->setCurrentIndex(1);
    // Type, area and date all differ from the data object now, so a value written before OK would
    // show up in the checks below.
    form.dialog.deStartDate->setDate(QDate(2000, 1, 1));
    QTest::mouseClick(form.dialog.pbCancel, Qt::LeftButton);
    QCOMPARE(form.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!form.dialog.isVisible());
    QCOMPARE(form.piper.dataType, 0);
    QCOMPARE(form.piper.areaOption, 0);
    QCOMPARE(form.piper.startTime, start);
    QCOMPARE(form.piper.minLongitude, 1.0);
    QCOMPARE(form.piper.area.vertices.size(), 3);
}

void TestXChemistryRequestDialog::stiffDialogFillsItsMap()
{
    ChemistryState state;
    ZStiff stiff;
    // Midnight here, where the Piper form uses 6:30; the time of day must again survive the change
    // of date.
    stiff.startTime = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    StiffDialog dialog(nullptr);
    dialog.SetData(&stiff);
    dialog.initialize();
    // Shown first, because the click below is sent to the button as a real mouse event.
    dialog.show();
    dialog.cbDataType->setCurrentIndex(1);
    dialog.deStartDate->setDate(QDate(2022, 10, 1));
    // Goes through the button rather than calling accept, which also covers the connection between
    // the two.
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(stiff.dataType, 1);
    QCOMPARE(stiff.startTime, QDateTime(QDate(2022, 10, 1), QTime(0, 0)));
    // The area was left at its first entry, the current view, so the low corner of the view gives
    // the minimum.
    QCOMPARE(stiff.minLongitude, Geodetic(state.view[0], state.view[1]).x());
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // OK also stores the geometry, under a group of the Stiff dialog's own, so the two dialogs do
    // not overwrite each other's size.
    QVERIFY(settings.contains(WidgetSettingsPath(QStringLiteral("StiffDialogGeometry")) + QStringLiteral("width")));
}

QMX_TEST_MAIN(TestXChemistryRequestDialog)
#include "tst_xchemistryrequestdialog.moc"
