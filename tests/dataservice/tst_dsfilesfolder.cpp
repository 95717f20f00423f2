// The files folder's refusal of request paths that lead elsewhere, with "/"
// and "\" both separators, and what it resolves the rest to.
#include "qmxtest.h"

#include "dsfilesfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Compared word for word with what Refusal returns and with the error Resolve sets, so rewording
// either message breaks these rows.
const QString kAbsolute = QStringLiteral("absolute file paths are not served");
const QString kOutside = QStringLiteral("file paths may not leave the files folder");
} // namespace

class TestDsFilesFolder : public QObject
{
    Q_OBJECT
private slots:
    void refusal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refused"); // empty: resolved to the file below the folder
        QTest::newRow("a file in a subfolder") << "tiles/a.png" << QString();
        QTest::newRow("backslashes") << "tiles\\a.png" << QString();
        // The two dots only begin a longer name and are no segment of their own, so the path
        // resolves.
        QTest::newRow("dots inside a name") << "tiles/..a.png" << QString();
        QTest::newRow("a rooted path") << "/etc/passwd" << kAbsolute;
        QTest::newRow("a rooted path by backslash") << "\\tiles\\a.png" << kAbsolute;
        QTest::newRow("a drive letter") << "C:/tiles/a.png" << kAbsolute;
        // A letter and a colon are enough to refuse, even with no separator after them.
        QTest::newRow("a drive letter without separator") << "c:tiles" << kAbsolute;
        QTest::newRow("up and out") << "../service.db" << kOutside;
        QTest::newRow("up in the middle") << "tiles/../../service.db" << kOutside;
        QTest::newRow("up by backslashes") << "tiles\\..\\..\\service.db" << kOutside;
        QTest::newRow("up, separators mixed") << "tiles\\../service.db" << kOutside;
        // This path would end at the root itself, not above it, and is refused all the same: a
        // ".." segment counts even where the steps down balance it.
        QTest::newRow("up at the end") << "tiles/.." << kOutside;
    }
    void refusal()
    {
        QFETCH(QString, path);
        QFETCH(QString, refused);
        QCOMPARE(DsFilesFolder::Refusal(path), refused);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The root lies one level below the temporary directory, so "../service.db" would still
        // point inside that directory.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("root/tiles")));
        QFile file(dir.filePath(QStringLiteral("root/tiles/a.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const DsFilesFolder folder(dir.filePath(QStringLiteral("root")));
        QString error;
        const QString resolved = folder.Resolve(path, &error);
        if (refused.isEmpty()) {
            // mid(6) drops "tiles" and its separator, so "tiles\a.png" must come back as the root
            // plus "/tiles/a.png". Only a.png exists on disk; the row with "..a.png" expects a
            // path although there is no such file.
            QCOMPARE(resolved, folder.Root() + QStringLiteral("/tiles/") + path.mid(6));
            QVERIFY(error.isEmpty());
        } else {
            QVERIFY(resolved.isEmpty());
            QCOMPARE(error, refused);
        }
    }
};

QTEST_GUILESS_MAIN(TestDsFilesFolder)
#include "tst_dsfilesfolder.moc"
