/*
 * Turns a T-SQL batch into SQLite text by walking the parsed statements in order, with one program
 * step for each statement except USE. Order matters, because USE and DECLARE change the default
 * database and the known variables that later statements resolve against. Each expression yields
 * both its SQL text and its type, and the types decide which conversion calls and collations are
 * put around operands. Column types come from a stack of frames, one per query level, filled while
 * FROM is translated and read by the other clauses. Literals may go out as one-character markers;
 * a decision that reads a literal's text pins it first.
 */
#include "tsqlgenerator.h"

#include "tsqlerror.h"
#include "tsqlfunctions.h"
#include "tsqlparser.h"
#include "tsqltypes.h"

#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// Text compares, orders and groups through this collation (TsqlFunctions):
// without regard to case or trailing blanks.
const QLatin1String kTextCollation(" COLLATE qmx_text");

// Doubles embedded quotes so that a name cannot end its identifier early: a"b becomes "a""b".
// Reserved words and names with blanks also work, since names are written in quotes.
QString QuoteName(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Doubles single quotes, so O'Brien becomes 'O''Brien'. Backslashes need nothing, as SQLite gives
// them no meaning inside a string.
QString QuoteString(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// What a type name means for storage and casts. Bit is apart from Integer although both are stored
// as INTEGER, because a cast to it passes another mode; Date is apart from DateTime because it
// converts through qmx_to_date.
enum class TypeClass { Integer, Bit, Real, Text, DateTime, Date, Unsupported };

// The lookup is exact and the keys are upper case, so the type name has to arrive in upper case. A
// name that is not listed gives Unsupported, which DeclareScalar, DeclareTable and CastTo each
// turn into an error.
TypeClass Classify(const QString& type)
{
    // Built once, on the first call, and shared by later ones. A new type name also needs a
    // fitting answer from TsqlTypes::OfType, since the class here and the SType there are used
    // side by side.
    static const QHash<QString, TypeClass> map = {
        {QStringLiteral("INT"), TypeClass::Integer},       {QStringLiteral("INTEGER"), TypeClass::Integer},
        {QStringLiteral("BIGINT"), TypeClass::Integer},    {QStringLiteral("SMALLINT"), TypeClass::Integer},
        {QStringLiteral("TINYINT"), TypeClass::Integer},   {QStringLiteral("BIT"), TypeClass::Bit},
        {QStringLiteral("FLOAT"), TypeClass::Real},        {QStringLiteral("REAL"), TypeClass::Real},
        {QStringLiteral("DECIMAL"), TypeClass::Real},      {QStringLiteral("NUMERIC"), TypeClass::Real},
        {QStringLiteral("MONEY"), TypeClass::Real},        {QStringLiteral("SMALLMONEY"), TypeClass::Real},
        {QStringLiteral("VARCHAR"), TypeClass::Text},      {QStringLiteral("NVARCHAR"), TypeClass::Text},
        {QStringLiteral("CHAR"), TypeClass::Text},         {QStringLiteral("NCHAR"), TypeClass::Text},
        {QStringLiteral("TEXT"), TypeClass::Text},         {QStringLiteral("NTEXT"), TypeClass::Text},
        {QStringLiteral("UNIQUEIDENTIFIER"), TypeClass::Text},
        {QStringLiteral("DATETIME"), TypeClass::DateTime}, {QStringLiteral("SMALLDATETIME"), TypeClass::DateTime},
        {QStringLiteral("DATETIME2"), TypeClass::DateTime}, {QStringLiteral("DATE"), TypeClass::Date},
    };
    return map.value(type, TypeClass::Unsupported);
}

// A literal the server would read as a date when it meets a date-time column.
bool IsDateLiteral(const QString& text)
{
    // The date forms read here have a slash or a dash between their parts, so other text is turned
    // away without parsing. That also keeps a bare number such as '2024' from being taken for a
    // date.
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('-')))
        return false;
    TsqlDateTime dt;
    return TsqlFunctions::ParseDateTime(text, &dt);
}

// The parse result is not checked, so call this only for text IsDateLiteral has accepted;
// otherwise the fields may not describe a date. '3/4/2024' is read as month/day and gives
// '2024-03-04 00:00:00'.
QString DateLiteralKey(const QString& text)
{
    TsqlDateTime dt;
    TsqlFunctions::ParseDateTime(text, &dt);
    return QuoteString(TsqlFunctions::ToStored(dt));
}

// A date literal is read as the server reads it against a date: "" is the
// first day of the range, other text that is no date fails when it runs.
QString DateOperand(const QString& text)
{
    // Trimming first makes a text of blanks count as empty too.
    if (text.trimmed().isEmpty())
        return QStringLiteral("'1900-01-01 00:00:00'");
    TsqlDateTime dt;
    if (TsqlFunctions::ParseDateTime(text, &dt))
        return QuoteString(TsqlFunctions::ToStored(dt));
    // The text goes into the SQL unconverted, so translation succeeds and the failure, if there is
    // one, comes from the function when the row is evaluated.
    return QStringLiteral("qmx_to_datetime(") + QuoteString(text) + QLatin1Char(')');
}

// For values known only at run time, such as a column. The literal on the other side has to be in
// the stored form, as DateOperand and DateLiteralKey write it, because the two are then compared
// as plain text.
QString DateKey(const QString& sql)
{
    return QStringLiteral("qmx_datekey(") + sql + QLatin1Char(')');
}

// A declared variable, kept in m_vars under its lower-case name. A scalar uses `type`; a table
// variable uses the three column members instead, and isTable says which of the two holds.
struct Variable
{
    bool isTable = false;
    TsqlType type;
    QHash<QString, TypeClass> columns; // table variables: lower-case column -> class
    QHash<QString, SType> columnTypes; // and its type
    // Column names in the order of declaration, which the hashes do not keep. An INSERT without a
    // column list pairs its values with these, first value to first name.
    QStringList columnOrder;
};

// The columns of a query's result in order: name (lower case, empty when
// unnamed) and type.
using Columns = std::vector<std::pair<QString, SType>>;

// Something a column name can belong to in one query: a table, a table
// variable, a derived table or CTE, or (for ORDER BY) the select list.
struct Source
{
    QString name; // lower case: the alias or the table's own name; empty for the select list
    // Set for a stored table the context can describe. When it stays null and there is no variable
    // either, the search falls to `columns`, which is empty for a table, so its columns have
    // unknown type instead of raising an error.
    const TsqlTableColumns* stored = nullptr;
    // Points into the generator's m_vars. Only declarations insert there, and a frame does not
    // outlive the statement that filled it, so the entry stays in place while it is used.
    const Variable* variable = nullptr;
    QHash<QString, SType> columns;

    // `written`: the name as the query wrote it; `lower`: in lower case,
    // made when first needed.
    bool Column(const QString& written, QString& lower, SType* type) const
    {
        // The common case: the query spells the column as the table declares it, and no lower-case
        // copy is made. Once an earlier source has filled `lower` this try is skipped, and the
        // lower-case lookup below serves.
        if (lower.isEmpty() && stored) {
            const auto it = stored->constFind(written); // the name as declared
            if (it != stored->constEnd()) {
                *type = it->sqlType;
                return true;
            }
        }
        if (lower.isEmpty())
            lower = written.toLower();
        if (stored) {
            const auto it = stored->constFind(lower);
            // A miss ends the search for this source; a stored table has no entries in `columns`
            // to fall back on.
            if (it == stored->constEnd())
                return false;
            *type = it->sqlType;
            return true;
        }
        const QHash<QString, SType>& map = variable ? variable->columnTypes : columns;
        const auto it = map.constFind(lower);
        if (it == map.constEnd())
            return false;
        *type = *it;
        if (variable)
            type->collated = true; // table variables declare text NOCASE
        return true;
    }
};
using Frame = std::vector<Source>;

// `ownColumns`: the select list seen from its own ORDER BY, where a column
// keeps its collation.
Source QuerySource(const QString& name, const Columns& columns, bool ownColumns = false)
{
    Source s;
    s.name = name.toLower();
    for (const auto& c : columns) {
        // An unnamed column cannot be referred to. When two result columns share a name the first
        // one stays, so the type found is that of the leftmost.
        if (c.first.isEmpty() || s.columns.contains(c.first))
            continue;
        SType t = c.second;
        t.collated = t.collated && ownColumns; // SQLite need not carry it through a query
        s.columns.insert(c.first, t);
    }
    return s;
}

// Holds the state of one batch. m_db and m_vars carry over from statement to statement, m_ctes and
// m_frames are stacks that grow and shrink with query nesting, and m_params belongs to the step
// being built. The context is kept by reference and has to outlive the generator.
class Generator
{
public:
    Generator(const TsqlGenerator::Context& ctx, TsqlLiterals* literals)
        : m_literals(literals), m_ctx(ctx), m_db(ctx.defaultDatabase)
    {
    }

    // Statements run strictly in order, as each may depend on a USE or DECLARE before it. An error
    // thrown by one of them ends the translation without a partial program.
    TsqlProgram Run(const std::vector<TsqlStatementPtr>& statements)
    {
        for (const auto& s : statements)
            Statement(*s);
        // The program is moved out, so one generator serves one batch.
        return std::move(m_program);
    }

private:
    // ------------------------------------------------------------ statements
    void Statement(const TsqlStatement& s)
    {
        TsqlStep step;
        // Param appends here while the step's SQL is being made, so the list has to be in place
        // before any expression of the statement is translated.
        m_params = &step.params;
        switch (s.kind) {
        case TsqlStatement::Use: {
            // USE is settled here and now: it yields no step, and names without a database part in
            // later statements resolve to the new one. An unknown database throws and leaves m_db
            // as it was.
            m_db = Database(s.database, s.position);
            return;
        }
        case TsqlStatement::Select:
            step.kind = TsqlStep::Rows;
            m_topTypes.clear();
            // Raised just for the statement's own SELECT. Core combines it with the depth to
            // decide where a protected column may be selected, so an INSERT ... SELECT, which
            // leaves it down, gets no such permission.
            m_result = true;
            step.sql = Query(*s.query);
            m_result = false;
            // One flag per select item of the outermost query's first member, true where the type
            // is known to be text. Core leaves them in m_topTypes because Query returns just the
            // SQL.
            step.textColumns = m_topTypes;
            break;
        case TsqlStatement::Insert:
            step.kind = TsqlStep::Change;
            step.sql = Insert(s);
            break;
        case TsqlStatement::Update:
            step.kind = TsqlStep::Change;
            step.sql = Update(s);
            break;
        case TsqlStatement::Delete:
            step.kind = TsqlStep::Change;
            step.sql = Delete(s);
            break;
        case TsqlStatement::DeclareTable:
            step.kind = TsqlStep::Plain;
            step.sql = DeclareTable(s);
            break;
        case TsqlStatement::DeclareScalar: {
            const QString key = s.variable.toLower();
            if (m_vars.contains(key))
                throw TsqlError(QStringLiteral("variable %1 is declared twice").arg(s.variable), s.position);
            if (Classify(s.type.name) == TypeClass::Unsupported)
                throw TsqlError::Unsupported(QStringLiteral("variable type %1").arg(s.type.name), s.position);
            step.kind = TsqlStep::DeclareScalar;
            step.variable = key;
            // Without an initial value the step's SQL stays empty, which TsqlProgram::Text leaves
            // out; the step itself is still added so that the variable gets declared.
            if (s.value)
                step.sql = QStringLiteral("SELECT ") + Converted(*s.value, s.type);
            Variable v;
            v.type = s.type;
            // Entered after the initial value is translated, so DECLARE @a INT = @a fails with
            // "not declared" instead of reading itself.
            m_vars.insert(key, v);
            break;
        }
        case TsqlStatement::SetVariable: {
            const QString key = s.variable.toLower();
            const auto it = m_vars.constFind(key);
            if (it == m_vars.constEnd())
                throw TsqlError(QStringLiteral("variable %1 is not declared").arg(s.variable), s.position);
            if (it->isTable)
                throw TsqlError(QStringLiteral("table variable %1 cannot be SET").arg(s.variable), s.position);
            step.kind = TsqlStep::SetScalar;
            step.variable = key;
            // The value is cast to the declared type, not to the type of the expression: after
            // DECLARE @n INT, SET @n = '5' becomes SELECT qmx_to_int('5').
            step.sql = QStringLiteral("SELECT ") + Converted(*s.value, it->type);
            break;
        }
        }
        // Dropped before the step is moved away, since the pointer refers to the local step. Param
        // refuses to work while it is null.
        m_params = nullptr;
        m_program.steps.push_back(std::move(step));
    }

    // A table variable becomes a temp table named by the lower-case variable, so that @T and @t
    // are one table. The column types are remembered beside it, because later statements need the
    // T-SQL types and not SQLite's declared ones.
    QString DeclareTable(const TsqlStatement& s)
    {
        const QString key = s.variable.toLower();
        if (m_vars.contains(key))
            throw TsqlError(QStringLiteral("variable %1 is declared twice").arg(s.variable), s.position);
        Variable v;
        v.isTable = true;
        QStringList cols;
        for (const TsqlColumnDef& c : s.columns) {
            const TypeClass tc = Classify(c.type.name);
            QString decl;
            switch (tc) {
            case TypeClass::Integer:
            case TypeClass::Bit:
                decl = QStringLiteral("INTEGER");
                break;
            case TypeClass::Real:
                decl = QStringLiteral("REAL");
                break;
            case TypeClass::Text:
                decl = QStringLiteral("VARCHAR COLLATE NOCASE"); // the server's default collation
                break;
            // SQLite gives a column declared DATETIME or DATE numeric affinity, which leaves text
            // alone when it does not look like a number. A stored date such as '2024-03-04
            // 00:00:00' therefore stays text.
            case TypeClass::DateTime:
                decl = QStringLiteral("DATETIME");
                break;
            case TypeClass::Date:
                decl = QStringLiteral("DATE");
                break;
            case TypeClass::Unsupported:
                throw TsqlError::Unsupported(QStringLiteral("column type %1").arg(c.type.name), s.position);
            }
            // Compared in lower case, since SQLite too takes Id and ID for the same column; the
            // error then names the column as the batch wrote it.
            if (v.columns.contains(c.name.toLower()))
                throw TsqlError(QStringLiteral("column %1 is declared twice").arg(c.name), s.position);
            v.columns.insert(c.name.toLower(), tc);
            v.columnTypes.insert(c.name.toLower(), TsqlTypes::OfType(c.type));
            // Lookups go by lower case, while the CREATE text below keeps the spelling of the
            // batch.
            v.columnOrder << c.name.toLower();
            cols << QuoteName(c.name) + QLatin1Char(' ') + decl + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
        }
        m_vars.insert(key, v);
        // Tells the caller which temp tables the batch creates. The names are already quoted and
        // carry no "temp." prefix.
        m_program.tableVariables << QuoteName(key);
        return QStringLiteral("CREATE TEMP TABLE ") + QuoteName(key) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
            + QLatin1Char(')');
    }

    // The table an INSERT, UPDATE or DELETE writes. A table variable fills `variable` and leaves
    // database and table empty; a stored table does the reverse.
    struct Target
    {
        QString sql;      // qualified name
        bool isVariable = false;
        QString database; // attached name
        QString table;
        const Variable* variable = nullptr;
        Source source; // the target's columns for WHERE and SET
    };

    // Finds the written table and, for a stored one, records the write with its kind in
    // m_program.writes, so the caller can learn what the batch changes from the program alone. A
    // table variable returns earlier and is not recorded.
    Target ResolveTarget(const TsqlTableRef& t, const char* kind)
    {
        Target out;
        if (t.kind == TsqlTableRef::TableVariable) {
            const QString key = t.variable.toLower();
            const auto it = m_vars.constFind(key);
            if (it == m_vars.constEnd() || !it->isTable)
                throw TsqlError(QStringLiteral("table variable %1 is not declared").arg(t.variable), t.position);
            out.isVariable = true;
            out.variable = &it.value();
            // The "temp." prefix makes SQLite look in its temp schema alone, so an attached
            // database with a table of that name cannot be hit.
            out.sql = QStringLiteral("temp.") + QuoteName(key);
            out.source.name = key;
            out.source.variable = out.variable;
            return out;
        }
        QString db;
        QString table;
        TableName(t, &db, &table);
        out.database = db;
        out.table = table;
        out.sql = QuoteName(db) + QLatin1Char('.') + QuoteName(table);
        // With an empty alias the source bears the table's own name, so both column and
        // table.column resolve in SET and WHERE.
        out.source = StoredSource(db, table, QString());
        m_program.writes.push_back({db, table, QLatin1String(kind)});
        return out;
    }

    // A column missing from a table variable is an error at once, since its columns are fully
    // known. For a stored table the type is left unknown and the value goes in unconverted.
    SType TargetColumnType(const Target& t, const QString& column)
    {
        SType type;
        QString lower;
        if (!t.source.Column(column, lower, &type) && t.isVariable)
            throw TsqlError(QStringLiteral("table variable has no column %1").arg(column));
        return type;
    }

    // A value written into a date-time column is stored in the one stored
    // form; text written into a number column converts as the server converts
    // it ("" is 0 in an int column, "x" fails). A literal SQLite's own column
    // affinity reads the same way is left as written.
    QString WriteValue(const TsqlExpr& e, const SType& column)
    {
        Operand o = Operate(e);
        // NULL fits any column and needs no conversion call.
        if (e.kind == TsqlExpr::Null)
            return o.sql;
        if (column == SType::DateTime)
            return QStringLiteral("qmx_to_datetime(") + o.sql + QLatin1Char(')');
        if (column == SType::Date)
            return QStringLiteral("qmx_to_date(") + o.sql + QLatin1Char(')');
        if (column.IsNumeric() && o.type == SType::Text) {
            // The limits keep the digits within what SQLite converts exactly: 18 digits fit a
            // 64-bit integer, and 15 significant digits fit a double. '-42' for an int column
            // stays as written, while '' and '12.5' do not match and go through NumberSql. Decimal
            // and money are left out because their values have to be rounded to a scale.
            static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
            static const QRegularExpression real(QStringLiteral("^-?[0-9]{1,15}(\\.[0-9]{1,15})?$"));
            const bool plain = o.IsLiteral()
                && (column == SType::Integer ? integer : real).match(Value(*o.expr)).hasMatch()
                && column != SType::Decimal && column != SType::Money;
            if (!plain)
                return NumberSql(o, column);
        }
        return o.sql;
    }

    QString Insert(const TsqlStatement& s)
    {
        Target target = ResolveTarget(*s.target, "INSERT");
        // Left empty for a stored table without a column list. The value count is then not checked
        // here and the values have unknown type; a table variable falls back to its declared
        // order, so both apply to it.
        QStringList columns = s.insertColumns;
        if (columns.isEmpty() && target.isVariable)
            columns = target.variable->columnOrder;
        QString sql = QStringLiteral("INSERT INTO ") + target.sql;
        if (!s.insertColumns.isEmpty()) {
            QStringList quoted;
            for (const QString& c : s.insertColumns)
                quoted << QuoteName(c);
            sql += QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // The query is translated with m_result down, so a protected column in its select list
        // throws instead of being copied into a table.
        if (s.query)
            return sql + QLatin1Char(' ') + Query(*s.query);
        QStringList rows;
        for (const auto& row : s.insertRows) {
            // Checked here to give the error a position in the batch and to keep columns[i] below
            // within range.
            if (!columns.isEmpty() && int(row.size()) != columns.size())
                throw TsqlError(QStringLiteral("INSERT has %1 values for %2 columns").arg(row.size()).arg(columns.size()),
                                s.position);
            QStringList values;
            for (size_t i = 0; i < row.size(); ++i) {
                const SType column = columns.isEmpty() ? SType() : TargetColumnType(target, columns[int(i)]);
                values << WriteValue(*row[i], column);
            }
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    }

    QString Update(const TsqlStatement& s)
    {
        Target target = ResolveTarget(*s.target, "UPDATE");
        // Opened before SET and WHERE are translated, so their column names find the target's
        // types, and subqueries in them can refer to the updated row.
        FrameGuard frame(this);
        m_frames.back().push_back(target.source);
        QStringList sets;
        for (const TsqlAssignment& a : s.assignments) {
            // SQLite's SET takes a bare column name, so a qualifier such as t.Name loses its first
            // part.
            const QString column = a.column.last();
            sets << QuoteName(column) + QStringLiteral(" = ") + WriteValue(*a.value, TargetColumnType(target, column));
        }
        QString sql = QStringLiteral("UPDATE ") + target.sql + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (s.where)
            sql += QStringLiteral(" WHERE ") + Expr(*s.where);
        return sql;
    }

    QString Delete(const TsqlStatement& s)
    {
        Target target = ResolveTarget(*s.target, "DELETE");
        // WHERE needs the target's types as in Update; without the frame, a date or number column
        // would be compared without conversion.
        FrameGuard frame(this);
        m_frames.back().push_back(target.source);
        QString sql = QStringLiteral("DELETE FROM ") + target.sql;
        if (s.where)
            sql += QStringLiteral(" WHERE ") + Expr(*s.where);
        return sql;
    }

    // ------------------------------------------------------------ names
    QString Database(const QString& name, int position) const
    {
        // Keys are lower-case names as a batch may write them; the value is the name under which
        // SQLite has the database attached, and that one goes into the SQL.
        const auto it = m_ctx.databases.constFind(name.toLower());
        if (it == m_ctx.databases.constEnd())
            throw TsqlError(QStringLiteral("unknown database %1").arg(name), position);
        return *it;
    }

    // Accepts dbo in any case, or an empty schema as in db..table. The part is then dropped,
    // because SQLite's qualified names are database and table with no level between.
    void CheckSchema(const QString& schema, int position) const
    {
        if (!schema.isEmpty() && schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            throw TsqlError::Unsupported(QStringLiteral("schema %1").arg(schema), position);
    }

    void TableName(const TsqlTableRef& t, QString* db, QString* table) const
    {
        const QStringList& p = t.nameParts;
        // A three-part name brings its own database, so it works even before any USE and without a
        // default.
        if (m_db.isEmpty() && p.size() < 3)
            throw TsqlError(QStringLiteral("no database chosen"), t.position);
        if (p.size() == 1) {
            *db = m_db;
            *table = p[0];
        } else if (p.size() == 2) {
            CheckSchema(p[0], t.position);
            *db = m_db;
            *table = p[1];
        } else {
            CheckSchema(p[1], t.position);
            *db = Database(p[0], t.position);
            *table = p[2];
        }
    }

    // The columns of the CTE of this name in scope, null when there is none.
    const Columns* Cte(const QString& name) const
    {
        const QString key = name.toLower();
        // Searched from the innermost WITH outward, so a nested CTE hides an outer one of the same
        // name.
        for (auto it = m_ctes.rbegin(); it != m_ctes.rend(); ++it) {
            const auto found = it->constFind(key);
            if (found != it->constEnd())
                return &found.value();
        }
        return nullptr;
    }

    Source StoredSource(const QString& db, const QString& table, const QString& alias) const
    {
        Source src;
        // As in SQL, an alias replaces the table's name: after FROM Orders o the source answers to
        // o and no longer to Orders.
        src.name = (alias.isEmpty() ? table : alias).toLower();
        src.stored = m_ctx.tableColumns ? m_ctx.tableColumns(db, table) : nullptr;
        return src;
    }

    // One query level's names; nested queries see the outer levels too.
    struct FrameGuard
    {
        explicit FrameGuard(Generator* g) : generator(g) { generator->m_frames.emplace_back(); }
        ~FrameGuard() { generator->m_frames.pop_back(); }
        // Not copyable, because each guard pops one frame and a copy would pop a second. The pop
        // happens in the destructor, so the stack is right again also when a TsqlError passes
        // through.
        FrameGuard(const FrameGuard&) = delete;
        FrameGuard& operator=(const FrameGuard&) = delete;
        Generator* generator;
    };

    void AddSource(Source source)
    {
        if (!m_frames.empty())
            m_frames.back().push_back(std::move(source));
    }

    // The type of a column by SQL Server's name resolution: a qualified name
    // in the source of that name, an unqualified one in the first source that
    // has it, the innermost query first. Unknown when it cannot be told.
    SType LookupColumn(const QStringList& parts) const
    {
        const QString& written = parts.last();
        if (written == QLatin1String("*") || m_frames.empty())
            return SType();
        // Shared by the sources searched below, so the name is lower-cased at most once, and not
        // at all when the first try by its written spelling succeeds.
        QString lower;
        // The part just before the column. A database part further left takes no part in the
        // search.
        const QString* qualifier = parts.size() >= 2 ? &parts[parts.size() - 2] : nullptr;
        for (auto f = m_frames.rbegin(); f != m_frames.rend(); ++f) {
            for (const Source& src : *f) {
                // The select list in an ORDER BY frame has no name, so a qualified column passes
                // over it and finds its table.
                if (qualifier && (src.name.isEmpty() || src.name.compare(*qualifier, Qt::CaseInsensitive) != 0))
                    continue;
                SType type;
                if (src.Column(written, lower, &type))
                    return type;
                // The nearest source of that name decides. Looking further out could take the type
                // from another table that happens to share the alias, so the type is left unknown.
                if (qualifier)
                    return SType();
            }
        }
        return SType();
    }

    // Returns the FROM text and, as a side effect, adds a source to the current frame for each
    // table it meets. Core therefore has to call it before it translates anything that names
    // columns.
    QString TableRef(const TsqlTableRef& t)
    {
        switch (t.kind) {
        case TsqlTableRef::Join: {
            QString sql = TableRef(*t.left) + QLatin1Char(' ') + t.joinKind + QStringLiteral(" JOIN ") + TableRef(*t.right);
            // Both sides are translated by now, so the condition can use the columns of either.
            if (t.on)
                sql += QStringLiteral(" ON ") + Expr(*t.on);
            return sql;
        }
        case TsqlTableRef::Derived: {
            Columns columns;
            // The inner query works in a frame of its own and hands back its result columns; these
            // alone become visible outside, under the alias.
            const QString sql = QLatin1Char('(') + Query(*t.derived, &columns) + QStringLiteral(") AS ") + QuoteName(t.alias);
            AddSource(QuerySource(t.alias, columns));
            return sql;
        }
        case TsqlTableRef::TableVariable: {
            const QString key = t.variable.toLower();
            const auto it = m_vars.constFind(key);
            if (it == m_vars.constEnd() || !it->isTable)
                throw TsqlError(QStringLiteral("table variable %1 is not declared").arg(t.variable), t.position);
            Source src;
            src.name = t.alias.isEmpty() ? key : t.alias.toLower();
            src.variable = &it.value();
            AddSource(std::move(src));
            // Named like the variable, so [@t].col finds it without an alias.
            return QStringLiteral("temp.") + QuoteName(key)
                + (t.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(t.alias));
        }
        case TsqlTableRef::Table:
            break;
        }
        QString sql;
        // A CTE has a one-part name, so db.dbo.name or dbo.name goes straight to the stored table.
        // For a one-part name the CTE wins over a stored table.
        const Columns* cte = t.nameParts.size() == 1 ? Cte(t.nameParts[0]) : nullptr;
        if (cte) {
            sql = QuoteName(t.nameParts[0]);
            AddSource(QuerySource(t.alias.isEmpty() ? t.nameParts[0] : t.alias, *cte));
        } else {
            QString db, table;
            TableName(t, &db, &table);
            sql = QuoteName(db) + QLatin1Char('.') + QuoteName(table);
            // Registered whether or not a row filter applies, since the filtered subquery selects
            // * and so has the same columns.
            AddSource(StoredSource(db, table, t.alias));
            const QString filter = RowFilter(db, table);
            if (!filter.isEmpty()) {
                // Named as the table itself when it has no alias, so that
                // table.column still finds it.
                return QStringLiteral("(SELECT * FROM ") + sql + QStringLiteral(" WHERE ") + filter
                    + QStringLiteral(") AS ") + QuoteName(t.alias.isEmpty() ? table : t.alias);
            }
        }
        if (!t.alias.isEmpty())
            sql += QStringLiteral(" AS ") + QuoteName(t.alias);
        return sql;
    }

    // Empty text means the table is read unfiltered, either because the context sets no filter
    // function or because that function has nothing for this table.
    QString RowFilter(const QString& db, const QString& table) const
    {
        return m_ctx.rowFilter ? m_ctx.rowFilter(db, table) : QString();
    }

    // Writes a column reference and, when `type` is given, looks up its type. It does not check
    // for protected columns; that is done in ExprText, so a caller that comes here directly takes
    // the decision itself.
    QString ColumnRef(const TsqlExpr& e, SType* type = nullptr)
    {
        QStringList p = e.parts;
        // db.dbo.table.column and dbo.table.column name the table fully.
        if (p.size() == 4) {
            CheckSchema(p[1], e.position);
            // db.dbo.t.c becomes "attached"."t"."c". With a row filter the FROM clause holds a
            // subquery named just t, which has no database, so the reference shrinks to "t"."c".
            p = QStringList{Database(p[0], e.position), p[2], p[3]};
            // A table read through its row filter is a subquery of its name.
            if (!RowFilter(p[0], p[1]).isEmpty())
                p.removeFirst();
        } else if (p.size() == 3) {
            CheckSchema(p[0], e.position);
            p.removeFirst();
        } else if (p.size() > 4) {
            throw TsqlError::Unsupported(QStringLiteral("name %1").arg(e.parts.join('.')), e.position);
        }
        // Done after the name is shortened, so that the part before the column is the table or
        // alias.
        if (type)
            *type = LookupColumn(p);
        QStringList quoted;
        // A quoted "*" would be a column of that name, so t.* keeps its star bare.
        for (const QString& part : p)
            quoted << (part == QLatin1String("*") ? part : QuoteName(part));
        return quoted.join(QLatin1Char('.'));
    }

    // ------------------------------------------------------------ queries
    // A query's text; *columns receives its result columns when asked for.
    QString Query(const TsqlQuery& q, Columns* columns = nullptr)
    {
        // Depth 1 is the outermost query of a statement; CTEs, derived tables and subqueries
        // inside it count from 2. Core relies on this to tell the batch's own result from inner
        // ones.
        ++m_depth;
        QString sql = QueryText(q, columns);
        --m_depth;
        return sql;
    }

    QString QueryText(const TsqlQuery& q, Columns* columns)
    {
        QString sql;
        const bool scoped = !q.ctes.empty();
        if (scoped) {
            // Pushed before the first CTE is translated, so that each one can name those entered
            // before it.
            m_ctes.emplace_back();
            QStringList parts;
            for (const TsqlCte& cte : q.ctes) {
                QString head = QuoteName(cte.name);
                if (!cte.columns.isEmpty()) {
                    QStringList cols;
                    for (const QString& c : cte.columns)
                        cols << QuoteName(c);
                    head += QLatin1Char('(') + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
                }
                Columns result;
                parts << head + QStringLiteral(" AS (") + Query(*cte.query, &result) + QLatin1Char(')');
                // Names listed after the CTE replace those of its select list, while the types
                // stay: WITH t(a) AS (SELECT x ...) gives a column a with the type of x. The
                // second test guards against a list longer than the known result.
                for (int i = 0; i < cte.columns.size() && size_t(i) < result.size(); ++i)
                    result[size_t(i)].first = cte.columns[i].toLower();
                m_ctes.back().insert(cte.name.toLower(), result);
            }
            sql = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + QLatin1Char(' ');
        }
        const bool compound = q.cores.size() > 1;
        Columns result;
        Frame first; // ORDER BY sees the first member's tables and its select list
        for (size_t i = 0; i < q.cores.size(); ++i) {
            if (i > 0)
                sql += QLatin1Char(' ') + q.setOps[int(i - 1)] + QLatin1Char(' ');
            const TsqlSelectCore& core = q.cores[i];
            // Set for each member, because a nested query runs this same loop and overwrites the
            // flag; Core reads it before it translates anything.
            m_firstCore = i == 0;
            // The first member gives a compound query its column names, so its columns are the
            // ones kept. Its frame is copied out just when there is an ORDER BY to use it.
            const QString text = Core(core, i == 0 ? &result : nullptr, i == 0 && !q.orderBy.empty() ? &first : nullptr);
            // SQLite allows LIMIT after a whole compound and not within a member, so a member's
            // TOP moves into a subquery: SELECT TOP 5 a ... UNION ... starts with SELECT * FROM
            // (SELECT a ... LIMIT 5).
            if (compound && core.top)
                sql += QStringLiteral("SELECT * FROM (") + text + QStringLiteral(" LIMIT ") + Expr(*core.top)
                    + QLatin1Char(')');
            else
                sql += text;
        }
        if (!q.orderBy.empty()) {
            // Placed in front because LookupColumn takes the first match: ORDER BY sees a result
            // alias before a table column of the same name.
            first.insert(first.begin(), QuerySource(QString(), result, true));
            m_frames.push_back(std::move(first));
            QStringList items;
            for (const TsqlOrderItem& o : q.orderBy)
                items << OrderTerm(*o.expr, result) + (o.desc ? QStringLiteral(" DESC") : QString());
            m_frames.pop_back();
            sql += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
        }
        // LIMIT follows ORDER BY, so TOP 3 takes the first three of the sorted rows. In a compound
        // the member's TOP was dealt with above.
        if (!compound && q.cores[0].top)
            sql += QStringLiteral(" LIMIT ") + Expr(*q.cores[0].top);
        // Kept until the end, since ORDER BY and TOP may hold subqueries that name a CTE of this
        // query.
        if (scoped)
            m_ctes.pop_back();
        if (columns)
            *columns = std::move(result);
        return sql;
    }

    // Translates one SELECT without its ORDER BY and TOP, which QueryText adds. *columns receives
    // the result's names and types, and *keep a copy of the frame, for an ORDER BY that is
    // translated after this frame is gone.
    QString Core(const TsqlSelectCore& c, Columns* columns, Frame* keep)
    {
        const bool top = m_depth == 1 && m_firstCore; // before nested queries move the flag
        FrameGuard frame(this);
        QString sql = QStringLiteral("SELECT ");
        if (c.distinct)
            sql += QStringLiteral("DISTINCT ");
        // FROM first: the select list may name CTEs only through it, and an
        // unknown database should be reported before anything else.
        QString from;
        if (!c.from.empty()) {
            QStringList refs;
            // Fills the current frame, so from here on the select list, WHERE, GROUP BY and HAVING
            // can look up column types.
            for (const auto& t : c.from)
                refs << TableRef(*t);
            from = QStringLiteral(" FROM ") + refs.join(QStringLiteral(", "));
        }
        QStringList items;
        std::vector<bool> types;
        Columns result;
        // The result of the batch itself (not a CTE, subquery or INSERT's
        // source): where a protected column may be selected as it is.
        const bool batchResult = m_result && m_depth == 1;
        for (const TsqlSelectItem& item : c.items) {
            SType t;
            // An empty answer means that no hook applies. With a hook, the column is wrapped in
            // the service's function and written through ColumnRef, because Expr would throw for
            // it; in a nested query no hook is taken, and the same column throws.
            const QString answer = batchResult && item.expr->kind == TsqlExpr::Column
                ? m_ctx.answerHooks.value(item.expr->parts.last().toLower())
                : QString();
            QString text = answer.isEmpty()
                ? Expr(*item.expr, &t)
                : answer + QLatin1Char('(') + ColumnRef(*item.expr, &t) + QLatin1Char(')');
            // DISTINCT tells text apart as comparisons do, whatever collation
            // a stored column declares (NOCASE still tells trailing blanks).
            if (c.distinct && t == SType::Text)
                text += t.caseSensitive ? QLatin1String(" COLLATE RTRIM") : kTextCollation;
            items << text + (item.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(item.alias));
            types.push_back(t == SType::Text);
            // The name by which an outer query or ORDER BY can find the column: the alias first,
            // then a plain column's own name. A computed item without an alias stays unnamed.
            QString name = item.alias;
            if (name.isEmpty() && item.expr->kind == TsqlExpr::Column)
                name = item.expr->parts.last();
            result.emplace_back(name.toLower(), t);
        }
        // Taken from the first member of the outermost query; nested queries and later members
        // must not overwrite it.
        if (top)
            m_topTypes = types;
        sql += items.join(QStringLiteral(", ")) + from;
        if (c.where)
            sql += QStringLiteral(" WHERE ") + Expr(*c.where);
        if (!c.groupBy.empty()) {
            QStringList groups;
            for (const auto& g : c.groupBy)
                groups << Grouped(*g);
            sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        }
        if (c.having)
            sql += QStringLiteral(" HAVING ") + Expr(*c.having);
        if (columns)
            *columns = std::move(result);
        // Has to be copied here, as the guard removes the frame on return.
        if (keep)
            *keep = m_frames.back();
        return sql;
    }

    // ORDER BY, GROUP BY and OVER (...) terms: text sorts and groups as the
    // server's collation does, whatever expression it comes from. A stored
    // column already sorts by its declared collation (and keeps its index);
    // numbers and dates are left alone; a computed value of unknown type
    // takes the collation, which only matters should it be text.
    static QString Collated(const TsqlExpr& e, const QString& sql, const SType& t)
    {
        if (t.collated || t.caseSensitive)
            return sql;
        // A column of unknown type is left as it is and sorts by whatever its table declares;
        // adding a collation would also stop SQLite from using an index built with another one.
        if (t == SType::Text || (t == SType::Unknown && e.kind != TsqlExpr::Column))
            return sql + kTextCollation;
        return sql;
    }

    // GROUP BY and OVER (PARTITION BY, ORDER BY) put together what comparisons
    // find equal: a stored column's NOCASE would keep 'Butte' and 'butte ' apart.
    QString Grouped(const TsqlExpr& e)
    {
        SType t;
        const QString sql = Expr(e, &t);
        // Applied even to a column that carries its own collation, unlike in Collated. A
        // case-sensitive column keeps 'A' and 'a' apart but still joins 'a' and 'a ' through
        // RTRIM.
        if (t == SType::Text)
            return sql + (t.caseSensitive ? QLatin1String(" COLLATE RTRIM") : kTextCollation);
        return Collated(e, sql, t);
    }

    QString OrderTerm(const TsqlExpr& e, const Columns& columns)
    {
        SType t;
        const QString sql = Expr(e, &t);
        // The number stays in the SQL as a position, and just its type is taken from the select
        // list. If column 2 is a computed text, the term becomes 2 COLLATE qmx_text. The number is
        // read through Value, because another position could need another collation.
        if (e.kind == TsqlExpr::Number) { // ORDER BY 2: the second result column
            bool ok = false;
            const int k = Value(e).toInt(&ok);
            t = ok && k >= 1 && size_t(k) <= columns.size() ? columns[size_t(k - 1)].second : SType();
        }
        return Collated(e, sql, t);
    }

    // ------------------------------------------------------------ expressions
    QString Expr(const TsqlExpr& e)
    {
        SType t;
        return Expr(e, &t);
    }

    // Each use of a variable gets an entry and a number of its own: for @a, @b and @a again the
    // list is a, b, a and the last use is ?3. As the numbers are explicit, pieces of SQL may be
    // put together in another order than they were translated in.
    QString Param(const QString& name, int position, SType* type)
    {
        const QString key = name.toLower();
        const auto it = m_vars.constFind(key);
        if (it == m_vars.constEnd())
            throw TsqlError(QStringLiteral("variable %1 is not declared").arg(name), position);
        if (it->isTable)
            throw TsqlError(QStringLiteral("table variable %1 used as a value").arg(name), position);
        if (!m_params)
            throw TsqlError(QStringLiteral("variable %1 used outside a statement").arg(name), position);
        *type = TsqlTypes::OfType(it->type);
        m_params->append(key);
        return QLatin1Char('?') + QString::number(m_params->size());
    }

    // ------------------------------------------------------------ conversions
    // An operand of a comparison: its expression, SQLite text and type.
    struct Operand
    {
        // Null when there is no expression to look at, as for a subquery's column in InQuery; such
        // an operand does not count as a literal.
        const TsqlExpr* expr = nullptr;
        QString sql;
        SType type;
        bool IsLiteral() const { return expr && expr->kind == TsqlExpr::String; }
    };

    using OperandList = QVarLengthArray<Operand*, 4>;

    // The operand points back into the parsed tree, which has to stay alive while it is used; its
    // text may still be rewritten by Reconcile.
    Operand Operate(const TsqlExpr& e)
    {
        Operand o;
        o.expr = &e;
        o.sql = Expr(e, &o.type);
        return o;
    }

    // Text meeting a number converts to the number's type. A literal converts
    // now; one that is no such number, and any other text, converts when the
    // statement runs, so the error names the value there.
    QString NumberSql(const Operand& o, const SType& target)
    {
        const TsqlConvert::Number kind = target.NumberTarget();
        // Digits to keep after the point: the column's own for decimal, 4 for money, and -1 for no
        // rounding.
        const int scale = target == SType::Decimal ? target.scale : (target == SType::Money ? 4 : -1);
        if (o.IsLiteral()) {
            TsqlConvert::NumberValue n;
            if (TsqlConvert::ParseNumber(Value(*o.expr), kind, &n, nullptr)) {
                // A negative value gets brackets so that its sign cannot join an operator written
                // before it; two minus signs in a row would open a comment in SQL.
                if (n.isInteger)
                    return n.i < 0 ? QLatin1Char('(') + QString::number(n.i) + QLatin1Char(')') : QString::number(n.i);
                double d = n.d;
                if (scale >= 0) {
                    // Scales up, rounds half away from zero and scales back: '12.3456' for scale 2
                    // becomes 1234.56, then 1235, then 12.35.
                    const double f = std::pow(10.0, scale);
                    d = std::round(d * f) / f;
                }
                // 17 significant digits are enough to read back the same double.
                const QString text = QString::number(d, 'g', 17);
                return d < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
            }
        }
        // The second argument of qmx_to_int picks the target: none for int, 1 for bit, 2 for
        // bigint. CastTo writes the same forms, so the two have to change together.
        switch (kind) {
        case TsqlConvert::Number::Int:
            return QStringLiteral("qmx_to_int(") + o.sql + QLatin1Char(')');
        case TsqlConvert::Number::BigInt:
            return QStringLiteral("qmx_to_int(") + o.sql + QStringLiteral(", 2)");
        case TsqlConvert::Number::Bit:
            return QStringLiteral("qmx_to_int(") + o.sql + QStringLiteral(", 1)");
        case TsqlConvert::Number::Decimal:
            return QStringLiteral("qmx_to_real(") + o.sql + QStringLiteral(", ") + QString::number(scale) + QLatin1Char(')');
        case TsqlConvert::Number::Money:
            return QStringLiteral("qmx_to_real(") + o.sql + QStringLiteral(", 4, 1)");
        case TsqlConvert::Number::Float:
            break;
        }
        return QStringLiteral("qmx_to_real(") + o.sql + QLatin1Char(')');
    }

    // Brings a value and what it is compared with (=, IN, BETWEEN, CASE x
    // WHEN) to one type as SQL Server's data type precedence does: a date
    // converts the others to dates, else a number converts text to numbers;
    // text against text compares through the server's collation, which is
    // returned to append to the comparison. `legacyDates`: a value of unknown
    // type next to a date-looking literal compares as a date when it holds one
    // (only the value can tell).
    QLatin1String Reconcile(Operand& v, const OperandList& others, bool legacyDates)
    {
        // Rewrites the operands in place, so callers have to put their SQL together after this
        // returns. An empty result means that no collation is needed, as for dates and numbers.
        OperandList all;
        all.append(&v);
        all.append(others.constData(), others.size());
        bool date = false;
        bool oneKind = true; // stored dates of one kind compare as they are
        for (const Operand* o : all) {
            date = date || o->type.IsDate();
            // A literal breaks the match, since its text may be in another form than the stored
            // one.
            oneKind = oneKind && !o->IsLiteral() && o->type.kind == v.type.kind;
        }
        if (date) {
            // Two columns of one date type are both in the stored form, whose text sorts like the
            // dates. Without a function around them SQLite can still use an index.
            if (oneKind)
                return QLatin1String();
            // With a date-time column d, d = '3/4/2024' becomes qmx_datekey("d") = '2024-03-04
            // 00:00:00'. Numeric operands are left as they are.
            for (Operand* o : all) {
                if (o->IsLiteral())
                    o->sql = DateOperand(Value(*o->expr));
                else if (!o->type.IsNumeric())
                    o->sql = DateKey(o->sql);
            }
            return QLatin1String();
        }
        const SType* number = nullptr;
        // The first numeric operand sets the target for the text ones: for an int column, id IN
        // ('5', 7) turns '5' into 5. Operands of unknown type are not converted.
        for (const Operand* o : all)
            if (!number && o->type.IsNumeric())
                number = &o->type;
        if (number) {
            const SType target = *number;
            for (Operand* o : all)
                if (o->type == SType::Text)
                    o->sql = NumberSql(*o, target);
            return QLatin1String();
        }
        // One date-looking literal is enough to treat the whole comparison as dates, and then the
        // remaining operands are wrapped as well, so both sides have the same form. For x of
        // unknown type, x = '2024-03-04' becomes qmx_datekey("x") = '2024-03-04 00:00:00'.
        if (legacyDates && v.type == SType::Unknown) {
            bool dateLiteral = false;
            for (const Operand* o : others)
                dateLiteral = dateLiteral || (o->IsLiteral() && IsDateLiteral(Value(*o->expr)));
            if (dateLiteral) {
                v.sql = DateKey(v.sql);
                for (Operand* o : others)
                    o->sql = o->IsLiteral() && IsDateLiteral(Value(*o->expr)) ? DateLiteralKey(Value(*o->expr)) : DateKey(o->sql);
                return QLatin1String();
            }
        }
        // One case-sensitive operand makes the whole comparison case-sensitive.
        bool caseSensitive = false;
        for (const Operand* o : all)
            caseSensitive = caseSensitive || o->type.caseSensitive;
        // A case-sensitive column still ignores trailing blanks (SQLite's RTRIM).
        return caseSensitive ? QLatin1String(" COLLATE RTRIM") : kTextCollation;
    }

    QString Comparison(const TsqlExpr& e)
    {
        const TsqlExpr& a = *e.args[0];
        const TsqlExpr& b = *e.args[1];
        // [Password] = '...': answered by the service's own function.
        if ((e.op == QLatin1String("=") || e.op == QLatin1String("<>")) && !m_ctx.compareHooks.isEmpty()) {
            // Tries the column on either side, so '...' = [Password] is answered as well. Only a
            // literal or a variable counts as the value; other operators and pairings fall through
            // to the normal path, where a column with an answer hook throws.
            for (int side = 0; side < 2; ++side) {
                const TsqlExpr& col = side == 0 ? a : b;
                const TsqlExpr& val = side == 0 ? b : a;
                if (col.kind != TsqlExpr::Column || (val.kind != TsqlExpr::String && val.kind != TsqlExpr::Variable))
                    continue;
                const auto hook = m_ctx.compareHooks.constFind(col.parts.last().toLower());
                if (hook == m_ctx.compareHooks.constEnd())
                    continue;
                // Goes to ColumnRef directly, since Expr refuses a column that has an answer hook.
                // The function gets the column first and the value second, whichever way round the
                // batch wrote them.
                const QString call = *hook + QLatin1Char('(') + ColumnRef(col) + QStringLiteral(", ") + Expr(val)
                    + QLatin1Char(')');
                return e.op == QLatin1String("=") ? QLatin1Char('(') + call + QLatin1Char(')')
                                                  : QStringLiteral("(NOT ") + call + QLatin1Char(')');
            }
        }
        Operand x = Operate(a);
        Operand y = Operate(b);
        // The side that is not a literal decides what the literal is read as.
        const QLatin1String collation = x.IsLiteral() && !y.IsLiteral() ? Reconcile(y, {&x}, true) : Reconcile(x, {&y}, true);
        // A COLLATE after either operand governs the whole comparison in SQLite, so one at the end
        // is enough: ("Name" = 'butte' COLLATE qmx_text).
        return QLatin1Char('(') + x.sql + QLatin1Char(' ') + e.op + QLatin1Char(' ') + y.sql + collation + QLatin1Char(')');
    }

    QString Between(const TsqlExpr& e)
    {
        Operand v = Operate(*e.args[0]);
        Operand lo = Operate(*e.args[1]);
        Operand hi = Operate(*e.args[2]);
        const QLatin1String collation = Reconcile(v, {&lo, &hi}, true);
        // The collation follows the tested value because BETWEEN stands for two comparisons with
        // it; after the upper bound it would not reach the lower one.
        return QLatin1Char('(') + v.sql + collation + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
            + lo.sql + QStringLiteral(" AND ") + hi.sql + QLatin1Char(')');
    }

    QString InList(const TsqlExpr& e)
    {
        Operand v = Operate(*e.args[0]);
        std::vector<Operand> items;
        items.reserve(e.args.size());
        for (size_t i = 1; i < e.args.size(); ++i)
            items.push_back(Operate(*e.args[i]));
        OperandList others;
        // Pointers are taken once the vector is complete, since growing it would move the
        // operands.
        for (Operand& o : items)
            others.push_back(&o);
        const QLatin1String collation = Reconcile(v, others, false);
        QStringList list;
        for (const Operand& o : items)
            list << o.sql;
        // SQLite compares an IN list by the collation of the left side, so the COLLATE belongs
        // there and not on the items.
        return QLatin1Char('(') + v.sql + collation + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + list.join(QStringLiteral(", ")) + QStringLiteral("))");
    }

    QString InQuery(const TsqlExpr& e)
    {
        Operand v = Operate(*e.args[0]);
        Columns columns;
        const QString query = Query(*e.query, &columns);
        // Has no SQL of its own, and whatever Reconcile writes into it is dropped. The value in
        // front can still change: '5' IN (SELECT id ...) with an int id becomes 5 IN (...).
        Operand member; // the subquery's column: only its type takes part
        member.type = columns.empty() ? SType() : columns[0].second;
        // Dates would need both sides in one form; the subquery's values
        // cannot be rewritten from here, so they compare as they are.
        const bool dates = v.type.IsDate() || member.type.IsDate();
        const QLatin1String collation = dates ? QLatin1String() : Reconcile(v, {&member}, false);
        return QLatin1Char('(') + v.sql + collation + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + query + QStringLiteral("))");
    }

    QString Case(const TsqlExpr& e, SType* st)
    {
        QString sql = QStringLiteral("(CASE");
        std::vector<Operand> whens;
        // args[0] is the tested value, or null for CASE WHEN condition; after it come pairs, WHEN
        // at odd places and THEN at even ones. Five arguments thus mean two branches, at 1/2 and
        // 3/4.
        for (size_t i = 1; i + 1 < e.args.size(); i += 2)
            whens.push_back(Operate(*e.args[i]));
        if (e.args[0]) { // CASE x WHEN a: compares x = a
            Operand v = Operate(*e.args[0]);
            OperandList others;
            for (Operand& o : whens)
                others.push_back(&o);
            sql += QLatin1Char(' ') + v.sql + Reconcile(v, others, false);
        }
        // The type of the branches that are not NULL, when they agree.
        SType result;
        bool first = true;
        // NULL branches are skipped, so CASE WHEN c THEN 1 ELSE NULL END remains an int. The first
        // typed branch sets the type, and each later one is merged with it.
        auto branch = [&](const TsqlExpr& x) {
            SType t;
            const QString text = Expr(x, &t);
            if (x.kind != TsqlExpr::Null) {
                result = first ? t : TsqlTypes::Common(result, t);
                first = false;
            }
            return text;
        };
        // The WHEN operands were translated before the THEN ones, so parameter numbers can be out
        // of order in the text: with one variable in each place, WHEN ?1 THEN ?3 WHEN ?2 THEN ?4.
        for (size_t i = 1, w = 0; i + 1 < e.args.size(); i += 2, ++w)
            sql += QStringLiteral(" WHEN ") + whens[w].sql + QStringLiteral(" THEN ") + branch(*e.args[i + 1]);
        if (e.elseExpr)
            sql += QStringLiteral(" ELSE ") + branch(*e.elseExpr);
        *st = result;
        return sql + QStringLiteral(" END)");
    }

    // CAST / CONVERT to a T-SQL type; style < 0 when none is given; `from` is
    // the value's type.
    QString CastTo(const QString& value, const SType& from, const TsqlType& type, int style, int position, SType* st)
    {
        *st = TsqlTypes::OfType(type);
        switch (Classify(type.name)) {
        case TypeClass::Integer:
            if (type.name == QLatin1String("BIGINT"))
                return QStringLiteral("qmx_to_int(") + value + QStringLiteral(", 2)");
            return QStringLiteral("qmx_to_int(") + value + QLatin1Char(')');
        case TypeClass::Bit:
            return QStringLiteral("qmx_to_int(") + value + QStringLiteral(", 1)");
        case TypeClass::Real:
            // The scale was worked out by OfType and is read back from *st, so the result type has
            // to be set before this switch.
            if ((type.name == QLatin1String("DECIMAL") || type.name == QLatin1String("NUMERIC")))
                return QStringLiteral("qmx_to_real(") + value + QStringLiteral(", ") + QString::number(st->scale)
                    + QLatin1Char(')');
            if (type.name == QLatin1String("MONEY") || type.name == QLatin1String("SMALLMONEY"))
                return QStringLiteral("qmx_to_real(") + value + QStringLiteral(", 4, 1)");
            return QStringLiteral("qmx_to_real(") + value + QLatin1Char(')');
        case TypeClass::Text: {
            // Without a length CAST and CONVERT give 30 characters, as on the server.
            const bool unlimited = type.length == -2 || type.name == QLatin1String("TEXT") || type.name == QLatin1String("NTEXT");
            // A declared length of -2 means no limit, and another negative value that none was
            // given. VARCHAR(10) passes 10, plain VARCHAR 30, and an unlimited type -1.
            const int length = unlimited ? -1 : (type.length < 0 ? 30 : type.length);
            if (style >= 0 && !TsqlFunctions::IsKnownTextStyle(style))
                throw TsqlError::Unsupported(QStringLiteral("CONVERT style %1").arg(style), position);
            // Among the type names of this class a leading N marks the national ones: NVARCHAR,
            // NCHAR and NTEXT.
            const bool national = type.name.startsWith(QLatin1Char('N'));
            const bool fixed = type.name == QLatin1String("CHAR") || type.name == QLatin1String("NCHAR");
            const TsqlConvert::Target target = national ? (fixed ? TsqlConvert::Target::NChar : TsqlConvert::Target::NVarchar)
                                                        : (fixed ? TsqlConvert::Target::Char : TsqlConvert::Target::Varchar);
            const TsqlConvert::Source source = from.TextSource();
            QString sql = QStringLiteral("qmx_to_text(") + value + QStringLiteral(", ") + QString::number(length)
                + QStringLiteral(", ") + (style < 0 ? QStringLiteral("NULL") : QString::number(style));
            // The short form with three arguments stands for an unknown source and a varchar
            // target. In other cases the function is also told the source type, the scale (0
            // unless decimal) and the target, as the run-time value alone does not show them.
            if (source != TsqlConvert::Source::Unknown || target != TsqlConvert::Target::Varchar)
                sql += QStringLiteral(", %1, %2, %3").arg(int(source)).arg(from == SType::Decimal ? from.scale : 0).arg(int(target));
            return sql + QLatin1Char(')');
        }
        case TypeClass::DateTime:
        case TypeClass::Date: {
            // The styles for reading a date are another set than those for writing one, so each
            // direction has its own check.
            if (style >= 0 && !TsqlFunctions::IsKnownParseStyle(style))
                throw TsqlError::Unsupported(QStringLiteral("CONVERT style %1").arg(style), position);
            const QString fn = Classify(type.name) == TypeClass::Date ? QStringLiteral("qmx_to_date(")
                                                                      : QStringLiteral("qmx_to_datetime(");
            return fn + value + (style >= 0 ? QStringLiteral(", ") + QString::number(style) : QString()) + QLatin1Char(')');
        }
        case TypeClass::Unsupported:
            break;
        }
        // Reached just for a type that Classify does not know.
        throw TsqlError::Unsupported(QStringLiteral("conversion to %1").arg(type.name), position);
    }

    // Used for the values of scalar variables: a cast with no style, whose result type is already
    // known from the declaration.
    QString Converted(const TsqlExpr& e, const TsqlType& type)
    {
        SType from, st;
        const QString v = Expr(e, &from);
        return CastTo(v, from, type, -1, e.position, &st);
    }

    // `from` skips leading arguments that are handled apart, such as the date part of DATEDIFF.
    // The argument types are dropped, so this suits functions whose result type is fixed.
    QString Args(const TsqlExpr& e, int from = 0)
    {
        QStringList a;
        for (size_t i = size_t(from); i < e.args.size(); ++i)
            a << Expr(*e.args[i]);
        return a.join(QStringLiteral(", "));
    }

    // Gives the error a position in the batch before any argument is translated, and lets the code
    // after it index e.args freely. The message says "2" for a fixed count and "2 to 3" for a
    // range.
    void ArgCount(const TsqlExpr& e, int minArgs, int maxArgs)
    {
        const int n = int(e.args.size());
        if (n < minArgs || n > maxArgs)
            throw TsqlError(QStringLiteral("function %1 takes %2 arguments, not %3")
                                .arg(e.text)
                                .arg(minArgs == maxArgs ? QString::number(minArgs)
                                                        : QStringLiteral("%1 to %2").arg(minArgs).arg(maxArgs))
                                .arg(n),
                            e.position);
    }

    // The date part is checked while translating, so a wrong one fails before any SQL runs. It is
    // passed on in lower case as a quoted text: DATEADD(Day, ...) gives 'day'.
    QString DatePartArg(const TsqlExpr& e)
    {
        static const QSet<QString> parts = {
            QStringLiteral("year"), QStringLiteral("yy"), QStringLiteral("yyyy"), QStringLiteral("quarter"),
            QStringLiteral("qq"), QStringLiteral("q"), QStringLiteral("month"), QStringLiteral("mm"),
            QStringLiteral("m"), QStringLiteral("dayofyear"), QStringLiteral("dy"), QStringLiteral("y"),
            QStringLiteral("day"), QStringLiteral("dd"), QStringLiteral("d"), QStringLiteral("week"),
            QStringLiteral("wk"), QStringLiteral("ww"), QStringLiteral("weekday"), QStringLiteral("dw"),
            QStringLiteral("w"), QStringLiteral("hour"), QStringLiteral("hh"), QStringLiteral("minute"),
            QStringLiteral("mi"), QStringLiteral("n"), QStringLiteral("second"), QStringLiteral("ss"),
            QStringLiteral("s"), QStringLiteral("millisecond"), QStringLiteral("ms")};
        const TsqlExpr& p = *e.args[0];
        if (p.kind != TsqlExpr::String || !parts.contains(Value(p).toLower()))
            throw TsqlError::Unsupported(QStringLiteral("date part %1 in %2").arg(p.text, e.text), p.position);
        return QuoteString(Value(p).toLower());
    }

    // SUM (minScale 0) and AVG (6) of a type: int stays int, decimal widens
    // to 38 digits, float stays float.
    static SType Aggregated(const SType& t, int minScale)
    {
        switch (t.kind) {
        case SType::Integer:
            // Precision 10 stands for int and 19 for bigint, so a sum of bigints stays bigint and
            // smaller integers give int.
            return SType::Int(t.precision >= 19 ? 19 : 10);
        case SType::Decimal:
            // For decimal(10,2), SUM gives decimal(38,2) and AVG decimal(38,6); a scale above 6 is
            // kept by both.
            return SType::Dec(38, std::max(t.scale, minScale));
        case SType::Float:
        case SType::Real:
            return SType::Float;
        case SType::Money:
            return SType::Money;
        default:
            return SType::Number;
        }
    }

    // Function names are compared exactly, so they have to arrive in upper case. Each branch
    // checks its argument count, sets the result type and writes the SQLite call.
    QString Function(const TsqlExpr& e, SType* st)
    {
        const QString& f = e.text;
        *st = SType::Unknown;
        QString over;
        // Translated before the function's arguments, so variables inside OVER get the lower
        // parameter numbers. overOrder and overOrderDesc run in parallel, one direction for each
        // term.
        if (e.hasOver) {
            QStringList parts;
            if (!e.partitionBy.empty()) {
                QStringList p;
                for (const auto& x : e.partitionBy)
                    p << Grouped(*x);
                parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
            }
            if (!e.overOrder.empty()) {
                QStringList o;
                for (size_t i = 0; i < e.overOrder.size(); ++i)
                    o << Grouped(*e.overOrder[i]) + (e.overOrderDesc[i] ? QStringLiteral(" DESC") : QString());
                parts << QStringLiteral("ORDER BY ") + o.join(QStringLiteral(", "));
            }
            over = QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
        static const QSet<QString> windowOnly = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),
                                                QStringLiteral("DENSE_RANK")};
        if (windowOnly.contains(f)) {
            // Without an ORDER BY the row numbers would follow no defined order, so that is
            // refused here instead of being left to SQLite, which would accept it.
            if (!e.hasOver || e.overOrder.empty())
                throw TsqlError(QStringLiteral("%1 needs OVER (ORDER BY ...)").arg(f), e.position);
            ArgCount(e, 0, 0);
            *st = SType::Int(19); // bigint
            return f.toLower() + QStringLiteral("()") + over;
        }
        if (e.hasOver && f != QLatin1String("COUNT") && f != QLatin1String("SUM") && f != QLatin1String("MIN")
            && f != QLatin1String("MAX"))
            throw TsqlError::Unsupported(QStringLiteral("%1 ... OVER").arg(f), e.position);
        if (e.distinct && f != QLatin1String("COUNT") && f != QLatin1String("SUM") && f != QLatin1String("AVG")
            && f != QLatin1String("MIN") && f != QLatin1String("MAX"))
            throw TsqlError::Unsupported(QStringLiteral("DISTINCT in %1").arg(f), e.position);

        if (f == QLatin1String("COUNT") || f == QLatin1String("COUNT_BIG")) {
            ArgCount(e, 1, 1);
            *st = SType::Int(f == QLatin1String("COUNT") ? 10 : 19);
            // COUNT(DISTINCT x) counts the values GROUP BY x would make.
            const QString a = e.distinct && e.args[0]->kind != TsqlExpr::Star ? Grouped(*e.args[0]) : Args(e);
            return QStringLiteral("count(") + distinct + a + QLatin1Char(')') + over;
        }
        if (f == QLatin1String("SUM") || f == QLatin1String("MIN") || f == QLatin1String("MAX")) {
            ArgCount(e, 1, 1);
            if (e.args[0]->kind == TsqlExpr::Star)
                Unexpected(e);
            // MIN and MAX return one of the values, so they keep the argument's type; SUM widens
            // it through Aggregated.
            SType inner;
            const QString a = Expr(*e.args[0], &inner);
            *st = f == QLatin1String("SUM") ? Aggregated(inner, 0) : inner;
            return f.toLower() + QLatin1Char('(') + distinct + a + QLatin1Char(')') + over;
        }
        if (f == QLatin1String("AVG")) {
            ArgCount(e, 1, 1);
            SType inner;
            const QString a = Expr(*e.args[0], &inner);
            *st = Aggregated(inner, 6);
            return QStringLiteral("qmx_avg(") + distinct + a + QLatin1Char(')');
        }
        if (f == QLatin1String("ISNULL") || f == QLatin1String("COALESCE") || f == QLatin1String("NULLIF")) {
            ArgCount(e, 2, f == QLatin1String("COALESCE") ? 64 : 2);
            // ISNULL and NULLIF have the first argument's type, COALESCE the
            // one its arguments share.
            QStringList a;
            // A literal NULL has no type and is passed over, so ISNULL(NULL, 5) is an int. Should
            // the arguments all be NULL, the type stays unknown.
            bool first = true;
            for (const auto& arg : e.args) {
                SType t;
                a << Expr(*arg, &t);
                if (arg->kind == TsqlExpr::Null)
                    continue;
                *st = first ? t : (f == QLatin1String("COALESCE") ? TsqlTypes::Common(*st, t) : *st);
                first = false;
            }
            return (f == QLatin1String("NULLIF") ? QStringLiteral("nullif(") : QStringLiteral("coalesce("))
                + a.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // For 'ab  ' the result is 2, as rtrim with one argument removes the blanks at the end
        // before length counts.
        if (f == QLatin1String("LEN")) {
            ArgCount(e, 1, 1);
            *st = SType::Int();
            // LEN ignores trailing blanks.
            return QStringLiteral("length(rtrim(") + Args(e) + QStringLiteral("))");
        }
        // SQLite's own upper() and lower() change ASCII letters and leave others as they are, so
        // the qmx_ versions are called.
        if (f == QLatin1String("UPPER") || f == QLatin1String("LOWER")) {
            ArgCount(e, 1, 1);
            *st = SType::Text;
            return QStringLiteral("qmx_") + f.toLower() + QLatin1Char('(') + Args(e) + QLatin1Char(')');
        }
        // The second argument lists the characters to strip, here the blank alone; tabs and line
        // ends stay.
        if (f == QLatin1String("LTRIM") || f == QLatin1String("RTRIM") || f == QLatin1String("TRIM")) {
            ArgCount(e, 1, 1);
            *st = SType::Text;
            return f.toLower() + QLatin1Char('(') + Args(e) + QStringLiteral(", ' ')");
        }
        if (f == QLatin1String("SUBSTRING")) {
            ArgCount(e, 3, 3);
            *st = SType::Text;
            return QStringLiteral("qmx_substring(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("LEFT") || f == QLatin1String("RIGHT")) {
            ArgCount(e, 2, 2);
            *st = SType::Text;
            return QStringLiteral("qmx_") + f.toLower() + QLatin1Char('(') + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("REPLACE")) {
            ArgCount(e, 3, 3);
            *st = SType::Text;
            return QStringLiteral("qmx_replace(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("CHARINDEX")) {
            ArgCount(e, 2, 3);
            *st = SType::Int();
            return QStringLiteral("qmx_charindex(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("CONCAT")) {
            ArgCount(e, 2, 254);
            *st = SType::Text;
            // Numbers join as their type writes them as text.
            QStringList a;
            for (const auto& arg : e.args) {
                SType t;
                const QString v = Expr(*arg, &t);
                if (t == SType::Decimal || t == SType::Money || t == SType::Real)
                    a << CastTo(v, t, TsqlType{QStringLiteral("VARCHAR"), -2, -1}, -1, arg->position, &t);
                else
                    a << v;
            }
            return QStringLiteral("qmx_concat(") + a.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (f == QLatin1String("ABS") || f == QLatin1String("FLOOR") || f == QLatin1String("CEILING")
            || f == QLatin1String("ROUND")) {
            ArgCount(e, f == QLatin1String("ROUND") ? 2 : 1, f == QLatin1String("ROUND") ? 2 : 1);
            // These keep the argument's type (FLOOR and CEILING of a decimal: scale 0).
            SType inner;
            QString a = Expr(*e.args[0], &inner);
            *st = inner.IsNumeric() ? inner : SType(SType::Number);
            if (inner == SType::Decimal && f != QLatin1String("ABS") && f != QLatin1String("ROUND"))
                *st = SType::Dec(inner.precision, 0);
            // The number of digits is translated after the value and does not affect the result
            // type.
            if (f == QLatin1String("ROUND"))
                a += QStringLiteral(", ") + Expr(*e.args[1]);
            const QString name = f == QLatin1String("CEILING") ? QStringLiteral("ceil") : f.toLower();
            return name + QLatin1Char('(') + a + QLatin1Char(')');
        }
        // These go out under SQLite's own names, as floor, ceil and pow do. SQLite offers them
        // when it is built with its math functions.
        if (f == QLatin1String("SQRT") || f == QLatin1String("EXP") || f == QLatin1String("LOG10")) {
            ArgCount(e, 1, 1);
            *st = SType::Float;
            return f.toLower() + QLatin1Char('(') + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("POWER")) {
            ArgCount(e, 2, 2);
            *st = SType::Float;
            return QStringLiteral("pow(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("GETDATE") || f == QLatin1String("SYSDATETIME") || f == QLatin1String("CURRENT_TIMESTAMP")) {
            ArgCount(e, 0, 0);
            *st = SType::DateTime;
            return QStringLiteral("qmx_getdate()");
        }
        if (f == QLatin1String("GETUTCDATE") || f == QLatin1String("SYSUTCDATETIME")) {
            ArgCount(e, 0, 0);
            *st = SType::DateTime;
            return QStringLiteral("qmx_getutcdate()");
        }
        if (f == QLatin1String("DATEADD")) {
            ArgCount(e, 3, 3);
            SType date;
            // The date is translated first because the result type depends on it, and its
            // variables are therefore numbered first: DATEADD(day, @n, @d) becomes
            // qmx_dateadd('day', ?2, ?1).
            const QString d = Expr(*e.args[2], &date);
            *st = date == SType::Date ? SType::Date : SType::DateTime; // the date's type; text reads as a date-time
            return QStringLiteral("qmx_dateadd(") + DatePartArg(e) + QStringLiteral(", ") + Expr(*e.args[1])
                + QStringLiteral(", ") + d + QLatin1Char(')');
        }
        if (f == QLatin1String("DATEDIFF")) {
            ArgCount(e, 3, 3);
            *st = SType::Int();
            return QStringLiteral("qmx_datediff(") + DatePartArg(e) + QStringLiteral(", ") + Args(e, 1) + QLatin1Char(')');
        }
        if (f == QLatin1String("DATEPART")) {
            ArgCount(e, 2, 2);
            *st = SType::Int();
            return QStringLiteral("qmx_datepart(") + DatePartArg(e) + QStringLiteral(", ") + Args(e, 1) + QLatin1Char(')');
        }
        // The function name doubles as the date part: YEAR(x) becomes qmx_datepart('year', x).
        if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
            ArgCount(e, 1, 1);
            *st = SType::Int();
            return QStringLiteral("qmx_datepart('") + f.toLower() + QStringLiteral("', ") + Args(e) + QLatin1Char(')');
        }
        // A function that is not handled above is refused, even if SQLite has one of that name,
        // since its rules or result type could differ from the server's.
        throw TsqlError::Unsupported(QStringLiteral("function %1").arg(f), e.position);
    }

    [[noreturn]] void Unexpected(const TsqlExpr& e)
    {
        throw TsqlError(QStringLiteral("unexpected * in %1").arg(e.text), e.position);
    }

    // The way into expression translation for all nested expressions. It clears the collation flag
    // that a type may have inherited: MIN(Name) takes the type of Name, but ORDER BY MIN(Name)
    // still needs its COLLATE written out.
    QString Expr(const TsqlExpr& e, SType* st)
    {
        QString sql = ExprText(e, st);
        if (e.kind != TsqlExpr::Column)
            st->collated = false; // only a column reference carries its column's collation
        return sql;
    }

    // Picks the translation by kind of expression. The type starts as unknown, so a case sets it
    // just when it can tell. Compound results come back in brackets, so they can be placed inside
    // any other expression without regard to operator precedence.
    QString ExprText(const TsqlExpr& e, SType* st)
    {
        *st = SType::Unknown;
        switch (e.kind) {
        case TsqlExpr::Null:
            return QStringLiteral("NULL");
        case TsqlExpr::Number:
            *st = TsqlTypes::OfLiteral(e.text); // part of the literal's kind, as the caller knows
            return Marked(e) ? Marker(e) : e.text;
        case TsqlExpr::String:
            *st = SType::Text;
            // The type is known even if the text is replaced by a marker, so conversions around it
            // are chosen the same way in both cases.
            return Marked(e) ? Marker(e) : QuoteString(e.text);
        case TsqlExpr::Column:
            // Comparison and Core write the permitted uses through ColumnRef without coming here,
            // so a protected column that does arrive is in a place where its stored value would
            // leak into another expression.
            if (m_ctx.answerHooks.contains(e.parts.last().toLower()))
                throw TsqlError(QStringLiteral("column %1 may only be compared with a value or selected as it is")
                                    .arg(e.parts.last()),
                                e.position);
            return ColumnRef(e, st);
        case TsqlExpr::Star:
            return QStringLiteral("*");
        case TsqlExpr::Variable:
            return Param(e.text, e.position, st);
        case TsqlExpr::Unary: {
            SType inner;
            const QString a = Expr(*e.args[0], &inner);
            if (e.op == QLatin1String("NOT"))
                return QStringLiteral("(NOT ") + a + QLatin1Char(')');
            *st = inner.IsNumeric() ? inner : SType();
            // The brackets keep signs apart: minus minus 5 becomes (-(-5)), whereas --5 would
            // start a comment.
            return QLatin1Char('(') + e.op + a + QLatin1Char(')');
        }
        case TsqlExpr::Binary: {
            const QString& op = e.op;
            if (op == QLatin1String("AND") || op == QLatin1String("OR"))
                return QLatin1Char('(') + Expr(*e.args[0]) + QLatin1Char(' ') + op + QLatin1Char(' ') + Expr(*e.args[1])
                    + QLatin1Char(')');
            if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
                || op == QLatin1String("<=") || op == QLatin1String(">="))
                return Comparison(e);
            // Both operands are needed with their types before the operator is written, since +
            // may mean addition or joining text.
            Operand a = Operate(*e.args[0]);
            Operand b = Operate(*e.args[1]);
            if (op == QLatin1String("+")) {
                if (a.type == SType::Text && b.type == SType::Text) {
                    *st = SType::Text;
                    return QLatin1Char('(') + a.sql + QStringLiteral(" || ") + b.sql + QLatin1Char(')');
                }
                *st = TsqlTypes::Arithmetic(op, a.type, b.type);
                // With two numbers SQLite's own + gives the sum, so the run-time check of qmx_add
                // is saved.
                if (a.type.IsNumeric() && b.type.IsNumeric())
                    return QLatin1Char('(') + a.sql + QStringLiteral(" + ") + b.sql + QLatin1Char(')');
                // Only the values know whether this adds or concatenates.
                return QStringLiteral("qmx_add(") + a.sql + QStringLiteral(", ") + b.sql + QLatin1Char(')');
            }
            if (op == QLatin1String("%"))
                throw TsqlError::Unsupported(QStringLiteral("operator %"), e.position);
            // Text in arithmetic converts to the other operand's number, or fails.
            if (a.type.IsNumeric() && b.type == SType::Text)
                b.sql = NumberSql(b, a.type);
            else if (b.type.IsNumeric() && a.type == SType::Text)
                a.sql = NumberSql(a, b.type);
            // Bit operations on two numbers give an integer as wide as the wider operand; if
            // either type is unknown, so is the result.
            if (op == QLatin1String("&") || op == QLatin1String("|") || op == QLatin1String("^"))
                *st = a.type.IsNumeric() && b.type.IsNumeric() ? SType::Int(std::max(a.type.precision, b.type.precision))
                                                               : SType();
            else
                *st = TsqlTypes::Arithmetic(op, a.type, b.type);
            // SQLite has no ^ for exclusive or, so it is built from the two operators it has: 6 ^
            // 3 is (6 | 3) - (6 & 3) = 7 - 2 = 5. Each operand appears twice, which works with
            // variables because ?N may be repeated.
            if (op == QLatin1String("^"))
                return QStringLiteral("((") + a.sql + QStringLiteral(" | ") + b.sql + QStringLiteral(") - (") + a.sql
                    + QStringLiteral(" & ") + b.sql + QStringLiteral("))");
            return QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql + QLatin1Char(')');
        }
        case TsqlExpr::Function:
            return Function(e, st);
        case TsqlExpr::Cast: {
            SType inner;
            const QString v = Expr(*e.args[0], &inner);
            return CastTo(v, inner, e.type, -1, e.position, st);
        }
        case TsqlExpr::Convert: {
            int style = -1;
            if (e.args.size() > 1) {
                // The style has to be a bare number, because it picks the form of the call and is
                // checked against the known styles. It is read through Value, which pins it.
                const TsqlExpr& s = *e.args[1];
                bool ok = false;
                style = s.kind == TsqlExpr::Number ? Value(s).toInt(&ok) : -1;
                if (!ok)
                    throw TsqlError::Unsupported(QStringLiteral("CONVERT style that is not a number"), s.position);
            }
            SType inner;
            const QString v = Expr(*e.args[0], &inner);
            return CastTo(v, inner, e.type, style, e.position, st);
        }
        case TsqlExpr::Case:
            return Case(e, st);
        case TsqlExpr::Subquery: {
            Columns columns;
            const QString sql = QLatin1Char('(') + Query(*e.query, &columns) + QLatin1Char(')');
            // A subquery used as a value has the type of its first column, so comparisons with it
            // convert as they would with that column.
            if (!columns.empty())
                *st = columns[0].second;
            return sql;
        }
        case TsqlExpr::Exists:
            return QStringLiteral("(EXISTS (") + Query(*e.query) + QStringLiteral("))");
        case TsqlExpr::InList:
            return InList(e);
        case TsqlExpr::InQuery:
            return InQuery(e);
        case TsqlExpr::Between:
            return Between(e);
        case TsqlExpr::Like: {
            const TsqlExpr& pattern = *e.args[1];
            // The server's LIKE knows [a-z] classes; SQLite's does not.
            if (pattern.kind != TsqlExpr::String)
                throw TsqlError::Unsupported(QStringLiteral("LIKE with a pattern that is not a literal"), pattern.position);
            if (Value(pattern).contains(QLatin1Char('[')))
                throw TsqlError::Unsupported(QStringLiteral("LIKE character class [...]"), pattern.position);
            // The wildcards % and _ mean the same in both dialects, so the pattern passes
            // unchanged. SQLite's LIKE ignores case for ASCII letters by default.
            QString sql = QLatin1Char('(') + Expr(*e.args[0]) + (e.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
                + Expr(pattern);
            if (e.args.size() > 2)
                sql += QStringLiteral(" ESCAPE ") + Expr(*e.args[2]);
            return sql + QLatin1Char(')');
        }
        case TsqlExpr::IsNull:
            return QLatin1Char('(') + Expr(*e.args[0]) + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        }
        throw TsqlError(QStringLiteral("unknown expression"), e.position);
    }

    // A literal's value as a decision reads it: that literal shapes the translation.
    const QString& Value(const TsqlExpr& e)
    {
        // Any choice that depends on a literal's text has to read it through here and not from
        // e.text. Otherwise the literal would look free to vary although the SQL was made for this
        // one value.
        if (m_literals)
            m_literals->Pin(e.literal);
        return e.text;
    }

    bool Marked(const TsqlExpr& e) const
    {
        // Without a literal list nothing is marked and values are written out. The upper limit
        // matches the loop in Translate that pins the literals beyond it.
        return m_literals && e.literal >= 0 && e.literal < TsqlGenerator::MaxMarkedLiterals;
    }

    static QString Marker(const TsqlExpr& e)
    {
        // The marker is one character, LiteralMarker plus the literal's index, so the index can be
        // read back from the SQL text.
        return QString(QChar(char16_t(TsqlGenerator::LiteralMarker + e.literal)));
    }

    TsqlLiterals* m_literals = nullptr;
    // A reference and not a copy; Translate keeps the context alive for the whole run.
    const TsqlGenerator::Context& m_ctx;
    // The attached name of the default database, empty when none is chosen. TableName uses it for
    // names of one or two parts.
    QString m_db;
    QHash<QString, Variable> m_vars;
    std::vector<QHash<QString, Columns>> m_ctes; // lower-case name -> its columns
    // The last entry is the innermost query level. LookupColumn walks from there outward, which is
    // how a correlated subquery finds the columns of the query around it.
    std::vector<Frame> m_frames;
    QStringList* m_params = nullptr;
    TsqlProgram m_program;
    int m_depth = 0;
    bool m_result = false; // translating a SELECT statement's own query
    bool m_firstCore = true;
    std::vector<bool> m_topTypes;
};

} // namespace

// For reading the program as one text. Steps without SQL, such as a DECLARE with no value, are
// left out, so the number of parts can be lower than the number of steps.
QString TsqlProgram::Text() const
{
    QStringList parts;
    for (const TsqlStep& s : steps)
        if (!s.sql.isEmpty())
            parts << s.sql;
    return parts.join(QStringLiteral(";\n"));
}

// Parses the whole batch before generating, so a syntax error anywhere stops it before any name is
// looked up. Errors leave as TsqlError. `literals` may be null, in which case the literals are
// written into the SQL as they are.
TsqlProgram TsqlGenerator::Translate(const QString& tsql, const Context& context, TsqlLiterals* literals)
{
    const std::vector<TsqlStatementPtr> statements = TsqlParser::ParseBatch(tsql, literals);
    Generator g(context, literals);
    // Literals past the markers are written out: each then decides the translation.
    if (literals)
        for (size_t i = MaxMarkedLiterals; i < literals->pinned.size(); ++i)
            literals->pinned[i] = true;
    return g.Run(statements);
}
