// libFuzzer entry point over the chart settings that document records of the
// viewers, the Piper layers and the multi-chart windows hold: a viewer's
// chart options, the Piper options, a map of Piper sample symbols and a list
// of saved charts. The first byte picks the record; the rest is the record.
// A record that reads is written and read back to the same bytes; a list
// that does not read is left empty.
#include "charts/chartoptions.h"
#include "charts/combochart.h"
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"

#include "fuzzcheck.h"

#include <QDataStream>

#include <cstdint>

using fuzzcheck::Check;

namespace {

// read(in, object) over the input; a record that reads is written (by
// write(out, object)) and read again into a fresh object to the same bytes.
template <typename Object, typename Read, typename Write>
bool RoundTrips(const QByteArray& input, Read read, Write write, Object* kept)
{
    Object object;
    if (!fuzzcheck::ReadFrom(input, [&](QDataStream& in) {
            read(in, object);
            return true;
        })) {
        *kept = object;
        return false;
    }
    const QByteArray written = fuzzcheck::Written([&](QDataStream& out) { write(out, object); });
    Object again;
    Check(fuzzcheck::ReadFrom(written, [&](QDataStream& in) {
        read(in, again);
        return true;
    }));
    Check(fuzzcheck::Written([&](QDataStream& out) { write(out, again); }) == written);
    *kept = object;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    switch (data[0] % 4) {
    case 0: {
        chartOptions options;
        RoundTrips(
            input, [](QDataStream& in, chartOptions& o) { o.Deserialize(in); },
            [](QDataStream& out, chartOptions& o) { o.Serialize(out); }, &options);
        break;
    }
    case 1: {
        PiperOptions options;
        RoundTrips(
            input, [](QDataStream& in, PiperOptions& o) { o.Read(in); },
            [](QDataStream& out, PiperOptions& o) { o.Write(out); }, &options);
        break;
    }
    case 2: {
        QMap<QString, PiperSymbol> symbols;
        if (!RoundTrips(
                input, [](QDataStream& in, QMap<QString, PiperSymbol>& m) { in >> m; },
                [](QDataStream& out, QMap<QString, PiperSymbol>& m) { out << m; }, &symbols))
            Check(symbols.isEmpty());
        break;
    }
    case 3: {
        QList<ComboChart> charts;
        if (!RoundTrips(
                input, [](QDataStream& in, QList<ComboChart>& l) { in >> l; },
                [](QDataStream& out, QList<ComboChart>& l) { out << l; }, &charts))
            Check(charts.isEmpty());
        break;
    }
    }
    return 0;
}
