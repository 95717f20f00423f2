// The monitoring-well and permitted-tank layers' documents, exports and
// answers: records of every version written field by field here and read
// (each version's gates, the wells fetched anew and their styles matched by
// global id and name, a vanished well's style dropped), a damaged record
// refused whole, a record whose wells could not be fetched written back byte
// for byte, the tank record byte-equal to the cleanup sites' of the same
// values, the tab-separated exports, the attribute tables and the selection
// answers.
#include "gtwellsfixture.h"
#include "layers/geotracker/zgtsite.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "map/attributetablemodel.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QtTest>

using namespace cleanupsites;
using namespace gtwells;

namespace {

struct StoredStyle
{
    QString globalID, wellName;
    bool selected = true;
    qint32 levelOn = 0, levelSymbol = 5, qualityOn = 1, qualitySymbol = 7;
    QColor levelLine = Qt::red, levelSymbolColor = Qt::green, qualityLine = Qt::cyan, qualitySymbolColor = Qt::magenta;
};

// A well record after its key, field by field as the document keeps it.
struct WellsFields
{
    QString version = QStringLiteral("1.04");
    qint32 labelMode = 2, labelKind = 2, minLevel = 3, minQuality = 4, layer = 1200;
    bool outline = false;
    QList<StoredStyle> styles;
};

void WriteBase(QDataStream& out)
{
    ZObjectData base;
    base.guid = QStringLiteral("{guid}");
    base.ZObjectData::Write(out);
}

QByteArray WellsRecord(const WellsFields& f)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const double v = ZObjectData::VersionNumber(f.version);
    out << QStringLiteral("Mine") << QStringLiteral("Well Collection") << QString() << f.version;
    WriteBase(out);
    out << qint32(4) << f.labelMode << qint32(0) << QStringLiteral("reserved");
    out << -122.0 << -121.0 << 38.0 << 39.0;
    out << QDateTime(QDate(2001, 1, 1), QTime(0, 0)) << QDateTime(QDate(2002, 1, 1), QTime(0, 0)) << f.layer;
    out << true << false << true << false << true << false << false;
    if (v >= 1.03 - 1e-9)
        out << f.minLevel << f.minQuality;
    if (v >= 1.01 - 1e-9) {
        out << quint32(f.outline ? 3 : 0);
        if (f.outline)
            out << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 1.0;
        out << quint32(f.outline ? 1 : 0);
        if (f.outline)
            out << qint32(0);
    }
    if (v >= 1.02 - 1e-9)
        out << f.labelKind;
    out << QStringLiteral("1.00") << qint32(5) << qint32(10) << quint32(10);
    for (int i = 0; i < 10; ++i)
        out << (i != 3);
    chartOptions level, quality;
    level.yTitle = QStringLiteral("stored level title");
    quality.symbolSize = 4;
    level.Serialize(out);
    quality.Serialize(out);
    QStringList ids, names;
    for (const StoredStyle& s : f.styles) {
        ids << s.globalID;
        names << s.wellName;
    }
    out << ids << names;
    for (const StoredStyle& s : f.styles)
        out << QStringLiteral("1.00") << qint32(0) << s.selected << s.globalID << s.levelOn << s.levelLine
            << s.levelSymbolColor << s.levelSymbol << s.qualityOn << s.qualityLine << s.qualitySymbolColor
            << s.qualitySymbol;
    return bytes;
}

// A tank record after its key.
QByteArray TankRecord(const QString& version, qint32 labelMode, qint32 labelKind)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const double v = ZObjectData::VersionNumber(version);
    out << QStringLiteral("Tanks") << QStringLiteral("Permitted UST Map") << QString() << version;
    WriteBase(out);
    out << qint32(6) << labelMode << qint32(0) << -122.0 << -121.0 << 38.0 << 39.0;
    out << QDateTime(QDate(2001, 1, 1), QTime(0, 0)) << QDateTime(QDate(2002, 1, 1), QTime(0, 0)) << qint32(1300);
    out << false << true << true << false;
    if (v >= 1.01 - 1e-9)
        out << quint32(3) << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 1.0 << quint32(1) << qint32(0);
    if (v >= 1.02 - 1e-9)
        out << labelKind;
    out << QStringLiteral("1.00") << qint32(2) << qint32(10) << quint32(10);
    for (int i = 0; i < 10; ++i)
        out << (i != 0);
    return bytes;
}

void ReadRecord(ZObjectData& data, const QByteArray& bytes, QDataStream::Status* status = nullptr)
{
    QDataStream in(bytes);
    data.Read(in);
    if (status)
        *status = in.status();
}

QByteArray Written(ZObjectData& data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    data.Write(out);
    return bytes;
}

QByteArray Key(const QString& key)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << key;
    return bytes;
}

StoredStyle Style(const QString& id, const QString& name)
{
    StoredStyle s;
    s.globalID = id;
    s.wellName = name;
    return s;
}

} // namespace

class TestGTWellsRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void wellVersions_data();
    void wellVersions();
    void stylesMatchedAfterReload();
    void unreachableServiceKeepsStoredWells();
    void damagedRecordRefused_data();
    void damagedRecordRefused();
    void writtenAsStored();
    void tankVersions_data();
    void tankVersions();
    void tankRecordIsTheSiteRecord();
    void periodFromState();
    void exports();
    void attributeTables();
    void selectionAnswers();

private:
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    ScriptedClient m_client;
    std::function<bool(const QString&, QString*)> m_queryValue;
    int m_counts = 0;
    TestState m_state;
};

void TestGTWellsRecord::initTestCase()
{
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.client = &m_client;
        context.progress = nullptr;
        context.queryValue = [this](const QString& sql, QString* value) {
            ++m_counts;
            return m_queryValue ? m_queryValue(sql, value) : false;
        };
    });
}

void TestGTWellsRecord::init()
{
    m_client.pages.clear();
    m_client.script.clear();
    m_counts = 0;
    m_queryValue = nullptr;
    m_state.hasPeriod = false;
}

void TestGTWellsRecord::wellVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("labelMode");
    QTest::addColumn<int>("labelKind");
    QTest::addColumn<int>("minLevel");
    QTest::addColumn<int>("outline");
    QTest::newRow("1.00") << "1.00" << 1 << 1 << 0 << 0;
    QTest::newRow("1.01") << "1.01" << 1 << 1 << 0 << 3;
    QTest::newRow("1.02") << "1.02" << 1 << 2 << 0 << 3;
    QTest::newRow("1.03") << "1.03" << 1 << 2 << 3 << 3;
    QTest::newRow("1.04") << "1.04" << 2 << 2 << 3 << 3;
}

void TestGTWellsRecord::wellVersions()
{
    QFETCH(QString, version);
    QFETCH(int, labelMode);
    QFETCH(int, labelKind);
    QFETCH(int, minLevel);
    QFETCH(int, outline);

    WellsFields f;
    f.version = version;
    f.outline = true;
    ZGTWells wells;
    QDataStream::Status status;
    ReadRecord(wells, WellsRecord(f), &status);
    QCOMPARE(status, QDataStream::Ok);
    QCOMPARE(wells.name, QStringLiteral("Mine"));
    QCOMPARE(wells.version, version);
    QCOMPARE(wells.labelDisplay, labelMode);
    QCOMPARE(wells.labelField, labelKind);
    QCOMPARE(wells.MinLevelCount, minLevel);
    QCOMPARE(wells.MinQualityCount, minLevel ? 4 : 0);
    QCOMPARE(wells.queryPolygon.vertices.size(), outline);
    QCOMPARE(wells.ReservedNumber, 4);
    QCOMPARE(wells.ReservedText, QStringLiteral("reserved"));
    QCOMPARE(wells.maxLatitude, 39.0);
    QCOMPARE(wells.layer, 1200);
    // Sections stored first, third, second, fourth, fifth: true, false, true, false, true.
    QVERIFY(wells.generalSectionOpen);
    QVERIFY(wells.unreadSectionFlag);
    QVERIFY(!wells.symbolSectionOpen);
    QVERIFY(!wells.wellSectionOpen);
    QVERIFY(wells.siteDataSectionOpen);
    QCOMPARE(wells.Parameters.symbolSizeIndex, 5);
    QCOMPARE(wells.Parameters.visible.size(), 10);
    QVERIFY(!wells.Parameters.visible[3]);
    QCOMPARE(wells.LevelChartOptions.yTitle, QStringLiteral("stored level title"));
    QCOMPARE(wells.QualityChartOptions.symbolSize, 4);
    // No stored wells: nothing is fetched.
    QCOMPARE(m_counts, 0);
    QVERIFY(wells.Wells.isEmpty());
}

void TestGTWellsRecord::stylesMatchedAfterReload()
{
    WellsFields f;
    f.styles << Style("G2", "N2") << Style("Gone", "N9") << Style("G1", "N1");
    f.styles[0].levelSymbol = 3;
    f.styles[2].selected = false;
    f.styles[2].levelLine = Qt::yellow;
    m_queryValue = [](const QString&, QString* value) {
        *value = QStringLiteral("3");
        return true;
    };
    ZGTWells wells;
    ReadRecord(wells, WellsRecord(f));
    QCOMPARE(m_client.pages, QStringList{"0/3"});
    QCOMPARE(wells.Wells.keys(), (QStringList{"1", "2", "3"}));
    QVERIFY(!wells.KeepsStoredWells());
    const GTWellRecord& w1 = wells.Wells["1"];
    const GTWellRecord& w2 = wells.Wells["2"];
    const GTWellRecord& w3 = wells.Wells["3"];
    QVERIFY(!w1.Selected);
    QCOMPARE(w1.LevelLineColor, QColor(Qt::yellow));
    QVERIFY(w2.Selected);
    QCOMPARE(w2.LevelSymbol, 3);
    QCOMPARE(w2.LevelCurveOn, 0);
    QCOMPARE(w2.QualitySymbolColor, QColor(Qt::magenta));
    // A new well keeps the defaults.
    const GTWellRecord fresh;
    QVERIFY(!w3.Selected);
    QCOMPARE(w3.LevelLineColor, fresh.LevelLineColor);
    QCOMPARE(w3.LevelSymbol, fresh.LevelSymbol);

    // The next save lists the wells as they are now.
    ZGTWells again;
    ReadRecord(again, Written(wells).mid(Key(ZGTWells::ObjectTypeKey()).size()));
    QCOMPARE(again.Wells.keys(), (QStringList{"1", "2", "3"}));
    QVERIFY(again.Wells["2"].Selected);
    QCOMPARE(again.Wells["1"].LevelLineColor, QColor(Qt::yellow));
}

void TestGTWellsRecord::unreachableServiceKeepsStoredWells()
{
    WellsFields f;
    f.styles << Style("G1", "N1") << Style("G'2", "N & #2");
    const QByteArray stored = WellsRecord(f);
    ZGTWells wells;
    QDataStream::Status status;
    ReadRecord(wells, stored, &status);
    QCOMPARE(status, QDataStream::Ok);
    QCOMPARE(m_counts, 1);
    QVERIFY(wells.Wells.isEmpty());
    QVERIFY(wells.KeepsStoredWells());
    QCOMPARE(wells.LoadOutcome(), XCleanupSiteLoad::Outcome::Failed);
    // The next save gives back what was stored, byte for byte.
    QCOMPARE(Written(wells), Key(ZGTWells::ObjectTypeKey()) + stored);

    // Once the service answers, the styles reach the wells that came.
    m_queryValue = [](const QString&, QString* value) {
        *value = QStringLiteral("1");
        return true;
    };
    QVERIFY(wells.LoadData());
    QVERIFY(!wells.KeepsStoredWells());
    QVERIFY(wells.Wells["1"].Selected);
}

void TestGTWellsRecord::damagedRecordRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    WellsFields f;
    f.styles << Style("G1", "N1") << Style("G2", "N2");
    const QByteArray whole = WellsRecord(f);
    // The stored id list sits after the second chart options; find it by its first id.
    QByteArray idText;
    {
        QDataStream out(&idText, QIODevice::WriteOnly);
        out << QStringLiteral("G1");
    }
    const int firstId = whole.indexOf(idText);
    QVERIFY(firstId > 4);
    const int listCount = firstId - 4;

    QTest::newRow("cut inside the id list") << whole.left(firstId + 3);
    QTest::newRow("cut inside a style record") << whole.left(whole.size() - 10);
    QByteArray huge = whole;
    huge[listCount] = char(0x7f);
    QTest::newRow("id list count beyond the record") << huge;
    QTest::newRow("cut before the record's end") << whole.left(whole.size() - 1);
    QTest::newRow("cut inside the chart options") << whole.left(listCount - 40);
}

void TestGTWellsRecord::damagedRecordRefused()
{
    QFETCH(QByteArray, bytes);
    ZGTWells wells;
    wells.MinLevelCount = 77;
    wells.labelField = 0;
    wells.LevelChartOptions.yTitle = QStringLiteral("mine");
    QDataStream::Status status;
    ReadRecord(wells, bytes, &status);
    QVERIFY(status != QDataStream::Ok);
    QCOMPARE(wells.MinLevelCount, 77);
    QCOMPARE(wells.labelField, 0);
    QCOMPARE(wells.LevelChartOptions.yTitle, QStringLiteral("mine"));
    QCOMPARE(m_counts, 0);
}

void TestGTWellsRecord::writtenAsStored()
{
    // A layer's own record reads back as it was.
    ZGTWells wells;
    wells.name = QStringLiteral("North");
    wells.MinLevelCount = 12;
    wells.MinQualityCount = 1;
    wells.labelDisplay = 3;
    wells.labelField = 2;
    wells.wellSectionOpen = false;
    wells.unreadSectionFlag = false;
    wells.Parameters.visible[0] = false;
    wells.QualityChartOptions.title = QStringLiteral("quality");
    const QByteArray bytes = Written(wells);
    QDataStream in(bytes);
    QString key;
    in >> key;
    QCOMPARE(key, ZGTWells::ObjectTypeKey());
    ZGTWells back;
    back.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(back.version, QStringLiteral("1.04"));
    QCOMPARE(back.name, QStringLiteral("North"));
    QCOMPARE(back.MinLevelCount, 12);
    QCOMPARE(back.MinQualityCount, 1);
    QCOMPARE(back.labelDisplay, 3);
    QCOMPARE(back.labelField, 2);
    QVERIFY(!back.wellSectionOpen);
    QVERIFY(!back.unreadSectionFlag);
    QVERIFY(back.symbolSectionOpen);
    QVERIFY(!back.LegendEntryOn());
    QCOMPARE(back.QualityChartOptions.title, QStringLiteral("quality"));
}

void TestGTWellsRecord::tankVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("labelMode");
    QTest::addColumn<int>("labelKind");
    QTest::addColumn<int>("outline");
    QTest::newRow("1.00") << "1.00" << 1 << 1 << 0;
    QTest::newRow("1.02") << "1.02" << 1 << 0 << 3;
    QTest::newRow("1.03") << "1.03" << 2 << 0 << 3;
}

void TestGTWellsRecord::tankVersions()
{
    QFETCH(QString, version);
    QFETCH(int, labelMode);
    QFETCH(int, labelKind);
    QFETCH(int, outline);
    ZGTUST tanks;
    QDataStream::Status status;
    ReadRecord(tanks, TankRecord(version, 2, 0), &status);
    QCOMPARE(status, QDataStream::Ok);
    QCOMPARE(tanks.name, QStringLiteral("Tanks"));
    QCOMPARE(tanks.labelDisplay, labelMode);
    QCOMPARE(tanks.labelField, labelKind);
    QCOMPARE(tanks.queryPolygon.vertices.size(), outline);
    QCOMPARE(tanks.ReservedNumber, 6);
    QCOMPARE(tanks.layer, 1300);
    // Stored first, third, second, fourth: false, true, true, false.
    QVERIFY(!tanks.generalSectionOpen);
    QVERIFY(tanks.symbolSectionOpen);
    QVERIFY(tanks.unreadSectionFlag);
    QVERIFY(!tanks.siteDataSectionOpen);
    QCOMPARE(tanks.Parameters.symbolSizeIndex, 2);
    QVERIFY(!tanks.Parameters.IsVisible(0));
    // The record does not load by itself.
    QCOMPARE(m_counts, 0);

    // Cut short: refused whole.
    ZGTUST cut;
    const QByteArray whole = TankRecord(version, 2, 0);
    ReadRecord(cut, whole.left(whole.size() - 3), &status);
    QVERIFY(status != QDataStream::Ok);
    QCOMPARE(cut.layer, 1000);
    QCOMPARE(cut.ReservedNumber, 0);
}

void TestGTWellsRecord::tankRecordIsTheSiteRecord()
{
    ZGTUST tanks;
    ZGTSite sites;
    for (ZCleanupSiteData* d : {static_cast<ZCleanupSiteData*>(&tanks), static_cast<ZCleanupSiteData*>(&sites)}) {
        d->typeKey = ZGTUST::ObjectTypeKey();
        d->name = QStringLiteral("same");
        d->typeName = QStringLiteral("Permitted UST Map");
        d->guid = QStringLiteral("{one}");
        d->minLongitude = -121.25;
        d->maxLatitude = 39.5;
        d->layer = 1500;
        d->labelDisplay = 2;
        d->labelField = 0;
        d->symbolSectionOpen = false;
        d->queryPolygon.vertices << ZPoint2D(1, 2) << ZPoint2D(3, 4) << ZPoint2D(5, 6);
        d->queryPolygon.partStarts << 0;
    }
    tanks.ReservedNumber = 2;
    sites.siteDisplay = 2;
    tanks.Parameters.visible[1] = false;
    sites.parameters.visible[1] = false;
    tanks.Parameters.symbolSizeIndex = 6;
    sites.parameters.symbolSizeIndex = 6;
    const QByteArray bytes = Written(tanks);
    const QByteArray site = Written(sites);
    // Laid out alike: the one writer of both kinds (their parameters' own
    // defaults may differ in a value, never in the layout).
    QCOMPARE(bytes.size(), site.size());
    QCOMPARE(bytes.left(400), site.left(400));
    // And reads back into a tank layer.
    ZGTUST back;
    ReadRecord(back, bytes.mid(Key(ZGTUST::ObjectTypeKey()).size()));
    QCOMPARE(back.ReservedNumber, 2);
    QCOMPARE(back.layer, 1500);
    QCOMPARE(back.Parameters.symbolSizeIndex, 6);
    QVERIFY(!back.Parameters.visible[1]);
}

void TestGTWellsRecord::periodFromState()
{
    ZGTWells without;
    QVERIFY(without.timePeriodStart.isNull());
    QVERIFY(without.timePeriodEnd.isNull());
    m_state.hasPeriod = true;
    m_state.periodStart = QDateTime(QDate(2010, 1, 1), QTime(0, 0));
    m_state.periodEnd = QDateTime(QDate(2011, 1, 1), QTime(0, 0));
    ZGTUST with;
    QCOMPARE(with.timePeriodStart, m_state.periodStart);
    QCOMPARE(with.timePeriodEnd, m_state.periodEnd);
    // The new layers' defaults.
    ZGTWells wells;
    QCOMPARE(wells.typeKey, QStringLiteral("GeoTracker Wells"));
    QCOMPARE(wells.typeName, QStringLiteral("Well Collection"));
    QCOMPARE(wells.name, QStringLiteral("GeoTracker Wells"));
    QCOMPARE(wells.opacity, 95.0);
    QVERIFY(wells.pickable);
    QCOMPARE(wells.LevelChartOptions.yTitle, QStringLiteral("Groundwater Level Elevation [ft]"));
    QCOMPARE(with.typeKey, QStringLiteral("GeoTracker Permitted UST Map"));
    QCOMPARE(with.name, QStringLiteral("Permitted UST Map"));
}

void TestGTWellsRecord::exports()
{
    ZGTWells wells;
    for (int id : {9, 10}) {
        GTWellRecord w;
        w.WellID = id;
        w.GlobalID = QStringLiteral("T'%1").arg(id);
        w.WellName = id == 9 ? QStringLiteral("O'Neil & #2") : QStringLiteral("tab\there");
        w.County = QStringLiteral("Yolo");
        w.Latitude = 38.1234565;
        w.Longitude = -121.5;
        wells.Wells.insert(w.Key(), w);
    }
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(wells.WriteExport(&buffer));
    const QString text = QString::fromUtf8(buffer.data());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("GlobalID\tWellName\tLatitude\tLongitude\tCounty\tLink to Well Details"));
    QVERIFY(lines[1].startsWith(QStringLiteral("T'10\ttab here\t38.123457\t-121.500000\tYolo\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("T'9\tO'Neil & #2\t")));
    QVERIFY(lines[3].isEmpty());
    const QString link = lines[2].section(QLatin1Char('\t'), 5);
    QCOMPARE(link, ZGTWells::WellLink(QStringLiteral("T'9"), QStringLiteral("O'Neil & #2")));
    QVERIFY(link.endsWith(
        QStringLiteral("/profile_report.asp?cmd=MWEDFResults&global_id=T%279&assigned_name=O%27Neil%20%26%20%232")));
    QVERIFY(link.startsWith(QStringLiteral("http")));
    QVERIFY(!text.contains(QStringLiteral("[Metadata]")));

    ZGTUST tanks;
    GTUSTRecord u;
    u.GlobalID = QStringLiteral("FA1");
    u.BusinessName = QStringLiteral("Fuel");
    u.Address = QStringLiteral("1 Main");
    u.City = QStringLiteral("Davis");
    u.Zip = QStringLiteral("95616");
    u.Latitude = 38.5;
    u.Longitude = -121.75;
    u.PermittingAgency = QStringLiteral("Yolo EHD");
    tanks.USTs << u;
    QBuffer tankBuffer;
    QVERIFY(tankBuffer.open(QIODevice::WriteOnly));
    QVERIFY(tanks.WriteExport(&tankBuffer));
    QCOMPARE(QString::fromUtf8(tankBuffer.data()),
             QStringLiteral("GlobalID\tBusinessName\tAddress\tCity\tZip\tLatitude\tLongitude\tPermitting Agency\r\n"
                            "FA1\tFuel\t1 Main\tDavis\t95616\t38.500000\t-121.750000\tYolo EHD\r\n"));
}

void TestGTWellsRecord::attributeTables()
{
    ZGTWells wells;
    for (int id : {9, 10}) {
        GTWellRecord w;
        w.WellID = id;
        w.WellName = QStringLiteral("MW-%1").arg(id);
        w.WLCount = id;
        w.Longitude = -121.1234564;
        wells.Wells.insert(w.Key(), w);
    }
    AttributeTableModel model;
    wells.FillAttributeTable(&model);
    QCOMPARE(model.columnTitles, (QStringList{"ID", "Field Point Name", "County", "WL Value Count", "WQ Value Count",
                                              "Longitude", "Latitude"}));
    QCOMPARE(model.columnWidths, (QList<int>{70, 140, 70, 70, 70, 70, 70}));
    QCOMPARE(model.latitudeColumn, 6);
    QCOMPARE(model.longitudeColumn, 5);
    QCOMPARE(model.idColumn, 0);
    QCOMPARE(model.numericColumns, (QList<int>{6, 5, 3, 4}));
    QCOMPARE(model.cells.size(), 16);
    QCOMPARE(model.cells[1].toInt(), 10);
    QCOMPARE(model.cells[9].toInt(), 9);
    QCOMPARE(model.cells[6].toString(), QStringLiteral("-121.123456"));

    ZGTUST tanks;
    tanks.USTs << GTUSTRecord() << GTUSTRecord();
    tanks.USTs[1].BusinessName = QStringLiteral("second");
    AttributeTableModel tankModel;
    tanks.FillAttributeTable(&tankModel);
    QCOMPARE(tankModel.columnTitles.size(), 9);
    QCOMPARE(tankModel.hiddenColumns, QList<int>{0});
    QCOMPARE(tankModel.idColumn, 0);
    QCOMPARE(tankModel.latitudeColumn, 8);
    QCOMPARE(tankModel.longitudeColumn, 7);
    QCOMPARE(tankModel.columnWidths[2], 140);
    QCOMPARE(tankModel.columnWidths[3], 140);
    QCOMPARE(tankModel.cells.size(), 20);
    QCOMPARE(tankModel.cells[11].toInt(), 1);
    QCOMPARE(tankModel.cells[13].toString(), QStringLiteral("second"));
}

void TestGTWellsRecord::selectionAnswers()
{
    ZGTWells wells;
    for (int id : {1, 2, 3}) {
        GTWellRecord w;
        w.WellID = id;
        wells.Wells.insert(w.Key(), w);
    }
    wells.SetFeatureSelected(QStringLiteral("2"), true);
    wells.SetFeatureSelected(QStringLiteral("7"), true);
    QVERIFY(wells.IsFeatureSelected(QStringLiteral("2")));
    QVERIFY(!wells.IsFeatureSelected(QStringLiteral("7")));
    QCOMPARE(wells.Wells.size(), 3);
    QCOMPARE(wells.SelectedCount(), 1);
    QCOMPARE(wells.ShownCount(), 3);
    QCOMPARE(wells.SelectedFeatureCount(), 1);
    wells.Parameters.visible[0] = false;
    QCOMPARE(wells.SelectedCount(), 0);
    QCOMPARE(wells.ShownCount(), 0);
    // What the cap counts stays.
    QCOMPARE(wells.SelectedWells(), 1);

    ZGTUST tanks;
    tanks.USTs << GTUSTRecord();
    tanks.SetFeatureSelected(QStringLiteral("0"), true);
    QVERIFY(!tanks.IsFeatureSelected(QStringLiteral("0")));
    QCOMPARE(tanks.SelectedFeatureCount(), 0);
}

QTEST_MAIN(TestGTWellsRecord)
#include "tst_gtwellsrecord.moc"
