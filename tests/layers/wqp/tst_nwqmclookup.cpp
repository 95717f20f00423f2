// The Portal's code lists: the five requests at start (paths and numbers),
// each reply read (elements "code" in any letter case, the attribute
// exactly "value", distinct and sorted, "All others" after the site types),
// the site-type colours and index, the cache rows read at start and written
// only after a reply that parses to its end with an entry, and readiness.
#include "layers/wqp/nwqmclookup.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "store/objectstore.h"

#include "data/xsettings.h"

#include <QDataStream>
#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

namespace {
QByteArray Codes(const QStringList& values)
{
    return PortalStandIn::CodesXml(values);
}
} // namespace

// The tests set up their own server and address before they make a lookup, because the constructor
// sends the requests. Cache files lie in one temporary folder under a different name for each
// test, so no test reads rows written by another.
class TestNWQMCLookup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The caller owns the store and has to keep it alive for as long as a lookup uses it.
    std::unique_ptr<ObjectStore> NewCache(const QString& name)
    {
        return std::make_unique<ObjectStore>(m_dir.filePath(name));
    }
    // All five replies in.
    static bool Wait(NWQMCLookup& lookup)
    {
        // Pending also falls to zero when requests fail or time out. True therefore means that all
        // are over, not that the lists are filled, and tests check IsReady or the lists
        // separately.
        return QTest::qWaitFor([&lookup] { return lookup.Pending() == 0; }, 20000);
    }

private slots:
    void requestsAtStart()
    {
        qmxtest::WebFixture web;
        PortalStandIn portal(web.Server());
        // Has to come before the lookup is made, which sends its requests to the address set at
        // that moment.
        qmxtest::SetPortalAddress(web.Address());
        auto cache = NewCache("start.db");
        NWQMCLookup lookup(cache.get());
        QVERIFY(Wait(lookup));
        QStringList requests = web.Requests();
        // The requests may arrive in any order. Sorting by code point puts capitals first, which
        // is why "providers" comes last in the expected list.
        requests.sort();
        QCOMPARE(requests, (QStringList{"/Codes/Characteristicname?mimeType=xml",
                                        "/Codes/Characteristictype?mimeType=xml", "/Codes/Samplemedia?mimeType=xml",
                                        "/Codes/Sitetype?mimeType=xml", "/Codes/providers?mimeType=xml"}));
        QCOMPARE(lookup.providers, PortalStandIn::Providers());
        QCOMPARE(lookup.sampleMediaCodes, PortalStandIn::SampleMedia());
        QCOMPARE(lookup.characteristicNameCodes.size(), PortalStandIn::Characteristics().size());
        QCOMPARE(lookup.characteristicTypeCodes, PortalStandIn::CharacteristicTypes());
        QCOMPARE(lookup.siteTypeCodes, PortalStandIn::SiteTypes() + QStringList{"All others"});
        QCOMPARE(lookup.siteTypeColors.size(), lookup.siteTypeCodes.size());
        QVERIFY(lookup.IsReady());
    }

    // The request number in attribute 1000 picks the list, whatever the path.
    void replyNumbersPickTheList()
    {
        qmxtest::WebFixture web;
        // Each path answers with one letter of its own, so a reply put into the wrong list would
        // show up at once.
        web.On(QStringLiteral("/Codes/providers"), {200, Codes({"P"}), false, 0, "text/xml"});
        web.On(QStringLiteral("/Codes/Samplemedia"), {200, Codes({"M"}), false, 0, "text/xml"});
        web.On(QStringLiteral("/Codes/Characteristicname"), {200, Codes({"N"}), false, 0, "text/xml"});
        web.On(QStringLiteral("/Codes/Characteristictype"), {200, Codes({"T"}), false, 0, "text/xml"});
        web.On(QStringLiteral("/Codes/Sitetype"), {200, Codes({"S"}), false, 0, "text/xml"});
        qmxtest::SetPortalAddress(web.Address());
        NWQMCLookup lookup(nullptr);
        QVERIFY(Wait(lookup));
        QCOMPARE(lookup.providers, QStringList{"P"});
        QCOMPARE(lookup.sampleMediaCodes, QStringList{"M"});
        QCOMPARE(lookup.characteristicNameCodes, QStringList{"N"});
        QCOMPARE(lookup.characteristicTypeCodes, QStringList{"T"});
        QCOMPARE(lookup.siteTypeCodes, (QStringList{"S", "All others"}));
    }

    void readCodeList_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("codes");
        // The codes b, a, b, B become B, a, b: the second b is dropped, B is a different code
        // because case counts, and capitals sort before small letters.
        QTest::newRow("distinct and sorted")
            << QByteArray("<Codes><Code value=\"b\"/><Code value=\"a\"/><Code value=\"b\"/><Code value=\"B\"/></Codes>")
            << true << QStringList{"B", "a", "b"};
        // The element is found in any letter case, but the attribute VALUE is not "value". The
        // first entry is therefore kept as an empty string, which sorts before y.
        QTest::newRow("CODE counted, VALUE empty")
            << QByteArray("<Codes><CODE VALUE=\"x\"/><code value=\"y\"/></Codes>") << true << QStringList{"", "y"};
        // The unclosed <br> makes this page malformed as XML, so it fails as a list.
        QTest::newRow("HTML") << QByteArray("<html><body><p>Service unavailable<br></body></html>") << false
                              << QStringList{};
        // Two codes are complete before the break, yet the result is a failure: a list cut short
        // must not replace a full one.
        QTest::newRow("broken after two codes")
            << QByteArray("<Codes><Code value=\"a\"/><Code value=\"b\"/><Code value=") << false << QStringList{};
        // Well-formed to the end but without an entry, which also counts as not read.
        QTest::newRow("no codes") << QByteArray("<Codes><recordCount>0</recordCount></Codes>") << false
                                  << QStringList{};
        QTest::newRow("empty") << QByteArray() << false << QStringList{};
    }
    void readCodeList()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, read);
        QFETCH(QStringList, codes);
        // A marker value: on failure the list passed in must come back unchanged, so callers keep
        // what they had.
        QStringList got{"untouched"};
        QCOMPARE(NWQMCLookup::ReadCodeList(xml, &got), read);
        QCOMPARE(got, read ? codes : QStringList{"untouched"});
    }

    void siteTypesAndColours()
    {
        // Made without a cache and without requests, so the site types are exactly those set here.
        NWQMCLookup lookup(nullptr, false);
        lookup.siteTypeCodes = QStringList{"Canal", "Great Lake", "Ocean", "Stream", "Well", "Wetland", "All others"};
        lookup.BuildSiteTypeColors();
        QCOMPARE(lookup.siteTypeColors.size(), 7);
        // Lake, ocean, stream and well types have fixed colours. The same cyan is expected for
        // "Lake, Reservoir" in repeatedStreamAndLake.
        QCOMPARE(lookup.siteTypeColors.at(1), QColor(0, 255, 255));
        QCOMPARE(lookup.siteTypeColors.at(2), QColor(255, 255, 64));
        QCOMPARE(lookup.siteTypeColors.at(3), QColor(64, 64, 255));
        QCOMPARE(lookup.siteTypeColors.at(4), QColor(0, 216, 0));
        for (const QColor& colour : lookup.siteTypeColors) {
            QVERIFY(colour.isValid());
            QCOMPARE(colour.alpha(), 255);
        }
        const QStringList names = QColor::colorNames();
        QVERIFY(names.contains(lookup.siteTypeColors.at(0).name()) || lookup.siteTypeColors.at(0).isValid());
        const QList<QColor> first = lookup.siteTypeColors;
        std::srand(1); // whatever the generator did in between
        // Building the colours again must give the same ones even though the global random
        // generator was reseeded, so a site type doesn't change colour between builds.
        lookup.BuildSiteTypeColors();
        QCOMPARE(lookup.siteTypeColors, first);

        // "River/Stream" leads to the entry "Stream" at 3. Case counts, so "stream" is as unknown
        // as "Volcano", and both get 6, the last entry, "All others".
        QCOMPARE(lookup.SiteTypeIndex(QStringLiteral("River/Stream")), 3);
        QCOMPARE(lookup.SiteTypeIndex(QStringLiteral("Stream")), 3);
        QCOMPARE(lookup.SiteTypeIndex(QStringLiteral("stream")), 6);
        QCOMPARE(lookup.SiteTypeIndex(QStringLiteral("Volcano")), 6);
        lookup.siteTypeCodes.clear();
        // With an empty list there is no last entry to fall back to, so the index is -1 and a
        // caller must not use it unchecked.
        QCOMPARE(lookup.SiteTypeIndex(QStringLiteral("Stream")), -1);
    }

    void repeatedStreamAndLake()
    {
        qmxtest::WebFixture only;
        // Four codes with "Stream" twice give three sorted ones. "All others" is appended after
        // the sort; sorted in with them it would have come first.
        only.On(QStringLiteral("/Codes/Sitetype"),
                {200, Codes({"Stream", "Lake, Reservoir", "Stream", "Well"}), false, 0, "text/xml"});
        qmxtest::SetPortalAddress(only.Address());
        NWQMCLookup lookup(nullptr);
        QVERIFY(Wait(lookup));
        QCOMPARE(lookup.siteTypeCodes, (QStringList{"Lake, Reservoir", "Stream", "Well", "All others"}));
        QCOMPARE(lookup.siteTypeColors.at(0), QColor(0, 255, 255));
        QCOMPARE(lookup.siteTypeColors.at(1), QColor(64, 64, 255));
        QVERIFY(!lookup.IsReady()); // the other four answered 404
    }

    // The cache rows: written after a good reply, read at the next start,
    // kept when the reply is bad.
    void cacheRows()
    {
        // Declared outside the blocks because it has to outlive the first lookup and serve the
        // later ones, as a cache does from one start to the next.
        auto cache = NewCache("rows.db");
        {
            qmxtest::WebFixture web;
            PortalStandIn portal(web.Server());
            qmxtest::SetPortalAddress(web.Address());
            NWQMCLookup lookup(cache.get());
            QVERIFY(Wait(lookup));
        }
        QByteArray bytes;
        QVERIFY(cache->ReadBlob(bytes, QStringLiteral("MWQMC_siteType"), QStringLiteral("Objects")));
        {
            QDataStream in(bytes);
            // The stream version has to be the one the row was written with, since the stored form
            // of types such as QDateTime depends on it.
            in.setVersion(12);
            QString format;
            QDateTime written;
            QStringList list;
            in >> format >> written >> list;
            QCOMPARE(format, QStringLiteral("1.0"));
            // Two minutes of tolerance leave room for a slow run while still showing that the time
            // was taken now.
            QVERIFY(qAbs(written.secsTo(QDateTime::currentDateTime())) < 120);
            QCOMPARE(list, PortalStandIn::SiteTypes() + QStringList{"All others"});
        }
        for (const char* key : {"MWQMC_provider", "MWQMC_SampleMedia", "MWQMC_analyteName", "MWQMC_analyteType"})
            QVERIFY(cache->ReadBlob(bytes, QString::fromLatin1(key), QStringLiteral("Objects")));

        // Next start: HTML with status 200 for every list keeps the cache.
        qmxtest::WebFixture html;
        // One rule on the common start of the paths answers all five lists. Status 200 means that
        // the content, and not the status, has to give the bad reply away.
        html.On(QStringLiteral("/Codes/"), {200, "<html><body>maintenance</body></html>", false, 0, "text/html"});
        qmxtest::SetPortalAddress(html.Address());
        NWQMCLookup lookup(cache.get());
        // Usable from the cache at once, before any reply.
        QVERIFY(lookup.IsReady());
        QCOMPARE(lookup.providers, PortalStandIn::Providers());
        QVERIFY(Wait(lookup));
        QVERIFY(lookup.IsReady());
        // The bad replies changed nothing, and "All others" still stands there once.
        QCOMPARE(lookup.siteTypeCodes, PortalStandIn::SiteTypes() + QStringList{"All others"});
        QCOMPARE(lookup.siteTypeColors.size(), lookup.siteTypeCodes.size());
        // A third lookup that reads just the rows: it shows that the HTML replies didn't overwrite
        // the stored lists either.
        NWQMCLookup again(cache.get(), false);
        QCOMPARE(again.providers, PortalStandIn::Providers());
    }

    // A cached list whose count asks for far more strings than its row
    // holds is passed over; the good lists beside it are still read.
    void damagedCacheRowIsPassedOver()
    {
        auto cache = NewCache("damaged.db");
        QByteArray damaged;
        {
            QDataStream out(&damaged, QIODevice::WriteOnly);
            out.setVersion(12);
            // A QStringList is streamed as a 32-bit count followed by its strings. This row
            // announces 2147483632 strings and holds one, so a reader that trusted the count would
            // try to reserve room for all of them.
            out << QStringLiteral("1.0") << QDateTime::currentDateTime() << quint32(0x7ffffff0)
                << QStringLiteral("Well");
        }
        QByteArray good;
        {
            QDataStream out(&good, QIODevice::WriteOnly);
            out.setVersion(12);
            // The same layout with an honest count: format, time written, list.
            out << QStringLiteral("1.0") << QDateTime::currentDateTime() << QStringList{"USGS", "STORET"};
        }
        QVERIFY(cache->WriteBlob(QStringLiteral("MWQMC_siteType"), damaged, QStringLiteral("Objects")));
        QVERIFY(cache->WriteBlob(QStringLiteral("MWQMC_provider"), good, QStringLiteral("Objects")));
        // No requests are sent, so whatever the lists hold afterwards came from the cache rows.
        NWQMCLookup lookup(cache.get(), false);
        // Quite empty: "All others" is not added to a list that could not be read.
        QVERIFY(lookup.siteTypeCodes.isEmpty());
        QCOMPARE(lookup.providers, (QStringList{"USGS", "STORET"}));
    }

    void emptyCacheOfflineIsNotReady()
    {
        auto cache = NewCache("offline.db");
        // Nothing answers at this address, so the requests fail instead of hanging.
        qmxtest::SetPortalAddress(QStringLiteral("http://127.0.0.1:%1").arg(qmxtest::DeadPort()));
        NWQMCLookup lookup(cache.get());
        QVERIFY(Wait(lookup));
        QVERIFY(!lookup.IsReady());
        QVERIFY(lookup.siteTypeCodes.isEmpty());
        QByteArray bytes;
        // A failed request leaves no row behind, so an empty list can't pass for a cached one at
        // the next start.
        QVERIFY(!cache->ReadBlob(bytes, QStringLiteral("MWQMC_provider"), QStringLiteral("Objects")));
    }

    void hangingPortalEndsInTheTimeOut()
    {
        qmxtest::WebFixture web;
        // The third value, false in the other rules, makes the server hold the reply back.
        web.On(QStringLiteral("/Codes/"), {200, QByteArray(), true, 0, "text/xml"});
        qmxtest::SetPortalAddress(web.Address());
        // Set before the lookup is made, because the requests take the time-out when they are sent
        // in the constructor. With 60000 they would outlast the 20 seconds that Wait allows.
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 500);
        NWQMCLookup lookup(nullptr);
        // Put back right away so that later tests don't run with the short time-out; the requests
        // already sent keep theirs.
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 60000);
        QVERIFY(Wait(lookup));
        QVERIFY(!lookup.IsReady());
    }
};

// The moc output is included below because the class is defined in this .cpp file.
QMX_TEST_MAIN_CORE(TestNWQMCLookup)
#include "tst_nwqmclookup.moc"
