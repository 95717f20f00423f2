#pragma once
// What a well collection asks of one of its open windows when wells are
// selected or deselected: the groundwater level, efficiency, production and
// quality viewers, the multiple-well Piper diagram and the chart window. Each
// window answers the calls of its kind; the rest do nothing. The single-well
// Piper diagram and the cross-section viewer never follow the selection and
// have no such side.

#include <QString>
#include <QStringList>

class WellData;

class XWellViewer
{
public:
    // In the order in which most selection steps visit the windows.
    enum Kind { ChartWindow, LevelViewer, EfficiencyViewer, ProductionViewer, QualityViewer, MultiWellPiper };

    virtual ~XWellViewer();
    virtual Kind WellViewerKind() const = 0;

    // Lists of wells (all kinds).
    virtual void AddWell(const QString& /*id*/) {}
    virtual void AddWells(const QStringList& /*ids*/) {}
    // dropData false keeps the downloaded records for a later return.
    virtual void RemoveWell(const QString& /*id*/, bool /*dropData*/) {}
    virtual void RemoveWells(const QStringList& /*ids*/, bool /*dropData*/) {}
    virtual void RemoveWellList(const QStringList& /*ids*/, bool /*dropData*/) {}

    // The time-series viewers' control table and plot.
    // True when a row was added.
    virtual bool InsertControlTableRow(const WellData& /*well*/) { return false; }
    virtual void RemoveControlTableRow(const QString& /*id*/) {}
    virtual void AddCurve(const QString& /*id*/) {}
    virtual void RemoveCurve(const QString& /*id*/) {}
    virtual void PlotGWLCurve(const QString& /*id*/) {}
    virtual void PlotWellCurve(const QString& /*id*/) {}
    virtual void UpdateAnalyteList() {}
    virtual void UpdatePlot() {}
    virtual void UpdateAxisScales() {}
    virtual void UpdateGWLAxisScale() {}
    virtual void RescalePlot() {}
    virtual void RescaleAndReplot() {}
    virtual void RefreshPlot() {}
    virtual void RepaintWindow() {}

    // The chart window.
    virtual void ReplotAllCharts() {}

    // The multiple-well Piper diagram.
    virtual void SelectWellRow(const QString& /*id*/) {}
    virtual void RepaintLabel() {}
    virtual void RepaintDiagram() {}
    virtual void ShowDiagram(bool /*show*/) {}
};
