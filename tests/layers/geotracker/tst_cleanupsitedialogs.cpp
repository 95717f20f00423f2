// The two area dialogs of the cleanup-site layers under Xvfb: their forms,
// the saved views in the area list, the box and outline each area gives
// (clamped views, a view's rectangle), the stored geometry (applied only
// whole), OK, Cancel and the close button, and the areas that cannot be
// told. Screenshots go to test-output/.
#include "cleanupsitefixture.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/geotracker/essitedialog.h"
#include "layers/geotracker/gtsitedialog.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/ensurewidgetonscreen.h"
#include "qmxtest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace cleanupsites;

namespace {

// Builds a saved view whose outline is a triangle, not the full rectangle: top left, top right and
// bottom right. That lets the tests tell the outline, which goes to queryPolygon, from the box,
// which goes to the latitude and longitude limits. The top is the larger y and the height runs
// downwards, so View("V", "{v}", 0, 100, 500, 40) gives the corners (0,100), (500,100) and
// (500,60).
XSiteSavedView View(const QString& name, const QString& guid, double left, double top, double width, double height)
{
    XSiteSavedView view;
    view.name = name;
    view.guid = guid;
    view.left = left;
    view.top = top;
    view.width = width;
    view.height = height;
    view.outline.vertices << ZPoint2D(left, top) << ZPoint2D(left + width, top) << ZPoint2D(left + width, top - height);
    // One part, starting at vertex 0.
    view.outline.partStarts << 0;
    return view;
}

// Expected values go through the same conversion call for both coordinates, so the tests check
// which corner a dialog picks and not the projection itself.
double Latitude(double x, double y)
{
    double lat = 0, lon = 0;
    XUtility::MapToGeodetic(x, y, "WGE", lat, lon, "WGE");
    return lat;
}

double Longitude(double x, double y)
{
    double lat = 0, lon = 0;
    XUtility::MapToGeodetic(x, y, "WGE", lat, lon, "WGE");
    return lon;
}

// Removes the stored geometry of both dialogs. WidgetSettingsPath() returns a prefix to which the
// tests append names such as "width"; its last character is cut here because QSettings::remove()
// wants the group name, and then drops the group with all keys below it.
void ClearGeometry()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.remove(WidgetSettingsPath(QStringLiteral("ESDialogGeometry")).chopped(1));
    settings.remove(WidgetSettingsPath(QStringLiteral("GTDialogGeometry")).chopped(1));
}

// A QVERIFY that fails in here marks the test as failed but returns from this helper only, so the
// calling test runs on.
void Shoot(QWidget* widget, const QString& name)
{
    QVERIFY(widget->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/cleanupsitedialog-") + name +
                                QStringLiteral(".png")));
}

} // namespace

// Each test fills m_state, builds a dialog, calls initialize() to load the area list and geometry,
// and then ends the dialog by accept(), a button or close(). The dialogs are never handed m_state,
// yet their lists follow it, so it must be filled before initialize(). Results are read from the
// site data the dialog points to, from the settings and from the closed signal.
class TestCleanupSiteDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void forms_data();
    void forms();
    void savedViews();
    void areas_data();
    void areas();
    void geometry();
    void okCancelAndClose();
    void areasThatCannotBeTold_data();
    void areasThatCannotBeTold();

private:
    TestState m_state;
};

// Qt Test runs this before each test function and again before each data row, so no row inherits
// saved views, a project or a stored size from the one before.
void TestCleanupSiteDialogs::init()
{
    ClearGeometry();
    m_state.views.clear();
    m_state.hasProject = false;
}

void TestCleanupSiteDialogs::forms_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    // The sizes are the defaults, which hold only while no complete geometry is stored; init() has
    // cleared it.
    QTest::addColumn<QSize>("size");
    QTest::newRow("EnviroStor") << true << "ESSiteDialog" << "EnviroStor Sites" << "Display sites in the following area:"
                                << QSize(437, 275);
    QTest::newRow("GeoTracker") << false << "GTSiteDialog" << "GeoTracker Cleanup Sites"
                                << "Display cleanup sites in the following area:" << QSize(450, 275);
}

void TestCleanupSiteDialogs::forms()
{
    QFETCH(bool, enviroStor);
    QFETCH(QString, objectName);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QSize, size);
    // Held through the base class so that one body checks both dialogs. No site data is set,
    // because this test shows the dialog but never accepts it.
    std::unique_ptr<XSiteAreaDialog> dialog;
    if (enviroStor)
        dialog = std::make_unique<ESSiteDialog>();
    else
        dialog = std::make_unique<GTSiteDialog>();
    dialog->initialize();
    QCOMPARE(dialog->objectName(), objectName);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->size(), size);
    QCOMPARE(dialog->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(dialog->font().pointSize(), 9);
    QCOMPARE(dialog->findChild<QGroupBox*>("groupBox")->title(), QStringLiteral("Area"));
    QCOMPARE(dialog->findChild<QLabel*>("label")->text(), label);
    QCOMPARE(dialog->pbOK->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog->pbCancel->text(), QStringLiteral("&Cancel"));
    QStringList items;
    for (int i = 0; i < dialog->cbArea->count(); ++i)
        items << dialog->cbArea->itemText(i);
    // With no saved views the two fixed entries remain. The parentheses around the list keep the
    // preprocessor from taking its commas as further macro arguments.
    QCOMPARE(items, (QStringList{"Current View", "Project Area"}));
    QCOMPARE(dialog->cbArea->currentIndex(), 0);
    // areaKeys runs parallel to the combo box: a fixed entry's key is its own text, a saved view's
    // key is its guid, as savedViews() shows.
    QCOMPARE(dialog->areaKeys, (QStringList{"Current View", "Project Area"}));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    Shoot(dialog.get(), objectName);
}

void TestCleanupSiteDialogs::savedViews()
{
    // Two views, so that picking the second proves the choice goes by entry and not simply to the
    // first view.
    m_state.views << View("North", "{n}", -13600000, 4700000, 50000, 40000)
                  << View("South", "{s}", -13500000, 4400000, 80000, 60000);
    ZGTSite data;
    GTSiteDialog dialog;
    dialog.siteData = &data;
    dialog.initialize();
    QStringList items;
    for (int i = 0; i < dialog.cbArea->count(); ++i)
        items << dialog.cbArea->itemText(i);
    QCOMPARE(items, (QStringList{"Current View", "Project Area", "North", "South"}));
    QCOMPARE(dialog.areaKeys, (QStringList{"Current View", "Project Area", "{n}", "{s}"}));
    // Index 3 is the second saved view, since the two fixed entries take 0 and 1.
    dialog.cbArea->setCurrentIndex(3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Shoot(&dialog, QStringLiteral("saved-views"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(data.queryPolygon.vertices.size(), 3);
    // The outline arrives vertex by vertex in map coordinates, unlike the limits below, which are
    // converted to degrees.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(data.queryPolygon.vertices[i].x, m_state.views[1].outline.vertices[i].x);
        QCOMPARE(data.queryPolygon.vertices[i].y, m_state.views[1].outline.vertices[i].y);
    }
    QCOMPARE(data.queryPolygon.partStarts, QList<qint32>{0});
    // The minimum comes from the lower left corner: top 4400000 less height 60000 gives y 4340000.
    // The maximum comes from the upper right: left -13500000 plus width 80000 gives x -13420000.
    QCOMPARE(data.minLongitude, Longitude(-13500000, 4340000));
    QCOMPARE(data.minLatitude, Latitude(-13500000, 4340000));
    QCOMPARE(data.maxLongitude, Longitude(-13420000, 4400000));
    QCOMPARE(data.maxLatitude, Latitude(-13420000, 4400000));
}

void TestCleanupSiteDialogs::areas_data()
{
    QTest::addColumn<int>("index");
    // How the four numbers are read depends on the index: x0, y0, x1, y1 for 0 and 1, but left,
    // top, width, height for 2.
    QTest::addColumn<QList<double>>("area"); // view corners, project extent or the view's rectangle
    QTest::addColumn<QList<double>>("corners"); // x0, y0, x1, y1 before conversion
    // The limit, in map units, to which coordinates are clamped on both axes before conversion;
    // 3e7 is expected back as 20037508.
    const double edge = 20037508;
    QTest::newRow("current view") << 0 << QList<double>{-13600000, 4500000, -13400000, 4700000}
                                  << QList<double>{-13600000, 4500000, -13400000, 4700000};
    QTest::newRow("current view beyond the map") << 0 << QList<double>{-3e7, -3e7, 3e7, 3e7}
                                                 << QList<double>{-edge, -edge, edge, edge};
    QTest::newRow("project area") << 1 << QList<double>{-13580000, 4550000, -13450000, 4800000}
                                  << QList<double>{-13580000, 4550000, -13450000, 4800000};
    // A rectangle: left, top, width, height.
    QTest::newRow("view of top 100, height 40") << 2 << QList<double>{0, 100, 500, 40} << QList<double>{0, 60, 500, 100};
    // The right side is -2.5e7 + 5e7 = 2.5e7 and the bottom 2.2e7 - 4.5e7 = -2.3e7, so all four
    // sides lie past the limit and each must be clamped after the rectangle has been worked out.
    QTest::newRow("view beyond the map") << 2 << QList<double>{-2.5e7, 2.2e7, 5e7, 4.5e7}
                                         << QList<double>{-edge, -edge, edge, edge};
}

void TestCleanupSiteDialogs::areas()
{
    QFETCH(int, index);
    QFETCH(QList<double>, area);
    QFETCH(QList<double>, corners);
    if (index == 0)
        std::copy(area.begin(), area.end(), m_state.view);
    if (index == 1) {
        // Without this flag the project area is refused, as the "no project record" row shows, and
        // the extent below would not be used.
        m_state.hasProject = true;
        std::copy(area.begin(), area.end(), m_state.project);
    }
    if (index == 2)
        m_state.views << View("V", "{v}", area[0], area[1], area[2], area[3]);
    ZESSite data;
    // A leftover vertex from an earlier choice. After accept() it must be gone for the current
    // view and the project area, and replaced by the three outline vertices for a saved view.
    data.queryPolygon.vertices << ZPoint2D(1, 1);
    ESSiteDialog dialog;
    dialog.siteData = &data;
    dialog.initialize();
    dialog.cbArea->setCurrentIndex(index);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(data.minLongitude, Longitude(corners[0], corners[1]));
    QCOMPARE(data.minLatitude, Latitude(corners[0], corners[1]));
    QCOMPARE(data.maxLongitude, Longitude(corners[2], corners[3]));
    QCOMPARE(data.maxLatitude, Latitude(corners[2], corners[3]));
    // Only a saved view leaves an outline.
    QCOMPARE(data.queryPolygon.vertices.size(), index == 2 ? 3 : 0);
}

void TestCleanupSiteDialogs::geometry()
{
    const QString path = WidgetSettingsPath(QStringLiteral("GTDialogGeometry"));
    // Two of the four values are stored, so the first dialog must keep its default size; a partial
    // record is not applied.
    XSettings::SetValue(path + "x", 40);
    XSettings::SetValue(path + "y", 50);
    {
        GTSiteDialog dialog;
        dialog.initialize();
        QCOMPARE(dialog.size(), QSize(450, 275));
    }
    // Now all four values are there, and both size and position must follow them.
    XSettings::SetValue(path + "width", 600);
    XSettings::SetValue(path + "height", 320);
    GTSiteDialog dialog;
    dialog.initialize();
    QCOMPARE(dialog.size(), QSize(600, 320));
    QCOMPARE(dialog.pos(), QPoint(40, 50));
    // The EnviroStor dialog keeps a group of its own.
    ESSiteDialog other;
    other.initialize();
    QCOMPARE(other.size(), QSize(437, 275));
}

// Three ways to end a dialog. Cancel rejects without storing geometry or emitting closed; OK and
// the close button store it, and closed comes exactly once.
void TestCleanupSiteDialogs::okCancelAndClose()
{
    const QString path = WidgetSettingsPath(QStringLiteral("ESDialogGeometry"));
    ZESSite data;
    {
        ESSiteDialog dialog;
        dialog.siteData = &data;
        dialog.initialize();
        QSignalSpy closed(&dialog, &XSiteAreaDialog::closed);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.pbCancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(closed.count(), 0);
        QVERIFY(!XSettings::Value(path + "width").isValid());
    }
    {
        ESSiteDialog dialog;
        dialog.siteData = &data;
        dialog.initialize();
        QSignalSpy closed(&dialog, &XSiteAreaDialog::closed);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A size other than the default 437 by 275, so the stored values can only come from the
        // dialog as it stood when OK was pressed.
        dialog.resize(500, 300);
        QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(XSettings::Value(path + "width").toInt(), 500);
        QCOMPARE(XSettings::Value(path + "height").toInt(), 300);
    }
    // Both groups are emptied again, so a width found after close() was written by it.
    ClearGeometry();
    {
        GTSiteDialog dialog;
        dialog.initialize();
        QSignalSpy closed(&dialog, &XSiteAreaDialog::closed);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(XSettings::Value(WidgetSettingsPath(QStringLiteral("GTDialogGeometry")) + "width").isValid());
    }
}

void TestCleanupSiteDialogs::areasThatCannotBeTold_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("no project record") << 1 << "Failed to determine the extent of the project area.";
    QTest::newRow("saved view gone") << 2 << "Failed to determine the extent of the selected view.";
}

void TestCleanupSiteDialogs::areasThatCannotBeTold()
{
    QFETCH(int, index);
    QFETCH(QString, message);
    m_state.views << View("Gone", "{g}", 0, 100, 500, 40);
    ZGTSite data;
    // A marker value; if it is still 7 afterwards, the refused OK wrote nothing to this limit.
    data.minLongitude = 7;
    GTSiteDialog dialog;
    dialog.siteData = &data;
    dialog.initialize();
    // Cleared after initialize(), so the list still offers "Gone" at index 2 while looking it up
    // on OK fails. Cleared earlier, the entry would not exist and the row could not select it.
    m_state.views.clear();
    QSignalSpy closed(&dialog, &XSiteAreaDialog::closed);
    qmxtest::MessageCapture messages;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.cbArea->setCurrentIndex(index);
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Critical);
    // A refused OK leaves the dialog open for another choice and does not emit closed.
    QVERIFY(dialog.isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(data.minLongitude, 7.0);
    Shoot(&dialog, QStringLiteral("refused-%1").arg(index));
}

QTEST_MAIN(TestCleanupSiteDialogs)
#include "tst_cleanupsitedialogs.moc"
