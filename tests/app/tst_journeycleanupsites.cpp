// The cleanup-site user's journey: a GeoTracker and an EnviroStor site layer
// added through their folders' "Add..." and the area dialog for the map's
// view, zoomed to through their menus and found drawn at their sites'
// pixels, a site of each picked on the map with its name in the Properties
// pane; saved and reopened, both come back drawn with the same sites and
// settings.
#include "journey.h"

#include "layers/geotracker/essitedialog.h"
#include "layers/geotracker/gtsitedialog.h"
#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/xessitefolder.h"
#include "layers/geotracker/xessiteitem.h"
#include "layers/geotracker/xgtsitefolder.h"
#include "layers/geotracker/xgtsiteitem.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/xcanvas3d.h"
#include "qmxtest.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xtreestate.h"

#include <QComboBox>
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
    void siteLayersOnTheMap_data();
    void siteLayersOnTheMap();
    void siteLayersReopen();

private:
    XCleanupSiteFolder* Folder(bool enviroStor) const;
    XCleanupSiteItem* Layer(bool enviroStor) const;
    // The layer's shown sites in view whose pixel the layer changes (it is
    // switched off and on in the tree), and how many shown sites are in
    // view.
    int SitesDrawn(XCleanupSiteItem* layer, int* inView);
    void CheckDrawn(bool enviroStor, const QString& shot);
    // A site of the layer clicked on the map (the other layer switched off
    // meanwhile): the Properties dock shows the layer's pane with the site's
    // name.
    void PickAndRead(bool enviroStor);

    Program p{QStringLiteral("journeycleanupsites")};
    QString m_document;
    int m_sites[2] = {0, 0};
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeycleanupsites.quill"));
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

XCleanupSiteFolder* TestJourney::Folder(bool enviroStor) const
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree)
        return nullptr;
    XFolder* folder = tree->Folder(enviroStor ? XObjectList::ESSiteFolderRow : XObjectList::GTSiteFolderRow);
    return enviroStor ? static_cast<XCleanupSiteFolder*>(qobject_cast<XESSiteFolder*>(folder))
                      : qobject_cast<XGTSiteFolder*>(folder);
}

XCleanupSiteItem* TestJourney::Layer(bool enviroStor) const
{
    XCleanupSiteFolder* folder = Folder(enviroStor);
    const QList<XCleanupSiteItem*> layers = folder ? folder->ChildrenOf<XCleanupSiteItem>() : QList<XCleanupSiteItem*>();
    return layers.isEmpty() ? nullptr : layers.first();
}

int TestJourney::SitesDrawn(XCleanupSiteItem* layer, int* inView)
{
    QList<QPointF> shown;
    if (auto* es = qobject_cast<XESSiteItem*>(layer)) {
        for (const ESSiteRecord& s : es->Sites()->sites)
            if (es->Sites()->parameters.IsVisible(s.typeIndex))
                shown << QPointF(s.mapX, s.mapY);
    } else if (auto* gt = qobject_cast<XGTSiteItem*>(layer)) {
        for (const GTSiteRecord& s : gt->Sites()->sites)
            if (gt->Sites()->Shows(s) && gt->Sites()->parameters.IsVisible(s.typeIndex))
                shown << QPointF(s.mapX, s.mapY);
    }
    return p.SitesDrawn(layer, shown, layer->SiteVisual()->Depth(), inView);
}

void TestJourney::CheckDrawn(bool enviroStor, const QString& shot)
{
    XCleanupSiteItem* layer = Layer(enviroStor);
    QVERIFY(layer);
    QVERIFY(layer->SiteVisual());
    int inView = 0, drawn = 0;
    QTRY_VERIFY_WITH_TIMEOUT((drawn = SitesDrawn(layer, &inView)) > 0, 60000);
    // Symbols overlap where sites crowd; most of them still change their
    // site's pixel.
    QVERIFY2(inView > 0 && drawn * 2 >= inView, qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(inView)));
    p.Shot(shot);
}

void TestJourney::PickAndRead(bool enviroStor)
{
    XCleanupSiteItem* layer = Layer(enviroStor);
    QVERIFY(layer && layer->SiteVisual());
    XCleanupSiteItem* other = Layer(!enviroStor);
    if (other)
        other->SetChecked(false, true);
    struct Site
    {
        QPointF at;
        QString name;
    };
    QList<Site> sites;
    if (auto* es = qobject_cast<XESSiteItem*>(layer)) {
        for (const ESSiteRecord& s : es->Sites()->sites)
            sites << Site{QPointF(s.mapX, s.mapY), s.text(ESSiteRecord::SiteName)};
    } else if (auto* gt = qobject_cast<XGTSiteItem*>(layer)) {
        for (const GTSiteRecord& s : gt->Sites()->sites)
            sites << Site{QPointF(s.mapX, s.mapY), s.businessName};
    }
    const double depth = layer->SiteVisual()->Depth();
    int site = -1;
    QPoint pixel;
    for (int i = 0; i < sites.size() && site < 0; ++i)
        if (p.MapPixel(sites[i].at.x(), sites[i].at.y(), depth, &pixel, 8)
            && p.SiteDrawnAt(pixel) == QString::number(i))
            site = i;
    QVERIFY2(site >= 0, "no site of the layer stands alone in view");
    QVERIFY2(p.PickSiteAt(QString::number(site), pixel), qPrintable(p.why));
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->ShownWidget());
    QCOMPARE(pane, static_cast<QTableWidget*>(layer->PropertyPane()));
    QTRY_VERIFY_WITH_TIMEOUT(pane->rowCount() > 2 && pane->item(2, 1), 30000);
    QCOMPARE(pane->item(2, 1)->text().simplified(), sites[site].name.simplified());
    QVERIFY(pane->isVisible());
    p.Shot(enviroStor ? QStringLiteral("es-site-properties") : QStringLiteral("gt-site-properties"));
    if (other)
        other->SetChecked(true, true);
}

void TestJourney::siteLayersOnTheMap_data()
{
    QTest::addColumn<bool>("enviroStor");
    QTest::addColumn<QString>("folderText");
    QTest::newRow("GeoTracker") << false << "Cleanup Program Sites";
    QTest::newRow("EnviroStor") << true << "EnviroStor Sites";
}

// A site layer for the map's view through the folder's "Add..." and the
// area dialog, zoomed to through its menu and drawn.
void TestJourney::siteLayersOnTheMap()
{
    QFETCH(bool, enviroStor);
    QFETCH(QString, folderText);
    QVERIFY(p.program);
    XCleanupSiteFolder* folder = Folder(enviroStor);
    QVERIFY(folder);
    QCOMPARE(folder->text(0), folderText);
    bool answered = false;
    qmxtest::WhenShown<XCleanupSiteDialog>([&](XCleanupSiteDialog* dialog) {
        answered = true;
        dialog->cbArea->setCurrentIndex(dialog->cbArea->findText(QStringLiteral("Current View")));
        dialog->grab().save(p.OutputFolder()
                            + (enviroStor ? QStringLiteral("/es-site-dialog.png") : QStringLiteral("/gt-site-dialog.png")));
        dialog->pbOK->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    QVERIFY(answered);
    XCleanupSiteItem* layer = Layer(enviroStor);
    QVERIFY2(layer, "no layer was added");
    QCOMPARE(layer->text(0), QStringLiteral("Collection #1"));
    QCOMPARE(layer->checkState(0), Qt::Checked);
    QVERIFY2(p.TreeMenu(layer, {QStringLiteral("Zoom to All Sites")}), qPrintable(p.why));
    // Sites spread wide are drawn only closer in: the wheel turned forward
    // until the map shows them.
    VCleanupSites* visual = layer->SiteVisual();
    QVERIFY(visual);
    QVERIFY2(p.ZoomInUntil([visual] { return visual->UnitsPerPixel() < VCleanupSites::kDrawingLimit * 0.8; }),
             qPrintable(p.why));
    m_sites[enviroStor] = enviroStor ? static_cast<XESSiteItem*>(layer)->Sites()->sites.size()
                                     : static_cast<XGTSiteItem*>(layer)->Sites()->sites.size();
    QVERIFY(m_sites[enviroStor] > 0);
    CheckDrawn(enviroStor, enviroStor ? QStringLiteral("es-sites") : QStringLiteral("gt-sites"));
    PickAndRead(enviroStor);
}

// Both layers saved and reopened: the same sites fetched again, the
// settings kept, drawn again.
void TestJourney::siteLayersReopen()
{
    QVERIFY(p.program);
    XGTSiteItem* gt = qobject_cast<XGTSiteItem*>(Layer(false));
    QVERIFY(gt);
    gt->Sites()->siteDisplay = ZGTSite::AllSites;
    gt->Rebuild(true);
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    for (bool enviroStor : {false, true}) {
        XCleanupSiteItem* layer = Layer(enviroStor);
        QVERIFY(layer);
        QCOMPARE(layer->text(0), QStringLiteral("Collection #1"));
        const int sites = enviroStor ? static_cast<XESSiteItem*>(layer)->Sites()->sites.size()
                                     : static_cast<XGTSiteItem*>(layer)->Sites()->sites.size();
        QCOMPARE(sites, m_sites[enviroStor]);
    }
    QCOMPARE(qobject_cast<XGTSiteItem*>(Layer(false))->Sites()->siteDisplay, qint32(ZGTSite::AllSites));
    CheckDrawn(false, QStringLiteral("gt-sites-reopened"));
    CheckDrawn(true, QStringLiteral("es-sites-reopened"));
    PickAndRead(false);
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeycleanupsites.moc"
