/*
 * Represents one shapefile layer: it obtains the shapes, builds their drawing, panes and legend
 * entries, and answers menus and picks on the map. Its three constructors serve a project record,
 * a local file and a saved document; each fills m_shapes and ends in Build, which marks the item
 * valid, while an early return leaves it invalid. The base holds the data and m_shapes points into
 * it, shared with the drawing. Build does not draw on the map: Show adds the drawing to the
 * renderer, Hide removes it, and addedToMap records which holds. A picked polygon is kept as a
 * record index, from which CreateView and AppendView make a view outline.
 */
#include "layers/shapefiles/xshapeitem.h"

#include "charts/douglas_peucker.h"
#include "charts/xgetitemdialog.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/shapefiles/vshapefile.h"
#include "layers/shapefiles/xshapefilepropertytable.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/xshapesettingtable.h"
#include "layers/shapefiles/xshapefolder.h"
#include "layers/shapefiles/zshapedata.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewitem.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zviewdata.h"
#include "service/shapefiledata.h"
#include "service/taskstatus.h"
#include "tree/xobjectlist.h"
#include "tree/xrememberedfolder.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPainter>

#include <cpl_string.h>
#include <ogr_spatialref.h>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Takes the menu over and deletes it once it has closed. A null menu, as MakeFeatureMenu returns
// for anything but a polygon, shows nothing.
void RunMenu(QMenu* menu)
{
    std::unique_ptr<QMenu> owned(menu);
    if (owned)
        owned->exec(QCursor::pos());
}

bool IsPolygonShape(int type)
{
    // The polygon types of the shapefile format: plain, with Z and with M values.
    return type == 5 || type == 15 || type == 25;
}

// The ".dbf" or ".prj" beside the chosen file, its suffix in either case;
// empty when there is none.
QString CompanionPath(const QString& folder, const QString& base, const QString& suffix)
{
    const QString stem = folder + QLatin1Char('/') + base + QLatin1Char('.');
    // The suffix as given is tried first, so with both "roads.prj" and "roads.PRJ" in the folder
    // the lower-case file is used.
    for (const QString& candidate : {stem + suffix, stem + suffix.toUpper()})
        if (QFileInfo::exists(candidate))
            return candidate;
    return QString();
}

// Whether the projection file describes a reference the map's can be
// reached from.
bool ValidProjection(const QString& prjPath)
{
    const OGRSpatialReference* map = XShapefilesState::Current().MapSpatialReference();
    if (!map)
        return false;
    char** lines = CSLLoad(prjPath.toUtf8().constData());
    if (!lines)
        return false;
    OGRSpatialReference reference;
    const OGRErr imported = reference.importFromESRI(lines);
    // The list from CSLLoad belongs to the caller. It is freed before the result is tested, so
    // neither way out leaks it.
    CSLDestroy(lines);
    if (imported != OGRERR_NONE)
        return false;
    // Keeps x (longitude) before y (latitude), the order of the points in a shapefile. Without it
    // GDAL may follow the axis order of the reference's authority, which can be the reverse.
    reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Made only to learn whether a transformation exists, and destroyed at once.
    OGRCoordinateTransformation* transformation = OGRCreateCoordinateTransformation(&reference, map);
    if (!transformation)
        return false;
    OGRCoordinateTransformation::DestroyCT(transformation);
    return true;
}

void CopyRecord(const ShapefileData& record, ZShapeData& data)
{
    data.name = record.Name;
    data.uid = record.uid;
    data.serverPath = record.Path;
    data.storedFileName = record.StoredFilename;
    data.coordinateSystemId = record.CoordinateSystemId;
    data.layer = record.Layer;
    data.fileDate = record.FileDateTime;
    // The mask keeps each part within 0 to 255, outside which QColor would be invalid.
    data.color = QColor(record.Red & 0xff, record.Green & 0xff, record.Blue & 0xff, 255);
    data.secondColor = data.color;
    data.lineWeight = record.DefaultLineWidth;
    data.opacity = record.DefaultOpacity;
    data.fillPolygons = record.FillPolygon != 0;
    data.useProjectionFile = record.UsePrj;
    data.labelSize = record.LabelSize;
    // The label colour is packed with red in the lowest byte: 0x336699 gives red 0x99, green 0x66
    // and blue 0x33.
    data.labelColor =
        QColor(record.LabelRGB & 0xff, (record.LabelRGB >> 8) & 0xff, (record.LabelRGB >> 16) & 0xff);
    data.labelField = record.LabelField;
    data.identifyByField = record.LabelField;
    data.labelVisible = record.ShowLabel;
    data.serverFile = 1;
}

vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}
} // namespace

XShapeItem::PartMakers& XShapeItem::Parts()
{
    // One set for all items, created at the first call, so Register can fill it before any item
    // exists.
    static PartMakers makers;
    return makers;
}

XShapeItem::XShapeItem(XShapeFolder* folder, const ShapefileData& record) : XObjectItem(folder, record.Name)
{
    XTreeState::Current().SetDocumentModified();
    auto data = std::make_unique<ZShapeData>();
    // The plain pointer is taken before SetData receives the ownership; m_shapes must not be
    // deleted here.
    m_shapes = data.get();
    CopyRecord(record, *m_shapes);
    SetData(std::move(data));
    if (!Download())
        return;
    LoadCached();
    Build(false);
}

XShapeItem::XShapeItem(XShapeFolder* folder) : XObjectItem(folder, QStringLiteral("custom shapefile"))
{
    // A refused file leaves the document as it was.
    const QString chosen = QFileDialog::getOpenFileName(XTreeState::Current().MainWindow(), tr("Open File"),
                                                        folder->StartFolder(), tr("Shapefiles (*.shp)"));
    if (chosen.simplified().isEmpty())
        return;
    const QFileInfo file(chosen);
    const QString folderPath = file.absolutePath();
    const QString base = file.completeBaseName();
    QDir::setCurrent(folderPath);
    const QString title = tr("Select Shapefile");
    // Both companion files have to be present before anything is read: the projection is tested
    // next.
    for (const QString& suffix : {QStringLiteral("dbf"), QStringLiteral("prj")}) {
        if (CompanionPath(folderPath, base, suffix).isEmpty()) {
            XMessageSink::Show(XMessageSink::Critical,
                               tr("Could not find the required file '%1.%2' in '%3'").arg(base, suffix, folderPath),
                               title);
            return;
        }
    }
    if (!ValidProjection(CompanionPath(folderPath, base, QStringLiteral("prj")))) {
        XMessageSink::Show(XMessageSink::Critical,
                           tr("The file '%1.prj' does not contain valid projection information.").arg(base), title);
        return;
    }
    // Set only after the companions and the projection have passed, so a file refused by those
    // checks leaves the folder's last one unchanged.
    folder->lastFolder = folderPath;
    auto data = std::make_unique<ZShapeData>();
    m_shapes = data.get();
    // The empty uid keeps the item from being matched with a project record. Together with
    // serverFile 0 and embedded 1 it marks shapes that cannot be fetched again: the document
    // constructor skips the download for them.
    m_shapes->uid.clear();
    m_shapes->useProjectionFile = 1;
    m_shapes->simplificationLevel = 5;
    m_shapes->embedded = 1;
    m_shapes->coordinateSystemId = 2;
    m_shapes->serverFile = 0;
    m_shapes->name = base;
    SetData(std::move(data));
    m_shapes->LoadShapefile(file.absoluteFilePath());
    // A file the reader refuses (no shapefile, or damaged) adds nothing: the
    // reader's message has told the user which file and record.
    if (!m_shapes->shapesRead)
        return;
    XTreeState::Current().SetDocumentModified();
    Build(false);
}

XShapeItem::XShapeItem(XShapeFolder* folder, std::unique_ptr<ZShapeData> data)
    : XObjectItem(folder, QStringLiteral("Shapefile"))
{
    XTreeState::Current().SetDocumentModified();
    if (!data)
        return;
    m_shapes = data.get();
    SetData(std::move(data));
    // Embedded shapes are used as they came with the document; others are downloaded and read from
    // the cache.
    if (!m_shapes->embedded) {
        // Only a shapefile the project still lists is fetched again.
        if (!m_shapes->serverFile || !Download())
            return;
        LoadCached();
    }
    // The tree answers a changed text as a changed check box: the stored
    // flag must survive it until the folder applies it.
    const bool visible = m_shapes->switchedOn;
    setText(0, m_shapes->name);
    m_shapes->switchedOn = visible;
    // True keeps the stored visibility and expansion, where the other constructors start with the
    // layer switched on and expanded.
    if (!Build(true))
        return;
    if (m_shapes->legend.visible)
        CreateOnMapLegend();
}

XShapeItem::~XShapeItem()
{
    // Stopped first, so that no pending update is started for an item being destroyed.
    UpdateTimer()->stop();
    // The panes go with the base; from now on they reach nothing of the item.
    if (auto* setting = qobject_cast<XShapeSettingTable*>(SettingPane()))
        setting->Forget();
    if (auto* property = qobject_cast<XShapefilePropertyTable*>(PropertyPane()))
        property->Forget();
    // Whoever deletes the item, no record may keep a pointer to it. After RemoveItem, or for an
    // item that was never linked, the loop finds nothing.
    if (QList<ShapefileData>* list = XShapefilesState::Current().ProjectShapefileList()) {
        for (ShapefileData& record : *list) {
            if (record.Item == this) {
                record.Item = nullptr;
                record.flag = false;
            }
        }
    }
}

VShapefile* XShapeItem::ShapeVisual() const
{
    // Null until Build has set a drawing, so callers have to test it.
    return dynamic_cast<VShapefile*>(Visual());
}

QString XShapeItem::Uid() const
{
    return m_shapes ? m_shapes->uid : QString();
}

bool XShapeItem::Download()
{
    XShapefilesState& state = XShapefilesState::Current();
    const bool busy = state.Busy();
    const bool fetched = m_shapes->DownloadShapefile();
    // The download leaves the busy flag set; whoever set it before clears it.
    state.SetBusy(busy);
    if (fetched)
        return true;
    // A download the user cancelled fails without a message; the caller sees false in both cases.
    if (m_shapes->lastDownloadStatus != TaskStatus::Cancelled) {
        XMessageSink::Show(XMessageSink::Critical,
                           tr("Failed to download the shapefile %1.dbf (or .shp). Please try again later!")
                               .arg(m_shapes->storedFileName),
                           XTreeState::Current().AppTitle());
    }
    return false;
}

void XShapeItem::LoadCached()
{
    // The stored name has no suffix: "roads" is read from "roads.shp" in the cache folder.
    m_shapes->LoadShapefile(m_shapes->CacheFolder() + QLatin1Char('/') + m_shapes->storedFileName
                            + QStringLiteral(".shp"));
}

bool XShapeItem::Build(bool fromDocument)
{
    auto visual = std::make_unique<VShapefile>(this, m_shapes);
    // Kept because the ownership moves to the base in the next step while the drawing is still
    // needed.
    VShapefile* shapes = visual.get();
    SetVisual(std::move(visual));
    setText(0, m_shapes->name);
    if (!shapes->Rebuild())
        return false;
    SetValid(true);
    // Only a new layer gets these defaults; one from a document keeps the values saved with it.
    if (!fromDocument) {
        m_shapes->switchedOn = true;
        m_shapes->itemExpanded = true;
    }
    // Shown once its folder puts it on the map (Show), which builds it for
    // the view of that moment.
    m_shapes->addedToMap = false;
    setCheckState(0, m_shapes->switchedOn ? Qt::Checked : Qt::Unchecked);
    const PartMakers& parts = Parts();
    // A missing maker leaves the pane null, which is why each is tested before it is hidden.
    XPropertyTableWidget* setting = parts.settingPane ? parts.settingPane(this) : nullptr;
    XPropertyTableWidget* property = parts.propertyPane ? parts.propertyPane(this) : nullptr;
    if (setting)
        setting->hide();
    if (property)
        property->hide();
    SetPanes(setting, property);
    BuildLegendItems();
    // Named with its class so that Qt's own function runs, not one a class in between may define.
    QTreeWidgetItem::setExpanded(m_shapes->itemExpanded);
    return true;
}

// --- Visibility -----------------------------------------------------------------

void XShapeItem::SetVisible(bool visible)
{
    const XMapState::WaitCursor cursor;
    // Stored even below an unchecked ancestor: the layer then stays off the map for now, but its
    // choice is kept.
    if (m_shapes)
        m_shapes->switchedOn = visible;
    XTreeState::Current().SetDocumentModified();
    if (visible && AllAncestorsChecked())
        Show(true);
    else
        Hide(true);
}

void XShapeItem::Show(bool render)
{
    const XMapState::WaitCursor cursor;
    if (!AllAncestorsChecked())
        return;
    VShapefile* shapes = ShapeVisual();
    if (shapes && m_shapes && !m_shapes->addedToMap) {
        // Refresh prepares the drawing for the current view. If it fails, addedToMap stays false
        // and the next Show tries again; a layer already on the map is not added twice.
        if (shapes->Refresh(false)) {
            if (vtkRenderer* renderer = MainRenderer())
                shapes->AddToRenderer(renderer, render);
            m_shapes->addedToMap = true;
        }
    }
    XObjectItem::Show(true);
}

void XShapeItem::Hide(bool render)
{
    const XMapState::WaitCursor cursor;
    VShapefile* shapes = ShapeVisual();
    if (shapes && m_shapes && m_shapes->addedToMap) {
        if (vtkRenderer* renderer = MainRenderer())
            shapes->RemoveFromRenderer(renderer, render);
        m_shapes->addedToMap = false;
        // A highlighted feature of this layer must not outlive the drawing it belongs to.
        XUtility::ClearPickedFeatureOf(shapes, render);
    }
    XObjectItem::Hide(true);
}

void XShapeItem::Rebuild(bool render)
{
    // An item whose build failed has nothing to draw.
    if (!ShapeVisual())
        return;
    XObjectItem::Rebuild(render);
}

// --- Menus ---------------------------------------------------------------------

QMenu* XShapeItem::MakeContextMenu()
{
    auto* menu = new QMenu(treeWidget());
    menu->addAction(QIcon(QStringLiteral(":/images/show.png")), tr("Show All Items"), this,
                    &XShapeItem::showAllShapeTypes);
    menu->addAction(QIcon(QStringLiteral(":/images/hide.png")), tr("Hide All Items"), this,
                    &XShapeItem::hideAllShapeTypes);
    menu->addSeparator();
    menu->addAction(QIcon(QStringLiteral(":/images/goto.png")), tr("Zoom to"), this, &XShapeItem::ZoomToShapefile);
    menu->addSeparator();
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

void XShapeItem::ShowContextMenu()
{
    RunMenu(MakeContextMenu());
}

bool XShapeItem::PickedPolygon() const
{
    // The index comes from the text of a feature id and may be -1 or beyond the records, so it is
    // tested here before each use. Records without polygon geometry or without points are refused
    // too.
    if (!m_shapes || m_pickedRecord < 0 || m_pickedRecord >= int(m_shapes->shapes.size()))
        return false;
    const ShpRecord& record = m_shapes->shapes[size_t(m_pickedRecord)];
    const ShpPolyLine* polygon = record.PolyLine();
    return IsPolygonShape(record.shapeType) && polygon && !polygon->points.empty();
}

XViewFolder* XShapeItem::Views()
{
    XObjectList* tree = XTreeState::Current().tree;
    // Null when there is no tree or when the row holds a folder of another type.
    return tree ? qobject_cast<XViewFolder*>(tree->Folder(XObjectList::ViewFolderRow)) : nullptr;
}

QMenu* XShapeItem::MakeFeatureMenu(const QString& featureId)
{
    XViewFolder* views = Views();
    if (featureId.trimmed().isEmpty() || !views || !m_shapes)
        return nullptr;
    const QStringList checkedViews = views->Names(true);
    bool isNumber = false;
    const int record = featureId.trimmed().toInt(&isNumber);
    // toInt gives 0 for text that is no number, and 0 is a valid record, so the success flag
    // decides. " 12 " picks record 12; "a7" gives -1, which PickedPolygon refuses, and no menu is
    // made.
    m_pickedRecord = isNumber ? record : -1;
    if (!PickedPolygon())
        return nullptr;
    auto* menu = new QMenu(XMapState::Get()->canvas);
    menu->addAction(tr("Create View"), this, &XShapeItem::CreateView);
    // AppendView chooses among the checked views, so without one the entry would have no target.
    if (!checkedViews.isEmpty()) {
        menu->addSeparator();
        menu->addAction(tr("Append to Existing View"), this, &XShapeItem::AppendView);
    }
    return menu;
}

void XShapeItem::ShowFeatureMenu(QString featureId)
{
    RunMenu(MakeFeatureMenu(featureId));
}

// --- Views from polygons ----------------------------------------------------------

ZPolygon2D XShapeItem::MakeViewPolygon() const
{
    // Stays 0 when there is no window or the view's bounds are unknown.
    double tolerance = 0;
    XMapState* map = XMapState::Get();
    vtkRenderWindow* window = map->renderer ? map->renderer->GetRenderWindow() : nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (window && m_shapes && map->GetViewBounds(x0, y0, x1, y1, false)) {
        const int* size = window->GetSize();
        const double pixels = std::hypot(double(size[0]), double(size[1]));
        // Map units per pixel, measured along the diagonals and scaled by the simplification
        // level. A view of 3000 by 4000 units in a window of 600 by 800 pixels has 5000 / 1000 = 5
        // units per pixel; level 5 takes 5 / 25 of that, a tolerance of 1 unit.
        if (pixels > 0)
            tolerance = std::hypot(x1 - x0, y1 - y0) * (m_shapes->simplificationLevel / 25.0) / pixels;
    }
    return MakeViewPolygon(tolerance);
}

ZPolygon2D XShapeItem::MakeViewPolygon(double tolerance) const
{
    ZPolygon2D outline;
    if (!PickedPolygon())
        return outline;
    const ShpPolyLine& polygon = *m_shapes->shapes[size_t(m_pickedRecord)].PolyLine();
    const int total = int(polygon.points.size());
    const int parts = int(polygon.parts.size());
    for (int p = 0; p < parts; ++p) {
        // Part starts come from the file, so they are clamped to the points present, and an end
        // never lies before its start. With starts 0 and 5 in 12 points the parts are 0 to 5 and 5
        // to 12, the end excluded.
        const int start = std::clamp(int(polygon.parts[size_t(p)]), 0, total);
        const int end = p + 1 < parts ? std::clamp(int(polygon.parts[size_t(p + 1)]), start, total) : total;
        const int count = end - start;
        if (count < 3)
            continue;
        // The closing point repeats the first.
        const int n = count - 1;
        std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            xs[size_t(i)] = polygon.points[size_t(start + i)].x;
            ys[size_t(i)] = polygon.points[size_t(start + i)].y;
        }
        // Taken before the part's vertices are appended, so it is the index of the first of them.
        // Skipped parts leave no entry.
        outline.partStarts.append(outline.vertices.size());
        std::vector<int> keep(static_cast<size_t>(n), 0);
        int kept = 0;
        // Rings of up to 30 corners are not simplified; kept then stays 0 and the loop below
        // copies every corner.
        if (n > 30) {
            Douglas_Peucker simplifier;
            simplifier.Simplify(xs.data(), ys.data(), n, keep.data(), tolerance);
            kept = int(std::count(keep.begin(), keep.end(), 1));
        }
        // Two corners enclose no area, so a ring simplified that far is taken whole instead.
        for (int i = 0; i < n; ++i)
            if (kept <= 2 || keep[size_t(i)])
                outline.vertices.append(ZPoint2D(xs[size_t(i)], ys[size_t(i)]));
    }
    return outline;
}

void XShapeItem::CreateView()
{
    XViewFolder* views = Views();
    if (!views || !PickedPolygon())
        return;
    // The tolerance follows the current zoom, so the same polygon gives a finer outline when the
    // map is zoomed in.
    views->AddViewFromPolygon(MakeViewPolygon());
}

void XShapeItem::AppendView()
{
    XViewFolder* views = Views();
    if (!views || !PickedPolygon())
        return;
    const QStringList names = views->Names(true);
    const QStringList keys = views->ObjectIds(true);
    // Names and ids are parallel lists: an index chosen by name is used to look up the id, so they
    // must have the same length.
    if (names.isEmpty() || keys.size() != names.size())
        return;
    int index = 0;
    // With a single checked view there is nothing to choose and it is used without asking.
    if (names.size() >= 2) {
        XGetItemDialog dialog(XTreeState::Current().MainWindow());
        dialog.SetItems(names);
        // Cancel appends to no view.
        if (dialog.exec() != QDialog::Accepted)
            return;
        index = dialog.comboBox->currentIndex();
    }
    // The combo box reports -1 when nothing is selected.
    if (index < 0 || index >= keys.size())
        return;
    auto* view = qobject_cast<XViewItem*>(views->FindChildById(keys.at(index)));
    if (!view || !view->ViewData())
        return;
    // The outline in the views' own form: each corner followed by its edge
    // handle.
    ZViewData outline;
    outline.SetPolygon(MakeViewPolygon());
    ZPolygon2D& target = view->ViewData()->polygon;
    // Read before the vertices are appended. If the view has 8 vertices, outline parts starting at
    // 0 and 10 start at 8 and 18 in the joined polygon.
    const int shift = target.vertices.size();
    target.vertices.append(outline.polygon.vertices);
    for (const qint32 start : qAsConst(outline.polygon.partStarts))
        target.partStarts.append(start + shift);
    // The extent has to cover the added parts before the view is drawn again.
    view->ViewData()->UpdateExtent();
    view->Rebuild(true);
}

// --- All entries on or off ----------------------------------------------------------

void XShapeItem::SetAllShown(bool shown)
{
    if (!m_shapes || !m_shapes->symbology)
        return;
    ZSymbolData& symbols = *m_shapes->symbology;
    const int flag = shown ? 1 : 0;
    // The mode decides which flags are written; those of the other modes keep their values.
    switch (symbols.mode) {
    case ZSymbolData::UniqueValues:
        for (int& entry : symbols.uniqueShown)
            entry = flag;
        break;
    case ZSymbolData::GraduatedColors:
        for (int& entry : symbols.classShown)
            entry = flag;
        break;
    default:
        symbols.singleShown = flag;
        break;
    }
    Rebuild(true);
    if (!shown)
        XUtility::ClearPickedFeatureOf(Visual(), true);
    // The entries are made anew, not changed one by one, and only after the flags have their new
    // values.
    BuildLegendItems();
    UpdateOnMapLegend();
}

void XShapeItem::showAllShapeTypes()
{
    SetAllShown(true);
}

void XShapeItem::hideAllShapeTypes()
{
    SetAllShown(false);
}

void XShapeItem::ZoomToShapefile()
{
    XMapState* map = XMapState::Get();
    if (!m_shapes || !Visual() || !map->canvas)
        return;
    XTreeState::Current().SetDocumentModified();
    const double* extent = m_shapes->values; // xmin, ymin, xmax, ymax
    double w = extent[2] - extent[0], h = extent[3] - extent[1];
    // Applies only if neither side exceeds 1000, so a single point gets a square of 1000 while an
    // extent of 200 by 5000 stays as it is. Written with negations, the test also catches a side
    // that is not a number.
    if (!(w > 1000) && !(h > 1000))
        w = h = 1000;
    // A view scale of 0 counts as 1, since both are divisors below.
    const double sx = map->viewScaleX != 0 ? map->viewScaleX : 1.0;
    const double sy = map->viewScaleY != 0 ? map->viewScaleY : 1.0;
    // The larger side decides, so both fit, with a tenth added as margin. For 4000 by 3000 units
    // at scales 1 and 2 the sides are 4000 and 1500, giving 4400.
    const double scale = 1.1 * std::max(w / sx, h / sy);
    map->canvas->FlyTo((extent[0] + extent[2]) / 2.0, (extent[1] + extent[3]) / 2.0, scale, 50, 1000.0);
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
    else
        map->canvas->RefreshAllLayers();
}

// --- Picks -----------------------------------------------------------------------

void XShapeItem::FeaturePicked(QString featureId, int a)
{
    XObjectItem::FeaturePicked(QString(), a);
    XMapState* map = XMapState::Get();
    // Written after the base call, which got an empty id, so whatever the base stores cannot
    // replace this one.
    map->pickedFeatureID = featureId;
    // Remembered per layer, so MakeCurrent can bring the pick back after another layer has owned
    // it.
    m_lastPicked = featureId;
    if (XPropertyTableWidget* pane = PropertyPane()) {
        if (Parts().showRecord)
            Parts().showRecord(pane, featureId.toInt());
        map->pickedOwner = Visual();
        XUtility::RemovePickHighlight(true);
    }
}

void XShapeItem::MakeCurrent()
{
    // A layer that is switched off cannot own a pick, so the current one is dropped and nothing
    // else happens.
    if (!IsChecked()) {
        XUtility::ClearPickedFeature();
        return;
    }
    XMapState* map = XMapState::Get();
    // The last pick is restored only when ownership changes; a layer that already owns the pick
    // keeps it untouched.
    if (Visual() && map->pickedOwner != Visual()) {
        XObjectItem::MakeCurrent();
        map->pickedFeatureID = m_lastPicked;
        map->pickedOwner = Visual();
        XUtility::RemovePickHighlight(true);
    }
    XRememberedFolder::MakeCurrentEntry(this);
}

// --- Legend entries ------------------------------------------------------------------

QImage XShapeItem::MakeSwatch(int shapeType, const QColor& color)
{
    QImage swatch(17, 15, QImage::Format_ARGB32);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    // The last digit joins the plain, Z and M variants: 5, 15 and 25 all give 5. Points and
    // polygons get a filled square, lines a stroke; another family, such as 8, leaves the swatch
    // white.
    const int family = shapeType % 10;
    if (family == 1 || family == 5) {
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(color);
        painter.drawPolygon(QPolygon({QPoint(1, 1), QPoint(14, 1), QPoint(14, 14), QPoint(1, 14)}));
    } else if (family == 3) {
        painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(0, 7, 14, 7);
    }
    return swatch;
}

void XShapeItem::BuildLegendItems()
{
    const PartMakers& parts = Parts();
    if (!m_shapes || !m_shapes->symbology || !parts.legendEntry)
        return;
    QTreeWidget* tree = treeWidget();
    // The tree reads no check-box change while the entries are made.
    const bool blocked = tree ? tree->blockSignals(true) : false;
    DeleteChildren();
    const ZSymbolData& symbols = *m_shapes->symbology;
    const int type = m_shapes->headerShapeType;
    switch (symbols.mode) {
    case ZSymbolData::UniqueValues:
        for (int i = 0; i < symbols.uniqueValues.size(); ++i) {
            // A value without a colour of its own gets a white swatch.
            const QColor color = i < symbols.uniqueColors.size() ? symbols.uniqueColors.at(i) : QColor(Qt::white);
            parts.legendEntry(this, symbols.mode, i, symbols.uniqueValues.at(i).simplified(), MakeSwatch(type, color));
        }
        break;
    case ZSymbolData::GraduatedColors:
        // Class values are the bounds between classes, so there is one entry fewer than values: 0,
        // 10, 20 gives " 0 to 10" and " 10 to 20". Fewer than two values give no entry.
        for (int i = 0; i + 1 < symbols.classValues.size(); ++i) {
            const QColor color = i < symbols.classColors.size() ? symbols.classColors.at(i) : QColor(Qt::white);
            const QString label = QStringLiteral(" %1 to %2")
                                      .arg(symbols.classValues.at(i).simplified(),
                                           symbols.classValues.at(i + 1).simplified());
            parts.legendEntry(this, symbols.mode, i, label, MakeSwatch(type, color));
        }
        break;
    default:
        // A layer drawn with a single symbol has one entry, in the layer's own colour.
        parts.legendEntry(this, symbols.mode, 0, symbols.label, MakeSwatch(type, m_shapes->color));
        break;
    }
    if (tree)
        tree->blockSignals(blocked);
}
