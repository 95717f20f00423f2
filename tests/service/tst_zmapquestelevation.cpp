/*
 * Runs the elevation lookup against one local server that plays the National Map, Google and
 * MapQuest, told apart by their paths. A point is offered to them in that order, moving on when an
 * answer is unusable, while a time-out ends the point and turns the service off for later ones.
 * init() points the settings at the server and installs a context of callbacks over the test's own
 * members, so a test steers units, connection and pointer by setting a member and reads the result
 * in m_label. Line profiles come back through the ProfileReady signal instead.
 */
#include "data/xsettings.h"
#include "data/xutility.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "service/zmapquestelevation.h"

#include <QSignalSpy>

#include <memory>

using qmxtest::WebFixture;

namespace {
const char kNationalMap[] = "/epqs/pqs.php";
const char kGoogle[] = "/maps/api/elevation/xml";
const char kMapQuest[] = "/elevation/v1/profile";
const int kWait = 30000; // an upper bound for a loaded machine

// The value stands between blanks, so each test using this reply also needs the reader to trim it;
// an empty argument leaves an element of blanks only.
QByteArray NationalMapXml(const QByteArray& elevation)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><USGS_Elevation_Point_Query_Service>"
           "<Elevation_Query x=\"-120.5\" y=\"38.25\"><Data_Source>3DEP 1/3 arc-second</Data_Source>"
           "<Elevation> "
           + elevation + " </Elevation><Units>Feet</Units></Elevation_Query></USGS_Elevation_Point_Query_Service>";
}

QByteArray GoogleXml(const QByteArray& status, const QByteArray& elevation)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ElevationResponse>\n <status>" + status
           + "</status>\n <result>\n  <location><lat>38.25</lat><lng>-120.5</lng></location>\n  <elevation>"
           + elevation + "</elevation>\n  <resolution>4.77</resolution>\n </result>\n</ElevationResponse>";
}

// Each pair is a distance and a height, in that order; an empty list gives a well-formed profile
// without points.
QByteArray MapQuestXml(const QList<QPair<QByteArray, QByteArray>>& distanceHeights)
{
    QByteArray xml = "<?xml version=\"1.0\"?><response><info><statusCode>0</statusCode></info><elevationProfile>";
    for (const auto& entry : distanceHeights)
        xml += "<distanceHeight><distance>" + entry.first + "</distance><height>" + entry.second
               + "</height></distanceHeight>";
    return xml + "</elevationProfile></response>";
}

WebFixture::Reply Ok(const QByteArray& body)
{
    return WebFixture::Reply{200, body, false};
}
} // namespace

class TestZMapQuestElevation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nationalMapAnswerShownWithItsRequest_data();
    void nationalMapAnswerShownWithItsRequest();
    void unusableAnswersHandThePointOn_data();
    void unusableAnswersHandThePointOn();
    void googleMetresShownInFeet();
    void repeatedAndOutOfRangePointsAreNotSent_data();
    void repeatedAndOutOfRangePointsAreNotSent();
    void offlineSendsNothing();
    void pointerLeftEmptiesTheLabel();
    void timedOutServiceIsNotAskedAgain();
    void mapQuestKeyStaysInsideItsParameter();
    void nationalMapProfileSkipsFailedPoints();
    void mapQuestProfileDistances_data();
    void mapQuestProfileDistances();
    void mapQuestProfileFailureGivesEmptyProfile();

private:
    std::unique_ptr<WebFixture> m_web;
    std::unique_ptr<ZMapQuestElevation> m_lookup;
    bool m_online = true;
    bool m_closing = false;
    bool m_inside = true;
    // 1 is feet and 2 is metres.
    int m_units = 1;
    QString m_label;
    int m_labelChanges = 0;
    // The context in force before the test, put back by cleanup().
    ZMapQuestElevation::Context m_previous;
};

void TestZMapQuestElevation::init()
{
    m_web = std::make_unique<WebFixture>();
    QVERIFY(m_web->Listening());
    // All three services share one address, so m_web->Requests() shows in a single list which of
    // them were asked and in what order.
    for (const char* service : {"NationalMap", "Google", "MapQuest"})
        XSettings::SetValue(QStringLiteral("Elevation/%1Address").arg(QLatin1String(service)), m_web->Address());
    XSettings::SetValue(QStringLiteral("Elevation/MapQuestKey"), QStringLiteral("Abcdefghij0123456789Abcdefghij01"));
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapPointTimeout"), 55000);
    XSettings::SetValue(QStringLiteral("Elevation/RequestTimeout"), 5000);
    m_online = true;
    m_closing = false;
    m_inside = true;
    m_units = 1;
    // A text no service produces: a test can tell a label never touched from one that was emptied.
    m_label = QStringLiteral("stale");
    m_labelChanges = 0;
    ZMapQuestElevation::Context context;
    // The callbacks look the members up when called, so a test may change them after init(), even
    // while a request is out.
    context.online = [this] { return m_online; };
    context.closing = [this] { return m_closing; };
    context.unitSystemID = [this] { return m_units; };
    context.pointerInside = [this] { return m_inside; };
    context.setElevationText = [this](const QString& text) {
        m_label = text;
        ++m_labelChanges;
    };
    context.elevationText = [this] { return m_label; };
    m_previous = ZMapQuestElevation::InstallContext(context);
    m_lookup = std::make_unique<ZMapQuestElevation>();
}

void TestZMapQuestElevation::cleanup()
{
    // The lookup goes first, while the server and the callbacks it may use still exist. The
    // callbacks capture this object and must not stay installed after the test.
    m_lookup.reset();
    m_web.reset();
    ZMapQuestElevation::InstallContext(m_previous);
}

void TestZMapQuestElevation::nationalMapAnswerShownWithItsRequest_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("label");
    // The longitude goes out as x and the latitude as y, with six decimals. The service is asked
    // for the wanted unit, so 1234.567 is only rounded to 1234.57 and not converted.
    QTest::newRow("feet") << 1 << "/epqs/pqs.php?x=-120.500000&y=38.250000&units=Feet&output=xml"
                          << "Elevation (National Map): 1234.57 [ft]";
    QTest::newRow("metres") << 2 << "/epqs/pqs.php?x=-120.500000&y=38.250000&units=Meters&output=xml"
                            << "Elevation (National Map): 1234.57 [m]";
}

void TestZMapQuestElevation::nationalMapAnswerShownWithItsRequest()
{
    QFETCH(int, units);
    QFETCH(QString, request);
    QFETCH(QString, label);
    m_units = units;
    m_web->On(QLatin1String(kNationalMap), Ok(NationalMapXml("1234.567")));
    m_lookup->GetElevation(-120.5, 38.25);
    QVERIFY(m_lookup->IsBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsBusy(), kWait);
    QCOMPARE(m_label, label);
    QCOMPARE(m_web->Requests(), QStringList{request});
}

void TestZMapQuestElevation::unusableAnswersHandThePointOn_data()
{
    QTest::addColumn<int>("nationalMapStatus");
    QTest::addColumn<QByteArray>("nationalMapBody");
    QTest::addColumn<QByteArray>("googleBody");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("requests");
    const QByteArray mapQuestOk = MapQuestXml({{"0", "321.5"}});
    // A value of -1000000 means no data. Google's 100 metres become 100 / 0.3048 = 328.08 feet.
    QTest::newRow("no-data value, Google answers") << 200 << NationalMapXml("-1000000") << GoogleXml("OK", "100")
                                                   << "Elevation (Google): 328.08 [ft]" << 2;
    // The status is compared without regard to case or surrounding blanks.
    QTest::newRow("empty value, Google answers") << 200 << NationalMapXml("") << GoogleXml(" ok ", "100")
                                                 << "Elevation (Google): 328.08 [ft]" << 2;
    // Google's reply holds a good number, but its status rules it out. MapQuest is asked in feet,
    // so 321.5 is shown unconverted.
    QTest::newRow("malformed XML, Google not OK, MapQuest answers")
        << 200 << QByteArray("<USGS><Elevation>12</Elev") << GoogleXml("OVER_QUERY_LIMIT", "100")
        << "Elevation (MapQuest): 321.50 [ft]" << 3;
    // The body would parse to 12; the status of 500 alone makes it unusable.
    QTest::newRow("server error, Google not a number, MapQuest answers")
        << 500 << NationalMapXml("12") << GoogleXml("OK", "n/a") << "Elevation (MapQuest): 321.50 [ft]" << 3;
    // The whole reply is XML escaped as text. It has to be unescaped before the element can be
    // found, and the single request shows that Google was not needed.
    QTest::newRow("escaped markup is read") << 200
                                           << QByteArray("&lt;Q&gt;&lt;Elevation&gt;77&lt;/Elevation&gt;&lt;/Q&gt;")
                                           << GoogleXml("OK", "1") << "Elevation (National Map): 77.00 [ft]" << 1;
}

void TestZMapQuestElevation::unusableAnswersHandThePointOn()
{
    QFETCH(int, nationalMapStatus);
    QFETCH(QByteArray, nationalMapBody);
    QFETCH(QByteArray, googleBody);
    QFETCH(QString, label);
    QFETCH(int, requests);
    m_web->On(QLatin1String(kNationalMap), WebFixture::Reply{nationalMapStatus, nationalMapBody, false});
    m_web->On(QLatin1String(kGoogle), Ok(googleBody));
    m_web->On(QLatin1String(kMapQuest), Ok(MapQuestXml({{"0", "321.5"}})));
    m_lookup->GetElevation(-120.5, 38.25);
    QTRY_COMPARE_WITH_TIMEOUT(m_label, label, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsBusy(), kWait);
    QCOMPARE(m_web->Requests().size(), requests);
    // Google takes latitude before longitude, the reverse of the x and y sent to the National Map.
    if (requests >= 2)
        QCOMPARE(m_web->Requests().at(1), QStringLiteral("/maps/api/elevation/xml?locations=38.250000,-120.500000"));
    if (requests >= 3)
        QCOMPARE(m_web->Requests().at(2),
                 QStringLiteral("/elevation/v1/profile?&shapeFormat=raw&useFilter=true&outFormat=xml&unit=f"
                                "&latLngCollection=38.250000,-120.500000&key=Abcdefghij0123456789Abcdefghij01"));
}

void TestZMapQuestElevation::googleMetresShownInFeet()
{
    // Google answers in metres whatever is asked; only unit system 1 converts.
    m_web->On(QLatin1String(kNationalMap), Ok(NationalMapXml("")));
    m_web->On(QLatin1String(kGoogle), Ok(GoogleXml("OK", "100")));
    m_units = 2;
    m_lookup->GetElevation(10, 10);
    QTRY_COMPARE_WITH_TIMEOUT(m_label, QStringLiteral("Elevation (Google): 100.00 [m]"), kWait);
}

void TestZMapQuestElevation::repeatedAndOutOfRangePointsAreNotSent_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<bool>("sent");
    // The bounds themselves are valid; the rows below go past them by 0.000001, the last decimal a
    // request carries.
    QTest::newRow("longitude 180") << 180.0 << 0.5 << true;
    QTest::newRow("latitude -90") << 0.5 << -90.0 << true;
    QTest::newRow("longitude 180.000001") << 180.000001 << 0.5 << false;
    QTest::newRow("longitude -180.000001") << -180.000001 << 0.5 << false;
    QTest::newRow("latitude 90.000001") << 0.5 << 90.000001 << false;
    // Comparisons with NaN are false, so a check that only asks whether a value is below or above
    // the bounds would let it through.
    QTest::newRow("not a number") << qQNaN() << 0.5 << false;
    QTest::newRow("the previous point") << -120.5 << 38.25 << false;
}

void TestZMapQuestElevation::repeatedAndOutOfRangePointsAreNotSent()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(bool, sent);
    // The previous point found nothing anywhere: it is still not asked again.
    m_web->On(QLatin1String(kNationalMap), Ok(NationalMapXml("")));
    m_web->On(QLatin1String(kGoogle), Ok(GoogleXml("ZERO_RESULTS", "")));
    m_web->On(QLatin1String(kMapQuest), Ok(MapQuestXml({})));
    m_lookup->GetElevation(-120.5, 38.25);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->Requests().size(), 3, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsBusy(), kWait);
    // Without this the three requests of the first point would satisfy the check for a sent row
    // below.
    m_web->ClearRequests();

    // A request starts at once, so busy tells whether one went out.
    m_lookup->GetElevation(longitude, latitude);
    QCOMPARE(m_lookup->IsBusy(), sent);
    if (sent)
        QTRY_VERIFY_WITH_TIMEOUT(m_web->Requests().size() >= 1, kWait);
}

void TestZMapQuestElevation::offlineSendsNothing()
{
    m_online = false;
    m_lookup->GetElevation(1, 1);
    QVERIFY(!m_lookup->IsBusy());
    QSignalSpy profiles(m_lookup.get(), &ZMapQuestElevation::ProfileReady);
    // A profile asked for offline gives no signal at all, unlike one that fails on the server,
    // which ends in an empty profile.
    m_lookup->GetElevationProfile(QStringLiteral("A-A'"), {ZPoint2D(1, 1), ZPoint2D(2, 2)});
    QVERIFY(!m_lookup->IsBusy());
    QCOMPARE(profiles.count(), 0);
    // The old text stays: offline, the label is not even emptied.
    QCOMPARE(m_label, QStringLiteral("stale"));
}

void TestZMapQuestElevation::pointerLeftEmptiesTheLabel()
{
    // The reply is made by a function so that the pointer leaves after the request has gone out
    // but before its answer is shown.
    m_web->On(QLatin1String(kNationalMap), [this](const QString&, const QString&) {
        m_inside = false; // the pointer leaves while the service works
        return Ok(NationalMapXml("1"));
    });
    m_web->On(QLatin1String(kGoogle), Ok(GoogleXml("OK", "1")));
    m_lookup->GetElevation(3, 3);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsBusy(), kWait);
    // Neither "stale" nor the usable height of 1 that did arrive: an answer for a pointer that has
    // left clears the label.
    QCOMPARE(m_label, QString());
    QCOMPARE(m_web->Requests().size(), 1);
}

void TestZMapQuestElevation::timedOutServiceIsNotAskedAgain()
{
    // The lookup was built in init(), so this takes effect only because the time-out is read later
    // than at construction.
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapPointTimeout"), 300);
    m_web->On(QLatin1String(kNationalMap), WebFixture::Reply{200, {}, true});
    m_web->On(QLatin1String(kGoogle), Ok(GoogleXml("OK", "10")));
    m_lookup->GetElevation(5, 5);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsNationalMapOn(), kWait);
    // The point ends with the time-out; it is not handed on to Google, as it would be after an
    // unusable answer.
    QVERIFY(!m_lookup->IsBusy());
    QCOMPARE(m_label, QStringLiteral("stale")); // a time-out shows nothing
    QVERIFY(m_lookup->IsGoogleOn());

    // A different point, since a repeated one is not sent. It goes straight to Google, whose 10
    // metres are 32.81 feet.
    m_lookup->GetElevation(6, 6);
    QTRY_COMPARE_WITH_TIMEOUT(m_label, QStringLiteral("Elevation (Google): 32.81 [ft]"), kWait);
    QCOMPARE(m_web->Requests().size(), 2);
    QVERIFY(m_web->Requests().at(1).startsWith(QLatin1String(kGoogle)));
}

void TestZMapQuestElevation::mapQuestKeyStaysInsideItsParameter()
{
    // Put in unencoded, this key would add a second unit parameter to the request. Encoded, the &
    // becomes %26 and the = becomes %3D, and all of it stays the key's value.
    XSettings::SetValue(QStringLiteral("Elevation/MapQuestKey"), QStringLiteral("k&unit=m"));
    m_web->On(QLatin1String(kNationalMap), Ok(NationalMapXml("")));
    m_web->On(QLatin1String(kGoogle), Ok(GoogleXml("NO", "")));
    m_web->On(QLatin1String(kMapQuest), Ok(MapQuestXml({{"0", "1"}})));
    m_lookup->GetElevation(7, 7);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->Requests().size(), 3, kWait);
    QVERIFY2(m_web->Requests().at(2).endsWith(QLatin1String("&key=k%26unit%3Dm")), qPrintable(m_web->Requests().at(2)));
}

void TestZMapQuestElevation::nationalMapProfileSkipsFailedPoints()
{
    int call = 0;
    m_web->On(QLatin1String(kNationalMap), [&call](const QString&, const QString&) {
        ++call;
        // The heights are 100, none and 300, so each answer can be traced to its point.
        return Ok(NationalMapXml(call == 2 ? "" : QByteArray::number(100 * call)));
    });
    m_units = 2;
    QSignalSpy profiles(m_lookup.get(), &ZMapQuestElevation::ProfileReady);
    // Points are longitude, latitude: the line runs 0.01 degrees north, then 0.01 degrees west.
    const QList<ZPoint2D> line = {ZPoint2D(-120, 38), ZPoint2D(-120, 38.01), ZPoint2D(-120.01, 38.01)};
    m_lookup->GetElevationProfile(QStringLiteral("A-A'"), line);
    QVERIFY(profiles.wait(kWait));
    QCOMPARE(profiles.at(0).at(0).toString(), QStringLiteral("A-A'"));
    const auto profile = profiles.at(0).at(1).value<QList<ZPoint2D>>();
    QCOMPARE(profile.size(), 2);
    QCOMPARE(profile.at(0).x, 0.0);
    QCOMPARE(profile.at(0).y, 100.0);
    // The dropped middle point still counts for the distance: the last point lies at the sum of
    // both legs, not at the straight line from the first. HaversineDistance takes latitude before
    // longitude, unlike ZPoint2D.
    const double full = XUtility::HaversineDistance(38, -120, 38.01, -120)
                        + XUtility::HaversineDistance(38.01, -120, 38.01, -120.01);
    QVERIFY(qAbs(profile.at(1).x - full) < 1e-6);
    QCOMPARE(profile.at(1).y, 300.0);
    QVERIFY(!m_lookup->IsBusy());
    // One request for each point: the failed one is not offered to Google.
    QCOMPARE(m_web->Requests().size(), 3);
}

void TestZMapQuestElevation::mapQuestProfileDistances_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("unitParameter");
    QTest::addColumn<double>("distance");
    // The service's distances are miles when heights are in feet and kilometres when they are in
    // metres, so its distance of 1 becomes 5280 or 1000.
    QTest::newRow("miles to feet") << 1 << "&unit=f" << 5280.0;
    QTest::newRow("kilometres to metres") << 2 << "&unit=m" << 1000.0;
}

void TestZMapQuestElevation::mapQuestProfileDistances()
{
    QFETCH(int, units);
    QFETCH(QString, unitParameter);
    QFETCH(double, distance);
    m_units = units;
    // Both point services have timed out before: the profile goes to MapQuest.
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapPointTimeout"), 200);
    XSettings::SetValue(QStringLiteral("Elevation/RequestTimeout"), 200);
    m_web->On(QLatin1String(kNationalMap), WebFixture::Reply{200, {}, true});
    m_web->On(QLatin1String(kGoogle), WebFixture::Reply{200, {}, true});
    m_web->On(QLatin1String(kMapQuest), Ok(MapQuestXml({{"0", "50"}, {"0.5", "-600"}, {"1", "60.5"}})));
    m_lookup->GetElevation(1, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsNationalMapOn(), kWait);
    // A time-out ends its point, so it takes two points to turn two services off: the first never
    // reaches Google. They differ because a repeated point is not sent.
    m_lookup->GetElevation(2, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsGoogleOn(), kWait);
    m_web->ClearRequests();

    QSignalSpy profiles(m_lookup.get(), &ZMapQuestElevation::ProfileReady);
    m_lookup->GetElevationProfile(QStringLiteral("B-B'"), {ZPoint2D(-120, 38), ZPoint2D(-119.5, 38.5)});
    QVERIFY(profiles.wait(kWait));
    QCOMPARE(profiles.at(0).at(0).toString(), QStringLiteral("B-B'"));
    const auto profile = profiles.at(0).at(1).value<QList<ZPoint2D>>();
    QCOMPARE(profile.size(), 2); // the height of -600 is no ground
    QCOMPARE(profile.at(0).x, 0.0);
    QCOMPARE(profile.at(1).x, distance);
    QCOMPARE(profile.at(1).y, 60.5);
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->Requests().isEmpty(), kWait);
    // Both points travel in one request, each as latitude, longitude, and the unit parameter
    // follows the unit system.
    QCOMPARE(m_web->Requests().last(),
             QStringLiteral("/elevation/v1/profile?&shapeFormat=raw&useFilter=true&outFormat=xml%1"
                            "&latLngCollection=38.000000,-120.000000,38.500000,-119.500000"
                            "&key=Abcdefghij0123456789Abcdefghij01")
                 .arg(unitParameter));
}

void TestZMapQuestElevation::mapQuestProfileFailureGivesEmptyProfile()
{
    XSettings::SetValue(QStringLiteral("Elevation/NationalMapPointTimeout"), 200);
    XSettings::SetValue(QStringLiteral("Elevation/RequestTimeout"), 200);
    m_web->On(QLatin1String(kNationalMap), WebFixture::Reply{200, {}, true});
    m_web->On(QLatin1String(kGoogle), WebFixture::Reply{200, {}, true});
    m_web->On(QLatin1String(kMapQuest), WebFixture::Reply{503, "<html>busy</html>", false});
    m_lookup->GetElevation(1, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsNationalMapOn(), kWait);
    m_lookup->GetElevation(2, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_lookup->IsGoogleOn(), kWait);

    QSignalSpy profiles(m_lookup.get(), &ZMapQuestElevation::ProfileReady);
    m_lookup->GetElevationProfile(QStringLiteral("C-C'"), {ZPoint2D(-120, 38), ZPoint2D(-119.5, 38.5)});
    // A failed profile is still signalled, with its name and no points, so the receiver learns
    // that the request has ended.
    QVERIFY(profiles.wait(kWait));
    QCOMPARE(profiles.at(0).at(0).toString(), QStringLiteral("C-C'"));
    QVERIFY(profiles.at(0).at(1).value<QList<ZPoint2D>>().isEmpty());
    QVERIFY(!m_lookup->IsBusy());
}

QMX_TEST_MAIN_CORE(TestZMapQuestElevation)
#include "tst_zmapquestelevation.moc"
