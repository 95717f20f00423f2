/*
 * Builds and checks the addresses of site profile pages, fetches GeoTracker site details, and
 * keeps the installed state that Current() answers with. ProfileLink joins the configured address,
 * the register's path and the encoded id; CheckedUrl is the separate test of an address before it
 * is opened.
 */
#include "layers/geotracker/xgeotrackerstate.h"

#include "data/xinstalledstate.h"
#include "service/xservicecall.h"
#include "service/xwebclient.h"

#include <QUrl>

namespace {
XInstalledState<XGeoTrackerState> g_installed;

QString AddressKey(XGeoTrackerState::Register which)
{
    return which == XGeoTrackerState::EnviroStor ? QStringLiteral("EnviroStor/ReportAddress")
                                                 : QStringLiteral("GeoTracker/ReportAddress");
}

} // namespace

XGeoTrackerState::XGeoTrackerState() = default;

XGeoTrackerState::~XGeoTrackerState()
{
    // Takes this state out of the holder, so that Current() does not go on answering with a
    // destroyed object.
    g_installed.Forget(this);
}

QString XGeoTrackerState::ReportAddress(Register which) const
{
    return XWebClient::SettingAddress(AddressKey(which));
}

QString XGeoTrackerState::ProfileLink(Register which, const QString& globalId) const
{
    // For example, the id "A&b=1" becomes "A%26b%3D1" and stays one value of global_id.
    const QString path = which == EnviroStor ? QStringLiteral("/public/profile_report.asp?global_id=")
                                             : QStringLiteral("/profile_report.asp?global_id=");
    // Fully encoded, so that an id can add no parameter or path of its own.
    return ReportAddress(which) + path + QString::fromLatin1(QUrl::toPercentEncoding(globalId));
}

QUrl XGeoTrackerState::CheckedUrl(const QString& address)
{
    const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A valid URL may still lack a host, as "http:/path" does, so the host is tested on its own.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

bool XGeoTrackerState::SiteDetails(int siteID, GeoTrackerSiteDetails* details) const
{
    XServiceCall call;
    // The null test comes first, so without a client the call is not tried and the answer is
    // false.
    return call.Client()
           && GetGeoTrackerSiteDetails3(*call.Client(), call.Account(), siteID, details) == DataServiceClient::Outcome::Ok;
}

XGeoTrackerState& XGeoTrackerState::Current()
{
    return g_installed.Current();
}

XGeoTrackerState* XGeoTrackerState::Install(XGeoTrackerState* state)
{
    return g_installed.Install(state);
}
