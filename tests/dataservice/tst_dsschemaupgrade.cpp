// A project database of an older service brought up to date: well sites
// written before they had access modes take their wells' mode and zone, so
// the wells stay visible to the users who saw them; other rows are kept.
#include "dsschemaupgrade.h"
#include "qmxtest.h"

#include <QTemporaryDir>

#include <sqlite3.h>

namespace {
// Gives each row as its columns joined by "|", ready to compare with a literal. A statement that
// fails to prepare, for instance on a missing table or column, gives an empty list, so the
// comparison fails instead of the test crashing.
QStringList Rows(sqlite3* db, const char* sql)
{
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            // The type is asked first because the text of an SQL NULL is a null pointer, which
            // would turn into an empty string and look like an empty text value.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << (sqlite3_column_type(st, i) == SQLITE_NULL
                            ? QStringLiteral("NULL")
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            rows << row.join(QLatin1Char('|'));
        }
    sqlite3_finalize(st);
    return rows;
}

// A database file in dir written by sql, then brought up to date.
sqlite3* Upgraded(const QTemporaryDir& dir, const char* sql, QString* error)
{
    sqlite3* db = nullptr;
    // The three steps run in this order and stop at the first failure, so Apply only sees a file
    // whose old tables and rows are all in place.
    if (sqlite3_open(dir.filePath(QStringLiteral("project.db")).toUtf8().constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK || !DsSchemaUpgrade::Apply(db, error)) {
        // A message from Apply is kept; otherwise SQLite's own is taken. It has to be read before
        // the close, because it belongs to the handle.
        if (error->isEmpty())
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // sqlite3_open usually hands out a handle even when it fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return nullptr;
    }
    // The caller owns the open handle and closes it before its QTemporaryDir goes out of scope and
    // removes the file.
    return db;
}
} // namespace

class TestDsSchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void sitesTakeTheirWellsAccess();
    void currentFileKeepsItsAccess();
    void stationResultsGainTheirSamples();
};

// WellSite starts without AccessModeID, ManagementZoneID and DataTrackingID. Site 1 takes mode 2
// and zone 1 from well 10; site 2 takes 3 and 2 from well 11 and nothing from well 12.
// DataTrackingID has no source in the wells and stays NULL.
void TestDsSchemaUpgrade::sitesTakeTheirWellsAccess()
{
    QTemporaryDir dir;
    QString error;
    sqlite3* db = Upgraded(dir,
                          "CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, UserName VARCHAR(50) NOT NULL);"
                          "CREATE TABLE WellSite (WellSiteID INTEGER PRIMARY KEY, OwnerOrganizationID INT, "
                          "Longitude FLOAT, Latitude FLOAT);"
                          "CREATE TABLE Well (WellID INTEGER PRIMARY KEY, WellName VARCHAR(100), WellSiteID INT, "
                          "AccessModeID INT, ManagementZoneID INT);"
                          "INSERT INTO WellSite VALUES (1, 4, -121, 38), (2, 5, -121, 38), (3, 6, -121, 38);"
                          "INSERT INTO Well VALUES (10, 'a', 1, 2, 1), (11, 'b', 2, 3, 2), (12, 'c', 2, 1, 4);",
                          &error);
    QVERIFY2(db, qPrintable(error));
    // Site 2 has two wells: the first one's values; site 3 has none.
    QCOMPARE(Rows(db, "SELECT WellSiteID, OwnerOrganizationID, AccessModeID, ManagementZoneID, DataTrackingID FROM "
                      "WellSite ORDER BY WellSiteID"),
             (QStringList{"1|4|2|1|NULL", "2|5|3|2|NULL", "3|6|NULL|NULL|NULL"}));
    // The script makes no DataTracking table, so a count of 0 shows that the upgrade created it,
    // empty; were it missing, Rows would return no row at all.
    QCOMPARE(Rows(db, "SELECT count(*) FROM DataTracking"), QStringList{"0"});
    sqlite3_close(db);
}

// WellSite already has the three columns here, and its values differ from the well's on purpose:
// the site has mode 3, its well mode 1. If the upgrade copied again, the result would begin with 1
// instead of 3. Well has no ManagementZoneID in this script, and the upgrade must still succeed.
void TestDsSchemaUpgrade::currentFileKeepsItsAccess()
{
    QTemporaryDir dir;
    QString error;
    sqlite3* db = Upgraded(dir,
                          "CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, UserName VARCHAR(50) NOT NULL);"
                          "CREATE TABLE WellSite (WellSiteID INTEGER PRIMARY KEY, OwnerOrganizationID INT, "
                          "Longitude FLOAT, Latitude FLOAT, AccessModeID INT, DataTrackingID INT, ManagementZoneID INT);"
                          "CREATE TABLE Well (WellID INTEGER PRIMARY KEY, WellSiteID INT, AccessModeID INT);"
                          "INSERT INTO WellSite VALUES (1, 4, -121, 38, 3, 7, 2);"
                          "INSERT INTO Well VALUES (10, 1, 1);",
                          &error);
    QVERIFY2(db, qPrintable(error));
    QCOMPARE(Rows(db, "SELECT AccessModeID, DataTrackingID, ManagementZoneID FROM WellSite"), QStringList{"3|7|2"});
    sqlite3_close(db);
}

// Results written before station samples existed keep their rows and gain
// an empty sample id; the sample table comes new.
void TestDsSchemaUpgrade::stationResultsGainTheirSamples()
{
    QTemporaryDir dir;
    QString error;
    // This script makes neither WellSite nor Well, so the upgrade also has to get by without the
    // tables that the other tests rely on.
    sqlite3* db = Upgraded(dir,
                          "CREATE TABLE \"User\" (UserID INTEGER PRIMARY KEY, UserName VARCHAR(50) NOT NULL);"
                          "CREATE TABLE SWSampleResult (SampleResultID INTEGER PRIMARY KEY, SWStationID INT NOT NULL, "
                          "AnalyteID INT NOT NULL, SampleDateTime DATETIME, Result FLOAT);"
                          "INSERT INTO SWSampleResult VALUES (1, 50, 7, '2020-03-01 09:00:00', 1.5);",
                          &error);
    QVERIFY2(db, qPrintable(error));
    // The old values come back unchanged, and the added SWSampleID reads NULL because no sample is
    // known for the row.
    QCOMPARE(Rows(db, "SELECT SampleResultID, SWStationID, AnalyteID, Result, SWSampleID FROM SWSampleResult"),
             QStringList{"1|50|7|1.5|NULL"});
    QCOMPARE(Rows(db, "SELECT count(*) FROM SWSample"), QStringList{"0"});
    // The index is looked up by name in SQLite's own catalogue, since a missing index would not
    // change the result of an ordinary query.
    QCOMPARE(Rows(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'SWSampleResultSample'"),
             QStringList{"SWSampleResultSample"});
    sqlite3_close(db);
}

QMX_TEST_MAIN_CORE(TestDsSchemaUpgrade)
#include "tst_dsschemaupgrade.moc"
