#pragma once
// What the workbook benchmarks share: the plain side's libxlsxwriter
// workbook, its temporary files kept where the program keeps its own, and the
// size of the file each side wrote.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <xlsxwriter.h>

namespace qmxbench {

// The plain side's workbooks, their library's temporary files in the
// program's temporary folder, as ours keeps them.
struct PlainBook
{
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    lxw_workbook* New(const QByteArray& path)
    {
        options.tmpdir = tmpdir.data();
        return workbook_new_opt(path.constData(), &options);
    }
};

// The size of the file a side wrote, as its "bytes" counter (ours packs its
// sheets at the fastest deflate level, the library at its default, so the
// files differ in size); an error when there is none.
inline bool CountBytes(benchmark::State& state, const QString& path)
{
    if (state.error_occurred())
        return false;
    const qint64 bytes = QFileInfo(path).size();
    state.counters["bytes"] = double(bytes);
    if (bytes > 0)
        return true;
    state.SkipWithError("no workbook was written");
    return false;
}

} // namespace qmxbench
