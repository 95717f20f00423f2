#pragma once
// The frame every groundwater report dialog writes its workbook in: the
// file asked for, the book made for its suffix, progress over the exported
// wells, the shared fonts and formats, the "Wells" sheet, one sheet per well
// with its header block and the report's own table, then the save, the
// optional opening of the file and the report options stored in the
// collection. A report adds its form, title, date format and table.

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;

class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class WellData;
class WellReportData;
class XStationItem;
class ZStationData;
class chartOptions;

namespace Spreadsheet {
class Book;
class Font;
class Format;
class Sheet;
} // namespace Spreadsheet

class XGWReportDialog : public QDialog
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

    // The workbook's file: the name the user chose, lengthened by ".xlsx"
    // when its suffix is neither "xls" nor "xlsx"; empty before an export.
    QString FileName() const { return m_fileName; }

    // The exported wells: shown, and selected or the collection's picked
    // well, in the well map's order.
    static QList<const WellData*> ExportedWells(const ZStationData& data);
    // A sheet name the book takes: characters it refuses become "_", the
    // name is cut to 31 characters and made unique against used (compared
    // without case) with a counter.
    static QString ValidSheetName(const QString& wanted, const QStringList& used);

public slots:
    void CreateReportClicked();
    virtual void initialize();
    void Cancel_Clicked();
    void Date1Changed(QDate d);
    void Date2Changed(QDate d);
    virtual void languageChange() = 0;

protected:
    XGWReportDialog(QWidget* parent, Qt::WindowFlags flags);

    // What the sheets are written with, made in this order.
    struct Formats
    {
        Spreadsheet::Font* titleFont = nullptr;
        Spreadsheet::Font* boldFont = nullptr;
        Spreadsheet::Format* header = nullptr;
        Spreadsheet::Format* title = nullptr;
        Spreadsheet::Format* left = nullptr;
        Spreadsheet::Format* date = nullptr;
    };
    // Before the file is asked for, and after (with the name chosen, empty
    // when none): false keeps the dialog open and ends the export (nothing
    // stored).
    virtual bool CanExport();
    virtual bool PrepareExport(const QString& fileName);
    // What the well sheets' second row calls the period.
    virtual QString TimeRangeLabel() const { return QStringLiteral("Time Range"); }
    virtual bool OwnerInLeftFormat() const { return false; }
    // A message for the user after a saved export; empty for none.
    virtual QString ExportNotice() const { return QString(); }
    // Steps 4 to 6: the "Wells" sheet and the well sheets. advance(0) steps
    // the progress; advance(n) restarts it over n steps.
    virtual void WriteSheets(Spreadsheet::Book* book, const Formats& formats, QStringList* unconverted,
                             const std::function<void(int)>& advance);
    // The options kept in the collection after an export that did not end
    // early: the reporting period and "View Export File".
    virtual void StoreOptions();
    // The well sheet's title ("Groundwater Level Elevation", ...).
    virtual QString ReportTitle() const { return QString(); }
    // The last column of the merged title and of the 20-wide columns.
    virtual int LastTitleColumn() const { return 4; }
    // The last of the 20-wide columns of a well sheet.
    virtual int LastWideColumn() const { return LastTitleColumn(); }
    // The two elevation rows of a well sheet's header block from *row on
    // (the user's length unit); *row ends past them.
    virtual void WriteElevationRows(Spreadsheet::Sheet* sheet, int* row, const WellData& well,
                                    const Formats& formats, QStringList* unconverted);
    // The report's date format (the fourth format).
    // By default the date and time "mm/dd/yyyy hh:mm:ss".
    virtual Spreadsheet::Format* MakeDateFormat(Spreadsheet::Book* book);
    // The options of the collection this report keeps, and the chart options
    // whose time axis it opens with when none are stored.
    virtual WellReportData& ReportOptions(ZStationData& data) const = 0;
    virtual const chartOptions& DefaultWindow(const ZStationData& data) const;
    // Writes the well's table from row on; false when no record was written.
    // A well whose values could not be converted to the user's unit system
    // adds its id to *unconverted.
    virtual bool WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well, const Formats& formats,
                            QStringList* unconverted);

    // The parts both forms have: the "Reporting Period" group with the two
    // date edits, the "View Export File" box and the two buttons (connected).
    QWidget* CreatePeriodGroup();
    void CreateControls();
    // The form's grid ("gridLayout", spacing 6, margins 11) and the row of
    // the buttons ("hboxLayout", spacing 6).
    QGridLayout* CreateGrid();
    static QHBoxLayout* CreateButtonRow();
    // An elevation row: the label, and the value times factor unless it is
    // missing (the cell then stays empty).
    static void WriteElevation(Spreadsheet::Sheet* sheet, int row, const QString& label, double value,
                               double factor, const Formats& formats);
    // A table's header row in the header format.
    static void WriteHeaderRow(Spreadsheet::Sheet* sheet, int row, const QStringList& titles, const Formats& formats);

    // The reporting period: the two dates at 00:00, as seconds since 1900.
    double PeriodStart() const;
    double PeriodEnd() const;
    // "[m]" in unit system 2, else "[ft]".
    static QString LengthUnitText();
    static bool Organization14();

    QDateEdit* dateEdit1 = nullptr;
    QDateEdit* dateEdit2 = nullptr;
    QCheckBox* cbDisplayResult = nullptr;
    QPushButton* buttonSaveReport = nullptr;
    QPushButton* buttonCancel = nullptr;

private:
    void WriteWellsSheet(Spreadsheet::Book* book, const QList<const WellData*>& wells, const Formats& formats,
                         QStringList* unconverted);
    void WriteWellSheet(Spreadsheet::Book* book, const WellData& well, const QString& sheetName,
                        const Formats& formats, QStringList* unconverted);
    XStationItem* m_item = nullptr;
    ZStationData* m_data = nullptr;
    QString m_fileName;
    QStringList m_sheetNames;
};
