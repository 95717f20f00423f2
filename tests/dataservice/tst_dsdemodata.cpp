// The demo project as the program's features read it: every kind of record
// has values inside each project's default time period, so each viewer,
// diagram and layer shows data on its first opening; converted values are
// there wherever a value is; units, rights and standards are those the
// program looks up; and wells, screens and methods are believable.
#include "qmxdemo.h"
#include "qmxtest.h"

#include "dsdemocrosssection.h"
#include "dsdemodata.h"
#include "dsstore.h"

#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

namespace {

// The single number an SQL text answers, -1 when it fails.
double Number(sqlite3* db, const QString& sql, const QString& from = QString(), const QString& to = QString())
{
    // The -1 starts out as the answer and stays when the query cannot be prepared or returns no
    // row. A count is never negative, so a broken query cannot pass for the 0 that many checks
    // expect. A NULL in the first column reads as 0.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        qWarning("%s: %s", sqlite3_errmsg(db), qPrintable(sql));
        return -1;
    }
    // The index is 0 when the text has no such parameter, as parameters count from 1. Queries
    // without a period therefore go through the same helper and simply bind nothing.
    const int fromAt = sqlite3_bind_parameter_index(st, ":from");
    const int toAt = sqlite3_bind_parameter_index(st, ":to");
    // The lengths given to the bind calls are in bytes, so the dates are converted to UTF-8 first.
    // SQLITE_TRANSIENT makes SQLite take its own copy of them.
    const QByteArray f = from.toUtf8(), t = to.toUtf8();
    if (fromAt > 0)
        sqlite3_bind_text(st, fromAt, f.constData(), f.size(), SQLITE_TRANSIENT);
    if (toAt > 0)
        sqlite3_bind_text(st, toAt, t.constData(), t.size(), SQLITE_TRANSIENT);
    double value = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_double(st, 0);
    // Statements have to be finalized before their connection is closed: sqlite3_close refuses a
    // connection that still has one.
    sqlite3_finalize(st);
    return value;
}

// The first column of the first row as text. A failed query, no row and a NULL all give an empty
// string, and unlike Number nothing is printed, so an unexpected empty value in a test may mean a
// mistake in the SQL.
QString Text(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // The text SQLite returned belongs to the statement and is gone after this call; fromUtf8 has
    // copied it by then. When preparing failed, st is null and finalizing it does nothing.
    sqlite3_finalize(st);
    return value;
}

// A sample holding a value (or a limit) of each of the nine ions the Piper
// and Stiff layers ask for, none of them dubious.
QString MajorIonSamples(const QString& sample, const QString& result, const QString& sampleId,
                        const QString& resultSampleId, const QString& date)
{
    // The table and column names are filled in here, while :from and :to stay in the text for
    // Number to bind. The same query thus serves the wells' samples and the stations' samples,
    // whose tables name their keys and dates differently.
    QString sql = QStringLiteral("SELECT count(*) FROM %1 AS s WHERE s.%2 BETWEEN :from AND :to")
                      .arg(sample, date);
    // One EXISTS is added for each analyte, and they are joined by AND, so a sample lacking a
    // single ion is not counted. A result whose IsDubious is NULL does not satisfy "!= 1" either,
    // and a detection limit alone is enough for an ion that was not detected.
    for (int analyte : {1, 4, 7, 9, 21, 32, 36, 47, 49})
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 AS r WHERE r.%2 = s.%3 AND r.AnalyteID = %4 AND "
                              "r.IsDubious != 1 AND (r.ConvertedResultValue IS NOT NULL OR "
                              "r.ConvertedDetectionLimit IS NOT NULL))")
                   .arg(result, resultSampleId, sampleId)
                   .arg(analyte);
    return sql;
}

} // namespace

// Checks on the written demo, run by Qt Test. initTestCase opens three databases read-only, the
// tests query them through Number and Text, and cleanupTestCase closes them. No test writes, so
// they do not depend on each other's order. Most checks count the rows that break a rule and
// expect 0, which an empty table would also give; several therefore first require a minimum number
// of rows.
class TestDsDemoData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test, and when it fails no test runs, so the tests can
    // take the connections as open.
    void initTestCase();
    void cleanupTestCase();
    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // for each row. The column names and types there must match the test's QFETCH lines.
    void periodsOverTheRecords_data();
    void periodsOverTheRecords();
    void defaultPeriodHoldsData_data();
    void defaultPeriodHoldsData();
    void pickedLevelsOfTheDefaultPeriod();
    void convertedValuesWhereValuesAre_data();
    void convertedValuesWhereValuesAre();
    void unitsAsTheProgramNamesThem_data();
    void unitsAsTheProgramNamesThem();
    void lengthsAndSpeedsConvert_data();
    void lengthsAndSpeedsConvert();
    void analystRights_data();
    void analystRights();
    void standardsOfTheAnalytes_data();
    void standardsOfTheAnalytes();
    void plausibleWells_data();
    void plausibleWells();
    void majorIonsOfTheNorthernCounties();
    void transectLevelsOverTheScreens();

private:
    sqlite3* Database(const QString& name) const;

    // Holds the demo only when none was ready to read. The folder is deleted with this object,
    // after cleanupTestCase has closed the connections.
    QTemporaryDir m_dir;
    // The three connections stay null until initTestCase opens them and are shared by all the
    // tests.
    sqlite3* m_main = nullptr;
    sqlite3* m_sierra = nullptr;
    sqlite3* m_climate = nullptr;
};

void TestDsDemoData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The checks only read: the demo the tests' fixture wrote serves, when
    // there is one (it is the demo this code writes); else it is written here.
    const QString demo = qmxtest::DemoTemplate();
    // The paths of the other two databases are derived from this one below, so replacing it is
    // enough to move all three to the demo written here.
    QString main = demo + QStringLiteral("/service.db");
    if (demo.isEmpty()) {
        main = m_dir.filePath(QStringLiteral("demo.db"));
        QString error;
        QVERIFY2(DsDemoData::Write(main, m_dir.filePath(QStringLiteral("files")), &error), qPrintable(error));
    }
    // The shared demo is opened as unchanging, so reading it leaves no
    // journal or lock file beside it for the tests that copy it.
    const bool shared = !demo.isEmpty();
    const auto open = [shared](const QString& file, sqlite3** db) {
        const QByteArray name = shared ? QUrl::fromLocalFile(file).toEncoded() + "?immutable=1" : file.toUtf8();
        return sqlite3_open_v2(name.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    };
    QVERIFY(open(main, &m_main));
    QVERIFY(open(DsStore::DatabaseFile(main, QStringLiteral("SierraFoothills")), &m_sierra));
    QVERIFY(open(DsStore::DatabaseFile(main, QStringLiteral("Climate")), &m_climate));
}

void TestDsDemoData::cleanupTestCase()
{
    // Closing a null connection does nothing, so this also holds when initTestCase stopped before
    // opening all three. Number and Text finalize their statements, so none keeps a connection
    // open.
    sqlite3_close(m_main);
    sqlite3_close(m_sierra);
    sqlite3_close(m_climate);
}

sqlite3* TestDsDemoData::Database(const QString& name) const
{
    // Any other name, "Quillmere" among them, means the main database, so a test of a further
    // database needs its own case here.
    return name == QLatin1String("SierraFoothills") ? m_sierra : name == QLatin1String("Climate") ? m_climate : m_main;
}

void TestDsDemoData::periodsOverTheRecords_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("project");
    QTest::addColumn<QString>("defaultName");
    QTest::newRow("Sacramento Valley") << "Quillmere" << 1 << "Fall 2022";
    QTest::newRow("Salinas Valley") << "Quillmere" << 2 << "Dry season 2022";
    // Project numbers belong to their database: this project is number 1 in its own file, as
    // Sacramento Valley is in the main one.
    QTest::newRow("Yuba River Foothills") << "SierraFoothills" << 1 << "Fall 2022";
}

void TestDsDemoData::periodsOverTheRecords()
{
    QFETCH(QString, database);
    QFETCH(int, project);
    QFETCH(QString, defaultName);
    sqlite3* db = Database(database);
    // A piece of SQL that starts at FROM and ends inside its WHERE: each check puts its own SELECT
    // list before it and may add further conditions with AND.
    const QString periods = QStringLiteral("FROM TimePeriod AS t JOIN ProjectTimePeriod AS pt ON pt.TimePeriodID = "
                                           "t.TimePeriodID WHERE pt.ProjectID = %1")
                                .arg(project);
    // Exactly one default is required before its name is read, because Text looks at the first row
    // only and would not notice a second. QCOMPARE allows doubles a relative difference of about
    // one part in 10^12, so counts compare as whole numbers.
    QCOMPARE(Number(db, QStringLiteral("SELECT count(*) ") + periods + QStringLiteral(" AND pt.IsDefault = 1")), 1.0);
    QCOMPARE(Text(db, QStringLiteral("SELECT t.Name ") + periods + QStringLiteral(" AND pt.IsDefault = 1")),
             defaultName);
    // From the first levels (1960) to the last full year of records.
    QCOMPARE(Text(db, QStringLiteral("SELECT substr(min(t.StartDate), 1, 4) ") + periods), QStringLiteral("1960"));
    // Dates are stored as text with the year first, so min and max of the text are the earliest
    // and latest dates, and the first four characters are the year.
    QCOMPARE(Text(db, QStringLiteral("SELECT substr(max(t.EndDate), 1, 4) ") + periods), QStringLiteral("2023"));
    // Two seasons a year, none of them overlapping.
    QCOMPARE(Number(db, QStringLiteral("SELECT count(*) ") + periods), 2.0 * (2023 - 1960 + 1));
    // Two periods overlap when each starts no later than the other ends. Sharing a single instant
    // already counts, so a season has to end before the next one starts. The comparison of IDs
    // keeps a period from being matched with itself. An overlapping pair would be counted twice,
    // once from each side.
    QCOMPARE(Number(db, QStringLiteral("SELECT count(*) ") + periods
                            + QStringLiteral(" AND EXISTS (SELECT 1 FROM TimePeriod AS o JOIN ProjectTimePeriod AS "
                                             "op ON op.TimePeriodID = o.TimePeriodID WHERE op.ProjectID = "
                                             "pt.ProjectID AND o.TimePeriodID != t.TimePeriodID AND o.StartDate <= "
                                             "t.EndDate AND o.EndDate >= t.StartDate)")),
             0.0);
}

void TestDsDemoData::defaultPeriodHoldsData_data()
{
    // Each row has a query with :from and :to in it and the database it runs on. It counts what
    // falls inside the period, and one record is enough to pass.
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sql");
    QTest::newRow("water levels") << "Quillmere"
                                  << "SELECT count(DISTINCT WellID) FROM GroundwaterElevation WHERE IsDubious = 0 AND "
                                     "MeasurementDateTime BETWEEN :from AND :to";
    QTest::newRow("water-quality results")
        << "Quillmere"
        << "SELECT count(*) FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID WHERE "
           "r.ConvertedResultValue IS NOT NULL AND s.SampleDateTime BETWEEN :from AND :to";
    QTest::newRow("major ions of wells")
        << "Quillmere"
        << MajorIonSamples(QStringLiteral("Sample"), QStringLiteral("SampleResult"), QStringLiteral("SampleID"),
                           QStringLiteral("SampleID"), QStringLiteral("SampleDateTime"));
    // Stations keep their samples in tables of their own, where the sample's key is ID and the
    // results refer to it as SWSampleID.
    QTest::newRow("major ions of stations")
        << "Quillmere"
        << MajorIonSamples(QStringLiteral("SWSample"), QStringLiteral("SWSampleResult"), QStringLiteral("ID"),
                           QStringLiteral("SWSampleID"), QStringLiteral("SampleDate"));
    // Production covers a span of time, so the test is for overlap and not for a date inside the
    // period. A record from 2022-08-15 to 2022-09-14 counts for a period starting on 2022-09-01,
    // although it began earlier.
    QTest::newRow("production") << "Quillmere"
                                << "SELECT count(*) FROM WellProduction WHERE StartDateTime <= :to AND EndDateTime "
                                   ">= :from";
    QTest::newRow("efficiency tests") << "Quillmere"
                                      << "SELECT count(DISTINCT WellID) FROM WellEfficiency WHERE TestDate BETWEEN "
                                         ":from AND :to";
    // Stream, effluent and supply flows share the Flow table and differ by FlowTypeID. Each has
    // its own row here, since a count over the whole table would hide that one kind is missing.
    QTest::newRow("stream flows") << "Quillmere"
                                  << "SELECT count(DISTINCT SWStationID) FROM Flow WHERE FlowTypeID = 1 AND "
                                     "MeasurementDateTime BETWEEN :from AND :to";
    QTest::newRow("effluent flows") << "Quillmere"
                                    << "SELECT count(DISTINCT SWStationID) FROM Flow WHERE FlowTypeID = 2 AND "
                                       "MeasurementDateTime BETWEEN :from AND :to";
    QTest::newRow("water supply") << "Quillmere"
                                  << "SELECT count(DISTINCT SWStationID) FROM Flow WHERE FlowTypeID = 3 AND "
                                     "MeasurementDateTime BETWEEN :from AND :to";
    QTest::newRow("water parameters of stations")
        << "Quillmere"
        << "SELECT count(DISTINCT s.SWStationID) FROM SWSample AS s JOIN SWSampleResult AS r ON r.SWSampleID = s.ID "
           "WHERE r.ConvertedResultValue IS NOT NULL AND s.SampleDate BETWEEN :from AND :to";
    // The climate values are in another database than the periods, so the period's dates reach
    // this query as bound values and not through a join.
    QTest::newRow("climate values") << "Climate"
                                    << "SELECT count(DISTINCT StationID) FROM \"Data\" WHERE Value IS NOT NULL AND "
                                       "ObservationDateTime BETWEEN :from AND :to";
}

void TestDsDemoData::defaultPeriodHoldsData()
{
    QFETCH(QString, database);
    QFETCH(QString, sql);
    // The default period of the first project, as the program asks for it.
    const QString period = QStringLiteral("FROM TimePeriod WHERE TimePeriodID = (SELECT TimePeriodID FROM "
                                          "ProjectTimePeriod WHERE ProjectID = 1 AND IsDefault = 1)");
    // The period is read from the main database whichever database the row's query runs on.
    const QString from = Text(m_main, QStringLiteral("SELECT StartDate ") + period);
    const QString to = Text(m_main, QStringLiteral("SELECT EndDate ") + period);
    // This also guards the checks below against a missing default period: Text would then give an
    // empty start, which sorts before every date and would let older records in.
    QCOMPARE(from, QStringLiteral("2022-09-01 00:00:00"));
    const double found = Number(Database(database), sql, from, to);
    QVERIFY2(found > 0, qPrintable(QStringLiteral("%1 in the default period").arg(found)));
}

void TestDsDemoData::pickedLevelsOfTheDefaultPeriod()
{
    // Each well with a level in a default period has that period's picked
    // level, the latest of them, and no other well has one.
    const QString levels = QStringLiteral(
        "FROM ProjectTimePeriod AS pt JOIN TimePeriod AS t ON t.TimePeriodID = pt.TimePeriodID "
        "JOIN GroundwaterElevation AS g ON g.MeasurementDateTime BETWEEN t.StartDate AND t.EndDate AND g.IsDubious = 0 "
        "WHERE pt.IsDefault = 1");
    // Counts pairs of period and well over the default periods of all projects in this database: a
    // well measured in two of those periods counts twice, and its repeated measurements within one
    // period count once.
    const double wells = Number(m_main, QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT t.TimePeriodID, "
                                                       "g.WellID ") + levels + QStringLiteral(")"));
    // Makes the comparisons below mean something: with no levels at all, 0 picked levels would
    // match 0 wells.
    QVERIFY(wells > 100);
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM GWLByTimePeriod")), wells);
    // The picked level's own date has to lie in the period it was picked for.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM GWLByTimePeriod AS p JOIN TimePeriod AS t ON "
                                           "t.TimePeriodID = p.TimePeriodID WHERE p.GWLDateTime NOT BETWEEN "
                                           "t.StartDate AND t.EndDate")),
             0.0);
    // The shared piece is used again inside the subquery, narrowed to the picked row's well and
    // period, to find the latest reading that is not dubious. A picked date before that reading is
    // an error. With levels on 3 September and 20 October, a pick dated 3 September would be
    // counted.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM GWLByTimePeriod AS p WHERE p.GWLDateTime < (SELECT "
                                           "max(g.MeasurementDateTime) ") + levels
                                + QStringLiteral(" AND g.WellID = p.WellID AND t.TimePeriodID = p.TimePeriodID)")),
             0.0);
    // A picked level must be a measurement that exists: same well, same time and same elevation.
    // The elevation is compared without tolerance, so it has to be stored as it was measured, not
    // rounded or recomputed.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM GWLByTimePeriod AS p WHERE NOT EXISTS (SELECT 1 FROM "
                                           "GroundwaterElevation AS g WHERE g.WellID = p.WellID AND "
                                           "g.MeasurementDateTime = p.GWLDateTime AND g.GWLElevation = "
                                           "p.GWLElevation)")),
             0.0);
}

void TestDsDemoData::convertedValuesWhereValuesAre_data()
{
    QTest::addColumn<QString>("sql");
    // The NULL test is needed beside the comparison: in SQL, NULL != Result is neither true nor
    // false, so a missing converted value would otherwise go uncounted.
    QTest::newRow("results") << "SELECT count(*) FROM SampleResult WHERE Result IS NOT NULL AND "
                                "(ConvertedResultValue IS NULL OR ConvertedResultValue != Result)";
    // Only the presence of a converted limit is checked here, not its value.
    QTest::newRow("detection limits") << "SELECT count(*) FROM SampleResult WHERE DetectionLimit IS NOT NULL AND "
                                         "ConvertedDetectionLimit IS NULL";
}

void TestDsDemoData::convertedValuesWhereValuesAre()
{
    QFETCH(QString, sql);
    // The demo stores every result in its analyte's unit.
    QCOMPARE(Number(m_main, sql), 0.0);
}

void TestDsDemoData::unitsAsTheProgramNamesThem_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<int>("type");
    QTest::newRow("inch") << "Quillmere" << 93 << "in" << 1;
    QTest::newRow("millimetre") << "Quillmere" << 105 << "mm" << 1;
    QTest::newRow("foot") << "Quillmere" << 85 << "ft" << 1;
    QTest::newRow("metre") << "Quillmere" << 86 << "m" << 1;
    QTest::newRow("miles per hour, a speed") << "Quillmere" << 304 << "mph" << 10;
    QTest::newRow("metres per second, a speed") << "Quillmere" << 306 << "m/s" << 10;
    // Each project database has its own Unit table, so the same numbers must mean the same units
    // there too.
    QTest::newRow("inch in the other project database") << "SierraFoothills" << 93 << "in" << 1;
    QTest::newRow("speed in the other project database") << "SierraFoothills" << 306 << "m/s" << 10;
}

void TestDsDemoData::unitsAsTheProgramNamesThem()
{
    QFETCH(QString, database);
    QFETCH(int, unit);
    QFETCH(QString, abbreviation);
    QFETCH(int, type);
    sqlite3* db = Database(database);
    // A unit that is missing gives an empty abbreviation here and -1 for its type below, so
    // neither check passes for it.
    QCOMPARE(Text(db, QStringLiteral("SELECT Abbreviation FROM Unit WHERE UnitID = %1").arg(unit)), abbreviation);
    QCOMPARE(Number(db, QStringLiteral("SELECT UnitTypeID FROM Unit WHERE UnitID = %1").arg(unit)), double(type));
    // Only speeds are of type 10 (the program's speed-unit list).
    QCOMPARE(Number(db, QStringLiteral("SELECT count(*) FROM Unit WHERE UnitTypeID = 10 AND UnitID NOT IN (304, 306)")),
             0.0);
}

void TestDsDemoData::lengthsAndSpeedsConvert_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("factor");
    // The factor multiplies a value in the first unit to give the second: 10 inches times 25.4 are
    // 254 millimetres. The opposite direction is a row of its own in the table, with the
    // reciprocal factor, about 0.03937.
    QTest::newRow("inch to millimetre") << "Quillmere" << 93 << 105 << 25.4;
    QTest::newRow("millimetre to inch") << "Quillmere" << 105 << 93 << 1 / 25.4;
    QTest::newRow("foot to inch") << "Quillmere" << 85 << 93 << 12.0;
    QTest::newRow("metre to millimetre") << "Quillmere" << 86 << 105 << 1000.0;
    QTest::newRow("yard to foot") << "Quillmere" << 97 << 85 << 3.0;
    QTest::newRow("mph to m/s") << "Quillmere" << 304 << 306 << 0.44704;
    QTest::newRow("m/s to mph") << "Quillmere" << 306 << 304 << 1 / 0.44704;
    QTest::newRow("inch to millimetre, other project") << "SierraFoothills" << 93 << 105 << 25.4;
    QTest::newRow("climate: inch to millimetre") << "Climate" << 93 << 105 << 25.4;
    QTest::newRow("climate: mph to m/s") << "Climate" << 304 << 306 << 0.44704;
}

void TestDsDemoData::lengthsAndSpeedsConvert()
{
    QFETCH(QString, database);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, factor);
    sqlite3* db = Database(database);
    const QString pair = QStringLiteral("FROM UnitConversion WHERE FromUnitID = %1 AND ToUnitID = %2").arg(from).arg(to);
    // Exactly one row for the pair, since the next query reads only the first and a second could
    // hold another factor.
    QCOMPARE(Number(db, QStringLiteral("SELECT count(*) ") + pair), 1.0);
    const double stored = Number(db, QStringLiteral("SELECT ConversionFactor ") + pair);
    // The tolerance is relative, so it suits small and large factors alike: about 2.5e-8 for 25.4
    // and 1e-6 for 1000. It leaves room for reciprocals such as 1 / 25.4, which no double holds
    // exactly. Seventeen digits show the stored double in full when the check fails.
    QVERIFY2(qAbs(stored - factor) <= 1e-9 * factor, qPrintable(QString::number(stored, 'g', 17)));
}

void TestDsDemoData::analystRights_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("held");
    // Users and their roles are stored in each project database, so the five rights are checked in
    // both, making ten rows. addRow builds the row's name from a format, which keeps the names
    // distinct.
    for (const char* database : {"Quillmere", "SierraFoothills"}) {
        for (int right : {11, 14, 16, 19, 21})
            QTest::addRow("demo holds %d in %s", right, database) << database << "demo" << right << true;
    }
    for (int right : {33, 34, 103, 104, 43, 44, 203, 204})
        QTest::addRow("demo sees with %d", right) << "Quillmere" << "demo" << right << true;
    // These last two rows expect the right to be absent, so that giving everyone every role would
    // not pass.
    QTest::newRow("the viewer opens no multivariate chart") << "Quillmere" << "viewer" << 21 << false;
    QTest::newRow("only the administrator marks results") << "Quillmere" << "demo" << 17 << false;
}

void TestDsDemoData::analystRights()
{
    QFETCH(QString, database);
    QFETCH(QString, login);
    QFETCH(int, right);
    QFETCH(bool, held);
    // The count must be exactly 1 for a right held, so a role assigned twice to the same user
    // fails as well. A query that fails gives -1 and matches neither case.
    QCOMPARE(Number(Database(database),
                    QStringLiteral("SELECT count(*) FROM UserInRole AS r JOIN \"User\" AS u ON u.UserID = r.UserID "
                                   "WHERE u.UserName = '%1' AND r.UserRoleID = %2")
                        .arg(login)
                        .arg(right)),
             held ? 1.0 : 0.0);
}

void TestDsDemoData::standardsOfTheAnalytes_data()
{
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("analyte");
    // A negative limit stands for no limit: the test then expects no row at all for that standard
    // and analyte.
    QTest::addColumn<double>("limit");
    QTest::newRow("nitrate, California MCL") << 3 << 25 << 10.0;
    QTest::newRow("nitrate, federal MCL") << 1 << 25 << 10.0;
    QTest::newRow("arsenic, California MCL") << 3 << 2 << 10.0;
    QTest::newRow("chloride, California MCL") << 3 << 49 << 250.0;
    QTest::newRow("1,2,3-TCP, notification level") << 2 << 17 << 5.0;
    QTest::newRow("1,2,3-TCP, California MCL") << 3 << 17 << 5.0;
    QTest::newRow("calcium, none") << 3 << 7 << -1.0;
}

void TestDsDemoData::standardsOfTheAnalytes()
{
    QFETCH(int, standard);
    QFETCH(int, analyte);
    QFETCH(double, limit);
    // One upper limit at most, in the standard's matrix of water.
    const QString row = QStringLiteral("FROM WQStandardValue AS v JOIN WQStandard AS s ON s.WQStandardID = "
                                       "v.WQStandardID WHERE s.MatrixID = 1 AND v.IsUpperLimit = 1 AND "
                                       "v.WQStandardID = %1 AND v.AnalyteID = %2")
                            .arg(standard)
                            .arg(analyte);
    // The count comes first because the value below is read from the first row only; two upper
    // limits for one analyte would leave it open which of them applies.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) ") + row), limit < 0 ? 0.0 : 1.0);
    if (limit >= 0)
        QCOMPARE(Number(m_main, QStringLiteral("SELECT ThresholdValue ") + row), limit);
}

void TestDsDemoData::plausibleWells_data()
{
    // Each query selects the records that break a rule, so 0 is the only passing answer.
    QTest::addColumn<QString>("sql");
    // A depth of 0 is the demo's well of unknown depth.
    QTest::newRow("screens within the well's depth")
        << "SELECT count(*) FROM WellPerforation AS p JOIN Well AS w ON w.WellID = p.WellID WHERE w.WellDepth > 0 AND "
           "(p.DepthBottom > w.WellDepth OR p.GravelDepthBottom > w.WellDepth)";
    // Wells whose deepest perforation is unknown, stored as 0 or NULL, are left out, as there is
    // nothing to compare the screen with.
    QTest::newRow("screens within the perforated range")
        << "SELECT count(*) FROM WellPerforation AS p JOIN Well AS w ON w.WellID = p.WellID WHERE w.WellDepth > 0 AND "
           "w.MaxPerforatedDepth > 0 AND p.DepthBottom > w.MaxPerforatedDepth";
    // A screen of no length, with its top equal to its bottom, counts as wrong too. A screen whose
    // top is unknown is passed over.
    QTest::newRow("screens top above bottom")
        << "SELECT count(*) FROM WellPerforation WHERE DepthTop IS NOT NULL AND DepthTop >= DepthBottom";
    QTest::newRow("quality results by water-level methods")
        << "SELECT count(*) FROM SampleResult AS r JOIN MeasurementMethod AS m ON m.MeasurementMethodID = "
           "r.MeasurementMethodID WHERE m.Name IN ('Steel tape', 'Electric sounder', 'Pressure transducer', "
           "'Acoustic sounder', 'Airline')";
    // A result may have no method, but a method number it does have must exist in the method
    // table.
    QTest::newRow("quality results by unknown methods")
        << "SELECT count(*) FROM SampleResult AS r WHERE r.MeasurementMethodID IS NOT NULL AND NOT EXISTS (SELECT 1 "
           "FROM MeasurementMethod AS m WHERE m.MeasurementMethodID = r.MeasurementMethodID)";
}

void TestDsDemoData::plausibleWells()
{
    QFETCH(QString, sql);
    QCOMPARE(Number(m_main, sql), 0.0);
}

// Every borehole of the cross-section transect with a current reference
// point has a picked level in the default period, so that its section shows
// the water table; each of its
// levels lies below the ground and above the well's first screen, and its
// depth below the ground is the difference of the two.
void TestDsDemoData::transectLevelsOverTheScreens()
{
    // The transect's wells have consecutive numbers, and BETWEEN includes both ends, hence the -
    // 1: eight wells starting at 500 would be 500 to 507. The condition names the alias w, so each
    // query it is added to must call the Well table w.
    const QString transect = QStringLiteral("w.WellID BETWEEN %1 AND %2")
                                 .arg(DsDemoCrossSection::FirstWellID)
                                 .arg(DsDemoCrossSection::FirstWellID + DsDemoCrossSection::WellCount - 1);
    // One less than the number of wells, because one borehole has no current reference point. The
    // next check confirms that this well has no levels at all.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(DISTINCT w.WellID) FROM GWLByTimePeriod AS p JOIN Well AS w "
                                           "ON w.WellID = p.WellID JOIN ProjectTimePeriod AS pt ON pt.TimePeriodID = "
                                           "p.TimePeriodID WHERE pt.ProjectID = 1 AND pt.IsDefault = 1 AND ")
                                + transect),
             double(DsDemoCrossSection::WellCount - 1));
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM GroundwaterElevation WHERE WellID = %1")
                                .arg(DsDemoCrossSection::NoCurrentReferenceWellID)),
             0.0);
    const QString levels = QStringLiteral("FROM GroundwaterElevation AS g JOIN Well AS w ON w.WellID = g.WellID WHERE ")
                           + transect;
    // At least twice as many levels as wells, the one without levels included, so the check below
    // has rows to look at.
    QVERIFY(Number(m_main, QStringLiteral("SELECT count(*) ") + levels) >= 2 * DsDemoCrossSection::WellCount);
    // Counts levels at or above the ground, at or below the top of the first screen, or whose
    // depth does not fit. With the ground at 60 and the first screen 100 down, a level must lie
    // between -40 and 60; a level of 35 needs a depth of 25. The parentheses keep the OR terms
    // together behind the transect condition, and 0.001 allows for rounding.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) ") + levels
                                + QStringLiteral(" AND (g.GWLElevation >= w.GSElevation OR g.GWLElevation <= "
                                                 "w.GSElevation - (SELECT min(c.DepthTop) FROM WellCasing AS c WHERE "
                                                 "c.WellID = w.WellID AND c.IsPerforated = 1) OR abs(w.GSElevation - "
                                                 "g.GWLElevation - g.Depth) > 0.001)")),
             0.0);
}

// The wells of Sutter and Yuba, the counties a user of the demo imports
// first, each have a major-ion sample in the default period, and every
// major-ion sample of theirs balances its cations and anions (in meq/L)
// within 5 %.
void TestDsDemoData::majorIonsOfTheNorthernCounties()
{
    const QString period = QStringLiteral("FROM TimePeriod WHERE TimePeriodID = (SELECT TimePeriodID FROM "
                                          "ProjectTimePeriod WHERE ProjectID = 1 AND IsDefault = 1)");
    const QString from = Text(m_main, QStringLiteral("SELECT StartDate ") + period);
    const QString to = Text(m_main, QStringLiteral("SELECT EndDate ") + period);
    // This query is put into the ones below both as a table and as the list of an IN, so it must
    // return the well's number alone.
    const QString wells = QStringLiteral("SELECT w.WellID FROM Well AS w JOIN County AS c ON c.CountyID = w.CountyID "
                                         "WHERE c.Name IN ('Sutter', 'Yuba')");
    QVERIFY(Number(m_main, QStringLiteral("SELECT count(*) FROM (%1)").arg(wells)) > 100);
    // The samples of the period with all nine ions, by the sample query's
    // own conditions.
    QString complete = MajorIonSamples(QStringLiteral("Sample"), QStringLiteral("SampleResult"),
                                       QStringLiteral("SampleID"), QStringLiteral("SampleID"),
                                       QStringLiteral("SampleDateTime"));
    // Turns the count into a query that belongs to one well of the outer query. The replaced text
    // must match the start of MajorIonSamples' SQL to the letter: otherwise nothing is replaced,
    // and as a count returns a row even when it is 0, NOT EXISTS would be false for every well and
    // the check below could no longer fail.
    complete.replace(QStringLiteral("SELECT count(*) FROM Sample AS s WHERE "),
                     QStringLiteral("SELECT 1 FROM Sample AS s WHERE s.WellID = w.WellID AND "));
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM (%1) AS w WHERE NOT EXISTS (%2)").arg(wells, complete),
                    from, to),
             0.0);
    // SQL for one ion of a sample in meq/L: its mg/L divided by its equivalent weight. For
    // calcium, 40.08 mg/L / 20.04 gives 2 meq/L. An ion that is absent or not detected counts as
    // 0, since without coalesce one NULL would make the whole sum NULL.
    const auto ion = [](int analyte, double weight) {
        return QStringLiteral("coalesce((SELECT r.ConvertedResultValue FROM SampleResult AS r WHERE r.SampleID = "
                              "s.SampleID AND r.AnalyteID = %1 AND r.IsNonDetect = 0), 0) / %2")
            .arg(analyte)
            .arg(weight);
    };
    // The positive ions go into one sum and the negative ones into the other. Analyte 1, which the
    // sample query also asks for, is in neither.
    const QString cations = QStringList{ion(7, 20.04), ion(21, 12.155), ion(36, 22.99), ion(32, 39.10)}.join('+');
    const QString anions = QStringList{ion(4, 61.02), ion(9, 30.0), ion(47, 48.03), ion(49, 35.45)}.join('+');
    // One row for each sample with its two sums. Any sample of these wells with a calcium result
    // is taken, whatever its date, so the balance is checked over all years and not just the
    // default period.
    const QString balance = QStringLiteral("SELECT (%1) AS c, (%2) AS a FROM Sample AS s WHERE s.WellID IN (%3) AND "
                                           "EXISTS (SELECT 1 FROM SampleResult AS r WHERE r.SampleID = s.SampleID "
                                           "AND r.AnalyteID = 7)")
                                .arg(cations, anions, wells);
    QVERIFY(Number(m_main, QStringLiteral("SELECT count(*) FROM (%1)").arg(balance)) > 100);
    // With cations of 5.0 and anions of 4.6 the error is 0.4 / 9.6, about 4.2 %, which passes;
    // with anions of 4.4 it is 0.6 / 9.4, about 6.4 %, which fails. The test for c <= 0 catches
    // samples where both sums are 0: SQLite divides by zero to NULL, and the row would otherwise
    // go uncounted.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM (%1) WHERE c <= 0 OR abs(c - a) / (c + a) > 0.05")
                                .arg(balance)),
             0.0);
    // Calcium of fresh groundwater: between 5 and 200 mg/L.
    QCOMPARE(Number(m_main, QStringLiteral("SELECT count(*) FROM SampleResult AS r JOIN Sample AS s ON s.SampleID = "
                                           "r.SampleID WHERE r.AnalyteID = 7 AND s.WellID IN (%1) AND "
                                           "(r.ConvertedResultValue < 5 OR r.ConvertedResultValue > 200)")
                                .arg(wells)),
             0.0);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included after it.
QMX_TEST_MAIN_CORE(TestDsDemoData)
#include "tst_dsdemodata.moc"
