// A scatter map's query and download against the Portal's stand-in: the
// query dialog's strips (one, four of a quarter degree, 24), the
// characteristic as the only filter, sites on latitude or longitude 0
// dropped, a triangular saved view, a search stopped and OK pressed again,
// the site cap, a site listed twice, an area without size; then the results
// site by site (a busy indicator for one site, a reply of other
// characteristics only, both date forms, interleaved sites in one reply,
// replies that fail, a hang ended by the time-out, Stop while replies are
// out, replies stored in arrival order, the values percent-encoded). Run
// under the address sanitizer.
#include "data/xsettings.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/wqp_dmdialog.h"
#include "layers/wqp/wqp_dmretriever.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "wqptestarea.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const QString kNitrate = QStringLiteral("Nitrate");

// Packs rows into a zipped, tab-separated table like a result reply. Each row needs six fields in
// the order of the header: id, date, time, characteristic, value, unit. A field without a value is
// passed as an empty string so that the later ones keep their columns.
QByteArray ResultReply(const QList<QStringList>& rows)
{
    QByteArray text = "MonitoringLocationIdentifier\tActivityStartDate\tActivityStartTime/Time\tCharacteristicName\t"
                      "ResultMeasureValue\tResultMeasure/MeasureUnitCode\r\n";
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    return PortalStandIn::Zip(QStringLiteral("result.tsv"), text);
}

// The id doubles as the name, which lets oneSiteBusy check that the name reached the stored
// series. The place is the same for each site; a test that needs the real one overwrites it.
NWQMCSite Site(const QString& id)
{
    NWQMCSite s;
    s.siteId = id;
    s.siteName = id;
    s.latitude = 38.5;
    s.longitude = -121.2;
    return s;
}

int StationRequests(const QStringList& requests)
{
    int n = 0;
    for (const QString& r : requests)
        n += r.startsWith(QLatin1String("/data/Station/search")) ? 1 : 0;
    return n;
}
} // namespace

class TestWQP_DMDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<PortalStandIn> m_portal;
    // m_state keeps a bare pointer to the lookup, so the lookup is declared before it and outlives
    // it.
    std::unique_ptr<NWQMCLookup> m_lookup;
    std::unique_ptr<wqptest::AreaStateOf<XWQPState>> m_state;
    XWQPState* m_previous = nullptr;

    void SetBox(double west, double south, double east, double north)
    {
        m_state->west = west;
        m_state->south = south;
        m_state->east = east;
        m_state->north = north;
    }
    // The stand-in's sites of the characteristic inside the box.
    int SitesIn(double west, double south, double east, double north, const QString& name) const
    {
        int n = 0;
        for (const PortalStandIn::Site& site : m_portal->Sites())
            n += site.longitude >= west && site.longitude <= east && site.latitude >= south
                 && site.latitude <= north && site.characteristics.contains(name);
        return n;
    }
    std::unique_ptr<WQP_DMDialog> NewDialog(ZWQP_DM* data)
    {
        // The order matters: initialize fills the list of characteristics, and setCurrentText can
        // select only an entry that is already there. The dialog writes to the data when accepted,
        // so the callers declare the data first and it outlives the dialog.
        auto dialog = std::make_unique<WQP_DMDialog>();
        dialog->dataObject = data;
        dialog->initialize();
        dialog->cbDataField->setCurrentText(kNitrate);
        return dialog;
    }

    // A fixture of the test's own replies only.
    void NoStandIn()
    {
        m_portal.reset();
        m_web = std::make_unique<qmxtest::WebFixture>();
        qmxtest::SetPortalAddress(m_web->Address());
    }

private slots:
    void initTestCase()
    {
        m_lookup = std::make_unique<NWQMCLookup>(nullptr, false);
        m_lookup->characteristicNameCodes = PortalStandIn::Characteristics();
        m_state = std::make_unique<wqptest::AreaStateOf<XWQPState>>();
        m_state->lookup = m_lookup.get();
        // Install hands back the state it replaces, which cleanupTestCase puts in place again.
        m_previous = XWQPState::Install(m_state.get());
    }
    void cleanupTestCase() { XWQPState::Install(m_previous); }
    void init()
    {
        // Set again before each test because some of them change the settings: failedReplies
        // shortens the time-out to 500, and two others change the number of requests in flight.
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), 4);
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 20000);
        m_web = std::make_unique<qmxtest::WebFixture>();
        QVERIFY(m_web->Listening());
        m_portal = std::make_unique<PortalStandIn>(m_web->Server());
        qmxtest::SetPortalAddress(m_web->Address());
        // triangularView adds a saved view, which would otherwise show up as a third area in the
        // form test.
        m_state->views.clear();
        SetBox(-121.5, 38.5, -121, 39);
    }
    void cleanup()
    {
        qmxtest::DisarmWhenShown();
        m_portal.reset();
        m_web.reset();
    }

    // --- The query dialog --------------------------------------------------------

    void strips_data()
    {
        // The number of strips follows from the area, a quarter of a square degree each: 0.5 x 0.5
        // makes one, 1 x 1 makes four, and 2 x 3 = 6 square degrees make 24.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("strips");
        QTest::newRow("0.5 x 0.5") << 0.5 << 0.5 << 1;
        QTest::newRow("1 x 1") << 1.0 << 1.0 << 4;
        QTest::newRow("2 x 3") << 2.0 << 3.0 << 24;
    }
    void strips()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, strips);
        SetBox(-122.5, 37.8, -122.5 + width, 37.8 + height);
        ZWQP_DM data;
        data.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        data.endDate = QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59));
        auto dialog = NewDialog(&data);
        dialog->deStartDate->setDate(QDate(2005, 6, 1));
        dialog->show();
        // accept runs the whole search and returns when it has ended, so the result, the list and
        // the requests can be checked straight away.
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(StationRequests(m_web->Requests()), strips);
        for (const QString& r : m_web->Requests()) {
            QVERIFY2(r.endsWith(QLatin1String("&characteristicName=Nitrate")), qPrintable(r));
            // Three ampersands mean four parameters. A further filter, such as the dates or a site
            // type, would raise the count and fail here.
            QCOMPARE(r.count(QLatin1Char('&')), 3);
        }
        QCOMPARE(dialog->siteList.size(), SitesIn(-122.5, 37.8, -122.5 + width, 37.8 + height, kNitrate));
        // Guards the comparison above, which would also hold with nothing found on either side.
        QVERIFY(!dialog->siteList.isEmpty());
        QCOMPARE(data.analyte, kNitrate);
        QCOMPARE(data.areaIndex, 0);
        QVERIFY(qAbs(data.westLongitude + 122.5) < 1e-6);
        // Only the date changed.
        QCOMPARE(data.startDate, QDateTime(QDate(2005, 6, 1), QTime(0, 0)));
        // The editor shows dates only; the time of day in the data has to come through unchanged,
        // or the last day would lose its samples.
        QCOMPARE(data.endDate.time(), QTime(23, 59, 59));
        if (strips == 4)
            dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/wqp-scatter-dialog.png"));
    }

    void form()
    {
        ZWQP_DM data;
        // The size is that of a dialog on which initialize has not been called.
        QCOMPARE(WQP_DMDialog().size(), QSize(459, 290));
        auto dialog = NewDialog(&data);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("NWQMC Scatter Map"));
        QCOMPARE(dialog->cbDataField->count(), PortalStandIn::Characteristics().size());
        QCOMPARE(dialog->areaNames, (QStringList{"Current View", "Project Area"}));
        // Cancel writes nothing.
        dialog->reject();
        QVERIFY(data.analyte.isEmpty());
    }

    // Rows on latitude or longitude 0 and a site two strips list.
    void stationRows()
    {
        NoStandIn();
        SetBox(-121.0, 38.0, -120.0, 39.0); // four strips
        m_web->On(QStringLiteral("/data/Station/search"), [](const QString&, const QString&) {
            // A table of no sites is just the heading, to which the test's own rows are added.
            const QVector<const PortalStandIn::Site*> none;
            QByteArray table = PortalStandIn::StationTable(none);
            // The handler ignores the box asked for, so each of the four strips gets the same
            // three rows.
            table += "ORG\tOrg\tTWICE\tTwice\tWell\t\t18020001\t\t38.5\t-120.5\tNAD83\tUS\t6\t001\tNWIS\r\n";
            table += "ORG\tOrg\tZEROLAT\tZero\tWell\t\t18020001\t\t0\t-120.5\tNAD83\tUS\t6\t001\tNWIS\r\n";
            table += "ORG\tOrg\tZEROLON\tZero\tWell\t\t18020001\t\t38.5\t0\tNAD83\tUS\t6\t001\tNWIS\r\n";
            qmxtest::WebFixture::Reply reply;
            reply.contentType = "application/zip";
            reply.body = PortalStandIn::Zip(QStringLiteral("station.tsv"), table);
            return reply;
        });
        ZWQP_DM data;
        auto dialog = NewDialog(&data);
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QStringList ids;
        for (const NWQMCSite& s : dialog->siteList)
            ids << s.siteId;
        // Four strips give four entries: repeated sites are kept in the list, while the rows with
        // a zero coordinate are gone.
        QCOMPARE(ids, (QStringList{"TWICE", "TWICE", "TWICE", "TWICE"}));

        // The same site listed twice is asked twice.
        data.sites = dialog->siteList.mid(0, 2);
        // The station requests of the search are still recorded; without this the count below
        // would include them.
        m_web->ClearRequests();
        qmxtest::WebFixture::Reply twice;
        twice.contentType = "application/zip";
        twice.body = ResultReply({{"TWICE", "2010-01-01", "", "Nitrate", "2", "mg/L"}});
        m_web->On(QStringLiteral("/data/Result/search"), twice);
        WQP_DMRetriever retriever(&data);
        retriever.Run(data.sites);
        QCOMPARE(m_web->Requests().size(), 2);
        // Results are stored by site id, so the second reply takes the place of the first and a
        // single series remains.
        QCOMPARE(data.siteResults.size(), 1);
    }

    void triangularView()
    {
        SetBox(-122.0, 38.0, -121.0, 39.0);
        auto view = m_state->HalfView(QStringLiteral("{view}"));
        // A triangle over the rectangle's west half: lower left, lower right
        // of the half, upper left.
        double x0 = 0, y0 = 0, xm = 0, y1 = 0, dummy = 0;
        wqptest::ToMap(-122.0, 38.0, &x0, &y0);
        wqptest::ToMap(-121.5, 39.0, &xm, &y1);
        Q_UNUSED(dummy);
        // Replaces the outline made by HalfView. The vertices are map coordinates, so the corners
        // given in degrees went through ToMap first.
        view.outline.vertices = {ZPoint2D(x0, y0), ZPoint2D(xm, y0), ZPoint2D(x0, y1)};
        m_state->views << view;
        ZWQP_DM data;
        auto dialog = NewDialog(&data);
        QCOMPARE(dialog->cbArea->count(), 3);
        // The two fixed areas have the indexes 0 and 1; the saved view follows them as 2.
        dialog->cbArea->setCurrentIndex(2);
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(data.area.vertices.size(), 3);
        QCOMPARE(data.areaIndex, 2);
        int inside = 0;
        for (const PortalStandIn::Site& s : m_portal->Sites()) {
            // Only the characteristic and the latitude are tested here, as the triangle test below
            // bounds the longitude.
            if (!s.characteristics.contains(kNitrate) || s.latitude < 38 || s.latitude > 39)
                continue;
            double x = 0, y = 0;
            wqptest::ToMap(s.longitude, s.latitude, &x, &y);
            // Inside the triangle: right of the west edge, under the hypotenuse.
            if (x >= x0 && y >= y0 && (x - x0) / (xm - x0) + (y - y0) / (y1 - y0) <= 1)
                ++inside;
        }
        QVERIFY(inside > 0);
        QVERIFY(qAbs(dialog->siteList.size() - inside) <= 1); // a site on the edge either way
        // No point of the triangle lies east of -121.5. Had the search used the enclosing box of
        // the state, sites as far as -121 would be listed.
        for (const NWQMCSite& s : dialog->siteList)
            QVERIFY2(s.longitude <= -121.5 + 1e-9, qPrintable(s.siteId));
    }

    // Stopped while strips are out: the dialog stays open; OK again starts
    // from an empty list with none of the old replies in it.
    void stopAndOkAgain()
    {
        SetBox(-122.9, 37.7, -120.6, 40.4);
        // Slows the replies down so that the stop after 50 ms finds strips still out.
        m_portal->SetJitter(300);
        ZWQP_DM data;
        auto dialog = NewDialog(&data);
        dialog->show();
        // accept does not return until the search ends, so the stop has to come from a timer that
        // fires in the event loop running inside it.
        QTimer::singleShot(50, dialog.get(), [&] { dialog->cancelDownload(); });
        dialog->accept();
        QVERIFY(dialog->result() != int(QDialog::Accepted));
        QVERIFY(dialog->isVisible());
        const int partial = dialog->siteList.size();
        m_portal->SetJitter(0);
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The count must match exactly: sites left from the stopped search, or a late reply of it,
        // would make the list longer.
        QCOMPARE(dialog->siteList.size(), SitesIn(-122.9, 37.7, -120.6, 40.4, kNitrate));
        // Shows that the first search really was cut short; if it had finished, the test would
        // prove nothing about stopping.
        QVERIFY(partial < dialog->siteList.size());
    }

    void siteCap()
    {
        m_portal->SetBehaviour(PortalStandIn::Behaviour::Many);
        // Has to exist before accept, as the message appears during the search.
        qmxtest::MessageCapture messages;
        ZWQP_DM data;
        auto dialog = NewDialog(&data);
        dialog->show();
        dialog->accept();
        QVERIFY(dialog->result() != int(QDialog::Accepted));
        // The list is cut at exactly 50000 and kept, although the dialog is not accepted.
        QCOMPARE(dialog->siteList.size(), 50000);
        QCOMPARE(messages.Texts(),
                 QStringList{"The query resulted in more than 50000 sites. Only the first 50000 sites have been "
                             "retrieved."});
    }

    void areaWithoutSize()
    {
        // West equals east, so the width is 0 and there is nothing to ask for. The dialog still
        // accepts, with an empty list and without a request.
        SetBox(-121.0, 38.0, -121.0, 39.0);
        ZWQP_DM data;
        auto dialog = NewDialog(&data);
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(dialog->siteList.isEmpty());
        QVERIFY(m_web->Requests().isEmpty());
    }

    // --- The results ------------------------------------------------------------------

    void oneSiteBusy()
    {
        ZWQP_DM data;
        data.analyte = kNitrate;
        const PortalStandIn::Site* site = nullptr;
        for (const PortalStandIn::Site& s : m_portal->Sites())
            if (s.characteristics.contains(kNitrate)) {
                // A site known to have the characteristic, so that its reply holds rows to store.
                site = &s;
                break;
            }
        QVERIFY(site);
        data.sites << Site(site->siteId);
        WQP_DMRetriever retriever(&data);
        // Not a value the check below accepts, so the test also fails if the timer did not fire.
        int maximum = -1;
        bool shown = false;
        // The dialog can be seen only while Run is busy; the timer looks at it from the event loop
        // inside Run.
        QTimer::singleShot(0, [&] {
            maximum = retriever.Progress()->maximum();
            shown = retriever.Progress()->isVisible();
        });
        retriever.Run(data.sites);
        // A progress dialog whose range is 0 to 0 shows a busy indicator instead of a percentage.
        QCOMPARE(maximum, 0);
        QVERIFY(shown);
        QVERIFY(!retriever.Progress()->isVisible());
        QCOMPARE(retriever.Finished(), 1);
        QCOMPARE(data.siteResults.size(), 1);
        const NWQMCTimeSeries& series = *data.siteResults.value(site->siteId);
        QCOMPARE(series.siteName, site->siteId);
        // Also keeps the loop below from passing on an empty series.
        QVERIFY(series.records.size() > 5);
        for (const NWQMCTimeSeriesRecord& r : series.records)
            QCOMPARE(r.characteristicName, kNitrate);
    }

    void replies_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("series");   // ids stored
        QTest::addColumn<QList<int>>("counts");   // records of each
        QTest::addColumn<QList<QDate>>("dates");  // of the first series
        // The site did answer, so it gets a series without records; a site whose reply fails gets
        // no series.
        QTest::newRow("other characteristics only")
            << QList<QStringList>{{"A", "2010-01-01", "", "Arsenic", "1", "ug/L"}} << QStringList{"A"} << QList<int>{0}
            << QList<QDate>{};
        // The slash form has the month first: 3/7/2015 is 7 March. The second row has no value and
        // still counts as a record.
        QTest::newRow("both date forms")
            << QList<QStringList>{{"A", "3/7/2015", "9:00:00", "Nitrate", "1", "mg/L"},
                                  {"A", "2015-03-07", "", "Nitrate", "", "mg/L"}}
            << QStringList{"A"} << QList<int>{2} << QList<QDate>{QDate(2015, 3, 7), QDate(2015, 3, 7)};
        // A row without an id is dropped. When A comes back after B, a new series starts and
        // replaces the first one: the record of 2010 is lost, and those of 2012 and 2013 remain.
        QTest::newRow("rows before the first id, then two sites interleaved")
            << QList<QStringList>{{"", "2010-01-01", "", "Nitrate", "9", "mg/L"},
                                  {"A", "2010-01-01", "", "Nitrate", "1", "mg/L"},
                                  {"B", "2011-01-01", "", "Nitrate", "2", "mg/L"},
                                  {"A", "2012-01-01", "", "Nitrate", "3", "mg/L"},
                                  {"A", "2013-01-01", "", "Nitrate", "4", "mg/L"}}
            << QStringList{"A", "B"} << QList<int>{2, 1} << QList<QDate>{QDate(2012, 1, 1), QDate(2013, 1, 1)};
    }
    void replies()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, series);
        QFETCH(QList<int>, counts);
        QFETCH(QList<QDate>, dates);
        ZWQP_DM data;
        data.analyte = kNitrate;
        WQP_DMRetriever retriever(&data);
        QVERIFY(retriever.ReadReply(ResultReply(rows)));
        QStringList keys = data.siteResults.keys();
        // Sorted because QCOMPARE on lists also compares the order.
        keys.sort();
        QCOMPARE(keys, series);
        for (int i = 0; i < series.size(); ++i)
            QCOMPARE(data.siteResults.value(series[i])->records.size(), counts[i]);
        QList<QDate> got;
        for (const NWQMCTimeSeriesRecord& r : data.siteResults.value(series[0])->records)
            got << r.sampleDate;
        QCOMPARE(got, dates);
    }

    void failedReplies_data()
    {
        QTest::addColumn<int>("kind"); // 0 not a zip, 1 no value column, 2 status 500, 3 hang
        QTest::newRow("not a zip") << 0;
        QTest::newRow("no value column") << 1;
        QTest::newRow("status 500") << 2;
        QTest::newRow("hang ended by the time-out") << 3;
    }
    void failedReplies()
    {
        QFETCH(int, kind);
        NoStandIn();
        // Short, so that the row with the hanging reply ends soon.
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 500);
        m_web->On(QStringLiteral("/data/Result/search"), [kind](const QString&, const QString& query) {
            qmxtest::WebFixture::Reply reply;
            reply.contentType = "application/zip";
            // GOOD is answered properly in each row, which shows that one failing site does not
            // spoil the results of another.
            if (query.contains(QLatin1String("siteid=GOOD"))) {
                reply.body = ResultReply({{"GOOD", "2010-01-01", "", "Nitrate", "1", "mg/L"}});
            } else if (kind == 0) {
                // The content type still says zip, so the failure has to be found in the body
                // itself.
                reply.body = "<html>down</html>";
            } else if (kind == 1) {
                // A readable zip and table, but the heading lacks ResultMeasureValue. This has to
                // count as a failure and not as a site without results.
                reply.body = PortalStandIn::Zip(QStringLiteral("r.tsv"),
                                                "MonitoringLocationIdentifier\tActivityStartDate\tCharacteristicName\r\n"
                                                "BAD\t2010-01-01\tNitrate\r\n");
            } else if (kind == 2) {
                reply.status = 500;
            } else {
                reply.hang = true;
            }
            return reply;
        });
        qmxtest::MessageCapture messages;
        ZWQP_DM data;
        data.analyte = kNitrate;
        data.sites << Site("GOOD") << Site("BAD");
        WQP_DMRetriever retriever(&data);
        QElapsedTimer clock;
        clock.start();
        retriever.Run(data.sites);
        // Below the 20000 ms that init sets: if the 500 ms were ignored, the hanging row would
        // take longer than this.
        QVERIFY(clock.elapsed() < 15000);
        QCOMPARE(retriever.FailedCount(), 1);
        QCOMPARE(data.siteResults.keys(), QStringList{"GOOD"});
        // The failures are gathered into one message at the end, which gives their number and the
        // ids.
        QCOMPARE(messages.Messages().size(), 1);
        QVERIFY2(messages.Texts().first().contains(QLatin1String("1 of 2 sites:\nBAD")),
                 qPrintable(messages.Texts().first()));
    }

    // Stop while replies are out and read: Run returns at once, what
    // arrived stays, no reply read after.
    void stopWhileRepliesAreOut()
    {
        m_portal->SetJitter(200);
        // Several requests are out at any moment, so some are still unanswered when Stop is
        // pressed.
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), 6);
        ZWQP_DM data;
        data.analyte = kNitrate;
        for (int i = 0; i < 200; ++i)
            data.sites << Site(m_portal->Sites().at(i).siteId);
        WQP_DMRetriever retriever(&data);
        QTimer stopper;
        stopper.setInterval(5);
        // Polls every 5 ms and presses the button once ten sites are finished, so there is
        // something stored to keep and plenty left to cancel.
        connect(&stopper, &QTimer::timeout, [&] {
            // The user's Stop.
            if (retriever.Finished() >= 10)
                if (auto* stop = retriever.Progress()->findChild<QPushButton*>())
                    stop->click();
        });
        stopper.start();
        retriever.Run(data.sites);
        stopper.stop();
        QVERIFY(retriever.Aborted());
        const int arrived = data.siteResults.size();
        QVERIFY(arrived >= 1);
        QVERIFY(arrived < 200);
        // Twice the jitter set above, so a reply that had been out at the stop would have come in
        // by now and changed the count.
        QTest::qWait(400);
        QCOMPARE(data.siteResults.size(), arrived);
        QVERIFY(!retriever.Progress()->isVisible());
    }

    // Replies are stored in the order they arrive, however long each takes
    // to read: a small reply that arrives after a large one still replaces
    // the large one's series of the same id.
    void laterReplyReplaces_data()
    {
        QTest::addColumn<QStringList>("keys"); // asked in this order, one at a time
        QTest::addColumn<int>("records");      // of the stored series
        QTest::newRow("the small reply comes later") << QStringList{"BIG", "SMALL"} << 1;
        QTest::newRow("the large reply comes later") << QStringList{"SMALL", "BIG"} << 20000;
    }
    void laterReplyReplaces()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, records);
        NoStandIn();
        // With one request at a time the replies arrive in the order of the keys, which the
        // expected result depends on.
        XSettings::SetValue(QStringLiteral("WQP/RequestsInFlight"), 1);
        QList<QStringList> big;
        // Both replies carry the id SHARED and not the id asked for, so they compete for the same
        // entry. The 20000 rows take far longer to read than the single one, which would let a
        // small reply overtake if reading decided the order.
        for (int i = 0; i < 20000; ++i)
            big << QStringList{"SHARED", QDate(1950, 1, 1).addDays(i).toString(Qt::ISODate), "", "Nitrate", "1", "mg/L"};
        const QByteArray bigReply = ResultReply(big);
        const QByteArray smallReply = ResultReply({{"SHARED", "2010-01-01", "", "Nitrate", "2", "mg/L"}});
        m_web->On(QStringLiteral("/data/Result/search"), [&](const QString&, const QString& query) {
            qmxtest::WebFixture::Reply reply;
            reply.contentType = "application/zip";
            reply.body = query.contains(QLatin1String("siteid=BIG")) ? bigReply : smallReply;
            return reply;
        });
        ZWQP_DM data;
        data.analyte = kNitrate;
        for (const QString& key : keys)
            data.sites << Site(key);
        WQP_DMRetriever retriever(&data);
        retriever.Run(data.sites);
        QCOMPARE(retriever.Finished(), 2);
        QCOMPARE(data.siteResults.keys(), QStringList{"SHARED"});
        // The number of records tells whose series was kept: 1 for the small reply, 20000 for the
        // large one.
        QCOMPARE(data.siteResults.value("SHARED")->records.size(), records);
    }

    void encodedValues()
    {
        ZWQP_DM data;
        // Chosen for the characters that would break a query: an ampersand would start a new
        // parameter, a hash would cut off the rest as a fragment, and a plus is commonly read as a
        // space. They must arrive as %26, %23 and %2B.
        data.analyte = QStringLiteral("Nitrate & nitrite #1");
        WQP_DMRetriever retriever(&data);
        const QString url = retriever.ResultUrl(QStringLiteral("ORG-1+2&x=y")).toString(QUrl::FullyEncoded);
        QVERIFY2(url.endsWith(QLatin1String(
                     "/data/Result/search?zip=yes&mimeType=tsv&siteid=ORG-1%2B2%26x%3Dy"
                     "&characteristicName=Nitrate%20%26%20nitrite%20%231")),
                 qPrintable(url));
    }

    // LoadData over stand-in sites whose results come in several units: the
    // map starts on the unit with the most results.
    void loadStartsOnTheCommonUnit()
    {
        ZWQP_DM data;
        data.analyte = kNitrate;
        data.startDate = QDateTime(QDate(1900, 1, 2), QTime(0, 0));
        data.endDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
        for (const PortalStandIn::Site& s : m_portal->Sites())
            if (s.characteristics.contains(kNitrate) && data.sites.size() < 60) {
                NWQMCSite site = Site(s.siteId);
                site.latitude = s.latitude;
                site.longitude = s.longitude;
                data.sites << site;
            }
        QVERIFY(data.LoadData());
        // The list starts with "All", so more than two entries mean at least two real units; with
        // one there would be nothing to choose between.
        QVERIFY2(data.units.size() > 2, qPrintable(data.units.join(',')));
        QCOMPARE(data.units.first(), QStringLiteral("All"));
        QCOMPARE(data.unit, data.MostCommonUnit());
        // "All" covers the results of every unit and must not win as the most common one.
        QVERIFY(data.unit != QStringLiteral("All"));
        QVERIFY(!data.records.isEmpty());
    }
};

QMX_TEST_MAIN(TestWQP_DMDownload)
#include "tst_wqp_dmdownload.moc"
