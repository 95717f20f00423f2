/*
 * Drives a running data service from the client's side: SOAP calls through a generated proxy, raw
 * bytes through a socket, and direct looks at the database and files underneath. The free
 * functions at the top pack request payloads, unpack replies and work out expected raster values
 * with GDAL, so that the service is not checked against itself. One server process is started
 * before the tests and shared by nearly all of them, together with its database, so whatever one
 * test leaves behind is there for the next. QtTest runs the slots in the order they are declared,
 * and the slot that stops the shared server has to stay last. Tests that start client threads
 * collect results in variables and check them on the main thread after joining.
 */
#include "dsrequests.h"
#include "qmxsqlite.h"
#include "qmxdemo.h"
#include "qmxtest.h"

#include "data/xgzipcodec.h"
#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "service/dataservice2soapproxy.h"

#include <QDataStream>
#include <QFile>
#include <QTcpSocket>
#include <QtEndian>

#include <gdal_priv.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using dstest::Content;
using dstest::PassPhrase;
using dstest::ServicePassword;
using dstest::ServiceUser;
using dstest::Strings;
using dstest::Texts;

// The fields of one list-payload entry after another.
QList<QByteArray> PayloadFields(const xsd__base64Binary* payload)
{
    // Each field is a four-byte little-endian length followed by that many bytes, with no row
    // marks in between, so the caller has to know the number of columns. The bytes 01 00 00 00 31
    // give the single field "1".
    QList<QByteArray> fields;
    QByteArray raw;
    // A null payload or one that does not inflate gives an empty list, which the caller's check of
    // the field count then reports.
    if (!payload || !XGzipCodec::Inflate(reinterpret_cast<const char*>(payload->__ptr), payload->__size, &raw))
        return fields;
    int at = 0;
    // A length is read only when four whole bytes are left; a shorter tail ends the loop.
    while (at + 4 <= raw.size()) {
        // The quint8 casts matter because char may be signed: a byte of 0x80 or more would
        // otherwise be sign-extended and set all the higher bits of the length. For 2C 01 00 00
        // the sum is 44 + 256 = 300.
        const quint32 n = quint8(raw[at]) | quint32(quint8(raw[at + 1])) << 8 | quint32(quint8(raw[at + 2])) << 16
                          | quint32(quint8(raw[at + 3])) << 24;
        at += 4;
        // This mark stands for a null field and has no bytes after it. It is tested before the
        // value serves as a length, because as an int it is -1: mid would take the whole rest and
        // the position would move back by one.
        if (n == 0xFFFFFFFFu) {
            fields << QByteArray();
            continue;
        }
        fields << raw.mid(at, int(n));
        at += int(n);
    }
    return fields;
}

// A Landsat cell list as a load sends it: little-endian qint32, gzip'd.
QByteArray PackedCells(const QList<qint32>& cells)
{
    // Four bytes for each cell, filled in place. The list {0, 159999} becomes 00 00 00 00 FF 70 02
    // 00 before it is packed.
    QByteArray raw(cells.size() * 4, '\0');
    for (int i = 0; i < cells.size(); ++i)
        qToLittleEndian(cells.at(i), raw.data() + 4 * i);
    QByteArray packed;
    XGzipCodec::Deflate(raw, &packed);
    return packed;
}

// A block of cells of a 400-column image.
QList<qint32> Block(int row, int column, int rows, int columns)
{
    // Cells are numbered row by row from zero, so the index is row * 400 + column. Block(30, 40,
    // 20, 25) gives 500 cells, from 30 * 400 + 40 = 12040 to 49 * 400 + 64 = 19664.
    QList<qint32> cells;
    for (int r = row; r < row + rows; ++r)
        for (int c = column; c < column + columns; ++c)
            cells << r * 400 + c;
    return cells;
}

// The int16 values of a scene file at the cells, as GDAL reads them.
QList<qint32> GdalCells(const QString& path, const QList<qint32>& cells)
{
    // Stays empty when the file cannot be opened or read. The caller compares the number of values
    // with the number of cells, so such a failure shows up there and not as a puzzling difference
    // from the service's reply.
    QList<qint32> values;
    // Without registered drivers GDALOpen recognises no format. Repeating the call for each file
    // does no harm.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    if (!ds)
        return values;
    const int w = ds->GetRasterXSize(), h = ds->GetRasterYSize();
    // The whole band is read at its own size, so a cell number can index the buffer directly,
    // provided the image is as wide as the one the cell numbers were made for.
    QVector<qint16> all(w * h);
    if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w, h, all.data(), w, h, GDT_Int16, 0, 0) == CE_None) {
        // value() gives 0 for an index outside the buffer instead of reading beyond it.
        for (qint32 c : cells)
            values << all.value(c);
    }
    // Reached after a failed read as well, so the dataset is closed on each path that opened it.
    GDALClose(ds);
    return values;
}

// The values of a GetNDVIGridDataGZip reply, or nothing when it is not one.
QList<qint32> IndexValues(const xsd__base64Binary* reply)
{
    // An empty list can mean a bad reply or a good one with no values; the caller tells the two
    // apart by the call's return code.
    QList<qint32> values;
    QByteArray raw;
    // The length test comes last and covers the read below: the count sits at offset 8 and needs
    // all of the first 12 bytes.
    if (!reply || !XGzipCodec::Inflate(reinterpret_cast<const char*>(reply->__ptr), reply->__size, &raw)
        || raw.size() < 12)
        return values;
    const auto* p = reinterpret_cast<const uchar*>(raw.constData());
    const qint32 n = qFromLittleEndian<qint32>(p + 8);
    // The size has to match the count exactly, so both a cut reply and one with extra bytes are
    // turned down. For 500 values that is 12 + 2 * 500 = 1012 bytes.
    if (n < 0 || raw.size() != 12 + 2 * n)
        return values;
    for (int i = 0; i < n; ++i)
        values << qFromLittleEndian<qint16>(p + 12 + 2 * i);
    return values;
}
} // namespace

// QtTest runs the private slots as tests and uses each slot ending in _data to fill the table for
// its namesake. The helpers above them sit in the plain private section, which keeps them from
// being run as tests. Rows that tests write stay in the shared database: runTimeLogKeepsNoSecrets,
// for one, counts on being the only test that logs a message.
class TestDataServiceServer : public QObject
{
    Q_OBJECT
private:
    // A short limit for stalled connections (10 s unless told), yet long
    // enough that a loaded machine does not cut a sound request short.
    qmxtest::DataService m_server{{QStringLiteral("--timeout"), QStringLiteral("2"), QStringLiteral("--statement-timeout"),
                                   QStringLiteral("5")}};
    // Set once in initTestCase and only read after that, which is why client threads can use it
    // without a lock.
    QByteArray m_endpoint;

    // Returns 0 when the call succeeded and something else when it failed. The defaults stand for
    // the usual signed-in client: user 2 is the "demo" login, in the Quillmere database. Tests
    // override one argument at a time to see it refused.
    int Query(const QString& sql, QStringList* rows, int userId = 2, const QByteArray& database = "Quillmere",
              const QByteArray& account = ServicePassword())
    {
        return dstest::Query(m_endpoint, sql, rows, userId, database, account);
    }

    // The return code tells whether the call itself worked; whether the statement was accepted is
    // in result->successful. A refused statement therefore still returns 0. The result is left
    // untouched when the call fails or carries none, so a caller should fill it beforehand with a
    // value it does not expect.
    int Execute(const QString& sql, ns1__executionResult* result, int userId = 2)
    {
        DataService2SoapProxy proxy(m_endpoint.constData());
        Texts t;
        // The request holds only a pointer to content.binary, so this object has to stay in scope
        // until the call has returned. The same goes for the other places that fill a request this
        // way.
        Content content(XScrambleCodec::ScrambledUtf8Content(sql, PassPhrase()));
        _ns1__ExecuteNonQuery3UTF request;
        request.content = &content.binary;
        request.UserName = t(ServiceUser());
        request.Password = t(ServicePassword());
        request.UserID = userId;
        request.databaseName = t("Quillmere");
        _ns1__ExecuteNonQuery3UTFResponse response;
        const int rc = proxy.ExecuteNonQuery3UTF(&request, response);
        // Copied out here because the response is a local and is gone when the function returns.
        if (rc == 0 && response.ExecuteNonQuery3UTFResult)
            *result = *response.ExecuteNonQuery3UTFResult;
        return rc;
    }

    // Sends raw bytes and returns what comes back before the server closes.
    QByteArray Raw(const QByteArray& bytes, int waitMs = 60000)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server.Port());
        if (!socket.waitForConnected(30000))
            return "no connection";
        socket.write(bytes);
        // The outcome is not looked at: a server that refuses a request early may close before it
        // has taken all the bytes, and the answer it sent still counts.
        socket.waitForBytesWritten(30000);
        QByteArray reply;
        QElapsedTimer timer;
        timer.start();
        // Waits in steps of 200 ms so that both the closing of the connection and the overall
        // limit are noticed soon. A quiet step is no error, since a server waiting out a stalled
        // client sends nothing meanwhile.
        while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < waitMs) {
            if (socket.waitForReadyRead(200))
                reply += socket.readAll();
        }
        // Bytes that arrive together with the close end the loop before they are read, so they are
        // fetched here.
        reply += socket.readAll();
        return reply;
    }

    // Sends a cross join of `tables` copies of the levels before sign-in,
    // waiting `receiveSeconds` for the answer; the fault's text, if any.
    QString CrossJoinFault(int tables, int receiveSeconds)
    {
        // Each copy needs an alias of its own, or the table could not be joined with itself: two
        // copies give "GroundwaterElevation t0, GroundwaterElevation t1". With no condition
        // between them the number of combinations is the table's row count to the power of
        // `tables`, which is what makes the statement long.
        QStringList from;
        for (int i = 0; i < tables; ++i)
            from << QStringLiteral("GroundwaterElevation t%1").arg(i);
        DataService2SoapProxy proxy(m_endpoint.constData());
        // A positive value is in seconds for gSOAP. When it runs out the call fails on the
        // client's side, so a test that wants the server's own message has to allow more than the
        // server's statement limit.
        proxy.recv_timeout = receiveSeconds;
        Texts t;
        Content content(XScrambleCodec::ScrambledContent(QStringLiteral("select count(*) from ") + from.join(", "),
                                                         PassPhrase()));
        _ns1__getContent request;
        request.content = &content.binary;
        request.UserName = t(ServiceUser());
        request.Password = t(ServicePassword());
        request.UserID = 0;
        request.databaseName = t("Quillmere");
        _ns1__getContentResponse response;
        // An empty text means that the statement finished, so a test looking for certain words in
        // the fault fails on it as it should.
        if (proxy.getContent(&request, response) == 0)
            return QString();
        const char* fault = proxy.soap_fault_string();
        return QString::fromUtf8(fault ? fault : "");
    }

    // Checks that an ordinary query is still answered, for use after something that might have
    // harmed the server. A QCOMPARE that fails in here marks the test as failed but returns only
    // from this helper, so the caller carries on with its next line.
    void ExpectServing()
    {
        QStringList rows;
        QCOMPARE(Query(QStringLiteral("select count(*) from Project"), &rows), 0);
        QCOMPARE(rows, QStringList{QStringLiteral("2")});
    }

private slots:
    // A failure here keeps QtTest from running any of the tests, which spares a long row of
    // connection errors. The server's output goes into the message, as it is the only hint why the
    // start failed.
    void initTestCase()
    {
        QVERIFY2(m_server.Start(180000), qPrintable(m_server.Output()));
        m_endpoint = m_server.Endpoint();
    }

    // Two kinds of refusal are told apart. A wrong service account makes the call itself fail,
    // while a wrong or unauthorised login gets a good answer with an empty list. The list is flat,
    // with each database's number followed by its name. Logins match in any letter case but
    // passwords do not: the "wrong password" row differs from the right one only in its capital Q.
    void signIn_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("callSucceeds");
        QTest::addColumn<QStringList>("databases");
        const QString account = QString::fromUtf8(ServicePassword());
        QTest::newRow("demo user") << account << "demo" << "quillmere-demo" << true
                                   << QStringList{"1", "Quillmere", "2", "SierraFoothills"};
        QTest::newRow("login in another letter case") << account << "DEMO" << "quillmere-demo" << true
                                                      << QStringList{"1", "Quillmere", "2", "SierraFoothills"};
        QTest::newRow("one database only") << account << "viewer" << "viewer-quillmere" << true
                                           << QStringList{"1", "Quillmere"};
        QTest::newRow("wrong password") << account << "demo" << "Quillmere-demo" << true << QStringList{};
        QTest::newRow("password as SQL") << account << "demo" << "' or '1' = '1" << true << QStringList{};
        QTest::newRow("not authorised") << account << "former" << "former-quillmere" << true << QStringList{};
        QTest::newRow("wrong service account") << "guess" << "demo" << "quillmere-demo" << false << QStringList{};
    }

    void signIn()
    {
        QFETCH(QString, account);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, callSucceeds);
        QFETCH(QStringList, databases);
        // The credentials travel as one tab-separated text in a fixed order: service user, service
        // password, login, the user's password, then "QMX".
        const QString joined = QStringList{QString::fromUtf8(ServiceUser()), account, login, password, "QMX"}.join('\t');
        Content content(XScrambleCodec::ScrambledContent(joined, PassPhrase()));
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__GetDatabases request;
        request.content = &content.binary;
        _ns1__GetDatabasesResponse response;
        const int rc = proxy.GetDatabases(&request, response);
        QCOMPARE(rc == 0, callSucceeds);
        // The list is looked at only after a successful call, since a fault brings no result to
        // read.
        if (callSucceeds)
            QCOMPARE(Strings(response.GetDatabasesResult), databases);
    }

    // The wrong password is the beginning of the right one, so a comparison that stopped at the
    // shorter text would show up.
    void userRecord_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("right password") << "quillmere-demo"
                                        << QStringList{"2\tDana\tWhitfield\tdemo\tquillmere-demo\t1\t1"};
        QTest::newRow("wrong password") << "quillmere" << QStringList{};
    }

    // The sign-in's own query: the password column answers what was matched.
    void userRecord()
    {
        QFETCH(QString, password);
        QFETCH(QStringList, rows);
        const QString sql = QStringLiteral("select UserId, FirstName, LastName, UserName, [Password], OrganizationID, "
                                           "UnitSystemID from [User] where IsAuthorized = 1 and UserName = 'demo' and "
                                           "[Password] = '%1'")
                                .arg(password);
        QStringList answer;
        // Sent as user 0, before any sign-in. A wrong password is no error here: the call succeeds
        // and the answer has no rows.
        QCOMPARE(Query(sql, &answer, 0), 0);
        QCOMPARE(answer, rows);
    }

    void storedHashesNeverLeave()
    {
        // The session's own users (demo, viewer, admin) only; the fourth
        // user of the database never signed in.
        QStringList rows;
        QCOMPARE(Query(QStringLiteral("select UserName, [Password] from [User] order by UserID"), &rows), 0);
        QCOMPARE(rows.size(), 3);
        // contains() on a list compares whole strings, so this needs a row with nothing after the
        // tab. The password column is empty when the query does not compare it with a password.
        QVERIFY(rows.contains(QStringLiteral("demo\t")));
        // The service accounts get no such emptied column; asking for their password fails the
        // call.
        QVERIFY(Query(QStringLiteral("select Password from ServiceAccount"), &rows) != 0);
    }

    // The refused rows are ways to get at part of a password value or to carry it out under
    // another name: cutting, replacing, joining to other text, or passing it through a subquery, a
    // CTE or a table variable. The last two rows have to be served, which shows that reading the
    // user table is not forbidden as such.
    void passwordColumnsGiveNothingAway_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::newRow("substring") << "select substring([Password], 2, 200) from [User]" << true;
        QTest::newRow("right") << "select right([Password], 60) from [User]" << true;
        QTest::newRow("replace") << "select replace([Password], 'p', 'q') from [User]" << true;
        QTest::newRow("service account") << "select substring(Password, 2, 200) from ServiceAccount" << true;
        QTest::newRow("concatenated") << "select UserName + ':' + [Password] from [User]" << true;
        // A comparison by range returns no password, yet each answer halves what is left to guess,
        // so repeated questions would spell the value out. LIKE and ORDER BY give away the same
        // kind of hint.
        QTest::newRow("compared by range") << "select count(*) from [User] where [Password] > 'p'" << true;
        QTest::newRow("like") << "select count(*) from [User] where [Password] like 'pbkdf2%'" << true;
        QTest::newRow("ordered by") << "select UserID from [User] order by [Password]" << true;
        QTest::newRow("through a subquery")
            << "select substring(p, 1, 200) from (select [Password] as p from [User]) as t" << true;
        QTest::newRow("through a CTE") << ";with x as (select [Password] as p from [User]) select p from x" << true;
        QTest::newRow("through a table variable")
            << "declare @t table (p varchar(200)); insert into @t select [Password] from [User]; select p from @t"
            << true;
        QTest::newRow("the hashes' own table") << "select * from qmx_password" << true;
        QTest::newRow("the hashes' own table, by name") << "select Hash from Quillmere.dbo.qmx_password" << true;
        QTest::newRow("every column") << "select * from [User]" << false;
        QTest::newRow("every column, then cut") << "select substring(x, 1, 200) from (select UserName + '|' + "
                                                   "cast(UserID as varchar) as x from [User]) as t"
                                                << false;
    }

    // Nothing a client sends, before anyone signs in, reads a stored hash:
    // a password column is compared or selected as it is, or refused.
    void passwordColumnsGiveNothingAway()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        QStringList rows;
        const int rc = Query(sql, &rows, 0);
        QCOMPARE(rc != 0, refused);
        // Runs for refused statements too, in case a failed call still delivered rows.
        for (const QString& row : qAsConst(rows)) {
            QVERIFY2(!row.contains(QLatin1String("pbkdf2")), qPrintable(row));
            QVERIFY2(!row.contains(QLatin1String("qmx-password")), qPrintable(row));
        }
        // Without this an empty answer would pass the checks above while proving nothing.
        if (!refused)
            QVERIFY(!rows.isEmpty());
    }

    // Each row arrives as one string with its columns joined by tabs.
    void scrambledQueryGivesTabRows()
    {
        QStringList rows;
        QCOMPARE(Query(QStringLiteral("SELECT UnitID, Abbreviation from [Unit] where UnitTypeID = 10 order by UnitID"), &rows), 0);
        QCOMPARE(rows, (QStringList{"304\tmph", "306\tm/s"}));
        // The leading "use" decides which database answers, although the request itself names
        // Quillmere. A true bit column arrives as "1".
        QCOMPARE(Query(QStringLiteral("use SierraFoothills; select p.Name, p.IsActive from Project as p"), &rows), 0);
        QCOMPARE(rows, QStringList{"Yuba River Foothills\t1"});
    }

    // Each list is asked for twice, as a load asks for the same cells of
    // every image: the second answer (or refusal) must be the first one's.
    void landsatCellLists_data()
    {
        // The second column is empty for refused lists and also for the "no cell" row, which is
        // served; the test tells that row apart by its name.
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QList<qint32>>("cells"); // what GDAL is asked for; none when refused
        const QList<qint32> block = Block(30, 40, 20, 25);
        // As long as the block's list but with every index one higher, so an answer remembered for
        // the block would be held against the values of other cells.
        QList<qint32> shifted = block;
        for (qint32& c : shifted)
            c += 1;
        QTest::newRow("block") << PackedCells(block) << block;
        QTest::newRow("the block one cell further") << PackedCells(shifted) << shifted;
        // The last cell of a 400 by 400 image is 400 * 400 - 1 = 159999, so the 160000 used below
        // is the first index outside it.
        QTest::newRow("first and last cell") << PackedCells({0, 159999}) << QList<qint32>{0, 159999};
        QTest::newRow("no cell") << PackedCells({}) << QList<qint32>{};
        // One index out of range, after or before 500 good ones, refuses the whole list; there is
        // no partial answer.
        QTest::newRow("a cell past the last") << PackedCells(block + QList<qint32>{160000}) << QList<qint32>{};
        QTest::newRow("a negative cell") << PackedCells(QList<qint32>{-1} + block) << QList<qint32>{};
        QTest::newRow("not gzip") << QByteArray("these bytes are no gzip stream") << QList<qint32>{};
        QByteArray cut = PackedCells(block);
        // A gzip stream ends with eight bytes of checksum and length. Taking nine removes these
        // and the last byte of the compressed data as well.
        cut.chop(9);
        QTest::newRow("cut short") << cut << QList<qint32>{};
    }

    void landsatCellLists()
    {
        QFETCH(QByteArray, packed);
        QFETCH(QList<qint32>, cells);
        // Ordering by acquisition time fixes which two scenes are used. Each row holds the scene's
        // number and its file path, split at the tab below.
        QStringList scenes;
        QCOMPARE(Query(QStringLiteral("select SceneID, FilePath from Image where ImageTypeID = 1 and "
                                      "CoordinateSystemID <> 3 order by AcquisitionDateTime"),
                       &scenes),
                 0);
        QVERIFY(scenes.size() >= 2);
        // An empty list of expected cells normally marks a refusal; "no cell" is the one
        // exception, an empty request that gets an empty answer.
        const bool served = !cells.isEmpty() || QTest::currentDataTag() == QLatin1String("no cell");
        for (int image = 0; image < 2; ++image) {
            const QStringList scene = scenes.at(image).split(QLatin1Char('\t'));
            QCOMPARE(scene.size(), 2);
            // Reads the same file the service reads, but through GDAL directly. For refused rows
            // the list is empty and so is the result.
            const QList<qint32> expected = GdalCells(m_server.FilesFolder() + QLatin1Char('/') + scene.at(1), cells);
            QCOMPARE(expected.size(), cells.size());
            // A new proxy for each round leaves the client nothing to remember, so the second
            // answer comes from the server again. With two images and two rounds each data row
            // makes four calls.
            for (int round = 0; round < 2; ++round) {
                DataService2SoapProxy proxy(m_endpoint.constData());
                Texts t;
                Content content(packed);
                ns1__NDVIGridDataRequestParameters parameters;
                parameters.SceneID = t(scene.at(0).toUtf8());
                parameters.DataType = 1;
                parameters.cells = &content.binary;
                _ns1__GetNDVIGridDataGZip request;
                request.requestParameters = &parameters;
                request.UserName = t(ServiceUser());
                request.Password = t(ServicePassword());
                request.UserID = 2;
                request.databaseName = t("Quillmere");
                _ns1__GetNDVIGridDataGZipResponse response;
                const int rc = proxy.GetNDVIGridDataGZip(&request, response);
                QCOMPARE(rc == 0, served);
                if (served)
                    QCOMPARE(IndexValues(response.GetNDVIGridDataGZipResult), expected);
            }
        }
    }

    // Each refused row differs from the first row in a single argument, so the refusal can be put
    // down to that argument. User 0 stands for a client that has not signed in yet and may still
    // query; user 4 exists but is not authorised.
    void requestsAreChecked_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<QByteArray>("database");
        QTest::addColumn<QByteArray>("accountPassword");
        QTest::addColumn<bool>("served");
        QTest::newRow("signed-in user") << 2 << QByteArray("Quillmere") << ServicePassword() << true;
        QTest::newRow("before sign-in") << 0 << QByteArray("Quillmere") << ServicePassword() << true;
        QTest::newRow("no database means Quillmere") << 2 << QByteArray() << ServicePassword() << true;
        QTest::newRow("unknown user") << 77 << QByteArray("Quillmere") << ServicePassword() << false;
        QTest::newRow("user not authorised") << 4 << QByteArray("Quillmere") << ServicePassword() << false;
        QTest::newRow("unknown database") << 2 << QByteArray("Elsewhere") << ServicePassword() << false;
        QTest::newRow("wrong account password") << 2 << QByteArray("Quillmere") << QByteArray("qmx") << false;
    }

    void requestsAreChecked()
    {
        QFETCH(int, userId);
        QFETCH(QByteArray, database);
        QFETCH(QByteArray, accountPassword);
        QFETCH(bool, served);
        QStringList rows;
        const int rc = Query(QStringLiteral("select count(*) from Project"), &rows, userId, database, accountPassword);
        QCOMPARE(rc == 0, served);
        // A refused request has to leave the list empty, so no rows slip out beside the fault.
        QCOMPARE(rows, served ? QStringList{"2"} : QStringList{});
    }

    // The affected count is the sum over a batch: one row inserted and one deleted give 2. Refused
    // statements report 0, even where an earlier statement of the same batch was allowed. The
    // "preferences" row expects 0 because user 2 has none stored, and "own preferences" deletes
    // what it inserts to keep it so for later tests.
    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("userId");
        QTest::addColumn<bool>("successful");
        QTest::addColumn<int>("affected");
        QTest::newRow("unit system of the user") << "Update [User] set UnitSystemID = 2 where userid = 2" << 2 << true << 1;
        QTest::newRow("preferences") << "delete from QMXPreferences where UserID = 2" << 2 << true << 0;
        QTest::newRow("another user's unit system")
            << "Update [User] set UnitSystemID = 1 where userid = 1" << 2 << false << 0;
        QTest::newRow("every user's unit system") << "Update [User] set UnitSystemID = 1" << 2 << false << 0;
        QTest::newRow("another user's preferences")
            << "insert into QMXPreferences (UserID, MapCacheLimit) values (3, 5)" << 2 << false << 0;
        // The replacing form of the insert is tried as well as the plain one, since it could
        // overwrite a row that user 3 already has.
        QTest::newRow("another user's preferences, replaced")
            << "insert or replace into QMXPreferences (UserID, MapCacheLimit) values (3, 5)" << 2 << false << 0;
        // The insert alone would be allowed. The update then hands the row to user 3, so checking
        // only the row's owner before the change would let it through.
        QTest::newRow("another user's preferences, removed")
            << "insert into QMXPreferences (UserID, MapCacheLimit) values (2, 5); "
               "update QMXPreferences set UserID = 3 where UserID = 2"
            << 2 << false << 0;
        QTest::newRow("own preferences") << "insert into QMXPreferences (UserID, MapCacheLimit) values (2, 5); "
                                            "delete from QMXPreferences where UserID = 2"
                                         << 2 << true << 2;
        QTest::newRow("table not written by the program") << "update Project set Name = 'Mine' where ProjectID = 1" << 2
                                                          << false << 0;
        QTest::newRow("password in the clear") << "Update [User] set [Password] = 'plain' where userid = 2" << 2 << false << 0;
        QTest::newRow("authorising oneself") << "Update [User] set IsAuthorized = 1 where userid = 4" << 2 << false << 0;
        QTest::newRow("removing users") << "delete from [User]" << 2 << false << 0;
        QTest::newRow("batch with one forbidden write")
            << "Update [User] set UnitSystemID = 1 where userid = 2; delete from Organization" << 2 << false << 0;
    }

    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(int, userId);
        QFETCH(bool, successful);
        QFETCH(int, affected);
        ns1__executionResult result;
        // Set to the opposite of what is expected, so a call that never fills the result cannot
        // pass by luck.
        result.successful = !successful;
        // Refused statements return 0 here too; the refusal is in the result and not in a fault.
        QCOMPARE(Execute(sql, &result, userId), 0);
        QCOMPARE(result.successful, successful);
        QCOMPARE(result.numberOfRowAffected, affected);
        // Nothing of a refused batch stays.
        QStringList rows;
        // Repeated after each data row, whatever it tried. Six organisations show that the delete
        // at the end of the mixed batch did not happen, and the match on the old password shows
        // that the demo user was neither removed nor given another password.
        QCOMPARE(Query(QStringLiteral("select count(*) from Organization"), &rows), 0);
        QCOMPARE(rows, QStringList{"6"});
        QCOMPARE(Query(QStringLiteral("select count(*) from [User] where [Password] = 'quillmere-demo'"), &rows), 0);
        QCOMPARE(rows, QStringList{"1"});
    }

    // Queries work with user 0 but writes do not. Here the call itself fails, unlike a forbidden
    // statement from a signed-in user, which comes back as unsuccessful.
    void statementsNeedSignedInUser()
    {
        ns1__executionResult result;
        QVERIFY(Execute(QStringLiteral("Update [User] set UnitSystemID = 2 where userid = 2"), &result, 0) != 0);
    }

    // The column says whether the file may be downloaded; removing is refused for each of these
    // paths. Either kind of slash works between folders. "parent inside" starts in a permitted
    // folder and then climbs out, ending at the same place as "../demo.db", so a check of the
    // first folder alone would miss it.
    void files_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("symbol file") << QByteArray("symbols/well_unknown.bmp") << true;
        QTest::newRow("backslashes") << QByteArray("symbols\\well_inactive.bmp") << true;
        QTest::newRow("parent folder") << QByteArray("../demo.db") << false;
        QTest::newRow("parent inside") << QByteArray("symbols/../../demo.db") << false;
        // The path of the server's real database, so a refusal cannot be explained by the file not
        // being there. The shared server has to be running already for this value.
        QTest::newRow("absolute") << m_server.DatabasePath().toUtf8() << false;
        QTest::newRow("drive letter") << QByteArray("C:\\Windows\\win.ini") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void files()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, allowed);
        Texts t;
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__downloadFileGZip download;
        download.fromPath = t(path);
        download.toPath = t("here.bmp");
        // Small enough to split the symbol file: its 822 bytes make eight chunks of 100 and a
        // ninth of 22.
        download.requestedChunkSize = 100;
        download.chunkNumber = 1;
        download.UserName = t(ServiceUser());
        download.Password = t(ServicePassword());
        download.UserID = 2;
        download.databaseName = t("Quillmere");
        _ns1__downloadFileGZipResponse downloaded;
        QCOMPARE(proxy.downloadFileGZip(&download, downloaded) == 0, allowed);
        if (allowed) {
            QByteArray record;
            QVERIFY(XGzipCodec::Inflate(reinterpret_cast<const char*>(downloaded.downloadFileGZipResult->__ptr),
                                        downloaded.downloadFileGZipResult->__size, &record));
            QDataStream in(record);
            // QDataStream is big-endian unless told otherwise, so this has to come before the
            // first read. Each byte array is stored as a four-byte length and its bytes, and the
            // fields have to be read in exactly the order they were written.
            in.setByteOrder(QDataStream::LittleEndian);
            qint32 chunkSize, total, number;
            qint64 length;
            QByteArray to, from, bytes;
            in >> chunkSize >> to >> from >> length >> total >> number >> bytes;
            // Covers all the reads above at once: the stream keeps its error state when a record
            // ends too early.
            QCOMPARE(in.status(), QDataStream::Ok);
            // A bitmap of 16 by 16 pixels with three bytes each after 54 bytes of headers, 822 in
            // all.
            QCOMPARE(length, qint64(54 + 16 * 16 * 3));
            QCOMPARE(total, 9);
            QCOMPARE(number, 1);
            QCOMPARE(chunkSize, 100);
            QCOMPARE(bytes.size(), 100);
            QCOMPARE(to, QByteArray("here.bmp"));
        }
        _ns1__removeFile remove;
        remove.filePath = t(path);
        remove.UserName = t(ServiceUser());
        remove.Password = t(ServicePassword());
        remove.UserID = 2;
        remove.databaseName = t("Quillmere");
        // Read or not, the service's own files are no client's to remove
        // (only a user's report files are).
        _ns1__removeFileResponse removed;
        QVERIFY(proxy.removeFile(&remove, removed) != 0);
        QVERIFY(!removed.removeFileResult);
        QVERIFY(QFile::exists(m_server.DatabasePath()));
        // The data row may spell the path with backslashes, while the file on disk is looked up
        // with forward slashes.
        if (allowed)
            QVERIFY(QFile::exists(m_server.FilesFolder() + QLatin1Char('/')
                                  + QString::fromUtf8(path).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    }

    void symbolListCarriesPictures()
    {
        Texts t;
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__GetMappedListwithSymbolGZip request;
        // The third column is put together as a file path, yet the reply is expected to carry the
        // picture itself in its place. That is why the field is later checked for "BM", the first
        // two bytes of a bitmap file.
        request.sql = t("select am.AccessModeID, am.[Name], rft.Path + rf.StoredFileName from AccessMode as am, "
                        "ReferenceFile as rf, ReferenceFileType as rft   where am.ReferenceFileID = rf.ReferenceFileID "
                        "and rf.FileTypeID = rft.FileTypeID  order by AccessModeID");
        request.UserName = t(ServiceUser());
        request.Password = t(ServicePassword());
        request.UserID = 2;
        request.databaseName = t("Quillmere");
        _ns1__GetMappedListwithSymbolGZipResponse response;
        QCOMPARE(proxy.GetMappedListwithSymbolGZip(&request, response), 0);
        const QList<QByteArray> fields = PayloadFields(response.GetMappedListwithSymbolGZipResult);
        // Three rows of three columns in one flat list, so fields[6] is the first column of the
        // third row.
        QCOMPARE(fields.size(), 9);
        QCOMPARE(fields[0], QByteArray("1"));
        QCOMPARE(fields[1], QByteArray("Public"));
        QVERIFY(fields[2].startsWith("BM"));
        QCOMPARE(fields[6], QByteArray("3"));
    }

    // Quillmere holds two projects, as ExpectServing counts, and this user gets one of them. The
    // list therefore follows the user's membership and not merely the database.
    void projectsOfTheUser()
    {
        Texts t;
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__GetProjects request;
        request.UserName = t(ServiceUser());
        request.Password = t(ServicePassword());
        request.UserID = 3; // the viewer is a member of one project
        request.databaseName = t("Quillmere");
        _ns1__GetProjectsResponse response;
        QCOMPARE(proxy.GetProjects(&request, response), 0);
        // Checked before the result is used, because a failed QVERIFY leaves the test and so keeps
        // the next line from following a null pointer.
        QVERIFY(response.GetProjectsResult);
        QCOMPARE(int(response.GetProjectsResult->Project.size()), 1);
        const ns1__Project* p = response.GetProjectsResult->Project[0];
        QCOMPARE(QByteArray(p->Name), QByteArray("Sacramento Valley Groundwater"));
        QCOMPARE(p->CoordinateSystemID, 1);
        QVERIFY(p->xmin < p->xmax && p->ymin < p->ymax);
    }

    void runTimeLogKeepsNoSecrets()
    {
        Texts t;
        DataService2SoapProxy proxy(m_endpoint.constData());
        _ns1__StoreRunTimeLogEx request;
        request.UserName = t(ServiceUser());
        request.Password = t(ServicePassword());
        request.UserID = 1;
        // The message has a quoted password in the middle of ordinary words. The words before it
        // have to be stored and the password has to be gone, so dropping the whole message would
        // fail the test too.
        request.logMessage = t("QMX: sign-in retried with Password = 'hunter2' twice");
        request.clientComputerName = t("survey-laptop");
        request.clientComputerIP = t("00:1A:2B:3C:4D:5E");
        request.databaseName = t("Quillmere");
        _ns1__StoreRunTimeLogExResponse response;
        QCOMPARE(proxy.StoreRunTimeLogEx(&request, response), 0);
        // The log is the service's own: no SQL reads it.
        QStringList rows;
        QVERIFY(Query(QStringLiteral("select UserID, ComputerName, ComputerIP, Message from RunTimeLog"), &rows) != 0);
        // The list was just handed to a query that failed; it is emptied so that only rows from
        // the file are counted.
        rows.clear();
        // Opens the service's database file directly, as the service answers no query on this
        // table.
        for (const QStringList& row : qmxtest::SqliteFile(m_server.DatabasePath())
                                          .TextRows(QStringLiteral("select UserID, ComputerName, ComputerIP, Message "
                                                                   "from RunTimeLog")))
            rows << row.join(QLatin1Char('\t'));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith("1\tsurvey-laptop\t00:1A:2B:3C:4D:5E\tQMX: sign-in retried"), qPrintable(rows[0]));
        QVERIFY(!rows[0].contains(QLatin1String("hunter2")));
        // The service password came with the same request as a credential and must not end up in
        // the logged row either.
        QVERIFY(!rows[0].contains(QString::fromUtf8(ServicePassword())));
    }

    void fiftyConcurrentClients()
    {
        std::atomic<int> good{0};
        std::vector<std::thread> clients;
        // Scrambling and unscrambling with the same phrase has to give the text back unchanged; if
        // it did not, the queries below would fail.
        const QString sql = XScrambleCodec::Unscramble(XScrambleCodec::Scramble(
            QStringLiteral("select Name from Organization order by OrganizationID"), PassPhrase()), PassPhrase());
        for (int i = 0; i < 50; ++i) {
            // Each thread has its own copy of the text and its own rows; only the atomic counter
            // is shared. Results are counted and not checked in the thread, because a failing
            // QtTest macro would only return from the lambda.
            clients.emplace_back([this, &good, sql] {
                for (int call = 0; call < 4; ++call) {
                    QStringList rows;
                    if (Query(sql, &rows) == 0 && rows.size() == 6 && rows[0] == QLatin1String("Quillmere Water Agency"))
                        ++good;
                }
            });
        }
        // All threads have to end before the counter is read and before it goes out of scope. The
        // expected total is 50 clients times 4 calls.
        for (std::thread& c : clients)
            c.join();
        QCOMPARE(good.load(), 200);
    }

    // Eight statements that would run for hours hold every worker only until
    // their deadline; each fails saying so, and an honest request is served.
    void longStatementsStopAtTheirDeadline()
    {
        // Sized before the threads start and never resized, so each thread can write its own
        // element without a lock.
        std::vector<QString> faults(8);
        std::vector<std::thread> clients;
        // The clients wait up to 120 s, far beyond the 5 s the server allows a statement, so what
        // they receive is the server's fault and not a timeout of their own.
        for (size_t i = 0; i < faults.size(); ++i)
            clients.emplace_back([&, i] { faults[i] = CrossJoinFault(4, 120); });
        // Called while the long statements are still out, so this query may have to wait for a
        // worker. If it fails, control still comes back here and the threads are joined;
        // destroying a std::thread that was not joined would end the whole program.
        ExpectServing();
        for (std::thread& c : clients)
            c.join();
        // The 5 in the message is the value given as --statement-timeout when the shared server
        // was set up, and the two have to be changed together.
        for (const QString& fault : faults)
            QVERIFY2(fault.contains(QLatin1String("ran longer than 5 s")), qPrintable(fault));
    }

    // A statement whose client gave up stops at once, not at its deadline.
    void statementStopsWhenTheClientHasGone()
    {
        // One second is well under the statement limit of 5 s, so the connection closes while the
        // statement is still running.
        std::thread client([this] { CrossJoinFault(3, 1); }); // gives up after a second and closes
        client.join();
        // The server may notice the closed connection only some time after the client thread has
        // ended, so its output is polled instead of being read once.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.Output().contains(QLatin1String("its client has gone")), 30000);
        ExpectServing();
    }

    // The prefix "HTTP/1.1 4" asks for any status in the 400s, and "HTTP/1.1 " for any status at
    // all, with the test itself ruling out 200. An empty prefix fits every reply, including none.
    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("statusPrefix");
        // The length is taken from the body, so these requests are sound HTTP and only their
        // content is wrong.
        auto post = [](const QByteArray& body) {
            return "POST /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        };
        const QByteArray envelope = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                                    "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
                                    "xmlns:ns1=\"http://www.quillmere.example/QMServer\"><SOAP-ENV:Body>%1"
                                    "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        // Works on a copy because replace() changes the array it is called on, and the envelope is
        // used for several rows.
        auto body = [&envelope](const QByteArray& inner) { return QByteArray(envelope).replace("%1", inner); };
        QTest::newRow("not XML") << post("garbage, not a message") << QByteArray("HTTP/1.1 4");
        QTest::newRow("XML cut short") << post("<?xml version=\"1.0\"?><SOAP-ENV:Envel") << QByteArray("HTTP/1.1 4");
        QTest::newRow("tags that do not match") << post(body("<ns1:getContent></ns1:getList>"))
                                                << QByteArray("HTTP/1.1 4");
        QTest::newRow("unknown operation") << post(body("<ns1:DropEverything/>")) << QByteArray("HTTP/1.1 ");
        QTest::newRow("wrong field type")
            << post(body("<ns1:getContent><ns1:nValues>many</ns1:nValues></ns1:getContent>")) << QByteArray("HTTP/1.1 ");
        // Announces 900,000,000 bytes but sends only 65,536, so the server has to refuse on the
        // announced length or it would go on waiting for the rest.
        QTest::newRow("huge body") << QByteArray("POST /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: x\r\n"
                                                 "Content-Type: application/soap+xml\r\nContent-Length: 900000000\r\n\r\n")
                                          + QByteArray(64 * 1024, 'x')
                                   << QByteArray("HTTP/1.1 4");
        // The blank line that ends the headers never comes, so the server cannot begin to handle
        // the request and has to give up on the connection.
        QTest::newRow("slow client") << QByteArray("POST /quillservices/dataservice2.asmx HTTP/1.1\r\nHost: x\r\n")
                                     << QByteArray("");
    }

    // Each gets an error answer (or, for a client that stops sending, the end
    // of its connection), and the server goes on serving others.
    void badRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, statusPrefix);
        // Started before the connection is made, so the measured time covers the whole exchange up
        // to the server's close.
        QElapsedTimer timer;
        timer.start();
        const QByteArray reply = Raw(request);
        QVERIFY2(reply.startsWith(statusPrefix), reply.left(200).constData());
        // Needed for the rows with a loose prefix, which a successful answer would also match.
        QVERIFY(!reply.startsWith("HTTP/1.1 200"));
        // A stall ends at --timeout: 2 s here, 10 s by default; the bound
        // leaves room for a loaded machine.
        QVERIFY2(timer.elapsed() < 25000, qPrintable(QStringLiteral("the server must end a connection that stalls; took %1 ms")
                                                         .arg(timer.elapsed())));
        ExpectServing();
    }

    void hugeRequestIsRefused()
    {
        // A well-formed request whose SQL text is far larger than any the
        // program sends.
        QStringList rows;
        // About 21 million letters inside one literal. The statement is valid SQL, so its size is
        // the only ground for refusing it.
        const QString sql = QStringLiteral("select '") + QString(20 * 1024 * 1024, QLatin1Char('a')) + QStringLiteral("'");
        QVERIFY(Query(sql, &rows) != 0);
        QVERIFY(rows.isEmpty());
        ExpectServing();
    }

    // A T-SQL form that the service cannot turn into a statement for its own database has to come
    // back as a failed call, with the server still answering afterwards.
    void untranslatableSqlIsAFault()
    {
        QStringList rows;
        QVERIFY(Query(QStringLiteral("select * from Project for xml path"), &rows) != 0);
        ExpectServing();
    }

    // Every start of the service serves every database from every worker:
    // workers that open the databases at the same moment wait for one
    // another rather than take a shorter list. Each start is hit at once by
    // more clients than it has workers.
    void everyStartServesEveryDatabase()
    {
        // These servers work on a copy in a folder of their own, so the shared server and its
        // database are not touched.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The demo as the tests' fixture wrote it, copied; written here only
        // when there is none.
        const QString demo = qmxtest::DemoTemplate();
        QString why;
        // With no template the first half is true and nothing is copied; the first start then
        // writes the demo itself.
        QVERIFY2(demo.isEmpty() || qmxtest::CopyFolder(demo, dir.path(), &why), qPrintable(why));
        const QString db = dir.filePath(QStringLiteral("service.db"));
        constexpr int Starts = 12;
        constexpr int Clients = 16;
        for (int start = 0; start < Starts; ++start) {
            QStringList args{QStringLiteral("--db"), db, QStringLiteral("--listen"),
                             QStringLiteral("127.0.0.1:{port}")};
            // Only the first start may need this, since the later ones find the database it left
            // in the folder.
            if (start == 0 && demo.isEmpty())
                args << QStringLiteral("--init-demo");
            // Local to the loop body, so each server object is gone before the next round starts
            // one on the same database.
            qmxtest::ServerProcess server(qmxtest::BinaryDir() + QStringLiteral("/quillmere-dataservice"), args);
            server.SetReadyText(QStringLiteral("listening on 127.0.0.1:{port}"));
            QVERIFY2(server.Start(180000), qPrintable(server.Output()));
            const QByteArray endpoint =
                "http://127.0.0.1:" + QByteArray::number(server.Port()) + "/quillservices/dataservice2.asmx";
            // The queries go with the proof of a first sign-in.
            {
                // Finished before any client thread starts, so the queries sent below as user 0
                // follow a completed sign-in.
                DataService2SoapProxy proxy(endpoint.constData());
                const QString joined = QStringList{QString::fromUtf8(ServiceUser()), QString::fromUtf8(ServicePassword()),
                                                   "demo", "quillmere-demo", "QMX"}
                                           .join('\t');
                Content content(XScrambleCodec::ScrambledContent(joined, PassPhrase()));
                _ns1__GetDatabases request;
                request.content = &content.binary;
                _ns1__GetDatabasesResponse response;
                QCOMPARE(proxy.GetDatabases(&request, response), 0);
            }
            // One element for each client, written only by that client. Failures are stored as the
            // text "fault" and checked later on the main thread.
            std::vector<QString> answers(Clients);
            std::vector<std::thread> clients;
            for (int c = 0; c < Clients; ++c) {
                // The number is captured by value because the loop goes on changing it while the
                // thread runs; the rest is captured by reference and outlives the threads, which
                // are joined in the same round.
                clients.emplace_back([&, c] {
                    DataService2SoapProxy proxy(endpoint.constData());
                    Texts t;
                    // Even clients ask for the list of databases and odd ones query the second
                    // database, so eight of each arrive together. A worker that knew only the
                    // first database would fail one kind or the other.
                    if (c % 2 == 0) {
                        const QString joined =
                            QStringList{QString::fromUtf8(ServiceUser()), QString::fromUtf8(ServicePassword()), "demo",
                                        "quillmere-demo", "QMX"}
                                .join('\t');
                        Content content(XScrambleCodec::ScrambledContent(joined, PassPhrase()));
                        _ns1__GetDatabases request;
                        request.content = &content.binary;
                        _ns1__GetDatabasesResponse response;
                        answers[size_t(c)] = proxy.GetDatabases(&request, response) == 0
                            ? Strings(response.GetDatabasesResult).join(',')
                            : QStringLiteral("fault");
                    } else {
                        Content content(XScrambleCodec::ScrambledContent(
                            QStringLiteral("use SierraFoothills; select p.Name from Project as p"), PassPhrase()));
                        _ns1__getContent request;
                        request.content = &content.binary;
                        request.nValues = 1;
                        request.UserName = t(ServiceUser());
                        request.Password = t(ServicePassword());
                        request.UserID = 0;
                        request.databaseName = t("Quillmere");
                        _ns1__getContentResponse response;
                        answers[size_t(c)] = proxy.getContent(&request, response) == 0
                            ? Strings(response.getContentResult).join(',')
                            : QStringLiteral("fault");
                    }
                });
            }
            // Joined before any check, because a failing QVERIFY2 leaves the function and the
            // threads still use its locals.
            for (std::thread& c : clients)
                c.join();
            // Each answer has to be complete: a list with only the first database counts as an
            // error just like a fault. The message names the round and the client and adds the
            // server's output.
            for (int c = 0; c < Clients; ++c)
                QVERIFY2(answers[size_t(c)]
                             == (c % 2 == 0 ? QLatin1String("1,Quillmere,2,SierraFoothills")
                                            : QLatin1String("Yuba River Foothills")),
                         qPrintable(QStringLiteral("start %1, client %2: %3\n%4")
                                        .arg(start)
                                        .arg(c)
                                        .arg(answers[size_t(c)], server.Output())));
        }
    }

    // Has to remain the last test, as the shared server answers nobody after it. A process ended
    // by a signal it does not handle would be reported as crashed, so a normal exit with code 0
    // means that the server shut itself down, and the output has to say so.
    void stopsCleanlyOnSigterm()
    {
        m_server.Stop();
        QCOMPARE(m_server.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_server.Process().exitCode(), 0);
        QVERIFY(m_server.Output().contains(QLatin1String("stopped")));
    }
};

// The include that follows is needed because a class with Q_OBJECT is defined in this source file:
// the code moc generates for it has to be compiled after the class definition.
QMX_TEST_MAIN_CORE(TestDataServiceServer)
#include "tst_dataserviceserver.moc"
