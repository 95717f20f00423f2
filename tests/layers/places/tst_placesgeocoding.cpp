// The demo's geocoding from end to end: the local data service, configured
// with a geocoding account on the web stand-ins' geocoder, names it at
// sign-in, and the program's own geocoding calls and the places' lookups
// ask it (its scheme included), forward and reverse, for a user with and
// without the right; a host neither service names is sent nothing.
#include "geocodingstandin.h"
#include "layers/places/xplacelookups.h"
#include "map/xgeocoder.h"
#include "map/xutility_map.h"
#include "placestable.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/xutility_service.h"

#include <QProcessEnvironment>

class TestPlacesGeocoding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theAccountNamesTheStandIn();
    void lookups_data();
    void lookups();
    void anotherHostIsSentNothing();

private:
    std::unique_ptr<WebStandInServer> m_web;
    std::unique_ptr<GeocodingStandIn> m_geocoder;
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    QStringList m_account;
};

void TestPlacesGeocoding::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_web = std::make_unique<WebStandInServer>();
    QVERIFY(m_web->Listen(QHostAddress::LocalHost, 0));
    m_geocoder = std::make_unique<GeocodingStandIn>(*m_web);
    // As scripts/run.sh configures the demo's service.
    m_server = std::make_unique<qmxtest::DataService>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QMX_DATASERVICE_GEOCODING_HOST"),
                       QStringLiteral("http://127.0.0.1:%1").arg(m_web->Port()));
    environment.insert(QStringLiteral("QMX_DATASERVICE_GEOCODING_KEY"), QStringLiteral("quillmere-demo"));
    m_server->Process().setProcessEnvironment(environment);
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 1);
    // The program's settings keep their public defaults (https, the public
    // fallback host): only the account leads to the stand-in.
    XSettings::SetValue(QStringLiteral("Geocoding/Scheme"), QStringLiteral("https"));
    m_account = XUtility::GetGeocodingAccountData(QStringLiteral("admin"), QStringLiteral("admin-quillmere"));
    XGeocoder::SetAccountHost(m_account.value(0));
    XGeocoder::SetDefaultTimeout(5000);
}

void TestPlacesGeocoding::cleanupTestCase()
{
    XGeocoder::SetAccountHost(QString());
    m_user.reset();
    m_client.reset();
    m_server.reset();
    m_geocoder.reset();
    m_web.reset();
}

void TestPlacesGeocoding::theAccountNamesTheStandIn()
{
    QCOMPARE(m_account, (QStringList{QStringLiteral("http://127.0.0.1:%1").arg(m_web->Port()),
                                     QStringLiteral("quillmere-demo")}));
}

void TestPlacesGeocoding::lookups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("address");
    QTest::newRow("typed with blanks") << "  100  Main St   Woodland " << true << "100 Main St, Woodland, CA 95695";
    QTest::newRow("Salinas") << "1 Plaza Cir Salinas" << true << "1 Plaza Cir, Salinas, CA 93901";
    QTest::newRow("unknown") << "9 Nowhere Rd" << false << QString();
}

void TestPlacesGeocoding::lookups()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    // The places' state hands the account on, as the program's does.
    class AccountState : public PlacesTestState
    {
    public:
        QString host, key;
        QString GeocodingHost() const override { return host; }
        QString GeocodingKey() const override { return key; }
    } account;
    account.host = m_account.value(0);
    account.key = m_account.value(1);
    double latitude = 0, longitude = 0;
    QString result;
    bool answered = false;
    QCOMPARE(XPlaceLookups::Address(typed, &latitude, &longitude, &result, false, &answered), found);
    QVERIFY(answered);
    if (!found)
        return;
    QTEST(result, "address");
    const GeocodingStandIn::Place* place = GeocodingStandIn::Find(result);
    QVERIFY(place);
    QCOMPARE(latitude, place->latitude);
    QCOMPARE(longitude, place->longitude);
    // Back from a point 20 m away: the same address.
    QString back;
    QVERIFY(XPlaceLookups::AddressAt(latitude + 0.0002, longitude - 0.0002, &back, false));
    QCOMPARE(back, result);
}

void TestPlacesGeocoding::anotherHostIsSentNothing()
{
    const int before = m_web->Requests().size();
    double latitude = 0, longitude = 0;
    QString result;
    bool answered = true;
    QVERIFY(!XUtility::GeocodeAddress(QStringLiteral("geocoder.invalid"), QStringLiteral("k"), QStringLiteral("x"),
                                      latitude, longitude, result, false, &answered));
    QVERIFY(!answered);
    QCOMPARE(m_web->Requests().size(), before);
    // The key travels: without it the stand-in refuses, and says so.
    QVERIFY(!XUtility::GeocodeAddress(m_account.value(0), QString(), QStringLiteral("100+Main+St+Woodland"), latitude,
                                      longitude, result, false, &answered));
    QVERIFY(answered);
}

QMX_TEST_MAIN(TestPlacesGeocoding)
#include "tst_placesgeocoding.moc"
