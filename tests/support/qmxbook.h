#pragma once
// A written workbook read back by an independent reader (openpyxl for
// .xlsx, xlrd for .xls, through tests/fixtures/spreadsheet/readbook.py) and
// looked into: sheets by name, cells by row and column (from 0), merges.

#include "qmxtest.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace qmxbook {

// The reader's answer; an empty object when it failed (its errors logged).
inline QJsonObject ReadBook(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {qmxtest::TestDataDir() + QStringLiteral("/spreadsheet/readbook.py"), path});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << process.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

inline QStringList SheetNames(const QJsonObject& book)
{
    QStringList names;
    for (const QJsonValue& sheet : book.value("sheets").toArray())
        names << sheet.toObject().value("name").toString();
    return names;
}

inline QJsonObject Sheet(const QJsonObject& book, const QString& name)
{
    for (const QJsonValue& sheet : book.value("sheets").toArray()) {
        if (sheet.toObject().value("name").toString() == name)
            return sheet.toObject();
    }
    return QJsonObject();
}

inline QJsonObject Cell(const QJsonObject& sheet, int row, int col)
{
    for (const QJsonValue& cell : sheet.value("cells").toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value("r").toInt() == row && c.value("c").toInt() == col)
            return c;
    }
    return QJsonObject();
}

inline QString Text(const QJsonObject& sheet, int row, int col)
{
    return Cell(sheet, row, col).value("v").toVariant().toString();
}

inline double Number(const QJsonObject& sheet, int row, int col)
{
    return Cell(sheet, row, col).value("v").toDouble();
}

// Whether the sheet merges exactly {first row, last row, first col, last col}.
inline bool HasMerge(const QJsonObject& sheet, const QList<int>& range)
{
    for (const QJsonValue& m : sheet.value("merges").toArray()) {
        QList<int> r;
        for (const QJsonValue& v : m.toArray())
            r << v.toInt();
        if (r == range)
            return true;
    }
    return false;
}

} // namespace qmxbook
