// The documents viewer's table built for 10,000 files in 50 types (header
// rows spanning the row with their indicators, four cells per file, rows
// of 26 pixels), against filling a plain QTableWidget with the same cells in
// the same order. Goal: at most 2 times the plain fill, linear in files (the
// build of 20,000 files is printed beside it).
#include "qmxbench.h"

#include "layers/library/xfileviewerdialog.h"
#include "service/dbreferencefiletable.h"
#include "tree/xpropertytablewidget.h"

#include <QApplication>
#include <QPixmap>
#include <QTableWidget>

namespace {

const int kTypes = qmxbench::Size(50, 10);

// ids and names run in parallel: names[t] is the title of the type whose id is ids[t]. A file
// refers to its type by the number, not by the index.
struct Library
{
    QStringList ids, names;
    QVector<ZReferenceFile> files;
};

Library MakeLibrary(int fileCount)
{
    Library l;
    for (int t = 0; t < kTypes; ++t) {
        l.ids << QString::number(100 + t);
        l.names << QStringLiteral("Type %1").arg(t);
    }
    l.files.resize(fileCount);
    for (int i = 0; i < fileCount; ++i) {
        ZReferenceFile& f = l.files[i];
        // Neighbouring files get different types (100, 107, 114, ...), so the rows must be grouped
        // by type, not just copied in order. As 7 shares no factor with 50 or 10, the files spread
        // evenly: 10,000 files in 50 types give 200 each. A type count divisible by 7 would leave
        // types empty.
        f.FileTypeID = 100 + (i * 7) % kTypes;
        f.originalFilename = QStringLiteral("Document %1.pdf").arg(i);
        f.fileSize = qint64(i) * 977 % 5000000;
        f.description = QStringLiteral("Description of document %1").arg(i);
        f.path = QStringLiteral("documents/document_%1.pdf").arg(i);
    }
    return l;
}

void BM_OursBuildTable(benchmark::State& state)
{
    const Library library = MakeLibrary(int(state.range(0)));
    // Carried out of the loop because each table dies with its iteration; building and destroying
    // it are both timed, as on the plain side.
    int rows = 0;
    for (auto _ : state) {
        XPropertyTableWidget table(nullptr);
        table.setColumnCount(XFileViewerDialog::ColumnCount);
        QVector<char> open;
        QVector<int> headers;
        XFileViewerDialog::BuildRows(&table, library.ids, library.names, library.files, {}, &open, &headers);
        rows = table.rowCount();
    }
    if (rows != kTypes + library.files.size())
        state.SkipWithError("the viewer's table does not hold a row per type and per file");
    state.SetComplexityN(state.range(0));
}

void BM_PlainFillTable(benchmark::State& state)
{
    const Library library = MakeLibrary(int(state.range(0)));
    // The rows' order worked out beforehand: the plain fill only fills.
    QVector<QVector<const ZReferenceFile*>> ofType(kTypes);
    // Keeps pointers into library.files, which is const and outlives the loop. indexOf gives -1
    // for an unknown id, so every FileTypeID must come from library.ids, as MakeLibrary ensures.
    for (const ZReferenceFile& f : library.files)
        ofType[library.ids.indexOf(QString::number(f.FileTypeID))].append(&f);
    int rows = 0;
    for (auto _ : state) {
        QTableWidget table;
        table.setColumnCount(XFileViewerDialog::ColumnCount);
        // The full row count is set first because rows are then filled by index; growing the table
        // row by row would add work to the plain side.
        table.setRowCount(kTypes + library.files.size());
        const QPixmap open(QStringLiteral(":/images/IndicatorOpen.png"));
        const QPixmap nothing(QStringLiteral(":/images/IndicatorNothing.png"));
        // Next row to fill, over headers and files alike: with 200 files per type, type 0 has its
        // header at row 0 and type 1 at row 201.
        int r = 0;
        for (int t = 0; t < kTypes; ++t) {
            table.setSpan(r, 0, 1, XFileViewerDialog::ColumnCount);
            auto* header = new QTableWidgetItem(library.names.at(t));
            header->setData(Qt::DecorationRole, open);
            table.setItem(r++, 0, header);
            for (const ZReferenceFile* file : ofType.at(t)) {
                const ZReferenceFile& f = *file;
                auto* name = new QTableWidgetItem(f.originalFilename);
                name->setData(Qt::DecorationRole, nothing);
                table.setItem(r, 0, name);
                // Whole kilobytes, rounded down: 977 bytes show as 0 KB.
                table.setItem(r, 1, new QTableWidgetItem(QStringLiteral("%1 KB").arg(f.fileSize / 1024)));
                table.setItem(r, 2, new QTableWidgetItem(f.description));
                table.setItem(r, 3, new QTableWidgetItem(f.path));
                table.setRowHeight(r, 26);
                ++r;
            }
        }
        rows = r;
    }
    if (rows != kTypes + library.files.size())
        state.SkipWithError("the plain fill lost rows");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_OursBuildTable)->Arg(qmxbench::Size(10000, 500))->Apply(qmxbench::LargerArgs<20000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFillTable)->Arg(qmxbench::Size(10000, 500))->Apply(qmxbench::LargerArgs<20000>)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Widgets without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Google Benchmark names a run by function and argument, as in BM_OursBuildTable/10000, so
    // this size must match the one given to Arg above.
    const std::string size = std::to_string(qmxbench::Size(10000, 500));
    qmxbench::ComparePair("BM_OursBuildTable/" + size, "BM_PlainFillTable/" + size);
    qmxbench::ComparePair("BM_OursBuildTable/20000", "BM_PlainFillTable/20000");
    return qmxbench::Main(argc, argv);
}
