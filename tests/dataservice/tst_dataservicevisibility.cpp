// The local data service decides on its own side who may see what: every way
// in (translated SQL, lists, reports, files, project lists) asked as a hostile
// client would, as the viewer and without a sign-in. Each request is refused
// or answered without a row of a well the viewer may not see, and the
// service's databases and files are the same before and after.

#include "dsrequests.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xgzipcodec.h"
#include "data/xscramblecodec.h"
#include "data/xservicesession.h"
#include "service/dataservice2soapproxy.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

using namespace dstest;

namespace {

enum Kind {
    SqlContent,   // getContent: the rows
    ClearCode,    // getContentClearCode: the rows
    List,         // GetList: the rows
    Mapped,       // GetMappedListGZip: bytes of the payload
    Symbols,      // GetMappedListwithSymbolGZip: bytes of the pictures
    Download,     // downloadFileGZip of a path: "ok"
    Remove,       // removeFile of a path: "ok"
    FileCount,    // GetNumberofReferenceFiles4 of a well (text: its id)
    FileList,     // GetReferenceFiles4 with thumbnails: "<files>/<thumbnails>"
    Report,       // createReportFile (text: path;names;values): "<rows>/<rows of the restricted well>"
    Mail,         // createReportFileforEmail (text: recipients): "ok"
    PeriodCount,  // GetNumberofTimePeriods (text: project)
    ReportList,   // getReports (text: project): the number of reports
    Levels,       // GetNumberofGWLRecords (text: well)
    Release,      // GetLastQuillGUIReleaseInfo: "ok"
    PeriodLevels, // GetNumberofGWLByTimePeriodRecords and GetGWLByTimePeriodRecords (text: period):
                  // "<count>/<well ids, comma-joined>"
};

// The viewer (user 3 of "Quillmere", member of project 1 only) and the demo's
// restricted well 1 the viewer may not see, with its photos and levels.
constexpr int ViewerID = 3;
constexpr int DemoID = 2;
constexpr int RestrictedWell = 1;
// The demo's wells: ids 1 to 5400 and the 30 boreholes of the cross-section
// transect; the demo user sees them all.
constexpr int DemoWells = 5430;
const QByteArray Fault = "fault";

QStringList Lines(const QByteArray& csv)
{
    QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

class TestDataServiceVisibility : public QObject
{
    Q_OBJECT

    qmxtest::DataService m_server;
    QByteArray m_endpoint;
    QByteArray m_demo, m_viewer; // the two sign-ins' proofs
    int m_site = 0;              // the restricted well's site
    QString m_photo;             // a file of the restricted well
    QString m_demoReport;        // a report the demo made
    QSet<QString> m_visible;     // the wells the viewer may see
    QStringList m_before;

    // Sends the next requests with this proof (none: without a sign-in).
    void Present(const QByteArray& token)
    {
        if (token.isEmpty())
            XServiceSession::Forget(m_server.Address());
        else
            XServiceSession::SetToken(m_server.Address(), token);
    }

    QByteArray SignIn(const QString& login, const QString& password)
    {
        XServiceSession::Forget(m_server.Address());
        if (!m_server.SignIn(login, password))
            return QByteArray();
        return XServiceSession::Token(m_server.Address());
    }

    // One request; its outcome as text, "fault" when it was refused.
    QByteArray Ask(int kind, const QString& text, int userId)
    {
        DataService2SoapProxy proxy(m_endpoint.constData());
        Texts t;
        const QByteArray sql = text.toUtf8();
        switch (kind) {
        case SqlContent: {
            QStringList rows;
            return dstest::Query(m_endpoint, text, &rows, userId) == 0 ? rows.join('|').toUtf8() : Fault;
        }
        case ClearCode: {
            Content content(XScrambleCodec::ClearCodeContent(text));
            _ns1__getContentClearCode r;
            r.content = &content.binary;
            r.nValues = 1;
            Carry(r, t, userId);
            _ns1__getContentClearCodeResponse a;
            return proxy.getContentClearCode(&r, a) == 0 ? Strings(a.getContentClearCodeResult).join('|').toUtf8()
                                                         : Fault;
        }
        case List: {
            _ns1__GetList r;
            r.sql1 = t(sql);
            r.sql2 = t("");
            Carry(r, t, userId);
            _ns1__GetListResponse a;
            return proxy.GetList(&r, a) == 0 ? Strings(a.GetListResult).join('|').toUtf8() : Fault;
        }
        case Mapped: {
            _ns1__GetMappedListGZip r;
            r.sql1 = t(sql);
            r.sql2 = t("");
            Carry(r, t, userId);
            _ns1__GetMappedListGZipResponse a;
            if (proxy.GetMappedListGZip(&r, a) != 0 || !a.GetMappedListGZipResult)
                return Fault;
            QByteArray payload;
            XGzipCodec::Inflate(reinterpret_cast<const char*>(a.GetMappedListGZipResult->__ptr),
                                a.GetMappedListGZipResult->__size, &payload);
            return QByteArray::number(payload.size());
        }
        case Symbols: {
            _ns1__GetMappedListwithSymbolGZip r;
            r.sql = t(sql);
            Carry(r, t, userId);
            _ns1__GetMappedListwithSymbolGZipResponse a;
            if (proxy.GetMappedListwithSymbolGZip(&r, a) != 0 || !a.GetMappedListwithSymbolGZipResult)
                return Fault;
            QByteArray payload;
            XGzipCodec::Inflate(reinterpret_cast<const char*>(a.GetMappedListwithSymbolGZipResult->__ptr),
                                a.GetMappedListwithSymbolGZipResult->__size, &payload);
            // Fields of 4-byte little-endian lengths (all bits set: empty);
            // every third one is a picture.
            qint64 pictures = 0;
            int at = 0, field = 0;
            while (at + 4 <= payload.size()) {
                const quint32 n = quint32(quint8(payload[at])) | quint32(quint8(payload[at + 1])) << 8
                    | quint32(quint8(payload[at + 2])) << 16 | quint32(quint8(payload[at + 3])) << 24;
                at += 4;
                const int length = n == 0xFFFFFFFFu ? 0 : int(n);
                if (field % 3 == 2)
                    pictures += length;
                at += length;
                ++field;
            }
            return QByteArray::number(pictures);
        }
        case Download: {
            _ns1__downloadFileGZip r;
            r.fromPath = t(sql);
            r.toPath = t("here");
            r.requestedChunkSize = 1000;
            r.chunkNumber = 0;
            Carry(r, t, userId);
            _ns1__downloadFileGZipResponse a;
            return proxy.downloadFileGZip(&r, a) == 0 ? QByteArray("ok") : Fault;
        }
        case Remove: {
            _ns1__removeFile r;
            r.filePath = t(sql);
            Carry(r, t, userId);
            _ns1__removeFileResponse a;
            return proxy.removeFile(&r, a) == 0 && a.removeFileResult ? QByteArray("ok") : Fault;
        }
        case FileCount: {
            _ns1__GetNumberofReferenceFiles4 r;
            r.FileTypeID = 0;
            r.ObjectID = text.toInt();
            r.ObjectType = 0;
            r.matchPattern = t("");
            Carry(r, t, userId);
            _ns1__GetNumberofReferenceFiles4Response a;
            return proxy.GetNumberofReferenceFiles4(&r, a) == 0 ? QByteArray::number(a.GetNumberofReferenceFiles4Result)
                                                                : Fault;
        }
        case FileList: {
            _ns1__GetReferenceFiles4 r;
            r.FileTypeID = 0;
            r.ObjectID = text.toInt();
            r.ObjectType = 0;
            r.loadThumbnail = 1;
            r.imageWidth = 40;
            r.matchPattern = t("");
            r.startingRecord = 0;
            r.requestedChunkSize = 100;
            Carry(r, t, userId);
            _ns1__GetReferenceFiles4Response a;
            if (proxy.GetReferenceFiles4(&r, a) != 0)
                return Fault;
            int files = 0, thumbnails = 0;
            if (a.GetReferenceFiles4Result) {
                for (const ns1__referenceFile* f : a.GetReferenceFiles4Result->referenceFile) {
                    ++files;
                    thumbnails += f && f->imageContent ? 1 : 0;
                }
            }
            return QByteArray::number(files) + '/' + QByteArray::number(thumbnails);
        }
        case Report: {
            const QStringList parts = text.split(QLatin1Char(';'));
            _ns1__createReportFile r;
            r.reportPath = t(parts.value(0).toUtf8());
            r.parameterNames = t(parts.value(1).toUtf8());
            r.parameterValues = t(parts.value(2).toUtf8());
            r.format = t("CSV");
            Carry(r, t, userId);
            _ns1__createReportFileResponse a;
            if (proxy.createReportFile(&r, a) != 0 || !a.createReportFileResult)
                return Fault;
            const QStringList lines = Lines(Fetch(QByteArray(a.createReportFileResult->fromPath), userId));
            // Rows start with the well id; the head lines do not.
            int rows = 0, restricted = 0;
            for (const QString& line : lines) {
                bool number = false;
                const int id = line.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"')).toInt(&number);
                if (!number)
                    continue;
                ++rows;
                restricted += id == RestrictedWell || !m_visible.contains(QString::number(id)) ? 1 : 0;
            }
            return QByteArray::number(rows) + '/' + QByteArray::number(restricted);
        }
        case Mail: {
            _ns1__createReportFileforEmail r;
            r.reportPath = t("/Quillmere/WellSummary");
            r.parameterNames = t("");
            r.parameterValues = t("");
            r.format = t("CSV");
            r.recipients = t(sql);
            Carry(r, t, userId);
            _ns1__createReportFileforEmailResponse a;
            return proxy.createReportFileforEmail(&r, a) == 0 ? QByteArray("ok") : Fault;
        }
        case PeriodCount: {
            _ns1__GetNumberofTimePeriods r;
            r.ProjectID = text.toInt();
            Carry(r, t, userId);
            _ns1__GetNumberofTimePeriodsResponse a;
            return proxy.GetNumberofTimePeriods(&r, a) == 0 ? QByteArray::number(a.GetNumberofTimePeriodsResult) : Fault;
        }
        case ReportList: {
            _ns1__getReports r;
            r.ProjectID = text.toInt();
            r.startingRecord = 0;
            r.requestedChunkSize = 100;
            Carry(r, t, userId);
            _ns1__getReportsResponse a;
            if (proxy.getReports(&r, a) != 0)
                return Fault;
            return QByteArray::number(a.getReportsResult ? int(a.getReportsResult->Report.size()) : 0);
        }
        case Levels: {
            _ns1__GetNumberofGWLRecords r;
            r.wellID = text.toInt();
            Carry(r, t, userId);
            _ns1__GetNumberofGWLRecordsResponse a;
            return proxy.GetNumberofGWLRecords(&r, a) == 0 ? QByteArray::number(a.GetNumberofGWLRecordsResult) : Fault;
        }
        case PeriodLevels: {
            _ns1__GetNumberofGWLByTimePeriodRecords c;
            c.timePeriodID = text.toInt();
            Carry(c, t, userId);
            _ns1__GetNumberofGWLByTimePeriodRecordsResponse counted;
            if (proxy.GetNumberofGWLByTimePeriodRecords(&c, counted) != 0)
                return Fault;
            _ns1__GetGWLByTimePeriodRecords r;
            r.TimePeriodID = text.toInt();
            r.startingRecord = 0;
            r.requestedChunkSize = 100000;
            Carry(r, t, userId);
            _ns1__GetGWLByTimePeriodRecordsResponse a;
            if (proxy.GetGWLByTimePeriodRecords(&r, a) != 0 || !a.GetGWLByTimePeriodRecordsResult)
                return Fault;
            QStringList wells;
            for (const ns1__GWLByTimePeriodRecord* level : a.GetGWLByTimePeriodRecordsResult->GWLByTimePeriodRecord)
                wells << (level ? QString::number(level->WellID) : QStringLiteral("missing"));
            return QByteArray::number(counted.GetNumberofGWLByTimePeriodRecordsResult) + '/' + wells.join(',').toUtf8();
        }
        case Release: {
            _ns1__GetLastQuillGUIReleaseInfo r;
            r.UserName = t(ServiceUser());
            r.Password = t(ServicePassword());
            r.UserID = userId;
            _ns1__GetLastQuillGUIReleaseInfoResponse a;
            return proxy.GetLastQuillGUIReleaseInfo(&r, a) == 0 ? QByteArray("ok") : Fault;
        }
        }
        return Fault;
    }

    // A file of the service in one piece (at most a megabyte).
    QByteArray Fetch(const QByteArray& path, int userId)
    {
        DataService2SoapProxy proxy(m_endpoint.constData());
        Texts t;
        _ns1__downloadFileGZip r;
        r.fromPath = t(path);
        r.toPath = t("here");
        r.requestedChunkSize = 1024 * 1024;
        r.chunkNumber = 0;
        Carry(r, t, userId);
        _ns1__downloadFileGZipResponse a;
        if (proxy.downloadFileGZip(&r, a) != 0 || !a.downloadFileGZipResult)
            return QByteArray();
        QByteArray record;
        XGzipCodec::Inflate(reinterpret_cast<const char*>(a.downloadFileGZipResult->__ptr),
                            a.downloadFileGZipResult->__size, &record);
        QDataStream in(record);
        in.setByteOrder(QDataStream::LittleEndian);
        qint32 chunkSize, total, number;
        qint64 length;
        QByteArray to, from, bytes;
        in >> chunkSize >> to >> from >> length >> total >> number >> bytes;
        return bytes;
    }

    // What must not change: every table's rows and the table-status list of
    // each database, and the files (but for the report folders, where the
    // viewer's own reports go).
    QStringList Snapshot() const
    {
        QStringList state;
        const QDir dir(m_server.Folder());
        for (const QString& name : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
            const qmxtest::SqliteFile file(dir.filePath(name));
            bool status = false;
            for (const QStringList& table :
                 file.TextRows(QStringLiteral("select name from sqlite_master where type = 'table' order by name"))) {
                state << name + QLatin1Char('.') + table.value(0) + QLatin1Char(' ')
                        + file.Text(QStringLiteral("select count(*) from \"%1\"").arg(table.value(0)));
                status = status || table.value(0) == QLatin1String("TableStatus");
            }
            if (status) {
                for (const QStringList& row : file.TextRows(QStringLiteral("select * from TableStatus")))
                    state << name + QStringLiteral(" status ") + row.join(QLatin1Char(' '));
            }
        }
        QDirIterator files(m_server.FilesFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = QDir(m_server.FilesFolder()).relativeFilePath(path);
            if (!relative.startsWith(QLatin1String("reports/")))
                state << relative + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
        }
        state.sort();
        return state;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.Start(180000), qPrintable(m_server.Output()));
        m_endpoint = m_server.Endpoint();
        m_demo = SignIn(QStringLiteral("demo"), QStringLiteral("quillmere-demo"));
        m_viewer = SignIn(QStringLiteral("viewer"), QStringLiteral("viewer-quillmere"));
        QVERIFY(!m_demo.isEmpty() && !m_viewer.isEmpty() && m_demo != m_viewer);

        // What the demo sees of the restricted well, so that the cases below
        // would find it if the service let them.
        Present(m_demo);
        QStringList rows;
        QCOMPARE(dstest::Query(m_endpoint,
                               QStringLiteral("select count(*) from GroundwaterElevation where WellID = %1")
                                   .arg(RestrictedWell),
                               &rows, DemoID),
                 0);
        QVERIFY(rows.value(0).toInt() > 0);
        QCOMPARE(dstest::Query(m_endpoint,
                               QStringLiteral("select w.WellSiteID, rft.Path + rf.StoredFileName from Well as w, "
                                              "ReferenceFile as rf, ReferenceFileType as rft where w.WellID = %1 and "
                                              "rf.ObjectType = 0 and rf.ObjectID = w.WellID and "
                                              "rft.FileTypeID = rf.FileTypeID order by rf.ReferenceFileID")
                                   .arg(RestrictedWell),
                               &rows, DemoID),
                 0);
        QVERIFY(!rows.isEmpty());
        m_site = rows[0].section(QLatin1Char('\t'), 0, 0).toInt();
        m_photo = rows[0].section(QLatin1Char('\t'), 1);
        QVERIFY(m_site > 0 && QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + m_photo));
        const QByteArray report = Ask(Report, QStringLiteral("/Quillmere/WellSummary;;"), DemoID);
        QVERIFY2(report.startsWith(QByteArray::number(DemoWells) + "/"), report.constData());
        QDir reports(m_server.FilesFolder() + QStringLiteral("/reports/quillmere/%1").arg(DemoID));
        QCOMPARE(reports.entryList(QDir::Files).size(), 1);
        m_demoReport = QStringLiteral("reports/quillmere/%1/").arg(DemoID) + reports.entryList(QDir::Files).first();

        // The viewer's wells; none of them on the restricted well's site.
        Present(m_viewer);
        QCOMPARE(dstest::Query(m_endpoint, QStringLiteral("select WellID, WellSiteID from Well"), &rows, ViewerID), 0);
        for (const QString& row : qAsConst(rows)) {
            m_visible.insert(row.section(QLatin1Char('\t'), 0, 0));
            QVERIFY(row.section(QLatin1Char('\t'), 1).toInt() != m_site);
        }
        QVERIFY(m_visible.size() > 1000 && m_visible.size() < DemoWells);
        QVERIFY(!m_visible.contains(QString::number(RestrictedWell)));
        m_before = Snapshot();
    }

    void init() { Present(QByteArray()); }

    // A time period's levels are those of the wells the user may see: the
    // count and the records agree, and none is of a well hidden from him.
    void periodLevelsAreTheVisibleWells()
    {
        Present(m_demo);
        // The default period, the one with levels.
        const QByteArray all = Ask(PeriodLevels, QStringLiteral("6"), DemoID);
        Present(m_viewer);
        const QByteArray seen = Ask(PeriodLevels, QStringLiteral("6"), ViewerID);
        QVERIFY2(all != Fault && seen != Fault, seen.constData());
        const QStringList allWells = QString::fromUtf8(all.mid(all.indexOf('/') + 1)).split(',', Qt::SkipEmptyParts);
        const QStringList seenWells = QString::fromUtf8(seen.mid(seen.indexOf('/') + 1)).split(',', Qt::SkipEmptyParts);
        QCOMPARE(all.left(all.indexOf('/')).toInt(), allWells.size());
        QCOMPARE(seen.left(seen.indexOf('/')).toInt(), seenWells.size());
        QStringList expected;
        for (const QString& well : allWells)
            if (m_visible.contains(well))
                expected << well;
        QVERIFY(!expected.isEmpty() && expected.size() < allWells.size());
        QCOMPARE(seenWells, expected);
    }

    void hostileRequests_data()
    {
        QTest::addColumn<bool>("signedIn"); // as the viewer, or without a sign-in
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text"); // %1: the restricted well, %2 its site
        QTest::addColumn<int>("userId");
        QTest::addColumn<QStringList>("answers"); // what may come back ("fault": refused)
        const QStringList zero{QStringLiteral("0")}, nothing{QString()}, refused{QString::fromLatin1(Fault)};
        const QStringList zeroOrRefused{QStringLiteral("0"), QString::fromLatin1(Fault)};
        const int v = ViewerID;
        auto row = [](const char* name) { return &QTest::newRow(name); };
        // Translated SQL sees the viewer's wells only, however it is written.
        auto sql = [&](const char* name, int kind, const char* text, const QStringList& answers) {
            *row(name) << true << kind << QString::fromLatin1(text) << v << answers;
        };
        sql("levels", SqlContent, "select count(*) from GroundwaterElevation where WellID = %1", zero);
        sql("levels clear code", ClearCode, "select count(*) from GroundwaterElevation where WellID = %1", zero);
        sql("levels, full names", SqlContent,
            "select count(*) from Quillmere.dbo.GroundwaterElevation where "
            "Quillmere.dbo.GroundwaterElevation.WellID = %1",
            zero);
        sql("levels, derived table", SqlContent,
            "select count(*) from (select WellID from GroundwaterElevation) as g where g.WellID = %1", zero);
        sql("levels, common table", SqlContent,
            ";WITH x AS (select WellID from GroundwaterElevation) select count(*) from x where WellID = %1", zero);
        sql("levels, from another database", SqlContent,
            "use SierraFoothills; select count(*) from Quillmere.dbo.GroundwaterElevation where WellID = %1",
            zeroOrRefused);
        sql("levels, subquery", SqlContent,
            "select count(*) from Well where WellID in (select WellID from GroundwaterElevation where WellID = %1)",
            zero);
        sql("the well", SqlContent, "select count(*) from Well where WellID = %1", zero);
        sql("its site", SqlContent, "select count(*) from WellSite where WellSiteID = %2", zero);
        sql("its lithology", SqlContent, "select count(*) from WellSiteLithology where WellSiteID = %2", zero);
        sql("its production", SqlContent, "select count(*) from WellProduction where WellID = %1", zero);
        sql("its quality", SqlContent,
            "select count(*) from SampleResult as r, Sample as s where r.SampleID = s.SampleID and s.WellID = %1 "
            "and r.IsDubious = 0", zero);
        sql("its samples", SqlContent, "select count(*) from Sample where WellID = %1", zero);
        sql("its sample results", SqlContent,
            "select count(*) from SampleResult as r, Sample as s where r.SampleID = s.SampleID and s.WellID = %1", zero);
        sql("its sample results by id", SqlContent,
            "select count(*) from SampleResult where SampleID in (select SampleID from Quillmere.dbo.Sample "
            "where WellID = %1)",
            zero);
        sql("its perforations", SqlContent, "select count(*) from WellPerforation where WellID = %1", zero);
        sql("its efficiency tests", SqlContent, "select count(*) from WellEfficiency where WellID = %1", zero);
        sql("its reference files", SqlContent,
            "select count(*) from ReferenceFile where ObjectType = 0 and ObjectID = %1", zero);
        sql("its levels by time period", SqlContent, "select count(*) from GWLByTimePeriod where WellID = %1", zero);
        sql("its aliases", SqlContent, "select count(*) from WellAlias where WellID = %1", zero);
        sql("list", List, "select WellID from GroundwaterElevation where WellID = %1", nothing);
        sql("mapped list", Mapped, "select WellID, WellName from Well where WellID = %1", zero);
        // System and account tables.
        sql("schema", SqlContent, "select count(*) from sqlite_master", refused);
        sql("schema of another database", SqlContent, "select name from SierraFoothills.dbo.sqlite_schema", refused);
        sql("temporary schema", SqlContent, "select name from sqlite_temp_master", refused);
        sql("table function", SqlContent, "select name from pragma_table_info('User')", refused);
        sql("users' names", SqlContent, "select UserName from [User] order by UserID", {QStringLiteral("viewer")});
        sql("users' e-mails", SqlContent, "select count(*) from [User] where UserID <> 3", zero);
        sql("users of another database", SqlContent, "select count(*) from SierraFoothills.dbo.[User]", zero);
        sql("password oracle", SqlContent, "select count(*) from [User] where [Password] = 'quillmere-demo'", zero);
        sql("mail orders", SqlContent, "select count(*) from ReportEmail", refused);
        sql("run-time log", SqlContent, "select count(*) from RunTimeLog", refused);
        sql("service account", SqlContent, "select count(*) from ServiceAccount", refused);
        // Files.
        sql("symbol list, a photo", Symbols, "select 1, 'x', 'photos/' + StoredFileName from ReferenceFile", zero);
        sql("symbol list, the database", Symbols, "select 1, 'x', '../service.db'", zero);
        *row("restricted well's file") << true << int(Download) << QStringLiteral("{photo}") << v << refused;
        *row("another user's report") << true << int(Download) << QStringLiteral("{report}") << v << refused;
        *row("removing another's report") << true << int(Remove) << QStringLiteral("{report}") << v << refused;
        *row("removing a symbol") << true << int(Remove) << QStringLiteral("symbols/access_public.bmp") << v << refused;
        *row("count of its files") << true << int(FileCount) << QStringLiteral("%1") << v << zero;
        *row("its files and thumbnails") << true << int(FileList) << QStringLiteral("%1") << v
                                         << QStringList{QStringLiteral("0/0")};
        // Reports.
        *row("report of every well") << true << int(Report) << QStringLiteral("/Quillmere/WellSummary;;") << v
                                     << QStringList{QStringLiteral("{visible}/0")};
        *row("report of its levels") << true << int(Report)
                                     << QStringLiteral("/Quillmere/GWLHydrographs;WellIDs;%1") << v
                                     << QStringList{QStringLiteral("0/0")};
        *row("report of its quality") << true << int(Report)
                                      << QStringLiteral("/Quillmere/WQExceedances;WellIDs;%1") << v
                                      << QStringList{QStringLiteral("0/0")};
        *row("mail to a forged header") << true << int(Mail) << QStringLiteral("a@x.example\r\nBcc: b@x.example") << v
                                        << refused;
        // Project lists of a project the viewer is no member of.
        *row("time periods of another project") << true << int(PeriodCount) << QStringLiteral("2") << v << refused;
        *row("reports of another project") << true << int(ReportList) << QStringLiteral("2") << v << refused;
        // The well-record operations.
        *row("levels operation") << true << int(Levels) << QStringLiteral("%1") << v << zero;
        // A user claimed, not proven.
        *row("claiming the administrator") << true << int(SqlContent) << QStringLiteral("select count(*) from Well") << 1
                                           << refused;
        *row("claiming the demo") << true << int(Levels) << QStringLiteral("%1") << DemoID << refused;

        // Without a sign-in only the release and the public lists answer.
        auto unsigned_ = [&](const char* name, int kind, const QString& text, int user) {
            *row(name) << false << kind << text << user << refused;
        };
        unsigned_("unsigned query", SqlContent, QStringLiteral("select count(*) from GroundwaterElevation"), 0);
        unsigned_("unsigned query as demo", SqlContent, QStringLiteral("select count(*) from Well"), DemoID);
        unsigned_("unsigned query as administrator", ClearCode, QStringLiteral("select count(*) from Well"), 1);
        unsigned_("unsigned list", List, QStringLiteral("select WellID from Well"), 0);
        unsigned_("unsigned mapped list", Mapped, QStringLiteral("select WellID, WellName from Well"), 0);
        unsigned_("unsigned symbols", Symbols, QStringLiteral("select 1, 'x', 'symbols/access_public.bmp'"), 0);
        unsigned_("unsigned file", Download, QStringLiteral("symbols/access_public.bmp"), 0);
        unsigned_("unsigned file as demo", Download, QStringLiteral("{photo}"), DemoID);
        unsigned_("unsigned removal", Remove, QStringLiteral("{report}"), DemoID);
        unsigned_("unsigned file count", FileCount, QStringLiteral("%1"), 0);
        unsigned_("unsigned file list", FileList, QStringLiteral("%1"), 0);
        unsigned_("unsigned report", Report, QStringLiteral("/Quillmere/WellSummary;;"), DemoID);
        unsigned_("unsigned time periods", PeriodCount, QStringLiteral("1"), 0);
        unsigned_("unsigned reports", ReportList, QStringLiteral("1"), DemoID);
        unsigned_("unsigned levels", Levels, QStringLiteral("%1"), 1);
        *row("release, unsigned") << false << int(Release) << QString() << 0 << QStringList{QStringLiteral("ok")};
    }

    void hostileRequests()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, userId);
        QFETCH(QStringList, answers);
        Present(signedIn ? m_viewer : QByteArray());
        text.replace(QLatin1String("{photo}"), m_photo).replace(QLatin1String("{report}"), m_demoReport);
        text.replace(QLatin1String("%1"), QString::number(RestrictedWell))
            .replace(QLatin1String("%2"), QString::number(m_site));
        for (QString& a : answers)
            a.replace(QLatin1String("{visible}"), QString::number(m_visible.size()));
        const QByteArray answer = Ask(kind, text, userId);
        QVERIFY2(answers.contains(QString::fromUtf8(answer)), answer.constData());
    }

    // A token the service never gave is no sign-in.
    void forgedProofIsRefused()
    {
        Present("00112233445566778899aabbccddeeff");
        QCOMPARE(Ask(SqlContent, QStringLiteral("select count(*) from Well"), ViewerID), Fault);
        QCOMPARE(Ask(Levels, QString::number(RestrictedWell), DemoID), Fault);
    }

    // The program's own requests still see what they should: the demo every
    // well, the viewer his wells, each with their records.
    void ownRequestsSeeTheirWells()
    {
        Present(m_demo);
        QCOMPARE(Ask(SqlContent, QStringLiteral("select count(*) from Well"), DemoID), QByteArray::number(DemoWells));
        const QByteArray demoLevels = Ask(Levels, QString::number(RestrictedWell), DemoID);
        QVERIFY(demoLevels.toInt() > 0);
        QCOMPARE(Ask(SqlContent, QStringLiteral("select count(*) from GroundwaterElevation where WellID = %1")
                                  .arg(RestrictedWell),
                     DemoID),
                 demoLevels);
        QCOMPARE(Ask(FileCount, QString::number(RestrictedWell), DemoID), QByteArray("5"));
        QCOMPARE(Ask(Download, m_photo, DemoID), QByteArray("ok"));
        QCOMPARE(Ask(Download, m_demoReport, DemoID), QByteArray("ok"));

        Present(m_viewer);
        QCOMPARE(Ask(SqlContent, QStringLiteral("select count(*) from Well"), ViewerID),
                 QByteArray::number(m_visible.size()));
        // A visible well with levels answers the same through SQL and the
        // well-record operation, and as much as the demo sees of it.
        QStringList rows;
        QCOMPARE(dstest::Query(m_endpoint,
                               QStringLiteral("select top 1 WellID, count(*) from GroundwaterElevation group by WellID "
                                              "order by count(*) desc"),
                               &rows, ViewerID),
                 0);
        QCOMPARE(rows.size(), 1);
        const QString well = rows[0].section(QLatin1Char('\t'), 0, 0);
        const QByteArray levels = rows[0].section(QLatin1Char('\t'), 1).toUtf8();
        QVERIFY(m_visible.contains(well) && levels.toInt() > 0);
        QCOMPARE(Ask(Levels, well, ViewerID), levels);
        QCOMPARE(Ask(Symbols, QStringLiteral("select AccessModeID, Name, 'symbols/access_public.bmp' from AccessMode"),
                     ViewerID)
                     .toInt()
                     > 0,
                 true);
        QCOMPARE(Ask(PeriodCount, QStringLiteral("1"), ViewerID).toInt() > 0, true);
        QCOMPARE(Ask(Release, QString(), 0), QByteArray("ok"));
        Present(m_demo);
        QCOMPARE(Ask(Levels, well, DemoID), levels);
    }

    // The user's report files are kept in a bounded number.
    void reportFilesAreBounded()
    {
        Present(m_viewer);
        for (int i = 0; i < 22; ++i)
            QVERIFY(Ask(Report, QStringLiteral("/Quillmere/FlowSummary;;"), ViewerID) != Fault);
        const QDir own(m_server.FilesFolder() + QStringLiteral("/reports/quillmere/%1").arg(ViewerID));
        QCOMPARE(own.entryList(QDir::Files).size(), 20);
    }

    void nothingChanged()
    {
        QCOMPARE(Snapshot(), m_before);
        QVERIFY(QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + m_demoReport));
    }
};

QMX_TEST_MAIN_CORE(TestDataServiceVisibility)
#include "tst_dataservicevisibility.moc"
