#pragma once
// "Export Surface Water Data": the water-quality results of a station
// collection's reported stations, one sheet per station of sample dates and
// methods (rows) by the chosen analytes (columns, at most 200), for a
// period and a measurement method. The analytes are checked one by one or
// loaded from an analyte group; the collection's third report options keep
// the choices.

#include "layers/surfacewater/xswreportdialog.h"

#include <QDate>
#include <QList>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class XTableWidget;

class XSWQReportDialog : public XSWReportDialog
{
    Q_OBJECT
public:
    XSWQReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XSWQReportDialog() override;

    static constexpr int MaxAnalytes = 200;

    // The SQL of one station's results: the analytes by id (integers), the
    // method filter (below 1: all methods), the station, the station and
    // sample access conditions and the period's two dates.
    static QString ResultsQuery(const QList<int>& analyteIds, int methodId, int stationId,
                                const QString& stationAccess, const QString& sampleAccess, const QDate& start,
                                const QDate& end);
    static QString GroupAnalytesSql(const QString& guid, bool count);
    // An analyte's column title: "Name [abbreviation]", " [-]" for the
    // dimensionless unit ids 11 and 63, "[]" for a unit the list lacks.
    static QString AnalyteTitle(const QString& name);

    // The current analyte group's GUID, "-1" for a custom list.
    QString GroupGuid() const { return m_groupGuid; }

public slots:
    void initialize() override;
    void initialize(int DisplayResult, int ShowSelectedAnalyteOnly, QStringList selectedAnalyteIDs,
                    QString MeasurementMethodID, QString GUIDofAnalyteGroup);
    void initialize(int DisplayResult, int ShowSelectedAnalyteOnly, QStringList selectedAnalyteIDs,
                    QString MeasurementMethodID);
    void analyteGroupChanged(QString groupName);
    void selectAllClicked();
    void clearClicked();
    void cbShowSelectedAnalytesOnlyClicked();
    void populateTable(QStringList analyteIDList);
    void ValueChanged(int row, int col);
    void Analytes_SelectionChanged();
    void languageChange() override;

protected:
    bool CanExport() override;
    void StoreOptions() override;
    QString ExportNotice() const override;
    void WriteStationSheet(Spreadsheet::Sheet* sheet, const SWStationData& station, const Formats& formats,
                           QStringList* unconverted) override;

private:
    void ConnectTable(bool connected);
    void SetAllChecked(int value);

    QComboBox* cbMeasurementMethod = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QComboBox* cbAnalyteGroup = nullptr;
    QLabel* groupDescrption = nullptr;
    XTableWidget* pTableWidget = nullptr;
    QCheckBox* cbShowSelectedAnalytesOnly = nullptr;
    QPushButton* pbSelectAll = nullptr;
    QPushButton* pbClear = nullptr;
    QString m_groupGuid = QStringLiteral("-1");
    // The export under way: the checked analytes (ids from the table, names),
    // the ids the query names (those whose name the analyte list knows), the
    // names it cannot, and the stations whose query failed.
    QStringList m_ids;
    QStringList m_names;
    QList<int> m_queryIds;
    QStringList m_unknownAnalytes;
    QStringList m_failedStations;
};
