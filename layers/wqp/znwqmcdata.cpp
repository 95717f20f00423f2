/*
 * Holds the monitoring sites of one collection, the site types that are switched on, and the
 * reading, writing and export of both. Visibility is kept in two parallel lists, siteTypeShown and
 * siteTypeShownNames, and the names let the flags survive a change in the Portal's code list.
 * Counts and exported rows pass over sites whose type is switched off. Write and Read must keep
 * the same field order, and Read replaces the collection's fields only after the whole record has
 * been read.
 */
#include "layers/wqp/znwqmcdata.h"

#include "data/xstreamlists.h"
#include "layers/common/xsiteattributetable.h"
#include "layers/common/xsiterecordhead.h"
#include "layers/common/xsiteset.h"
#include "layers/common/xsitetsvexport.h"
#include "layers/wqp/nwqmc_timeseriesretriever.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/xwqpstate.h"
#include "map/attributetablemodel.h"

#include <QDataStream>

namespace {
// The columns stand in the order in which ExportRows passes its values.
const QStringList kExportHeader = {QStringLiteral("SiteID"),         QStringLiteral("SiteName"),
                                   QStringLiteral("Latitude"),       QStringLiteral("Longitude"),
                                   QStringLiteral("SiteType"),       QStringLiteral("OrganizationID"),
                                   QStringLiteral("OrganizationName"), QStringLiteral("EightDigitHUC")};

QStringList CurrentSiteTypes()
{
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    return lookup ? lookup->siteTypeCodes : QStringList();
}
} // namespace

ZNWQMCData::ZNWQMCData()
{
    typeKey = QStringLiteral("NWQMCSITE");
    name = typeKey;
    typeName = typeKey;
    classTag = QString();
    version = QStringLiteral("1.00");
    opacity = 95;
    pickable = true;
    viewerChartOptions.title = QStringLiteral("Water Parameter");
    viewerChartOptions.xTitle = QStringLiteral("Date");
    viewerChartOptions.yTitle = QStringLiteral("Concentration []");
    viewerChartOptions.symbolSize = XWQPState::Current().ChartSymbolSize();
    // One flag per known type, all on. Without code lists both lists stay empty until
    // AlignSiteTypes is given some.
    siteTypeShownNames = CurrentSiteTypes();
    for (int i = 0; i < siteTypeShownNames.size(); ++i)
        siteTypeShown << true;
    resultRetriever = std::make_unique<NWQMC_TimeSeriesRetriever>(this);
}

ZNWQMCData::~ZNWQMCData()
{
    // The cache and the retriever go first, while the other members still exist, because the
    // retriever was given a pointer to this object.
    resultCache.clear();
    resultRetriever.reset();
}

int ZNWQMCData::SiteTypeIndex(const QString& siteType)
{
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    return lookup ? lookup->SiteTypeIndex(siteType) : -1;
}

// An unknown type, for which SiteTypeIndex gives -1, counts as not shown, as does an index past
// the last flag.
bool ZNWQMCData::IsTypeShown(int typeIndex) const
{
    return typeIndex >= 0 && typeIndex < siteTypeShown.size() && siteTypeShown.at(typeIndex);
}

// Carries the flags over to a new code list by name. With A off and B on, the new list B, C, A
// gives on, on, off: C is new and starts visible. An empty list changes nothing, so the flags are
// not lost while no code lists are there.
void ZNWQMCData::AlignSiteTypes(const QStringList& siteTypeCodes)
{
    if (siteTypeCodes.isEmpty() || siteTypeCodes == siteTypeShownNames)
        return;
    QList<bool> shown;
    for (const QString& type : siteTypeCodes) {
        const int was = siteTypeShownNames.indexOf(type);
        shown << (was >= 0 && was < siteTypeShown.size() ? siteTypeShown.at(was) : true);
    }
    siteTypeShown = shown;
    siteTypeShownNames = siteTypeCodes;
}

void ZNWQMCData::Write(QDataStream& out)
{
    // Set before the head is written, because Read uses this number to decide whether the type
    // names follow at the end.
    version = QStringLiteral("1.01");
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    filtrationOptions.Write(out);
    viewerChartOptions.Serialize(out);
    out << symbolSize;
    out << quint32(siteTypeShown.size());
    for (bool shown : qAsConst(siteTypeShown))
        out << shown;
    out << reservedOption << symbolType << layer;
    out << settingsGeneralOpen << propertiesSiteDataOpen;
    out << labelField << labelDisplay;
    NWQMCSiteList::Write(out, sites);
    // One name per flag ("" where the type is not known).
    QStringList names = siteTypeShownNames.mid(0, siteTypeShown.size());
    // With the cut above, this makes the names exactly as many as the flags, so Read can pair them
    // by position.
    while (names.size() < siteTypeShown.size())
        names << QString();
    out << names;
}

void ZNWQMCData::Read(QDataStream& in)
{
    XSiteRecordHead head;
    if (!head.Read(in, *this))
        return;
    const double v = VersionNumber(head.version);

    // The collection's own fields are read aside and taken only whole.
    NWQMCFiltrationOptions filter = filtrationOptions;
    filter.Read(in);
    chartOptions chart = viewerChartOptions;
    chart.Deserialize(in);
    // Each return from here down to ApplyTo leaves the collection's own fields as they were, so a
    // damaged record cannot leave it half read.
    if (in.status() != QDataStream::Ok)
        return;
    qint32 size = 7, reserved = 0, type = 4, depth = 1000, field = 1, display = 0;
    in >> size;
    QList<bool> shown;
    XStreamLists::ReadList<bool>(in, shown, 1, [](QDataStream& s, bool& b) { b = XStreamLists::ReadFlag(s); });
    in >> reserved >> type >> depth;
    const bool general = XStreamLists::ReadFlag(in);
    const bool siteData = XStreamLists::ReadFlag(in);
    in >> field >> display;
    QList<NWQMCSite> read;
    if (in.status() != QDataStream::Ok || !NWQMCSiteList::Read(in, &read))
        return;
    const QStringList codes = CurrentSiteTypes();
    QStringList names;
    if (XStreamLists::AtLeast(v, 1.01)) {
        XStreamLists::ReadStrings(in, names);
        if (in.status() != QDataStream::Ok)
            return;
    } else {
        // By position: the flags stood for the list of the time.
        names = codes.mid(0, shown.size());
    }

    // From here on nothing can stop the reading, so the values are taken together.
    head.ApplyTo(*this);
    filtrationOptions = filter;
    viewerChartOptions = chart;
    symbolSize = size;
    siteTypeShown = shown;
    siteTypeShownNames = names;
    reservedOption = reserved;
    symbolType = type;
    layer = depth;
    settingsGeneralOpen = general;
    propertiesSiteDataOpen = siteData;
    labelField = field;
    labelDisplay = display;
    // Records from 1.01 on bring their own names, which may differ from today's codes. Older ones
    // got their names from today's codes just above and need no matching.
    if (XStreamLists::AtLeast(v, 1.01))
        AlignSiteTypes(codes);
    sites.clear();
    presentSiteTypes.clear();
    for (const NWQMCSite& site : qAsConst(read)) {
        sites.insert(site.siteId, site);
        // Rebuilt from the sites, with each type listed once. The index refers to the current code
        // list, and -1 stands in the list when a site's type is not known.
        const int index = SiteTypeIndex(site.siteType);
        if (!presentSiteTypes.contains(index))
            presentSiteTypes << index;
    }
}

void ZNWQMCData::SetFeatureSelected(const QString& siteId, bool selected)
{
    XSiteIdSet::SetFlag(sites, siteId, &NWQMCSite::selected, selected);
}

bool ZNWQMCData::IsFeatureSelected(const QString& siteId)
{
    return XSiteIdSet::FlagOf(sites, siteId, &NWQMCSite::selected);
}

// A selected site whose type is switched off keeps its flag but is not counted, so the number can
// rise again when the type is switched on.
int ZNWQMCData::SelectedFeatureCount()
{
    return XSiteIdSet::CountWhere(sites, [this](const NWQMCSite& site) { return site.selected && IsSiteTypeShown(site); });
}

int ZNWQMCData::FeatureCount()
{
    return XSiteIdSet::CountWhere(sites, [this](const NWQMCSite& site) { return IsSiteTypeShown(site); });
}

void ZNWQMCData::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    // Columns 6 and 7, counted from 0, are longitude and latitude, the reverse of their order in
    // the export. Moving a column means changing the titles, the widths, these two numbers and the
    // cells below.
    XSiteAttributeTable::SetSiteColumns(
        model,
        {QStringLiteral("Site ID"), QStringLiteral("Site Name"), QStringLiteral("Site Type"),
         QStringLiteral("Organization"), QStringLiteral("Organization ID"), QStringLiteral("8-Digit HUC"),
         QStringLiteral("Longitude"), QStringLiteral("Latitude")},
        {75, 140, 75, 75, 75, 75, 75, 75}, 6, 7);
    // Nine cells make a row: a leading 0 and then the eight columns. The model takes them as one
    // flat list, so a missing cell would shift all later rows.
    for (const NWQMCSite& site : qAsConst(sites))
        model->cells << 0 << site.siteId << site.siteName << site.siteType << site.organizationName
                     << site.organizationId << site.hucCode << XSiteAttributeTable::Fixed(site.longitude, 6)
                     << XSiteAttributeTable::Fixed(site.latitude, 6);
}

// The one source of rows for both WriteExport and ExportData, so a file chosen by the user and a
// given device get the same content.
void ZNWQMCData::ExportRows(const XSiteTsvExport::Line& line) const
{
    for (const NWQMCSite& site : sites)
        if (IsSiteTypeShown(site))
            line({site.siteId, site.siteName, XSiteAttributeTable::Fixed(site.latitude, 6),
                  XSiteAttributeTable::Fixed(site.longitude, 6), site.siteType, site.organizationId,
                  site.organizationName, site.hucCode});
}

bool ZNWQMCData::WriteExport(QIODevice* device) const
{
    return XSiteTsvExport::Write(device, kExportHeader, [this](const XSiteTsvExport::Line& line) { ExportRows(line); });
}

void ZNWQMCData::ExportData()
{
    XSiteTsvExport::Export(XWQPState::Current(), kExportHeader,
                           [this](const XSiteTsvExport::Line& line) { ExportRows(line); });
}
