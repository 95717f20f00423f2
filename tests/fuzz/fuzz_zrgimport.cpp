// libFuzzer entry point over the rectilinear grid text import: the input is
// the file. The document's raster rows are kept in memory here. An import
// either succeeds with a consistent grid (a width per column, a height per
// row, a cell sum per cell, every step of ncols x nrows cells) or refuses
// the file with its line-numbered message and keeps no step.
#include "data/xdocumentrows.h"
#include "data/xmessagesink.h"
#include "layers/grids/zrg.h"

#include "fuzzinput.h"
#include "fuzzcheck.h"

#include <QMap>

#include <cstdint>
#include <cstdlib>

using fuzzcheck::Check;

namespace {

class MemoryRows : public XDocumentRows
{
public:
    void PruneRasterRows(const QString&, const QDate&, const QDate&) override {}
    void DropRasterRows(const QString& guid) override
    {
        for (auto it = blobs.begin(); it != blobs.end();)
            it = it.key().contains(guid) ? blobs.erase(it) : std::next(it);
    }
    bool RasterDateRange(const QString&, QDate&, QDate&) override { return false; }
    QStringList RasterKeys(const QString& guid) override { return blobs.keys().filter(guid); }
    bool ReadBlob(const QString& key, QByteArray& data, const QString&) override
    {
        data = blobs.value(key);
        return blobs.contains(key);
    }
    bool WriteBlob(const QString& key, const QByteArray& data, const QString&) override
    {
        // A cap on what one input may keep, as a document's disk would.
        if (bytes + data.size() > (qint64(64) << 20))
            return false;
        bytes += data.size();
        blobs.insert(key, data);
        return true;
    }
    QMap<QString, QByteArray> blobs;
    qint64 bytes = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteInput(data, size, ".txt");
    if (path.empty())
        return 0;
    MemoryRows rows;
    XDocumentRows* previousRows = XDocumentRows::Install(&rows);
    QStringList shown;
    XMessageSink::Handler previous =
        XMessageSink::SetHandler([&shown](XMessageSink::Kind, const QString&, const QString& text) { shown << text; });
    {
        ZRG rg;
        const bool imported = rg.ImportGridFile(QString::fromStdString(path));
        if (imported) {
            const GridData& g = rg.grid;
            Check(g.ncols > 0 && g.nrows > 0);
            Check(rg.dx.size() == g.ncols && rg.dy.size() == g.nrows);
            Check(g.cellSums.size() == g.ncols * g.nrows && g.cellCounts.size() == g.cellSums.size());
            Check(qint64(g.ncols) * g.nrows <= qint64(size));
            for (auto it = rows.blobs.cbegin(); it != rows.blobs.cend(); ++it)
                Check(GridResult(it.value()).cells.size() == g.ncols * g.nrows);
            Check(shown.isEmpty());
        } else {
            Check(rows.blobs.isEmpty());
            Check(shown.size() == 1 && (shown.first().contains(QLatin1String("line number")) ||
                                        shown.first().startsWith(QLatin1String("Could not open"))));
        }
    }
    XMessageSink::SetHandler(previous);
    XDocumentRows::Install(previousRows);
    return 0;
}
