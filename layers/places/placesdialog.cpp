/*
 * Drives an editable table over one collection and keeps the map, the picked feature and the
 * property pane in step with it. LoadTables builds two models from the same collection: one is
 * edited through a sort proxy, the other stays untouched as the state that Cancel writes back.
 * Cell edits refresh the map through the model's changed callback, while adding and deleting call
 * Rebuild themselves. Signals and model calls use the place's index in the collection, so view
 * rows are mapped through the proxy first. Without a collection no models exist and the actions
 * return early.
 */
#include "layers/places/placesdialog.h"

#include "charts/xtableview.h"
#include "layers/places/addplacedialog.h"
#include "layers/places/placesmodel.h"
#include "layers/places/xplacefile.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/xpoipropertytable.h"
#include "layers/places/zpoi.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

#include <vtkCamera.h>

// The item may be null: the collection and the pane are then null too, and the connections are
// skipped.
PlacesDialog::PlacesDialog(QWidget* parent, XPOIItem* item, Qt::WindowFlags flags)
    : XDialog(parent, flags), m_item(item), m_places(item ? item->Places() : nullptr)
{
    setObjectName(QStringLiteral("PlacesDialog"));
    BuildForm();
    m_propertyPane = item ? item->PropertyTable() : nullptr;
    // Comes after BuildForm, whose resize to 834 by 580 would otherwise override the restored
    // size.
    RestoreWidgetGeometry(this, GeometryGroup());
    if (item) {
        connect(this, &PlacesDialog::currentChangedSignal, item, &XPOIItem::PickPlace);
        connect(item, &XPOIItem::featurePickedSignal, this, &PlacesDialog::FeaturePickedSlot);
    }
    if (m_propertyPane)
        connect(m_propertyPane.data(), qOverload<int, POIRecord*>(&XPOIPropertyTable::ValueChanged), this,
                &PlacesDialog::PropertyChanged);
}

PlacesDialog::~PlacesDialog()
{
    // Runs while the table view still exists, because child widgets are destroyed later, by the
    // base class. After OK or Cancel the pointers are already null and the deletes do nothing.
    DeleteModels();
}

void PlacesDialog::Register()
{
    // Stores a factory, so a dialog is created only when one is requested, with the main window as
    // its parent.
    XPlacesWindow::Registered() = [](XPOIItem* item) -> XPlacesWindow* {
        return new PlacesDialog(XPlacesState::Current().MainWindow(), item);
    };
}

void PlacesDialog::BuildForm()
{
    setWindowTitle(tr("Places"));
    resize(834, 580);
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout(this);
    tableView = new XTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setAlternatingRowColors(true);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setEditTriggers(QAbstractItemView::DoubleClicked);
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setStretchLastSection(true);
    // Sorted only once the user clicks a header: the table opens in the
    // collection's order.
    tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's current indicator, so the indicator has to be
    // cleared to -1 before this call.
    tableView->setSortingEnabled(true);
    grid->addWidget(tableView, 0, 0);
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(484, 22, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbAdd = new QPushButton(tr("&Add"), this);
    pbAdd->setObjectName(QStringLiteral("pbAdd"));
    pbAdd->setToolTip(tr("Add a place by address."));
    // Push buttons in a dialog are auto-default, so Enter could trigger them. Turning that off
    // here and on the other buttons leaves OK as the one that answers Enter.
    pbAdd->setAutoDefault(false);
    pbDelete = new QPushButton(tr("&Delete"), this);
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    pbDelete->setAutoDefault(false);
    pbMoreActions = new QPushButton(tr("More Actions"), this);
    pbMoreActions->setObjectName(QStringLiteral("pbMoreActions"));
    pbMoreActions->setToolTip(tr("Save as default settings for new projects."));
    moreActions = new QMenu(pbMoreActions);
    panToAction = moreActions->addAction(tr("Pan To"), this, &PlacesDialog::PanToClicked);
    zoomToAction = moreActions->addAction(tr("Zoom To"), this, &PlacesDialog::ZoomToClicked);
    importAction = moreActions->addAction(tr("Import..."), this, &PlacesDialog::ImportClicked);
    importAction->setToolTip(tr("Import places from a text file."));
    saveAction = moreActions->addAction(tr("Save..."), this, &PlacesDialog::SaveClicked);
    saveAction->setToolTip(tr("Save places to a text file."));
    moreActions->addSeparator();
    deleteAllAction = moreActions->addAction(tr("Delete All..."), this, &PlacesDialog::DeleteAllClicked);
    deleteAllAction->setToolTip(tr("Delete all places"));
    moreActions->setToolTipsVisible(true);
    pbMoreActions->setMenu(moreActions);
    pbOK = new QPushButton(tr("&OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbCancel = new QPushButton(tr("&Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(false);
    for (QPushButton* button : {pbAdd, pbDelete, pbMoreActions, pbOK, pbCancel})
        row->addWidget(button);
    grid->addLayout(row, 1, 0);
    // Adding by address needs the geocoding right.
    pbAdd->setVisible(XPlacesState::Current().MayGeocode());
    setTabOrder(pbAdd, pbDelete);
    setTabOrder(pbDelete, pbOK);
    setTabOrder(pbOK, pbCancel);
    setTabOrder(pbCancel, tableView);
    connect(pbAdd, &QPushButton::clicked, this, &PlacesDialog::AddClicked);
    connect(pbDelete, &QPushButton::clicked, this, &PlacesDialog::DeleteClicked);
    connect(pbOK, &QPushButton::clicked, this, &PlacesDialog::OKClicked);
    connect(pbCancel, &QPushButton::clicked, this, &PlacesDialog::CancelClicked);
    connect(tableView, &XTableView::currentChangedSignal, this, &PlacesDialog::currentChanged);
}

void PlacesDialog::DeleteModels()
{
    // The order matters: the view lets go of the proxy before it is deleted, and the proxy goes
    // before the model it reads. Nulling the pointers makes repeated calls harmless and lets the
    // other methods test whether a table is loaded.
    tableView->setModel(nullptr);
    delete m_proxy;
    m_proxy = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_snapshot;
    m_snapshot = nullptr;
}

void PlacesDialog::LoadTables()
{
    DeleteModels();
    if (!m_places)
        return;
    m_model = new PlacesModel(m_places, this);
    // Must be loaded before any edit reaches the collection, as this is the state Cancel restores.
    m_snapshot = new PlacesModel(m_places, this);
    // The model runs this after a cell edit or a check, not after appending, removing or replacing
    // a place. Callers of those methods refresh the map themselves where it is needed.
    m_model->changed = [this] {
        RefreshLayers();
        if (m_propertyPane)
            m_propertyPane->RefreshPlace();
    };
    if (m_model->IsLoaded()) {
        m_proxy = new XPlacesProxyModel(this);
        m_proxy->setSourceModel(m_model);
        tableView->setModel(m_proxy);
        // XTableView reports current rows itself; the selection model is
        // new with every model.
        if (!m_laidOut) {
            // Default widths are applied on the first load only, while the x and y columns are
            // hidden again on each load.
            for (int column = 0; column < m_model->columnWidths.size(); ++column)
                tableView->setColumnWidth(column, m_model->columnWidths.at(column));
            m_laidOut = true;
        }
        tableView->setColumnHidden(PlacesModel::XColumn, true);
        tableView->setColumnHidden(PlacesModel::YColumn, true);
    }
    if (m_model->rowCount() > 0)
        tableView->selectRow(0);
}

void PlacesDialog::LoadAndShow()
{
    LoadTables();
    show();
    raise();
    activateWindow();
}

int PlacesDialog::CurrentPlace() const
{
    if (!m_proxy)
        return -1;
    const QModelIndex current = tableView->currentIndex();
    if (!current.isValid())
        return -1;
    // Converts the view row to a collection index. If sorting shows place 4 at the top, view row 0
    // gives 4.
    return m_proxy->mapToSource(current).row();
}

void PlacesDialog::SelectPlace(int index)
{
    if (!m_proxy || !m_model || index < 0 || index >= m_model->rowCount())
        return;
    // The reverse of CurrentPlace: a collection index is turned into the row where the proxy
    // currently shows it. An index outside the table is ignored, including a negative one.
    const QModelIndex shown = m_proxy->mapFromSource(m_model->index(index, PlacesModel::NameColumn));
    if (shown.isValid())
        tableView->selectRow(shown.row());
}

void PlacesDialog::Rebuild()
{
    if (m_item)
        m_item->Rebuild(true);
}

void PlacesDialog::RefreshLayers()
{
    // Lighter than Rebuild, which is the fallback when there is no canvas. The cast yields null
    // when the current style is of another type, and all layers are then refreshed instead.
    XMapState* map = XMapState::Get();
    if (!map->canvas)
        return Rebuild();
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
    else
        map->canvas->RefreshAllLayers();
}

// --- The table's places ---------------------------------------------------

void PlacesDialog::PlaceAppended(const POIRecord& place)
{
    // AppendPlace refills the collection from the rows, so a place that is already in it is
    // replaced along with the rest and not doubled.
    if (m_model)
        m_model->AppendPlace(place);
}

void PlacesDialog::PlaceRemoved(int index)
{
    if (m_model)
        m_model->RemoveRow(index);
}

void PlacesDialog::currentChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!m_proxy || !current.isValid())
        return;
    const int row = m_proxy->mapToSource(current).row();
    // The index travels as text, the same form in which FeaturePickedSlot receives picks.
    if (row >= 0)
        emit currentChangedSignal(QString::number(row));
}

void PlacesDialog::FeaturePickedSlot(QString id)
{
    bool ok = false;
    const int index = id.toInt(&ok);
    // The comparison with the current place stops a loop: selecting a row makes the item pick the
    // place, and a pick reported back for that same row ends here. Text that is not a number is
    // ignored.
    if (ok && m_model && index < m_model->rowCount() && index != CurrentPlace())
        SelectPlace(index);
}

void PlacesDialog::PropertyChanged(int index, POIRecord* place)
{
    // SetPlace writes back without running the changed callback, so an edit made in the pane does
    // not refresh the pane in turn.
    if (m_model && place)
        m_model->SetPlace(index, *place);
}

// --- Actions ------------------------------------------------------------------

void PlacesDialog::AddClicked()
{
    if (!m_model)
        return;
    AddPlaceDialog add(XPlacesState::Current().MainWindow());
    // Set explicitly, whatever init read, because this action adds by address. OK in the dialog
    // then has to find a position first.
    add.SetGeocoding(true);
    POIRecord place;
    place.name = tr("My Place");
    add.setData(&place);
    add.leAddress->setFocus();
    if (add.exec() != QDialog::Accepted)
        return;
    // A fresh record is filled from the dialog, so the position and address come from the lookup.
    // AppendPlace switches the place on.
    POIRecord added;
    add.getData(&added);
    m_model->AppendPlace(added);
    Rebuild();
}

void PlacesDialog::DeleteClicked()
{
    const int index = CurrentPlace();
    if (!m_model || index < 0)
        return;
    m_model->RemoveRow(index);
    Rebuild();
}

void PlacesDialog::DeleteAllClicked()
{
    if (!m_model)
        return;
    // The snapshot keeps its own rows, so Cancel can still bring the places back.
    m_model->RemoveAllRows();
    Rebuild();
}

void PlacesDialog::FlyToCurrent(bool pointZoom)
{
    const int index = CurrentPlace();
    XMapState* map = XMapState::Get();
    if (!m_model || index < 0 || !map->canvas)
        return;
    // Brings the collection up to date with the rows before the map moves. The place is then
    // copied out of the table by its collection index.
    m_model->WriteBack();
    const POIRecord place = m_model->Place(index);
    // Panning keeps the camera's present scale and only the centre moves. Zooming uses the map's
    // scale for a single point.
    const double scale = pointZoom ? map->PointZoomScale() : map->canvas->GetCamera()->GetParallelScale();
    map->canvas->FlyTo(place.x, place.y, scale, 50, 1000.0);
    RefreshLayers();
}

void PlacesDialog::PanToClicked()
{
    FlyToCurrent(false);
}

void PlacesDialog::ZoomToClicked()
{
    FlyToCurrent(true);
}

void PlacesDialog::ImportClicked()
{
    if (!m_model)
        return;
    // A model reset clears the view's current row, so the place is remembered by collection index
    // and selected again if that index still exists.
    const int remembered = CurrentPlace();
    XPlaceFile::Import(*m_model, m_model->Geocoding());
    // AppendPlaceRow does not write back, so the imported rows reach the collection here, in one
    // pass.
    m_model->WriteBack();
    if (remembered >= 0 && remembered < m_model->rowCount())
        SelectPlace(remembered);
    RefreshLayers();
}

void PlacesDialog::SaveClicked()
{
    if (m_model)
        XPlaceFile::Export(*m_model);
}

void PlacesDialog::OKClicked()
{
    // Has to come before DeleteModels, which discards the rows.
    if (m_model)
        m_model->WriteBack();
    SaveWidgetGeometry(this, GeometryGroup());
    DeleteModels();
    // Set before the dialog closes, so that a close event does not emit dialogClosed a second
    // time.
    m_closing = true;
    accept();
    emit dialogClosed();
}

void PlacesDialog::CancelClicked()
{
    // The collection as it was when the table was loaded.
    if (m_snapshot)
        m_snapshot->WriteBack();
    SaveWidgetGeometry(this, GeometryGroup());
    DeleteModels();
    m_closing = true;
    // Draws the map again from the restored collection, so it must follow the write back.
    Rebuild();
    reject();
    emit dialogClosed();
}

void PlacesDialog::closeEvent(QCloseEvent* event)
{
    SaveWidgetGeometry(this, GeometryGroup());
    event->accept();
    // Reached without OK or Cancel when the window itself is closed. Nothing is restored, so edits
    // already written to the collection stay.
    if (!m_closing) {
        m_closing = true;
        emit dialogClosed();
    }
}

void PlacesDialog::changeEvent(QEvent* event)
{
    XDialog::changeEvent(event);
    // ActivationChange arrives both when the window gains and when it loses activation. The
    // isActiveWindow test keeps only the gain, which makes this dialog's item current.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_item)
        m_item->MakeCurrent();
}
