// The three menus of an NWIS collection: its tree entry's, one site's on the
// map, and the map selection's.
#include "layers/nwis/xnwisitem.h"

#include "layers/nwis/znwisdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QKeySequence>
#include <QMenu>

// Callers pass a text holding one %1 and choose the noun form. For a kind whose plural is "Wells",
// "Zoom to All %1" with plural true becomes "Zoom to All Wells". Both text and nouns are read as
// Latin-1.
QString XNWISItem::Noun(const char* text, bool plural) const
{
    const Texts& texts = KindTexts();
    return QString::fromLatin1(text).arg(QString::fromLatin1(plural ? texts.plural : texts.singular));
}

// The entries are enabled from the state at this moment and don't follow later changes, so an old
// menu must not be kept. Without a data object the selected count is 0. The menu has no parent, so
// nothing but the caller deletes it.
QMenu* XNWISItem::BuildContextMenu()
{
    auto* menu = new QMenu;
    // A checked layer under an unchecked ancestor counts as hidden too. That greys the attribute
    // table and both zooms, while the exports and Modify stay usable.
    const bool visible = IsChecked() && AllAncestorsChecked();
    const int selected = data ? data->SelectedCount() : 0;
    const auto entry = [&](const QString& text, const char* icon, const char* slot, bool enabled = true) {
        QAction* action = menu->addAction(QIcon(QString::fromLatin1(icon)), text);
        // The slot arrives as a SLOT() string, so a misspelt or undeclared slot still compiles and
        // fails only at run time with a Qt warning.
        connect(action, SIGNAL(triggered()), this, slot);
        action->setEnabled(enabled);
        return action;
    };
    entry(QStringLiteral("Open Attribute Table"), ":/images/table.png", SLOT(OpenAttributeTableSlot()), visible);
    entry(Noun("Export %1 Data", false), ":/images/export.png", SLOT(ExportData()));
    entry(Noun("Export %1 to Shapefile", true), ":/images/export.png", SLOT(ExportToShapefile()));
    menu->addSeparator();
    entry(Noun("Zoom to All %1", true), ":/images/goto.png", SLOT(ZoomToAllLocations()), visible);
    entry(Noun("Zoom to Selected %1", true), ":/images/goto.png", SLOT(ZoomToSelectedLocations()),
          selected >= 1 && visible);
    menu->addSeparator();
    entry(QStringLiteral("Modify..."), ":/images/edit.png", SLOT(Modify()));
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

// Shared by the feature menu and the selection menu. The count covers the whole collection, not
// the clicked site, so with nothing selected both "Deselect All" and "Remove Selected" are grey.
void XNWISItem::AddSelectionEntries(QMenu* menu, bool separateRemoval)
{
    const int selected = data ? data->SelectedCount() : 0;
    const auto entry = [&](const QString& text, const char* icon, const char* slot, bool enabled = true) {
        QAction* action = menu->addAction(QIcon(QString::fromLatin1(icon)), text);
        connect(action, SIGNAL(triggered()), this, slot);
        action->setEnabled(enabled);
    };
    entry(Noun("Select %1 within Radius", true), ":/images/radius.png", SLOT(SelectWellswithinRadius()));
    entry(Noun("Select All %1", true), ":/images/select.png", SLOT(SelectAll()));
    entry(Noun("Deselect All %1", true), ":/images/unselect.png", SLOT(DeselectAll()), selected > 0);
    if (separateRemoval)
        menu->addSeparator();
    entry(Noun("Remove Selected %1 from Display", true), ":/images/delete_selection.png",
          SLOT(RemoveSelectedSites()), selected > 0);
}

QMenu* XNWISItem::BuildFeatureMenu(const QString& featureId)
{
    if (featureId.trimmed().isEmpty() || !data)
        return nullptr;
    // The per-site slots take no argument, so the clicked id is kept in the item before the menu
    // runs. The early return above leaves the previous target in place.
    targetSiteId = featureId;
    const bool siteSelected = data->IsFeatureSelected(featureId);
    auto* menu = new QMenu(XMapState::Get()->canvas);
    const auto entry = [&](const QString& text, const char* icon, const char* slot, bool enabled, const char* key) {
        QAction* action = menu->addAction(QIcon(QString::fromLatin1(icon)), text);
        connect(action, SIGNAL(triggered()), this, slot);
        action->setEnabled(enabled);
        if (key)
            action->setShortcut(QKeySequence(QString::fromLatin1(key)));
    };
    // Select and Deselect are enabled from opposite values of the same flag, so one of the two is
    // available at a time.
    entry(Noun("Select %1", false), ":/images/select.png", SLOT(SelectSite()), !siteSelected, "S");
    entry(Noun("Deselect %1", false), ":/images/unselect.png", SLOT(UnselectSite()), siteSelected, "V");
    entry(Noun("Remove %1 from Display", false), ":/images/delete.png", SLOT(RemoveSite()), true, "R");
    menu->addSeparator();
    AddSelectionEntries(menu, false);
    menu->addSeparator();
    // DisplayData is virtual and empty in this class; the string connection still reaches a
    // subclass's override.
    entry(QString::fromLatin1(KindTexts().seriesEntry), ":/images/chart.png", SLOT(DisplayData()), true, nullptr);
    return menu;
}

QMenu* XNWISItem::BuildSelectionMenu()
{
    if (!data || data->ShownCount() < 1)
        return nullptr;
    auto* menu = new QMenu(XMapState::Get()->canvas);
    AddSelectionEntries(menu, true);
    return menu;
}

void XNWISItem::ShowContextMenu()
{
    // BuildContextMenu never returns null, unlike the two map menus, so its result needs no check
    // here.
    RunMenu(BuildContextMenu());
}
