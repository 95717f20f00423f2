/*
 * Turns the text of a T-SQL batch into a list of statement trees by recursive descent.
 * ParseBatch() tokenizes the text, notes where the literals stand and runs Batch(), which picks a
 * parse method by the leading keyword of each statement. Queries and expressions call each other:
 * Expr() descends one precedence level per method to Primary(), which re-enters Query() for
 * subqueries. The methods share one cursor, m_pos, that only moves forward, so each choice is made
 * by peeking before a token is taken. Syntax that is wrong or not supported ends the parse with a
 * TsqlError that carries a text position.
 */
#include "tsqlparser.h"

#include "tsqlerror.h"

#include <QSet>

namespace {
// Words that end an expression or a name list: they are never taken as an
// alias, so "from Well w where ..." and "... ) INSERT INTO @t" parse right.
const QSet<QString>& Reserved()
{
    // Entries must be upper case because lookups use TsqlToken::upper. Without ORDER here, "from
    // Well order by Name" would read "order" as the alias of Well. LEFT and RIGHT are listed for
    // the joins, and Primary() lets them through again as function names.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("HAVING"), QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"), QStringLiteral("OUTER"),
        QStringLiteral("CROSS"), QStringLiteral("ON"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("IN"), QStringLiteral("IS"), QStringLiteral("NULL"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("CASE"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("AS"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("DISTINCT"), QStringLiteral("TOP"),
        QStringLiteral("INSERT"), QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("UPDATE"),
        QStringLiteral("SET"), QStringLiteral("DELETE"), QStringLiteral("DECLARE"), QStringLiteral("USE"),
        QStringLiteral("WITH"), QStringLiteral("EXISTS"), QStringLiteral("ALL"), QStringLiteral("ANY"),
        QStringLiteral("SOME"), QStringLiteral("APPLY"), QStringLiteral("OPTION"), QStringLiteral("FOR"),
        QStringLiteral("CREATE"), QStringLiteral("DROP"), QStringLiteral("ALTER"), QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"), QStringLiteral("IF"), QStringLiteral("BEGIN"), QStringLiteral("WHILE"),
        QStringLiteral("RETURN"), QStringLiteral("TRUNCATE"), QStringLiteral("MERGE"), QStringLiteral("GO"),
        QStringLiteral("OVER"), QStringLiteral("OFFSET"), QStringLiteral("ESCAPE"), QStringLiteral("PERCENT"),
    };
    return words;
}

// Names a token for error messages. The content of a string literal is left out, while names,
// numbers and symbols are quoted as written.
QString Describe(const TsqlToken& t)
{
    switch (t.kind) {
    case TsqlToken::End:
        return QStringLiteral("end of text");
    case TsqlToken::String:
        return QStringLiteral("string literal");
    case TsqlToken::QuotedName:
        return QStringLiteral("[%1]").arg(t.text);
    default:
        return QStringLiteral("'%1'").arg(t.text);
    }
}
} // namespace

// literals may be null when the caller does not need to know where the literals stand. Otherwise
// its earlier content is replaced.
std::vector<TsqlStatementPtr> TsqlParser::ParseBatch(const QString& text, TsqlLiterals* literals)
{
    std::vector<TsqlToken> tokens = TsqlLexer::Tokenize(text);
    // The spans must be collected before the tokens are moved into the parser. They follow token
    // order, one for each token with a literal index of 0 or more.
    if (literals) {
        literals->spans.clear();
        for (const TsqlToken& t : tokens)
            if (t.literal >= 0)
                literals->spans.push_back({t.position, t.end});
        // One flag per span, cleared before parsing starts, because Next() pins literals while the
        // parser runs.
        literals->pinned.assign(literals->spans.size(), false);
    }
    TsqlParser parser(std::move(tokens), literals);
    return parser.Batch();
}

TsqlParser::TsqlParser(std::vector<TsqlToken> tokens, TsqlLiterals* literals)
    : m_tokens(std::move(tokens)), m_literals(literals)
{
}

// Looks ahead without moving the cursor. The returned reference stays valid after later Next()
// calls, since the methods here leave m_tokens unchanged once it is built; Additive() and
// Primary() depend on that.
const TsqlToken& TsqlParser::Peek(int ahead) const
{
    // Past the end the last token is repeated: with 3 tokens and m_pos 2, Peek(1) computes 3 and
    // returns token 2. This needs a non-empty list, and Batch() needs its last token to be End.
    const size_t i = m_pos + size_t(ahead);
    return i < m_tokens.size() ? m_tokens[i] : m_tokens.back();
}

// A literal taken as a token (an alias, a length) shapes the statement.
const TsqlToken& TsqlParser::Next()
{
    // Pin() is called for each token taken here, names and symbols included, so it also receives
    // the index of tokens that are not literals.
    const TsqlToken& t = Step();
    if (m_literals)
        m_literals->Pin(t.literal);
    return t;
}

// Only where a literal becomes a value.
const TsqlToken& TsqlParser::Step()
{
    // Returns the token that was current before the move. Skipping Pin() is the only difference
    // from Next().
    const TsqlToken& t = Peek();
    // The cursor stops on the last token, so End can be peeked at again and again and no loop runs
    // off the list.
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return t;
}

// word must be given in upper case, as it is compared with the upper-cased token. A quoted name
// does not match, so [order] stays an ordinary name where ORDER would start a clause.
bool TsqlParser::IsKeyword(const char* word, int ahead) const
{
    const TsqlToken& t = Peek(ahead);
    return t.kind == TsqlToken::Name && t.upper == QLatin1String(word);
}

// Compares the whole symbol, so "<" does not match a "<=" token.
bool TsqlParser::IsSymbol(const char* symbol, int ahead) const
{
    const TsqlToken& t = Peek(ahead);
    return t.kind == TsqlToken::Symbol && t.text == QLatin1String(symbol);
}

// Takes the token only on a match. On false the cursor has not moved, which lets callers try one
// keyword after another.
bool TsqlParser::AcceptKeyword(const char* word)
{
    if (!IsKeyword(word))
        return false;
    Next();
    return true;
}

bool TsqlParser::AcceptSymbol(const char* symbol)
{
    if (!IsSymbol(symbol))
        return false;
    Next();
    return true;
}

// A failed accept leaves the cursor in place, so Peek() in the message is still the offending
// token and the error points at it.
void TsqlParser::ExpectKeyword(const char* word)
{
    if (!AcceptKeyword(word))
        throw TsqlError(QStringLiteral("expected %1 but found %2").arg(QLatin1String(word), Describe(Peek())),
                        Peek().position);
}

void TsqlParser::ExpectSymbol(const char* symbol)
{
    if (!AcceptSymbol(symbol))
        throw TsqlError(QStringLiteral("expected '%1' but found %2").arg(QLatin1String(symbol), Describe(Peek())),
                        Peek().position);
}

// A quoted name passes even if its text is a reserved word: [Group] is a name here, Group is an
// error.
QString TsqlParser::ExpectName()
{
    const TsqlToken& t = Peek();
    if (t.kind == TsqlToken::QuotedName || (t.kind == TsqlToken::Name && !Reserved().contains(t.upper)))
        return Next().text;
    throw TsqlError(QStringLiteral("expected a name but found %1").arg(Describe(t)), t.position);
}

// Always throws. Callers such as Statement() and the switch in Primary() rely on this and have no
// return after it.
void TsqlParser::Unexpected() const
{
    throw TsqlError(QStringLiteral("unexpected %1").arg(Describe(Peek())), Peek().position);
}

std::vector<TsqlStatementPtr> TsqlParser::Batch()
{
    std::vector<TsqlStatementPtr> statements;
    while (Peek().kind != TsqlToken::End) {
        // Empty statements, as in ";;", add nothing to the list.
        if (AcceptSymbol(";"))
            continue;
        // One DECLARE can define several variables. The first comes back as the result and the
        // rest in "more", and both are appended in source order so that a later initial value can
        // follow the variables before it.
        if (IsKeyword("DECLARE")) {
            std::vector<TsqlStatementPtr> more;
            statements.push_back(DeclareStatement(more));
            for (auto& s : more)
                statements.push_back(std::move(s));
        } else if (IsKeyword("SET") && Peek(1).kind == TsqlToken::Name && Peek(1).upper == QLatin1String("NOCOUNT")) {
            // Row-count messages do not exist here; the option changes nothing.
            Next();
            Next();
            if (!AcceptKeyword("ON") && !AcceptKeyword("OFF"))
                Unexpected();
        } else {
            TsqlStatementPtr s = Statement();
            if (s)
                statements.push_back(std::move(s));
        }
        // The next statement may follow without a ";"; any other token is an error
        // (a name here is reported by Statement() as the statement it would start).
        if (Peek().kind != TsqlToken::End && !IsSymbol(";") && Peek().kind != TsqlToken::Name)
            Unexpected();
    }
    return statements;
}

// Looks at the first word without taking it; the chosen method takes its own keyword and records
// its position. DECLARE does not reach this point from Batch(), which handles it first.
TsqlStatementPtr TsqlParser::Statement()
{
    const TsqlToken& t = Peek();
    if (t.kind == TsqlToken::Name) {
        if (t.upper == QLatin1String("SELECT") || t.upper == QLatin1String("WITH"))
            return SelectStatement();
        if (t.upper == QLatin1String("INSERT"))
            return InsertStatement();
        if (t.upper == QLatin1String("UPDATE"))
            return UpdateStatement();
        if (t.upper == QLatin1String("DELETE"))
            return DeleteStatement();
        if (t.upper == QLatin1String("SET"))
            return SetStatement();
        if (t.upper == QLatin1String("USE"))
            return UseStatement();
        throw TsqlError::Unsupported(QStringLiteral("statement %1").arg(t.upper), t.position);
    }
    // Gets its own message instead of the general "unexpected" one, since the text may be valid
    // T-SQL.
    if (IsSymbol("("))
        throw TsqlError::Unsupported(QStringLiteral("parenthesised query statement"), t.position);
    Unexpected();
}

TsqlStatementPtr TsqlParser::SelectStatement()
{
    auto s = std::make_unique<TsqlStatement>();
    s->kind = TsqlStatement::Select;
    s->position = Peek().position;
    s->query = Query();
    return s;
}

// Expects the cursor on WITH or SELECT. It serves statements, common table expressions, derived
// tables and subqueries alike, so a limit set in here applies to all of them.
std::shared_ptr<TsqlQuery> TsqlParser::Query()
{
    auto q = std::make_shared<TsqlQuery>();
    q->position = Peek().position;
    if (AcceptKeyword("WITH")) {
        do {
            TsqlCte cte;
            cte.name = ExpectName();
            // The column list is optional; without it cte.columns stays empty.
            if (AcceptSymbol("(")) {
                do
                    cte.columns << ExpectName();
                while (AcceptSymbol(","));
                ExpectSymbol(")");
            }
            ExpectKeyword("AS");
            ExpectSymbol("(");
            // A full query again, so the body of a common table expression may have its own WITH
            // and set operators.
            cte.query = Query();
            ExpectSymbol(")");
            q->ctes.push_back(std::move(cte));
        } while (AcceptSymbol(","));
    }
    QueryBody(*q);
    return q;
}

// Fills q.cores and q.setOps so that setOps[i] stands between cores[i] and cores[i + 1]. "SELECT 1
// UNION ALL SELECT 2 EXCEPT SELECT 3" gives three cores and the operators UNION ALL and EXCEPT.
// The lists keep source order and carry no precedence.
void TsqlParser::QueryBody(TsqlQuery& q)
{
    if (IsSymbol("("))
        throw TsqlError::Unsupported(QStringLiteral("parenthesised query"), Peek().position);
    q.cores.push_back(SelectCore());
    for (;;) {
        QString op;
        // ALL is part of the operator name, since UNION removes duplicate rows and UNION ALL keeps
        // them.
        if (AcceptKeyword("UNION"))
            op = AcceptKeyword("ALL") ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        else if (AcceptKeyword("EXCEPT"))
            op = QStringLiteral("EXCEPT");
        else if (AcceptKeyword("INTERSECT"))
            op = QStringLiteral("INTERSECT");
        else
            break;
        q.setOps << op;
        if (IsSymbol("("))
            throw TsqlError::Unsupported(QStringLiteral("parenthesised query"), Peek().position);
        q.cores.push_back(SelectCore());
    }
    // Read after the last core and stored on the query, because ORDER BY sorts the combined result
    // and not just the last SELECT.
    if (AcceptKeyword("ORDER")) {
        ExpectKeyword("BY");
        do {
            TsqlOrderItem item;
            item.expr = Expr();
            if (AcceptKeyword("DESC"))
                item.desc = true;
            else
                AcceptKeyword("ASC");
            q.orderBy.push_back(std::move(item));
        } while (AcceptSymbol(","));
    }
    // These clauses are refused rather than skipped, as dropping them would change the result or
    // hide that they were ignored. OFFSET, OPTION and FOR are reserved words, so a table before
    // them has not taken them as its alias.
    if (IsKeyword("OFFSET"))
        throw TsqlError::Unsupported(QStringLiteral("OFFSET ... FETCH"), Peek().position);
    if (IsKeyword("OPTION"))
        throw TsqlError::Unsupported(QStringLiteral("OPTION query hint"), Peek().position);
    if (IsKeyword("FOR"))
        throw TsqlError::Unsupported(QStringLiteral("FOR XML/JSON"), Peek().position);
}

// Reads one SELECT up to a set operator, ORDER BY or whatever else it does not know, and leaves
// that token to the caller. The clauses are accepted only in their fixed T-SQL order.
TsqlSelectCore TsqlParser::SelectCore()
{
    TsqlSelectCore core;
    ExpectKeyword("SELECT");
    if (AcceptKeyword("DISTINCT"))
        core.distinct = true;
    else
        AcceptKeyword("ALL");
    if (IsKeyword("TOP")) {
        const int pos = Next().position;
        // The parenthesised form takes a whole expression, the bare form just a number or a
        // variable.
        if (AcceptSymbol("(")) {
            core.top = Expr();
            ExpectSymbol(")");
        } else if (Peek().kind == TsqlToken::Number || Peek().kind == TsqlToken::Variable) {
            // Primary() and not Expr(): in "TOP 5 * FROM Well" Expr() would read "5 *" as the
            // start of a multiplication and fail at FROM.
            core.top = Primary();
        } else {
            Unexpected();
        }
        if (IsKeyword("PERCENT"))
            throw TsqlError::Unsupported(QStringLiteral("TOP ... PERCENT"), pos);
        if (IsKeyword("WITH") && Peek(1).kind == TsqlToken::Name && Peek(1).upper == QLatin1String("TIES"))
            throw TsqlError::Unsupported(QStringLiteral("TOP ... WITH TIES"), pos);
    }
    do {
        TsqlSelectItem item;
        const TsqlToken& t = Peek();
        // Must come before Expr(), which would read "@x = Name" as a comparison and return its
        // result as a column.
        if (t.kind == TsqlToken::Variable && IsSymbol("=", 1))
            throw TsqlError::Unsupported(QStringLiteral("variable assignment in SELECT"), t.position);
        // "Total = a + b" names the column Total, so this too has to be tested before Expr() can
        // see a comparison. Only a single name directly before "=" counts: "w.Total = 1" has a "."
        // there and goes to Expr().
        if ((t.kind == TsqlToken::QuotedName || (t.kind == TsqlToken::Name && !Reserved().contains(t.upper)))
            && IsSymbol("=", 1)) {
            item.alias = Next().text;
            Next();
            item.expr = Expr();
        } else {
            item.expr = Expr();
            // After AS a name or string is required. Without AS a reserved word ends the item, so
            // in "SELECT Name FROM Well" FROM is not taken as the alias.
            if (AcceptKeyword("AS")) {
                if (Peek().kind == TsqlToken::String)
                    item.alias = Next().text;
                else
                    item.alias = ExpectName();
            } else if (Peek().kind == TsqlToken::QuotedName || Peek().kind == TsqlToken::String
                       || (Peek().kind == TsqlToken::Name && !Reserved().contains(Peek().upper))) {
                item.alias = Next().text;
            }
        }
        core.items.push_back(std::move(item));
    } while (AcceptSymbol(","));
    if (IsKeyword("INTO"))
        throw TsqlError::Unsupported(QStringLiteral("SELECT ... INTO"), Peek().position);
    if (AcceptKeyword("FROM"))
        core.from = FromList();
    if (AcceptKeyword("WHERE"))
        core.where = Expr();
    if (AcceptKeyword("GROUP")) {
        ExpectKeyword("BY");
        do
            core.groupBy.push_back(Expr());
        while (AcceptSymbol(","));
    }
    // Accepted without GROUP BY as well, since T-SQL then treats all rows as one group.
    if (AcceptKeyword("HAVING"))
        core.having = Expr();
    return core;
}

// Each entry is a complete join tree, so joins bind tighter than commas: "A, B JOIN C ON ..."
// gives two entries, A and the join of B and C.
std::vector<TsqlTableRefPtr> TsqlParser::FromList()
{
    std::vector<TsqlTableRefPtr> list;
    do
        list.push_back(TableSource());
    while (AcceptSymbol(","));
    return list;
}

// Builds joins from left to right: "A JOIN B ON x LEFT JOIN C ON y" becomes a LEFT join whose left
// side is the join of A and B. The loop ends at the first token that starts no join.
TsqlTableRefPtr TsqlParser::TableSource()
{
    TsqlTableRefPtr left = TablePrimary();
    for (;;) {
        QString kind;
        const int pos = Peek().position;
        // Checked before the joins, because the CROSS branch below would complain about a missing
        // JOIN and OUTER alone starts no join at all.
        if (IsKeyword("CROSS") || IsKeyword("OUTER")) {
            if (Peek(1).kind == TsqlToken::Name && Peek(1).upper == QLatin1String("APPLY"))
                throw TsqlError::Unsupported(QStringLiteral("%1 APPLY").arg(Peek().upper), pos);
        }
        // Plain JOIN and INNER JOIN share this branch. The comma expression makes JOIN mandatory
        // after INNER: ExpectKeyword() throws if it is absent, otherwise the condition is true.
        if (AcceptKeyword("JOIN") || (AcceptKeyword("INNER") && (ExpectKeyword("JOIN"), true))) {
            kind = QStringLiteral("INNER");
        } else if (IsKeyword("LEFT") || IsKeyword("RIGHT") || IsKeyword("FULL")) {
            // OUTER is optional and not stored, so LEFT JOIN and LEFT OUTER JOIN both give the
            // kind LEFT.
            kind = Next().upper;
            AcceptKeyword("OUTER");
            ExpectKeyword("JOIN");
        } else if (AcceptKeyword("CROSS")) {
            ExpectKeyword("JOIN");
            kind = QStringLiteral("CROSS");
        } else {
            break;
        }
        auto join = std::make_unique<TsqlTableRef>();
        join->kind = TsqlTableRef::Join;
        join->position = pos;
        join->joinKind = kind;
        join->left = std::move(left);
        // TablePrimary() and not TableSource(), so that a following join attaches to this result
        // instead of to its right side. Another grouping needs parentheses.
        join->right = TablePrimary();
        // CROSS JOIN has no condition, so "on" stays unset for it; the other kinds require ON.
        if (kind != QLatin1String("CROSS")) {
            ExpectKeyword("ON");
            join->on = Expr();
        }
        left = std::move(join);
    }
    return left;
}

// Returns an empty string when no alias follows. After AS a name is mandatory; without AS a
// reserved word means there is none, as with LEFT in "Well LEFT JOIN ...".
QString TsqlParser::OptionalAlias()
{
    if (AcceptKeyword("AS"))
        return ExpectName();
    const TsqlToken& t = Peek();
    if (t.kind == TsqlToken::QuotedName || (t.kind == TsqlToken::Name && !Reserved().contains(t.upper)))
        return Next().text;
    return QString();
}

TsqlTableRefPtr TsqlParser::TablePrimary()
{
    auto ref = std::make_unique<TsqlTableRef>();
    ref->position = Peek().position;
    if (AcceptSymbol("(")) {
        // A parenthesis opens either a derived table or a grouped join, and only SELECT or WITH
        // marks the first.
        if (IsKeyword("SELECT") || IsKeyword("WITH")) {
            ref->kind = TsqlTableRef::Derived;
            ref->derived = Query();
            ExpectSymbol(")");
            ref->alias = OptionalAlias();
            if (ref->alias.isEmpty())
                throw TsqlError(QStringLiteral("a derived table needs an alias"), ref->position);
            return ref;
        }
        // The grouped join is returned as it is, with its own position; ref is dropped and no
        // alias is read after the closing parenthesis.
        TsqlTableRefPtr inner = TableSource();
        ExpectSymbol(")");
        return inner;
    }
    if (Peek().kind == TsqlToken::Variable) {
        ref->kind = TsqlTableRef::TableVariable;
        ref->variable = Next().text;
        ref->alias = OptionalAlias();
        return ref;
    }
    ref->kind = TsqlTableRef::Table;
    ref->nameParts << ExpectName();
    // "db..Well" gives the parts db, empty, Well: after the first dot a second one is seen, an
    // empty part is added, and the loop then takes that second dot.
    while (AcceptSymbol(".")) {
        if (IsSymbol(".")) { // db..table: the default schema
            ref->nameParts << QString();
            continue;
        }
        ref->nameParts << ExpectName();
    }
    // Up to three parts are allowed: database, schema and table. Omitted parts count too, as they
    // are stored as empty strings.
    if (ref->nameParts.size() > 3)
        throw TsqlError::Unsupported(QStringLiteral("four-part (linked server) name"), ref->position);
    if (IsSymbol("("))
        throw TsqlError::Unsupported(QStringLiteral("table-valued function %1").arg(ref->nameParts.join('.')),
                                     ref->position);
    // The alias comes before the hint, as in "Well w WITH (NOLOCK)". WITH is reserved and so is
    // not mistaken for the alias.
    ref->alias = OptionalAlias();
    if (IsKeyword("WITH") && IsSymbol("(", 1)) {
        const int pos = Next().position;
        Next();
        do {
            // Only NOLOCK is accepted, and it leaves no trace in the tree. An error for another
            // hint points at WITH, not at the hint itself.
            const TsqlToken& hint = Peek();
            if (hint.kind != TsqlToken::Name || hint.upper != QLatin1String("NOLOCK"))
                throw TsqlError::Unsupported(QStringLiteral("table hint %1").arg(hint.text), pos);
            Next(); // reading uncommitted rows changes nothing on one SQLite connection
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
    }
    return ref;
}

// Reads the table that is written to. It differs from TablePrimary() in that it takes no alias,
// hint or subquery, and it leaves a "(" alone: in "INSERT INTO Well (Id)" that opens the column
// list, where TablePrimary() would report a table-valued function.
TsqlTableRefPtr TsqlParser::TargetTable()
{
    auto ref = std::make_unique<TsqlTableRef>();
    ref->position = Peek().position;
    if (Peek().kind == TsqlToken::Variable) {
        ref->kind = TsqlTableRef::TableVariable;
        ref->variable = Next().text;
        return ref;
    }
    ref->kind = TsqlTableRef::Table;
    ref->nameParts << ExpectName();
    while (AcceptSymbol(".")) {
        if (IsSymbol(".")) {
            ref->nameParts << QString();
            continue;
        }
        ref->nameParts << ExpectName();
    }
    if (ref->nameParts.size() > 3)
        throw TsqlError::Unsupported(QStringLiteral("four-part (linked server) name"), ref->position);
    return ref;
}

TsqlStatementPtr TsqlParser::InsertStatement()
{
    auto s = std::make_unique<TsqlStatement>();
    s->kind = TsqlStatement::Insert;
    // Takes the INSERT keyword and records its position in one step; the other statement methods
    // do the same with theirs.
    s->position = Next().position;
    AcceptKeyword("INTO");
    s->target = TargetTable();
    // Without a column list insertColumns stays empty.
    if (AcceptSymbol("(")) {
        do
            s->insertColumns << ExpectName();
        while (AcceptSymbol(","));
        ExpectSymbol(")");
    }
    if (AcceptKeyword("VALUES")) {
        do {
            ExpectSymbol("(");
            // Rows are kept as written. Their lengths are not compared with insertColumns or with
            // each other here, so code that uses the tree cannot take a match for granted.
            std::vector<TsqlExprPtr> row;
            do
                row.push_back(Expr());
            while (AcceptSymbol(","));
            ExpectSymbol(")");
            s->insertRows.push_back(std::move(row));
        } while (AcceptSymbol(","));
    } else if (IsKeyword("SELECT") || IsKeyword("WITH")) {
        // Rows come from a query instead of VALUES; insertRows then stays empty.
        s->query = Query();
    } else if (IsKeyword("EXEC") || IsKeyword("EXECUTE")) {
        throw TsqlError::Unsupported(QStringLiteral("INSERT ... EXEC"), Peek().position);
    } else if (IsKeyword("DEFAULT")) {
        throw TsqlError::Unsupported(QStringLiteral("INSERT ... DEFAULT VALUES"), Peek().position);
    } else {
        Unexpected();
    }
    return s;
}

TsqlStatementPtr TsqlParser::UpdateStatement()
{
    auto s = std::make_unique<TsqlStatement>();
    s->kind = TsqlStatement::Update;
    s->position = Next().position;
    if (IsKeyword("TOP"))
        throw TsqlError::Unsupported(QStringLiteral("UPDATE TOP"), Peek().position);
    // No alias is read, so the next word has to be SET.
    s->target = TargetTable();
    ExpectKeyword("SET");
    do {
        TsqlAssignment a;
        // Tested before ExpectName(), which would report only that a name is missing.
        if (Peek().kind == TsqlToken::Variable)
            throw TsqlError::Unsupported(QStringLiteral("variable assignment in UPDATE"), Peek().position);
        // The column may be qualified: "w.Name" is stored as the two parts w and Name.
        a.column << ExpectName();
        while (AcceptSymbol("."))
            a.column << ExpectName();
        // Operators such as "+=" arrive here as a symbol other than "=". They are refused because
        // TsqlAssignment is filled with just a column and a value.
        if (!IsSymbol("="))
            throw TsqlError::Unsupported(QStringLiteral("compound assignment in UPDATE"), Peek().position);
        Next();
        a.value = Expr();
        s->assignments.push_back(std::move(a));
    } while (AcceptSymbol(","));
    if (IsKeyword("FROM"))
        throw TsqlError::Unsupported(QStringLiteral("UPDATE ... FROM"), Peek().position);
    // Without WHERE s->where stays unset, which in SQL means that the update applies to every row.
    if (AcceptKeyword("WHERE"))
        s->where = Expr();
    return s;
}

TsqlStatementPtr TsqlParser::DeleteStatement()
{
    auto s = std::make_unique<TsqlStatement>();
    s->kind = TsqlStatement::Delete;
    s->position = Next().position;
    if (IsKeyword("TOP"))
        throw TsqlError::Unsupported(QStringLiteral("DELETE TOP"), Peek().position);
    // T-SQL lets the first FROM be left out. A second one, tested below, would bring in a join.
    AcceptKeyword("FROM");
    s->target = TargetTable();
    if (IsKeyword("FROM"))
        throw TsqlError::Unsupported(QStringLiteral("DELETE ... FROM ... FROM"), Peek().position);
    if (AcceptKeyword("WHERE"))
        s->where = Expr();
    return s;
}

// Reads a type name with an optional length and scale. The name is upper-cased but not checked
// against known types. "decimal(10, 2)" gives DECIMAL, length 10 and scale 2.
TsqlType TsqlParser::Type()
{
    TsqlType type;
    const TsqlToken& t = Peek();
    if (t.kind != TsqlToken::Name && t.kind != TsqlToken::QuotedName)
        Unexpected();
    type.name = Next().text.toUpper();
    // The one type name of two words. It is stored as FLOAT, its T-SQL equivalent, so later code
    // has a single name to handle.
    if (type.name == QLatin1String("DOUBLE") && IsKeyword("PRECISION")) {
        Next();
        type.name = QStringLiteral("FLOAT");
    }
    if (AcceptSymbol("(")) {
        if (IsKeyword("MAX")) {
            Next();
            // MAX is stored as -2, a value that cannot be confused with a written length, as a
            // minus sign is not accepted here.
            type.length = -2;
        } else if (Peek().kind == TsqlToken::Number) {
            type.length = Next().text.toInt();
            if (AcceptSymbol(",")) {
                if (Peek().kind != TsqlToken::Number)
                    Unexpected();
                type.scale = Next().text.toInt();
            }
        } else {
            Unexpected();
        }
        ExpectSymbol(")");
    }
    return type;
}

// Makes one statement per variable. "DECLARE @a INT = 1, @b INT" returns the one for @a and
// appends the one for @b to "more". Each position is that of the variable, not of DECLARE.
TsqlStatementPtr TsqlParser::DeclareStatement(std::vector<TsqlStatementPtr>& more)
{
    Next(); // DECLARE
    TsqlStatementPtr first;
    do {
        auto s = std::make_unique<TsqlStatement>();
        s->position = Peek().position;
        if (Peek().kind != TsqlToken::Variable)
            throw TsqlError(QStringLiteral("expected a variable after DECLARE"), Peek().position);
        s->variable = Next().text;
        AcceptKeyword("AS");
        if (IsKeyword("TABLE")) {
            Next();
            s->kind = TsqlStatement::DeclareTable;
            ExpectSymbol("(");
            do {
                // These words are not reserved, so without this test ExpectName() would take
                // PRIMARY as a column name. A quoted [Index] is still accepted as one.
                if (IsKeyword("PRIMARY") || IsKeyword("UNIQUE") || IsKeyword("CONSTRAINT") || IsKeyword("INDEX"))
                    throw TsqlError::Unsupported(QStringLiteral("table variable constraint"), Peek().position);
                TsqlColumnDef col;
                col.name = ExpectName();
                col.type = Type();
                // Reads the attributes after the type until an unknown token, normally "," or ")".
                // If both NULL and NOT NULL are given, the last one counts.
                for (;;) {
                    if (AcceptKeyword("NOT")) {
                        ExpectKeyword("NULL");
                        col.notNull = true;
                    } else if (AcceptKeyword("NULL")) {
                        col.notNull = false;
                    } else if (IsKeyword("PRIMARY") || IsKeyword("IDENTITY") || IsKeyword("DEFAULT")
                               || IsKeyword("UNIQUE") || IsKeyword("CHECK")) {
                        throw TsqlError::Unsupported(QStringLiteral("table variable column %1").arg(Peek().upper),
                                                     Peek().position);
                    } else {
                        break;
                    }
                }
                s->columns.push_back(std::move(col));
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
        } else {
            // Has to come before Type(), which would accept CURSOR as a type name.
            if (IsKeyword("CURSOR"))
                throw TsqlError::Unsupported(QStringLiteral("cursor"), Peek().position);
            s->kind = TsqlStatement::DeclareScalar;
            s->type = Type();
            // The initial value is optional; without it s->value stays unset.
            if (AcceptSymbol("="))
                s->value = Expr();
        }
        if (!first)
            first = std::move(s);
        else
            more.push_back(std::move(s));
    } while (AcceptSymbol(","));
    return first;
}

TsqlStatementPtr TsqlParser::SetStatement()
{
    auto s = std::make_unique<TsqlStatement>();
    s->kind = TsqlStatement::SetVariable;
    s->position = Next().position;
    // A SET without a variable is a session option. Only NOCOUNT is accepted, and Batch() has
    // already dealt with it.
    if (Peek().kind != TsqlToken::Variable)
        throw TsqlError::Unsupported(QStringLiteral("SET option %1").arg(Peek().text), Peek().position);
    s->variable = Next().text;
    if (!IsSymbol("="))
        throw TsqlError::Unsupported(QStringLiteral("compound assignment"), Peek().position);
    Next();
    s->value = Expr();
    return s;
}

TsqlStatementPtr TsqlParser::UseStatement()
{
    auto s = std::make_unique<TsqlStatement>();
    s->kind = TsqlStatement::Use;
    s->position = Next().position;
    s->database = ExpectName();
    return s;
}

// ---------------------------------------------------------------- expressions

TsqlExprPtr TsqlParser::Expr()
{
    // Starts at the loosest level. From loose to tight the order is OR, AND, NOT, comparisons,
    // additive, multiplicative, sign, primary: "a = 1 OR b = 2 AND c = 3" becomes OR of "a = 1"
    // and the AND of the other two.
    return OrExpr();
}

namespace {
// args[0] is the left operand and args[1] the right one; position is that of the operator.
TsqlExprPtr MakeBinary(const QString& op, TsqlExprPtr a, TsqlExprPtr b, int position)
{
    auto e = std::make_unique<TsqlExpr>();
    e->kind = TsqlExpr::Binary;
    e->op = op;
    e->position = position;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}
} // namespace

// Builds to the left: "a OR b OR c" becomes (a OR b) OR c. The position is saved before the call
// because C++ does not fix the order in which arguments are evaluated, and AndExpr() moves the
// cursor.
TsqlExprPtr TsqlParser::OrExpr()
{
    TsqlExprPtr left = AndExpr();
    while (IsKeyword("OR")) {
        const int pos = Next().position;
        left = MakeBinary(QStringLiteral("OR"), std::move(left), AndExpr(), pos);
    }
    return left;
}

TsqlExprPtr TsqlParser::AndExpr()
{
    TsqlExprPtr left = NotExpr();
    // An AND seen here is a logical one, since Predicate() has already taken the AND that belongs
    // to a BETWEEN.
    while (IsKeyword("AND")) {
        const int pos = Next().position;
        left = MakeBinary(QStringLiteral("AND"), std::move(left), NotExpr(), pos);
    }
    return left;
}

// NOT covers a whole predicate, so "NOT a = 1" negates the comparison and not a. The recursion
// allows NOT NOT. The NOT of "x NOT IN" follows an operand and is handled in Predicate().
TsqlExprPtr TsqlParser::NotExpr()
{
    if (IsKeyword("NOT")) {
        auto e = std::make_unique<TsqlExpr>();
        e->kind = TsqlExpr::Unary;
        e->op = QStringLiteral("NOT");
        e->position = Next().position;
        e->args.push_back(NotExpr());
        return e;
    }
    return Predicate();
}

// Reads an operand and at most one comparison or test after it. Anything else is left for the
// caller, and the operand is returned alone.
TsqlExprPtr TsqlParser::Predicate()
{
    TsqlExprPtr left = Additive();
    const TsqlToken& t = Peek();
    const int pos = t.position;
    if (t.kind == TsqlToken::Symbol) {
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                        QStringLiteral(">="), QStringLiteral("!<"), QStringLiteral("!>")};
        if (ops.contains(t.text)) {
            QString op = Next().text;
            // Different spellings are merged so that the tree holds only =, <>, <, >, <= and >=.
            // "a !< 5" means not less than 5 and becomes "a >= 5".
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            else if (op == QLatin1String("!<"))
                op = QStringLiteral(">=");
            else if (op == QLatin1String("!>"))
                op = QStringLiteral("<=");
            if (IsKeyword("ALL") || IsKeyword("ANY") || IsKeyword("SOME"))
                throw TsqlError::Unsupported(QStringLiteral("%1 subquery comparison").arg(Peek().upper), pos);
            return MakeBinary(op, std::move(left), Additive(), pos);
        }
        return left;
    }
    bool negated = false;
    // NOT is taken only if the word after it is IN, BETWEEN or LIKE, so one of the branches below
    // uses the negated flag.
    if (IsKeyword("NOT") && (IsKeyword("IN", 1) || IsKeyword("BETWEEN", 1) || IsKeyword("LIKE", 1))) {
        Next();
        negated = true;
    }
    // args[0] is the tested value. "x IN (1, 2)" gives the args x, 1, 2; with a subquery args
    // holds x alone and the query is in e->query. An empty list is an error, as Expr() needs at
    // least one operand.
    if (AcceptKeyword("IN")) {
        auto e = std::make_unique<TsqlExpr>();
        e->position = pos;
        e->negated = negated;
        e->args.push_back(std::move(left));
        ExpectSymbol("(");
        if (IsKeyword("SELECT") || IsKeyword("WITH")) {
            e->kind = TsqlExpr::InQuery;
            e->query = Query();
        } else {
            e->kind = TsqlExpr::InList;
            do
                e->args.push_back(Expr());
            while (AcceptSymbol(","));
        }
        ExpectSymbol(")");
        return e;
    }
    if (AcceptKeyword("BETWEEN")) {
        auto e = std::make_unique<TsqlExpr>();
        e->kind = TsqlExpr::Between;
        e->position = pos;
        e->negated = negated;
        e->args.push_back(std::move(left));
        // The bounds are read by Additive() so that they stop at AND. In "x BETWEEN 1 AND 5 AND y
        // = 2" the args are x, 1, 5, and the second AND goes back to AndExpr().
        e->args.push_back(Additive());
        ExpectKeyword("AND");
        e->args.push_back(Additive());
        return e;
    }
    if (AcceptKeyword("LIKE")) {
        auto e = std::make_unique<TsqlExpr>();
        e->kind = TsqlExpr::Like;
        e->position = pos;
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(Additive());
        // The escape character is a third argument, so the number of args, 2 or 3, tells whether
        // ESCAPE was written.
        if (AcceptKeyword("ESCAPE"))
            e->args.push_back(Additive());
        return e;
    }
    if (negated)
        Unexpected();
    if (AcceptKeyword("IS")) {
        auto e = std::make_unique<TsqlExpr>();
        e->kind = TsqlExpr::IsNull;
        e->position = pos;
        // IS NOT NULL is the same node as IS NULL with negated set.
        e->negated = AcceptKeyword("NOT");
        ExpectKeyword("NULL");
        e->args.push_back(std::move(left));
        return e;
    }
    return left;
}

// The bit operators &, | and ^ share the level of + and -, as in T-SQL. Equal levels group to the
// left: "9 - 3 - 2" becomes (9 - 3) - 2.
TsqlExprPtr TsqlParser::Additive()
{
    TsqlExprPtr left = Multiplicative();
    for (;;) {
        if (IsSymbol("+") || IsSymbol("-") || IsSymbol("&") || IsSymbol("|") || IsSymbol("^")) {
            // t still refers to the operator after Multiplicative() has moved the cursor, since
            // tokens are not moved or changed.
            const TsqlToken& t = Next();
            const QString op = t.text;
            left = MakeBinary(op, std::move(left), Multiplicative(), t.position);
        } else {
            return left;
        }
    }
}

// A "*" after a complete operand is a multiplication. One in the place of an operand is read by
// Primary() as a star.
TsqlExprPtr TsqlParser::Multiplicative()
{
    TsqlExprPtr left = UnaryExpr();
    while (IsSymbol("*") || IsSymbol("/") || IsSymbol("%")) {
        const TsqlToken& t = Next();
        const QString op = t.text;
        left = MakeBinary(op, std::move(left), UnaryExpr(), t.position);
    }
    return left;
}

// Signs bind tighter than "*" and may be repeated. They are not folded into the number: "-5" is a
// unary minus over the literal 5, so the literal keeps its own index and text.
TsqlExprPtr TsqlParser::UnaryExpr()
{
    if (IsSymbol("-") || IsSymbol("+") || IsSymbol("~")) {
        const TsqlToken& t = Next();
        auto e = std::make_unique<TsqlExpr>();
        e->kind = TsqlExpr::Unary;
        e->op = t.text;
        e->position = t.position;
        e->args.push_back(UnaryExpr());
        return e;
    }
    return Primary();
}

TsqlExprPtr TsqlParser::Primary()
{
    // t keeps referring to the first token while the cursor moves on. The node made here is
    // dropped in the branches that return another one: parentheses, CASE and function calls.
    const TsqlToken& t = Peek();
    auto e = std::make_unique<TsqlExpr>();
    e->position = t.position;
    switch (t.kind) {
    case TsqlToken::Number:
    case TsqlToken::String:
        e->kind = t.kind == TsqlToken::Number ? TsqlExpr::Number : TsqlExpr::String;
        // The index links the node to its literal in the text. Step() is used below so that this
        // literal is not pinned, as it is a plain value here.
        e->literal = t.literal;
        e->text = Step().text;
        return e;
    case TsqlToken::Variable:
        if (t.text.startsWith(QLatin1String("@@")))
            throw TsqlError::Unsupported(QStringLiteral("system variable %1").arg(t.text), t.position);
        e->kind = TsqlExpr::Variable;
        e->text = Next().text;
        return e;
    case TsqlToken::Symbol:
        if (t.text == QLatin1String("*")) {
            Next();
            e->kind = TsqlExpr::Star;
            return e;
        }
        if (t.text == QLatin1String("(")) {
            Next();
            if (IsKeyword("SELECT") || IsKeyword("WITH")) {
                e->kind = TsqlExpr::Subquery;
                e->query = Query();
                ExpectSymbol(")");
                return e;
            }
            // Parentheses get no node of their own; the shape of the tree keeps the grouping.
            TsqlExprPtr inner = Expr();
            ExpectSymbol(")");
            return inner;
        }
        Unexpected();
    case TsqlToken::End:
        Unexpected();
    case TsqlToken::Name:
    case TsqlToken::QuotedName:
        break;
    }
    // Quoted names skip this block, so [NULL] or [CASE] is a column.
    if (t.kind == TsqlToken::Name) {
        const QString& w = t.upper;
        if (w == QLatin1String("NULL")) {
            Next();
            e->kind = TsqlExpr::Null;
            return e;
        }
        if (w == QLatin1String("CASE"))
            return CaseExpr(Next().position);
        if (w == QLatin1String("EXISTS")) {
            Next();
            ExpectSymbol("(");
            e->kind = TsqlExpr::Exists;
            e->query = Query();
            ExpectSymbol(")");
            return e;
        }
        // Counts as the function only if "(" follows; otherwise CAST is an ordinary column name.
        // CONVERT is treated the same way.
        if (w == QLatin1String("CAST") && IsSymbol("(", 1)) {
            Next();
            Next();
            e->kind = TsqlExpr::Cast;
            e->args.push_back(Expr());
            ExpectKeyword("AS");
            e->type = Type();
            ExpectSymbol(")");
            return e;
        }
        if ((w == QLatin1String("CONVERT") || w == QLatin1String("TRY_CONVERT")) && IsSymbol("(", 1)) {
            if (w != QLatin1String("CONVERT"))
                throw TsqlError::Unsupported(QStringLiteral("TRY_CONVERT"), t.position);
            Next();
            Next();
            // The type comes first in the text but goes to e->type. args holds the value and, if
            // given, the style.
            e->kind = TsqlExpr::Convert;
            e->type = Type();
            ExpectSymbol(",");
            e->args.push_back(Expr());
            if (AcceptSymbol(","))
                e->args.push_back(Expr());
            ExpectSymbol(")");
            return e;
        }
        // LEFT and RIGHT are reserved for joins but are also string functions, so they are let
        // through when "(" follows. The name is passed on in upper case.
        if (IsSymbol("(", 1) && (!Reserved().contains(w) || w == QLatin1String("LEFT") || w == QLatin1String("RIGHT"))) {
            const TsqlToken& nameTok = Next();
            const QString name = nameTok.upper;
            const int pos = nameTok.position;
            Next(); // (
            return FunctionCall(name, pos);
        }
        if (Reserved().contains(w))
            Unexpected();
    }
    // "w.Name" gives the parts w and Name, and "w.*" ends with the part "*". Unlike a table name,
    // a column name may not leave out a middle part, as in "db..Name".
    e->kind = TsqlExpr::Column;
    e->parts << Next().text;
    while (IsSymbol(".")) {
        Next();
        if (IsSymbol("*")) {
            Next();
            e->parts << QStringLiteral("*");
            break;
        }
        e->parts << ExpectName();
    }
    if (e->parts.size() > 1 && IsSymbol("("))
        throw TsqlError::Unsupported(QStringLiteral("user-defined function %1").arg(e->parts.join('.')), e->position);
    return e;
}

// Expects an upper-case name and the cursor just after "(". Function names and argument counts are
// not checked here.
TsqlExprPtr TsqlParser::FunctionCall(const QString& name, int position)
{
    auto e = std::make_unique<TsqlExpr>();
    e->kind = TsqlExpr::Function;
    e->text = name;
    e->position = position;
    // DATEADD(day, ...), DATEDIFF(month, ...), DATEPART(year, ...): the first
    // argument is a date part name, not a column.
    const bool datePartFirst = name == QLatin1String("DATEADD") || name == QLatin1String("DATEDIFF")
        || name == QLatin1String("DATEPART") || name == QLatin1String("DATENAME");
    if (!IsSymbol(")")) {
        if (AcceptKeyword("DISTINCT"))
            e->distinct = true;
        else
            AcceptKeyword("ALL");
        bool first = true;
        do {
            // "DATEADD(DAY, 1, d)" gets the string "day" as args[0]; Expr() would make DAY a
            // column. The part is lower-cased so that any spelling looks the same later on. It is
            // taken with Next(), so a part written as a string literal is pinned.
            if (first && datePartFirst && (Peek().kind == TsqlToken::Name || Peek().kind == TsqlToken::String)) {
                auto part = std::make_unique<TsqlExpr>();
                part->kind = TsqlExpr::String;
                part->position = Peek().position;
                part->text = Next().text.toLower();
                e->args.push_back(std::move(part));
            } else {
                e->args.push_back(Expr());
            }
            first = false;
        } while (AcceptSymbol(","));
    }
    ExpectSymbol(")");
    if (IsKeyword("WITHIN"))
        throw TsqlError::Unsupported(QStringLiteral("WITHIN GROUP"), Peek().position);
    if (IsKeyword("OVER"))
        OverClause(*e);
    return e;
}

// Expects the cursor on OVER and adds the window to the function node it is given.
void TsqlParser::OverClause(TsqlExpr& e)
{
    Next(); // OVER
    ExpectSymbol("(");
    // Needed because "OVER ()" leaves both lists empty and would otherwise look like a call
    // without OVER.
    e.hasOver = true;
    if (AcceptKeyword("PARTITION")) {
        ExpectKeyword("BY");
        do
            e.partitionBy.push_back(Expr());
        while (AcceptSymbol(","));
    }
    if (AcceptKeyword("ORDER")) {
        ExpectKeyword("BY");
        do {
            // overOrder and overOrderDesc run in parallel, so exactly one flag has to be added for
            // each expression.
            e.overOrder.push_back(Expr());
            bool desc = false;
            if (AcceptKeyword("DESC"))
                desc = true;
            else
                AcceptKeyword("ASC");
            e.overOrderDesc.push_back(desc);
        } while (AcceptSymbol(","));
    }
    // A frame changes which rows are counted, so it is refused rather than ignored.
    if (IsKeyword("ROWS") || IsKeyword("RANGE"))
        throw TsqlError::Unsupported(QStringLiteral("window frame %1").arg(Peek().upper), Peek().position);
    ExpectSymbol(")");
}

// Expects CASE to be taken already. args[0] is the compared operand, followed by WHEN and THEN
// pairs: "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives the args x, 1, 'a' and 'b' in elseExpr.
TsqlExprPtr TsqlParser::CaseExpr(int position)
{
    auto e = std::make_unique<TsqlExpr>();
    e->kind = TsqlExpr::Case;
    e->position = position;
    // The form without an operand stores a null pointer in args[0], so the pairs start at index 1
    // in both forms. Code that walks args must expect that null.
    if (!IsKeyword("WHEN"))
        e->args.push_back(Expr());
    else
        e->args.push_back(nullptr);
    // At least one WHEN is required; the loop below would otherwise accept a CASE without pairs.
    if (!IsKeyword("WHEN"))
        Unexpected();
    while (AcceptKeyword("WHEN")) {
        e->args.push_back(Expr());
        ExpectKeyword("THEN");
        e->args.push_back(Expr());
    }
    // Without ELSE elseExpr stays unset; SQL then yields NULL when no WHEN matches.
    if (AcceptKeyword("ELSE"))
        e->elseExpr = Expr();
    ExpectKeyword("END");
    return e;
}
