#include "data/xsettings.h"

#include "data/xservicedefaults.h"

#include <QDir>
#include <QHash>
#include <QSettings>

namespace {
// Defaults of the keys that stand in place of values the program must not
// carry as literals in its code. Each entry says what the key holds.
const QHash<QString, QVariant>& Defaults()
{
    static const QHash<QString, QVariant> defaults = {
        // -- data service
        // Where the data service listens when a client has no endpoint of its
        // own (file downloads, reports and aerial tiles use the version file's).
        {QStringLiteral("Service/Endpoint"),
         QString::fromLatin1(XServiceDefaults::Endpoint)},
        // The service's "ns1" namespace; the SOAP actions are built on it.
        {QStringLiteral("Service/Namespace"), QStringLiteral("http://www.quillmere.example/QMServer")},
        // The data-service account every request carries (not the user's own).
        {QStringLiteral("Service/UserName"), QString::fromLatin1(XServiceDefaults::ServiceUserName)},
        {QStringLiteral("Service/Password"), QString::fromLatin1(XServiceDefaults::ServicePassword)},
        // Time-outs of every service call, in milliseconds (0: none).
        {QStringLiteral("Service/ConnectTimeout"), 10000},
        {QStringLiteral("Service/SendTimeout"), 30000},
        {QStringLiteral("Service/ReceiveTimeout"), 120000},
        // The longest one user action (a chart window, a viewer, a report)
        // waits on a service that does not answer, in milliseconds, over all
        // its calls and the pauses between their tries, however many sites
        // it fetches.
        {QStringLiteral("Service/OutageWait"), 5000},

        // -- scrambling of SQL text and credentials
        // Pass phrase shared with the data service; both sides must agree.
        {QStringLiteral("Security/PassPhrase"), QString::fromLatin1(XServiceDefaults::PassPhrase)},

        // -- service SQL and the run-time log
        // Time-out of each run-time log call, in milliseconds: an entry must
        // not hold up the action it records when the service hangs.
        {QStringLiteral("Service/LogTimeout"), 3000},
        // The web geocoder's account when the data service cannot be asked:
        // the Bing Maps REST host and an access key (none is built in).
        {QStringLiteral("Geocoding/FallbackHost"), QStringLiteral("dev.virtualearth.net")},
        {QStringLiteral("Geocoding/FallbackKey"), QString()},
        // The geocoder whose XML replies use "status", "formatted_address",
        // "lat" and "lng"; any other host answers in the second dialect.
        {QStringLiteral("Geocoding/GoogleHost"), QStringLiteral("maps.googleapis.com")},
        // Both services answer over HTTPS; "http" only for a local stand-in.
        {QStringLiteral("Geocoding/Scheme"), QStringLiteral("https")},
        // Users of this organisation start the find-well tool on the first
        // alias source; 0 is none.
        {QStringLiteral("FindWell/AliasFirstOrganization"), 0},
        // The Google geocoding host; the fallback host above is Bing Maps'.

        // -- web services
        // The ground-elevation services under the pointer and along cross
        // sections: scheme and host of each, the path of its requests, the
        // MapQuest application key (none is built in), and the time-outs
        // after which a service that has not answered is no longer asked.
        // Whether the pointer's position may be sent to the elevation services
        // at all; the user switches the lookup off here.
        {QStringLiteral("Elevation/LookupEnabled"), true},
        {QStringLiteral("Elevation/NationalMapAddress"), QStringLiteral("https://epqs.nationalmap.gov")},
        {QStringLiteral("Elevation/NationalMapPath"), QStringLiteral("/epqs/pqs.php")},
        {QStringLiteral("Elevation/GoogleAddress"), QStringLiteral("https://maps.googleapis.com")},
        {QStringLiteral("Elevation/GooglePath"), QStringLiteral("/maps/api/elevation/xml")},
        {QStringLiteral("Elevation/MapQuestAddress"), QStringLiteral("https://open.mapquestapi.com")},
        {QStringLiteral("Elevation/MapQuestPath"), QStringLiteral("/elevation/v1/profile")},
        {QStringLiteral("Elevation/MapQuestKey"), QString()},
        {QStringLiteral("Elevation/NationalMapPointTimeout"), 55000},
        {QStringLiteral("Elevation/RequestTimeout"), 5000},
        {QStringLiteral("Elevation/ProfileTimeout"), 55000},
        {QStringLiteral("CrossSection/ProfileWaitLimit"), 60000},
        // The NWIS water services (daily values, groundwater levels, site
        // lists): scheme and host, how long one request may take in all
        // (milliseconds), the largest reply read (bytes) and how many
        // requests are sent at once.
        {QStringLiteral("NWIS/WaterServicesAddress"), QStringLiteral("https://waterservices.usgs.gov")},
        {QStringLiteral("NWIS/RequestTimeout"), 60000},
        {QStringLiteral("NWIS/ReplySizeLimit"), 256 * 1024 * 1024},
        {QStringLiteral("NWIS/RequestsInFlight"), 4},
        // The sites' inventory pages (the shapefile export's links).
        {QStringLiteral("NWIS/InventoryAddress"), QStringLiteral("https://waterdata.usgs.gov")},
        // The public cleanup-site registers' profile pages: scheme and host.
        {QStringLiteral("EnviroStor/ReportAddress"), QStringLiteral("https://www.envirostor.dtsc.ca.gov")},
        {QStringLiteral("GeoTracker/ReportAddress"), QStringLiteral("https://geotracker.waterboards.ca.gov")},
        // Whether the computer counts as online: "auto" keeps what the
        // network check finds, "on" and "off" force it (the check misjudges
        // some headless and container hosts). Tile requests, the offline
        // tile lookup, tile expiry and the tile table's trimming follow it.
        {QStringLiteral("Network/Online"), QStringLiteral("auto")},
        // The web tile servers: the domain of the OpenStreetMap project's
        // tile servers, the only ones told the program's name and version
        // (User-Agent, compared case-sensitively), and how long one tile
        // request may take, in milliseconds, before it is given up.
        {QStringLiteral("BaseMaps/OpenStreetMapTileDomain"), QStringLiteral("tile.openstreetmap.org")},
        {QStringLiteral("BaseMaps/TileTimeout"), 15000},
        // The most tiles one "Store Tiles for Offline Use" may ask of a tile
        // server (whose usage policy may forbid bulk downloads).
        {QStringLiteral("BaseMaps/OfflineTileLimit"), 10000},
        // The one account (a user id) offered "Store Tiles for Offline Use";
        // 0 offers it to nobody.
        {QStringLiteral("BaseMaps/OfflineAccount"), 0},

        // The Water Quality Portal: its scheme and host, how long one request
        // may stay silent (milliseconds), the largest zipped reply and the
        // most its first entry may inflate to (bytes), the most strips one
        // site search may ask for, and how many requests are out at once.
        {QStringLiteral("WQP/Address"), QStringLiteral("https://www.waterqualitydata.us")},
        {QStringLiteral("WQP/Timeout"), 60000},
        {QStringLiteral("WQP/ReplyLimit"), 268435456},
        {QStringLiteral("WQP/EntryLimit"), 1073741824},
        {QStringLiteral("WQP/StripLimit"), 2000},
        {QStringLiteral("WQP/RequestsInFlight"), 6},

        // -- start-up and updates
        // The maker's name and web address given to the application object.
        {QStringLiteral("Application/OrganizationName"), QStringLiteral("Quillmere Software")},
        {QStringLiteral("Application/OrganizationDomain"), QStringLiteral("quillmere.example")},
        // Whom the connection failure message asks the user to write to.
        {QStringLiteral("Support/Email"), QStringLiteral("support@quillmere.example")},
        // The web server holding the setup programs (".../QMXSetup/qmx64_5.4.5.exe").
        {QStringLiteral("Update/SetupBaseAddress"), QStringLiteral("https://www.quillmere.example")},
        // The host of the release-notes link in the update notice.
        {QStringLiteral("Update/ReleaseNotesHost"), QStringLiteral("https://www.quillmere.example")},
        // The publisher's public key (PEM) that a setup program's detached
        // signature must verify against; relative to the program's folder.
        {QStringLiteral("Update/PublisherKeyFile"), QStringLiteral("publisher.pem")},

        // -- documents
        // Whom the refusal of a document of another project asks the user to contact.
        {QStringLiteral("Document/SupportContact"), QStringLiteral("the database administrator")},
    };
    return defaults;
}
} // namespace

QString XSettings::FolderPath()
{
    return QDir::homePath() + QStringLiteral("/Quillmere");
}

QString XSettings::FilePath()
{
    return FolderPath() + QStringLiteral("/QuillmereExplorer.ini");
}

QVariant XSettings::Value(const QString& key)
{
    // A run of the program may be pointed elsewhere without touching the
    // user's file (scripts/run.sh points the public services at their local
    // stand-ins): QMX_SETTING_NWIS_WaterServicesAddress for
    // "NWIS/WaterServicesAddress".
    const QByteArray variable = "QMX_SETTING_" + key.toLatin1().replace('/', '_');
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    QSettings settings(FilePath(), QSettings::IniFormat);
    if (settings.contains(key))
        return settings.value(key);
    return Default(key);
}

void XSettings::SetValue(const QString& key, const QVariant& value)
{
    QDir().mkpath(FolderPath());
    QSettings settings(FilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QVariant XSettings::Default(const QString& key)
{
    return Defaults().value(key);
}
