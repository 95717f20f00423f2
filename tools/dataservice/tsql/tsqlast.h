#pragma once
// The small syntax tree of the T-SQL subset: expressions, queries and the
// statements of a batch. The parser builds it, the generator writes SQLite
// text from it; neither keeps it beyond one batch.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TsqlQuery;

// A data type as written: name in capitals and its length, when given.
struct TsqlType
{
    QString name;    // "INT", "VARCHAR", "DATETIME", ...
    int length = -1; // varchar(15) -> 15; -1 when absent; -2 for (max)
    int scale = -1;  // decimal(10, 2) -> 2
};

struct TsqlExpr
{
    enum Kind {
        Null,
        Number,     // text = the number as written
        String,     // text = the value
        Column,     // parts = qualifier parts and the name; "*" as last part for t.*
        Star,       // bare * (count(*), select *)
        Variable,   // text = @name
        Unary,      // op = "-", "+", "~", "NOT"; args[0]
        Binary,     // op = "+", "-", "*", "/", "%", "&", "|", "^", "=", "<>", "<", ">", "<=", ">=", "AND", "OR"
        Function,   // text = name in capitals; args; distinct; over
        Cast,       // args[0]; type
        Convert,    // type; args[0] the value; args[1] the style (optional)
        Case,       // args[0] operand or null; then pairs when/then; elseExpr
        Subquery,   // query
        Exists,     // query
        InList,     // args[0] value, args[1..] the list; negated
        InQuery,    // args[0] value, query; negated
        Between,    // args[0] value, args[1] low, args[2] high; negated
        Like,       // args[0] value, args[1] pattern, args[2] escape (optional); negated
        IsNull,     // args[0]; negated = IS NOT NULL
    };
    Kind kind = Null;
    int position = 0;
    // Number and String as written in the batch: their order among its
    // literals (TsqlToken::literal); -1 for one the parser made up.
    int literal = -1;
    QString text;
    QString op;
    QStringList parts;
    std::vector<std::unique_ptr<TsqlExpr>> args;
    std::unique_ptr<TsqlExpr> elseExpr;
    std::shared_ptr<TsqlQuery> query;
    TsqlType type;
    bool negated = false;
    bool distinct = false;
    // OVER (PARTITION BY ... ORDER BY ...)
    bool hasOver = false;
    std::vector<std::unique_ptr<TsqlExpr>> partitionBy;
    std::vector<std::unique_ptr<TsqlExpr>> overOrder;
    std::vector<bool> overOrderDesc;
};
using TsqlExprPtr = std::unique_ptr<TsqlExpr>;

struct TsqlTableRef
{
    enum Kind { Table, TableVariable, Derived, Join };
    Kind kind = Table;
    int position = 0;
    QStringList nameParts; // database, schema, table (as written, 1 to 3 parts)
    QString variable;      // @t
    std::shared_ptr<TsqlQuery> derived;
    QString alias;
    // Join: left and right operands, the join kind and its condition.
    QString joinKind; // "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
    std::unique_ptr<TsqlTableRef> left;
    std::unique_ptr<TsqlTableRef> right;
    TsqlExprPtr on;
};
using TsqlTableRefPtr = std::unique_ptr<TsqlTableRef>;

struct TsqlSelectItem
{
    TsqlExprPtr expr;
    QString alias;
};

struct TsqlOrderItem
{
    TsqlExprPtr expr;
    bool desc = false;
};

// One SELECT ... FROM ... WHERE ... GROUP BY ... HAVING.
struct TsqlSelectCore
{
    bool distinct = false;
    TsqlExprPtr top; // TOP n
    std::vector<TsqlSelectItem> items;
    std::vector<TsqlTableRefPtr> from;
    TsqlExprPtr where;
    std::vector<TsqlExprPtr> groupBy;
    TsqlExprPtr having;
};

struct TsqlCte
{
    QString name;
    QStringList columns;
    std::shared_ptr<TsqlQuery> query;
};

// A full query: WITH, one or more cores joined by UNION/EXCEPT/INTERSECT, ORDER BY.
struct TsqlQuery
{
    std::vector<TsqlCte> ctes;
    std::vector<TsqlSelectCore> cores;
    QStringList setOps; // between cores: "UNION", "UNION ALL", "EXCEPT", "INTERSECT"
    std::vector<TsqlOrderItem> orderBy;
    int position = 0;
};

struct TsqlColumnDef
{
    QString name;
    TsqlType type;
    bool notNull = false;
};

struct TsqlAssignment
{
    QStringList column; // qualifier parts and name
    TsqlExprPtr value;
};

struct TsqlStatement
{
    enum Kind { Select, Insert, Update, Delete, DeclareScalar, DeclareTable, SetVariable, Use };
    Kind kind = Select;
    int position = 0;
    std::shared_ptr<TsqlQuery> query; // Select; Insert ... SELECT
    // Insert / Update / Delete target
    TsqlTableRefPtr target;
    QStringList insertColumns;
    std::vector<std::vector<TsqlExprPtr>> insertRows; // VALUES (...), (...)
    std::vector<TsqlAssignment> assignments;          // UPDATE ... SET
    std::vector<TsqlTableRefPtr> from;                // UPDATE/DELETE ... FROM
    TsqlExprPtr where;
    // Declarations and SET: the variable, its type, its value
    QString variable;
    TsqlType type;
    std::vector<TsqlColumnDef> columns; // DECLARE @t table (...)
    TsqlExprPtr value;
    QString database; // USE
};
using TsqlStatementPtr = std::unique_ptr<TsqlStatement>;

// What a translation made of the batch's literals, when asked: where each is
// written, and which of them it read for more than writing them out again
// (an alias, a length, a date, ORDER BY 2). Only those decide the translation;
// every other literal could be any other of its kind.
struct TsqlLiterals
{
    struct Span
    {
        int position = 0; // the token's start (the N of N'...')
        int end = 0;
    };
    std::vector<Span> spans;
    std::vector<bool> pinned;

    void Pin(int literal)
    {
        if (literal >= 0 && size_t(literal) < pinned.size())
            pinned[size_t(literal)] = true;
    }
};
