/*
 * Finds the wells and stations that have a sample with the required analytes within the layer's
 * box and period, and keeps them with the layer's settings. LoadData picks the queries by data
 * type, and LoadSites sends each one, filters its rows by the area and adds them to the one map of
 * sites. Selection, labels and type lookups then work on that map. Write and Read are a matched
 * pair: a field added to or moved in one must change in the other at the same place.
 */
#include "layers/piper/zpiper.h"

#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "data/zpolygon2dstream.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/wellaccessconditions.h"

#include <QDataStream>
#include <QDebug>

#include <exception>

ZPiper::ZPiper()
{
    typeKey = name = typeName = QStringLiteral("Piper Diagram");
    classTag.clear();
    version = QStringLiteral("1.00");
    opacity = 95;
    pickable = true;
    // Taken once at construction; a later change of the current period does not move this layer's
    // span.
    XPiperStiffState::Current().DefaultSpan(&startTime, &endTime);
}

ZPiper::~ZPiper() = default;

QString ZPiper::SiteLimitWarning()
{
    return QStringLiteral("More than 20000 sites are found. Only the top 20000 sites are displayed.");
}

void ZPiper::Write(QDataStream& out)
{
    // Set again before writing because the record is written in this layout whatever version was
    // read.
    version = QStringLiteral("1.00");
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << dataType << areaOption << minLongitude << maxLongitude << minLatitude << maxLatitude << startTime << endTime
        << layer << labelContent << displayLabel << layerSpareFlag << propertyGroupOpen;
    // The count goes ahead of the values so that the reader knows where the list ends.
    out << quint32(legendTypeOn.size());
    for (qint32 on : qAsConst(legendTypeOn))
        out << on;
    WritePiperSites(out, sites);
    WritePolygon(out, area);
    out << classes << symbols;
    // The single-site options come before the multi-site ones, the reverse of their declaration;
    // Read relies on this order.
    singleSiteOptions.Write(out);
    multiSiteOptions.Write(out);
}

void ZPiper::Read(QDataStream& in)
{
    in >> name >> typeName >> classTag >> version;
    ZObjectData::Read(in);
    // Set after the base class has read its part, so the layer is pickable whatever that part did.
    pickable = true;
    in >> dataType >> areaOption >> minLongitude >> maxLongitude >> minLatitude >> maxLatitude >> startTime >> endTime
        >> layer >> labelContent >> displayLabel;
    layerSpareFlag = XStreamLists::ReadFlag(in);
    propertyGroupOpen = XStreamLists::ReadFlag(in);
    XStreamLists::ReadList<qint32>(in, legendTypeOn, 4, [](QDataStream& s, qint32& v) { s >> v; });
    ReadPiperSites(in, sites);
    ReadPolygon(in, area);
    in >> classes >> symbols;
    singleSiteOptions.Read(in);
    multiSiteOptions.Read(in);
}

namespace {

QString Stamp(const QDateTime& time)
{
    // Without an AM/PM marker hh is the 24-hour clock, so 2:30 in the afternoon is written as
    // 14:30:00. The quotes make it an SQL text literal.
    return QLatin1Char('\'') + time.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QLatin1Char('\'');
}

// One exists test per major ion on the sample's results (alias sr, bound
// here), each limited to the results the user may see: the sample access
// condition names sr, which only these subqueries bind.
QString MajorIons(const QString& resultTable, const QString& sampleLink, const QString& sampleAccess)
{
    auto exists = [&](int analyte) {
        // Each chained arg fills the lowest-numbered marker left, so the analyte goes to %3 and
        // the access condition to %4. The condition goes in last, so no later arg can alter its
        // text.
        return QStringLiteral("exists (select * from %1 as sr where %2 and sr.AnalyteId = %3 and sr.IsDubious != 1 "
                              "and (sr.convertedResultValue is not null or sr.convertedDetectionLimit is not null) "
                              "and %4)")
            .arg(resultTable, sampleLink)
            .arg(analyte)
            .arg(sampleAccess);
    };
    // One result among analytes 1, 4 and 9 is enough. The parentheses matter because the tests are
    // joined with "and", which binds tighter than "or" in SQL.
    QStringList tests{QStringLiteral("(") + exists(1) + QStringLiteral(" or ") + exists(4) + QStringLiteral(" or ")
                      + exists(9) + QStringLiteral(")")};
    // Each of these six is required: a sample with 4, 7, 21, 32, 36, 47 and 49 passes, but without
    // 49 it fails.
    for (int analyte : {7, 21, 32, 36, 47, 49})
        tests << exists(analyte);
    return tests.join(QStringLiteral(" and "));
}

} // namespace

QString ZPiper::WellQuery() const
{
    const QStringList parts{
        BuildWellAccessCondition(),
        XPiperStiffState::BoxCondition(QStringLiteral("ws.longitude"), QStringLiteral("ws.latitude"), *this),
        QStringLiteral("s.wellid = w.wellid"),
        QStringLiteral("s.sampledate >= %1 and s.sampledate <= %2").arg(Stamp(startTime), Stamp(endTime)),
        MajorIons(QStringLiteral("sampleresult"), QStringLiteral("sr.sampleid = s.sampleid"),
                  BuildSampleAccessCondition())};
    // A well matches once per qualifying sample, and distinct folds those into one row. The column
    // order is the one ReadSiteRow expects; StationQuery must keep to it too.
    return QStringLiteral("select distinct w.wellid, w.wellname, ws.longitude, ws.latitude from well as w, wellsite "
                          "as ws, [Sample] as s where ws.WellSiteId = w.WellSiteId and ")
           + parts.join(QStringLiteral(" and "));
}

QString ZPiper::StationQuery() const
{
    const QStringList parts{
        ZSWStationData::BuildStationAccessCondition(),
        XPiperStiffState::BoxCondition(QStringLiteral("sws.longitude"), QStringLiteral("sws.latitude"), *this),
        QStringLiteral("s.swstationid = sws.swstationid"),
        QStringLiteral("s.sampledate >= %1 and s.sampledate <= %2").arg(Stamp(startTime), Stamp(endTime)),
        MajorIons(QStringLiteral("swsampleresult"), QStringLiteral("sr.swsampleid = s.id"),
                  ZSWStationData::BuildSampleAccessCondition())};
    return QStringLiteral("select distinct sws.swstationid, sws.name, sws.longitude, sws.latitude from swstation as "
                          "sws, [SWSample] as s where ")
           + parts.join(QStringLiteral(" and "));
}

bool ZPiper::LoadData()
{
    // One action against the service: when it does not answer, the first
    // query waits the short bound and the others fail at once.
    const XServiceOutage::Scope outage;
    // Cleared before the queries run, so a failed reload leaves the layer empty and does not keep
    // its former sites.
    sites.clear();
    queryFailed = false;
    bool failed = false;
    bool found = false;
    if (dataType == 0) {
        found = LoadSites(WellQuery(), false, &failed);
    } else if (dataType == 1) {
        found = LoadSites(StationQuery(), true, &failed);
    } else if (dataType == 2) {
        // LoadSites overwrites its failure flag, so the second query needs its own; otherwise a
        // well query that succeeds would hide a failed station query.
        bool wellsFailed = false;
        found = LoadSites(StationQuery(), true, &failed);
        // The call stands left of the "or" so that it runs even when stations were found; the
        // other way round, short-circuiting would skip the wells.
        found = LoadSites(WellQuery(), false, &wellsFailed) || found;
        failed = failed || wellsFailed;
    }
    queryFailed = failed;
    return found;
}

bool ZPiper::LoadSites(const QString& sql, bool stations, bool* failed)
{
    bool cursor = XUtility::SetWaitCursor();
    QStringList rows;
    const bool answered = XPiperStiffState::Current().Rows(sql, 4, &rows);
    // Restored before the rows are handled, so the limit warning below does not appear under a
    // wait cursor.
    XUtility::RestoreCursor(&cursor);
    *failed = !answered;
    // Keeps the two types apart in the shared map: well 12 is stored as "W12" and station 12 as
    // "S12".
    const QString prefix = stations ? QStringLiteral("S") : QStringLiteral("W");
    for (const QString& row : qAsConst(rows)) {
        XPiperStiffState::SiteRow found;
        if (!XPiperStiffState::ReadSiteRow(row, area, &found))
            continue;
        // Counts the sites of both queries together: after 15000 stations, 5000 wells still fit.
        // It is tested only for a row that passed the filter, so exactly 20000 usable rows give no
        // warning.
        if (sites.size() >= kSiteLimit) {
            XMessageSink::Show(XMessageSink::Warning, SiteLimitWarning(), XPiperStiffState::Current().appTitle);
            break;
        }
        PiperSite site;
        site.siteId = prefix + found.id;
        site.siteName = found.name;
        site.x = site.displayX = found.x;
        site.y = site.displayY = found.y;
        site.latitude = found.latitude;
        site.longitude = found.longitude;
        site.siteType = stations ? 1 : 0;
        sites.insert(site.siteId, site);
    }
    return !rows.isEmpty();
}

void ZPiper::SetFeatureSelected(const QString& featureID, bool selected)
{
    // Uses find because operator[] would insert an empty site for an unknown id.
    auto it = sites.find(featureID);
    if (it != sites.end())
        it->selected = selected;
}

bool ZPiper::IsFeatureSelected(const QString& featureID)
{
    auto it = sites.constFind(featureID);
    // Ignores the shown flag, unlike SelectedFeatureCount: a selected site whose type is switched
    // off is still reported as selected here.
    return it != sites.constEnd() && it->selected;
}

int ZPiper::SelectedFeatureCount()
{
    int n = 0;
    for (const PiperSite& site : qAsConst(sites))
        if (site.selected && site.shown)
            ++n;
    return n;
}

int ZPiper::FeatureCount()
{
    return sites.size();
}

QString ZPiper::GetSiteLabel(const PiperSite& site) const
{
    if (labelContent == 1)
        return site.siteId.simplified();
    if (labelContent == 2)
        return site.siteName.simplified();
    return QString();
}

int ZPiper::SiteTypeOf(const QString& id) const
{
    const auto site = sites.constFind(id);
    return site == sites.constEnd() ? 0 : site->siteType;
}

bool ZPiper::HasSitesOfType(int type) const
{
    for (const PiperSite& site : sites)
        if (site.siteType == type)
            return true;
    return false;
}

QString ZPiper::GetSiteTypeText(int type)
{
    return type == 0 ? QStringLiteral("Well") : type == 1 ? QStringLiteral("Station") : QStringLiteral("Site");
}

QString ZPiper::GetSiteTypeImage(int type)
{
    return type == 0   ? QStringLiteral(":/images/greenpiper.png")
           : type == 1 ? QStringLiteral(":/images/bluepiper.png")
                       : QStringLiteral(":/images/yellowpiper.png");
}
