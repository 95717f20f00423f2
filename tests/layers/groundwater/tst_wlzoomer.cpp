// The water-level chart's clicks against the local data service: Ctrl and
// Shift store and delete the selected well's picked level with right 16,
// Alt toggles EDD on the nearest record with right 15, and a modifier
// without its right or without a selected curve changes nothing there. The
// service itself refuses a picked level to a data manager without right 16.
#include "charts/chartoptions.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "data/xutility.h"
#include "groundwaterfixture.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwlzoomer.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbgwlelevationdata.h"

#include <qwt_plot_marker.h>

#include <memory>

namespace {
const int kAdmin = 1; // a data manager holding rights 14, 15 and 16
const int kPeriod = 1;
const int kWell = 6;
} // namespace

class TestWLZoomer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void modifierClicks_data();
    void modifierClicks();
    void serviceRefusesWithoutRight16();

private:
    // Reads the service's database file directly, not through the client, so a check sees what was
    // really written. The count is compared as text, and count(*) gives "0" rather than no row
    // when the well has no level in the period.
    QString StoredCount() const
    {
        return Database().Text(QStringLiteral("SELECT count(*) FROM GWLByTimePeriod WHERE TimePeriodID = %1 AND "
                                              "WellID = %2")
                                   .arg(kPeriod)
                                   .arg(kWell));
    }
    QString Edd(int recordId) const
    {
        return Database().Text(
            QStringLiteral("SELECT IsEDD FROM GroundwaterElevation WHERE GroundwaterElevationID = %1").arg(recordId));
    }
    // Opens the file afresh from the server's path at each call, so it needs m_server to be
    // started first.
    qmxtest::SqliteFile Database() const { return qmxtest::SqliteFile(m_server.DatabasePath()); }

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // One object serves the whole test case: the chart context points at it and the tests prepare
    // their starting state through it.
    DBGWLByTimePeriodData m_levels;
};

void TestWLZoomer::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAdmin);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    // Set before the provider is installed, so contexts handed to the charts refer to the period
    // that StoredCount() queries.
    m_levels.timePeriodId = kPeriod;
    DBGWLByTimePeriodData* levels = &m_levels;
    // The lambda keeps the address of m_levels, not a copy, so each context it makes leads to the
    // same object.
    XChartContext::SetProvider([levels] {
        XChartContext context;
        context.levelsByTimePeriod = levels;
        return context;
    });
}

void TestWLZoomer::cleanupTestCase()
{
    // The provider goes first because it hands out the address of m_levels. The rest is released
    // in the reverse order of initTestCase(); the user was given a bare pointer to the client and
    // so goes before it.
    XChartContext::SetProvider(nullptr);
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestWLZoomer::modifierClicks_data()
{
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("changes");
    const QList<int> all = {14, 15, 16};
    QTest::newRow("Ctrl stores") << int(Qt::ControlModifier) << all << true << true;
    // The rows that lack a right still hold another one, so a click that asked for the wrong right
    // would show up here. This row has 14 and 15 but not the 16 that storing needs.
    QTest::newRow("Ctrl without right 16") << int(Qt::ControlModifier) << QList<int>{14, 15} << true << false;
    QTest::newRow("Ctrl without a selected curve") << int(Qt::ControlModifier) << all << false << false;
    QTest::newRow("Shift deletes") << int(Qt::ShiftModifier) << all << true << true;
    QTest::newRow("Shift without right 16") << int(Qt::ShiftModifier) << QList<int>{15} << true << false;
    QTest::newRow("Shift without a selected curve") << int(Qt::ShiftModifier) << all << false << false;
    QTest::newRow("Alt toggles EDD") << int(Qt::AltModifier) << all << true << true;
    QTest::newRow("Alt without right 15") << int(Qt::AltModifier) << QList<int>{14, 16} << true << false;
    QTest::newRow("Alt without a selected curve") << int(Qt::AltModifier) << all << false << false;
}

void TestWLZoomer::modifierClicks()
{
    QFETCH(int, modifier);
    QFETCH(QList<int>, rights);
    QFETCH(bool, selected);
    QFETCH(bool, changes);
    gwtest::WellsState wells;
    gwtest::GroundwaterState lists;
    // The row's rights are set on the program's side alone. The service user stays kAdmin in all
    // rows, so a click that changes nothing was stopped before the service had a reason to refuse
    // it.
    wells.rights = rights;

    auto levels = QSharedPointer<DBGWLElevationData>::create(kWell, 85);
    // The Alt rows change IsEDD in the database, so the levels are fetched without the cache.
    levels->useCache = false;
    levels->run();
    QVERIFY(levels->records.size() > 10);
    chartOptions everything;
    everything.x0 = 0;
    // Chart times are seconds: 3.8e9 s fits into this range, while the same moment in
    // milliseconds, 3.8e12, would not.
    everything.x1 = 1.0e12;
    // Declared before the chart and so destroyed after it, because the zoomer is given the model's
    // address below.
    GWLevelModel model;
    model.Initialize();
    model.Populate(levels, everything);

    XWLPlot chart(nullptr, nullptr);
    chart.resize(900, 500);
    auto* curve = new XPlotCurve(QString::number(kWell));
    QVector<QPointF> points;
    std::vector<int> ids;
    for (const GWLElevationRecord& r : levels->records) {
        // Records hold milliseconds and the axis seconds. Points and ids are filled in the same
        // loop, so sample i belongs to ids[i]; the check of the clicked record relies on that.
        points << QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation);
        ids.push_back(r.RecordId);
    }
    curve->setSamples(points);
    curve->sampleIds = ids;
    curve->attach(&chart);
    const QRectF bounds = curve->boundingRect();
    chart.setAxisScale(QwtPlot::xBottom, bounds.left(), bounds.right());
    // Qwt's bounding rectangle has the lowest y at top(), so this leaves one unit of room below
    // and above the levels.
    chart.setAxisScale(QwtPlot::yLeft, bounds.top() - 1, bounds.bottom() + 1);
    chart.show();
    // The canvas needs its final size before transform() can give pixels that a mouse click will
    // hit.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.replot();
    auto* zoomer = qobject_cast<XWLZoomer*>(chart.zoomer);
    QVERIFY(zoomer);
    // Qwt takes the zoom base from the current axis scales, so this has to follow setAxisScale().
    zoomer->setZoomBase(true);
    zoomer->levelModel = &model;
    if (selected)
        zoomer->SelectCurve(curve);

    // A click on the middle sample.
    const int index = points.size() / 2;
    const QPoint click(int(chart.transform(QwtPlot::xBottom, points.at(index).x())),
                       int(chart.transform(QwtPlot::yLeft, points.at(index).y())));
    // The record of the sample nearest to the click (a neighbour may share its pixel).
    const int nearest = curve->ClosestPoint(click, nullptr);
    QVERIFY(qAbs(nearest - index) < 50);
    const int recordId = ids.at(size_t(nearest));
    // Shift needs something to delete, so its rows start with a stored level and its marker on the
    // curve. The level's time goes back from seconds to milliseconds.
    if (modifier == Qt::ShiftModifier) {
        QVERIFY(m_levels.StoreRecordInPeriod(kPeriod, kWell, float(points.at(index).y()),
                                             points.at(index).x() * 1000.0));
        curve->SetHighlightMarker(points.at(index).x(), points.at(index).y());
    } else {
        // Ctrl and Alt rows start with no level stored. The delete has to succeed as well when the
        // row before left nothing to delete.
        QVERIFY(m_levels.DeleteRecordInPeriod(kPeriod, kWell));
    }
    const QString storedBefore = StoredCount();
    const QString eddBefore = Edd(recordId);

    QTest::mouseClick(chart.canvas(), Qt::LeftButton, Qt::KeyboardModifiers(modifier), click);

    switch (modifier) {
    case Qt::ControlModifier:
        // A Ctrl row starts from "0", so a click that stores gives "1" and a refused one leaves
        // "0".
        QCOMPARE(StoredCount(), changes ? QStringLiteral("1") : storedBefore);
        QCOMPARE(curve->highlightMarker != nullptr, changes);
        break;
    case Qt::ShiftModifier:
        QCOMPARE(StoredCount(), changes ? QStringLiteral("0") : storedBefore);
        // Shift rows begin with a marker, so it is gone exactly when the click was to change
        // something.
        QCOMPARE(curve->highlightMarker == nullptr, changes);
        break;
    default: {
        // The click toggles: "0" becomes "1" and another value becomes "0".
        const QString expected = eddBefore == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(Edd(recordId), changes ? expected : eddBefore);
        // Put back for the next row.
        if (changes)
            model.SetEDDCheckState(recordId, eddBefore == QLatin1String("0") ? Qt::Unchecked : Qt::Checked);
        break;
    }
    }
    curve->RemoveHighlightMarker(false);
    curve->RemoveAllMarkers();
}

void TestWLZoomer::serviceRefusesWithoutRight16()
{
    // Starts from an empty period, so the later count of "0" shows that the refused store wrote
    // nothing.
    QVERIFY(m_levels.DeleteRecordInPeriod(kPeriod, kWell));
    const qmxtest::SqliteFile db = Database();
    QVERIFY(db.Exec(QStringLiteral("DELETE FROM UserInRole WHERE UserID = %1 AND UserRoleID = 16").arg(kAdmin)));
    // The results are kept in variables and checked after the right is back. A failing QVERIFY
    // returns at once and would leave the user without right 16 for whatever runs next.
    const bool stored = m_levels.StoreRecordInPeriod(kPeriod, kWell, 42.5f, 1000.0 * 3.8e9);
    const bool deleted = m_levels.DeleteRecordInPeriod(kPeriod, kWell);
    QVERIFY(db.Exec(QStringLiteral("INSERT INTO UserInRole (UserID, UserRoleID) VALUES (%1, 16)").arg(kAdmin)));
    QVERIFY(!stored);
    QVERIFY(!deleted);
    QCOMPARE(StoredCount(), QStringLiteral("0"));
    // With the right back the same level is stored.
    QVERIFY(m_levels.StoreRecordInPeriod(kPeriod, kWell, 42.5f, 1000.0 * 3.8e9));
    QCOMPARE(StoredCount(), QStringLiteral("1"));
}

QMX_TEST_MAIN(TestWLZoomer)
#include "tst_wlzoomer.moc"
