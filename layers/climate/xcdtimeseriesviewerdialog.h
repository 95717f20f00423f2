#pragma once
// The climate time-series viewer of one weather-station collection: one
// data type at a time, one curve per listed station whose curve is on, a
// black curve for a picked station that is not selected, a control table of
// the selected stations of the shown networks with their curve settings, and
// the current station's records in a data table, all in the user's unit
// system. Its display choices live in the collection (saved with the
// document), its geometry in the settings.
//
// The collection calls it through XSiteViewer and by slot name; a pick
// travels through the item's FeaturePicked(id, -1) and comes back as
// StationPickedSignal, which runs the site viewer core's pick round trip.

#include "charts/xqwtweedingcurvefitter.h"
#include "charts/xwqviewerdialogbase.h"
#include "layers/climate/cdviewerscaling.h"
#include "layers/common/xsiteviewer.h"
#include "layers/common/xsiteviewercore.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CDTimeSeriesModel;
class CDTimeSeriesProxyModel;
class DBCDTimeSeriesData;
class QLabel;
class QSplitter;
class QTimer;
class QwtSymbol;
class WeatherStationRecord;
class XCDTimeSeriesPlot;
class XSiteViewerTable;
class XPlotCurve;
class XTabWidget;
class XTableView;
class XTableWidget;
class XWeatherStationItem;
class ZWeatherStation;
class chartOptions;

class XCDTimeSeriesViewerDialog : public XWQViewerDialogBase, public XSiteViewerCore, public XSiteViewer
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
public:
    XCDTimeSeriesViewerDialog(QWidget* parent, XWeatherStationItem* item, Qt::WindowFlags flags);
    ~XCDTimeSeriesViewerDialog() override;

    // Makes the viewer the weather-station items' "Time Series" window.
    static void Register();

    enum { ColumnCount = 11 };

    // --- What the item and the other parts of the viewer use -------------
    QString CurrentStationId() const { return m_currentSite; }
    bool IsBuilt() const { return m_ready; }
    // Row changes and picks are followed.
    bool IsReady() const { return m_listening; }
    // The data-type combo's current DataTypeID; -1 when the combo is empty.
    int CurrentDataTypeId() const;
    // The UnitID of a data type; -1 when the lookup lacks it.
    int DataTypeUnitId(int dataTypeId) const;
    QString CurrentUnitLabel() const;
    // How the current data type's values are shown; a unit pair the
    // conversion table lacks leaves them as stored.
    CDViewerScaling::Conversion UnitConversion() const;
    // The station's series of the current data type (fetched on first use).
    QSharedPointer<DBCDTimeSeriesData> StationSeries(const QString& id) const;

    XCDTimeSeriesPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    CDTimeSeriesModel* DataModel() const { return m_dataModel; }
    CDTimeSeriesProxyModel* ProxyModel() const { return m_proxyModel; }
    QLabel* StationLabel() const { return m_headerLabel; }
    QStringList SymbolNames() const { return m_symbolNames; }

    // --- Curves and axes ---------------------------------------------------
    XPlotCurve* PlotStationCurve(QString id);
    void PlotPickedStationCurve(QString id, QSharedPointer<DBCDTimeSeriesData> series);
    void PlotSelectedStations(bool replot);
    XPlotCurve* FindStationCurve(QString title) const;
    bool HighlightStationCurve(QString id);
    void RemoveStationCurve(QString id);
    void RemoveStationCurves(QStringList ids);

    // --- The control table -------------------------------------------------
    void SetupControlTable(QWidget* parent);
    void SetControlTableHeaders();
    bool FillControlTableRow(int row, const WeatherStationRecord& station);
    QString getStationID(int row) const;
    bool isStationIDInControlTable(QString StationID) const;
    bool SetCurrentRowOnControlTable(QString StationID);

    // --- What the collection asks of the viewer (XSiteViewer) --------------
    void AddSites(const QStringList& ids) override { AddStations(ids); }
    void RemoveSites(const QStringList& ids, bool dropData) override { RemoveStationsFromViewer(ids, dropData); }
    void SetCurrentSite(const QString& id, bool) override { StationPickedSlot(id.toInt(), CollectionCallerId); }
    // The viewer keeps the page of its current station until another is
    // picked.
    void ClearCurrentSite() override {}
    void Refresh() override { RefreshPlot(); }

signals:
    void dialogClosed();

public slots:
    // Called by the item by name.
    bool AddStation(QString id);
    void AddStations(QStringList ids);
    bool AddControlTableRow(const WeatherStationRecord& station);
    bool RemoveControlTableRow(QString id);
    bool RemoveStationFromViewer(QString id, bool dropSeries);
    bool RemoveStationsFromViewer(QStringList ids, bool dropSeries);
    void RemoveStationsAndRefresh(QStringList ids);
    void SyncWithCollection() override;
    void RescaleAxes();
    void RefreshPlot();

    void UpdateDataTable() { TablePicked(); }
    void WellCollectionNameChanged(QString oldName, QString newName);
    void setPlotSize();
    void TimePeriodChanged() override;
    void ReplotCurve(int StationID);
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void Analyte_Clicked(int index);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void PopulateControlTable();
    void PopulateData(QString StationID, bool enforce);
    void PopulateData(QString StationID) { PopulateData(StationID, false); }
    void Export_Clicked() override;
    void Export2_Clicked();
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void StationPickedSlot(int StationID, int CallerID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The site viewer core's hooks; no caller id is ignored.
    const XSiteCollectionState& State() const override;
    bool HoldsSite(const QString& id) const override { return Station(id) != nullptr; }
    bool IgnoresPick(int) const override { return false; }
    void PopulateSite(const QString& id) override { PopulateData(id, true); }
    void ScaleAxesForSite() override { RescaleAxes(); }
    void SelectSiteCurves(const QString& id) override { HighlightStationCurve(id); }
    void SendPick(const QString& id) override;
    bool SitePosition(const QString& id, double* x, double* y) const override;
    QString PickFirstText() const override { return QStringLiteral("Pick a station first!"); }
    void NotifyClosed() override { emit dialogClosed(); }
    void DropSiteRecords(const QString& id) override;

private:
    void InitializeViewer(XWeatherStationItem* item);
    ZWeatherStation* Data() const;
    chartOptions* Options() const;
    WeatherStationRecord* Station(const QString& id) const;
    // The y-axis and chart titles for the current data type.
    void TitleForDataType();
    // The weeded, unpickable or pickable curve of the points, attached.
    XPlotCurve* NewCurve(const QString& id, const QVector<QPointF>& points, const QPen& pen, QwtSymbol* symbol);
    // Runs one of the spreadsheet exports.
    void ExportWorkbook(bool monthly);

    XWeatherStationItem* m_item = nullptr;
    double m_missingValueMarker = 99999.0;
    QStringList m_symbolNames;
    XTableWidget* m_controlTable = nullptr;
    CDTimeSeriesModel* m_dataModel = nullptr;
    CDTimeSeriesProxyModel* m_proxyModel = nullptr;
    XCDTimeSeriesPlot* m_chart = nullptr;
    XTabWidget* m_upperTabs = nullptr;
    XTabWidget* m_lowerTabs = nullptr;
    // The data type whose unconverted values were last reported.
    mutable int m_reportedUnconverted = -1;
    // Each station's last weeding, handed to every curve built for it: a
    // curve rebuilt on unchanged scales (a colour, a symbol, a toggle, the
    // options) draws without weeding its points again.
    QHash<QString, std::shared_ptr<XQwtWeedingCurveFitter::Memo>> m_weedingMemos;
};
