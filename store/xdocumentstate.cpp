#include "store/xdocumentstate.h"

namespace {
std::atomic<XDocumentState*> gInstalled{nullptr};
}

XDocumentState::XDocumentState() = default;
XDocumentState::~XDocumentState()
{
    // A state that goes away is never left installed.
    XDocumentState* self = this;
    gInstalled.compare_exchange_strong(self, nullptr);
}

QString XDocumentState::GlobalDataVersion()
{
    return QStringLiteral("1.25");
}

XDocumentState* XDocumentState::Installed()
{
    return gInstalled.load();
}

XDocumentState* XDocumentState::Install(XDocumentState* state)
{
    return gInstalled.exchange(state);
}
