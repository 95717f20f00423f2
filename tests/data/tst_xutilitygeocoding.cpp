/*
 * Pins the exact request paths that XUtility builds for two geocoding services, from an address
 * and from coordinates. The host name picks the format and any other host gives an empty path.
 * Nothing is sent: the tests compare strings, so parameter order and escaping must match to the
 * character.
 */
#include "data/xutility.h"
#include "qmxtest.h"

class TestXUtilityGeocoding : public QObject
{
    Q_OBJECT
private slots:
    void forwardPaths_data();
    void forwardPaths();
    void reversePaths_data();
    void reversePaths();
};

void TestXUtilityGeocoding::forwardPaths_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("path");
    QTest::newRow("google") << "maps.googleapis.com" << "" << "1600 Main St, Fresno"
                            << "/maps/api/geocode/xml?address=1600%20Main%20St%2C%20Fresno&sensor=false";
    // Host names are compared without regard to case.
    QTest::newRow("google, host in capitals") << "Maps.GoogleApis.com" << "" << "Fresno"
                                              << "/maps/api/geocode/xml?address=Fresno&sensor=false";
    // An address cannot add parameters or cut the query short.
    QTest::newRow("bing, ampersand and hash") << "dev.virtualearth.net" << "K3y+/=" << "A&B #5 key=x"
                                              << "/REST/v1/Locations?q=A%26B%20%235%20key%3Dx&o=xml&key=K3y%2B%2F%3D";
    // Text is escaped as UTF-8 bytes, so one letter can become two escapes: ø is C3 B8 and Å is C3
    // 85.
    QTest::newRow("bing, non-ASCII") << "DEV.virtualearth.net" << "k" << "Søndre Ås"
                                     << "/REST/v1/Locations?q=S%C3%B8ndre%20%C3%85s&o=xml&key=k";
    QTest::newRow("other host") << "geocoder.example" << "k" << "Fresno" << "";
}

void TestXUtilityGeocoding::forwardPaths()
{
    QFETCH(QString, host);
    QFETCH(QString, key);
    QFETCH(QString, address);
    QFETCH(QString, path);
    QCOMPARE(XUtility::GeocoderForwardPath(host, key, address), path);
}

void TestXUtilityGeocoding::reversePaths_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("path");
    // Coordinates are written latitude first, in fixed notation with six decimals.
    QTest::newRow("google") << "maps.googleapis.com" << 36.7378 << -119.7871
                            << "/maps/api/geocode/xml?latlng=36.737800,-119.787100&sensor=false";
    // 1e-7 must come out as 0.000000; an exponent in the path would not match.
    QTest::newRow("bing") << "dev.virtualearth.net" << -0.5 << 1e-7
                          << "/REST/v1/Locations/-0.500000,0.000000?o=xml&key=a%26b";
    QTest::newRow("other host") << "geocoder.example" << 1.0 << 2.0 << "";
}

void TestXUtilityGeocoding::reversePaths()
{
    QFETCH(QString, host);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, path);
    // The key holds an ampersand, which has to arrive as %26 in the Bing path; the Google path
    // carries no key.
    QCOMPARE(XUtility::GeocoderReversePath(host, QStringLiteral("a&b"), latitude, longitude), path);
}

QMX_TEST_MAIN_CORE(TestXUtilityGeocoding)
#include "tst_xutilitygeocoding.moc"
