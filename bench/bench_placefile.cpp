// Place files and place collections: importing a place file (waits at zero,
// no lookups) against a plain QTextStream loop that splits the same lines
// and converts the same numbers to the map, and writing and reading a
// collection's record against plain QDataStream calls for the same fields.
// Goal: import at most 2 times the plain loop; the record at most 1.2 times
// plain QDataStream.
#include "data/xutility.h"
#include "layers/places/xplacefile.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/zpoi.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "qmxbench.h"

namespace {

const int kLines = qmxbench::Size(10000, 500);
const int kPlaces = qmxbench::Size(100000, 5000);

// Installed for the object's lifetime and removed by the destructor. The empty Wait takes the
// pauses out of the import, so the work itself is timed.
class NoWaitState : public XPlacesState
{
public:
    NoWaitState() { XPlacesState::Install(this); }
    ~NoWaitState() override { XPlacesState::Install(nullptr); }
    void Wait(int) const override {}
};

// A table in memory that serves both ways: the export reads its rows and the import appends to
// them. The reset calls have nothing to do because no view is attached.
class CountingTable : public XPlaceTable
{
public:
    int PlaceRowCount() const override { return rows.size(); }
    POIRecord PlaceRow(int row) const override { return rows.at(row); }
    void BeginPlaceReset() override {}
    void AppendPlaceRow(const POIRecord& row) override { rows.append(row); }
    void EndPlaceReset() override {}
    QList<POIRecord> rows;
};

// Places lie on a grid with 1000 steps of latitude to each step of longitude: i = 2345 gives
// 38.345 and -121.998. Every seventh place is off, and two in three have no address, so empty
// fields are covered too.
POIRecord Place(int i)
{
    POIRecord place;
    place.on = i % 7 != 0;
    place.latitude = 38.0 + (i % 1000) * 0.001;
    place.longitude = -122.0 + (i / 1000) * 0.001;
    place.name = QStringLiteral("Place %1").arg(i);
    place.address = i % 3 ? QString() : QStringLiteral("%1 Main St").arg(i);
    place.comments = QStringLiteral("note");
    // Fills in x and y from the latitude and longitude, the same conversion that the plain loop
    // makes for each line.
    XUtility::GeodeticToMap(place.latitude, place.longitude, QStringLiteral("WGE"), place.x, place.y,
                            QStringLiteral("WGE"));
    return place;
}

// A place file of kLines lines written by the program's own export.
const QString& PlaceFile()
{
    // The directory is static, so the file stays until the program ends, and it is constructed
    // before the path that uses it. Both benchmarks call this function before their loops, so
    // writing the file is not timed.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("places.txt"));
        CountingTable table;
        for (int i = 0; i < kLines; ++i)
            table.rows.append(Place(i));
        XPlaceFile::Write(file, table);
        return file;
    }();
    return path;
}

void BM_OursPlaceFileImport(benchmark::State& state)
{
    // Must be in place before the first import and stay for the whole loop.
    NoWaitState places;
    const QString& path = PlaceFile();
    for (auto _ : state) {
        CountingTable table;
        const XPlaceFile::ImportResult result = XPlaceFile::Read(path, table, false);
        // A short import would look fast, so it stops the run. The check also guarantees a last
        // row for constLast below.
        if (result.imported != kLines) {
            state.SkipWithError("the import took fewer places than the file holds");
            return;
        }
        benchmark::DoNotOptimize(table.rows.constLast().x);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PlainTextStreamLoop(benchmark::State& state)
{
    const QString& path = PlaceFile();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the place file");
            return;
        }
        QTextStream in(&file);
        // Without this QTextStream would decode the file with the system's locale.
        in.setCodec("UTF-8");
        QList<POIRecord> rows;
        while (!in.atEnd()) {
            const QString line = in.readLine().simplified();
            // simplified() has already trimmed the line, so one made up of spaces counts as empty
            // and an indented # still marks a comment.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('|'));
            POIRecord row;
            // value() gives an empty string for a field past the end, so a short line yields zeros
            // and empty texts instead of an index out of range.
            row.on = fields.value(0).toInt() > 0;
            row.name = fields.value(1);
            row.latitude = fields.value(2).toDouble();
            row.longitude = fields.value(3).toDouble();
            row.address = fields.value(4);
            row.comments = fields.value(5);
            XUtility::GeodeticToMap(row.latitude, row.longitude, QStringLiteral("WGE"), row.x, row.y,
                                    QStringLiteral("WGE"));
            rows.append(row);
        }
        if (rows.size() != kLines) {
            state.SkipWithError("the plain loop read fewer places than the file holds");
            return;
        }
        benchmark::DoNotOptimize(rows.constLast().x);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

const QList<POIRecord>& Places()
{
    // Built once, on the first call, which both callers make before their loops. QList shares its
    // data, so assigning the list to a collection copies no records.
    static const QList<POIRecord> places = [] {
        QList<POIRecord> list;
        for (int i = 0; i < kPlaces; ++i)
            list.append(Place(i));
        return list;
    }();
    return places;
}

void BM_OursPlaceRecord(benchmark::State& state)
{
    ZPOI collection;
    collection.places = Places();
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            collection.Write(out);
        }
        QDataStream in(bytes);
        // Write puts a key in front of the fields, and Read starts behind it. Skipping this step
        // would make Read take the key's bytes for its first field.
        QString key;
        in >> key;
        ZPOI read;
        read.Read(in);
        // The stream's status catches a record that ends too early, and the size catches a wrong
        // count.
        if (in.status() != QDataStream::Ok || read.places.size() != kPlaces) {
            state.SkipWithError("the record did not read back");
            return;
        }
        benchmark::DoNotOptimize(read.places.constLast().y);
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}

void BM_PlainDataStreamFields(benchmark::State& state)
{
    const QList<POIRecord>& places = Places();
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // QDataStream stores no types or names, so the reading below must match this order and
            // these types exactly. The count is four bytes, and the literal 1.0 goes out as a
            // double where recordVersion is read back.
            out << quint32(places.size());
            for (const POIRecord& p : places)
                out << 1.0 << p.on << p.longitude << p.latitude << p.x << p.y << p.outsideView << p.shown << p.name
                    << p.address << p.comments;
        }
        QDataStream in(bytes);
        quint32 count = 0;
        in >> count;
        QList<POIRecord> read;
        for (quint32 i = 0; i < count; ++i) {
            POIRecord p;
            in >> p.recordVersion >> p.on >> p.longitude >> p.latitude >> p.x >> p.y >> p.outsideView >> p.shown
                >> p.name >> p.address >> p.comments;
            // The list grows by appending and is not sized from count.
            read.append(p);
        }
        if (in.status() != QDataStream::Ok || read.size() != kPlaces) {
            state.SkipWithError("the plain stream did not read back");
            return;
        }
        benchmark::DoNotOptimize(read.constLast().y);
    }
    state.SetItemsProcessed(state.iterations() * kPlaces);
}

} // namespace

BENCHMARK(BM_OursPlaceFileImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextStreamLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursPlaceRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDataStreamFields)->Unit(benchmark::kMillisecond);
// Each pair names our benchmark first and its plain counterpart second, as they are registered
// above.
QMX_BENCH_COMPARE(BM_OursPlaceFileImport, BM_PlainTextStreamLoop);
QMX_BENCH_COMPARE(BM_OursPlaceRecord, BM_PlainDataStreamFields);
QMX_BENCH_MAIN()
