#pragma once
// The frame every site report dialog writes its workbook in: the file asked
// for, the book made for its suffix, progress over the exported sites, the
// shared fonts and formats, unique sheet names, then the save, the optional
// opening of the file and the report options stored in the collection after
// every attempt that did not end early. A site kind adds its collection,
// its sheets and its texts; a report adds its form and tables.
//
// Library quillmere_sites. Errors: nothing throws out of the frame; what the
// user must read goes to XMessageSink.

#include "data/book/reportformats.h"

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
class XSiteReportData;

namespace Spreadsheet {
class Book;
class Font;
class Format;
class Sheet;
} // namespace Spreadsheet

class XSiteCollectionState;

class XSiteReportDialog : public QDialog
{
    Q_OBJECT
public:
    ~XSiteReportDialog() override;

    // The workbook's file: the name the user chose, lengthened by ".xlsx"
    // when its suffix is neither "xls" nor "xlsx"; empty before an export.
    QString FileName() const { return m_fileName; }

    // A sheet name the book takes: characters it refuses become "_", the
    // name is cut to 31 characters and made unique against used (compared
    // without case) with a counter.
    static QString ValidSheetName(const QString& wanted, const QStringList& used);

    // The workbook's file asked of the user: "Save File" with the ".xlsx"
    // and ".xls" filters, the first preselected; empty when cancelled.
    static QString AskWorkbookFile(QWidget* parent, XSiteCollectionState& state);

public slots:
    void CreateReportClicked();
    virtual void initialize() = 0;
    void Cancel_Clicked();
    void Date1Changed(QDate d);
    void Date2Changed(QDate d);
    virtual void languageChange() = 0;

protected:
    XSiteReportDialog(QWidget* parent, Qt::WindowFlags flags);

    // What the sheets are written with.
    using Formats = Spreadsheet::ReportFormats;

    // --- What the kind and the report give ---------------------------------
    // Whether a collection is set; without one nothing is exported.
    virtual bool HasCollection() const = 0;
    // The progress range's sites (selected and shown).
    virtual int ExportCount() const = 0;
    // Before the file is asked for, and after (with the name chosen, empty
    // when none): false keeps the dialog open and ends the export (nothing
    // stored).
    virtual bool CanExport();
    virtual bool PrepareExport(const QString& fileName);
    // The sheets; advance(0) steps the progress, advance(n) restarts it over
    // n steps. A site whose values stay in their stored unit adds its id to
    // *unconverted.
    virtual void WriteSheets(Spreadsheet::Book* book, const Formats& formats, QStringList* unconverted,
                             const std::function<void(int)>& advance) = 0;
    // The options kept in the collection after an export that did not end
    // early.
    virtual void StoreOptions() = 0;
    // The report's date format (the fourth format); by default the date and
    // time "mm/dd/yyyy hh:mm:ss".
    virtual Spreadsheet::Format* MakeDateFormat(Spreadsheet::Book* book);
    // A message for the user after a saved export; empty for none.
    virtual QString ExportNotice() const { return QString(); }
    // The warning naming the sites left in their stored units.
    virtual QString UnconvertedNotice(const QStringList& ids) const;
    // The seams to the program: the kind's state, which asks the save-file
    // question and opens a written file with the desktop's program, and the
    // title of message boxes.
    virtual XSiteCollectionState& ReportState() const = 0;
    virtual QString AppTitle() const = 0;

    // --- Shared helpers -------------------------------------------------
    // The parts every form has: the "Reporting Period" group with the two
    // date edits, the "View Export File" box and the two buttons (connected).
    QWidget* CreatePeriodGroup();
    void CreateControls();
    // The form's grid ("gridLayout", spacing 6, margins 11) and the row of
    // the buttons ("hboxLayout", spacing 6).
    QGridLayout* CreateGrid();
    static QHBoxLayout* CreateButtonRow();
    // A table's header row in the header format.
    static void WriteHeaderRow(Spreadsheet::Sheet* sheet, int row, const QStringList& titles, const Formats& formats);
    // A sheet under a valid unique name (see ValidSheetName); null when the
    // book refuses it all the same.
    Spreadsheet::Sheet* AddSiteSheet(Spreadsheet::Book* book, const QString& wanted);
    // The dates and "View Export File" from stored options, or from the
    // window (x0, x1: seconds since 1900) with the box checked when none are
    // stored yet.
    void RestorePeriod(const XSiteReportData& options, double x0, double x1);
    // The period and the box into the options, marked stored; the document
    // is modified.
    void StorePeriod(XSiteReportData& options) const;
    // The dates as "MM/dd/yyyy to MM/dd/yyyy".
    QString PeriodText() const;

    // The reporting period: the two dates at 00:00, as seconds since 1900.
    double PeriodStart() const;
    double PeriodEnd() const;

    QDateEdit* dateEdit1 = nullptr;
    QDateEdit* dateEdit2 = nullptr;
    QCheckBox* cbDisplayResult = nullptr;
    QPushButton* buttonSaveReport = nullptr;
    QPushButton* buttonCancel = nullptr;

private:
    QString m_fileName;
    QStringList m_sheetNames;
};
