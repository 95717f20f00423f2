/*
 * Runs one layer of sites from its making to its removal and keeps the map, the legend and the
 * open diagrams in step with the selection. The site commands act on m_contextSiteId, which
 * BuildSiteMenu or the SelectFeature family sets just before, while m_currentSiteId holds the last
 * picked site. Selection commands check the limit first, then set the flags in m_piper->sites, and
 * only then tell the multi-site diagram. Removals tell the diagram first and erase the site from
 * m_piper->sites last. Diagram windows are made on demand through registered factories and report
 * their closing back to slots here.
 */
#include "layers/piper/xpiperitem.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/piper/vpiper.h"
#include "layers/piper/xpiperfolder.h"
#include "layers/piper/xpiperpropertytable.h"
#include "layers/piper/xpipersettingtable.h"
#include "layers/piper/xpipersymbolchecklistitem.h"
#include "layers/piper/xpiperwindows.h"
#include "layers/piper/zpiper.h"
#include "layers/wells/xwellselection.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xchildentries.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>

namespace {

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

QString LimitText(int n)
{
    return QStringLiteral("The number of selected sites (") + QString::number(n) + QStringLiteral(") may not exceed ")
           + QString::number(XPiperItem::kSelectionLimit);
}

// Adds one action to a menu; a null icon or shortcut leaves that part out. The slot is a SLOT()
// string that Qt resolves at run time, so a renamed slot still compiles but its menu entry stops
// working.
QAction* Entry(QMenu* menu, const char* text, const char* icon, QObject* receiver, const char* slot, bool enabled,
               const char* shortcut = nullptr)
{
    QAction* action = menu->addAction(icon ? QIcon(QLatin1String(icon)) : QIcon(), QLatin1String(text), receiver, slot);
    action->setEnabled(enabled);
    if (shortcut)
        action->setShortcut(QKeySequence(QLatin1String(shortcut)));
    return action;
}

} // namespace

// Takes ownership of data. With null data the constructor stops early and m_piper stays null,
// which is why the methods below test it.
XPiperItem::XPiperItem(XPiperFolder* folder, ZPiper* data) : XSiteCollectionItem(folder, QStringLiteral("Collection"), 2)
{
    XTreeState::Current().SetDocumentModified();
    if (!data)
        return;
    SetData(std::unique_ptr<ZObjectData>(data));
    // Every child's name, this one's included: the first layer of an empty
    // folder is numbered one.
    data->name = UniqueName(folder ? folder->Names(false) : QStringList(), QStringLiteral("Collection"));
    // Has to come before the build: MakeSiteVisual and BuildLegendChildren work from m_piper.
    Init(folder, data);
    // AddXItem has already loaded the sites, so the callback has nothing to do but return true.
    BuildNewCollection([] { return true; });
}

// The unnamed bool only tells this overload from the one for new layers. Unlike that one, it gives
// the data no new unique name.
XPiperItem::XPiperItem(XPiperFolder* folder, ZPiper* restored, bool)
    : XSiteCollectionItem(folder, QStringLiteral("Piper"), 2)
{
    XTreeState::Current().SetDocumentModified();
    if (!restored)
        return;
    SetData(std::unique_ptr<ZObjectData>(restored));
    Init(folder, restored);
    // Cleared before the build, whatever value the restored data came with.
    restored->addedToMap = false;
    BuildRestoredCollection(true);
}

XPiperItem::~XPiperItem()
{
    // Set before anything is torn down, so code that runs while the windows are being deleted can
    // already see it.
    m_destroying = true;
    // The windows were made with a pointer to this item, so they go first, while the item and its
    // data are still whole.
    DeleteSiteWindows({XPiperWindows::MultiSite, XPiperWindows::SingleSite});
    // The panes outlive the data object by a moment.
    if (auto* pane = qobject_cast<XPiperPropertyTable*>(PropertyPane()))
        pane->Orphan();
    if (auto* pane = qobject_cast<XPiperSettingTable*>(SettingPane()))
        pane->Orphan();
}

void XPiperItem::Init(XPiperFolder* folder, ZPiper* data)
{
    m_folder = folder;
    // A typed pointer to the object SetData already owns; it must not be deleted here.
    m_piper = data;
}

void XPiperItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VPiper>(m_piper));
    // The base class owns the visual. This typed copy saves a cast at each use and is valid only
    // as long as that visual is.
    m_visual = static_cast<VPiper*>(Visual());
}

XPropertyTableWidget* XPiperItem::CreatePropertyPane(QWidget* dock)
{
    auto* pane = new XPiperPropertyTable(m_piper, dock);
    if (m_visual)
        m_visual->SetPropertyPane(pane);
    return pane;
}

XPropertyTableWidget* XPiperItem::CreateSettingPane(QWidget* dock)
{
    return new XPiperSettingTable(this, dock);
}

bool XPiperItem::BuildSiteVisual()
{
    return m_visual && m_visual->Refresh(false);
}

void XPiperItem::BuildLegendChildren()
{
    if (!m_piper)
        return;
    // Type 1 is a station and 0 a well, as in WriteShapefile. A type without sites gets no entry,
    // so a layer with wells only shows one. The removal commands call this again because the last
    // site of a type may have gone.
    RemakeChildEntries(this, [this] {
        for (int type = 0; type < 2; ++type) {
            if (!m_piper->HasSitesOfType(type))
                continue;
            auto* child = new XPiperSymbolCheckListItem(type, this, ZPiper::GetSiteTypeText(type));
            child->setIcon(0, QIcon(ZPiper::GetSiteTypeImage(type)));
            // The first state reaches the sites only.
            child->SetChecked(m_piper->legendTypeOn.value(type, 1) != 0, true);
            child->SetReady(true);
        }
    });
}

void XPiperItem::Redraw()
{
    Rebuild(true);
}

// --- Menus ------------------------------------------------------------------

QMenu* XPiperItem::BuildItemMenu()
{
    auto* menu = new QMenu;
    Entry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()), true);
    Entry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()), true);
    menu->addSeparator();
    Entry(menu, "Export Sites to Shapefile", ":/images/export.png", this, SLOT(ExportStationsToShapefile()), true);
    menu->addSeparator();
    // Both zoom entries need every ancestor in the tree to be checked; the second also needs at
    // least one selected site.
    const bool checked = AllAncestorsChecked();
    Entry(menu, "Zoom to All Sites", ":/images/goto.png", this, SLOT(ZoomToAllLocations()), checked);
    Entry(menu, "Zoom to Selected Sites", ":/images/goto.png", this, SLOT(ZoomToSelectedLocations()),
          checked && m_piper && m_piper->SelectedFeatureCount() > 0);
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

QMenu* XPiperItem::BuildSiteMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty() || !m_piper)
        return nullptr;
    // Building the menu also sets the target: SelectSite, UnselectSite and RemoveSite take no
    // argument and read this id. Building the menu for another site redirects them.
    m_contextSiteId = featureId;
    // Select and Deselect are enabled by opposite tests, so one of the two is always available and
    // never both.
    const bool selected = m_piper->IsFeatureSelected(featureId);
    const bool any = m_piper->SelectedFeatureCount() > 0;
    auto* menu = new QMenu(XMapState::Get()->canvas ? static_cast<QWidget*>(XMapState::Get()->canvas) : nullptr);
    Entry(menu, "Select Site", ":/images/select.png", this, SLOT(SelectSite()), !selected, "S");
    Entry(menu, "Deselect Site", ":/images/unselect.png", this, SLOT(UnselectSite()), selected, "V");
    Entry(menu, "Remove Site from Display", ":/images/delete.png", this, SLOT(RemoveSite()), true, "R");
    menu->addSeparator();
    Entry(menu, "Select Sites within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()), true);
    Entry(menu, "Select All Sites", ":/images/select.png", this, SLOT(SelectAll()), true);
    Entry(menu, "Deselect All Sites", ":/images/unselect.png", this, SLOT(DeselectAll()), any);
    Entry(menu, "Remove Selected Sites from Display", ":/images/delete_selection.png", this,
          SLOT(RemoveDisplayedSites()), any);
    menu->addSeparator();
    QMenu* diagrams = menu->addMenu(QIcon(QStringLiteral(":/images/piper.png")), QStringLiteral("Piper Diagram"));
    diagrams->addAction(QStringLiteral("Individual Sites"), this, SLOT(DisplayIndividualSitePiperDiagram()));
    diagrams->addAction(QStringLiteral("Multiple Selected Sites"), this, SLOT(DisplayPiperDiagram()));
    return menu;
}

QMenu* XPiperItem::BuildSelectionMenu()
{
    // No sites means no menu, so callers have to expect null.
    if (!m_piper || m_piper->sites.isEmpty())
        return nullptr;
    const bool any = m_piper->SelectedFeatureCount() > 0;
    auto* menu = new QMenu(XMapState::Get()->canvas ? static_cast<QWidget*>(XMapState::Get()->canvas) : nullptr);
    Entry(menu, "Select Sites within Radius", ":/images/radius.png", this, SLOT(SelectWellswithinRadius()), true);
    Entry(menu, "Select All Sites", ":/images/select.png", this, SLOT(SelectAll()), true);
    Entry(menu, "Deselect All Sites", ":/images/unselect.png", this, SLOT(DeselectAll()), any);
    menu->addSeparator();
    Entry(menu, "Remove Selected Sites from Display", ":/images/delete_selection.png", this,
          SLOT(RemoveDisplayedSites()), any);
    return menu;
}

void XPiperItem::ShowContextMenu()
{
    RunMenu(BuildItemMenu());
}

void XPiperItem::ShowFeatureMenu(QString featureId)
{
    RunMenu(BuildSiteMenu(featureId));
}

// --- Selection --------------------------------------------------------------

void XPiperItem::SelectInArea(const XSiteSelection::Area& inside)
{
    if (!m_piper)
        return;
    // The ids are gathered before any flag changes, so that a selection over the limit can be
    // refused as a whole. Hidden sites and those already selected are passed over.
    QStringList ids;
    for (const PiperSite& site : qAsConst(m_piper->sites))
        if (!site.selected && site.shown && inside(site.displayX, site.displayY))
            ids << site.siteId;
    // The total that would result. With 480 selected, 20 more give 500 and pass; 30 more give 510,
    // and none of them is selected.
    const int n = m_piper->SelectedFeatureCount() + ids.size();
    if (n > kSelectionLimit)
        return Warn(LimitText(n));
    WaitCursor wait;
    // The flags come before AddSites because a diagram row needs its site to be selected.
    for (const QString& id : qAsConst(ids))
        m_piper->SetFeatureSelected(id, true);
    XTreeState::Current().SetDocumentModified();
    if (!ids.isEmpty())
        XSiteWindows::AddSites(Diagram(), ids, "AddSites");
    Redraw();
}

void XPiperItem::DeselectInArea(const XSiteSelection::Area& inside)
{
    if (!m_piper)
        return;
    WaitCursor wait;
    QStringList ids;
    // Clears the flag in place, so the loop needs a non-const reference. Hidden sites keep their
    // selection even inside the area, and the sites taken out of the diagram stay in the layer.
    for (PiperSite& site : m_piper->sites)
        if (site.selected && site.shown && inside(site.displayX, site.displayY)) {
            site.selected = false;
            ids << site.siteId;
        }
    XTreeState::Current().SetDocumentModified();
    if (!ids.isEmpty())
        XSiteWindows::RemoveSites(Diagram(), ids, true, "RemoveSites");
    Redraw();
}

void XPiperItem::SelectFeature(QString featureId)
{
    // Unknown and already selected ids are dropped before the context site changes, so a useless
    // call does not redirect the site commands.
    if (featureId.isEmpty() || !m_piper || !m_piper->sites.contains(featureId) || m_piper->IsFeatureSelected(featureId))
        return;
    m_contextSiteId = featureId;
    SelectSite();
}

void XPiperItem::DeselectFeature(QString featureId)
{
    if (featureId.isEmpty() || !m_piper || !m_piper->IsFeatureSelected(featureId))
        return;
    m_contextSiteId = featureId;
    UnselectSite();
}

void XPiperItem::RemoveFeature(QString featureId)
{
    if (featureId.isEmpty() || !m_piper || !m_piper->sites.contains(featureId))
        return;
    m_contextSiteId = featureId;
    RemoveSite();
}

void XPiperItem::SelectSite()
{
    if (m_contextSiteId.isEmpty() || !m_piper)
        return;
    const int n = m_piper->SelectedFeatureCount();
    // The test is >= because one more site is about to be added: 499 selected may become 500, but
    // at 500 the command is refused. The other selection commands compare the resulting total and
    // use > instead.
    if (n >= kSelectionLimit)
        return Warn(LimitText(n));
    WaitCursor wait;
    // Kept aside because the diagram calls and the redraw may move the pick; it is put back below.
    const QString picked = XMapState::Get()->pickedFeatureID;
    XTreeState::Current().SetDocumentModified();
    // The row needs the site selected and shown.
    m_piper->SetFeatureSelected(m_contextSiteId, true);
    if (QObject* diagram = Diagram()) {
        // The order matters: the row has to exist before it can be selected, and the repaint comes
        // once both are done.
        XPiperWindows::Call(diagram, "AddSite", m_contextSiteId);
        XPiperWindows::Call(diagram, "SelectSiteRow", m_contextSiteId);
        XPiperWindows::Call(diagram, "RepaintDiagram");
    }
    Redraw();
    // Restores an empty pick as well, for which FeaturePicked is not called.
    XMapState::Get()->pickedFeatureID = picked;
    if (!picked.isEmpty())
        FeaturePicked(picked, -1);
}

void XPiperItem::UnselectSite()
{
    if (m_contextSiteId.isEmpty() || !m_piper)
        return;
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    m_piper->SetFeatureSelected(m_contextSiteId, false);
    Redraw();
    // The diagram keeps the site's samples: it may come back.
    XPiperWindows::Call(Diagram(), "RemoveSite", m_contextSiteId, false);
    // The site just deselected becomes the picked one, so its properties are shown and
    // m_currentSiteId follows.
    FeaturePicked(m_contextSiteId, -1);
}

void XPiperItem::SelectAll()
{
    if (!m_piper)
        return;
    // Counts every shown site, selected or not, since all of them end up selected. With 500 shown
    // the command goes ahead; with 501 it warns and changes nothing.
    int n = 0;
    for (const PiperSite& site : qAsConst(m_piper->sites))
        if (site.shown)
            ++n;
    if (n > kSelectionLimit)
        return Warn(QStringLiteral("Total number of displayed wells is ") + QString::number(n)
                    + QStringLiteral(". \nThe number of selected wells may not exceed ")
                    + QString::number(kSelectionLimit));
    WaitCursor wait;
    XTreeState::Current().SetDocumentModified();
    QStringList ids;
    for (PiperSite& site : m_piper->sites)
        if (site.shown) {
            site.selected = true;
            ids << site.siteId;
        }
    // The list also holds the sites that were selected before the command.
    AddSitesToDiagram(ids);
    Redraw();
}

// Both ends are turned from map coordinates into latitude and longitude, so the radius is measured
// over the ground and not in map units. This method does not redraw the layer; its caller has to.
bool XPiperItem::SelectWithinRadius(double x, double y, double metres)
{
    const QString datum = QStringLiteral("WGE");
    double latitude = 0, longitude = 0;
    if (!m_piper || XUtility::MapToGeodetic(x, y, datum, latitude, longitude, datum) != XUtility::CoordinateOk)
        return false;
    QStringList ids;
    for (const PiperSite& site : qAsConst(m_piper->sites)) {
        if (site.selected || !site.shown)
            continue;
        double siteLatitude = 0, siteLongitude = 0;
        // A site whose position cannot be converted is skipped. The comparison is strict, so with
        // a radius of 1000 a site at exactly 1000 metres stays out.
        if (XUtility::MapToGeodetic(site.displayX, site.displayY, datum, siteLatitude, siteLongitude, datum) ==
                XUtility::CoordinateOk &&
            XUtility::HaversineDistance(latitude, longitude, siteLatitude, siteLongitude) < metres)
            ids << site.siteId;
    }
    const int n = m_piper->SelectedFeatureCount() + ids.size();
    if (n > kSelectionLimit) {
        Warn(QStringLiteral("The number of selected wells (") + QString::number(n)
             + QStringLiteral(") may not exceed ") + QString::number(kSelectionLimit));
        // Still true: the centre was valid and only the limit stopped the selection. False is kept
        // for a missing data object or a centre that cannot be converted.
        return true;
    }
    for (const QString& id : qAsConst(ids))
        m_piper->SetFeatureSelected(id, true);
    if (!ids.isEmpty())
        XTreeState::Current().SetDocumentModified();
    AddSitesToDiagram(ids);
    return true;
}

void XPiperItem::SelectWellswithinRadius()
{
    if (!m_piper || !XWellSelection::radiusAsker)
        return;
    double x = 0, y = 0;
    const auto site = m_piper->sites.constFind(m_currentSiteId);
    // The current site is the centre only if this layer owns the map pick and the site is still in
    // the layer; after a removal constFind gives constEnd. Otherwise the point of the map event is
    // used, and without one the command ends before asking for a radius.
    if (XMapState::Get()->pickedOwner == m_visual && site != m_piper->sites.constEnd()) {
        x = site->displayX;
        y = site->displayY;
    } else if (!EventMapPoint(&x, &y)) {
        return;
    }
    double metres = 0;
    if (!XWellSelection::radiusAsker(&metres))
        return;
    // The circle is drawn after a refused selection too; it redraws the layer.
    if (SelectWithinRadius(x, y, metres))
        ShowSearchCircle(x, y, metres, m_visual ? m_visual->Depth() : 0);
}

void XPiperItem::DeselectAll()
{
    if (!m_piper)
        return;
    XTreeState::Current().SetDocumentModified();
    QStringList ids;
    // Hidden sites are deselected too, unlike in DeselectInArea, and the diagram is told about
    // every site of the layer.
    for (PiperSite& site : m_piper->sites) {
        site.selected = false;
        ids << site.siteId;
    }
    if (QObject* diagram = Diagram()) {
        XSiteWindows::RemoveSites(diagram, ids, true, "RemoveSites");
        XPiperWindows::Call(diagram, "RepaintDiagram");
    }
    Redraw();
}

// --- Removal ----------------------------------------------------------------

void XPiperItem::RemoveSite()
{
    // The empty id is tested first, so no question appears when there is nothing to remove.
    if (m_contextSiteId.isEmpty() || !Ask(tr("Do you want to remove the site from Display?")))
        return;
    WaitCursor wait;
    RemoveSiteById(m_contextSiteId);
    BuildLegendChildren();
    Redraw();
    XSiteWindows::ClearCurrentSite(Diagram(), "ClearCurrentWell");
}

// Leaves the legend and the map as they are; RemoveSite refreshes both afterwards, and other
// callers have to do the same.
void XPiperItem::RemoveSiteById(const QString& id)
{
    if (id.isEmpty() || !m_piper)
        return;
    XTreeState::Current().SetDocumentModified();
    // Both the id and the owner must match, because the map's pick is shared between layers and
    // may belong to another one.
    if (XMapState::Get()->pickedFeatureID == id && XMapState::Get()->pickedOwner == m_visual) {
        m_visual->ShowFeatureProperties(QString());
        XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
    }
    if (m_currentSiteId == id)
        m_currentSiteId.clear();
    // The diagram lets go of the site while the layer still has it.
    XPiperWindows::Call(Diagram(), "RemoveSite", id, false);
    m_piper->sites.remove(id);
}

void XPiperItem::RemoveDisplayedSites()
{
    if (!m_piper || !Ask(tr("Do you want to remove the selected sites from Display?")))
        return;
    WaitCursor wait;
    // Collected into a list first, because RemoveSites erases from the very container this loop
    // walks.
    QStringList ids;
    for (const PiperSite& site : qAsConst(m_piper->sites))
        if (site.selected)
            ids << site.siteId;
    RemoveSites(ids, true, true);
    BuildLegendChildren();
    Redraw();
}

// --- Shapefile --------------------------------------------------------------

QList<XShapefileWriter::Field> XPiperItem::ShapefileFields()
{
    using Type = XShapefileWriter::FieldType;
    // WriteShapefile fills its values by position, so a field added or moved here needs the same
    // change there.
    return {{QStringLiteral("StationID"), Type::String, 10},
            {QStringLiteral("Name"), Type::String, 200},
            {QStringLiteral("Type"), Type::String, 10},
            {QStringLiteral("Latitude"), Type::Real, 0},
            {QStringLiteral("Longitude"), Type::Real, 0}};
}

bool XPiperItem::WriteShapefile(const QString& path, const QString& projectionFile) const
{
    XShapefileWriter writer(path);
    XShapefileWriter::Failure failure =
        writer.Open(QStringLiteral("station"), XShapefileWriter::Geometry::Point, ShapefileFields());
    // The first failure ends the loop, and a failed Open keeps it from starting. Finish is reached
    // in each case and gets the failure, so the writer is closed off in one place.
    if (m_piper)
        for (auto it = m_piper->sites.constBegin();
             failure == XShapefileWriter::Failure::None && it != m_piper->sites.constEnd(); ++it) {
            if (!it->shown)
                continue;
            const QVariantList values{it->siteId, it->siteName,
                                      it->siteType == 1 ? QStringLiteral("Station") : QStringLiteral("Well"),
                                      it->latitude, it->longitude};
            // The point is placed by its map coordinates; latitude and longitude travel only as
            // attributes.
            if (!writer.AddPoint(it->displayX, it->displayY, values))
                failure = XShapefileWriter::Failure::Feature;
        }
    return XSiteShapefileExport::Finish(writer, failure, projectionFile, XTreeState::Current().AppTitle());
}

void XPiperItem::ExportStationsToShapefile()
{
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (!path.isEmpty())
        WriteShapefile(path);
}

// The refresh argument is ignored, so redrawing is left to the caller. Without erase the sites
// leave the diagram but stay in the layer.
void XPiperItem::RemoveSites(const QStringList& ids, bool, bool erase)
{
    if (ids.isEmpty() || !m_piper)
        return;
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    // The pick is dropped before the sites can go, so that it does not name an erased one.
    ForgetPickOf(ids);
    XSiteWindows::RemoveSites(Diagram(), ids, erase, "RemoveSites");
    if (erase)
        for (const QString& id : ids)
            m_piper->sites.remove(id);
}

// The sites must already be flagged as selected when this is called. Without an open diagram only
// the document's modified mark is set.
void XPiperItem::AddSitesToDiagram(const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    XTreeState::Current().SetDocumentModified();
    if (QObject* diagram = Diagram()) {
        WaitCursor wait;
        XSiteWindows::AddSites(diagram, ids, "AddSites");
    }
}

// --- Zoom and picks ---------------------------------------------------------

void XPiperItem::Zoom(bool selectedOnly)
{
    ZoomToSites(
        [this, selectedOnly](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            // Zooming to all sites takes the hidden ones into the extent as well; zooming to the
            // selection needs a site to be both selected and shown.
            for (const PiperSite& site : qAsConst(m_piper->sites))
                if (!selectedOnly || (site.selected && site.shown))
                    extent.Add(site.displayX, site.displayY);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XPiperItem::ZoomToAllLocations()
{
    Zoom(false);
}

void XPiperItem::ZoomToSelectedLocations()
{
    Zoom(true);
}

void XPiperItem::FeaturePicked(QString featureId, int callerId)
{
    // The base class is always called, with an empty id. An empty featureId then ends here and
    // leaves m_currentSiteId unchanged.
    XObjectItem::FeaturePicked(QString(), -1);
    if (featureId.isEmpty())
        return;
    m_currentSiteId = featureId;
    // The id and its owner are set together, since RemoveSiteById and SelectWellswithinRadius rely
    // on the owner to tell whose pick it is.
    XMapState::Get()->pickedFeatureID = featureId;
    XMapState::Get()->pickedOwner = m_visual;
    if (m_visual)
        m_visual->ShowFeatureProperties(featureId);
    Rebuild(true);
    // Sent last, so that receivers find the pick, the properties and the map already up to date.
    // The callerId is passed on as received; calls from within this class use -1.
    emit FeaturePickedSignal(featureId, callerId);
}

// --- Diagrams ---------------------------------------------------------------

QObject* XPiperItem::Diagram() const
{
    // Looked up on each use instead of being stored, so no pointer to a closed window is left
    // behind here.
    return SiteWindow(XPiperWindows::MultiSite);
}

// Any kind other than MultiSite takes the single-site factory. Null comes back when there is no
// window yet and no factory is registered, or the window could not be made.
QWidget* XPiperItem::OpenDiagram(int kind, const QString& titlePrefix, const char* closedSlot)
{
    const XPiperWindows::Factory& factory =
        kind == XPiperWindows::MultiSite ? XPiperWindows::Windows().multiSite : XPiperWindows::Windows().singleSite;
    QWidget* window = SiteWindow(kind);
    if (!window && factory) {
        window = MakeSiteWindow(
            kind, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags | Qt::Dialog); },
            titlePrefix);
        if (window)
            connect(window, SIGNAL(dialogClosed()), this, closedSlot, Qt::UniqueConnection);
    }
    if (window)
        window->showNormal();
    return window;
}

void XPiperItem::DisplayPiperDiagram()
{
    XTreeState::Current().SetDocumentModified();
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XPiperItem::DisplayPiperDiagram"));
    if (!OpenDiagram(XPiperWindows::MultiSite, QStringLiteral("Multisite Piper Diagram ["),
                     SLOT(PiperViewerClosed())))
        return;
    // Only a pick of this layer names one of its sites.
    const QString picked = XPiperWindows::LayerPick(this);
    if (!picked.isEmpty())
        FeaturePicked(picked, -1);
}

void XPiperItem::DisplayIndividualSitePiperDiagram()
{
    XTreeState::Current().SetDocumentModified();
    WaitCursor wait;
    OpenDiagram(XPiperWindows::SingleSite, QStringLiteral("Single Site Piper Diagram ["),
                SLOT(InvidualSitePiperViewerClosed()));
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XPiperItem::DisplayIndividualSitePiperDiagram"));
}

void XPiperItem::PiperViewerClosed()
{
    CloseSiteWindow(XPiperWindows::MultiSite);
}

// The SLOT() text in DisplayIndividualSitePiperDiagram must match this name letter for letter; a
// mismatch shows up only at run time, when the connection fails.
void XPiperItem::InvidualSitePiperViewerClosed()
{
    CloseSiteWindow(XPiperWindows::SingleSite);
}
