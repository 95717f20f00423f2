// The cleanup-site layers' data without a service: the EnviroStor code
// lists, the type tables, the tab-separated exports (golden files), the
// profile links and their settings, the attribute tables, the period taken
// at construction, and the document records from bytes the test writes
// (GeoTracker 1.00 to 1.03, EnviroStor 1.00, short and long flag lists,
// damaged and cut records).
#include "cleanupsitefixture.h"
#include "data/xsettings.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "map/attributetablemodel.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QImage>
#include <vtkTexture.h>
#include <QtTest>

#include <functional>

using namespace cleanupsites;

namespace {

QByteArray Golden(const QString& name)
{
    // A file that cannot be opened gives an empty array, which exports() checks first, so a
    // missing golden file is reported by name and not as a difference in content.
    QFile file(qmxtest::TestDataDir() + QStringLiteral("/geotracker/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QDataStream encodes some types, QDateTime among them, differently from one version to another.
// Each stream that writes or reads a record here has to set this same number before its first
// field.
constexpr int kStreamVersion = 12; // the documents' stream version

ESSiteRecord ESSite(int id, const QString& name, const QString& type, double lon, double lat)
{
    ESSiteRecord s;
    s.siteID = id;
    s.globalID = QStringLiteral("6000%1").arg(id);
    s.longitude = lon;
    s.latitude = lat;
    // Each text names its own position, counted from 1, so a column filled from the wrong field
    // shows up by value: "t8" comes from texts[7]. The field constants count from 1 as well, hence
    // the - 1 in the lines below.
    for (int i = 0; i < ESSiteRecord::TextCount; ++i)
        s.texts[i] = QStringLiteral("t%1").arg(i + 1);
    s.texts[ESSiteRecord::SiteName - 1] = name;
    s.texts[ESSiteRecord::SiteType - 1] = type;
    s.texts[ESSiteRecord::ConfirmedCOC - 1] = QStringLiteral("LEAD, XYZ");
    // A known code next to the phrase NONE SPECIFIED: the attribute table is expected to show only
    // the phrase. The confirmed list above pairs a known code with an unknown one and should come
    // out as "Lead".
    s.texts[ESSiteRecord::PotentialCOC - 1] = QStringLiteral("BENZENE NONE SPECIFIED");
    s.texts[ESSiteRecord::PotentialMedia - 1] = QStringLiteral("GW,SOIL");
    s.typeIndex = ESParameters::TypeIndex(type);
    return s;
}

GTSiteRecord GTSiteOf(int id, int type, bool closed, const QString& name)
{
    GTSiteRecord s;
    s.siteID = id;
    s.typeIndex = type;
    // The closed field is a number, not a bool. A value other than 1 shows that any nonzero value
    // counts as closed in these tests and that the attribute table passes the stored number
    // through, as its last row expects 7.
    s.closed = closed ? 7 : 0;
    // More decimals than the output keeps: the attribute table expects "-121.123457" and
    // "38.500000" for this position.
    s.longitude = -121.123456789;
    s.latitude = 38.5000004;
    s.businessName = name;
    s.agency = QStringLiteral("Central Valley RWQCB");
    s.globalID = QStringLiteral("T%1").arg(id);
    s.city = QStringLiteral("Davis");
    s.zip = QStringLiteral("95616");
    s.address = QStringLiteral("1 Main St");
    s.lastUpdate = QStringLiteral("3/4/2021");
    return s;
}

// A device that stops taking bytes after the first n.

QByteArray Exported(const ZCleanupSiteData& layer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed write returns a text that matches no golden file, so the caller's comparison fails
    // instead of working on half an export.
    if (!layer.WriteExport(&buffer))
        return QByteArray("write failed");
    return buffer.data();
}

// A record as a document holds it after its key, written field by field
// here: the four texts, the base block, then what body writes.
QByteArray RecordAfterKey(const QString& version, const std::function<void(QDataStream&)>& body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << QStringLiteral("Stored Name") << QStringLiteral("Site Map") << QString() << version;
    // The guid and opacity differ from what a new layer holds (its opacity is 95), so reading them
    // back proves that the base block was really read.
    ZObjectData base;
    base.guid = QStringLiteral("{stored}");
    base.opacity = 60;
    base.Write(out);
    body(out);
    return bytes;
}

// Read returns nothing that is checked here; the stream's status is the only sign of success. A
// layer that refuses a record therefore has to leave the status at something other than Ok, also
// when the bytes themselves have not run out.
template <typename Layer>
bool ReadBack(Layer& layer, const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    layer.Read(in);
    return in.status() == QDataStream::Ok;
}

// The result starts with the type key, which Read does not expect. It has to go through AfterKey,
// or have its key taken off the stream, before it can be read back or compared with a
// RecordAfterKey record.
template <typename Layer>
QByteArray Written(Layer& layer)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    layer.Write(out);
    return bytes;
}

// A written record without its key (the key into *key).
QByteArray AfterKey(const QByteArray& written, QString* key)
{
    // Reading the key moves the stream's device just past it, so the position is the key's encoded
    // length. "GeoTracker Site Map" has 19 characters: 4 bytes of length and 38 of UTF-16 put the
    // rest at byte 42.
    QDataStream in(written);
    in.setVersion(kStreamVersion);
    in >> *key;
    return written.mid(int(in.device()->pos()));
}

// A 32-bit count, then one byte per flag. The default offAt of -1 equals no index and leaves every
// flag on; an offAt at or past n does the same.
void WriteFlags(QDataStream& out, int n, int offAt = -1)
{
    out << quint32(n);
    for (int i = 0; i < n; ++i)
        out << (i != offAt);
}

// The GeoTracker body after the base block, of the given version.
QByteArray GTRecord(const QString& version, int flags = 10)
{
    // The version decides which optional blocks are written: the polygon from 1.01 and the label
    // field from 1.02. The small margin in the comparisons keeps rounding in the text's conversion
    // from dropping a block.
    const double number = version.toDouble();
    return RecordAfterKey(version, [&](QDataStream& out) {
        // The 2 is the label display. Version 1.03 keeps it, while geoTrackerVersions expects 1
        // from the older versions for the same bytes. The site display is stored as 0 because a
        // new layer starts with 2.
        out << qint32(0) << qint32(2) << qint32(0);
        out << -122.5 << -121.25 << 38.125 << 39.0625;
        out << QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)) << QDateTime(QDate(2011, 12, 13), QTime(14, 15, 16));
        out << qint32(1500);
        // The four section flags alternate, so a reader that takes them in a shifted order fails
        // the check in geoTrackerVersions.
        out << false << true << false << true;
        if (number >= 1.01 - 1e-9) {
            // Three vertices of two doubles each, then one part that starts at vertex 0.
            out << quint32(3) << 1.0 << 2.0 << 3.0 << 4.0 << 5.0 << 6.0;
            out << quint32(1) << qint32(0);
        }
        if (number >= 1.02 - 1e-9)
            out << qint32(0);
        // The parameters block has a version of its own, independent of the layer's. The number of
        // flags appears twice in it: as a field here and again as the list's own count in
        // WriteFlags.
        out << QStringLiteral("1.00") << qint32(5) << qint32(flags);
        WriteFlags(out, flags, 1);
    });
}

// Unlike the GeoTracker body, this one has no time period and no separate flag count, and the
// polygon is always present. Flag 2 is the one switched off, against flag 1 there.
QByteArray ESRecord(int flags = 13)
{
    return RecordAfterKey(QStringLiteral("1.00"), [&](QDataStream& out) {
        out << qint32(0) << qint32(0);
        out << -122.5 << -121.25 << 38.125 << 39.0625;
        out << qint32(1750);
        out << true << false << true << false;
        out << quint32(3) << 1.0 << 2.0 << 3.0 << 4.0 << 5.0 << 6.0;
        out << quint32(1) << qint32(0);
        // The label field, then the label display; recordsRoundTrip expects 0 and 3.
        out << qint32(0) << qint32(3);
        out << QStringLiteral("1.00") << qint32(6);
        WriteFlags(out, flags, 2);
    });
}

} // namespace

// Qt Test runs initTestCase once and then the slots in the order declared, calling each _data slot
// before its test. All of them share m_state, so whatever one test sets stays set for the next
// unless it is put back.
class TestCleanupSiteData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void codeNames_data();
    void codeNames();
    void enviroStorTypeIndex_data();
    void enviroStorTypeIndex();
    void typeTables();
    void exports_data();
    void exports();
    void exportThroughTheFileQuestion();
    void profileLinks_data();
    void profileLinks();
    void attributeTables();
    void periodAtConstruction();
    void geoTrackerVersions_data();
    void geoTrackerVersions();
    void recordsRoundTrip();
    void flagLists_data();
    void flagLists();
    void damagedRecordsAreRefused_data();
    void damagedRecordsAreRefused();

private:
    // Its constructor installs it as the layers' state, so a layer made in any test asks this
    // object for the period, the code lists and the file name.
    TestState m_state;
};

void TestCleanupSiteData::initTestCase()
{
    // The codes list keeps the order of the rows, while names serves the lookup by code. Codes are
    // appended without a check for duplicates, so a list should be filled only once.
    const auto fill = [this](XGeoTrackerState::CodeList list, const QList<QPair<QString, QString>>& rows) {
        for (const auto& row : rows) {
            m_state.codeLists[list].codes << row.first;
            m_state.codeLists[list].names.insert(row.first, row.second);
        }
    };
    fill(XGeoTrackerState::ConfirmedCOC, {{"BENZENE", "Benzene"}, {"LEAD", "Lead"}, {"TCE", "Trichloroethylene (TCE)"}});
    fill(XGeoTrackerState::PotentialCOC, {{"BENZENE", "Benzene"}, {"MTBE", "MTBE"}});
    fill(XGeoTrackerState::PotentialMedia, {{"GW", "Groundwater"}, {"SOIL", "Soil"}});
}

void TestCleanupSiteData::codeNames_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("names");
    const int confirmed = XGeoTrackerState::ConfirmedCOC, media = XGeoTrackerState::PotentialMedia;
    // The phrase wins over the known codes on both sides of it: neither Lead nor TCE may appear.
    QTest::newRow("NONE SPECIFIED among codes") << confirmed << "LEAD, NONE SPECIFIED,TCE" << "NONE SPECIFIED";
    // The unknown code and the blank piece between the commas leave no trace, not even a separator
    // before "Lead".
    QTest::newRow("second of two known") << confirmed << "XYZ, ,LEAD" << "Lead";
    QTest::newRow("commas and blanks") << confirmed << "BENZENE LEAD,\tTCE" << "Benzene, Lead, Trichloroethylene (TCE)";
    QTest::newRow("empty") << confirmed << "" << "";
    // Codes and the phrase are both matched with their letter case, so nothing in this row is
    // known.
    QTest::newRow("letter case differs") << confirmed << "benzene, none specified" << "";
    QTest::newRow("no known code") << confirmed << "XYZ DIOXIN" << "";
    QTest::newRow("code of another list") << media << "LEAD, GW" << "Groundwater";
    QTest::newRow("media") << media << "GW,SOIL" << "Groundwater, Soil";
}

void TestCleanupSiteData::codeNames()
{
    QFETCH(int, list);
    QFETCH(QString, codes);
    QFETCH(QString, names);
    // The rows use just two lists, so whatever is not ConfirmedCOC is taken as the media list.
    const QString got = list == XGeoTrackerState::ConfirmedCOC ? ZESSite::ConfirmedCOCNames(codes)
                                                               : ZESSite::PotentialMediaNames(codes);
    QCOMPARE(got, names);
}

void TestCleanupSiteData::enviroStorTypeIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // Each name has to lead back to its own index. The last index, 12, doubles as the answer for
    // unknown names, so for that type this row alone cannot tell a match from the fallback.
    for (int i = 0; i < ESParameters::TypeCount; ++i)
        QTest::newRow(qPrintable(ESParameters::TypeName(i))) << ESParameters::TypeName(i) << i;
    QTest::newRow("case differs") << "evaluation" << 12;
    // Names are compared as they stand, without trimming: the blank is enough to send Evaluation
    // from its index 2 to the fallback 12.
    QTest::newRow("leading blank") << " Evaluation" << 12;
    QTest::newRow("no type") << "Unclassified Program" << 12;
    QTest::newRow("empty") << "" << 12;
}

void TestCleanupSiteData::enviroStorTypeIndex()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(ESParameters::TypeIndex(name), index);
}

void TestCleanupSiteData::typeTables()
{
    const ESParameters es;
    QCOMPARE(es.visible, QList<bool>() << true << true << true << true << true << true << true << true << true << true
                                       << true << true << true);
    QCOMPARE(es.symbolSizeIndex, 3);
    QCOMPARE(es.TypeColor(1), QColor(163, 49, 191));
    QCOMPARE(es.TypeColor(12), QColor(255, 0, 255));
    QVERIFY(es.texture);
    QCOMPARE(es.sizeFactors[9], 42.0);

    const GTParameters gt;
    // GeoTracker has six types but a new parameters object holds ten flags, so the list's size
    // must not be used as the number of types.
    QCOMPARE(gt.visible.size(), 10);
    QCOMPARE(gt.flagCount, 10);
    for (int t = 0; t < GTParameters::TypeCount; ++t) {
        QVERIFY(gt.Texture(t, false));
        QVERIFY(gt.Texture(t, true));
        QVERIFY(gt.Texture(t, false) != gt.Texture(t, true));
        // The closed variants sit six places into the texture list: closed type 2 is textures[8].
        // A seventh type would move them and break this offset.
        QCOMPARE(gt.Texture(t, true), gt.textures[t + 6].Get());
        for (bool closed : {false, true})
            QVERIFY2(!QImage(GTParameters::ImagePath(t, closed)).isNull(), qPrintable(GTParameters::ImagePath(t, closed)));
    }
    // An index just past the last type gives a null texture, and TypeName below gives a null text
    // for 6 and for -1, so callers can pass an unchecked type.
    QVERIFY(!gt.Texture(6, false));
    QCOMPARE(GTParameters::ImagePath(2, true), QStringLiteral(":/images/GeoTracker/x_militaryUSTSite.png"));
    QCOMPARE(GTParameters::ImagePath(4, false), QStringLiteral(":/images/GeoTracker/other.png"));
    QCOMPARE(ZGTSite::TypeName(0), QStringLiteral("Land Disposal Site"));
    QCOMPARE(ZGTSite::TypeName(5), QStringLiteral("LUST Cleanup Site"));
    QCOMPARE(ZGTSite::TypeName(6), QString());
    QCOMPARE(ZGTSite::TypeName(-1), QString());
}

void TestCleanupSiteData::exports_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("hiddenType"); // -2: every type off
    QTest::addColumn<QString>("golden");
    // A hiddenType of -1 equals no index and hides nothing. The display column is 0 for all sites,
    // 1 for closed and 2 for open ones; the EnviroStor rows carry it but the test does not use it.
    QTest::newRow("EnviroStor, all types") << "ES" << 0 << -1 << "envirostor-all.tsv";
    QTest::newRow("EnviroStor, Evaluation off") << "ES" << 0 << 2 << "envirostor-no-evaluation.tsv";
    QTest::newRow("EnviroStor, every type off") << "ES" << 0 << -2 << "envirostor-header.tsv";
    QTest::newRow("GeoTracker, all sites") << "GT" << 0 << -1 << "geotracker-all.tsv";
    QTest::newRow("GeoTracker, closed only") << "GT" << 1 << -1 << "geotracker-closed.tsv";
    QTest::newRow("GeoTracker, open only, LUST off") << "GT" << 2 << 5 << "geotracker-open-no-lust.tsv";
    QTest::newRow("GeoTracker, every type off") << "GT" << 0 << -2 << "geotracker-header.tsv";
}

void TestCleanupSiteData::exports()
{
    QFETCH(QString, kind);
    QFETCH(int, display);
    QFETCH(int, hiddenType);
    QFETCH(QString, golden);
    QByteArray got;
    if (kind == QLatin1String("ES")) {
        ZESSite layer;
        // The names hold a tab, a line break and text outside ASCII, which are the characters that
        // could split a row or be lost in encoding. The second site's lower-case type gets index
        // 12 and not 2, so switching Evaluation off does not switch off its own flag.
        layer.sites << ESSite(1, QStringLiteral("O'Brien & Söhne\tPlating"), QStringLiteral("Evaluation"), -121.5, 38.25)
                    << ESSite(2, QStringLiteral("東方 Line\r\nTwo"), QStringLiteral("evaluation"), -121.0000005, 38.0)
                    << ESSite(3, QStringLiteral("Depot"), QStringLiteral("Federal Superfund"), -122.1234564, 39.9876545);
        layer.sites[2].globalID = QStringLiteral("60&x=1 #/3");
        // With -2 the first condition is false for every type. Otherwise one flag at most goes
        // off, the one whose index equals hiddenType.
        for (int t = 0; t < ESParameters::TypeCount; ++t)
            layer.parameters.visible[t] = hiddenType != -2 && hiddenType != t;
        got = Exported(layer);
    } else {
        ZGTSite layer;
        layer.siteDisplay = display;
        // One site is left for each reason to drop one. With open sites only and type 5 off, sites
        // 2 and 4 go as closed and site 3 by its type, which leaves site 1. With closed sites
        // only, 2 and 4 remain.
        layer.sites << GTSiteOf(1, 0, false, QStringLiteral("O'Brien & Söhne")) << GTSiteOf(2, 5, true, QStringLiteral("東方"))
                    << GTSiteOf(3, 5, false, QStringLiteral("Tab\there")) << GTSiteOf(4, 3, true, QStringLiteral("Base"));
        layer.sites[3].globalID = QStringLiteral("T&global_id=9");
        for (int t = 0; t < GTParameters::TypeCount; ++t)
            layer.parameters.visible[t] = hiddenType != -2 && hiddenType != t;
        got = Exported(layer);
    }
    const QByteArray expected = Golden(golden);
    QVERIFY2(!expected.isEmpty(), qPrintable(golden));
    // QCOMPARE leaves the function when it fails, so the actual bytes are saved before it, under
    // the golden file's name in the output directory, where the two can be compared.
    if (got != expected) {
        QFile out(qmxtest::TestOutputDir() + QLatin1Char('/') + golden);
        if (out.open(QIODevice::WriteOnly))
            out.write(got);
    }
    QCOMPARE(got, expected);
}

void TestCleanupSiteData::exportThroughTheFileQuestion()
{
    QTemporaryDir dir;
    ZGTSite layer;
    layer.siteDisplay = ZGTSite::AllSites;
    layer.sites << GTSiteOf(1, 0, false, QStringLiteral("One"));
    qmxtest::MessageCapture messages;

    // Cancelled: nothing written, nothing said.
    m_state.fileToSave.clear();
    layer.ExportData();
    // The state records the caption and filter even when the answer is an empty name, so the
    // wording of the question can be checked on the cancelled run.
    QCOMPARE(m_state.lastCaption, QStringLiteral("Save"));
    QCOMPARE(m_state.lastFilter, QStringLiteral("Tab-separated files (*.tsv)"));
    QVERIFY(messages.Messages().isEmpty());

    m_state.fileToSave = dir.filePath(QStringLiteral("sites.tsv"));
    layer.ExportData();
    QFile file(m_state.fileToSave);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so this compares the raw bytes, line ends included,
    // with the export written to memory.
    QCOMPARE(file.readAll(), Exported(layer));
    QVERIFY(messages.Messages().isEmpty());

    // A folder that does not exist, and a folder in place of the file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.tsv")));
    // Opening a file for writing neither creates a missing parent folder nor replaces a folder of
    // the same name, so both paths fail at the open, before any line is written.
    for (const QString& path : {dir.filePath(QStringLiteral("missing/sites.tsv")), dir.filePath(QStringLiteral("taken.tsv"))}) {
        // Cleared for each path, so the comparison below also proves that one failure gives
        // exactly one message.
        messages.Clear();
        m_state.fileToSave = path;
        layer.ExportData();
        QCOMPARE(messages.Texts(), QStringList{"Could not open the selected file for writing.\n"});
        QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
        QCOMPARE(messages.Messages().first().title, m_state.appTitle);
    }

    // A device that takes only part of the lines: the write is a failure.
    qmxtest::FullDevice full(40);
    QVERIFY(full.open(QIODevice::WriteOnly));
    QVERIFY(!layer.WriteExport(&full));
}

void TestCleanupSiteData::profileLinks_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("enviroStor");
    QTest::addColumn<QString>("geoTracker");
    const QString es = QStringLiteral("https://www.envirostor.dtsc.ca.gov/public/profile_report.asp?global_id=");
    const QString gt = QStringLiteral("https://geotracker.waterboards.ca.gov/profile_report.asp?global_id=");
    // A null text, as opposed to an empty one, tells the test to store each register's default
    // address.
    QTest::newRow("defaults") << QString() << es << gt;
    QTest::newRow("http host") << "http://registers.test:8080" << "http://registers.test:8080/public/profile_report.asp?global_id="
                               << "http://registers.test:8080/profile_report.asp?global_id=";
    // The slash at the end of the setting must not be doubled where the path is joined on.
    QTest::newRow("trailing slash") << "https://registers.test/" << "https://registers.test/public/profile_report.asp?global_id="
                                    << "https://registers.test/profile_report.asp?global_id=";
    // From here on the setting is refused and the default address is used in its place. Only http
    // or https with a bare host, and a port if wanted, is accepted; a path, a query or a user name
    // is not.
    QTest::newRow("other scheme") << "ftp://registers.test" << es << gt;
    QTest::newRow("script") << "javascript:alert(1)" << es << gt;
    QTest::newRow("with a path") << "https://registers.test/x" << es << gt;
    QTest::newRow("with a query") << "https://registers.test?a=b" << es << gt;
    QTest::newRow("with a user") << "https://me@registers.test" << es << gt;
}

void TestCleanupSiteData::profileLinks()
{
    QFETCH(QString, setting);
    QFETCH(QString, enviroStor);
    QFETCH(QString, geoTracker);
    // Both registers get the same setting, so one row checks that each adds its own path to it:
    // EnviroStor has /public in front, GeoTracker has not.
    for (const char* key : {"EnviroStor/ReportAddress", "GeoTracker/ReportAddress"}) {
        if (setting.isNull())
            XSettings::SetValue(QLatin1String(key), XSettings::Default(QLatin1String(key)));
        else
            XSettings::SetValue(QLatin1String(key), setting);
    }
    // Unencoded, the & would start a second global_id parameter and the # would cut off the rest
    // as a fragment. The é has to be encoded as its two UTF-8 bytes, %C3%A9.
    const QString id = QStringLiteral("T06&global_id=1 #é");
    const QString encoded = QStringLiteral("T06%26global_id%3D1%20%23%C3%A9");
    // m_state.reportAddress is left empty, so TestState passes the question on to
    // XGeoTrackerState::ReportAddress and the stored setting is what counts.
    QCOMPARE(m_state.ProfileLink(XGeoTrackerState::EnviroStor, id), enviroStor + encoded);
    QCOMPARE(m_state.ProfileLink(XGeoTrackerState::GeoTracker, id), geoTracker + encoded);
    // The settings outlast this row, so the defaults are put back for the tests that follow.
    for (const char* key : {"EnviroStor/ReportAddress", "GeoTracker/ReportAddress"})
        XSettings::SetValue(QLatin1String(key), XSettings::Default(QLatin1String(key)));
}

void TestCleanupSiteData::attributeTables()
{
    ZESSite es;
    es.sites << ESSite(1, QStringLiteral("One"), QStringLiteral("Evaluation"), -121.5, 38.25)
             << ESSite(2, QStringLiteral("Two"), QStringLiteral("Historical"), -121.0000005, 38.0);
    // Every type off: the table lists every site all the same.
    for (int t = 0; t < ESParameters::TypeCount; ++t)
        es.parameters.visible[t] = false;
    AttributeTableModel esModel;
    es.FillAttributeTable(&esModel);
    QCOMPARE(esModel.columnTitles.size(), 20);
    QCOMPARE(esModel.columnTitles.first(), QStringLiteral("ID"));
    QCOMPARE(esModel.columnTitles[18], QStringLiteral("Longitude"));
    QCOMPARE(esModel.columnToolTips, esModel.columnTitles);
    QCOMPARE(esModel.columnWidths.count(140), 1);
    QCOMPARE(esModel.columnWidths[2], 140);
    QCOMPARE(esModel.columnEditorTypes, QVector<qint32>(20, 5).toList());
    QCOMPARE(esModel.columnDataTypes.count(3), 20);
    QCOMPARE(esModel.latitudeColumn, 19);
    QCOMPARE(esModel.longitudeColumn, 18);
    QCOMPARE(esModel.idColumn, 0);
    QCOMPARE(esModel.hiddenColumns, QList<int>{0});
    QCOMPARE(esModel.numericColumns, (QList<int>{19, 18}));
    // Each row has 21 cells for 20 titles, because one cell without a title comes first. Column c
    // of row r is therefore at r * 21 + 1 + c, and the second site starts at 21.
    QCOMPARE(esModel.cells.size(), 2 * 21);
    const QVector<QVariant> second = esModel.cells.mid(21, 21);
    // After the leading 0, the ID column holds 1 for the site whose siteID is 2: it matches the
    // site's place in the list, counted from 0. The position is text with six decimals, so
    // -121.0000005 becomes "-121.000000".
    QCOMPARE(second, (QVector<QVariant>{0, 1, "60002", "Two", "Historical", "t8", "t1", "t27", "t11", "t16", "t28", "t18",
                                   "t19", "t13", "NONE SPECIFIED", "Lead", "Groundwater, Soil", "t2", "t4", "-121.000000",
                                   "38.000000"}));

    ZGTSite gt;
    // The closed site is expected in the table in spite of this setting: the filters that narrow
    // the export do not narrow the table, and both rows are counted below.
    gt.siteDisplay = ZGTSite::OpenSitesOnly;
    gt.sites << GTSiteOf(1, 0, false, QStringLiteral("One")) << GTSiteOf(2, 5, true, QStringLiteral("Two"));
    AttributeTableModel gtModel;
    gt.FillAttributeTable(&gtModel);
    QCOMPARE(gtModel.columnTitles, (QStringList{"ID", "Global ID", "Business Name", "Address", "Zip", "City",
                                                "Permitting Agency", "Closed", "Longitude", "Latitude"}));
    QCOMPARE(gtModel.columnWidths, (QList<int>{70, 70, 140, 140, 70, 70, 70, 70, 70, 70}));
    QCOMPARE(gtModel.latitudeColumn, 9);
    QCOMPARE(gtModel.longitudeColumn, 8);
    QCOMPARE(gtModel.numericColumns, (QList<int>{9, 8}));
    QCOMPARE(gtModel.cells.size(), 2 * 11);
    QCOMPARE(gtModel.cells.mid(11, 11), (QVector<QVariant>{0, 1, "T2", "Two", "1 Main St", "95616", "Davis",
                                                      "Central Valley RWQCB", 7, "-121.123457", "38.500000"}));
}

void TestCleanupSiteData::periodAtConstruction()
{
    // When the state reports no period, a new layer has to keep null times. The later checks in
    // this block pin the other starting values, which the tests on damaged records rely on.
    m_state.hasPeriod = false;
    {
        ZGTSite layer;
        QVERIFY(layer.timePeriodStart.isNull());
        QVERIFY(layer.timePeriodEnd.isNull());
        QCOMPARE(layer.typeKey, QStringLiteral("GeoTracker Site Map"));
        QCOMPARE(layer.name, QStringLiteral("Site Map"));
        QCOMPARE(layer.opacity, 95.0);
        QVERIFY(layer.pickable);
        QCOMPARE(layer.layer, 1000);
        QCOMPARE(layer.siteDisplay, 2);
        QCOMPARE(layer.labelField, 1);
        QCOMPARE(layer.labelDisplay, 0);
    }
    // The period has to be in place before the layer is made, since the constructor is what picks
    // it up.
    m_state.hasPeriod = true;
    m_state.periodStart = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    m_state.periodEnd = QDateTime(QDate(2020, 12, 31), QTime(23, 59));
    ZESSite layer;
    QCOMPARE(layer.timePeriodStart, m_state.periodStart);
    QCOMPARE(layer.timePeriodEnd, m_state.periodEnd);
    QCOMPARE(layer.typeKey, QStringLiteral("EnviroStor Site Map"));
    // m_state is shared, and a period left on would enter the layers that later tests construct.
    m_state.hasPeriod = false;
}

void TestCleanupSiteData::geoTrackerVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("labelField");
    // Each row differs from the one before by what its version added: the vertices at 1.01, the
    // label field at 1.02, and the label display kept as stored at 1.03. Without a stored label
    // field the layer keeps its starting value, 1.
    QTest::newRow("1.00") << "1.00" << 1 << 0 << 1;
    QTest::newRow("1.01") << "1.01" << 1 << 3 << 1;
    QTest::newRow("1.02") << "1.02" << 1 << 3 << 0;
    QTest::newRow("1.03") << "1.03" << 2 << 3 << 0;
}

void TestCleanupSiteData::geoTrackerVersions()
{
    QFETCH(QString, version);
    QFETCH(int, labelDisplay);
    QFETCH(int, vertices);
    QFETCH(int, labelField);
    ZGTSite layer;
    QVERIFY(ReadBack(layer, GTRecord(version)));
    QCOMPARE(layer.name, QStringLiteral("Stored Name"));
    QCOMPARE(layer.guid, QStringLiteral("{stored}"));
    QCOMPARE(layer.opacity, 60.0);
    // The record holds 0 where a new layer has 2, so this cannot pass on an untouched field.
    QCOMPARE(layer.siteDisplay, 0);
    QCOMPARE(layer.labelDisplay, labelDisplay);
    QCOMPARE(layer.queryPolygon.vertices.size(), vertices);
    QCOMPARE(layer.labelField, labelField);
    QCOMPARE(layer.minLongitude, -122.5);
    QCOMPARE(layer.maxLatitude, 39.0625);
    QCOMPARE(layer.timePeriodEnd, QDateTime(QDate(2011, 12, 13), QTime(14, 15, 16)));
    QCOMPARE(layer.layer, 1500);
    QVERIFY(!layer.generalSectionOpen && layer.symbolSectionOpen && !layer.unreadSectionFlag && layer.siteDataSectionOpen);
    QCOMPARE(layer.parameters.symbolSizeIndex, 5);
    QCOMPARE(layer.parameters.visible.size(), 10);
    QVERIFY(!layer.parameters.visible[1]);
    // The record carries the settings and the query area but no sites, so a layer read from a
    // document starts out empty.
    QVERIFY(layer.sites.isEmpty());
}

void TestCleanupSiteData::recordsRoundTrip()
{
    // What a reader takes is written back byte for byte, after the key. Each
    // record is made once: the object block of a new record holds the time
    // it was made, to the millisecond.
    const QByteArray gtRecord = GTRecord(QStringLiteral("1.03"));
    ZGTSite gt;
    QVERIFY(ReadBack(gt, gtRecord));
    QString key;
    // RecordAfterKey leaves the key out and Write puts it in, so it is taken off before the bytes
    // are compared.
    QCOMPARE(AfterKey(Written(gt), &key), gtRecord);
    QCOMPARE(key, QStringLiteral("GeoTracker Site Map"));
    const QByteArray esRecord = ESRecord();
    ZESSite es;
    QVERIFY(ReadBack(es, esRecord));
    QCOMPARE(AfterKey(Written(es), &key), esRecord);
    QCOMPARE(key, QStringLiteral("EnviroStor Site Map"));
    QCOMPARE(es.layer, 1750);
    QCOMPARE(es.labelField, 0);
    QCOMPARE(es.labelDisplay, 3);
    QCOMPARE(es.parameters.symbolSizeIndex, 6);
    QVERIFY(!es.parameters.visible[2]);
    QCOMPARE(es.queryPolygon.partStarts, QList<qint32>{0});
    // An older record is written as the current version.
    ZGTSite old;
    QVERIFY(ReadBack(old, GTRecord(QStringLiteral("1.00"))));
    Written(old);
    QCOMPARE(old.version, QStringLiteral("1.03"));
}

void TestCleanupSiteData::flagLists_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("held");
    // A short list is filled up to the number of types, 6 for GeoTracker, and not to the ten flags
    // of a new object. A longer list is kept whole, so nothing a document holds is lost when it is
    // saved again.
    QTest::newRow("GeoTracker, four flags") << "GT" << 4 << 6;
    QTest::newRow("GeoTracker, none") << "GT" << 0 << 6;
    QTest::newRow("GeoTracker, twelve kept") << "GT" << 12 << 12;
    QTest::newRow("EnviroStor, five flags") << "ES" << 5 << 13;
    QTest::newRow("EnviroStor, twenty kept") << "ES" << 20 << 20;
}

void TestCleanupSiteData::flagLists()
{
    QFETCH(QString, kind);
    QFETCH(int, stored);
    QFETCH(int, held);
    QList<bool> visible;
    QByteArray written;
    if (kind == QLatin1String("GT")) {
        ZGTSite layer;
        QVERIFY(ReadBack(layer, GTRecord(QStringLiteral("1.03"), stored)));
        visible = layer.parameters.visible;
        // Goes two past the last type: with four flags stored the list holds six, and the indexes
        // 6 and 7 are asked as well.
        for (int t = 0; t < GTParameters::TypeCount + 2; ++t)
            layer.parameters.IsVisible(t); // every type asked: no read past the list
        written = Written(layer);
        ZGTSite again;
        QDataStream in(written);
        in.setVersion(kStreamVersion);
        QString key;
        in >> key;
        again.Read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(again.parameters.visible, visible);
        // The count field has to follow the list as it was filled up: a record stored with 4 flags
        // is written again with 6.
        QCOMPARE(again.parameters.flagCount, held);
    } else {
        ZESSite layer;
        QVERIFY(ReadBack(layer, ESRecord(stored)));
        visible = layer.parameters.visible;
        written = Written(layer);
    }
    QCOMPARE(visible.size(), held);
    // The stored flags as stored (the second or third is off), the missing ones shown.
    for (int i = 0; i < held; ++i)
        QCOMPARE(visible[i], i >= stored || i != (kind == QLatin1String("GT") ? 1 : 2));
}

void TestCleanupSiteData::damagedRecordsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray gt = GTRecord(QStringLiteral("1.03")), es = ESRecord();
    // The cuts fall in different parts of the record. Byte 10 is inside the first text, which
    // takes 26 bytes. Sixty bytes before the end is inside the fifth of the six vertex
    // coordinates. The last cut loses just the final flag.
    for (int cut : {10, gt.size() / 2, gt.size() - 60, gt.size() - 1})
        QTest::newRow(qPrintable(QStringLiteral("GeoTracker cut at %1").arg(cut))) << "GT" << gt.left(cut);
    for (int cut : {es.size() / 2, es.size() - 1})
        QTest::newRow(qPrintable(QStringLiteral("EnviroStor cut at %1").arg(cut))) << "ES" << es.left(cut);
    // A vertex count no record could hold.
    QByteArray huge = RecordAfterKey(QStringLiteral("1.03"), [](QDataStream& out) {
        // One vertex follows a count of 2147483647. At 16 bytes each that would be nearly 32 GiB,
        // so the reader has to hold the count against the bytes left before it reserves any room.
        out << qint32(0) << qint32(2) << qint32(0) << 1.0 << 2.0 << 3.0 << 4.0 << QDateTime() << QDateTime()
            << qint32(1500) << true << true << true << true << quint32(0x7fffffff) << 1.0 << 2.0;
    });
    QTest::newRow("GeoTracker vertex count past the end") << "GT" << huge;
    QByteArray flags = RecordAfterKey(QStringLiteral("1.00"), [](QDataStream& out) {
        // The polygon's two counts are 0, so the reader gets as far as the flag list, which
        // announces 100000 flags and has one.
        out << qint32(0) << qint32(0) << 1.0 << 2.0 << 3.0 << 4.0 << qint32(1750) << true << true << true << true
            << quint32(0) << quint32(0) << qint32(0) << qint32(3) << QStringLiteral("1.00") << qint32(6)
            << quint32(100000) << true;
    });
    QTest::newRow("EnviroStor flag count past the end") << "ES" << flags;
}

void TestCleanupSiteData::damagedRecordsAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    if (kind == QLatin1String("GT")) {
        ZGTSite layer;
        QVERIFY(!ReadBack(layer, bytes));
        // The starting values must survive a refused record. In the cut that loses one byte, the
        // 1500 for the layer has long been read by the time the failure shows, so Read may not
        // leave fields half replaced.
        QCOMPARE(layer.layer, 1000);
        QCOMPARE(layer.minLongitude, 0.0);
        QCOMPARE(layer.labelDisplay, 0);
        QVERIFY(layer.queryPolygon.vertices.isEmpty());
        QCOMPARE(layer.parameters.visible.size(), 10);
    } else {
        ZESSite layer;
        QVERIFY(!ReadBack(layer, bytes));
        QCOMPARE(layer.layer, 1000);
        QCOMPARE(layer.maxLatitude, 0.0);
        // Still the full list of a new object, also for the record that announced 100000 flags.
        QCOMPARE(layer.parameters.visible.size(), 13);
    }
}

// Supplies main and an application object for the tests. The class is declared in a source file,
// so its generated moc code has to be included after it.
QTEST_MAIN(TestCleanupSiteData)
#include "tst_cleanupsitedata.moc"
