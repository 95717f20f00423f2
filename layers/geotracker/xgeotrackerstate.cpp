#include "layers/geotracker/xgeotrackerstate.h"

#include "data/xinstalledstate.h"
#include "data/xsettings.h"

#include <QUrl>

namespace {
XInstalledState<XGeoTrackerState> g_installed;

QString AddressKey(XGeoTrackerState::Register which)
{
    return which == XGeoTrackerState::EnviroStor ? QStringLiteral("EnviroStor/ReportAddress")
                                                 : QStringLiteral("GeoTracker/ReportAddress");
}

// Scheme and host (and a port) only: a path, query, fragment or user in the
// setting would change where the site's link leads.
bool IsPlainAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    return url.path().isEmpty() || url.path() == QLatin1String("/");
}
} // namespace

XGeoTrackerState::XGeoTrackerState() = default;

XGeoTrackerState::~XGeoTrackerState()
{
    g_installed.Forget(this);
}

QString XGeoTrackerState::ReportAddress(Register which) const
{
    const QString key = AddressKey(which);
    QString address = XSettings::Value(key).toString().trimmed();
    if (!IsPlainAddress(address))
        address = XSettings::Default(key).toString();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString XGeoTrackerState::ProfileLink(Register which, const QString& globalId) const
{
    const QString path = which == EnviroStor ? QStringLiteral("/public/profile_report.asp?global_id=")
                                             : QStringLiteral("/profile_report.asp?global_id=");
    // Fully encoded, so that an id can add no parameter or path of its own.
    return ReportAddress(which) + path + QString::fromLatin1(QUrl::toPercentEncoding(globalId));
}

XGeoTrackerState& XGeoTrackerState::Current()
{
    return g_installed.Current();
}

XGeoTrackerState* XGeoTrackerState::Install(XGeoTrackerState* state)
{
    return g_installed.Install(state);
}
