#pragma once
// The water-parameter time-series viewer of one station collection: the
// results of one analyte (and method) at the listed stations, one curve per
// station that is on, optionally the stations' flows of one type on the
// right axis; the control table of the listed stations (page "Stations");
// the current station's results in a data table (page "Data") where a user
// holding right 14 flags them; the black highlight of a picked station that
// is not selected. Picks carry caller id 2, which it ignores.

#include "charts/xwqviewerdialogbase.h"
#include "layers/common/xsiteviewer.h"
#include "layers/surfacewater/xswviewerdialog.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGetMappedList;
class DBSWQData;
class QMSWQModel;
class SWStationData;
class XSWQPlot;
class XQMSWQProxyModel;
class chartOptions;

class XSWQViewerDialog : public XSWViewerDialog<XWQViewerDialogBase>
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
    Q_PROPERTY(QString currentStationID READ CurrentStationID)
public:
    using Shell = XSWViewerDialog<XWQViewerDialogBase>;
    enum { CallerId = 2 };

    XSWQViewerDialog(QWidget* parent, XSWStationItem* owner, Qt::WindowFlags flags);
    ~XSWQViewerDialog() override;

    // Offers the viewer to every station collection as its water-parameter
    // window.
    static void Register();

    // The left axis title of an analyte's unit.
    static QString LeftAxisTitle(int unitId, const QString& unit);
    // The analyte list's query: a table variable of the station ids (the
    // program's own integers), the analytes of their results the user may
    // see, by name.
    static QString AnalyteListQuery(const QList<int>& stationIds, const QString& stationAccess,
                                    const QString& sampleAccess);

    XSWQPlot* Chart() const;
    QMSWQModel* DataModel() const { return m_dataModel; }
    DBGetMappedList* AnalyteList() const { return m_analytes; }
    bool IsInitialised() const { return m_ready; }
    chartOptions& Options() const;
    QString AnalyteId() const;
    XPlotCurve* HighlightCurve() const { return focusCurve; }
    XPlotCurve* PickedFlowCurve() const { return secondaryFocusCurve; }

    void Initialize(XSWStationItem* owner);
    QSharedPointer<DBSWQData> GetStationData(const QString& id);
    XPlotCurve* PlotStationCurve(QString id);
    XPlotCurve* PlotFlowCurve(QString id);
    void PlotPickedStation(QString id, QSharedPointer<DBSWQData> data);
    void PlotPickedStationFlow(QString id);
    void PlotAllCurves();
    virtual bool SelectStationCurves(QString id);
    void UpdateAxisScales();
    void UpdateFlowAxisScale();

signals:
    void dialogClosed();
    void FeaturePickedSignal(QString SWStationID, int CallerID);
    void FeaturePickedSignal(int iSWStationID, int CallerID);

public slots:
    // Called by the station item by name.
    bool AddStation(QString id) { return AddListedStation(id); }
    void AddStations(QStringList ids) override;
    bool RemoveStation(QString id, bool drop);
    bool RemoveStationList(QStringList ids, bool drop);
    void RemoveStations(QStringList ids);
    bool RemoveStations(QStringList ids, bool drop) override;
    void SyncWithCollection() override { Shell::SyncWithCollection(); }
    void SynchronizeStations() { Shell::SyncWithCollection(); }
    void UpdateAnalyteList();
    bool InsertControlTableRow(const SWStationData& station);
    bool RemoveControlTableRow(QString id) { return Shell::RemoveControlTableRow(id); }
    void RefreshAnalyte();
    void Replot() override { RefreshAnalyte(); }
    void ClearDataTable() override;

    void setPlotSize() { Shell::setPlotSize(); }
    void TimePeriodChanged() override;
    void ControlTableValueChanged(int row, int column) { Shell::ControlTableValueChanged(row, column); }
    void ControlTableHeaderClicked(int column) { Shell::ControlTableHeaderClicked(column); }
    void ReplotCurve(int StationID) override;
    void Analyte_Clicked(int index);
    void UpdateDataTable() { Shell::UpdateDataTable(); }
    void PopulateData(QString StationID, bool enforce) override;
    void PopulateData(QString StationID) { PopulateData(StationID, false); }
    void FeaturePicked(int iSWStationID, int CallerID) { Shell::FeaturePicked(iSWStationID, CallerID); }
    void Export_Clicked() override;
    void Goto_Clicked() override { Shell::Goto_Clicked(); }
    void Panto_Clicked() override { Shell::Panto_Clicked(); }
    void Options_Clicked() override;
    void OK_Clicked() override { Shell::OK_Clicked(); }
    void ShowDubiousDataClicked() override;
    void MeasurementMethodChangedSlot(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

    int PickCallerId() const override { return CallerId; }
    void EmitPick(const QString& id) override;
    void EmitClosed() override { emit dialogClosed(); }
    XPlotCurve* PlotStationCurves(const QString& id) override;
    XPlotCurve* SymbolCurve(const QString& id) const override { return FindCurve(id, true); }
    void ScaleAxes() override { UpdateAxisScales(); }
    void ScaleSecondaryAxis() override { UpdateFlowAxisScale(); }
    void SelectCurrentCurves(const QString& id) override { SelectStationCurves(id); }
    void DropStationData(const QString& id) override;

private:
    QVector<QPointF> Points(const DBSWQData& data, std::vector<int>* ids) const;
    bool MethodPasses(const QString& method) const;
    XPlotCurve* MakeFlowCurve(const QString& id, const QColor& colour, int width);

    DBGetMappedList* m_analytes = nullptr;
    int m_unitId = 0;
    QString m_unit;
    QMSWQModel* m_dataModel = nullptr;
    XQMSWQProxyModel* m_proxyModel = nullptr;
};
