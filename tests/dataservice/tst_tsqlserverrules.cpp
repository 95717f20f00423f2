// The T-SQL bridge answers as SQL Server does where a program written against
// SQL Server can tell the difference: numbers written as text, date-looking
// literals, text read as numbers, trailing blanks and letter case in
// comparisons, ordering and grouping. Each table runs its texts through the
// bridge on a small project database (fixtures/tsql/serverrules.sql); the
// expected rows are SQL Server's answers by its documented rules, named above
// each table.
#include "qmxtest.h"
#include "tsqlcheck.h"

#include "tsql/tsqlbridge.h"
#include "tsql/tsqlschema.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {
// The fixture file is attached to the bridge under this name, and the queries below pass it to
// reach that file.
const char* const kDatabase = "Fixture";
using tsqlcheck::Rows;
} // namespace

// The slots share one SQLite file and one bridge, set up once in initTestCase, so whatever a slot
// writes is still there for the next one. For a data-driven slot, Qt Test calls its _data partner
// first and then runs the slot once per row. Check and CheckFails hand over only the bridge and
// the database name, so statement and expectation travel in the current data row.
class TestTsqlServerRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so no table is checked
    // against a half-built database.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("fixture.sqlite"));
        QString error;
        // The schema has to exist before the fixture's rows can be inserted into it.
        QVERIFY2(TsqlSchema::CreateFile(path, QStringLiteral("project"), &error), qPrintable(error));
        QFile rows(qmxtest::TestDataDir() + QStringLiteral("/tsql/serverrules.sql"));
        QVERIFY(rows.open(QIODevice::ReadOnly));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The rows go in through SQLite itself and not through the bridge, so the starting data
        // does not depend on the translation under test. The temporary byte array lives until the
        // end of this statement, long enough for the call.
        const int rc = sqlite3_exec(db, rows.readAll().constData(), nullptr, nullptr, nullptr);
        // The message belongs to the connection and has to be copied before the close. The result
        // is checked only after the close, because a failing QVERIFY2 returns at once and would
        // leave the connection open.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
        QVERIFY2(m_bridge.AttachDatabase(QLatin1String(kDatabase), path, &error), qPrintable(error));
    }

    // CAST and CONVERT of numbers to character types. float and real, style
    // 0: at most six significant digits, scientific notation when needed
    // (three exponent digits); style 1: eight digits, style 2: sixteen, both
    // scientific. decimal/numeric: exactly its scale's digits, the scale
    // following the rules of "Precision, scale, and length" for arithmetic.
    // int into char/varchar too short: "*". char(n) pads with blanks. money:
    // style 0 two decimals, 1 with commas, 2 four decimals. CONCAT converts
    // its arguments implicitly, as style 0 does.
    void numberToText_data()
    {
        QTest::addColumn<QString>("tsql");
        // Expected rows are written as one text: "|" separates columns and a line break separates
        // rows. "(none)" stands for an empty result.
        QTest::addColumn<QString>("rows");
        QTest::newRow("float column, as the well list writes coordinates")
            << "select cast(Longitude as varchar(15)) + '~~' + cast(Latitude as varchar(15)) from WellSite where WellSiteID = 1"
            << "-121.722~~37.0405";
        // The first number is rounded to six digits. The second shows only five, since style 0
        // drops trailing zeros.
        QTest::newRow("float beyond six digits in E-notation")
            << "select convert(varchar(20), Latitude), convert(varchar(20), Longitude) from WellSite where WellSiteID = 2"
            << "1.23457e+006|1.2345e-005";
        // varchar without a length means 30 characters in CAST and CONVERT, so these texts have
        // room.
        QTest::newRow("float rounded to six significant digits")
            << "select cast(ConversionFactor as varchar) from UnitConversion order by FromUnitID" << "0.3048\n3.28084";
        // The E0 makes each literal a float; without it 999999.5 would be a decimal. 999999.5
        // rounds to 1000000 at six digits, which needs seven places and so turns into 1e+006,
        // while 123456 just fits. On the small side 0.0001 is still written plainly and 0.00001 is
        // the first to take an exponent.
        QTest::newRow("float literals")
            << "select cast(123456E0 as varchar), cast(999999.5E0 as varchar), cast(0.0001E0 as varchar), "
               "cast(0.00001E0 as varchar), cast(0E0 as varchar)"
            << "123456|1e+006|0.0001|1e-005|0";
        // Digits are counted from the one before the point: 1.2345678 has one and seven, and style
        // 2 has one and fifteen. Unlike style 0, style 2 keeps the trailing zeros of 0.1.
        QTest::newRow("float styles 1 and 2")
            << "select convert(varchar(30), 1234.5678E0, 1), convert(varchar(30), 0.1E0, 2)"
            << "1.2345678e+003|1.000000000000000e-001";
        QTest::newRow("real") << "select cast(cast(3.14159265 as real) as varchar)" << "3.14159";
        // A literal has the scale it is written with, so 12.70 keeps its zero. -0.001 rounds to
        // zero at scale 2 and must lose its sign as well: 0.00, not -0.00.
        QTest::newRow("decimal keeps its scale")
            << "select cast(cast(2.5 as decimal(10,2)) as varchar), cast(12.70 as varchar(10)), cast(0.5 as varchar), "
               "cast(cast(-0.001 as decimal(5,2)) as varchar)"
            << "2.50|12.70|0.5|0.00";
        // Multiplication adds the scales (2 + 0 gives 3.00) and addition takes the larger one
        // (2.5). Division takes the larger of 6 and s1 + p2 + 1; for 1.0 / 4 that is 1 + 1 + 1 =
        // 3, so 6 wins. This counts the literal 4 as one digit; with the ten digits of an int
        // column the scale would be 12.
        QTest::newRow("decimal arithmetic sets the scale")
            << "select cast(1.50 * 2 as varchar), cast(1.5 + 1 as varchar), cast(1.0 / 4 as varchar)" << "3.00|2.5|0.250000";
        QTest::newRow("int too short for varchar is *") << "select cast(12345 as varchar(3)), cast(7 as varchar(3))" << "*|7";
        QTest::newRow("int column") << "select convert(varchar(5), WellSiteID) from Well where WellID = 4" << "3";
        // The "#" marks where the value ends, so the three blanks of padding show in the expected
        // text.
        QTest::newRow("char pads with blanks") << "select cast(42 as char(5)) + '#'" << "42   #";
        QTest::newRow("money styles")
            << "select cast(cast(1234.5 as money) as varchar), convert(varchar, cast(1234567.891 as money), 1), "
               "convert(varchar, cast(2.5 as money), 2)"
            << "1234.50|1,234,567.89|2.5000";
        QTest::newRow("CONCAT of a float and a decimal")
            << "select concat(Longitude, '/', cast(Latitude as decimal(9,2))) from WellSite where WellSiteID = 1"
            << "-121.722/37.04";
    }

    // Runs once for each row of numberToText_data; the other slots that only call Check or
    // CheckFails work the same way.
    void numberToText() { Check(); }

    // The same conversions where the result does not fit: for every number
    // type but int, smallint and tinyint into char/varchar, an error.
    void numberToTextFails_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("named");
        // The text would be 1.23457e+006, twelve characters, which fits the varchar(20) used above
        // but not eight.
        QTest::newRow("float too long") << "select cast(Latitude as varchar(8)) from WellSite where WellSiteID = 2"
                                        << "Arithmetic overflow error for type varchar";
        QTest::newRow("decimal too long") << "select cast(123.45 as varchar(5))"
                                          << "Arithmetic overflow error converting numeric to data type varchar";
        // The same value gives "*" in a varchar(3) above; for nvarchar it has to be an error. The
        // bigint row below draws the same line for the source type.
        QTest::newRow("int into a short nvarchar")
            << "select cast(12345 as nvarchar(3))" << "Arithmetic overflow error converting expression to data type nvarchar";
        QTest::newRow("bigint into a short varchar")
            << "select cast(cast(12345 as bigint) as varchar(3))"
            << "Arithmetic overflow error converting expression to data type varchar";
        QTest::newRow("float style 3 is not translated") << "select convert(varchar(30), 1.5E0, 3)"
                                                         << "CONVERT style 3 of a float value";
    }

    void numberToTextFails() { CheckFails(); }

    // Data type precedence: a literal converts to the type of what it is
    // compared with. Against date and date-time columns and expressions it is
    // read as a date ("" as 1900-01-01); against text it stays text and
    // compares as text.
    void dateLiterals_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("text column: a date-looking literal stays text")
            << "select WellID from Well where WellName = '10/12/93'" << "1";
        // As text '10/12/93' is greater than '1/1/2000', because the second characters are '0' and
        // '/', and '0' sorts later. Read as dates, 1993 would come before 2000 and well 1 would
        // drop out.
        QTest::newRow("text column: compared as text")
            << "select WellID from Well where WellName > '1/1/2000' and WellID <= 2 order by WellID" << "1\n2";
        // As text the lower bound begins with '9' and the upper with '1', so the range is empty.
        // Read as dates, the range would include 10/12/93 and return well 1, as the date-time
        // column does further down.
        QTest::newRow("text column: BETWEEN as text")
            << "select WellID from Well where WellName between '9/1/1993' and '11/1/1993'" << "(none)";
        QTest::newRow("text column: IN as text") << "select WellID from Well where WellName in ('10/12/93', '1/1/2000')"
                                                 << "1";
        QTest::newRow("date-time column: the literal is a date")
            << "select WellID from Well where LastUpdateGWL = '10/12/93'" << "1";
        QTest::newRow("date-time column: BETWEEN dates")
            << "select WellID from Well where LastUpdateGWL between '9/1/1993' and '11/1/1993'" << "1";
        QTest::newRow("date-time column: IN dates")
            << "select WellID from Well where LastUpdateGWL in ('10/12/1993', '5/6/2021 7:08:09 AM') order by WellID"
            << "1\n2";
        QTest::newRow("date-time expression")
            << "select WellID from Well where dateadd(day, 1, LastUpdateGWL) = '10/13/1993'" << "1";
        // Style 101 writes mm/dd/yyyy, exactly ten characters. The result is text although its
        // source is a date-time, so the literal must match it character by character.
        QTest::newRow("CONVERT to varchar is text")
            << "select WellID from Well where convert(varchar(10), LastUpdateGWL, 101) = '10/12/1993'" << "1";
        // Well 1 is found through its date and well 2 through its name, so the answer needs both
        // columns to keep their own type through the CTE.
        QTest::newRow("CTE columns keep their types")
            << ";with w as (select WellID as id, WellName as n, LastUpdateGWL as d from Well) "
               "select id from w where n = '10/12/1993' or d = '10/12/1993' order by id"
            << "1\n2";
        // One literal goes into both columns. In d it becomes a date and equals '1993-10-12'; in n
        // it stays text and differs from it, so the single row passes both conditions.
        QTest::newRow("table variable columns keep their types")
            << "declare @t table (d datetime, n varchar(20)) insert into @t values ('10/12/93', '10/12/93') "
               "select count(*) from @t where d = '1993-10-12' and n <> '1993-10-12'"
            << "1";
        QTest::newRow("'' against a date-time is 1900-01-01")
            << "select count(*) from Well where LastUpdateGWL > ''" << "3";
    }

    void dateLiterals() { Check(); }

    // A literal that is no date must fail the query and be named in the message, not just match no
    // row.
    void dateLiteralsFail()
    {
        const TsqlBridge::Result r =
            m_bridge.Query(QLatin1String(kDatabase), QStringLiteral("select WellID from Well where LastUpdateGWL = 'soon'"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("from character string 'soon'")), qPrintable(r.error));
    }

    // Implicit conversion of character data to numbers (and CAST of it): ""
    // and blanks are 0 for int, bit and float, blanks around a number do not
    // count, float reads an exponent, bit the words TRUE and FALSE.
    void textToNumber_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("'' is 0 in IN") << "select WellID from Well where WellSiteID in ('')" << "5";
        QTest::newRow("'' is 0 with =") << "select WellID from Well where WellSiteID = ''" << "5";
        QTest::newRow("blanks around digits") << "select WellID from Well where WellSiteID = ' 3 '" << "4";
        QTest::newRow("numeric text in IN") << "select WellID from Well where WellSiteID in ('1', 2) order by WellID"
                                            << "1\n2\n3";
        QTest::newRow("text bounds of BETWEEN")
            << "select WellID from Well where WellSiteID between '1' and ' 2' order by WellID" << "1\n2\n3";
        QTest::newRow("float column and ''") << "select WellSiteID from WellSite where Latitude = ''" << "4";
        // '1e6' is read as 1000000, and site 2's latitude, shown above as 1.23457e+006, lies
        // beyond it.
        QTest::newRow("float column and an exponent") << "select WellSiteID from WellSite where Latitude > '1e6'" << "2";
        QTest::newRow("bit column and TRUE") << "select ProjectID from Project where IsActive = 'TRUE'" << "1";
        QTest::newRow("CAST of blanks") << "select cast('' as int), cast(' ' as float), cast('' as bit)" << "0|0|0";
        // int outranks varchar, so + adds here and does not join: '' counts as 0 and gives 1, and
        // '5' + 2 is 7, not 52.
        QTest::newRow("+ with ''") << "select '' + 1, '5' + 2" << "1|7";
        QTest::newRow("arithmetic converts text")
            << "select '5' * 2, WellSiteID * '2' from Well where WellID = 4" << "10|6";
        // The simple CASE compares as = does. Well 5 has site 0, '' converts to 0, and the first
        // branch is taken.
        QTest::newRow("CASE x WHEN ''")
            << "select case WellSiteID when '' then 'none' else 'site' end from Well where WellID = 5" << "none";
    }

    void textToNumber() { Check(); }

    // The same conversions of text that is no such number: an error naming
    // the value, never an empty answer.
    void textToNumberFails_data()
    {
        QTest::addColumn<QString>("tsql");
        // An expectation may be just a part of the message, as in the rows that begin with
        // "varchar value"; the offending value and the target type are what matter.
        QTest::addColumn<QString>("named");
        QTest::newRow("int column = 'abc'") << "select WellID from Well where WellSiteID = 'abc'"
                                            << "Conversion failed when converting the varchar value 'abc' to data type int";
        // A member that cannot be converted fails the whole query, even though '1' alone would
        // find rows.
        QTest::newRow("one bad member of IN") << "select WellID from Well where WellSiteID in ('1', 'x1')"
                                              << "varchar value 'x1' to data type int";
        // Text with a fraction is not cut to 1; only whole numbers convert to int.
        QTest::newRow("CAST of a decimal text to int") << "select cast('1.5' as int)" << "varchar value '1.5' to data type int";
        QTest::newRow("float column = 'north'") << "select WellSiteID from WellSite where Latitude = 'north'"
                                                << "varchar value 'north' to data type float";
        // The empty text is 0 for int, float and bit, but decimal does not accept it.
        QTest::newRow("'' is no decimal") << "select cast('' as decimal(5,2))" << "varchar value '' to data type numeric";
        // The number outranks the text, so it is the stored names that get converted. The value
        // expected in the message is well 1's name.
        QTest::newRow("text column against a number") << "select WellID from Well where WellName = 5"
                                                       << "varchar value '10/12/93' to data type int";
        QTest::newRow("text + number") << "select 'abc' + 1" << "varchar value 'abc' to data type int";
        // SQLite on its own would read the leading 5 and answer 10, so this row shows that the
        // bridge converts by the stricter rule.
        QTest::newRow("text in arithmetic") << "select '5x' * 2" << "varchar value '5x' to data type int";
    }

    void textToNumberFails() { CheckFails(); }

    // The conversions also apply when text is assigned to a number column by UPDATE or INSERT.
    // This slot changes the shared database, and the tables after it read the same wells.
    void textWrittenIntoNumberColumns()
    {
        TsqlBridge::Result r = m_bridge.Execute(QLatin1String(kDatabase),
                                                QStringLiteral("update Well set WellSiteID = '' where WellID = 6; "
                                                               "insert into WellSite (WellSiteID, Longitude) values (' 9 ', '')"));
        QVERIFY2(r.ok, qPrintable(r.error));
        // The stored value must read back as the number 0, not as an empty text, which SQLite
        // could keep in a number column.
        QCOMPARE(Query("select WellSiteID from Well where WellID = 6"), QStringList{QStringLiteral("0")});
        QCOMPARE(Query("select WellSiteID, Longitude from WellSite where WellSiteID = 9"), Rows(QStringLiteral("9|0")));
        r = m_bridge.Execute(QLatin1String(kDatabase), QStringLiteral("update Well set WellSiteID = 'x' where WellID = 6"));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("varchar value 'x' to data type int")), qPrintable(r.error));
        // Slots run in the order they are declared, so well 6 gets site 4 and the added site goes
        // before the next table runs. The DELETE finds its row because ' 9 ' was stored as the
        // number 9.
        QVERIFY(m_bridge.Execute(QLatin1String(kDatabase),
                                 QStringLiteral("update Well set WellSiteID = 4 where WellID = 6; delete from WellSite where WellSiteID = 9"))
                    .ok);
    }

    // Comparison of character data pads the shorter text with blanks, so =,
    // <> and IN ignore trailing blanks; the default collation ignores case.
    // LIKE keeps the pattern's trailing blanks. A case-sensitive column
    // (Password) still ignores trailing blanks.
    void trailingBlanks_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("= ignores trailing blanks and case")
            << "select WellID from Well where WellName = 'MW-1' order by WellID" << "3\n4";
        QTest::newRow("the literal's trailing blanks")
            << "select WellID from Well where WellName = 'mw-1   ' order by WellID" << "3\n4";
        // The same two wells that = finds must be missing here, so both operators have to follow
        // one rule.
        QTest::newRow("<> too") << "select WellID from Well where WellName <> 'MW-1 ' and WellID >= 3 order by WellID"
                                << "5\n6";
        QTest::newRow("IN") << "select WellID from Well where WellName in ('mw-1 ', 'beta  ') order by WellID" << "3\n4\n6";
        // No column takes part, so the rule cannot come from a column's declared collation.
        QTest::newRow("two literals") << "select case when 'a' = 'A  ' then 1 else 0 end" << "1";
        // The condition on WellID keeps a well from joining itself and drops the mirrored pair
        // 4|3.
        QTest::newRow("join on text")
            << "select a.WellID, b.WellID from Well a inner join Well b on a.WellName = b.WellName and a.WellID < b.WellID"
            << "3|4";
        // The stored name has no trailing blank, so the pattern matches nothing, while = with the
        // very same literal finds well 5 in the next row.
        QTest::newRow("LIKE keeps the pattern's blanks")
            << "select count(*) from Well where WellName like 'Alpha '" << "0";
        QTest::newRow("= without them") << "select WellID from Well where WellName = 'Alpha '" << "5";
        // This row and the next one separate the two rules: blanks are ignored even here, but a
        // different case is not.
        QTest::newRow("case-sensitive column, trailing blanks")
            << "select UserID from [User] where [Password] = 'Secret  '" << "1";
        QTest::newRow("case-sensitive column, other case")
            << "select count(*) from [User] where [Password] = 'secret'" << "0";
    }

    void trailingBlanks() { Check(); }

    // ORDER BY, GROUP BY, DISTINCT and OVER (ORDER BY) on text follow the
    // column's or the database's default collation, case-insensitive, for
    // any text expression: a concatenation, a CASE, a function result.
    void collation_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("rows");
        // In SQLite a concatenation carries no column collation and would sort by bytes, putting
        // the lower-case "alameda" after "Butte". The other orderings in this table rest on the
        // same three names.
        QTest::newRow("ORDER BY a concatenation's alias")
            << "select c.Name + ', ' + s.Abbreviation as [Name] from County as c, State as s where s.StateID = c.StateID "
               "order by [Name]"
            << "alameda, ca\nAmador, ca\nButte, ca";
        QTest::newRow("ORDER BY the expression")
            << "select Name from County order by Name + ''" << "alameda\nAmador\nButte";
        QTest::newRow("ORDER BY a CASE")
            << "select Name from County order by case when CountyID > 0 then Name end desc" << "Butte\nAmador\nalameda";
        QTest::newRow("ORDER BY a function result")
            << "select Name from County order by replace(Name, 'x', 'y')" << "alameda\nAmador\nButte";
        QTest::newRow("ORDER BY the position of a computed column")
            << "select Name + '' from County order by 1" << "alameda\nAmador\nButte";
        QTest::newRow("ORDER BY of a UNION")
            << "select Name + '' as n from County union select 'Zed' order by n" << "alameda\nAmador\nButte\nZed";
        QTest::newRow("ORDER BY a CTE column computed")
            << ";with c as (select Name + '' as n from County) select n from c order by n" << "alameda\nAmador\nButte";
        QTest::newRow("ORDER BY a stored column") << "select Name from County order by Name" << "alameda\nAmador\nButte";
        // The outer order is by the row number, so the output shows the order that the window
        // itself used.
        QTest::newRow("OVER (ORDER BY an expression)")
            << "select Name, row_number() over (order by Name + '') from County order by 2" << "alameda|1\nAmador|2\nButte|3";
        // Wells 3 and 4 share their first two letters and form one group with smallest id 3.
        // Ordering by that id fixes the sequence of the groups.
        QTest::newRow("GROUP BY an expression")
            << "select count(*), min(WellID) from Well where WellID >= 3 group by left(WellName, 2) order by 2"
            << "2|3\n1|5\n1|6";
        // If the two names fell into separate groups, the answer would be two rows of 1 and not
        // one row of 2.
        QTest::newRow("GROUP BY ignores trailing blanks")
            << "select count(*) from Well where WellID in (3, 4) group by WellName + ''" << "2";
        QTest::newRow("DISTINCT of an expression")
            << "select count(*) from (select distinct WellName + '' as n from Well where WellID in (3, 4)) as d" << "1";
        // A stored column declares NOCASE, which still tells trailing blanks
        // apart; grouping goes by the comparisons' rule all the same.
        QTest::newRow("GROUP BY a stored column")
            << "select count(*) from Well where WellID in (3, 4) group by WellName" << "2";
        QTest::newRow("DISTINCT of a stored column")
            << "select count(*) from (select distinct WellName from Well where WellID in (3, 4)) as d" << "1";
        // The outer query addresses the column as d.WellName, so the name must survive whatever is
        // done to make DISTINCT ignore blanks. upper() hides which letter case the distinct row
        // kept.
        QTest::newRow("DISTINCT keeps the column's name")
            << "select upper(d.WellName) from (select distinct WellName from Well where WellID in (3, 6)) as d "
               "order by d.WellName"
            << "BETA\nMW-1";
        // Each partition has one row numbered 1, so the count is the number of partitions: 1 when
        // both names fall together, 2 when they do not.
        QTest::newRow("PARTITION BY a stored column")
            << "select count(*) from (select row_number() over (partition by WellName order by WellID) as rn from Well "
               "where WellID in (3, 4)) as r where rn = 1"
            << "1";
        // The three spellings differ in case and in one trailing blank, so a single group needs
        // both differences ignored.
        QTest::newRow("GROUP BY a table variable's column")
            << "declare @t table (n varchar(10)); insert into @t (n) values ('Butte'); insert into @t (n) values ('butte '); "
               "insert into @t (n) values ('BUTTE'); select count(*) from (select n from @t group by n) as g"
            << "1";
        QTest::newRow("DISTINCT of a table variable's column")
            << "declare @t table (n varchar(10)); insert into @t (n) values ('Butte'); insert into @t (n) values ('butte '); "
               "insert into @t (n) values ('BUTTE'); select count(distinct n) from @t"
            << "1";
    }

    void collation() { Check(); }

private:
    // A failure comes back as a one-element list holding the message, so a comparison with
    // expected rows fails and shows the reason.
    QStringList Query(const char* tsql)
    {
        const TsqlBridge::Result r = m_bridge.Query(QLatin1String(kDatabase), QString::fromUtf8(tsql));
        return r.ok ? r.rows : QStringList{QStringLiteral("error: ") + r.error};
    }

    void Check() { tsqlcheck::ExpectRows(m_bridge, QLatin1String(kDatabase)); }
    void CheckFails() { tsqlcheck::ExpectError(m_bridge, QLatin1String(kDatabase)); }

    // Members are destroyed in reverse order, so the bridge goes first and the directory with its
    // database file is removed after it. Keep this order.
    QTemporaryDir m_dir;
    TsqlBridge m_bridge;
};

QMX_TEST_MAIN_CORE(TestTsqlServerRules)
#include "tst_tsqlserverrules.moc"
