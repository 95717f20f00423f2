/*
 * Keeps one place collection in step across its data, its markers, its two panes and the dialog
 * that lists its places. The ZPOI is the shared state, which the item and both panes reach through
 * m_places. Adding or removing a place changes it first, then tells a visible dialog, moves the
 * pick and finishes with Rebuild. m_currentId holds the current place's index as text, and
 * removePlace and ManagePlaces act on it. The XPlacesWindow definitions that need a source file
 * stand here too.
 */
#include "layers/places/xpoiitem.h"

#include "data/xutility.h"
#include "layers/places/vpoi.h"
#include "layers/places/xplacelookups.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/xplaceswindow.h"
#include "layers/places/xpoifolder.h"
#include "layers/places/xpoipropertytable.h"
#include "layers/places/xpoisettingtable.h"
#include "layers/places/zpoi.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xmapstylesteps.h"
#include "map/xutility_map.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <algorithm>

XPlacesWindow::~XPlacesWindow() = default;

// The function-local static is made on the first call, so a dialog can register its maker from a
// static initialiser without depending on order. Until then it is empty, which ManagePlaces tests
// before calling it.
XPlacesWindow::Maker& XPlacesWindow::Registered()
{
    static Maker maker;
    return maker;
}

namespace {
// Accepts null, which MakeFeatureMenu returns for a blank id. exec returns only after the menu has
// closed, so the menu can be deleted right after it.
void RunMenu(QMenu* menu)
{
    std::unique_ptr<QMenu> owned(menu);
    if (owned)
        owned->exec(QCursor::pos());
}

QWidget* CanvasWidget()
{
    return XMapState::Get()->canvas;
}

// The map flies to a point at a camera scale, then every layer follows
// the new view.
void FlyAndRefresh(double x, double y, double scale)
{
    XMapState* map = XMapState::Get();
    if (!map->canvas)
        return;
    map->canvas->FlyTo(x, y, scale, 50, 1000.0);
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
    else
        map->canvas->RefreshAllLayers();
}
} // namespace

// Valid only once the visual is built: with no data, or when Create fails, the constructor returns
// early without SetValid(true) and without panes. A new collection is switched on, expanded and
// put on the map at once. One from a document follows its stored flags, where switchedOn sets the
// check box and addedToMap decides separately whether the markers are added.
XPOIItem::XPOIItem(XPOIFolder* folder, std::unique_ptr<ZPOI> data, Origin origin)
    : XObjectItem(folder, QStringLiteral("Places"))
{
    XTreeState::Current().SetDocumentModified();
    if (!data)
        return;
    // Taken before the move, because data is null afterwards. SetData receives the ownership and
    // m_places only points at the object.
    m_places = data.get();
    if (origin == New) {
        // Numbered among the folder's entries, this one (still "Places")
        // included: the first collection of an empty folder is #1.
        m_places->name = UniqueName(folder->Names(false), m_places->name);
    }
    SetData(std::move(data));
    SetVisual(std::make_unique<VPOI>(this, m_places));
    setText(0, m_places->name);
    bool cursor = XUtility::SetWaitCursor();
    const bool built = Visual()->Create(false, 1);
    XUtility::RestoreCursor(&cursor);
    if (!built)
        return;
    SetValid(true);
    XMapState* map = XMapState::Get();
    if (origin == New) {
        m_places->addedToMap = true;
        m_places->itemExpanded = true;
        m_places->switchedOn = true;
        if (map->renderer)
            Visual()->AddToRenderer(map->renderer, true);
        setCheckState(0, Qt::Checked);
        MakePanes();
    } else {
        setCheckState(0, m_places->switchedOn ? Qt::Checked : Qt::Unchecked);
        if (m_places->addedToMap && map->renderer)
            Visual()->AddToRenderer(map->renderer, true);
        MakePanes();
        if (m_places->legend.visible)
            CreateOnMapLegend();
    }
    QTreeWidgetItem::setExpanded(m_places->itemExpanded);
}

XPOIItem::~XPOIItem()
{
    // The panes go with the base; from now on they reach nothing of the item.
    if (XPOISettingTable* pane = SettingTable())
        pane->Forget();
    if (XPOIPropertyTable* pane = PropertyTable())
        pane->Forget();
    // Deleted through the QPointer, which is null if the dialog has already gone, so it is not
    // deleted twice.
    if (m_dialogWidget)
        delete m_dialogWidget.data();
    m_dialog = nullptr;
}

void XPOIItem::MakePanes()
{
    XTreeState& state = XTreeState::Current();
    auto* setting = new XPOISettingTable(this, state.settingDock);
    auto* property = new XPOIPropertyTable(this, state.propertyDock);
    connect(setting, &XPOISettingTable::NameChanged, this, &XPOIItem::NameChanged);
    connect(property, qOverload<int, POIRecord*>(&XPOIPropertyTable::ValueChanged), this, &XPOIItem::PropertyChanged);
    SetPanes(setting, property);
}

VPOI* XPOIItem::Markers() const
{
    return static_cast<VPOI*>(Visual());
}

XPOISettingTable* XPOIItem::SettingTable() const
{
    return qobject_cast<XPOISettingTable*>(SettingPane());
}

XPOIPropertyTable* XPOIItem::PropertyTable() const
{
    return qobject_cast<XPOIPropertyTable*>(PropertyPane());
}

// m_dialog is a plain pointer that would dangle if the widget were destroyed elsewhere, for
// example by its parent. The QPointer turns null then, so callers ask here instead of reading
// m_dialog.
XPlacesWindow* XPOIItem::PlacesWindow() const
{
    return m_dialogWidget ? m_dialog : nullptr;
}

// --- Check box and visual ---------------------------------------------------

void XPOIItem::SetVisible(bool visible)
{
    SwitchLayer(visible);
    Rebuild(true);
}

void XPOIItem::Show(bool render)
{
    if (Visual() && m_places) {
        Rebuild(render);
        m_places->addedToMap = true;
    }
    XObjectItem::Show(render);
}

// The addedToMap flag makes a second call do nothing. It is cleared even when there is no
// renderer, and a pick belonging to this visual is dropped so that it does not outlast the
// markers.
void XPOIItem::RemoveVisual(bool render)
{
    if (!Visual() || !m_places || !m_places->addedToMap)
        return;
    if (vtkRenderer* renderer = XMapState::Get()->renderer)
        Visual()->RemoveFromRenderer(renderer, render);
    m_places->addedToMap = false;
    XUtility::ClearPickedFeatureOf(Visual(), render);
}

void XPOIItem::Hide(bool render)
{
    RemoveVisual(render);
    XObjectItem::Hide(render);
}

// --- Menus ------------------------------------------------------------------

QMenu* XPOIItem::MakeContextMenu()
{
    auto* menu = new QMenu(treeWidget());
    menu->addAction(QIcon(QStringLiteral(":/images/add.png")), tr("Manage Places..."), this, &XPOIItem::ManagePlaces);
    menu->addSeparator();
    QAction* zoom = menu->addAction(QIcon(QStringLiteral(":/images/zoomto.png")), tr("Zoom to All Places"), this,
                                    &XPOIItem::ZoomToAllPlaces);
    zoom->setEnabled(AllAncestorsChecked());
    menu->addSeparator();
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

QMenu* XPOIItem::MakeFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty())
        return nullptr;
    m_currentId = featureId;
    auto* menu = new QMenu(CanvasWidget());
    QAction* remove = menu->addAction(QIcon(QStringLiteral(":/images/delete.png")), tr("Remove from Display"), this,
                                      &XPOIItem::removePlace);
    remove->setShortcut(QKeySequence(QStringLiteral("R")));
    return menu;
}

QMenu* XPOIItem::MakeMapMenu()
{
    auto* menu = new QMenu(CanvasWidget());
    menu->addAction(QIcon(QStringLiteral(":/images/add.png")), tr("Add Place Here"), this, &XPOIItem::AddPlaceAtCursor);
    return menu;
}

void XPOIItem::ShowContextMenu()
{
    RunMenu(MakeContextMenu());
}

void XPOIItem::ShowFeatureMenu(QString featureId)
{
    RunMenu(MakeFeatureMenu(featureId));
}

void XPOIItem::ShowSelectionMenu()
{
    RunMenu(MakeMapMenu());
}

// --- Picks --------------------------------------------------------------------

void XPOIItem::FeaturePicked(QString featureId, int)
{
    PickPlace(featureId);
    emit featurePickedSignal(featureId);
}

// The pick is written to the map state before MakeCurrent runs, so that a checked item is already
// the owner there and needs no takeover. An unchecked item has the pick cleared again by
// MakeCurrent.
void XPOIItem::PickPlace(QString id)
{
    XPOIPropertyTable* pane = PropertyTable();
    if (pane)
        pane->ShowPlace(id.toInt());
    XMapState* map = XMapState::Get();
    map->pickedFeatureID = id;
    map->pickedOwner = Visual();
    XUtility::RemovePickHighlight(true);
    m_currentId = id;
    MakeCurrent();
    if (pane)
        pane->ShowPlace(id.toInt());
}

void XPOIItem::MakeCurrent()
{
    if (!IsChecked()) {
        XUtility::ClearPickedFeature();
        return;
    }
    XMapState* map = XMapState::Get();
    if (map->pickedOwner != Visual()) {
        XObjectItem::MakeCurrent();
        map->pickedOwner = Visual();
        map->pickedFeatureID = m_currentId;
        XUtility::RemovePickHighlight(true);
    }
    XRememberedFolder::MakeCurrentEntry(this);
}

void XPOIItem::RemoveFeature(QString featureID)
{
    bool ok = false;
    const int index = featureID.toInt(&ok);
    if (!ok || !m_places || index < 0 || index > m_places->places.size())
        return;
    m_currentId = featureID;
    removePlace();
}

// Indices above the removed one move down, so the pick goes to the last remaining place and the
// markers are rebuilt at the end. Removing index 1 of 5 places leaves 4 and picks index 3. An id
// that is no number, or an index RemovePlace refuses, ends the call early.
void XPOIItem::removePlace()
{
    bool ok = false;
    const int index = m_currentId.toInt(&ok);
    if (!ok || !m_places || !m_places->RemovePlace(index))
        return;
    if (XPlacesWindow* dialog = PlacesWindow(); dialog && dialog->Widget()->isVisible())
        dialog->PlaceRemoved(index);
    if (!m_places->places.isEmpty()) {
        FeaturePicked(ZPOI::FeatureID(m_places->places.size() - 1), -1);
    } else {
        // Nothing left to highlight.
        m_currentId.clear();
        XUtility::ClearPickedFeatureOf(Visual(), false);
        if (XPOIPropertyTable* pane = PropertyTable())
            pane->ShowPlace(-1);
    }
    Rebuild(true);
}

// --- Adding on the map --------------------------------------------------------

void XPOIItem::AddPlaceAtCursor()
{
    XMapState* map = XMapState::Get();
    if (!map->interactor || !map->renderer)
        return;
    // The position of the interactor's last event on the map, since the mouse itself is over the
    // menu entry by now.
    const int* position = map->interactor->GetEventPosition();
    double world[4] = {};
    if (!XMapStyleSteps::MapPoint(map->renderer, position[0], position[1], world))
        return;
    AddPlaceAt(world[0], world[1]);
}

// Whatever can refuse the place comes before AppendPlace: no data, a point without latitude and
// longitude, or a No to the question. After that the record is complete, goes to the dialog if
// visible and is picked as the last one; with 3 places before, its index is 4 - 1 = 3.
bool XPOIItem::AddPlaceAt(double x, double y)
{
    if (!m_places)
        return false;
    POIRecord place;
    if (!XPlaceLookups::ToDegrees(x, y, &place.latitude, &place.longitude))
        return false;
    if (XPlacesState::Current().MayGeocode()) {
        // The place stays where it was clicked, in both of its forms: the
        // service's position only names the address found near it.
        QString address;
        if (XPlaceLookups::AddressAt(place.latitude, place.longitude, &address, false)) {
            place.address = address;
        } else if (!XTreeState::Current().AskYesNo(
                       tr("Could not determine the address of this place.\nDo you want to add the place?"))) {
            return false;
        }
    }
    place.name = tr("My Place");
    place.x = x;
    place.y = y;
    m_places->AppendPlace(place);
    if (XPlacesWindow* dialog = PlacesWindow(); dialog && dialog->Widget()->isVisible())
        dialog->PlaceAppended(place);
    FeaturePicked(ZPOI::FeatureID(m_places->places.size() - 1), -1);
    Rebuild(true);
    return true;
}

// --- Places dialog, panes ----------------------------------------------------

void XPOIItem::ManagePlaces()
{
    if (!m_places)
        return;
    if (!PlacesWindow()) {
        const XPlacesWindow::Maker& make = XPlacesWindow::Registered();
        if (!make)
            return;
        m_dialog = make(this);
        if (!m_dialog)
            return;
        m_dialogWidget = m_dialog->Widget();
        m_dialog->SetTitle(m_places->name);
        // Connected by name because the item sees only a QWidget, which has no dialogClosed of its
        // own. The names are checked at run time, so renaming the signal or the slot still
        // compiles but the slot is no longer called.
        connect(m_dialogWidget.data(), SIGNAL(dialogClosed()), this, SLOT(PlacesDialogClosed()));
    }
    m_dialog->LoadAndShow();
    Rebuild(true);
    bool ok = false;
    const int index = m_currentId.toInt(&ok);
    if (ok && index >= 0 && index < m_places->places.size())
        FeaturePicked(m_currentId, -1);
}

void XPOIItem::PlacesDialogClosed()
{
    // Deferred, because this slot runs inside a signal the dialog is still emitting; deleting it
    // at once would pull the object from under its own code.
    if (m_dialogWidget)
        m_dialogWidget->deleteLater();
    m_dialogWidget = nullptr;
    m_dialog = nullptr;
}

void XPOIItem::PropertyChanged(int, POIRecord*)
{
    Rebuild(true);
}

void XPOIItem::NameChanged(QString, QString newName)
{
    if (!m_places)
        return;
    m_places->name = newName;
    setText(0, newName);
    if (XPlacesWindow* dialog = PlacesWindow())
        dialog->SetTitle(newName);
}

// --- Zoom and legend ----------------------------------------------------------

void XPOIItem::ZoomToAllPlaces()
{
    XTreeState::Current().SetDocumentModified();
    if (!m_places || m_places->places.isEmpty())
        return;
    XMapState* map = XMapState::Get();
    const QList<POIRecord>& places = m_places->places;
    if (places.size() == 1) {
        FlyAndRefresh(places.first().x, places.first().y, map->PointZoomScale());
        return;
    }
    double xmin = places.first().x, xmax = xmin, ymin = places.first().y, ymax = ymin;
    for (const POIRecord& place : places) {
        xmin = std::min(xmin, place.x);
        xmax = std::max(xmax, place.x);
        ymin = std::min(ymin, place.y);
        ymax = std::max(ymax, place.y);
    }
    // Places close together or in one line are treated as at least 1000 map units across, which
    // keeps the scale from shrinking towards zero.
    const double width = std::max(1000.0, xmax - xmin);
    const double height = std::max(1000.0, ymax - ymin);
    const auto quotient = [](double extent, double factor) { return factor == 0 ? 1.0 : extent / factor; };
    // The larger quotient wins so that both directions fit, and 1.1 leaves a margin of a tenth.
    // With an extent of 4000 by 1000 and both factors 2, the quotients are 2000 and 500, giving a
    // scale of 2200. A zero factor cannot be divided by, so it yields 1.0.
    const double scale = 1.1 * std::max(quotient(width, map->viewScaleX), quotient(height, map->viewScaleY));
    FlyAndRefresh((xmin + xmax) / 2, (ymin + ymax) / 2, scale);
}

void XPOIItem::DrawOnMapLegend()
{
    if (!m_places)
        return;
    const int w = 20 * m_places->legend.width;
    // At least one pixel wide, since a QImage of width 0 would be null and could not be painted
    // on. A legend width of 10 gives 200 pixels.
    QImage image(std::max(1, w), 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1, 1, w - 2, 58), 8, 8);
    const QImage marker = VPOI::MarkerImage(m_places->symbolPath).scaledToHeight(32, Qt::SmoothTransformation);
    painter.drawImage(QPointF(12, 12), marker);
    QFont font(QStringLiteral("arial"));
    font.setWeight(75);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(56, 36), text(0));
    painter.end();
    m_places->legend.image = image;
}
