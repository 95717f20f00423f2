/*
 * Joins the map canvas, the object tree and the layer libraries to the application's data and main
 * window. The libraries reach the program through state objects installed as their current ones;
 * the nested MapState answers the map's questions from GAppData, the tree state and the canvas,
 * and tolerates a tree that is not there yet. The constructor's order matters: states first, then
 * the canvas, the registrations, the docks with the tree, the elevation lookup and last the
 * interaction styles. The destructor detaches what points back into this object and puts the
 * previous states back.
 */
#include "app/mapandtree.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/radiusdialog.h"
#include "layers/basemaps/xmapfolder.h"
#include "layers/basemaps/xosmfolder.h"
#include "layers/captions/xcaptionfolder.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/nwis/xnwisgwlviewerdialog.h"
#include "layers/nwis/xnwiswfviewerdialog.h"
#include "layers/climate/xweatherstationfolder.h"
#include "layers/wqp/xnwqmcsitefolder.h"
#include "layers/wqp/xnwqmcviewerdialog.h"
#include "layers/wqp/xwqp_dmfolder.h"
#include "layers/geotracker/xessitefolder.h"
#include "layers/geotracker/xgtgwqviewerdialog.h"
#include "layers/geotracker/xgtsitefolder.h"
#include "layers/geotracker/xgtustfolder.h"
#include "layers/geotracker/xgtgwlviewerdialog.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/groundwater/xgroundwaterwindows.h"
#include "layers/crosssection/wellattributedialog.h"
#include "layers/crosssection/xsectionviewerdialog.h"
#include "layers/grids/xlsfolder.h"
#include "layers/grids/xrmfolder.h"
#include "layers/multicharts/quillmeregroundwatercharts.h"
#include "layers/nwis/xnwisstationfolder.h"
#include "layers/nwis/xnwiswellfolder.h"
#include "layers/piper/xindividualsitepiperdiagramdialog.h"
#include "layers/piper/xmspiperdiagramdialog.h"
#include "layers/piper/xpiperdiagramdialog.h"
#include "layers/piper/xmwpiperdiagramdialog.h"
#include "layers/piper/xsspiperdiagramdialog.h"
#include "layers/piper/xswpiperdiagramdialog.h"
#include "layers/multicharts/quillmeresurfacewatercharts.h"
#include "layers/surfacewater/xflowviewerdialog.h"
#include "layers/surfacewater/xswqviewerdialog.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/xswstationfolder.h"
#include "layers/shapefiles/xshapefolder.h"
#include "layers/views/xviewfolder.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/piper/xpiperfolder.h"
#include "layers/places/placesdialog.h"
#include "layers/places/xpoifolder.h"
#include "layers/stiff/xstifffolder.h"
#include "layers/shapefiles/xdmfolder.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationwindows.h"
#include "layers/library/xfileviewerdialog.h"
#include "layers/library/xphotoviewerdialog.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/wells/xwellselection.h"
#include "map/vpushpin.h"
#include "map/xcanvas3d.h"
#include "map/zpushpindata.h"
#include "map/zsinglepushpindata.h"
#include "tree/xfolder.h"
#include "app/userdata.h"
#include "charts/xstatusbarlabels.h"
#include "data/xsettings.h"
#include "map/vobject.h"
#include "map/xcursorzonestyle.h"
#include "map/xinteractorstylerubberbandzoom.h"
#include "map/xinteractorstyleselection.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xvtkcommand.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectdockwindow.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"

#include <QHash>

#include <vtkInteractorStyle.h>
#include <vtkNew.h>

// The tree is looked up at the time of the call, not kept, so a map event that comes while there
// is no tree does nothing.
void MapAndTree::MapState::AbortTileLoads()
{
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->AbortTileLoads();
}

void MapAndTree::MapState::RemoveHeavyLayers(bool render)
{
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->RemoveHeavyLayers(render);
}

void MapAndTree::MapState::UpdateLayerItems()
{
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->UpdateLayerItems();
}

// Refreshes the two tile folders by different routes: the base maps through the general folder
// interface, the aerials through a method that XMapFolder itself provides.
void MapAndTree::MapState::UpdateTileLayers()
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree)
        return;
    if (XFolder* baseMaps = tree->Folder(XObjectList::OSMFolderRow))
        baseMaps->UpdateItems();
    // qobject_cast gives null both for a missing folder and for a folder of another class in this
    // row, so one test covers both.
    if (auto* aerials = qobject_cast<XMapFolder*>(tree->Folder(XObjectList::MapFolderRow)))
        aerials->UpdateTilesForView();
}

// Touches the aerial folder alone; the tiles of the base map row stay as they are.
void MapAndTree::MapState::DropAerialTiles()
{
    if (XObjectList* tree = XTreeState::Current().tree)
        if (auto* aerials = qobject_cast<XMapFolder*>(tree->Folder(XObjectList::MapFolderRow)))
            aerials->RemoveAllTiles();
}

// Without user data or a matching project the answer is false and the four outputs keep the
// caller's values, so they may be read only after true.
bool MapAndTree::MapState::CurrentProjectExtent(double& xmin, double& ymin, double& xmax, double& ymax)
{
    const ZProject* project = m_app->userData ? m_app->m_DBProject.GetProject(m_app->userData->projectID) : nullptr;
    if (!project)
        return false;
    xmin = project->xmin;
    ymin = project->ymin;
    xmax = project->xmax;
    ymax = project->ymax;
    return true;
}

int MapAndTree::MapState::ZoomStepCount() const
{
    return m_app->zoomProjectValue;
}

// The window pointer is tested first, so a call made before the application has its window answers
// false.
bool MapAndTree::MapState::IsMainWindowReady() const
{
    return m_app->mainWindow && m_app->mainWindow->IsReady();
}

// Puts one pin on the map in place of whatever pins were there. The pin data and the drawn pins
// are separate objects, so a change to the data needs a Rebuild of the visual to show.
void MapAndTree::MapState::PlaceSinglePushPin(double x, double y)
{
    ZPushPinData* pins = canvas ? canvas->GetPushPinData() : nullptr;
    if (!pins)
        return;
    // Clearing before inserting keeps the pin single: after three calls the data holds the last
    // position, not three pins.
    pins->ClearPins();
    pins->InsertPin(ZSinglePushPinData(QString(), x, y));
    if (VPushPin* visual = canvas->GetPushPins())
        visual->Rebuild();
}

void MapAndTree::MapState::ClearPushPins()
{
    ZPushPinData* pins = canvas ? canvas->GetPushPinData() : nullptr;
    if (!pins)
        return;
    // The data is emptied even when there is no visual to rebuild.
    pins->ClearPins();
    if (VPushPin* visual = canvas->GetPushPins())
        visual->Rebuild();
}

// Goes by the global gAppData and tests it for null, so the question can be asked when that
// pointer is not set; the answer is then false.
bool MapAndTree::MapState::IsShuttingDown() const
{
    return gAppData && gAppData->closing;
}

int MapAndTree::MapState::TimeStepDisplayState() const
{
    return m_app->showPeriod;
}

// The conversion to int cuts off a fraction instead of rounding: 10.8 gives 10.
int MapAndTree::MapState::DateCaptionFontSize() const
{
    return int(m_app->dateCaptionSize);
}

// Both dates are written whatever the answer; false means that at least one of them is invalid, so
// a caller must not take the outputs as untouched.
bool MapAndTree::MapState::DisplayedPeriod(QDate& from, QDate& to) const
{
    from = m_app->periodStart;
    to = m_app->periodEnd;
    return from.isValid() && to.isValid();
}

// Differs from CheckedBaseMapCount in the flag passed to ChildCount. A missing tree or folder
// counts as 0.
int MapAndTree::MapState::BaseMapCount() const
{
    XObjectList* tree = XTreeState::Current().tree;
    XFolder* folder = tree ? tree->Folder(XObjectList::OSMFolderRow) : nullptr;
    return folder ? folder->ChildCount(false) : 0;
}

void MapAndTree::MapState::SetLngLatText(const QString& text)
{
    if (m_app->statusBarLabels)
        m_app->statusBarLabels->SetLngLatText(text);
}

void MapAndTree::MapState::SetUTMText(const QString& text)
{
    if (m_app->statusBarLabels)
        m_app->statusBarLabels->SetUTMText(text);
}

// Clears the elevation along with the two coordinate texts, so that no height is left standing
// beside an empty position. The elevation text is otherwise written through the lookup context set
// up in the constructor.
void MapAndTree::MapState::ClearCoordinateTexts()
{
    if (XStatusBarLabels* labels = m_app->statusBarLabels) {
        labels->SetUTMText(QString());
        labels->SetLngLatText(QString());
        labels->SetElevationText(QString());
    }
}

// A null table widget empties the property dock.
void MapAndTree::MapState::ShowEmptyProperties()
{
    if (XPropertyDockWindow* dock = XTreeState::Current().propertyDock)
        dock->SetTableWidget(nullptr);
}

// With several entries selected the first one's menu is shown. An entry that is not an XItem fails
// the cast and shows none.
void MapAndTree::MapState::ShowSelectionMenu()
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree || tree->selectedItems().isEmpty())
        return;
    if (auto* item = dynamic_cast<XItem*>(tree->selectedItems().first()))
        item->ShowSelectionMenu();
}

namespace {
// The tree's first selected entry, which a selection band acts on.
XItem* SelectedTreeItem()
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree || tree->selectedItems().isEmpty())
        return nullptr;
    // The cast turns an entry of another class into null, which the callers treat like an empty
    // selection.
    return dynamic_cast<XItem*>(tree->selectedItems().first());
}
} // namespace

// The limits come in pairs by axis, xMin, xMax, yMin, yMax, whereas CurrentProjectExtent gives
// xmin, ymin, xmax, ymax. All four are doubles, so the compiler will not notice a mix-up.
void MapAndTree::MapState::SelectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    if (XItem* item = SelectedTreeItem())
        item->SelectInRectangle(xMin, xMax, yMin, yMax);
}

void MapAndTree::MapState::DeselectInRectangle(double xMin, double xMax, double yMin, double yMax)
{
    if (XItem* item = SelectedTreeItem())
        item->DeselectInRectangle(xMin, xMax, yMin, yMax);
}

bool MapAndTree::MapState::AskYesNo(const QString& question)
{
    return XTreeState::Current().AskYesNo(question);
}

// The flag lives in the tree state, so map code and tree code read and write the same one. The
// hover probe flag below works the same way.
void MapAndTree::MapState::SetPicked(bool picked)
{
    XTreeState::Current().picked = picked;
}

bool MapAndTree::MapState::IsPicked() const
{
    return XTreeState::Current().picked;
}

void MapAndTree::MapState::SetHoverProbe(bool on)
{
    XTreeState::Current().hoverProbe = on;
}

bool MapAndTree::MapState::IsHoverProbe() const
{
    return XTreeState::Current().hoverProbe;
}

int MapAndTree::MapState::CheckedBaseMapCount() const
{
    XObjectList* tree = XTreeState::Current().tree;
    XFolder* baseMaps = tree ? tree->Folder(XObjectList::OSMFolderRow) : nullptr;
    return baseMaps ? baseMaps->ChildCount(true) : 0;
}

// Translates a canvas zone number into one of the application's own cursors. Zone 10, for example,
// finds ZoomCursor and returns a copy of that cursor; zone 9 has no entry and takes the base
// class's answer.
QCursor MapAndTree::MapState::CursorForZone(int zone) const
{
    // Built once, at the first call. The keys are the zone numbers the styles report, the values
    // are indexes into GAppData's cursor array, so a new zone needs an entry here and a cursor
    // there.
    static const QHash<int, int> kinds = {
        {1, GAppData::EastCursor},       {2, GAppData::SouthCursor},     {3, GAppData::WestCursor},
        {4, GAppData::NorthCursor},      {5, GAppData::NorthWestCursor}, {6, GAppData::NorthEastCursor},
        {7, GAppData::SouthEastCursor},  {8, GAppData::SouthWestCursor}, {10, GAppData::ZoomCursor},
        {11, GAppData::HandCursor},      {12, GAppData::TargetCursor},   {13, GAppData::GrabOnCursor},
        {14, GAppData::GrabOffCursor},   {15, GAppData::SelectionCursor}};
    const auto kind = kinds.find(zone);
    // A listed zone whose cursor has not been created also falls through to the base class, so the
    // null pointer is not dereferenced.
    if (kind != kinds.end() && m_app->cursors[kind.value()])
        return *m_app->cursors[kind.value()];
    return XMapState::CursorForZone(zone);
}

// The setting is read at the time of the request, so switching lookups on or off takes effect
// without a restart. The elevation pointer is null until the constructor has made the lookup
// object and again from the start of the destructor.
void MapAndTree::MapState::RequestElevation(double longitude, double latitude)
{
    if (elevation && XSettings::Value(QStringLiteral("Elevation/LookupEnabled")).toBool())
        elevation->GetElevation(longitude, latitude);
}

bool MapAndTree::MapState::IsElevationRequestInFlight() const
{
    return elevation && elevation->IsBusy();
}

// The state objects are members, so their addresses stay good for the libraries as long as this
// object lives. Each Install returns the state it replaces, which is kept for the destructor; a
// new state therefore needs its member, its Install here and its restoring call there.
MapAndTree::MapAndTree(Mainform* window, GAppData* app)
    : m_app(app),
      m_mapState(app),
      m_treeState(*app),
      m_wellsState(*app),
      m_groundwaterState(*app),
      m_groundwaterChartsState(*app),
      m_surfaceWaterState(*app),
      m_wqpState(*app),
      m_geoTrackerState(*app),
      m_nwisState(*app),
      m_climateState(*app),
      m_crossSectionState(*app),
      m_gridsState(*app),
      m_landsatState(*app),
      m_baseMapsState(*app),
      m_piperStiffState(*app),
      m_chartLookupsState(*app),
      m_libraryState(*app),
      m_placesState(*app),
      m_shapefilesState(*app),
      m_dataMapsState(*app),
      m_reportsState(*app)
{
    // Both states are in place before the canvas and the docks are made.
    m_previousMapState = XMapState::Install(&m_mapState);
    m_previousTreeState = XTreeState::Install(&m_treeState);
    m_previousWellsState = XWellsState::Install(&m_wellsState);
    m_previousGroundwaterState = XGroundwaterState::Install(&m_groundwaterState);
    m_previousSurfaceWaterState = XSurfaceWaterState::Install(&m_surfaceWaterState);
    m_previousWQPState = XWQPState::Install(&m_wqpState);
    m_previousGeoTrackerState = XGeoTrackerState::Install(&m_geoTrackerState);
    m_previousNWISState = XNWISState::Install(&m_nwisState);
    m_previousClimateState = XClimateState::Install(&m_climateState);
    m_previousCrossSectionState = XCrossSectionState::Install(&m_crossSectionState);
    // A collection's Attributes command edits the well in the dialog the
    // cross-section plot opens as well.
    XStationWindows::Windows().wellAttributes = [](QWidget* parent, WellData* well, Qt::WindowFlags flags) {
        // The constructor gets no flags, so they are set before the dialog is handed back. Qt
        // hides a visible widget when its window flags change, which makes this the right moment.
        auto* dialog = new WellAttributeDialog(parent, *well);
        dialog->setWindowFlags(flags);
        return static_cast<QDialog*>(dialog);
    };
    m_previousGridsState = XGridsState::Install(&m_gridsState);
    m_previousLandsatState = XLandsatState::Install(&m_landsatState);
    m_previousBaseMapsState = XBaseMapsState::Install(&m_baseMapsState);
    m_previousGroundwaterChartsState = XGroundwaterChartsState::Install(&m_groundwaterChartsState);
    m_previousPiperStiffState = XPiperStiffState::Install(&m_piperStiffState);
    m_previousChartLookups = XChartLookups::Install(&m_chartLookupsState);
    m_previousPlacesState = XPlacesState::Install(&m_placesState);
    m_previousLibraryState = XLibraryState::Install(&m_libraryState);
    // The documents and photos of a well or a station, from the sites' menus.
    const auto documents = [](QWidget* parent, int width, int id, int kind, Qt::WindowFlags flags) -> QDialog* {
        // The same two makers serve wells and surface-water stations; id and kind tell the viewer
        // whose files to show. The declared QDialog* return type lets both lambdas match the hooks
        // they are assigned to.
        return new XFileViewerDialog(parent, width, id, kind, flags);
    };
    const auto photos = [](QWidget* parent, int width, int id, int kind, Qt::WindowFlags flags) -> QDialog* {
        return new XPhotoViewerDialog(parent, width, id, kind, flags);
    };
    XStationWindows::Windows().documents = documents;
    XStationWindows::Windows().photos = photos;
    XSWStationWindows::Windows().documents = documents;
    XSWStationWindows::Windows().photos = photos;
    m_previousShapefilesState = XShapefilesState::Install(&m_shapefilesState);
    m_previousDataMapsState = XDataMapsState::Install(&m_dataMapsState);
    m_previousReportsState = XReportsState::Install(&m_reportsState);
    GSurfaceWaterState::InstallSiteReader();

    m_canvas = new XCanvas3D(window);
    window->SetCanvas(m_canvas);
    // GAppData only borrows these pointers from the canvas. The destructor sets all five back to
    // null, so code that uses them has to expect null outside this object's lifetime.
    app->camera = m_canvas->GetCamera();
    app->renderer = m_canvas->GetRenderer();
    app->overlayRenderer = m_canvas->GetOverlayRenderer();
    app->renderWindow = m_canvas->GetRenderWindow();
    app->interactor = m_canvas->GetInteractor();

    // The kinds' own folders take their rows before the tree is made.
    XCaptionFolder::Register();
    XViewFolder::Register();
    XPOIFolder::Register();
    PlacesDialog::Register();
    XStationFolder::Register();
    XOSMFolder::Register();
    XShapeFolder::Register();
    XMapFolder::Register();
    XPiperFolder::Register();
    XStiffFolder::Register();
    XDMFolder::Register();
    XSWStationFolder::Register();
    XWeatherStationFolder::Register();
    XGTSiteFolder::Register();
    XESSiteFolder::Register();
    XGTUSTFolder::Register();
    XGTWellFolder::Register();
    XGTGWLViewerDialog::Register();
    XNWISWellFolder::Register();
    XNWISStationFolder::Register();
    XNWISGWLViewerDialog::Register();
    XNWQMCViewerDialog::Register();
    XNWISWFViewerDialog::Register();
    XNWQMCSiteFolder::Register();
    XWQP_DMFolder::Register();
    XCDTimeSeriesViewerDialog::Register();
    XGroundwaterWindows::RegisterReports();
    XGroundwaterWindows::RegisterViewers();
    XSWStationReports::RegisterReports();
    XFlowViewerDialog::Register();
    XSWQViewerDialog::Register();
    XGTGWQViewerDialog::Register();
    XRMFolder::Register();
    XLSFolder::Register();
    QuillmereGroundwaterCharts::RegisterChartWindow();
    XMwPiperDiagramDialog::Register();
    XSwPiperDiagramDialog::Register();
    XSectionViewerDialog::Register();
    XSsPiperDiagramDialog::Register();
    XMsPiperDiagramDialog::Register();
    XPiperDiagramDialog::Register();
    XIndividualSitePiperDiagramDialog::Register();
    QuillmereSurfaceWaterCharts::RegisterChartWindow();
    WellImportFromDBDialog::InstallLinks();
    // The wells library asks for a radius through this hook without knowing the dialog. The lambda
    // holds the plain window pointer, so the hook must be emptied before the window goes; the
    // destructor does that first.
    XWellSelection::radiusAsker = [window](double* metres) { return RadiusDialog::AskRadiusInMetres(window, metres); };
    // Making this dock comes after the registrations above, because a folder kind registered later
    // would miss the making of the tree.
    m_objectDock = new XObjectDockWindow(QObject::tr("Table of Contents"), window);
    auto* settingDock = new XSettingDockWindow(QObject::tr("Settings"), window);
    auto* propertyDock = new XPropertyDockWindow(QObject::tr("Properties"), window);
    // The docks take their places in the window before the tree is handed over, and the tree comes
    // from the object dock.
    window->SetDocks(m_objectDock, settingDock, propertyDock);
    window->SetDocumentTree(m_objectDock->ObjectList());

    // What the elevation lookups need of the application: its flags, the
    // user's units, the pointer on the canvas and the status bar's label.
    ZMapQuestElevation::Context elevation;
    // These functions read the application when they are called, not now, so a lookup that
    // finishes late still sees the current online and closing flags.
    elevation.online = [app] { return app->online; };
    elevation.closing = [app] { return app->closing; };
    // Without user data the unit system falls back to 1.
    elevation.unitSystemID = [app] { return app->userData ? app->userData->unitSystemID : 1; };
    // The lambda keeps its own copy of the guarded canvas pointer and tests it, as an answer may
    // arrive when the canvas is already gone.
    elevation.pointerInside = [canvas = m_canvas] { return canvas && canvas->IsMouseInside(); };
    elevation.setElevationText = [app](const QString& text) {
        if (app->statusBarLabels)
            app->statusBarLabels->SetElevationText(text);
    };
    elevation.elevationText = [app] {
        return app->statusBarLabels ? app->statusBarLabels->GetElevationText() : QString();
    };
    // The context is in place before the lookup object is made, and the destructor undoes the two
    // in the opposite order.
    m_previousElevationContext = ZMapQuestElevation::InstallContext(elevation);
    m_elevation = std::make_unique<ZMapQuestElevation>();
    // MapState gets a plain pointer while m_elevation owns the object, so this pointer has to be
    // cleared before the owner is reset.
    m_mapState.elevation = m_elevation.get();

    // The program's own interaction: the default, zoom and selection styles
    // and the pick command.
    vtkNew<XInteractorStyleTrackball> trackball;
    // vtkNew gives up its reference at the end of the constructor. The styles and the pick command
    // live on through the references the canvas holds.
    vtkNew<XInteractorStyleRubberBandZoom> zoom;
    vtkNew<XInteractorStyleSelection> selection;
    m_canvas->SetStyles(trackball, zoom, selection);
    vtkNew<XVtkCommand> pick;
    m_canvas->SetPickCommand(pick);
    // The handler is stored in the canvas and captures that same canvas as a plain pointer; the
    // destructor removes it while the canvas still exists.
    m_canvas->SetCursorZoneHandler([canvas = m_canvas.data()](int zone) {
        // The zone goes to all three styles, not just the active one, so a change of tool under a
        // resting pointer starts with the right zone. A null style or one without zone support
        // fails the cast and is passed over.
        for (vtkInteractorStyle* style :
             {canvas->GetTrackballStyle(), canvas->GetZoomStyle(), canvas->GetSelectionStyle()})
            if (auto* zoned = dynamic_cast<XCursorZoneStyle*>(style))
                zoned->SetCursorZone(zone);
    });
}

XCanvas3D* MapAndTree::Canvas() const
{
    return m_canvas.data();
}

// Undoes the constructor in the body, while the members still exist: once they are destroyed, a
// state or hook left in place would point to freed memory. The canvas and the docks were made with
// the window as parent and are not deleted here.
MapAndTree::~MapAndTree()
{
    XWellSelection::radiusAsker = nullptr;
    // From here on the map finds no lookup object: new elevation requests are dropped and none is
    // reported in flight.
    m_mapState.elevation = nullptr;
    // The canvas belongs to the window and may have been deleted before this object; there is then
    // nothing to detach.
    if (m_canvas) {
        m_canvas->SetPickCommand(nullptr);
        m_canvas->SetCursorZoneHandler(nullptr);
    }
    // The lookup object goes while its context is still installed, so that its own cleanup does
    // not run against the previous one.
    m_elevation.reset();
    ZMapQuestElevation::InstallContext(m_previousElevationContext);
    m_app->camera = nullptr;
    m_app->renderer = nullptr;
    m_app->overlayRenderer = nullptr;
    m_app->renderWindow = nullptr;
    m_app->interactor = nullptr;
    // The restoring calls follow the reverse order only loosely, as each class takes back its own
    // previous state. The first three installed, map, tree and wells, are the last three to go.
    XPlacesState::Install(m_previousPlacesState);
    XStationWindows::Windows().documents = nullptr;
    XStationWindows::Windows().photos = nullptr;
    XSWStationWindows::Windows().documents = nullptr;
    XSWStationWindows::Windows().photos = nullptr;
    XLibraryState::Install(m_previousLibraryState);
    XDataMapsState::Install(m_previousDataMapsState);
    XShapefilesState::Install(m_previousShapefilesState);
    XReportsState::Install(m_previousReportsState);
    XChartLookups::Install(m_previousChartLookups);
    XPiperStiffState::Install(m_previousPiperStiffState);
    XGroundwaterChartsState::Install(m_previousGroundwaterChartsState);
    XGroundwaterState::Install(m_previousGroundwaterState);
    XSurfaceWaterState::Install(m_previousSurfaceWaterState);
    XWQPState::Install(m_previousWQPState);
    XGeoTrackerState::Install(m_previousGeoTrackerState);
    XNWISState::Install(m_previousNWISState);
    XClimateState::Install(m_previousClimateState);
    // The hook is emptied together with the cross-section state, next to which it was set.
    XStationWindows::Windows().wellAttributes = nullptr;
    XCrossSectionState::Install(m_previousCrossSectionState);
    XBaseMapsState::Install(m_previousBaseMapsState);
    XLandsatState::Install(m_previousLandsatState);
    XGridsState::Install(m_previousGridsState);
    XWellsState::Install(m_previousWellsState);
    XTreeState::Install(m_previousTreeState);
    XMapState::Install(m_previousMapState);
}
