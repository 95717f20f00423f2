// Every SQL text the program sends through the data service, run by the T-SQL
// bridge on a small demo of the service's databases: the rows must be the ones
// the server would answer, in the service's reply conventions. Translations
// the bridge keeps must answer exactly as fresh ones do.
#include "qmxtest.h"
#include "tsqldemo.h"

#include "tsql/tsqlbridge.h"
#include "tsql/tsqlerror.h"
#include "tsql/tsqllexer.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// One block of corpus.txt as ReadCorpus fills it. An entry that only reads is judged by rows, one
// that executes by affected alone.
struct CorpusEntry
{
    QString name;
    QString database;
    bool execute = false;
    // Set when the SQL fixes no order, so that corpus() sorts both lists before comparing.
    bool anyOrder = false;
    QString sql;
    // Expected rows with their columns joined by tabs, the form in which Result::rows is compared.
    QStringList rows;
    // Stays -1 when the entry has no "affected:" line, and corpus() then compares the reply's
    // count with -1.
    int affected = -1;
};

// Reads the corpus line by line, with part recording whether the current entry is in its header,
// SQL or expected rows. A file that cannot be opened gives an empty list, which initTestCase turns
// into a failure by its check on the number of entries.
QList<CorpusEntry> ReadCorpus(const QString& path)
{
    QList<CorpusEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    enum { Header, Sql, Rows } part = Header;
    for (const QString& line : lines) {
        // Tested before everything else, so a new entry starts from any part, even from inside
        // SQL. No line of an entry's SQL may therefore begin with "=== ".
        if (line.startsWith(QLatin1String("=== "))) {
            entries.append(CorpusEntry());
            entries.last().name = line.mid(4).trimmed();
            part = Header;
            continue;
        }
        // Blank lines and lines starting with # are skipped in headers and rows but kept in SQL,
        // where they belong to the statement. An expected row that is blank must therefore be
        // written as (empty). Lines before the first entry are dropped, since there is nothing to
        // add them to.
        if (entries.isEmpty() || (part != Sql && (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())))
            continue;
        CorpusEntry& e = entries.last();
        if (part == Header) {
            if (line.startsWith(QLatin1String("db:")))
                e.database = line.mid(3).trimmed();
            else if (line.startsWith(QLatin1String("mode:")))
                e.execute = line.mid(5).trimmed() == QLatin1String("execute");
            else if (line.startsWith(QLatin1String("order:")))
                e.anyOrder = line.mid(6).trimmed() == QLatin1String("any");
            else if (line.startsWith(QLatin1String("sql:")))
                part = Sql;
            continue;
        }
        if (part == Sql) {
            // Matched as a whole line: "rows:" with anything after it would be taken as one more
            // line of SQL.
            if (line == QLatin1String("rows:")) {
                part = Rows;
            } else if (line.startsWith(QLatin1String("affected:"))) {
                e.affected = line.mid(9).trimmed().toInt();
                part = Rows;
            } else {
                // Line breaks are put back between lines because they matter to the text, for
                // instance in ending a -- comment. The separator is added only once there is text,
                // so leading blank lines vanish.
                e.sql += (e.sql.isEmpty() ? QString() : QStringLiteral("\n")) + line;
            }
            continue;
        }
        // (none) adds nothing, so the expected list stays empty. (empty) below adds one row
        // holding an empty string, which is a different answer.
        if (line == QLatin1String("(none)"))
            continue;
        // Columns are written with | in the file, so "1000|MW-1" becomes two fields parted by a
        // tab. A value that itself contains | cannot be expressed.
        e.rows << (line == QLatin1String("(empty)") ? QString() : QString(line).replace(QLatin1Char('|'), QLatin1Char('\t')));
    }
    return entries;
}

// The text with its literals changed in turn: strings to one of a few telling
// values (empty, a date, digits, a LIKE class, a date part, a quote), numbers
// by their last digit, so that kept shapes meet values they were not made with.
QStringList LiteralVariants(const QString& sql)
{
    std::vector<TsqlToken> tokens;
    try {
        tokens = TsqlLexer::Tokenize(sql);
    } catch (const TsqlError&) {
        // A text the lexer rejects has no token positions to edit, so it gets no variants and
        // callers compare only the text itself.
        return {};
    }
    // These are pasted in as SQL source between quotes, which is why the quote in O''Brien is
    // already doubled.
    static const QStringList strings = {QString(), QStringLiteral("01/02/2003"), QStringLiteral("12"),
                                        QStringLiteral("a[b]%"), QStringLiteral("month"), QStringLiteral("O''Brien"),
                                        QStringLiteral("1.5")};
    QStringList variants;
    // One round per string. Numbers change only in even rounds, so odd rounds show the strings
    // changing alone. A text with only numbers yields four variants, one with a string yields
    // seven, and one with no literals yields none.
    for (int round = 0; round < strings.size(); ++round) {
        QString text = sql;
        bool changed = false;
        // From the end, so that earlier positions hold.
        for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
            if (t->kind == TsqlToken::String) {
                // The opening quote is searched for from the token's start, so a prefix such as
                // the N in N'MW-1' stays in the text.
                const int quote = text.indexOf(QLatin1Char('\''), t->position);
                text.replace(quote, t->end - quote, QLatin1Char('\'') + strings[round] + QLatin1Char('\''));
                changed = true;
            } else if (t->kind == TsqlToken::Number && (round % 2 == 0)) {
                QString number = sql.mid(t->position, t->end - t->position);
                // Index of the last digit, found by counting the characters after it: "5." has
                // one, giving 0. Without any digit the count equals the length and the result is
                // -1, so the number is left alone.
                const int last = number.size() - 1 - [&] {
                    int k = 0;
                    while (k < number.size() && !number[number.size() - 1 - k].isDigit())
                        ++k;
                    return k;
                }();
                // The digit moves on by round + 1 and wraps at ten: 1000 becomes 1001 in round 0
                // and 1003 in round 2, while 9 becomes 0 in round 0. The length does not change.
                if (last >= 0)
                    number[last] = QChar('0' + (number[last].digitValue() + 1 + round) % 10);
                text.replace(t->position, t->end - t->position, number);
                changed = true;
            }
        }
        if (changed)
            variants << text;
    }
    return variants;
}

// Runs one text on both bridges and compares success, error, rows, count and translation. Both
// must hold the same data beforehand, and both run before anything is compared, so a statement
// that changes data keeps them in step. Equal failures count as the same answer. The reason is
// written to why only when the result is false.
bool SameAnswer(TsqlBridge& kept, TsqlBridge& fresh, const QString& database, const QString& sql, bool execute,
                QString* why)
{
    const TsqlBridge::Result a = execute ? kept.Execute(database, sql) : kept.Query(database, sql);
    const TsqlBridge::Result b = execute ? fresh.Execute(database, sql) : fresh.Query(database, sql);
    QString errorA, errorB;
    // Translations are compared as well, because two different SQLite texts can give the same rows
    // on a demo this small.
    const QString textA = kept.Translate(database, sql, &errorA);
    const QString textB = fresh.Translate(database, sql, &errorB);
    if (a.ok != b.ok || a.error != b.error)
        *why = QStringLiteral("answers differ: %1 / %2").arg(a.error, b.error);
    else if (a.rows != b.rows || a.affected != b.affected)
        *why = QStringLiteral("rows differ");
    else if (textA != textB || errorA != errorB)
        *why = QStringLiteral("translations differ:\n%1\n%2").arg(textA + errorA, textB + errorB);
    else
        return true;
    return false;
}
} // namespace

// Qt Test runs the slots in the order declared, with initTestCase first. m_bridge serves corpus(),
// while m_kept and m_fresh are shared by the two keptShapes tests and must only be changed
// together. The other tests build bridges of their own.
class TestTsqlCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(tsqldemo::Build(m_bridge, m_dir.path(), &error), qPrintable(error));
        m_entries = ReadCorpus(qmxtest::TestDataDir() + QStringLiteral("/tsql/corpus.txt"));
        // Guards against a missing or misread corpus, with which the tests looping over m_entries
        // would have nothing to compare.
        QVERIFY(m_entries.size() > 50);
        // One bridge that keeps translations and one that keeps none, on
        // copies of the demo that change alike.
        m_fresh.SetTranslationCacheLimit(0);
        QVERIFY2(tsqldemo::Build(m_kept, m_keptDir.path(), &error), qPrintable(error));
        QVERIFY2(tsqldemo::Build(m_fresh, m_freshDir.path(), &error), qPrintable(error));
    }

    void corpus_data()
    {
        // Each row carries only an index, which corpus() looks up in m_entries. That works because
        // Qt Test calls initTestCase before it asks for this data.
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_entries.size(); ++i)
            QTest::newRow(qPrintable(m_entries[i].name)) << i;
    }

    // Entries run in file order on the one m_bridge, which is not rebuilt between them, so a query
    // placed after an execute entry has to expect the data as that entry left it.
    void corpus()
    {
        QFETCH(int, index);
        const CorpusEntry& e = m_entries[index];
        QVERIFY2(!e.sql.isEmpty(), "entry without SQL");
        if (e.execute) {
            const TsqlBridge::Result r = m_bridge.Execute(e.database, e.sql);
            QVERIFY2(r.ok, qPrintable(r.error));
            // QCOMPARE needs both sides to be of one type, hence the cast of the expected count.
            QCOMPARE(r.affected, qint64(e.affected));
            return;
        }
        const TsqlBridge::Result r = m_bridge.Query(e.database, e.sql);
        // The translated text goes into the failure message, since an error from SQLite refers to
        // that text and not to the T-SQL in the corpus.
        QVERIFY2(r.ok, qPrintable(r.error + QStringLiteral("\nSQLite: ") + m_bridge.Translate(e.database, e.sql)));
        QStringList got = r.rows, want = e.rows;
        if (e.anyOrder) {
            // Sorting both sides ignores order but still counts duplicates: 1,1,2 matches 2,1,1
            // but not 1,2.
            got.sort();
            want.sort();
        }
        QCOMPARE(got, want);
    }

    // The whole corpus twice (the second time from kept translations) on a
    // bridge that keeps them and on one that keeps none: the same replies.
    void keptTranslationsAnswerAsFreshOnes()
    {
        // Fresh copies, so the test starts from the unchanged demo. The directories are declared
        // before the bridges and so destroyed after them, which keeps the files in place while a
        // bridge still exists.
        QTemporaryDir keptDir, freshDir;
        TsqlBridge kept, fresh;
        fresh.SetTranslationCacheLimit(0);
        QString error;
        QVERIFY2(tsqldemo::Build(kept, keptDir.path(), &error), qPrintable(error));
        QVERIFY2(tsqldemo::Build(fresh, freshDir.path(), &error), qPrintable(error));
        // Execute entries run again in the second pass on data the first has changed, so replies
        // are compared between the bridges and not with the corpus's expected rows.
        for (int pass = 0; pass < 2; ++pass) {
            for (const CorpusEntry& e : qAsConst(m_entries)) {
                const QString where = QStringLiteral("%1, pass %2").arg(e.name).arg(pass + 1);
                const TsqlBridge::Result a = e.execute ? kept.Execute(e.database, e.sql) : kept.Query(e.database, e.sql);
                const TsqlBridge::Result b = e.execute ? fresh.Execute(e.database, e.sql) : fresh.Query(e.database, e.sql);
                QVERIFY2(a.ok == b.ok && a.error == b.error, qPrintable(where + QStringLiteral(": ") + a.error + " / " + b.error));
                QVERIFY2(a.rows == b.rows, qPrintable(where));
                QVERIFY2(a.affected == b.affected, qPrintable(where));
                QVERIFY2(kept.Translate(e.database, e.sql) == fresh.Translate(e.database, e.sql), qPrintable(where));
            }
        }
    }

    // Batches of one shape with other literals, each after the one whose
    // translation is kept: the translation and the answer of a fresh bridge.
    void keptShapesAnswerAsFreshOnes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString dates = QStringLiteral("select WellID from Well where LastUpdateGWL > '%1' order by WellID");
        // In each pair the first text leaves a translation behind and the second differs in a
        // literal. Many of these literals are not plain values but steer the translation, so
        // reusing the first text's translation with a new value put in would answer wrongly.
        QTest::newRow("another id") << "select WellName from Well where WellID = 1000"
                                    << "select WellName from Well where WellID = 1001";
        // The number names a column of the select list. Handled as an ordinary value it would be a
        // constant and sort nothing.
        QTest::newRow("ORDER BY a column number") << "select WellID, WellName from Well order by 1 desc"
                                                  << "select WellID, WellName from Well order by 2 desc";
        QTest::newRow("alias as a string") << "select WellID as 'A' from Well where WellID = 1000"
                                           << "select WellID as 'B' from Well where WellID = 1000";
        QTest::newRow("TOP") << "select top 1 WellID from Well order by WellID"
                             << "select top 2 WellID from Well order by WellID";
        // 2147483647 is the largest int, so its division is whole and gives 1073741823. One more
        // makes the literal numeric, and the division keeps its fraction digits.
        QTest::newRow("int and numeric") << "select 2147483647 / 2" << "select 2147483648 / 2";
        QTest::newRow("decimal scale") << "select 1.5 * 3" << "select 1.25 * 3";
        QTest::newRow("date literal") << dates.arg(QStringLiteral("01/01/2000")) << dates.arg(QStringLiteral("01/01/2030"));
        QTest::newRow("blank against a date") << "select WellID from Well where LastUpdateGWL = '01/02/2003'"
                                              << "select WellID from Well where LastUpdateGWL = ''";
        // Style 101 writes month/day/year and 103 day/month/year, so the number selects a format.
        QTest::newRow("CONVERT style") << "select CONVERT(varchar, LastUpdateGWL, 101) from Well where WellID = 1000"
                                       << "select CONVERT(varchar, LastUpdateGWL, 103) from Well where WellID = 1000";
        QTest::newRow("varchar length") << "select CONVERT(varchar(4), WellName) from Well where WellID = 1000"
                                        << "select CONVERT(varchar(2), WellName) from Well where WellID = 1000";
        // Both patterns match the same names in T-SQL, but SQLite's LIKE knows no bracket classes,
        // so the second needs a different translation.
        QTest::newRow("LIKE class") << "select WellID from Well where WellName like 'MW%'"
                                    << "select WellID from Well where WellName like 'M[W]%'";
        QTest::newRow("date part") << "select DATEADD('day', 1, LastUpdateGWL) from Well where WellID = 1000"
                                   << "select DATEADD('month', 1, LastUpdateGWL) from Well where WellID = 1000";
        QTest::newRow("text against a number") << "select WellName from Well where WellID = '1000'"
                                               << "select WellName from Well where WellID = 'x'";
        QTest::newRow("quotes in the value") << "select WellID from Well where WellName = 'MW-1'"
                                             << "select WellID from Well where WellName = 'O''Brien'";
        QTest::newRow("Unicode text") << "select WellID from Well where WellName = N'MW-1'"
                                      << "select WellID from Well where WellName = N'MW-2'";
        // The quote and the 5 inside the comment, and the 7 after --, must not be taken for
        // literals. Only the well number differs.
        QTest::newRow("literals in comments stay") << "select WellID /* it's 5 */ from Well where WellID = 1000 -- 7"
                                                   << "select WellID /* it's 5 */ from Well where WellID = 1001 -- 7";
        // Both sums come to 1001, so the same well is asked for through different literals.
        QTest::newRow("number beside a name") << "select WellID from Well where WellID = 1000+1"
                                              << "select WellID from Well where WellID = 999+2";
        // In this pair and the next the second text is broken. Its outcome must be that of the
        // fresh bridge, error text included, and not an answer borrowed from the well-formed first
        // text.
        QTest::newRow("malformed number") << "select WellID from Well where WellID = 1000"
                                          << "select WellID from Well where WellID = 1000x";
        QTest::newRow("unterminated string") << "select WellID from Well where WellName = 'MW-1'"
                                             << "select WellID from Well where WellName = 'MW-1";
    }

    void keptShapesAnswerAsFreshOnes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString db = QStringLiteral("QuillmereDemo");
        QString why;
        // The second text meets what the first left behind, then the first is asked again after
        // the second, and finally the second is repeated. This shows a translation being
        // overwritten as well as one being wrongly reused.
        for (const QString& sql : {first, second, first, second})
            QVERIFY2(SameAnswer(m_kept, m_fresh, db, sql, false, &why), qPrintable(sql + QStringLiteral(": ") + why));
    }

    // Every corpus text, then its literal variants, on a bridge that keeps
    // translations and on one that keeps none.
    void keptShapesOfTheCorpusAnswerAsFreshOnes()
    {
        TsqlBridge& kept = m_kept;
        TsqlBridge& fresh = m_fresh;
        int variants = 0;
        for (const CorpusEntry& e : qAsConst(m_entries)) {
            QString why;
            // The original goes first, so that its translation can already be kept when the
            // variants of the same shape arrive.
            QVERIFY2(SameAnswer(kept, fresh, e.database, e.sql, e.execute, &why), qPrintable(e.name + QStringLiteral(": ") + why));
            for (const QString& v : LiteralVariants(e.sql)) {
                QVERIFY2(SameAnswer(kept, fresh, e.database, v, e.execute, &why),
                         qPrintable(e.name + QStringLiteral(", variant ") + v + QStringLiteral(": ") + why));
                ++variants;
            }
        }
        // Without this the test could pass having compared no variants, for example if the lexer
        // stopped reporting literals.
        QVERIFY(variants > 100);
    }

    // A kept translation is used only under the row conditions it was made
    // with: each user sees their own rows, whatever was asked before.
    void keptTranslationsFollowTheRowFilter_data()
    {
        QTest::addColumn<int>("cacheEntries");
        QTest::newRow("kept") << TsqlBridge::DefaultTranslationCacheEntries;
        // With room for a single translation, this row covers the limit between normal keeping and
        // none at all.
        QTest::newRow("one entry") << 1;
        QTest::newRow("none kept") << 0;
    }

    void keptTranslationsFollowTheRowFilter()
    {
        QFETCH(int, cacheEntries);
        QTemporaryDir dir;
        TsqlBridge bridge;
        bridge.SetTranslationCacheLimit(cacheEntries);
        QString error;
        QVERIFY2(tsqldemo::Build(bridge, dir.path(), &error), qPrintable(error));
        const QString db = QStringLiteral("QuillmereDemo");
        const QString sql = QStringLiteral("select WellID from Well order by WellID");
        // Installs a filter for the Well table and returns the visible ids joined by commas. The
        // condition is captured by value because the bridge calls the filter after this function's
        // argument may be gone. Errors come back as text, so a failed query cannot pass for an
        // empty list.
        auto wellsFor = [&](const QString& condition) {
            bridge.SetRowFilter([condition](const QString&, const QString& table) {
                return table.compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0 ? condition : QString();
            });
            const TsqlBridge::Result r = bridge.Query(db, sql);
            return r.ok ? r.rows.join(QLatin1Char(',')) : QStringLiteral("error: ") + r.error;
        };
        // The SQL is identical in all these calls and only the condition changes, so a translation
        // found by its text alone would show one user's wells to the next. An empty condition
        // means no restriction.
        QCOMPARE(wellsFor(QString()), QStringLiteral("1000,1001,1002"));
        QCOMPARE(wellsFor(QStringLiteral("\"WellID\" IN (1001)")), QStringLiteral("1001"));
        // The condition 0 is false for every row, so the query succeeds with no rows.
        QCOMPARE(wellsFor(QStringLiteral("0")), QString());
        // Returns to an earlier condition after a different one, where a translation made under
        // that condition may still be kept.
        QCOMPARE(wellsFor(QStringLiteral("\"WellID\" IN (1001)")), QStringLiteral("1001"));
        bridge.SetRowFilter({});
        QCOMPARE(bridge.Query(db, sql).rows.join(QLatin1Char(',')), QStringLiteral("1000,1001,1002"));
        // Rights that cannot be read fail the batch every time, kept or not.
        bridge.SetRowFilter([](const QString&, const QString&) -> QString {
            // The exception has to come back from Query as a failed result carrying this message,
            // not escape to the caller.
            throw TsqlError(QStringLiteral("the user's well rights could not be read"));
        });
        for (int i = 0; i < 2; ++i) {
            const TsqlBridge::Result r = bridge.Query(db, sql);
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(QLatin1String("well rights")), qPrintable(r.error));
        }
        // The throwing filter is removed first, so that the refusals below come from the statement
        // itself.
        bridge.SetRowFilter({});
        // A batch refused is refused again, never answered from an earlier one.
        for (int i = 0; i < 2; ++i) {
            const TsqlBridge::Result r = bridge.Query(db, QStringLiteral("select WellID from Well for xml path"));
            QVERIFY(!r.ok);
            QVERIFY(r.rows.isEmpty());
        }
    }

private:
    // Members are destroyed in reverse order, so each directory, declared before the bridge built
    // in it, outlives that bridge.
    QTemporaryDir m_dir;
    TsqlBridge m_bridge;
    QTemporaryDir m_keptDir;
    QTemporaryDir m_freshDir;
    TsqlBridge m_kept;
    TsqlBridge m_fresh;
    QList<CorpusEntry> m_entries;
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// and its generated code must see the class definition above it.
QMX_TEST_MAIN_CORE(TestTsqlCorpus)
#include "tst_tsqlcorpus.moc"
