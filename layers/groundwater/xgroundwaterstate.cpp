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

QString XGroundwaterState::SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                        const QString& selectedFilter)
{
    const XSiteCollectionState& shared = *this;
    return shared.SaveFileName(parent, caption, filter, selectedFilter);
}

bool XGroundwaterState::OpenUrl(const QUrl& url)
{
    const XSiteCollectionState& shared = *this;
    return shared.OpenUrl(url);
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
