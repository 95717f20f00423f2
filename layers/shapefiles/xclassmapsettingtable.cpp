/*
 * Keeps the colour swatch and the two date editors of a setting pane in step with the map item
 * behind them. A click on the swatch edits a copy of the shown classes, and an accepted copy is
 * written back before the map and its legends are rebuilt. A finished date edit is first checked
 * against the stored span and then handed to the derived pane through TakeSpan. The item can go
 * away before the pane does, so the handlers ask HasMap before they reach for its data.
 */
#include "layers/shapefiles/xclassmapsettingtable.h"

#include "charts/classificationparameters.h"
#include "charts/datamappingclassesdialog.h"
#include "charts/xcolorpushbutton.h"
#include "layers/shapefiles/xclassmapitem.h"

#include <QDateEdit>

XClassMapSettingTable::XClassMapSettingTable(QWidget* parent, int rowCount, XClassMapItem* item)
    : XSiteSettingTable(parent, rowCount, item), m_mapItem(item)
{
}

XClassMapSettingTable::~XClassMapSettingTable() = default;

std::function<bool(ClassificationParameters*)>& XClassMapSettingTable::ClassesHook()
{
    // The hook is returned by reference, so a caller can assign to it; while it is empty,
    // changeColor runs the real dialog.
    static std::function<bool(ClassificationParameters*)> hook;
    return hook;
}

bool XClassMapSettingTable::HasMap() const
{
    return m_mapItem && m_mapItem->MapRecords();
}

void XClassMapSettingTable::AddColorScale(int row, const ClassificationParameters& classes)
{
    AddLabel(row, tr("Colors"));
    m_colorScale = new XColorPushButton(this);
    connect(m_colorScale, &XColorPushButton::changeColorClicked, this, &XClassMapSettingTable::changeColor);
    setCellWidget(row, 1, m_colorScale);
    m_colorScale->SetColorScale(classes.Classes);
}

void XClassMapSettingTable::AddSpanRows(int header, int startRow, int endRow)
{
    AddHeader(header, tr("Time Span"));
    AddLabel(startRow, tr("Start Date"));
    AddLabel(endRow, tr("End Date"));
    // Each editor starts out limited by the other's date. For a span from 1 to 31 March 2020, the
    // start editor accepts 1 January 1900 to 31 March 2020 and the end editor nothing before 1
    // March 2020.
    const QDate start = SpanStart().date(), end = SpanEnd().date();
    m_start = new QDateEdit(start, this);
    m_start->setMinimumDate(QDate(1900, 1, 1));
    m_start->setMaximumDate(end);
    m_end = new QDateEdit(end, this);
    m_end->setMinimumDate(start);
    for (QDateEdit* editor : {m_start, m_end}) {
        editor->setToolTip(tr("You may edit the date and then press Enter to update the map."));
        editor->setCalendarPopup(true);
    }
    setCellWidget(startRow, 1, m_start);
    setCellWidget(endRow, 1, m_end);
    connect(m_start, &QDateEdit::editingFinished, this, &XClassMapSettingTable::startDateEditFinished);
    connect(m_end, &QDateEdit::editingFinished, this, &XClassMapSettingTable::endDateEditFinished);
}

bool XClassMapSettingTable::AcceptSpanEdit(bool startEdited)
{
    if (!HasMap() || !m_start || !m_end)
        return false;
    const QDate start = SpanStart().date(), end = SpanEnd().date();
    const QDate d = startEdited ? m_start->date() : m_end->date();
    // editingFinished also arrives when an editor merely loses the focus, so an unchanged date
    // stops here instead of making the map take the same span again.
    if (d == (startEdited ? start : end))
        return false;
    if (startEdited ? d > end : d < start) {
        Warn(tr("Start Date may not be later than End Date."));
        m_start->setFocus();
        return false;
    }
    // Moving the start from 1 to 10 March raises the end editor's minimum to 10 March. The stored
    // span is still the old one here; the calling slot changes it through TakeSpan.
    if (startEdited)
        m_end->setMinimumDate(d);
    else
        m_start->setMaximumDate(d);
    return true;
}

void XClassMapSettingTable::startDateEditFinished()
{
    // The span runs from the start of its first day to the end of its last.
    if (AcceptSpanEdit(true))
        TakeSpan(QDateTime(m_start->date(), QTime(0, 0, 0, 0)), SpanEnd());
}

void XClassMapSettingTable::endDateEditFinished()
{
    if (AcceptSpanEdit(false))
        TakeSpan(SpanStart(), QDateTime(m_end->date(), QTime(23, 59, 59, 0)));
}

void XClassMapSettingTable::changeColor()
{
    if (!HasMap())
        return;
    // The dialog or the hook works on a copy, so cancelling leaves the map's classes as they were.
    ClassificationParameters classes = *m_mapItem->ShownClasses();
    bool accepted = false;
    if (ClassesHook()) {
        accepted = ClassesHook()(&classes);
    } else {
        DataMappingClassesDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                  | Qt::WindowCloseButtonHint);
        dialog.SetClassificationParameters(classes);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted)
            classes = dialog.GetClassificationParameters();
    }
    // The owner may have gone while the dialog ran.
    if (accepted && HasMap()) {
        *m_mapItem->ShownClasses() = classes;
        columnWidthChanged(0);
        ClassesEdited();
    }
    columnWidthChanged(0);
}

void XClassMapSettingTable::ClassesEdited()
{
    // New classes can change the symbols, the tree's legend entries and the legend on the map, so
    // all three are renewed, after changeColor has stored the classes.
    m_mapItem->Rebuild(true);
    m_mapItem->BuildLegendItems();
    m_mapItem->UpdateOnMapLegend();
}

void XClassMapSettingTable::adjustColorScaleWidth(int)
{
    columnWidthChanged(0);
}

void XClassMapSettingTable::columnWidthChanged(int)
{
    // Paint and resize events can arrive before AddColorScale has made the swatch, or while the
    // item is being torn down. The column argument plays no part.
    if (!HasMap() || !m_colorScale || m_mapItem->IsBeingDestroyed())
        return;
    m_colorScale->SetColorScale(m_mapItem->ShownClasses()->Classes);
    ++m_swatchPaints;
}

void XClassMapSettingTable::paintEvent(QPaintEvent* event)
{
    // The swatch takes its colours from the shown classes before the table paints, so a change
    // made elsewhere shows at the next paint.
    columnWidthChanged(1);
    XSiteSettingTable::paintEvent(event);
}

void XClassMapSettingTable::resizeEvent(QResizeEvent* event)
{
    columnWidthChanged(0);
    resizeRowsToContents();
    XSiteSettingTable::resizeEvent(event);
}
