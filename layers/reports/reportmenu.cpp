/*
 * Puts two report commands in the menu bar and carries each order from the dialog to an opened or
 * saved file. Order runs the dialog, copies its values into a ReportCreator thread and starts it;
 * the answer arrives in customEvent, which passes it to Deliver, and that ends in a warning, an
 * opened file, Save or Discard. The message box in Deliver runs an event loop of its own, so
 * further answers and finished threads can arrive meanwhile. That is why m_finished collects
 * threads and they are released only while m_answering is zero.
 */
#include "layers/reports/reportmenu.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/reports/gwreportdialog.h"
#include "layers/reports/swreportdialog.h"
#include "layers/reports/xreportsstate.h"
#include "layers/wells/xwellsstate.h"
#include "service/reportcreator.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace {

// Children that are no object items, or have no data, do not count, so a folder holding only those
// leaves its command disabled.
bool HoldsCollection(const XFolder* folder)
{
    if (!folder)
        return false;
    for (XItem* child : folder->Children()) {
        XObjectItem* item = child->AsObjectItem();
        if (item && item->Data())
            return true;
    }
    return false;
}

const Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowCloseButtonHint;

} // namespace

ReportMenu::ReportMenu(QMainWindow* mainWindow) : QObject(nullptr), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("ReportMenu"));
    groundwaterAction = new QAction(QIcon(QStringLiteral(":/images/well.png")), tr("&Groundwater..."), mainWindow);
    groundwaterAction->setToolTip(tr("Create reports related to groundwater"));
    surfaceWaterAction = new QAction(QIcon(QStringLiteral(":/images/sw.png")), tr("&Surface Water..."), mainWindow);
    surfaceWaterAction->setToolTip(tr("Create reports related to surface water"));
    reportMenu = mainWindow->menuBar()->addMenu(tr("&Report"));
    reportMenu->addAction(groundwaterAction);
    reportMenu->addAction(surfaceWaterAction);
    connect(groundwaterAction, &QAction::triggered, this, &ReportMenu::reportGW);
    connect(surfaceWaterAction, &QAction::triggered, this, &ReportMenu::reportSW);
}

ReportMenu::~ReportMenu() = default; // the threads, children, wait for their end

void ReportMenu::UpdateActions()
{
    const XReportsState& state = XReportsState::Current();
    const DBReportTable& reports = state.Reports();
    // The argument of CountReports is the report type: 1 for groundwater, 2 for surface water.
    groundwaterAction->setEnabled(HoldsCollection(XWellsState::Current().wellsFolder) && reports.CountReports(1) > 0);
    surfaceWaterAction->setEnabled(HoldsCollection(state.StationsFolder()) && reports.CountReports(2) > 0);
}

QString ReportMenu::FilterOf(const QString& format)
{
    // Excel reports are workbooks of the XML format, which spreadsheet
    // programs refuse under the older format's ".xls".
    if (format == QLatin1String("PDF"))
        return tr("PDF Files (*.pdf)");
    if (format == QLatin1String("EXCEL"))
        return tr("Excel Files (*.xlsx)");
    if (format == QLatin1String("WORD"))
        return tr("Word Files (*.doc)");
    if (format == QLatin1String("CSV (COMMA DELIMITED)"))
        return tr("Comma Delimited Files (*.csv)");
    if (format == QLatin1String("MHTML (WEB ARCHIVE)"))
        return tr("Web Archive Files (*.mhtml)");
    return QString();
}

QString ReportMenu::SuffixOf(const QString& format)
{
    // The suffix the download already has.
    const QString suffix = ReportCreator::SuffixOf(format);
    // An answer of "bin" becomes an empty text, so that Save appends nothing; any other answer
    // gains a dot, as "pdf" becomes ".pdf".
    return suffix == QLatin1String("bin") ? QString() : QLatin1Char('.') + suffix;
}

void ReportMenu::reportGW()
{
    Order(true);
}

void ReportMenu::reportSW()
{
    Order(false);
}

void ReportMenu::Order(bool groundwater)
{
    // The dialog lives until this method returns, so whatever the thread needs is handed over
    // before then.
    std::unique_ptr<XServerReportDialog> dialog;
    if (groundwater)
        dialog = std::make_unique<GWReportDialog>(m_mainWindow, kDialogFlags);
    else
        dialog = std::make_unique<SWReportDialog>(m_mainWindow, kDialogFlags);
    dialog->initialize();
    dialog->setModal(true);
    if (dialog->exec() != QDialog::Accepted)
        return;
    // In capitals, because FilterOf compares with capital names and is case-sensitive.
    const QString format = dialog->cbOutputFormat->currentText().toUpper();
    QString recipients = dialog->leRecipients->text();
    // Recipients may be typed with either separator; "a;b" is sent as "a,b".
    recipients.replace(QLatin1Char(';'), QLatin1Char(','));
    // Being a child of this object, the creator outlives this method; Finished or customEvent
    // releases it later.
    auto* creator = new ReportCreator(this, dialog->reportName, dialog->reportPath, format, dialog->parameterNames,
                                      dialog->parameterValues, dialog->cbDeliveryMethod->currentIndex(), recipients);
    // With this object as the context, the lambda runs in the menu's thread and not in the one
    // that ends, so m_finished and m_answering need no lock.
    connect(creator, &QThread::finished, this, [this, creator] { Finished(creator); });
    creator->start(QThread::InheritPriority);
    XReportsState::Current().WriteRunTimeLog(
        QStringLiteral("ReportMenu::%1: %2 %3 %4")
            .arg(groundwater ? QStringLiteral("reportGW") : QStringLiteral("reportSW"), dialog->reportName, format,
                 recipients));
}

void ReportMenu::Finished(ReportCreator* creator)
{
    // The thread posted its answer before it finished, so the answer has
    // been handled, or is on screen now.
    m_finished.insert(creator);
    // The thread stays in the set for now; customEvent releases it when the last open answer is
    // done.
    if (m_answering > 0)
        return;
    for (ReportCreator* done : qAsConst(m_finished))
        done->deleteLater();
    m_finished.clear();
}

void ReportMenu::customEvent(QEvent* event)
{
    // The type must be checked before the cast below, which does not check it.
    if (event->type() != ReportCreatedEvent::EventType)
        return;
    // A count and not a flag, because answers can nest: a second one arriving while the first box
    // is open takes it to 2, then back to 1 and 0. Only the outermost call, which reaches 0,
    // releases the threads.
    ++m_answering;
    Deliver(*static_cast<ReportCreatedEvent*>(event));
    --m_answering;
    if (m_answering == 0 && !m_finished.isEmpty()) {
        for (ReportCreator* done : qAsConst(m_finished))
            done->deleteLater();
        m_finished.clear();
    }
}

void ReportMenu::Deliver(const ReportCreatedEvent& event)
{
    XReportsState& state = XReportsState::Current();
    if (!event.success) {
        XMessageSink::Show(XMessageSink::Warning, tr("Failed to create the report \"%1\"").arg(event.reportName),
                           state.appTitle);
        return;
    }
    QMessageBox box(QMessageBox::Question, state.appTitle,
                    tr("The report \"%1\" has been created.\nDo you like to open or save the report file?")
                        .arg(event.reportName),
                    QMessageBox::NoButton, m_mainWindow);
    QPushButton* open = box.addButton(tr("&Open"), QMessageBox::AcceptRole);
    QPushButton* save = box.addButton(tr("&Save"), QMessageBox::ActionRole);
    box.addButton(tr("&Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.exec();
    if (box.clickedButton() == open) {
        // The file stays in the program's folder until the program ends.
        state.OpenUrl(QUrl::fromLocalFile(event.localFilePath));
        return;
    }
    if (box.clickedButton() == save) {
        Save(event);
        return;
    }
    // Cancel and closing the box both end here, and the download is removed at once.
    Discard(event.localFilePath);
}

void ReportMenu::Save(const ReportCreatedEvent& event)
{
    XReportsState& state = XReportsState::Current();
    const QString format = event.format.toUpper();
    QString path = state.SaveFileName(m_mainWindow, tr("Save Report File"), FilterOf(format), QString());
    if (path.isEmpty())
        return; // the download stays until the program ends
    // The path keeps its case: file names here are case-sensitive.
    const QString suffix = SuffixOf(format);
    // With the suffix ".pdf", "Report" becomes "Report.pdf" while "Report.PDF" stays as typed.
    if (!suffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    bool cursor = XUtility::SetWaitCursor();
    // Stays empty on success, so it serves both as the failure mark and as the reason shown.
    QString why;
    // The save dialog has asked before an existing file is replaced.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        why = tr("the file that is there could not be replaced");
    } else {
        QFile source(event.localFilePath);
        // QFile::copy does not overwrite, which is why a file already at the path is removed
        // first.
        if (!source.copy(path))
            why = source.errorString();
    }
    // The cursor is restored before the warning can open, so that the user does not answer it
    // under a wait cursor.
    XUtility::RestoreCursor(&cursor);
    if (!why.isEmpty()) {
        // The download is kept, so that the user can save it elsewhere.
        XMessageSink::Show(XMessageSink::Warning,
                           tr("The report could not be saved as \"%1\": %2").arg(QDir::toNativeSeparators(path), why),
                           state.appTitle);
        return;
    }
    // Reached only after a successful copy, when the download is no longer needed.
    Discard(event.localFilePath);
}

void ReportMenu::Discard(const QString& path)
{
    QFile::remove(path);
    XReportsState::Current().RemoveTemporaryFile(path);
}
