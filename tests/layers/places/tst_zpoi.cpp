// The place collection's document record: a new collection's values, places
// with every field, the record version always written 1.0, a place block
// broken off after its second place, a count larger than the record, and the
// single places of older releases ("My Places") in both of their layouts.
#include "layers/places/xplacesstate.h"
#include "layers/places/zpoi.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>

namespace {

// Makes itself the current places state for as long as it lives and puts the previous one back
// when destroyed. Several of these have to end in reverse order of creation, which local variables
// do by themselves.
class SymbolsState : public XPlacesState
{
public:
    SymbolsState() { m_previous = XPlacesState::Install(this); }
    ~SymbolsState() override { XPlacesState::Install(m_previous); }

private:
    XPlacesState* m_previous = nullptr;
};

// Builds a place whose fields all follow from n, so a mixed-up or skipped field shows in a
// comparison. For n = 1 it is off, at longitude -121.623456 and latitude 38.26, shown and not
// outside the view. The name contains characters beyond ASCII to test the text encoding.
POIRecord Place(int n)
{
    POIRecord place;
    place.on = n % 2 == 0;
    place.longitude = -121.5 - n * 0.123456;
    place.latitude = 38.25 + n * 0.01;
    place.x = -13520000.5 - n;
    place.y = 4600000.25 + n;
    place.outsideView = n % 3 == 0;
    place.shown = n % 3 != 0;
    place.name = QStringLiteral("Place %1 – Zürich").arg(n);
    place.address = QStringLiteral("%1 Main St").arg(n);
    place.comments = QStringLiteral("note %1").arg(n);
    return place;
}

// The bytes begin with the type key, which Write puts out itself; ReadBack takes it off again
// before reading the object.
QByteArray Written(ZPOI& collection)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    collection.Write(out);
    return bytes;
}

// Reads a written record back as the document reader does: the type key
// first, then the object.
bool ReadBack(const QByteArray& bytes, ZPOI& collection)
{
    QDataStream in(bytes);
    QString key;
    in >> key;
    if (key != QLatin1String("Places"))
        return false;
    // Even when false is returned for a broken stream, the collection keeps what Read left in it,
    // and the test of the broken block looks at exactly that.
    collection.Read(in);
    return in.status() == QDataStream::Ok;
}

// A failed QCOMPARE leaves this helper only, not the calling test, though the test is still marked
// as failed. The record version is not compared here; it has a test of its own.
void ComparePlaces(const POIRecord& a, const POIRecord& b)
{
    QCOMPARE(a.on, b.on);
    QCOMPARE(a.longitude, b.longitude);
    QCOMPARE(a.latitude, b.latitude);
    QCOMPARE(a.x, b.x);
    QCOMPARE(a.y, b.y);
    QCOMPARE(a.outsideView, b.outsideView);
    QCOMPARE(a.shown, b.shown);
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.address, b.address);
    QCOMPARE(a.comments, b.comments);
}

// One row of an older release's single place, after its type key, as those
// releases wrote it field by field.
QByteArray OlderPlaceRow(const QString& version, const QString& name, const QString& latitude,
                         const QString& longitude, double x, double y)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The type key is left out, because the reader is called after the key has been taken from the
    // stream.
    out << QStringLiteral("My Place") << QStringLiteral("POI") << QString() << version;
    ZObjectData base;
    base.Write(out);
    out << name << QStringLiteral("12 Elm St");
    // Version numbers are compared with a small allowance, so that a value such as 1.01 is not
    // missed through rounding. A row of version 1.03 gets the comments and both integers but not
    // the last string.
    if (ZObjectData::VersionNumber(version) >= 1.01 - 1e-9)
        out << QStringLiteral("by the bridge");
    out << latitude << longitude << x << y;
    const double v = ZObjectData::VersionNumber(version);
    if (v >= 1.02 - 1e-9)
        out << qint32(7);
    if (v >= 1.03 - 1e-9)
        out << qint32(9);
    if (v >= 1.04 - 1e-9)
        out << QStringLiteral("ignored");
    // Follows the row as a marker. A reader that takes one field too many or too few will not find
    // this text next.
    out << QStringLiteral("after the row");
    return bytes;
}

} // namespace

class TestZPOI : public QObject
{
    Q_OBJECT
private slots:
    void newCollectionRoundTrip();
    void symbolAtCreation_data();
    void symbolAtCreation();
    void placesWithEveryField();
    void recordVersionIsWrittenAsOne();
    void streamErrorAfterThePlaceEmptiesTheList();
    void overstatedCountIsRefused();
    void entryErrorIsPutBack();
    void olderPlaceRows_data();
    void olderPlaceRows();
    void twoOlderRowsMakeOneCollection();
    void removingMovesLaterPlacesUp();
};

void TestZPOI::newCollectionRoundTrip()
{
    ZPOI written;
    QCOMPARE(written.typeKey, QStringLiteral("Places"));
    QCOMPARE(written.typeName, QStringLiteral("Places"));
    QVERIFY(written.classTag.isEmpty());
    QCOMPARE(written.version, QStringLiteral("1.00"));
    QVERIFY(written.pickable);
    written.name = QStringLiteral("Place Collection #1");
    ZPOI read;
    // The target is filled with other values first. The defaults found after reading must then
    // come from the record and cannot be left over from the constructor.
    read.layer = 5;
    read.labelField = 3;
    read.labelDisplay = 0;
    read.settingsGeneralOpen = false;
    read.propertiesPlaceDataOpen = false;
    read.opacity = 10;
    read.places.append(Place(1));
    QVERIFY(ReadBack(Written(written), read));
    QCOMPARE(read.name, QStringLiteral("Place Collection #1"));
    QCOMPARE(read.version, QStringLiteral("1.00"));
    QCOMPARE(read.layer, 1000);
    QCOMPARE(read.labelField, 1);
    QCOMPARE(read.labelDisplay, 1);
    QVERIFY(read.settingsGeneralOpen);
    QVERIFY(read.propertiesPlaceDataOpen);
    for (double value : read.reservedValues)
        QCOMPARE(value, 0.0);
    QCOMPARE(read.opacity, 95.0);
    // Reading replaces the list of places; the one put in beforehand must not survive.
    QVERIFY(read.places.isEmpty());
    QCOMPARE(read.guid, written.guid);
}

void TestZPOI::symbolAtCreation_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no symbols") << QStringList() << QString();
    QTest::newRow("myplaces.png listed second")
        << QStringList{QStringLiteral(":/a/flag.png"), QStringLiteral(":/b/myplaces.png")}
        << QStringLiteral(":/b/myplaces.png");
    QTest::newRow("no myplaces.png") << QStringList{QStringLiteral(":/a/flag.png"), QStringLiteral(":/a/star.png")}
                                     << QStringLiteral(":/a/flag.png");
}

void TestZPOI::symbolAtCreation()
{
    QFETCH(QStringList, paths);
    // The state has to be installed and filled before the collection is constructed, because the
    // constructor picks the symbol. It prefers the path ending in myplaces.png, wherever it is
    // listed, and otherwise takes the first.
    SymbolsState state;
    for (const QString& path : paths)
        state.AddSymbol(path.section(QLatin1Char('/'), -1), path);
    const ZPOI collection;
    QTEST(collection.symbolPath, "expected");
}

void TestZPOI::placesWithEveryField()
{
    ZPOI written;
    // Numbers 0 to 3 give both values of each flag: 0 and 2 are on, while 0 and 3 are outside the
    // view.
    for (int n = 0; n < 4; ++n)
        written.places.append(Place(n));
    written.layer = 1500;
    written.labelField = ZPOI::LabelComments;
    written.labelDisplay = ZPOI::LabelNever;
    written.symbolPath = QStringLiteral(":/images/places/star.png");
    written.settingsGeneralOpen = false;
    written.reservedValues[2] = 2.5;
    ZPOI read;
    QVERIFY(ReadBack(Written(written), read));
    QCOMPARE(read.places.size(), 4);
    for (int n = 0; n < 4; ++n)
        ComparePlaces(read.places.at(n), written.places.at(n));
    QCOMPARE(read.layer, 1500);
    QCOMPARE(read.labelField, 3);
    QCOMPARE(read.labelDisplay, 3);
    QCOMPARE(read.symbolPath, QStringLiteral(":/images/places/star.png"));
    QVERIFY(!read.settingsGeneralOpen);
    // This flag was left at its default while the general one was changed, so swapping the two in
    // the stream would be noticed.
    QVERIFY(read.propertiesPlaceDataOpen);
    QCOMPARE(read.reservedValues[2], 2.5);
}

// A place in memory may carry another record version, here 2.5, but 1.0 is what gets written, so
// that is what comes back.
void TestZPOI::recordVersionIsWrittenAsOne()
{
    ZPOI written;
    POIRecord place = Place(1);
    place.recordVersion = 2.5;
    written.places.append(place);
    const QByteArray bytes = Written(written);
    ZPOI read;
    QVERIFY(ReadBack(bytes, read));
    QCOMPARE(read.places.size(), 1);
    QCOMPARE(read.places.first().recordVersion, 1.0);
    // The value itself is in the stream where the place starts.
    QList<POIRecord> list{place};
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    // The list is written as a count followed by the places, and a place starts with its version.
    // Reading an integer and a double is therefore enough to see the value in the bytes.
    out << list;
    QDataStream in(block);
    quint32 count = 0;
    double version = 0;
    in >> count >> version;
    QCOMPARE(count, 1u);
    QCOMPARE(version, 1.0);
}

// A list of places is read completely or not at all: when the third breaks off, the two whole ones
// before it are dropped as well, and the stream keeps its error.
void TestZPOI::streamErrorAfterThePlaceEmptiesTheList()
{
    // Two whole places, then the third breaks off inside its name.
    QList<POIRecord> list{Place(1), Place(2), Place(3)};
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << list;
    QByteArray twoPlaces;
    {
        QDataStream part(&twoPlaces, QIODevice::WriteOnly);
        // The count still promises three places although two follow, which makes this a true
        // prefix of the whole block.
        part << quint32(3);
        Place(1).Write(part);
        Place(2).Write(part);
    }
    // Room for the third place by its size, but not its whole name.
    QByteArray broken = twoPlaces + block.mid(twoPlaces.size(), 60);
    // With fewer bytes than the minimum, the place could be refused for its size before its name
    // is read, and the break inside the name would go untested.
    QVERIFY(broken.size() - twoPlaces.size() >= POIRecord::kMinStreamBytes);
    QList<POIRecord> read{Place(9)};
    QDataStream in(broken);
    in >> read;
    QVERIFY(read.isEmpty());
    QVERIFY(in.status() != QDataStream::Ok);

    // In a whole record: the collection keeps what came before the block.
    ZPOI written;
    written.places = list;
    written.layer = 1234;
    const QByteArray bytes = Written(written);
    // Locates the list inside the full record by its bytes, so the record can be cut at the same
    // point as the block above without knowing the size of the fields before it.
    const int blockAt = bytes.indexOf(block);
    QVERIFY(blockAt > 0);
    ZPOI collection;
    QVERIFY(!ReadBack(bytes.left(blockAt + twoPlaces.size() + 60), collection));
    QVERIFY(collection.places.isEmpty());
    QCOMPARE(collection.layer, 1234);
}

void TestZPOI::overstatedCountIsRefused()
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    // Two billion places are announced and one follows. The count has to be checked against the
    // bytes that remain before anything is read or reserved for it.
    out << quint32(2000000000);
    Place(1).Write(out);
    QList<POIRecord> read{Place(9)};
    // The buffer is opened here and not by the stream, so that its position can be checked
    // afterwards.
    QBuffer device(&block);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QDataStream in(&device);
    in >> read;
    QVERIFY(read.isEmpty());
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    // Refused at the count: nothing of the place was consumed.
    QCOMPARE(device.pos(), qint64(4));
}

void TestZPOI::entryErrorIsPutBack()
{
    QList<POIRecord> list{Place(1), Place(2)};
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << list;
    QDataStream in(block);
    // The stream already carries an error before the list is read. The places must still be read
    // in full, and the earlier error must be there afterwards, so that reading a good list does
    // not hide it.
    in.setStatus(QDataStream::ReadCorruptData);
    QList<POIRecord> read;
    in >> read;
    QCOMPARE(read.size(), 2);
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
}

void TestZPOI::olderPlaceRows_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<double>("expectedLatitude");
    QTest::addColumn<double>("expectedLongitude");
    // Version 1.0 has no comments in its row, so they are expected to be empty; 1.04 has every
    // optional field. Text that is no number gives a latitude of 0 without failing the stream.
    QTest::newRow("1.0") << "1.0" << "38.5" << "-121.75" << QString() << 38.5 << -121.75;
    QTest::newRow("1.04") << "1.04" << "38.5" << "-121.75" << "by the bridge" << 38.5 << -121.75;
    QTest::newRow("1.02, a latitude that is no number") << "1.02" << "north" << "-121.75" << "by the bridge" << 0.0
                                                         << -121.75;
}

void TestZPOI::olderPlaceRows()
{
    QFETCH(QString, version);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    const QByteArray row = OlderPlaceRow(version, QStringLiteral("Home"), latitude, longitude, -13.5e6, 4.65e6);
    ZPOI collection;
    // A place is already in the collection, so the test also shows that the row is added at the
    // end and does not replace the list.
    collection.AppendPlace(Place(1));
    QDataStream in(row);
    collection.AddPlaceFromStream(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(collection.places.size(), 2);
    const POIRecord& place = collection.places.last();
    QCOMPARE(place.name, QStringLiteral("Home"));
    QCOMPARE(place.address, QStringLiteral("12 Elm St"));
    QTEST(place.comments, "comments");
    QTEST(place.latitude, "expectedLatitude");
    QTEST(place.longitude, "expectedLongitude");
    // x and y are taken from the row as they are. In the row with the unreadable latitude they
    // keep their values although the latitude becomes 0.
    QCOMPARE(place.x, -13.5e6);
    QCOMPARE(place.y, 4.65e6);
    // The older row has no such flags, so the place must come out switched on, shown and inside
    // the view.
    QVERIFY(place.on);
    QVERIFY(place.shown);
    QVERIFY(!place.outsideView);
    // Every field of the row was consumed, none of what follows it.
    QString next;
    in >> next;
    QCOMPARE(next, QStringLiteral("after the row"));
}

void TestZPOI::twoOlderRowsMakeOneCollection()
{
    // Each row is read by its own reader, as the document reader does, and
    // merged into the one collection in row order.
    ZPOI collection;
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const QByteArray row = OlderPlaceRow(QStringLiteral("1.03"), name, QStringLiteral("38.1"),
                                             QStringLiteral("-121.2"), 1, 2);
        // A new reader for each row holds just that row's place, and the loop below then appends
        // it to the shared collection.
        std::unique_ptr<ZPOI> reader = ZPOI::OlderPlaceReader();
        QDataStream in(row);
        reader->Read(in);
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(reader->places.size(), 1);
        for (const POIRecord& place : qAsConst(reader->places))
            collection.AppendPlace(place);
    }
    QCOMPARE(collection.places.size(), 2);
    QCOMPARE(collection.places.at(0).name, QStringLiteral("First"));
    QCOMPARE(collection.places.at(1).name, QStringLiteral("Second"));
    QCOMPARE(collection.places.at(1).comments, QStringLiteral("by the bridge"));
}

void TestZPOI::removingMovesLaterPlacesUp()
{
    ZPOI collection;
    for (int n = 0; n < 5; ++n)
        collection.AppendPlace(Place(n));
    // Removing index 2 from places 0 to 4 leaves 0, 1, 3 and 4 at positions 0 to 3. Index 4 now
    // equals the count and is refused.
    QVERIFY(collection.RemovePlace(2));
    QVERIFY(!collection.RemovePlace(4));
    QCOMPARE(collection.places.size(), 4);
    // Feature ids are positions written as text, so the same id names another place after a
    // removal: "2" is now the former number 3. An id beyond the end or one that is not a number
    // gives null.
    QCOMPARE(collection.Place(QStringLiteral("2"))->name, Place(3).name);
    QCOMPARE(collection.Place(ZPOI::FeatureID(3))->name, Place(4).name);
    QVERIFY(!collection.Place(QStringLiteral("4")));
    QVERIFY(!collection.Place(QStringLiteral("x")));
}

QMX_TEST_MAIN(TestZPOI)
#include "tst_zpoi.moc"
