#include "tsqlbridge.h"

#include "tsqlerror.h"
#include "tsqlfunctions.h"
#include "tsqlgenerator.h"
#include "tsqllexer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QRegularExpression>

#include <sqlite3.h>

#include <QVarLengthArray>

#include <algorithm>
#include <ctime>
#include <list>

namespace {

enum class ColumnClass { Unknown, DateTime, Date, Text };

ColumnClass ClassifyDecl(const char* decl)
{
    if (!decl)
        return ColumnClass::Unknown;
    const QByteArray t = QByteArray(decl).toUpper();
    if (t == "DATE")
        return ColumnClass::Date;
    if (t.contains("DATETIME") || t.contains("TIMESTAMP"))
        return ColumnClass::DateTime;
    if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB") || t.contains("UNIQUEIDENTIFIER"))
        return ColumnClass::Text;
    return ColumnClass::Unknown;
}

void AppendValue(QString& row, sqlite3_stmt* st, int i, ColumnClass cls)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        // Written in place: a temporary text per number costs more than the number.
        const qint64 v = sqlite3_column_int64(st, i);
        quint64 magnitude = v < 0 ? 0 - quint64(v) : quint64(v);
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = end;
        do {
            *--p = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (v < 0)
            *--p = '-';
        row += QLatin1String(p, int(end - p));
        return;
    }
    case SQLITE_FLOAT:
        TsqlFunctions::AppendReal(row, sqlite3_column_double(st, i));
        return;
    case SQLITE_TEXT: {
        const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int size = sqlite3_column_bytes(st, i);
        if (cls == ColumnClass::Text) {
            // ASCII reads the same as Latin-1 and needs no decoding.
            int ascii = 0;
            while (ascii < size && static_cast<unsigned char>(bytes[ascii]) < 0x80)
                ++ascii;
            if (ascii == size) {
                row += QLatin1String(bytes, size);
                return;
            }
        }
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               sqlite3_column_bytes(st, i));
        // Stored date-times leave as the service writes them; a computed column
        // (MIN(SampleDate), GETDATE()) has no declared type, so its text decides.
        if (cls == ColumnClass::DateTime || cls == ColumnClass::Unknown) {
            TsqlDateTime dt;
            if (TsqlFunctions::ParseStoredDateTime(text, &dt)) {
                row += TsqlFunctions::ToServiceText(dt);
                return;
            }
            if (cls == ColumnClass::DateTime && TsqlFunctions::ParseDateTime(text, &dt)) {
                row += TsqlFunctions::ToServiceText(dt);
                return;
            }
        }
        row += text;
        return;
    }
    default:
        row += QString::fromLatin1(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)).toBase64());
    }
}

// What the authorizer judges by. It stays installed for the connection's
// life, since installing it again expires every prepared statement; it
// judges only while a batch's own statements are prepared.
struct AuthorizerState
{
    const QSet<QString>* hidden = nullptr;
    bool judging = false;
};

// Translated text only ever creates and drops table variables; anything else
// that would reach the connection's setup is refused.
int Authorize(void* state, int action, const char* table, const char*, const char*, const char*)
{
    const auto* authorizer = static_cast<const AuthorizerState*>(state);
    if (!authorizer->judging)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return table && authorizer->hidden->contains(QString::fromUtf8(table).toLower()) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

struct FunctionHolder
{
    TsqlBridge::SqlFunction fn;
};

void CallFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* holder = static_cast<FunctionHolder*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            args << QVariant(qlonglong(sqlite3_value_int64(argv[i])));
            break;
        case SQLITE_FLOAT:
            args << QVariant(sqlite3_value_double(argv[i]));
            break;
        case SQLITE_TEXT:
            args << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                                               sqlite3_value_bytes(argv[i])));
            break;
        case SQLITE_BLOB:
            args << QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(argv[i])), sqlite3_value_bytes(argv[i])));
            break;
        default:
            args << QVariant();
        }
    }
    QString error;
    const QVariant r = holder->fn(args, &error);
    if (!error.isEmpty()) {
        const QByteArray e = error.toUtf8();
        sqlite3_result_error(ctx, e.constData(), e.size());
        return;
    }
    if (r.isNull() || !r.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (int(r.type())) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, r.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, r.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = r.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = r.toString().toUtf8();
        sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
    }
    }
}

void DestroyHolder(void* p)
{
    delete static_cast<FunctionHolder*>(p);
}

constexpr QChar kStringShape(0xE000);
constexpr QChar kNumberShape(0xE001);

// A batch with its literals taken out: `key` holds the database, then the
// text with each string literal as one mark and each number as a mark and its
// type (which the translation reads from it). Literals are found as the lexer
// finds them; false for text whose translation is never kept (markers' own
// characters, NUL, unterminated literals, names or comments).
struct BatchShape
{
    struct Literal
    {
        int position = 0; // the token's start
        int written = 0;  // its text as the translation writes it: the number, the quoted string
        int end = 0;
    };
    QString key;
    QVarLengthArray<Literal, 16> literals;

    bool Read(const QString& database, const QString& text)
    {
        const QChar* s = text.constData();
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            const ushort u = s[i].unicode();
            if (u == 0 || (u >= TsqlGenerator::LiteralMarker && u < 0xF900))
                return false;
        }
        key.clear();
        key.reserve(database.size() + 1 + n + 8);
        key += database;
        key += QChar(0);
        literals.clear();
        int copied = 0;
        auto literal = [&](int position, int written, int end, QChar mark) {
            key.append(s + copied, written - copied);
            key += mark;
            copied = end;
            literals.append({position, written, end});
        };
        // Tokens begin as the lexer sees them; only literals are marked.
        int i = 0;
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            const int commentEnd = TsqlLexer::CommentEnd(s, n, i);
            if (commentEnd == -2)
                return false;
            if (commentEnd >= 0) {
                i = commentEnd;
                continue;
            }
            if (c == QLatin1Char('\'')
                || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\''))) {
                const int written = c == QLatin1Char('\'') ? i : i + 1;
                const int end = TsqlLexer::QuotedEnd(s, n, written, QLatin1Char('\''));
                if (end < 0)
                    return false;
                literal(i, written, end, kStringShape);
                i = end;
                continue;
            }
            if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
                i = TsqlLexer::QuotedEnd(s, n, i, c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"'));
                if (i < 0)
                    return false;
                continue;
            }
            if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
                const int start = i;
                i = TsqlLexer::NumberEnd(s, n, i);
                if (i < n && TsqlLexer::IsNameStart(s[i]))
                    return false;
                literal(start, start, i, kNumberShape);
                const SType t = TsqlTypes::OfLiteral(s + start, i - start);
                key += QChar(ushort(t.kind));
                key += QChar(ushort(t.precision));
                key += QChar(ushort(t.scale));
                continue;
            }
            if (c == QLatin1Char('@')) {
                i = TsqlLexer::VariableEnd(s, n, i);
                continue;
            }
            if (TsqlLexer::IsNameStart(c)) {
                i = TsqlLexer::NameEnd(s, n, i);
                continue;
            }
            ++i;
        }
        key.append(s + copied, n - copied);
        return true;
    }
};

} // namespace

struct TsqlBridge::Private
{
    sqlite3* db = nullptr;
    TsqlGenerator::Context context;
    WriteFilter writeFilter;
    QStringList databases;
    // "db.table" in lower case -> its columns; held by pointer, so that what a
    // translation holds stays put while it looks up further tables.
    // Also under the names as a query wrote them, found without building a key.
    QHash<QString, std::shared_ptr<TsqlTableColumns>> tableColumns;
    QHash<QPair<QString, QString>, std::shared_ptr<TsqlTableColumns>> tableColumnsAsWritten;
    QSet<QString> hiddenTables; // lower case
    AuthorizerState authorizer{&hiddenTables, false};
    // Prepared statements by their text, most recently used first: preparing
    // a lookup took longer than running it. A statement in use is out of the
    // cache, so a nested use of the same text prepares its own. A statement
    // judged by the authorizer (a batch's) and one that was not (the
    // service's own) are never taken for each other.
    struct KeptStatement
    {
        QByteArray sql;
        bool judged = false;
        sqlite3_stmt* st = nullptr;
    };
    std::list<KeptStatement> statements;
    static constexpr size_t MaxKeptStatements = 64;
    static constexpr int MaxKeptStatementBytes = 32 * 1024;

    // The statement of sql, kept or newly prepared; nullptr when it does not
    // prepare (*rc, and the connection's error, say why). *tail is set for a
    // newly prepared one, whose rest the caller checks.
    sqlite3_stmt* TakeStatement(const QByteArray& sql, const char** tail, int* rc)
    {
        *tail = nullptr;
        for (auto it = statements.begin(); it != statements.end(); ++it) {
            if (it->judged == authorizer.judging && it->sql == sql) {
                sqlite3_stmt* st = it->st;
                statements.erase(it);
                *rc = SQLITE_OK;
                return st;
            }
        }
        sqlite3_stmt* st = nullptr;
        const unsigned flags = sql.size() <= MaxKeptStatementBytes ? SQLITE_PREPARE_PERSISTENT : 0;
        *rc = sqlite3_prepare_v3(db, sql.constData(), sql.size(), flags, &st, tail);
        if (*rc != SQLITE_OK) {
            sqlite3_finalize(st);
            return nullptr;
        }
        return st;
    }
    // Back into the cache, reset and unbound; the oldest goes when it is full.
    void ReturnStatement(const QByteArray& sql, sqlite3_stmt* st)
    {
        if (!st)
            return;
        if (sql.size() > MaxKeptStatementBytes) {
            sqlite3_finalize(st);
            return;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        statements.push_front({sql, authorizer.judging, st});
        while (statements.size() > MaxKeptStatements) {
            sqlite3_finalize(statements.back().st);
            statements.pop_back();
        }
    }
    void DropStatements()
    {
        for (const KeptStatement& k : statements)
            sqlite3_finalize(k.st);
        statements.clear();
    }
    int statementTimeoutMs = 0;
    qint64 resultBytesLimit = 0;
    std::function<bool()> cancelCheck;
    QElapsedTimer batchClock;
    qint64 lastCancelCheck = 0;
    enum class Stop { None, TimedOut, Cancelled } stop = Stop::None;

    // What a translation asked of the row filter, in order, and its answers.
    struct FilterAnswer
    {
        QString database;
        QString table;
        QString condition;
    };
    // One statement's SQL with holes where the batch's literals go.
    struct StepTemplate
    {
        std::vector<QString> pieces; // one more than holes
        std::vector<int> holes;      // the literal written between pieces i and i + 1
        int fixedChars = 0;
    };
    // The translation of a shape under the values of its pinned literals and
    // the row-filter conditions it was made with.
    struct Variant
    {
        std::vector<std::pair<int, QString>> pins; // literal, as written
        std::vector<FilterAnswer> filters;
        std::shared_ptr<const TsqlProgram> program; // as it is, when no literal is written into it
        std::vector<StepTemplate> steps;            // else per step (empty: the step holds none)
        qint64 chars = 0;
    };
    struct Translation
    {
        std::vector<Variant> variants; // most recently used first
        qint64 chars = 0;              // what it holds, for the cache's bound
        std::list<QString>::iterator use;
    };
    static constexpr size_t MaxVariants = 8;
    RowFilter rowFilter;
    StatementCheck statementCheck;
    Timings timings;
    // While a translation runs: what it asks of the filter, and whether it met
    // a table that is not there (yet), which makes it not worth keeping.
    std::vector<FilterAnswer>* asked = nullptr;
    bool missedTable = false;
    // Kept translations by batch shape (BatchShape::key); `uses` most recent first.
    QHash<QString, Translation> translations;
    std::list<QString> uses;
    int cacheEntries = DefaultTranslationCacheEntries;
    qint64 cacheChars = 0;
    static constexpr qint64 MaxCacheChars = 8 * 1024 * 1024;
    static constexpr qint64 MaxKeptBatchChars = 256 * 1024;

    QString AskRowFilter(const QString& database, const QString& table)
    {
        QString condition = rowFilter ? rowFilter(database, table) : QString();
        if (asked)
            asked->push_back({database, table, condition});
        return condition;
    }

    void ClearTranslations()
    {
        translations.clear();
        uses.clear();
        cacheChars = 0;
    }

    void Evict(const QString& key)
    {
        const auto it = translations.find(key);
        if (it == translations.end())
            return;
        cacheChars -= it->chars;
        uses.erase(it->use);
        translations.erase(it);
    }

    bool SameFilters(const std::vector<FilterAnswer>& filters) const
    {
        for (const FilterAnswer& f : filters)
            if ((rowFilter ? rowFilter(f.database, f.table) : QString()) != f.condition)
                return false;
        return true;
    }

    static bool SamePins(const Variant& v, const QString& tsql, const BatchShape& shape)
    {
        for (const auto& pin : v.pins) {
            const BatchShape::Literal& l = shape.literals[pin.first];
            if (tsql.midRef(l.position, l.end - l.position) != pin.second)
                return false;
        }
        return true;
    }

    // The variant's program with this batch's literals written in.
    static std::shared_ptr<const TsqlProgram> Instantiate(const Variant& v, const QString& tsql, const BatchShape& shape)
    {
        if (v.steps.empty())
            return v.program;
        auto program = std::make_shared<TsqlProgram>(*v.program);
        for (size_t i = 0; i < v.steps.size(); ++i) {
            const StepTemplate& t = v.steps[i];
            if (t.holes.empty())
                continue;
            int size = t.fixedChars;
            for (const int h : t.holes)
                size += shape.literals[h].end - shape.literals[h].written;
            QString sql;
            sql.reserve(size);
            sql += t.pieces[0];
            for (size_t k = 0; k < t.holes.size(); ++k) {
                const BatchShape::Literal& l = shape.literals[t.holes[k]];
                sql.append(tsql.constData() + l.written, l.end - l.written);
                sql += t.pieces[k + 1];
            }
            program->steps[i].sql = std::move(sql);
        }
        return program;
    }

    // Splits each statement at the literals' markers; false when a marker
    // stands anywhere it cannot be written back.
    static bool MakeTemplate(const TsqlProgram& program, int literalCount, Variant* v)
    {
        auto marked = [](const QString& text) {
            for (const QChar c : text)
                if (c.unicode() >= TsqlGenerator::LiteralMarker && c.unicode() < 0xF900)
                    return true;
            return false;
        };
        bool any = false;
        std::vector<StepTemplate> steps(program.steps.size());
        for (size_t i = 0; i < program.steps.size(); ++i) {
            const TsqlStep& step = program.steps[i];
            if (marked(step.variable))
                return false;
            for (const QString& p : step.params)
                if (marked(p))
                    return false;
            StepTemplate& t = steps[i];
            const QChar* s = step.sql.constData();
            const int n = step.sql.size();
            int from = 0;
            for (int k = 0; k < n; ++k) {
                const ushort u = s[k].unicode();
                if (u < TsqlGenerator::LiteralMarker || u >= 0xF900)
                    continue;
                const int literal = u - TsqlGenerator::LiteralMarker;
                if (literal >= literalCount)
                    return false;
                t.pieces.emplace_back(s + from, k - from);
                t.holes.push_back(literal);
                from = k + 1;
            }
            if (t.holes.empty())
                continue;
            t.pieces.emplace_back(s + from, n - from);
            for (const QString& p : t.pieces)
                t.fixedChars += p.size();
            v->chars += t.fixedChars + qint64(t.holes.size()) * 4;
            any = true;
        }
        for (const QString& t : program.tableVariables)
            if (marked(t))
                return false;
        for (const TsqlWrite& w : program.writes)
            if (marked(w.database) || marked(w.table))
                return false;
        if (any)
            v->steps = std::move(steps);
        return true;
    }

    // The program of a batch in the context of `databaseName`; throws TsqlError.
    // Batches that differ only in literals the translation merely writes out
    // share one kept translation, the literals written into it again.
    std::shared_ptr<const TsqlProgram> Program(const QString& databaseName, const QString& tsql)
    {
        // No database yet (the release check, the sign-in's first queries): the
        // batch must choose one with "use" before it names a table.
        context.defaultDatabase = context.databases.value(databaseName.toLower());
        if (context.defaultDatabase.isEmpty() && !databaseName.isEmpty())
            throw TsqlError(QStringLiteral("unknown database %1").arg(databaseName));
        BatchShape shape;
        const bool keep = cacheEntries > 0 && tsql.size() <= MaxKeptBatchChars && shape.Read(context.defaultDatabase, tsql);
        if (keep) {
            const auto it = translations.find(shape.key);
            if (it != translations.end()) {
                std::vector<Variant>& variants = it->variants;
                for (size_t i = 0; i < variants.size(); ++i) {
                    // The same shape, pinned values and conditions translate the same.
                    if (!SamePins(variants[i], tsql, shape) || !SameFilters(variants[i].filters))
                        continue;
                    uses.splice(uses.begin(), uses, it->use);
                    if (i > 0)
                        std::rotate(variants.begin(), variants.begin() + qsizetype(i), variants.begin() + qsizetype(i) + 1);
                    return Instantiate(variants.front(), tsql, shape);
                }
            }
        }
        std::vector<FilterAnswer> filters;
        TsqlLiterals literals;
        asked = &filters;
        missedTable = false;
        std::shared_ptr<const TsqlProgram> program;
        try {
            program = std::make_shared<const TsqlProgram>(TsqlGenerator::Translate(tsql, context, keep ? &literals : nullptr));
        } catch (const TsqlError&) {
            asked = nullptr;
            if (!keep)
                throw;
            // Refused batches are never kept; the plain translation says why.
            return std::make_shared<const TsqlProgram>(TsqlGenerator::Translate(tsql, context));
        } catch (...) {
            asked = nullptr;
            throw;
        }
        asked = nullptr;
        if (!keep)
            return program;
        Variant v;
        bool sameLiterals = int(literals.spans.size()) == shape.literals.size();
        for (int i = 0; sameLiterals && i < shape.literals.size(); ++i)
            sameLiterals = literals.spans[size_t(i)].position == shape.literals[i].position
                && literals.spans[size_t(i)].end == shape.literals[i].end;
        if (!sameLiterals || !MakeTemplate(*program, shape.literals.size(), &v)) {
            // Only a translation that writes its literals back as they are
            // can stand for this batch: translate it as it stands.
            asked = &filters;
            try {
                program = std::make_shared<const TsqlProgram>(TsqlGenerator::Translate(tsql, context));
            } catch (...) {
                asked = nullptr;
                throw;
            }
            asked = nullptr;
            return program;
        }
        v.program = program;
        const std::shared_ptr<const TsqlProgram> result = Instantiate(v, tsql, shape);
        if (missedTable)
            return result;
        if (v.steps.empty())
            for (const TsqlStep& step : program->steps)
                v.chars += step.sql.size();
        for (size_t i = 0; i < literals.pinned.size(); ++i) {
            if (!literals.pinned[i])
                continue;
            const BatchShape::Literal& l = shape.literals[int(i)];
            v.pins.emplace_back(int(i), tsql.mid(l.position, l.end - l.position));
            v.chars += v.pins.back().second.size() + 4;
        }
        for (const FilterAnswer& f : filters)
            v.chars += f.database.size() + f.table.size() + f.condition.size();
        v.filters = std::move(filters);
        Keep(shape.key, std::move(v));
        return result;
    }

    void Keep(const QString& key, Variant&& v)
    {
        auto it = translations.find(key);
        if (it == translations.end()) {
            const qint64 chars = 2 * key.size() + v.chars;
            while (!uses.empty() && (int(translations.size()) >= cacheEntries || cacheChars + chars > MaxCacheChars))
                Evict(uses.back());
            if (chars > MaxCacheChars)
                return;
            uses.push_front(key);
            Translation t;
            t.use = uses.begin();
            t.chars = chars;
            t.variants.push_back(std::move(v));
            cacheChars += chars;
            translations.insert(key, std::move(t));
            return;
        }
        // Another variant of a kept shape: it goes first, the oldest out.
        uses.splice(uses.begin(), uses, it->use);
        std::vector<Variant>& variants = it->variants;
        if (variants.size() >= MaxVariants) {
            it->chars -= variants.back().chars;
            cacheChars -= variants.back().chars;
            variants.pop_back();
        }
        const qint64 chars = v.chars;
        variants.insert(variants.begin(), std::move(v));
        it->chars += chars;
        cacheChars += chars;
        while (cacheChars > MaxCacheChars && uses.size() > 1)
            Evict(uses.back());
    }

    // SQLite's progress handler: a non-zero answer interrupts the statement.
    static int Progress(void* self)
    {
        auto* p = static_cast<Private*>(self);
        const qint64 elapsed = p->batchClock.elapsed();
        if (p->statementTimeoutMs > 0 && elapsed > p->statementTimeoutMs) {
            p->stop = Stop::TimedOut;
            return 1;
        }
        // Looking at the client costs a system call: ten times a second.
        if (p->cancelCheck && elapsed - p->lastCancelCheck >= 100) {
            p->lastCancelCheck = elapsed;
            if (p->cancelCheck()) {
                p->stop = Stop::Cancelled;
                return 1;
            }
        }
        return 0;
    }

    const TsqlTableColumns* TableColumns(const QString& database, const QString& table)
    {
        const QPair<QString, QString> written(database, table);
        const auto w = tableColumnsAsWritten.constFind(written);
        if (w != tableColumnsAsWritten.constEnd())
            return w->get();
        const QString key = database.toLower() + QLatin1Char('.') + table.toLower();
        const auto it = tableColumns.constFind(key);
        if (it != tableColumns.constEnd()) {
            tableColumnsAsWritten.insert(written, *it);
            return it->get();
        }
        auto cols = std::make_shared<TsqlTableColumns>();
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)").toUtf8();
        const QByteArray t = table.toUtf8(), s = database.toUtf8();
        int rc = sqlite3_prepare_v2(db, sql.constData(), sql.size(), &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, s.constData(), s.size(), SQLITE_TRANSIENT);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const QByteArray name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toUpper();
                TsqlColumnInfo info;
                // DECIMAL(10, 2): the type, then its precision and scale.
                const int paren = type.indexOf(QLatin1Char('('));
                if (paren >= 0) {
                    const QStringList args = type.mid(paren + 1).remove(QLatin1Char(')')).split(QLatin1Char(','));
                    info.precision = args.value(0).trimmed().toInt();
                    info.scale = args.size() > 1 ? args[1].trimmed().toInt() : -1;
                    type.truncate(paren);
                }
                info.type = type.trimmed();
                const char* collation = nullptr;
                if (sqlite3_table_column_metadata(db, s.constData(), t.constData(), name.constData(), nullptr, &collation,
                                                  nullptr, nullptr, nullptr)
                    == SQLITE_OK)
                    info.caseSensitive = !collation || qstricmp(collation, "NOCASE") != 0;
                info.sqlType = TsqlTypes::OfColumn(info);
                info.sqlType.collated = true;
                const QString declared = QString::fromUtf8(name);
                cols->insert(declared, info);
                cols->insert(declared.toLower(), info);
            }
        }
        sqlite3_finalize(st);
        // Types that could not be read are not "no such column": the
        // statement fails, and the next one looks again.
        if (rc != SQLITE_DONE)
            throw TsqlError(QStringLiteral("cannot read the columns of %1.%2: %3").arg(database, table, Error()));
        if (cols->isEmpty()) {
            missedTable = true;
            return nullptr; // no such table (yet): asked again next time
        }
        tableColumns.insert(key, cols);
        tableColumnsAsWritten.insert(written, cols);
        return cols.get();
    }

    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }

    bool Exec(const char* sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

TsqlBridge::TsqlBridge() : d(std::make_unique<Private>())
{
    if (sqlite3_open_v2(":memory:", &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(d->db);
        d->db = nullptr;
        return;
    }
    // A double-quoted name that matches no column must fail, never turn into text.
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_limit(d->db, SQLITE_LIMIT_ATTACHED, 125);
    sqlite3_busy_timeout(d->db, 5000);
    if (!TsqlFunctions::Register(d->db)) {
        sqlite3_close(d->db);
        d->db = nullptr;
        return;
    }
    sqlite3_set_authorizer(d->db, Authorize, &d->authorizer);
    d->context.tableColumns = [this](const QString& db, const QString& table) { return d->TableColumns(db, table); };
    d->context.rowFilter = [this](const QString& db, const QString& table) { return d->AskRowFilter(db, table); };
}

TsqlBridge::~TsqlBridge()
{
    d->DropStatements();
    if (d->db)
        sqlite3_close_v2(d->db);
}

bool TsqlBridge::IsOpen() const
{
    return d->db != nullptr;
}

void TsqlBridge::SetBusyTimeout(int milliseconds)
{
    if (d->db)
        sqlite3_busy_timeout(d->db, milliseconds);
}

void TsqlBridge::SetResultBytesLimit(qint64 bytes)
{
    d->resultBytesLimit = qMax<qint64>(0, bytes);
}

void TsqlBridge::SetStatementTimeout(int milliseconds)
{
    d->statementTimeoutMs = qMax(0, milliseconds);
}

void TsqlBridge::SetCancelCheck(std::function<bool()> check)
{
    d->cancelCheck = std::move(check);
}

sqlite3* TsqlBridge::Handle() const
{
    return d->db;
}

sqlite3_stmt* TsqlBridge::TakeStatement(const QByteArray& sql)
{
    if (!d->db)
        return nullptr;
    const char* tail = nullptr;
    int rc = SQLITE_OK;
    return d->TakeStatement(sql, &tail, &rc);
}

void TsqlBridge::ReturnStatement(const QByteArray& sql, sqlite3_stmt* statement)
{
    d->ReturnStatement(sql, statement);
}

bool TsqlBridge::AttachDatabase(const QString& name, const QString& filePath, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!d->db)
        return fail(QStringLiteral("the bridge's SQLite connection did not open"));
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (!valid.match(name).hasMatch() || name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
        return fail(QStringLiteral("not a valid database name: %1").arg(name));
    if (d->context.databases.contains(name.toLower()))
        return fail(QStringLiteral("database %1 is already attached").arg(name));
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("ATTACH DATABASE ?1 AS \"") + name + QLatin1Char('"')).toUtf8();
    if (sqlite3_prepare_v2(d->db, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK)
        return fail(d->Error());
    const QByteArray path = filePath.toUtf8();
    sqlite3_bind_text(st, 1, path.constData(), path.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return fail(d->Error());
    d->DropStatements();
    d->context.databases.insert(name.toLower(), name);
    d->databases << name;
    d->tableColumns.clear();
    d->tableColumnsAsWritten.clear();
    d->ClearTranslations();
    return true;
}

QStringList TsqlBridge::Databases() const
{
    return d->databases;
}

void TsqlBridge::SetWriteFilter(WriteFilter filter)
{
    d->writeFilter = std::move(filter);
}

bool TsqlBridge::RegisterFunction(const QString& name, int argCount, SqlFunction function)
{
    if (!d->db)
        return false;
    auto* holder = new FunctionHolder{std::move(function)};
    const QByteArray n = name.toUtf8();
    return sqlite3_create_function_v2(d->db, n.constData(), argCount, SQLITE_UTF8, holder, CallFunction, nullptr,
                                      nullptr, DestroyHolder)
        == SQLITE_OK;
}

void TsqlBridge::SetComparisonFunction(const QString& columnName, const QString& functionName)
{
    d->context.compareHooks.insert(columnName.toLower(), functionName);
    d->ClearTranslations();
}

void TsqlBridge::ProtectColumn(const QString& columnName, const QString& answerFunction)
{
    d->context.answerHooks.insert(columnName.toLower(), answerFunction);
    d->ClearTranslations();
}

void TsqlBridge::HideTable(const QString& tableName)
{
    d->hiddenTables.insert(tableName.toLower());
    // Statements prepared before were not judged against this table.
    d->DropStatements();
}

void TsqlBridge::SetStatementCheck(StatementCheck check)
{
    d->statementCheck = std::move(check);
}

void TsqlBridge::SetRowFilter(RowFilter filter)
{
    d->rowFilter = std::move(filter);
}

void TsqlBridge::SetTranslationCacheLimit(int entries)
{
    d->cacheEntries = qMax(0, entries);
    while (!d->uses.empty() && int(d->translations.size()) > d->cacheEntries)
        d->Evict(d->uses.back());
}

QString TsqlBridge::Translate(const QString& databaseName, const QString& tsql, QString* error)
{
    try {
        return d->Program(databaseName, tsql)->Text();
    } catch (const TsqlError& e) {
        if (error)
            *error = e.Message();
        return QString();
    }
}

TsqlBridge::Result TsqlBridge::Query(const QString& databaseName, const QString& tsql)
{
    return Run(databaseName, tsql, true);
}

TsqlBridge::Result TsqlBridge::Execute(const QString& databaseName, const QString& tsql)
{
    return Run(databaseName, tsql, false);
}

qint64 TsqlBridge::ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

TsqlBridge::Timings TsqlBridge::LastTimings() const
{
    return d->timings;
}

TsqlBridge::Result TsqlBridge::Run(const QString& databaseName, const QString& tsql, bool wantRows)
{
    // Whatever way the batch ends, the time after its translation is its run.
    struct Clock
    {
        explicit Clock(Timings* t) : timings(t), cpu(ThreadCpuNs())
        {
            *timings = Timings();
            clock.start();
        }
        ~Clock()
        {
            timings->runNs = clock.nsecsElapsed() - timings->translateNs;
            timings->runCpuNs = ThreadCpuNs() - cpu - timings->translateCpuNs;
        }
        void Translated()
        {
            timings->translateNs = clock.nsecsElapsed();
            timings->translateCpuNs = ThreadCpuNs() - cpu;
        }
        Timings* timings;
        QElapsedTimer clock;
        qint64 cpu;
    } clock(&d->timings);
    Result result;
    if (!d->db) {
        result.error = QStringLiteral("the bridge's SQLite connection did not open");
        return result;
    }
    std::shared_ptr<const TsqlProgram> kept;
    try {
        kept = d->Program(databaseName, tsql);
    } catch (const TsqlError& e) {
        clock.Translated();
        result.error = e.Position() >= 0 ? QStringLiteral("%1 (at character %2)").arg(e.Message()).arg(e.Position() + 1)
                                         : e.Message();
        return result;
    }
    clock.Translated();
    const TsqlProgram& program = *kept;
    if (d->writeFilter) {
        for (const TsqlWrite& w : program.writes) {
            if (!d->writeFilter(w.database, w.table, w.kind)) {
                result.error = QStringLiteral("%1 on table %2 of database %3 is not allowed").arg(w.kind, w.table, w.database);
                return result;
            }
        }
    }

    // A lone query changes nothing; everything else runs inside one savepoint
    // so that a failing batch leaves no trace.
    const bool savepoint =
        d->statementCheck || program.steps.size() != 1 || program.steps[0].kind != TsqlStep::Rows;
    if (savepoint && !d->Exec("SAVEPOINT qmx_batch")) {
        result.error = d->Error();
        return result;
    }
    d->authorizer.judging = true;
    d->stop = Private::Stop::None;
    d->lastCancelCheck = 0;
    d->batchClock.start();
    sqlite3_progress_handler(d->db, 10000, &Private::Progress, d.get());
    QHash<QString, sqlite3_value*> values; // scalar variables
    bool haveRows = false;
    QString error;
    for (const TsqlStep& step : program.steps) {
        if (step.sql.isEmpty()) { // DECLARE without a value
            values.insert(step.variable, nullptr);
            continue;
        }
        if (d->statementCheck) {
            // The check reads the service's own tables: unjudged, and without
            // reinstalling the authorizer (which would drop kept statements).
            d->authorizer.judging = false;
            const bool checked = d->statementCheck(&error);
            d->authorizer.judging = true;
            if (!checked) {
                if (error.isEmpty())
                    error = QStringLiteral("the statement's check failed");
                break;
            }
        }
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = step.sql.toUtf8();
        const char* tail = nullptr;
        // Temporary tables of table variables are the one thing we create;
        // the statement runs before the authorizer judges again, and is not
        // kept (a kept one prepared again after a schema change would be
        // judged).
        const bool keep = step.kind != TsqlStep::Plain;
        int prc = SQLITE_OK;
        if (keep) {
            st = d->TakeStatement(sql, &tail, &prc);
        } else {
            d->authorizer.judging = false;
            prc = sqlite3_prepare_v3(d->db, sql.constData(), sql.size(), 0, &st, &tail);
        }
        if (prc != SQLITE_OK) {
            error = d->Error();
            sqlite3_finalize(st);
            d->authorizer.judging = true;
            break;
        }
        if (tail && QByteArray(tail).trimmed().size() > 0) { // one translated statement, one SQLite statement
            error = QStringLiteral("internal error: translated statement holds more than one statement");
            sqlite3_finalize(st);
            d->authorizer.judging = true;
            break;
        }
        for (int i = 0; i < step.params.size(); ++i) {
            sqlite3_value* v = values.value(step.params[i], nullptr);
            if (v)
                sqlite3_bind_value(st, i + 1, v);
            else
                sqlite3_bind_null(st, i + 1);
        }
        int rc = SQLITE_OK;
        switch (step.kind) {
        case TsqlStep::Rows: {
            const int n = sqlite3_column_count(st);
            std::vector<ColumnClass> classes(size_t(qMax(n, 0)));
            for (int i = 0; i < n; ++i) {
                const bool text = size_t(i) < step.textColumns.size() && step.textColumns[size_t(i)];
                classes[size_t(i)] = text ? ColumnClass::Text : ClassifyDecl(sqlite3_column_decltype(st, i));
            }
            const bool collect = wantRows && !haveRows;
            // Rows of one result are alike: each starts with room for the last
            // one's length (within reason), rather than growing piece by piece.
            int rowLength = 0;
            qint64 replyBytes = 0;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (!collect)
                    continue;
                if (d->resultBytesLimit > 0 && replyBytes > d->resultBytesLimit) {
                    error = QStringLiteral("the rows would take more than %1 MiB, the limit a reply may take "
                                           "(--max-reply-mb); ask for fewer rows")
                                .arg(QString::number(double(d->resultBytesLimit) / (1 << 20), 'f', 1));
                    rc = SQLITE_DONE;
                    break;
                }
                QString row;
                row.reserve(qMin(rowLength, 480) + 32);
                for (int i = 0; i < n; ++i) {
                    if (i > 0)
                        row += QLatin1Char('\t');
                    AppendValue(row, st, i, classes[size_t(i)]);
                }
                rowLength = row.size();
                replyBytes += 4 * qint64(row.size()) + 48;
                result.rows << row;
            }
            haveRows = true;
            break;
        }
        case TsqlStep::Change:
        case TsqlStep::Plain:
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE && step.kind == TsqlStep::Change)
                result.affected += sqlite3_changes64(d->db);
            if (step.kind == TsqlStep::Plain)
                d->authorizer.judging = true;
            break;
        case TsqlStep::DeclareScalar:
        case TsqlStep::SetScalar: {
            rc = sqlite3_step(st);
            sqlite3_value* old = values.value(step.variable, nullptr);
            sqlite3_value* now = rc == SQLITE_ROW ? sqlite3_value_dup(sqlite3_column_value(st, 0)) : nullptr;
            if (rc == SQLITE_ROW)
                rc = SQLITE_DONE; // "SELECT <value>" has exactly one row
            sqlite3_value_free(old);
            values.insert(step.variable, now);
            break;
        }
        }
        if (rc != SQLITE_DONE && error.isEmpty())
            error = d->Error();
        if (keep && error.isEmpty())
            d->ReturnStatement(sql, st);
        else
            sqlite3_finalize(st);
        if (!error.isEmpty())
            break;
    }
    for (sqlite3_value* v : qAsConst(values))
        sqlite3_value_free(v);
    d->authorizer.judging = false;
    sqlite3_progress_handler(d->db, 0, nullptr, nullptr);
    if (d->stop == Private::Stop::TimedOut)
        error =
            QStringLiteral("the statement ran longer than %1 s and was stopped").arg(d->statementTimeoutMs / 1000.0);
    else if (d->stop == Private::Stop::Cancelled)
        error = QStringLiteral("the statement was stopped: its client has gone");
    if (error.isEmpty()) {
        for (const QString& t : qAsConst(program.tableVariables))
            d->Exec(("DROP TABLE IF EXISTS temp." + t.toUtf8()).constData());
        if (savepoint && !d->Exec("RELEASE qmx_batch"))
            error = d->Error();
    }
    if (!error.isEmpty()) {
        if (savepoint) {
            d->Exec("ROLLBACK TO qmx_batch");
            d->Exec("RELEASE qmx_batch");
        }
        result.rows.clear();
        result.affected = 0;
        result.error = error;
        return result;
    }
    result.ok = true;
    return result;
}
