/*
 * Exports a viewer's data to a spreadsheet file and opens the result. Export fixes the order: ask
 * for a file name, create the book, let the caller's fill write the sheets, save, release the
 * book, then show the error or open the file. AddSitesSheet and AddSiteSheet build whole sheets
 * for a book and gather the results of their writes in one flag, so a single failed cell shows in
 * what they return.
 */
#include "layers/common/xsiteviewerworkbook.h"

#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/common/xsitereportdialog.h"
#include "map/xmapstate.h"

#include <QUrl>

#include <exception>

namespace XSiteViewerWorkbook {

namespace {
// The variant's type decides, not its content: a string "12" is no number and is written as text.
bool IsNumber(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Double:
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
        return true;
    default:
        return false;
    }
}
} // namespace

bool WriteCell(Spreadsheet::Sheet* sheet, int row, int column, const QVariant& value,
               const Spreadsheet::Format* numberFormat)
{
    // Numbers go through double, which is exact for whole numbers up to 2^53. The format reaches
    // numbers only; text is written without it.
    if (IsNumber(value))
        return sheet->WriteNum(row, column, value.toDouble(), numberFormat);
    return sheet->WriteStr(row, column, value.toString());
}

bool HasDataToExport(bool hasData, const XSiteCollectionState& state)
{
    if (!hasData)
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported!"), state.appTitle);
    return hasData;
}

QString AskFileName(QWidget* parent, XSiteCollectionState& state)
{
    return XSiteReportDialog::AskWorkbookFile(parent, state);
}

bool Export(QWidget* parent, XSiteCollectionState& state, bool hasData, const Fill& fill)
{
    // The data check comes first, so without data the user sees the warning and is never asked for
    // a file name.
    return HasDataToExport(hasData, state) && Export(parent, state, fill);
}

bool Export(QWidget* parent, XSiteCollectionState& state, const Fill& fill)
{
    QString fileName = AskFileName(parent, state);
    if (fileName.isEmpty())
        return false;
    Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(fileName);
    if (!book)
        return false;
    bool saved = false;
    QString why;
    {
        // The wait cursor lives only in this block, so it is gone before a message is shown or the
        // file is opened.
        XMapState::WaitCursor wait;
        try {
            const Spreadsheet::ReportFormats formats = Spreadsheet::ReportFormats::Make(book);
            // When fill fails, nothing is saved.
            saved = fill(book, formats) && book->Save(fileName);
            if (!saved)
                why = book->ErrorMessage();
        } catch (const std::exception& e) {
            // Catching here makes sure the book is still released and no exception leaves the
            // function. The book's own message is preferred, and the exception's text fills in
            // when that is empty.
            saved = false;
            why = book->ErrorMessage();
            if (why.isEmpty())
                why = QString::fromLocal8Bit(e.what());
        }
        // The error text is copied into why before this, because the book must not be used after
        // its release.
        book->Release();
    }
    if (!saved) {
        XMessageSink::Show(XMessageSink::Critical, why, state.appTitle);
        return false;
    }
    state.OpenUrl(QUrl::fromLocalFile(fileName));
    return true;
}

bool AddSitesSheet(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, const QString& name,
                   const QStringList& headings, const QList<QVariantList>& rows, int lastWide)
{
    Spreadsheet::Sheet* sheet = book->AddSheet(name);
    if (!sheet)
        return false;
    bool ok = sheet->SetCol(0, lastWide, 20);
    // The write stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, the first failure would skip every later cell.
    for (int c = 0; c < headings.size(); ++c)
        ok = sheet->WriteStr(0, c, headings.at(c), formats.header) && ok;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            ok = WriteCell(sheet, r + 1, c, rows.at(r).at(c)) && ok;
    return ok;
}

Spreadsheet::Sheet* AddSiteSheet(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats,
                                 const QString& name, const QString& title, const QList<HeadRow>& head,
                                 const QStringList& headings, int* nextRow, int lastColumn)
{
    Spreadsheet::Sheet* sheet = book->AddSheet(name);
    if (!sheet)
        return nullptr;
    // This chain, unlike the writes below, stops at its first failure, though the rows after it
    // are still written.
    bool ok = sheet->SetCol(0, 0, 30) && sheet->SetCol(1, lastColumn, 20) && sheet->SetMerge(0, 0, 0, lastColumn) &&
              sheet->WriteStr(0, 0, title, formats.title);
    int row = 1;
    for (const HeadRow& h : head) {
        ok = sheet->WriteStr(row, 0, h.label) && ok;
        const Spreadsheet::Format* look = h.look == HeadRow::Plain ? nullptr : formats.left;
        // WriteCell drops the format for text, so left-aligned text is written directly to keep
        // its look.
        if (h.look == HeadRow::Left && !IsNumber(h.value))
            ok = sheet->WriteStr(row, 1, h.value.toString(), look) && ok;
        else
            ok = WriteCell(sheet, row, 1, h.value, look) && ok;
        ++row;
    }
    // With three head rows in rows 1 to 3, row 4 stays empty, the headings go to row 5 and
    // *nextRow becomes 6.
    ++row; // the empty row
    for (int c = 0; c < headings.size(); ++c)
        ok = sheet->WriteStr(row, c, headings.at(c), formats.header) && ok;
    if (nextRow)
        *nextRow = row + 1;
    // A failed write gives null although the sheet is already in the book, and *nextRow is set all
    // the same.
    return ok ? sheet : nullptr;
}

} // namespace XSiteViewerWorkbook
