// A layer's own entry and its child entries: the check of a layer without
// children (its data object's switch, then shown or hidden as the folders
// above allow) and the child entries made anew without the tree taking the
// new check boxes as clicks.
#include "qmxtest.h"
#include "standinkind.h"

#include "tree/xchildentries.h"

#include <QSignalSpy>
#include <QTreeWidget>

using standin::Entry;
using standin::Log;

namespace {
// A layer entry whose check is SwitchLayer's.
class Layer : public standin::Item
{
public:
    using standin::Item::Item;
    // The tests call SetVisible, and this override is what leads them to SwitchLayer.
    void SetVisible(bool on) override { SwitchLayer(on); }
};
} // namespace

class TestLayerEntries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchLayer_data();
    void switchLayer();
    void remakeChildEntries_data();
    void remakeChildEntries();

private:
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_state;
};

// cleanup must have emptied both pointers before this runs again. make_unique builds the new state
// before the assignment deletes an old one, and the old one's destructor would then install its
// predecessor over the new state.
void TestLayerEntries::init()
{
    Log().clear();
    m_document = std::make_unique<standin::DocumentState>();
    m_state = std::make_unique<standin::TreeState>();
}

void TestLayerEntries::cleanup()
{
    m_state.reset();
    m_document.reset();
}

// Show is expected in one row, with both the layer and its folder on. With the layer on under an
// unchecked folder the data's switch still turns on, yet the call is Hide.
void TestLayerEntries::switchLayer_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("folderChecked");
    QTest::addColumn<QString>("call");
    QTest::newRow("on under a checked folder") << true << true << "layer:Show";
    QTest::newRow("on under an unchecked folder") << true << false << "layer:Hide";
    QTest::newRow("off under a checked folder") << false << true << "layer:Hide";
    QTest::newRow("off under an unchecked folder") << false << false << "layer:Hide";
}

void TestLayerEntries::switchLayer()
{
    QFETCH(bool, on);
    QFETCH(bool, folderChecked);
    QFETCH(QString, call);
    QTreeWidget tree;
    auto* folder = new Entry(&tree, "folder");
    folder->setCheckState(0, folderChecked ? Qt::Checked : Qt::Unchecked);
    // The plain pointer stays usable after the hand-over: the layer owns the data and lives in the
    // tree until the test ends.
    auto* data = new standin::StandInData("Layer", "layer");
    // Starts at the opposite of the wanted value, so the comparison below fails unless the switch
    // is really written.
    data->switchedOn = !on;
    auto* layer = new Layer(folder, std::unique_ptr<standin::StandInData>(data));
    layer->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    Log().clear();
    layer->SetVisible(on);
    QCOMPARE(data->switchedOn, on);
    QCOMPARE(Log(), QStringList{call});
}

void TestLayerEntries::remakeChildEntries_data()
{
    QTest::addColumn<bool>("treeBlocked");
    QTest::newRow("tree listening") << false;
    QTest::newRow("tree already held") << true;
}

void TestLayerEntries::remakeChildEntries()
{
    QFETCH(bool, treeBlocked);
    QTreeWidget tree;
    auto* layer = new standin::Item(nullptr, std::make_unique<standin::StandInData>("Layer", "layer"));
    tree.addTopLevelItem(layer);
    new Entry(layer, "old 1");
    new Entry(layer, "old 2");
    tree.blockSignals(treeBlocked);
    // The spy starts after the old entries, whose constructors set check boxes too, so it counts
    // changes from here on.
    QSignalSpy changes(&tree, &QTreeWidget::itemChanged);
    bool heldWhileBuilding = false;
    int childrenWhenBuilding = -1;
    // The callback notes the state at the moment of building, when the old entries must be gone
    // and the signals held.
    RemakeChildEntries(layer, [&] {
        heldWhileBuilding = tree.signalsBlocked();
        childrenWhenBuilding = layer->childCount();
        for (const char* name : {"new 1", "new 2", "new 3"}) {
            auto* entry = new Entry(layer, name);
            entry->setCheckState(0, Qt::Checked);
        }
    });
    QVERIFY(heldWhileBuilding);
    QCOMPARE(childrenWhenBuilding, 0);
    // The new entries set their boxes in the constructor and again in the callback. The zero
    // proves something in the listening row; a tree blocked beforehand reports nothing anyway.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(layer->childCount(), 3);
    QCOMPARE(layer->child(0)->text(0), QStringLiteral("new 1"));
    QCOMPARE(layer->child(2)->checkState(0), Qt::Checked);
    QVERIFY(m_document->documentModified);
    // The tree listens again as it did before.
    QCOMPARE(tree.signalsBlocked(), treeBlocked);
    // This entry was checked, so unchecking it is a real change and gives one signal from a
    // listening tree.
    layer->child(1)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(changes.count(), treeBlocked ? 0 : 1);
}

QMX_TEST_MAIN(TestLayerEntries)
#include "tst_layerentries.moc"
