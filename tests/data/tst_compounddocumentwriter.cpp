#include "data/book/compounddocumentwriter.h"
#include "qmxtest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using Spreadsheet::CompoundDocumentWriter;

namespace {

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

// Size and SHA-1 of the named stream as xlrd's compound-document reader sees it.
QJsonObject ReadStream(const QString& path, const QString& name)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {qmxtest::TestDataDir() + QStringLiteral("/spreadsheet/readbook.py"), QStringLiteral("--stream"),
                   path, name});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << process.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

} // namespace

class TestCompoundDocumentWriter : public QObject
{
    Q_OBJECT
private slots:
    void streamReadsBack_data();
    void streamReadsBack();
    void refusesWhatItCannotHold();
};

void TestCompoundDocumentWriter::streamReadsBack_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("smallest") << CompoundDocumentWriter::MinimumStreamSize;
    QTest::newRow("one byte into a sector") << 4097;
    // 127 stream sectors fill the first FAT sector with the directory and the FAT itself.
    QTest::newRow("second FAT sector") << 127 * 512 + 1;
    // Past 109 FAT sectors the FAT list goes on in DIFAT sectors.
    QTest::newRow("DIFAT") << 8 * 1024 * 1024 + 123;
}

void TestCompoundDocumentWriter::streamReadsBack()
{
    QFETCH(int, size);
    const QByteArray stream = Pattern(size);
    const QByteArray file = CompoundDocumentWriter::Build(QStringLiteral("Workbook"), stream);
    QVERIFY(!file.isEmpty());
    QCOMPARE(file.size() % 512, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.xls");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), qint64(file.size()));
    out.close();

    const QJsonObject read = ReadStream(path, QStringLiteral("Workbook"));
    QCOMPARE(read.value("size").toInt(), size);
    QCOMPARE(read.value("sha1").toString(),
             QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Sha1).toHex()));
}

void TestCompoundDocumentWriter::refusesWhatItCannotHold()
{
    // Shorter streams belong in the mini stream, which is not written.
    QVERIFY(CompoundDocumentWriter::Build(QStringLiteral("Workbook"), Pattern(4095)).isEmpty());
    QVERIFY(CompoundDocumentWriter::Build(QString(32, QLatin1Char('n')), Pattern(4096)).isEmpty());
    QVERIFY(CompoundDocumentWriter::Build(QString(), Pattern(4096)).isEmpty());
}

QMX_TEST_MAIN_CORE(TestCompoundDocumentWriter)
#include "tst_compounddocumentwriter.moc"
