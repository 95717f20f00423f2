/*
 * Runs a site report from the click on the export button to the closed dialog, and builds the form
 * parts that reports share. CreateReportClicked is the path: it asks for the file, makes the book,
 * lets WriteSheets fill it under a progress display, saves, reports the outcome, stores the
 * options and accepts. Subclasses steer it through virtual methods. The sheet names used so far
 * are shared state: CreateReportClicked empties them and AddSiteSheet adds to them.
 * CreatePeriodGroup and CreateControls must have run before the period methods, which use their
 * widgets unchecked.
 */
#include "layers/common/xsitereportdialog.h"

#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/common/xsitereportdata.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "service/xserviceaction.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

#include <exception>

using Spreadsheet::Book;
using Spreadsheet::Format;
using Spreadsheet::Sheet;

namespace {
// The progress display of the main window, when there is one.
class ExportProgress
{
public:
    explicit ExportProgress(int maximum) : m_progress(RetrieverContext::Current().progress)
    {
        // Without a main window display the pointer is null, and each method then does nothing.
        if (!m_progress)
            return;
        m_progress->SetText(QStringLiteral("Exporting Data..."));
        m_progress->SetRange(0, maximum);
        m_progress->SetValue(0);
        m_progress->Show();
        m_progress->ProcessEvents();
    }
    ~ExportProgress() { End(); }
    // One step; a maximum above 0 restarts the bar at 0 with that range.
    void Advance(int maximum)
    {
        if (!m_progress)
            return;
        if (maximum > 0) {
            m_progress->SetRange(0, maximum);
            m_progress->SetValue(0);
        } else {
            m_progress->Step(1);
        }
        m_progress->ProcessEvents();
    }
    // Clearing the pointer makes a second call harmless, which matters because the destructor
    // calls this again after an explicit End.
    void End()
    {
        if (m_progress)
            m_progress->Hide();
        m_progress = nullptr;
    }

private:
    RetrieverProgress* m_progress;
};
} // namespace

XSiteReportDialog::XSiteReportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

XSiteReportDialog::~XSiteReportDialog() = default;

QWidget* XSiteReportDialog::CreatePeriodGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Reporting Period"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* layout = new QHBoxLayout(group);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto* start = new QLabel(QStringLiteral("Start:"), group);
    start->setObjectName(QStringLiteral("textLabel1_3"));
    dateEdit1 = new QDateEdit(group);
    dateEdit1->setObjectName(QStringLiteral("dateEdit1"));
    auto* end = new QLabel(QStringLiteral("End:"), group);
    end->setObjectName(QStringLiteral("textLabel1_3_2"));
    dateEdit2 = new QDateEdit(group);
    dateEdit2->setObjectName(QStringLiteral("dateEdit2"));
    layout->addWidget(start);
    layout->addWidget(dateEdit1);
    layout->addItem(new QSpacerItem(16, 16, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(end);
    layout->addWidget(dateEdit2);
    layout->addItem(new QSpacerItem(176, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return group;
}

QGridLayout* XSiteReportDialog::CreateGrid()
{
    // Passing the dialog as parent makes this grid the dialog's own layout, so a form calls this
    // once.
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    return grid;
}

QHBoxLayout* XSiteReportDialog::CreateButtonRow()
{
    // The row has no parent yet; the caller adds it to a layout, which then takes ownership.
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(6);
    return buttons;
}

void XSiteReportDialog::WriteHeaderRow(Sheet* sheet, int row, const QStringList& titles, const Formats& formats)
{
    for (int c = 0; c < titles.size(); ++c)
        sheet->WriteStr(row, c, titles.at(c), formats.header);
}

void XSiteReportDialog::CreateControls()
{
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(true);
    cbDisplayResult = new QCheckBox(QStringLiteral("View Export File"), this);
    cbDisplayResult->setObjectName(QStringLiteral("cbDisplayResult"));
    buttonSaveReport = new QPushButton(QStringLiteral("&Export Data"), this);
    buttonSaveReport->setObjectName(QStringLiteral("buttonSaveReport"));
    buttonSaveReport->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setShortcut(QKeySequence());
    for (QPushButton* button : {buttonSaveReport, buttonCancel}) {
        button->setAutoDefault(true);
        button->setDefault(true); // in this order: "Cancel" ends up the default
    }
    connect(buttonSaveReport, &QPushButton::clicked, this, &XSiteReportDialog::CreateReportClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &XSiteReportDialog::Cancel_Clicked);
}

double XSiteReportDialog::PeriodStart() const
{
    return XUtility::DateTimeToSeconds(QDateTime(dateEdit1->date(), QTime(0, 0)));
}

double XSiteReportDialog::PeriodEnd() const
{
    // The value is the midnight that begins the end date, so the hours of that day lie after it.
    return XUtility::DateTimeToSeconds(QDateTime(dateEdit2->date(), QTime(0, 0)));
}

QString XSiteReportDialog::PeriodText() const
{
    return dateEdit1->date().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" to ")
           + dateEdit2->date().toString(QStringLiteral("MM/dd/yyyy"));
}

void XSiteReportDialog::RestorePeriod(const XSiteReportData& options, double x0, double x1)
{
    // secondOption serves as the "period stored" mark that StorePeriod sets to 1. While it is 0
    // the stored dates mean nothing, and the window x0 to x1 is used instead.
    if (options.secondOption != 0) {
        dateEdit1->setDate(XUtility::SecondsToDateTime(options.periodStart).date());
        dateEdit2->setDate(XUtility::SecondsToDateTime(options.periodEnd).date());
        cbDisplayResult->setChecked(options.firstOption != 0);
    } else {
        dateEdit1->setDate(XUtility::SecondsToDateTime(x0).date());
        dateEdit2->setDate(XUtility::SecondsToDateTime(x1).date());
        cbDisplayResult->setChecked(true);
    }
}

void XSiteReportDialog::StorePeriod(XSiteReportData& options) const
{
    options.periodStart = PeriodStart();
    options.periodEnd = PeriodEnd();
    options.firstOption = cbDisplayResult->isChecked() ? 1 : 0;
    options.secondOption = 1;
    // The options belong to the document, so a changed period has to be saved with it.
    XTreeState::Current().SetDocumentModified();
}

void XSiteReportDialog::Cancel_Clicked()
{
    reject();
}

void XSiteReportDialog::Date1Changed(QDate d)
{
    // Keeps the end from lying before the start. Qt also moves an end date that is already earlier
    // up to the new minimum.
    dateEdit2->setMinimumDate(d);
}

void XSiteReportDialog::Date2Changed(QDate d)
{
    // The counterpart of Date1Changed: a start date later than the new end is pulled back to it.
    dateEdit1->setMaximumDate(d);
}

QString XSiteReportDialog::ValidSheetName(const QString& wanted, const QStringList& used)
{
    QString name;
    for (const QChar c : wanted) {
        // Control characters are replaced as well as the listed signs, one for one, so "A/B:1"
        // becomes "A_B_1" and the length stays the same.
        const bool refused = c.unicode() < 0x20 || QStringLiteral(":\\/?*[]").contains(c);
        name.append(refused ? QLatin1Char('_') : c);
    }
    // Leading apostrophes go before the cut and trailing ones after it, because cutting at 31
    // characters can leave an apostrophe at the end that stood inside the name before.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    // A wanted name that is empty or made of apostrophes alone ends up here.
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    // The comparison ignores case, so "WELL 1" counts as taken once "Well 1" is used.
    auto taken = [&used](const QString& candidate) {
        for (const QString& u : used) {
            if (u.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (!taken(name))
        return name;
    // The suffix takes its room from the name, so the result stays within 31 characters: "_2"
    // leaves 29 of the name and "_10" leaves 28. Counting starts at 2 because the plain name
    // stands for the first sheet. The loop ends since used is finite and each turn gives a new
    // suffix.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        const QString candidate = name.left(31 - suffix.size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

Sheet* XSiteReportDialog::AddSiteSheet(Book* book, const QString& wanted)
{
    // The name is recorded as the sheet itself reports it, and just when the sheet was made, so a
    // refused name stays free for a later one.
    Sheet* sheet = book->AddSheet(ValidSheetName(wanted, m_sheetNames));
    if (sheet)
        m_sheetNames.append(sheet->Name());
    return sheet;
}

QString XSiteReportDialog::UnconvertedNotice(const QStringList& ids) const
{
    return QStringLiteral("The unit table cannot convert the stored units of these sites to your unit system; "
                          "their values are exported as stored: ")
           + ids.join(QStringLiteral(", "));
}

QString XSiteReportDialog::AskWorkbookFile(QWidget* parent, XSiteCollectionState& state)
{
    return state.SaveFileName(parent, QStringLiteral("Save File"),
                              QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"),
                              QStringLiteral("Excel Workbook (*.xlsx)"));
}

bool XSiteReportDialog::CanExport()
{
    return true;
}

bool XSiteReportDialog::PrepareExport(const QString&)
{
    return true;
}

Format* XSiteReportDialog::MakeDateFormat(Book* book)
{
    return Formats::MakeDateFormat(book);
}

void XSiteReportDialog::CreateReportClicked()
{
    if (!HasCollection())
        return;
    if (!CanExport())
        return;
    // The file and the book for its suffix.
    QString fileName = AskWorkbookFile(this, ReportState());
    // This runs even when the user cancelled the file question, so an override must cope with an
    // empty name.
    if (!PrepareExport(fileName))
        return;
    // Cancelling the file question still keeps the options and closes the dialog as accepted; no
    // book exists yet, so there is nothing to release.
    if (fileName.isEmpty()) {
        StoreOptions();
        accept();
        return;
    }
    Book* book = XUtility::CreateSpreadsheetBook(fileName);
    // Without a book the dialog stays open with its options not stored, and FileName keeps its
    // former value.
    if (!book)
        return;
    // Taken after the book is made, because CreateSpreadsheetBook may have lengthened the name by
    // a suffix.
    m_fileName = fileName;
    // Names from an earlier export belong to another book and would force needless counters here.
    m_sheetNames.clear();
    bool cursor = XUtility::SetWaitCursor();
    QStringList unconverted;
    bool saved = false;
    QString failure;
    // One action against the service, however many sites the report has.
    const XServiceAction action(RetrieverContext::Current().progress);
    {
        // Three sites give a range of 0 to 4. The enclosing block limits the display's life, so it
        // is gone before a message box opens.
        ExportProgress progress(ExportCount() + 1);
        try {
            // The lambda leads back to the virtual MakeDateFormat, so a report that overrides it
            // gets its own date format into the shared set.
            const Formats formats = Formats::Make(book, [this](Book* b) { return MakeDateFormat(b); });
            WriteSheets(book, formats, &unconverted, [&progress](int maximum) { progress.Advance(maximum); });
            progress.End();
            // The display is already hidden here, since saving reports no steps.
            saved = book->Save(fileName);
            if (!saved)
                failure = book->ErrorMessage();
        } catch (const std::exception& e) {
            // An exception from writing or saving leaves saved false, so its text reaches the user
            // through the same branch as a failed save.
            progress.End();
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    // The normal cursor has to be back before the message boxes below wait for the user.
    XUtility::RestoreCursor(&cursor);
    const QString title = AppTitle();
    action.TellUser(title);
    if (saved) {
        if (!unconverted.isEmpty()) {
            // A site can be noted more than once while the sheets are written; the warning names
            // it once.
            unconverted.removeDuplicates();
            XMessageSink::Show(XMessageSink::Warning, UnconvertedNotice(unconverted), title);
        }
        // ExportNotice is called twice, so an override should give the same answer both times.
        if (!ExportNotice().isEmpty())
            XMessageSink::Show(XMessageSink::Warning, ExportNotice(), title);
        if (cbDisplayResult->isChecked())
            ReportState().OpenUrl(QUrl::fromLocalFile(fileName));
    } else {
        XMessageSink::Show(XMessageSink::Critical, failure, title);
    }
    book->Release();
    // A failed save comes here too: the options are kept and the dialog closes, so a new attempt
    // starts from a new dialog.
    StoreOptions();
    accept();
}
