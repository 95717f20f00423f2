#pragma once
// Writes SQLite text from the T-SQL syntax tree of one batch: resolves
// database and table names against the attached databases, turns table
// variables into temporary tables and scalar variables into bound parameters,
// and maps T-SQL functions, casts and operators onto SQLite or onto the qmx_*
// functions (TsqlFunctions). A construct without a faithful mapping is an
// error naming it.
//
// Expressions carry the type SQL Server would give them (from the tables'
// declared column types, literals, casts and functions), so that values
// convert and compare as they do there: text meeting a number converts to the
// number, a date-looking literal is a date only next to a date, text compares
// and orders without regard to case and trailing blanks (the "qmx_text"
// collation), and numbers written as text keep their type's form.

#include "tsqlast.h"
#include "tsqltypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TsqlStep
{
    enum Kind {
        Rows,          // a query whose rows are the batch's result set
        Change,        // INSERT, UPDATE or DELETE: counts affected rows
        Plain,         // table-variable creation
        DeclareScalar, // sql (may be empty) gives the initial value
        SetScalar      // sql gives the new value
    };
    Kind kind = Rows;
    QString sql;
    QStringList params; // variable names bound to ?1, ?2, ... in order
    QString variable;   // DeclareScalar / SetScalar
    // Rows: columns known to be text (CONVERT(varchar, ...), literals), whose
    // values must not be read as date-times when the reply is written.
    std::vector<bool> textColumns;
};

struct TsqlWrite
{
    QString database; // attached name
    QString table;    // as written
    QString kind;     // "INSERT", "UPDATE", "DELETE"
};

struct TsqlProgram
{
    std::vector<TsqlStep> steps;
    QStringList tableVariables; // temporary tables to drop after the batch
    std::vector<TsqlWrite> writes;

    QString Text() const; // the SQLite statements, ";\n"-joined (tests, benchmark)
};

// A column of an attached table as the translation sees it.
struct TsqlColumnInfo
{
    QString type;               // declared type in capitals without its length: "INT", "VARCHAR", "DATETIME"
    int precision = -1;         // DECIMAL(10, 2): 10 and 2; -1 when not given
    int scale = -1;
    bool caseSensitive = false; // a text column without a case-insensitive collation (Password)
    SType sqlType;              // what that makes of its values (TsqlTypes::OfColumn)
};
// Column name as declared and in lower case -> column.
using TsqlTableColumns = QHash<QString, TsqlColumnInfo>;

class TsqlGenerator
{
public:
    struct Context
    {
        QString defaultDatabase;               // attached name of the request's database
        QHash<QString, QString> databases;     // lower-case name -> attached name
        QHash<QString, QString> compareHooks;  // lower-case column name -> SQL function(column, value)
        // The columns of an attached table, null when there is no such table.
        // The types decide how values convert and compare, as on the server.
        std::function<const TsqlTableColumns*(const QString& database, const QString& table)> tableColumns;
        // Protected columns, lower-case name -> SQL function(column): selected
        // as they are in a batch's result they become function(column); any
        // use but that and a compareHooks comparison is refused.
        QHash<QString, QString> answerHooks;
        // Rows of a stored table that a query may read: a SQLite condition
        // over the table's own columns (unqualified), empty for every row.
        // A table read with a condition becomes a subquery of that name.
        std::function<QString(const QString& database, const QString& table)> rowFilter;
    };

    // Throws TsqlError. With `literals`, each literal the parser took as a
    // value is written as one marker character, LiteralMarker plus its number,
    // in place of its text (a number as written, a string quoted as written),
    // and the literals whose value the translation read are pinned; a number
    // literal's type (TsqlTypes::OfLiteral) counts as its kind, not its value.
    // Only the statements' SQL ever holds markers.
    static TsqlProgram Translate(const QString& tsql, const Context& context, TsqlLiterals* literals = nullptr);
    static constexpr char16_t LiteralMarker = 0xE000; // the private-use area
    static constexpr int MaxMarkedLiterals = 0x1900;
};
