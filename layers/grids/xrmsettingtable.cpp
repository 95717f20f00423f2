/*
 * Builds a two-column table of labels and editors from the map's data object and writes each edit
 * back to it. The constructor fills the rows before change handling starts; from then on cell
 * edits arrive in ValueChanged, which handles three rows itself and passes the rest to the base
 * class. The two date edits bypass that path: they report to TakeSpanEdge, which checks the date
 * and lets ChangeSpan reload the map or roll the span back. The colour button is refreshed from
 * the current classes wherever these may have changed.
 */
#include "layers/grids/xrmsettingtable.h"

#include "charts/datamappingclassesdialog.h"
#include "tree/qint32item.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xcolorpushbutton.h"
#include "tree/xslidercontrol.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/xrmpropertytable.h"
#include "layers/grids/zrm.h"
#include "map/xenum.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QSignalBlocker>

namespace {
// Indexed by display type, so the order must match the values DisplayTypeValues returns and the
// data object stores in displayType: 0 and 2 are averages, 1 and 3 are sums.
const char* const kDisplayTypes[] = {"Average (entire time span)", "Sum (entire time span)",
                                     "Average (current time step)", "Sum (current time step)"};

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

} // namespace

XRMSettingTable::XRMSettingTable(XRMItem* item, QWidget* parent) : XRMSettingTable(item, parent, true) {}

// The row list tells the base class where this table keeps the rows it handles itself, since row
// numbers differ between panes. Moving a row in the enum needs no change here, but the order of
// the list does matter.
XRMSettingTable::XRMSettingTable(XRMItem* item, QWidget* parent, bool showTimeSpan)
    : XGridSettingTable(item,
                        {NameRow, OpacityRow, LayerRow, PickableRow, LegendHeader, LegendVisibleRow, LegendOpacityRow,
                         LegendWidthRow, LegendResetRow},
                        parent),
      m_item(item), m_showTimeSpan(showTimeSpan)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    // Filled before the header signal is connected, so column changes while filling do not call
    // columnWidthChanged.
    Fill();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { columnWidthChanged(0); });
    // Connected only now, so that filling the rows raised no change.
    FinishTable();
}

ZRM* XRMSettingTable::Data() const
{
    return m_item ? m_item->GridData() : nullptr;
}

// The sum types are offered only for grids that aggregate by sum; without a data object the
// averages remain.
QList<int> XRMSettingTable::DisplayTypeValues() const
{
    const ZRM* data = Data();
    if (data && data->aggregateSum)
        return {0, 1, 2, 3};
    return {0, 2};
}

// The groups hold pointers to flags inside the data object, so an open or closed group is
// remembered after this pane is gone. The pointers are valid only as long as that object lives.
QList<XPropertyTableWidget::Section> XRMSettingTable::Sections() const
{
    ZRM* data = Data();
    if (!data)
        return {};
    return {{GeneralHeader, &data->paneGroupOpen[0]},
            {LegendHeader, &data->legendSectionExpanded},
            {TimeSpanHeader, &data->paneGroupOpen[1]}};
}

// Needs a data object, which Fill has checked. The display format follows the time interval: a
// monthly grid shows 5/2010 and an annual one 2010, though the edit still holds a full date.
QDateEdit* XRMSettingTable::MakeDateEdit(int row, const QDateTime& shown, const QDate& minimum, const QDate& maximum)
{
    ZRM* data = Data();
    auto* edit = new QDateEdit(this);
    if (data->timeInterval == XEnum::Monthly)
        edit->setDisplayFormat(QStringLiteral("M/yyyy"));
    else if (data->timeInterval == XEnum::Annual)
        edit->setDisplayFormat(QStringLiteral("yyyy"));
    else
        edit->setDisplayFormat(QStringLiteral("M/dd/yyyy"));
    edit->setDateRange(minimum, maximum);
    edit->setDate(shown.date());
    edit->setToolTip(tr("The earliest date of the available data is %1.\nThe latest date of the available data is %2")
                         .arg(data->availableStart.date().toString(QStringLiteral("MM/dd/yyyy")),
                              data->availableEnd.date().toString(QStringLiteral("MM/dd/yyyy"))));
    // The table takes ownership of the edit here; the returned pointer is for connecting signals
    // and changing bounds.
    setCellWidget(row, 1, edit);
    return edit;
}

void XRMSettingTable::Fill()
{
    ZRM* data = Data();
    if (!data)
        return;
    QList<QPair<QString, int>> types;
    for (int value : DisplayTypeValues())
        types.append({tr(kDisplayTypes[value]), value});
    FillGeneralAndDisplayTypeRows(GeneralHeader, DisplayTypeRow, types, data->displayType);
    m_colorButton = FillColorsRow(ColorsRow, this, &XRMSettingTable::changeColor);
    m_colorButton->SetColorScale(data->CurrentClasses().Classes);
    resizeRowToContents(ColorsRow);
    SetSectionLabel(ShowGridRow, tr("Show Grid"));
    AddCheck(ShowGridRow, data->showGrid);
    SetSectionLabel(GridColorRow, tr("Grid Color"));
    auto* picker = new XColorPicker(this, GridColorRow, 1);
    picker->setCurrentColor(data->gridColor);
    setCellWidget(GridColorRow, 1, picker);
    FillPickableRow();

    FillLegendRows();

    SetSectionHeader(TimeSpanHeader, tr("Observation Time Span"));
    SetSectionLabel(StartRow, tr("Start"));
    SetSectionLabel(EndRow, tr("End"));
    if (m_showTimeSpan) {
        // Each edit is bounded by the other's date as well as by the available data. With data
        // from 2000 to 2020 and a span of 2005 to 2010, the start may run from 2000 to 2010 and
        // the end from 2005 to 2020.
        m_startEdit = MakeDateEdit(StartRow, data->timeSpanStart, data->availableStart.date(), data->timeSpanEnd.date());
        m_endEdit = MakeDateEdit(EndRow, data->timeSpanEnd, data->timeSpanStart.date(), data->availableEnd.date());
        connect(m_startEdit, &QDateEdit::editingFinished, this, &XRMSettingTable::startDateEditFinished);
        connect(m_endEdit, &QDateEdit::editingFinished, this, &XRMSettingTable::endDateEditFinished);
    } else {
        for (int row : {TimeSpanHeader, StartRow, EndRow})
            setRowHidden(row, true);
    }

    // Groups closed before (the flags live in the data object) start closed.
    CloseSections();
    // Sections lists the time span group even when it is not wanted, so the rows are hidden again
    // after CloseSections has gone over the groups.
    if (!m_showTimeSpan) {
        for (int row : {TimeSpanHeader, StartRow, EndRow})
            setRowHidden(row, true);
    }
}

void XRMSettingTable::ValueChanged(int row, int column)
{
    ZRM* data = Data();
    // Changes are dropped while the pane is being destroyed or not yet ready, and for the label
    // column, so none of these marks the document as modified.
    if (m_destroying || column != 1 || !data || !m_item || !IsReady())
        return;
    XTreeState::Current().SetDocumentModified();
    switch (row) {
    case DisplayTypeRow:
        ChangeDisplayType(EditorValue(row));
        break;
    case ShowGridRow:
        data->showGrid = EditorValue(row) != 0;
        m_item->Rebuild(false);
        break;
    case GridColorRow:
        if (auto* picker = qobject_cast<XColorPicker*>(cellWidget(row, 1)))
            data->gridColor = picker->picker->currentColor();
        m_item->Rebuild(false);
        break;
    default:
        TakeSharedRow(row);
        break;
    }
}

// The order matters: CurrentClasses depends on the display type, and the step classes are fitted
// to the step figures. The type is therefore set first, then the shown period is aggregated, then
// the classes are fitted and drawn.
void XRMSettingTable::ChangeDisplayType(int value)
{
    ZRM* data = Data();
    if (value == data->displayType)
        return;
    data->displayType = value;
    QDate from, to;
    if (XMapState::Get()->DisplayedPeriod(from, to))
        data->AggregatePeriod(from, to);
    data->FitStepClasses();
    m_colorButton->SetColorScale(data->CurrentClasses().Classes);
    m_item->RedrawClasses(false);
}

void XRMSettingTable::changeColor()
{
    ZRM* data = Data();
    if (m_destroying || !data)
        return;
    auto* dialog = new DataMappingClassesDialog(
        this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The dialog works on a copy in the user's units, which is converted back before it is stored,
    // so cancelling leaves the data object as it was.
    ClassificationParameters classes = data->CurrentClasses();
    data->ClassesToUserUnits(classes);
    dialog->SetClassificationParameters(classes);
    // The dialog runs its own event loop, during which the pane may start to be destroyed; the
    // flag is therefore tested again after it closes.
    if (dialog->exec() == QDialog::Accepted && !m_destroying) {
        ClassificationParameters chosen = dialog->GetClassificationParameters();
        data->ClassesFromUserUnits(chosen);
        data->SetCurrentClasses(chosen);
        m_colorButton->SetColorScale(data->CurrentClasses().Classes);
        m_item->RedrawClasses(true);
    }
    columnWidthChanged(0);
    delete dialog;
}

void XRMSettingTable::adjustColorScaleWidth(int)
{
    columnWidthChanged(0);
}

void XRMSettingTable::columnWidthChanged(int)
{
    // Paint and resize events can come before Fill has made the button.
    if (m_destroying || !m_colorButton || !Data())
        return;
    m_colorButton->SetColorScale(Data()->CurrentClasses().Classes);
}

void XRMSettingTable::paintEvent(QPaintEvent* event)
{
    columnWidthChanged(1);
    XPropertyTableWidget::paintEvent(event);
}

void XRMSettingTable::resizeEvent(QResizeEvent* event)
{
    columnWidthChanged(0);
    resizeRowsToContents();
    XPropertyTableWidget::resizeEvent(event);
}

// Sets one edge of the span and reloads. On failure both edges are put back and false is returned,
// and TakeSpanEdge then resets the editor.
bool XRMSettingTable::ChangeSpan(const QDate& date, bool start)
{
    ZRM* data = Data();
    const QDateTime oldStart = data->timeSpanStart, oldEnd = data->timeSpanEnd;
    // Restored on every way out; nested waits leave it to the outermost.
    struct Wait
    {
        bool shown = XUtility::SetWaitCursor();
        ~Wait() { XUtility::RestoreCursor(&shown); }
    } wait;
    // The start is taken at midnight and the end at the last second of its day, so a span from May
    // 5 to May 5 covers that whole day.
    if (start)
        data->timeSpanStart = QDateTime(date, QTime(0, 0));
    else
        data->timeSpanEnd = QDateTime(date, QTime(23, 59, 59));
    // The download is staged: a failed one leaves grid and steps as they
    // were, and the span goes back with them.
    if (!data->LoadData()) {
        data->timeSpanStart = oldStart;
        data->timeSpanEnd = oldEnd;
        // A load that told the user why it failed, or that the user
        // stopped, says nothing more.
        if (!data->loadTold)
            Warn(tr("Could not find any data within the selected area and time span."));
        return false;
    }
    QDate from, to;
    if (XMapState::Get()->DisplayedPeriod(from, to))
        data->AggregatePeriod(from, to);
    // A true result means the step classes changed, so the colour button and the class drawing
    // must follow; otherwise rebuilding the item is enough.
    if (data->FitStepClasses()) {
        m_colorButton->SetColorScale(data->CurrentClasses().Classes);
        m_item->RedrawClasses(false);
    } else {
        m_item->Rebuild(true);
    }
    // The figures shown there belong to the old span. The cast gives null when there is no such
    // pane, and nothing is emptied.
    if (auto* properties = qobject_cast<XRMPropertyTable*>(m_item->PropertyPane()))
        properties->Empty();
    return true;
}

void XRMSettingTable::startDateEditFinished()
{
    TakeSpanEdge(true);
}

void XRMSettingTable::endDateEditFinished()
{
    TakeSpanEdge(false);
}

void XRMSettingTable::TakeSpanEdge(bool start)
{
    // Pending events other than user input run first. They may change or end this pane, which is
    // why the pointers and flags are read and tested only afterwards.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ZRM* data = Data();
    QDateEdit* edited = start ? m_startEdit : m_endEdit;
    QDateEdit* other = start ? m_endEdit : m_startEdit;
    if (m_destroying || !data || !edited)
        return;
    const QDate date = edited->date();
    const QDate kept = (start ? data->timeSpanStart : data->timeSpanEnd).date();
    // The editing-finished signal also comes when the edit merely loses focus; an unchanged date
    // must not start a reload.
    if (date == kept)
        return;
    if (start ? date > data->timeSpanEnd.date() : date < data->timeSpanStart.date()) {
        XMessageSink::Show(XMessageSink::Warning, tr("Start Date may not be later than End Date."),
                           XTreeState::Current().AppTitle());
        m_startEdit->setFocus();
        return;
    }
    XTreeState::Current().SetDocumentModified();
    // The other edge may not pass this one.
    const auto bound = [start, other](const QDate& edge) {
        if (start)
            other->setMinimumDate(edge);
        else
            other->setMaximumDate(edge);
    };
    bound(date);
    if (!ChangeSpan(date, start)) {
        // ChangeSpan has already restored the span, so the old date is read from there. Signals
        // are blocked while it goes back into the edit, and the other edit's bound returns with
        // it.
        const QSignalBlocker quiet(edited);
        const QDate restored = (start ? data->timeSpanStart : data->timeSpanEnd).date();
        edited->setDate(restored);
        bound(restored);
    }
}
