/*
 * Keeps the process-wide state behind Current and Install, and turns tab-separated query rows into
 * sites with map positions. The destructor withdraws the object from the file-local holder, so
 * code that installs a state does not also have to unregister it before destroying it.
 */
#include "layers/piper/xpiperstiffstate.h"

#include "data/xinstalledstate.h"
#include "data/xutility.h"
#include "service/xutility_service.h"

namespace {
XInstalledState<XPiperStiffState> g_installed;
} // namespace

XPiperStiffState::XPiperStiffState() = default;

XPiperStiffState::~XPiperStiffState()
{
    g_installed.Forget(this);
}

void XPiperStiffState::DefaultSpan(QDateTime* start, QDateTime* end) const
{
    if (CurrentTimePeriod(start, end))
        return;
    *start = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    *end = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
}

bool XPiperStiffState::ReadSiteRow(const QString& row, const ZPolygon2D& area, SiteRow* site)
{
    const QStringList fields = row.split(QLatin1Char('\t'));
    bool lonOk = false, latOk = false;
    // A row with too few fields yields an empty string here, whose conversion fails, so it is
    // rejected instead of being placed at 0, 0.
    site->longitude = fields.value(2).toDouble(&lonOk);
    site->latitude = fields.value(3).toDouble(&latOk);
    if (!lonOk || !latOk)
        return false;
    const QString datum = QStringLiteral("WGE");
    if (XUtility::GeodeticToMap(site->latitude, site->longitude, datum, site->x, site->y, datum) != 0)
        return false;
    if (area.vertices.size() > 2 && !XUtility::IsPointInPolygon(area, ZPoint2D(site->x, site->y)))
        return false;
    // Filled last: after a false return the site may hold coordinates but no id, so callers must
    // discard it.
    site->id = fields.value(0).trimmed();
    site->name = fields.value(1);
    return true;
}

XPiperStiffState& XPiperStiffState::Current()
{
    return g_installed.Current();
}

XPiperStiffState* XPiperStiffState::Install(XPiperStiffState* state)
{
    return g_installed.Install(state);
}
