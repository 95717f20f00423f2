#pragma once
// The service's database schema (tools/dataservice/schema.sql, built into the
// library): the tables of each kind of database, and the creation of a
// database file of a kind.

#include <QString>
#include <QStringList>

class TsqlSchema
{
public:
    static QStringList Kinds(); // "main", "project", "geotracker"
    // The CREATE TABLE text of one kind; empty for an unknown kind.
    static QString Text(const QString& kind);
    // Creates the file when missing and its tables when missing.
    static bool CreateFile(const QString& filePath, const QString& kind, QString* error = nullptr);
};
