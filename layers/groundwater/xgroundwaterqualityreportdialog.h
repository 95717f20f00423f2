#pragma once
// "Export Groundwater Data": the water-quality results of a well
// collection's exported wells, one sheet per well of samples (rows) by the
// chosen analytes (columns), for a period and a measurement method. The
// analytes are checked one by one or loaded from an analyte group.

#include "layers/groundwater/xgwreportdialog.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QTableWidget;

class XGroundwaterQualityReportDialog : public XGWReportDialog
{
    Q_OBJECT
public:
    XGroundwaterQualityReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XGroundwaterQualityReportDialog() override;

    static constexpr int MaxAnalytes = 1000;

    // The SQL of one well's results: the analytes by id (the program's own
    // integers), the method filter (below 1: all methods), the well, the
    // access condition and the period's two dates.
    static QString ResultsQuery(const QList<int>& analyteIds, int methodId, int wellId,
                                const QString& accessCondition, const QDate& start, const QDate& end);
    // The list and count SQL of an analyte group's members; the GUID is a
    // quoted literal.
    static QString GroupAnalytesSql(const QString& guid, bool count);
    // The sample rows of the query's answer from firstRow on: one row per
    // distinct sample date and method, one column per analyte after the
    // date and method columns; a later result on the same cell replaces an
    // earlier one. The number of rows written.
    static int WriteResults(Spreadsheet::Sheet* sheet, int firstRow, const QStringList& rows,
                            const QStringList& analyteIds, Spreadsheet::Format* dateFormat);
    // An analyte's column title: "Name [abbreviation]", " [-]" for the
    // dimensionless unit ids 11 and 63.
    static QString AnalyteTitle(const QString& name);

    // The current analyte group's GUID, "-1" for a custom list.
    QString GroupGuid() const { return m_groupGuid; }

public slots:
    void initialize() override;
    void initialize(int DisplayResult, int ShowSelectedAnalyteOnly, QStringList selectedAnalyteIDs,
                    QString MeasurementMethodID, QString GUIDofAnalyteGroup = QStringLiteral("-1"));
    virtual void analyteGroupChanged(QString groupName);
    virtual void selectAllClicked();
    virtual void clearClicked();
    virtual void cbShowSelectedAnalytesOnlyClicked();
    virtual void populateTable(QStringList analyteIDList);
    virtual void ValueChanged(int row, int col);
    virtual void Analytes_SelectionChanged();

protected:
    bool CanExport() override;
    bool PrepareExport(const QString& fileName) override;
    void StoreOptions() override;
    int LastTitleColumn() const override { return m_ids.size() + 1; }
    int LastWideColumn() const override { return m_ids.size(); }
    QString TimeRangeLabel() const override { return QStringLiteral("Time Range: "); }
    bool OwnerInLeftFormat() const override { return true; }
    QString ExportNotice() const override;
    // In place of the elevation rows: the measurement method.
    void WriteElevationRows(Spreadsheet::Sheet* sheet, int* row, const WellData& well, const Formats& formats,
                            QStringList* unconverted) override;
    WellReportData& ReportOptions(ZStationData& data) const override;
    const chartOptions& DefaultWindow(const ZStationData& data) const override;
    bool WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well, const Formats& formats,
                    QStringList* unconverted) override;

private:
    void ConnectTable(bool connected);
    void ToCustom();

    QComboBox* cbMeasurementMethod = nullptr;
    QGroupBox* AnalyteGroupBox = nullptr;
    QComboBox* cbAnalyteGroup = nullptr;
    QLabel* groupDescrption = nullptr;
    QTableWidget* pTableWidget = nullptr;
    QCheckBox* cbShowSelectedAnalytesOnly = nullptr;
    QPushButton* pbSelectAll = nullptr;
    QPushButton* pbClear = nullptr;
    QString m_groupGuid = QStringLiteral("-1");
    // The export under way: the checked analytes and the wells whose query failed.
    QStringList m_ids;
    QStringList m_names;
    QStringList m_failedWells;
};
