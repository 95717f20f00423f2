#include "data/xutility.h"

#include "data/book/book.h"

#include <QFileInfo>

Spreadsheet::Book* XUtility::CreateSpreadsheetBook(QString& fileName)
{
    // The suffix of the file's own name, so a dot in a folder name is not taken for one.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return new Spreadsheet::Book(Spreadsheet::BookType::Xls);
    if (suffix != QLatin1String("xlsx"))
        fileName += QLatin1String(".xlsx");
    return new Spreadsheet::Book(Spreadsheet::BookType::Xlsx);
}
