// The SQL of the well filter query as it is composed: list conditions,
// typed patterns (quotes stay characters of the pattern), the area and
// data-availability conditions, the count and page texts, and the pages a
// count takes under the cap.
#include "layers/wells/wellfilterquery.h"
#include "qmxtest.h"

using namespace WellFilterQuery;

// Each slot named with _data fills a table of rows, and Qt Test runs the slot of the same name
// once for each row; the other slots carry their expected text themselves. The tests call the
// query functions directly and compare whole strings, so a changed blank or letter case fails as
// surely as a changed condition. The blanks matter because the pieces are joined end to end: a
// condition opens with " and " and closes with a blank, and can follow the base condition or
// another condition without further glue.
class TestWellFilterQuery : public QObject
{
    Q_OBJECT
private slots:
    void inCondition_data();
    void inCondition();
    void patternParts_data();
    void patternParts();
    void patternCondition_data();
    void patternCondition();
    void aliasCondition_data();
    void aliasCondition();
    void areaCondition();
    void availability_data();
    void availability();
    void countAndPage();
    void pageCount_data();
    void pageCount();
};

void TestWellFilterQuery::inCondition_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two ids") << QStringList{"1", "12"} << " and ws.CountyID IN ('1', '12') ";
    // An empty list still gives IN (''), because IN () is a syntax error in SQL. The condition
    // then matches no id, so a list filter that is on with nothing chosen yields an empty result
    // and not the wells of all counties.
    QTest::newRow("nothing chosen matches no well") << QStringList{} << " and ws.CountyID IN ('') ";
    QTest::newRow("a name absent from the map") << QStringList{""} << " and ws.CountyID IN ('') ";
    // A quote is doubled inside the literal: O'Brien becomes 'O''Brien', which the server reads
    // back as the one name.
    QTest::newRow("a quote stays inside its literal") << QStringList{"O'Brien"} << " and ws.CountyID IN ('O''Brien') ";
}

void TestWellFilterQuery::inCondition()
{
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(InCondition(QStringLiteral("ws.CountyID"), values), expected);
}

void TestWellFilterQuery::patternParts_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("star becomes percent") << "12*" << QStringList{"12%"};
    // The comma and the blank after it are two separators with nothing between them, so "1*, 2"
    // splits into "1%", an empty part and "2".
    QTest::newRow("comma and blank leave an empty part") << "1*, 2" << QStringList{"1%", "", "2"};
    // Blanks at the ends are dropped and a run of them counts as one separator, so no empty parts
    // arise here, unlike in the row above.
    QTest::newRow("blank runs collapse") << "  a   b  " << QStringList{"a", "b"};
    QTest::newRow("comma alone") << "a,b" << QStringList{"a", "b"};
    QTest::newRow("a star between blanks") << "a * b" << QStringList{"a", "%", "b"};
    // The result has at least one part even for an empty pattern. That keeps the parenthesis that
    // PatternCondition builds from being empty.
    QTest::newRow("empty pattern is one empty part") << "" << QStringList{""};
    // Neither character is escaped, so in the LIKE that follows they act as wildcards: _ stands
    // for one character and % for a run of characters.
    QTest::newRow("underscore and percent stay") << "Q_W%" << QStringList{"Q_W%"};
}

void TestWellFilterQuery::patternParts()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, parts);
    QCOMPARE(PatternParts(pattern), parts);
}

void TestWellFilterQuery::patternCondition_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The middle term comes from the empty part between comma and blank. LIKE '' matches only an
    // empty text, so it adds no well to those the other two terms find.
    QTest::newRow("two terms") << "21*, 5399" << " and (w.WellID LIKE '21%' OR w.WellID LIKE '' OR w.WellID LIKE '5399') ";
    QTest::newRow("a quote in the pattern") << "O'Neill*"
                                            << " and (w.WellID LIKE 'O''Neill%') ";
    // The pattern is split at its blanks before quoting, giving x', OR, 1=1 and --. Each part
    // becomes a literal of its own with its quote doubled, so the words stay text to compare with
    // and never become SQL.
    QTest::newRow("a closing quote cannot end the literal")
        << "x' OR 1=1 --" << " and (w.WellID LIKE 'x''' OR w.WellID LIKE 'OR' OR w.WellID LIKE '1=1' OR w.WellID LIKE '--') ";
    QTest::newRow("empty") << "" << " and (w.WellID LIKE '') ";
}

void TestWellFilterQuery::patternCondition()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(PatternCondition(QStringLiteral("w.WellID"), pattern), expected);
}

void TestWellFilterQuery::aliasCondition_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // The source is entered as a bare number without quotes. The pattern QWA-2* X'1 has one blank
    // and no comma, hence two terms joined by OR.
    QTest::newRow("with a source") << "6"
                                   << " and wa.wellAliasSourceID = 6 and (wa.wellid = w.wellid and (wa.Alias LIKE "
                                      "'QWA-2%' OR wa.Alias LIKE 'X''1')) ";
    QTest::newRow("blank source") << " "
                                  << " and (wa.wellid = w.wellid and (wa.Alias LIKE 'QWA-2%' OR wa.Alias LIKE 'X''1')) ";
    // As the source is written without quotes, it is used only when the whole text reads as a
    // number. "6 or 1=1" does not, so the source term is left out just as for a blank source, and
    // the aliases of any source can match.
    QTest::newRow("a source that is no number enters nothing")
        << "6 or 1=1" << " and (wa.wellid = w.wellid and (wa.Alias LIKE 'QWA-2%' OR wa.Alias LIKE 'X''1')) ";
}

void TestWellFilterQuery::aliasCondition()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(AliasCondition(source, QStringLiteral("QWA-2* X'1")), expected);
}

void TestWellFilterQuery::areaCondition()
{
    // The arguments run west, south, east, north, while the text has both longitudes first and
    // then both latitudes. The bounds are inclusive and written with nine decimals.
    QCOMPARE(AreaCondition(-122.1, 38.45, -121.4, 39.2),
             QStringLiteral(" and ws.Longitude >= -122.100000000  and ws.Longitude <= -121.400000000  and "
                            "ws.Latitude >= 38.450000000  and ws.Latitude <= 39.200000000 "));
}

void TestWellFilterQuery::availability_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The rows hold finished SQL, so the period texts are made here once. A condition called with
    // false leaves them out although they are passed.
    const QString s = PeriodText(QDateTime(QDate(2022, 9, 1), QTime(0, 0)));
    const QString e = PeriodText(QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59)));
    QTest::newRow("period text") << s << "09/01/2022 00:00:00";
    QTest::newRow("geophysics") << GeophysicalCondition()
                                << " and exists (Select * from GeophysicalData as L where L.WellsiteID = ws.WellsiteID) ";
    QTest::newRow("lithology") << LithologyCondition()
                               << " and exists (Select * from WellsiteLithology as L where L.WellsiteID = ws.WellsiteID) ";
    QTest::newRow("levels") << WaterLevelCondition(false, s, e)
                            << " and exists (Select * from GroundwaterElevation as g, WellReferencePoint as wp where "
                               "wp.wellrefPointid = g.wellrefPointid and wp.WellID = w.WellID) ";
    QTest::newRow("levels in period")
        << WaterLevelCondition(true, s, e)
        << " and exists (Select * from GroundwaterElevation as g, WellReferencePoint as wp where wp.wellrefPointid = "
           "g.wellrefPointid and wp.WellID = w.WellID  and g.MeasurementDate >= '09/01/2022 00:00:00'  and "
           "g.MeasurementDate <= '11/30/2022 23:59:59') ";
    QTest::newRow("production") << ProductionCondition(false, s, e)
                                << " and exists (Select * from WellProduction where WellProduction.WellID = w.WellID) ";
    // A production record has a start and an end, and one of them inside the period is enough. A
    // record from October to December 2022 counts by its start, one from August to September by
    // its end.
    QTest::newRow("production in period")
        << ProductionCondition(true, s, e)
        << " and exists (Select * from WellProduction wellp where wellp.WellID = w.WellID  and ((wellp.StartDateTime "
           ">= '09/01/2022 00:00:00' and wellp.StartDateTime <= '11/30/2022 23:59:59') OR       (wellp.EndDateTime "
           ">= '09/01/2022 00:00:00' and wellp.EndDateTime <= '11/30/2022 23:59:59') ) ) ";
    QTest::newRow("quality") << WaterQualityCondition(false, s, e)
                             << " and exists (Select * from Sample ss, SampleResult sr where ss.SampleID = sr.SampleID "
                                "and ss.WellID = w.WellID) ";
    QTest::newRow("quality in period")
        << WaterQualityCondition(true, s, e)
        << " and exists (Select * from Sample ss, SampleResult sr where ss.SampleID = sr.SampleID and ss.WellID = "
           "w.WellID  and ss.SampleDate >= '09/01/2022 00:00:00'  and ss.SampleDate <= '11/30/2022 23:59:59') ";
}

void TestWellFilterQuery::availability()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(sql, expected);
}

void TestWellFilterQuery::countAndPage()
{
    // The base condition has to come first because it carries the word "where"; the list condition
    // begins with "and".
    const QString where = BaseWhere() + InCondition(QStringLiteral("w.WellStatusID"), {QStringLiteral("2")});
    QCOMPARE(CountSql(QString(), where),
             QStringLiteral(" select count(distinct w.WellId) from Well as w, WellSite as ws  where ws.WellSiteId = "
                            "w.WellSiteId  and w.WellStatusID IN ('2') "));
    // The alias table joins the from list through the first argument. A well with several aliases
    // then appears in several rows, and count(distinct) still counts it once.
    QCOMPARE(CountSql(AliasFrom(), BaseWhere()),
             QStringLiteral(" select count(distinct w.WellId) from Well as w, WellSite as ws , WellAlias wa  where "
                            "ws.WellSiteId = w.WellSiteId "));
    // The grouping folds repeated rows of a well into one before row_number runs, so RN counts
    // wells and not alias rows. Both ends of the range are inclusive: 2001 to 2001 is a page of
    // one well.
    QCOMPARE(PageSql(AliasFrom(), BaseWhere(), 2001, 2001),
             QStringLiteral(";WITH result as (SELECT row_number() over (order by w.WellId) as RN, w.WellId, "
                            "(w.WellName + '~~' + cast(ws.longitude as varchar(15)) + '~~' + cast(ws.Latitude as "
                            "varchar(15))) as WN from Well as w, WellSite as ws, WellAlias wa  where ws.WellSiteId = "
                            "w.WellSiteId  group by w.WellId, w.WellName, ws.longitude, ws.latitude ) select WellID, "
                            "WN from result where RN between 2001 and 2001 order by RN;"));
    QCOMPARE(PageRowsSql(2000), QStringLiteral("SELECT 2000"));
}

void TestWellFilterQuery::pageCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    // A failed count, -1, gives no pages, the same as a count of 0. Whoever needs to tell the two
    // apart has to look at the count itself.
    QTest::newRow("failed count") << -1 << 0;
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("one well") << 1 << 1;
    QTest::newRow("one full page") << 2000 << 1;
    // A started page counts as a whole one: 2001 wells at 2000 a page take 2 pages.
    QTest::newRow("one past a page") << 2001 << 2;
    QTest::newRow("at the cap") << 50000 << 25;
    // 60000 wells would take 30 pages, but the cap of 50000 limits them to 25.
    QTest::newRow("over the cap") << 60000 << 25;
}

void TestWellFilterQuery::pageCount()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QCOMPARE(PageCount(count), pages);
}

QMX_TEST_MAIN(TestWellFilterQuery)
#include "tst_wellfilterquery.moc"
