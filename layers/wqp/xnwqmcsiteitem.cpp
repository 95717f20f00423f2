/*
 * Ties one collection's data object to its map layer, legend children, panes and windows. The
 * constructors take the data first and then let the base build the layer through MakeSiteVisual
 * and BuildSiteVisual. A pick enters through FeaturePicked, which records it in the item and in
 * the map state before the pane, the layer and the listeners hear of it. Removal goes the other
 * way round: the pick and the viewer let go of a site before the collection does. If the data
 * object was not taken, m_data stays null, which is why so many methods test it.
 */
#include "layers/wqp/xnwqmcsiteitem.h"

#include "charts/attributetabledialog.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xshapefilewriter.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/wqp/nwqmcdialog.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/xnwqmcpropertytable.h"
#include "layers/wqp/xnwqmcsettingtable.h"
#include "layers/wqp/xnwqmcsymbolchecklistitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xmapstate.h"
#include "tree/xchildentries.h"
#include "tree/xfolder.h"
#include "tree/xtreestate.h"

#include <QColor>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QTreeWidget>

namespace {
const Qt::WindowFlags kDialogFlags =
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
} // namespace

XNWQMCSiteItem::WindowRegistry& XNWQMCSiteItem::Windows()
{
    // Made at the first call, so a subsystem can register its factory at start-up whatever the
    // order in which static objects are set up.
    static WindowRegistry registry;
    return registry;
}

XNWQMCSiteItem::XNWQMCSiteItem(XFolder* folder, ZNWQMCData* data, const QString& prefix)
    : XSiteCollectionItem(folder, prefix, ViewerCount)
{
    if (!TakeData(data))
        return;
    m_data = data;
    // Counted from the folder's items without this one: the first is #0.
    QStringList names = folder ? folder->Names(false) : QStringList();
    // Just one entry of that name is taken out, so another item that bears the bare prefix still
    // counts.
    names.removeOne(prefix);
    data->name = UniqueName(names, prefix);
    // Done before the build, as BuildLegendChildren knows a site type by its position in this same
    // code list.
    if (const NWQMCLookup* lookup = XWQPState::Current().Lookup())
        data->AlignSiteTypes(lookup->siteTypeCodes);
    // The step handed to the base has nothing to fetch and reports success: the sites came with
    // the data object.
    BuildNewCollection([] { return true; });
    // An empty collection stays, with its empty layer.
    if (data->sites.isEmpty())
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not find any site within the selected area."),
                           XTreeState::Current().AppTitle());
}

XNWQMCSiteItem::XNWQMCSiteItem(XFolder* folder, ZNWQMCData* restored)
    : XSiteCollectionItem(folder, QStringLiteral("NWQMC"), ViewerCount)
{
    if (!TakeRestoredData(restored))
        return;
    // Set before the build, since MakeSiteVisual passes m_data to the layer.
    m_data = restored;
    // The document holds the sites: nothing is asked of the Portal.
    BuildRestoredCollection(true);
}

XNWQMCSiteItem::~XNWQMCSiteItem()
{
    // The viewer was made with a pointer to this item, so it goes while the data and the layer
    // still stand. The two pointers are then cleared and not deleted, because the base owns what
    // they point to.
    BeginTeardown();
    DeleteSiteWindows({SampleResultViewer});
    // The base takes the visual off the map and deletes it, then the data
    // object.
    m_visual = nullptr;
    m_data = nullptr;
}

void XNWQMCSiteItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VNWQMC>(this, m_data));
    // A typed view of the layer that the base owns; the cast holds because SetVisual was given a
    // VNWQMC just before.
    m_visual = static_cast<VNWQMC*>(Visual());
}

bool XNWQMCSiteItem::BuildSiteVisual()
{
    return m_visual && m_visual->Build();
}

XPropertyTableWidget* XNWQMCSiteItem::CreateSettingPane(QWidget* dock)
{
    return new XNWQMCSettingTable(this, dock);
}

XPropertyTableWidget* XNWQMCSiteItem::CreatePropertyPane(QWidget* dock)
{
    return new XNWQMCPropertyTable(this, dock);
}

void XNWQMCSiteItem::Rebuild(bool render)
{
    XSiteCollectionItem::Rebuild(render);
    // The counts follow every redraw.
    UpdateCounts();
}

void XNWQMCSiteItem::UpdateCounts()
{
    // The cast gives null while there is no settings pane, and the counts are then left alone; the
    // pane reads them itself when it is filled.
    if (auto* pane = qobject_cast<XNWQMCSettingTable*>(SettingPane()))
        pane->UpdateCounts();
}

void XNWQMCSiteItem::RemovePickHighlight(bool render)
{
    VSiteVisual::RemovePickHighlight(render);
}

// --- Legend children ------------------------------------------------------------

QImage XNWQMCSiteItem::LegendIcon(int symbolType, const QColor& color)
{
    QImage image = VNWQMC::SymbolImage(symbolType).convertToFormat(QImage::Format_ARGB32);
    // Opaque white alone is replaced, so an outline in another colour survives: 0xFFFFFFFF takes
    // the type's colour, 0xFFFEFEFE stays. Scaling comes last, since smoothing blends the edges
    // into shades this exact test would miss.
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == white)
                line[x] = color.rgba();
    }
    return image.isNull() ? image : image.scaledToHeight(14, Qt::SmoothTransformation);
}

void XNWQMCSiteItem::BuildLegendChildren()
{
    if (!m_data)
        return;
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    // Without the code lists the step returns at once and adds no entries.
    RemakeChildEntries(this, [this, lookup] {
        if (!lookup)
            return;
        for (int i = 0; i < lookup->siteTypeCodes.size(); ++i) {
            // The index is kept as the type's number, not the child's place: with types 0 and 2
            // present there are two children, numbered 0 and 2.
            if (!m_data->presentSiteTypes.contains(i))
                continue;
            auto* child = new XNWQMCSymbolCheckListItem(this, i, lookup->siteTypeCodes.at(i));
            child->setData(0, Qt::DecorationRole,
                           QPixmap::fromImage(LegendIcon(m_data->symbolType, lookup->siteTypeColors.value(i))));
            // The tick is set before the child is made ready, so that setting it up does not pass
            // for a tick by the user.
            child->SetChecked(m_data->IsTypeShown(i), true);
            child->SetReady(true);
        }
    });
}

void XNWQMCSiteItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    // Show and hide all: the types' flags and the sites change, the viewer
    // is not told.
    auto* type = dynamic_cast<XNWQMCSymbolCheckListItem*>(child);
    if (!type) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    // Ready is switched off around the change and on again after it, so the next tick by the user
    // works as usual.
    type->SetReady(false);
    type->SetChecked(checked, true);
    type->SetReady(true);
}

// --- Picks ----------------------------------------------------------------------

void XNWQMCSiteItem::FeaturePicked(QString siteID, int CallerID)
{
    // Runs ahead of the test for an empty id, so the base hears of an empty pick as well.
    XObjectItem::FeaturePicked(QString(), -1);
    if (siteID.isEmpty() || !m_data)
        return;
    XMapState* map = XMapState::Get();
    // The pick is recorded in full before the pane, the redraw and the signals, so whoever reads
    // it there finds the new site. The owner goes with the id because DisplayData asks for both
    // before it takes the pick as its own.
    pickedSiteId = siteID;
    map->pickedFeatureID = siteID;
    map->pickedOwner = m_visual;
    if (auto* pane = qobject_cast<XNWQMCPropertyTable*>(PropertyPane()))
        pane->ShowSite(siteID);
    Rebuild(true);
    emit FeaturePickedSignal(siteID, CallerID);
    emit PointPickedSignal(map->pickedFeatureID);
}

// --- Windows ----------------------------------------------------------------------

void XNWQMCSiteItem::DisplayData()
{
    XTreeState::Current().SetDocumentModified();
    // The log has always named the command so.
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XNWQMCStationItem::DisplayData"));
    const WindowRegistry::ViewerFactory& factory = Windows().viewers[SampleResultViewer];
    // A viewer that is already open needs no factory, so only the lack of both ends the command.
    if (!Viewer() && !factory)
        return;
    // The slot is named by text and looked up at run time: renaming NWQMCViewerClosed without this
    // line would still compile, but closing would no longer reach it.
    QWidget* viewer = OpenSiteWindow(
        SampleResultViewer, [&](QWidget* parent, Qt::WindowFlags flags) { return factory(parent, this, flags); },
        QStringLiteral("Water Parameter Time Series ["), SLOT(NWQMCViewerClosed()));
    if (!viewer)
        return;
    // The viewer is brought in line with the collection before the pick is sent, so the picked
    // site can be found there.
    XSiteWindows::SyncWithCollection(viewer, "SyncWithCollection");
    // The viewer starts on the map's pick when it is one of this layer.
    const QString picked = XMapState::Get()->pickedFeatureID;
    if (!picked.isEmpty() && XMapState::Get()->pickedOwner == m_visual && m_data && m_data->HasSite(picked))
        FeaturePicked(picked, -1);
}

void XNWQMCSiteItem::NWQMCViewerClosed()
{
    CloseSiteWindow(SampleResultViewer);
}

void XNWQMCSiteItem::OpenAttributeTableSlot()
{
    WriteLog(QStringLiteral("OpenAttributeTable"));
    OpenAttributeTable(
        [this](QWidget* parent, ZObjectData* data, Qt::WindowFlags flags) {
            auto* dialog = new AttributeTableDialog(parent, data, this);
            dialog->setWindowFlags(flags);
            return dialog;
        },
        false, QStringLiteral("NWQMC Site Attributes ["), pickedSiteId);
}

void XNWQMCSiteItem::ExportData()
{
    if (m_data)
        m_data->ExportData();
}

void XNWQMCSiteItem::ExportToShapefile()
{
    if (!m_data)
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (path.isEmpty())
        return;
    // Made only after the file dialog has closed, and kept until the function returns, so it
    // covers the writing.
    WaitCursor wait;
    WriteShapefile(*m_data, path, XTreeState::Current().AppTitle(), XShapefileWriter::ProgramProjectionFile());
}

bool XNWQMCSiteItem::WriteShapefile(const ZNWQMCData& data, const QString& path, const QString& title,
                                    const QString& projectionFile)
{
    using Type = XShapefileWriter::FieldType;
    // The list of values below must keep this order, and its left() calls these widths: a site
    // name of 300 characters is cut to 255. DBF field names hold at most 10 characters.
    const QList<XShapefileWriter::Field> fields = {
        {"SiteID", Type::String, 20},   {"SiteName", Type::String, 255}, {"Latitude", Type::Real, 0},
        {"Longitude", Type::Real, 0},   {"SiteType", Type::String, 100}, {"OrgID", Type::String, 100},
        {"OrgName", Type::String, 100}, {"HUC", Type::String, 10}};
    // Every site, each at its home position: a fanned-out site is written
    // where it stands, not where the fan drew it.
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), fields, data.sites, [](const NWQMCSite&) { return true; },
        [](const NWQMCSite& site, double* x, double* y) {
            *x = site.homeX;
            *y = site.homeY;
        },
        [](const NWQMCSite& s) {
            return QVariantList{s.siteId.left(20),            s.siteName.left(255), s.latitude,
                                s.longitude,                  s.siteType.left(100), s.organizationId.left(100),
                                s.organizationName.left(100), s.hucCode.left(10)};
        },
        projectionFile, title);
}

// --- Zoom and Modify ---------------------------------------------------------------

void XNWQMCSiteItem::ZoomToAllLocations()
{
    if (!m_data)
        return;
    ZoomToSites(
        [this](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            // Hidden sites count too, and each where it is drawn, unlike the shapefile, which uses
            // the home position. qAsConst keeps the loop from detaching the shared container.
            for (const NWQMCSite& site : qAsConst(m_data->sites))
                extent.Add(site.mapX, site.mapY);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XNWQMCSiteItem::ZoomToSelectedLocations()
{
    if (!m_data)
        return;
    ZoomToSites(
        [this](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            // A selected site whose type is switched off is left out, so the view does not stretch
            // to something that is not drawn.
            for (const NWQMCSite& site : qAsConst(m_data->sites))
                if (site.visible && site.selected)
                    extent.Add(site.mapX, site.mapY);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XNWQMCSiteItem::Modify()
{
    if (!m_data)
        return;
    // Taken before the dialog opens, because its OK changes m_data itself. With A, B and C before
    // and A and C listed after, B is the one that leaves.
    const QStringList before = m_data->sites.keys();
    auto* dialog = new NWQMCDialog(m_data, XTreeState::Current().MainWindow(), kDialogFlags);
    dialog->show();
    dialog->initialize();
    // The dialog's OK rewrote the collection; the sites it no longer lists
    // leave the pick and the viewer.
    ModifySites(
        dialog, [](QDialog* d) { return static_cast<NWQMCDialog*>(d)->DisplayedSiteIds(); },
        [before] { return before; }, [](const QStringList&) {});
    XSiteWindows::SyncWithCollection(Viewer(), "SyncWithCollection");
}

// --- The collection's sites in the windows -----------------------------------------

void XNWQMCSiteItem::ViewerAddSites(QStringList ids, bool refresh)
{
    // Touches the open viewer alone, not the collection. A caller with more to do passes refresh
    // as false and redraws once at the end.
    QWidget* viewer = Viewer();
    if (ids.isEmpty() || !viewer)
        return;
    XSiteWindows::AddSites(viewer, ids, "AddSites");
    if (refresh)
        XSiteWindows::Refresh(viewer, "RefreshPlot");
}

void XNWQMCSiteItem::RemoveSites(const QStringList& ids, bool refresh, bool erase)
{
    if (ids.isEmpty())
        return;
    // The pick and the viewer give up the sites while the collection still holds them. The layer
    // is not rebuilt here; that is left to the caller.
    ForgetPickOf(ids);
    if (QWidget* viewer = Viewer()) {
        XSiteWindows::RemoveSites(viewer, ids, erase, "RemoveSites");
        if (refresh)
            XSiteWindows::Refresh(viewer, "RefreshPlot");
    }
    if (erase && m_data) {
        // The results are cached under the same id, so both entries go together and no results
        // stay behind for a site that has left.
        for (const QString& id : ids) {
            m_data->sites.remove(id);
            m_data->resultCache.remove(id);
        }
    }
}

void XNWQMCSiteItem::RemoveSiteById(QString id, bool refresh)
{
    if (id.isEmpty())
        return;
    RemoveSites({id}, refresh, true);
}
