#pragma once
// The water-parameter time-series viewer of one station collection: the
// results of one analyte (and method) at the listed stations, one curve per
// station that is on, optionally the stations' flows of one type on the
// right axis; the control table of the listed stations (page "Stations");
// the current station's results in a data table (page "Data") where a user
// holding right 14 flags them; the black highlight of a picked station that
// is not selected. Picks carry caller id 2, which it ignores.

#include "charts/xwqviewerdialogbase.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGetMappedList;
class DBSWQData;
class QLabel;
class QMSWQModel;
class QSplitter;
class SWStationData;
class XSWQPlot;
class XQMSWQProxyModel;
class XSWStationItem;
class XSWViewerStations;
class XTabWidget;
class XTableView;
class XTableWidget;
class ZSWStationData;
class chartOptions;

class XSWQViewerDialog : public XWQViewerDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString currentStationID READ CurrentStationID)
public:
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

    QString CurrentStationID() const { return m_currentStation; }
    XSWQPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const;
    XSWViewerStations* Stations() const { return m_stations; }
    QMSWQModel* DataModel() const { return m_dataModel; }
    XTableView* DataTable() const { return m_dataTable; }
    QLabel* StationLabel() const { return m_stationLabel; }
    QSplitter* Splitter() const { return m_splitter; }
    DBGetMappedList* AnalyteList() const { return m_analytes; }
    bool IsInitialised() const { return m_initialised; }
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
    void SaveSettings();

signals:
    void dialogClosed();
    void FeaturePickedSignal(QString SWStationID, int CallerID);
    void FeaturePickedSignal(int iSWStationID, int CallerID);

public slots:
    // Called by the station item by name.
    bool AddStation(QString id);
    void AddStations(QStringList ids);
    bool RemoveStation(QString id, bool drop);
    bool RemoveStationList(QStringList ids, bool drop);
    void RemoveStations(QStringList ids);
    bool RemoveStations(QStringList ids, bool drop);
    void SyncWithCollection();
    void SynchronizeStations() { SyncWithCollection(); }
    void UpdateAnalyteList();
    bool InsertControlTableRow(const SWStationData& station);
    bool RemoveControlTableRow(QString id);
    void RefreshAnalyte();
    void Replot() { RefreshAnalyte(); }
    void ClearDataTable();

    void setPlotSize();
    void TimePeriodChanged();
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void ReplotCurve(int StationID);
    void Analyte_Clicked(int index);
    void UpdateDataTable();
    void PopulateData(QString StationID, bool enforce);
    void PopulateData(QString StationID) { PopulateData(StationID, false); }
    void FeaturePicked(int iSWStationID, int CallerID);
    void Export_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void Options_Clicked() override;
    void OK_Clicked() override;
    void ShowDubiousDataClicked() override;
    void MeasurementMethodChangedSlot(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZSWStationData* Data() const;
    QVector<QPointF> Points(const DBSWQData& data, std::vector<int>* ids) const;
    bool MethodPasses(const QString& method) const;
    XPlotCurve* MakeFlowCurve(const QString& id, const QColor& colour, int width);
    bool ZoomedIn() const;
    void ResetZoomBase();
    void SelectInZoomer(XPlotCurve* curve);

    XSWStationItem* m_owner = nullptr;
    QString m_currentStation;
    XSWViewerStations* m_stations = nullptr;
    XSWQPlot* m_chart = nullptr;
    DBGetMappedList* m_analytes = nullptr;
    int m_unitId = 0;
    QString m_unit;
    QMSWQModel* m_dataModel = nullptr;
    XQMSWQProxyModel* m_proxyModel = nullptr;
    XTableView* m_dataTable = nullptr;
    QLabel* m_stationLabel = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_chartPage = nullptr;
    bool m_initialised = false;
    bool m_handlersActive = false;
};
