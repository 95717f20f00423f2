#include "data/xdocumentrows.h"

#include <atomic>

namespace {
std::atomic<XDocumentRows*> gInstalled{nullptr};
}

XDocumentRows::~XDocumentRows() = default;

bool XDocumentRows::WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                               XGzipCodec::Packing)
{
    for (const auto& row : rows) {
        if (!WriteBlob(row.first, row.second, table))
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
    return gInstalled.exchange(rows);
}
