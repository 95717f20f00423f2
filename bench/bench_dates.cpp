// Reading the service's date-time text: XUtility::ParseDateTime against Qt's
// own format parser on the same strings.
// Goal: none set; the ratio shows what our parser saves over Qt's.
#include "data/xutility.h"

#include <QDateTime>
#include <QStringList>

#include "qmxbench.h"

namespace {
QStringList SampleTexts()
{
    QStringList texts;
    for (int i = 0; i < 1000; ++i) {
        // Each step is 7919 * 61 = 483059 seconds, about 5.6 days, so dates and times of day both
        // vary: text 0 is 1/1/1950 12:00:00 AM, text 1 is 1/6/1950 2:10:59 PM, and the last falls
        // in April 1965.
        const QDateTime dt = QDateTime(QDate(1950, 1, 1), QTime(0, 0)).addSecs(qint64(i) * 7919 * 61);
        texts << dt.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    return texts;
}

void BM_ParseDateTime(benchmark::State& state)
{
    const QStringList texts = SampleTexts();
    int failed = 0;
    for (auto _ : state) {
        for (const QString& t : texts) {
            bool ok = false;
            benchmark::DoNotOptimize(XUtility::ParseDateTime(t, &ok));
            // Failures are only counted here and reported after the loop, so both sides pay the
            // same small cost per text.
            failed += ok ? 0 : 1;
        }
    }
    if (failed > 0)
        state.SkipWithError("a text did not parse");
    state.SetItemsProcessed(state.iterations() * texts.size());
}

void BM_QtFromString(benchmark::State& state)
{
    const QStringList texts = SampleTexts();
    // Must stay the format SampleTexts writes with, or fromString returns invalid dates and the
    // run ends in an error.
    const QString format = QStringLiteral("M/d/yyyy h:mm:ss AP");
    int failed = 0;
    for (auto _ : state) {
        for (const QString& t : texts) {
            const QDateTime parsed = QDateTime::fromString(t, format);
            benchmark::DoNotOptimize(parsed);
            failed += parsed.isValid() ? 0 : 1;
        }
    }
    if (failed > 0)
        state.SkipWithError("a text did not parse");
    // Counts texts, 1000 per iteration, so the rate reads as texts per second.
    state.SetItemsProcessed(state.iterations() * texts.size());
}
} // namespace

BENCHMARK(BM_ParseDateTime);
BENCHMARK(BM_QtFromString);
QMX_BENCH_COMPARE(BM_ParseDateTime, BM_QtFromString);
QMX_BENCH_MAIN()
