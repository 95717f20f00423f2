/*
 * Default answers to what the base maps ask of the application, drawn from the settings, the
 * application's name and folder, the map state and the service context, or fixed as "none".
 * Callers go through Current(), and Install() swaps the object behind it, so a derived state
 * replaces these answers without the callers changing.
 */
#include "layers/basemaps/xbasemapsstate.h"

#include "data/xinstalledstate.h"
#include "data/xsettings.h"
#include "map/xmapstate.h"

#include "service/xservicecontext.h"

#include <QCoreApplication>

namespace {
XInstalledState<XBaseMapsState> g_installed;
} // namespace

XBaseMapsState::XBaseMapsState() = default;

XBaseMapsState::~XBaseMapsState() = default;

bool XBaseMapsState::IsOnline() const
{
    return OnlineAfterSetting(true);
}

QString XBaseMapsState::AerialTileStorePath() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data.db");
}

DataServiceAccount XBaseMapsState::ServiceAccount() const
{
    return XServiceContext::Current().Account();
}

bool XBaseMapsState::StopLoading() const
{
    return false;
}

ObjectStore* XBaseMapsState::CacheStore() const
{
    return nullptr;
}

QList<OSMData> XBaseMapsState::ProjectBaseMaps() const
{
    return {};
}

bool XBaseMapsState::ViewBounds(double& x0, double& y0, double& x1, double& y1) const
{
    return XMapState::Get()->GetViewBounds(x0, y0, x1, y1, true);
}

bool XBaseMapsState::ViewWidths(int*, double*) const
{
    // Neither pointer is written, so a caller must test the result before it reads the widths.
    return false;
}

QByteArray XBaseMapsState::UserAgent() const
{
    return QStringLiteral("%1 %2")
        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
        .toLatin1();
}

QString XBaseMapsState::OpenStreetMapTileDomain() const
{
    return XSettings::Value(QStringLiteral("BaseMaps/OpenStreetMapTileDomain")).toString();
}

int XBaseMapsState::TileTimeout() const
{
    return XSettings::Value(QStringLiteral("BaseMaps/TileTimeout")).toInt();
}

int XBaseMapsState::OfflineAccountId() const
{
    // Text that is no number converts to 0, which allows nobody.
    return XSettings::Value(QStringLiteral("BaseMaps/OfflineAccount")).toInt();
}

bool XBaseMapsState::OnlineAfterSetting(bool detected)
{
    // Case and outer blanks don't count, so " Off " forces offline. Other text, empty included,
    // leaves the detected value; as IsOnline passes true, only "off" makes the default state
    // offline.
    const QString forced = XSettings::Value(QStringLiteral("Network/Online")).toString().trimmed().toLower();
    if (forced == QLatin1String("on"))
        return true;
    if (forced == QLatin1String("off"))
        return false;
    return detected;
}

XBaseMapsState& XBaseMapsState::Current()
{
    return g_installed.Current();
}

XBaseMapsState* XBaseMapsState::Install(XBaseMapsState* state)
{
    return g_installed.Install(state);
}
