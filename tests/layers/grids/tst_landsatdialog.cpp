// The Landsat image dialog against the local data service: index types and
// images come from the service, a filter change refreshes the list once
// 300 ms have passed, SceneID patterns and equal dates filter as the user
// expects, the selected list keeps a reference image, OK refuses what
// cannot make a layer (also a region that cannot be determined) and hands
// the choices over sorted by date.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "landsatfixture.h"

#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/zndvi.h"
#include "map/ensurewidgetonscreen.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>

using landsattest::GridsState;
using landsattest::LandsatState;
using qmxtest::ServiceUser;

namespace {
// Reads the cells from top to bottom in the table's present order, so a sort changes the result. A
// cell without an item gives a null pointer from item(), so each row must be filled in that
// column.
QStringList Column(const QTableWidget* table, int column)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, column)->text();
    return out;
}
} // namespace

// The service, its client, the user and the list of known SceneIDs live for the whole run. The two
// state objects and the dialog are made anew for each test and each data row. The tests work on
// the dialog's own widgets and its filter timer, and mostly start from Open().
class TestLandsatDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void typesAndImagesComeFromService();
    void filters_data();
    void filters();
    void startAfterEndIsRefused();
    void indexTypeAloneDoesNotRefilter();
    void referenceFollowsSelectedList();
    void okRefusesIncompleteChoices_data();
    void okRefusesIncompleteChoices();
    void regionThatCannotBeFoundKeepsDialogOpen_data();
    void regionThatCannotBeFoundKeepsDialogOpen();
    void acceptedChoicesReachLayer();
    void headersRestoredOnlyForTheirVersion_data();
    void headersRestoredOnlyForTheirVersion();

private:
    // A dialog over path 44, row 33 with its first list in place.
    void Open();

    // Members are destroyed in reverse order of declaration, so the dialog goes before the states
    // it was opened on, and the server goes last.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<ServiceUser> m_user;
    std::unique_ptr<GridsState> m_grids;
    std::unique_ptr<LandsatState> m_landsat;
    std::unique_ptr<LandsatDialog> m_dialog;
    // SceneIDs of image type 1, read once in initTestCase(). filters() cuts its expected lists out
    // of this one.
    QStringList m_all;
};

void TestLandsatDialog::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<ServiceUser>(m_client.get(), 2);
    m_all = XUtility::GetContent(QStringLiteral("select SceneID from Image where ImageTypeID = 1"), 1, true);
    // Pins the data set the other tests count on: Open() waits for the same 26 rows under path 44,
    // row 33. A change in the service's images must be carried into each of these numbers.
    QCOMPARE(m_all.size(), 26);
}

void TestLandsatDialog::cleanupTestCase()
{
    // The user was built on a raw pointer to the client, so it has to go before the client, and
    // both before the server stops.
    m_user.reset();
    m_client.reset();
    // Qt Test calls this function even when initTestCase() ended early, and the server may not
    // have been created then.
    if (m_server)
        m_server->Stop();
}

void TestLandsatDialog::init()
{
    m_grids = std::make_unique<GridsState>();
    // These two times become the dialog's start and end date, as typesAndImagesComeFromService()
    // checks, so they must be set before a dialog is initialized.
    m_grids->start = QDateTime(QDate(2019, 1, 1), QTime(0, 0));
    m_grids->end = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    m_landsat = std::make_unique<LandsatState>();
}

void TestLandsatDialog::cleanup()
{
    // Runs after a failed test as well, so a dialog left open by a refusal does not reach the next
    // one. The dialog is taken down while both state objects still exist.
    m_dialog.reset();
    m_landsat.reset();
    m_grids.reset();
}

void TestLandsatDialog::Open()
{
    m_dialog = std::make_unique<LandsatDialog>();
    m_dialog->initialize();
    m_dialog->sbPath->setValue(44);
    m_dialog->sbRow->setValue(33);
    // The retrying compare runs the event loop, without which the filter timer could not fire. If
    // it fails it returns from Open() only; the calling test is marked as failed but its remaining
    // lines still run.
    QTRY_COMPARE(m_dialog->table_Available->rowCount(), 26);
}

void TestLandsatDialog::typesAndImagesComeFromService()
{
    // Has to be in place before initialize(), which makes it the third area entry after the two
    // fixed ones.
    m_landsat->views.append({QStringLiteral("Davis fields"), QStringLiteral("{a1}"), 0, 0, 1, 1, ZPolygon2D()});
    m_dialog = std::make_unique<LandsatDialog>();
    m_dialog->initialize();
    // Types with images only, in id order.
    QCOMPARE(m_dialog->cbImageType->count(), 3);
    // The entry's data is the type id as text. Index 1 carries id 10, which
    // acceptedChoicesReachLayer() relies on.
    QCOMPARE(m_dialog->cbImageType->itemData(0).toString(), QStringLiteral("1"));
    QCOMPARE(m_dialog->cbImageType->itemData(2).toString(), QStringLiteral("11"));
    QCOMPARE(m_dialog->cbImageType->itemText(0), QStringLiteral("Normalized Difference Vegetation Index (NDVI)"));
    QCOMPARE(m_dialog->cbArea->count(), 3);
    QCOMPARE(m_dialog->regionIds,
             (QStringList{QStringLiteral("Current View"), QStringLiteral("Project Area"), QStringLiteral("{a1}")}));
    QCOMPARE(m_dialog->deStartDate->date(), QDate(2019, 1, 1));
    QCOMPARE(m_dialog->deEndDate->date(), QDate(2024, 12, 31));
    QCOMPARE(m_dialog->table_Available->rowCount(), 0); // path 40, row 36: none
    QVERIFY(!m_dialog->pbAddAll->isEnabled());

    m_dialog->sbPath->setValue(44);
    m_dialog->sbRow->setValue(33);
    // Not at once: 300 ms after the last change.
    QVERIFY(m_dialog->filterTimer.isActive());
    // No event has been processed since the two setValue() calls, so the timer cannot have fired
    // yet and the old empty list must still stand.
    QCOMPARE(m_dialog->table_Available->rowCount(), 0);
    QTRY_COMPARE(m_dialog->table_Available->rowCount(), 26);
    const QStringList dates = Column(m_dialog->table_Available, 0);
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (const QString& d : dates)
        QVERIFY2(form.match(d).hasMatch(), qPrintable(d));
    // Dates written as yyyy-MM-dd sort as text in calendar order, so the first row after the sort
    // is the oldest image. The equal-dates row of filters_data() uses this same day.
    m_dialog->table_Available->sortItems(0, Qt::AscendingOrder);
    QStringList sorted = Column(m_dialog->table_Available, 0);
    QCOMPARE(sorted.first(), QStringLiteral("2019-03-12"));
    QVERIFY(m_dialog->pbAddAll->isEnabled());

    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // Saving the picture is part of the check, so the output directory must be writable.
    QVERIFY(m_dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/landsatdialog.png")));
}

void TestLandsatDialog::filters_data()
{
    QTest::addColumn<bool>("usePattern");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("expectedPrefix"); // of the SceneIDs listed; "-" none
    // The same span that init() sets, so in rows using it the dates leave the full list in place
    // and the pattern alone decides.
    const QDate s(2019, 1, 1), e(2024, 12, 31);
    QTest::newRow("star as any run") << true << QStringLiteral("*044033_2020*") << s << e
                                     << QStringLiteral("LC08_L2SP_044033_2020");
    QTest::newRow("blanks are no pattern") << true << QStringLiteral("   ") << s << e << QStringLiteral("LC08");
    QTest::newRow("pattern off") << false << QStringLiteral("*2020*") << s << e << QStringLiteral("LC08");
    // If the quote ended the SQL literal, the condition '1'='1' would hold for each image and the
    // list would be full. An empty list shows that the whole text was matched as a pattern.
    QTest::newRow("quote stays a literal") << true << QStringLiteral("x' or '1'='1") << s << e << QStringLiteral("-");
    // With start and end both on 2019-03-12 the image of that day must still be listed, so the end
    // date counts as a full day.
    QTest::newRow("equal dates list the end date's image") << false << QString() << QDate(2019, 3, 12)
                                                           << QDate(2019, 3, 12)
                                                           << QStringLiteral("LC08_L2SP_044033_20190312");
}

void TestLandsatDialog::filters()
{
    QFETCH(bool, usePattern);
    QFETCH(QString, pattern);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, expectedPrefix);
    Open();
    m_dialog->leSceneIDPattern->setText(pattern);
    m_dialog->deStartDate->setDate(start);
    m_dialog->deEndDate->setDate(end);
    // setChecked() emits nothing when the state stays the same. Going to the opposite state first
    // makes the second call a real change in each row, so the timer starts even where dates and
    // text are what they were before.
    m_dialog->cbSceneID->setChecked(!usePattern);
    m_dialog->cbSceneID->setChecked(usePattern);
    QVERIFY(m_dialog->filterTimer.isActive());
    // Waits for the timer and not for a row count, because in some rows the list has the same 26
    // entries before and after the refresh.
    QTRY_VERIFY(!m_dialog->filterTimer.isActive());
    // The prefix is escaped and anchored at the start, so it is compared literally. For
    // "LC08_L2SP_044033_2020" only the ids of that path, row and year remain from m_all.
    QStringList expected = expectedPrefix == QLatin1String("-") ? QStringList() : m_all.filter(
        QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(expectedPrefix)));
    QStringList listed = Column(m_dialog->table_Available, 1);
    // Both sides are sorted because the order of the listing is not what is tested here.
    expected.sort();
    listed.sort();
    QCOMPARE(listed, expected);
}

void TestLandsatDialog::startAfterEndIsRefused()
{
    Open();
    qmxtest::MessageCapture messages;
    m_dialog->deStartDate->setDate(QDate(2021, 1, 2));
    m_dialog->deEndDate->setDate(QDate(2021, 1, 1));
    // Calls the slot by name at once and so skips the 300 ms wait. Exactly one message is
    // expected, which means that the two setDate() calls must not report anything themselves.
    QMetaObject::invokeMethod(m_dialog.get(), "filterChanged");
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Start Date must be earlier than End Date.")});
    QVERIFY(!m_dialog->filterTimer.isActive());
    // A refused filter keeps the previous list and does not empty it.
    QCOMPARE(m_dialog->table_Available->rowCount(), 26);
}

void TestLandsatDialog::indexTypeAloneDoesNotRefilter()
{
    Open();
    m_dialog->cbImageType->setCurrentIndex(1);
    // Checked with no event processing in between, so a timer started by the new index would still
    // be running here.
    QVERIFY(!m_dialog->filterTimer.isActive());
    QCOMPARE(m_dialog->table_Available->rowCount(), 26);
}

void TestLandsatDialog::referenceFollowsSelectedList()
{
    Open();
    m_dialog->pbAddAll->click();
    // The second click must add nothing. The row count alone would not show which rows are there,
    // so the ids are also put in a set: 26 rows and 26 different ids mean no duplicates.
    m_dialog->pbAddAll->click();
    QCOMPARE(m_dialog->table_Use->rowCount(), 26);
    const QStringList ids = Column(m_dialog->table_Use, 1);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 26);
    const QString first = m_dialog->table_Use->item(0, 1)->text();
    // The first row added to an empty selection becomes the reference, kept as both its SceneID
    // and its date.
    QCOMPARE(m_dialog->referenceSceneId, first);
    QCOMPARE(m_dialog->referenceDate, m_dialog->table_Use->item(0, 0)->text());
    QVERIFY(m_dialog->pbRemoveAll->isEnabled());

    // Removing the reference makes the first remaining row the reference.
    m_dialog->table_Use->selectRow(0);
    QVERIFY(m_dialog->pbRemove->isEnabled());
    m_dialog->pbRemove->click();
    QCOMPARE(m_dialog->table_Use->rowCount(), 25);
    QVERIFY(!Column(m_dialog->table_Use, 1).contains(first));
    QCOMPARE(m_dialog->referenceSceneId, m_dialog->table_Use->item(0, 1)->text());

    // Add only what is highlighted, and only once.
    m_dialog->table_Available->selectRow(3);
    QVERIFY(m_dialog->pbAdd->isEnabled());
    m_dialog->pbAdd->click();
    // 25 images are selected at this point. Row 3 is new only if it is the one just removed, which
    // gives 26; otherwise it is already selected and the count stays at 25.
    QCOMPARE(m_dialog->table_Use->rowCount(), 25 + (m_dialog->table_Available->item(3, 1)->text() == first ? 1 : 0));
    QVERIFY(!m_dialog->pbAdd->isEnabled());

    m_dialog->pbRemoveAll->click();
    QCOMPARE(m_dialog->table_Use->rowCount(), 0);
    // Without selected images there is no reference either.
    QVERIFY(m_dialog->referenceSceneId.isEmpty());
    QVERIFY(!m_dialog->pbRemoveAll->isEnabled());
}

void TestLandsatDialog::okRefusesIncompleteChoices_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QString>("message");
    QTest::newRow("no image") << false << QStringLiteral("The 'Selected Images' table must have at least one record.");
    QTest::newRow("no reference") << true << QStringLiteral("The reference image is not set.");
}

void TestLandsatDialog::okRefusesIncompleteChoices()
{
    QFETCH(bool, withRows);
    QFETCH(QString, message);
    Open();
    if (withRows) {
        // SetData() with a layer that names an image but no reference gives a filled table without
        // a reference. The Add All button cannot produce that state, because it sets a reference
        // itself.
        ZNDVI layer;
        layer.sceneIds = QStringList{m_all.first()};
        layer.sceneDates = QStringList{QStringLiteral("2019-03-12")};
        layer.timeSpanStart = m_grids->start;
        layer.timeSpanEnd = m_grids->end;
        m_dialog->SetData(layer);
        QCOMPARE(m_dialog->table_Use->rowCount(), 1);
    }
    m_dialog->show();
    qmxtest::MessageCapture messages;
    m_dialog->pbOK->click();
    QCOMPARE(messages.Texts(), QStringList{message});
    QVERIFY(m_dialog->isVisible());
    // 0 is also the result of a dialog that has not been closed, so the visibility check above is
    // what shows that it stayed open.
    QCOMPARE(m_dialog->result(), 0);
}

void TestLandsatDialog::regionThatCannotBeFoundKeepsDialogOpen_data()
{
    // Index in the area list: 0 is the current view, 2 the saved view "{a1}". Each has a message
    // of its own.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    QTest::newRow("current view") << 0 << QStringLiteral("Failed to determine the extent of the current view.");
    QTest::newRow("saved view gone") << 2 << QStringLiteral("Failed to determine the extent of the selected view.");
}

void TestLandsatDialog::regionThatCannotBeFoundKeepsDialogOpen()
{
    QFETCH(int, row);
    QFETCH(QString, message);
    m_landsat->views.append({QStringLiteral("Davis fields"), QStringLiteral("{a1}"), 0, 0, 1, 1, ZPolygon2D()});
    Open();
    m_landsat->views.clear(); // deleted while the dialog was open
    // Fills the selection and sets the reference, so that OK gets past those two checks and
    // reaches the region.
    m_dialog->pbAddAll->click();
    m_dialog->cbArea->setCurrentIndex(row);
    m_dialog->show();
    qmxtest::MessageCapture messages;
    m_dialog->pbOK->click();
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Critical);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), 0);
}

void TestLandsatDialog::acceptedChoicesReachLayer()
{
    // A view over the scene's middle, in map coordinates.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // GeodeticToMap() takes latitude before longitude and returns 0 on success. The first point is
    // the south-west corner, the second the north-east one.
    QVERIFY(XUtility::GeodeticToMap(38.52, -121.62, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE")) == 0);
    QVERIFY(XUtility::GeodeticToMap(38.56, -121.57, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE")) == 0);
    m_landsat->hasView = true;
    m_landsat->view[0] = x0;
    m_landsat->view[1] = y0;
    m_landsat->view[2] = x1;
    m_landsat->view[3] = y1;
    Open();
    // Newest first, so that the images enter the selection in the opposite order. The ascending
    // dates checked below then prove that they were sorted on the way to the layer.
    m_dialog->table_Available->sortItems(0, Qt::DescendingOrder);
    m_dialog->pbAddAll->click();
    QCOMPARE(m_dialog->referenceDate, m_dialog->table_Use->item(0, 0)->text());
    m_dialog->cbImageType->setCurrentIndex(1);
    m_dialog->pbOK->click();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));

    ZNDVI layer;
    m_dialog->GetData(layer);
    QCOMPARE(layer.imageTypeId, 10);
    QCOMPARE(layer.wrsPath, 44);
    QCOMPARE(layer.sceneIds.size(), 26);
    QStringList sorted = layer.sceneDates;
    sorted.sort();
    QCOMPARE(layer.sceneDates, sorted);
    QCOMPARE(layer.region.vertices.size(), 4);
    // The first vertex is the north-west corner: west -121.62 with north 38.56. The corners went
    // to map coordinates and back, hence the tolerance of 1e-6 degrees.
    QVERIFY(std::fabs(layer.region.vertices.at(0).x - -121.62) < 1e-6);
    QVERIFY(std::fabs(layer.region.vertices.at(0).y - 38.56) < 1e-6);
    QVERIFY(std::fabs(layer.regionSouth - 38.52) < 1e-6);
    // init() gave 23:59:59 as the end. The layer gets the last millisecond of the end date
    // instead, so the time is formed from the date field.
    QCOMPARE(layer.timeSpanEnd, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)));

    // Accepting the dialog also stores its size and table headers, with the version number that
    // the next test varies.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = LandsatDialog::SettingsGroup();
    QCOMPARE(settings.value(group + QStringLiteral("TableStateVersion")).toInt(), 1);
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QVERIFY(!settings.value(group + QStringLiteral("TableUseState")).toByteArray().isEmpty());
}

void TestLandsatDialog::headersRestoredOnlyForTheirVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("dateWidth");
    QTest::newRow("current") << 1 << 150;
    // 80 is the width the column has when the stored header is passed over.
    QTest::newRow("other") << 2 << 80;
}

void TestLandsatDialog::headersRestoredOnlyForTheirVersion()
{
    QFETCH(int, version);
    QFETCH(int, dateWidth);
    QByteArray header;
    {
        // The header state is an opaque byte array, so a real dialog is used to produce one with a
        // 150 pixel first column.
        LandsatDialog source;
        source.table_Use->horizontalHeader()->resizeSection(0, 150);
        header = source.table_Use->horizontalHeader()->saveState();
    }
    {
        // The block ends the life of the QSettings object, which writes its pending changes before
        // the dialog under test is initialized.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        const QString group = LandsatDialog::SettingsGroup();
        settings.setValue(group + QStringLiteral("TableStateVersion"), version);
        settings.setValue(group + QStringLiteral("TableUseState"), header);
        settings.setValue(group + QStringLiteral("x"), 40);
        settings.setValue(group + QStringLiteral("y"), 50);
        settings.setValue(group + QStringLiteral("width"), 900);
        settings.setValue(group + QStringLiteral("height"), 700);
    }
    m_dialog = std::make_unique<LandsatDialog>();
    m_dialog->initialize();
    // The stored size applies in both rows; only the header depends on the version.
    QCOMPARE(m_dialog->size(), QSize(900, 700));
    QCOMPARE(m_dialog->table_Use->horizontalHeader()->sectionSize(0), dateWidth);
}

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it.
QMX_TEST_MAIN(TestLandsatDialog)
#include "tst_landsatdialog.moc"
