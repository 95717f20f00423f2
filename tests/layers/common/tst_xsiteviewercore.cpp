// The pick round trip every site viewer runs: a pick from the map, from the
// viewer's own table (passed back by the collection or not), of a site the
// viewer does not list or the collection does not hold; what is populated,
// scaled, drawn and selected, in which order, and which row is current.
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "charts/xviewercurves.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/common/xsiteviewercore.h"
#include "layers/common/xsiteviewertable.h"
#include "qmxtest.h"

#include <QDialog>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

#include <memory>

namespace {
constexpr int kOwnCallerId = 13;
constexpr int kIgnoredCallerId = 0;

// A viewer of the sites 3, 5 and 7 of a collection that holds 9 too. Its
// steps are logged; each step notes whether the table was held and the
// viewer deaf meanwhile. The collection's echo of the viewer's own pick
// carries kOwnCallerId, which the viewer ignores unless echoes return.
class FakeViewer : public QDialog, public XViewerCurves, public XSiteViewerCore
{
public:
    explicit FakeViewer(bool echoesReturn)
        : XSiteViewerCore(this, this, new XSiteViewerTable(this, 0, {}), false), m_echoesReturn(echoesReturn)
    {
        m_tableWidget = new QTableWidget(0, 2, this);
        m_table->Attach(m_tableWidget);
        {
            XSiteViewerTable::Hold held(m_table);
            const QStringList listed{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")};
            m_table->Reset(listed);
            for (int row = 0; row < listed.size(); ++row) {
                m_tableWidget->setItem(row, 0, new QTableWidgetItem(listed.at(row)));
                m_tableWidget->setItem(row, 1, new QTableWidgetItem(QStringLiteral("name")));
            }
        }
        plot = new XTimeSeriesPlot(this, this);
        plot->zoomer = new XScrollZoomer(plot->canvas());
        plot->setAxisScale(QwtPlot::xBottom, 0, 100);
        plot->setAxisScale(QwtPlot::yLeft, 0, 100);
        plot->replot();
        plot->zoomer->setZoomBase(true);
        m_ready = true;
        m_listening = true;
    }
    ~FakeViewer() override { TearDown(); }

    QTableWidget* Table() const { return m_tableWidget; }
    QStringList steps;
    // Set: the populate step of the first site asks for a pick of site 3.
    bool pickWhilePopulating = false;
    int sent = 0;

protected:
    const XSiteCollectionState& State() const override { return m_state; }
    bool HoldsSite(const QString& id) const override { return m_held.contains(id); }
    bool IgnoresPick(int callerId) const override
    {
        return callerId == kIgnoredCallerId || (!m_echoesReturn && callerId == kOwnCallerId);
    }
    int OwnCallerId() const override { return kOwnCallerId; }
    void PopulateSite(const QString& id) override
    {
        Step(QStringLiteral("populate ") + id);
        if (pickWhilePopulating) {
            pickWhilePopulating = false;
            SitePicked(QStringLiteral("3"), XSiteViewer::CollectionCallerId);
        }
    }
    void ScaleAxesForSite() override { Step(QStringLiteral("scale")); }
    void PlotCurrentSite(const QString& id) override { Step(QStringLiteral("plot ") + id); }
    void SelectSiteCurves(const QString& id) override { Step(QStringLiteral("select ") + id); }
    void SendPick(const QString& id) override
    {
        ++sent;
        steps << QStringLiteral("send ") + id;
        // The collection passes the pick on to every viewer, this one too.
        SitePicked(id, kOwnCallerId);
    }
    bool SitePosition(const QString&, double*, double*) const override { return false; }
    QString PickFirstText() const override { return QStringLiteral("Pick a site first!"); }
    void DropSiteRecords(const QString&) override {}

private:
    void Step(const QString& step)
    {
        steps << step;
        if (!m_table->Held() || IsListening())
            steps << QStringLiteral("not held");
    }

    XSiteCollectionState m_state;
    QSet<QString> m_held{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("9")};
    QTableWidget* m_tableWidget = nullptr;
    bool m_echoesReturn;
};
} // namespace

class TestXSiteViewerCore : public QObject
{
    Q_OBJECT
private slots:
    void pickRoundTrip_data();
    void pickRoundTrip();
    void rowClickAfterAPick_data();
    void rowClickAfterAPick();
};

void TestXSiteViewerCore::pickRoundTrip_data()
{
    QTest::addColumn<bool>("fromTable");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("callerId");
    QTest::addColumn<bool>("echoesReturn");
    QTest::addColumn<bool>("zoomedIn");
    QTest::addColumn<bool>("pickWhilePopulating");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("currentRow");

    const QStringList five{"populate 5", "scale", "plot 5", "select 5"};
    QTest::newRow("map pick of a listed site") << false << "5" << -1 << true << false << false << five << "5" << "5";
    QTest::newRow("zoomed in: the axes stay")
        << false << "5" << -1 << true << true << false << QStringList{"populate 5", "plot 5", "select 5"} << "5"
        << "5";
    QTest::newRow("held but not listed: populated, no row")
        << false << "9" << -1 << true << false << false << QStringList{"populate 9", "scale", "plot 9", "select 9"}
        << "9" << "";
    QTest::newRow("not held by the collection: nothing")
        << false << "42" << -1 << true << false << false << QStringList{} << "" << "";
    QTest::newRow("an ignored caller: nothing") << false << "5" << kIgnoredCallerId << true << false << false
                                                << QStringList{} << "" << "";
    QTest::newRow("a pick during a pick is dropped") << false << "5" << -1 << true << false << true << five << "5"
                                                     << "5";
    QTest::newRow("own table, passed back by the collection")
        << true << "7" << -1 << true << false << false
        << QStringList{"send 7", "populate 7", "scale", "plot 7", "select 7"} << "7" << "7";
    QTest::newRow("own table, not passed back: runs before sending")
        << true << "7" << -1 << false << false << false
        << QStringList{"populate 7", "scale", "plot 7", "select 7", "send 7"} << "7" << "7";
}

void TestXSiteViewerCore::pickRoundTrip()
{
    QFETCH(bool, fromTable);
    QFETCH(QString, id);
    QFETCH(int, callerId);
    QFETCH(bool, echoesReturn);
    QFETCH(bool, zoomedIn);
    QFETCH(bool, pickWhilePopulating);
    QFETCH(QStringList, steps);
    QFETCH(QString, current);
    QFETCH(QString, currentRow);

    FakeViewer viewer(echoesReturn);
    viewer.pickWhilePopulating = pickWhilePopulating;
    if (zoomedIn) {
        viewer.plot->zoomer->zoom(QRectF(10, 10, 20, 20));
        QVERIFY(viewer.plot->zoomer->zoomRectIndex() > 0);
    }
    if (fromTable) {
        // The user moves to the site's row; the pick follows the burst.
        viewer.Table()->setCurrentCell(viewer.SiteTable()->RowOf(id), 1);
        QTRY_VERIFY(viewer.sent > 0);
        QTRY_VERIFY(!viewer.SiteTable()->PickTimer()->isActive());
        QCOMPARE(viewer.sent, 1);
    } else {
        viewer.SitePicked(id, callerId);
    }
    QCOMPARE(viewer.steps, steps);
    QCOMPARE(viewer.CurrentSiteId(), current);
    QCOMPARE(viewer.SiteTable()->CurrentSiteId(), currentRow);
    // Listening again, and the table reports again.
    QVERIFY(viewer.IsListening());
    QVERIFY(!viewer.SiteTable()->Held());
    // A pick after the round trip is followed once more.
    viewer.steps.clear();
    viewer.SitePicked(QStringLiteral("3"), -1);
    QStringList again{QStringLiteral("populate 3")};
    if (!zoomedIn)
        again << QStringLiteral("scale");
    again << QStringLiteral("plot 3") << QStringLiteral("select 3");
    QCOMPARE(viewer.steps, again);
    QCOMPARE(viewer.SiteTable()->CurrentSiteId(), QStringLiteral("3"));
}

void TestXSiteViewerCore::rowClickAfterAPick_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("rowAfterPick");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("sends");

    // Site 3 is shown and its row current before each pick.
    QTest::newRow("unlisted pick, then the row current before it") << "9" << "" << "3" << true;
    QTest::newRow("unlisted pick, then another row") << "9" << "" << "7" << true;
    QTest::newRow("listed pick, then the row current before it") << "5" << "5" << "3" << true;
    QTest::newRow("listed pick, then its own row") << "5" << "5" << "5" << false;
}

// A click on a row after a pick from the map: the current row has followed
// the pick, and a click on a site other than the one shown is a pick.
void TestXSiteViewerCore::rowClickAfterAPick()
{
    QFETCH(QString, picked);
    QFETCH(QString, rowAfterPick);
    QFETCH(QString, clicked);
    QFETCH(bool, sends);

    FakeViewer viewer(true);
    viewer.resize(400, 300);
    viewer.Table()->resize(380, 200);
    // Shown with a current row, so that the table's focus changes none.
    viewer.SitePicked(QStringLiteral("3"), -1);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.SiteTable()->CurrentSiteId(), QStringLiteral("3"));
    QVERIFY(!viewer.SiteTable()->PickTimer()->isActive());
    viewer.SitePicked(picked, -1);
    QCOMPARE(viewer.CurrentSiteId(), picked);
    QCOMPARE(viewer.SiteTable()->CurrentSiteId(), rowAfterPick);
    QCOMPARE(viewer.Table()->selectedItems().isEmpty(), rowAfterPick.isEmpty());

    viewer.steps.clear();
    QTableWidgetItem* cell = viewer.Table()->item(viewer.SiteTable()->RowOf(clicked), 1);
    QTest::mouseClick(viewer.Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      viewer.Table()->visualItemRect(cell).center());
    QCOMPARE(viewer.SiteTable()->CurrentSiteId(), clicked);
    if (sends) {
        QTRY_COMPARE(viewer.sent, 1);
        QCOMPARE(viewer.steps.first(), QStringLiteral("send ") + clicked);
        QCOMPARE(viewer.CurrentSiteId(), clicked);
        // The next click on another row is a pick again.
        const QString next = clicked == QLatin1String("5") ? QStringLiteral("7") : QStringLiteral("5");
        cell = viewer.Table()->item(viewer.SiteTable()->RowOf(next), 1);
        QTest::mouseClick(viewer.Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          viewer.Table()->visualItemRect(cell).center());
        QCOMPARE(viewer.SiteTable()->CurrentSiteId(), next);
        QTRY_COMPARE(viewer.sent, 2);
        QCOMPARE(viewer.CurrentSiteId(), next);
    } else {
        // The click started no pick.
        QVERIFY(!viewer.SiteTable()->PickTimer()->isActive());
        QCOMPARE(viewer.sent, 0);
        QCOMPARE(viewer.CurrentSiteId(), picked);
    }
}

QMX_TEST_MAIN(TestXSiteViewerCore)
#include "tst_xsiteviewercore.moc"
