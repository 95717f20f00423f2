// The NWIS site search over 200 strips (20 in a smoke run) whose replies
// list 250 sites each, a fifth of them shared with the next strip: fetched
// from an in-process stand-in and merged into the "Filtered Sites" table,
// against a plain QXmlStreamReader pass reading the same replies into a
// QMap keyed by number. Beside it the floor that one request per strip
// forces: bare QNetworkAccessManager requests of the same addresses to the
// stand-in, as many in flight. Goals: at most 1.5 times the plain reader for
// the merge, at most 1.2 times the floor for the whole search. The site list
// is XML, and reading it is work the format forces on any client: the same
// bare requests, each reply read by the plain reader as it comes, are
// printed beside as the floor of fetching and reading; beside the merge, the
// plain reader also filling the list the search must show (a sorting
// QTableWidget, grown per reply and sorted once).
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/xnwisstate.h"
#include "qmxtest.h"
#include "webstandinserver.h"

#include <QApplication>
#include <QEventLoop>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTableWidget>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <vector>

#include "qmxbench.h"

namespace {
const int kSitesPerStrip = 250;
const int kShared = 50;
const int kInFlight = 6;
const double kWest = -120, kSouth = 30;

int Strips()
{
    return qmxbench::Size(200, 20);
}

// Strips x 1 degree high, 1 strip per square degree: strips of 1 degree.
double East()
{
    return kWest + Strips();
}

QByteArray StripReply(int strip)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<mapper>\n<sites>\n";
    for (int k = 0; k < kSitesPerStrip; ++k) {
        const long long number = 340000000000000LL + strip * (kSitesPerStrip - kShared) + k;
        out += "<site sno=\"" + QByteArray::number(number) + "\" sna=\"WELL " + QByteArray::number(number % 9973)
               + "\" cat=\"GW\" lat=\"" + QByteArray::number(kSouth + 0.5, 'f', 7) + "\" lng=\""
               + QByteArray::number(kWest + strip + 0.5, 'f', 7) + "\" agc=\"USGS\" />\n";
    }
    return out + "</sites>\n</mapper>\n";
}

const std::vector<QByteArray>& Replies()
{
    static std::vector<QByteArray> replies = [] {
        std::vector<QByteArray> r;
        for (int i = 0; i < Strips(); ++i)
            r.push_back(StripReply(i));
        return r;
    }();
    return replies;
}

class Area : public XNWISState
{
public:
    Area() { m_previous = XNWISState::Install(this); }
    ~Area() override { XNWISState::Install(m_previous); }
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        XUtility::GeodeticToMap(kSouth, kWest, QStringLiteral("WGE"), *x0, *y0, QStringLiteral("WGE"));
        XUtility::GeodeticToMap(kSouth + 1, East(), QStringLiteral("WGE"), *x1, *y1, QStringLiteral("WGE"));
        return true;
    }

private:
    XNWISState* m_previous = nullptr;
};

struct StandIn
{
    WebStandInServer server;
    StandIn()
    {
        server.On(QStringLiteral("/nwis/site/"), [](const WebStandInServer::Request& request) {
            const QString box = QUrlQuery(request.query).queryItemValue(QStringLiteral("bBox"));
            const int strip = int(std::lround(box.section(QLatin1Char(','), 0, 0).toDouble() - kWest));
            WebStandInServer::Reply reply;
            reply.body = strip >= 0 && strip < Strips() ? Replies()[size_t(strip)] : QByteArray("<mapper/>");
            return reply;
        });
        server.Listen(QHostAddress::LocalHost, 0);
        XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), server.Address());
        XSettings::SetValue(QStringLiteral("NWIS/RequestsInFlight"), kInFlight);
        XSettings::SetValue(QStringLiteral("NWIS/RequestTimeout"), 60000);
    }
};

StandIn& Server()
{
    static StandIn standIn;
    return standIn;
}

// What the process does once, whichever benchmark comes first: the network
// stack's start (bearer plugins, the first connection) and the first table
// widget's style. Done before any timing, so no side pays it.
void WarmUp()
{
    static const bool done = [] {
        QNetworkAccessManager manager;
        QEventLoop loop;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(Server().server.Address() + "/nwis/site/?bBox=0")));
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        QTableWidget table(1, 2);
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
        table.setSortingEnabled(true);
        Replies();
        return true;
    }();
    Q_UNUSED(done);
}

int Expected()
{
    return Strips() * (kSitesPerStrip - kShared) + kShared;
}

// The plain reader: a QXmlStreamReader pass putting each site not seen yet
// into a QMap keyed by number (and, given rows, its number and name there).
using PlainMap = QMap<QString, QPair<QString, QPointF>>;
using PlainRows = QVector<QPair<QString, QString>>;

void PlainRead(const QByteArray& reply, PlainMap* found, PlainRows* rows = nullptr)
{
    QXmlStreamReader reader(reply);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("site"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString number = a.value(QLatin1String("sno")).toString();
        if (!found->contains(number)) {
            const QString name = a.value(QLatin1String("sna")).toString();
            found->insert(number, qMakePair(name, QPointF(a.value(QLatin1String("lng")).toDouble(),
                                                          a.value(QLatin1String("lat")).toDouble())));
            if (rows)
                rows->append({number, name});
        }
    }
}

QStringList StripUrls()
{
    QStringList urls;
    for (int i = 0; i < Strips(); ++i)
        urls << Server().server.Address()
                    + QStringLiteral("/nwis/site/?format=mapper&siteType=GW&hasDataTypeCd=dv,gw&bBox=%1,%2,%3,%4")
                          .arg(kWest + i)
                          .arg(kSouth)
                          .arg(kWest + i + 1)
                          .arg(kSouth + 1);
    return urls;
}

// The bare requests, as many in flight as the search's setting; each reply's
// body goes to take as it comes.
void BareRequests(const QStringList& urls, const std::function<void(const QByteArray&)>& take)
{
    QNetworkAccessManager manager;
    QEventLoop loop;
    int next = 0, done = 0;
    std::function<void()> send = [&] {
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(urls[next++])));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            take(reply->readAll());
            reply->deleteLater();
            if (++done == urls.size())
                loop.quit();
            else if (next < urls.size())
                send();
        });
    };
    for (int i = 0; i < kInFlight && next < urls.size(); ++i)
        send();
    loop.exec();
}

void BM_NWISSiteSearch(benchmark::State& state)
{
    WarmUp();
    Area area;
    int listed = 0;
    for (auto _ : state) {
        QTableWidget table(0, 2);
        table.setSortingEnabled(true);
        NWISSiteSearch search(area);
        search.table = &table;
        QEventLoop loop;
        QObject::connect(&search, &XSiteStripSearch::searchEnded, &loop, &QEventLoop::quit);
        if (!search.Start(area, 0, {QStringLiteral("Current View"), QStringLiteral("Project Area")})) {
            state.SkipWithError("the search did not start");
            return;
        }
        loop.exec();
        listed = table.rowCount();
    }
    if (listed != Expected())
        state.SkipWithError("the search listed a different number of sites");
    state.counters["sites"] = listed;
    state.counters["strips"] = Strips();
}

void BM_BareRequestsFloor(benchmark::State& state)
{
    WarmUp();
    const QStringList urls = StripUrls();
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        BareRequests(urls, [&](const QByteArray& body) { bytes += body.size(); });
    }
    if (bytes == 0)
        state.SkipWithError("the bare requests fetched nothing");
    state.counters["strips"] = Strips();
}

void BM_BareRequestsPlainReader(benchmark::State& state)
{
    WarmUp();
    const QStringList urls = StripUrls();
    int listed = 0;
    for (auto _ : state) {
        PlainMap found;
        BareRequests(urls, [&](const QByteArray& body) { PlainRead(body, &found); });
        listed = found.size();
    }
    if (listed != Expected())
        state.SkipWithError("the bare requests and plain reader kept a different number of sites");
    state.counters["sites"] = listed;
    state.counters["strips"] = Strips();
}

// The merge alone: the search's own reply steps over the replies, reading
// and merging one after the other on one thread.
class Merger : public NWISSiteSearch
{
public:
    using NWISSiteSearch::NWISSiteSearch;
    bool Take(const QByteArray& body) { return OffThreadReader()(body)(); }
};

void BM_NWISMerge(benchmark::State& state)
{
    WarmUp();
    Area area;
    int listed = 0;
    for (auto _ : state) {
        QTableWidget table(0, 2);
        table.setSortingEnabled(true);
        Merger merger(area);
        merger.table = &table;
        for (const QByteArray& reply : Replies())
            merger.Take(reply);
        // As the search's end does: the list sorted once.
        merger.FinishRows();
        listed = table.rowCount();
    }
    if (listed != Expected())
        state.SkipWithError("the merge listed a different number of sites");
    state.counters["sites"] = listed;
}

void BM_PlainReaderIntoMap(benchmark::State& state)
{
    WarmUp();
    int listed = 0;
    for (auto _ : state) {
        PlainMap found;
        for (const QByteArray& reply : Replies())
            PlainRead(reply, &found);
        listed = found.size();
    }
    if (listed != Expected())
        state.SkipWithError("the plain reader kept a different number of sites");
    state.counters["sites"] = listed;
}

// What the list the search must show adds to the plain reader: the found
// sites' rows in a sorting table widget, grown once per reply with sorting
// suspended and sorted once at the end, with the widget's own cells.
void BM_PlainReaderIntoMapAndTable(benchmark::State& state)
{
    WarmUp();
    int listed = 0;
    for (auto _ : state) {
        QTableWidget table(0, 2);
        PlainMap found;
        for (const QByteArray& reply : Replies()) {
            PlainRows rows;
            PlainRead(reply, &found, &rows);
            int row = table.rowCount();
            table.setRowCount(row + rows.size());
            for (const auto& r : qAsConst(rows)) {
                table.setItem(row, 0, new QTableWidgetItem(r.first));
                table.setItem(row, 1, new QTableWidgetItem(r.second));
                ++row;
            }
        }
        table.setSortingEnabled(true);
        listed = table.rowCount();
    }
    if (listed != Expected())
        state.SkipWithError("the plain reader and table listed a different number of sites");
    state.counters["sites"] = listed;
}

} // namespace

// The network work runs on Qt's HTTP thread as well: CPU time of the whole
// process, compared beside the wall time.
BENCHMARK(BM_NWISSiteSearch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_BareRequestsFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_BareRequestsPlainReader)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->MeasureProcessCPUTime()
    ->UseRealTime();
static const std::string kProcessTime = "/process_time/real_time";
static const bool kSearchPair =
    qmxbench::CompareCpuPair("BM_NWISSiteSearch/" + qmxbench::IterationsName(3) + kProcessTime,
                             "BM_BareRequestsFloor/" + qmxbench::IterationsName(3) + kProcessTime);
static const bool kReadingFloorPair =
    qmxbench::CompareCpuPair("BM_NWISSiteSearch/" + qmxbench::IterationsName(3) + kProcessTime,
                             "BM_BareRequestsPlainReader/" + qmxbench::IterationsName(3) + kProcessTime);
BENCHMARK(BM_NWISMerge)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_PlainReaderIntoMap)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kMergePair = qmxbench::ComparePair("BM_NWISMerge/" + qmxbench::IterationsName(3),
                                                     "BM_PlainReaderIntoMap/" + qmxbench::IterationsName(3));
BENCHMARK(BM_PlainReaderIntoMapAndTable)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kMergeTablePair =
    qmxbench::ComparePair("BM_NWISMerge/" + qmxbench::IterationsName(3),
                          "BM_PlainReaderIntoMapAndTable/" + qmxbench::IterationsName(3));

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
