#pragma once
// The well collections' side of the report frame (XSiteReportDialog): the
// exported wells, the "Wells" sheet, one sheet per well with its header
// block and the report's own table, the well report options and the
// groundwater state's file dialog and desktop opening. A report adds its
// form, title, date format and table.

#include "layers/common/xsitereportdialog.h"

#include <QSize>
#include <QString>
#include <QStringList>

class WellData;
class WellReportData;
class XStationItem;
class ZStationData;
class chartOptions;

class XGWReportDialog : public XSiteReportDialog
{
    Q_OBJECT
public:
    ~XGWReportDialog() override;

    // The collection whose wells, records and report options the report
    // uses: the item's data object (or, without an item, a data object given
    // directly).
    void SetStationItem(XStationItem* item);
    void SetStationData(ZStationData* data) { m_data = data; }
    XStationItem* StationItem() const { return m_item; }
    ZStationData* StationData() const { return m_data; }

    // The exported wells: shown, and selected or the collection's picked
    // well, in the well map's order.
    static QList<const WellData*> ExportedWells(const ZStationData& data);

public slots:
    void initialize() override;
    // The window title the report was made with.
    void languageChange() override;

protected:
    // A report's window title and its well sheets' title (empty: none).
    struct Titles
    {
        QString window;
        QString sheet;
    };
    // Names, sizes and titles the dialog and makes the controls every
    // report shows ("View Export File" and the two buttons).
    XGWReportDialog(QWidget* parent, Qt::WindowFlags flags, const QString& objectName, const QSize& size,
                    const Titles& titles);

    bool HasCollection() const override { return m_data != nullptr; }
    int ExportCount() const override;
    QString UnconvertedNotice(const QStringList& ids) const override;
    XSiteCollectionState& ReportState() const override;
    QString AppTitle() const override;
    // What the well sheets' second row calls the period.
    virtual QString TimeRangeLabel() const { return QStringLiteral("Time Range"); }
    virtual bool OwnerInLeftFormat() const { return false; }
    // The "Wells" sheet and the well sheets.
    void WriteSheets(Spreadsheet::Book* book, const Formats& formats, QStringList* unconverted,
                     const std::function<void(int)>& advance) override;
    // The reporting period and "View Export File".
    void StoreOptions() override;
    // The well sheet's title ("Groundwater Level Elevation", ...).
    QString ReportTitle() const { return m_titles.sheet; }
    // The last column of the merged title and of the 20-wide columns.
    virtual int LastTitleColumn() const { return 4; }
    // The last of the 20-wide columns of a well sheet.
    virtual int LastWideColumn() const { return LastTitleColumn(); }
    // The two elevation rows of a well sheet's header block from *row on
    // (the user's length unit); *row ends past them.
    virtual void WriteElevationRows(Spreadsheet::Sheet* sheet, int* row, const WellData& well,
                                    const Formats& formats, QStringList* unconverted);
    // The options of the collection this report keeps, and the chart options
    // whose time axis it opens with when none are stored.
    virtual WellReportData& ReportOptions(ZStationData& data) const = 0;
    virtual const chartOptions& DefaultWindow(const ZStationData& data) const;
    // Writes the well's table from row on; false when no record was written.
    // A well whose values could not be converted to the user's unit system
    // adds its id to *unconverted.
    virtual bool WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well, const Formats& formats,
                            QStringList* unconverted);

    // An elevation row: the label, and the value times factor unless it is
    // missing (the cell then stays empty).
    static void WriteElevation(Spreadsheet::Sheet* sheet, int row, const QString& label, double value,
                               double factor, const Formats& formats);
    // "[m]" in unit system 2, else "[ft]".
    static QString LengthUnitText();
    static bool Organization14();

private:
    void WriteWellsSheet(Spreadsheet::Book* book, const QList<const WellData*>& wells, const Formats& formats,
                         QStringList* unconverted);
    void WriteWellSheet(Spreadsheet::Book* book, const WellData& well, const QString& sheetName,
                        const Formats& formats, QStringList* unconverted);
    Titles m_titles;
    XStationItem* m_item = nullptr;
    ZStationData* m_data = nullptr;
};
