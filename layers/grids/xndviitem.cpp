/*
 * Carries one Landsat index layer through creation, restoring, redrawing and a change of images.
 * Construct and Restore both go through Complete, which builds the visual and then the panes, the
 * legend entries and the date connection; drawing comes after that. m_layer and m_layerVisual are
 * plain pointers to objects handed over with SetData and SetVisual, so code that replaces those
 * objects must reset the pointers as well. Modify works on a staging record with its own guid, and
 * TakeOverLoaded swaps it in once its data has loaded.
 */
#include "layers/grids/xndviitem.h"

#include "data/xmessagesink.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/vndvi.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/xlsfolder.h"
#include "layers/grids/xndvipropertytable.h"
#include "layers/grids/xndvisettingtable.h"
#include "layers/grids/xndvisymbolchecklistitem.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/zndvi.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xchildentries.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xrememberedfolder.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QBuffer>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QUuid>

#include <vtkRenderer.h>

// m_layer is taken with data.get() in the initializer list, before the body moves the pointer
// away. Null data gives an empty name and a null m_layer, which the methods below test for.
XNDVIItem::XNDVIItem(XLSFolder* folder, std::unique_ptr<ZNDVI> data)
    : XClassedGridItem(folder, data ? data->name : QString()), m_folder(folder), m_layer(data.get())
{
    SetData(std::move(data));
}

// Both panes reach the layer through this item, so they are told before it goes; their handlers
// test m_destroying and then leave the layer alone. The casts give null when no pane was made.
XNDVIItem::~XNDVIItem()
{
    if (auto* pane = qobject_cast<XNDVISettingTable*>(SettingPane()))
        pane->SetDestroying();
    if (auto* pane = qobject_cast<XNDVIPropertyTable*>(PropertyPane()))
        pane->SetDestroying();
}

// Without a displayed period nothing is aggregated and the current-step values stay as they are.
void XNDVIItem::AggregateDisplayedPeriod()
{
    QDate from, to;
    if (m_layer && XMapState::Get()->DisplayedPeriod(from, to))
        m_layer->AggregateTimeStep(from, to);
}

// The order matters: images are loaded, aggregated for the displayed period and then classified,
// so that the visual and legend made in Complete find finished classes. A false return comes
// before SetValid(true) has been reached.
bool XNDVIItem::Construct()
{
    XTreeState::Current().SetDocumentModified();
    if (!m_layer)
        return false;
    // The item passes itself so that its own text does not count as a taken name. The name must be
    // set before Complete, which copies it into the tree.
    m_layer->name = m_folder ? m_folder->NewLayerName(this) : QStringLiteral("Image #1");
    WaitCursor wait;
    if (!LoadNewData(m_layer))
        return false;
    AggregateDisplayedPeriod();
    m_layer->spanClasses.Classify();
    m_layer->stepClasses.Classify();
    if (!Complete())
        return false;
    m_layer->itemExpanded = true;
    SetChecked(true, false);
    setExpanded(true);
    Rebuild(false);
    // Drawn only when the folders above are checked; otherwise Show draws it.
    m_onMap = AllAncestorsChecked();
    return true;
}

// Unlike Construct, this neither loads images nor classifies; it uses what the data object already
// holds and aggregates only the current step. A layer that was switched off is completed but not
// drawn.
bool XNDVIItem::Restore()
{
    if (!m_layer)
        return false;
    WaitCursor wait;
    AggregateDisplayedPeriod();
    if (!Complete())
        return false;
    const bool shown = m_layer->switchedOn;
    SetChecked(shown, false);
    if (shown) {
        Rebuild(false);
        m_onMap = AllAncestorsChecked();
    }
    return true;
}

// A failed Build returns before the item becomes valid, so no panes, legend entries or date
// connection are made for it.
bool XNDVIItem::Complete()
{
    auto visual = std::make_unique<VNDVI>(this, m_layer);
    // The plain pointer is taken before the move, because visual is empty afterwards.
    m_layerVisual = visual.get();
    SetVisual(std::move(visual));
    setText(0, m_layer->name);
    if (!m_layerVisual->Build())
        return false;
    SetValid(true);
    XTreeState& tree = XTreeState::Current();
    SetPanes(new XNDVISettingTable(this, tree.settingDock), new XNDVIPropertyTable(this, tree.propertyDock));
    BuildLegendChildren();
    // The flag keeps the connection single; a second one would aggregate and redraw twice for each
    // date change.
    if (!m_connected) {
        m_connected = true;
        XGridsState::Current().ConnectDateChanged(this, [this](QDate start, QDate end) { ViewMenuDateChanged(start, end); });
    }
    return true;
}

// A colour belongs to the interval from its own bound to the next, so there is one entry fewer
// than bounds: 0, 0.2 and 0.5 give "0 to 0.2" and "0.2 to 0.5", and the last colour gets no entry.
void XNDVIItem::BuildLegendChildren()
{
    ClassificationParameters* classes = m_layer ? m_layer->CurrentClassification() : nullptr;
    RemakeChildEntries(this, [this, classes] {
        if (!classes)
            return;
        const QList<double> bounds = classes->Classes.keys();
        const QList<QColor> colors = classes->Classes.values();
        for (int i = 0; i + 1 < bounds.size(); ++i) {
            const QPixmap icon = XGridSymbolCheckListItem::ClassIcon(colors.at(i));
            // The index has no unit: the bounds are shown as stored.
            const QString label = QStringLiteral(" ") + QString::number(bounds.at(i), 'g', 6) + QStringLiteral(" to ")
                                  + QString::number(bounds.at(i + 1), 'g', 6);
            auto* entry = new XNDVISymbolCheckListItem(i, this, label);
            entry->setData(0, Qt::DecorationRole, icon);
            // A class without a stored flag counts as visible. The entry starts reacting only
            // after its check state is set, so this first setting is not taken for a user's
            // change.
            entry->SetChecked(classes->ClassVisible.value(i, true), true);
            entry->SetReactsToChanges(true);
        }
    });
}

// The raster rows are dropped on removal and not in this class's destructor, so destroying the
// item is not the same as removing the layer.
void XNDVIItem::OnRemove()
{
    if (m_layer)
        m_layer->DropRasterRows();
}

void XNDVIItem::AddKindMenuEntries(QMenu* menu)
{
    menu->addAction(QIcon(QStringLiteral(":/images/edit.png")), tr("Modify..."), this, &XNDVIItem::Modify);
    menu->addSeparator();
}

void XNDVIItem::ZoomTo()
{
    if (m_layer)
        ZoomToExtent(m_layer->extentMin.x, m_layer->extentMin.y, m_layer->extentMax.x, m_layer->extentMax.y);
}

// Copies by writing the layer's record to memory and reading it back, so the copy holds what a
// record holds. Without a layer it is an empty object, not null.
std::unique_ptr<ZNDVI> XNDVIItem::StagingCopy() const
{
    auto staging = std::make_unique<ZNDVI>();
    if (!m_layer)
        return staging;
    QByteArray record;
    {
        QBuffer buffer(&record);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        m_layer->Write(out);
    }
    QDataStream in(record);
    // Write puts four strings in front that Read does not expect. They must be taken off the
    // stream first, or Read would start in the wrong place; name and typeName are then set by
    // hand.
    QString key, name, label, classKey;
    in >> key >> name >> label >> classKey;
    staging->Read(in);
    staging->name = m_layer->name;
    staging->typeName = m_layer->typeName;
    // Its own cache rows: the layer's rows stay until the load succeeded.
    staging->guid = QUuid::createUuid().toString();
    return staging;
}

bool XNDVIItem::TakeOverLoaded(std::unique_ptr<ZNDVI> staging)
{
    if (!staging || !m_layer)
        return false;
    if (!staging->LoadData()) {
        // Rows stored by the failed load belong to the staging guid, so dropping them does not
        // touch the layer's own.
        staging->DropRasterRows();
        XMessageSink::Show(XMessageSink::Warning,
                           tr("The layer could not be loaded with the new choice; it keeps its images."),
                           XTreeState::Current().AppTitle());
        return false;
    }
    const bool wasOnMap = m_onMap;
    // The old visual was built on the old data object, so it goes before SetData replaces that
    // object.
    RemoveVisual(false);
    m_layer->DropRasterRows();
    ZNDVI* loaded = staging.get();
    auto visual = std::make_unique<VNDVI>(this, loaded);
    m_layerVisual = visual.get();
    SetVisual(std::move(visual));
    SetData(std::move(staging));
    m_layer = loaded;
    // The staging record has a new guid, and the item's identifier has to follow it.
    SetObjectId(m_layer->guid);
    AggregateDisplayedPeriod();
    BuildLegendChildren();
    // The new visual has not been drawn yet, so the flag is cleared and set again only after
    // Rebuild.
    m_onMap = false;
    if (wasOnMap || AllAncestorsChecked()) {
        Rebuild(true);
        m_onMap = true;
    }
    UpdateOnMapLegend();
    // The current pick is replayed so that its figures come from the new data.
    FeaturePicked(XMapState::Get()->pickedFeatureID, -1);
    return true;
}

// The dialog is filled from the live layer, but its answer goes into the staging copy, so
// cancelling changes nothing.
void XNDVIItem::Modify()
{
    if (!m_layer)
        return;
    LandsatDialog dialog(XTreeState::Current().MainWindow(),
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                             | Qt::WindowCloseButtonHint);
    dialog.initialize();
    dialog.SetData(*m_layer);
    if (dialog.exec() != QDialog::Accepted)
        return;
    WaitCursor wait;
    std::unique_ptr<ZNDVI> staging = StagingCopy();
    dialog.GetData(*staging);
    TakeOverLoaded(std::move(staging));
}

void XNDVIItem::ExportData()
{
    if (m_layer)
        m_layer->ExportData();
}

// Passing -1 keeps the last picked cell and renews its figures.
void XNDVIItem::RefillPropertyPane()
{
    if (auto* pane = qobject_cast<XNDVIPropertyTable*>(PropertyPane()))
        pane->ShowCell(-1);
}

// The step values are aggregated for either display type because the property pane shows them;
// only type 2, the current-step average, needs a new picture.
void XNDVIItem::ViewMenuDateChanged(QDate start, QDate end)
{
    if (!m_layer)
        return;
    WaitCursor wait;
    m_layer->AggregateTimeStep(start, end);
    if (m_layer->displayType == 2)
        Rebuild(false);
    RefillPropertyPane();
}
