/*
 * Supplies the default answers of the places state: symbols from the lists AddSymbol fills,
 * geocoding settings read from XSettings at each call, and one installed or default instance
 * shared through Current.
 */
#include "layers/places/xplacesstate.h"

#include "data/xinstalledstate.h"
#include "data/xsettings.h"
#include "data/xutility.h"

#include <QFileInfo>

namespace {
XInstalledState<XPlacesState> g_installed;
} // namespace

XPlacesState::XPlacesState() = default;

XPlacesState::~XPlacesState() = default;

QMap<QString, QString> XPlacesState::SymbolPathsByFileName() const
{
    QMap<QString, QString> paths;
    // Of two paths with the same file name the later one wins.
    for (const QString& path : SymbolPaths())
        paths.insert(QFileInfo(path).fileName(), path);
    return paths;
}

void XPlacesState::AddSymbol(const QString& name, const QString& path)
{
    symbolNames.append(name);
    symbolPaths.append(path);
    // A file that cannot be loaded adds a null image, which keeps the three lists in step.
    symbolImages.append(QImage(path));
}

QString XPlacesState::GeocodingHost() const
{
    return XSettings::Value(QStringLiteral("Geocoding/FallbackHost")).toString();
}

QString XPlacesState::GeocodingKey() const
{
    return XSettings::Value(QStringLiteral("Geocoding/FallbackKey")).toString();
}

void XPlacesState::Wait(int milliseconds) const
{
    XUtility::Wait(milliseconds);
}

XPlacesState& XPlacesState::Current()
{
    return g_installed.Current();
}

XPlacesState* XPlacesState::Install(XPlacesState* state)
{
    return g_installed.Install(state);
}
