#include "data/xdocumentrows.h"

#include <atomic>

namespace {
std::atomic<XDocumentRows*> gInstalled{nullptr};
}

XDocumentRows::~XDocumentRows() = default;

XDocumentRows* XDocumentRows::Installed()
{
    return gInstalled.load();
}

XDocumentRows* XDocumentRows::Install(XDocumentRows* rows)
{
    return gInstalled.exchange(rows);
}
