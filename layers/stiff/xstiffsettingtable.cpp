/*
 * Builds the editors from the map's data object and writes each edit back into it. Names, labels,
 * checks, sliders, size, shape and colour arrive in ValueChanged, which stores the value and has
 * the item redraw from the samples it holds. The two dates have slots of their own, which check
 * the new date and pass it to TakeSpan to load the samples again. All of them reach the data
 * through Data(), which gives null once Orphan() has cut the item off.
 */
#include "layers/stiff/xstiffsettingtable.h"

#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "data/xutility.h"
#include "layers/stiff/xstiffitem.h"
#include "layers/stiff/xstiffpropertytable.h"
#include "layers/stiff/zstiff.h"
#include "tree/xtreestate.h"

#include <QDateEdit>

namespace {
const char* const kDateTip = "You may edit the date and then press Enter to update the map.";
} // namespace

XStiffSettingTable::XStiffSettingTable(XStiffItem* item, QWidget* parent) : XSiteSettingTable(parent, RowCount), m_item(item)
{
    setWordWrap(false);
    // Without a data object the rows stay empty and both date editors stay null, which the date
    // slots test for.
    if (ZStiff* data = Data()) {
        // The data object and the saved document hold only the number of the entry, so a new label
        // belongs at the end of this list. Inserting one earlier would change the labels of stored
        // maps.
        const QStringList labels{tr("None"), tr("Well/Station ID"), tr("Well/Station Name"), tr("Sample Date")};
        SetSectionHeader(GeneralHeader, tr("General"));
        SetSectionLabel(NameRow, tr("Name"));
        AddNameCell(NameRow, data->name);
        SetSectionLabel(MainLabelRow, tr("Main Label"));
        AddCombo(MainLabelRow, labels, data->mainLabel);
        SetSectionLabel(SecondaryLabelRow, tr("Secondary Label"));
        AddCombo(SecondaryLabelRow, labels, data->secondaryLabel);
        FillDisplayLabelRow(DisplayLabelRow, data->displayLabel);
        FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
        FillLegendRows(Legend(), data->legend);

        SetSectionHeader(TimeHeader, tr("Time Span"));
        SetSectionLabel(StartDateRow, tr("Start Date"));
        m_start = new QDateEdit(data->startTime.date(), this);
        m_start->setMinimumDate(QDate(1900, 1, 1));
        // Each editor is bounded by the other's date, so the calendar offers no span that ends
        // before it starts. The date slots move these bounds along.
        m_start->setMaximumDate(data->endTime.date());
        SetSectionLabel(EndDateRow, tr("End Date"));
        m_end = new QDateEdit(data->endTime.date(), this);
        m_end->setMinimumDate(data->startTime.date());
        for (QDateEdit* editor : {m_start, m_end}) {
            editor->setToolTip(tr(kDateTip));
            editor->setCalendarPopup(true);
        }
        setCellWidget(StartDateRow, 1, m_start);
        setCellWidget(EndDateRow, 1, m_end);
        // Qt sends editingFinished on Enter and also when the editor loses focus, so the slots
        // often run without a change. They compare the date first to avoid a needless query.
        connect(m_start, &QDateEdit::editingFinished, this, &XStiffSettingTable::startDateEditFinished);
        connect(m_end, &QDateEdit::editingFinished, this, &XStiffSettingTable::endDateEditFinished);

        SetSectionHeader(VerificationHeader, tr("Data Verification"));
        SetSectionLabel(CheckIonRow, tr("Check Ion Balance"));
        AddCheck(CheckIonRow, data->checkIonBalance);
        SetSectionLabel(IonToleranceRow, tr("Ion Balance Tolerance [%]"));
        // The slider works in whole percent from 1 to 100, and int() cuts off any fraction of the
        // stored tolerance.
        AddSlider(IonToleranceRow, 1, 100, int(data->ionBalanceTolerance));
        SetSectionLabel(CheckTdsRow, tr("Check TDS Balance"));
        AddCheck(CheckTdsRow, data->checkTdsBalance);
        SetSectionLabel(TdsToleranceRow, tr("TDS Balance Tolerance [%]"));
        AddSlider(TdsToleranceRow, 1, 100, int(data->tdsBalanceTolerance));

        SetSectionHeader(PatternHeader, tr("Stiff Pattern"));
        SetSectionLabel(CenterAxisRow, tr("Center Axis"));
        AddCheck(CenterAxisRow, data->centerAxis);
        SetSectionLabel(ColorRow, tr("Color"));
        auto* colour = new XColorPicker(this, ColorRow, 1);
        colour->setCurrentColor(data->color);
        setCellWidget(ColorRow, 1, colour);
        SetSectionLabel(SizeRow, tr("Size"));
        // Seven sizes and six shapes, as many as ZStiff has pattern heights and width factors. A
        // longer list here needs longer arrays there.
        AddCombo(SizeRow, {tr("XS"), tr("Small"), tr("Normal"), tr("Large"), tr("XL"), tr("XXL"), tr("XXXL")},
                 data->sizeIndex);
        SetSectionLabel(ShapeRow, tr("Shape"));
        AddCombo(ShapeRow, {tr("Narrowest"), tr("Narrower"), tr("Normal"), tr("Wide"), tr("Wider"), tr("Widest")},
                 data->shapeIndex);
        // Groups folded before (the flags live in the data object) start folded.
        CloseSections();
    }
    FinishTable();
}

ZStiff* XStiffSettingTable::Data() const
{
    return m_item ? m_item->StiffData() : nullptr;
}

QList<XSiteSettingTable::Section> XStiffSettingTable::Sections() const
{
    ZStiff* data = Data();
    if (!data)
        return {};
    // The legend group stands second in the pane but uses flag 4. The flags are saved by position,
    // so renumbering them to follow the rows would mix up the folds of stored maps.
    bool* open = data->settingGroupExpanded;
    return {{GeneralHeader, &open[0]}, {LegendHeader, &open[4]}, {TimeHeader, &open[1]}, {VerificationHeader, &open[2]},
            {PatternHeader, &open[3]}};
}

void XStiffSettingTable::ValueChanged(int row, int column)
{
    ZStiff* data = Data();
    // Only column 1 holds editors. Nothing is taken while m_ready is false or after the item is
    // gone.
    if (column != 1 || !data || !m_ready)
        return;
    // The colour comes from the picker widget and not as an integer, so it is handled before
    // TakeLayerEdit and marks the document modified itself. The legend picture and the tree icon
    // also carry the colour and are rebuilt with the map.
    if (row == ColorRow) {
        XTreeState::Current().SetDocumentModified();
        if (const auto* picker = qobject_cast<XColorPicker*>(cellWidget(row, 1))) {
            data->color = picker->picker->currentColor();
            m_item->Rebuild(true);
            m_item->UpdateOnMapLegend();
            m_item->BuildLegendChildren();
        }
        return;
    }
    // A negative result means there is nothing left to store or redraw here. Otherwise the value
    // belongs to one of the rows below.
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, m_item);
    if (value < 0)
        return;
    switch (row) {
    case MainLabelRow:
        data->mainLabel = value;
        break;
    case SecondaryLabelRow:
        data->secondaryLabel = value;
        break;
    case DisplayLabelRow:
        if (value == data->displayLabel)
            return;
        data->displayLabel = value;
        break;
    case OpacityRow:
        data->opacity = value;
        break;
    case LayerRow:
        data->layer = value;
        break;
    case CheckIonRow:
        data->checkIonBalance = value != 0;
        break;
    case IonToleranceRow:
        data->ionBalanceTolerance = value;
        // ShownSamples reads the flags stored in the samples and not the tolerance, so they must
        // be worked out again before the redraw. Switching a check on or off needs no such step,
        // because PassesChecks reads the switch directly.
        data->UpdateIonBalanceFlags();
        break;
    case CheckTdsRow:
        data->checkTdsBalance = value != 0;
        break;
    case TdsToleranceRow:
        data->tdsBalanceTolerance = value;
        data->UpdateTdsBalanceFlags();
        break;
    case CenterAxisRow:
        data->centerAxis = value != 0;
        break;
    case SizeRow:
        // Size and shape also change the scale in the legend picture, so the legend is updated
        // too. These cases return on their own, which avoids a second Rebuild below.
        data->sizeIndex = value;
        m_item->Rebuild(true);
        m_item->UpdateOnMapLegend();
        return;
    case ShapeRow:
        data->shapeIndex = value;
        m_item->Rebuild(true);
        m_item->UpdateOnMapLegend();
        return;
    default:
        return;
    }
    m_item->Rebuild(true);
}

void XStiffSettingTable::TakeSpan(const QDateTime& start, const QDateTime& end)
{
    ZStiff* data = Data();
    bool cursor = XUtility::SetWaitCursor();
    // LoadData takes the span from the data object, so both times are stored before it runs. The
    // callers have already tested that the data object exists.
    data->startTime = start;
    data->endTime = end;
    XTreeState::Current().SetDocumentModified();
    data->LoadData();
    // Runs whatever LoadData returned: the old samples are gone by then, so a span without samples
    // leaves no patterns.
    m_item->Rebuild(true);
    // The pane shows a sample of the old list, and its index may now mean another sample or none,
    // so its rows are removed.
    if (auto* pane = qobject_cast<XStiffPropertyTable*>(m_item->PropertyPane())) {
        pane->clearContents();
        pane->setRowCount(0);
    }
    XUtility::RestoreCursor(&cursor);
}

void XStiffSettingTable::startDateEditFinished()
{
    ZStiff* data = Data();
    if (!data || !m_start)
        return;
    const QDate d = m_start->date();
    if (d == data->startTime.date())
        return;
    if (d > data->endTime.date()) {
        Warn(tr("Start Date may not be later than End Date."));
        m_start->setFocus();
        return;
    }
    m_end->setMinimumDate(d);
    // The start is midnight of the picked day and the end keeps its own time.
    TakeSpan(QDateTime(d, QTime(0, 0, 0, 0)), data->endTime);
}

void XStiffSettingTable::endDateEditFinished()
{
    ZStiff* data = Data();
    if (!data || !m_end)
        return;
    const QDate d = m_end->date();
    if (d == data->endTime.date())
        return;
    if (d < data->startTime.date()) {
        Warn(tr("Start Date may not be later than End Date."));
        m_start->setFocus();
        return;
    }
    m_start->setMaximumDate(d);
    // The end is the last second of the picked day, so a span that starts and ends on the same day
    // still covers that day.
    TakeSpan(data->startTime, QDateTime(d, QTime(23, 59, 59, 0)));
}
