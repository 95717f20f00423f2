/*
 * Fills the rows of a setting table and carries edits in column 1 back into the fields behind
 * them. EditorValue turns whatever editor a row holds into one integer, with -1 for no value. The
 * Apply methods then match the row against the row numbers they know, write the field and have the
 * item redraw; false means that the row is not theirs, so a caller can try its own rows next. The
 * fields belong to the caller and are reached through pointers and references.
 */
#include "layers/common/xsitesettingtable.h"

#include "data/logodata.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QSignalBlocker>

XSiteSettingTable::XSiteSettingTable(QWidget* parent, int rows, XSiteCollectionItem* item)
    : XPropertyTableWidget(parent), m_site(item)
{
    SetUpTable(rows, tr("Setting"), tr("Value"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
}

XSiteSettingTable::~XSiteSettingTable() = default;

void XSiteSettingTable::ShowFeature(QString) {}

// FlipClickedSection gives null when the click flipped no section. Otherwise the rows are toggled
// just when they differ from the flag it points to, so a section already in that state is not
// turned back.
void XSiteSettingTable::CellClicked(int row, int column)
{
    const bool* open = FlipClickedSection(row, column);
    if (open && *open != IsSectionOpen(row))
        ToggleSection(row);
}

void XSiteSettingTable::FillGeneralRows(const QString& name, const QStringList& labelEntries, int labelField,
                                        int labelDisplay)
{
    AddHeader(GeneralHeader, tr("General"));
    AddLabel(NameRow, tr("Name"));
    AddNameCell(NameRow, name);
    AddLabel(LabelRow, tr("Label"));
    AddCombo(LabelRow, labelEntries, labelField);
    FillDisplayLabelRow(LabelDisplayRow, labelDisplay);
}

void XSiteSettingTable::FillDisplayLabelRow(int row, int labelDisplay)
{
    AddLabel(row, tr("Display Label"));
    // The index in this list is the value stored for the field (0 for mouseover up to 3 for
    // never), so reordering the entries would change what stored values mean.
    AddCombo(row, {tr("When Mouseover a Symbol"), tr("When Zoomed In"), tr("Always"), tr("Never")}, labelDisplay);
}

void XSiteSettingTable::FillOpacityAndLayerRows(int opacityRow, int layerRow, double opacity, int layer)
{
    AddLabel(opacityRow, tr("Opacity"));
    // The slider takes whole numbers: an opacity of 62.7 is shown as 62.
    AddSlider(opacityRow, 0, 100, int(opacity));
    AddLabel(layerRow, tr("Layer"));
    AddSlider(layerRow, 1000, 2000, layer);
}

// False for an edit outside column 1, without data or without an item, with value left untouched.
// Past that test value is written even when the result is false, as -1 then tells that the row
// holds no value.
bool XSiteSettingTable::TakeEdit(int row, int column, bool hasData, int* value)
{
    if (column != 1 || !hasData || !m_site)
        return false;
    XTreeState::Current().SetDocumentModified();
    *value = EditorValue(row);
    return *value >= 0;
}

// The label rows are the table's own constants, while the slider rows come from the caller. True
// means that the row was recognised, even if the value was the same and nothing was rebuilt.
bool XSiteSettingTable::ApplyDrawingRow(int row, int value, int opacityRow, int layerRow, const DrawingFields& fields)
{
    if (!m_site)
        return false;
    if (row == LabelRow || row == LabelDisplayRow) {
        qint32* field = row == LabelRow ? fields.labelField : fields.labelDisplay;
        if (*field != value) {
            *field = value;
            m_site->Rebuild(true);
        }
    } else if (row == opacityRow) {
        *fields.opacity = value;
        m_site->Rebuild(true);
    } else if (row == layerRow) {
        *fields.layer = value;
        m_site->Rebuild(true);
    } else {
        return false;
    }
    return true;
}

bool XSiteSettingTable::TakeTypedName(int nameRow, QString* name, const QString& notUnique)
{
    const QTableWidgetItem* cell = item(nameRow, 1);
    if (!m_site || !cell)
        return false;
    const QString typed = cell->text();
    QString refusal;
    if (typed.simplified().isEmpty()) {
        refusal = tr("The name of the object may not be blank.\n\n");
    } else {
        XFolder* folder = m_site->HoldingFolder();
        if (folder && folder->Names(false).contains(typed))
            refusal = notUnique;
    }
    if (!refusal.isEmpty()) {
        // The field still holds the old name here, so the cell goes back to it before the warning
        // is shown.
        SetTextQuietly(nameRow, *name);
        Warn(refusal);
        return false;
    }
    // A copy, because the field is overwritten below. Directly connected slots run while the field
    // still has the old name.
    const QString old = *name;
    emit NameChanged(old, typed);
    *name = typed;
    // A rename is no check-box change: the tree does not react to it.
    const QSignalBlocker quiet(m_site->treeWidget());
    m_site->setText(0, typed);
    return true;
}

bool XSiteSettingTable::ApplyDrawingRow(const DrawingRows& rows, int row, int value, int* labelField,
                                        int* labelDisplay, double* opacity, int* layer)
{
    if (!m_site)
        return false;
    if (row == rows.label || row == rows.labelDisplay) {
        int* field = row == rows.label ? labelField : labelDisplay;
        if (value != *field) {
            *field = value;
            m_site->Rebuild(true);
        }
        return true;
    }
    // A slider row stores its value and rebuilds on each call, without the comparison made for the
    // label rows.
    if (row == rows.opacity)
        *opacity = value;
    else if (row == rows.layer)
        *layer = value;
    else
        return false;
    m_site->Rebuild(true);
    return true;
}

void XSiteSettingTable::Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

void XSiteSettingTable::AddHeader(int row, const QString& text)
{
    SetSectionHeader(row, text);
}

void XSiteSettingTable::AddLabel(int row, const QString& text)
{
    SetSectionLabel(row, text);
}

void XSiteSettingTable::AddCombo(int row, const QStringList& entries, int current)
{
    auto* combo = new XComboBox(this, row, 1);
    combo->addItems(entries);
    combo->setCurrentIndex(current);
    // The table takes ownership of the widget and deletes the one the cell held before, so a row
    // can be filled again.
    setCellWidget(row, 1, combo);
}

void XSiteSettingTable::AddSlider(int row, int minimum, int maximum, int value)
{
    setCellWidget(row, 1, new XSliderControl(this, row, 1, minimum, maximum, value));
}

void XSiteSettingTable::AddCheck(int row, bool on)
{
    auto* item = new QInt32Item(on ? 1 : 0, QString());
    // Without the editable flag the box can be ticked but no text typed into the cell.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    setItem(row, 1, item);
}

void XSiteSettingTable::AddNameCell(int row, const QString& name)
{
    auto* cell = new QTableWidgetItem(name);
    cell->setFlags(Qt::ItemIsEditable | Qt::ItemIsEnabled);
    setItem(row, 1, cell);
}

// Cell widgets are looked at before the item, since a cell can have both. A combo box with nothing
// chosen gives -1, the same as an empty cell.
int XSiteSettingTable::EditorValue(int row) const
{
    if (const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1)))
        return combo->currentIndex();
    if (const auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        return int(slider->value());
    // A button has no value of its own; 0 lets its row pass the callers' tests for a negative
    // value.
    if (qobject_cast<XPushButton*>(cellWidget(row, 1)))
        return 0;
    // Just 1 counts as on. Text that is no number converts to 0, so a name cell with "abc" reads
    // as 0, not as -1.
    if (const QTableWidgetItem* cell = item(row, 1))
        return cell->data(Qt::EditRole).toInt() == 1 ? 1 : 0;
    return -1;
}

void XSiteSettingTable::SetSliderValue(int row, int value)
{
    if (auto* slider = qobject_cast<XSliderControl*>(cellWidget(row, 1)))
        slider->setValue(value);
}

void XSiteSettingTable::SetTextQuietly(int row, const QString& text)
{
    // Setting the text would otherwise make the table signal a cell change, as if the user had
    // typed it.
    const QSignalBlocker quiet(this);
    if (QTableWidgetItem* cell = item(row, 1))
        cell->setText(text);
}

void XSiteSettingTable::SetCounts(int displayedRow, int shown, int selectedRow, int selected)
{
    // setItem signals a change too, so the block covers the whole loop. Each new item replaces the
    // former one, which the table deletes.
    const QSignalBlocker quiet(this);
    for (const auto& count : {qMakePair(displayedRow, shown), qMakePair(selectedRow, selected)}) {
        auto* cell = new QTableWidgetItem(QString::number(count.second));
        cell->setFlags(Qt::ItemIsEnabled);
        setItem(count.first, 1, cell);
    }
}

void XSiteSettingTable::FillLegendRows(const LegendRows& rows, const LogoData& legend)
{
    AddHeader(rows.header, tr("On-map Legend"));
    AddLabel(rows.visible, tr("Visible"));
    AddCheck(rows.visible, legend.visible);
    AddLabel(rows.opacity, tr("Opacity"));
    AddSlider(rows.opacity, 0, 100, int(legend.opacity));
    AddLabel(rows.width, tr("Width"));
    // The slider reaches down to 0, but ApplyLegendRow turns that value down and moves it back.
    AddSlider(rows.width, 0, 100, legend.width);
    AddLabel(rows.reset, tr("Reset Legend"));
    setCellWidget(rows.reset, 1, new XPushButton(this, rows.reset, 1, tr("Reset")));
}

bool XSiteSettingTable::ApplyLegendRow(const LegendRows& rows, int row, int value, LogoData& legend,
                                       XObjectItem* item)
{
    if (row == rows.visible) {
        legend.visible = value != 0;
        item->ToggleOnMapLegend();
    } else if (row == rows.opacity) {
        // The value goes to the item alone; legend.opacity is not written here, unlike the width
        // below.
        item->LogoWidgetOpacityChanged(value);
    } else if (row == rows.width) {
        if (value == 0) {
            // The legend still has its last accepted width, say 30, and the slider returns to it.
            // The row counts as handled, so the caller does not take the 0 for one of its own
            // values.
            SetSliderValue(row, legend.width);
            Warn(tr("The width of the legend must be greater than 0."));
            return true;
        }
        legend.SetWidth(value);
        item->UpdateOnMapLegend();
    } else if (row == rows.reset) {
        // The reset comes first because both sliders are then set from the legend's new values.
        legend.Reset();
        SetSliderValue(rows.opacity, int(legend.opacity));
        SetSliderValue(rows.width, legend.width);
        item->UpdateOnMapLegend();
    } else {
        return false;
    }
    return true;
}

// Gives -1 when the edit is finished here or the row has no value, otherwise the value for the
// caller to apply to its own row. A legend opacity moved to 40 ends in ApplyLegendRow and gives
// -1; a combo box at index 2 in another row gives 2.
int XSiteSettingTable::TakeLayerEdit(int row, int nameRow, const LegendRows& rows, QString* name, LogoData& legend,
                                     XObjectItem* item)
{
    XTreeState::Current().SetDocumentModified();
    // The name row has to be taken before EditorValue, which would read its text as a check value.
    if (row == nameRow) {
        if (TakeName(row, name, item))
            item->UpdateOnMapLegend();
        return -1;
    }
    const int value = EditorValue(row);
    if (value < 0 || ApplyLegendRow(rows, row, value, legend, item))
        return -1;
    return value;
}
