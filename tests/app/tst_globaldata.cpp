#include "../store/globalrecordfixture.h"
#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xutility.h"
#include "qmxtest.h"
#include "store/objectstore.h"

#include <QDataStream>
#include <QThread>

#include <vector>

#include <vtkCamera.h>
#include <vtkNew.h>

namespace {
// Answers the service's scalar queries from a table and records them.
struct FakeService
{
    QMap<QString, QString> answers; // SQL text -> answer
    QStringList asked;

    void Install(GAppData& app)
    {
        app.service.stringValue = [this](const QString& sql) {
            asked.append(sql);
            return answers.value(sql);
        };
        app.service.timePeriods = []() {
            return QList<GAppData::TimePeriod>{{5, QStringLiteral("Spring"), QDate(2018, 3, 1), QDate(2018, 5, 31)},
                                               {8, QStringLiteral("Fall"), QDate(2019, 9, 1), QDate(2019, 11, 30)}};
        };
    }
};

QString NameQuery(int databaseID)
{
    return QStringLiteral("Use Quillmere; select [name] from [database] where [databaseid] = %1").arg(databaseID);
}
} // namespace

class TestGlobalData : public QObject
{
    Q_OBJECT
private slots:
    void readsRecordsOfEveryVersion_data();
    void readsRecordsOfEveryVersion();
    void oldCameraPointsFromManyThreads();
    void writerMatchesTheRecordLayout();
    void frozenRecord();
    void databaseOfOldProjects_data();
    void databaseOfOldProjects();
    void unknownDatabaseStopsReading();
    void newerRecordIsRefused();
    void missingPeriodSelectsTheFirst();
    void accessCheck_data();
    void accessCheck();
};

void TestGlobalData::readsRecordsOfEveryVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("streamVersion");
    QTest::newRow("1.03") << QStringLiteral("1.03") << 12;
    QTest::newRow("1.20") << QStringLiteral("1.20") << 12;
    QTest::newRow("1.25") << QStringLiteral("1.25") << 12;
    QTest::newRow("1.25, Qt 3.3 layout") << QStringLiteral("1.25") << 6;
}

void TestGlobalData::readsRecordsOfEveryVersion()
{
    QFETCH(QString, version);
    QFETCH(int, streamVersion);
    const double v = version.toDouble();
    fixture::GlobalRecord record;
    record.version = version;
    const QByteArray bytes = record.Bytes(streamVersion);

    GAppData app;
    FakeService service;
    const int databaseID = v >= 1.13 ? 4 : 1;
    service.answers[NameQuery(databaseID)] = QStringLiteral("QMX_Basin");
    service.Install(app);
    vtkNew<vtkCamera> camera;
    app.camera = camera;
    const GAppData defaults;

    QDataStream in(bytes);
    in.setVersion(streamVersion);
    app.ReadGlobalData(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY2(in.atEnd(), "the reader must consume exactly the record");
    QVERIFY(app.documentAccessGranted);
    QCOMPARE(app.globalDataVersion, version);
    QCOMPARE(app.documentPath, record.path);
    QCOMPARE(app.databaseName, QByteArray("QMX_Basin"));
    QCOMPARE(app.userData->projectID, 33);
    QCOMPARE(app.userData->databaseID, databaseID);
    QCOMPARE(app.actorFactors[1], 2.5f);
    QCOMPARE(app.imageFormat, v >= 1.24 ? 3 : 1);
    QCOMPARE(app.spareDateTimes[1], record.spare2);
    QCOMPARE(app.currentTimePeriodID, 8);
    if (v >= 1.22) {
        QCOMPARE(app.timeStepIndex, 2);
        QCOMPARE(app.animationDelay, 250u);
        QCOMPARE(app.periodEnd, record.periodEnd);
        QCOMPARE(app.dateCaptionSize, 31u);
    } else {
        QCOMPARE(app.timeStepIndex, 4);
        QCOMPARE(app.animationDelay, 1000u);
        QCOMPARE(app.periodStart, QDate(2019, 9, 1));
        QCOMPARE(app.periodEnd, QDate(2019, 12, 31));
        QCOMPARE(app.dateCaptionSize, defaults.dateCaptionSize);
    }

    // Folder flags: read where the gate is met, kept otherwise.
    for (int i = 0; i < GAppData::FolderSlotCount; ++i) {
        const bool read = v >= fixture::FolderGate(i) - 1e-9;
        bool expectExpanded = read ? record.expanded(i) : defaults.folderExpanded[i];
        bool expectChecked = read ? record.checked(i) : defaults.folderChecked[i];
        if (i == GAppData::QMFolder && v <= 1.07)
            expectExpanded = expectChecked = true;
        QVERIFY2(app.folderExpanded[i] == expectExpanded, qPrintable(QStringLiteral("expanded %1").arg(i)));
        QVERIFY2(app.folderChecked[i] == expectChecked, qPrintable(QStringLiteral("checked %1").arg(i)));
    }
    QCOMPARE(app.stationLoadID, 6);
    QCOMPARE(app.spareInt, 123);

    double position[3];
    camera->GetPosition(position);
    if (v <= 1.03) {
        // Stored as UTM zone 11 north, NAD 27, northing lowered by 3000000:
        // (500000, -3000000) is the equator on 117 degrees west.
        QVERIFY2(qAbs(position[0] - (-13024380.4)) < 500, qPrintable(QString::number(position[0], 'f', 1)));
        QVERIFY2(qAbs(position[1]) < 500, qPrintable(QString::number(position[1], 'f', 1)));
    } else {
        QCOMPARE(position[0], 500000.0);
        QCOMPARE(position[1], -3000000.0);
    }
    QCOMPARE(position[2], 900.0);
    QCOMPARE(camera->GetViewAngle(), 25.0);
    QCOMPARE(camera->GetParallelScale(), 7500.0);

    QCOMPARE(app.findLocationKind, 1);
    QCOMPARE(app.nonDetectOption, 2);
    QCOMPARE(app.wqStandardID, v >= 1.19 ? 9 : defaults.wqStandardID);
    QCOMPARE(app.findLocationY, 22.5);
    if (v >= 1.05) {
        QCOMPARE(app.findLocationChoices[3], 7);
        QCOMPARE(app.zoomProjectValue, 65);
    } else {
        QCOMPARE(app.findLocationChoices[0], 2);
        QCOMPARE(app.findLocationChoices[1], 10);
        QCOMPARE(app.findLocationChoices[2], 0);
        QCOMPARE(app.findLocationChoices[3], 2);
        QCOMPARE(app.zoomProjectValue, 80);
    }
    QCOMPARE(app.radius, v >= 1.06 ? 4.25 : defaults.radius);
    if (v >= 1.07) {
        QCOMPARE(app.spareTexts[2], QStringLiteral("s3"));
        QCOMPARE(app.reportSettings.size(), 1);
        const ReportSetting setting = app.reportSettings.value(record.reportName);
        QCOMPARE(setting.format, QStringLiteral("XLSX"));
        QCOMPARE(setting.wellCollection, record.reportCollection);
        QCOMPARE(setting.choiceIndex, 3);
        QCOMPARE(setting.swOption3, 1);
    } else {
        QVERIFY(app.reportSettings.isEmpty());
    }
}

// The conversion of old camera points, shared by every thread: each thread
// gets exactly what one thread alone gets, and that agrees with GEOTRANS
// (UTM zone 11 north on "NAS-C" to map coordinates on "WGE").
void TestGlobalData::oldCameraPointsFromManyThreads()
{
    struct Point
    {
        double x, y;
    };
    std::vector<Point> stored;
    for (int i = 0; i < 40; ++i)
        stored.push_back({200000.0 + 15000.0 * i, 600000.0 + 17000.0 * (i % 13) - 3000000.0});
    std::vector<Point> expected;
    for (const Point& p : stored) {
        Point c = p;
        QVERIFY(GAppData::OldCameraPointToMap(c.x, c.y));
        double x = 0, y = 0;
        QCOMPARE(XUtility::UTMToMap(p.x, p.y + 3000000.0, 11, 'N', QStringLiteral("NAS-C"), x, y,
                                    QStringLiteral("WGE")),
                 0u);
        QVERIFY2(std::hypot(c.x - x, c.y - y) < 1.0,
                 qPrintable(QStringLiteral("%1 %2 vs GEOTRANS %3 %4").arg(c.x, 0, 'f', 3).arg(c.y, 0, 'f', 3)
                                .arg(x, 0, 'f', 3).arg(y, 0, 'f', 3)));
        expected.push_back(c);
    }
    constexpr int threads = 8, rounds = 200;
    std::vector<int> mismatches(threads, 0);
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(QThread::create([&, t] {
            for (int round = 0; round < rounds; ++round) {
                for (size_t i = 0; i < stored.size(); ++i) {
                    Point c = stored[(i + size_t(t)) % stored.size()];
                    const Point& e = expected[(i + size_t(t)) % stored.size()];
                    if (!GAppData::OldCameraPointToMap(c.x, c.y) || c.x != e.x || c.y != e.y)
                        ++mismatches[size_t(t)];
                }
            }
        }));
        workers.back()->start();
    }
    for (auto& worker : workers)
        QVERIFY(worker->wait(120000));
    for (int t = 0; t < threads; ++t)
        QCOMPARE(mismatches[size_t(t)], 0);
}

namespace {
// The application state the record describes (all but camera and reports).
void FillFromRecord(GAppData& app, const fixture::GlobalRecord& record)
{
    app.documentFileName = record.fileName;
    app.documentPath = record.path;
    app.userData->userID = record.userID;
    app.userData->fullName = record.fullName;
    app.userData->projectID = record.projectID;
    app.userData->databaseID = record.databaseID;
    for (int i = 0; i < 3; ++i)
        app.actorFactors[i] = record.factors[i];
    app.imageFormat = record.imageFormat;
    app.spareDateTimes[0] = record.spare1;
    app.spareDateTimes[1] = record.spare2;
    app.currentTimePeriodID = record.timePeriodID;
    app.timeStepIndex = record.timeStep;
    app.animationDelay = record.delay;
    app.periodStart = record.periodStart;
    app.periodEnd = record.periodEnd;
    app.showPeriod = record.showPeriod;
    app.dateCaptionSize = record.captionSize;
    for (int i = 0; i < GAppData::FolderSlotCount; ++i) {
        app.folderExpanded[i] = record.expanded(i);
        app.folderChecked[i] = record.checked(i);
    }
    app.stationLoadID = record.stationLoadID;
    app.spareInt = record.spareInt;
    app.findLocationKind = record.findKind;
    app.nonDetectOption = record.nonDetect;
    app.wqStandardID = record.wqStandard;
    app.findLocationX = record.findX;
    app.findLocationY = record.findY;
    for (int i = 0; i < 4; ++i)
        app.findLocationChoices[i] = record.choices[i];
    app.zoomProjectValue = record.zoom;
    app.rulerUnits[0] = record.ruler[0];
    app.rulerUnits[1] = record.ruler[1];
    app.radiusUnit = record.radiusUnit;
    app.radius = record.radius;
    for (int i = 0; i < 3; ++i)
        app.spareTexts[i] = record.spareTexts[i];
}
} // namespace

void TestGlobalData::writerMatchesTheRecordLayout()
{
    fixture::GlobalRecord record;
    GAppData app;
    FillFromRecord(app, record);
    vtkNew<vtkCamera> camera;
    camera->SetPosition(record.camera[0], record.camera[1], record.camera[2]);
    camera->SetFocalPoint(record.camera[3], record.camera[4], record.camera[5]);
    camera->SetViewUp(record.camera[6], record.camera[7], record.camera[8]);
    camera->SetViewAngle(record.camera[9]);
    camera->SetParallelScale(record.camera[13]);
    app.camera = camera;
    ReportSetting setting;
    setting.format = QStringLiteral("XLSX");
    setting.text1 = setting.text2 = QString();
    setting.startDate = QDate(2001, 1, 1);
    setting.endDate = QDate(2002, 1, 1);
    setting.wellCollection = record.reportCollection;
    setting.selectedOnly = 1;
    setting.choiceIndex = record.reportChoice;
    app.reportSettings.insert(record.reportName, setting);

    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out.setVersion(12);
    app.WriteGlobalData(out);
    QCOMPARE(app.globalDataVersion, QStringLiteral("1.25"));

    // The fixture marks the ignored fields differently from the writer's
    // empty texts, zeros and repeated date-times; apart from those every byte
    // must agree, so compare with a fixture that uses the writer's fillers.
    QByteArray expected;
    {
        QDataStream in(record.Bytes(12));
        in.setVersion(12);
        QDataStream exp(&expected, QIODevice::WriteOnly);
        exp.setVersion(12);
        // Rebuild the head with the writer's filler for field 3.
        QString a, b, c, d;
        in >> a >> b >> c >> d;
        exp << a << b << QString(QLatin1String("")) << d;
        const QByteArray rest = record.Bytes(12).mid(int(in.device()->pos()));
        expected += rest;
    }
    // Fields 15-16 (repeated date-times), 90-92 (view-plane normal), 94-97,
    // 101, 104-105 differ by design; check the head and the tail exactly.
    QCOMPARE(written.left(60).toHex(), expected.left(60).toHex());
    QCOMPARE(written.right(200).toHex(), expected.right(200).toHex());

    // And the whole record reads back into the same state.
    GAppData reader;
    FakeService service;
    service.answers[NameQuery(4)] = QStringLiteral("QMX_Basin");
    service.Install(reader);
    vtkNew<vtkCamera> readCamera;
    reader.camera = readCamera;
    QDataStream in(written);
    in.setVersion(12);
    reader.ReadGlobalData(in);
    QVERIFY(in.atEnd());
    QCOMPARE(reader.showPeriod, record.showPeriod);
    QCOMPARE(reader.rulerUnits[1], record.ruler[1]);
    QCOMPARE(reader.reportSettings.value(record.reportName).selectedOnly, 1);
    for (int i = 0; i < GAppData::FolderSlotCount; ++i) {
        QCOMPARE(reader.folderExpanded[i], record.expanded(i));
        QCOMPARE(reader.folderChecked[i], record.checked(i));
    }
    QCOMPARE(readCamera->GetParallelScale(), 7500.0);
}

void TestGlobalData::frozenRecord()
{
    // A record of version 1.25 in stream version 12, written once by the
    // writer and checked field by field against the record layout
    // (big-endian; texts as a byte count and UTF-16; floats as doubles; a
    // date as its Julian day; a date-time as Julian day, milliseconds and
    // 0xff for local time; the checked run with positions 5 and 6 swapped).
    // Reader and writer are both held to these bytes, so neither can drift
    // along with the fixture's own encoder.
    static const char frozen[] =
    "0000001800730074006f007200650064002e007100750069006c006c"  // file name = "stored.quill"
    "0000002e002f0065006c0073006500770068006500720065002f00730074006f"  // path = "/elsewhere/stored.quill"
    "007200650064002e007100750069006c006c"
    "00000000"  // (empty) = ""
    "000000080031002e00320035"  // version = "1.25"
    "00000011"  // user id = 17
    "000000120041006e006e0020004f0074006800650072"  // full name = "Ann Other"
    "00000021"  // project id = 33
    "00000004"  // database id = 4
    "3ff80000000000004004000000000000400c000000000000"  // actor factor (float as double) x3: 1.5 2.5 3.5
    "00000003"  // image format = 3
    "0025780c00a88888ff"  // spare date-time 1 = 2011-01-02 03:04:05 local
    "0025799900e06550ff"  // spare date-time 2 = 2012-02-03 04:05:06 local
    "0025780c00a88888ff0025780c00a88888ff"  // spare date-time 1 again x2: 2011-01-02 03:04:05 local 2011-01-02 03:04:05 local
    "00000008"  // time period id = 8
    "00000002"  // time step = 2
    "000000fa"  // animation delay = 250
    "00257dfb"  // period start = 2015-03-01
    "00257fa5"  // period end = 2016-04-30
    "00000002"  // show period = 2
    "0000001f"  // date caption size = 31
    "010001000100010001000100010001000100010001000100010001"  // expanded flag x27: 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1
    "010000010001000000010000010000010000010000010000010000"  // checked flag x27: 1 0 0 1 0 1 0 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1 0 0
    "00000006"  // station load id = 6
    "0000007b"  // spare int = 123
    "0000000000000000"  // camera position x = 0.0
    "0000000000000000"  // camera position y = 0.0
    "408f400000000000"  // camera position z = 1000.0
    "0000000000000000"  // camera focal x = 0.0
    "0000000000000000"  // camera focal y = 0.0
    "0000000000000000"  // camera focal z = 0.0
    "0000000000000000"  // camera view up x = 0.0
    "3ff0000000000000"  // camera view up y = 1.0
    "0000000000000000"  // camera view up z = 0.0
    "403e000000000000"  // camera view angle = 30.0
    "8000000000000000"  // camera normal x = -0.0
    "8000000000000000"  // camera normal y = -0.0
    "3ff0000000000000"  // camera normal z = 1.0
    "406f400000000000"  // camera parallel scale = 250.0
    "00000000000000000000000000000000"  // (empty) x4: "" "" "" ""
    "00000001"  // find location kind = 1
    "00000002"  // non-detect option = 2
    "00000009"  // water quality standard = 9
    "00000000"  // (zero) = 0
    "4027000000000000"  // find x = 11.5
    "4036800000000000"  // find y = 22.5
    "00000000000000000000000000000000"  // (zero) x2: 0.0 0.0
    "00000004000000050000000600000007"  // find location choice x4: 4 5 6 7
    "00000041"  // zoom project value = 65
    "00000001"  // ruler unit 1 = 1
    "00000002"  // ruler unit 2 = 2
    "00000000"  // radius unit = 0
    "4011000000000000"  // radius = 4.25
    "000000040073003100000004007300320000000400730033"  // spare text x3: "s1" "s2" "s3"
    "00000000"; // report settings (count) = 0
    fixture::GlobalRecord record;
    GAppData app;
    FillFromRecord(app, record);
    vtkNew<vtkCamera> camera;
    camera->SetPosition(0, 0, 1000);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 1, 0);
    camera->SetViewAngle(30);
    camera->SetParallelScale(250);
    app.camera = camera;
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out.setVersion(12);
    app.WriteGlobalData(out);
    QCOMPARE(written.toHex(), QByteArray(frozen));

    GAppData reader;
    FakeService service;
    service.answers[NameQuery(4)] = QStringLiteral("QMX_Basin");
    service.Install(reader);
    vtkNew<vtkCamera> readCamera;
    reader.camera = readCamera;
    const QByteArray bytes = QByteArray::fromHex(frozen);
    QDataStream in(bytes);
    in.setVersion(12);
    reader.ReadGlobalData(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVERIFY(reader.documentAccessGranted);
    QCOMPARE(reader.globalDataVersion, QStringLiteral("1.25"));
    QCOMPARE(reader.documentPath, QStringLiteral("/elsewhere/stored.quill"));
    QCOMPARE(reader.userData->projectID, 33);
    QCOMPARE(reader.actorFactors[2], 3.5f);
    QCOMPARE(reader.spareDateTimes[1], QDateTime(QDate(2012, 2, 3), QTime(4, 5, 6)));
    QCOMPARE(reader.periodEnd, QDate(2016, 4, 30));
    QCOMPARE(reader.dateCaptionSize, 31u);
    for (int i = 0; i < GAppData::FolderSlotCount; ++i) {
        QCOMPARE(reader.folderExpanded[i], i % 2 == 0);
        QCOMPARE(reader.folderChecked[i], i % 3 == 0);
    }
    QCOMPARE(reader.spareInt, 123);
    double position[3];
    readCamera->GetPosition(position);
    QCOMPARE(position[2], 1000.0);
    QCOMPARE(readCamera->GetParallelScale(), 250.0);
    QCOMPARE(reader.wqStandardID, 9);
    QCOMPARE(reader.findLocationY, 22.5);
    QCOMPARE(reader.findLocationChoices[3], 7);
    QCOMPARE(reader.zoomProjectValue, 65);
    QCOMPARE(reader.radius, 4.25);
    QCOMPARE(reader.spareTexts[2], QStringLiteral("s3"));
    QVERIFY(reader.reportSettings.isEmpty());
}

void TestGlobalData::databaseOfOldProjects_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("projectID");
    QTest::addColumn<int>("storedDatabase");
    QTest::addColumn<int>("expected");
    QTest::newRow("project 79 stored in database 1") << QStringLiteral("1.25") << 79 << 1 << 2;
    QTest::newRow("project 79 stored in database 3") << QStringLiteral("1.25") << 79 << 3 << 3;
    QTest::newRow("before 1.13, project 79") << QStringLiteral("1.12") << 79 << 5 << 2;
    QTest::newRow("before 1.13, other project") << QStringLiteral("1.12") << 12 << 5 << 1;
}

void TestGlobalData::databaseOfOldProjects()
{
    QFETCH(QString, version);
    QFETCH(int, projectID);
    QFETCH(int, storedDatabase);
    QFETCH(int, expected);
    fixture::GlobalRecord record;
    record.version = version;
    record.projectID = projectID;
    record.databaseID = storedDatabase;
    GAppData app;
    FakeService service;
    service.answers[NameQuery(expected)] = QStringLiteral("DB");
    service.Install(app);
    const QByteArray bytes = record.Bytes(12);
    QDataStream in(bytes);
    in.setVersion(12);
    app.ReadGlobalData(in);
    QVERIFY(app.documentAccessGranted);
    QCOMPARE(app.userData->databaseID, expected);
    QCOMPARE(service.asked.value(0), NameQuery(expected));
}

void TestGlobalData::unknownDatabaseStopsReading()
{
    fixture::GlobalRecord record;
    const QByteArray bytes = record.Bytes(12);
    GAppData app;
    FakeService service;
    service.Install(app); // knows no database
    const int stationLoadBefore = app.stationLoadID;
    QDataStream in(bytes);
    in.setVersion(12);
    app.ReadGlobalData(in);
    QVERIFY(!app.documentAccessGranted);
    QCOMPARE(app.stationLoadID, stationLoadBefore);
    // Only fields 1 to 8 were consumed.
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out.setVersion(12);
    out << record.fileName << record.path << QStringLiteral("x") << record.version << record.userID << record.fullName
        << record.projectID << record.databaseID;
    QCOMPARE(in.device()->pos(), qint64(head.size()));
}

void TestGlobalData::newerRecordIsRefused()
{
    fixture::GlobalRecord record;
    record.version = QStringLiteral("1.26");
    GAppData app;
    FakeService service;
    service.answers[NameQuery(4)] = QStringLiteral("DB");
    service.Install(app);
    const QByteArray bytes = record.Bytes(12);
    QDataStream in(bytes);
    in.setVersion(12);
    app.ReadGlobalData(in);
    QVERIFY(!app.documentAccessGranted);
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(service.asked.isEmpty());
}

void TestGlobalData::missingPeriodSelectsTheFirst()
{
    fixture::GlobalRecord record;
    record.timePeriodID = 77;
    GAppData app;
    FakeService service;
    service.answers[NameQuery(4)] = QStringLiteral("DB");
    service.Install(app);
    const QByteArray bytes = record.Bytes(12);
    QDataStream in(bytes);
    in.setVersion(12);
    app.ReadGlobalData(in);
    QCOMPARE(app.currentTimePeriodID, 5);
}

void TestGlobalData::accessCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << "missing" << false << "The format of file %1 is not supported.";
    QTest::newRow("not SQLite") << "text" << false << "The format of file %1 is not supported.";
    QTest::newRow("SQLite without document tables") << "foreign" << false << "Cannot open file %1 for reading";
    QTest::newRow("member of the project") << "member" << true << "";
    QTest::newRow("not a member") << "outsider" << false
                                  << "The file contains project information that you are not authorized to access. "
                                     "\nPlease contact the database administrator for assistance. (databaseid = 4, "
                                     "project id =33) ";
    QTest::newRow("database not offered") << "noDatabase" << false
                                          << "The file contains project information that you are not authorized to "
                                             "access. \nPlease contact the database administrator for assistance. "
                                             "(databaseid = 4, project id =33) ";
}

void TestGlobalData::accessCheck()
{
    QFETCH(QString, kind);
    QFETCH(bool, granted);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.path() + "/doc.quill";
    if (kind == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some text, not a database\n");
    } else if (kind == "foreign") {
        ObjectStore store(path);
        QVERIFY(store.Exec("DROP TABLE Objects; DROP TABLE VersionControl;"));
    } else if (kind != "missing") {
        ObjectStore store(path);
        QVERIFY(store.WriteBlob("GlobalData", fixture::GlobalRecord().Bytes(12), "Objects"));
    }
    QByteArray before;
    if (QFileInfo::exists(path)) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }

    GAppData app;
    FakeService service;
    service.Install(app);
    const QString user = QStringLiteral("o'brien");
    const QString password = QStringLiteral("pa'ss");
    app.service.databases = [kind](const QString&, const QString&) {
        QMap<QString, QString> dbs{{"1", "Quillmere"}};
        if (kind != "noDatabase")
            dbs.insert("4", "QMX_Basin");
        return dbs;
    };
    service.answers["Use Quillmere; select [name] from [database] where IsActive = 1 and [databaseid] = 4"] =
        "QMX_Basin";
    service.answers["Use Quillmere; select userid from QMX_Basin.[dbo].[user] where [password] = 'pa''ss' and "
                    "[username] = 'o''brien'"] = "21";
    service.answers["Use QMX_Basin; select count(*) from projectuser where userid = 21 and ProjectID = 33"] =
        kind == "member" ? "1" : "0";

    qmxtest::MessageCapture capture;
    QCOMPARE(app.CheckDocumentAccess(path, user, password), granted);
    if (message.isEmpty())
        QVERIFY(capture.Texts().isEmpty());
    else
        QCOMPARE(capture.Texts(), QStringList{message.contains("%1") ? message.arg(path) : message});
    QVERIFY(!app.documentBusy);
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == before, "the check must not change the file");
    } else {
        QCOMPARE(QFileInfo::exists(path), kind != "missing");
    }
}

QMX_TEST_MAIN_CORE(TestGlobalData)
#include "tst_globaldata.moc"
