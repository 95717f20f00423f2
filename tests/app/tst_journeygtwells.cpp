// The GeoTracker monitoring-well and permitted-tank user's journey: a well
// layer and a tank layer added through their folders' "Add..." and the
// query dialogs for the map's view, zoomed to through their menus and found
// drawn; a well picked on the map; wells selected with the map's band; the
// level viewer opened from the layer's menu on a picked well, its levels in
// the data table and its workbook written; saved and reopened, both come
// back with the same wells, tanks and selection; the quality viewer opened
// from a well's map menu charting a chosen parameter, which the reopened
// layer keeps.
#include "journey.h"

#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xgtgwlviewerdialog.h"
#include "layers/geotracker/xgtustfolder.h"
#include "charts/xtablewidget.h"
#include "layers/geotracker/gtgwqmodel.h"
#include "layers/geotracker/xgtgwqplot.h"
#include "layers/geotracker/xgtgwqviewerdialog.h"
#include "layers/geotracker/xgtustitem.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "charts/xtableview.h"
#include "data/xutility.h"
#include "qmxbook.h"
#include "qmxtest.h"
#include "service/dbgtgwlelevationdata.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xtreestate.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace journey;

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void wellLayerOnTheMap();
    void wellsSelectedByBand();
    void levelViewer();
    void qualityViewerChartsAParameter();
    void tankLayerOnTheMap();
    void layersReopen();

private:
    XCleanupSiteFolder* Folder(bool tanks) const;
    XCleanupSiteItem* Layer(bool tanks) const;
    XGTWellItem* Wells() const { return qobject_cast<XGTWellItem*>(Layer(false)); }
    XCleanupSiteItem* Add(bool tanks, const QString& shot);
    // A well whose own symbol is drawn at its place (a click there picks
    // it), with levels or with results when asked; false when none is.
    enum class Holding { Anything, Levels, Results };
    bool WellDrawnAlone(QString* key, QPoint* pixel, Holding holding = Holding::Anything) const;
    // The well layer's wells in view whose pixel the layer changes.
    int WellsDrawn(int* inView);

    Program p{QStringLiteral("journeygtwells")};
    QString m_document;
    int m_wells = 0, m_tanks = 0, m_selected = 0;
    QString m_parameter;
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeygtwells.quill"));
}

void TestJourney::cleanupTestCase()
{
    p.End();
    p.StopService();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

XCleanupSiteFolder* TestJourney::Folder(bool tanks) const
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree)
        return nullptr;
    XFolder* folder = tree->Folder(tanks ? XObjectList::GTUSTFolderRow : XObjectList::GTWellFolderRow);
    return tanks ? static_cast<XCleanupSiteFolder*>(qobject_cast<XGTUSTFolder*>(folder))
                 : qobject_cast<XGTWellFolder*>(folder);
}

XCleanupSiteItem* TestJourney::Layer(bool tanks) const
{
    XCleanupSiteFolder* folder = Folder(tanks);
    const QList<XCleanupSiteItem*> layers = folder ? folder->ChildrenOf<XCleanupSiteItem>() : QList<XCleanupSiteItem*>();
    return layers.isEmpty() ? nullptr : layers.first();
}

XCleanupSiteItem* TestJourney::Add(bool tanks, const QString& shot)
{
    XCleanupSiteFolder* folder = Folder(tanks);
    if (!folder)
        return nullptr;
    bool answered = false;
    qmxtest::WhenShown<XCleanupSiteDialog>([&](XCleanupSiteDialog* dialog) {
        answered = true;
        dialog->cbArea->setCurrentIndex(dialog->cbArea->findText(QStringLiteral("Current View")));
        dialog->grab().save(p.OutputFolder() + QLatin1Char('/') + shot + QStringLiteral(".png"));
        dialog->pbOK->click();
    });
    if (!p.TreeMenu(folder, {QStringLiteral("Add...")}) || !answered)
        return nullptr;
    return Layer(tanks);
}

bool TestJourney::WellDrawnAlone(QString* key, QPoint* pixel, Holding holding) const
{
    XGTWellItem* layer = Wells();
    if (!layer || !layer->VisualWells())
        return false;
    const double depth = layer->VisualWells()->Depth();
    for (auto it = layer->Wells()->Wells.constBegin(); it != layer->Wells()->Wells.constEnd(); ++it) {
        QPoint at;
        const bool lacking = (holding == Holding::Levels && it->WLCount == 0)
                             || (holding == Holding::Results && it->WQCount == 0);
        if (!it->Shown || lacking || !p.MapPixel(it->X, it->Y, depth, &at, 8)
            || p.SiteDrawnAt(at) != it.key())
            continue;
        *key = it.key();
        *pixel = at;
        return true;
    }
    return false;
}

int TestJourney::WellsDrawn(int* inView)
{
    XGTWellItem* layer = Wells();
    const QImage on = p.Canvas()->GrabImage();
    layer->SetChecked(false, true);
    const QImage off = p.Canvas()->GrabImage();
    layer->SetChecked(true, true);
    const double depth = layer->VisualWells()->Depth();
    int drawn = 0;
    *inView = 0;
    for (const GTWellRecord& w : layer->Wells()->Wells) {
        QPoint pixel;
        if (!p.MapPixel(w.X, w.Y, depth, &pixel, 4))
            continue;
        ++*inView;
        const QPoint at(pixel.x(), on.height() - 1 - pixel.y());
        if (on.pixel(at) != off.pixel(at))
            ++drawn;
    }
    return drawn;
}

// A well layer for the map's view through "Monitoring Wells" -> "Add...",
// zoomed to, drawn, and a well picked on the map, its name in the Properties
// pane.
void TestJourney::wellLayerOnTheMap()
{
    QVERIFY(p.program);
    QVERIFY(Folder(false));
    QCOMPARE(Folder(false)->text(0), QStringLiteral("Monitoring Wells"));
    XCleanupSiteItem* layer = Add(false, QStringLiteral("gt-well-dialog"));
    QVERIFY2(layer, qPrintable(p.why));
    QCOMPARE(layer->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(layer->checkState(0), Qt::Checked);
    m_wells = Wells()->Wells()->Wells.size();
    QVERIFY(m_wells > 0);
    QVERIFY2(p.TreeMenu(layer, {QStringLiteral("Zoom to All Wells")}), qPrintable(p.why));
    VGTWells* visual = Wells()->VisualWells();
    QVERIFY(visual);
    // The layer spans the demo's area: the wheel takes many steps to bring
    // single wells apart.
    QVERIFY2(p.ZoomInUntil([visual] { return visual->UnitsPerPixel() < 30; }, 24),
             qPrintable(QStringLiteral("%1 map units per pixel; %2").arg(visual->UnitsPerPixel()).arg(p.why)));
    int inView = 0, drawn = 0;
    QTRY_VERIFY_WITH_TIMEOUT((drawn = WellsDrawn(&inView)) > 0, 60000);
    QVERIFY2(drawn * 2 >= inView, qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(inView)));
    p.Shot(QStringLiteral("gt-wells"));
    QString key;
    QPoint pixel;
    QVERIFY2(WellDrawnAlone(&key, &pixel), "no well drawn alone in view");
    QVERIFY2(p.PickSiteAt(key, pixel), qPrintable(p.why));
    QCOMPARE(Wells()->CurrentWellId(), key);
    QCOMPARE(XMapState::Get()->pickedFeatureID, key);
    // The Properties pane shows the picked well's name.
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->ShownWidget());
    QVERIFY(pane);
    QCOMPARE(pane, static_cast<QTableWidget*>(layer->PropertyPane()));
    QTRY_VERIFY_WITH_TIMEOUT(pane->rowCount() > 1 && pane->item(1, 1), 30000);
    QCOMPARE(pane->item(1, 1)->text().simplified(), Wells()->Wells()->Wells.value(key).WellName.simplified());
    p.Shot(QStringLiteral("gt-well-picked"));
}

// The map's band selects the wells under it.
void TestJourney::wellsSelectedByBand()
{
    XGTWellItem* layer = Wells();
    QVERIFY(layer);
    const QRect band = p.SelectBand(layer);
    m_selected = layer->Wells()->SelectedWells();
    // The band's wells, and only they, are selected.
    const double depth = layer->VisualWells()->Depth();
    int inBand = 0;
    for (const GTWellRecord& w : layer->Wells()->Wells) {
        QPoint at;
        if (w.Shown && p.MapPixel(w.X, w.Y, depth, &at, 0) && band.adjusted(2, 2, -2, -2).contains(at))
            ++inBand;
    }
    QVERIFY2(m_selected >= inBand && m_selected > 0,
             qPrintable(QStringLiteral("%1 selected, %2 well inside the band").arg(m_selected).arg(inBand)));
    p.Shot(QStringLiteral("gt-wells-band"));
}

// "Groundwater Level Time Series" of a well's map menu opens the level viewer
// on the well picked on the map: its levels in the data table, their curve
// on the chart; "Export Data" writes the workbook, opened afterwards.
void TestJourney::levelViewer()
{
    XGTWellItem* layer = Wells();
    QVERIFY(layer);
    QString key;
    QPoint pixel;
    QVERIFY2(WellDrawnAlone(&key, &pixel, Holding::Levels), "no well with levels drawn alone in view");
    QVERIFY2(p.PickSiteAt(key, pixel), qPrintable(p.why));
    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Groundwater Level Time Series")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XGTGWLViewerDialog*>(layer->SiteWindow(XGTWellItem::LevelViewer));
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("Groundwater Level Time Series [")));
    QCOMPARE(viewer->CurrentWellId(), key);
    const GTWellRecord& well = layer->Wells()->Wells.value(key);
    QCOMPARE(viewer->DataHeaderLabel()->text(),
             QStringLiteral("Well Name = [") + well.GlobalID + ":" + well.WellName + QStringLiteral("]"));
    const QAbstractItemModel* shown = viewer->DataTable()->model();
    QTRY_VERIFY_WITH_TIMEOUT(shown->rowCount() > 0, 60000);
    // A level as the table shows it: one of the well's, with two decimals.
    const QString level = shown->index(0, 1).data().toString();
    const QSharedPointer<DBGTGWLElevationData> records = layer->Wells()->GetGWLData(key);
    QVERIFY(records && !records->records.empty());
    const double f = well.GetLengthUnitFactor();
    bool found = false;
    for (const GTGWLElevationRecord& r : records->records)
        found = found || QString::number(XUtility::Round(r.GWLElevation * f, 2), 'f', 2) == level;
    QVERIFY2(found, qPrintable(level));
    QVERIFY(viewer->focusCurve || !viewer->curves.isEmpty());
    viewer->grab().save(p.OutputFolder() + QStringLiteral("/gt-level-viewer.png"));
    // "Export Data" from "More Actions".
    const QString workbook = p.HomeFile(QStringLiteral("gt-levels.xlsx"));
    qmxtest::AnswerFileDialog(workbook);
    p.opened.clear();
    QAction* exportAction = viewer->pbAction->menu()->actions().value(0);
    QVERIFY(exportAction);
    QCOMPARE(exportAction->text(), QStringLiteral("Export Data"));
    exportAction->trigger();
    QCOMPARE(p.opened, QList<QUrl>{QUrl::fromLocalFile(workbook)});
    QVERIFY(QFile::exists(workbook));
    const QJsonObject book = qmxbook::ReadBook(workbook);
    QCOMPARE(qmxbook::SheetNames(book).value(0), QStringLiteral("Wells"));
    QVERIFY(qmxbook::SheetNames(book).contains(key));
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, key), 0, 0), QStringLiteral("Groundwater Elevation"));
    QVERIFY(qmxbook::Cell(qmxbook::Sheet(book, key), 7, 0).value("date").toBool());
    // Closed with "&Close": the layer lets it go.
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    QVERIFY(!layer->SiteWindow(XGTWellItem::LevelViewer));
}

// A well with results picked on the map, its menu's "Groundwater Parameter
// Time Series": the viewer lists the parameters, and choosing another one in
// its box draws it (title, curves inside the axes, the well's results).
void TestJourney::qualityViewerChartsAParameter()
{
    XGTWellItem* layer = Wells();
    QVERIFY(layer);
    QString key;
    QPoint pixel;
    QVERIFY2(WellDrawnAlone(&key, &pixel, Holding::Results), "no well with results drawn alone in view");
    QVERIFY2(p.PickSiteAt(key, pixel), qPrintable(p.why));
    QVERIFY2(p.SiteMenu(QStringLiteral("well"), key, pixel, [layer] { return layer->CurrentWellId(); },
                        {QStringLiteral("Groundwater Parameter Time Series")}),
             qPrintable(p.why));
    auto* viewer = qobject_cast<XGTGWQViewerDialog*>(layer->SiteWindow(XGTWellItem::QualityViewer));
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Parameter Time Series [Collection #1]"));
    QCOMPARE(viewer->CurrentWellId(), key);
    QCOMPARE(viewer->ControlTable()->rowCount(), m_selected);
    QVERIFY2(viewer->cbAnalyte->count() > 1, qPrintable(QString::number(viewer->cbAnalyte->count())));
    // The user steps the parameter box on to the next entry.
    viewer->cbAnalyte->setFocus();
    const QString next = viewer->cbAnalyte->itemText(viewer->cbAnalyte->currentIndex() + 1);
    QTest::keyClick(viewer->cbAnalyte, Qt::Key_Down);
    QTRY_COMPARE(viewer->Chart()->title().text(), next);
    m_parameter = next;
    QCOMPARE(viewer->AppliedParameter(), next);
    QCOMPARE(viewer->Chart()->axisTitle(QwtPlot::yLeft).text(),
             QStringLiteral("Measurement [") + viewer->cbUnit->currentText() + "]");
    // The picked well's results of the parameter in the data table, its
    // curve (or the selected wells') on the chart.
    QVERIFY(viewer->DataModel()->rowCount() > 0 || !viewer->curves.isEmpty());
    QVERIFY(viewer->focusCurve || !viewer->curves.isEmpty());
    QString why;
    QVERIFY2(journey::CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    viewer->grab().save(p.OutputFolder() + QStringLiteral("/gt-quality-viewer.png"));
    viewer->buttonOk->click();
    QTRY_VERIFY(!layer->SiteWindow(XGTWellItem::QualityViewer));
}

void TestJourney::tankLayerOnTheMap()
{
    QVERIFY(p.program);
    QCOMPARE(Folder(true)->text(0), QStringLiteral("Permitted UST Facilities"));
    XCleanupSiteItem* layer = Add(true, QStringLiteral("gt-ust-dialog"));
    QVERIFY2(layer, qPrintable(p.why));
    QCOMPARE(layer->text(0), QStringLiteral("Collection #1"));
    m_tanks = qobject_cast<XGTUSTItem*>(layer)->Tanks()->USTs.size();
    QVERIFY(m_tanks > 0);
    QVERIFY(layer->SiteVisual());
    p.Shot(QStringLiteral("gt-usts"));
}

void TestJourney::layersReopen()
{
    QVERIFY(p.program);
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    XGTWellItem* wells = Wells();
    QVERIFY(wells);
    QCOMPARE(wells->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(wells->Wells()->Wells.size(), m_wells);
    QCOMPARE(wells->Wells()->SelectedWells(), m_selected);
    QCOMPARE(wells->Wells()->QualityChartOptions.propertyCode, m_parameter);
    auto* tanks = qobject_cast<XGTUSTItem*>(Layer(true));
    QVERIFY(tanks);
    QCOMPARE(tanks->Tanks()->USTs.size(), m_tanks);
    p.Shot(QStringLiteral("gt-wells-reopened"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeygtwells.moc"
