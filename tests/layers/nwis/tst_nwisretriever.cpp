// The series downloads of the NWIS collections against the NWIS stand-in on
// a server of the test's own: the requests as sent (one site each, today
// injected), a table of replies (two series, a name without four parts,
// empty values, offsets, a time in the daylight-saving gap, no series, an
// HTML page, a reply cut off, a malformed one, 500, a hang ended by the
// time-out), the counters and the order of the signals, Stop and a changed
// parameter with replies out, the collection deleted with replies in
// flight, and the demo sites the stand-in serves.
#include "nwisfixture.h"

#include "data/xsettings.h"
#include "layers/nwis/nwis_gwl_timeseriesretriever.h"
#include "layers/nwis/nwis_swf_timeseriesretriever.h"
#include "layers/nwis/xnwisretrievecaller.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "nwisstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "service/xwebclient.h"

#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

// The replies travel through the QTest data table as QVariants, so addColumn and QFETCH need the
// type known to the metatype system. The macro has to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(WebStandInServer::Reply)

using nwistest::Site;
using qmxtest::WebFixture;

namespace {

// In milliseconds. The waits that use it end as soon as their condition holds, so only a failing
// run takes this long.
const int kWait = 30000; // an upper bound for a loaded machine

// Plays the dialog that starts a download. Retrieve also takes a plain QDialog, but only an
// XNWISRetrieveCaller brings a parameter code and the wish for manual values with it; the tests
// change both fields between batches.
class Caller : public QDialog, public XNWISRetrieveCaller
{
public:
    QString NWISParameterCode() const override { return code; }
    bool NWISShowManualValues() const override { return manual; }
    // Goes into the request's parameterCD as it stands, so a comma-separated list such as
    // 72020,62610 is one value here.
    QString code = QStringLiteral("72019");
    // When true, a well is asked for twice, at /nwis/dv/ and at /nwis/gwlevels/, so two sites make
    // a batch of four requests.
    bool manual = false;
};

// Wraps series in a WaterML root whose namespace ends in the version. With an empty argument the
// reply is still well-formed XML, which the retriever treats as read; that is a different case
// from a damaged reply.
QByteArray Response(const QByteArray& series, const char* version = "1.1")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ns1:timeSeriesResponse "
                      "xmlns:ns1=\"http://www.cuahsi.org/waterML/")
           + version + "/\">\n<ns1:queryInfo/>\n" + series + "</ns1:timeSeriesResponse>\n";
}

// The name is split at its colons and the fourth part is stored as the statistic code:
// USGS:1:72019:00001 gives 00001. noData is the number that is stored in place of a value that
// cannot be read.
QByteArray Series(const QByteArray& name, const QByteArray& values, const QByteArray& noData = "-999999.0")
{
    return "<ns1:timeSeries name=\"" + name + "\"><ns1:variable><ns1:variableCode>72019</ns1:variableCode>"
           "<ns1:noDataValue>" + noData + "</ns1:noDataValue></ns1:variable><ns1:values>" + values
           + "<ns1:qualifier><ns1:qualifierCode>A</ns1:qualifierCode></ns1:qualifier></ns1:values></ns1:timeSeries>\n";
}

// The time is put in as given, so a test can pass one with an offset, without milliseconds or
// inside a daylight-saving gap.
QByteArray Value(const QByteArray& time, const QByteArray& value, const QByteArray& qualifiers = "A")
{
    return "<ns1:value qualifiers=\"" + qualifiers + "\" dateTime=\"" + time + "\">" + value + "</ns1:value>";
}

// A site's stored series: "code count first-time first-value qualifiers"
// each, in reply order.
QStringList Stored(const ZNWISData& data, const QString& siteId, int kind = 0)
{
    QList<QSharedPointer<NWISTimeSeries>> series = data.Series.values(siteId);
    std::reverse(series.begin(), series.end()); // values() gives the latest first
    QStringList out;
    for (const auto& s : series) {
        // Kind 0 marks the series of the daily values, 1 those of the manual measurements. A site
        // can hold both, so each call looks at one kind.
        if (s->Kind != kind)
            continue;
        // An empty code still leaves the blank after it: a series without code and records reads "
        // 0", and one value without a code starts with " 1". The expected strings in the tests
        // count on that leading blank.
        QString one = s->StatisticCode + QLatin1Char(' ') + QString::number(s->Records.size());
        for (const NWISTimeSeriesRecord& r : s->Records)
            one += QLatin1Char(' ') + r.DateTime.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + QLatin1Char('=')
                   + QString::number(r.Value) + QLatin1Char('/') + r.Qualifiers;
        out << one;
    }
    return out;
}

} // namespace

// The private slots run in the order declared, and replies runs once for each row of replies_data.
// As the class with its Q_OBJECT stands in a .cpp, moc's output has to be included at the end of
// the file.
class TestNWISRetriever : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestsAsSent();
    void replies_data();
    void replies();
    void statisticCodeStaysInItsReply();
    void progressDialog();
    void damagedReplyKeepsEarlierSeries();
    void storedSitesAnnouncedAtOnce();
    void countersAndSignalsWithManualValues();
    void unknownAndRefusedSitesCountDone();
    void refusedConnectionGivesNoSeries();
    void stopEndsTheBatch();
    void parameterChangeWithRepliesOut();
    void collectionDeletedWithRepliesInFlight();
    void demoSitesOfTheStandIn();
    void siteListsOfTheStandIn();

private:
    ZNWISWellData* Wells(const QStringList& numbers);
    bool WaitForBatch(NWISTimeSeriesRetriever* retriever);

    // The three are declared in the order init builds them, so their implicit destruction would
    // also take the wells first and the state last, as cleanup does.
    std::unique_ptr<nwistest::State> m_state;
    std::unique_ptr<WebFixture> m_web;
    std::unique_ptr<ZNWISWellData> m_wells;
};

// Qt Test calls this before each test function and before each data row, so no row sees the
// server, the settings or the series of the one before.
void TestNWISRetriever::init()
{
    m_state = std::make_unique<nwistest::State>();
    m_web = std::make_unique<WebFixture>();
    // A check that fails in init makes Qt Test skip the test function, so nothing runs without a
    // server.
    QVERIFY(m_web->Listening());
    // Comes after the fixture is built because the address is taken from it. From here on the
    // downloads go to this test's server.
    XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), m_web->Address());
    // Milliseconds, long enough that a delayed reply on a slow machine is not taken for a hang.
    // Tests that need the time-out to strike set a shorter one before their Retrieve.
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 20000);
}

void TestNWISRetriever::cleanup()
{
    // The collection goes first, while the server its requests went to and the state it was built
    // under still exist.
    m_wells.reset();
    m_web.reset();
    m_state.reset();
}

// The fixture keeps ownership, and the pointer is good until the next call or cleanup. A second
// call in one test destroys the earlier collection together with its retriever.
ZNWISWellData* TestNWISRetriever::Wells(const QStringList& numbers)
{
    m_wells = std::make_unique<ZNWISWellData>();
    for (const QString& number : numbers)
        m_wells->Sites.insert(number, Site(number));
    return m_wells.get();
}

// Polls both counters, because a batch is over only when Remaining and Pending are both zero.
// qWait runs the event loop, without which neither the server nor the client in this thread would
// get on. The result is worked out afresh after the loop, so a batch that ends right at the limit
// still counts, and false means it did not end in time.
bool TestNWISRetriever::WaitForBatch(NWISTimeSeriesRetriever* retriever)
{
    QElapsedTimer timer;
    timer.start();
    while ((retriever->Remaining > 0 || retriever->Pending > 0) && timer.elapsed() < kWait)
        QTest::qWait(20);
    return retriever->Remaining == 0 && retriever->Pending == 0;
}

void TestNWISRetriever::requestsAsSent()
{
    m_web->On(QStringLiteral("/nwis/"), WebFixture::Reply{200, Response(""), false});
    ZNWISWellData* wells = Wells({QStringLiteral("383012121453001"), QStringLiteral("11447650")});
    Caller caller;
    caller.code = QStringLiteral("72020,62610");
    caller.manual = true;
    wells->Retriever->Retrieve(&caller, {QStringLiteral("383012121453001"), QStringLiteral("11447650")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    QStringList requests = m_web->Requests();
    // The requests of a batch may reach the server in any order. Sorted, dv comes before gwlevels,
    // and within each 11447650 before 383012121453001, which is the order of the list below.
    requests.sort();
    // Two sites and two kinds make four requests of one site each. The daily values are asked for
    // as WaterML 1.1 and the levels as 1.2, months and days have no leading zero, and the comma
    // between the codes stays unescaped.
    QCOMPARE(requests, (QStringList{
                           "/nwis/dv/?format=waterml,1.1&sites=11447650&startDT=1900-1-1&endDT=2026-12-7"
                           "&parameterCD=72020,62610",
                           "/nwis/dv/?format=waterml,1.1&sites=383012121453001&startDT=1900-1-1&endDT=2026-12-7"
                           "&parameterCD=72020,62610",
                           "/nwis/gwlevels/?format=waterml,1.2&sites=11447650&startDT=1900-1-1&endDT=2026-12-7"
                           "&parameterCD=72020,62610",
                           "/nwis/gwlevels/?format=waterml,1.2&sites=383012121453001&startDT=1900-1-1&endDT=2026-12-7"
                           "&parameterCD=72020,62610",
                       }));

    // A caller that is no viewer asks for no parameter and no manual values.
    m_web->ClearRequests();
    ZNWISStationData stations;
    stations.Sites.insert(QStringLiteral("11447650"), Site(QStringLiteral("11447650")));
    QDialog plain;
    stations.Retriever->Retrieve(&plain, {QStringLiteral("11447650")});
    QVERIFY(WaitForBatch(stations.Retriever.get()));
    // parameterCD stays in the query with nothing after it, and the single entry shows that no
    // gwlevels request went out.
    QCOMPARE(m_web->Requests(), QStringList{"/nwis/dv/?format=waterml,1.1&sites=11447650&startDT=1900-1-1"
                                            "&endDT=2026-12-7&parameterCD="});
}

void TestNWISRetriever::replies_data()
{
    // The stored column is written in the notation of Stored. announced tells whether
    // DataAvailable is expected; rows with false must store nothing and report the site as failed.
    QTest::addColumn<WebFixture::Reply>("reply");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("announced");

    const QByteArray day = "2020-05-01T00:00:00.000";
    QTest::newRow("two series")
        << WebFixture::Reply{200,
                             Response(Series("USGS:1:72019:00001", Value(day, "12.5") + Value("2020-05-02T00:00:00.000", "13"))
                                      + Series("USGS:1:72019:00003", Value(day, "12.25", "P"))),
                             false}
        << QStringList{"00001 2 2020-05-01T00:00:00=12.5/A 2020-05-02T00:00:00=13/A",
                       "00003 1 2020-05-01T00:00:00=12.25/P"}
        << true;
    // The second series has no fourth part and takes over the code of the series before it in the
    // same reply, so both are stored as 00002.
    QTest::newRow("three parts after four")
        << WebFixture::Reply{200, Response(Series("USGS:1:72019:00002", Value(day, "1")) + Series("USGS:1:72019", Value(day, "2"))), false}
        << QStringList{"00002 1 2020-05-01T00:00:00=1/A", "00002 1 2020-05-01T00:00:00=2/A"} << true;
    // With no series before it to take a code from, the series is stored with an empty one.
    QTest::newRow("three parts first")
        << WebFixture::Reply{200, Response(Series("USGS:1:72019", Value(day, "2"))), false}
        << QStringList{" 1 2020-05-01T00:00:00=2/A"} << true;
    // Neither the empty text nor n/a drops its record: both are stored with the series' own
    // no-data value, here -9999, so the count is 3.
    QTest::newRow("empty and unreadable values")
        << WebFixture::Reply{200, Response(Series("a:b:c:00003", Value(day, "") + Value(day, "n/a") + Value(day, "7.5"), "-9999")), false}
        << QStringList{"00003 3 2020-05-01T00:00:00=-9999/A 2020-05-01T00:00:00=-9999/A 2020-05-01T00:00:00=7.5/A"}
        << true;
    // QString's number conversion accepts nan and inf, so a successful conversion is not enough:
    // both have to end as the no-data value, while an ordinary negative number such as -7.5 is
    // kept.
    QTest::newRow("values that read as no number")
        << WebFixture::Reply{200, Response(Series("a:b:c:00003", Value(day, "NaN") + Value(day, "inf") + Value(day, "-7.5"), "-9999")), false}
        << QStringList{"00003 3 2020-05-01T00:00:00=-9999/A 2020-05-01T00:00:00=-9999/A 2020-05-01T00:00:00=-7.5/A"}
        << true;
    // The offset is left aside and the clock time kept as written. Converted to the Los Angeles
    // time that replies() sets, midnight at -05:00 would become 22:00 on 30 April.
    QTest::newRow("offset after the seconds")
        << WebFixture::Reply{200, Response(Series("a:b:c:00003", Value("2020-05-01T00:00:00.000-05:00", "3"))), false}
        << QStringList{"00003 1 2020-05-01T00:00:00=3/A"} << true;
    QTest::newRow("daylight-saving gap")
        << WebFixture::Reply{200, Response(Series("a:b:c:00003", Value("2021-03-14T02:30:00.000", "4"))), false}
        << QStringList{"00003 1 2021-03-14T02:30:00=4/A"} << true;
    // A readable reply without series leaves one empty series behind, and the site is announced
    // all the same.
    QTest::newRow("no series") << WebFixture::Reply{200, Response(""), false} << QStringList{" 0"} << true;
    // The status alone does not make a reply good: a body that is not WaterML counts as failed
    // even with 200.
    QTest::newRow("html with 200")
        << WebFixture::Reply{200, "<html><body><p>Maintenance</p></body></html>", false, 0, "text/html"}
        << QStringList() << false;
    WebFixture::Reply cut{200, Response(Series("a:b:c:00003", Value(day, "1") + Value(day, "2"))), false};
    // The closing tags from the end of the values element on take 57 bytes, so a cut 60 bytes
    // before the end falls in the tag before them. Both values have arrived whole by then, and
    // still none may be stored.
    cut.cutAfter = cut.body.size() - 60;
    QTest::newRow("cut off") << cut << QStringList() << false;
    // Taking out one closing tag makes the nesting wrong after a complete value, so this row too
    // shows that what was read before the error is dropped.
    QTest::newRow("malformed")
        << WebFixture::Reply{200, Response(Series("a:b:c:00003", Value(day, "1")).replace("</ns1:values>", "")), false}
        << QStringList() << false;
    QTest::newRow("500") << WebFixture::Reply{500, "<html>error</html>", false, 0, "text/html"} << QStringList()
                         << false;
    // The third field makes the server never answer. Only the retriever's time-out ends this row,
    // and replies() shortens it for that.
    QTest::newRow("hang") << WebFixture::Reply{200, QByteArray(), true} << QStringList() << false;
}

void TestNWISRetriever::replies()
{
    QFETCH(WebFixture::Reply, reply);
    QFETCH(QStringList, stored);
    QFETCH(bool, announced);
    // The demo sites' clock: its spring-forward gap holds 02:30 of 14 March
    // 2021, which a local time could not.
    const qmxtest::ZoneScope zone("America/Los_Angeles");
    // Set before Retrieve, so that the request is sent with it. The hang row then waits 1.5
    // seconds instead of 20.
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), reply.hang ? 1500 : 20000);
    m_web->On(QStringLiteral("/nwis/dv/"), reply);
    // Has to be in place before the batch starts, because the messages counted below are shown in
    // the course of it.
    qmxtest::MessageCapture messages;
    ZNWISWellData* wells = Wells({QStringLiteral("1")});
    // DataAvailable is reached through the derived class. The cast is not checked at run time and
    // rests on a well collection having this kind of retriever.
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    QSignalSpy available(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable);
    Caller caller;
    retriever->Retrieve(&caller, {QStringLiteral("1")});
    // Retrieve returns with the request still out: the reply is handled later, when WaitForBatch
    // runs the event loop.
    QCOMPARE(retriever->Pending, 1);
    QVERIFY(WaitForBatch(retriever));
    QCOMPARE(Stored(*wells, QStringLiteral("1")), stored);
    QCOMPARE(available.count(), announced ? 1 : 0);
    if (announced) {
        QVERIFY(retriever->FailedSites().isEmpty());
        // Announced rows end in one of two ways. One real value in any series is enough to keep
        // quiet, so the rows that mix no-data values with 7.5 give no message; the row without
        // series lands in the other branch.
        bool holdsValues = false;
        for (const auto& s : wells->Series.values(QStringLiteral("1")))
            holdsValues = holdsValues || NWISTimeSeries::HoldsValues(*s);
        if (holdsValues) {
            QVERIFY(retriever->EmptySites().isEmpty());
            QVERIFY(messages.Messages().isEmpty());
        } else {
            // Read, but without a value: the user is told which site.
            QCOMPARE(retriever->EmptySites(), QStringList{"1"});
            QCOMPARE(messages.Messages().size(), 1);
            QVERIFY(messages.Texts().first().startsWith(QLatin1String("NWIS holds no values")));
            QVERIFY(messages.Texts().first().contains(QLatin1String("\n1")));
        }
    } else {
        // Each way of failing, from a bad body to the time-out, ends the same: one message that
        // names the site on a line of its own.
        QCOMPARE(retriever->FailedSites(), QStringList{"1"});
        QCOMPARE(messages.Messages().size(), 1);
        QVERIFY(messages.Texts().first().contains(QLatin1String("\n1")));
    }
}

void TestNWISRetriever::statisticCodeStaysInItsReply()
{
    // Site 1's reply names its statistic; site 2's, which comes after it,
    // names none and so has no code.
    m_web->On(QStringLiteral("/nwis/dv/"), [](const QString&, const QString& query) {
        // The ampersand closes the number, so that sites=1 would not also match a site such as 12.
        const bool first = query.contains(QLatin1String("sites=1&"));
        WebFixture::Reply reply{200, Response(Series(first ? "a:1:c:00001" : "a:2:c", Value("2020-01-01T00:00:00", "5"))),
                                false};
        // The 300 ms make sure site 2's reply is read after site 1's. In the other order a code
        // carried over from one reply to the next would not show.
        reply.delayMs = first ? 0 : 300;
        return reply;
    });
    ZNWISWellData* wells = Wells({QStringLiteral("1"), QStringLiteral("2")});
    Caller caller;
    wells->Retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    QCOMPARE(Stored(*wells, QStringLiteral("1")), QStringList{"00001 1 2020-01-01T00:00:00=5/A"});
    QCOMPARE(Stored(*wells, QStringLiteral("2")), QStringList{" 1 2020-01-01T00:00:00=5/A"});
}

void TestNWISRetriever::progressDialog()
{
    QWidget mainWindow;
    // Set before the collections are built, since their retrievers already have the progress
    // dialog, with its parent, before any Retrieve.
    m_state->mainWindow = &mainWindow;
    // A reply that never comes keeps the batch open, so the dialog is still up while it is looked
    // at.
    m_web->On(QStringLiteral("/nwis/dv/"), WebFixture::Reply{200, QByteArray(), true});
    {
        // The stream-flow batch shows its dialog at once.
        ZNWISStationData stations;
        stations.Sites.insert(QStringLiteral("1"), Site(QStringLiteral("1")));
        stations.Sites.insert(QStringLiteral("2"), Site(QStringLiteral("2")));
        QProgressDialog* progress = stations.Retriever->Progress;
        QVERIFY(progress);
        QCOMPARE(progress->parentWidget(), &mainWindow);
        QCOMPARE(progress->windowTitle(), QStringLiteral("NWIS"));
        Caller caller;
        stations.Retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->labelText(), QStringLiteral("Downloading Data from NWIS..."));
        // One step for each request: two sites, and no second request each because the caller
        // wants no manual values.
        QCOMPARE(progress->maximum(), 2);
        QStringList buttons;
        for (const QPushButton* button : progress->findChildren<QPushButton*>())
            buttons << button->text();
        QCOMPARE(buttons, QStringList{"Stop"});
        // The dialog must be gone when Abort returns; no event loop runs between the two lines.
        stations.Retriever->Abort();
        QVERIFY(!progress->isVisible());
    }
    // The level batch's dialog belongs to the main window as well.
    ZNWISWellData* wells = Wells({QStringLiteral("1")});
    QCOMPARE(wells->Retriever->Progress->parentWidget(), &mainWindow);
    m_wells.reset(); // before the window its dialog belongs to
}

void TestNWISRetriever::damagedReplyKeepsEarlierSeries()
{
    m_web->On(QStringLiteral("/nwis/dv/"), [](const QString&, const QString& query) {
        if (query.contains(QLatin1String("sites=1&")))
            return WebFixture::Reply{200, Response(Series("a:1:c:00003", Value("2020-01-01T00:00:00", "5"))), false};
        return WebFixture::Reply{200, "<html><p>busy</p></html>", false, 0, "text/html"};
    });
    ZNWISWellData* wells = Wells({QStringLiteral("1"), QStringLiteral("2")});
    Caller caller;
    wells->Retriever->Retrieve(&caller, {QStringLiteral("1")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    // Created only after the first batch, so the single message counted below belongs to the
    // second.
    qmxtest::MessageCapture messages;
    wells->Retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    QCOMPARE(Stored(*wells, QStringLiteral("1")), QStringList{"00003 1 2020-01-01T00:00:00=5/A"});
    QVERIFY(Stored(*wells, QStringLiteral("2")).isEmpty());
    // The failure of site 2 touches neither the series of site 1 nor its standing: only the
    // damaged site is listed.
    QCOMPARE(wells->Retriever->FailedSites(), QStringList{"2"});
    QCOMPARE(messages.Messages().size(), 1);
    // Asked again, the damaged site is requested again.
    m_web->ClearRequests();
    wells->Retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    // One request for two sites: site 1 is stored and not asked for again, while the failed site 2
    // left nothing behind that could pass for stored data.
    QCOMPARE(m_web->Requests().size(), 1);
    QVERIFY(m_web->Requests().first().contains(QLatin1String("sites=2&")));
}

void TestNWISRetriever::storedSitesAnnouncedAtOnce()
{
    m_web->On(QStringLiteral("/nwis/"), WebFixture::Reply{200, Response(Series("a:b:c:00003", Value("2020-01-01T00:00:00", "1"))), false});
    ZNWISWellData* wells = Wells({QStringLiteral("1")});
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    Caller caller;
    retriever->Retrieve(&caller, {QStringLiteral("1")});
    QVERIFY(WaitForBatch(retriever));
    m_web->ClearRequests();
    // Set up after the first download, so it counts only the announcements of the repeated
    // requests.
    QSignalSpy available(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable);
    // A batch of one site: a busy indicator.
    retriever->Retrieve(&caller, {QStringLiteral("1")});
    QCOMPARE(available.count(), 1); // from inside Retrieve
    QCOMPARE(available.first().first().toString(), QStringLiteral("1"));
    // With nothing sent, the batch is already over when Retrieve returns, and no wait is needed
    // here.
    QCOMPARE(retriever->Remaining, 0);
    QCOMPARE(retriever->Progress->maximum(), 0);
    QVERIFY(m_web->Requests().isEmpty());
    // Only the kind decides: a series of another parameter counts as stored.
    caller.code = QStringLiteral("62610");
    retriever->Retrieve(&caller, {QStringLiteral("1")});
    QCOMPARE(available.count(), 2);
    QVERIFY(m_web->Requests().isEmpty());
}

void TestNWISRetriever::countersAndSignalsWithManualValues()
{
    NWISStandIn standIn(m_web->Server());
    // 900 ms against 50 ms puts both replies of site 2 ahead of both of site 1, although site 1 is
    // asked for first. The order checked below rests on this gap.
    standIn.SetReply(QStringLiteral("1"), WebFixture::Reply{200, Response(Series("a:b:c:00003", Value("2020-01-01T00:00:00", "1"))), false, 900});
    standIn.SetReply(QStringLiteral("2"), WebFixture::Reply{200, Response(Series("a:b:c:00003", Value("2020-01-01T00:00:00", "2"))), false, 50});
    ZNWISWellData* wells = Wells({QStringLiteral("1"), QStringLiteral("2")});
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    QStringList order;
    // Reads Remaining at the moment of the signal. The first one still sees all 4, so the counter
    // goes down only after the receivers have run, and the last one sees 1, not 0.
    connect(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable, this, [&](const QString& site) {
        order << QStringLiteral("%1 remaining %2").arg(site).arg(retriever->Remaining);
    });
    Caller caller;
    caller.manual = true;
    retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(retriever->Remaining, 4);
    QCOMPARE(retriever->Pending, 4);
    QCOMPARE(retriever->Progress->maximum(), 4);
    QVERIFY(WaitForBatch(retriever));
    // Each site twice, once per kind; the faster site first; each signal
    // before its request is counted done.
    QCOMPARE(order, (QStringList{"2 remaining 4", "2 remaining 3", "1 remaining 2", "1 remaining 1"}));
    // The same body is served for both requests of a site, so the kind comes from the request that
    // was made and not from the reply.
    QCOMPARE(Stored(*wells, QStringLiteral("1"), 1).size(), 1);
    QCOMPARE(retriever->Remaining, 0);
    QCOMPARE(retriever->Pending, 0);
    QVERIFY(!retriever->Progress->isVisible());
}

void TestNWISRetriever::unknownAndRefusedSitesCountDone()
{
    m_web->On(QStringLiteral("/nwis/"), WebFixture::Reply{200, Response(""), false});
    // The first number would bring a second sites parameter into the query, and the second has 16
    // digits, one more than the 15-digit number used in requestsAsSent. Both are in the
    // collection, so only the check of the number can hold them back.
    ZNWISWellData* wells = Wells({QStringLiteral("12&sites=3"), QStringLiteral("1234567890123456")});
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    QSignalSpy available(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable);
    Caller caller;
    retriever->Retrieve(&caller, {QStringLiteral("12&sites=3"), QStringLiteral("1234567890123456"),
                                  QStringLiteral("999")});
    // No wait comes before this: 999, which the collection does not hold, and the two refused
    // numbers are counted done inside Retrieve. Otherwise the batch would never end and its dialog
    // would stay up.
    QCOMPARE(retriever->Remaining, 0);
    QCOMPARE(retriever->Pending, 0);
    QCOMPARE(available.count(), 0);
}

void TestNWISRetriever::refusedConnectionGivesNoSeries()
{
    // A port nothing listens on: the connection is refused.
    XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"),
                        QStringLiteral("http://127.0.0.1:%1").arg(qmxtest::FreePort()));
    qmxtest::MessageCapture messages;
    ZNWISWellData* wells = Wells({QStringLiteral("1")});
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    QSignalSpy available(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable);
    Caller caller;
    wells->Retriever->Retrieve(&caller, {QStringLiteral("1")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    // Unlike a readable reply without series, a failed connection leaves no empty series, so the
    // site can be asked for again.
    QVERIFY(wells->Series.isEmpty());
    QCOMPARE(available.count(), 0);
    QCOMPARE(wells->Retriever->FailedSites(), QStringList{"1"});
    QCOMPARE(messages.Messages().size(), 1);
}

void TestNWISRetriever::stopEndsTheBatch()
{
    NWISStandIn standIn(m_web->Server());
    standIn.SetReply(QStringLiteral("1"), WebFixture::Reply{200, Response(Series("a:b:c:00003", Value("2020-01-01T00:00:00", "1"))), false});
    // Sites 2 and 3 never answer, so the batch is sure to be open when Stop comes, with site 1
    // already stored.
    standIn.SetReply(QStringLiteral("2"), WebFixture::Reply{200, QByteArray(), true});
    standIn.SetReply(QStringLiteral("3"), WebFixture::Reply{200, QByteArray(), true});
    ZNWISWellData* wells = Wells({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    QSignalSpy available(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable);
    Caller caller;
    retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QVERIFY(available.wait(kWait));
    QTRY_COMPARE_WITH_TIMEOUT(m_web->Requests().size(), 3, kWait);
    // Stop as the user presses it.
    emit retriever->Progress->canceled();
    QVERIFY(retriever->Aborted);
    // The counters are cleared at once instead of waiting for the two hanging requests, which is
    // what lets the next Retrieve start straight away.
    QCOMPARE(retriever->Remaining, 0);
    QCOMPARE(retriever->Pending, 0);
    QCOMPARE(Stored(*wells, QStringLiteral("1")).size(), 1); // kept
    // A new batch starts at once.
    standIn.SetReply(QStringLiteral("2"), WebFixture::Reply{200, Response(""), false});
    retriever->Retrieve(&caller, {QStringLiteral("2")});
    // Retrieve takes the flag back. Left set, it would mark the new batch as stopped too.
    QVERIFY(!retriever->Aborted);
    QVERIFY(WaitForBatch(retriever));
    QCOMPARE(Stored(*wells, QStringLiteral("2")), QStringList{" 0"});
}

void TestNWISRetriever::parameterChangeWithRepliesOut()
{
    m_web->On(QStringLiteral("/nwis/dv/"), [](const QString&, const QString& query) {
        const bool first = query.contains(QLatin1String("parameterCD=72019"));
        WebFixture::Reply reply{200, Response(Series(first ? "a:b:72019:00003" : "a:b:62610:00003",
                                                     Value("2020-01-01T00:00:00", first ? "1" : "2"))),
                                false};
        // The first parameter's replies come late, after the second's.
        reply.delayMs = first ? 300 : 600;
        return reply;
    });
    ZNWISWellData* wells = Wells({QStringLiteral("1"), QStringLiteral("2")});
    auto* retriever = static_cast<NWIS_GWL_TimeSeriesRetriever*>(wells->Retriever.get());
    QSignalSpy available(retriever, &NWIS_GWL_TimeSeriesRetriever::DataAvailable);
    Caller caller;
    retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    // Both requests must have reached the server before Abort, or no replies would be under way to
    // test.
    QTRY_COMPARE_WITH_TIMEOUT(m_web->Requests().size(), 2, kWait);
    retriever->Abort();
    caller.code = QStringLiteral("62610");
    retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    QVERIFY(WaitForBatch(retriever));
    // The spy has watched both batches, so exactly two signals mean that the stopped one announced
    // nothing.
    QCOMPARE(available.count(), 2);
    for (const QString& site : {QStringLiteral("1"), QStringLiteral("2")}) {
        const auto series = wells->Series.values(site);
        QCOMPARE(series.size(), 1);
        QCOMPARE(series.first()->ParameterCode, QStringLiteral("62610"));
        // The value tells which request the data came from: 2 was served only for the second
        // parameter.
        QCOMPARE(series.first()->Records.first().Value, 2.0);
    }
}

void TestNWISRetriever::collectionDeletedWithRepliesInFlight()
{
    m_web->On(QStringLiteral("/nwis/dv/"), [](const QString&, const QString& query) {
        WebFixture::Reply reply{200, Response(Series("a:b:c:00003", Value("2020-01-01T00:00:00", "1"))), false};
        // The deleted collection's replies are due after 100 ms and the later batch ends after 400
        // ms or more, so the event loop is running when they would arrive.
        reply.delayMs = query.contains(QLatin1String("sites=9&")) ? 400 : 100;
        return reply;
    });
    // Held here and not in m_wells, so that the test can destroy it in the middle of a download.
    auto doomed = std::make_unique<ZNWISWellData>();
    for (const QString& number : {QStringLiteral("1"), QStringLiteral("2")})
        doomed->Sites.insert(number, Site(number));
    Caller caller;
    doomed->Retriever->Retrieve(&caller, {QStringLiteral("1"), QStringLiteral("2")});
    QTRY_COMPARE_WITH_TIMEOUT(m_web->Requests().size(), 2, kWait);
    doomed.reset();
    // A later batch of another collection ends after the deleted one's
    // replies came: none of them touched anything.
    ZNWISWellData* wells = Wells({QStringLiteral("9")});
    wells->Retriever->Retrieve(&caller, {QStringLiteral("9")});
    QVERIFY(WaitForBatch(wells->Retriever.get()));
    QCOMPARE(Stored(*wells, QStringLiteral("9")).size(), 1);
}

void TestNWISRetriever::demoSitesOfTheStandIn()
{
    NWISStandIn standIn(m_web->Server());
    qmxtest::MessageCapture messages;
    const QList<NWISStandIn::Site>& sites = NWISStandIn::DemoSites();
    m_wells = std::make_unique<ZNWISWellData>();
    ZNWISStationData stations;
    QStringList wellNumbers, stationNumbers;
    QHash<QString, NWISStandIn::Behaviour> behaviour;
    for (const NWISStandIn::Site& s : sites) {
        // A number that fails this check would be counted done without a request, as
        // unknownAndRefusedSitesCountDone shows, and its site would never be downloaded.
        QVERIFY(NWISTimeSeriesRetriever::IsSiteNumber(s.number));
        behaviour.insert(s.number, s.behaviour);
        if (s.well) {
            m_wells->Sites.insert(s.number, Site(s.number, s.name, s.latitude, s.longitude));
            wellNumbers << s.number;
        } else {
            stations.Sites.insert(s.number, Site(s.number, s.name, s.latitude, s.longitude));
            stationNumbers << s.number;
        }
    }
    // Inside the demo's two valleys.
    for (const NWISStandIn::Site& s : sites)
        QVERIFY((s.latitude > 38.4 && s.latitude < 39.6 && s.longitude > -122.3 && s.longitude < -121.5)
                || (s.latitude > 36.3 && s.latitude < 36.8 && s.longitude > -121.8 && s.longitude < -121.2));
    // The hanging well is asked for in a batch of its own, under a short
    // time-out: the stand-in builds every other reply on this test's thread,
    // so on a loaded machine a time-out short enough to end the hang soon
    // would also end healthy replies still being built.
    QStringList asked, hanging;
    // Takes the ninth to the sixteenth well in the order of DemoSites. The slice must hold exactly
    // one hanging well and at least one that fails in another way, so a change in the order of
    // that list can break the checks below.
    for (const QString& number : wellNumbers.mid(8, 8))
        (behaviour.value(number) == NWISStandIn::Hangs ? hanging : asked) << number;
    QCOMPARE(hanging.size(), 1);
    Caller caller;
    caller.manual = true;
    m_wells->Retriever->Retrieve(&caller, asked);
    QVERIFY(WaitForBatch(m_wells->Retriever.get()));
    // Taken before the next batch starts; the hanging well's failure is added to it afterwards.
    QStringList failed = m_wells->Retriever->FailedSites();
    QCOMPARE(messages.Texts().size(), 1);
    QVERIFY(messages.Texts().first().startsWith(QLatin1String("No data could be read from NWIS")));
    messages.Clear();
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 3000);
    m_wells->Retriever->Retrieve(&caller, hanging);
    QVERIFY(WaitForBatch(m_wells->Retriever.get()));
    // Back to the long time-out before the stations are asked for, so that their healthy replies
    // are not cut short.
    XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 20000);
    failed << m_wells->Retriever->FailedSites();
    for (const QString& number : wellNumbers.mid(8, 8)) {
        const auto series = m_wells->Series.values(number);
        switch (behaviour.value(number)) {
        case NWISStandIn::Normal: {
            int daily = 0, manual = 0;
            for (const auto& s : series) {
                if (s->Kind == 0) {
                    ++daily;
                    // 24000 daily values are more than 65 years of them, so this also tries the
                    // reading of a large reply.
                    QVERIFY2(s->Records.size() > 24000, qPrintable(QString::number(s->Records.size())));
                    QVERIFY(s->StatisticCode == QLatin1String("00001") || s->StatisticCode == QLatin1String("00002")
                            || s->StatisticCode == QLatin1String("00003"));
                    QCOMPARE(s->Records.last().DateTime.date(), QDate(2026, 12, 7));
                    QCOMPARE(s->Records.last().Qualifiers, QStringLiteral("P"));
                    // Gaps are stored as records that hold the no-data value itself, so comparing
                    // for equality finds them. There must be some, but fewer than one in ten.
                    const int gaps = int(std::count_if(s->Records.cbegin(), s->Records.cend(),
                                                       [&](const NWISTimeSeriesRecord& r) {
                                                           return r.Value == s->NoDataValue;
                                                       }));
                    QVERIFY(gaps > 0 && gaps < s->Records.size() / 10);
                } else {
                    ++manual;
                    QVERIFY(s->Records.size() > 100);
                    QVERIFY(s->Records.first().Qualifiers.isEmpty());
                }
            }
            QVERIFY(daily == 2 || daily == 3);
            QCOMPARE(manual, 1);
            break;
        }
        case NWISStandIn::SendsNoSeries:
            // One empty series for each of the two requests, the daily and the manual one.
            QCOMPARE(series.size(), 2);
            QVERIFY(series.first()->Records.isEmpty());
            break;
        // Takes in the other behaviours, the hanging well among them: nothing may be stored, and
        // one of the two batches must have reported the site.
        default:
            QVERIFY2(series.isEmpty(), qPrintable(number));
            QVERIFY(failed.contains(number));
        }
    }
    QCOMPARE(messages.Texts().size(), 1);
    QVERIFY(messages.Texts().first().startsWith(QLatin1String("No data could be read from NWIS")));
    messages.Clear();

    caller.code = QStringLiteral("00060,00061");
    stations.Retriever->Retrieve(&caller, stationNumbers);
    QVERIFY(WaitForBatch(stations.Retriever.get()));
    int flowing = 0;
    for (const QString& number : stationNumbers) {
        const auto series = stations.Series.values(number);
        if (behaviour.value(number) == NWISStandIn::Normal) {
            QVERIFY(series.size() == 2 || series.size() == 3);
            // A series keeps the caller's whole list of codes as its parameter, not the single
            // code it belongs to.
            QCOMPARE(series.first()->ParameterCode, QStringLiteral("00060,00061"));
            QVERIFY(series.first()->Records.first().Value > 0);
            ++flowing;
        } else if (behaviour.value(number) == NWISStandIn::Fails500) {
            QVERIFY(series.isEmpty());
            QCOMPARE(stations.Retriever->FailedSites(), QStringList{number});
        }
    }
    // Keeps the loop from passing without having checked enough stations that deliver data.
    QVERIFY(flowing >= 10);
    QCOMPARE(messages.Messages().size(), 1);
}

void TestNWISRetriever::siteListsOfTheStandIn()
{
    NWISStandIn standIn(m_web->Server());
    XWebClient client(XWebClient::NWIS());
    // Gives the number of sites in the reply, or a negative number that tells why there is none:
    // -2 for a failed reply, -3 when no reply came in time. -1 means still waiting and is never
    // returned.
    const auto count = [&](const QString& type, const QString& box) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("format"), QStringLiteral("mapper"));
        query.addQueryItem(QStringLiteral("siteType"), type);
        query.addQueryItem(QStringLiteral("hasDataTypeCd"), QStringLiteral("dv"));
        query.addQueryItem(QStringLiteral("bBox"), box);
        int found = -1;
        client.Get(client.Url(QStringLiteral("/nwis/site/"), query), [&](const XWebClient::Result& result) {
            // The blank after the name matches only opening tags with attributes, so an enclosing
            // element such as sites is not counted.
            found = result.ok ? result.body.count("<site ") : -2;
        });
        if (!QTest::qWaitFor([&] { return found != -1; }, kWait))
            return -3;
        return found;
    };
    int wells = 0, stations = 0;
    for (const NWISStandIn::Site& s : NWISStandIn::DemoSites())
        if (s.latitude > 38)
            ++(s.well ? wells : stations);
    QCOMPARE(count(QStringLiteral("GW"), QStringLiteral("-122.5,38,-121,40")), wells);
    QCOMPARE(count(QStringLiteral("LK,ST,SP"), QStringLiteral("-122.5,38,-121,40")), stations);
    // A box without sites is answered with an empty list, so the count is 0 and not a failure.
    QCOMPARE(count(QStringLiteral("GW"), QStringLiteral("-100,38,-99,40")), 0);
    // A box that cannot be read makes the request fail, which the -2 tells apart from an empty
    // list.
    QCOMPARE(count(QStringLiteral("GW"), QStringLiteral("nonsense")), -2);
}

QMX_TEST_MAIN(TestNWISRetriever)
#include "tst_nwisretriever.moc"
