// The places table: columns, cells as shown, the edit rules of each column
// with and without the geocoding right against the test's own geocoding
// service, the check box, rows written back to the collection at once, and
// the place-file operations over its rows, all under Qt's model tester.
#include "layers/places/placesmodel.h"
#include "layers/places/zpoi.h"
#include "placesgeocoder.h"
#include "placestable.h"
#include "qmxtest.h"

#include "data/xutility.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
const QString kDatum = QStringLiteral("WGE");

// Builds a record whose map position is computed from its latitude and longitude. edits() relies
// on this agreement when it checks that x and y move only together with the geographic
// coordinates.
POIRecord Place(const QString& name, double latitude, double longitude, const QString& address)
{
    POIRecord place;
    place.name = name;
    place.latitude = latitude;
    place.longitude = longitude;
    place.address = address;
    place.comments = QStringLiteral("note");
    XUtility::GeodeticToMap(latitude, longitude, kDatum, place.x, place.y, kDatum);
    return place;
}
} // namespace

// Each test builds its own PlacesModel over the two-place collection from init(), then checks both
// the model's cells and the collection behind it, since edits are expected in both.
class TestPlacesModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsAndCells();
    void edits_data();
    void edits();
    void checkBoxWritesBackWithoutRowState();
    void rowsAndWriteBack();
    void sortedProxyMapsBack();
    void exportThenImportThroughTheModel();

private:
    std::unique_ptr<PlacesGeocoder> m_geocoder;
    std::unique_ptr<PlacesTestState> m_state;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    std::unique_ptr<ZPOI> m_places;
};

// Row 0 is Zeta, switched on and with an address; row 1 is Alpha, switched off and without one.
// The names are in reverse alphabetical order, so sorting has something to change.
void TestPlacesModel::init()
{
    m_geocoder = std::make_unique<PlacesGeocoder>();
    m_state = std::make_unique<PlacesTestState>();
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_places = std::make_unique<ZPOI>();
    m_places->AppendPlace(Place(QStringLiteral("Zeta"), 38.5, -121.5, QStringLiteral("Old St")));
    POIRecord off = Place(QStringLiteral("Alpha"), 34.0522349, -118.25, QString());
    off.on = false;
    m_places->AppendPlace(off);
}

// Reverse order of init(), so the collection goes while the state and the geocoder it may have
// used still exist.
void TestPlacesModel::cleanup()
{
    m_places.reset();
    m_messages.reset();
    m_state.reset();
    m_geocoder.reset();
}

void TestPlacesModel::columnsAndCells()
{
    PlacesModel model(m_places.get());
    // The tester watches the model from here on and reports a broken index, signal or row count as
    // a failure of the running test, even where no line below checks it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.rowCount(), 2);
    // The check box column has an empty title; its meaning is given by the tool tip and the icon
    // tested below.
    const QStringList titles{"", "Name", "Address", "Longitude", "Latitude", "Comments", "x", "y"};
    const QList<int> widths{24, 120, 200, 100, 100, 100, 100, 100};
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles.at(c));
        QCOMPARE(model.columnWidths.at(c), widths.at(c));
    }
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("On"));
    QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Latitude"));
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 6)) & Qt::ItemIsEditable));
    // The check box column shows one blank for a place that is on and nothing for one that is off,
    // so the two states also differ as text.
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral(" "));
    QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QString());
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Coordinates are shown with six decimals: -118.25 is padded to -118.250000 and 34.0522349 is
    // rounded to 34.052235.
    QCOMPARE(model.data(model.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("-118.250000"));
    QCOMPARE(model.data(model.index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("34.052235"));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Zeta"));
}

// Each row types one text into one column of place 0 and lists the whole expected record, so a
// side effect on another field fails too. Refused input must leave Zeta, Old St and both
// coordinates as they were.
void TestPlacesModel::edits_data()
{
    QTest::addColumn<bool>("geocoding");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    const double lat = 38.5, lng = -121.5;
    QTest::newRow("name simplified") << false << 1 << "  New   name " << true << "New name" << "Old St" << lat << lng;
    QTest::newRow("blank name") << false << 1 << "   " << false << "Zeta" << "Old St" << lat << lng;
    // Without the right an address is only tidied: its blanks are reduced and the coordinates
    // stay.
    QTest::newRow("address, no right") << false << 2 << " 9  Nowhere Rd " << true << "Zeta" << "9 Nowhere Rd" << lat
                                       << lng;
    // With the right the found address replaces the typed one and the place moves to the found
    // coordinates.
    QTest::newRow("address, right") << true << 2 << "100  Main St Woodland" << true << "Zeta"
                                     << "100 Main St, Woodland, CA 95695" << 38.678611 << -121.773333;
    // A failed lookup still counts as an accepted edit, but the typed text is lost: the address
    // becomes "undetermined" and the old coordinates stay.
    QTest::newRow("address, right, failed lookup") << true << 2 << "9 Nowhere Rd" << true << "Zeta" << "undetermined"
                                                   << lat << lng;
    // An answer at 0 is treated like a failed lookup, so the place does not jump there.
    QTest::newRow("address, right, lookup at 0") << true << 2 << "Null Island" << true << "Zeta" << "undetermined"
                                                 << lat << lng;
    // Latitude is limited more tightly than longitude: 85 is accepted and 86 refused, while -180
    // is still a valid longitude and 180.1 is not.
    QTest::newRow("latitude 86") << false << 4 << "86" << false << "Zeta" << "Old St" << lat << lng;
    QTest::newRow("latitude 85") << false << 4 << "85" << true << "Zeta" << "Old St" << 85.0 << lng;
    QTest::newRow("longitude -180") << false << 3 << "-180" << true << "Zeta" << "Old St" << lat << -180.0;
    QTest::newRow("longitude 180.1") << false << 3 << "180.1" << false << "Zeta" << "Old St" << lat << lng;
    QTest::newRow("longitude no number") << false << 3 << "east" << false << "Zeta" << "Old St" << lat << lng;
    // Editing a coordinate with the right looks the address up in reverse. The new latitude
    // together with the unchanged longitude -121.5 meets the one point that edits() gives the
    // geocoder.
    QTest::newRow("latitude, right, known point") << true << 4 << "38.544907" << true << "Zeta"
                                                  << "600 A St, Davis, CA 95616" << 38.544907 << lng;
    // No address is known at this point, yet the new latitude is kept; only the address turns
    // "undetermined".
    QTest::newRow("latitude, right, unknown point") << true << 4 << "38.6" << true << "Zeta" << "undetermined"
                                                    << 38.6 << lng;
    QTest::newRow("comments simplified") << false << 5 << " a   b " << true << "Zeta" << "Old St" << lat << lng;
    QTest::newRow("x refused") << false << 6 << "5" << false << "Zeta" << "Old St" << lat << lng;
}

void TestPlacesModel::edits()
{
    QFETCH(bool, geocoding);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The right is set before the model is built, and the model must report the same value.
    m_state->geocoding = geocoding;
    m_geocoder->points = {{QStringLiteral("600 A St, Davis, CA 95616"), 38.544907, -121.5}};
    PlacesModel model(m_places.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.Geocoding(), geocoding);
    int changes = 0;
    // Counts the callbacks, so the test can demand exactly one for an accepted edit and none for a
    // refused one.
    model.changed = [&changes] { ++changes; };
    // A copy on purpose: the edit changes the collection in place, and a reference would show the
    // new values on both sides of the comparison.
    const POIRecord before = m_places->places.first();
    QCOMPARE(model.setData(model.index(0, column), typed, Qt::EditRole), accepted);
    QCOMPARE(changes, accepted ? 1 : 0);
    // The collection holds what the row holds, at once.
    const POIRecord& now = m_places->places.first();
    QTEST(now.name, "name");
    QTEST(now.address, "address");
    QTEST(now.latitude, "latitude");
    QTEST(now.longitude, "longitude");
    double x = 0, y = 0;
    // Converts the stored latitude and longitude again and expects the stored x and y to match
    // exactly, so a coordinate edit that left the map position behind would fail here.
    QCOMPARE(XUtility::GeodeticToMap(now.latitude, now.longitude, kDatum, x, y, kDatum), 0u);
    QCOMPARE(now.x, x);
    QCOMPARE(now.y, y);
    // The position changes if and only if a geographic coordinate does: latitude 85 must move it,
    // a new name must not.
    QCOMPARE(now.x != before.x || now.y != before.y, now.latitude != before.latitude || now.longitude != before.longitude);
    if (column == 5 && accepted)
        QCOMPARE(now.comments, QStringLiteral("a b"));
    // The row state is back at 0 because the change has already been written to the collection.
    QCOMPARE(model.RowStateOf(0), 0);
    QCOMPARE(m_places->places.size(), 2);
    QCOMPARE(m_places->places.at(1).name, QStringLiteral("Alpha"));
}

void TestPlacesModel::checkBoxWritesBackWithoutRowState()
{
    PlacesModel model(m_places.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int changes = 0;
    model.changed = [&changes] { ++changes; };
    // Row 0 goes from on to off and row 1 from off to on, so both directions are covered, with one
    // callback for each.
    QVERIFY(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!m_places->places.first().on);
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(m_places->places.at(1).on);
    QCOMPARE(changes, 2);
    QCOMPARE(model.RowStateOf(0), 0);
    QCOMPARE(model.RowStateOf(1), 0);
}

void TestPlacesModel::rowsAndWriteBack()
{
    PlacesModel model(m_places.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The name arrives with blanks around it and is stored as "New", so appended rows are tidied
    // like typed ones.
    model.AppendPlace(Place(QStringLiteral("  New  "), 10, 20, QStringLiteral("x")));
    QCOMPARE(m_places->places.size(), 3);
    QCOMPARE(m_places->places.last().name, QStringLiteral("New"));
    QVERIFY(m_places->places.last().on);
    QVERIFY(model.RemoveRow(0));
    QCOMPARE(m_places->places.size(), 2);
    QCOMPARE(m_places->places.first().name, QStringLiteral("Alpha"));
    // A row past the end is refused with false and removes nothing.
    QVERIFY(!model.RemoveRow(5));
    POIRecord changed = m_places->places.first();
    changed.name = QStringLiteral("Beta");
    // Replaces the whole record; the collection shows the new name without a separate WriteBack().
    model.SetPlace(0, changed);
    QCOMPARE(m_places->places.first().name, QStringLiteral("Beta"));
    model.RemoveAllRows();
    QVERIFY(m_places->places.isEmpty());
    QCOMPARE(model.rowCount(), 0);
}

void TestPlacesModel::sortedProxyMapsBack()
{
    PlacesModel model(m_places.get());
    XPlacesProxyModel proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.sort(PlacesModel::NameColumn);
    QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), QStringLiteral("Alpha"));
    // Alpha is first in the sorted view but is source row 1. Code that holds a proxy index must
    // map it back before using it as a place index.
    QCOMPARE(proxy.mapToSource(proxy.index(0, 1)).row(), 1);
    // Numbers sort as numbers: -121.5 before -118.25.
    proxy.sort(PlacesModel::LongitudeColumn);
    // As text "-118.25" would come first, because 1 sorts before 2 in the third character.
    QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), QStringLiteral("Zeta"));
    QVERIFY(proxy.dynamicSortFilter());
}

void TestPlacesModel::exportThenImportThroughTheModel()
{
    QTemporaryDir dir;
    // Saving and opening use the same path, so the import reads exactly what the export has just
    // written.
    m_state->savePath = m_state->openPath = dir.filePath(QStringLiteral("places.txt"));
    PlacesModel model(m_places.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(XPlaceFile::Export(model));
    QVERIFY(XPlaceFile::Import(model, model.Geocoding()));
    // The import adds to the rows already there instead of replacing them: 2 places plus the 2
    // from the file make 4.
    QCOMPARE(model.rowCount(), 4);
    // Hands the model's rows to the collection before the collection is compared.
    model.WriteBack();
    QCOMPARE(m_places->places.size(), 4);
    // Index 3 is the second imported row, so it is Alpha as read from the file. Its name, its
    // switched-off state and its longitude must survive the round trip.
    QCOMPARE(m_places->places.at(3).name, QStringLiteral("Alpha"));
    QVERIFY(!m_places->places.at(3).on);
    QCOMPARE(m_places->places.at(3).longitude, -118.25);
}

QMX_TEST_MAIN(TestPlacesModel)
#include "tst_placesmodel.moc"
