// The T-SQL bridge construct by construct: what each translates to and what it
// answers, text that tries to split or smuggle statements, constructs it must
// refuse by name, and the hooks the service uses (write filter, password
// comparison).
#include "qmxtest.h"
#include "tsqlcheck.h"
#include "tsqldemo.h"

#include "tsql/tsqlbridge.h"
#include "tsql/tsqlfunctions.h"
#include "tsql/tsqltypes.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace {
using tsqlcheck::Rows;
} // namespace

// Runs T-SQL batches against a demo set of databases and checks the SQLite text, the rows, the
// errors and the data left behind. initTestCase builds one bridge that many tests share, and
// QtTest runs the slots in the order they are declared, so a lasting change to that bridge reaches
// the tests after it. Data-driven tests pair a function with its _data twin, which names the
// columns the function fetches. Tests that hide tables, rewrite passwords or change rows from a
// second connection build a bridge of their own. Filters and checks set on the shared bridge are
// taken off again before their test ends.
class TestTsqlBridge : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the other slots and skips them all if it fails, so the tests
    // below may take the demo databases in m_bridge as given.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(tsqldemo::Build(m_bridge, m_dir.path(), &error), qPrintable(error));
    }

    // The expected text is exact, down to quotes, parentheses and the newline between statements.
    // A change in how the translator writes SQL shows here even when the answers stay the same.
    void translation_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("sqlite");
        // TOP stands at the front in T-SQL but becomes a LIMIT at the end, after ORDER BY, so the
        // three rows are taken from the sorted list. The bare table name gets the request's
        // database.
        QTest::newRow("TOP, brackets, default database")
            << "select top 3 [Name] from Project order by [Name]"
            << R"(SELECT "Name" FROM "QuillmereDemo"."Project" ORDER BY "Name" LIMIT 3)";
        // A database written before the table wins over the one chosen by USE: Project is looked
        // up in QuillmereDemo although Quillmere was chosen. USE leaves no statement behind, and
        // dbo is dropped because SQLite has no schema level inside a database.
        QTest::newRow("database prefix with dbo")
            << "Use Quillmere; select p.Name from QuillmereDemo.[dbo].Project as p"
            << R"(SELECT "p"."Name" FROM "QuillmereDemo"."Project" AS "p")";
        // T-SQL uses + for both adding and joining text, SQLite uses || for text. With two
        // literals the kinds are known while translating, so the operator is picked there.
        QTest::newRow("+ of two literals concatenates") << "select 'a' + 'b'" << "SELECT ('a' || 'b')";
        QTest::newRow("+ of two numbers adds") << "select 1 + 2.5" << "SELECT (1 + 2.5)";
        // The type of a column is not known from the batch text, so the choice between adding and
        // joining is left to qmx_add, which sees the actual values of each row.
        QTest::newRow("+ with a column is decided by the values")
            << "select a.x + 'y' from T a" << R"(SELECT qmx_add("a"."x", 'y') FROM "QuillmereDemo"."T" AS "a")";
        // A varchar without a length in CONVERT means 30 characters in T-SQL, which is where the
        // 30 comes from. The 101 is the style, month/day/year, passed on unchanged.
        QTest::newRow("CONVERT style 101")
            << "select CONVERT(varchar, d, 101) from T" << R"(SELECT qmx_to_text("d", 30, 101) FROM "QuillmereDemo"."T")";
        // The literal is read month first, so 01/02/2020 becomes 2 January. Both sides must have
        // the same year-first form for a text comparison to follow time, hence qmx_datekey around
        // the column and the rewritten literal.
        QTest::newRow("date literal against a column")
            << "select x from T where d > '01/02/2020'"
            << R"(SELECT "x" FROM "QuillmereDemo"."T" WHERE (qmx_datekey("d") > '2020-01-02 00:00:00'))";
        // One batch without separators becomes three statements. The table variable turns into a
        // temp table that keeps the @ in its quoted name, and the text '5' can stay as it is
        // because SQLite's INTEGER column turns it into the number 5 on insert.
        QTest::newRow("table variable")
            << "DECLARE @t table (WellId int) INSERT INTO @t (WellId) VALUES('5') select [@t].WellId from @t"
            << "CREATE TEMP TABLE \"@t\" (\"WellId\" INTEGER);\nINSERT INTO temp.\"@t\" (\"WellId\") VALUES ('5');\n"
               "SELECT \"@t\".\"WellId\" FROM temp.\"@t\"";
        // DECLARE gives no statement of its own. SET becomes a SELECT whose single value,
        // converted to the declared type, is the variable's new value, and a later use of @n is
        // the parameter ?1 rather than text pasted into the SQL.
        QTest::newRow("scalar variable becomes a parameter")
            << "DECLARE @n INT; SET @n = 2; select x from T where id = @n"
            << "SELECT qmx_to_int(2);\nSELECT \"x\" FROM \"QuillmereDemo\".\"T\" WHERE (\"id\" = ?1)";
        // The leading semicolon is an empty statement and vanishes. Inside the WITH, T gets its
        // database, but r must stay bare: with a database in front SQLite would look for a real
        // table of that name.
        QTest::newRow("CTE name is not qualified")
            << ";WITH r as (select x from T) select x from r"
            << R"(WITH "r" AS (SELECT "x" FROM "QuillmereDemo"."T") SELECT "x" FROM "r")";
        QTest::newRow("row_number over")
            << "select row_number() over (order by x desc) as RN from T"
            << R"(SELECT row_number() OVER (ORDER BY "x" DESC) AS "RN" FROM "QuillmereDemo"."T")";
    }

    // Translate only produces text, so a row here says nothing about whether the statement runs;
    // constructs covers that.
    void translation()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, sqlite);
        QString error;
        QCOMPARE(m_bridge.Translate(QStringLiteral("QuillmereDemo"), tsql, &error), sqlite);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // In the expected answers a newline parts the rows and a | parts the columns of a row. The
    // values rest on the demo data, for example the wells 1000 MW-1, 1001 MW-2 and 1002 PW-3, so a
    // change to that data breaks rows here.
    void constructs_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("TOP with ORDER BY") << "select top 2 WellName from Well order by WellName desc" << "PW-3\nMW-2";
        QTest::newRow("TOP in a subquery")
            << "select (select top 1 Alias from WellAlias where WellID = w.WellID order by Alias desc) from Well w where WellID = 1000"
            << "X-1";
        // The limit belongs to the first member alone: one project and both states make three
        // rows. A LIMIT on the whole union would leave just Alpha Basin. The ORDER BY, in
        // contrast, sorts the union as a whole.
        QTest::newRow("TOP in a UNION member")
            << "select top 1 Name from Project union all select Name from State order by 1" << "Alpha Basin\nCalifornia\nNevada";
        QTest::newRow("names in any case and brackets")
            << "SELECT [WELLNAME] AS [Well Name] FROM [dbo].[WELL] WHERE wellid = 1000" << "MW-1";
        QTest::newRow("another database by prefix")
            << "select Name from Quillmere.dbo.[database] where DatabaseID = 2" << "QuillmereOld";
        QTest::newRow("db..table") << "select count(*) from geotracker3..EnviroStorLookup" << "5";
        // Site 100 with organisation 1 gives 101. Joining the two as text would give 1001, so this
        // row tells adding from joining.
        QTest::newRow("+ of integer columns adds")
            << "select WellSiteID + OwnerOrganizationID from WellSite where WellSiteID = 100" << "101";
        QTest::newRow("+ with NULL is NULL") << "select Name + NULL from Project where ProjectID = 1" << "";
        // A number outranks text in T-SQL, so '2' is converted and added, giving 3 and not 12.
        // Text that is no number fails instead, see the refused rows.
        QTest::newRow("+ of a number and numeric text adds") << "select 1 + '2'" << "3";
        QTest::newRow("+ with CAST builds the well list text")
            << "select WellName + '~~' + cast(ws.Longitude as varchar(15)) + '~~' + cast(ws.Latitude as varchar(15)) "
               "from Well w, WellSite ws where w.WellSiteID = ws.WellSiteID and w.WellID = 1001"
            << "MW-2~~-118.5~~34.125";
        // The first two values lie beyond 32 bits and must keep every digit, with no exponent and
        // no detour through a rounded real.
        QTest::newRow("large, negative and zero integers")
            << "select cast(-1234567890123 as bigint), cast(1234567890123 as bigint), 0, -7, 10"
            << "-1234567890123|1234567890123|0|-7|10";
        QTest::newRow("text beyond ASCII beside ASCII")
            << "select cast(N'Grüne Aue' as nvarchar(20)), cast('plain' as varchar(9))" << "Grüne Aue|plain";
        QTest::newRow("CAST truncates to the length") << "select cast('abcdef' as varchar(3))" << "abc";
        // Casting to int cuts the fraction off, so 12.7 gives 12 and not 13, while a cast to
        // decimal rounds: 2.567 becomes 2.57. Blanks around digits in text are ignored.
        QTest::newRow("CAST to int truncates") << "select cast(12.7 as int), cast(' 42 ' as int)" << "12|42";
        QTest::newRow("CAST to decimal rounds") << "select cast(2.567 as decimal(10,2))" << "2.57";
        QTest::newRow("CONVERT 101 of a date-time")
            << "select convert(varchar, LastUpdateGWL, 101) from Well where WellID = 1000" << "05/06/2021";
        // Style 120 writes 2021-05-06 07:08:09, which is exactly 19 characters, so varchar(19)
        // keeps the whole date and time.
        QTest::newRow("CONVERT 120 of a date-time")
            << "select convert(varchar(19), LastUpdateGWL, 120) from Well where WellID = 1000" << "2021-05-06 07:08:09";
        // Style 103 puts the day first: 06/05/2021 is 6 May. Read month first, it would become 5
        // June and the answer 2021-06-05.
        QTest::newRow("CONVERT date from British text") << "select convert(date, '06/05/2021', 103)" << "2021-05-06";
        // The pieces join to '5/1/2021', since coalesce skips the NULL and yields 1. Style 101
        // then reads that month first as 1 May.
        QTest::newRow("CONVERT date from composed text")
            << "select Convert(date, CAST(5 as varchar(2)) + '/' + CAST(coalesce(NULL, 1) as varchar(2)) + '/' + CAST(2021 as varchar(4)),101)"
            << "2021-05-01";
        // A datetime leaves the bridge as month/day/year without leading zeros, a 12-hour clock
        // and seconds, whatever form it had going in. A plain date keeps the year-first form, as
        // the rows around it show.
        QTest::newRow("CONVERT datetime with AM/PM") << "select convert(datetime, '5/6/2021 7:08 PM')" << "5/6/2021 7:08:00 PM";
        QTest::newRow("ISNULL") << "select isnull(LastUpdateGWQ, 'none') from Well where WellID = 1000" << "none";
        // Only trailing blanks are left out of the count. 'ab  ' has length 2, and ' a' also has 2
        // because its leading blank counts.
        QTest::newRow("LEN ignores trailing blanks") << "select len('ab  '), len(' a')" << "2|2";
        QTest::newRow("DATEADD day over a leap day") << "select dateadd(day, 1, '2/28/2020')" << "2/29/2020 12:00:00 AM";
        QTest::newRow("DATEADD month of a column")
            << "select dateadd(month, 1, LastUpdateGWL) from Well where WellID = 1000" << "6/6/2021 7:08:09 AM";
        // 31 January plus one month has no day 31 to land on, so the result is the last day of
        // February, the 28th in 2021, and does not run over into March.
        QTest::newRow("DATEADD month clamps the day") << "select dateadd(mm, 1, '1/31/2021')" << "2/28/2021 12:00:00 AM";
        // 2020 is a leap year: 31 days of January and 29 of February make 60.
        QTest::newRow("DATEDIFF days") << "select datediff(day, '1/1/2020', '3/1/2020')" << "60";
        // DATEDIFF counts the boundaries crossed, not the time that passed. The two dates are one
        // day apart, yet one New Year lies between them, so the answer is 1.
        QTest::newRow("DATEDIFF counts year boundaries") << "select datediff(year, '12/31/2020', '1/1/2021')" << "1";
        QTest::newRow("DATEDIFF months of columns") << "select datediff(month, StartDate, EndDate) from TimePeriod" << "2";
        QTest::newRow("YEAR and MONTH") << "select year(LastUpdateGWL), month(LastUpdateGWL) from Well where WellID = 1000"
                                        << "2021|5";
        QTest::newRow("date literal after a date-time")
            << "select WellID from Well where LastUpdateGWL > '01/01/2021'" << "1000";
        // Well 1002 was updated on 1 January 2020 at noon and falls inside the range. A date
        // without a time stands for midnight, so the upper end is the very start of 31 December.
        QTest::newRow("date literals in BETWEEN")
            << "select WellID from Well where LastUpdateGWL between '1/1/2020' and '12/31/2020'" << "1002";
        QTest::newRow("date-time literal with AM/PM equals")
            << "select WellID from Well where LastUpdateGWL = '5/6/2021 7:08:09 AM'" << "1000";
        QTest::newRow("ISO date literal") << "select WellID from Well where LastUpdateGWL >= '2021-05-06'" << "1000";
        // The values arrive as text and go into an int column, and the join matches them to
        // WellId. [@t] in brackets must name the same table variable as the bare @t, and both
        // inserts follow without any separator.
        QTest::newRow("table variable joined by its bracketed name")
            << "DECLARE @t table (WellId int)  INSERT INTO @t (WellId) VALUES('1000')  INSERT INTO @t (WellId) VALUES('1001') "
               " Select top 1 well.wellid from well INNER JOIN @t ON [@t].WellId = well.WellId where wellname = 'MW-2'"
            << "1001";
        QTest::newRow("table variable with a date-time column")
            << "DECLARE @s table (WellID int NOT NULL, SampleDate datetime not null); insert into @s values (1, '5/6/2021'); "
               "insert into @s select WellID, LastUpdateGWL from Well where WellID = 1002; "
               "select S.WellID, S.SampleDate from @s as s order by s.SampleDate"
            << "1002|1/1/2020 12:00:00 PM\n1|5/6/2021 12:00:00 AM";
        QTest::newRow("scalar variable in CASE")
            << "DECLARE @ND_Option INT; SET @ND_Option = 1; select case when @ND_Option = 0 then 'sqrt' when @ND_Option = 1 "
               "then 'half' else 'zero' end"
            << "half";
        QTest::newRow("variable with an initial text value")
            << "DECLARE @n varchar(10) = 'MW-1'; select WellID from Well where WellName = @n" << "1000";
        QTest::newRow("variable SET from a subquery")
            << "declare @c int; set @c = (select count(*) from Well); select @c * 2" << "6";
        QTest::newRow("declared variable starts NULL") << "declare @c int; select isnull(@c, -1)" << "-1";
        // Row numbers follow WellId, so 1000, 1001 and 1002 get 1, 2 and 3, and the page from 2 to
        // 3 leaves out the first. The whole real -119 is written without a decimal point in the
        // joined text.
        QTest::newRow(";WITH and row_number paging")
            << ";WITH result as (SELECT row_number() over (order by w.WellId) as RN, w.WellId, (w.WellName + '~~' + "
               "cast(ws.longitude as varchar(15)) + '~~' + cast(ws.Latitude as varchar(15))) as WN from Well as w, WellSite as ws "
               "where w.WellSiteID = ws.WellSiteID group by w.WellId, w.WellName, ws.longitude, ws.latitude ) "
               "select WellID, WN from result where RN between 2 and 3 order by RN;"
            << "1001|MW-2~~-118.5~~34.125\n1002|PW-3~~-119~~35";
        QTest::newRow("use, then WITH") << "Use QuillmereDemo; WITH result as (select WellID from Well) select count(*) from result"
                                       << "3";
        // Callers get the rows of the first SELECT that answers; the second one's 2 must not be
        // added to them.
        QTest::newRow("a batch answers with its first result set") << "select 1; select 2" << "1";
        QTest::newRow("statements without separators")
            << "declare @t table (x int) insert into @t values (1) insert into @t values (2) select sum(x) from @t" << "3";
        // The mean of 1 and 2 is cut to 1 because the column is integer, as in SQL Server. In the
        // next row a single 1.0 in one member of the union makes the whole column a decimal, and
        // the mean is 1.5.
        QTest::newRow("AVG of whole numbers is whole")
            << "select avg(x) from (select 1 as x union all select 2) as t" << "1";
        QTest::newRow("AVG of reals") << "select avg(x) from (select 1.0 as x union all select 2) as t" << "1.5";
        QTest::newRow("EXISTS and IN subquery")
            << "select count(*) from Well w where exists (select * from WellAlias a where a.WellID = w.WellID) "
               "and w.WellID in (select WellID from Well where WellName like 'MW%')"
            << "2";
        QTest::newRow("LIKE ignores case") << "select WellName from Well where WellName like 'pw%'" << "PW-3";
        QTest::newRow("= on text ignores case") << "select UserID from [User] where UserName = 'ADA'" << "5";
        // 1000 is excluded by number and 1002 has an update time, which leaves 1001. Its
        // LastUpdateGWL must therefore be NULL, and dateColumnAgainstALiteral puts that NULL back
        // after it has used this row.
        QTest::newRow("NOT IN, IS NULL, <>")
            << "select WellID from Well where WellID not in (1000) and LastUpdateGWL is null and WellName <> 'x'" << "1001";
        QTest::newRow("non-ASCII literal") << "select N'Zürich ✓ 日本'" << "Zürich ✓ 日本";
        // SQLite's own upper() changes ASCII letters only and would leave the ä of a lower-case
        // word alone. The length is counted in characters: Ärger has 5, although it takes 6 bytes
        // in UTF-8.
        QTest::newRow("non-ASCII through UPPER and LEN")
            << "declare @t table (n nvarchar(20)) insert into @t values (N'Ärger') select upper(n), len(n) from @t"
            << "ÄRGER|5";
        QTest::newRow("string functions")
            << "select substring('abcdef', 2, 3), left('abc', 2), right('abc', 2), replace('aXbx', 'x', '-'), "
               "charindex('B', 'abc'), ltrim('  a')"
            << "bcd|ab|bc|a-b-|2|a";
        // Positions before the first character use up length but yield nothing. Start 0 with
        // length 2 covers positions 0 and 1, start -1 with length 3 covers -1, 0 and 1, so both
        // give just 'a'.
        QTest::newRow("SUBSTRING before the first character") << "select substring('abc', 0, 2), substring('abc', -1, 3)"
                                                              << "a|a";
        QTest::newRow("a date column keeps its date form")
            << "select convert(date, LastUpdateGWL) from Well where WellID = 1000" << "2021-05-06";
        QTest::newRow("MIN of a date-time leaves as a date-time")
            << "select min(LastUpdateGWL) from Well" << "1/1/2020 12:00:00 PM";
    }

    // The helper is handed only the bridge and the database; the batch and its expected rows come
    // from the current data row, so the column names above must match what it fetches.
    void constructs() { tsqlcheck::ExpectRows(m_bridge, QStringLiteral("QuillmereDemo")); }

    // Reals leave as the shortest digits that read back as the value, in
    // fixed notation for ordinary magnitudes, as FormatReal writes them.
    void realsInRows_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("text");
        // The sum of the two doubles is not the double nearest to 0.3, so it takes 17 digits to
        // read back as the same value. Writing 0.3 would name another number.
        QTest::newRow("a sum that is no short decimal") << "select 0.1 + 0.2" << "0.30000000000000004";
        QTest::newRow("negative") << "select -42.5 * 1.0" << "-42.5";
        QTest::newRow("whole real") << "select 250.0" << "250";
        QTest::newRow("smallest fixed") << "select 0.00001 * 1.0" << "0.00001";
        // These rows mark both ends of fixed notation. 0.00001 and 999999999999999 are still
        // written out, while 0.000001 becomes 1E-06 and 1000000000000000 becomes 1E+15, with at
        // least two digits in the exponent.
        QTest::newRow("below fixed") << "select 0.000001 * 1.0" << "1E-06";
        QTest::newRow("largest fixed") << "select 999999999999999.0" << "999999999999999";
        QTest::newRow("above fixed") << "select 1000000000000000.0" << "1E+15";
        QTest::newRow("zero") << "select 0.0" << "0";
        QTest::newRow("depth in feet") << "select 123.4 * 3.2808399" << "404.85564366000006";
    }
    void realsInRows()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, text);
        const TsqlBridge::Result r = m_bridge.Query(QStringLiteral("QuillmereDemo"), tsql);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows, QStringList{text});
    }
    // The text appended to a row is FormatReal's for any real.
    void appendedRealsAreFormatReal()
    {
        // The seed is fixed so that every run tries the same values and a failure can be repeated.
        QRandomGenerator random(20221001);
        // Chosen by hand for the edges: both zeros, the two ends of fixed notation, very large and
        // very small magnitudes, and the values that are no ordinary numbers.
        QList<double> values{0.0, -0.0, 1e-5, -1e-5, 9.99999999999999e14, 1e15, 0.1, 1.0 / 3.0, 2.5e-300, 1.7e308,
                             std::nan(""), std::numeric_limits<double>::infinity()};
        // The factor lies between -0.5 and 0.5 and the exponent runs from -8 to 16, as bounded
        // leaves out its upper end. Values thus reach about 5e15 and fall on either side of both
        // limits of fixed notation.
        for (int i = 0; i < 20000; ++i)
            values << (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 17));
        for (double v : qAsConst(values)) {
            // The row already holds an x, so the comparison also shows that AppendReal adds to
            // what is there and does not replace it.
            QString row = QStringLiteral("x");
            TsqlFunctions::AppendReal(row, v);
            QCOMPARE(row, QStringLiteral("x") + TsqlFunctions::FormatReal(v));
        }
    }

    void getDateIsAServiceDateTime()
    {
        const TsqlBridge::Result r = m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select getdate()"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows.size(), 1);
        // The time differs on each run, so only its shape is checked: month, day and hour without
        // forced leading zeros, minutes and seconds always with two digits.
        static const QRegularExpression form(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} (AM|PM)$"));
        QVERIFY2(form.match(r.rows[0]).hasMatch(), qPrintable(r.rows[0]));
    }

    // Each text hides a semicolon, quote or comment mark where a careless split would see a new
    // statement. The DELETEs are there to do visible damage if that happens: adversarial counts
    // the wells afterwards.
    void adversarial_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("semicolon in a literal") << "select 'a;b'" << "a;b";
        QTest::newRow("comment markers in a literal") << "select 'x -- y /* z */'" << "x -- y /* z */";
        QTest::newRow("doubled quotes and a statement in a literal") << "select 'it''s; delete from Well'"
                                                                     << "it's; delete from Well";
        QTest::newRow("literal of one quote") << "select ''''" << "'";
        QTest::newRow("line comment hides a statement") << "select 1 -- ; delete from Well\n" << "1";
        QTest::newRow("block comment hides a statement") << "select /* ; delete from Well; */ 2" << "2";
        QTest::newRow("nested block comment") << "select /* a /* b */ ; delete from Well */ 3" << "3";
        QTest::newRow("quote inside a comment") << "select 4 /* it's */ -- don't\n" << "4";
        // In brackets ]] stands for one ], so the first name is a];b and the semicolon belongs to
        // it. The second column uses T-SQL's form of name = value, which must give an alias and
        // not a comparison.
        QTest::newRow("bracketed name with ]] and ;") << "select 5 as [a]];b], [x'y] = 6" << "5|6";
        QTest::newRow("double-quoted name with ;") << "select 7 as \"x;y\"" << "7";
        QTest::newRow("non-ASCII literal and name") << "select 'Grüße; ok' as [Größe]" << "Grüße; ok";
        QTest::newRow("N literal with a semicolon") << "select N'日本;語'" << "日本;語";
        QTest::newRow("literal compared, not executed")
            << "select count(*) from Well where WellName = 'x''; delete from Well; --'" << "0";
    }

    void adversarial()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, rows);
        const TsqlBridge::Result r = m_bridge.Query(QStringLiteral("QuillmereDemo"), tsql);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows, Rows(rows));
        QCOMPARE(m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select count(*) from Well")).rows,
                 QStringList{QStringLiteral("3")});
    }

    // The second column is a piece of the error the bridge must give. It names the construct at
    // fault, so that whoever wrote the batch can find it; a general failure would not pass.
    void refused_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("named");
        QTest::newRow("TOP PERCENT") << "select top 10 percent WellID from Well" << "TOP ... PERCENT";
        QTest::newRow("EXEC") << "exec sp_who" << "statement EXEC";
        QTest::newRow("SELECT INTO") << "select * into #t from Well" << "SELECT ... INTO";
        QTest::newRow("CREATE") << "create table x (a int)" << "statement CREATE";
        // The SELECT before it is fine by itself, but the batch fails as a whole and Well must
        // still be there afterwards.
        QTest::newRow("a DROP after a query") << "select 1; drop table Well" << "statement DROP";
        QTest::newRow("LIKE class") << "select WellName from Well where WellName like '[MP]W%'" << "LIKE character class";
        QTest::newRow("unknown function") << "select newid()" << "function NEWID";
        QTest::newRow("system variable") << "select @@rowcount" << "system variable @@rowcount";
        QTest::newRow("modulo") << "select WellID % 2 from Well" << "operator %";
        QTest::newRow("unknown CONVERT style") << "select convert(varchar, LastUpdateGWL, 999) from Well" << "CONVERT style 999";
        QTest::newRow("CROSS APPLY") << "select * from Well cross apply (select 1 as x) t" << "CROSS APPLY";
        QTest::newRow("FOR XML") << "select WellName from Well for xml path" << "FOR XML";
        QTest::newRow("UPDATE FROM") << "update Well set WellName = 'x' from Well w" << "UPDATE ... FROM";
        QTest::newRow("other schema") << "select * from sys.tables" << "schema sys";
        QTest::newRow("unknown database") << "select * from OtherDb.dbo.Well" << "unknown database OtherDb";
        QTest::newRow("undeclared variable") << "select @x" << "variable @x is not declared";
        QTest::newRow("unknown date part") << "select dateadd(fortnight, 1, getdate())" << "date part fortnight";
        QTest::newRow("unterminated literal") << "select 'abc" << "unterminated string literal";
        QTest::newRow("unterminated comment") << "select 1 /* abc" << "unterminated comment";
        QTest::newRow("stray parenthesis") << "select WellID from Well where WellID = 1 )" << "unexpected ')'";
        QTest::newRow("cursor") << "DECLARE @c CURSOR" << "cursor";
        QTest::newRow("RANK without ORDER BY") << "select rank() over (partition by WellID) from Well" << "RANK needs OVER";
        QTest::newRow("missing table") << "select * from NoSuchTable" << "no such table";
        QTest::newRow("missing column") << "select NoSuchColumn from Well" << "no such column";
        // The number decides the type, so 'x' would have to become a number, and that fails. It
        // mirrors 1 + '2' above, where the text could be converted.
        QTest::newRow("text + number column") << "select 'x' + WellID from Well where WellID = 1000" << "Conversion failed";
        QTest::newRow("CAST of text to int") << "select cast('abc' as int)" << "Conversion failed";
        QTest::newRow("invalid date") << "select convert(datetime, '13/45/2020')" << "Conversion failed";
    }

    void refused()
    {
        tsqlcheck::ExpectError(m_bridge, QStringLiteral("QuillmereDemo"));
        // A failed check inside the helper returns from the helper only. Without this test the
        // function would go on and report a second, misleading failure.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select count(*) from Well")).rows,
                 QStringList{QStringLiteral("3")});
    }

    void failingBatchChangesNothing()
    {
        // The first update is valid and the second fails on its cast. Both run in one transaction,
        // so the well's new name has to disappear too and the count must be 0, not 1.
        const TsqlBridge::Result r = m_bridge.Execute(
            QStringLiteral("QuillmereDemo"),
            QStringLiteral("update Well set WellName = 'changed' where WellID = 1000; update Well set WellSiteID = cast('x' as int)"));
        QVERIFY(!r.ok);
        QCOMPARE(r.affected, qint64(0));
        QCOMPARE(m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select WellName from Well where WellID = 1000")).rows,
                 QStringList{QStringLiteral("MW-1")});
        // The table variable of a failed batch is gone too: it can be declared again.
        QVERIFY(!m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("declare @t table (a int) select 1/0 + cast('x' as int)")).ok);
        QVERIFY(m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("declare @t table (a int) select count(*) from @t")).ok);
    }

    void executeCountsEveryChange()
    {
        // The first update touches one row and the second none, as there is no flow 999. The sum
        // is 1, while the count of the last statement alone would be 0.
        const TsqlBridge::Result r = m_bridge.Execute(
            QStringLiteral("QuillmereDemo"),
            QStringLiteral("update Flow set FlowValue = 1 where FlowID = 5; update Flow set FlowValue = 2 where FlowID = 999"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.affected, qint64(1));
        QCOMPARE(m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select FlowValue from Flow")).rows,
                 QStringList{QStringLiteral("1")});
    }

    void dateWrittenIntoADateTimeColumnIsStored()
    {
        // The literal is month first with a 12-hour clock. It must be stored in a form the next
        // query can both compare with a date literal and return as a date-time.
        QVERIFY(m_bridge.Execute(QStringLiteral("QuillmereDemo"),
                                 QStringLiteral("update Flow set MeasurementDateTime = '7/4/2020 3:15 PM' where FlowID = 5"))
                    .ok);
        QCOMPARE(m_bridge.Query(QStringLiteral("QuillmereDemo"),
                                QStringLiteral("select MeasurementDateTime from Flow where MeasurementDateTime > '07/01/2020'"))
                     .rows,
                 QStringList{QStringLiteral("7/4/2020 3:15:00 PM")});
    }

    void writeFilter()
    {
        QStringList offered;
        // The filter is told the database, table and kind of each write and answers whether it may
        // go ahead. Here it also notes what it was asked, so the test can see which writes are
        // offered at all.
        m_bridge.SetWriteFilter([&offered](const QString& db, const QString& table, const QString& kind) {
            offered << db + QLatin1Char('.') + table + QLatin1Char(':') + kind;
            return table.compare(QLatin1String("QMXPreferences"), Qt::CaseInsensitive) == 0;
        });
        TsqlBridge::Result r = m_bridge.Execute(QStringLiteral("QuillmereDemo"),
                                                QStringLiteral("update QMXPreferences set MapCacheLimit = 60 where UserID = 5; "
                                                               "update Well set WellName = 'x'"));
        QVERIFY(!r.ok);
        // The update of QMXPreferences would be allowed by itself, but one refused write fails the
        // whole batch, so the limit keeps its 50.
        QVERIFY2(r.error.contains(QLatin1String("UPDATE on table Well")), qPrintable(r.error));
        QCOMPARE(m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select MapCacheLimit from QMXPreferences where UserID = 5")).rows,
                 QStringList{QStringLiteral("50")});
        offered.clear();
        r = m_bridge.Execute(QStringLiteral("QuillmereDemo"),
                             QStringLiteral("declare @t table (a int) insert into @t values (1) "
                                            "update QMXPreferences set MapCacheLimit = 60 where UserID = 5"));
        QVERIFY2(r.ok, qPrintable(r.error));
        // One row inserted into the table variable and one preference updated make 2. The insert
        // counts as a change, yet it is missing from the offered list below, since a table
        // variable belongs to the batch itself and is not put to the filter.
        QCOMPARE(r.affected, qint64(2));
        QCOMPARE(offered, QStringList{QStringLiteral("QuillmereDemo.QMXPreferences:UPDATE")});
        // The filter refers to the local list offered, and m_bridge lives on after this function.
        // Left in place, it would write to a list that no longer exists at the next write.
        m_bridge.SetWriteFilter(nullptr);
    }

    void passwordComparisonThroughAFunction()
    {
        QTemporaryDir dir;
        TsqlBridge bridge;
        QString error;
        QVERIFY2(tsqldemo::Build(bridge, dir.path(), &error), qPrintable(error));
        QVERIFY(bridge.Execute(QStringLiteral("QuillmereDemo"), QStringLiteral("update [User] set [Password] = 'h:' + [Password]")).ok);
        // The function receives the stored value first and the one from the batch second. With
        // 'h:secret' and 'secret' it compares 'h:secret' with 'h:' + 'secret' and finds them
        // equal.
        QVERIFY(bridge.RegisterFunction(QStringLiteral("qmx_test_password"), 2, [](const QVariantList& a, QString*) {
            return QVariant(a[0].toString() == QLatin1String("h:") + a[1].toString());
        }));
        bridge.SetComparisonFunction(QStringLiteral("Password"), QStringLiteral("qmx_test_password"));
        auto ids = [&bridge](const QString& sql) { return bridge.Query(QStringLiteral("QuillmereDemo"), sql).rows; };
        QCOMPARE(ids(QStringLiteral("select UserID from [User] where UserName = 'ada' and [Password] = 'secret'")),
                 QStringList{QStringLiteral("5")});
        // Offering the stored text itself must not sign anyone in: the function compares
        // 'h:secret' with 'h:h:secret'. The other spelling and the database prefix check that the
        // column is recognised in these forms as well.
        QCOMPARE(ids(QStringLiteral("Use Quillmere; select userid from QuillmereDemo.[dbo].[user] where [password] = 'h:secret' and [username] = 'ada'")),
                 QStringList());
        // <> has to be the function's answer turned round. Compared directly, 'h:secret' would
        // differ from 'secret' and user 5 would be listed as well.
        QCOMPARE(ids(QStringLiteral("select UserID from [User] where [Password] <> 'secret' order by UserID")),
                 (QStringList{QStringLiteral("6"), QStringLiteral("7")}));
    }

    // Statements are kept prepared between batches: what another connection
    // changes in between, and a table hidden in between, still count.
    void keptStatementsFollowChanges_data()
    {
        // The change goes straight to SQLite, so it is written in SQLite's SQL, while the batch is
        // T-SQL for the bridge.
        QTest::addColumn<QString>("change"); // run on a second connection between the two batches
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("row changed")
            << "UPDATE Well SET WellName = 'MW-9' WHERE WellID = 1000"
            << "select WellName from Well where WellID = 1000" << QStringList{QStringLiteral("MW-1")}
            << QStringList{QStringLiteral("MW-9")};
        QTest::newRow("row added") << "INSERT INTO Well (WellID, WellName, WellSiteID) VALUES (1099, 'MW-99', 100)"
                                   << "select count(*) from Well" << QStringList{QStringLiteral("3")}
                                   << QStringList{QStringLiteral("4")};
        // The answer stays the same on purpose. What changes is the schema, and a statement
        // prepared against the old one must still run and read the right column.
        QTest::newRow("column added, table rebuilt")
            << "ALTER TABLE Well ADD COLUMN Extra INTEGER; CREATE INDEX qmx_test_index ON Well (WellName)"
            << "select WellName from Well where WellID = 1001" << QStringList{QStringLiteral("MW-2")}
            << QStringList{QStringLiteral("MW-2")};
    }

    void keptStatementsFollowChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, batch);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        TsqlBridge bridge;
        QString error;
        QVERIFY2(tsqldemo::Build(bridge, dir.path(), &error), qPrintable(error));
        const QString db = QStringLiteral("QuillmereDemo");
        TsqlBridge::Result r = bridge.Query(db, batch);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows, before);
        // The second run of the same text is the one that can use a kept statement, so it has to
        // give the same rows before the change is made.
        r = bridge.Query(db, batch);
        QCOMPARE(r.rows, before);
        sqlite3* other = nullptr;
        // The path must be the file the demo build made for this database. sqlite3_open would
        // create an empty file under a wrong name without complaint, and the change would then
        // fail for want of the table.
        QCOMPARE(sqlite3_open(dir.filePath(QStringLiteral("QuillmereDemo.sqlite")).toUtf8().constData(), &other),
                 SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(other, change.toUtf8().constData(), nullptr, nullptr, &message);
        // The message is copied before sqlite3_free releases it, and it is null when the change
        // succeeded.
        const QString failed = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        sqlite3_close(other);
        QVERIFY2(rc == SQLITE_OK, qPrintable(failed));
        r = bridge.Query(db, batch);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows, after);
    }

    void keptStatementsAreJudgedAgain()
    {
        QTemporaryDir dir;
        TsqlBridge bridge;
        QString error;
        QVERIFY2(tsqldemo::Build(bridge, dir.path(), &error), qPrintable(error));
        const QString db = QStringLiteral("QuillmereDemo");
        const QString batch = QStringLiteral("select WellName from Well where WellID = 1000");
        QCOMPARE(bridge.Query(db, batch).rows, QStringList{QStringLiteral("MW-1")});
        // Hidden after its statement was kept: refused from then on.
        bridge.HideTable(QStringLiteral("Well"));
        TsqlBridge::Result r = bridge.Query(db, batch);
        QVERIFY(!r.ok);
        QVERIFY(r.rows.isEmpty());
        // The service's own look-up of the very text a batch becomes is
        // prepared unjudged; the batch never gets that statement.
        const QByteArray text = bridge.Translate(db, batch, &error).toUtf8();
        // Translate still gives text for the hidden table, so the refusal comes later, when the
        // statement is prepared for a batch or run.
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        // The statement is borrowed: whoever takes it gives it back under the same text and does
        // not finalize it.
        sqlite3_stmt* own = bridge.TakeStatement(text);
        QVERIFY(own);
        QCOMPARE(sqlite3_step(own), SQLITE_ROW);
        // SQLite's pointer to the column text is valid only until the statement is stepped, reset
        // or finalized, so it is copied and compared before the statement goes back.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(own, 0))), QByteArray("MW-1"));
        bridge.ReturnStatement(text, own);
        r = bridge.Query(db, batch);
        QVERIFY(!r.ok);
        QVERIFY(r.rows.isEmpty());
        // And the look-up still answers, from its kept statement.
        own = bridge.TakeStatement(text);
        QVERIFY(own);
        // The query has a single row, which the first look-up already read. A row here shows that
        // the statement starts from the beginning again after it was returned.
        QCOMPARE(sqlite3_step(own), SQLITE_ROW);
        bridge.ReturnStatement(text, own);
    }

    // main and temp are SQLite's own schema names, in any case of letters. The last name differs
    // from the attached QuillmereDemo only in case, and SQLite treats the two as the same.
    void attachRefusesBadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("main") << "main";
        QTest::newRow("temp") << "TEMP";
        QTest::newRow("punctuation") << "a;b";
        QTest::newRow("quote") << "a\"b";
        QTest::newRow("already attached") << "quillmeredemo";
    }

    void attachRefusesBadNames()
    {
        QFETCH(QString, name);
        QString error;
        QVERIFY(!m_bridge.AttachDatabase(name, m_dir.filePath(QStringLiteral("x.sqlite")), &error));
        QVERIFY(!error.isEmpty());
    }

    void unknownRequestDatabase()
    {
        // The batch names no table and could be answered without any database, but an unknown
        // request database is refused all the same.
        const TsqlBridge::Result r = m_bridge.Query(QStringLiteral("Nowhere"), QStringLiteral("select 1"));
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QLatin1String("unknown database Nowhere")));
        // Without any database a batch may still choose one, but not name a table before it.
        QVERIFY(m_bridge.Query(QString(), QStringLiteral("use Quillmere; select count(*) from [database]")).ok);
        QVERIFY(m_bridge.Query(QString(), QStringLiteral("select count(*) from [database]")).error.contains(
            QLatin1String("no database chosen")));
    }

    // SQL Server's types of number literals: int while it fits, numeric
    // beyond, decimal(precision, scale) with a point, float with an exponent.
    void numberLiteralTypes_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::newRow("12") << "12" << int(SType::Integer) << 2 << 0;
        QTest::newRow("0") << "0" << int(SType::Integer) << 1 << 0;
        // Precision counts significant digits only, so 007 has 1, and a lone 0 also counts as 1.
        QTest::newRow("leading zeros") << "007" << int(SType::Integer) << 1 << 0;
        QTest::newRow("int's largest") << "2147483647" << int(SType::Integer) << 10 << 0;
        // 2147483647 is the largest 32-bit integer. One more makes the literal a decimal with
        // scale 0 and not a bigint.
        QTest::newRow("one beyond int") << "2147483648" << int(SType::Decimal) << 10 << 0;
        QTest::newRow("beyond bigint") << "123456789012345678901" << int(SType::Decimal) << 21 << 0;
        QTest::newRow("1.50") << "1.50" << int(SType::Decimal) << 3 << 2;
        QTest::newRow(".5") << ".5" << int(SType::Decimal) << 1 << 1;
        // The zero before the point does not count, so 0.5 and .5 are both precision 1, scale 1.
        // Zeros at the end do count: 1.50 has precision 3 and scale 2, and 00.10 has 2 and 2.
        QTest::newRow("0.5") << "0.5" << int(SType::Decimal) << 1 << 1;
        QTest::newRow("00.10") << "00.10" << int(SType::Decimal) << 2 << 2;
        // The point alone makes it a decimal, even with no digit behind it.
        QTest::newRow("10.") << "10." << int(SType::Decimal) << 2 << 0;
        QTest::newRow("exponent") << "1.5E-3" << int(SType::Float) << 0 << 0;
        QTest::newRow("lower-case exponent") << "2e5" << int(SType::Float) << 0 << 0;
    }

    void numberLiteralTypes()
    {
        QFETCH(QString, literal);
        QFETCH(int, kind);
        QFETCH(int, precision);
        QFETCH(int, scale);
        const SType t = TsqlTypes::OfLiteral(literal);
        QCOMPARE(int(t.kind), kind);
        // Precision and scale mean nothing for a float, so the zeros in its data rows are only
        // placeholders and are not compared.
        if (kind != int(SType::Float)) {
            QCOMPARE(t.precision, precision);
            QCOMPARE(t.scale, scale);
        }
        // The literal is read a second time in the middle of a longer text, starting behind the
        // four characters of 'x = '. The result must be the same, so OfLiteral has to stop at the
        // length it is given and not rely on the text ending there.
        const QString inText = QStringLiteral("x = ") + literal + QStringLiteral(" and");
        const SType inPlace = TsqlTypes::OfLiteral(inText.constData() + 4, literal.size());
        QVERIFY(inPlace.kind == t.kind && inPlace.precision == t.precision && inPlace.scale == t.scale);
    }

    // A date-time column compared with a date literal reads stored text in
    // any of the forms the bridge reads, and text that is no date as it is.
    void dateColumnAgainstALiteral_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("equal"); // to 5/6/2021 7:08:09 AM
        QTest::newRow("stored form") << "2021-05-06 07:08:09" << 1;
        QTest::newRow("stored form, a second later") << "2021-05-06 07:08:10" << 0;
        QTest::newRow("with T") << "2021-05-06T07:08:09" << 1;
        QTest::newRow("with no milliseconds") << "2021-05-06 07:08:09.000" << 1;
        QTest::newRow("with milliseconds") << "2021-05-06 07:08:09.500" << 0;
        QTest::newRow("leading blank") << " 2021-05-06 07:08:09" << 1;
        QTest::newRow("US text") << "5/6/2021 7:08:09 AM" << 1;
        // There is no 32 May, so the text cannot be turned into a date. It is compared as it
        // stands and is simply unequal; the query must not fail over it.
        QTest::newRow("no such day, as it is") << "2021-05-32 07:08:09" << 0;
    }

    void dateColumnAgainstALiteral()
    {
        QFETCH(QString, stored);
        QFETCH(int, equal);
        // Writes through SQLite directly, since an update sent through the bridge could convert
        // the text, and the test needs exactly these characters in the column.
        const auto set = [&](const QString& value) {
            sqlite3_stmt* st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(m_bridge.Handle(),
                                        "UPDATE \"QuillmereDemo\".Well SET LastUpdateGWL = ?1 WHERE WellID = 1001", -1,
                                        &st, nullptr),
                     SQLITE_OK);
            const QByteArray utf8 = value.toUtf8();
            // A null string stores NULL, which is how the row is put back afterwards.
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
            value.isNull() ? sqlite3_bind_null(st, 1) : sqlite3_bind_text(st, 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            QCOMPARE(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        };
        set(stored);
        const TsqlBridge::Result r = m_bridge.Query(
            QStringLiteral("QuillmereDemo"),
            QStringLiteral("select count(*) from Well where WellID = 1001 and LastUpdateGWL = '5/6/2021 7:08:09 AM'"));
        set(QString());
        // Checked only after the column is NULL again, so a failing row leaves nothing behind in
        // the shared database for the next one.
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows, QStringList{QString::number(equal)});
    }

    // The statement check runs before each statement, inside the batch's
    // transaction; when it fails the batch fails and leaves nothing behind.
    void statementCheckRunsBeforeEachStatement()
    {
        int calls = 0;
        // Starts true and can only turn false, so a single call outside a transaction is enough to
        // fail the test.
        bool inTransaction = true;
        int failAt = 0;
        m_bridge.SetStatementCheck([&](QString* error) {
            ++calls;
            // SQLite reports autocommit as off exactly while a transaction is open, hence the
            // negation.
            inTransaction = inTransaction && !sqlite3_get_autocommit(m_bridge.Handle());
            // Calls are counted from 1 before this comparison, so failAt = 0 lets everything pass
            // and failAt = 2 refuses the second statement.
            if (calls == failAt) {
                *error = QStringLiteral("check refused");
                return false;
            }
            return true;
        });
        TsqlBridge::Result r = m_bridge.Query(QStringLiteral("QuillmereDemo"), QStringLiteral("select count(*) from Well"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(calls, 1);
        QVERIFY(inTransaction);
        calls = 0;
        failAt = 2;
        r = m_bridge.Execute(QStringLiteral("QuillmereDemo"),
                             QStringLiteral("update QMXPreferences set MapCacheLimit = 9 where UserID = 5; "
                                            "update QMXPreferences set MapCacheLimit = 8 where UserID = 6"));
        // Taken off before the first check that could end the function, because the lambda refers
        // to local variables and the shared bridge outlives them.
        m_bridge.SetStatementCheck({});
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("check refused")), qPrintable(r.error));
        // Two calls mean the first update had passed its check before the second was refused. The
        // query below then finds neither 9 nor 8, so the first update was undone as well.
        QCOMPARE(calls, 2);
        QVERIFY(inTransaction);
        r = m_bridge.Query(QStringLiteral("QuillmereDemo"),
                           QStringLiteral("select count(*) from QMXPreferences where MapCacheLimit in (8, 9)"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows, QStringList{QStringLiteral("0")});
    }

    // A check run before each statement leaves the judging as it was: hidden
    // tables stay refused, open ones answer, also from kept statements.
    void statementCheckKeepsTheJudging()
    {
        QTemporaryDir dir;
        TsqlBridge bridge;
        QString error;
        QVERIFY2(tsqldemo::Build(bridge, dir.path(), &error), qPrintable(error));
        const QString db = QStringLiteral("QuillmereDemo");
        int calls = 0;
        bridge.SetStatementCheck([&](QString*) {
            ++calls;
            return true;
        });
        const QString batch = QStringLiteral("select WellName from Well where WellID = 1000");
        // The first pass prepares the statement and the second can use the kept one; both must
        // answer alike. The loop after HideTable does the same for the refusal.
        for (int pass = 0; pass < 2; ++pass) {
            const TsqlBridge::Result r = bridge.Query(db, batch);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.rows, QStringList{QStringLiteral("MW-1")});
        }
        bridge.HideTable(QStringLiteral("Well"));
        for (int pass = 0; pass < 2; ++pass) {
            const TsqlBridge::Result r = bridge.Query(db, batch);
            QVERIFY(!r.ok);
            QVERIFY(r.rows.isEmpty());
        }
        // The two answered queries account for two calls. A third shows that the check also ran
        // for a query on the hidden table, and that its yes did not open the table.
        QVERIFY(calls >= 3);
    }

private:
    // Declared before the bridge so that it is destroyed after it: the bridge's destructor runs
    // while the directory with the database files still exists.
    QTemporaryDir m_dir;
    TsqlBridge m_bridge;
};

// The Q_OBJECT class is defined in a .cpp, so the code moc generates for it is included at the
// very end, where the class is already complete.
QMX_TEST_MAIN_CORE(TestTsqlBridge)
#include "tst_tsqlbridge.moc"
