// Writes the seed corpora of the document-record targets (corpus/
// classificationparameters, chartrecords, gtwellsrecord, nwisrecord, the blob and record
// forms of gridpayloads) and the cache-blob forms of corpus/payloadrecords, each with the record's own writer: a
// default object and one holding what a user's document holds, then each of
// those damaged (cut short, a 32-bit word set to -1 or 2^31 - 1 at evenly
// spaced places). Built with the fuzz targets; run from the source folder:
//   build-fuzz/bin/fuzz_makerecordseeds tests/fuzz/corpus
#include "charts/chartoptions.h"
#include "charts/classificationparameters.h"
#include "charts/combochart.h"
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "layers/geotracker/zgtwells.h"
#include "layers/grids/griddata.h"
#include "layers/grids/ndviresult.h"
#include "layers/nwis/znwiswelldata.h"
#include "service/cdtimeseriesrecord.h"
#include "service/flowrecord.h"
#include "service/gwlelevationrecord.h"
#include "service/gwproductionrecord.h"
#include "service/gwqrecord.h"
#include "service/recordstreams.h"
#include "service/swqrecord.h"

#include "fuzzcheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace {
// Set in main before the first seed is written; Save puts it in front of each path.
QString g_root;

// Makes the target's folder if it is missing and replaces a seed of the same name, so a second run
// refreshes the corpus in place. Seeds under other names stay.
void Save(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(g_root + QLatin1Char('/') + target);
    QFile file(g_root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The record as written and damaged.
void SaveWithDamage(const QString& target, const QString& name, const QByteArray& bytes, int prefixBytes = 0)
{
    Save(target, name, bytes);
    // The prefix is the byte that picks the reader. It is left out of the damage, so a damaged
    // seed still reaches the reader it was made for.
    const int body = bytes.size() - prefixBytes;
    // A body of 100 bytes is cut to 25, 50 and 99. A tiny body can give 0, which is skipped, or
    // the same length twice, which writes one file again. The name gives the body bytes kept,
    // without the prefix.
    for (int n : {body / 4, body / 2, body - 1})
        if (n > 0)
            Save(target, QStringLiteral("%1-cut%2").arg(name).arg(n), bytes.left(prefixBytes + n));
    for (int i = 1; i <= 6; ++i) {
        // The places lie at sevenths of the body: 70 bytes after a prefix of 1 are hit at 11, 21
        // and so on to 61.
        const int at = prefixBytes + body * i / 7;
        // The word needs four bytes, or the write below would run past the end. In a 14-byte body
        // without prefix, place 10 just fits and place 12 is skipped.
        if (at + 4 > bytes.size())
            continue;
        for (quint32 word : {0xffffffffu, 0x7fffffffu}) {
            // A fresh copy for each word, so a seed carries one damaged place only; data()
            // detaches it from the original bytes.
            QByteArray damaged = bytes;
            qToBigEndian(word, damaged.data() + at);
            // The place counts from the start of the file, prefix included, and the word is in
            // hex, as in "charts-word11-7fffffff".
            Save(target, QStringLiteral("%1-word%2-%3").arg(name).arg(at).arg(word, 0, 16), damaged);
        }
    }
}

void Classification()
{
    ClassificationParameters defaults;
    SaveWithDamage(QStringLiteral("classificationparameters"), QStringLiteral("default"),
                   fuzzcheck::Written([&](QDataStream& out) { out << defaults; }));
    ClassificationParameters classed;
    classed.MinValue = 0.5;
    classed.MaxValue = 1200;
    classed.NumberOfClasses = 7;
    classed.ClassifyEqualInterval();
    // The guard keeps index 1 in range should there be fewer than two classes.
    if (classed.ClassVisible.size() > 1)
        classed.ClassVisible[1] = false;
    // fuzz_classificationparameters takes its whole input as the record, so there is no prefix
    // byte to spare.
    SaveWithDamage(QStringLiteral("classificationparameters"), QStringLiteral("classed"),
                   fuzzcheck::Written([&](QDataStream& out) { out << classed; }));
}

// Write puts a type key in front that ReadStored does not take, so the key is removed to match the
// input of fuzz_gtwellsrecord.
void GeoTrackerWells()
{
    ZGTWells defaults;
    SaveWithDamage(QStringLiteral("gtwellsrecord"), QStringLiteral("default"),
                   fuzzcheck::WithoutTypeKey(fuzzcheck::Written([&](QDataStream& out) { defaults.Write(out); })));
    ZGTWells wells;
    wells.MinLevelCount = 2;
    wells.labelField = 2;
    // The index varies the id, name, symbol and colour: the ids run from T060190 to T060192 and
    // the green part is 0, 20 and 40.
    for (int i = 0; i < 3; ++i) {
        GTWellRecord w;
        w.GlobalID = QStringLiteral("T06019%1").arg(i);
        w.WellName = QStringLiteral("MW-%1").arg(i);
        w.LevelSymbol = i;
        w.QualitySymbolColor = QColor(200, 20 * i, 40);
        wells.Wells.insert(w.GlobalID, w);
    }
    SaveWithDamage(QStringLiteral("gtwellsrecord"), QStringLiteral("wells"),
                   fuzzcheck::WithoutTypeKey(fuzzcheck::Written([&](QDataStream& out) { wells.Write(out); })));
}

// As with the GeoTracker wells, the type key is removed because fuzz_nwisrecord reads from after
// it.
void NWISWells()
{
    ZNWISWellData defaults;
    SaveWithDamage(QStringLiteral("nwisrecord"), QStringLiteral("default"),
                   fuzzcheck::WithoutTypeKey(fuzzcheck::Written([&](QDataStream& out) { defaults.Write(out); })));
    ZNWISWellData wells;
    wells.LegendVisibility = {true, false, true};
    wells.LabelMode = 2;
    for (int i = 0; i < 3; ++i) {
        NWISSite site;
        site.SiteID = QStringLiteral("38500912127550%1").arg(i);
        site.SiteName = QStringLiteral("Well %1").arg(i);
        site.Latitude = 38.8 + i * 0.01;
        site.Longitude = -121.4;
        // Only the middle site is selected, so the flag occurs both ways.
        site.Selected = i == 1;
        wells.Sites.insert(site.SiteID, site);
        // The same site goes under the same id into the collection and into its filtration
        // options.
        wells.FiltrationOptions.Sites.insert(site.SiteID, site);
    }
    SaveWithDamage(QStringLiteral("nwisrecord"), QStringLiteral("sites"),
                   fuzzcheck::WithoutTypeKey(fuzzcheck::Written([&](QDataStream& out) { wells.Write(out); })));
}

// The chart settings of the viewers, Piper layers and multi-chart windows
// after the record byte of fuzz_chartrecords.
void ChartRecords()
{
    // The leading bytes 0 to 3 below must match the cases of fuzz_chartrecords; if the cases there
    // are renumbered, these seeds would reach the wrong reader.
    const QString target = QStringLiteral("chartrecords");
    chartOptions options;
    options.title = QStringLiteral("Flow");
    options.yRangeMode = 1;
    options.majorColor = QColor(10, 20, 30);
    SaveWithDamage(target, QStringLiteral("chart-options"),
                   char(0) + fuzzcheck::Written([&](QDataStream& out) { options.Serialize(out); }), 1);
    PiperOptions piper;
    piper.showID = true;
    piper.symbolStyle = 4;
    SaveWithDamage(target, QStringLiteral("piper-options"),
                   char(1) + fuzzcheck::Written([&](QDataStream& out) { piper.Write(out); }), 1);
    QMap<QString, PiperSymbol> symbols;
    for (int i = 0; i < 3; ++i) {
        PiperSymbol symbol;
        symbol.color = QColor(40 * i, 100, 200);
        symbol.comments = QStringLiteral("sample %1").arg(i);
        symbol.symbol = i;
        symbols.insert(QStringLiteral("S-%1").arg(i), symbol);
    }
    SaveWithDamage(target, QStringLiteral("piper-symbols"),
                   char(2) + fuzzcheck::Written([&](QDataStream& out) { out << symbols; }), 1);
    QList<ComboChart> charts;
    for (int i = 0; i < 2; ++i) {
        ComboChart chart;
        chart.name = QStringLiteral("Chart %1").arg(i);
        chart.analyte = QStringLiteral("Nitrate");
        // False for the first chart and true for the second, while both carry geometry bytes.
        chart.tableGeometryPresent = i == 1;
        chart.tableGeometry = QByteArray("geometry");
        charts.append(chart);
    }
    SaveWithDamage(target, QStringLiteral("charts"),
                   char(3) + fuzzcheck::Written([&](QDataStream& out) { out << charts; }), 1);
}

// The gridded maps' cache blobs and document records after the reader
// byte of fuzz_gridpayloads.
void Grids()
{
    // The leading bytes 1 to 4 match the reader cases of fuzz_gridpayloads. Case 0, the service's
    // payload, gets no seed here.
    const QString target = QStringLiteral("gridpayloads");
    GridResult step;
    // The sum and count agree with the cells below: 1.5 + 3.0 is 4.5 over 2 cells, with -9999 left
    // out.
    step.sum = 4.5;
    step.count = 2;
    step.year = 2015;
    step.month = 3;
    step.cells = {1.5, -9999.0, 3.0};
    SaveWithDamage(target, QStringLiteral("step-blob"), char(1) + step.ToByteArray(), 1);
    NDVIResult image;
    image.sceneId = QStringLiteral("LC08_L2SP_044033_20200612");
    image.acquisitionDate = QDate(2020, 6, 12);
    image.values = {2500.0, -9999.0, 4100.0, 3900.0};
    // Called once the values are in place, since the statistics are worked out from them.
    image.ComputeStatistics();
    SaveWithDamage(target, QStringLiteral("image-blob"), char(2) + image.ToByteArray(), 1);
    GridData grid;
    // Two columns by two rows, so the sums and counts set below hold four entries each.
    grid.ResetForBlock(-121.5, 38.0, 0.04, 2, 2);
    grid.unitAbbreviation = QStringLiteral("mm");
    grid.cellSums = {1.0, 2.0, 3.0, 4.0};
    grid.cellCounts = {1, 1, 1, 1};
    // The list holds pointers, so it gets a heap copy and not the address of the local step.
    grid.results.append(new GridResult(step));
    SaveWithDamage(target, QStringLiteral("grid-record"),
                   char(3) + fuzzcheck::Written([&](QDataStream& out) { out << grid; }), 1);
    // Reuses the grid's list, so this record holds the one step added above.
    SaveWithDamage(target, QStringLiteral("step-records"),
                   char(4) + fuzzcheck::Written([&](QDataStream& out) { out << grid.results; }), 1);
}

// A cache blob's list after the kind byte of fuzz_payloadrecords.
template <typename Record>
void CacheList(int kind, const QString& name, QList<Record> records)
{
    // The list is written by RecordStreams, whose ReadList is what ReadCache in
    // fuzz_payloadrecords tries first.
    const QByteArray list = fuzzcheck::Written([&](QDataStream& out) { RecordStreams::WriteList(out, records); });
    SaveWithDamage(QStringLiteral("payloadrecords"), QStringLiteral("cache-%1").arg(name), char(kind) + list, 1);
}

// The kinds 10 to 15 are the cache cases of fuzz_payloadrecords, which takes the byte modulo 16; a
// kind of 16 would wrap to 0 and pick a payload reader. Each list holds a filled record and then a
// default one, so a reader has to find where the second begins.
void CacheLists()
{
    GWQRecord q;
    q.RecordId = 4;
    q.Result = 7.25;
    q.QText1 = QStringLiteral("mg/l");
    CacheList(10, QStringLiteral("gwq"), QList<GWQRecord>{q, GWQRecord()});
    FlowRecord f;
    f.FlowValue = 12.5;
    // Text beyond ASCII, so the seed also covers characters that take more than one byte in UTF-8.
    f.Comments = QStringLiteral("R\u00edo Fr\u00edo");
    CacheList(11, QStringLiteral("flow"), QList<FlowRecord>{f, FlowRecord()});
    GWLElevationRecord l;
    l.Depth = 22.5;
    l.AuxText1 = QStringLiteral("a");
    CacheList(12, QStringLiteral("levels"), QList<GWLElevationRecord>{l, GWLElevationRecord()});
    GWProductionRecord p;
    p.Volume = 1000;
    p.Text = QStringLiteral("metered");
    CacheList(13, QStringLiteral("production"), QList<GWProductionRecord>{p, GWProductionRecord()});
    CDTimeSeriesRecord c;
    c.Value = 0.25;
    c.MeasurementFlag = "A";
    CacheList(14, QStringLiteral("climate"), QList<CDTimeSeriesRecord>{c, CDTimeSeriesRecord()});
    SWQRecord s;
    s.Result = 3.5;
    s.DocNo = QStringLiteral("doc");
    CacheList(15, QStringLiteral("swq"), QList<SWQRecord>{s, SWQRecord()});
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Must come before the application is built, which is when Qt chooses its platform. The last
    // argument 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // Needed before the calls below, which all write under this folder. A relative path is taken
    // from the working folder.
    g_root = QString::fromLocal8Bit(argv[1]);
    Classification();
    GeoTrackerWells();
    NWISWells();
    Grids();
    ChartRecords();
    CacheLists();
    return 0;
}
