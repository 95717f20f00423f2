/*
 * Joins one scatter map's data object to its visual, its panes and its exports. Both constructors
 * first hand over the data object and stop if it is not taken; a new map then loads and classifies
 * its results, while a restored one is only built. Records are addressed by index, so a pick loses
 * its meaning once the statistics are computed again. PickedSiteId, called before that step, and
 * FollowPickedSite, called after it, carry the pick across by site id.
 */
#include "layers/wqp/xwqp_dmitem.h"

#include "data/xmessagesink.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/wqp/vwqp_dm.h"
#include "layers/wqp/xwqp_dmfolder.h"
#include "layers/wqp/xwqp_dmpropertytable.h"
#include "layers/wqp/xwqp_dmsettingtable.h"
#include "layers/wqp/xwqp_dmsymbolchecklistitem.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xtreestate.h"

#include <QMenu>

XWQP_DMItem::XWQP_DMItem(XWQP_DMFolder* folder, ZWQP_DM* data)
    : XClassMapItem(folder, QStringLiteral("WQP Scatter Map")), m_folder(folder), m_map(data)
{
    if (!TakeData(data))
        return;
    // The name is made from the analyte and checked against the folder's other children; without a
    // folder no name counts as taken.
    data->name = UniqueName(folder ? folder->OtherChildNames(this) : QStringList(), data->analyte, 1);
    // The callback decides whether the map is kept: a failed load and a load without records both
    // return false. Classify comes last because it needs the loaded records.
    BuildNewCollection([data] {
        if (!data->LoadData() || data->records.isEmpty())
            return false;
        data->classification.Classify();
        return true;
    });
    // The data object is read again here even after a failed build, so BuildNewCollection must
    // leave it alive until the constructor ends.
    if (data->records.isEmpty())
        XMessageSink::Show(XMessageSink::Warning,
                           tr("Could not find any data within the selected area and time period."),
                           XTreeState::Current().AppTitle());
}

// The unnamed bool is not read; it only tells this constructor from the one for a new map.
XWQP_DMItem::XWQP_DMItem(XWQP_DMFolder* folder, ZWQP_DM* restored, bool)
    : XClassMapItem(folder, QStringLiteral("WQP Scatter Map")), m_folder(folder), m_map(restored)
{
    if (!TakeRestoredData(restored))
        return;
    // The document keeps the results and statistics: nothing is asked.
    BuildRestoredCollection(true);
}

// The panes are orphaned while the item is still whole, because they reach the data object through
// it. A pane that was not made gives a null cast and is passed over.
XWQP_DMItem::~XWQP_DMItem()
{
    if (auto* pane = qobject_cast<XWQP_DMPropertyTable*>(PropertyPane()))
        pane->Orphan();
    if (auto* pane = qobject_cast<XWQP_DMSettingTable*>(SettingPane()))
        pane->Orphan();
    BeginTeardown();
}

void XWQP_DMItem::MakeSiteVisual()
{
    // SetVisual takes the ownership; m_visual is a plain typed pointer to the same object and must
    // not be deleted. The cast holds because the line before has just set a visual of this type.
    SetVisual(std::make_unique<VWQP_DM>(this, m_map));
    m_visual = static_cast<VWQP_DM*>(Visual());
}

XPropertyTableWidget* XWQP_DMItem::CreatePropertyPane(QWidget* dock)
{
    return new XWQP_DMPropertyTable(this, dock);
}

XPropertyTableWidget* XWQP_DMItem::CreateSettingPane(QWidget* dock)
{
    return new XWQP_DMSettingTable(this, dock);
}

// Hands out the live list, not a copy: indexes and pointers into it are stale after the statistics
// are computed again.
QList<DataMappingRecord>* XWQP_DMItem::MapRecords() const
{
    return m_map ? &m_map->records : nullptr;
}

ClassificationParameters* XWQP_DMItem::ShownClasses() const
{
    return m_map ? &m_map->classification : nullptr;
}

XDMSymbolCheckListItem* XWQP_DMItem::MakeClassEntry(int i, const QString& label)
{
    return new XWQP_DMSymbolCheckListItem(i, this, label);
}

// --- Menu ---------------------------------------------------------------------

QMenu* XWQP_DMItem::BuildItemMenu()
{
    // The menu has no parent, so its caller has to delete it. The SLOT entries are text matched at
    // run time: a renamed slot still compiles but its entry stops working.
    auto* menu = new QMenu;
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Export Data", ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, "Export to Shapefile", ":/images/export.png", this, SLOT(ExportToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to", ":/images/goto.png", this, SLOT(ZoomToAllDMs()));
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

// --- Picks ------------------------------------------------------------------------

void XWQP_DMItem::ShowPickedRecord(int index)
{
    if (auto* pane = qobject_cast<XWQP_DMPropertyTable*>(PropertyPane()))
        pane->ShowPoint(index);
}

// The pick in XMapState is shared by the whole map, so it counts only when this map's visual owns
// it. Its id is text: "7" names record 7, while text that is no number, or a number past the last
// record, gives an empty id.
QString XWQP_DMItem::PickedSiteId() const
{
    XMapState* map = XMapState::Get();
    if (!m_map || !m_visual || map->pickedOwner != m_visual)
        return QString();
    bool ok = false;
    const int i = map->pickedFeatureID.toInt(&ok);
    return ok && i >= 0 && i < m_map->records.size() ? m_map->records.at(i).siteIDText : QString();
}

// Needs a map and statistics that are already recomputed. A site id is searched for in the new
// records; firstWithoutPick matters only when the id is empty, so a site that has dropped out is
// not replaced by the first record.
int XWQP_DMItem::FollowPickedSite(const QString& siteId, bool firstWithoutPick)
{
    auto* pane = qobject_cast<XWQP_DMPropertyTable*>(PropertyPane());
    XMapState* map = XMapState::Get();
    int shown = -1;
    if (!siteId.isEmpty()) {
        for (int i = 0; i < m_map->records.size() && shown < 0; ++i)
            if (m_map->records.at(i).siteIDText == siteId)
                shown = i;
        if (shown < 0) {
            // The site has no statistics now: the pick goes.
            XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
            m_lastPicked.clear();
            if (pane)
                pane->Clear();
            return -1;
        }
        // Both copies of the pick move to the new number. If the site was record 4 and is now
        // record 2, leaving "4" would point at another site.
        map->pickedFeatureID = m_lastPicked = QString::number(shown);
        XUtility::RemovePickHighlight(true);
    } else if (firstWithoutPick && !m_map->records.isEmpty()) {
        shown = 0;
    }
    // The record number is returned even when there is no property pane to show it.
    if (pane && shown >= 0)
        pane->ShowPoint(shown);
    return shown;
}

// --- Exports -------------------------------------------------------------

void XWQP_DMItem::ExportData()
{
    if (m_map)
        m_map->ExportData();
}

QList<XShapefileWriter::Field> XWQP_DMItem::ShapefileFields()
{
    using Type = XShapefileWriter::FieldType;
    // The order here must match the value list in WriteShapefile, which is filled by position. Ten
    // characters just hold a date such as 03/15/2020.
    return {{QStringLiteral("SiteID"), Type::String, 100},   {QStringLiteral("SiteName"), Type::String, 100},
            {QStringLiteral("Latitude"), Type::Real, 0},     {QStringLiteral("Longitude"), Type::Real, 0},
            {QStringLiteral("Analyte"), Type::String, 100},  {QStringLiteral("Unit"), Type::String, 20},
            {QStringLiteral("Average"), Type::Real, 0},      {QStringLiteral("Max"), Type::Real, 0},
            {QStringLiteral("Min"), Type::Real, 0},          {QStringLiteral("nValues"), Type::Integer, 0},
            {QStringLiteral("Start"), Type::String, 10},     {QStringLiteral("End"), Type::String, 10}};
}

bool XWQP_DMItem::WriteShapefile(const ZWQP_DM& map, const QString& path, const QString& projectionFile)
{
    const QString start = map.startDate.date().toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = map.endDate.date().toString(QStringLiteral("MM/dd/yyyy"));
    XShapefileWriter writer(path);
    XShapefileWriter::Failure failure =
        writer.Open(QStringLiteral("site"), XShapefileWriter::Geometry::Point, ShapefileFields());
    // The loop runs only if Open succeeded and ends at the first point that cannot be added.
    // Finish is reached either way and is given the failure.
    for (int i = 0; failure == XShapefileWriter::Failure::None && i < map.records.size(); ++i) {
        const DataMappingRecord& r = map.records.at(i);
        const QVariantList values{r.siteIDText, r.siteName,  r.latitude, r.longitude,  map.analyte, map.unit,
                                  r.average,    r.maximum,   r.minimum,  r.valueCount, start,       end};
        if (!writer.AddPoint(r.mapX, r.mapY, values))
            failure = XShapefileWriter::Failure::Feature;
    }
    return XSiteShapefileExport::Finish(writer, failure, projectionFile, XTreeState::Current().AppTitle());
}

void XWQP_DMItem::ExportToShapefile()
{
    if (!m_map)
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (path.isEmpty())
        return;
    WriteShapefile(*m_map, path);
}
