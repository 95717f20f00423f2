// The local data service decides on its own side who may see what: every way
// in (translated SQL, lists, reports, files, project lists) asked as a hostile
// client would, as the viewer and without a sign-in. Each request is refused
// or answered without a row of a well, station, sample, grid or image the
// viewer may not see, and the service's databases and files are the same
// before and after. Which station samples a user sees is worked out here from
// the sample access rule over the test's own database, not taken from the
// service.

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
#include <QRegularExpression>

using namespace dstest;

namespace {

// Each value selects one branch of Ask, which turns the service's reply into a short text that can
// be compared. The test tables carry the value as a plain int column, so a new kind needs its own
// case in Ask; a value without one falls out of the switch and reads as refused.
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
    SampleCount,  // GetNumberofSWSamples (text: station)
    PiperSamples, // GetSWSampleResultsForPiperDiagram2 (text: station): the number of samples
    ResultCount,  // GetNumberofSWQRecords (text: station;analyte)
    RawSql,       // getContent over raw HTTP: the first value
    RawDownload,  // downloadFileGZip over raw HTTP: "ok"
    RawSampleCount, // GetNumberofSWSamples over raw HTTP (text: station)
};

// The first value of a raw reply's string array; "fault" for a fault.
QByteArray RawFirstValue(const QByteArray& reply)
{
    // A fault is looked for before the pattern is tried, so that a refusal comes back as "fault"
    // and not as the empty text that a reply without any value gives. The tests tell the two
    // apart.
    if (dstest::RawFault(reply))
        return "fault";
    // The namespace prefix is optional and the capture runs to the next tag, so both
    // <string>12</string> and <ns1:string>12</ns1:string> give "12". Only the first match is used,
    // which is enough for queries that return one count. Being static, the pattern is built once
    // for the whole run.
    static const QRegularExpression value(QStringLiteral("<(?:\\w+:)?string>([^<]*)<"));
    const auto m = value.match(QString::fromUtf8(reply));
    return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray();
}

// A value of an element of a raw reply ("fault" for a fault).
QByteArray RawElement(const QByteArray& reply, const char* name)
{
    if (dstest::RawFault(reply))
        return "fault";
    // Built on each call because the element name is part of the pattern, unlike the fixed one in
    // RawFirstValue. With the name GetNumberofSWSamplesResult, a reply holding that element with
    // the text 7 gives "7", with or without a namespace prefix.
    const QRegularExpression value(QStringLiteral("<(?:\\w+:)?%1>([^<]*)<").arg(QLatin1String(name)));
    const auto m = value.match(QString::fromUtf8(reply));
    return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray();
}

// The viewer (user 3 of "Quillmere", member of project 1 only) and the demo's
// restricted well 1 the viewer may not see, with its photos and levels.
constexpr int ViewerID = 3;
// Requests made under this id go with the proof in m_demo, except where a test pairs them with
// another proof on purpose. The ids of both users must match the rows of the demo database, and
// the query on users' e-mails in hostileRequests_data spells the viewer's id as a plain 3.
constexpr int DemoID = 2;
// Stands in for %1 in the hostile requests. It has to be a well with levels and at least one
// reference file, which initTestCase checks as the demo user; a zero for the viewer would prove
// nothing about a well without records.
constexpr int RestrictedWell = 1;
// The demo's wells: ids 1 to 5400, the 30 boreholes of the cross-section
// transect and the data maps' two wells of a site without coordinates; the
// demo user sees them all.
constexpr int DemoWells = 5432;
// Kept as a QByteArray so that it can share a conditional expression with the other outcomes in
// Ask. The test tables turn it into a QString and list it among the allowed answers where a
// refusal is expected.
const QByteArray Fault = "fault";

// The program's station and sample access conditions worked out over the
// rows of a database file: which stations, samples and results a user may
// see. Stations: mode 1 open; mode 2 with right 43, mode 3 with right 44, or
// else the user's tracked data, a grant, and (rights 41 / 42) the user's
// organisation owning it. Samples and results, by their station's
// SWQAccessModeID: 1 open; 2 with right 203, or the user's tracked data, the
// result's source organisation being the user's, data of type 104 tracked by
// a member of the user's organisation, or data a project of the user's
// tracks; 3 with right 204, or one of the first two. A sample counts when
// one of its results does, or when the rule holds without a result.
class AccessRule
{
public:
    // Reads the whole rule into memory in one pass: first the user's rights, organisation, tracked
    // data, projects and grants, then the visible stations, then the samples and results. The
    // order matters, as each step looks up the sets filled before it. The object shows the
    // database as it was at construction, so a test that needs current rows builds a new one.
    AccessRule(const QString& file, int userId)
    {
        const qmxtest::SqliteFile db(file);
        QSet<int> rights;
        for (const QVariantList& r : db.Rows(QStringLiteral("select UserRoleID from UserInRole where UserID = %1").arg(userId)))
            rights << r.value(0).toInt();
        QHash<int, int> organisationOf;
        // Organisations are loaded for every user and not just for the one asked about, because
        // the tracking rows below name other users whose organisation has to be compared with his.
        for (const QVariantList& r : db.Rows(QStringLiteral("select UserID, OrganizationID from [User]")))
            organisationOf.insert(r.value(0).toInt(), r.value(1).isNull() ? -1 : r.value(1).toInt());
        const int organisation = organisationOf.value(userId, 0);
        QSet<int> tracked, organisationTracked, projectTracked, granted, projects;
        for (const QVariantList& r :
             db.Rows(QStringLiteral("select DataTrackingID, DataTypeID, AddedBy, DataManager, DataProcessor from DataTracking"))) {
            const int id = r.value(0).toInt();
            bool mine = false, ours = false;
            // Columns 2 to 4 are AddedBy, DataManager and DataProcessor, and one match among them
            // is enough. A null is skipped because toInt() would turn it into user 0. For user 3,
            // a row with AddedBy 2, DataManager 3 and a null DataProcessor sets mine through the
            // second column.
            for (int c = 2; c <= 4; ++c) {
                if (r.value(c).isNull())
                    continue;
                mine = mine || r.value(c).toInt() == userId;
                ours = ours || organisationOf.value(r.value(c).toInt(), -1) == organisation;
            }
            if (mine)
                tracked << id;
            // The data type limits only the organisation's share. Data the user tracks himself
            // went into tracked above whatever its type, so a row can land in both sets, in one or
            // in neither.
            if (ours && r.value(1).toInt() == 104)
                organisationTracked << id;
        }
        for (const QVariantList& r : db.Rows(QStringLiteral("select ProjectID from ProjectUser where UserID = %1").arg(userId)))
            projects << r.value(0).toInt();
        // Needs projects to be complete, which the loop above sees to. A tracking id linked to
        // several projects counts as soon as one of them is the user's, and the set absorbs the
        // repeats.
        for (const QVariantList& r : db.Rows(QStringLiteral("select ProjectID, DataTrackingID from ProjectDataTracking")))
            if (projects.contains(r.value(0).toInt()))
                projectTracked << r.value(1).toInt();
        for (const QVariantList& r :
             db.Rows(QStringLiteral("select SWStationID from SWStationAccessControlPro where UserID = %1").arg(userId)))
            granted << r.value(0).toInt();
        // A null tracking id means untracked. Without the null test, toInt() would give 0 and the
        // lookup would ask for tracking id 0.
        const auto isTracked = [](const QSet<int>& set, const QVariant& id) { return !id.isNull() && set.contains(id.toInt()); };

        QHash<int, int> sampleMode; // the station's SWQAccessModeID, by station
        // A station with no access mode counts as open, and so does one with no sample mode:
        // coalesce turns both nulls into 1. The two modes are independent, so a station can be
        // open while its samples are limited.
        for (const QVariantList& r : db.Rows(QStringLiteral(
                 "select SWStationID, coalesce(AccessModeID, 1), coalesce(SWQAccessModeID, 1), DataTrackingID, "
                 "OwnerOrganizationId from SWStation"))) {
            const int id = r.value(0).toInt(), mode = r.value(1).toInt();
            // A tracked station and a station granted to the user have the same effect, so they
            // are joined here and lift both mode 2 and mode 3 without any right.
            const bool own = isTracked(tracked, r.value(3)) || granted.contains(id);
            const bool owner = !r.value(4).isNull() && r.value(4).toInt() == organisation;
            // Rights do not carry over between the modes. A user with right 41 whose organisation
            // owns the station sees it in mode 2, but in mode 3 the same ownership needs right 42.
            // A mode outside 1 to 3 matches no branch and leaves the station hidden.
            const bool seen = mode == 1 || (mode == 2 && (rights.contains(43) || own || (rights.contains(41) && owner)))
                || (mode == 3 && (rights.contains(44) || own || (rights.contains(42) && owner)));
            if (seen) {
                // Only visible stations get an entry in sampleMode, so the map serves twice: it
                // gives the sample mode, and a missing station in it means that no sample of that
                // station may be seen.
                m_stations << id;
                sampleMode.insert(id, r.value(2).toInt());
            }
        }
        // The rule for one sample, given whether its result's (or any
        // result's) source organisation is the user's.
        QHash<int, QPair<int, QVariant>> samples; // id -> station, tracking
        for (const QVariantList& r : db.Rows(QStringLiteral("select ID, SWStationID, DataTrackingID from SWSample")))
            samples.insert(r.value(0).toInt(), qMakePair(r.value(1).toInt(), r.value(2)));
        const auto passes = [&](int sample, bool sourceIsOurs) {
            // A sample id without a row gives the default pair, station 0 with a null tracking id.
            // It then passes only if a station 0 is visible, so a result whose sample is missing
            // is normally not counted.
            const auto s = samples.value(sample);
            // The station's own visibility comes first. Even an open sample, or one the user
            // tracks, stays hidden when its station is.
            if (!sampleMode.contains(s.first))
                return false;
            const int mode = sampleMode.value(s.first);
            // The two grounds that hold in mode 2 and mode 3 alike: the sample's data is tracked
            // by the user, or the result's source organisation is his.
            const bool first = isTracked(tracked, s.second) || sourceIsOurs;
            // Mode 2 accepts more grounds than mode 3. Take a sample whose data is tracked only by
            // one of the user's projects, with neither right 203 nor 204: under mode 2 the
            // project's tracking lets it through, under mode 3 it does not.
            return mode == 1
                || (mode == 2 && (rights.contains(203) || first || isTracked(organisationTracked, s.second)
                                  || isTracked(projectTracked, s.second)))
                || (mode == 3 && (rights.contains(204) || first));
        };
        // First pass, for samples that are visible whatever their results are; the source
        // organisation is taken as not the user's. The loop over the results can only add to this
        // set.
        for (auto it = samples.constBegin(); it != samples.constEnd(); ++it)
            if (passes(it.key(), false))
                m_samples << it.key();
        for (const QVariantList& r :
             db.Rows(QStringLiteral("select ID, SWSampleID, SourceOrganizationID, AnalyteID from SWSampleResult"))) {
            const bool ours = !r.value(2).isNull() && r.value(2).toInt() == organisation;
            // Decided for each result on its own. Take an untracked sample in mode 2 and a user
            // without right 203, with two results of which one comes from his organisation: the
            // first pass left the sample out, the matching result now brings it in, and the other
            // result stays hidden. That makes one sample and one result.
            if (!passes(r.value(1).toInt(), ours))
                continue;
            // The sample goes into a set, so it counts once however many of its results pass,
            // while the list below keeps an entry for each visible result.
            m_samples << r.value(1).toInt();
            m_results.append({r.value(1).toInt(), r.value(3).toInt()});
        }
        // Filled for hidden samples too. The counting methods start from m_samples and m_results,
        // so those extra entries never reach a count.
        for (auto it = samples.constBegin(); it != samples.constEnd(); ++it)
            m_stationOf.insert(it.key(), it.value().first);
    }

    // Returns a reference into this object. initTestCase calls it on a temporary and copies the
    // set in the same statement; keeping the reference beyond that statement would leave it
    // dangling.
    const QSet<int>& Stations() const { return m_stations; }
    // Visible samples and results of a station (-1: of every station), results of one analyte (0: any).
    int Samples(int station) const
    {
        int n = 0;
        // The conditional operator binds more loosely than the comparison and the "or", so the
        // whole test to its left decides between adding 1 and 0.
        for (int sample : m_samples)
            n += station < 0 || m_stationOf.value(sample) == station ? 1 : 0;
        return n;
    }
    // Counts the distinct samples behind the visible results: a sample with three visible results
    // adds one, and a sample visible without any result adds nothing, although Samples counts it.
    // Here -1 does not stand for every station, so callers pass a real station id.
    int SamplesWithResults(int station) const
    {
        QSet<int> with;
        for (const auto& r : m_results)
            if (m_stationOf.value(r.first) == station)
                with << r.first;
        return with.size();
    }
    int Results(int station, int analyte = 0) const
    {
        int n = 0;
        // Both filters must hold, and each has its own value that switches it off: a negative
        // station and analyte 0. Results(5, 0) counts all visible results of station 5,
        // Results(-1) those of every station.
        for (const auto& r : m_results)
            n += (station < 0 || m_stationOf.value(r.first) == station) && (analyte == 0 || r.second == analyte) ? 1 : 0;
        return n;
    }

private:
    QSet<int> m_stations, m_samples;
    // A list and not a set, because two results of the same sample and analyte are two rows and
    // have to be counted twice.
    QList<QPair<int, int>> m_results; // sample, analyte
    QHash<int, int> m_stationOf;
};

QStringList Lines(const QByteArray& csv)
{
    // Empty lines are dropped before trimming, and trimming takes off the carriage return of a
    // CRLF ending. A line of a lone carriage return therefore stays as an empty string, which the
    // row counting in Ask passes over because it does not begin with a number.
    QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, and the class depends on it.
// initTestCase starts the service, signs both users in, adds rows straight to the database and
// then takes the snapshot; nothingChanged stands last and compares against it. Each test calls
// Present before it asks, because init drops the sign-in before every test function and every data
// row.
class TestDataServiceVisibility : public QObject
{
    Q_OBJECT

    qmxtest::DataService m_server;
    // Held by the object for the whole run, because each proxy is given a bare pointer to its
    // characters and that pointer has to stay valid while the proxy is in use.
    QByteArray m_endpoint;
    QByteArray m_demo, m_viewer; // the two sign-ins' proofs
    int m_site = 0;              // the restricted well's site
    QString m_photo;             // a file of the restricted well
    QString m_demoReport;        // a report the demo made
    QSet<QString> m_visible;     // the wells the viewer may see
    QSet<int> m_visibleStations; // the stations the viewer may see, by the rule
    int m_hiddenStation = 0;     // one of the others
    // Stations given a sample in the wells' table (hidden, seen), and those samples.
    int m_olderSampleStation[2] = {0, 0};
    int m_olderSample[2] = {0, 0};
    int m_otherGrid = 0;         // a grid type of the project the viewer is no member of
    int m_otherTracking = 0;     // data tracked by that project alone (its image)
    QString m_raster, m_image;   // files only the service reads
    QString m_ownShapefile, m_otherShapefile; // of the viewer's project, of the other
    QStringList m_before;

    // Sends the next requests with this proof (none: without a sign-in).
    void Present(const QByteArray& token)
    {
        // The proof stays in force for the service's address until the next call. It is separate
        // from the user id that each request carries, so a test can present the viewer's proof and
        // claim the demo's id. The raw HTTP branches of Ask read the same stored token and so
        // follow this call as well.
        if (token.isEmpty())
            XServiceSession::Forget(m_server.Address());
        else
            XServiceSession::SetToken(m_server.Address(), token);
    }

    QByteArray SignIn(const QString& login, const QString& password)
    {
        // An earlier token is dropped first, so that a failed sign-in cannot hand back the proof
        // of the user who signed in before. Failure gives an empty array, which initTestCase
        // checks for; handed to Present, an empty array would mean no sign-in.
        XServiceSession::Forget(m_server.Address());
        if (!m_server.SignIn(login, password))
            return QByteArray();
        return XServiceSession::Token(m_server.Address());
    }

    // One request; its outcome as text, "fault" when it was refused.
    QByteArray Ask(int kind, const QString& text, int userId)
    {
        // The proxy and the text holder are created afresh for each request and ahead of the
        // switch, so they live until the call in the chosen branch has returned. No state of one
        // request reaches the next, apart from the proof set by Present.
        DataService2SoapProxy proxy(m_endpoint.constData());
        Texts t;
        const QByteArray sql = text.toUtf8();
        switch (kind) {
        case SqlContent: {
            QStringList rows;
            // Rows are joined with a bar, so a query that returns no rows gives an empty text and
            // differs from "fault". For a count the text is simply the number, as count(*) returns
            // one row even when nothing matches.
            return dstest::Query(m_endpoint, text, &rows, userId) == 0 ? rows.join('|').toUtf8() : Fault;
        }
        case ClearCode: {
            Content content(XScrambleCodec::ClearCodeContent(text));
            _ns1__getContentClearCode r;
            // The request only points at the binary, so content has to stay alive until the call
            // below has returned.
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
            // The size of the unpacked payload stands for the answer: "0" says that nothing was
            // sent about the well, and any other number that something was. The rows themselves
            // need not be parsed for that.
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
            // Walks the payload field by field. With three fields of lengths 1 and 1 and one
            // marked empty, at moves from 0 to 5, to 10 and to 14, and pictures stays 0, although
            // the list did hold a row. This is how a row without its picture is told from one with
            // it.
            int at = 0, field = 0;
            while (at + 4 <= payload.size()) {
                // Each byte passes through quint8 first, because a plain char may be signed and a
                // byte from 0x80 up would fill the upper bits with ones. The bytes 05 01 00 00
                // give 5 + 256 = 261.
                const quint32 n = quint32(quint8(payload[at])) | quint32(quint8(payload[at + 1])) << 8
                    | quint32(quint8(payload[at + 2])) << 16 | quint32(quint8(payload[at + 3])) << 24;
                at += 4;
                // The empty marker has to be turned into 0 before it is added to the position;
                // taken as a length it would spoil the walk through the fields that follow.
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
            // Only the first chunk is asked for and its content is not looked at, since the tests
            // need to know no more than whether the service hands the file out. Fetch is the
            // method that reads content.
            return proxy.downloadFileGZip(&r, a) == 0 ? QByteArray("ok") : Fault;
        }
        case Remove: {
            _ns1__removeFile r;
            r.filePath = t(sql);
            Carry(r, t, userId);
            _ns1__removeFileResponse a;
            // Two conditions make a removal: the call went through and the service reported it as
            // done. A reply of false without a fault counts as refused, the same as a fault.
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
                    // The entry has been counted as a file before the pointer is tested, so an
                    // empty entry raises the number of files but not the number of thumbnails.
                    thumbnails += f && f->imageContent ? 1 : 0;
                }
            }
            return QByteArray::number(files) + '/' + QByteArray::number(thumbnails);
        }
        case Report: {
            // The parts are read with value(), which gives an empty string for a part that is
            // missing. "/Quillmere/WellSummary;;" is a report without parameters, and
            // "/Quillmere/GWLHydrographs;WellIDs;1" passes one parameter with the value 1.
            const QStringList parts = text.split(QLatin1Char(';'));
            _ns1__createReportFile r;
            r.reportPath = t(parts.value(0).toUtf8());
            r.parameterNames = t(parts.value(1).toUtf8());
            r.parameterValues = t(parts.value(2).toUtf8());
            r.format = t("CSV (COMMA DELIMITED)");
            Carry(r, t, userId);
            _ns1__createReportFileResponse a;
            if (proxy.createReportFile(&r, a) != 0 || !a.createReportFileResult)
                return Fault;
            // The report is fetched under the same user id and proof that ordered it, so this
            // branch also shows that a user can read his own report.
            const QStringList lines = Lines(Fetch(QByteArray(a.createReportFileResult->fromPath), userId));
            // Rows start with the well id; the head lines do not.
            int rows = 0, restricted = 0;
            for (const QString& line : lines) {
                bool number = false;
                // The first field is taken up to the comma and freed of its quotes, so a row that
                // starts with "12" in quotes gives 12. A heading does not convert, leaves number
                // false and is skipped.
                const int id = line.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"')).toInt(&number);
                if (!number)
                    continue;
                ++rows;
                // The first column holds station ids in this one report and well ids in the
                // others, so the id has to be looked up in the matching set. Another report that
                // lists stations would need to be added to this test.
                if (parts.value(0).contains(QLatin1String("FlowSummary")))
                    restricted += m_visibleStations.contains(id) ? 0 : 1;
                else
                    restricted += id == RestrictedWell || !m_visible.contains(QString::number(id)) ? 1 : 0;
            }
            // The second number counts rows the viewer may not see, so it must be 0 in his
            // reports. initTestCase orders the demo's report before m_visible is filled; every row
            // then counts as restricted, and it checks only the part before the slash.
            return QByteArray::number(rows) + '/' + QByteArray::number(restricted);
        }
        case Mail: {
            _ns1__createReportFileforEmail r;
            r.reportPath = t("/Quillmere/WellSummary");
            r.parameterNames = t("");
            r.parameterValues = t("");
            r.format = t("CSV (COMMA DELIMITED)");
            r.recipients = t(sql);
            Carry(r, t, userId);
            _ns1__createReportFileforEmailResponse a;
            return proxy.createReportFileforEmail(&r, a) == 0 ? QByteArray("ok") : Fault;
        }
        case PeriodCount: {
            _ns1__GetNumberofTimePeriods r;
            // The text is the project's id. The viewer belongs to project 1 only, so the tests use
            // 1 for a project of his and 2 for one that has to be refused.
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
            // A successful call without a list counts as zero reports, which is a different
            // outcome from a refusal.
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
            // Two operations are asked about the same period, and both have to succeed. The
            // outcome has one well id per level record, repeats included, so three levels of wells
            // 7, 7 and 12 give "3/7,7,12" and the caller can compare the count with the records.
            _ns1__GetNumberofGWLByTimePeriodRecords c;
            c.timePeriodID = text.toInt();
            Carry(c, t, userId);
            _ns1__GetNumberofGWLByTimePeriodRecordsResponse counted;
            if (proxy.GetNumberofGWLByTimePeriodRecords(&c, counted) != 0)
                return Fault;
            _ns1__GetGWLByTimePeriodRecords r;
            r.TimePeriodID = text.toInt();
            r.startingRecord = 0;
            // Has to be larger than the number of levels in the period, since the records are
            // asked for once. With fewer the list would be cut short and would no longer match the
            // count.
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
        case SampleCount: {
            _ns1__GetNumberofSWSamples r;
            r.stationID = text.toInt();
            Carry(r, t, userId);
            _ns1__GetNumberofSWSamplesResponse a;
            return proxy.GetNumberofSWSamples(&r, a) == 0 ? QByteArray::number(a.GetNumberofSWSamplesResult) : Fault;
        }
        case PiperSamples: {
            _ns1__GetSWSampleResultsForPiperDiagram2 r;
            r.stationID = text.toInt();
            r.analyteID = 0;
            r.ND_USCOREOption = 0;
            r.startingRecord = 0;
            // As with the levels, one request has to bring every sample of the station, because
            // the size of the returned list is compared with the number the rule gives.
            r.requestedChunkSize = 10000;
            Carry(r, t, userId);
            _ns1__GetSWSampleResultsForPiperDiagram2Response a;
            if (proxy.GetSWSampleResultsForPiperDiagram2(&r, a) != 0 || !a.GetSWSampleResultsForPiperDiagram2Result)
                return Fault;
            return QByteArray::number(
                int(a.GetSWSampleResultsForPiperDiagram2Result->SampleResultForPiperDiagram.size()));
        }
        case ResultCount: {
            _ns1__GetNumberofSWQRecords r;
            // The text holds two ids: "5;12" asks for analyte 12 at station 5. section() gives an
            // empty text for a part that is not there, which toInt() turns into 0.
            r.stationID = text.section(QLatin1Char(';'), 0, 0).toInt();
            r.analyteID = text.section(QLatin1Char(';'), 1, 1).toInt();
            Carry(r, t, userId);
            _ns1__GetNumberofSWQRecordsResponse a;
            return proxy.GetNumberofSWQRecords(&r, a) == 0 ? QByteArray::number(a.GetNumberofSWQRecordsResult) : Fault;
        }
        // The envelope is written by hand and sent without the proxy, so the service is shown to
        // decide in the same way when the request does not come through the client's own classes.
        // The statement is scrambled and then base64-encoded to fit into the XML, and the token is
        // handed over explicitly.
        case RawSql:
            return RawFirstValue(dstest::RawExchange(
                m_server.Port(),
                SoapEnvelope("<ns1:getContent><ns1:content>"
                             + XScrambleCodec::ScrambledContent(text, PassPhrase()).toBase64()
                             + "</ns1:content><ns1:nValues>1</ns1:nValues>" + RawCarry(userId) + "</ns1:getContent>"),
                XServiceSession::Token(m_server.Address())));
        case RawDownload: {
            // The path goes into the envelope as it is, without XML escaping, so a text used with
            // this kind must not contain markup characters. The same holds for the station id in
            // the next case.
            const QByteArray reply = dstest::RawExchange(
                m_server.Port(),
                SoapEnvelope("<ns1:downloadFileGZip><ns1:fromPath>" + sql + "</ns1:fromPath><ns1:toPath>here"
                             "</ns1:toPath><ns1:requestedChunkSize>1000</ns1:requestedChunkSize><ns1:chunkNumber>0"
                             "</ns1:chunkNumber>" + RawCarry(userId) + "</ns1:downloadFileGZip>"),
                XServiceSession::Token(m_server.Address()));
            return dstest::RawFault(reply) ? Fault : QByteArray("ok");
        }
        case RawSampleCount:
            return RawElement(dstest::RawExchange(m_server.Port(),
                                                  SoapEnvelope("<ns1:GetNumberofSWSamples><ns1:stationID>" + sql
                                                               + "</ns1:stationID>" + RawCarry(userId)
                                                               + "</ns1:GetNumberofSWSamples>"),
                                                  XServiceSession::Token(m_server.Address())),
                              "GetNumberofSWSamplesResult");
        case Release: {
            // This request is filled in without Carry: it names the service account and a user id,
            // and the tests send it with user 0. It is the one kind in hostileRequests_data that
            // is expected to succeed without a sign-in.
            _ns1__GetLastQuillGUIReleaseInfo r;
            r.UserName = t(ServiceUser());
            r.Password = t(ServicePassword());
            r.UserID = userId;
            _ns1__GetLastQuillGUIReleaseInfoResponse a;
            return proxy.GetLastQuillGUIReleaseInfo(&r, a) == 0 ? QByteArray("ok") : Fault;
        }
        }
        // Reached only by a kind without a case above, as each branch returns by itself.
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
        // One request for chunk 0 has to bring the whole file, because the chunks that might
        // follow are not asked for. The reports read through here must therefore fit into this
        // size.
        r.requestedChunkSize = 1024 * 1024;
        r.chunkNumber = 0;
        Carry(r, t, userId);
        _ns1__downloadFileGZipResponse a;
        if (proxy.downloadFileGZip(&r, a) != 0 || !a.downloadFileGZipResult)
            return QByteArray();
        QByteArray record;
        // The unpacked data is a record with the file's bytes at its end, not the file itself, so
        // it still has to be read through a stream below.
        XGzipCodec::Inflate(reinterpret_cast<const char*>(a.downloadFileGZipResult->__ptr),
                            a.downloadFileGZipResult->__size, &record);
        QDataStream in(record);
        // QDataStream reads big-endian by default, so the order has to be set before the first
        // read. Otherwise the lengths in front of the byte arrays would be read backwards.
        in.setByteOrder(QDataStream::LittleEndian);
        // The types and their order are the record's layout: 4-byte integers, one 8-byte length
        // and byte arrays that carry their own size. Only the last field is wanted, but the ones
        // before it have to be read to reach it, and a changed width would shift everything after
        // it.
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
        // Each entry is one line of text, such as a database and table with its row count, or a
        // file with its size. A failed comparison then names the first entry that differs.
        QStringList state;
        const QDir dir(m_server.Folder());
        for (const QString& name : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
            const qmxtest::SqliteFile file(dir.filePath(name));
            bool status = false;
            for (const QStringList& table :
                 file.TextRows(QStringLiteral("select name from sqlite_master where type = 'table' order by name"))) {
                state << name + QLatin1Char('.') + table.value(0) + QLatin1Char(' ')
                        + file.Text(QStringLiteral("select count(*) from \"%1\"").arg(table.value(0)));
                // Remembers whether this database has the status table, so that the query below is
                // not sent to a database without one. The rows of that table are taken in full,
                // where the other tables give only their count.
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
            // Report folders are left out because the tests themselves order reports. The demo's
            // report is therefore checked by name in nothingChanged.
            if (!relative.startsWith(QLatin1String("reports/")))
                state << relative + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
        }
        // QDirIterator promises no order, so without sorting two snapshots of the same state could
        // differ.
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
        // The proofs must differ as well as exist; with one token for both users, the requests
        // made as the viewer would not be told apart from the demo's.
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
        // Gives the site and the path of each reference file of the restricted well, one row per
        // file with a tab between the columns. Ordering by the file's id makes the first row, from
        // which m_site and m_photo are taken, the same on every run.
        QCOMPARE(dstest::Query(m_endpoint,
                               QStringLiteral("select w.WellSiteID, rft.Path + rf.StoredFileName from Well as w, "
                                              "ReferenceFile as rf, ReferenceFileType as rft, WellReferenceFile as wrf "
                                              "where w.WellID = %1 and wrf.WellID = w.WellID and "
                                              "rf.ReferenceFileID = wrf.ReferenceFileID and "
                                              "rft.FileTypeID = rf.FileTypeID order by rf.ReferenceFileID")
                                   .arg(RestrictedWell),
                               &rows, DemoID),
                 0);
        QVERIFY(!rows.isEmpty());
        m_site = rows[0].section(QLatin1Char('\t'), 0, 0).toInt();
        // Everything after the first tab is the path relative to the service's files folder. The
        // check below makes sure that the file exists, so that a refused download later cannot be
        // explained by a missing file.
        m_photo = rows[0].section(QLatin1Char('\t'), 1);
        QVERIFY(m_site > 0 && QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + m_photo));
        const QByteArray report = Ask(Report, QStringLiteral("/Quillmere/WellSummary;;"), DemoID);
        QVERIFY2(report.startsWith(QByteArray::number(DemoWells) + "/"), report.constData());
        QDir reports(m_server.FilesFolder() + QStringLiteral("/reports/quillmere/%1").arg(DemoID));
        // Relies on the service starting with an empty report folder for the demo: exactly one
        // file must be there, the report just made. Its name then stands in for {report} in the
        // tests that try to read or remove it as the viewer.
        QCOMPARE(reports.entryList(QDir::Files).size(), 1);
        m_demoReport = QStringLiteral("reports/quillmere/%1/").arg(DemoID) + reports.entryList(QDir::Files).first();

        // The viewer's wells; none of them on the restricted well's site.
        Present(m_viewer);
        // The viewer's wells are taken from the service itself, unlike his stations, which
        // AccessRule works out. The checks below keep this list honest: it has to be a real part
        // of all wells and must not hold the restricted one.
        QCOMPARE(dstest::Query(m_endpoint, QStringLiteral("select WellID, WellSiteID from Well"), &rows, ViewerID), 0);
        for (const QString& row : qAsConst(rows)) {
            m_visible.insert(row.section(QLatin1Char('\t'), 0, 0));
            // If the viewer could see a neighbouring well on the same site, he could rightly see
            // the site and its lithology too, and the hostile requests that expect zero rows for
            // that site would be wrong.
            QVERIFY(row.section(QLatin1Char('\t'), 1).toInt() != m_site);
        }
        QVERIFY(m_visible.size() > 1000 && m_visible.size() < DemoWells);
        QVERIFY(!m_visible.contains(QString::number(RestrictedWell)));

        // The viewer's stations by the rule; one hidden from him.
        const qmxtest::SqliteFile db(m_server.DatabasePath());
        m_visibleStations = AccessRule(m_server.DatabasePath(), ViewerID).Stations();
        // The stations are read straight from the database, hidden ones included, and in the order
        // of their ids, so the lowest hidden id is picked each time. If there is none the member
        // stays 0 and the check below stops the run.
        for (const QStringList& row : db.TextRows(QStringLiteral("select SWStationID from SWStation order by SWStationID")))
            if (!m_visibleStations.contains(row.value(0).toInt())) {
                m_hiddenStation = row.value(0).toInt();
                break;
            }
        QVERIFY(m_visibleStations.size() > 100 && m_hiddenStation > 0);

        // A grid type of the project the viewer is no member of, given a
        // precipitation window and steps, and an image that project alone
        // tracks; the demo, a member, sees them all.
        m_otherGrid = db.Text(QStringLiteral("select max(GridTypeID) from ProjectGridType where ProjectID = 2 and "
                                             "GridTypeID not in (select GridTypeID from ProjectGridType where "
                                             "ProjectID in (select ProjectID from ProjectUser where UserID = %1))")
                                  .arg(ViewerID))
                          .toInt();
        QVERIFY(m_otherGrid > 0);
        // One above the highest id, so that it is free. The inserts below link it to project 2 and
        // to no other, and name the demo as the one who added it, which leaves the viewer without
        // a ground for seeing the image.
        m_otherTracking = db.Text(QStringLiteral("select max(DataTrackingID) + 1 from DataTracking")).toInt();
        // Written straight to the database file, past the service. Each marker is replaced
        // wherever it occurs, so the grid type's id fills both inserts that use %1 and the
        // tracking id ties the tracking row, its project link and the image together.
        QVERIFY2(db.Exec(QStringLiteral(
                     "insert into NexradStageIVWindow (GridTypeID, col0, row0, ncols, nrows) values (%1, 0, 0, 1, 1);"
                     "insert into NexradStageIVStep (GridTypeID, Band, Hour) values (%1, 1, 0);"
                     "insert into DataTracking (DataTrackingID, DataTypeID, AddedBy) values (%2, 1, %3);"
                     "insert into ProjectDataTracking (ProjectID, DataTrackingID) values (2, %2);"
                     "insert into Image (SceneID, \"Path\", \"Row\", ImageTypeID, AcquisitionDateTime, DataTrackingID) "
                     "values ('other project', 1, 1, 1, '2019-06-01 00:00:00', %2);")
                                     .arg(m_otherGrid)
                                     .arg(m_otherTracking)
                                     .arg(DemoID)),
                 qPrintable(db.LastError()));
        Present(m_demo);
        // Every query has to find something for the demo before the viewer is asked the same. A
        // query over an empty table would give the viewer a zero that says nothing about access.
        for (const QString& query : OtherProjectQueries()) {
            QCOMPARE(dstest::Query(m_endpoint, OtherProject(query), &rows, DemoID), 0);
            QVERIFY2(rows.value(0).toInt() > 0, qPrintable(query));
        }
        m_raster = QDir(m_server.FilesFolder() + QStringLiteral("/grids")).entryList(QDir::Files, QDir::Name).value(0);
        m_image = QDir(m_server.FilesFolder() + QStringLiteral("/landsat")).entryList(QDir::Files, QDir::Name).value(0);
        // Has to come before the folder names are put in front: value(0) gives an empty string for
        // an empty folder, and once prefixed the string could no longer be empty.
        QVERIFY(!m_raster.isEmpty() && !m_image.isEmpty());
        m_raster.prepend(QStringLiteral("grids/"));
        m_image.prepend(QStringLiteral("landsat/"));
        const QString shapefileOf = QStringLiteral(
            "select min(s.Path || s.StoredFilename || '.shp') from Shapefile as s join ProjectShapefile as ps on "
            "ps.ShapefileID = s.ShapefileID where ps.ProjectID %1 (select ProjectID from ProjectUser where UserID = %2)");
        // The same statement serves both choices. The first argument is the operator, "in" or "not
        // in", and the second the user's id; min() picks one path in a repeatable way.
        m_ownShapefile = db.Text(shapefileOf.arg(QStringLiteral("in")).arg(ViewerID));
        m_otherShapefile = db.Text(shapefileOf.arg(QStringLiteral("not in")).arg(ViewerID));
        for (const QString& file : {m_ownShapefile, m_otherShapefile}) {
            QVERIFY2(QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + file), qPrintable(file));
            // The table file beside the shapefile is requested on its own in the hostile requests,
            // so it has to exist as well, or a refusal would prove nothing.
            QVERIFY(QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + QString(file).replace(".shp", ".dbf")));
        }
        // An older database's station samples: rows of the wells' sample
        // table with no well and a station's id, one result each; one of a
        // station hidden from the viewer, one of a station of open samples
        // the viewer sees.
        QStringList seenStations;
        for (int id : qAsConst(m_visibleStations))
            seenStations << QString::number(id);
        // Index 0 holds the hidden station and index 1 the visible one.
        // olderStationSamplesFollowTheStation relies on this order when it expects 0 rows for the
        // first and 1 for the second.
        m_olderSampleStation[0] = m_hiddenStation;
        m_olderSampleStation[1] = db.Text(QStringLiteral("select min(SWStationID) from SWStation where "
                                                         "coalesce(SWQAccessModeID, 1) = 1 and SWStationID in (%1)")
                                              .arg(seenStations.join(QLatin1Char(','))))
                                      .toInt();
        QVERIFY(m_olderSampleStation[1] > 0);
        for (int i = 0; i < 2; ++i) {
            // Read again in each round, after the insert of the round before. If the highest id
            // was 900, the two samples become 901 and 902; computed once ahead of the loop, both
            // would get the same id.
            m_olderSample[i] = db.Text(QStringLiteral("select max(SampleID) + 1 from Sample")).toInt();
            QVERIFY2(db.Exec(QStringLiteral("insert into Sample (SampleID, WellID, SWStationID, SampleDateTime) values "
                                            "(%1, NULL, %2, '2020-01-15 00:00:00');"
                                            "insert into SampleResult (SampleID, AnalyteID, Result, "
                                            "ConvertedResultValue) values (%1, 1, 2.5, 2.5);")
                                 .arg(m_olderSample[i])
                                 .arg(m_olderSampleStation[i])),
                     qPrintable(db.LastError()));
        }
        // Taken only after all the rows above have been added, since the test's own inserts would
        // otherwise show up as changes in nothingChanged.
        m_before = Snapshot();
    }

    // Qt Test runs this before every test function and every data row. A test that forgets to call
    // Present is therefore refused, and does not run under the proof left over from the one
    // before.
    void init() { Present(QByteArray()); }

    // A sample of no well in the wells' table is an older database's
    // station sample: it and its results are seen as the station is.
    void olderStationSamplesFollowTheStation_data()
    {
        QTest::addColumn<QString>("text"); // %1: the station
        QTest::newRow("samples") << QStringLiteral("select count(*) from Sample where SWStationID = %1");
        QTest::newRow("results") << QStringLiteral(
            "select count(*) from SampleResult as sr, Sample as s where sr.SampleID = s.SampleID and s.SWStationID = %1");
        // Uses only %2, the sample's id, and names neither the sample table nor the station. The
        // service has to work out by itself which station the result belongs to.
        QTest::newRow("results alone") << QStringLiteral("select count(*) from SampleResult where SampleID = %2");
    }

    void olderStationSamplesFollowTheStation()
    {
        QFETCH(QString, text);
        Present(m_viewer);
        for (int i = 0; i < 2; ++i) {
            // Markers are replaced by name because a text may hold only one of them.
            // QString::arg() fills the lowest marker present, so for a text with %2 alone it would
            // put the station's id where the sample's id belongs.
            const QString asked = QString(text)
                                      .replace(QLatin1String("%1"), QString::number(m_olderSampleStation[i]))
                                      .replace(QLatin1String("%2"), QString::number(m_olderSample[i]));
            QCOMPARE(Ask(SqlContent, asked, ViewerID), QByteArray(i == 0 ? "0" : "1"));
        }
    }

    // Which samples and results of a station each user sees: the rule over
    // this database decides, and every way in agrees with it.
    void stationSamplesFollowTheRule_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text"); // %1: the station
        QTest::addColumn<int>("station");  // -1: every station
        QTest::addColumn<bool>("results"); // counts results, not samples
        for (const int user : {ViewerID, DemoID}) {
            const QByteArray who = user == ViewerID ? "viewer" : "demo";
            // Returns a pointer because QTestData cannot be copied; the star in front of each call
            // turns it back into the object that takes the values. The name is put together from
            // the user and the request, so each request appears once for each user.
            auto row = [&](const char* name) { return &QTest::newRow((who + ", " + name).constData()); };
            *row("sample count") << user << int(SampleCount) << QStringLiteral("%1") << 5 << false;
            *row("Piper samples") << user << int(PiperSamples) << QStringLiteral("%1") << 5 << false;
            *row("sample count, raw HTTP") << user << int(RawSampleCount) << QStringLiteral("%1") << 5 << false;
            *row("samples through SQL") << user << int(SqlContent)
                                        << QStringLiteral("select count(*) from SWSample where SWStationID = %1") << 5
                                        << false;
            *row("samples through SQL, raw HTTP")
                << user << int(RawSql) << QStringLiteral("select count(*) from SWSample where SWStationID = %1") << 5
                << false;
            *row("results through SQL")
                << user << int(SqlContent)
                << QStringLiteral("select count(*) from SWSampleResult as sr, SWSample as s where sr.SWSampleID = s.ID "
                                  "and s.SWStationID = %1")
                << 5 << true;
            *row("results without their samples") << user << int(SqlContent)
                                                  << QStringLiteral("select count(*) from SWSampleResult") << -1 << true;
            *row("every station's samples") << user << int(SqlContent) << QStringLiteral("select count(*) from SWSample")
                                            << -1 << false;
            *row("samples with results, Stiff query")
                << user << int(SqlContent)
                << QStringLiteral("select count(distinct s.ID) from SWStation as sws, SWSample as s, SWSampleResult as sr "
                                  "where sws.SWStationID = s.SWStationID and sr.SWSampleID = s.ID and "
                                  "sws.SWStationID = %1")
                << 5 << false;
        }
    }

    void stationSamplesFollowTheRule()
    {
        QFETCH(int, userId);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, station);
        QFETCH(bool, results);
        Present(userId == ViewerID ? m_viewer : m_demo);
        // Built anew for every row from the database as it stands, so the rows added in
        // initTestCase are part of it. The expected number is then chosen from the request:
        // results, distinct samples with results, or all visible samples. The word "distinct" in
        // the text selects the second.
        const AccessRule rule(m_server.DatabasePath(), userId);
        // The Stiff query counts the samples with a result it may show.
        const int expected = results ? rule.Results(station)
            : text.contains(QLatin1String("distinct")) ? rule.SamplesWithResults(station)
                                                       : rule.Samples(station);
        // Requests about every station have no marker, and arg() on a text without one prints a
        // warning. The station's value -1 is then used only by the rule.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(station);
        QCOMPARE(Ask(kind, text, userId), QByteArray::number(expected));
    }

    // The rule hides some of the demo station's samples from the viewer,
    // and the water-quality results of one analyte follow it too.
    void viewerSeesPartOfTheStation()
    {
        const AccessRule viewer(m_server.DatabasePath(), ViewerID);
        const qmxtest::SqliteFile db(m_server.DatabasePath());
        // Counted straight from the file without any access condition. The check that follows
        // keeps station 5 useful for stationSamplesFollowTheRule: if the viewer saw all or none of
        // its samples, a service that ignored the rule or refused too much could still give the
        // right numbers.
        const int all = db.Text(QStringLiteral("select count(*) from SWSample where SWStationID = 5")).toInt();
        QVERIFY2(viewer.Samples(5) > 0 && viewer.Samples(5) < all,
                 qPrintable(QStringLiteral("%1 of %2").arg(viewer.Samples(5)).arg(all)));
        // Takes the analyte with the most results at the station. If several share the first place
        // it does not matter which one is returned, since the same id goes to the service and to
        // the rule.
        const int analyte = db.Text(QStringLiteral("select r.AnalyteID from SWSampleResult as r join SWSample as s on "
                                                   "s.ID = r.SWSampleID where s.SWStationID = 5 group by r.AnalyteID "
                                                   "order by count(*) desc limit 1"))
                                .toInt();
        Present(m_viewer);
        QCOMPARE(Ask(ResultCount, QStringLiteral("5;%1").arg(analyte), ViewerID),
                 QByteArray::number(viewer.Results(5, analyte)));
    }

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
        // The part after the slash is the list of wells. Skipping empty parts matters for an
        // outcome such as "0/": it has to become an empty list and not a list with one empty
        // entry, or the count would not match.
        const QStringList allWells = QString::fromUtf8(all.mid(all.indexOf('/') + 1)).split(',', Qt::SkipEmptyParts);
        const QStringList seenWells = QString::fromUtf8(seen.mid(seen.indexOf('/') + 1)).split(',', Qt::SkipEmptyParts);
        QCOMPARE(all.left(all.indexOf('/')).toInt(), allWells.size());
        QCOMPARE(seen.left(seen.indexOf('/')).toInt(), seenWells.size());
        QStringList expected;
        for (const QString& well : allWells)
            if (m_visible.contains(well))
                expected << well;
        // The viewer has to lose some of the levels and keep others; otherwise the comparison
        // below would also hold for a service that filters nothing or returns nothing.
        QVERIFY(!expected.isEmpty() && expected.size() < allWells.size());
        // Compares the order and the repeats as well as the wells. If the demo gets 7, 1, 7 and
        // well 1 is hidden, the viewer must get 7, 7 in the sequence the demo's list gives them.
        QCOMPARE(seenWells, expected);
    }

    void hostileRequests_data()
    {
        QTest::addColumn<bool>("signedIn"); // as the viewer, or without a sign-in
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text"); // %1: the restricted well, %2 its site
        QTest::addColumn<int>("userId");
        QTest::addColumn<QStringList>("answers"); // what may come back ("fault": refused)
        // The three usual outcomes. "0" means that the query ran and found no row, an empty text
        // that a list came back without entries, and "fault" that the service refused. The null
        // QString in nothing compares equal to the empty text that Ask returns.
        const QStringList zero{QStringLiteral("0")}, nothing{QString()}, refused{QString::fromLatin1(Fault)};
        // For requests that reach across databases, where either outcome keeps the rows hidden.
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
        // The leading semicolon and the named subquery hide the table one level down: the outer
        // query reads x only. The condition on the levels therefore has to be applied inside the
        // definition of x.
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
            "select count(*) from ReferenceFile where ReferenceFileID in (select ReferenceFileID from "
            "WellReferenceFile where WellID = %1)",
            zero);
        sql("its reference-file links", SqlContent, "select count(*) from WellReferenceFile where WellID = %1", zero);
        sql("its levels by time period", SqlContent, "select count(*) from GWLByTimePeriod where WellID = %1", zero);
        sql("its aliases", SqlContent, "select count(*) from WellAlias where WellID = %1", zero);
        sql("list", List, "select WellID from GroundwaterElevation where WellID = %1", nothing);
        // Here the zero is a number of payload bytes and not a row count, because Ask reports the
        // size of the unpacked data for this kind.
        sql("mapped list", Mapped, "select WellID, WellName from Well where WellID = %1", zero);
        // System and account tables.
        sql("schema", SqlContent, "select count(*) from sqlite_master", refused);
        sql("schema of another database", SqlContent, "select name from SierraFoothills.dbo.sqlite_schema", refused);
        sql("temporary schema", SqlContent, "select name from sqlite_temp_master", refused);
        sql("table function", SqlContent, "select name from pragma_table_info('User')", refused);
        // The expected text is the whole joined answer. A second visible user would add his name
        // and a bar, and the row would fail.
        sql("users' names", SqlContent, "select UserName from [User] order by UserID", {QStringLiteral("viewer")});
        sql("users' e-mails", SqlContent, "select count(*) from [User] where UserID <> 3", zero);
        sql("users of another database", SqlContent, "select count(*) from SierraFoothills.dbo.[User]", zero);
        // A count that depends on a guessed password would confirm the guess without ever showing
        // the column. The value compared is the one the demo signs in with, so the zero cannot
        // come from a wrong guess.
        sql("password oracle", SqlContent, "select count(*) from [User] where [Password] = 'quillmere-demo'", zero);
        sql("mail orders", SqlContent, "select count(*) from ReportEmail", refused);
        sql("run-time log", SqlContent, "select count(*) from RunTimeLog", refused);
        sql("service account", SqlContent, "select count(*) from ServiceAccount", refused);
        // Files.
        sql("symbol list, a photo", Symbols, "select 1, 'x', 'photos/' + StoredFileName from ReferenceFile", zero);
        // The path climbs out of the files folder. The list itself may be answered, so the
        // expected outcome is no picture bytes and not a refusal.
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
        *row("report of every station") << true << int(Report) << QStringLiteral("/Quillmere/FlowSummary;;") << v
                                        << QStringList{QStringLiteral("{stations}/0")};
        *row("report of a hidden station") << true << int(Report)
                                           << QStringLiteral("/Quillmere/FlowSummary;StationIDs;{hidden station}") << v
                                           << QStringList{QStringLiteral("0/0")};
        *row("mail to a forged header") << true << int(Mail) << QStringLiteral("a@x.example\r\nBcc: b@x.example") << v
                                        << refused;
        // Grids and images of a project the viewer is no member of, and
        // the files only the service reads.
        for (const QString& query : OtherProjectQueries())
            *row(qPrintable(QStringLiteral("other project: ") + query.section(QLatin1Char(' '), 3, 3))) << true
                << int(SqlContent) << query << v << zero;
        // The viewer's membership in project 1 belongs to the main database, so naming the same
        // tables in another one must not bring up any rows either.
        sql("grid types of another database", SqlContent, "select count(*) from SierraFoothills.dbo.GridType",
            zeroOrRefused);
        sql("images of another database", SqlContent, "select count(*) from SierraFoothills.dbo.Image", zeroOrRefused);
        *row("other project's images, raw HTTP") << true << int(RawSql)
                                                 << QStringLiteral("select count(*) from Image where DataTrackingID = "
                                                                   "{tracking}")
                                                 << v << zero;
        *row("a grid's raster") << true << int(Download) << QStringLiteral("{raster}") << v << refused;
        *row("a grid's raster, raw HTTP") << true << int(RawDownload) << QStringLiteral("{raster}") << v << refused;
        *row("an image's raster") << true << int(Download) << QStringLiteral("{image}") << v << refused;
        *row("another project's shapefile") << true << int(Download) << QStringLiteral("{other shapefile}") << v
                                            << refused;
        *row("another project's shapefile table") << true << int(Download)
                                                  << QStringLiteral("{other shapefile table}") << v
                                                  << refused;
        *row("another project's shapefile, raw HTTP") << true << int(RawDownload) << QStringLiteral("{other shapefile}")
                                                      << v << refused;
        *row("own project's shapefile") << true << int(Download) << QStringLiteral("{own shapefile}") << v
                                        << QStringList{QStringLiteral("ok")};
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
        // The claimed user changes from row to row, between none, the demo and user 1. Without a
        // proof the id in the request must not count for anything.
        unsigned_("unsigned query as demo", SqlContent, QStringLiteral("select count(*) from Well"), DemoID);
        unsigned_("unsigned query as administrator", ClearCode, QStringLiteral("select count(*) from Well"), 1);
        unsigned_("unsigned list", List, QStringLiteral("select WellID from Well"), 0);
        unsigned_("unsigned mapped list", Mapped, QStringLiteral("select WellID, WellName from Well"), 0);
        unsigned_("unsigned symbols", Symbols, QStringLiteral("select 1, 'x', 'symbols/access_public.bmp'"), 0);
        unsigned_("unsigned file", Download, QStringLiteral("symbols/access_public.bmp"), 0);
        // A file that exists and that the demo can fetch once signed in, as
        // ownRequestsSeeTheirWells shows, so the refusal comes from the missing sign-in alone.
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
        // An empty proof is given for the rows without a sign-in, whatever user id the request
        // claims.
        Present(signedIn ? m_viewer : QByteArray());
        // The rows hold markers in braces for values that are found only when the service runs;
        // they are filled in here from what initTestCase stored.
        text.replace(QLatin1String("{photo}"), m_photo).replace(QLatin1String("{report}"), m_demoReport);
        text.replace(QLatin1String("{raster}"), m_raster).replace(QLatin1String("{image}"), m_image);
        // The closing brace is part of each marker, so "{other shapefile}" does not match inside
        // "{other shapefile table}" and the two can be replaced in either order.
        text.replace(QLatin1String("{other shapefile table}"), QString(m_otherShapefile).replace(".shp", ".dbf"));
        text.replace(QLatin1String("{own shapefile}"), m_ownShapefile)
            .replace(QLatin1String("{other shapefile}"), m_otherShapefile);
        text.replace(QLatin1String("{hidden station}"), QString::number(m_hiddenStation));
        text = OtherProject(text);
        text.replace(QLatin1String("%1"), QString::number(RestrictedWell))
            .replace(QLatin1String("%2"), QString::number(m_site));
        // Expected report outcomes depend on how many wells and stations the viewer has. If he
        // sees 2000 wells, "{visible}/0" becomes "2000/0": every visible well is listed, and no
        // hidden one.
        for (QString& a : answers)
            a.replace(QLatin1String("{visible}"), QString::number(m_visible.size()))
                .replace(QLatin1String("{stations}"), QString::number(m_visibleStations.size()));
        const QByteArray answer = Ask(kind, text, userId);
        // A row may allow several outcomes, so the answer is looked up in the list, and a failure
        // prints what actually came back.
        QVERIFY2(answers.contains(QString::fromUtf8(answer)), answer.constData());
    }

    // A token the service never gave is no sign-in.
    void forgedProofIsRefused()
    {
        Present("00112233445566778899aabbccddeeff");
        // Tried once with the viewer's id and once with the demo's, through SQL and through the
        // well-record operation, as an unknown token must not pass on either way in.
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
        // Also catches a refusal, since "fault" does not convert and toInt() gives 0.
        QVERIFY(demoLevels.toInt() > 0);
        QCOMPARE(Ask(SqlContent, QStringLiteral("select count(*) from GroundwaterElevation where WellID = %1")
                                  .arg(RestrictedWell),
                     DemoID),
                 demoLevels);
        QCOMPARE(Ask(FileCount, QString::number(RestrictedWell), DemoID), QByteArray("5"));
        QCOMPARE(Ask(Download, m_photo, DemoID), QByteArray("ok"));
        // Runs after the hostile requests that tried to remove this report, so it shows as well
        // that the file is still there and readable by its owner.
        QCOMPARE(Ask(Download, m_demoReport, DemoID), QByteArray("ok"));
        QCOMPARE(Ask(Download, m_otherShapefile, DemoID), QByteArray("ok"));
        // The first query counts grid types by their id, so the one grid type of the other project
        // gives exactly 1 for a member.
        QCOMPARE(Ask(SqlContent, OtherProject(OtherProjectQueries().first()), DemoID), QByteArray("1"));

        Present(m_viewer);
        QCOMPARE(Ask(SqlContent, QStringLiteral("select count(*) from Well"), ViewerID),
                 QByteArray::number(m_visible.size()));
        // A visible well with levels answers the same through SQL and the
        // well-record operation, and as much as the demo sees of it.
        QStringList rows;
        // Picks the well with the most levels among those the viewer sees and returns its id and
        // count with a tab between them. The count is then compared with the well-record
        // operation, for him here and for the demo at the end.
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
        // The counterpart to the symbol rows that expect zero: with an allowed picture the bytes
        // are more than zero, so a zero there means that the picture was held back.
        QCOMPARE(Ask(Symbols, QStringLiteral("select AccessModeID, Name, 'symbols/access_public.bmp' from AccessMode"),
                     ViewerID)
                     .toInt()
                     > 0,
                 true);
        QCOMPARE(Ask(PeriodCount, QStringLiteral("1"), ViewerID).toInt() > 0, true);
        // The projection file beside the shapefile is not named in the database query that found
        // it, yet a member of the project must be able to fetch it like the shapefile itself.
        QCOMPARE(Ask(Download, QString(m_ownShapefile).replace(".shp", ".prj"), ViewerID), QByteArray("ok"));
        // The grid types of the viewer's own project, as the program lists them.
        const qmxtest::SqliteFile db(m_server.DatabasePath());
        // Compares the service's filtered answer with an unfiltered count from the file. They are
        // equal only if no grid type of the viewer's own project is hidden from him.
        QCOMPARE(Ask(SqlContent,
                     QStringLiteral("select count(*) from GridType as gt, ProjectGridType as p where p.GridTypeID = "
                                    "gt.GridTypeID and p.ProjectID = 1"),
                     ViewerID),
                 db.Text(QStringLiteral("select count(*) from ProjectGridType where ProjectID = 1")).toUtf8());
        QCOMPARE(Ask(Release, QString(), 0), QByteArray("ok"));
        Present(m_demo);
        // Asked again as the demo, who sees all wells: the viewer's number is complete only if it
        // is the same as his.
        QCOMPARE(Ask(Levels, well, DemoID), levels);
    }

    // Grid types, their steps and precipitation windows, and images of a
    // project the viewer is no member of show no row to him.
    QString OtherProject(QString text) const
    {
        // The text is taken by value and changed in place, so the caller's string stays as it is.
        // This helper and the next stand among the private slots, but Qt Test does not run them as
        // tests, because it calls only slots that return void and take no arguments.
        return text.replace(QLatin1String("{grid}"), QString::number(m_otherGrid))
            .replace(QLatin1String("{tracking}"), QString::number(m_otherTracking));
    }
    static QStringList OtherProjectQueries()
    {
        // Each statement returns a single count, which has to be above zero for the demo and zero
        // for the viewer. hostileRequests_data names its rows after the fourth word, so the table
        // has to follow "select count(*) from" directly.
        return {QStringLiteral("select count(*) from GridType where GridTypeID = {grid}"),
                QStringLiteral("select count(*) from ProjectGridType where GridTypeID = {grid}"),
                QStringLiteral("select count(*) from Grid where GridTypeID = {grid}"),
                QStringLiteral("select count(*) from NexradStageIVWindow where GridTypeID = {grid}"),
                QStringLiteral("select count(*) from NexradStageIVStep where GridTypeID = {grid}"),
                QStringLiteral("select count(*) from Image where DataTrackingID = {tracking}"),
                QStringLiteral("select count(*) from GridType as gt, ProjectGridType as p where p.GridTypeID = "
                               "gt.GridTypeID and p.ProjectID = 2")};
    }

    // The user's report files are kept in a bounded number.
    void reportFilesAreBounded()
    {
        Present(m_viewer);
        // Two more than the limit checked below, so the limit is reached even if the folder was
        // empty before. Reports left by earlier tests do not change the outcome, which stays at
        // 20.
        for (int i = 0; i < 22; ++i)
            QVERIFY(Ask(Report, QStringLiteral("/Quillmere/FlowSummary;;"), ViewerID) != Fault);
        const QDir own(m_server.FilesFolder() + QStringLiteral("/reports/quillmere/%1").arg(ViewerID));
        QCOMPARE(own.entryList(QDir::Files).size(), 20);
    }

    void nothingChanged()
    {
        // Has to remain the last test, since it speaks for all the requests made before it. A test
        // added after it would not be covered.
        QCOMPARE(Snapshot(), m_before);
        // The snapshot leaves out the report folders, so the demo's report is checked by itself.
        // It has to survive both the removal attempts and the clearing out of the viewer's own old
        // reports.
        QVERIFY(QFileInfo::exists(m_server.FilesFolder() + QLatin1Char('/') + m_demoReport));
    }
};

// The .moc file has to be included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
QMX_TEST_MAIN_CORE(TestDataServiceVisibility)
#include "tst_dataservicevisibility.moc"
