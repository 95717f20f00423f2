#pragma once
// The workbook the kinds' time-series viewers export: a sheet listing the
// sites and one sheet per site with a merged title, a block of labelled
// head rows, an empty row and the headings of its value columns, in the
// report formats. Export runs the steps every viewer takes around its
// own rows: the user's file ("Save File", ".xlsx" unless the name ends in
// ".xls" or ".xlsx"), the book, the wait cursor, the save, the file opened
// through the desktop, the book's own message in a critical box when it
// refused, and the book released on every way out.
//
// Library quillmere_siteviewer. Errors: what the book refuses comes back as
// its message; nothing throws.

#include "data/book/reportformats.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;
class XSiteCollectionState;

namespace Spreadsheet {
class Book;
class Sheet;
} // namespace Spreadsheet

namespace XSiteViewerWorkbook {

// Fills the book with the formats made for it; false when the book refused
// something.
using Fill = std::function<bool(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats)>;

// "No data to be exported!" (a warning) unless the viewer has something
// to export; whether it has.
bool HasDataToExport(bool hasData, const XSiteCollectionState& state);

// The file asked of the user ("Save File", the ".xlsx" filter preselected):
// empty when cancelled.
QString AskFileName(QWidget* parent, XSiteCollectionState& state);

// The file asked of the user and written; false when the user cancelled, no
// book could be made or the book refused (then the user was told). A
// thrown error while filling is told like a refusal.
bool Export(QWidget* parent, XSiteCollectionState& state, const Fill& fill);
// The same after HasDataToExport.
bool Export(QWidget* parent, XSiteCollectionState& state, bool hasData, const Fill& fill);

// The sites' sheet: columns 0 to lastWide 20 wide, the headings in row 0;
// the rows from row 1, texts as texts and numbers as numbers, without
// format.
bool AddSitesSheet(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, const QString& name,
                   const QStringList& headings, const QList<QVariantList>& rows, int lastWide = 5);

// One labelled head row of a site's sheet: its value left aligned when a
// number (NumberLeft), always (Left) or never (Plain).
struct HeadRow
{
    enum Look { NumberLeft, Left, Plain };
    QString label;
    QVariant value;
    Look look = NumberLeft;
};

// A site's sheet: column 0 30 wide, 1 to lastColumn 20 wide, row 0 the
// title over columns 0 to lastColumn, the head rows from row 1, an empty
// row, then the value columns' headings. *nextRow: the first value row.
// Null when the book refused the sheet.
Spreadsheet::Sheet* AddSiteSheet(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats,
                                 const QString& name, const QString& title, const QList<HeadRow>& head,
                                 const QStringList& headings, int* nextRow, int lastColumn = 3);

// A cell written as its value's kind: a number, or else its text.
bool WriteCell(Spreadsheet::Sheet* sheet, int row, int column, const QVariant& value,
               const Spreadsheet::Format* numberFormat = nullptr);

} // namespace XSiteViewerWorkbook
