#include "layers/common/xsiteviewerworkbook.h"

#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionstate.h"
#include "map/xmapstate.h"

#include <QUrl>

namespace XSiteViewerWorkbook {

namespace {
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
    if (IsNumber(value))
        return sheet->WriteNum(row, column, value.toDouble(), numberFormat);
    return sheet->WriteStr(row, column, value.toString());
}

bool Export(QWidget* parent, XSiteCollectionState& state, const Fill& fill)
{
    QString fileName = state.SaveFileName(parent, QStringLiteral("Save File"),
                                          QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"),
                                          QStringLiteral("Excel Workbook (*.xlsx)"));
    if (fileName.isEmpty())
        return false;
    Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(fileName);
    if (!book)
        return false;
    bool saved = false;
    QString why;
    {
        XMapState::WaitCursor wait;
        const Spreadsheet::ReportFormats formats = Spreadsheet::ReportFormats::Make(book);
        saved = fill(book, formats) && book->Save(fileName);
        if (!saved)
            why = book->ErrorMessage();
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
                   const QStringList& headings, const QList<QVariantList>& rows)
{
    Spreadsheet::Sheet* sheet = book->AddSheet(name);
    if (!sheet)
        return false;
    bool ok = sheet->SetCol(0, 5, 20);
    for (int c = 0; c < headings.size(); ++c)
        ok = sheet->WriteStr(0, c, headings.at(c), formats.header) && ok;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            ok = WriteCell(sheet, r + 1, c, rows.at(r).at(c)) && ok;
    return ok;
}

Spreadsheet::Sheet* AddSiteSheet(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats,
                                 const QString& name, const QString& title, const QList<HeadRow>& head,
                                 const QStringList& headings, int* nextRow)
{
    Spreadsheet::Sheet* sheet = book->AddSheet(name);
    if (!sheet)
        return nullptr;
    bool ok = sheet->SetCol(0, 0, 30) && sheet->SetCol(1, 3, 20) && sheet->SetMerge(0, 0, 0, 3) &&
              sheet->WriteStr(0, 0, title, formats.title);
    int row = 1;
    for (const HeadRow& h : head) {
        ok = sheet->WriteStr(row, 0, h.label) && ok;
        ok = WriteCell(sheet, row, 1, h.value, formats.left) && ok;
        ++row;
    }
    ++row; // the empty row
    for (int c = 0; c < headings.size(); ++c)
        ok = sheet->WriteStr(row, c, headings.at(c), formats.header) && ok;
    if (nextRow)
        *nextRow = row + 1;
    return ok ? sheet : nullptr;
}

} // namespace XSiteViewerWorkbook
