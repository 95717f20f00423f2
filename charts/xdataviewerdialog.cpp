/*
 * Wires the viewers' shared buttons and menu to virtual slots and gives every hook a default. Bulk
 * curve removal, extents, saving and printing go to shared helpers, while axis scaling, single
 * curves and the control table do nothing until a viewer overrides them. The constructor must run
 * setupUi before it hangs the menu on pbAction or connects a button.
 */
#include "charts/xdataviewerdialog.h"

#include "charts/xplotcurve.h"
#include "charts/xtimeseriesplot.h"

#include <QAction>

XDataViewerDialog::XDataViewerDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XDataViewerDialog"));
    setupUi(this);

    actionMenu = BuildActionMenu(this, false, &exportAction, &saveAction, &printAction);
    pbAction->setMenu(actionMenu);

    // The slots are virtual, so a viewer's override runs even though the connections are made in
    // this base constructor.
    connect(printAction, &QAction::triggered, this, &XDataViewerDialog::Print_Clicked);
    connect(exportAction, &QAction::triggered, this, &XDataViewerDialog::Export_Clicked);
    connect(saveAction, &QAction::triggered, this, &XDataViewerDialog::Save_Clicked);
    connect(cbShowDubiousData, &QCheckBox::clicked, this, &XDataViewerDialog::ShowDubiousDataClicked);
    connect(cbShowEDDMarks, &QCheckBox::clicked, this, &XDataViewerDialog::ShowEDDMarksClicked);
    connect(cbShowDynamicWL, &QCheckBox::clicked, this, &XDataViewerDialog::ShowDynamicWLClicked);
    connect(buttonOk, &QPushButton::clicked, this, &XDataViewerDialog::OK_Clicked);
    connect(pbOptions, &QPushButton::clicked, this, &XDataViewerDialog::Options_Clicked);
    connect(pbGoto, &QPushButton::clicked, this, &XDataViewerDialog::Goto_Clicked);
    connect(pbPanto, &QPushButton::clicked, this, &XDataViewerDialog::Panto_Clicked);

    // These stay hidden until a viewer shows them.
    cbShowDynamicWL->hide();
    cbShowEDDMarks->hide();
    progressBar->hide();
    progressLabel->hide();
}

XDataViewerDialog::~XDataViewerDialog()
{
    // The viewer's own part is already destroyed here, so a virtual call would reach only this
    // class's defaults.
    closing = true;
    // Curves on the chart go with it (Qwt's auto-delete); curves that never
    // reached a chart would otherwise be lost.
    DeleteDetachedCurves();
    curves.clear();
    extraItems.clear();
}

void XDataViewerDialog::UpdateAxisScales() {}
void XDataViewerDialog::RemoveCurves(QStringList) {}
void XDataViewerDialog::RemoveCurve(QString) {}
// Every viewer refreshes and rescales alike, so the bodies live here.
void XDataViewerDialog::RefreshPlot()
{
    ReplotAndResetZoom();
}
// Null means that no curve was made.
XPlotCurve* XDataViewerDialog::AddCurve(QString)
{
    return nullptr;
}
void XDataViewerDialog::UpdatePlot() {}
void XDataViewerDialog::CreateControlTable(QWidget*) {}
void XDataViewerDialog::PopulateControlTable() {}
bool XDataViewerDialog::SelectControlTableRow(QString)
{
    return false;
}
void XDataViewerDialog::RescalePlot()
{
    // The scales are set first so that the replot draws with them; both calls reach the viewer's
    // overrides.
    UpdateAxisScales();
    RefreshPlot();
}

void XDataViewerDialog::RemoveExtraItems()
{
    DeleteExtraItems();
}

QRectF XDataViewerDialog::GetDataRect(int mode)
{
    return DataRect(mode, false);
}

void XDataViewerDialog::RemoveFocusCurves()
{
    DeleteFocusCurves();
}

void XDataViewerDialog::RemoveAllCurves()
{
    DeleteAllCurves(true);
}

void XDataViewerDialog::setPlotSize() {}

void XDataViewerDialog::Print_Clicked()
{
    PrintChart(this, QStringLiteral("DataViewerDialog"));
}

void XDataViewerDialog::Save_Clicked()
{
    SaveChart();
}

void XDataViewerDialog::Export_Clicked() {}
void XDataViewerDialog::ShowDubiousDataClicked() {}
void XDataViewerDialog::ShowEDDMarksClicked() {}
void XDataViewerDialog::ShowDynamicWLClicked() {}
void XDataViewerDialog::Goto_Clicked() {}
void XDataViewerDialog::Panto_Clicked() {}
void XDataViewerDialog::Options_Clicked() {}
// Closing the dialog on OK is left to the viewer's override.
void XDataViewerDialog::OK_Clicked() {}

void XDataViewerDialog::languageChange()
{
    // Sets the form's texts again, so a viewer that changed any of them must reapply its own
    // afterwards.
    retranslateUi(this);
}
