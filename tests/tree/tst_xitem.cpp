// Tree entries: the cascade from check boxes to the map, moving, siblings
// and ancestors.
#include "qmxtest.h"
#include "standinkind.h"

#include <QTreeWidget>

using standin::Entry;
using standin::Log;

// Lets QList<Qt::CheckState> travel through a QVariant as a test data column; QFETCH has to ask
// for exactly that type.
Q_DECLARE_METATYPE(Qt::CheckState)

class TestXItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cascade_data();
    void cascade();
    void cascadeReachesACheckedChildWithUncheckedChildren();
    void sameValueDoesNothing();
    void visibleWithoutChildren();
    void move_data();
    void move();
    void moveKeepsExpanded();
    void ancestorsAndSiblings();
    void childCountOfPartlyChecked();
    void checkWithAncestors();

private:
    std::unique_ptr<standin::DocumentState> m_state;
};

// Qt Test runs this before each test function and again before each data row, so no log entry or
// document flag carries over.
void TestXItem::init()
{
    Log().clear();
    // Assigning alone would build the new state before destroying the old one; the reset keeps two
    // from existing at once.
    m_state.reset();
    m_state = std::make_unique<standin::DocumentState>();
}

// A child's position in the list gives its name, and calls holds the expected log. In mixed,
// positions 0 and 3 are Checked, so just c0 and c3 may appear; PartiallyChecked counts as not
// checked.
void TestXItem::cascade_data()
{
    QTest::addColumn<QList<Qt::CheckState>>("children");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("calls");
    const QList<Qt::CheckState> mixed = {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked, Qt::Checked};
    QTest::newRow("show: checked children only") << mixed << true << QStringList{"c0:Show", "c3:Show"};
    QTest::newRow("hide: checked children only") << mixed << false << QStringList{"c0:Hide", "c3:Hide"};
    QTest::newRow("show: none checked") << QList<Qt::CheckState>{Qt::Unchecked, Qt::PartiallyChecked} << true
                                        << QStringList{};
    QTest::newRow("show: all checked") << QList<Qt::CheckState>{Qt::Checked, Qt::Checked} << true
                                       << QStringList{"c0:Show", "c1:Show"};
}

void TestXItem::cascade()
{
    QFETCH(QList<Qt::CheckState>, children);
    QFETCH(bool, visible);
    QFETCH(QStringList, calls);
    QTreeWidget tree;
    auto* root = new Entry(&tree, "root");
    for (int i = 0; i < children.size(); ++i)
        (new Entry(root, QStringLiteral("c%1").arg(i)))->setCheckState(0, children.at(i));
    if (!visible) {
        // Hiding needs a shown entry first; what showing did is not asked.
        root->SetVisible(true);
        // The preparing show left its own log entries and modified flag. Both are cleared so that
        // the checks below see the hiding alone.
        Log().clear();
        m_state->documentModified = false;
    }
    // Set after the preparing show, which would have cleared it again.
    m_state->stopLoading = true;
    root->SetVisible(visible);
    QCOMPARE(Log(), calls);
    QVERIFY(m_state->documentModified);
    // Showing lets loads run again; hiding leaves the flag alone.
    QCOMPARE(m_state->stopLoading, !visible);
}

// The child is judged by its own check box. Its unchecked grandchild neither holds it back nor
// adds a log entry.
void TestXItem::cascadeReachesACheckedChildWithUncheckedChildren()
{
    QTreeWidget tree;
    auto* root = new Entry(&tree, "root");
    auto* child = new Entry(root, "child");
    child->setCheckState(0, Qt::Checked);
    new Entry(child, "grandchild");
    root->SetVisible(true);
    QCOMPARE(Log(), QStringList{"child:Show"});
}

void TestXItem::sameValueDoesNothing()
{
    QTreeWidget tree;
    auto* root = new Entry(&tree, "root");
    (new Entry(root, "c"))->setCheckState(0, Qt::Checked);
    // The visible member starts false: the first SetVisible(false) is a repeat.
    root->SetVisible(false);
    QVERIFY(Log().isEmpty());
    QVERIFY(!m_state->documentModified);
    // The first real change, from false to true. Its traces are cleared, and the identical second
    // call must then leave both log and flag untouched.
    root->SetVisible(true);
    Log().clear();
    m_state->documentModified = false;
    root->SetVisible(true);
    QVERIFY(Log().isEmpty());
    QVERIFY(!m_state->documentModified);
}

// Without children the document still counts as modified, but stopLoading stays true. In cascade,
// a root with children clears it even when none of them is checked.
void TestXItem::visibleWithoutChildren()
{
    QTreeWidget tree;
    auto* lone = new Entry(&tree, "lone");
    m_state->stopLoading = true;
    lone->SetVisible(true);
    QVERIFY(m_state->documentModified);
    QVERIFY(m_state->stopLoading);
    QVERIFY(lone->IsVisible());
}

// The index is a position in a b c. Moving index 1 up gives b a c; an entry at the end it moves
// towards returns false and keeps the order.
void TestXItem::move_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("order");
    QTest::newRow("first up") << 0 << true << false << "a b c";
    QTest::newRow("last down") << 2 << false << false << "a b c";
    QTest::newRow("middle up") << 1 << true << true << "b a c";
    QTest::newRow("middle down") << 1 << false << true << "a c b";
    QTest::newRow("first down") << 0 << false << true << "b a c";
}

void TestXItem::move()
{
    QFETCH(int, index);
    QFETCH(bool, up);
    QFETCH(bool, moved);
    QFETCH(QString, order);
    // Each row runs twice, because top-level entries are held by the tree widget and the others by
    // a parent item.
    for (bool topLevel : {false, true}) {
        QTreeWidget tree;
        auto* parent = new Entry(&tree, "parent");
        QList<Entry*> entries;
        for (const char* name : {"a", "b", "c"})
            entries << (topLevel ? new Entry(&tree, name) : new Entry(parent, name));
        // The parent is a top-level item too. With it gone the tree holds just a, b and c, so
        // positions match the data. The pointer must not be used after this in the top-level pass.
        if (topLevel)
            delete parent;
        XItem* entry = entries.at(index);
        QCOMPARE(up ? entry->moveUp() : entry->moveDown(), moved);
        QStringList names;
        const int n = topLevel ? tree.topLevelItemCount() : parent->childCount();
        for (int i = 0; i < n; ++i)
            names << (topLevel ? tree.topLevelItem(i) : parent->child(i))->text(0);
        QCOMPARE(names.join(' '), order);
        if (moved)
            QCOMPARE(tree.currentItem(), static_cast<QTreeWidgetItem*>(entry));
        // Moving is not a change of the document.
        QVERIFY(!m_state->documentModified);
    }
}

void TestXItem::moveKeepsExpanded()
{
    QTreeWidget tree;
    auto* a = new Entry(&tree, "a");
    auto* b = new Entry(&tree, "b");
    new Entry(b, "b1");
    // Expansion is kept by the view and is lost when an item is taken out of the tree, so a move
    // has to put it back.
    b->setExpanded(true);
    QVERIFY(b->moveUp());
    QCOMPARE(tree.topLevelItem(0), static_cast<QTreeWidgetItem*>(b));
    QVERIFY(b->isExpanded());
    QVERIFY(!a->isExpanded());
}

void TestXItem::ancestorsAndSiblings()
{
    QTreeWidget tree;
    auto* first = new Entry(&tree, "first");
    auto* second = new Entry(&tree, "second");
    auto* child = new Entry(first, "child");
    child->setCheckState(0, Qt::Checked);
    first->setCheckState(0, Qt::Checked);
    QVERIFY(first->AllAncestorsChecked());
    QVERIFY(child->AllAncestorsChecked());
    // A partly checked ancestor counts as unchecked, so the child fails although its own box is
    // still checked.
    first->setCheckState(0, Qt::PartiallyChecked);
    QVERIFY(!first->IsChecked());
    QVERIFY(!child->AllAncestorsChecked());
    QCOMPARE(first->NextSibling(), static_cast<XItem*>(second));
    QCOMPARE(second->NextSibling(), nullptr);
    QCOMPARE(second->PreviousSibling(), static_cast<XItem*>(first));
    QCOMPARE(first->PreviousSibling(), nullptr);
    QCOMPARE(child->NextSibling(), nullptr);
    QCOMPARE(child->ParentItem(), static_cast<XItem*>(first));
    QCOMPARE(first->ParentItem(), nullptr);
}

// ChildCount(false) ignores the boxes, ChildCount(true) wants Qt::Checked: three partly checked
// children give 3 and 0, and checking one gives 1.
void TestXItem::childCountOfPartlyChecked()
{
    QTreeWidget tree;
    auto* root = new Entry(&tree, "root");
    for (int i = 0; i < 3; ++i)
        (new Entry(root, "c"))->setCheckState(0, Qt::PartiallyChecked);
    QCOMPARE(root->ChildCount(false), 3);
    QCOMPARE(root->ChildCount(true), 0);
    root->child(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(root->ChildCount(true), 1);
    QVERIFY(root->FirstChild() == root->child(0));
    QCOMPARE(root->child(0)->child(0), nullptr);
    QCOMPARE(static_cast<Entry*>(root->child(0))->FirstChild(), nullptr);
}

// An entry is logged when its parent shows it, so top, which has no parent, is visible but missing
// from the log.
void TestXItem::checkWithAncestors()
{
    QTreeWidget tree;
    auto* top = new Entry(&tree, "top");
    auto* middle = new Entry(top, "middle");
    auto* leaf = new Entry(middle, "leaf");
    new Entry(top, "other"); // unchecked: not shown
    leaf->CheckWithAncestors(true);
    for (XItem* e : {static_cast<XItem*>(top), static_cast<XItem*>(middle), static_cast<XItem*>(leaf)}) {
        QVERIFY(e->IsChecked());
        QVERIFY(e->IsVisible());
    }
    // Each ancestor shows its checked children on the way up.
    QCOMPARE(Log(), QStringList({"leaf:Show", "middle:Show"}));
    Log().clear();
    // The second argument decides whether visibility follows the box. With false the leaf is
    // unchecked but stays shown; the next call finds the box already unchecked and must still hide
    // it.
    leaf->SetChecked(false, false);
    QVERIFY(!leaf->IsChecked());
    QVERIFY(leaf->IsVisible());
    leaf->SetChecked(false, true);
    QVERIFY(!leaf->IsVisible());
}

QMX_TEST_MAIN(TestXItem)
#include "tst_xitem.moc"
