// The data-map set-up dialog against the local data service: its form, what
// initialize fills in (the methods in the order of their id text), the
// analyte lists by data type (the union of wells' and stations' analytes
// once per id, sorted; kept entries while the type needs none), the lists
// answered from the cache when the dialog opens again and kept there under
// their own keys, the stored geometry taken only whole (and brought onto
// the screen), and OK: the choices written, the current view, the project
// area and saved views turned into the query box (a view beyond the map's
// extent clamped, a removed view or an area without extent or whose corners
// do not convert refused), and the refusal of a type without analytes when
// the service is out of reach.
#include "layers/shapefiles/datamappingdialog.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "store/objectstore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kAgencyUser = 5; // sees every well and station
// Half the width of the map's world in whole map units. Clamping a view here is what makes
// currentViewClamped see longitudes of -180 and 180 and a latitude above 85.
constexpr double kWorldEdge = 20037508.0;

// Stands in for the program's state while a dialog is open. The tests write the view, the project
// box and the saved views straight into its fields, and the dialog reads them back through the
// overrides.
class DialogState : public XDataMapsState
{
public:
    // Without clamp the corners go out as they are and the result is true. With clamp each
    // coordinate beyond the edge is pulled onto it and the result turns false: a view from -3e7 to
    // 3e7 comes back as -20037508 to 20037508 with false. The outputs are filled in either case,
    // so false here means "was cut", not "no view".
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const override
    {
        *x0 = view[0];
        *y0 = view[1];
        *x1 = view[2];
        *y1 = view[3];
        bool inside = true;
        if (clamp)
            for (double* v : {x0, y0, x1, y1})
                if (qAbs(*v) > kWorldEdge) {
                    *v = qBound(-kWorldEdge, *v, kWorldEdge);
                    inside = false;
                }
        return inside;
    }
    QList<SavedView> SavedViews() const override { return views; }
    // Unlike GetViewBounds, a false result leaves the four outputs untouched, so a caller must not
    // read them then.
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override
    {
        if (!hasProject)
            return false;
        *x0 = project[0];
        *y0 = project[1];
        *x1 = project[2];
        *y1 = project[3];
        return true;
    }
    // These corners convert to longitudes of about -120.37 and -119.48. The project box below
    // reaches further on each side, about -121.27 to -118.58, so a test can tell from the
    // resulting query box which of the two areas was used.
    double view[4] = {-13400000, 4500000, -13300000, 4600000};
    double project[4] = {-13500000, 4400000, -13200000, 4700000};
    bool hasProject = true;
    // Handed out by copy at each call. A dialog that asks again at OK therefore sees a view
    // removed after it was opened.
    QList<SavedView> views;
};

QStringList Texts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The ids stored as item data, in row order. Rows and ids differ, so tests look up a type with
// findData rather than use its id as an index.
QList<int> Ids(const QComboBox* combo)
{
    QList<int> ids;
    for (int i = 0; i < combo->count(); ++i)
        ids << combo->itemData(i).toInt();
    return ids;
}

} // namespace

class TestDataMappingDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls these slots in the order they are declared, and runs init and cleanup around
    // each data row, not just around each function. A row therefore starts with an empty cache and
    // a new map.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void form();
    void initializeFills();
    void methodsInOrderOfTheirIdText();
    void analytesByType_data();
    void analytesByType();
    void productionAndBack();
    void listsFromCacheOnSecondOpening();
    void listsCachedUnderTheirKeys_data();
    void listsCachedUnderTheirKeys();
    void storedGeometry_data();
    void storedGeometry();
    void acceptWritesChoices_data();
    void acceptWritesChoices();
    void currentViewClamped();
    void savedView();
    void savedViewRemovedBeforeOK();
    void areaWithoutExtentRefused_data();
    void areaWithoutExtentRefused();
    void noAnalytesWithServiceOutOfReach();

private:
    // The analytes (id -> name) of a list's SQL as the service answers it.
    QMap<int, QString> Listed(const QString& sql) const;
    // The dialog keeps a plain pointer to m_map, so it has to be destroyed before cleanup resets
    // the map. Holding it in a local of the test function sees to that.
    std::unique_ptr<DataMappingDialog> Open(int type = 0);

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<DataServiceClient> m_deadClient;
    // The client handed to the retrievers, not owned. A test cuts the service off by pointing it
    // at another client, and init points it back to m_client.
    DataServiceClient* m_activeClient = nullptr;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<QTemporaryDir> m_cacheDir;
    // Declared after the directory that holds its file, so that it is destroyed first; cleanup
    // keeps the same order.
    std::unique_ptr<ObjectStore> m_cache;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    DialogState m_state;
    XDataMapsState* m_previous = nullptr;
    // The map the dialog edits. Tests set its fields before Open and read the dialog's choices
    // from it after OK.
    std::unique_ptr<ZDM> m_map;
};

void TestDataMappingDialog::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    QVERIFY(m_server.SignIn(QStringLiteral("agency"), QStringLiteral("agency-quillmere")));
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_deadClient = std::make_unique<DataServiceClient>(QByteArray("http://127.0.0.1:")
                                                       + QByteArray::number(qmxtest::DeadPort()) + "/");
    m_activeClient = m_client.get();
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kAgencyUser);
    // The callback captures this and reads the members when it runs, not when it is made. That is
    // needed because m_cache is still null here and is replaced by each init, and because tests
    // swap m_activeClient.
    m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
        context.client = m_activeClient;
        context.cacheStore = m_cache.get();
        // The lists stay fresh while these stamps do not change.
        for (const char* table : {"Analyte", "SampleResult", "Sample", "SWSampleResult", "SWSample"})
            context.tableStatus.insert(QLatin1String(table), QStringLiteral("10/1/2022 8:00:00 AM"));
    });
    m_db = std::make_unique<qmxtest::SqliteFile>(m_server.DatabasePath());
    for (const QStringList& row :
         m_db->TextRows(QStringLiteral("SELECT MeasurementMethodID, Name FROM MeasurementMethod")))
        m_state.measurementMethods.insert(row[0], row[1]);
    // acceptWritesChoices picks the method at position 1, which needs at least two of them.
    QVERIFY(m_state.measurementMethods.size() >= 2);
    // The dialog reaches its state through this installation. The state that was there before is
    // kept so that cleanupTestCase can put it back.
    m_previous = XDataMapsState::Install(&m_state);
}

void TestDataMappingDialog::cleanupTestCase()
{
    // m_state is a member of the test object, so it is taken out of use before the object goes.
    // The retrievers and the signed-in user work with m_client and are released before it, and the
    // server stops last.
    XDataMapsState::Install(m_previous);
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

// Puts back the state fields that tests change freely. The project box is not among them: a test
// that alters it has to restore it itself, as areaWithoutExtentRefused does.
void TestDataMappingDialog::init()
{
    m_cacheDir = std::make_unique<QTemporaryDir>();
    // A store in a new directory for each row, so that a list fetched by one test cannot answer
    // for another.
    m_cache = std::make_unique<ObjectStore>(m_cacheDir->filePath(QStringLiteral("QMXCache")));
    m_activeClient = m_client.get();
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_state.views.clear();
    m_state.hasProject = true;
    m_state.view[0] = -13400000;
    m_state.view[1] = 4500000;
    m_state.view[2] = -13300000;
    m_state.view[3] = 4600000;
    m_map = std::make_unique<ZDM>();
    // Midnight and 23:59:59 are the times of day that acceptWritesChoices expects to survive when
    // the date edits change the days.
    m_map->periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    m_map->periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    // No stored geometry (an invalid value reads as missing).
    for (const char* key : {"x", "y", "width", "height"})
        XSettings::SetValue(WidgetSettingsPath(DataMappingDialog::GeometryGroup()) + QLatin1String(key), QVariant());
}

void TestDataMappingDialog::cleanup()
{
    m_messages.reset();
    m_map.reset();
    // The store is closed before its directory is removed.
    m_cache.reset();
    m_cacheDir.reset();
}

// A failed query gives an empty map, the same as a query without rows, so callers check the size
// before they rely on the content. The map is ordered by id, and an id that occurs twice is kept
// once with its later name.
QMap<int, QString> TestDataMappingDialog::Listed(const QString& sql) const
{
    // As the service answers the text for this user (it decides which
    // samples the user sees), through its plain query operation.
    QMap<int, QString> analytes;
    QStringList rows;
    if (!m_state.FetchContent(sql, 2, false, &rows))
        return analytes;
    for (const QString& row : rows) {
        // A row is one line of tab-separated text, the id first and the name second. Rows with
        // fewer than two fields are skipped.
        const QStringList fields = row.split(QLatin1Char('\t'));
        if (fields.size() >= 2)
            analytes.insert(fields[0].trimmed().toInt(), fields[1]);
    }
    return analytes;
}

// The type and the map have to be in place before initialize, which fills the lists from them.
// Calling it again within a test reuses the same map, with whatever the test has changed in it
// since.
std::unique_ptr<DataMappingDialog> TestDataMappingDialog::Open(int type)
{
    m_map->dataType = type;
    auto dialog = std::make_unique<DataMappingDialog>();
    dialog->dataObject = m_map.get();
    dialog->initialize();
    return dialog;
}

void TestDataMappingDialog::form()
{
    std::unique_ptr<DataMappingDialog> dialog = Open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Scatter Map"));
    // The form's own size, seen because init has removed any stored geometry.
    QCOMPARE(dialog->size(), QSize(482, 393));
    QCOMPARE(dialog->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(Texts(dialog->cbDataType),
             (QStringList{"GW Quality/Subsurface Parameter", "Surface Water Parameter",
                          "GGW Quality/SW Quality/Subsurface Parameter", "Groundwater Production",
                          "Groundwater Level Elevation", "Depth from RP to Groundwater Level",
                          "Element Concentrations in Soil", "Element Concentrations in Soil-gas"}));
    // The rows follow the order of the texts above, not of the ids: type 7 is at row 3, while type
    // 3 is at row 6 and type 4 at row 7.
    QCOMPARE(Ids(dialog->cbDataType), (QList<int>{0, 1, 2, 7, 8, 9, 3, 4}));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("label"))->text(),
             QStringLiteral("Display data  in the following area:"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("label_4"))->text(), QStringLiteral("   End Date:"));
    QCOMPARE(dialog->findChild<QGroupBox*>(QStringLiteral("groupBox_3"))->toolTip(),
             QStringLiteral("Temporal coverage of the data map"));
    QCOMPARE(dialog->cbDataField->toolTip(), QStringLiteral("chemical or physical property that is to be mapped"));
    QCOMPARE(dialog->cbDataField->maxVisibleItems(), 20);
    QCOMPARE(dialog->cbArea->maxVisibleItems(), 20);
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->text(), QStringLiteral("&OK"));
    // The tab order from the type to Cancel.
    const QList<QWidget*> order{dialog->cbDataType, dialog->cbDataField, dialog->cbMeasurementMethod, dialog->cbArea,
                                dialog->deStartDate, dialog->deEndDate,  dialog->pbOK,               dialog->pbCancel};
    // Compares each neighbouring pair, seven for the eight widgets. From one widget the focus
    // chain is followed past its own children and past widgets that Tab does not stop at, and the
    // next one found must be its successor in the list.
    for (int i = 0; i + 1 < order.size(); ++i) {
        // A date edit's own line edit comes right after it; labels and
        // groups take no focus.
        QWidget* next = order[i]->nextInFocusChain();
        while (order[i]->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QVERIFY2(next == order[i + 1], qPrintable(order[i]->objectName() + QStringLiteral(" -> ") + next->objectName()));
    }
}

void TestDataMappingDialog::initializeFills()
{
    XSiteSavedView view;
    view.name = QStringLiteral("North field");
    view.guid = QStringLiteral("{view-1}");
    m_state.views << view;
    // An analyte of the list that is not its first.
    const QMap<int, QString> listed = Listed(DataMappingDialog::AnalyteSqlA(1));
    QVERIFY(listed.size() >= 2);
    m_map->analyteID = listed.lastKey();
    m_map->measurementMethod = 1; // not taken: the first method is current
    std::unique_ptr<DataMappingDialog> dialog = Open(0);
    QCOMPARE(dialog->cbDataType->currentData().toInt(), 0);
    QCOMPARE(dialog->cbDataField->currentData().toInt(), listed.lastKey());
    // The methods in ascending order of their id text.
    QStringList ids = m_state.measurementMethods.keys();
    std::sort(ids.begin(), ids.end());
    QStringList names;
    for (const QString& id : ids)
        names << m_state.measurementMethods.value(id);
    QCOMPARE(Texts(dialog->cbMeasurementMethod), names);
    QCOMPARE(dialog->cbMeasurementMethod->currentIndex(), 0);
    // isVisibleTo tells whether the box would show along with the dialog, so it can be asked while
    // the dialog itself is hidden.
    QVERIFY(dialog->cbMeasurementMethod->isVisibleTo(dialog.get()));
    QCOMPARE(Texts(dialog->cbArea), (QStringList{"Current View", "Project Area", "North field"}));
    // Runs parallel to the rows of cbArea. The fixed areas are keyed by their text and a saved
    // view by its guid, so the view's displayed name is not what identifies it.
    QCOMPARE(dialog->areaKeys, (QStringList{"Current View", "Project Area", "{view-1}"}));
    QCOMPARE(dialog->deStartDate->date(), QDate(2022, 9, 1));
    QCOMPARE(dialog->deEndDate->date(), QDate(2022, 11, 30));

    // An analyte the list does not hold: the first.
    m_map->analyteID = -5;
    dialog = Open(0);
    QCOMPARE(dialog->cbDataField->currentIndex(), 0);
}

void TestDataMappingDialog::methodsInOrderOfTheirIdText()
{
    // Ids whose text order is not their numeric order.
    struct Restore
    {
        // The reference has to stay declared before demo, since members are initialized in that
        // order and demo copies from it. The copy goes back in the destructor because a failing
        // QCOMPARE returns from the test at once, and later tests need the service's methods.
        DialogState& state;
        const QMap<QString, QString> demo = state.measurementMethods;
        ~Restore() { state.measurementMethods = demo; }
    } restore{m_state};
    m_state.measurementMethods = {{"2", "Two"}, {"10", "Ten"}, {"9", "Nine"}};
    std::unique_ptr<DataMappingDialog> dialog = Open(0);
    // As text "10" comes before "2" and "2" before "9"; by number the order would be Two, Nine,
    // Ten.
    QCOMPARE(Texts(dialog->cbMeasurementMethod), (QStringList{"Ten", "Two", "Nine"}));
    QCOMPARE(dialog->cbMeasurementMethod->currentIndex(), 0);
    // The map keeps the position; its request carries the id listed there.
    dialog->cbMeasurementMethod->setCurrentIndex(1);
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_map->measurementMethod, 1);
    // Position 1 in 10, 2, 9 is id 2. If the map counted positions in numeric order it would
    // arrive at 9, so the dialog and the map have to sort alike.
    QCOMPARE(m_map->MeasurementMethodID(), 2);
}

void TestDataMappingDialog::analytesByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("sql");
    QTest::newRow("groundwater quality") << 0 << QStringList{DataMappingDialog::AnalyteSqlA(1)};
    QTest::newRow("surface water") << 1 << QStringList{DataMappingDialog::AnalyteSqlC(1)};
    // The one type with two queries. Its stations are compared with AnalyteSqlB, while surface
    // water alone is compared with AnalyteSqlC.
    QTest::newRow("both, each once")
        << 2 << QStringList{DataMappingDialog::AnalyteSqlA(1), DataMappingDialog::AnalyteSqlB(1)};
    QTest::newRow("soil") << 3 << QStringList{DataMappingDialog::AnalyteSqlA(3)};
    QTest::newRow("soil gas") << 4 << QStringList{DataMappingDialog::AnalyteSqlA(4)};
}

void TestDataMappingDialog::analytesByType()
{
    QFETCH(int, type);
    QFETCH(QStringList, sql);
    // Inserting by id merges the results of several queries, so an analyte that both wells and
    // stations have counts once.
    QMap<int, QString> expected;
    for (const QString& s : sql) {
        const QMap<int, QString> listed = Listed(s);
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            expected.insert(it.key(), it.value());
    }
    QVERIFY2(!expected.isEmpty(), "the demo holds analytes of every type");
    std::unique_ptr<DataMappingDialog> dialog = Open(type);
    QVERIFY(dialog->cbDataField->isEnabled());
    const QList<int> ids = Ids(dialog->cbDataField);
    // A repeated id would make the set smaller than the list. This has to be checked on its own,
    // since the set comparison that follows cannot see duplicates.
    QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size());
    const QSet<int> listed(ids.begin(), ids.end()), wanted(expected.keyBegin(), expected.keyEnd());
    // On a mismatch the message names the ids in both directions, those in the dialog alone and
    // those in the service's answer alone.
    QVERIFY2(listed == wanted, qPrintable(QStringLiteral("listed only %1; not listed %2")
                                             .arg(QStringList(QStringList() << [&] {
                                                      QStringList t;
                                                      for (int id : listed - wanted)
                                                          t << QString::number(id);
                                                      return t.join(',');
                                                  }()).join(','),
                                                  [&] {
                                                      QStringList t;
                                                      for (int id : wanted - listed)
                                                          t << QString::number(id);
                                                      return t.join(',');
                                                  }())));
    const QStringList texts = Texts(dialog->cbDataField);
    // Sorted by QString's plain comparison, which goes by character code and not by locale, so
    // capitals come before small letters.
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(texts, sorted);
    // Checks that each text still belongs to its id, which sorting the texts apart from their ids
    // would break.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(texts[i], expected.value(ids[i]));
    if (type == 2) {
        // Wells' and stations' lists overlap in the demo: the union is
        // smaller than their sum.
        QVERIFY(expected.size() < Listed(sql[0]).size() + Listed(sql[1]).size());
    }
}

void TestDataMappingDialog::productionAndBack()
{
    std::unique_ptr<DataMappingDialog> dialog = Open(0);
    const QStringList quality = Texts(dialog->cbDataField);
    QVERIFY(!quality.isEmpty());
    // These types need no analyte. The two boxes and their labels are disabled, but the entries
    // stay as they were for the type shown before.
    for (int type : {7, 8, 9}) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(type));
        QVERIFY(!dialog->cbDataField->isEnabled());
        QVERIFY(!dialog->labelData->isEnabled());
        QVERIFY(!dialog->cbMeasurementMethod->isEnabled());
        QVERIFY(!dialog->labelMeasurementMethod->isEnabled());
        QCOMPARE(Texts(dialog->cbDataField), quality);
    }
    // Another type with analytes rebuilds the list for itself.
    dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(4));
    QVERIFY(dialog->cbDataField->isEnabled());
    QVERIFY(dialog->cbMeasurementMethod->isEnabled());
    const QMap<int, QString> soilGas = Listed(DataMappingDialog::AnalyteSqlA(4));
    const QList<int> ids = Ids(dialog->cbDataField);
    QCOMPARE(QSet<int>(ids.begin(), ids.end()), QSet<int>(soilGas.keyBegin(), soilGas.keyEnd()));
    // Row 0 is type 0, so the index serves directly here.
    dialog->cbDataType->setCurrentIndex(0);
    QCOMPARE(Texts(dialog->cbDataField), quality);
}

void TestDataMappingDialog::listsFromCacheOnSecondOpening()
{
    QStringList first;
    {
        std::unique_ptr<DataMappingDialog> dialog = Open(2);
        first = Texts(dialog->cbDataField);
    }
    QVERIFY(!first.isEmpty());
    // The service out of reach now: only the cache can answer.
    m_activeClient = m_deadClient.get();
    std::unique_ptr<DataMappingDialog> dialog = Open(2);
    QCOMPARE(Texts(dialog->cbDataField), first);
    // A list that was never fetched has nothing to answer from.
    dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(3));
    QCOMPARE(dialog->cbDataField->count(), 0);
}

void TestDataMappingDialog::listsCachedUnderTheirKeys_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("lists");
    QTest::newRow("groundwater quality") << 0 << QStringList{"AnalyteListGWQ"};
    QTest::newRow("surface water") << 1 << QStringList{"AnalyteListSWQ"};
    // Type 2 stores its two lists under the same names that types 0 and 1 use, not as a merged
    // list of its own.
    QTest::newRow("both") << 2 << QStringList{"AnalyteListGWQ", "AnalyteListSWQ"};
    QTest::newRow("soil") << 3 << QStringList{"AnalyteListSoil"};
    QTest::newRow("soil gas") << 4 << QStringList{"AnalyteListSoilgas"};
    QTest::newRow("production") << 7 << QStringList{};
}

void TestDataMappingDialog::listsCachedUnderTheirKeys()
{
    QFETCH(int, type);
    QFETCH(QStringList, lists);
    // A cache of its own for this type alone (init makes a fresh one).
    std::unique_ptr<DataMappingDialog> dialog = Open(type);
    QVector<ObjectStore::KeyedBlob> rows;
    QSet<QString> keys;
    // Production fetches no list, so the table may not exist yet; the set of keys then stays
    // empty, as that row expects.
    if (m_cache->TableExists(QStringLiteral("Objects")) && m_cache->ReadAllBlobs(QStringLiteral("Objects"), rows))
        for (const ObjectStore::KeyedBlob& row : rows)
            keys.insert(row.key);
    QSet<QString> expected;
    for (const QString& list : lists)
        expected.insert(m_state.DatabaseName() + QLatin1Char('_') + list);
    // With an empty database name the expected keys would begin with a bare underscore, and the
    // comparison would say nothing about the prefix.
    QVERIFY(!m_state.DatabaseName().isEmpty());
    // Equality also rules out further entries, not just missing ones.
    QCOMPARE(keys, expected);
}

void TestDataMappingDialog::storedGeometry_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<bool>("taken");
    const QStringList all{"x", "y", "width", "height"};
    QTest::newRow("all four") << all << QPoint(40, 50) << true;
    QTest::newRow("only x and y") << QStringList{"x", "y"} << QPoint(40, 50) << false;
    QTest::newRow("no height") << QStringList{"x", "y", "width"} << QPoint(40, 50) << false;
    // The size is still taken in this row; it is the position alone that gets corrected.
    QTest::newRow("all four, off every screen") << all << QPoint(20000, 20000) << true;
}

void TestDataMappingDialog::storedGeometry()
{
    QFETCH(QStringList, keys);
    QFETCH(QPoint, stored);
    QFETCH(bool, taken);
    const QString path = WidgetSettingsPath(DataMappingDialog::GeometryGroup());
    // 600 by 450 differs from the form's 482 by 393, so the size alone tells whether the stored
    // geometry was used.
    const QMap<QString, int> values{{"x", stored.x()}, {"y", stored.y()}, {"width", 600}, {"height", 450}};
    for (const QString& key : keys)
        XSettings::SetValue(path + key, values.value(key));
    std::unique_ptr<DataMappingDialog> dialog = Open();
    QCOMPARE(dialog->size(), taken ? QSize(600, 450) : QSize(482, 393));
    // A stored place on no screen is brought back onto the primary one.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The exact position can be expected just where the primary screen holds the stored point.
    // Otherwise the dialog's top left corner has to lie on that screen. Rows that are not taken
    // are checked by size alone.
    if (taken && screen.contains(stored))
        QCOMPARE(dialog->pos(), stored);
    else if (taken)
        QVERIFY2(screen.contains(dialog->frameGeometry().topLeft()),
                 qPrintable(QStringLiteral("at %1, %2").arg(dialog->x()).arg(dialog->y())));
    // OK keeps the geometry whole for the next time.
    dialog->resize(500, 400);
    dialog->accept();
    QCOMPARE(XSettings::Value(path + QStringLiteral("width")).toInt(), 500);
    QCOMPARE(XSettings::Value(path + QStringLiteral("height")).toInt(), 400);
}

void TestDataMappingDialog::acceptWritesChoices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("valueOption");
    QTest::newRow("quality") << 0 << 0;
    // The expected option is 6 for production and 0 for the other types listed. The test starts
    // the map at 3, which is neither, so a value that OK left alone would show.
    QTest::newRow("production") << 7 << 6;
    QTest::newRow("level") << 8 << 0;
    QTest::newRow("soil gas") << 4 << 0;
}

void TestDataMappingDialog::acceptWritesChoices()
{
    QFETCH(int, type);
    QFETCH(int, valueOption);
    m_map->valueOption = 3;
    std::unique_ptr<DataMappingDialog> dialog = Open(type);
    // The spy has to be connected before the click, or it would miss the signal.
    QSignalSpy closed(dialog.get(), &DataMappingDialog::closed);
    // Leaves the first entry where there is another, so that the written analyte is a choice and
    // not the default. For an empty list currentData is invalid and reads as 0, which is then the
    // expected id.
    if (dialog->cbDataField->count() > 1)
        dialog->cbDataField->setCurrentIndex(1);
    const int analyte = dialog->cbDataField->currentData().toInt();
    dialog->cbMeasurementMethod->setCurrentIndex(1);
    dialog->deStartDate->setDate(QDate(2021, 3, 4));
    dialog->deEndDate->setDate(QDate(2022, 5, 6));
    // Goes through the button, so its connection to accept is tested too; most other tests call
    // accept directly.
    dialog->pbOK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_map->dataType, type);
    QCOMPARE(m_map->analyteID, analyte);
    QCOMPARE(m_map->measurementMethod, 1);
    QCOMPARE(m_map->areaOption, 0);
    QCOMPARE(m_map->classTag, QStringLiteral("DataType_%1").arg(type));
    QCOMPARE(m_map->valueOption, valueOption);
    // The dates are the edits', the times of day those the map had.
    QCOMPARE(m_map->periodStart, QDateTime(QDate(2021, 3, 4), QTime(0, 0)));
    QCOMPARE(m_map->periodEnd, QDateTime(QDate(2022, 5, 6), QTime(23, 59, 59)));
    // The current view as the box.
    QVERIFY(m_map->minLongitude < m_map->maxLongitude);
    QVERIFY(m_map->minLatitude < m_map->maxLatitude);
    // The view's edges are near -120.37 and -119.48. The project box, from about -121.27 to
    // -118.58, would fail both bounds.
    QVERIFY(m_map->minLongitude > -121 && m_map->maxLongitude < -119);
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestDataMappingDialog::currentViewClamped()
{
    // GetViewBounds cuts these to the world's edge and returns false, yet OK must still be
    // accepted: for the current view a cut is no refusal.
    m_state.view[0] = -3e7;
    m_state.view[1] = -3e7;
    m_state.view[2] = 3e7;
    m_state.view[3] = 3e7;
    std::unique_ptr<DataMappingDialog> dialog = Open();
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The edge is held in whole map units, so the longitude comes out close to -180 and not
    // exactly on it.
    QVERIFY2(qAbs(m_map->minLongitude + 180) < 1e-4, qPrintable(QString::number(m_map->minLongitude, 'g', 12)));
    QVERIFY(qAbs(m_map->maxLongitude - 180) < 1e-4);
    // The map's edge lies beyond 85 degrees.
    QVERIFY2(m_map->maxLatitude > 85 && m_map->maxLatitude < 90, qPrintable(QString::number(m_map->maxLatitude)));
}

void TestDataMappingDialog::savedView()
{
    XSiteSavedView view;
    view.name = QStringLiteral("Beyond the edge");
    view.guid = QStringLiteral("{view-2}");
    // Wider than the world on the left and above it.
    view.left = -2.5e7;
    view.top = 2.5e7;
    // The right edge is left plus width, -2.5e7 + 1.17e7 = -13300000, and the bottom is top less
    // height, 2.5e7 - 2.05e7 = 4500000. Two sides thus lie beyond the world and two well inside
    // it.
    view.width = 2.5e7 - 13300000;
    view.height = 2.5e7 - 4500000;
    // Three vertices in one part that starts at index 0. The outline is unrelated in size to the
    // view's box, and the map must receive it as its polygon.
    view.outline.vertices = {ZPoint2D(-13400000, 4500000), ZPoint2D(-13300000, 4500000),
                             ZPoint2D(-13300000, 4600000)};
    view.outline.partStarts = {0};
    m_state.views << view;
    std::unique_ptr<DataMappingDialog> dialog = Open();
    // The first row after the two fixed areas.
    dialog->cbArea->setCurrentIndex(2);
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_map->areaOption, 2);
    QCOMPARE(m_map->areaPolygon.vertices.size(), 3);
    QVERIFY2(qAbs(m_map->minLongitude + 180) < 1e-4, qPrintable(QString::number(m_map->minLongitude, 'g', 12)));
    // The map's edge lies beyond 85 degrees.
    QVERIFY2(m_map->maxLatitude > 85 && m_map->maxLatitude < 90, qPrintable(QString::number(m_map->maxLatitude)));
    // The sides that lay inside the world are not moved: -13300000 gives a longitude of about
    // -119.48 and 4500000 a latitude of about 37.4.
    QVERIFY(m_map->maxLongitude < -119 && m_map->minLatitude > 37);
}

void TestDataMappingDialog::savedViewRemovedBeforeOK()
{
    XSiteSavedView view;
    view.name = QStringLiteral("Gone");
    view.guid = QStringLiteral("{view-3}");
    // A box with a proper extent, so that the removal below is the one reason for the refusal.
    view.left = -13400000;
    view.top = 4600000;
    view.width = view.height = 100000;
    m_state.views << view;
    // Marks in the map that show afterwards what a refused OK has touched.
    m_map->areaPolygon.vertices = {ZPoint2D(1, 2)};
    m_map->minLongitude = -100;
    std::unique_ptr<DataMappingDialog> dialog = Open();
    dialog->cbArea->setCurrentIndex(2);
    // Removed while the dialog is open: the row is still in the box, but its key no longer finds a
    // view.
    m_state.views.clear();
    dialog->accept();
    // Rejected is 0, which is also the result of a dialog that has not finished, so this says that
    // OK did not go through, not that the dialog was cancelled.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_messages->Texts(), QStringList{"Failed to determine the extent of the selected view."});
    QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Critical);
    // The polygon is cleared, the box kept.
    QCOMPARE(m_map->areaPolygon.vertices.size(), 0);
    QCOMPARE(m_map->minLongitude, -100.0);
}

void TestDataMappingDialog::areaWithoutExtentRefused_data()
{
    QTest::addColumn<bool>("hasProject");
    QTest::addColumn<double>("north");
    QTest::newRow("no current project") << false << 4700000.0;
    // Beyond the projection's range: its corner has no latitude.
    QTest::newRow("corners that do not convert") << true << 1e9;
}

void TestDataMappingDialog::areaWithoutExtentRefused()
{
    QFETCH(bool, hasProject);
    QFETCH(double, north);
    m_state.hasProject = hasProject;
    // init does not reset the project box, so the changed side is put back right after OK and
    // before the first check, since a failing check would leave the test with the bad value in
    // place.
    const double kept = m_state.project[3];
    m_state.project[3] = north;
    m_map->minLongitude = -100;
    std::unique_ptr<DataMappingDialog> dialog = Open();
    dialog->cbArea->setCurrentIndex(1);
    dialog->accept();
    m_state.project[3] = kept;
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_messages->Texts(), QStringList{"Failed to determine the extent of the project area."});
    QCOMPARE(m_map->minLongitude, -100.0);
    m_messages->Clear();
    // The same dialog is tried again: a refusal must leave it usable, and the extent is asked for
    // anew at each OK.
    m_state.hasProject = true;
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_map->areaOption, 1);
    QVERIFY(m_map->minLongitude < m_map->maxLongitude);
}

void TestDataMappingDialog::noAnalytesWithServiceOutOfReach()
{
    // A server that takes the connection and never answers, within a short
    // bound on the wait.
    qmxtest::UnreachableService unreachable(true, 2000);
    QVERIFY(unreachable.Ready());
    DataServiceClient silent(unreachable.Url());
    // Points at a local client, valid until the test returns; init sets it back before the next
    // test.
    m_activeClient = &silent;
    qmxtest::ServiceUser user(&silent, kAgencyUser);
    std::unique_ptr<DataMappingDialog> dialog = Open(0);
    // The cache is empty as well, so nothing can stand in for the service's answer.
    QCOMPARE(dialog->cbDataField->count(), 0);
    // The user is told once that the service did not answer.
    QCOMPARE(m_messages->Messages().size(), 1);
    // Drops the message from opening, so that the count below covers OK alone.
    m_messages->Clear();
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_messages->Messages().size(), 1);
    QVERIFY(m_messages->Messages().first().text.startsWith(QStringLiteral("No analytes could be listed")));
    // A type without analytes is taken.
    dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(8));
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_map->dataType, 8);
}

QMX_TEST_MAIN(TestDataMappingDialog)
#include "tst_datamappingdialog.moc"
