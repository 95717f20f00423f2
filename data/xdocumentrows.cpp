/*
 * Supplies row-by-row fallbacks for the batch writes, built on the virtual WriteBlob, and holds
 * the process-wide pointer to the installed rows.
 */
#include "data/xdocumentrows.h"

#include "data/xutility.h"

#include <atomic>

namespace {
// Not owned: nothing here deletes the rows it points to.
std::atomic<XDocumentRows*> gInstalled{nullptr};
}

XDocumentRows::~XDocumentRows() = default;

// The packing goes unused, since WriteBlob takes none.
bool XDocumentRows::WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                               XGzipCodec::Packing)
{
    for (const auto& row : rows) {
        if (!WriteBlob(row.first, row.second, table))
            return false;
    }
    return true;
}

bool XDocumentRows::WritePackedBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table)
{
    for (const auto& row : rows) {
        // An empty result alone is ambiguous, so the packed bytes decide whether it is a failure.
        const QByteArray data = XUtility::BoundedUncompress(row.second);
        // Only an empty blob unpacks to nothing: its packing is four zero bytes.
        if (data.isEmpty() && row.second != QByteArray(4, '\0'))
            return false;
        if (!WriteBlob(row.first, data, table))
            return false;
    }
    return true;
}

XDocumentRows* XDocumentRows::Installed()
{
    return gInstalled.load();
}

XDocumentRows* XDocumentRows::Install(XDocumentRows* rows)
{
    // One atomic step, so concurrent callers each get back exactly the pointer they replaced.
    return gInstalled.exchange(rows);
}
