// The "Shapefiles" folder and its layers against the local data service: the
// folder menu by the user's right and the map's spatial reference, the
// project's DefaultOn shapefiles, the selection dialog (a layer on the map
// shown ticked, a deselected one gone, a reselected one fetching only the
// file the server has newer), the local import with its refusals, document
// rows of a local layer whose files are gone and of a layer the project no
// longer lists, failed and cancelled downloads keeping the cached files, a
// service that is gone, the feature menu by shape type, views made of and
// appended from a polygon, and "Zoom to" on a small layer.
#include "ogrshapes.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "tests/map/canvastest.h"
#include "tests/tree/standinkind.h"

#include "charts/xgetitemdialog.h"
#include "data/xmapspatialreference.h"
#include "layers/common/xshapefileselectiondialog.h"
#include "layers/shapefiles/vshapefile.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/xshapefolder.h"
#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/zshapedata.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewitem.h"
#include "map/zviewdata.h"
#include "service/dataserviceclient.h"
#include "service/dbshapefiletable.h"
#include "service/retrievercontext.h"
#include "service/xprogressdialog.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertytablewidget.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <vtkCamera.h>

#include <memory>

namespace {
// Both the suite's client and the client of the dead service in goneServiceEndsWithTheMessage act
// for this user.
constexpr int kDemoUserID = 2;
// Geographic, in degrees, so WriteLocal can pair it with longitude and latitude WKT. An import
// then has to project the coordinates before they can match the metres that localImport expects.
const char kWgs84[] = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Answers the folder's questions about the project from plain fields a test can change at any
// moment. It installs itself for its lifetime and puts the former state back at the end, so
// instances have to be destroyed in the reverse order of their creation.
class TestState : public XShapefilesState
{
public:
    TestState() { m_previous = XShapefilesState::Install(this); }
    ~TestState() override { XShapefilesState::Install(m_previous); }
    const OGRSpatialReference* MapSpatialReference() const override
    {
        return referenceSetUp ? XShapefilesState::MapSpatialReference() : nullptr;
    }
    QList<ShapefileData> ProjectShapefiles() const override { return list; }
    // Hands out the list itself where ProjectShapefiles gives a copy. What the folder writes
    // through this pointer, such as a record's flag and Item, is therefore what the tests read
    // back from list.
    QList<ShapefileData>* ProjectShapefileList() override { return &list; }
    bool ProjectShapefilesLoaded() const override { return loaded; }
    bool MayImportShapefiles() const override { return mayImport; }
    QString DataFolder() const override { return folder; }

    QList<ShapefileData> list;
    bool loaded = true;
    bool mayImport = true;
    bool referenceSetUp = true;
    QString folder;

private:
    XShapefilesState* m_previous = nullptr;
};

// A null menu gives an empty list, so a data row that expects no texts accepts both a missing menu
// and one without entries.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Opening for writing only truncates, so this also replaces a ".prj" that is already there. A
// short write counts as a failure.
bool WritePrj(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A file that can't be opened reads as empty, just like an empty one. The failed-download test
// therefore checks that its saved copies hold something before it compares against them.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file has to be open for its time to be set. ReadWrite leaves the content alone, where
// WriteOnly alone would truncate the cached file under test.
bool SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

// A square view outline of four corners.
ZPolygon2D SquareOutline()
{
    ZPolygon2D polygon;
    polygon.vertices = {ZPoint2D(0, 0), ZPoint2D(0, 100), ZPoint2D(100, 100), ZPoint2D(100, 0)};
    // One part that begins at vertex 0. AddViewFromPolygon is given the bare corners;
    // viewsFromAPolygon checks that the view then holds 8 vertices for them.
    polygon.partStarts = {0};
    return polygon;
}

// A progress dialog whose user has pressed Cancel.
class CancelledDialog : public XProgressDialog
{
public:
    void SetLabel(const QString&) override {}
    void SetValue(int) override {}
    // True from the first time it is asked, so a download that polls the dialog stops without any
    // timing in the test.
    bool WasCanceled() const override { return true; }
    void Hide() override {}
};
} // namespace

// The service, its client and the project's list are set up once for the suite; the states, the
// tree and the message capture are made anew for each test and each data row. A test may therefore
// change the list, the flags and the cache freely, but has to restore what is global, such as the
// progress dialog factory.
class TestXShapeFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void folderMenu_data();
    void folderMenu();
    void defaultShapefilesFollowTheProject();
    void selectDeselectAndSelectAgain();
    void listNotLoadedAddsNothing();
    void localImport_data();
    void localImport();
    void documentRows();
    void failedDownloadKeepsTheCachedFiles_data();
    void failedDownloadKeepsTheCachedFiles();
    void goneServiceEndsWithTheMessage();
    void featureMenu_data();
    void featureMenu();
    void viewsFromAPolygon_data();
    void viewsFromAPolygon();
    void viewOutlineRings();
    void zoomToASmallLayer();

private:
    // Looked up in the tree on each call rather than kept, so it can't outlive the tree that
    // cleanup destroys. The result is null if the row holds no folder of this type, which init
    // checks once for the other methods.
    XShapeFolder* Folder() const { return qobject_cast<XShapeFolder*>(m_tree->Folder(XObjectList::ShapeFolderRow)); }
    XViewFolder* Views() const { return qobject_cast<XViewFolder*>(m_tree->Folder(XObjectList::ViewFolderRow)); }
    QStringList Names() const;
    int RecordIndex(const QString& name) const;
    // The extension comes with its dot. A record stored as "abc" has its table at
    // File/Shapefile/abc/abc.dbf under this test's data folder.
    QString Cached(const ShapefileData& record, const QString& extension) const
    {
        return m_state->folder + QStringLiteral("/File/Shapefile/") + record.StoredFilename + QLatin1Char('/')
               + record.StoredFilename + extension;
    }
    // A local shapefile set of one feature per WKT, with a WGS 84 ".prj".
    QString WriteLocal(const QString& name, OGRwkbGeometryType type, const QStringList& wkts);
    // The layer imported through "Import..." from a local file; null when
    // it was refused.
    XShapeItem* Import(const QString& path);
    // Ticks (or unticks) the named rows of the next selection dialog and
    // presses OK; the ticks found before in *before.
    void AnswerSelection(const QStringList& tick, const QStringList& untick, QStringList* before);

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    // The factory that was in place before the suite set its own; cleanupTestCase puts it back.
    XProgressDialog::Factory m_previousDialogs;
    // The list as the service sent it. Each test works on a copy, so changing DefaultOn or Path,
    // or removing a record, doesn't reach the next one.
    QList<ShapefileData> m_project;
    // Holds the caches ("run1", "run2" and so on) and the local shapefiles ("local1" and so on),
    // and deletes them all when the test object goes.
    QTemporaryDir m_home;

    std::unique_ptr<TestState> m_state;
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_treeState;
    std::unique_ptr<XObjectList> m_tree;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    // Raised by init for each test and data row. It numbers both the cache and the local folder,
    // so equal file names such as "wells" in several rows don't meet.
    int m_run = 0;
};

// The steps build on each other: the client needs the running server's endpoint, the user needs
// the client, and the list can be fetched only once these are in place. The folder types are
// registered here because the trees made later in init have to contain them.
void TestXShapeFolder::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    QVERIFY(XMapSpatialReference::Import());
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUserID);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& context) { context.projectID = 1; });
    // A factory that returns null lets downloads run without a progress dialog. The cancel test
    // swaps in its own factory and comes back to one like this.
    m_previousDialogs =
        XProgressDialog::SetFactory([](const XProgressDialog::Options&) { return std::unique_ptr<XProgressDialog>(); });
    DBShapefileTable table;
    // Called directly, so the request is finished on return and the next lines can read the status
    // and the list.
    table.run();
    QCOMPARE(table.status, 5);
    m_project = table.shapefiles;
    QVERIFY(m_project.size() > 5);
    XShapeFolder::Register();
    XViewFolder::Register();
}

void TestXShapeFolder::cleanupTestCase()
{
    // The registrations belong to XObjectList and not to this object, so they are cleared by name
    // with a null entry.
    XObjectList::RegisterFolder(QStringLiteral("XShapeFolder"), nullptr);
    XObjectList::RegisterFolder(QStringLiteral("XViewFolder"), nullptr);
    XProgressDialog::SetFactory(m_previousDialogs);
    // Released in the reverse order of their creation: the user holds a pointer to the client, so
    // the client has to go after it, and the server stops last.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

// The states come before the tree and, in cleanup, go after it. Whatever the tree and its folders
// ask while they are built, used or destroyed is answered by this test's own states.
void TestXShapeFolder::init()
{
    m_state = std::make_unique<TestState>();
    m_state->list = m_project;
    // Each test its own cache, so no test finds another's downloads.
    m_state->folder = m_home.filePath(QStringLiteral("run%1").arg(++m_run));
    m_document = std::make_unique<standin::DocumentState>();
    m_treeState = std::make_unique<standin::TreeState>();
    m_tree = std::make_unique<XObjectList>(nullptr);
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    QVERIFY(Folder());
    QVERIFY(Views());
}

void TestXShapeFolder::cleanup()
{
    // A handler may still be armed for a dialog that never opened, as listNotLoadedAddsNothing
    // intends. Left armed, it could answer a dialog of a later test and write through a pointer to
    // a local that is gone.
    qmxtest::DisarmWhenShown();
    m_tree.reset();
    m_messages.reset();
    m_treeState.reset();
    m_document.reset();
    m_state.reset();
}

// Gives the names in the folder's own order, so comparing with a list checks the order of the
// layers as well as their presence.
QStringList TestXShapeFolder::Names() const
{
    QStringList names;
    for (XShapeItem* item : Folder()->Layers())
        names << item->text(0);
    return names;
}

// Returns the first record with that name, or -1 if there is none; callers check this before they
// index the list.
int TestXShapeFolder::RecordIndex(const QString& name) const
{
    for (int i = 0; i < m_state->list.size(); ++i)
        if (m_state->list.at(i).Name == name)
            return i;
    return -1;
}

// Returns the path of the ".shp", or an empty string if the set or its ".prj" could not be
// written.
QString TestXShapeFolder::WriteLocal(const QString& name, OGRwkbGeometryType type, const QStringList& wkts)
{
    const QString folder = m_home.filePath(QStringLiteral("local%1").arg(m_run));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".shp");
    if (!ogrshapes::Write(path, type, wkts, true)
        || !WritePrj(folder + QLatin1Char('/') + name + QStringLiteral(".prj"), kWgs84))
        return QString();
    return path;
}

// The file dialog's answer has to be armed before AddOfflineXItem, which returns only when the
// import is over. Success is judged by the number of layers having grown, and the new layer is
// taken to be the last one.
XShapeItem* TestXShapeFolder::Import(const QString& path)
{
    const int before = Folder()->Layers().size();
    qmxtest::AnswerFileDialog(path);
    Folder()->AddOfflineXItem();
    const QList<XShapeItem*> layers = Folder()->Layers();
    return layers.size() > before ? layers.last() : nullptr;
}

// Only arms a handler, so it has to be called before AddXItem opens the dialog. The name lists are
// copied into the handler, but before is kept as a pointer and must stay valid until the dialog
// has been answered; it may be null.
void TestXShapeFolder::AnswerSelection(const QStringList& tick, const QStringList& untick, QStringList* before)
{
    qmxtest::WhenShown<XShapefileSelectionDialog>([tick, untick, before](XShapefileSelectionDialog* dialog) {
        XPropertyTableWidget* table = dialog->Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* name = table->item(row, 2);
            QTableWidgetItem* box = table->item(row, 1);
            if (!name || !box)
                continue;
            // Read before the row is changed, so the list shows what the folder had ticked and not
            // what this handler ticks.
            if (before && box->checkState() == Qt::Checked)
                before->append(name->text());
            if (tick.contains(name->text()))
                box->setCheckState(Qt::Checked);
            if (untick.contains(name->text()))
                box->setCheckState(Qt::Unchecked);
        }
        // The title goes in front, so the list has an entry even when no row was ticked. A list
        // that stays empty thus proves that no dialog was shown.
        if (before)
            before->prepend(dialog->windowTitle());
        // Qt keeps the mnemonic ampersand in a button's text, so it is taken out before the
        // comparison and "&OK" matches too.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                button->click();
    });
}

// --- The folder menu ---------------------------------------------------------------

void TestXShapeFolder::folderMenu_data()
{
    QTest::addColumn<bool>("mayImport");
    QTest::addColumn<bool>("referenceSetUp");
    QTest::addColumn<bool>("withLayer");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("texts");
    // "Import..." needs both the user's right and a map reference; the two rows after this one
    // take away one of them at a time.
    QTest::newRow("right 20") << true << true << false << false << QStringList{"Add/Remove...", "-", "Import..."};
    QTest::newRow("without right 20") << false << true << false << false << QStringList{"Add/Remove..."};
    QTest::newRow("no map reference") << true << false << false << false << QStringList{"Add/Remove..."};
    QTest::newRow("with a layer")
        << false << true << true << false
        << QStringList{"Add/Remove...", "-", "Show All Items", "Hide All Items", "-", "Remove All Items"};
    // Being busy takes away "Remove All Items" together with its separator, while showing and
    // hiding stay on offer.
    QTest::newRow("with a layer, busy") << false << true << true << true
                                        << QStringList{"Add/Remove...", "-", "Show All Items", "Hide All Items"};
}

void TestXShapeFolder::folderMenu()
{
    QFETCH(bool, mayImport);
    QFETCH(bool, referenceSetUp);
    QFETCH(bool, withLayer);
    QFETCH(bool, busy);
    QFETCH(QStringList, texts);
    // One small default set is enough to give the folder a layer. It is loaded before the flags
    // below are applied, so the load itself runs with the map reference in place and the tree not
    // busy.
    if (withLayer) {
        for (ShapefileData& record : m_state->list)
            record.DefaultOn = record.Name == QLatin1String("Sacramento Valley boundary") ? 1 : 0;
        QVERIFY(Folder()->UpdateShapefileItems());
    }
    m_state->mayImport = mayImport;
    m_state->referenceSetUp = referenceSetUp;
    m_treeState->SetBusy(busy);
    // The caller owns the menu, here and for MakeFeatureMenu.
    std::unique_ptr<QMenu> menu(Folder()->MakeContextMenu());
    QCOMPARE(MenuTexts(menu.get()), texts);
    m_treeState->SetBusy(false);
}

// --- The project's shapefiles --------------------------------------------------------

void TestXShapeFolder::defaultShapefilesFollowTheProject()
{
    // Collected in list order, because the layers are expected in that order too.
    QStringList defaults;
    for (const ShapefileData& record : qAsConst(m_state->list))
        if (record.DefaultOn == 1)
            defaults << record.Name;
    QVERIFY(defaults.size() >= 3);
    QVERIFY(Folder()->UpdateShapefileItems());
    QCOMPARE(Names(), defaults);
    QVERIFY(Folder()->IsChecked());
    QVERIFY(Folder()->isExpanded());
    QVERIFY(m_state->FolderChecked());
    // Each record mirrors the folder: flag and Item are set for a record whose layer is on the map
    // and clear for the others.
    for (const ShapefileData& record : qAsConst(m_state->list)) {
        QCOMPARE(record.flag, record.DefaultOn == 1);
        QCOMPARE(record.Item != nullptr, record.DefaultOn == 1);
    }
    XShapeItem* boundary = Folder()->Layers().first();
    QVERIFY(boundary->IsChecked());
    QVERIFY(boundary->Shapes()->shapeCount > 0);
    // The record's fields as the layer keeps them.
    const ShapefileData& record = m_state->list.first();
    // Comparing the first layer with the first record works because layers follow the list and the
    // first record is itself loaded by default.
    QCOMPARE(boundary->Shapes()->uid, record.uid);
    QCOMPARE(boundary->Shapes()->layer, record.Layer);
    QCOMPARE(boundary->Shapes()->color, QColor(record.Red, record.Green, record.Blue));
    QCOMPARE(boundary->Shapes()->opacity, record.DefaultOpacity);
    QVERIFY(m_messages->Messages().isEmpty());

    // A project that loads nothing by default empties the folder.
    for (ShapefileData& r : m_state->list)
        r.DefaultOn = 0;
    // With no default left, the update also removes the layers loaded above, and its result is
    // false, like the folder's own check mark.
    QVERIFY(!Folder()->UpdateShapefileItems());
    QVERIFY(Names().isEmpty());
    QVERIFY(!Folder()->IsChecked());
    for (const ShapefileData& r : qAsConst(m_state->list))
        QVERIFY(!r.flag && !r.Item);
}

void TestXShapeFolder::selectDeselectAndSelectAgain()
{
    const QString streams = QStringLiteral("Sacramento Valley streams");
    const QString canals = QStringLiteral("Sacramento Valley canals");
    const int s = RecordIndex(streams);
    QVERIFY(s >= 0 && RecordIndex(canals) >= 0);
    QStringList seen;
    // Nothing is on the map yet, so only the dialog's title is expected in seen, with no ticked
    // names after it.
    AnswerSelection({streams, canals}, {}, &seen);
    Folder()->AddXItem();
    QCOMPARE(seen, QStringList{QStringLiteral("Shapefiles")});
    QCOMPARE(m_treeState->runTimeLog, QStringList{QStringLiteral("XShapeFolder::AddXItem")});
    QCOMPARE(Names(), (QStringList{streams, canals}));
    QVERIFY(Folder()->IsChecked() && Folder()->isExpanded());

    // The layers on the map show ticked; the streams are unticked and go.
    seen.clear();
    AnswerSelection({}, {streams}, &seen);
    Folder()->AddXItem();
    QCOMPARE(seen, (QStringList{QStringLiteral("Shapefiles"), streams, canals}));
    QCOMPARE(Names(), QStringList{canals});
    QVERIFY(!m_state->list.at(s).flag && !m_state->list.at(s).Item);

    // Ticked again: only the file older than the server's date comes again.
    const ShapefileData& record = m_state->list.at(s);
    // A day past the server's date makes the cached files look current. The .dbf is then set back
    // to a day before that date, which leaves it as the one file to fetch.
    const QDateTime newer = record.FileDateTime.addDays(1);
    for (const char* extension : {".shp", ".dbf", ".prj"})
        QVERIFY(SetModified(Cached(record, QLatin1String(extension)), newer));
    QVERIFY(SetModified(Cached(record, QStringLiteral(".dbf")), record.FileDateTime.addDays(-1)));
    AnswerSelection({streams}, {}, nullptr);
    Folder()->AddXItem();
    // The streams came first before, but now follow the canals: a reselected layer joins at the
    // end, and the layer that stayed keeps its place.
    QCOMPARE(Names(), (QStringList{canals, streams}));
    // An unchanged time shows that the file wasn't written again. The .dbf was left two days older
    // than this mark, so a time past it can come only from a fresh write.
    QCOMPARE(QFileInfo(Cached(record, QStringLiteral(".shp"))).lastModified(), newer);
    QCOMPARE(QFileInfo(Cached(record, QStringLiteral(".prj"))).lastModified(), newer);
    QVERIFY(QFileInfo(Cached(record, QStringLiteral(".dbf"))).lastModified() > newer);
    // The record's Path has no extension; the server's file is found by adding one.
    QCOMPARE(ReadFile(Cached(record, QStringLiteral(".dbf"))),
             ReadFile(m_server.FilesFolder() + QLatin1Char('/') + record.Path + QStringLiteral(".dbf")));
    QVERIFY(m_messages->Messages().isEmpty());
}

void TestXShapeFolder::listNotLoadedAddsNothing()
{
    m_state->loaded = false;
    QStringList seen;
    AnswerSelection({}, {}, &seen);
    Folder()->AddXItem();
    // Gives a dialog that opens late the time to appear; the armed handler would then put its
    // title into seen. The empty run-time log shows that the command ended before it was counted
    // as a use.
    QTest::qWait(100);
    QVERIFY(seen.isEmpty());
    QVERIFY(m_treeState->runTimeLog.isEmpty());
    QVERIFY(Names().isEmpty());
}

// --- Local shapefiles ----------------------------------------------------------------

void TestXShapeFolder::localImport_data()
{
    // A key for localImport: "dbf" and "prj" are also the extensions of the file to remove, and an
    // empty key leaves the set whole.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message"); // a pattern; empty for none
    QTest::newRow("whole") << "" << "" << "";
    QTest::newRow("no .dbf") << "dbf" << "Select Shapefile"
                             << "^Could not find the required file 'wells\\.dbf' in '.*local\\d+'$";
    QTest::newRow("no .prj") << "prj" << "Select Shapefile"
                             << "^Could not find the required file 'wells\\.prj' in '.*local\\d+'$";
    QTest::newRow("bad .prj") << "badprj" << "Select Shapefile"
                              << "^The file 'wells\\.prj' does not contain valid projection information\\.$";
    // With no title given, the test checks only the message text and not the title or kind.
    QTest::newRow("no shapefile") << "garbage" << "" << "wells\\.shp: not a shapefile";
    QTest::newRow("cut short") << "truncated" << "" << "wells\\.shp: record 2 ";
}

void TestXShapeFolder::localImport()
{
    QFETCH(QString, damage);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const QString path = WriteLocal(QStringLiteral("wells"), wkbPolygon,
                                    {QStringLiteral("POLYGON((-121.6 38.6,-121.6 38.7,-121.5 38.7,-121.5 38.6,-121.6 38.6))"),
                                     QStringLiteral("POLYGON((-121.4 38.6,-121.4 38.7,-121.3 38.7,-121.3 38.6,-121.4 38.6))")});
    QVERIFY(!path.isEmpty());
    // Cuts the four characters of ".shp", so the other files of the set can be named from the
    // stem.
    const QString stem = path.left(path.size() - 4);
    if (damage == QLatin1String("dbf") || damage == QLatin1String("prj"))
        QVERIFY(QFile::remove(stem + QLatin1Char('.') + damage));
    if (damage == QLatin1String("badprj"))
        QVERIFY(WritePrj(stem + QStringLiteral(".prj"), "PROJCS[nonsense"));
    if (damage == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Longer than the format's 100-byte header, so it is the content that is wrong and not
        // just the length.
        file.write(QByteArray(200, 'x'));
    }
    if (damage == QLatin1String("truncated")) {
        // Read in full before the file is opened for writing, which empties it. The braces close
        // the file, so the shortened bytes are on disk before Import reads them.
        const QByteArray whole = ReadFile(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A polygon record with one ring of five points takes 136 bytes: 8 of header and 128 of
        // content. Dropping 20 bytes therefore damages the second record and leaves the first
        // whole, which is why the message names record 2.
        file.write(whole.left(whole.size() - 20));
    }
    // Cleared so that the check further down can tell that a refused import doesn't mark the
    // document as modified.
    m_document->documentModified = false;
    XShapeItem* item = Import(path);
    if (damage.isEmpty()) {
        QVERIFY(item);
        QVERIFY(m_messages->Messages().isEmpty());
        // The values begin with the layer's least x. A degree of longitude is about 111319.49 m in
        // Mercator, so -121.6 degrees becomes about -13536450 m, and adding the product below has
        // to come close to zero.
        ZShapeData* data = item->Shapes();
        QCOMPARE(item->text(0), QStringLiteral("wells"));
        // A local layer has no project record behind it, so it carries no uid.
        QVERIFY(data->uid.isEmpty());
        QCOMPARE(data->useProjectionFile, 1);
        QCOMPARE(data->simplificationLevel, 5);
        QCOMPARE(data->embedded, 1);
        QCOMPARE(data->coordinateSystemId, 2);
        QCOMPARE(data->shapeCount, 2);
        // In World Mercator metres.
        QVERIFY(std::abs(data->values[0] + 121.6 * 111319.49) < 100);
        QCOMPARE(Folder()->lastFolder, QFileInfo(path).absolutePath());
        QVERIFY(Folder()->IsChecked());
        QCOMPARE(m_tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
        return;
    }
    QVERIFY(!item);
    QVERIFY(Names().isEmpty());
    QVERIFY(!m_document->documentModified);
    QVERIFY(!m_messages->Messages().isEmpty());
    const qmxtest::MessageCapture::Message& shown = m_messages->Messages().first();
    QVERIFY2(QRegularExpression(message).match(shown.text).hasMatch(), qPrintable(shown.text));
    if (!title.isEmpty()) {
        QCOMPARE(shown.kind, XMessageSink::Critical);
        QCOMPARE(shown.title, title);
    }
}

// --- Document rows -------------------------------------------------------------------

void TestXShapeFolder::documentRows()
{
    // A local layer: its shapes travel in the row.
    const QString path = WriteLocal(QStringLiteral("ponds"), wkbPolygon,
                                    {QStringLiteral("POLYGON((-121.6 38.6,-121.6 38.7,-121.5 38.7,-121.6 38.6))")});
    XShapeItem* local = Import(path);
    QVERIFY(local);
    // A project layer, and the same layer as a project that no longer lists
    // it sees it.
    for (ShapefileData& record : m_state->list)
        record.DefaultOn = record.Name == QLatin1String("Sacramento Valley boundary") ? 1 : 0;
    // The update has to leave the imported layer alone: local is still used below, and the project
    // layer is expected after it.
    QVERIFY(Folder()->UpdateShapefileItems());
    XShapeItem* project = Folder()->Layers().last();
    QCOMPARE(project->text(0), QStringLiteral("Sacramento Valley boundary"));
    QByteArray localRow, projectRow;
    {
        QDataStream out(&localRow, QIODevice::WriteOnly);
        local->Shapes()->Write(out);
        QDataStream projectOut(&projectRow, QIODevice::WriteOnly);
        project->Shapes()->Write(projectOut);
    }
    // Kept as a number because the item is deleted before the restored layer is compared with it.
    const int shapes = project->Shapes()->shapeCount;
    // With the files gone, the ponds can come back only from the shapes stored in their row.
    for (const char* extension : {".shp", ".dbf", ".prj"})
        QVERIFY(QFile::remove(path.left(path.size() - 4) + QLatin1String(extension)));
    // The local and project pointers are invalid from here on; only the rows written above carry
    // the layers further.
    Folder()->DeleteAllChildren();
    QVERIFY(Names().isEmpty());
    QVERIFY(!m_state->list.first().Item);

    // A row begins with its key, and ItemFromStream takes the stream just after it, so the key has
    // to be read first. A failed comparison here leaves only the lambda, not the test.
    const auto read = [this](const QByteArray& row) {
        QDataStream in(row);
        QString key;
        in >> key;
        QCOMPARE(key, QStringLiteral("Shapefile"));
        Folder()->ItemFromStream(in);
    };
    read(localRow);
    read(projectRow);
    QCOMPARE(Names(), (QStringList{QStringLiteral("ponds"), QStringLiteral("Sacramento Valley boundary")}));
    QCOMPARE(Folder()->Layers().first()->Shapes()->shapeCount, 1);
    QCOMPARE(Folder()->Layers().last()->Shapes()->shapeCount, shapes);
    // The restored project layer is its record's item again.
    QCOMPARE(m_state->list.first().Item, static_cast<QObject*>(Folder()->Layers().last()));
    QVERIFY(m_state->list.first().flag);

    Folder()->DeleteAllChildren();
    // The boundary is the first record, so this makes its row refer to a layer the project doesn't
    // list. That row then adds nothing and shows no message, and the local row still loads after
    // it.
    m_state->list.removeFirst();
    read(projectRow);
    read(localRow);
    QCOMPARE(Names(), QStringList{QStringLiteral("ponds")});
    QVERIFY(m_messages->Messages().isEmpty());
}

// --- Downloads that fail -------------------------------------------------------------

void TestXShapeFolder::failedDownloadKeepsTheCachedFiles_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("failed") << false;
    QTest::newRow("cancelled") << true;
}

void TestXShapeFolder::failedDownloadKeepsTheCachedFiles()
{
    QFETCH(bool, cancelled);
    // The parcels' main file takes several chunks, so its download shows
    // the dialog that Cancel is pressed in.
    const int p = RecordIndex(QStringLiteral("Sacramento Valley parcels"));
    QVERIFY(p >= 0);
    for (ShapefileData& record : m_state->list)
        record.DefaultOn = 0;
    m_state->list[p].DefaultOn = 1;
    // A good download first, to fill the cache. Deleting the layer afterwards leaves its files in
    // place for the second attempt.
    QVERIFY(Folder()->UpdateShapefileItems());
    QCOMPARE(Names(), QStringList{QStringLiteral("Sacramento Valley parcels")});
    Folder()->DeleteAllChildren();
    // A copy and not a reference, since the record's Path is changed below while the checks still
    // need the original values.
    const ShapefileData record = m_state->list.at(p);
    QList<QByteArray> cached;
    for (const char* extension : {".shp", ".dbf"}) {
        cached << ReadFile(Cached(record, QLatin1String(extension)));
        QVERIFY(!cached.last().isEmpty());
        // Three days before the server's date, both files count as outdated, so the next update
        // has to try to download them.
        QVERIFY(SetModified(Cached(record, QLatin1String(extension)), record.FileDateTime.addDays(-3)));
    }
    if (cancelled)
        XProgressDialog::SetFactory(
            [](const XProgressDialog::Options&) { return std::unique_ptr<XProgressDialog>(new CancelledDialog); });
    else
        m_state->list[p].Path = QStringLiteral("shapefiles/no_such_file");
    // The result is kept and the factory put back before anything is checked. A failing QVERIFY
    // returns at once and would otherwise leave later tests with the cancelling dialog.
    const bool checked = Folder()->UpdateShapefileItems();
    XProgressDialog::SetFactory(
        [](const XProgressDialog::Options&) { return std::unique_ptr<XProgressDialog>(); });
    QVERIFY(!checked);
    QVERIFY(Names().isEmpty());
    QVERIFY(!m_state->list.at(p).flag && !m_state->list.at(p).Item);
    if (cancelled) {
        // The user's own cancel is not reported, while a failed download gives one critical
        // message. Both end with no layer, a cleared record and the old cached bytes.
        QVERIFY(m_messages->Messages().isEmpty());
    } else {
        QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Failed to download the shapefile %1.dbf (or .shp). "
                                                                 "Please try again later!")
                                                      .arg(record.StoredFilename)});
        QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Critical);
    }
    QCOMPARE(ReadFile(Cached(record, QStringLiteral(".shp"))), cached.at(0));
    QCOMPARE(ReadFile(Cached(record, QStringLiteral(".dbf"))), cached.at(1));
}

void TestXShapeFolder::goneServiceEndsWithTheMessage()
{
    // The address has the form of the real service's, but nothing is meant to answer at its port.
    DataServiceClient gone(QByteArray("http://127.0.0.1:") + QByteArray::number(qmxtest::DeadPort())
                           + "/quillservices/dataservice2.asmx");
    qmxtest::ServiceUser user(&gone, kDemoUserID);
    // Each default layer fails on its own, so one message is expected for each of them.
    int defaults = 0;
    for (const ShapefileData& record : qAsConst(m_state->list))
        defaults += record.DefaultOn == 1 ? 1 : 0;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!Folder()->UpdateShapefileItems());
    // A limit of two minutes for all the layers together, so that endless waiting or retrying
    // shows as a failure.
    QVERIFY2(clock.elapsed() < 120000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(Names().isEmpty());
    QCOMPARE(m_messages->Messages().size(), defaults);
    QVERIFY(m_messages->Texts().first().startsWith(QStringLiteral("Failed to download the shapefile ")));
    // The folder and the tree take clicks again.
    QVERIFY(!m_treeState->IsBusy());
}

// --- Feature menu and views -----------------------------------------------------------

void TestXShapeFolder::featureMenu_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("checkedViews");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("polygon, no views") << int(wkbPolygon) << 0 << "0" << QStringList{"Create View"};
    QTest::newRow("polygon, a view") << int(wkbPolygon) << 1 << "0"
                                     << QStringList{"Create View", "-", "Append to Existing View"};
    // The imported file holds a single shape with id 0. A blank id and the id 7 both name no
    // shape, so no entries are offered even for a polygon layer.
    QTest::newRow("polygon, empty id") << int(wkbPolygon) << 1 << " " << QStringList();
    QTest::newRow("polygon, no such record") << int(wkbPolygon) << 1 << "7" << QStringList();
    QTest::newRow("points") << int(wkbPoint) << 1 << "0" << QStringList();
    QTest::newRow("lines") << int(wkbLineString) << 1 << "0" << QStringList();
}

void TestXShapeFolder::featureMenu()
{
    QFETCH(int, type);
    QFETCH(int, checkedViews);
    QFETCH(QString, id);
    QFETCH(QStringList, texts);
    const QHash<int, QString> wkt{
        {int(wkbPolygon), QStringLiteral("POLYGON((-121.6 38.6,-121.6 38.7,-121.5 38.7,-121.6 38.6))")},
        {int(wkbPoint), QStringLiteral("POINT(-121.6 38.6)")},
        {int(wkbLineString), QStringLiteral("LINESTRING(-121.6 38.6,-121.5 38.7)")}};
    // The file gets one feature of the row's type, so the geometry type is the only difference
    // between the polygon, point and line rows.
    XShapeItem* item = Import(WriteLocal(QStringLiteral("feature"), OGRwkbGeometryType(type), {wkt.value(type)}));
    QVERIFY(item);
    for (int i = 0; i < checkedViews; ++i)
        QVERIFY(Views()->AddViewFromPolygon(SquareOutline()));
    std::unique_ptr<QMenu> menu(item->MakeFeatureMenu(id));
    QCOMPARE(MenuTexts(menu.get()), texts);
}

void TestXShapeFolder::viewsFromAPolygon_data()
{
    QTest::addColumn<int>("views");
    QTest::addColumn<int>("choice"); // -1 Cancel
    // The expected number of parts of each view, in folder order. {1, 2} means that the first view
    // was left alone and the second gained the polygon as another part.
    QTest::addColumn<QList<int>>("parts");
    QTest::newRow("create") << 0 << 0 << QList<int>{1};
    QTest::newRow("append to the one view") << 1 << 0 << QList<int>{2};
    QTest::newRow("append to the second of two") << 2 << 1 << QList<int>{1, 2};
    QTest::newRow("two views, Cancel") << 2 << -1 << QList<int>{1, 1};
}

void TestXShapeFolder::viewsFromAPolygon()
{
    QFETCH(int, views);
    QFETCH(int, choice);
    QFETCH(QList<int>, parts);
    XShapeItem* item = Import(WriteLocal(
        QStringLiteral("areas"), wkbPolygon,
        {QStringLiteral("POLYGON((-121.6 38.6,-121.6 38.7,-121.5 38.7,-121.5 38.6,-121.6 38.6))")}));
    QVERIFY(item);
    // CreateView and AppendView take no shape id, so the feature's menu is made first, as it would
    // be for a user choosing from it.
    std::unique_ptr<QMenu> menu(item->MakeFeatureMenu(QStringLiteral("0")));
    QVERIFY(menu);
    QStringList offered;
    if (views == 0) {
        item->CreateView();
    } else {
        for (int i = 0; i < views; ++i)
            QVERIFY(Views()->AddViewFromPolygon(SquareOutline()));
        // A dialog is expected only when there is a choice to make. With a single view AppendView
        // has to go straight to it, so no answer is armed.
        if (views >= 2) {
            qmxtest::WhenShown<XGetItemDialog>([choice, &offered](XGetItemDialog* dialog) {
                for (int i = 0; i < dialog->comboBox->count(); ++i)
                    offered << dialog->comboBox->itemText(i);
                if (choice < 0) {
                    dialog->reject();
                    return;
                }
                dialog->comboBox->setCurrentIndex(choice);
                dialog->accept();
            });
        }
        item->AppendView();
    }
    QList<int> counts;
    for (XItem* child : Views()->Children()) {
        auto* view = qobject_cast<XViewItem*>(child);
        QVERIFY(view);
        counts << view->ViewData()->polygon.partStarts.size();
        // Every part keeps the views' form: a corner, then its edge handle.
        const ZPolygon2D& polygon = view->ViewData()->polygon;
        // A part runs up to the start of the next one, and the last runs to the end of the
        // vertices. Four corners with an edge handle each make 8, for the square outline and for
        // the imported ring without its closing point alike.
        for (int p = 0; p < polygon.partStarts.size(); ++p) {
            const int end = p + 1 < polygon.partStarts.size() ? polygon.partStarts.at(p + 1) : polygon.vertices.size();
            QCOMPARE(end - polygon.partStarts.at(p), 8);
        }
    }
    QCOMPARE(counts, parts);
    if (views >= 2)
        QCOMPARE(offered.size(), 2);
}

void TestXShapeFolder::viewOutlineRings()
{
    // A ring of 5 points (4 without the closing one: kept whole) and one of
    // 41 points along a square's sides (thinned to its corners).
    QStringList rings;
    rings << QStringLiteral("(-121.5 38.5,-121.5 38.6,-121.4 38.6,-121.4 38.5,-121.5 38.5)");
    QStringList square;
    // Each loop starts at a corner and stops one step short of the next, so no corner is doubled.
    // Four sides of 10 points and the closing point make the 41.
    for (int i = 0; i < 10; ++i)
        square << QStringLiteral("-120.0 %1").arg(38.0 + 0.01 * i);
    for (int i = 0; i < 10; ++i)
        square << QStringLiteral("%1 38.1").arg(-120.0 + 0.01 * i);
    for (int i = 0; i < 10; ++i)
        square << QStringLiteral("-119.9 %1").arg(38.1 - 0.01 * i);
    for (int i = 0; i < 10; ++i)
        square << QStringLiteral("%1 38.0").arg(-119.9 - 0.01 * i);
    square << square.first();
    rings << QLatin1Char('(') + square.join(QLatin1Char(',')) + QLatin1Char(')');
    // Each ring has its own pair of parentheses and so becomes a polygon of its own, not a hole in
    // the other.
    const QString wkt = QStringLiteral("MULTIPOLYGON((%1),(%2))").arg(rings.at(0), rings.at(1));
    XShapeItem* item = Import(WriteLocal(QStringLiteral("rings"), wkbMultiPolygon, {wkt}));
    QVERIFY(item);
    std::unique_ptr<QMenu> menu(item->MakeFeatureMenu(QStringLiteral("0")));
    QVERIFY(menu);
    // Thinned: the square's corners and the ring's last point before the
    // closing one (both ends of the run are always kept).
    const ZPolygon2D thinned = item->MakeViewPolygon(1.0);
    // The first ring keeps its 4 open points, so the second part starts at index 4. That part has
    // the other 5 of the 9 vertices: four corners and the point at -119.99 38.0.
    QCOMPARE(thinned.partStarts, (QList<qint32>{0, 4}));
    QCOMPARE(thinned.vertices.size(), 4 + 5);
}

void TestXShapeFolder::zoomToASmallLayer()
{
    // The window has to be shown at its size before UpdateViewScale, because the expected camera
    // scale below is worked out from the map's view scales.
    StyledCanvas shown;
    QVERIFY(shown.Show(800, 600));
    XMapState* map = XMapState::Get();
    map->UpdateViewScale();
    XShapeItem* item = Import(WriteLocal(QStringLiteral("tiny"), wkbPolygon,
                                         {QStringLiteral("POLYGON((-121.6 38.6,-121.6 38.6001,-121.5999 38.6001,"
                                                         "-121.6 38.6))")}));
    QVERIFY(item);
    const double* extent = item->Shapes()->values;
    // The extent is read as least x, least y, greatest x, greatest y. The triangle is about 11 m
    // wide and 14 m high, well below the 1000 m at which the zoom stops going closer.
    QVERIFY(extent[2] - extent[0] < 1000 && extent[3] - extent[1] < 1000);
    item->ZoomToShapefile();
    vtkCamera* camera = shown.canvas->GetCamera();
    // The small layer is shown as if it were 1000 m each way, with a tenth added as margin. The
    // larger quotient wins, so the 1000 m fit in both directions of the 800 by 600 window.
    const double expected = 1.1 * std::max(1000 / map->viewScaleX, 1000 / map->viewScaleY);
    QVERIFY2(std::abs(camera->GetParallelScale() - expected) < 1e-6 * expected,
             qPrintable(QString::number(camera->GetParallelScale())));
    // The camera looks at the middle of the layer's real extent, so widening to 1000 m has to be
    // even on all sides.
    const double* focal = camera->GetFocalPoint();
    QVERIFY(std::abs(focal[0] - (extent[0] + extent[2]) / 2) < 1e-3);
    QVERIFY(std::abs(focal[1] - (extent[1] + extent[3]) / 2) < 1e-3);
}

// The class is declared in a source file, so its moc output has to be included below for Q_OBJECT
// to link.
QMX_CANVAS_TEST_MAIN(TestXShapeFolder)
#include "tst_xshapefolder.moc"
