/*
 * Builds a grid layer around one data object and keeps its visual, panes and legend in step with
 * it. A new map goes through Construct and CompleteNew, a map of a document row through Restore;
 * both end in Complete, which makes the visual, panes, legend and date connection in that order.
 * After that, a changed displayed period arrives in ViewMenuDateChanged, which aggregates again
 * and redraws as far as the display type needs. The data object is the shared state: display
 * flags, classes and period results are all kept there.
 */
#include "layers/grids/xrmitem.h"

#include "data/xmessagesink.h"
#include "layers/grids/vrm.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/xrmpropertytable.h"
#include "layers/grids/xrmsettingtable.h"
#include "layers/grids/xrmsymbolchecklistitem.h"
#include "layers/grids/zrm.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xchildentries.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xrememberedfolder.h"
#include "tree/xtreestate.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <vtkRenderer.h>

// The name and the raw pointer are taken while data still owns the object; the body then moves it
// away, so m_grid stays a non-owning view of it.
XRMItem::XRMItem(XRMFolder* folder, std::unique_ptr<ZRM> data)
    : XClassedGridItem(folder, data ? data->name : QString()), m_folder(folder), m_grid(data.get())
{
    SetData(std::move(data));
}

XRMItem::~XRMItem()
{
    // Late signals of the panes must not reach the item any more.
    if (XRMSettingTable* pane = GridSettingPane())
        pane->SetDestroying();
    if (XRMPropertyTable* pane = GridPropertyPane())
        pane->SetDestroying();
}

// Null when there is no pane yet or the pane is of another class, so callers test the result.
XRMSettingTable* XRMItem::GridSettingPane() const
{
    return qobject_cast<XRMSettingTable*>(SettingPane());
}

XRMPropertyTable* XRMItem::GridPropertyPane() const
{
    return qobject_cast<XRMPropertyTable*>(PropertyPane());
}

void XRMItem::MakePanes()
{
    XTreeState& tree = XTreeState::Current();
    auto* setting = new XRMSettingTable(this, tree.settingDock);
    auto* property = new XRMPropertyTable(this, tree.propertyDock);
    SetPanes(setting, property);
}

void XRMItem::BuildLegendChildren()
{
    if (!m_grid)
        return;
    // The bounds are the keys of Classes, so n keys give n - 1 entries: keys 0, 10 and 25 give "0
    // to 10" and "10 to 25" when the display unit changes nothing. Each entry takes the colour
    // stored at its lower bound; the last key only closes the last class.
    RemakeChildEntries(this, [this] {
        const ClassificationParameters& classes = m_grid->CurrentClasses();
        const QList<double> bounds = classes.Classes.keys();
        const QList<QColor> colors = classes.Classes.values();
        for (int i = 0; i + 1 < bounds.size(); ++i) {
            const QPixmap icon = XGridSymbolCheckListItem::ClassIcon(colors.at(i));
            double lower = bounds.at(i), upper = bounds.at(i + 1);
            QString unit;
            m_grid->ToUserUnits(lower, m_grid->displayUnitId, unit);
            m_grid->ToUserUnits(upper, m_grid->displayUnitId, unit);
            const QString label = QStringLiteral(" ") + QString::number(lower, 'g', 6) + QStringLiteral(" to ")
                                  + QString::number(upper, 'g', 6);
            auto* entry = new XRMSymbolCheckListItem(i, this, label);
            entry->setData(0, Qt::DecorationRole, icon);
            // A class without a stored visibility counts as visible. Reacting to changes is
            // switched on last, after the initial check state is set.
            entry->SetChecked(classes.ClassVisible.value(i, true), true);
            entry->SetReactsToChanges(true);
        }
    });
}

std::unique_ptr<VRM> XRMItem::MakeVisual()
{
    return std::make_unique<VRM>(m_grid);
}

bool XRMItem::Construct()
{
    XTreeState::Current().SetDocumentModified();
    if (!m_grid)
        return false;
    GridTypeRecord record;
    const QString base = XGridsState::Current().GridType(m_grid->gridTypeId, &record) ? record.Name : QString();
    m_grid->name = m_folder ? m_folder->NewMapName(base, this) : base + QStringLiteral(" #1");

    WaitCursor wait;
    // Without data the item stops here, named but not valid and without visual or panes.
    if (!LoadNewData(m_grid, &m_grid->loadTold))
        return false;
    return CompleteNew();
}

bool XRMItem::CompleteNew()
{
    WaitCursor wait;
    QDate from, to;
    if (XMapState::Get()->DisplayedPeriod(from, to))
        m_grid->AggregatePeriod(from, to);
    // All four class sets are classified, not just the displayed one, and before Complete, whose
    // legend reads the current set.
    for (ClassificationParameters* classes : {&m_grid->averageSpanClasses, &m_grid->sumSpanClasses,
                                              &m_grid->sumStepClasses, &m_grid->averageStepClasses})
        classes->Classify();
    m_grid->addedToMap = false;
    if (!Complete())
        return false;
    m_grid->switchedOn = true;
    m_grid->itemExpanded = true;
    SetChecked(true, false);
    setExpanded(true);
    Rebuild(false);
    return true;
}

bool XRMItem::GridTypeInProject() const
{
    GridTypeRecord record;
    return m_grid && XGridsState::Current().GridType(m_grid->gridTypeId, &record);
}

bool XRMItem::Restore(bool knownTypes)
{
    if (!m_grid)
        return false;
    WaitCursor wait;
    QDate from, to;
    if (AggregatesOnRestore() && XMapState::Get()->DisplayedPeriod(from, to))
        m_grid->AggregatePeriod(from, to);
    // Runs even when no period was aggregated, and before Complete, because the legend is built
    // from these classes.
    m_grid->FitStepClasses();
    if (knownTypes && !GridTypeInProject())
        return false;
    // Kept aside and written back after SetChecked, so making the layer can't change the state the
    // document stored. A map that was off is made completely but not drawn.
    const bool shown = m_grid->switchedOn;
    m_grid->addedToMap = false;
    if (!Complete())
        return false;
    SetChecked(shown, false);
    m_grid->switchedOn = shown;
    if (shown)
        Rebuild(false);
    return true;
}

bool XRMItem::Complete()
{
    std::unique_ptr<VRM> visual = MakeVisual();
    // The plain pointer is taken before ownership moves to the base class. SetValid comes only
    // after Create succeeded, so a failed visual leaves the item invalid, with no panes and no
    // date connection.
    m_gridVisual = visual.get();
    SetVisual(std::move(visual));
    setText(0, m_grid->name);
    if (!m_gridVisual->Create(false, 0))
        return false;
    SetValid(true);
    MakePanes();
    BuildLegendChildren();
    // Every new displayed period reaches the layer while the item lives.
    XGridsState::Current().ConnectDateChanged(this, [this](QDate start, QDate end) { ViewMenuDateChanged(start, end); });
    return true;
}

bool XRMItem::OnMap() const
{
    return m_grid && m_grid->addedToMap;
}

void XRMItem::SetOnMap(bool on)
{
    if (m_grid)
        m_grid->addedToMap = on;
}

void XRMItem::OnRemove()
{
    if (m_grid)
        m_grid->DropRasterRows();
}

void XRMItem::ZoomTo()
{
    if (!m_grid)
        return;
    ZoomToExtent(m_grid->values[0], m_grid->values[1], m_grid->values[2], m_grid->values[3]);
}

void XRMItem::ExportData()
{
    if (m_grid)
        m_grid->ExportData();
}

void XRMItem::ViewMenuDateChanged(QDate start, QDate end)
{
    if (!m_grid)
        return;
    WaitCursor wait;
    m_grid->AggregatePeriod(start, end);
    // Only display types 2 and 3 redraw for a new period; others just get their step volume
    // updated for the pane. The legend is remade only when the class bounds were refitted.
    if (m_grid->displayType == 2 || m_grid->displayType == 3) {
        const bool refitted = m_grid->FitStepClasses();
        Rebuild(false);
        if (refitted) {
            BuildLegendChildren();
            UpdateOnMapLegend();
        }
    } else if (m_gridVisual)
        m_gridVisual->UpdateStepVolume();
    // A negative id refreshes the cell picked last, whose step values have just changed.
    if (XRMPropertyTable* pane = GridPropertyPane())
        pane->ShowCell(-1);
}
