/*
 * Checks XUtility's file helpers on a real file system: making nested folders, emptying a folder,
 * copying, testing for write access, and the warning for a file that cannot be opened. Tests build
 * what they need in a QTemporaryDir, which is deleted when the test returns, so they share no
 * state and can run in any order. Results are confirmed on disk with Qt's own classes as well as
 * through the returned bool. Tests that depend on permission bits first call QMX_RUN_UNPRIVILEGED.
 */
#include "data/xutility.h"
#include "qmxtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// Creates the file or truncates an old one, and succeeds only if the whole array was accepted.
// Parent folders are not created, so they must exist already.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestXUtilityFiles : public QObject
{
    Q_OBJECT
private slots:
    void makeDirectoryCreatesAllLevels();
    void makeDirectoryKeepsExisting();
    void makeDirectoryFailsUnderAFile();
    void makeDirectoryReadOnlyParent();
    void emptyFolderRemovesEverything();
    void emptyFolderLeavesHiddenEntries();
    void emptyFolderDoesNotFollowLinks();
    void emptyFolderMissing();
    void emptyFolderReadOnly();
    void copyFileReplacesTarget_data();
    void copyFileReplacesTarget();
    void copyFileFailures();
    void isWritable();
    void openingAMissingFileNamesIt_data();
    void openingAMissingFileNamesIt();
};

void TestXUtilityFiles::makeDirectoryCreatesAllLevels()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/a/b/c/d";
    QVERIFY(XUtility::MakeDirectory(path));
    QVERIFY(QFileInfo(path).isDir());
    // A trailing slash must not be taken for one more, nameless level.
    QVERIFY(XUtility::MakeDirectory(tmp.path() + "/x/y/"));
    QVERIFY(QFileInfo(tmp.path() + "/x/y").isDir());
}

void TestXUtilityFiles::makeDirectoryKeepsExisting()
{
    QTemporaryDir tmp;
    QVERIFY(WriteFile(tmp.path() + "/keep.txt", "keep"));
    // A folder that already exists counts as success, and its contents stay as they are.
    QVERIFY(XUtility::MakeDirectory(tmp.path()));
    QCOMPARE(ReadFile(tmp.path() + "/keep.txt"), QByteArray("keep"));
}

void TestXUtilityFiles::makeDirectoryFailsUnderAFile()
{
    QTemporaryDir tmp;
    QVERIFY(WriteFile(tmp.path() + "/plain", "x"));
    // A plain file stands where a folder is needed, so no deeper level can be made.
    QVERIFY(!XUtility::MakeDirectory(tmp.path() + "/plain/sub/deeper"));
    // An empty path is a failure, not a request that is trivially met.
    QVERIFY(!XUtility::MakeDirectory(QString()));
}

void TestXUtilityFiles::makeDirectoryReadOnlyParent()
{
    QMX_RUN_UNPRIVILEGED(); // permission bits do not bind root
    QTemporaryDir tmp;
    const QString ro = tmp.path() + "/ro";
    QVERIFY(QDir().mkdir(ro));
    // Read and execute without write: the folder can be listed and entered, but nothing can be
    // created in it.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVERIFY(!XUtility::MakeDirectory(ro + "/new/child"));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestXUtilityFiles::emptyFolderRemovesEverything()
{
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.path() + "/sub/deeper"));
    QVERIFY(WriteFile(tmp.path() + "/one.txt", "1"));
    QVERIFY(WriteFile(tmp.path() + "/sub/two.txt", "2"));
    QVERIFY(WriteFile(tmp.path() + "/sub/deeper/three.txt", "3"));
    QVERIFY(XUtility::EmptyFolder(tmp.path()));
    // QDir::Hidden is part of the filter so that a leftover dot file would show up here too.
    QVERIFY(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Only the contents go; the folder itself must survive.
    QVERIFY(QFileInfo(tmp.path()).isDir());
}

void TestXUtilityFiles::emptyFolderLeavesHiddenEntries()
{
    QTemporaryDir tmp;
    QVERIFY(WriteFile(tmp.path() + "/.hidden", "h"));
    QVERIFY(WriteFile(tmp.path() + "/visible", "v"));
    // Reports success although .hidden is left behind, so true does not promise that the folder
    // can then be removed with rmdir.
    QVERIFY(XUtility::EmptyFolder(tmp.path()));
    QVERIFY(QFile::exists(tmp.path() + "/.hidden"));
    QVERIFY(!QFile::exists(tmp.path() + "/visible"));
}

void TestXUtilityFiles::emptyFolderDoesNotFollowLinks()
{
    QTemporaryDir outside;
    QVERIFY(WriteFile(outside.path() + "/precious.txt", "precious"));
    QTemporaryDir tmp;
    // The link points to a folder, the case where a recursive delete could walk out of tmp and
    // destroy foreign files.
    QVERIFY(QFile::link(outside.path(), tmp.path() + "/link"));
    QVERIFY(XUtility::EmptyFolder(tmp.path()));
    // exists() looks through a link at its target. The target is still there, as the next check
    // shows, so false here means that the link itself was removed.
    QVERIFY(!QFileInfo(tmp.path() + "/link").exists());
    QCOMPARE(ReadFile(outside.path() + "/precious.txt"), QByteArray("precious"));
}

void TestXUtilityFiles::emptyFolderMissing()
{
    QTemporaryDir tmp;
    // Nothing is listed in a folder that does not exist, so it counts as empty.
    QVERIFY(XUtility::EmptyFolder(tmp.path() + "/missing"));
    // Emptying must not create the folder as a side effect.
    QVERIFY(!QFileInfo(tmp.path() + "/missing").exists());
}

void TestXUtilityFiles::emptyFolderReadOnly()
{
    QMX_RUN_UNPRIVILEGED(); // permission bits do not bind root
    QTemporaryDir tmp;
    const QString ro = tmp.path() + "/ro";
    QVERIFY(QDir().mkdir(ro));
    QVERIFY(WriteFile(ro + "/stays.txt", "s"));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Deleting an entry needs write permission on the folder that holds it, not on the file, so
    // this has to fail and leave stays.txt alone.
    QVERIFY(!XUtility::EmptyFolder(ro));
    QVERIFY(QFile::exists(ro + "/stays.txt"));
    // Write permission has to come back, or the temporary folder's clean-up could not delete
    // stays.txt.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestXUtilityFiles::copyFileReplacesTarget_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one block") << 16384;
    // 49229 bytes: three full runs of 16384 and a tail of 77, so a copy loop that loses its last
    // short read is caught.
    QTest::newRow("several blocks and a tail") << 16384 * 3 + 77;
}

void TestXUtilityFiles::copyFileReplacesTarget()
{
    QFETCH(int, size);
    QTemporaryDir tmp;
    // The array starts uninitialized, and the loop sets every byte. The pattern varies from byte
    // to byte (i = 9 gives 279 & 255 = 23), so shifted data would show.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31) & 0xff);
    QVERIFY(WriteFile(tmp.path() + "/source", bytes));
    // The old target is 5000 bytes longer than the source; if it were overwritten without being
    // truncated, a tail of z would remain.
    QVERIFY(WriteFile(tmp.path() + "/target", QByteArray(size + 5000, 'z')));
    QVERIFY(XUtility::CopyFile(tmp.path() + "/source", tmp.path() + "/target"));
    QCOMPARE(ReadFile(tmp.path() + "/target"), bytes);
}

void TestXUtilityFiles::copyFileFailures()
{
    QTemporaryDir tmp;
    QVERIFY(!XUtility::CopyFile(tmp.path() + "/missing", tmp.path() + "/target"));
    // A missing source must be noticed before the target is created, or an empty file would be
    // left behind.
    QVERIFY(!QFile::exists(tmp.path() + "/target"));
    QVERIFY(WriteFile(tmp.path() + "/source", "abc"));
    // CopyFile does not make the target's folders; a caller has to use MakeDirectory first.
    QVERIFY(!XUtility::CopyFile(tmp.path() + "/source", tmp.path() + "/no/such/folder/target"));
    // A device that refuses the bytes is a failed copy, not a successful one
    // (the device, not a plain file a root process left in its place).
    if (QFileInfo::exists("/dev/full") && !QFileInfo("/dev/full").isFile())
        QVERIFY(!XUtility::CopyFile(tmp.path() + "/source", "/dev/full"));
}

void TestXUtilityFiles::isWritable()
{
    QMX_RUN_UNPRIVILEGED(); // permission bits do not bind root
    QTemporaryDir tmp;
    QVERIFY(!XUtility::IsWritable(tmp.path() + "/missing"));
    QVERIFY(WriteFile(tmp.path() + "/file", "x"));
    QVERIFY(XUtility::IsWritable(tmp.path() + "/file"));
    // Folders may be asked about as well as files.
    QVERIFY(XUtility::IsWritable(tmp.path()));
    QFile::setPermissions(tmp.path() + "/file", QFileDevice::ReadOwner);
    QVERIFY(!XUtility::IsWritable(tmp.path() + "/file"));
}

void TestXUtilityFiles::openingAMissingFileNamesIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such file") << "qmx.pdf";
    // The test creates a folder of this name, so the row shows that a folder is reported just like
    // a file that is missing.
    QTest::newRow("a folder") << "Reports";
    QTest::newRow("blank in the name") << "well report 12.xlsx";
}

void TestXUtilityFiles::openingAMissingFileNamesIt()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Reports")));
    const QString path = dir.filePath(name);
    // Has to exist before the call below, since it collects the messages raised while it is alive.
    qmxtest::MessageCapture messages;
    QVERIFY(!XUtility::OpenLocalFile(path));
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    // The message shows the full path with the platform's separators, and blanks in the name
    // appear unescaped.
    QCOMPARE(messages.Texts().first(), QStringLiteral("The file\n%1\ndoes not exist.").arg(QDir::toNativeSeparators(path)));
}

QMX_TEST_MAIN_CORE(TestXUtilityFiles)
#include "tst_xutilityfiles.moc"
