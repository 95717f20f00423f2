#pragma once
// What both viewer bases (the time-series and the water-quality viewers)
// keep of their chart: the chart, the focus curves of the current entity
// outside the curve list, the data curves and further plot items, with the
// clean-up, data rectangle, printing and saving they share. The dialogs
// derive from it beside their form, so viewers use the members directly.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;
class QwtPlotItem;
class XPlotCurve;
class XTimeSeriesPlot;

class XViewerCurves
{
public:
    XViewerCurves();
    virtual ~XViewerCurves();

    XTimeSeriesPlot* plot = nullptr;
    // True from the first step of destruction: signals arriving while the
    // dialog is torn down are to be ignored.
    bool closing = false;
    XPlotCurve* secondaryFocusCurve = nullptr;
    XPlotCurve* focusCurve = nullptr;
    // The data curves, one per shown entity and series; the dialog owns them.
    QList<XPlotCurve*> curves;
    // Further items (markers, auxiliary curves); the dialog owns them.
    QList<QwtPlotItem*> extraItems;

    // Data rectangle modes: the current project period (0 and 2), the whole data (1).
    enum DataRectMode { CurrentPeriod = 0, AllData = 1, CurrentPeriodToo = 2 };

    // The further items leave the chart and are deleted.
    void DeleteExtraItems();
    // The first listed curve with that title (exact text): any, only one of
    // the primary axis, or only one marked secondary.
    enum CurveAxis { AnyAxis, PrimaryAxis, SecondaryAxis };
    XPlotCurve* FindListedCurve(const QString& title, CurveAxis axis = AnyAxis) const;

protected:
    // Left/right are x bounds, top the largest and bottom the smallest y;
    // over the listed curves (those of the secondary axis with
    // countSecondary), the focus curve and, with countSecondaryFocus, the
    // secondary focus curve.
    QRectF DataRect(int mode, bool countSecondary, bool countSecondaryFocus = false) const;
    void DeleteFocusCurves();
    void DeleteAllCurves(bool forgetFocusCurves);
    // The base's replot and new zoom base.
    void ReplotAndResetZoom();
    void PrintChart(QWidget* parent, const QString& callerName);
    void SaveChart();
    // A curve that was never attached to a chart has no chart to delete it.
    void DeleteDetachedCurves();
    // Every listed curve whose title is among the titles leaves the chart
    // and the list and is deleted, its markers first and the zoomer's
    // references to it cleared; stored picks stay on the service. No replot.
    void DeleteListedCurves(const QStringList& titles);
    // The "More Actions" menu of a viewer: "Export Data", "Save Chart" and
    // "Print Chart" with their icons, all owned by the dialog.
    static QMenu* BuildActionMenu(QWidget* dialog, bool separatorAfterExport, QAction** exportAction,
                                  QAction** saveAction, QAction** printAction);
};
