/*
 * Joins the time-series dialog, which holds the plot and its curves, to the wells-table core. Many
 * methods here only pass a call on, so that the dialog's slots and the collection's requests reach
 * the core's shared code. Derived viewers supply the records and curves through PopulateData,
 * SelectCurve and AddWells. The zoomer can refer to the same curves as the dialog, so it has to
 * forget a curve before the dialog removes it.
 */
#include "layers/groundwater/xwellviewerbase.h"

#include "charts/chartoptions.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "layers/common/xsiteviewertable.h"

#include <QCloseEvent>
#include <QDebug>

XWellViewerBase::XWellViewerBase(QWidget* parent, Qt::WindowFlags flags, bool withHeaderStates,
                                 const Fields& fields)
    : XDataViewerDialog(parent, flags), XWellViewerCore(this, this, {1, 2, 3}, withHeaderStates, fields)
{
    setSizeGripEnabled(true);
    cbShowEDDMarks->setVisible(false);
    cbShowDynamicWL->setVisible(false);
    connect(m_table, &XSiteViewerTable::cellEdited, this, &XWellViewerBase::ControlTableValueChanged);
}

XWellViewerBase::~XWellViewerBase() = default;

XWellViewerParts::Pages XWellViewerBase::StartBuilding(XStationItem* item,
                                                       const std::function<XTimeSeriesPlot*(QWidget* page)>& makeChart)
{
    return XWellViewerCore::StartBuilding(item, gridLayout, makeChart);
}

// The destructor of this class does not call this, so a derived viewer's destructor has to.
void XWellViewerBase::TearDown()
{
    XSiteViewerCore::TearDown();
    RemoveAllCurves();
    RemoveExtraItems();
    RemoveFocusCurves();
}

void XWellViewerBase::ShowOpeningWell()
{
    if (m_currentSite.isEmpty())
        return;
    PopulateData(m_currentSite, true);
    SelectCurve(m_currentSite);
    RedrawWellProfile(m_currentSite);
}

// The explicit XWellViewerCore:: is needed here and in the similar methods below: an unqualified
// call would find this method again and recurse without end.
void XWellViewerBase::CreateControlTable(QWidget* page)
{
    XWellViewerCore::CreateControlTable(page);
}

void XWellViewerBase::PopulateControlTable()
{
    FillControlTable();
}

bool XWellViewerBase::InsertControlTableRow(const WellData& well)
{
    return XWellViewerCore::InsertControlTableRow(well);
}

bool XWellViewerBase::RemoveControlTableRow(QString id)
{
    return XWellViewerCore::RemoveControlTableRow(id);
}

// Gives true even when the id was not listed, so the result does not tell whether anything was
// removed.
bool XWellViewerBase::RemoveWell(QString id, bool drop)
{
    ForgetSites({id}, drop);
    RemoveCurve(id);
    return true;
}

bool XWellViewerBase::RemoveWellList(QStringList ids, bool drop)
{
    ForgetSites(ids, drop);
    RemoveCurves(ids);
    return true;
}

void XWellViewerBase::UpdateAliasColumn()
{
    XWellViewerCore::UpdateAliasColumn();
}

bool XWellViewerBase::SelectControlTableRow(QString id)
{
    return SelectWellRow(id);
}

// The zoomer lets go of both curves before the base class removes them; the other way round it
// could be left with pointers to freed curves.
void XWellViewerBase::RemoveFocusCurves()
{
    ForgetZoomerCurve(focusCurve);
    ForgetZoomerCurve(secondaryFocusCurve);
    XDataViewerDialog::RemoveFocusCurves();
}

void XWellViewerBase::RemoveAllCurves()
{
    for (XPlotCurve* curve : qAsConst(curves))
        ForgetZoomerCurve(curve);
    XDataViewerDialog::RemoveAllCurves();
}

void XWellViewerBase::RefreshPlot()
{
    if (!plot)
        return;
    // Qwt applies new axis scales during a replot, so the zoom base is reset afterwards; taken
    // earlier, it would still hold the old ranges.
    plot->replot();
    ResetZoomBase();
}

void XWellViewerBase::RescaleAndReplot()
{
    if (!plot)
        return;
    UpdateAxisScales();
    plot->replot();
    ResetZoomBase();
}

// Unlike RescaleAndReplot, this updates the scales even without a plot and ends in the virtual
// RefreshPlot, so a viewer that overrides RefreshPlot has its own version run.
void XWellViewerBase::RescaleAndRefresh()
{
    UpdateAxisScales();
    RefreshPlot();
}

void XWellViewerBase::UpdatePlot()
{
    RescaleAndReplot();
}

void XWellViewerBase::RescalePlot()
{
    RescaleAndRefresh();
}

void XWellViewerBase::RemoveCurve(QString id)
{
    MarkModified();
    DeleteListedCurves({id});
}

bool XWellViewerBase::ShowsDubious() const
{
    return cbShowDubiousData->isChecked();
}

void XWellViewerBase::DropWellCurves(const QString& id)
{
    RemoveCurve(id);
}

void XWellViewerBase::RescaleAxes()
{
    UpdateAxisScales();
    if (m_fields.levels)
        ScaleLevelAxis();
}

void XWellViewerBase::ShowStoredRanges(chartOptions& o)
{
    if (!plot)
        return;
    // xStep is in days and the axis in seconds: a step of 30 becomes 2592000.
    plot->setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    // Changes the caller's options, not a copy: a stored range of 5 to 5 becomes 5 to 6 and stays
    // so after the call.
    if (o.y0 == o.y1)
        o.y1 += 1;
    plot->setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
}

void XWellViewerBase::Goto_Clicked()
{
    FlyToCurrentSite(true);
}

void XWellViewerBase::Panto_Clicked()
{
    FlyToCurrentSite(false);
}

void XWellViewerBase::OK_Clicked()
{
    AcceptAndClose();
}

void XWellViewerBase::setPlotSize()
{
    FitChartToPage();
}

void XWellViewerBase::resizeEvent(QResizeEvent* e)
{
    setPlotSize();
    XDataViewerDialog::resizeEvent(e);
}

void XWellViewerBase::closeEvent(QCloseEvent* e)
{
    CloseWithSettings(e);
}
