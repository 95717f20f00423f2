#include "layers/groundwater/xgroundwaterstate.h"

#include <QUrl>

namespace {
XGroundwaterState*& Installed()
{
    static XGroundwaterState* state = nullptr;
    return state;
}
} // namespace

XGroundwaterState::XGroundwaterState() = default;
XGroundwaterState::~XGroundwaterState()
{
    if (Installed() == this)
        Installed() = nullptr;
}

QString XGroundwaterState::Name(List list, const QString& code) const
{
    if (list < 0 || list >= ListCount)
        return QString();
    return lists[list].value(code);
}

QList<QString> XGroundwaterState::Codes(List list) const
{
    if (list < 0 || list >= ListCount)
        return {};
    return lists[list].keys();
}

XGroundwaterState& XGroundwaterState::Current()
{
    static XGroundwaterState fallback;
    XGroundwaterState* state = Installed();
    return state ? *state : fallback;
}

XGroundwaterState* XGroundwaterState::Install(XGroundwaterState* state)
{
    XGroundwaterState* previous = Installed();
    Installed() = state;
    return previous;
}
