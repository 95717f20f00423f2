/*
 * Ties one scatter map's data object to its tree item, its drawing, its two panes and its exports.
 * A new map downloads its sites and classifies them, while a restored one downloads them again and
 * keeps its stored classes; either then listens for the View menu's period if it is valid. A
 * change of period reloads the data before the drawing is rebuilt and the property pane reset. The
 * shapefile export takes its columns from ShapefileFields and fills them in the same order in
 * WriteShapefile.
 */
#include "layers/shapefiles/xdmitem.h"

#include "charts/attributetabledialog.h"
#include "data/xmessagesink.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmfolder.h"
#include "layers/shapefiles/xdmpropertytable.h"
#include "layers/shapefiles/xdmsettingtable.h"
#include "layers/shapefiles/zdm.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xtreestate.h"

#include <QMenu>

namespace {

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

} // namespace

// Builds a new map from the data object the set-up dialog filled. The object must be taken over
// and named before the collection is built, and the time step is followed only once the item has
// proved valid.
XDMItem::XDMItem(XDMFolder* folder, ZDM* data)
    : XClassMapItem(folder, QStringLiteral("Scatter Map")), m_folder(folder), m_map(data)
{
    if (!TakeData(data))
        return;
    // Numbered among every other map of the folder, whatever its property:
    // names are compared whole.
    data->name = UniqueName(folder ? folder->OtherChildNames(this) : QStringList(), data->PropertyTitle(), 1);
    // The function passed in loads and classifies the data; returning false reports that there is
    // nothing to keep.
    BuildNewCollection([data] {
        // A map without a site to draw is not kept: the user is told below.
        if (!data->LoadData() || data->records.isEmpty())
            return false;
        data->entireSpanClasses.Classify();
        // These symbol settings must come before the copy below, or the time step classes would
        // miss them. Type 7 maps are drawn partly transparent, with one symbol type and a larger
        // size limit.
        if (data->dataType == 7) {
            data->opacity = 60;
            data->entireSpanClasses.MaxSymbolSize = 6; // "XXL"
            data->entireSpanClasses.SymbolType = 8;    // "circle"
        }
        // The time step classes start as a copy of those of the entire span; the two sets are
        // separate from here on, so editing one leaves the other alone.
        data->timeStepClasses = data->entireSpanClasses;
        return true;
    });
    if (IsValid())
        FollowTimeSteps();
    // An empty result is reported only after the build has ended, whether the download failed or
    // simply found no site.
    if (data->records.isEmpty())
        Warn(tr("Could not find any data within the selected area and time period."));
}

// Builds a map from a document's data object. Nothing is classified here, so class bounds and
// colours the user edited survive, and an empty result brings no warning of its own.
XDMItem::XDMItem(XDMFolder* folder, ZDM* restored, bool)
    : XClassMapItem(folder, QStringLiteral("Scatter Map")), m_folder(folder), m_map(restored)
{
    if (!TakeRestoredData(restored))
        return;
    // Documents keep the classes, not the sites: they are downloaded again,
    // without the progress bar of a new map.
    restored->showProgress = false;
    const bool loaded = restored->LoadData();
    BuildRestoredCollection(loaded);
    // The progress bar is switched back on so that later reloads, such as those for a new time
    // step, can show it.
    restored->showProgress = true;
    if (IsValid())
        FollowTimeSteps();
}

// Both panes are orphaned before the teardown begins. A paint event that still reaches the setting
// pane then finds no map and leaves the swatch alone. qobject_cast yields null for a pane that was
// never made, so that case needs no test of its own.
XDMItem::~XDMItem()
{
    // The panes outlive the data object by a moment.
    if (auto* pane = qobject_cast<XDMPropertyTable*>(PropertyPane()))
        pane->Orphan();
    if (auto* pane = qobject_cast<XDMSettingTable*>(SettingPane()))
        pane->Orphan();
    BeginTeardown();
}

void XDMItem::FollowTimeSteps()
{
    // Passing this item as the receiver ties the connection to its lifetime, which the captured
    // pointer depends on. The default state never calls back.
    XDataMapsState::Current().ConnectDateChanged(this, [this](QDate start, QDate end) { ViewMenuDateChanged(start, end); });
}

void XDMItem::MakeSiteVisual()
{
    // The base class owns the drawing; m_visual is a second, typed pointer to it, which
    // ViewMenuDateChanged compares with the owner of the current pick.
    SetVisual(std::make_unique<VDM>(this, m_map));
    m_visual = static_cast<VDM*>(Visual());
}

XPropertyTableWidget* XDMItem::CreatePropertyPane(QWidget* dock)
{
    return new XDMPropertyTable(this, dock);
}

XPropertyTableWidget* XDMItem::CreateSettingPane(QWidget* dock)
{
    return new XDMSettingTable(this, dock);
}

void XDMItem::ShowRecord(int index)
{
    if (auto* pane = qobject_cast<XDMPropertyTable*>(PropertyPane()))
        pane->ShowRecord(index);
}

bool XDMItem::Reload()
{
    // The attempt is counted even when there is no data object or the download fails.
    ++m_reloads;
    return m_map && m_map->LoadData();
}

void XDMItem::Rebuild(bool render)
{
    ++m_rebuilds;
    XSiteCollectionItem::Rebuild(render);
}

// --- Legend entries -------------------------------------------------------------

QList<DataMappingRecord>* XDMItem::MapRecords() const
{
    return m_map ? &m_map->records : nullptr;
}

ClassificationParameters* XDMItem::ShownClasses() const
{
    // The result points into the data object itself, so writing through it changes the map's
    // classes, as the setting pane does after its dialog. It must not be kept beyond the life of
    // the data object.
    return m_map ? &m_map->ActiveClassification() : nullptr;
}

int XDMItem::ClassLabelType() const
{
    return m_map ? m_map->dataType : -1;
}

void XDMItem::ClassSwitched()
{
    // The class bounds and colours are unchanged, so the tree's legend entries stay as they are;
    // the drawing, the open attribute table and the legend on the map have to follow the switch.
    Rebuild(true);
    RefreshAttributeTable();
    UpdateOnMapLegend();
}

// --- Menu ---------------------------------------------------------------------

QMenu* XDMItem::BuildItemMenu()
{
    // The menu has no parent widget, so Qt will not delete it and the caller has to.
    auto* menu = new QMenu;
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    // Only the attribute table and the zoom depend on the map being shown with every folder above
    // it; the exports are offered for a hidden map too.
    const bool shown = AllAncestorsChecked();
    AddMenuEntry(menu, "Open Attribute Table", ":/images/table.png", this, SLOT(OpenAttributeTableSlot()), shown);
    AddMenuEntry(menu, "Export Data", ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, "Export to Shapefile", ":/images/export.png", this, SLOT(ExportToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to", ":/images/goto.png", this, SLOT(ZoomToAllDMs()), shown);
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

// --- Picks and the time step ------------------------------------------------------

void XDMItem::ViewMenuDateChanged(QDate, QDate)
{
    // Maps whose value option does not follow the time step keep their data. The dates passed in
    // are not used here, since Reload runs the data object's own download again.
    if (!m_map || !m_map->IsTimeStepOption() || IsBeingDestroyed())
        return;
    WaitCursor wait;
    XMapState* map = XMapState::Get();
    // Record numbers of another step name other sites.
    if (m_visual && map->pickedOwner == m_visual)
        map->pickedFeatureID.clear();
    // The new records must be in place before the drawing is rebuilt from them. The property pane
    // then gets -1, an index no record has, because its old index could now mean another site.
    Reload();
    Rebuild(false);
    ShowRecord(-1);
}

// --- Attribute table, zoom and exports -------------------------------------------

void XDMItem::OpenAttributeTableSlot()
{
    WriteLog(QStringLiteral("OpenAttributeTable"));
    // The function passed in makes the dialog when the table is opened, adding a minimise button
    // to the flags it is given. The last picked record number goes along with it.
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* data, Qt::WindowFlags flags) {
            auto* dialog = new AttributeTableDialog(parent, data, this);
            dialog->setWindowFlags(flags | Qt::WindowMinimizeButtonHint);
            return dialog;
        },
        false, QStringLiteral("Scatter Map Attributes ["), m_lastPicked);
}

void XDMItem::ExportData()
{
    if (m_map)
        m_map->ExportData();
}

// Gives the attribute columns for a data type, or an empty list for a type that cannot be
// exported. WriteShapefile lists its values by position, so a column added, removed or moved here
// needs the same change there. Names stay within the 10 characters a shapefile's attribute table
// allows; "MinScrnDpt" uses all of them.
QList<XShapefileWriter::Field> XDMItem::ShapefileFields(int dataType)
{
    using Type = XShapefileWriter::FieldType;
    if (dataType >= 0 && dataType <= 6)
        return {{QStringLiteral("StationID"), Type::String, 10}, {QStringLiteral("Name"), Type::String, 200},
                {QStringLiteral("Analyte"), Type::String, 300},  {QStringLiteral("AnalyteID"), Type::String, 10},
                {QStringLiteral("Latitude"), Type::Real, 0},     {QStringLiteral("Longitude"), Type::Real, 0},
                {QStringLiteral("Unit"), Type::String, 20},      {QStringLiteral("Average"), Type::Real, 0},
                {QStringLiteral("Max"), Type::Real, 0},          {QStringLiteral("Min"), Type::Real, 0},
                {QStringLiteral("nValues"), Type::Integer, 0},   {QStringLiteral("Start"), Type::String, 10},
                {QStringLiteral("End"), Type::String, 10}};
    if (dataType == 7)
        return {{QStringLiteral("WellID"), Type::String, 10},   {QStringLiteral("WellName"), Type::String, 200},
                {QStringLiteral("Latitude"), Type::Real, 0},    {QStringLiteral("Longitude"), Type::Real, 0},
                {QStringLiteral("Property"), Type::String, 50}, {QStringLiteral("Unit"), Type::String, 10},
                {QStringLiteral("Volume"), Type::Real, 0},      {QStringLiteral("Start"), Type::String, 10},
                {QStringLiteral("End"), Type::String, 10}};
    if (dataType == 8 || dataType == 9)
        return {{QStringLiteral("WellID"), Type::String, 10},     {QStringLiteral("WellName"), Type::String, 200},
                {QStringLiteral("Latitude"), Type::Real, 0},      {QStringLiteral("Longitude"), Type::Real, 0},
                {QStringLiteral("Property"), Type::String, 50},   {QStringLiteral("Unit"), Type::String, 10},
                {QStringLiteral("Average"), Type::Real, 0},       {QStringLiteral("Max"), Type::Real, 0},
                {QStringLiteral("Min"), Type::Real, 0},           {QStringLiteral("nValues"), Type::Integer, 0},
                {QStringLiteral("Start"), Type::String, 10},      {QStringLiteral("End"), Type::String, 10},
                {QStringLiteral("MinScrnDpt"), Type::Real, 0},    {QStringLiteral("MaxScrnDpt"), Type::Real, 0}};
    return {};
}

bool XDMItem::WriteShapefile(const ZDM& map, const QString& path, const QString& projectionFile)
{
    const int type = map.dataType;
    const QList<XShapefileWriter::Field> fields = ShapefileFields(type);
    if (fields.isEmpty())
        return false;
    const QString property = map.PropertyTitle();
    const QString unit = map.UnitText();
    // A date such as 03/01/2020 is 10 characters long, exactly the width of the Start and End
    // columns.
    const QString start = map.EffectiveStartDate().toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = map.EffectiveEndDate().toString(QStringLiteral("MM/dd/yyyy"));
    const QString analyte = QString::number(map.analyteID);

    XShapefileWriter writer(path);
    XShapefileWriter::Failure failure = writer.Open(QStringLiteral("station"), XShapefileWriter::Geometry::Point, fields);
    // A failed Open skips the loop and a failed point ends it; either way the failure is passed on
    // to Finish.
    for (int i = 0; failure == XShapefileWriter::Failure::None && i < map.records.size(); ++i) {
        // Sites in no class, or in a class switched off, stay out.
        if (map.ClassIndexOf(map.RecordValue(i)) < 0)
            continue;
        const DataMappingRecord& r = map.records.at(i);
        QVariantList values;
        // The three lists match the three column sets: 13 values for types 0 to 6, 9 for type 7
        // and 14 for types 8 and 9. Negative types have already returned for want of columns. For
        // type 7 the record's average fills the "Volume" column.
        if (type <= 6)
            values = {r.siteIDText, r.siteName,  property,  analyte,      r.latitude, r.longitude, unit,
                      r.average,    r.maximum,   r.minimum, r.valueCount, start,      end};
        else if (type == 7)
            values = {r.siteIDText, r.siteName, r.latitude, r.longitude, property, unit, r.average, start, end};
        else
            values = {r.siteIDText, r.siteName,     r.latitude, r.longitude, property,         unit,
                      r.average,    r.maximum,      r.minimum,  r.valueCount, start,           end,
                      r.minPerforation, r.maxPerforation};
        // The point is placed by the record's map coordinates, while latitude and longitude are
        // written only as attributes.
        if (!writer.AddPoint(r.mapX, r.mapY, values))
            failure = XShapefileWriter::Failure::Feature;
    }
    return XSiteShapefileExport::Finish(writer, failure, projectionFile, XTreeState::Current().AppTitle());
}

void XDMItem::ExportToShapefile()
{
    // The type is checked before the file dialog opens, so the user is not asked for a name that
    // could not be used.
    if (!m_map || ShapefileFields(m_map->dataType).isEmpty())
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (path.isEmpty())
        return;
    WriteShapefile(*m_map, path);
}
