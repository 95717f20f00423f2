/*
 * Builds the demo databases from nothing: old files are deleted, schemas created, and shared
 * lookups, users, projects, reports and reference files written before the other demo writers add
 * their parts in a fixed order. Rows go through a Writer that stops at its first error, inside a
 * Fill that commits one transaction per call. One random generator runs through the main and then
 * the second project database, so the order of calls decides the values. Ids mostly come from
 * positions in lists and are repeated as plain numbers elsewhere, so entries may be appended but
 * not reordered.
 */
#include "dsdemodata.h"
#include "dsdemoanalytes.h"
#include "dsdemocleanupsites.h"
#include "dsdemogtwells.h"
#include "dsdemoclimate.h"
#include "dsdemoclimatestations.h"
#include "dsdemomajorions.h"
#include "dsdemocmip.h"
#include "dsdemogrids.h"
#include "dsdemolandsat.h"
#include "dsdemoprojectlists.h"
#include "dsdemonexrad.h"
#include "dsdemorectilinear.h"
#include "dsdemosites.h"
#include "dsdemosurfacewater.h"
#include "dsdemoswcharts.h"
#include "dsdemoswreports.h"
#include "dsdemoswviewers.h"
#include "dsdemoswstations.h"
#include "dsreports.h"
#include "dsdemotimeseries.h"
#include "dsdemochemistry.h"
#include "dsdemodatamaps.h"
#include "dsdemopiper.h"
#include "dsdemopiperagency.h"
#include "dsdemogroundwater.h"
#include "dsdemolevelviewer.h"
#include "dsdemoproductionviewer.h"
#include "dsdemoefficiencyviewer.h"
#include "dsdemoqualityviewer.h"
#include "dsdemogwcharts.h"
#include "dsdemogwprofile.h"
#include "dsdemowellfilters.h"
#include "dsdemomulticharts.h"
#include "dsdemocrosssection.h"

#include "dspasswordhash.h"
#include "dsstore.h"

#include "tsql/tsqlschema.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QFileInfo>
#include <QFile>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include <functional>

namespace {

// The years of the projects' time periods, and the year of the default one.
constexpr int FirstPeriodYear = 1960;
// Raising this adds years after 2023 to each project in turn, which shifts the period ids of every
// project after the first from its 1960 block on. The ids of 2020 to 2022 stay as they are,
// because addPeriods writes those years first.
constexpr int LastPeriodYear = 2023;
// Has to lie within the years that addPeriods is called for, otherwise no ProjectTimePeriod row
// gets IsDefault 1 and a project has no default period.
constexpr int DefaultPeriodYear = 2022;

// The working rights of an analyst, as the README's user table lists them:
// role 2, well attributes (11), dubious flags (14), picked period levels
// (16), the own password (19), shapefiles of their own (20) and the
// multivariate chart windows (21). What
// the demo user may see (33, 34, 103, 104 for wells, 43, 44, 203, 204 for
// stations) is written with the access rules of the sites.
const QList<int> DemoAnalystRights = {2, 11, 14, 16, 19, 20, 21};

// A small generator of our own, so the demo is the same on every machine.
class Lcg
{
public:
    // Any seed works, zero included, because the added constant moves the state on: seed 0 gives
    // 3960563 as its first number.
    explicit Lcg(unsigned seed) : m_state(seed) {}
    // Steps the state and returns its upper 24 bits, so results run from 0 to 16777215. Every
    // caller that shares a generator moves it on for the others.
    unsigned Next()
    {
        // Unsigned arithmetic wraps on overflow, which is the modulo this kind of generator relies
        // on; a signed type would make the overflow undefined.
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps (the lowest one just
        // alternates), so the bottom eight are dropped before Below takes a remainder.
        return m_state >> 8;
    }
    // Gives 0 to n - 1 and uses one draw. n must be above zero, since it is the divisor.
    int Below(int n) { return int(Next() % unsigned(n)); }
    // Makes a random UUID out of sixteen draws, one per byte, so a single extra call changes all
    // values drawn after it.
    QString Guid()
    {
        QByteArray b;
        for (int i = 0; i < 16; ++i)
            b.append(char(Next() & 0xFF));
        // Puts the version number 4 in the upper half of byte 6 and keeps the random lower half:
        // 0xAB becomes 0x4B.
        b[6] = char((b[6] & 0x0F) | 0x40);
        // Sets the two top bits of byte 8 to binary 10, the RFC 4122 variant: 0xFF becomes 0xBF
        // and 0x00 becomes 0x80.
        b[8] = char((b[8] & 0x3F) | 0x80);
        return QUuid::fromRfc4122(b).toString(QUuid::WithoutBraces).toUpper();
    }

private:
    // The whole memory of the generator. Functions take the Lcg by reference for this reason: a
    // copy would repeat the same numbers in the caller.
    unsigned m_state;
};

// Writes rows over a connection it does not own and remembers the first failure. Callers can
// therefore issue long runs of inserts without checking each one and look at ok once at the end.
class Writer
{
public:
    explicit Writer(sqlite3* db) : m_db(db) {}
    // Once false, Exec and Insert do nothing more. Code that fails outside SQL, such as the PDF
    // writer in WriteReferenceFiles, sets it by hand to stop the rest in the same way.
    bool ok = true;
    // The text that belongs to ok being false; Fill puts the database file's name in front before
    // handing it on.
    QString error;

    // Runs SQL text as it stands, without parameters, so it suits fixed statements and numbers
    // made here. Values that may hold quotes belong in Insert.
    void Exec(const QString& sql)
    {
        // This also skips the COMMIT that Fill sends after a failed insert, and the open
        // transaction is then rolled back when the connection closes.
        if (!ok)
            return;
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            ok = false;
            // SQLite may leave the message null, for instance when memory runs out, so the
            // connection's own error text stands in. The statement is cut to 200 characters to
            // keep the error readable.
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db)) + QStringLiteral(" in: ") + sql.left(200);
        }
        // The message was allocated by SQLite and has to go back to its own allocator; on success
        // it is null, which sqlite3_free accepts.
        sqlite3_free(message);
    }
    // One row of values into a table, bound, never pasted into the text.
    void Insert(const QString& table, const QStringList& columns, const QVariantList& values)
    {
        if (!ok)
            return;
        // The placeholders are counted from the values, not the columns. Two values give VALUES
        // (?1,?2), and a column list of another length makes the prepare fail and lands in error.
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        // The table name is quoted because names such as User, State and database may collide with
        // SQL words. Column names go in unquoted, so they have to be plain identifiers.
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        // A failed prepare leaves the statement null, so returning here without a finalize leaks
        // nothing.
        if (sqlite3_prepare_v2(m_db, sql.constData(), sql.size(), &st, nullptr) != SQLITE_OK) {
            ok = false;
            error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return;
        }
        // SQLite counts parameters from 1 and the list from 0, hence i + 1 throughout.
        for (int i = 0; i < values.size(); ++i) {
            // The variant's type picks the storage class. Only Int and LongLong are bound as
            // integers: a bool would fall through to the last branch and be stored as the text
            // "true", so flags are passed as 1 or 0.
            const QVariant& v = values[i];
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else if (v.type() == QVariant::Double)
                sqlite3_bind_double(st, i + 1, v.toDouble());
            else {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because t
                // is destroyed at the end of this block, before the statement is stepped.
                sqlite3_bind_text(st, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
        // An INSERT returns no rows, so anything but SQLITE_DONE is a failure; broken constraints
        // such as a duplicate key show up here rather than at the prepare.
        if (sqlite3_step(st) != SQLITE_DONE) {
            ok = false;
            error = QString::fromUtf8(sqlite3_errmsg(m_db));
        }
        // Runs on both outcomes, and only after the error text has been read, since a further call
        // on the connection may replace that text.
        sqlite3_finalize(st);
    }
    // (id, name) rows, ids from 1.
    void Names(const QString& table, const QString& idColumn, const QString& nameColumn, const QStringList& names)
    {
        // The position in the list becomes the id. Other rows refer to these ids as plain numbers,
        // so a name put in the middle silently shifts the meaning of all that follow it, while one
        // added at the end is harmless.
        for (int i = 0; i < names.size(); ++i)
            Insert(table, {idColumn, nameColumn}, {i + 1, names[i]});
    }

private:
    // Borrowed from Fill, which opens it before the Writer exists and closes it after the last
    // statement.
    sqlite3* m_db;
};

// A 16 by 16 picture (uncompressed BMP): a disc of one colour, or a square.
QByteArray SymbolPicture(unsigned rgb, bool square)
{
    // A row of 16 pixels takes 48 bytes, already a multiple of four as BMP requires, so no padding
    // is written; another width may need some. The size comes to 54 + 48 * 16 = 822 bytes, the
    // FileSize that WriteLookups records.
    const int w = 16, h = 16, rowBytes = w * 3, size = 54 + rowBytes * h;
    QByteArray b(size, '\0');
    // BMP numbers are little-endian, so the lowest byte goes first on any machine: 822 (0x336) is
    // stored as 36 03 00 00.
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(size));
    // Pixel data starts right after the 14-byte file header and the 40-byte info header, hence 54
    // here and 40 in the next field.
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    b[26] = 1;
    // 24 bits per pixel means no palette follows the headers. The compression field at offset 30
    // keeps the zero the array was filled with, which stands for uncompressed.
    b[28] = 24;
    put32(34, quint32(rowBytes * h));
    // With a positive height BMP stores its rows from the bottom up. Both shapes are symmetric, so
    // the loop need not turn them over; a picture with an upper and a lower side would have to.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The middle of a 16-pixel side lies between pixels 7 and 8, so measuring from 7.5
            // keeps the shape centred.
            const double dx = x - 7.5, dy = y - 7.5;
            // Both shapes are 12 pixels across, columns 2 to 13. At column 2 dx is -5.5, inside;
            // at column 1 it is -6.5, which fails the square's test and gives 42.25 in the disc's
            // middle rows, just over 42.
            const bool inside = square ? (qAbs(dx) < 6.5 && qAbs(dy) < 6.5) : (dx * dx + dy * dy < 42.0);
            const unsigned c = inside ? rgb : 0xFFFFFFu;
            const int at = 54 + y * rowBytes + x * 3;
            // BMP keeps blue, green, red in that order, so 0x2E7D32 is written as 32 7D 2E.
            b[at] = char(c & 0xFF);
            b[at + 1] = char((c >> 8) & 0xFF);
            b[at + 2] = char((c >> 16) & 0xFF);
        }
    }
    return b;
}

// A random working time in 2023 as text, taking three draws: the day, the hour and the minute.
QString Stamp(Lcg& rng)
{
    // 2023 has 365 days, so offsets 0 to 364 run from 1 January to 31 December and never leave the
    // year.
    const QDate day = QDate(2023, 1, 1).addDays(rng.Below(365));
    // Hours run from 8 to 17 and both numbers are padded to two digits, as in 09:05:00. With fixed
    // widths the stamps sort as text in order of time.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:00")
                                                            .arg(8 + rng.Below(10), 2, 10, QLatin1Char('0'))
                                                            .arg(rng.Below(60), 2, 10, QLatin1Char('0'));
}

// One row of the User table together with its rows in the two role tables. Ids hold within one
// database only: the login demo is user 2 in the main file and user 1 in the second one.
struct DemoUser
{
    int id;
    // The password is held here in plain text; WriteUsers stores only what DsPasswordHash makes of
    // it.
    QString first, last, login, password, email;
    int organization;
    int unitSystem;
    // False for an account that exists but is not authorized; the main database has one such user,
    // and no project lists it as a member.
    bool authorized;
    // Becomes one UserInRole row per entry, while dmRoles below goes to UserInDMRole. The two
    // number their roles separately, and an empty list simply writes no rows.
    QList<int> roles;
    QList<int> dmRoles;
};

// The lookup lists and the tables every project database shares.
void WriteLookups(Writer& w, Lcg& rng, const QString& filesFolder)
{
    // Reference file types and the symbol pictures they point at.
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {1, QStringLiteral("Symbols"), QStringLiteral("symbols/")});
    // Types 10 to 15 are the numbers WriteReferenceFiles passes along with each file, and every
    // path equals the folder it writes to below filesFolder. A type, its path and that folder have
    // to change together.
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {10, QStringLiteral("Photos"), QStringLiteral("photos/")});
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {11, QStringLiteral("Documents"), QStringLiteral("documents/")});
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {12, QStringLiteral("Spreadsheets"), QStringLiteral("spreadsheets/")});
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {13, QStringLiteral("Field notes"), QStringLiteral("notes/")});
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {14, QStringLiteral("Maps"), QStringLiteral("maps/")});
    w.Insert(QStringLiteral("ReferenceFileType"), {QStringLiteral("FileTypeID"), QStringLiteral("Name"), QStringLiteral("Path")},
             {15, QStringLiteral("Well logs"), QStringLiteral("welllogs/")});
    struct Symbol { const char* file; const char* name; unsigned rgb; bool square; };
    // The position in this array, counted from 1, is the ReferenceFileID, and the symbolRows calls
    // below pick their pictures by it. An entry added anywhere but at the end needs new start
    // numbers there.
    const Symbol symbols[] = {
        {"access_public.bmp", "Public", 0x2E7D32, false},      {"access_restricted.bmp", "Restricted", 0xC62828, false},
        {"access_confidential.bmp", "Confidential", 0x6A1B9A, true},
        {"well_active.bmp", "Active", 0x1565C0, false},        {"well_inactive.bmp", "Inactive", 0x9E9E9E, false},
        {"well_destroyed.bmp", "Destroyed", 0x424242, true},   {"well_unknown.bmp", "Unknown", 0xFFB300, false},
        {"use_irrigation.bmp", "Irrigation", 0x43A047, false}, {"use_municipal.bmp", "Municipal", 0x1E88E5, false},
        {"use_domestic.bmp", "Domestic", 0xFB8C00, false},     {"use_monitoring.bmp", "Monitoring", 0x8E24AA, true},
        {"type_single.bmp", "Single completion", 0x00838F, false}, {"type_nested.bmp", "Nested", 0x5D4037, true},
        {"type_cluster.bmp", "Cluster", 0xAD1457, true},
        {"freq_monthly.bmp", "Monthly", 0x3949AB, false},      {"freq_quarterly.bmp", "Quarterly", 0x00897B, false},
        {"freq_semiannual.bmp", "Semi-annual", 0xF4511E, false}, {"freq_annual.bmp", "Annual", 0x6D4C41, false},
        {"station_stream.bmp", "Stream gage", 0x0277BD, true}, {"station_canal.bmp", "Canal", 0x558B2F, true},
        {"station_reservoir.bmp", "Reservoir", 0x283593, true}, {"station_spring.bmp", "Spring", 0x00ACC1, false},
        {"group_usgs.bmp", "USGS network", 0x37474F, true},    {"group_local.bmp", "Local network", 0x7CB342, true},
    };
    // QFile creates a missing file but not a missing folder, so the folder has to exist before the
    // loop.
    QDir().mkpath(filesFolder + QStringLiteral("/symbols"));
    // Raised before use, so the symbols get ids 1 to 24, well below the files of
    // WriteReferenceFiles, which start at 1001.
    int fileId = 0;
    for (const Symbol& s : symbols) {
        ++fileId;
        QFile f(filesFolder + QStringLiteral("/symbols/") + QLatin1String(s.file));
        if (f.open(QIODevice::WriteOnly))
            f.write(SymbolPicture(s.rgb, s.square));
        // A symbol's file name is the symbol's own name, which the lists show.
        w.Insert(QStringLiteral("ReferenceFile"),
                 {QStringLiteral("ReferenceFileID"), QStringLiteral("FileName"), QStringLiteral("StoredFileName"),
                  QStringLiteral("FileTypeID"), QStringLiteral("Description"), QStringLiteral("CreateDate"),
                  QStringLiteral("FileSize")},
                 {fileId, QLatin1String(s.name), QLatin1String(s.file), 1,
                  QStringLiteral("Map symbol: %1").arg(QLatin1String(s.name)), QStringLiteral("2004-01-05 09:00:00"),
                  54 + 16 * 16 * 3});
    }
    // Gives count rows of a lookup table the pictures from firstFile on, entry i + 1 taking file
    // firstFile + i. AccessMode 2, for example, points at file 2 and so is named Restricted.
    auto symbolRows = [&w](const QString& table, const QString& idColumn, int firstFile, int count) {
        for (int i = 0; i < count; ++i) {
            // The name of a symbol list entry is the symbol's own name.
            w.Insert(table, {idColumn, QStringLiteral("Name"), QStringLiteral("ReferenceFileID")},
                     {i + 1, QString(), firstFile + i});
            // Copies the name out of ReferenceFile, so the loop that writes the symbols has to run
            // first. Taking it from there keeps the list entry and its picture under one name.
            w.Exec(QStringLiteral("UPDATE \"%1\" SET Name = (SELECT FileName FROM ReferenceFile WHERE ReferenceFileID = %2) "
                                  "WHERE %3 = %4")
                       .arg(table).arg(firstFile + i).arg(idColumn).arg(i + 1));
        }
    };
    symbolRows(QStringLiteral("AccessMode"), QStringLiteral("AccessModeID"), 1, 3);
    // Files 4 to 7 serve the four well statuses. Each call starts where the one before it ended: 1
    // + 3 = 4, 4 + 4 = 8, and so on up to file 24.
    symbolRows(QStringLiteral("WellStatus"), QStringLiteral("WellStatusID"), 4, 4);
    symbolRows(QStringLiteral("WellSiteUse"), QStringLiteral("WellSiteUseID"), 8, 4);
    symbolRows(QStringLiteral("WellSiteType"), QStringLiteral("WellSiteTypeID"), 12, 3);
    symbolRows(QStringLiteral("Frequency"), QStringLiteral("FrequencyID"), 15, 4);
    symbolRows(QStringLiteral("StationType"), QStringLiteral("StationTypeID"), 19, 4);
    symbolRows(QStringLiteral("StationGroup"), QStringLiteral("StationGroupID"), 23, 2);

    // Datum names are the datum codes of the coordinate conversions.
    w.Names(QStringLiteral("HorizontalDatum"), QStringLiteral("DatumID"), QStringLiteral("Name"),
            {QStringLiteral("WGE"), QStringLiteral("NAR-C"), QStringLiteral("NAS-C")});
    // The coordinate systems below all take vertical datum 1, the first name here, and choose
    // their horizontal datum by its position in the list above.
    w.Names(QStringLiteral("VerticalDatum"), QStringLiteral("DatumID"), QStringLiteral("Name"),
            {QStringLiteral("NAVD88"), QStringLiteral("NGVD29"), QStringLiteral("Local datum")});
    // WriteWellSites draws owners from 1 to 6, the length of this list. Shortening it would leave
    // sites whose owner has no row, and longer lists are not drawn from until that bound grows.
    w.Names(QStringLiteral("Organization"), QStringLiteral("OrganizationID"), QStringLiteral("Name"),
            {QStringLiteral("Quillmere Water Agency"), QStringLiteral("Sierra Foothills Water District"),
             QStringLiteral("City of Woodland"), QStringLiteral("California Department of Water Resources"),
             QStringLiteral("U.S. Geological Survey"), QStringLiteral("Private owner")});
    w.Names(QStringLiteral("WellProductionMethod"), QStringLiteral("WellProductionMethodID"), QStringLiteral("Name"),
            {QStringLiteral("Totalizing flow meter"), QStringLiteral("Electrical records"), QStringLiteral("Crop duty estimate"),
             QStringLiteral("Pump test")});
    // The projects list their alias sources by position here, and WriteWellSites writes aliases
    // for 6 (Agency ID) and 12 (Agency cross-reference).
    w.Names(QStringLiteral("WellAliasSource"), QStringLiteral("WellAliasSourceID"), QStringLiteral("Name"),
            {QStringLiteral("State well number"), QStringLiteral("CASGEM ID"), QStringLiteral("USGS site number"),
             QStringLiteral("Owner well name"), QStringLiteral("Driller log number"), QStringLiteral("Agency ID"),
             QStringLiteral("DWR well completion report"), QStringLiteral("County permit"), QStringLiteral("GAMA ID"),
             QStringLiteral("Local monitoring ID"), QStringLiteral("Legacy ID"), QStringLiteral("Agency cross-reference")});
    // This table calls its name column SourceName, unlike the other lists, which is why Names
    // takes the column as a parameter.
    w.Names(QStringLiteral("SWStationAliasSource"), QStringLiteral("SWStationAliasSourceID"), QStringLiteral("SourceName"),
            {QStringLiteral("USGS station number"), QStringLiteral("CDEC station code"), QStringLiteral("Agency station ID")});
    w.Names(QStringLiteral("AnalysisType"), QStringLiteral("AnalysisTypeID"), QStringLiteral("Name"),
            {QStringLiteral("Field measurement"), QStringLiteral("Laboratory analysis"), QStringLiteral("Calculated")});
    w.Names(QStringLiteral("GroundwaterBasin"), QStringLiteral("GroundwaterBasinID"), QStringLiteral("Name"),
            {QStringLiteral("Sacramento Valley - Yolo"), QStringLiteral("Sacramento Valley - Colusa"),
             QStringLiteral("Salinas Valley - 180/400 Foot Aquifer"), QStringLiteral("Salinas Valley - Eastside Aquifer"),
             QStringLiteral("Yuba Valley - North Yuba")});
    w.Names(QStringLiteral("WellActivity"), QStringLiteral("WellActivityID"), QStringLiteral("Name"),
            {QStringLiteral("New well"), QStringLiteral("Modification"), QStringLiteral("Destruction"),
             QStringLiteral("Deepening")});
    w.Names(QStringLiteral("State"), QStringLiteral("StateID"), QStringLiteral("Name"),
            {QStringLiteral("California"), QStringLiteral("Nevada"), QStringLiteral("Oregon")});
    // Names fills just two columns, so the abbreviation is set afterwards. The ELSE branch covers
    // Oregon and would also give OR to any state added later.
    w.Exec(QStringLiteral("UPDATE State SET Abbreviation = CASE StateID WHEN 1 THEN 'CA' WHEN 2 THEN 'NV' ELSE 'OR' END"));
    // Sutter and Yuba have to stay 4 and 5, because the last demo part in Write selects wells by
    // those county ids.
    const QStringList counties = {QStringLiteral("Yolo"), QStringLiteral("Colusa"), QStringLiteral("Sacramento"),
                                  QStringLiteral("Sutter"), QStringLiteral("Yuba"), QStringLiteral("Monterey"),
                                  QStringLiteral("Nevada"), QStringLiteral("Placer"), QStringLiteral("Washoe")};
    // The last county alone lies in Nevada (state 2). A county appended to the list would take
    // that place and move Washoe to California, so the test has to change along with the list.
    for (int i = 0; i < counties.size(); ++i)
        w.Insert(QStringLiteral("County"), {QStringLiteral("CountyID"), QStringLiteral("Name"), QStringLiteral("StateID")},
                 {i + 1, counties[i], i == counties.size() - 1 ? 2 : 1});
    const QStringList qualifiers[] = {{QStringLiteral("<"), QStringLiteral("Less than the reporting limit")},
                                      {QStringLiteral("J"), QStringLiteral("Estimated value")},
                                      {QStringLiteral("ND"), QStringLiteral("Not detected")},
                                      {QStringLiteral("E"), QStringLiteral("Exceeds the calibration range")},
                                      {QStringLiteral("R"), QStringLiteral("Rejected")}};
    // Raised inside each row's values, so qualifiers are numbered from 1 in the order listed.
    int q = 0;
    for (const QStringList& row : qualifiers)
        w.Insert(QStringLiteral("ResultQualifier"), {QStringLiteral("ResultQualifierID"), QStringLiteral("Qualifier"), QStringLiteral("Name")},
                 {++q, row[0], row[1]});
    // These ids are fixed numbers with gaps, not positions, because the analytes, the coordinate
    // systems and the conversions below refer to them directly.
    struct UnitRow { int id; const char* name; const char* abbreviation; int type; };
    // Length units are those of the program's length list (85 to 98 and
    // 105: 93 inch, 105 millimetre); speeds are type 10 with the climate
    // database's ids (304 mph, 306 m/s).
    const UnitRow units[] = {
        {1, "milligrams per litre", "mg/L", 5}, {2, "micrograms per litre", "ug/L", 5}, {3, "nanograms per litre", "ng/L", 5},
        {4, "picocuries per litre", "pCi/L", 5}, {5, "microsiemens per centimetre", "uS/cm", 5},
        {6, "nephelometric turbidity units", "NTU", 5}, {7, "standard units", "pH units", 5},
        {8, "milligrams per kilogram", "mg/kg", 9}, {9, "degrees Celsius", "deg C", 5},
        {10, "degrees Fahrenheit", "deg F", 5}, {11, "parts per billion by volume", "ppbv", 11},
        {12, "micrograms per kilogram", "ug/kg", 9}, {13, "micrograms per cubic metre", "ug/m3", 11},
        {14, "picocuries per gram", "pCi/g", 9}, {15, "threshold odor number", "TON", 5},
        {30, "acre-feet", "AF", 6}, {31, "cubic metres", "m3", 6}, {32, "gallons", "gal", 6}, {33, "million gallons", "MG", 6},
        {40, "cubic feet per second", "cfs", 4}, {41, "gallons per minute", "gpm", 4}, {42, "cubic metres per second", "m3/s", 4},
        {43, "million gallons per day", "MGD", 4},
        {85, "feet", "ft", 1}, {86, "metres", "m", 1}, {92, "centimetres", "cm", 1}, {93, "inches", "in", 1},
        {94, "decimetres", "dm", 1}, {95, "miles", "mi", 1}, {96, "kilometres", "km", 1}, {97, "yards", "yd", 1},
        {98, "feet below ground surface", "ft bgs", 1}, {105, "millimetres", "mm", 1},
        {304, "miles per hour", "mph", 10}, {306, "metres per second", "m/s", 10},
    };
    for (const UnitRow& u : units)
        w.Insert(QStringLiteral("Unit"), {QStringLiteral("UnitID"), QStringLiteral("Name"), QStringLiteral("Abbreviation"), QStringLiteral("UnitTypeID")},
                 {u.id, QLatin1String(u.name), QLatin1String(u.abbreviation), u.type});
    // The factor multiplies a value in the first unit to give the second: 5 mg/L times 1000 is
    // 5000 ug/L.
    const auto factor = [&w](int from, int to, double value) {
        w.Insert(QStringLiteral("UnitConversion"), {QStringLiteral("FromUnitID"), QStringLiteral("ToUnitID"), QStringLiteral("ConversionFactor")},
                 {from, to, value});
    };
    // Every pair of the plain lengths (depths below ground are kept apart),
    // the two speeds, and milligrams and micrograms.
    struct Length { int id; double metres; };
    // Each length is given once, in metres, and the factors of all pairs follow from it, so a new
    // unit needs a single entry here.
    const Length lengths[] = {{85, 0.3048}, {86, 1.0}, {92, 0.01}, {93, 0.0254}, {94, 0.1},
                              {95, 1609.344}, {96, 1000.0}, {97, 0.9144}, {105, 0.001}};
    // Nine units give 72 rows, one for each direction of each pair. Feet to inches comes out as
    // 0.3048 / 0.0254 = 12, and a unit paired with itself is left out.
    for (const Length& from : lengths)
        for (const Length& to : lengths)
            if (from.id != to.id)
                factor(from.id, to.id, from.metres / to.metres);
    // One mile per hour is 1609.344 m in 3600 s, or 0.44704 m/s; the reverse factor is computed
    // from it so that the two agree.
    factor(304, 306, 0.44704);
    factor(306, 304, 1 / 0.44704);
    factor(1, 2, 1000.0);
    factor(2, 1, 0.001);
    // From cubic feet per second to gallons per minute: a flow of 10 becomes 4488.31.
    factor(40, 41, 448.831);

    // Standard 3 is the one a new user's preferences name.
    const QStringList standards[] = {{QStringLiteral("Federal MCL (drinking water)"), QStringLiteral("1")},
                                     {QStringLiteral("California notification level"), QStringLiteral("1")},
                                     {QStringLiteral("California MCL (drinking water)"), QStringLiteral("1")},
                                     {QStringLiteral("Residential soil screening level"), QStringLiteral("3")},
                                     {QStringLiteral("Commercial soil screening level"), QStringLiteral("3")}};
    // Numbers the standards from 1 in list order. The first three must stay in place, since the
    // loop over the analytes writes its limits to standards 1, 2 and 3.
    int s = 0;
    for (const QStringList& row : standards)
        w.Insert(QStringLiteral("WQStandard"), {QStringLiteral("WQStandardID"), QStringLiteral("Name"), QStringLiteral("MatrixID")},
                 {++s, row[0], row[1].toInt()});
    // Upper limits in the analyte's own unit, 0 where the standard sets none:
    // federal and California maximum contaminant levels (secondary ones for
    // the minerals) and California notification levels.
    struct AnalyteRow { int id; const char* name; int unit; double federal, notification, california; };
    using namespace DsDemoAnalytes;
    // The ids come from DsDemoAnalytes rather than from the position, so rows may be reordered
    // here. A limit is a bare number in the unit of its row: arsenic's 10 means 10 ug/L because
    // unit 2 is micrograms per litre.
    const AnalyteRow analytes[] = {
        {AlkalinityAsCaCO3, "Alkalinity as CaCO3", 1, 0, 0, 0},      {Arsenic, "Arsenic", 2, 10, 0, 10},
        {Bicarbonate, "Bicarbonate", 1, 0, 0, 0},                    {Calcium, "Calcium", 1, 0, 0, 0},
        {Carbonate, "Carbonate", 1, 0, 0, 0},                        {Boron, "Boron", 2, 0, 1000, 0},
        {Uranium, "Uranium", 4, 30, 0, 20},                          {HexavalentChromium, "Hexavalent chromium", 2, 0, 0, 10},
        {Tetrachloroethylene, "Tetrachloroethylene", 2, 5, 0, 5},    {Trichloroethylene, "Trichloroethylene", 2, 5, 0, 5},
        {Trichloropropane, "1,2,3-Trichloropropane", 3, 0, 5, 5},    {SpecificConductance, "Specific conductance", 5, 0, 0, 900},
        {PH, "pH", 7, 0, 0, 0},                                      {Turbidity, "Turbidity", 6, 5, 0, 5},
        {Magnesium, "Magnesium", 1, 0, 0, 0},                        {NitrateAsN, "Nitrate as N", 1, 10, 0, 10},
        {Potassium, "Potassium", 1, 0, 0, 0},                        {Sodium, "Sodium", 1, 0, 0, 0},
        {TotalDissolvedSolids, "Total dissolved solids", 1, 500, 0, 500}, {Sulfate, "Sulfate", 1, 250, 0, 250},
        {Chloride, "Chloride", 1, 250, 0, 250},                      {Silica, "Silica", 1, 0, 0, 0},
        {Fluoride, "Fluoride", 1, 4, 0, 2},
    };
    for (const AnalyteRow& r : analytes) {
        const int a = r.id;
        // Arsenic, in unit 2, gets soil unit 12 (ug/kg), and calcium, in unit 1, gets 8 (mg/kg).
        // Anything not in unit 2 or 3 takes 8, whatever it measures.
        w.Insert(QStringLiteral("Analyte"), {QStringLiteral("AnalyteID"), QStringLiteral("Name"), QStringLiteral("UnitID"), QStringLiteral("UnitIDSoil"), QStringLiteral("UnitIDAir")},
                 // In soil per kilogram (ug/kg for traces, mg/kg otherwise), in
                 // air per cubic metre.
                 {a, QLatin1String(r.name), r.unit, r.unit == 2 || r.unit == 3 ? 12 : 8, 13});
        // The order has to match the standards' ids: federal 1, notification level 2, California
        // 3.
        const double limits[] = {r.federal, r.notification, r.california};
        for (int standard = 1; standard <= 3; ++standard) {
            // Zero means no limit and writes no row. Arsenic (10, 0, 10) gets rows for standards 1
            // and 3, boron (0, 1000, 0) one for standard 2, and calcium none.
            if (limits[standard - 1] > 0)
                w.Insert(QStringLiteral("WQStandardValue"), {QStringLiteral("WQStandardID"), QStringLiteral("AnalyteID"), QStringLiteral("ThresholdValue"), QStringLiteral("IsUpperLimit")},
                         {standard, a, limits[standard - 1], 1});
        }
    }
    const QStringList groups = {QStringLiteral("General minerals"), QStringLiteral("Metals"), QStringLiteral("Nutrients"),
                                QStringLiteral("Volatile organic compounds"), QStringLiteral("Radionuclides")};
    // Each group takes 16 draws for its GUID from the shared generator, so another group here
    // changes the well sites and table stamps written later.
    for (int i = 0; i < groups.size(); ++i)
        w.Insert(QStringLiteral("AnalyteGroup"), {QStringLiteral("AnalyteGroupID"), QStringLiteral("Name"), QStringLiteral("GUID"), QStringLiteral("Comments")},
                 {i + 1, groups[i], rng.Guid(), QStringLiteral("Demo group")});

    w.Names(QStringLiteral("FlowMeasurementType"), QStringLiteral("FlowMeasurementTypeID"), QStringLiteral("Name"),
            {QStringLiteral("Daily mean discharge"), QStringLiteral("Instantaneous discharge"), QStringLiteral("Gage height"),
             QStringLiteral("Reservoir storage")});
    w.Names(QStringLiteral("XYMethod"), QStringLiteral("XYMethodID"), QStringLiteral("Name"),
            {QStringLiteral("GPS, differential"), QStringLiteral("GPS, handheld"), QStringLiteral("Digitized from map"),
             QStringLiteral("Surveyed"), QStringLiteral("Address geocoded")});
    w.Names(QStringLiteral("MeasurementMethod"), QStringLiteral("MeasurementMethodID"), QStringLiteral("Name"),
            // The methods of water-quality results (levels carry none).
            {QStringLiteral("EPA 300.0 (ion chromatography)"), QStringLiteral("EPA 353.2 (colorimetry)"),
             QStringLiteral("EPA 200.8 (ICP-MS)"), QStringLiteral("Field meter"), QStringLiteral("EPA 524.2 (GC/MS)")});
    w.Names(QStringLiteral("ManagementZone"), QStringLiteral("ManagementZoneID"), QStringLiteral("Name"),
            {QStringLiteral("North management area"), QStringLiteral("Central management area"),
             QStringLiteral("South management area"), QStringLiteral("Foothill recharge zone")});
    // By position gamma ray is type 1 and short normal resistivity type 3, the number
    // DsDemoCrossSection::SecondLogType holds. A log type put in between would relabel those
    // curves.
    const QStringList logTypes[] = {{QStringLiteral("Gamma ray"), QStringLiteral("API")},
                                    {QStringLiteral("Spontaneous potential"), QStringLiteral("mV")},
                                    {QStringLiteral("Short normal resistivity"), QStringLiteral("ohm-m")},
                                    {QStringLiteral("Long normal resistivity"), QStringLiteral("ohm-m")},
                                    {QStringLiteral("Caliper"), QStringLiteral("in")}};
    int g = 0;
    for (const QStringList& row : logTypes)
        w.Insert(QStringLiteral("GeophysicalLogType"), {QStringLiteral("GeophysicalLogTypeID"), QStringLiteral("Name"), QStringLiteral("Unit")},
                 {++g, row[0], row[1]});
    w.Names(QStringLiteral("DataType"), QStringLiteral("DataTypeID"), QStringLiteral("Name"),
            {QStringLiteral("Groundwater level"), QStringLiteral("Groundwater quality"), QStringLiteral("Stream flow"),
             QStringLiteral("Precipitation")});

    // Coordinate systems: UTM 10 and 11 north on NAD83, geographic WGS 84,
    // UTM 10 north with coordinates stored less a false easting and northing
    // (the program subtracts them before converting), UTM 10 north on NAD27,
    // and map coordinates.
    struct Cs { int id, projection, datum, zone; double fe, fn; const char* description; const char* hemisphere; };
    // The numbers after the id are projection, datum and zone, then the offsets. The datum is a
    // position in the HorizontalDatum list, so 2 is NAR-C and 3 is NAS-C. Every project is written
    // with system 1.
    const Cs systems[] = {{1, 1, 2, 10, 0, 0, "UTM zone 10 North, NAD83, metres", "N"},
                          {2, 1, 2, 11, 0, 0, "UTM zone 11 North, NAD83, metres", "N"},
                          {3, 3, 1, 0, 0, 0, "Geographic, WGS 84, decimal degrees", "N"},
                          {4, 1, 2, 10, 500000, 4000000, "UTM zone 10 North, NAD83, offset local grid", "N"},
                          {5, 1, 3, 10, 0, 0, "UTM zone 10 North, NAD27, metres", "N"},
                          {6, 4, 1, 0, 0, 0, "Web map coordinates, WGS 84, metres", "N"}};
    // Plane coordinates are in metres (unit 86) except for the geographic system, whose unit is 0.
    // Heights are in feet (unit 85) on vertical datum 1 for all six.
    for (const Cs& c : systems)
        w.Insert(QStringLiteral("CoordinateSystem"),
                 {QStringLiteral("CoordinateSystemID"), QStringLiteral("ProjectionID"), QStringLiteral("DatumID"), QStringLiteral("ZoneNumber"),
                  QStringLiteral("FalseEasting"), QStringLiteral("FalseNorthing"), QStringLiteral("Description"), QStringLiteral("Hemisphere"),
                  QStringLiteral("XYDatumID"), QStringLiteral("ZDatumID"), QStringLiteral("XYUnitID"), QStringLiteral("ZUnitID"),
                  QStringLiteral("YShift"), QStringLiteral("Projection"), QStringLiteral("ProjectionZone")},
                 {c.id, c.projection, c.datum, c.zone, c.fe, c.fn, QLatin1String(c.description), QLatin1String(c.hemisphere),
                  c.datum, 1, c.projection == 3 ? 0 : 86, 85, 0.0,
                  c.projection == 3 ? QStringLiteral("Geographic") : QStringLiteral("UTM"),
                  c.projection == 3 ? QString() : QString::number(c.zone) + QLatin1Char('N')});
}

// Photos (file type 10) and documents (11) of the project, of well 1 and of
// station 1, and the project library of project 1: spreadsheets (12), field
// notes (13) and maps (14) added over the years by several providers, real
// pictures, PDF, CSV and text files, so thumbnails, downloads and filters
// carry what a user would see. Names hold quotes, blanks and letters beyond
// ASCII; sizes reach across the Bytes, KB and MB bounds of the library's
// size texts; some files are added at the first instant of their day.
void WriteReferenceFiles(Writer& w, const QString& filesFolder)
{
    // All folders are made up front, since neither QImage::save nor QFile::open creates a missing
    // one.
    for (const char* folder : {"photos", "documents", "spreadsheets", "notes", "maps", "welllogs"})
        QDir().mkpath(filesFolder + QLatin1Char('/') + QLatin1String(folder));
    const QStringList columns = {QStringLiteral("ReferenceFileID"), QStringLiteral("FileName"), QStringLiteral("StoredFileName"),
                                 QStringLiteral("FileTypeID"), QStringLiteral("Description"), QStringLiteral("CreateDate"),
                                 QStringLiteral("FileSize"), QStringLiteral("FileProviderID")};
    // A generator apart from the shared one: files can be added or dropped here without changing
    // the well sites or table stamps that the shared one produces afterwards.
    Lcg rng(153);
    // The id of the current file, shared by all the lambdas below. Each one raises it first, then
    // writes the file, its row and its link, so link and record always mean the file just begun.
    int id = 1000;
    // A link of the file just written to its well (0), station (1) or project (2).
    auto link = [&](int objectType, int objectId) {
        // objectType indexes both arrays, so a table and its key column must stand at the same
        // place and the argument must be 0, 1 or 2.
        static const char* const tables[] = {"WellReferenceFile", "SWStationReferenceFile", "ProjectReferenceFile"};
        static const char* const keys[] = {"WellID", "SWStationID", "ProjectID"};
        w.Insert(QLatin1String(tables[objectType]), {QLatin1String(keys[objectType]), QStringLiteral("ReferenceFileID")},
                 {objectId, id});
    };
    // A time of a day between 2005 and 2024, at midnight when asked.
    auto when = [&](bool midnight) {
        // The largest offset, 7299 days, falls on 26 December 2024, so no date goes past that
        // year.
        const QDate day = QDate(2005, 1, 1).addDays(rng.Below(20 * 365));
        // At midnight no time is drawn, so such a file uses one random number where others use
        // four. Turning the flag on or off therefore changes the dates of all later files.
        const QTime time = midnight ? QTime(0, 0) : QTime(7 + rng.Below(11), rng.Below(60), rng.Below(60));
        return QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    // Adds the ReferenceFile row. The size is read from the disk, so the file has to be complete
    // and closed before the call.
    auto record = [&](int type, const QString& name, const QString& stored, const QString& description,
                      const QString& path, int provider, const QString& created) {
        w.Insert(QStringLiteral("ReferenceFile"), columns,
                 {id, name, stored, type, description, created, QFileInfo(path).size(), provider});
    };
    // Paints a picture that varies with n, saves it as PNG, then records and links it. The number
    // only affects the looks and the description; names on disk come from id, so repeated numbers
    // do not overwrite each other.
    auto photo = [&](int objectType, int objectId, int n) {
        ++id;
        const QString stored = QStringLiteral("photo_%1.png").arg(id);
        // A field scene: sky, hills and a well head in the colours of its number.
        QImage image(480, 320, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 200);
        sky.setColorAt(0, QColor(110, 160, 220));
        sky.setColorAt(1, QColor(200, 225, 245));
        painter.fillRect(0, 0, 480, 200, sky);
        // The red part runs from 120 to 199, which keeps the colour valid for any n: photo 3 gives
        // 111 % 80 = 31, so 151.
        painter.fillRect(0, 200, 480, 120, QColor(120 + (n * 37) % 80, 150, 80));
        painter.setBrush(QColor(90, 90, 100));
        painter.drawRect(200 + (n * 13) % 60, 140, 40, 80);
        // The painter works on the image until it is ended, so it is closed before the image is
        // saved.
        painter.end();
        const QString path = filesFolder + QStringLiteral("/photos/") + stored;
        image.save(path, "PNG");
        record(10, QStringLiteral("IMG_%1.png").arg(4000 + id), stored, QStringLiteral("Field photo %1").arg(n), path, 1,
               when(false));
        link(objectType, objectId);
    };
    // Lays out a table of 20 made-up entries and has the report writer turn it into a PDF, so the
    // download is a real document. Entry 2 of document 3 shows 2 * 3 / 4 = 1.5.
    auto document = [&](int objectType, int objectId, int n, const QString& title) {
        ++id;
        const QString stored = QStringLiteral("document_%1.pdf").arg(id);
        DsReports::Table table;
        table.title = title;
        table.parameters << QStringLiteral("Document %1").arg(n);
        table.columns = QStringList{QStringLiteral("Item"), QStringLiteral("Value")};
        for (int i = 1; i <= 20; ++i)
            table.rows << QVariantList{QStringLiteral("Entry %1").arg(i), double(i * n) / 4.0};
        const QString path = filesFolder + QStringLiteral("/documents/") + stored;
        QString why;
        // This failure is not an SQL error, so the Writer cannot notice it. Setting ok here stops
        // all later rows and makes Fill skip its commit and report the reason.
        if (!DsReports::Write(table, QStringLiteral("PDF"), path, &why)) {
            w.ok = false;
            w.error = why;
            return;
        }
        record(11, title + QStringLiteral(".pdf"), stored, title, path, 1 + n % 5, when(false));
        link(objectType, objectId);
    };
    // A text or CSV file of about `size` bytes (exactly, when exact).
    auto textFile = [&](int type, const QString& folder, const QString& suffix, const QString& name,
                        const QString& description, qint64 size, int provider, bool midnight) {
        // The file's length on disk is always exactly size: content grows past the wanted length
        // and is then cut. Unlike photo and document, this lambda always links to project 1.
        ++id;
        const QString stored = QStringLiteral("library_%1.%2").arg(id).arg(suffix);
        const QString path = filesFolder + QLatin1Char('/') + folder + QLatin1Char('/') + stored;
        QByteArray content;
        if (suffix == QLatin1String("csv")) {
            content = "Date,Well,Depth to water (ft),Method\n";
            // One row every 30 days from the start of 2000, for as many rows as the size needs,
            // with wells 1 to 40 in turn. Depths stay between 20 and 63 ft: row 10 gives 20 + 70 /
            // 3 = 43.33.
            for (int row = 0; content.size() < size; ++row)
                content += QStringLiteral("%1,%2,%3,Steel tape\n")
                               .arg(QDate(2000, 1, 1).addDays(row * 30).toString(QStringLiteral("yyyy-MM-dd")))
                               .arg(1 + row % 40)
                               .arg(20.0 + (row * 7) % 130 / 3.0, 0, 'f', 2)
                               .toUtf8();
        } else {
            // The length is counted on the UTF-8 bytes, not on letters, so accented descriptions
            // do not make the file longer than asked.
            content = (description + QStringLiteral("\n\n")).toUtf8();
            for (int line = 1; content.size() < size; ++line)
                content += QStringLiteral("%1. Observed at the site; water level and pump noted.\n").arg(line).toUtf8();
        }
        // Cuts wherever the size falls, often in the middle of the last line. The files at 1023
        // and 1024 bytes depend on this being exact.
        content.truncate(int(size));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        // Closing flushes the buffered bytes. Without it record could read a size from the disk
        // that is still too small.
        file.close();
        record(type, name, stored, description, path, provider, when(midnight));
        link(2, 1);
    };
    // A small picture with a blue line and a red dot placed by n, recorded under type 14 and
    // linked to project 1. The remainders keep the dot's centre within 79 by 49, inside the 96 by
    // 64 image.
    auto mapPicture = [&](int n) {
        ++id;
        const QString stored = QStringLiteral("map_%1.png").arg(id);
        QImage image(96, 64, QImage::Format_RGB32);
        image.fill(QColor(225, 235, 215));
        QPainter painter(&image);
        painter.setPen(QPen(QColor(60, 120, 200), 3));
        painter.drawLine(0, 10 + n % 40, 96, 60 - n % 30);
        painter.setBrush(QColor(200, 60, 50));
        painter.drawEllipse(QPoint(20 + n % 60, 20 + n % 30), 4, 4);
        painter.end();
        const QString path = filesFolder + QStringLiteral("/maps/") + stored;
        image.save(path, "PNG");
        record(14, QStringLiteral("Site map %1.png").arg(n), stored,
               QStringLiteral("Location map of monitoring area %1").arg(1 + n % 25), path, 1 + n % 6, when(false));
        link(2, 1);
    };
    // Ids follow the order of these calls: project photos 1001 to 1035, well 1's photos to 1038,
    // station 1's to 1040, then twelve reports to 1052. A call added in between renumbers the
    // files after it and changes their dates.
    for (int n = 1; n <= 35; ++n)
        photo(2, 1, n);
    for (int n = 1; n <= 3; ++n)
        photo(0, 1, n);
    for (int n = 1; n <= 2; ++n)
        photo(1, 1, n);
    for (int n = 1; n <= 12; ++n)
        document(2, 1, n, QStringLiteral("Basin management report %1").arg(n));
    document(0, 1, 1, QStringLiteral("Well 1 completion report"));
    document(0, 1, 2, QStringLiteral("Well 1 pumping test"));

    // Open wells of the counties the journeys import and surface-water
    // stations, with documents of several types and photos: well 2003 with
    // many, well 2004 with one photo alone, well 2013 with a driller's log
    // of a type no project's library holds; stations 1 to 3, and station 4,
    // which only some users may see.
    auto linkedText = [&](int objectType, int objectId, int type, const QString& folder, const QString& name,
                          const QString& description, qint64 size) {
        // Like textFile but linked to any well or station. The ending on disk is taken from the
        // shown name, so "Well 2003 levels.csv" is stored as site_, the id and .csv, and a name
        // has to carry its suffix.
        ++id;
        const QString stored = QStringLiteral("site_%1.%2").arg(id).arg(QFileInfo(name).suffix());
        const QString path = filesFolder + QLatin1Char('/') + folder + QLatin1Char('/') + stored;
        QByteArray content = (description + QStringLiteral("\n")).toUtf8();
        for (int line = 1; content.size() < size; ++line)
            content += QStringLiteral("%1;%2;reading taken\n").arg(line).arg(line * 3).toUtf8();
        content.truncate(int(size));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        file.close();
        record(type, name, stored, description, path, 1 + id % 6, when(false));
        link(objectType, objectId);
    };
    // Scene numbers from 41 on continue past the 35 project photos, so descriptions such as Field
    // photo 41 are not used twice.
    for (int n = 1; n <= 3; ++n)
        photo(0, 2003, 40 + n);
    document(0, 2003, 3, QStringLiteral("Well 2003 completion report"));
    document(0, 2003, 4, QStringLiteral("Well 2003 pumping test"));
    linkedText(0, 2003, 12, QStringLiteral("spreadsheets"), QStringLiteral("Well 2003 levels.csv"),
               QStringLiteral("Depth to water at well 2003"), 4200);
    linkedText(0, 2003, 13, QStringLiteral("notes"), QStringLiteral("Well 2003 site visit.txt"),
               QStringLiteral("Notes of the site visit, pump house"), 1536);
    // One byte short of a kilobyte, while the visit note above has 1536, so the two fall on either
    // side of that bound. The small first letter also tests sorting and filtering by case.
    linkedText(0, 2003, 13, QStringLiteral("notes"), QStringLiteral("well 2003 sounding.txt"),
               QStringLiteral("Sounding tube checked"), 1023);
    photo(0, 2004, 50);
    linkedText(0, 2013, 15, QStringLiteral("welllogs"), QStringLiteral("Well 2013 driller's log.txt"),
               QStringLiteral("Lithology as the driller logged it"), 3000);
    linkedText(0, 2013, 13, QStringLiteral("notes"), QStringLiteral("Well 2013 site visit.txt"),
               QStringLiteral("Notes of the site visit"), 800);
    // Station 2 differs on purpose of the data: one photo and no inspection document, where the
    // other three have two photos and one document.
    for (int station = 1; station <= 4; ++station) {
        for (int n = 0; n < (station == 2 ? 1 : 2); ++n)
            photo(1, station, 60 + station * 3 + n);
        linkedText(1, station, 12, QStringLiteral("spreadsheets"), QStringLiteral("Station %1 ratings.csv").arg(station),
                   QStringLiteral("Stage and discharge ratings of station %1").arg(station), 2600 + station * 100);
        if (station != 2)
            document(1, station, 20 + station, QStringLiteral("Station %1 gauge inspection").arg(station));
    }

    // The library's own: names a user types a filter for.
    struct Named { int type; const char* folder; const char* suffix; const char* name; const char* description; qint64 size; int provider; };
    // The sizes 1023, 1024, 1048575 and 1048576 lie just below and exactly on the KB and MB
    // bounds. Keep them as they are, since a change of one byte moves a file to the other side.
    const Named named[] = {
        {13, "notes", "txt", "O'Brien ranch well log.txt", "Driller's log of the O'Brien ranch well", 2400, 6},
        {13, "notes", "txt", "Field notes 2019 spring.txt", "Spring sweep of the monitoring network", 900, 1},
        {13, "notes", "txt", "Pr\u00fcfbericht Brunnen 7.txt", "Pr\u00fcfbericht der Pumpe, Brunnen 7", 1800, 4},
        {12, "spreadsheets", "csv", "Informe de niveles \u2013 a\u00f1o 2019.csv", "Niveles fre\u00e1ticos del a\u00f1o", 5200, 4},
        {12, "spreadsheets", "csv", "\u014ctsuka survey levels.csv", "Survey by \u014ctsuka & Sons", 3100, 5},
        {13, "notes", "txt", "Edge 1023 bytes.txt", "A note of 1023 bytes", 1023, 1},
        {13, "notes", "txt", "Edge 1024 bytes.txt", "A note of exactly one kilobyte", 1024, 1},
        {12, "spreadsheets", "csv", "Edge 1048575 bytes.csv", "Levels, one byte short of a megabyte", 1048575, 3},
        {12, "spreadsheets", "csv", "Edge 1048576 bytes.csv", "Levels, exactly one megabyte", 1048576, 3},
        {12, "spreadsheets", "csv", "Basin levels 1960-2023.csv", "Every level of the basin since 1960", 2621440, 4},
        {13, "notes", "txt", "Tiny note.txt", "A short note", 512, 2},
        {13, "notes", "txt", "Quote \"inside\" name.txt", "A name with double quotes", 700, 2},
    };
    // The names are decoded as UTF-8 because some hold letters beyond ASCII; QLatin1String would
    // turn each of their bytes into a letter of its own. Folder and suffix are plain ASCII.
    for (const Named& n : named)
        textFile(n.type, QLatin1String(n.folder), QLatin1String(n.suffix), QString::fromUtf8(n.name),
                 QString::fromUtf8(n.description), n.size, n.provider, false);
    // Over a thousand more, of every kind and provider, some at midnight.
    const char* const places[] = {"Yolo", "Colusa", "Woodland", "Cache Creek", "Dunnigan", "Knights Landing",
                                  "Esparto", "Zamora", "Arbuckle", "Capay"};
    // The remainder by four picks the kind: 275 maps, 275 spreadsheets and 550 notes. Places
    // repeat every ten files and providers every six, so filters on different columns cut the
    // library in different ways.
    for (int n = 1; n <= 1100; ++n) {
        const QString place = QLatin1String(places[n % 10]);
        const int provider = 1 + n % 6;
        switch (n % 4) {
        case 0:
            mapPicture(n);
            break;
        case 1:
            // Midnight needs both n % 4 == 1 and n % 50 == 1, which holds for 1, 101, 201 and so
            // on: eleven spreadsheets.
            textFile(12, QStringLiteral("spreadsheets"), QStringLiteral("csv"),
                     QStringLiteral("%1 levels %2.csv").arg(place).arg(n), QStringLiteral("Water levels near %1").arg(place),
                     300 + rng.Below(60000), provider, n % 50 == 1);
            break;
        default:
            // Remainders 2 and 3 both arrive here. Midnight falls on 2, 102, 202 and so on, again
            // eleven files; 52 would fit the rule but is a map.
            textFile(13, QStringLiteral("notes"), QStringLiteral("txt"),
                     QStringLiteral("%1 field notes %2.txt").arg(place).arg(n),
                     QStringLiteral("Visit notes, %1 area").arg(place), 150 + rng.Below(4000), provider, n % 50 == 2);
            break;
        }
    }
}

// Writes each user and then the roles that point at it. The ids come from the list, so they must
// be unique within one database.
void WriteUsers(Writer& w, const QList<DemoUser>& users)
{
    for (const DemoUser& u : users) {
        // The flag is turned into 1 or 0 because Insert would store a bool as text.
        w.Insert(QStringLiteral("User"),
                 {QStringLiteral("UserID"), QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("UserName"),
                  QStringLiteral("Password"), QStringLiteral("OrganizationID"), QStringLiteral("UnitSystemID"),
                  QStringLiteral("IsAuthorized"), QStringLiteral("Email")},
                 {u.id, u.first, u.last, u.login, DsPasswordHash::Hash(u.password), u.organization, u.unitSystem,
                  u.authorized ? 1 : 0, u.email});
        for (int role : u.roles)
            w.Insert(QStringLiteral("UserInRole"), {QStringLiteral("UserID"), QStringLiteral("UserRoleID")}, {u.id, role});
        for (int role : u.dmRoles)
            w.Insert(QStringLiteral("UserInDMRole"), {QStringLiteral("UserID"), QStringLiteral("DMUserRoleID")}, {u.id, role});
    }
}

// One project with the ids it refers to: members are user ids and aliasSources positions in the
// WellAliasSource list, both of the same database.
struct DemoProject
{
    int id;
    QString name, description;
    // The extent in metres of UTM zone 10 North, since WriteProjects gives every project
    // coordinate system 1. Another system there would need other numbers here.
    double xmin, ymin, xmax, ymax;
    QList<int> members;
    QList<int> aliasSources;
};

// Writes projects with their members and alias sources, then their time periods, then the reports.
// The first project of the list is treated differently in the last two steps, so the order of the
// list matters.
void WriteProjects(Writer& w, const QList<DemoProject>& projects)
{
    for (const DemoProject& p : projects) {
        w.Insert(QStringLiteral("Project"),
                 {QStringLiteral("ProjectID"), QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("IsActive"),
                  QStringLiteral("nZoomSteps"), QStringLiteral("CoordinateSystemID"), QStringLiteral("xmin"), QStringLiteral("ymin"),
                  QStringLiteral("xmax"), QStringLiteral("ymax")},
                 {p.id, p.name, p.description, 1, 10, 1, p.xmin, p.ymin, p.xmax, p.ymax});
        for (int u : p.members)
            w.Insert(QStringLiteral("ProjectUser"), {QStringLiteral("ProjectID"), QStringLiteral("UserID")}, {p.id, u});
        for (int s : p.aliasSources)
            w.Insert(QStringLiteral("ProjectWellAliasSource"), {QStringLiteral("ProjectID"), QStringLiteral("WellAliasSourceID")}, {p.id, s});
    }
    // Each project has periods of its own, every year the records cover
    // (levels from 1960 on): the first of a database spring and fall
    // measurements, the others wet and dry seasons. The fall (or dry season)
    // of 2022 is the default. The years 2020 to 2022 come first, so their ids
    // stay those that documents and tests already name.
    struct Season { const char* season; int from, to; };
    // The months are the first and last of the season, both included, and must lie in one year
    // with from no later than to.
    const QList<Season> springFall = {{"Spring", 3, 5}, {"Fall", 9, 11}};
    const QList<Season> wetDry = {{"Wet season", 1, 4}, {"Dry season", 7, 10}};
    // Counts through all projects of the database, so no two share a period. With two projects,
    // 2020 to 2022 take ids 1 to 6 and 7 to 12, and the first project's 1960 starts at 13.
    int period = 0;
    const auto addPeriods = [&](const DemoProject& p, int fromYear, int toYear) {
        // The first project is recognised by its address, so addPeriods has to be given the list's
        // own element; a copy of it would get wet and dry seasons instead.
        const QList<Season>& seasons = &p == &projects.first() ? springFall : wetDry;
        for (int year = fromYear; year <= toYear; ++year) {
            for (const Season& season : seasons) {
                ++period;
                const QDate start(year, season.from, 1);
                // Finds the last day of the month without a table of month lengths: for fall 2022,
                // 1 November plus a month is 1 December, less a day 30 November.
                const QDate end = QDate(year, season.to, 1).addMonths(1).addDays(-1);
                w.Insert(QStringLiteral("TimePeriod"), {QStringLiteral("TimePeriodID"), QStringLiteral("Name"), QStringLiteral("StartDate"), QStringLiteral("EndDate")},
                         {period, QStringLiteral("%1 %2").arg(QLatin1String(season.season)).arg(year),
                          start.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                          end.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")});
                // Starting in July or later picks the fall (from 9) or the dry season (from 7), so
                // each project gets exactly one default: period 6 for the first project and 12 for
                // the second.
                w.Insert(QStringLiteral("ProjectTimePeriod"), {QStringLiteral("ProjectID"), QStringLiteral("TimePeriodID"), QStringLiteral("IsDefault")},
                         {p.id, period, year == DefaultPeriodYear && season.from >= 7 ? 1 : 0});
            }
        }
    };
    // A loop of its own, ahead of the other years: merged with the next loop, the second project's
    // 2020 to 2022 would no longer be 7 to 12.
    for (const DemoProject& p : projects)
        addPeriods(p, 2020, 2022);
    for (const DemoProject& p : projects) {
        addPeriods(p, FirstPeriodYear, 2019);
        // Starts at the year after the first block, which ends in 2022. Together the three ranges
        // must cover each year once, or periods would be missing or doubled.
        addPeriods(p, 2023, LastPeriodYear);
    }
    // The server reports: groundwater ones needing every parameter, none
    // and only the time span, surface-water ones needing stations, analytes
    // and dates; names with an apostrophe and letters beyond ASCII. The
    // second project offers no surface-water report.
    struct DemoReport
    {
        const char* name;
        const char* path;
        int type;
        int wells, stations, datetime, alias, analytesGW, analytesSW;
        const char* comments;
        // Tells the link loop below to offer the report to the first project alone; here it is set
        // for the two reports of type 2.
        bool firstProjectOnly;
    };
    const DemoReport reports[] = {
        {"Well summary", "/Quillmere/WellSummary", 1, 1, 0, 0, 1, 0, 0,
         "One line per well of the collection: name, owner, position and the span of its water levels.", false},
        {"Groundwater level hydrographs", "/Quillmere/GWLHydrographs", 1, 1, 0, 1, 1, 0, 0,
         "Every water level of the collection's wells in the time span, in the user's length unit.", false},
        {"Water quality exceedances", "/Quillmere/WQExceedances", 1, 1, 0, 1, 1, 1, 0,
         "Sample results above (or below) the water-quality standards, for the chosen analytes, wells and time span.",
         false},
        {"Stream flow summary", "/Quillmere/FlowSummary", 2, 0, 1, 1, 0, 0, 0,
         "Number, range and mean of the flows of each station in the time span.", true},
        {"Owner's well inventory", "/Quillmere/WellInventory", 1, 0, 0, 0, 0, 0, 0,
         "Every well the user may see with its owner, depth and number of water levels; it takes no parameters.",
         false},
        {"Niveles por mes — año hidrológico", "/Quillmere/LevelCounts", 1, 0, 0, 1, 0, 0, 0,
         "Water-level measurements per month of the time span (Zählung je Monat), over all wells the user may see.",
         false},
        {"Stream water quality", "/Quillmere/SWQuality", 2, 0, 1, 1, 0, 0, 1,
         "The sample results of the chosen analytes at the collection's stations in the time span.", true},
    };
    int r = 0;
    for (const DemoReport& row : reports) {
        ++r;
        const QString path = QLatin1String(row.path);
        // The GUID is derived from the path alone, so the same report has the same one in every
        // database and after every rebuild, and no random numbers are used. Changing a path
        // changes its GUID.
        w.Insert(QStringLiteral("Report"),
                 {QStringLiteral("ReportID"), QStringLiteral("Name"), QStringLiteral("GUID"), QStringLiteral("ReportPath"),
                  QStringLiteral("ReportType"), QStringLiteral("NeedWells"), QStringLiteral("NeedStations"),
                  QStringLiteral("NeedDatetime"), QStringLiteral("NeedAliasSourceID"), QStringLiteral("NeedAnalyteIDsGW"),
                  QStringLiteral("NeedAnalyteIDsSW"), QStringLiteral("Comments")},
                 {r, QString::fromUtf8(row.name), QUuid::createUuidV5(QUuid(), path).toString(QUuid::WithoutBraces).toUpper(),
                  path, row.type, row.wells, row.stations, row.datetime, row.alias, row.analytesGW, row.analytesSW,
                  QString::fromUtf8(row.comments)});
        // Compared by address again, which works because the loop goes over references. In a
        // database with a single project, that project gets all the reports.
        for (const DemoProject& p : projects)
            if (!row.firstProjectOnly || &p == &projects.first())
                w.Insert(QStringLiteral("ProjectReport"), {QStringLiteral("ProjectID"), QStringLiteral("ReportID")}, {p.id, r});
    }
}

// Passes on only what the project lists need, so DsDemoProjectLists does not have to know
// DemoProject.
QList<DsDemoProjectLists::Project> ListsOf(const QList<DemoProject>& projects)
{
    QList<DsDemoProjectLists::Project> lists;
    // The first two words serve as the short name: "Sacramento Valley Groundwater" becomes
    // "Sacramento Valley".
    for (const DemoProject& p : projects)
        lists << DsDemoProjectLists::Project{p.id, p.name.section(QLatin1Char(' '), 0, 1), p.xmin, p.ymin, p.xmax, p.ymax};
    return lists;
}

// Owners of the lookup list of well owners, and the agency ids of two alias
// sources; the wells themselves come with the well data.
void WriteWellSites(Writer& w, Lcg& rng, double lonFrom, double latFrom)
{
    // Writes sites 1 to 8 with two aliases each and uses four draws per site, the last one for the
    // second alias.
    for (int i = 1; i <= 8; ++i) {
        // Each coordinate lies 0 to 0.4995 degrees past its start, in steps of 0.0005. From -121.9
        // and 38.5 the sites stay west of -121.4 and south of 39.
        w.Insert(QStringLiteral("WellSite"), {QStringLiteral("WellSiteID"), QStringLiteral("OwnerOrganizationID"), QStringLiteral("Longitude"), QStringLiteral("Latitude")},
                 {i, 1 + rng.Below(6), lonFrom + rng.Below(1000) / 2000.0, latFrom + rng.Below(1000) / 2000.0});
        // Source 6 gets a regular id, QWA-107 for well 1 up to QWA-156 for well 8, while source 12
        // below gets a random one between X4000 and X8999. The aliases use the site's number as
        // the well's.
        w.Insert(QStringLiteral("WellAlias"), {QStringLiteral("WellID"), QStringLiteral("WellAliasSourceID"), QStringLiteral("Alias")},
                 {i, 6, QStringLiteral("QWA-%1").arg(100 + i * 7)});
        w.Insert(QStringLiteral("WellAlias"), {QStringLiteral("WellID"), QStringLiteral("WellAliasSourceID"), QStringLiteral("Alias")},
                 {i, 12, QStringLiteral("X%1").arg(4000 + rng.Below(5000))});
    }
}

// Gives each table of the database a last update time, apart from the few skipped below, whether
// or not it holds rows.
void WriteTableStatus(Writer& w, sqlite3* db, Lcg& rng)
{
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    // Sorted by name so that the random stamps fall on the same tables each time; the order SQLite
    // lists them in would otherwise depend on how they were created. Its own internal tables are
    // left out.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // The names are gathered and the query closed before the first insert, so no read is open on
    // the connection while it writes.
    sqlite3_finalize(st);
    for (const QString& t : tables) {
        // Skipped before Stamp is called, so these tables take no draws. Removing one from the
        // test would change the stamps of the tables sorted after it.
        if (t == QLatin1String("TableStatus") || t == QLatin1String("ServiceAccount") || t == QLatin1String("RunTimeLog")
            || t == QLatin1String("QuillGUIRelease"))
            continue;
        w.Insert(QStringLiteral("TableStatus"), {QStringLiteral("TableName"), QStringLiteral("LastUpdate")}, {t, Stamp(rng)});
    }
}

// Runs one set of writes on a file as a single transaction: either all of its rows are kept or
// none. The file must exist already, because it is opened without the flag that would create it.
bool Fill(const QString& file, const std::function<void(Writer&, sqlite3*)>& fill, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the error
        // text, so it is read first, and it still has to be closed.
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    DsStore::WriteAsService(db);
    Writer w(db);
    // Beyond keeping the rows together, one transaction spares SQLite a sync to disk for each of
    // the many inserts.
    w.Exec(QStringLiteral("BEGIN"));
    // The function gets the connection as well as the Writer, so that code with statements of its
    // own works inside the same transaction.
    fill(w, db);
    // After a failure Exec ignores this line, and closing the connection with the transaction
    // still open discards everything the call wrote.
    w.Exec(QStringLiteral("COMMIT"));
    sqlite3_close(db);
    if (!w.ok && error)
        *error = file + QStringLiteral(": ") + w.error;
    return w.ok;
}

} // namespace

// Rebuilds all the demo files and returns false at the first step that fails, leaving what was
// written up to then on the disk. Existing databases of these names are deleted at the start, so
// nothing in them survives a call.
bool DsDemoData::Write(const QString& mainFile, const QString& filesFolder, QString* error, const QString& tileServer)
{
    const QString sierraFile = DsStore::DatabaseFile(mainFile, QStringLiteral("SierraFoothills"));
    const QString geotrackerFile = DsStore::DatabaseFile(mainFile, QStringLiteral("geotracker3"));
    const QString climateFile = DsStore::DatabaseFile(mainFile, QStringLiteral("Climate"));
    for (const QString& f : {mainFile, sierraFile, geotrackerFile, climateFile}) {
        // The empty suffix stands for the database itself. The -wal and -shm files have to go too,
        // since SQLite might otherwise apply an old log to the new file.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(f + suffix);
    }
    QDir().mkpath(QFileInfo(mainFile).absolutePath());
    QDir().mkpath(filesFolder);
    // The main file receives two schemas, its own and that of a project database, because it also
    // holds projects. The second project file gets the project schema only.
    if (!TsqlSchema::CreateFile(mainFile, QStringLiteral("main"), error)
        || !TsqlSchema::CreateFile(mainFile, QStringLiteral("project"), error)
        || !TsqlSchema::CreateFile(sierraFile, QStringLiteral("project"), error)
        || !TsqlSchema::CreateFile(geotrackerFile, QStringLiteral("geotracker"), error)
        || !TsqlSchema::CreateFile(climateFile, QStringLiteral("climate"), error))
        return false;
    // The list of databases, then the service's own tables and columns, then
    // the rows that fill them.
    if (!Fill(mainFile, [](Writer& w, sqlite3*) {
            w.Insert(QStringLiteral("database"), {QStringLiteral("DatabaseID"), QStringLiteral("Name"), QStringLiteral("IsActive")}, {1, DsStore::MainDatabase, 1});
            // The names of databases 2 to 4 are those passed to DatabaseFile above. A name changed
            // in one place only would list a database whose file is called something else.
            w.Insert(QStringLiteral("database"), {QStringLiteral("DatabaseID"), QStringLiteral("Name"), QStringLiteral("IsActive")}, {2, QStringLiteral("SierraFoothills"), 1});
            w.Insert(QStringLiteral("database"), {QStringLiteral("DatabaseID"), QStringLiteral("Name"), QStringLiteral("IsActive")}, {3, QStringLiteral("geotracker3"), 1});
            w.Insert(QStringLiteral("database"), {QStringLiteral("DatabaseID"), QStringLiteral("Name"), QStringLiteral("IsActive")}, {4, QStringLiteral("Climate"), 1});
        }, error)
        || !DsStore::Prepare(mainFile, error))
        return false;

    // Used first for the main file and then for the second project file, both by reference, so a
    // change in how much the first one draws alters the second one too.
    Lcg rng(Seed);
    const QList<DemoUser> quillmereUsers = {
        // The administrator also looks places up on the geocoder (right 18).
        {1, QStringLiteral("Maria"), QStringLiteral("Delgado"), QStringLiteral("admin"), QStringLiteral("admin-quillmere"),
         QStringLiteral("maria.delgado@quillmere.example"), 1, 1, true, {1, 18}, {1}},
        {2, QStringLiteral("Dana"), QStringLiteral("Whitfield"), QStringLiteral("demo"), QStringLiteral("quillmere-demo"),
         QStringLiteral("dana.whitfield@quillmere.example"), 1, 1, true, DemoAnalystRights, {99}},
        {3, QStringLiteral("Samuel"), QStringLiteral("Okafor"), QStringLiteral("viewer"), QStringLiteral("viewer-quillmere"),
         QStringLiteral("samuel.okafor@sierrafoothills.example"), 2, 2, true, {3}, {}},
        {4, QStringLiteral("Leah"), QStringLiteral("Park"), QStringLiteral("former"), QStringLiteral("former-quillmere"),
         QStringLiteral("leah.park@quillmere.example"), 1, 1, false, {3}, {}},
        // An agency of organisation 14, whose reports name wells by its own ids.
        {DsDemoGroundwater::AgencyUserID, QStringLiteral("Priya"), QStringLiteral("Raman"), QStringLiteral("agency"),
         QStringLiteral("agency-quillmere"), QStringLiteral("priya.raman@ycfcd.example"),
         DsDemoGroundwater::AgencyOrganizationID, 1, true, {3}, {}},
    };
    // User 3 belongs to the first project only and the agency's user to the second only, so the
    // two see different lists, while users 1 and 2 see both.
    const QList<DemoProject> quillmereProjects = {
        {1, QStringLiteral("Sacramento Valley Groundwater"), QStringLiteral("Yolo and Colusa subbasins"), 560000, 4230000,
         660000, 4420000, {1, 2, 3}, {1, 2, 3, 4, 6, 12}},
        {2, QStringLiteral("Salinas Valley Basin"), QStringLiteral("180/400 Foot and Eastside aquifers"), 600000, 3950000,
         720000, 4070000, {1, 2, DsDemoGroundwater::AgencyUserID}, {1, 2, 6}},
    };
    // The lambda runs before Fill returns, so capturing everything by reference is sound, and the
    // generator moves on for the calls after it.
    bool ok = Fill(mainFile, [&](Writer& w, sqlite3* db) {
        WriteLookups(w, rng, filesFolder);
        WriteUsers(w, quillmereUsers);
        WriteProjects(w, quillmereProjects);
        WriteReferenceFiles(w, filesFolder);
        WriteWellSites(w, rng, -121.9, 38.5);
        // The project lists are written on the open connection, not through the Writer, so a
        // failure there has to be copied to ok by hand. Otherwise Fill would commit the part that
        // was written.
        if (!DsDemoProjectLists::Write(db, filesFolder, ListsOf(quillmereProjects), 0, tileServer, &w.error))
            w.ok = false;
        WriteTableStatus(w, db, rng);
    }, error);
    // The analyst has the same login here as in the main file but another id, so a user has to be
    // looked up by name in each database and not by number.
    const QList<DemoUser> sierraUsers = {
        {1, QStringLiteral("Dana"), QStringLiteral("Whitfield"), QStringLiteral("demo"), QStringLiteral("quillmere-demo"),
         QStringLiteral("dana.whitfield@quillmere.example"), 1, 1, true, DemoAnalystRights, {}},
        {2, QStringLiteral("Ruth"), QStringLiteral("Calloway"), QStringLiteral("sierra"), QStringLiteral("sierra-foothills"),
         QStringLiteral("ruth.calloway@sierrafoothills.example"), 2, 2, true, {1}, {1}},
    };
    const QList<DemoProject> sierraProjects = {
        {1, QStringLiteral("Yuba River Foothills"), QStringLiteral("North Yuba subbasin"), 640000, 4330000, 720000, 4390000,
         {1, 2}, {1, 6}},
    };
    // Once ok is false the call is skipped, so the first error is the one reported. Lookups and
    // symbol pictures are written again here; the pictures come out the same and simply replace
    // those of the main file.
    ok = ok && Fill(sierraFile, [&](Writer& w, sqlite3* db) {
        WriteLookups(w, rng, filesFolder);
        WriteUsers(w, sierraUsers);
        WriteProjects(w, sierraProjects);
        WriteWellSites(w, rng, -121.3, 39.2);
        if (!DsDemoProjectLists::Write(db, filesFolder, ListsOf(sierraProjects), 100, tileServer, &w.error))
            w.ok = false;
        WriteTableStatus(w, db, rng);
    }, error);
    ok = ok && Fill(geotrackerFile, [&](Writer& w, sqlite3*) {
        const QStringList coc[] = {{QStringLiteral("ARSENIC"), QStringLiteral("Arsenic")},
                                   {QStringLiteral("BENZENE"), QStringLiteral("Benzene")},
                                   {QStringLiteral("LEAD"), QStringLiteral("Lead")},
                                   {QStringLiteral("TCE"), QStringLiteral("Trichloroethylene (TCE)")},
                                   {QStringLiteral("PCE"), QStringLiteral("Tetrachloroethylene (PCE)")},
                                   {QStringLiteral("MTBE"), QStringLiteral("Methyl tert-butyl ether (MTBE)")}};
        // The same six substances are listed once as confirmed and once as potential, giving 12
        // rows that differ only in Field_Name.
        for (const QString& field : {QStringLiteral("CONFIRMED_COC"), QStringLiteral("POTENTIAL_COC")})
            for (const QStringList& row : coc)
                w.Insert(QStringLiteral("EnviroStorLookup"), {QStringLiteral("Table_Name"), QStringLiteral("Field_Name"), QStringLiteral("Valid_Value"), QStringLiteral("Value_Description")},
                         {QStringLiteral("Sites"), field, row[0], row[1]});
        const QStringList media[] = {{QStringLiteral("SOIL"), QStringLiteral("Soil")},
                                     {QStringLiteral("GW"), QStringLiteral("Groundwater")},
                                     {QStringLiteral("SV"), QStringLiteral("Soil vapor")},
                                     {QStringLiteral("SW"), QStringLiteral("Surface water")}};
        // The affected media share the table with the substances and are told apart by their field
        // name alone, so a reader has to filter on it.
        for (const QStringList& row : media)
            w.Insert(QStringLiteral("EnviroStorLookup"), {QStringLiteral("Table_Name"), QStringLiteral("Field_Name"), QStringLiteral("Valid_Value"), QStringLiteral("Value_Description")},
                     {QStringLiteral("Sites"), QStringLiteral("POTENTIAL_MEDIA_AFFECTED"), row[0], row[1]});
    }, error);
    if (!ok)
        return false;
    // The demo's parts in the order they build on one another; a part that
    // fails without saying why is named.
    const std::pair<const char*, std::function<bool()>> parts[] = {
        {"time series", [&] { return DsDemoTimeSeries::Write(mainFile, Seed, error); }},
        {"climate", [&] { return DsDemoClimate::WriteClimate(climateFile, Seed, error); }},
        {"sites", [&] { return DsDemoSites::Write(mainFile, climateFile, Seed, error); }},
        {"surface-water access", [&] { return DsDemoSurfaceWater::Write(mainFile, error); }},
        {"surface-water stations", [&] { return DsDemoSWStations::Write(mainFile, Seed, error); }},
        {"surface-water reports", [&] { return DsDemoSWReports::Write(mainFile, error); }},
        {"surface-water charts", [&] { return DsDemoSWCharts::Write(mainFile, error); }},
        {"weather stations", [&] { return DsDemoClimateStations::Write(climateFile, Seed, error); }},
        {"GeoTracker", [&] { return DsDemoClimate::WriteGeoTracker(geotrackerFile, Seed, error); }},
        {"cleanup sites", [&] { return DsDemoCleanupSites::Write(geotrackerFile, Seed, error); }},
        {"GeoTracker wells and tanks", [&] { return DsDemoGTWells::Write(geotrackerFile, Seed, error); }},
        {"well filters", [&] { return DsDemoWellFilters::Write(mainFile, Seed, error); }},
        {"groundwater", [&] { return DsDemoGroundwater::Write(mainFile, error); }},
        {"level viewer", [&] { return DsDemoLevelViewer::Write(mainFile, error); }},
        {"quality viewer", [&] { return DsDemoQualityViewer::Write(mainFile, error); }},
        {"production viewer", [&] { return DsDemoProductionViewer::Write(mainFile, error); }},
        {"efficiency viewer", [&] { return DsDemoEfficiencyViewer::Write(mainFile, error); }},
        {"Piper samples", [&] { return DsDemoPiper::Write(mainFile, error); }},
        {"Piper and Stiff samples", [&] { return DsDemoChemistry::Write(mainFile, error); }},
        {"Piper samples of the agency's wells", [&] { return DsDemoPiperAgency::Write(mainFile, error); }},
        {"multi-chart samples", [&] { return DsDemoMultiCharts::Write(mainFile, Seed, error); }},
        {"groundwater charts", [&] { return DsDemoGwCharts::Write(mainFile, error); }},
        {"production bars and well profiles", [&] { return DsDemoGwProfile::Write(mainFile, error); }},
        {"cross sections", [&] { return DsDemoCrossSection::Write(mainFile, Seed, error); }},
        {"gridded maps", [&] { return DsDemoGrids::Write(mainFile, filesFolder, Seed, error); }},
        {"Landsat scenes", [&] { return DsDemoLandsat::Write(mainFile, filesFolder, Seed, error); }},
        {"climate-model grids", [&] { return DsDemoCMIP::Write(mainFile, filesFolder, Seed, error); }},
        {"rectilinear grids", [&] { return DsDemoRectilinear::Write(mainFile, filesFolder, Seed, error); }},
        {"NEXRAD Stage IV precipitation", [&] { return DsDemoNexrad::Write(mainFile, filesFolder, Seed, error); }},
        {"surface-water viewers", [&] { return DsDemoSWViewers::Write(mainFile, error); }},
        {"noon sampling round", [&] { return DsDemoGroundwater::WriteNoonRound(mainFile, error); }},
        // Before the picked levels: its wells of no place have levels too.
        {"data maps", [&] { return DsDemoDataMaps::Write(mainFile, error); }},
        {"levels of the default periods", [&] { return DsDemoTimeSeries::WritePeriodLevels(mainFile, error); }},
        {"major ions of the northern counties", [&] { return DsDemoMajorIons::Write(mainFile, Seed, error); }},
        // Every tenth open well of Sutter and Yuba (ids ending in 3) shares
        // the files of well 2003, so that wells with documents and photos
        // stand apart on a map of those counties.
        {"documents of the northern wells", [&] {
             // Opens the main file again in a transaction of its own, after the parts that write
             // the wells have finished and closed theirs.
             return Fill(mainFile, [](Writer& w, sqlite3*) {
                 // The join on well 2003 repeats each of its links for every chosen well, so the
                 // files are shared and not copied. Well 2003 itself ends in 3 and has to be
                 // excluded, or its own links would be written twice.
                 w.Exec(QStringLiteral(
                     "INSERT INTO WellReferenceFile (WellID, ReferenceFileID) SELECT w.WellID, l.ReferenceFileID "
                     "FROM Well AS w JOIN WellSite AS ws ON ws.WellSiteID = w.WellSiteID JOIN WellReferenceFile AS l "
                     "ON l.WellID = 2003 WHERE w.CountyID IN (4, 5) AND ws.AccessModeID = 1 AND w.WellID % 10 = 3 "
                     "AND w.WellID <> 2003"));
             }, error);
         }},
    };
    // Runs the parts one by one and stops at the first failure, since later ones build on what
    // earlier ones wrote.
    for (const auto& part : parts) {
        if (part.second())
            continue;
        // A part that left no text is reported by its name alone; otherwise the name goes in
        // front, as in "climate demo: " followed by the part's own message. A null error just
        // loses the text, and the result is still false.
        if (error && error->isEmpty())
            *error = QStringLiteral("the %1 demo could not be written").arg(QLatin1String(part.first));
        else if (error)
            *error = QStringLiteral("%1 demo: %2").arg(QLatin1String(part.first), *error);
        return false;
    }
    if (!DsStore::Prepare(mainFile, error))
        return false;
    DsStore store(mainFile);
    if (!store.Open(error))
        return false;
    // The release row goes through DsStore because of the name in two parts: a plain SQLite
    // connection, such as the Writer's, would take the quoted first part for an attached database.
    return store.Run(QStringLiteral("INSERT INTO \"Quillmere\".QuillGUIRelease (QuillGUIID, MajorVersion, MinorVersion, "
                                    "Build, Revision, SetupFile, ReleaseDateTime, ReleaseMessage, UpgradeSetupFile) "
                                    "VALUES (1, 1, 0, 0, 0, '', '2024-06-11 09:00:00', '', '')"),
                     {}, error, true);
}
