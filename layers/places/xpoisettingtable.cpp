/*
 * Fills the settings pane of a place collection and applies each edit to its data at once. The
 * constructor builds the rows from the ZPOI; ValueChanged later sorts a change by its row, stores
 * it and has the markers rebuilt, the legend updated or both, depending on where the setting
 * shows. Rows without a case of their own go to ApplyLegendRow. With no item left, edits are
 * ignored and there are no sections.
 */
#include "layers/places/xpoisettingtable.h"

#include "layers/places/vpoi.h"
#include "layers/places/xplacesstate.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/zpoi.h"
#include "tree/xcombobox.h"
#include "tree/xtreestate.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>

// Needs an item that already has its data, as places is used without a test. The item makes its
// panes only after m_places is set.
XPOISettingTable::XPOISettingTable(XPOIItem* item, QWidget* parent)
    : XSiteSettingTable(parent, RowCount), m_item(item)
{
    ZPOI* places = item->Places();
    AddHeader(GeneralRow, tr("General"));
    AddLabel(NameRow, tr("Name"));
    AddNameCell(NameRow, places->name);
    FillOpacityAndLayerRows(OpacityRow, LayerRow, places->opacity, places->layer);
    AddLabel(LabelRow, tr("Label"));
    AddCombo(LabelRow, {tr("None"), tr("Place Name"), tr("Address"), tr("Comments")}, places->labelField);
    FillDisplayLabelRow(DisplayLabelRow, places->labelDisplay);
    AddLabel(SymbolRow, tr("Symbol"));
    FillSymbolRow();
    FillLegendRows(Legend(), places->legend);
    CloseSections();
    FinishTable();
}

XPOISettingTable::~XPOISettingTable() = default;

XSiteSettingTable::LegendRows XPOISettingTable::Legend()
{
    LegendRows rows;
    rows.header = LegendRow;
    rows.visible = LegendVisibleRow;
    rows.opacity = LegendOpacityRow;
    rows.width = LegendWidthRow;
    rows.reset = LegendResetRow;
    return rows;
}

QList<XPropertyTableWidget::Section> XPOISettingTable::Sections() const
{
    ZPOI* places = m_item ? m_item->Places() : nullptr;
    if (!places)
        return {};
    return {{GeneralRow, &places->settingsGeneralOpen}, {LegendRow, &places->legendSectionExpanded}};
}

void XPOISettingTable::FillSymbolRow()
{
    const XPlacesState& state = XPlacesState::Current();
    const QStringList names = state.SymbolNames();
    const QStringList paths = state.SymbolPaths();
    const QList<QImage> images = state.SymbolImages();
    auto* combo = new XComboBox(this, SymbolRow, 1);
    combo->setMaxVisibleItems(20);
    combo->view()->setAlternatingRowColors(true);
    for (int i = 0; i < paths.size(); ++i)
        combo->addItem(QIcon(QPixmap::fromImage(images.value(i))), names.value(i), paths.at(i));
    // indexOf gives -1 for a path not in the list, and the maximum with 0 then selects the first
    // symbol. symbolPath itself stays as it was.
    const int current = std::max(0, paths.indexOf(m_item->Places()->symbolPath));
    combo->setCurrentIndex(current);
    setCellWidget(SymbolRow, 1, combo);
    m_item->setIcon(0, QIcon(QPixmap::fromImage(VPOI::MarkerImage(m_item->Places()->symbolPath))));
}

void XPOISettingTable::ValueChanged(int row, int column)
{
    ZPOI* places = m_item ? m_item->Places() : nullptr;
    if (!m_ready || column != 1 || !places)
        return;
    XTreeState::Current().SetDocumentModified();
    switch (row) {
    case NameRow: {
        const QTableWidgetItem* cell = item(NameRow, 1);
        const QString typed = cell ? cell->text() : QString();
        // A name of blanks only simplifies to nothing and is refused, with the old one put back.
        // Otherwise the text is stored as typed, its spaces included.
        if (typed.simplified().isEmpty()) {
            SetTextQuietly(NameRow, places->name);
            Warn(tr("The name of the object may not be blank.\n\n"));
            return;
        }
        emit NameChanged(places->name, typed);
        places->name = typed;
        {
            const QSignalBlocker quiet(m_item->treeWidget());
            m_item->setText(0, typed);
        }
        // The legend draws the item's text, so it is updated only after setText.
        m_item->UpdateOnMapLegend();
        return;
    }
    case OpacityRow:
        // Compared as whole numbers: a stored 62.5 with the editor at 62 would count as unchanged
        // and keep its fraction.
        if (EditorValue(row) != int(places->opacity)) {
            places->opacity = EditorValue(row);
            m_item->Rebuild(true);
        }
        return;
    case LayerRow:
        if (EditorValue(row) != places->layer) {
            places->layer = EditorValue(row);
            m_item->Rebuild(true);
        }
        return;
    case LabelRow:
        if (EditorValue(row) != places->labelField) {
            places->labelField = EditorValue(row);
            m_item->Rebuild(true);
        }
        return;
    case DisplayLabelRow:
        if (EditorValue(row) != places->labelDisplay) {
            places->labelDisplay = EditorValue(row);
            m_item->Rebuild(true);
        }
        return;
    case SymbolRow:
        if (const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1))) {
            // The path is the data of the combo's entry, not its visible name. The marker image
            // appears in the tree, on the map and in the legend, so all three are refreshed.
            places->symbolPath = combo->currentData().toString();
            m_item->setIcon(0, QIcon(QPixmap::fromImage(VPOI::MarkerImage(places->symbolPath))));
            m_item->Rebuild(true);
            m_item->UpdateOnMapLegend();
        }
        return;
    default:
        ApplyLegendRow(Legend(), row, EditorValue(row), places->legend, m_item);
        return;
    }
}
