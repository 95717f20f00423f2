// The base maps' journey: the project's default base map drawn when the
// demo user signs in, a second map ticked in the selection dialog that the
// Base Maps folder's menu opens, both drawn from the tile stand-in of this
// test, and the document saved and reopened with both maps drawn again.
#include "journey.h"

#include "app/programshell.h"
#include "layers/basemaps/vosm.h"
#include "layers/basemaps/xosmfolder.h"
#include "layers/basemaps/xosmitem.h"
#include "layers/common/xosmselectiondialog.h"
#include "map/xcanvas3d.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "tilestandin.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xtreestate.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace journey;

namespace {
const QString kStreets = QStringLiteral("Demo Streets");
const QString kTopographic = QStringLiteral("Demo Topographic");

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void defaultBaseMapIsDrawn();
    void secondMapTickedInTheSelectionDialog();
    void baseMapsReopen();

private:
    XOSMFolder* Folder() const;
    QStringList MapNames() const;
    // Every map of the folder has tiles on the canvas, and the canvas shows
    // the tiles' land and water over most of it; what it shows in *why.
    bool TilesDrawn(QString* why);

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<TileStandIn> m_tiles;
    std::unique_ptr<Program> m_program;
    QString m_document;
};

void TestJourney::initTestCase()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    QVERIFY(m_web->Listening());
    m_tiles = std::make_unique<TileStandIn>(m_web->Server());
    // The demo's base maps point at this test's own tile server.
    m_program = std::make_unique<Program>(
        QStringLiteral("journeybasemaps"),
        QStringList{QStringLiteral("--init-demo"), QStringLiteral("--tile-server"), m_web->Address()});
    QString failure;
    QVERIFY2(m_program->StartService(&failure), qPrintable(failure));
    QVERIFY2(m_program->Start(kDemoUser, kDemoPassword, QString(), &failure), qPrintable(failure));
    m_document = m_program->HomeFile(QStringLiteral("journeybasemaps.quill"));
}

void TestJourney::cleanupTestCase()
{
    m_program.reset();
    m_tiles.reset();
    m_web.reset();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

XOSMFolder* TestJourney::Folder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XOSMFolder*>(tree->Folder(XObjectList::OSMFolderRow)) : nullptr;
}

QStringList TestJourney::MapNames() const
{
    QStringList names;
    if (XOSMFolder* folder = Folder())
        for (XOSMItem* map : folder->Maps())
            names << map->text(0);
    return names;
}

bool TestJourney::TilesDrawn(QString* why)
{
    XOSMFolder* folder = Folder();
    if (!folder || folder->Maps().isEmpty()) {
        *why = QStringLiteral("no base map in the tree");
        return false;
    }
    for (XOSMItem* map : folder->Maps()) {
        if (!map->Tiles() || map->Tiles()->TileCount() == 0) {
            *why = QStringLiteral("%1 has no tiles; the tile server had %2 requests")
                       .arg(map->text(0))
                       .arg(m_tiles->TotalRequests());
            return false;
        }
    }
    const QImage image = m_program->Canvas()->GrabImage();
    int sampled = 0, tiles = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            ++sampled;
            if (Near(c, TileStandIn::LandColor(), 14) || Near(c, TileStandIn::WaterColor(), 14)
                || Near(c, TileStandIn::GraticuleColor(), 14))
                ++tiles;
        }
    }
    if (sampled == 0 || tiles * 10 < sampled * 6) {
        *why = QStringLiteral("%1 of %2 sampled pixels show the tiles' land or water").arg(tiles).arg(sampled);
        return false;
    }
    return true;
}

void TestJourney::defaultBaseMapIsDrawn()
{
    // The project marks the street map to be shown.
    QTRY_COMPARE_WITH_TIMEOUT(MapNames(), QStringList{kStreets}, 20000);
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(TilesDrawn(&why), qPrintable(why), 60000);
    m_program->Shot(QStringLiteral("default_base_map"));
}

void TestJourney::secondMapTickedInTheSelectionDialog()
{
    bool ticked = false;
    qmxtest::WhenShown<XOSMSelectionDialog>([&ticked](XOSMSelectionDialog* dialog) {
        XPropertyTableWidget* table = dialog->Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* name = table->item(row, 2);
            QTableWidgetItem* box = table->item(row, 1);
            if (name && box && name->text() == kTopographic) {
                box->setCheckState(Qt::Checked);
                ticked = true;
            }
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                button->click();
    });
    QVERIFY2(m_program->TreeMenu(Folder(), {QStringLiteral("Add/Remove...")}), qPrintable(m_program->why));
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(MapNames(), (QStringList{kStreets, kTopographic}), 20000);
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(TilesDrawn(&why), qPrintable(why), 60000);
    m_program->Shot(QStringLiteral("two_base_maps"));
}

void TestJourney::baseMapsReopen()
{
    QVERIFY2(m_program->SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(m_program->why));
    QTRY_COMPARE_WITH_TIMEOUT(MapNames(), (QStringList{kStreets, kTopographic}), 20000);
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(TilesDrawn(&why), qPrintable(why), 60000);
    // The layer the reading left current (the last one read of an open
    // folder: the project's shapefiles come after the base maps) shows its
    // panes before any click.
    XTreeState& tree = XTreeState::Current();
    XItem* entry = XItem::From(tree.tree->currentItem());
    XObjectItem* current = entry ? entry->AsObjectItem() : nullptr;
    QVERIFY2(current && current->SettingPane(), "no layer with panes is current after reopening");
    QCOMPARE(tree.settingDock->ShownWidget(), static_cast<QWidget*>(current->SettingPane()));
    QCOMPARE(tree.propertyDock->ShownWidget(), static_cast<QWidget*>(current->PropertyPane()));
    QVERIFY(current->SettingPane()->isVisible());
    m_program->Shot(QStringLiteral("base_maps_reopened"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeybasemaps.moc"
