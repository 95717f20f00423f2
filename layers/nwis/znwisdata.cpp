/*
 * Keeps one NWIS collection and moves it between memory, the document stream, the attribute table
 * and the export. Write streams the fields in a fixed order that Read must follow; Read gathers
 * them in locals and copies them over at the end, after the site list has been read. Selection,
 * counts, table rows and export lines all work on the Sites map. The downloaded series are not
 * streamed, so a restored collection has to fetch them again.
 */
#include "layers/nwis/znwisdata.h"

#include "data/xstreamlists.h"
#include "layers/common/xsiteattributetable.h"
#include "layers/common/xsiterecordhead.h"
#include "layers/common/xsiteset.h"
#include "layers/common/xsitetsvexport.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/xnwisstate.h"
#include "map/attributetablemodel.h"

#include <QDataStream>

ZNWISData::ZNWISData(const QString& objectTypeKey, Kind kind) : SiteKind(kind)
{
    typeKey = objectTypeKey;
    name = objectTypeKey;
    typeName = objectTypeKey;
    classTag = QString();
    // A starting value; Write replaces it with the version of the layout it produces.
    version = QStringLiteral("1.00");
    opacity = 95;
    pickable = true;
    for (int i = 0; i < 5; ++i)
        LegendVisibility << true;
}

ZNWISData::~ZNWISData()
{
    // The retriever first: its replies out are aborted before the series
    // they would fill go.
    Retriever.reset();
    Series.clear();
}

void ZNWISData::Write(QDataStream& out)
{
    // Set before the head goes out, because Read decides by this number which fields to expect. A
    // new field needs a higher number here and a matching test in Read.
    version = QStringLiteral("1.03");
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    FiltrationOptions.Write(out);
    ChartOptions.Serialize(out);
    out << ReservedInt << SiteKind << Layer << GeneralExpanded << PropertiesExpanded;
    // The cast fixes the width of the count in the stream, whatever type size() returns.
    out << quint32(LegendVisibility.size());
    for (bool shown : qAsConst(LegendVisibility))
        out << shown;
    out << LabelField << LabelMode;
    NWISSiteList::Write(out, Sites);
}

void ZNWISData::Read(QDataStream& in)
{
    XSiteRecordHead head;
    if (!head.Read(in, *this))
        return;
    const double v = VersionNumber(head.version);

    // The collection's own fields are read aside and taken only whole.
    NWISFiltrationOptions filter;
    filter.Read(in);
    // Starts as a copy, so a setting that Deserialize does not touch keeps its present value.
    chartOptions chart = ChartOptions;
    chart.Deserialize(in);
    if (in.status() != QDataStream::Ok)
        return;
    // Well records before 1.03 get these titles in place of the ones they stored; unit system 2
    // gives the metre label, any other the foot label.
    if (!XStreamLists::AtLeast(v, 1.03) && typeKey == QLatin1String("NWISWELL")) {
        chart.title = QStringLiteral("Groundwater Level Time Series");
        chart.yTitle = XNWISState::Current().UnitSystem() == 2
                           ? QStringLiteral("Depth to Water Level [m]")
                           : QStringLiteral("Depth from Land Surface to Water Level [ft]");
    }
    qint32 reserved = 0, kind = 0, layer = 1000, labelField = 1, labelMode = 1;
    in >> reserved >> kind >> layer;
    const bool general = XStreamLists::ReadFlag(in);
    const bool properties = XStreamLists::ReadFlag(in);
    QList<bool> legend;
    XStreamLists::ReadList<bool>(in, legend, 1, [](QDataStream& s, bool& b) { b = XStreamLists::ReadFlag(s); });
    // Older records lack the label fields, so the defaults above stand in: a 1.00 record gets
    // field 1 and mode 1, a 1.01 record its own field and mode 1. A new collection starts with
    // mode 0 instead.
    if (XStreamLists::AtLeast(v, 1.01))
        in >> labelField;
    if (XStreamLists::AtLeast(v, 1.02))
        in >> labelMode;
    QList<NWISSite> sites;
    // The status is tested first, so the site list is not read from a stream already in error.
    if (in.status() != QDataStream::Ok || !NWISSiteList::Read(in, &sites))
        return;

    // No early return follows, so the fields below are replaced together or, through the returns
    // above, not at all.
    head.ApplyTo(*this);
    FiltrationOptions = filter;
    ChartOptions = chart;
    ReservedInt = reserved;
    SiteKind = kind;
    Layer = layer;
    GeneralExpanded = general;
    PropertiesExpanded = properties;
    LegendVisibility = legend;
    LabelField = labelField;
    LabelMode = labelMode;
    Sites.clear();
    // Keyed by site number: if a number occurs twice in the record, the later site replaces the
    // earlier one.
    for (const NWISSite& site : qAsConst(sites))
        Sites.insert(site.SiteID, site);
}

void ZNWISData::SetFeatureSelected(const QString& siteId, bool selected)
{
    XSiteIdSet::SetFlag(Sites, siteId, &NWISSite::Selected, selected);
}

bool ZNWISData::IsFeatureSelected(const QString& siteId)
{
    return XSiteIdSet::FlagOf(Sites, siteId, &NWISSite::Selected);
}

// A hidden site keeps its selected flag but is not counted: with three sites selected and one of
// them not visible, the result is 2.
int ZNWISData::SelectedCount() const
{
    return XSiteIdSet::CountWhere(Sites, [](const NWISSite& site) { return site.Selected && site.Visible; });
}

int ZNWISData::ShownCount() const
{
    return XSiteIdSet::CountWhere(Sites, [](const NWISSite& site) { return site.Visible; });
}

void ZNWISData::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    XSiteAttributeTable::SetSiteColumns(model,
                                        {QStringLiteral("Site ID"), QStringLiteral("Site Name"),
                                         QStringLiteral("Longitude"), QStringLiteral("Latitude")},
                                        {75, 140, 75, 75}, 2, 3);
    // Each site appends five cells to one flat list, a leading 0 and the four named columns, so a
    // change of columns must be made both here and in the list above.
    for (const NWISSite& site : qAsConst(Sites))
        model->cells << 0 << site.SiteID << site.SiteName << XSiteAttributeTable::Fixed(site.Longitude, 6)
                     << XSiteAttributeTable::Fixed(site.Latitude, 6);
}

namespace {
const QStringList kExportHeader = {QStringLiteral("SiteID"), QStringLiteral("SiteName"), QStringLiteral("Latitude"),
                                   QStringLiteral("Longitude")};
} // namespace

// The fields must stay in the order of kExportHeader, latitude before longitude, which is the
// reverse of the attribute table. The map sorts site numbers as text, so "10" would come before
// "9".
void ZNWISData::ExportRows(const XSiteTsvExport::Line& line) const
{
    for (const NWISSite& site : Sites)
        line({site.SiteID, site.SiteName, XSiteAttributeTable::Fixed(site.Latitude, 6),
              XSiteAttributeTable::Fixed(site.Longitude, 6)});
}

bool ZNWISData::WriteExport(QIODevice* device) const
{
    return XSiteTsvExport::Write(device, kExportHeader, [this](const XSiteTsvExport::Line& line) { ExportRows(line); });
}

// Shares the header and ExportRows with WriteExport, so a column changed in those two reaches both
// exports.
void ZNWISData::ExportData()
{
    XSiteTsvExport::Export(XNWISState::Current(), kExportHeader,
                           [this](const XSiteTsvExport::Line& line) { ExportRows(line); });
}
