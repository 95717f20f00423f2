/*
 * Checks the lookup from a collection's tree text to the ids of its shown wells, optionally
 * narrowed to the selected ones. Qt Test runs init() before each data row, so each row gets a
 * fresh tree whose wells folder is handed to an XWellsState and installed. The lookup is given no
 * tree and has to reach the folder through that installed state. cleanup() puts the earlier state
 * back before the tree goes.
 */
#include "layers/wells/xutility_wells.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxtest.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"

#include <memory>

namespace {
// A collection item of the wells folder: tree text, data name and wells
// (id, shown, selected).
class CollectionItem : public XObjectItem
{
public:
    CollectionItem(XItem* parent, const QString& text, const QString& dataName, bool checked,
                   const QList<std::tuple<int, bool, bool>>& wells)
        : XObjectItem(parent, text)
    {
        // The item takes over the data object at SetData(), so the name and wells are filled in
        // first, while the local pointer still owns it.
        auto data = std::make_unique<ZStationData>();
        data->name = dataName;
        for (const auto& [id, shown, selected] : wells) {
            WellData well;
            well.WellID = id;
            well.IsShown = shown;
            well.IsSelected = selected;
            data->wellDataMap.insert(QString::number(id), well);
        }
        SetData(std::move(data));
        setText(0, text);
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
};
} // namespace

class TestXUtilityWells : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wellIdsOfCollection_data();
    void wellIdsOfCollection();
    void noWellsFolder();

private:
    std::unique_ptr<XObjectList> m_tree;
    XWellsState m_state;
    XWellsState* m_previous = nullptr;
};

void TestXUtilityWells::init()
{
    m_tree = std::make_unique<XObjectList>();
    XFolder* folder = m_tree->Folder(XObjectList::StationFolderRow);
    // The well map orders its keys as text: "12" comes before "7".
    new CollectionItem(folder, "Monitoring wells", "monitoring", true,
                       {{7, true, true}, {12, true, false}, {30, false, true}, {101, true, true}});
    new CollectionItem(folder, "Hidden set", "hidden", false, {{1, true, true}});
    new CollectionItem(folder, "Nothing picked", "nothing", true, {{5, true, false}, {6, true, false}});
    // Shown under another text, but with the data name of the first.
    new CollectionItem(folder, "Renamed copy", "monitoring", true, {{999, true, true}});
    m_state.wellsFolder = folder;
    // Install() hands back the state that was active before, which cleanup() needs to restore it.
    m_previous = XWellsState::Install(&m_state);
}

void TestXUtilityWells::cleanup()
{
    // Uninstall first: m_state.wellsFolder points into the tree, so the state must not be the
    // active one once the tree is destroyed.
    XWellsState::Install(m_previous);
    m_tree.reset();
}

void TestXUtilityWells::wellIdsOfCollection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<QStringList>("ids");
    // Well 30 is selected but not shown, so it drops out. The rest come in text order of their
    // keys: "101", "12", "7".
    QTest::newRow("shown wells") << "Monitoring wells" << false << QStringList{"101", "12", "7"};
    // Both flags are required: 12 is shown but not selected, 30 is selected but not shown.
    QTest::newRow("selected and shown") << "Monitoring wells" << true << QStringList{"101", "7"};
    QTest::newRow("unchecked collection") << "Hidden set" << false << QStringList();
    QTest::newRow("none selected") << "Nothing picked" << true << QStringList();
    QTest::newRow("unknown name") << "No such set" << false << QStringList();
    // The data name leads to the first collection that carries it.
    QTest::newRow("same data name") << "Renamed copy" << false << QStringList{"101", "12", "7"};
}

void TestXUtilityWells::wellIdsOfCollection()
{
    QFETCH(QString, name);
    QFETCH(bool, selectedOnly);
    QFETCH(QStringList, ids);
    QCOMPARE(XUtility::GetWellIDsOfCollection(name, selectedOnly), ids);
}

void TestXUtilityWells::noWellsFolder()
{
    // A state without a folder must give an empty list, even for a name that init() did create.
    m_state.wellsFolder = nullptr;
    QVERIFY(XUtility::GetWellIDsOfCollection(QStringLiteral("Monitoring wells"), false).isEmpty());
}

QMX_TEST_MAIN(TestXUtilityWells)
#include "tst_xutilitywells.moc"
