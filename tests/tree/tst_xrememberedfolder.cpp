// Remembered folders whose kind keeps their flags: where the tree makes such
// a folder class, that the flags live where the kind says, and the numbered
// name of a new child.
#include "qmxtest.h"
#include "standinkind.h"

#include "tree/xrememberedfolder.h"

namespace {
// The kind's state: the flags a placed folder remembers.
bool& KindExpanded()
{
    static bool flag = false;
    return flag;
}

bool& KindChecked()
{
    static bool flag = false;
    return flag;
}

const XRememberedFolder::FlagPlace kPlace{&KindExpanded, &KindChecked};

// A kind's folder that stands only inside a group folder.
class PlacedFolder : public XRememberedFolder
{
public:
    PlacedFolder(XFolder* parent, const QString& name) : XRememberedFolder(parent, name, kPlace) {}
    using XRememberedFolder::NewChildName;
};

// Registers the placed folder for one row of the tree while it lives.
class PlacedRegistration
{
public:
    explicit PlacedRegistration(XObjectList::FolderRow row) : m_row(row)
    {
        XRememberedFolder::RegisterClass<PlacedFolder>(XObjectList::Entry(row).className);
    }
    ~PlacedRegistration() { XObjectList::RegisterFolder(QString::fromLatin1(XObjectList::Entry(m_row).className), nullptr); }

private:
    XObjectList::FolderRow m_row;
};
} // namespace

class TestXRememberedFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registeredClassStandsOnlyWhereItCan_data();
    void registeredClassStandsOnlyWhereItCan();
    void flagsLiveWhereTheKindKeepsThem();
    void newChildName_data();
    void newChildName();

private:
    std::unique_ptr<standin::DocumentState> m_document;
    std::unique_ptr<standin::TreeState> m_state;
};

void TestXRememberedFolder::init()
{
    m_document = std::make_unique<standin::DocumentState>();
    m_state = std::make_unique<standin::TreeState>();
    KindExpanded() = false;
    KindChecked() = false;
}

void TestXRememberedFolder::cleanup()
{
    m_state.reset();
    m_document.reset();
}

void TestXRememberedFolder::registeredClassStandsOnlyWhereItCan_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("placed");
    QTest::newRow("inside its group folder") << int(XObjectList::RMFolderRow) << true;
    // At the top of the tree the class cannot stand: the tree's stand-in
    // for the kind takes the row.
    QTest::newRow("at the top of the tree") << int(XObjectList::OSMFolderRow) << false;
}

void TestXRememberedFolder::registeredClassStandsOnlyWhereItCan()
{
    QFETCH(int, row);
    QFETCH(bool, placed);
    const auto folderRow = XObjectList::FolderRow(row);
    PlacedRegistration registration(folderRow);
    XObjectList tree;
    XFolder* folder = tree.Folder(folderRow);
    QVERIFY(folder);
    QCOMPARE(dynamic_cast<PlacedFolder*>(folder) != nullptr, placed);
    QCOMPARE(folder->text(0), QString::fromUtf8(XObjectList::Entry(folderRow).name));
}

void TestXRememberedFolder::flagsLiveWhereTheKindKeepsThem()
{
    PlacedRegistration registration(XObjectList::RMFolderRow);
    XObjectList tree;
    auto* folder = dynamic_cast<PlacedFolder*>(tree.Folder(XObjectList::RMFolderRow));
    QVERIFY(folder);

    folder->setExpanded(true);
    folder->SetVisible(true);
    QVERIFY(KindExpanded());
    QVERIFY(KindChecked());
    folder->SetVisible(false);
    QVERIFY(!KindChecked());

    // A document's flags come back through the kind's state.
    KindExpanded() = false;
    KindChecked() = true;
    folder->setCheckState(0, Qt::Unchecked);
    folder->RestoreState();
    QVERIFY(!folder->isExpanded());
    QCOMPARE(folder->checkState(0), Qt::Checked);
    QVERIFY(KindChecked());
}

void TestXRememberedFolder::newChildName_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("self");
    QTest::addColumn<QString>("name");
    QTest::newRow("first child") << QStringList() << -1 << "Map #1";
    QTest::newRow("after the first") << QStringList{"Map #1"} << -1 << "Map #2";
    QTest::newRow("a gap is used") << QStringList{"Map #1", "Map #3"} << -1 << "Map #2";
    QTest::newRow("self keeps its number") << QStringList{"Map #1", "Map #2"} << 0 << "Map #1";
    QTest::newRow("other names do not count") << QStringList{"Image #1", "Map"} << -1 << "Map #1";
}

void TestXRememberedFolder::newChildName()
{
    QFETCH(QStringList, children);
    QFETCH(int, self);
    QFETCH(QString, name);
    PlacedRegistration registration(XObjectList::RMFolderRow);
    XObjectList tree;
    auto* folder = dynamic_cast<PlacedFolder*>(tree.Folder(XObjectList::RMFolderRow));
    QVERIFY(folder);
    for (const QString& child : children)
        new standin::Item(folder, std::make_unique<standin::StandInData>("Gridded Map", child));
    const XItem* selfItem = self < 0 ? nullptr : folder->Children().at(self);
    QCOMPARE(folder->NewChildName(QStringLiteral("Map"), selfItem), name);
}

QMX_TEST_MAIN(TestXRememberedFolder)
#include "tst_xrememberedfolder.moc"
