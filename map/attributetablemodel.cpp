/*
 * Fills a layer's attribute table from its data object, finds rows by feature id and writes the
 * visible columns to a workbook. The filling runs inside a model reset, and the id-to-row map is
 * built from the finished cells afterwards. Lookups use that map and not the cells, so code that
 * changes ids or row order must call IndexFeatures again.
 */
#include "map/attributetablemodel.h"

#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/palette.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "map/xattributetablesource.h"

#include <QApplication>
#include <QFileDialog>
#include <QVector>

AttributeTableModel::AttributeTableModel(ZObjectData* data, QObject* parent)
    : XBaseTableModel(parent), dataObject(data)
{
    // A virtual call in a constructor reaches this class's version, so an override in a derived
    // class does not run here.
    SetupColumns();
}

AttributeTableModel::~AttributeTableModel() = default;

bool AttributeTableModel::SetupColumns()
{
    columnsReady = false;
    beginResetModel();
    // The source interface is a separate base class, hence the cast across. A null object or one
    // without the interface adds nothing, but the reset still completes.
    if (auto* source = dynamic_cast<XAttributeTableSource*>(dataObject))
        source->FillAttributeTable(this);
    endResetModel();
    IndexFeatures();
    columnsReady = true;
    return true;
}

void AttributeTableModel::IndexFeatures()
{
    m_rowOfId.clear();
    // Without an id column the map stays empty and RowOfFeature answers -1 for every id.
    if (idColumn < 0 || idColumn >= columnCount())
        return;
    const int rows = rowCount();
    m_rowOfId.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QString id = Cell(r, idColumn).toString();
        // A copy of its own, beside the index's other ids: a pick compares
        // its id with one found there, not with a cell's text somewhere in
        // the whole table.
        if (!m_rowOfId.contains(id))
            m_rowOfId.insert(QString(id.unicode(), id.size()), r);
    }
}

int AttributeTableModel::RowOfFeature(const QString& featureId) const
{
    return m_rowOfId.value(featureId, -1);
}

void AttributeTableModel::Fill(void*, void*) {}

bool AttributeTableModel::AcceptEdit(const QModelIndex&, const QVariant&)
{
    return true;
}

bool AttributeTableModel::TextPairHook1(QString, QString)
{
    return false;
}

bool AttributeTableModel::TextPairHook2(QString, QString)
{
    return true;
}

bool AttributeTableModel::WriteWorkbook(QString& fileName, QString* error) const
{
    // May change fileName, so the save below and the caller must use the name as it stands
    // afterwards.
    Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(fileName);
    if (!book) {
        if (error)
            *error = tr("The workbook could not be made.");
        return false;
    }
    Spreadsheet::Font* bold = book->AddFont();
    bold->SetBold(true);
    Spreadsheet::Format* header = book->AddFormat();
    header->SetFont(bold);
    header->SetBorder(Spreadsheet::BorderStyle::Thin);
    header->SetFillPattern(Spreadsheet::FillPattern::Solid);
    header->SetPatternForegroundColor(Spreadsheet::Palette::Yellow);
    header->SetAlignH(Spreadsheet::AlignH::Center);
    header->SetAlignV(Spreadsheet::AlignV::Center);
    header->SetWrap(true);
    Spreadsheet::Sheet* sheet = book->AddSheet(QStringLiteral("Sheet1"));

    // The columns written, and which of them are numbers, looked up once
    // rather than per cell.
    QVector<int> shown;
    QVector<bool> numeric;
    for (int c = 0; c < columnCount(); ++c) {
        if (hiddenColumns.contains(c))
            continue;
        // The position in this list is the sheet column: with column 1 of 0, 1, 2 hidden, the list
        // is 0, 2 and model column 2 lands in sheet column 1.
        shown << c;
        numeric << numericColumns.contains(c);
    }
    for (int k = 0; k < shown.size(); ++k)
        sheet->WriteStr(0, k, columnNames.at(shown.at(k)), header);
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < shown.size(); ++k) {
            // Sheet row 0 holds the headers, so model row r goes to row r + 1. In a numeric column
            // a value that does not convert is written as 0.
            const QVariant value = Cell(r, shown.at(k));
            if (numeric.at(k))
                sheet->WriteNum(r + 1, k, value.toDouble());
            else
                sheet->WriteStr(r + 1, k, value.toString());
        }
    }
    const bool saved = book->Save(fileName);
    // The message belongs to the book and has to be fetched before Release.
    if (!saved && error)
        *error = book->ErrorMessage();
    book->Release();
    return saved;
}

void AttributeTableModel::SaveToWorkbook()
{
    QString filter = QStringLiteral("Excel Workbook (*.xlsx)");
    QString fileName = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), tr("Save File"), QString(),
        QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"), &filter);
    if (fileName.isEmpty())
        return;
    bool cursorSet = XUtility::SetWaitCursor();
    QString error;
    const bool saved = WriteWorkbook(fileName, &error);
    // Restored before the workbook opens or the message appears, so the user does not meet either
    // with a wait cursor.
    XUtility::RestoreCursor(&cursorSet);
    if (saved)
        XUtility::OpenLocalFile(fileName);
    else
        XMessageSink::Show(XMessageSink::Critical, error);
}
