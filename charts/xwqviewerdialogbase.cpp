/*
 * Sets up the parts that several chart dialogs share and routes their buttons and menu actions to
 * virtual slots, most of which are empty until a viewer overrides them. The curve operations
 * mostly hand over to inherited helpers that work on the listed curves, while the focus curves are
 * held apart and have their own removal. The destructor must sort out ownership first, because a
 * curve deleted through the list must not be deleted again as a focus curve.
 */
#include "charts/xwqviewerdialogbase.h"

#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QSet>

XWQViewerDialogBase::XWQViewerDialogBase(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XWQViewerDialogBase"));
    setupUi(this);

    // The menu builder fills the three action pointers, so it has to run before the connections
    // below use them.
    actionMenu = BuildActionMenu(this, true, &exportAction, &saveAction, &printAction);
    pbAction->setMenu(actionMenu);

    // The slots are virtual, so an override in a viewer is called even though the connection names
    // the base method.
    connect(buttonOk, &QPushButton::clicked, this, &XWQViewerDialogBase::OK_Clicked);
    connect(pbOptions, &QPushButton::clicked, this, &XWQViewerDialogBase::Options_Clicked);
    connect(pbGoto, &QPushButton::clicked, this, &XWQViewerDialogBase::Goto_Clicked);
    connect(pbPanto, &QPushButton::clicked, this, &XWQViewerDialogBase::Panto_Clicked);
    connect(printAction, &QAction::triggered, this, &XWQViewerDialogBase::Print_Clicked);
    connect(exportAction, &QAction::triggered, this, &XWQViewerDialogBase::Export_Clicked);
    connect(saveAction, &QAction::triggered, this, &XWQViewerDialogBase::Save_Clicked);
    connect(cbShowDubiousData, &QCheckBox::clicked, this, &XWQViewerDialogBase::ShowDubiousDataClicked);

    // Hidden by default; a viewer that offers a method or a unit has to show these again.
    cbMeasurementMethod->hide();
    labelMeasurementMethod->hide();
    cbUnit->hide();
    labelUnit->hide();
}

XWQViewerDialogBase::~XWQViewerDialogBase()
{
    closing = true;
    // A focus curve is never also listed; should one be, the list deletes it.
    if (curves.contains(focusCurve))
        focusCurve = nullptr;
    if (curves.contains(secondaryFocusCurve))
        secondaryFocusCurve = nullptr;
    // Inside a destructor virtual calls reach this class's own versions, so a viewer's override of
    // either method does not run here.
    RemoveAllCurves();
    RemoveExtraItems();
    // Deleted here whether or not they reached the chart.
    delete focusCurve;
    focusCurve = nullptr;
    delete secondaryFocusCurve;
    secondaryFocusCurve = nullptr;
    extraItems.clear();
}

bool XWQViewerDialogBase::HighlightCurve(QString title)
{
    XPlotCurve* found = nullptr;
    // The first curve with the title wins, and null entries are skipped.
    for (XPlotCurve* curve : qAsConst(curves)) {
        if (curve && curve->titleText == title) {
            found = curve;
            break;
        }
    }
    XScrollZoomer* zoomer = plot ? plot->zoomer : nullptr;
    if (!found) {
        if (zoomer)
            zoomer->SelectCurve(nullptr);
        return false;
    }
    if (plot) {
        // Attached last, drawn last: on top of the others.
        found->detach();
        found->attach(plot);
    }
    if (zoomer)
        zoomer->SelectCurve(found);
    return true;
}

QRectF XWQViewerDialogBase::GetDataRect(int mode)
{
    return DataRect(mode, true);
}

void XWQViewerDialogBase::RemoveExtraItems()
{
    DeleteExtraItems();
}

void XWQViewerDialogBase::RemoveFocusCurves()
{
    DeleteFocusCurves();
}

void XWQViewerDialogBase::RemoveAllCurves()
{
    // The focus curves are kept outside the list and are not looked at.
    DeleteAllCurves(false);
}

void XWQViewerDialogBase::RefreshPlot()
{
    ReplotAndResetZoom();
}

XPlotCurve* XWQViewerDialogBase::FindCurve(const QString& title, bool primaryOnly) const
{
    return FindListedCurve(title, primaryOnly ? PrimaryAxis : AnyAxis);
}

XPlotCurve* XWQViewerDialogBase::FindFlaggedCurve(const QString& title) const
{
    return FindListedCurve(title, SecondaryAxis);
}

void XWQViewerDialogBase::RemoveCurve(QString title)
{
    // Goes through the virtual RemoveCurves(), so a viewer that overrides that one changes single
    // removal too.
    RemoveCurves({title});
}

void XWQViewerDialogBase::RemoveCurves(QStringList titles)
{
    // Set before any title is looked up, so the document counts as modified even when no curve
    // matches.
    XTreeState::Current().SetDocumentModified();
    DeleteListedCurves(titles);
    if (plot)
        plot->replot();
}

void XWQViewerDialogBase::languageChange()
{
    retranslateUi(this);
}

void XWQViewerDialogBase::Print_Clicked()
{
    PrintChart(this, QStringLiteral("WQViewerDialog"));
}

void XWQViewerDialogBase::Save_Clicked()
{
    SaveChart();
}

void XWQViewerDialogBase::Export_Clicked() {}
void XWQViewerDialogBase::ShowDubiousDataClicked() {}
void XWQViewerDialogBase::Goto_Clicked() {}
void XWQViewerDialogBase::Panto_Clicked() {}
void XWQViewerDialogBase::Options_Clicked() {}
void XWQViewerDialogBase::OK_Clicked() {}

