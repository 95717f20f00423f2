// A map document holding a well collection whose wells come from the local
// data service: saved, opened again and saved again, the collection's row
// holds the same bytes; the reopened collection has its wells, styles and
// baselines.
#include "app/gappdata.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "serviceuser.h"
#include "service/dataserviceclient.h"
#include "store/filemenu.h"
#include "store/objectstore.h"
#include "store/xdocumenttree.h"

#include <memory>
#include <vector>

namespace {

// The Wells folder as the document reader and writer see it.
class WellsTree : public XDocumentTree
{
public:
    // Owns the collections. The pointers handed out by LayerData stay owned here and dangle once
    // ClearFolders runs.
    std::vector<std::unique_ptr<ZStationData>> collections;
    int FolderCount() const override { return 1; }
    bool IsExcludedFromDocument(int) const override { return false; }
    QList<ZObjectData*> LayerData(int) const override
    {
        QList<ZObjectData*> list;
        for (const auto& c : collections)
            list << c.get();
        return list;
    }
    // The document holds a type key for each object, and "Well" is the one key answered here. For
    // other keys the result is null.
    std::unique_ptr<ZObjectData> CreateData(const QString& typeKey) override
    {
        return typeKey == QLatin1String("Well") ? std::make_unique<ZStationData>() : nullptr;
    }
    void AddItem(const QString&, std::unique_ptr<ZObjectData> data) override
    {
        // The cast is unchecked. It holds because CreateData makes nothing but ZStationData.
        collections.emplace_back(static_cast<ZStationData*>(data.release()));
    }
    void ClearFolders() override { collections.clear(); }
};

class DocumentState : public XWellsState
{
public:
    // Install hands back the state that was in place, and the destructor puts it back. Nested
    // states must therefore end in reverse order of their creation.
    DocumentState() { m_previous = XWellsState::Install(this); }
    ~DocumentState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Opens its own store on the file, apart from the menu that wrote it. The result of the read is
// not looked at here, so the caller checks that the bytes are not empty.
QByteArray Row(const QString& path, const QString& key)
{
    ObjectStore store(path);
    QByteArray bytes;
    store.ReadBlob(bytes, key, QStringLiteral("Objects"));
    return bytes;
}

} // namespace

// Q_OBJECT in a .cpp file needs the moc output included at the end of that same file.
class TestWellsDocument : public QObject
{
    Q_OBJECT
private slots:
    void savedOpenedSavedAgain();
};

void TestWellsDocument::savedOpenedSavedAgain()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    GAppData app;
    // The application state installs its own service context: ours comes
    // after it.
    DataServiceClient client(server.Endpoint());
    ServiceUser signedIn(&client, 2);
    // Opening a document switches to its project; the lists are not this
    // test's.
    app.service.stringValue = [](const QString& sql) {
        return sql.startsWith(QLatin1String("Use Quillmere; select [name] from [database]")) ? QStringLiteral("QMX_Basin")
                                                                                            : QString();
    };
    app.service.content = [](const QString& sql, int) {
        return sql.contains(QLatin1String("from [User]")) ? QStringList{QStringLiteral("2\tDana\tWhitfield\tdemo\tpw\t1")}
                                                          : QStringList();
    };
    app.service.projectData = [] {};
    DocumentState state;
    state.accessibleWellIds = {1, 2, 3, 4};
    QTemporaryDir dir;

    WellsTree tree;
    {
        auto collection = std::make_unique<ZStationData>();
        collection->name = QStringLiteral("Well Collection #1");
        QVERIFY(collection->LoadStationData({"1", "2", "4"}));
        // This reference is used again for the middle baseline vertex, so the map must not be
        // changed in between.
        WellData& well = collection->wellDataMap["2"];
        well.WaterLevelStyle.lineColor = QColor(10, 20, 30);
        well.IsShown = true;
        well.DisplayValue5 = 0;
        collection->labelField = 3;
        collection->wellFiltrationOptionsData.countyNames = QStringList{"Yolo"};
        collection->levelReportData.periodStart = 3786825600;
        CrossSectionBaseline line;
        line.name = QStringLiteral("North-South");
        // The first argument is the well id, read back below as wellId. The middle vertex sits on
        // well 2, and the ends carry 0 and plain coordinates.
        line.vertices = {ZVertex2D(0, 0, 0), ZVertex2D(2, well.MapX, well.MapY), ZVertex2D(0, 100, 200)};
        collection->baselines << line;
        collection->UpdateBaselineExtent();
        collection->comboCharts << ComboChart();
        tree.collections.push_back(std::move(collection));
    }
    // Read through the tree because the local pointer is null after the move. The same key finds
    // the row in both files, so the guid has to survive reopening.
    const QString key = tree.collections.front()->guid;
    FileMenu menu;
    menu.SetTree(&tree);
    const QString first = dir.filePath(QStringLiteral("first.quill"));
    QCOMPARE(menu.WriteDocument(first), 0);
    const QByteArray firstRow = Row(first, key);
    QVERIFY(!firstRow.isEmpty());

    // The first tree is cleared while the menu still points at it. Reading then goes into a fresh
    // tree, so nothing checked below can be left over from the collection built above.
    menu.ClearDocument();
    WellsTree reopened;
    menu.SetTree(&reopened);
    menu.OpenDocument(first);
    // Checked before front(), which is undefined on an empty vector.
    QCOMPARE(reopened.collections.size(), size_t(1));
    const ZStationData& read = *reopened.collections.front();
    QCOMPARE(read.name, QStringLiteral("Well Collection #1"));
    QCOMPARE(read.wellIdList, (QStringList{"1", "2", "4"}));
    QCOMPARE(read.wellDataMap.keys(), (QStringList{"1", "2", "4"}));
    QCOMPARE(read.wellDataMap.value("2").WaterLevelStyle.lineColor, QColor(10, 20, 30));
    QCOMPARE(read.wellDataMap.value("2").DisplayValue5, 0);
    QCOMPARE(read.labelField, 3);
    QCOMPARE(read.wellFiltrationOptionsData.countyNames, QStringList{"Yolo"});
    QCOMPARE(read.baselines.size(), 1);
    // The owner must be the reopened object itself. A pointer to the saved collection would mean
    // the link was not set anew on reading.
    QCOMPARE(read.baselines.first().owner, &read);
    QCOMPARE(read.baselines.first().vertices.at(1).wellId, 2);

    const QString second = dir.filePath(QStringLiteral("second.quill"));
    QCOMPARE(menu.WriteDocument(second), 0);
    const QByteArray secondRow = Row(second, key);
    // Comparing sizes first makes a failure report both numbers, where the byte comparison below
    // reports only that it was false.
    QCOMPARE(secondRow.size(), firstRow.size());
    QVERIFY(secondRow == firstRow);
    // The tree is declared after the menu and so destroyed before it. Clearing here happens while
    // the tree still exists.
    menu.ClearDocument();
}

QMX_TEST_MAIN(TestWellsDocument)
#include "tst_wellsdocument.moc"
