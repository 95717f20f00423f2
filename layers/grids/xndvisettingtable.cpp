/*
 * Lets the user edit a Landsat index layer's settings in place. Fill sets up the rows once from
 * the layer's data object; later edits arrive in ValueChanged, which handles the display type here
 * and passes the other rows to the shared grid code. New types and classes are written to the data
 * object first, then shown on the colour button and then redrawn by the item, so that each step
 * reads the new state.
 */
#include "layers/grids/xndvisettingtable.h"

#include "charts/classificationparameters.h"
#include "charts/datamappingclassesdialog.h"
#include "charts/xcolorpushbutton.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/zndvi.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/qint32item.h"
#include "tree/xcombobox.h"
#include "tree/xpushbutton.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"

#include <QHeaderView>
#include <QSignalBlocker>

// The list tells the base class which row numbers hold the settings it shares. DisplayTypeRow and
// ColorsRow are not in it, because this class handles them.
XNDVISettingTable::XNDVISettingTable(XNDVIItem* item, QWidget* parent) : XGridSettingTable(item,
                        {NameRow, OpacityRow, LayerRow, PickableRow, LegendHeader, LegendVisibleRow, LegendOpacityRow,
                         LegendWidthRow, LegendResetRow},
                        parent),
      m_item(item)
{
    SetUpTable(RowCount, tr("Setting"), tr("Value"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked);
    Fill();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ShowColors(); });
    FinishTable();
}

ZNDVI* XNDVISettingTable::Data() const
{
    return m_item ? m_item->LayerData() : nullptr;
}

QList<XPropertyTableWidget::Section> XNDVISettingTable::Sections() const
{
    if (ZNDVI* data = Data())
        return {{GeneralHeader, &data->paneSectionsOpen[0]}, {LegendHeader, &data->legendSectionExpanded}};
    return {};
}

void XNDVISettingTable::Fill()
{
    ZNDVI* data = Data();
    if (!data)
        return;
    // 0 and 2 are the stored display type values, not list positions; ChangeDisplayType accepts no
    // others.
    FillGeneralAndDisplayTypeRows(GeneralHeader, DisplayTypeRow,
                                  {{tr("Average (entire time span)"), 0}, {tr("Average (current time step)"), 2}},
                                  data->displayType);
    m_colorButton = FillColorsRow(ColorsRow, this, &XNDVISettingTable::changeColor);
    ShowColors();
    resizeRowToContents(ColorsRow);
    FillPickableRow();
    FillLegendRows();
    CloseSections();
}

// The classes depend on the display type, so this has to run after a change of either. The button
// is null until Fill has made it.
void XNDVISettingTable::ShowColors()
{
    ZNDVI* data = Data();
    if (m_destroying || !m_colorButton || !data)
        return;
    if (ClassificationParameters* classes = data->CurrentClassification())
        m_colorButton->SetColorScale(classes->Classes);
}

// Values are in column 1. Changes that come before IsReady() holds are ignored, so they neither
// mark the document modified nor write to the layer.
void XNDVISettingTable::ValueChanged(int row, int column)
{
    ZNDVI* data = Data();
    if (m_destroying || column != 1 || !data || !m_item || !IsReady())
        return;
    XTreeState::Current().SetDocumentModified();
    if (row == DisplayTypeRow)
        ChangeDisplayType(EditorValue(row));
    else
        TakeSharedRow(row);
}

// Choosing the same type again returns before any work is done. Otherwise the step values are
// aggregated before the redraw, since type 2 draws them.
void XNDVISettingTable::ChangeDisplayType(int value)
{
    ZNDVI* data = Data();
    if (value == data->displayType || (value != 0 && value != 2))
        return;
    data->displayType = value;
    QDate from, to;
    if (XMapState::Get()->DisplayedPeriod(from, to))
        data->AggregateTimeStep(from, to);
    ShowColors();
    m_item->RedrawClasses(false);
}

// ReloadClassColors gets the classes before SetClassification stores them, so a change it makes to
// them is stored too.
void XNDVISettingTable::TakeClasses(ClassificationParameters classes)
{
    ZNDVI* data = Data();
    if (m_destroying || !data)
        return;
    data->ReloadClassColors(classes);
    data->SetClassification(classes);
    ShowColors();
    m_item->RedrawClasses(true);
}

// The dialog is given the current classes and its result is taken only on acceptance. current is
// not used after the dialog has run; TakeClasses fetches the data object anew. ShowColors also
// runs after a cancel, so the button shows the stored classes.
void XNDVISettingTable::changeColor()
{
    ZNDVI* data = Data();
    ClassificationParameters* current = data ? data->CurrentClassification() : nullptr;
    if (m_destroying || !current)
        return;
    DataMappingClassesDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                              | Qt::WindowCloseButtonHint);
    dialog.SetClassificationParameters(*current);
    if (dialog.exec() == QDialog::Accepted)
        TakeClasses(dialog.GetClassificationParameters());
    ShowColors();
}

void XNDVISettingTable::resizeEvent(QResizeEvent* event)
{
    ShowColors();
    resizeRowsToContents();
    XPropertyTableWidget::resizeEvent(event);
}
