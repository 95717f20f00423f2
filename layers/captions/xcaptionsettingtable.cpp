#include "layers/captions/xcaptionsettingtable.h"

#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "data/xmessagesink.h"
#include "layers/captions/xcaptionitem.h"
#include "layers/captions/zcaptiondata.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QPixmap>

XCaptionSettingTable::XCaptionSettingTable(XCaptionItem* item, QWidget* parent)
    : XPropertyTableWidget(parent ? parent : XTreeState::Current().settingDock), m_item(item)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    ZCaptionData* d = item->CaptionData();

    SetSectionHeader(GeneralRow, tr("General"));
    const char* labels[] = {nullptr,          "Name",        "Caption Text", "Enable Interaction",
                            "Opacity",        "Color",       "Font Family",  "Font Weight",
                            "Font Style",     "Text Alignment", "Text Shadow"};
    for (int row = NameRow; row < RowCount; ++row)
        SetSectionLabel(row, tr(labels[row]));

    setItem(NameRow, 1, new QTableWidgetItem(d->name));
    auto* text = new QTableWidgetItem(d->CaptionText());
    text->setToolTip(tr("Type \\n to separate lines."));
    setItem(TextRow, 1, text);

    auto* interaction = new QInt32Item(d->interaction ? 1 : 0, QString());
    const QString interactionTip = tr("If this option is checked, you can use the mouse\nto drag and resize the caption.");
    interaction->setToolTip(interactionTip);
    if (QTableWidgetItem* label = this->item(InteractionRow, 0))
        label->setToolTip(interactionTip);
    setItem(InteractionRow, 1, interaction);

    m_opacity = new XSliderControl(this, OpacityRow, 1, 0, 100, int(d->opacity));
    setCellWidget(OpacityRow, 1, m_opacity);

    auto* colour = new XColorPicker(this, ColourRow, 1);
    colour->setCurrentColor(d->colour);
    setCellWidget(ColourRow, 1, colour);

    AddChoices(FamilyRow, {tr("Arial"), tr("Courier"), tr("Times")}, d->fontFamily);
    AddChoices(WeightRow, {tr("Normal"), tr("Bold")}, d->fontWeight);
    AddChoices(StyleRow, {tr("Normal"), tr("Italic")}, d->fontStyle);
    AddChoices(AlignmentRow, {tr("Left"), tr("Centered"), tr("Right")}, d->alignment);

    setItem(ShadowRow, 1, new QInt32Item(d->textShadow ? 1 : 0, QString()));
    FinishTable();
}

XCaptionSettingTable::~XCaptionSettingTable() = default;

void XCaptionSettingTable::AddChoices(int row, const QStringList& choices, int current)
{
    auto* combo = new XComboBox(this, row, 1);
    combo->addItems(choices);
    combo->setCurrentIndex(current >= 0 && current < choices.size() ? current : 0);
    setCellWidget(row, 1, combo);
}

void XCaptionSettingTable::CellClicked(int row, int column)
{
    if (row != GeneralRow || column != 0)
        return;
    ToggleSection(GeneralRow);
    m_generalOpen = IsSectionOpen(GeneralRow);
}

void XCaptionSettingTable::ValueChanged(int row, int column)
{
    if (!m_ready || column == 0)
        return;
    ZCaptionData* d = m_item->CaptionData();
    if (!d)
        return;
    XTreeState::Current().SetDocumentModified();
    switch (row) {
    case NameRow:
        if (TakeName(row, &d->name, m_item))
            m_item->Rebuild();
        return;
    case TextRow: {
        const QString text = TakeNonBlankText(row, d->CaptionText(), tr("The caption text may not be blank.\n\n"));
        if (text.isEmpty())
            return;
        d->CaptionText() = text;
        m_item->Rebuild();
        return;
    }
    case InteractionRow:
        d->interaction = item(row, 1)->data(Qt::EditRole).toInt() != 0;
        m_item->Rebuild();
        return;
    case OpacityRow:
        d->opacity = m_opacity->value();
        m_item->UpdateOpacity();
        return;
    case ColourRow:
        if (auto* picker = qobject_cast<XColorPicker*>(cellWidget(row, 1))) {
            d->colour = picker->picker->currentColor();
            m_item->Rebuild();
        }
        return;
    case FamilyRow:
    case WeightRow:
    case StyleRow:
    case AlignmentRow: {
        auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1));
        if (!combo)
            return;
        qint32* stored = row == FamilyRow ? &d->fontFamily
                         : row == WeightRow ? &d->fontWeight
                         : row == StyleRow  ? &d->fontStyle
                                            : &d->alignment;
        if (combo->currentIndex() == *stored)
            return;
        *stored = combo->currentIndex();
        m_item->Rebuild();
        return;
    }
    case ShadowRow:
        d->textShadow = item(row, 1)->data(Qt::EditRole).toInt() != 0;
        m_item->Rebuild();
        return;
    default:
        return;
    }
}
