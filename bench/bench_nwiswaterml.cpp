// An NWIS daily-values reply in WaterML 1.1 with three series read into
// NWISTimeSeries (45,000 values; 4,500 in a smoke run; 450,000 as well in a
// full run, to show the cost grows linearly with the values), against a
// plain QXmlStreamReader pass over the same reply collecting the same time
// texts and value numbers into vectors. Goal: at most 1.3 times the plain
// pass.
#include "qmxbench.h"

#include "layers/nwis/nwiswatermlreader.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QXmlStreamReader>

#include <map>
#include <vector>

namespace {

// Divisible by 3 in both modes, so each series gets exactly 15,000 or 1,500 days. The
// registrations and pair names below use this value, so it must be initialized before them.
const long long kValues = qmxbench::Size(45000LL, 4500LL);

// Three series of values/3 days each, a missing value now and then.
const QByteArray& Reply(long long values)
{
    // Replies are kept per size, so both benchmarks parse the same bytes. Adding a size to a
    // std::map leaves references to earlier replies valid.
    static std::map<long long, QByteArray> replies;
    QByteArray& reply = replies[values];
    if (!reply.isEmpty())
        return reply;
    reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ns1:timeSeriesResponse "
            "xmlns:ns1=\"http://www.cuahsi.org/waterML/1.1/\"><ns1:queryInfo/>\n";
    const char* const statistics[] = {"00001", "00002", "00003"};
    for (const char* statistic : statistics) {
        reply += QByteArray("<ns1:timeSeries name=\"USGS:383012121453001:72019:") + statistic
                 + "\"><ns1:variable><ns1:variableCode>72019</ns1:variableCode><ns1:noDataValue>-999999.0"
                   "</ns1:noDataValue></ns1:variable><ns1:values>\n";
        QDate day(1950, 1, 1);
        // Integer division drops any remainder, which the reader's count check mirrors. With
        // 45,000 values the days run from 1950-01-01 to 1991-01-25.
        for (long long i = 0; i < values / 3; ++i, day = day.addDays(1)) {
            // Day 0 and every 211th day after it are missing, 72 of 15,000. The others cycle from
            // 20.00 to 29.96, so day 1 is 20.01.
            reply += "<ns1:value qualifiers=\"A\" dateTime=\"" + day.toString(Qt::ISODate).toLatin1()
                     + "T00:00:00.000\">" + (i % 211 == 0 ? QByteArray("-999999") : QByteArray::number(20 + (i % 997) * 0.01, 'f', 2))
                     + "</ns1:value>\n";
        }
        reply += "</ns1:values></ns1:timeSeries>\n";
    }
    reply += "</ns1:timeSeriesResponse>\n";
    return reply;
}

void BM_NWISWaterMLReader(benchmark::State& state)
{
    // Built before the loop, so generating the text is not timed.
    const QByteArray& reply = Reply(state.range(0));
    const NWISWaterMLReader::Request request{QStringLiteral("383012121453001"), QStringLiteral("Well"),
                                             QStringLiteral("72019"), 0};
    long long read = 0;
    for (auto _ : state) {
        NWISWaterMLReader::SeriesList series;
        QString why;
        if (!NWISWaterMLReader::Read(reply, request, &series, &why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        // Reset in each pass, so the check below sees one pass's count and not a running sum.
        read = 0;
        for (const auto& s : series)
            read += s->Records.size();
        benchmark::DoNotOptimize(series.data());
    }
    // The expected total includes the missing days, so the reader has to keep a record for each of
    // them as well.
    if (read != state.range(0) / 3 * 3)
        state.SkipWithError("the reader read a different number of values");
    state.SetItemsProcessed(state.iterations() * read);
}

void BM_PlainXmlStreamReader(benchmark::State& state)
{
    const QByteArray& reply = Reply(state.range(0));
    size_t read = 0;
    for (auto _ : state) {
        std::vector<QString> times;
        std::vector<double> values;
        QXmlStreamReader reader(reply);
        while (!reader.atEnd()) {
            // name() is the local name without the ns1 prefix, so this matches ns1:value but not
            // the enclosing ns1:values.
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("value"))
                continue;
            // The attributes must be taken first, because readElementText() moves the reader on to
            // the end tag.
            times.push_back(reader.attributes().value(QLatin1String("dateTime")).toString());
            values.push_back(reader.readElementText().toDouble());
        }
        read = values.size();
        benchmark::DoNotOptimize(times.data());
        benchmark::DoNotOptimize(values.data());
    }
    if (read == 0)
        state.SkipWithError("the plain pass read nothing");
    state.SetItemsProcessed(state.iterations() * read);
}

BENCHMARK(BM_NWISWaterMLReader)->Arg(kValues)->Apply(qmxbench::LargerArgs<450000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainXmlStreamReader)->Arg(kValues)->Apply(qmxbench::LargerArgs<450000>)->Unit(benchmark::kMillisecond);

// Runs during static initialization, before main. Each name must equal the registered one,
// function name, slash and argument, such as BM_NWISWaterMLReader/45000.
const bool kPairs = [] {
    for (long long n : {kValues, 450000LL})
        qmxbench::ComparePair("BM_NWISWaterMLReader/" + std::to_string(n),
                              "BM_PlainXmlStreamReader/" + std::to_string(n));
    return true;
}();

} // namespace

QMX_BENCH_MAIN()
