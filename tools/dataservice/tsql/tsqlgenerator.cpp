#include "tsqlgenerator.h"

#include "tsqlerror.h"
#include "tsqlfunctions.h"
#include "tsqlparser.h"

#include <QSet>

namespace {

enum class SType { Unknown, Text, Number };

QString QuoteName(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString QuoteString(const QString& value)
{
    QString s = value;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

enum class TypeClass { Integer, Bit, Real, Text, DateTime, Date, Unsupported };

TypeClass Classify(const QString& type)
{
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
    if (!text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('-')))
        return false;
    TsqlDateTime dt;
    return TsqlFunctions::ParseDateTime(text, &dt);
}

QString DateLiteralKey(const QString& text)
{
    TsqlDateTime dt;
    TsqlFunctions::ParseDateTime(text, &dt);
    return QuoteString(TsqlFunctions::ToStored(dt));
}

struct Variable
{
    bool isTable = false;
    TsqlType type;
    QHash<QString, TypeClass> columns; // table variables: lower-case column -> class
    QStringList columnOrder;
};

class Generator
{
public:
    explicit Generator(const TsqlGenerator::Context& ctx) : m_ctx(ctx), m_db(ctx.defaultDatabase) {}

    TsqlProgram Run(const std::vector<TsqlStatementPtr>& statements)
    {
        for (const auto& s : statements)
            Statement(*s);
        return std::move(m_program);
    }

private:
    // ------------------------------------------------------------ statements
    void Statement(const TsqlStatement& s)
    {
        TsqlStep step;
        m_params = &step.params;
        switch (s.kind) {
        case TsqlStatement::Use: {
            m_db = Database(s.database, s.position);
            return;
        }
        case TsqlStatement::Select:
            step.kind = TsqlStep::Rows;
            m_topTypes.clear();
            m_result = true;
            step.sql = Query(*s.query);
            m_result = false;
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
            if (s.value)
                step.sql = QStringLiteral("SELECT ") + Converted(*s.value, s.type);
            Variable v;
            v.type = s.type;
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
            step.sql = QStringLiteral("SELECT ") + Converted(*s.value, it->type);
            break;
        }
        }
        m_params = nullptr;
        m_program.steps.push_back(std::move(step));
    }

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
            case TypeClass::DateTime:
                decl = QStringLiteral("DATETIME");
                break;
            case TypeClass::Date:
                decl = QStringLiteral("DATE");
                break;
            case TypeClass::Unsupported:
                throw TsqlError::Unsupported(QStringLiteral("column type %1").arg(c.type.name), s.position);
            }
            if (v.columns.contains(c.name.toLower()))
                throw TsqlError(QStringLiteral("column %1 is declared twice").arg(c.name), s.position);
            v.columns.insert(c.name.toLower(), tc);
            v.columnOrder << c.name.toLower();
            cols << QuoteName(c.name) + QLatin1Char(' ') + decl + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
        }
        m_vars.insert(key, v);
        m_program.tableVariables << QuoteName(key);
        return QStringLiteral("CREATE TEMP TABLE ") + QuoteName(key) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
            + QLatin1Char(')');
    }

    struct Target
    {
        QString sql;      // qualified name
        bool isVariable = false;
        QString database; // attached name
        QString table;
        const Variable* variable = nullptr;
    };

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
            out.sql = QStringLiteral("temp.") + QuoteName(key);
            return out;
        }
        QString db;
        QString table;
        TableName(t, &db, &table);
        out.database = db;
        out.table = table;
        out.sql = QuoteName(db) + QLatin1Char('.') + QuoteName(table);
        m_program.writes.push_back({db, table, QLatin1String(kind)});
        return out;
    }

    TypeClass TargetColumnClass(const Target& t, const QString& column)
    {
        if (t.isVariable) {
            const auto it = t.variable->columns.constFind(column.toLower());
            if (it == t.variable->columns.constEnd())
                throw TsqlError(QStringLiteral("table variable has no column %1").arg(column));
            return *it;
        }
        if (!m_ctx.columnType)
            return TypeClass::Unsupported;
        const QString type = m_ctx.columnType(t.database, t.table, column);
        return Classify(type);
    }

    // A value written into a date-time column is stored in the one stored form.
    QString WriteValue(const TsqlExpr& e, TypeClass column)
    {
        SType st;
        const QString v = Expr(e, &st);
        if (e.kind == TsqlExpr::Null)
            return v;
        if (column == TypeClass::DateTime)
            return QStringLiteral("qmx_to_datetime(") + v + QLatin1Char(')');
        if (column == TypeClass::Date)
            return QStringLiteral("qmx_to_date(") + v + QLatin1Char(')');
        return v;
    }

    QString Insert(const TsqlStatement& s)
    {
        Target target = ResolveTarget(*s.target, "INSERT");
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
        if (s.query)
            return sql + QLatin1Char(' ') + Query(*s.query);
        QStringList rows;
        for (const auto& row : s.insertRows) {
            if (!columns.isEmpty() && int(row.size()) != columns.size())
                throw TsqlError(QStringLiteral("INSERT has %1 values for %2 columns").arg(row.size()).arg(columns.size()),
                                s.position);
            QStringList values;
            for (size_t i = 0; i < row.size(); ++i) {
                const TypeClass tc = columns.isEmpty() ? TypeClass::Unsupported : TargetColumnClass(target, columns[int(i)]);
                values << WriteValue(*row[i], tc);
            }
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    }

    QString Update(const TsqlStatement& s)
    {
        Target target = ResolveTarget(*s.target, "UPDATE");
        QStringList sets;
        for (const TsqlAssignment& a : s.assignments) {
            const QString column = a.column.last();
            sets << QuoteName(column) + QStringLiteral(" = ") + WriteValue(*a.value, TargetColumnClass(target, column));
        }
        QString sql = QStringLiteral("UPDATE ") + target.sql + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (s.where)
            sql += QStringLiteral(" WHERE ") + Expr(*s.where);
        return sql;
    }

    QString Delete(const TsqlStatement& s)
    {
        Target target = ResolveTarget(*s.target, "DELETE");
        QString sql = QStringLiteral("DELETE FROM ") + target.sql;
        if (s.where)
            sql += QStringLiteral(" WHERE ") + Expr(*s.where);
        return sql;
    }

    // ------------------------------------------------------------ names
    QString Database(const QString& name, int position) const
    {
        const auto it = m_ctx.databases.constFind(name.toLower());
        if (it == m_ctx.databases.constEnd())
            throw TsqlError(QStringLiteral("unknown database %1").arg(name), position);
        return *it;
    }

    void CheckSchema(const QString& schema, int position) const
    {
        if (!schema.isEmpty() && schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            throw TsqlError::Unsupported(QStringLiteral("schema %1").arg(schema), position);
    }

    void TableName(const TsqlTableRef& t, QString* db, QString* table) const
    {
        const QStringList& p = t.nameParts;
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

    bool IsCte(const QString& name) const
    {
        const QString key = name.toLower();
        for (auto it = m_ctes.rbegin(); it != m_ctes.rend(); ++it)
            if (it->contains(key))
                return true;
        return false;
    }

    QString TableRef(const TsqlTableRef& t)
    {
        switch (t.kind) {
        case TsqlTableRef::Join: {
            QString sql = TableRef(*t.left) + QLatin1Char(' ') + t.joinKind + QStringLiteral(" JOIN ") + TableRef(*t.right);
            if (t.on)
                sql += QStringLiteral(" ON ") + Expr(*t.on);
            return sql;
        }
        case TsqlTableRef::Derived:
            return QLatin1Char('(') + Query(*t.derived) + QStringLiteral(") AS ") + QuoteName(t.alias);
        case TsqlTableRef::TableVariable: {
            const QString key = t.variable.toLower();
            const auto it = m_vars.constFind(key);
            if (it == m_vars.constEnd() || !it->isTable)
                throw TsqlError(QStringLiteral("table variable %1 is not declared").arg(t.variable), t.position);
            // Named like the variable, so [@t].col finds it without an alias.
            return QStringLiteral("temp.") + QuoteName(key)
                + (t.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(t.alias));
        }
        case TsqlTableRef::Table:
            break;
        }
        QString sql;
        if (t.nameParts.size() == 1 && IsCte(t.nameParts[0])) {
            sql = QuoteName(t.nameParts[0]);
        } else {
            QString db, table;
            TableName(t, &db, &table);
            sql = QuoteName(db) + QLatin1Char('.') + QuoteName(table);
        }
        if (!t.alias.isEmpty())
            sql += QStringLiteral(" AS ") + QuoteName(t.alias);
        return sql;
    }

    QString ColumnRef(const TsqlExpr& e)
    {
        QStringList p = e.parts;
        // db.dbo.table.column and dbo.table.column name the table fully.
        if (p.size() == 4) {
            CheckSchema(p[1], e.position);
            p = QStringList{Database(p[0], e.position), p[2], p[3]};
        } else if (p.size() == 3) {
            CheckSchema(p[0], e.position);
            p.removeFirst();
        } else if (p.size() > 4) {
            throw TsqlError::Unsupported(QStringLiteral("name %1").arg(e.parts.join('.')), e.position);
        }
        QStringList quoted;
        for (const QString& part : p)
            quoted << (part == QLatin1String("*") ? part : QuoteName(part));
        return quoted.join(QLatin1Char('.'));
    }

    // ------------------------------------------------------------ queries
    QString Query(const TsqlQuery& q)
    {
        ++m_depth;
        QString sql = QueryText(q);
        --m_depth;
        return sql;
    }

    QString QueryText(const TsqlQuery& q)
    {
        QString sql;
        const bool scoped = !q.ctes.empty();
        if (scoped) {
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
                parts << head + QStringLiteral(" AS (") + Query(*cte.query) + QLatin1Char(')');
                m_ctes.back().insert(cte.name.toLower());
            }
            sql = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + QLatin1Char(' ');
        }
        const bool compound = q.cores.size() > 1;
        for (size_t i = 0; i < q.cores.size(); ++i) {
            if (i > 0)
                sql += QLatin1Char(' ') + q.setOps[int(i - 1)] + QLatin1Char(' ');
            const TsqlSelectCore& core = q.cores[i];
            m_firstCore = i == 0;
            if (compound && core.top)
                sql += QStringLiteral("SELECT * FROM (") + Core(core) + QStringLiteral(" LIMIT ") + Expr(*core.top)
                    + QLatin1Char(')');
            else
                sql += Core(core);
        }
        if (!q.orderBy.empty()) {
            QStringList items;
            for (const TsqlOrderItem& o : q.orderBy)
                items << Expr(*o.expr) + (o.desc ? QStringLiteral(" DESC") : QString());
            sql += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
        }
        if (!compound && q.cores[0].top)
            sql += QStringLiteral(" LIMIT ") + Expr(*q.cores[0].top);
        if (scoped)
            m_ctes.pop_back();
        return sql;
    }

    QString Core(const TsqlSelectCore& c)
    {
        const bool top = m_depth == 1 && m_firstCore; // before nested queries move the flag
        QString sql = QStringLiteral("SELECT ");
        if (c.distinct)
            sql += QStringLiteral("DISTINCT ");
        // FROM first: the select list may name CTEs only through it, and an
        // unknown database should be reported before anything else.
        QString from;
        if (!c.from.empty()) {
            QStringList refs;
            for (const auto& t : c.from)
                refs << TableRef(*t);
            from = QStringLiteral(" FROM ") + refs.join(QStringLiteral(", "));
        }
        QStringList items;
        std::vector<bool> types;
        // The result of the batch itself (not a CTE, subquery or INSERT's
        // source): where a protected column may be selected as it is.
        const bool result = m_result && m_depth == 1;
        for (const TsqlSelectItem& item : c.items) {
            SType t;
            const QString answer = result && item.expr->kind == TsqlExpr::Column
                ? m_ctx.answerHooks.value(item.expr->parts.last().toLower())
                : QString();
            const QString value = answer.isEmpty()
                ? Expr(*item.expr, &t)
                : answer + QLatin1Char('(') + ColumnRef(*item.expr) + QLatin1Char(')');
            items << value + (item.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(item.alias));
            types.push_back(t == SType::Text);
        }
        if (top)
            m_topTypes = types;
        sql += items.join(QStringLiteral(", ")) + from;
        if (c.where)
            sql += QStringLiteral(" WHERE ") + Expr(*c.where);
        if (!c.groupBy.empty()) {
            QStringList groups;
            for (const auto& g : c.groupBy)
                groups << Expr(*g);
            sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        }
        if (c.having)
            sql += QStringLiteral(" HAVING ") + Expr(*c.having);
        return sql;
    }

    // ------------------------------------------------------------ expressions
    QString Expr(const TsqlExpr& e)
    {
        SType t;
        return Expr(e, &t);
    }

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
        switch (Classify(it->type.name)) {
        case TypeClass::Integer:
        case TypeClass::Bit:
        case TypeClass::Real:
            *type = SType::Number;
            break;
        case TypeClass::Text:
            *type = SType::Text;
            break;
        default:
            *type = SType::Unknown;
        }
        m_params->append(key);
        return QLatin1Char('?') + QString::number(m_params->size());
    }

    QString Comparison(const TsqlExpr& e)
    {
        const TsqlExpr& a = *e.args[0];
        const TsqlExpr& b = *e.args[1];
        // [Password] = '...': answered by the service's own function.
        if ((e.op == QLatin1String("=") || e.op == QLatin1String("<>")) && !m_ctx.compareHooks.isEmpty()) {
            for (int side = 0; side < 2; ++side) {
                const TsqlExpr& col = side == 0 ? a : b;
                const TsqlExpr& val = side == 0 ? b : a;
                if (col.kind != TsqlExpr::Column || (val.kind != TsqlExpr::String && val.kind != TsqlExpr::Variable))
                    continue;
                const auto hook = m_ctx.compareHooks.constFind(col.parts.last().toLower());
                if (hook == m_ctx.compareHooks.constEnd())
                    continue;
                const QString call = *hook + QLatin1Char('(') + ColumnRef(col) + QStringLiteral(", ") + Expr(val)
                    + QLatin1Char(')');
                return e.op == QLatin1String("=") ? QLatin1Char('(') + call + QLatin1Char(')')
                                                  : QStringLiteral("(NOT ") + call + QLatin1Char(')');
            }
        }
        // 'MM/dd/yyyy' against a stored date-time compares as dates.
        const bool aDate = a.kind == TsqlExpr::String && b.kind != TsqlExpr::String && IsDateLiteral(a.text);
        const bool bDate = b.kind == TsqlExpr::String && a.kind != TsqlExpr::String && IsDateLiteral(b.text);
        QString left, right;
        if (aDate) {
            left = DateLiteralKey(a.text);
            right = QStringLiteral("qmx_datekey(") + Expr(b) + QLatin1Char(')');
        } else if (bDate) {
            left = QStringLiteral("qmx_datekey(") + Expr(a) + QLatin1Char(')');
            right = DateLiteralKey(b.text);
        } else {
            left = Expr(a);
            right = Expr(b);
        }
        return QLatin1Char('(') + left + QLatin1Char(' ') + e.op + QLatin1Char(' ') + right + QLatin1Char(')');
    }

    QString Between(const TsqlExpr& e)
    {
        const TsqlExpr& v = *e.args[0];
        const TsqlExpr& lo = *e.args[1];
        const TsqlExpr& hi = *e.args[2];
        const bool dates = v.kind != TsqlExpr::String
            && ((lo.kind == TsqlExpr::String && IsDateLiteral(lo.text)) || (hi.kind == TsqlExpr::String && IsDateLiteral(hi.text)));
        QString sv, slo, shi;
        if (dates) {
            sv = QStringLiteral("qmx_datekey(") + Expr(v) + QLatin1Char(')');
            slo = lo.kind == TsqlExpr::String && IsDateLiteral(lo.text) ? DateLiteralKey(lo.text)
                                                                       : QStringLiteral("qmx_datekey(") + Expr(lo) + QLatin1Char(')');
            shi = hi.kind == TsqlExpr::String && IsDateLiteral(hi.text) ? DateLiteralKey(hi.text)
                                                                       : QStringLiteral("qmx_datekey(") + Expr(hi) + QLatin1Char(')');
        } else {
            sv = Expr(v);
            slo = Expr(lo);
            shi = Expr(hi);
        }
        return QLatin1Char('(') + sv + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + slo
            + QStringLiteral(" AND ") + shi + QLatin1Char(')');
    }

    // CAST / CONVERT to a T-SQL type; style < 0 when none is given.
    QString CastTo(const QString& value, const TsqlType& type, int style, int position, SType* st)
    {
        switch (Classify(type.name)) {
        case TypeClass::Integer:
            *st = SType::Number;
            return QStringLiteral("qmx_to_int(") + value + QLatin1Char(')');
        case TypeClass::Bit:
            *st = SType::Number;
            return QStringLiteral("qmx_to_int(") + value + QStringLiteral(", 1)");
        case TypeClass::Real:
            *st = SType::Number;
            if ((type.name == QLatin1String("DECIMAL") || type.name == QLatin1String("NUMERIC")))
                return QStringLiteral("qmx_to_real(") + value + QStringLiteral(", ")
                    + QString::number(type.scale < 0 ? 0 : type.scale) + QLatin1Char(')');
            if (type.name == QLatin1String("MONEY") || type.name == QLatin1String("SMALLMONEY"))
                return QStringLiteral("qmx_to_real(") + value + QStringLiteral(", 4)");
            return QStringLiteral("qmx_to_real(") + value + QLatin1Char(')');
        case TypeClass::Text: {
            *st = SType::Text;
            // Without a length CAST and CONVERT give 30 characters, as on the server.
            const int length = type.length == -2 ? -1 : (type.length < 0 ? 30 : type.length);
            if (style >= 0 && !TsqlFunctions::IsKnownTextStyle(style))
                throw TsqlError::Unsupported(QStringLiteral("CONVERT style %1").arg(style), position);
            return QStringLiteral("qmx_to_text(") + value + QStringLiteral(", ") + QString::number(length)
                + QStringLiteral(", ") + (style < 0 ? QStringLiteral("NULL") : QString::number(style)) + QLatin1Char(')');
        }
        case TypeClass::DateTime:
        case TypeClass::Date: {
            *st = SType::Unknown;
            if (style >= 0 && !TsqlFunctions::IsKnownParseStyle(style))
                throw TsqlError::Unsupported(QStringLiteral("CONVERT style %1").arg(style), position);
            const QString fn = Classify(type.name) == TypeClass::Date ? QStringLiteral("qmx_to_date(")
                                                                      : QStringLiteral("qmx_to_datetime(");
            return fn + value + (style >= 0 ? QStringLiteral(", ") + QString::number(style) : QString()) + QLatin1Char(')');
        }
        case TypeClass::Unsupported:
            break;
        }
        throw TsqlError::Unsupported(QStringLiteral("conversion to %1").arg(type.name), position);
    }

    QString Converted(const TsqlExpr& e, const TsqlType& type)
    {
        SType st;
        const QString v = Expr(e, &st);
        return CastTo(v, type, -1, e.position, &st);
    }

    QString Args(const TsqlExpr& e, int from = 0)
    {
        QStringList a;
        for (size_t i = size_t(from); i < e.args.size(); ++i)
            a << Expr(*e.args[i]);
        return a.join(QStringLiteral(", "));
    }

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
        if (p.kind != TsqlExpr::String || !parts.contains(p.text.toLower()))
            throw TsqlError::Unsupported(QStringLiteral("date part %1 in %2").arg(p.text, e.text), p.position);
        return QuoteString(p.text.toLower());
    }

    QString Function(const TsqlExpr& e, SType* st)
    {
        const QString& f = e.text;
        *st = SType::Unknown;
        QString over;
        if (e.hasOver) {
            QStringList parts;
            if (!e.partitionBy.empty()) {
                QStringList p;
                for (const auto& x : e.partitionBy)
                    p << Expr(*x);
                parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
            }
            if (!e.overOrder.empty()) {
                QStringList o;
                for (size_t i = 0; i < e.overOrder.size(); ++i)
                    o << Expr(*e.overOrder[i]) + (e.overOrderDesc[i] ? QStringLiteral(" DESC") : QString());
                parts << QStringLiteral("ORDER BY ") + o.join(QStringLiteral(", "));
            }
            over = QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
        static const QSet<QString> windowOnly = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),
                                                QStringLiteral("DENSE_RANK")};
        if (windowOnly.contains(f)) {
            if (!e.hasOver || e.overOrder.empty())
                throw TsqlError(QStringLiteral("%1 needs OVER (ORDER BY ...)").arg(f), e.position);
            ArgCount(e, 0, 0);
            *st = SType::Number;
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
            *st = SType::Number;
            return QStringLiteral("count(") + distinct + Args(e) + QLatin1Char(')') + over;
        }
        if (f == QLatin1String("SUM") || f == QLatin1String("MIN") || f == QLatin1String("MAX")) {
            ArgCount(e, 1, 1);
            if (e.args[0]->kind == TsqlExpr::Star)
                Unexpected(e);
            SType inner;
            const QString a = Expr(*e.args[0], &inner);
            *st = f == QLatin1String("SUM") ? SType::Number : inner;
            return f.toLower() + QLatin1Char('(') + distinct + a + QLatin1Char(')') + over;
        }
        if (f == QLatin1String("AVG")) {
            ArgCount(e, 1, 1);
            *st = SType::Number;
            return QStringLiteral("qmx_avg(") + distinct + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("ISNULL")) {
            ArgCount(e, 2, 2);
            return QStringLiteral("coalesce(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("COALESCE")) {
            ArgCount(e, 2, 64);
            return QStringLiteral("coalesce(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("NULLIF")) {
            ArgCount(e, 2, 2);
            return QStringLiteral("nullif(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("LEN")) {
            ArgCount(e, 1, 1);
            *st = SType::Number;
            // LEN ignores trailing blanks.
            return QStringLiteral("length(rtrim(") + Args(e) + QStringLiteral("))");
        }
        if (f == QLatin1String("UPPER") || f == QLatin1String("LOWER")) {
            ArgCount(e, 1, 1);
            *st = SType::Text;
            return QStringLiteral("qmx_") + f.toLower() + QLatin1Char('(') + Args(e) + QLatin1Char(')');
        }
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
            *st = SType::Number;
            return QStringLiteral("qmx_charindex(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("CONCAT")) {
            ArgCount(e, 2, 254);
            *st = SType::Text;
            return QStringLiteral("qmx_concat(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("ABS") || f == QLatin1String("SQRT") || f == QLatin1String("FLOOR")
            || f == QLatin1String("EXP") || f == QLatin1String("LOG10")) {
            ArgCount(e, 1, 1);
            *st = SType::Number;
            return f.toLower() + QLatin1Char('(') + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("CEILING")) {
            ArgCount(e, 1, 1);
            *st = SType::Number;
            return QStringLiteral("ceil(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("POWER")) {
            ArgCount(e, 2, 2);
            *st = SType::Number;
            return QStringLiteral("pow(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("ROUND")) {
            ArgCount(e, 2, 2);
            *st = SType::Number;
            return QStringLiteral("round(") + Args(e) + QLatin1Char(')');
        }
        if (f == QLatin1String("GETDATE") || f == QLatin1String("SYSDATETIME") || f == QLatin1String("CURRENT_TIMESTAMP")) {
            ArgCount(e, 0, 0);
            return QStringLiteral("qmx_getdate()");
        }
        if (f == QLatin1String("GETUTCDATE") || f == QLatin1String("SYSUTCDATETIME")) {
            ArgCount(e, 0, 0);
            return QStringLiteral("qmx_getutcdate()");
        }
        if (f == QLatin1String("DATEADD")) {
            ArgCount(e, 3, 3);
            return QStringLiteral("qmx_dateadd(") + DatePartArg(e) + QStringLiteral(", ") + Args(e, 1) + QLatin1Char(')');
        }
        if (f == QLatin1String("DATEDIFF")) {
            ArgCount(e, 3, 3);
            *st = SType::Number;
            return QStringLiteral("qmx_datediff(") + DatePartArg(e) + QStringLiteral(", ") + Args(e, 1) + QLatin1Char(')');
        }
        if (f == QLatin1String("DATEPART")) {
            ArgCount(e, 2, 2);
            *st = SType::Number;
            return QStringLiteral("qmx_datepart(") + DatePartArg(e) + QStringLiteral(", ") + Args(e, 1) + QLatin1Char(')');
        }
        if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
            ArgCount(e, 1, 1);
            *st = SType::Number;
            return QStringLiteral("qmx_datepart('") + f.toLower() + QStringLiteral("', ") + Args(e) + QLatin1Char(')');
        }
        throw TsqlError::Unsupported(QStringLiteral("function %1").arg(f), e.position);
    }

    [[noreturn]] void Unexpected(const TsqlExpr& e)
    {
        throw TsqlError(QStringLiteral("unexpected * in %1").arg(e.text), e.position);
    }

    QString Expr(const TsqlExpr& e, SType* st)
    {
        *st = SType::Unknown;
        switch (e.kind) {
        case TsqlExpr::Null:
            return QStringLiteral("NULL");
        case TsqlExpr::Number:
            *st = SType::Number;
            return e.text;
        case TsqlExpr::String:
            *st = SType::Text;
            return QuoteString(e.text);
        case TsqlExpr::Column:
            if (m_ctx.answerHooks.contains(e.parts.last().toLower()))
                throw TsqlError(QStringLiteral("column %1 may only be compared with a value or selected as it is")
                                    .arg(e.parts.last()),
                                e.position);
            return ColumnRef(e);
        case TsqlExpr::Star:
            return QStringLiteral("*");
        case TsqlExpr::Variable:
            return Param(e.text, e.position, st);
        case TsqlExpr::Unary: {
            SType inner;
            const QString a = Expr(*e.args[0], &inner);
            if (e.op == QLatin1String("NOT"))
                return QStringLiteral("(NOT ") + a + QLatin1Char(')');
            *st = inner == SType::Number ? SType::Number : SType::Unknown;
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
            SType ta, tb;
            const QString a = Expr(*e.args[0], &ta);
            const QString b = Expr(*e.args[1], &tb);
            if (op == QLatin1String("+")) {
                if (ta == SType::Text && tb == SType::Text) {
                    *st = SType::Text;
                    return QLatin1Char('(') + a + QStringLiteral(" || ") + b + QLatin1Char(')');
                }
                if (ta == SType::Number && tb == SType::Number) {
                    *st = SType::Number;
                    return QLatin1Char('(') + a + QStringLiteral(" + ") + b + QLatin1Char(')');
                }
                // Only the values know whether this adds or concatenates.
                return QStringLiteral("qmx_add(") + a + QStringLiteral(", ") + b + QLatin1Char(')');
            }
            if (op == QLatin1String("%"))
                throw TsqlError::Unsupported(QStringLiteral("operator %"), e.position);
            *st = ta == SType::Number && tb == SType::Number ? SType::Number : SType::Unknown;
            if (op == QLatin1String("^"))
                return QStringLiteral("((") + a + QStringLiteral(" | ") + b + QStringLiteral(") - (") + a
                    + QStringLiteral(" & ") + b + QStringLiteral("))");
            return QLatin1Char('(') + a + QLatin1Char(' ') + op + QLatin1Char(' ') + b + QLatin1Char(')');
        }
        case TsqlExpr::Function:
            return Function(e, st);
        case TsqlExpr::Cast: {
            SType inner;
            const QString v = Expr(*e.args[0], &inner);
            return CastTo(v, e.type, -1, e.position, st);
        }
        case TsqlExpr::Convert: {
            int style = -1;
            if (e.args.size() > 1) {
                const TsqlExpr& s = *e.args[1];
                bool ok = false;
                style = s.kind == TsqlExpr::Number ? s.text.toInt(&ok) : -1;
                if (!ok)
                    throw TsqlError::Unsupported(QStringLiteral("CONVERT style that is not a number"), s.position);
            }
            SType inner;
            const QString v = Expr(*e.args[0], &inner);
            return CastTo(v, e.type, style, e.position, st);
        }
        case TsqlExpr::Case: {
            QString sql = QStringLiteral("(CASE");
            if (e.args[0])
                sql += QLatin1Char(' ') + Expr(*e.args[0]);
            SType result = SType::Unknown;
            bool first = true;
            for (size_t i = 1; i + 1 < e.args.size(); i += 2) {
                SType t;
                sql += QStringLiteral(" WHEN ") + Expr(*e.args[i]) + QStringLiteral(" THEN ") + Expr(*e.args[i + 1], &t);
                result = first ? t : (result == t ? t : SType::Unknown);
                first = false;
            }
            if (e.elseExpr) {
                SType t;
                sql += QStringLiteral(" ELSE ") + Expr(*e.elseExpr, &t);
                result = result == t ? t : SType::Unknown;
            }
            *st = result;
            return sql + QStringLiteral(" END)");
        }
        case TsqlExpr::Subquery:
            return QLatin1Char('(') + Query(*e.query) + QLatin1Char(')');
        case TsqlExpr::Exists:
            return QStringLiteral("(EXISTS (") + Query(*e.query) + QStringLiteral("))");
        case TsqlExpr::InList: {
            QStringList items;
            for (size_t i = 1; i < e.args.size(); ++i)
                items << Expr(*e.args[i]);
            return QLatin1Char('(') + Expr(*e.args[0]) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                + items.join(QStringLiteral(", ")) + QStringLiteral("))");
        }
        case TsqlExpr::InQuery:
            return QLatin1Char('(') + Expr(*e.args[0]) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                + Query(*e.query) + QStringLiteral("))");
        case TsqlExpr::Between:
            return Between(e);
        case TsqlExpr::Like: {
            const TsqlExpr& pattern = *e.args[1];
            // The server's LIKE knows [a-z] classes; SQLite's does not.
            if (pattern.kind != TsqlExpr::String)
                throw TsqlError::Unsupported(QStringLiteral("LIKE with a pattern that is not a literal"), pattern.position);
            if (pattern.text.contains(QLatin1Char('[')))
                throw TsqlError::Unsupported(QStringLiteral("LIKE character class [...]"), pattern.position);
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

    const TsqlGenerator::Context& m_ctx;
    QString m_db;
    QHash<QString, Variable> m_vars;
    std::vector<QSet<QString>> m_ctes;
    QStringList* m_params = nullptr;
    TsqlProgram m_program;
    int m_depth = 0;
    bool m_result = false; // translating a SELECT statement's own query
    bool m_firstCore = true;
    std::vector<bool> m_topTypes;
};

} // namespace

QString TsqlProgram::Text() const
{
    QStringList parts;
    for (const TsqlStep& s : steps)
        if (!s.sql.isEmpty())
            parts << s.sql;
    return parts.join(QStringLiteral(";\n"));
}

TsqlProgram TsqlGenerator::Translate(const QString& tsql, const Context& context)
{
    const std::vector<TsqlStatementPtr> statements = TsqlParser::ParseBatch(tsql);
    Generator g(context);
    return g.Run(statements);
}
