// The dBASE reader against GDAL/OGR on a table OGR writes (UTF-8 with its
// ".cpg"; text, integer, real, date and logical fields), and on tables
// written byte by byte for what OGR does not write: the field count of the
// version-48 header, memo files, numeric texts, deleted records and damage.
#include "layers/shapefiles/dbfreader.h"

#include "ogrshapes.h"
#include "qmxtest.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>

#include <unistd.h>

namespace {

// One column of a hand-made table. The name takes at most 11 bytes and the length must fit in one
// byte, because that is the room a descriptor gives them.
struct FieldLayout
{
    QByteArray name;
    char type;
    int length;
};

// A table written field by field.
QByteArray TableBytes(quint8 version, int headerLength, const QList<FieldLayout>& fields,
                      const QList<QList<QByteArray>>& rows, char deletion = ' ')
{
    // Starts at 1 because each record opens with its deletion flag. Fields of 4, 8 and 6 bytes
    // make a record of 19.
    int recordLength = 1;
    for (const FieldLayout& f : fields)
        recordLength += f.length;
    QByteArray out(32, '\0');
    out[0] = char(version);
    out[1] = char(124);
    out[2] = char(5);
    out[3] = char(17);
    // The row count, header length and record length are little-endian at offsets 4, 8 and 10. The
    // header length goes in as the caller gave it, even where it disagrees with the descriptors,
    // since that disagreement is what some tests need.
    qToLittleEndian<quint32>(quint32(rows.size()), out.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), out.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), out.data() + 10);
    for (const FieldLayout& f : fields) {
        QByteArray d(32, '\0');
        // A name shorter than 11 bytes stays padded with NULs; a longer one is cut.
        for (int i = 0; i < f.name.size() && i < 11; ++i)
            d[i] = f.name[i];
        d[11] = f.type;
        d[16] = char(f.length);
        out += d;
    }
    out += '\x0D';
    if (out.size() < headerLength)
        out += QByteArray(headerLength - out.size(), '\0');
    // Padding above and cutting here make the records start exactly at headerLength, whatever the
    // descriptors and the terminator took up.
    out.truncate(headerLength);
    for (const QList<QByteArray>& row : rows) {
        out += deletion;
        for (int i = 0; i < fields.size(); ++i) {
            // A value longer than its field is cut and a shorter one is filled with blanks on the
            // right. A cell missing from the row comes back empty from value(), so it is written
            // as all blanks.
            QByteArray value = row.value(i).left(fields.at(i).length);
            value += QByteArray(fields.at(i).length - value.size(), ' ');
            out += value;
        }
    }
    return out;
}

// WriteOnly empties an existing file first, so data rows can reuse one path without leftovers from
// a longer table.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the work writes to standard output.
QByteArray StandardOutput(const std::function<void()>& work)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "capture failed";
    // Text already buffered must reach the real output before the swap, or it would end up in the
    // capture.
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(capture.handle(), fileno(stdout));
    work();
    // Flushed while stdout still points at the capture; after the next dup2 the buffered text
    // would go to the real output and be lost to the test.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

// Reads the record currently loaded in the table, so DbfReadRecord has to succeed first.
QStringList Texts(const DbfTable& table)
{
    QStringList texts;
    for (int i = 0; i < table.fieldCount; ++i)
        texts << DbfValueText(table, i);
    return texts;
}

// Wraps DbfOpen for Qt strings. A null result means the table was refused, and why then holds the
// reason if the caller asked for it.
std::unique_ptr<DbfTable> Open(const QString& path, QString* why = nullptr)
{
    std::string text;
    std::unique_ptr<DbfTable> table = DbfOpen(path.toUtf8().constData(), &text);
    if (why)
        *why = QString::fromStdString(text);
    return table;
}

// Numbers written with 12 significant digits agree with OGR's to that.
bool SameNumber(double ours, double ogr)
{
    return std::abs(ours - ogr) <= 1e-11 * std::max(std::abs(ours), std::abs(ogr)) + 1e-12;
}

} // namespace

// Qt Test runs the private slots in order, initTestCase first, and calls a slot once for each row
// its _data partner adds. The tests share m_dir, so each keeps to its own file names there.
class TestDbfReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readsAsOgrDoes();
    void deletedRecordsKeepTheirValues();
    void fieldCountFromTheHeaderLength_data();
    void fieldCountFromTheHeaderLength();
    void memoFileByVersion_data();
    void memoFileByVersion();
    void missingTableSaysSo();
    void valueTexts_data();
    void valueTexts();
    void recordsReadWholeOrNot();
    void damagedTablesRefused_data();
    void damagedTablesRefused();
    void cutAtEveryOffset();

private:
    QTemporaryDir m_dir;
};

void TestDbfReader::readsAsOgrDoes()
{
    const QString shp = m_dir.filePath(QStringLiteral("attributes.shp"));
    const int n = 7;
    QStringList wkts;
    // The fourth shape gets an empty WKT, yet its attributes must still fill a record; the count
    // of 7 checked below includes it.
    for (int i = 0; i < n; ++i)
        wkts << (i == 3 ? QString() : QStringLiteral("POINT (%1 %2)").arg(i).arg(-i));
    QVERIFY(ogrshapes::Write(shp, wkbPoint, wkts, true));
    QFile cpg(m_dir.filePath(QStringLiteral("attributes.cpg")));
    QVERIFY(cpg.open(QIODevice::ReadOnly));
    // The text comparisons below count on UTF-8 bytes in the table, so the encoding OGR chose is
    // checked first.
    QCOMPARE(cpg.readAll().trimmed(), QByteArray("UTF-8"));

    QString why;
    std::unique_ptr<DbfTable> table = Open(m_dir.filePath(QStringLiteral("attributes.dbf")), &why);
    QVERIFY2(table, qPrintable(why));
    QCOMPARE(table->fieldCount, 5);
    QStringList names;
    for (const DbfField& f : table->fields)
        names << QString::fromLatin1(f.name);
    QCOMPARE(names, ogrshapes::FieldNames());
    QCOMPARE(int(table->numRecords), n);

    ogrshapes::Dataset set = ogrshapes::Open(shp);
    QVERIFY(set);
    OGRLayer* layer = set->GetLayer(0);
    layer->ResetReading();
    // The reader numbers records from 1, while the ogrshapes helpers count from 0, hence i = r -
    // 1. OGR's features are taken in step with the records.
    for (int r = 1; r <= n; ++r) {
        QCOMPARE(DbfReadRecord(table.get(), r), 0);
        const QStringList texts = Texts(*table);
        std::unique_ptr<OGRFeature, void (*)(OGRFeature*)> f(layer->GetNextFeature(), OGRFeature::DestroyFeature);
        QVERIFY(f);
        const int i = r - 1;
        QCOMPARE(texts.at(0), QString::fromUtf8(f->GetFieldAsString("NAME")));
        // Checked against the value written as well as against OGR, so a misreading common to both
        // readers would still show.
        QCOMPARE(texts.at(0), ogrshapes::NameOf(i));
        QCOMPARE(texts.at(1).toDouble(), double(f->GetFieldAsInteger("COUNT")));
        QCOMPARE(texts.at(1).toInt(), ogrshapes::CountOf(i));
        QVERIFY2(SameNumber(texts.at(2).toDouble(), f->GetFieldAsDouble("VALUE")), qPrintable(texts.at(2)));
        int year = 0, month = 0, day = 0, hour, minute, zone;
        float second;
        QVERIFY(f->GetFieldAsDateTime(f->GetFieldIndex("SAMPLED"), &year, &month, &day, &hour, &minute, &second,
                                      &zone));
        QCOMPARE(QDate::fromString(texts.at(3), QStringLiteral("yyyyMMdd")), QDate(year, month, day));
        // OGR writes its logical fields as one-digit numbers.
        QCOMPARE(texts.at(4), QString::number(f->GetFieldAsInteger("ACTIVE")));
        QCOMPARE(texts.at(4), QString::number(ogrshapes::ActiveOf(i) ? 1 : 0));
    }
    // One past the last record is refused.
    QCOMPARE(DbfReadRecord(table.get(), n + 1), -1);
    // DbfClose takes the owning pointer itself and must leave it null.
    DbfClose(table);
    QVERIFY(!table);
}

// OGR skips a record marked deleted; the reader keeps it, so the rows stay
// aligned with the shapes.
void TestDbfReader::deletedRecordsKeepTheirValues()
{
    const QString shp = m_dir.filePath(QStringLiteral("deleted.shp"));
    QVERIFY(ogrshapes::Write(shp, wkbPoint, {"POINT (1 1)", "POINT (2 2)", "POINT (3 3)"}, true));
    const QString dbf = m_dir.filePath(QStringLiteral("deleted.dbf"));
    QList<QStringList> before;
    {
        // The block closes the table and flushes the changed byte before OGR opens the same files.
        std::unique_ptr<DbfTable> table = Open(dbf);
        QVERIFY(table);
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(DbfReadRecord(table.get(), r), 0);
            before << Texts(*table);
        }
        // Record 2's deletion flag.
        QFile file(dbf);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Record 1 starts at headerLength and fills recordLength bytes, so this is the first byte
        // of record 2. ReadWrite keeps the rest of the file as it was.
        QVERIFY(file.seek(table->headerLength + table->recordLength));
        QCOMPARE(file.write("*", 1), qint64(1));
    }
    int ogrRows = 0;
    {
        ogrshapes::Dataset set = ogrshapes::Open(shp);
        QVERIFY(set);
        OGRLayer* layer = set->GetLayer(0);
        layer->ResetReading();
        while (OGRFeature* f = layer->GetNextFeature()) {
            ++ogrRows;
            OGRFeature::DestroyFeature(f);
        }
    }
    // Two rows of three show that OGR accepts the changed byte as a deletion mark.
    QCOMPARE(ogrRows, 2);
    std::unique_ptr<DbfTable> table = Open(dbf);
    QVERIFY(table);
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(DbfReadRecord(table.get(), r), 0);
        QCOMPARE(Texts(*table), before.at(r - 1));
    }
    QCOMPARE(DbfReadRecord(table.get(), 2), 0);
    // The flag stays in the first byte of the loaded record, where a caller can look at it.
    QCOMPARE(table->record[0], '*');
}

void TestDbfReader::fieldCountFromTheHeaderLength_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("headerLength");
    QTest::addColumn<int>("fields");
    // 32 + 3 x 32 + 1 + 263: three fields and the backlink area.
    QTest::newRow("version 48, header 392") << 48 << 392 << 3;
    // (392 - 32) / 32 rounds down to 11. Without the backlink area of version 48, the whole rest
    // of the header counts as descriptors.
    QTest::newRow("version 3, header 392") << 3 << 392 << 11;
    QTest::newRow("version 3, one descriptor") << 3 << 65 << 1;
    // 63 - 32 leaves 31 bytes, one less than a descriptor.
    QTest::newRow("version 3, too short for one") << 3 << 63 << 0;
    // The first 32 bytes and the 263 of the backlink area leave 5 bytes, too few for a descriptor.
    QTest::newRow("version 48, too short for one") << 48 << 300 << 0;
}

void TestDbfReader::fieldCountFromTheHeaderLength()
{
    QFETCH(int, version);
    QFETCH(int, headerLength);
    QFETCH(int, fields);
    const QList<FieldLayout> layouts{{"ID", 'N', 4}, {"NAME", 'C', 8}, {"AREA", 'F', 6}};
    const QString path = m_dir.filePath(QStringLiteral("count.dbf"));
    // At most three real descriptors are written. In the row that expects 11, the other eight come
    // from the terminator byte and the zero padding, so they have length 0; the count follows the
    // header length and does not stop at the terminator.
    QVERIFY(WriteFile(path, TableBytes(quint8(version), headerLength, layouts.mid(0, qMin(3, fields)),
                                       {{"  12", "Ab", "1.5"}, {"7", "Cd", "2.25"}})));
    QString why;
    std::unique_ptr<DbfTable> table = Open(path, &why);
    QVERIFY2(table, qPrintable(why));
    QCOMPARE(table->fieldCount, fields);
    QCOMPARE(int(table->fields.size()), fields);
    QCOMPARE(DbfReadRecord(table.get(), 2), 0);
    if (fields >= 3) {
        // One byte of deletion flag, 4 of ID and 8 of NAME come before AREA: 1 + 4 + 8 = 13.
        QCOMPARE(table->fields[2].offset, 13);
        QCOMPARE(Texts(*table).mid(0, 3), (QStringList{"7", "Cd", "2.25"}));
    }
}

void TestDbfReader::memoFileByVersion_data()
{
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("memoName"); // written beside the table; empty: none
    QTest::addColumn<QString>("memoPath"); // the path the memo is opened at; empty: no memo
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("131 opens .dbt") << "parcels.dbf" << 131 << "parcels.dbt" << "parcels.dbt" << QByteArray("readmemo\n");
    QTest::newRow("245 opens .fpt") << "parcels.dbf" << 245 << "parcels.fpt" << "parcels.fpt" << QByteArray("readmemo\n");
    // There is no lower-case ".dbf" to replace, so the memo path stays the table's own path and
    // the table file itself is opened as the memo. The PARCELS.DBT beside it is not used.
    QTest::newRow("upper-case name keeps its path")
        << "PARCELS.DBF" << 131 << "PARCELS.DBT" << "PARCELS.DBF" << QByteArray("readmemo\n");
    // The line is printed although no memo file exists, so the output follows the version and not
    // the success of the opening.
    QTest::newRow("missing memo, table opens") << "lots.dbf" << 131 << "" << "" << QByteArray("readmemo\n");
    QTest::newRow("version 3 has none") << "plain.dbf" << 3 << "plain.dbt" << "" << QByteArray();
}

void TestDbfReader::memoFileByVersion()
{
    QFETCH(QString, tableName);
    QFETCH(int, version);
    QFETCH(QString, memoName);
    QFETCH(QString, memoPath);
    QFETCH(QByteArray, output);
    // A directory for each row, so that a memo file written by one row can't be found by the next.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(tableName);
    QVERIFY(WriteFile(path, TableBytes(quint8(version), 32 + 2 * 32 + 1, {{"NOTE", 'M', 10}, {"NAME", 'C', 5}},
                                       {{"        12", "x"}})));
    // The first four bytes are big-endian 8, the next free block, and 02 00 gives the block size
    // 512. The explicit length 8 is needed because the literal contains NULs. With an empty
    // memoName no file is written.
    if (!memoName.isEmpty())
        QVERIFY(WriteFile(dir.filePath(memoName), QByteArray("\x00\x00\x00\x08\x00\x00\x02\x00", 8) + QByteArray(504, 0)));
    std::unique_ptr<DbfTable> table;
    QString why;
    QCOMPARE(StandardOutput([&] { table = Open(path, &why); }), output);
    QVERIFY2(table, qPrintable(why));
    QCOMPARE(bool(table->memo), !memoPath.isEmpty());
    if (table->memo) {
        QCOMPARE(QString::fromStdString(table->memo->path), dir.filePath(memoPath));
        // The header values hold only where the memo opened is the one written above; in the
        // upper-case row it is the table.
        if (memoPath == memoName) {
            QCOMPARE(table->memo->nextFreeBlock, 8);
            QCOMPARE(int(table->memo->blockSize), 512);
        }
    }
    // A memo field holds the block number as stored, never the memo's text.
    QCOMPARE(DbfReadRecord(table.get(), 1), 0);
    QCOMPARE(Texts(*table), (QStringList{"12", "x"}));
    // What follows the first ".dbf" goes.
    QCOMPARE(DbfMemoPath("/data/a.dbf.bak/b.dbf", 131), std::string("/data/a.dbt"));
}

void TestDbfReader::missingTableSaysSo()
{
    const QString path = m_dir.filePath(QStringLiteral("none.dbf"));
    std::unique_ptr<DbfTable> table;
    // A missing file is reported on standard output, while the damaged tables further down give
    // their reason through the text that DbfOpen fills.
    QCOMPARE(StandardOutput([&] { table = Open(path); }), ("Can't open data file: " + path + "\n").toUtf8());
    QVERIFY(!table);
}

void TestDbfReader::valueTexts_data()
{
    QTest::addColumn<char>("type");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");
    // Type N is turned into a number and printed again, which drops the trailing zeros; type F
    // with the same bytes keeps them.
    QTest::newRow("N blanks before") << 'N' << QByteArray("  12.500") << "12.5";
    QTest::newRow("N leading zeros") << 'N' << QByteArray("0001") << "1";
    // A blank number can't be told from a stored 0 in the text.
    QTest::newRow("N all blank") << 'N' << QByteArray("        ") << "0";
    QTest::newRow("N not a number") << 'N' << QByteArray("n/a") << "0";
    // Only 12 significant digits are kept, so the final 3 is lost and the text changes to exponent
    // form.
    QTest::newRow("N 13 digits") << 'N' << QByteArray("1234567890123") << "1.23456789012E+12";
    QTest::newRow("N below the 12th decimal") << 'N' << QByteArray("2.0000000000004") << "2";
    QTest::newRow("N negative") << 'N' << QByteArray("  -0.75") << "-0.75";
    QTest::newRow("F keeps its text") << 'F' << QByteArray("  12.500") << "12.500";
    QTest::newRow("C trimmed") << 'C' << QByteArray("  Mill Creek  ") << "Mill Creek";
    // The length 5 keeps the NUL and the bytes after it in the array; without it the literal would
    // end at "ab" and the row would test nothing.
    QTest::newRow("C up to the first NUL") << 'C' << QByteArray("ab\0cd", 5) << "ab";
    QTest::newRow("C UTF-8") << 'C' << QByteArray("R\xC3\xADo Fr\xC3\xADo") << QString::fromUtf8("Río Frío");
    QTest::newRow("D as stored") << 'D' << QByteArray("20200517") << "20200517";
    QTest::newRow("L as stored") << 'L' << QByteArray("T") << "T";
}

void TestDbfReader::valueTexts()
{
    QFETCH(char, type);
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("values.dbf"));
    // The value between two others, in a record marked deleted.
    QVERIFY(WriteFile(path, TableBytes(3, 32 + 3 * 32 + 1, {{"A", 'C', 3}, {"V", type, 20}, {"B", 'N', 5}},
                                       {{"one", "x", "1"}, {"two", raw, "  2"}}, '*')));
    std::unique_ptr<DbfTable> table = Open(path);
    QVERIFY(table);
    QCOMPARE(DbfReadRecord(table.get(), 2), 0);
    QCOMPARE(Texts(*table), (QStringList{"two", text, "2"}));
}

void TestDbfReader::recordsReadWholeOrNot()
{
    const QList<FieldLayout> layouts{{"ID", 'N', 4}, {"NAME", 'C', 8}};
    QByteArray bytes = TableBytes(3, 32 + 2 * 32 + 1, layouts, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    // A record is 1 + 4 + 8 = 13 bytes, so record 3 keeps 10 of them while the header still
    // announces three records.
    bytes.chop(3); // the last record cut short
    const QString path = m_dir.filePath(QStringLiteral("records.dbf"));
    QVERIFY(WriteFile(path, bytes));
    std::unique_ptr<DbfTable> table = Open(path);
    QVERIFY(table);
    QCOMPARE(DbfReadRecord(table.get(), 0), -1);
    QCOMPARE(DbfReadRecord(table.get(), 3), -1);
    // The refused reads before this one must not stop a good record from loading.
    QCOMPARE(DbfReadRecord(table.get(), 2), 0);
    QCOMPARE(Texts(*table), (QStringList{"2", "b"}));
    QCOMPARE(DbfReadRecord(table.get(), 1), 0); // back again
    QCOMPARE(Texts(*table), (QStringList{"1", "a"}));
    // Refused for lying beyond the header's count, unlike record 3, which is announced but
    // incomplete.
    QCOMPARE(DbfReadRecord(table.get(), 4), -1);
}

void TestDbfReader::damagedTablesRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QList<FieldLayout> layouts{{"ID", 'N', 4}, {"NAME", 'C', 8}};
    const QByteArray good = TableBytes(3, 32 + 2 * 32 + 1, layouts, {{"1", "a"}});
    QByteArray zeroLength = good;
    qToLittleEndian<quint16>(0, zeroLength.data() + 10);
    QTest::newRow("record length 0") << zeroLength << "the record length is 0";
    QByteArray shortRecord = good;
    // The fields need 13 bytes. ID ends at offset 5 and still fits into 10; NAME would end at 13,
    // so the message names field 2.
    qToLittleEndian<quint16>(10, shortRecord.data() + 10);
    QTest::newRow("field beyond the record")
        << shortRecord << "field 2 (NAME) at offset 5 with 8 bytes runs past the record length 10";
    QByteArray longHeader = good.left(32 + 2 * 32);
    // A header length of 1280 promises (1280 - 32) / 32 = 39 descriptors, but the file ends after
    // two, at byte 96.
    qToLittleEndian<quint16>(32 * 40, longHeader.data() + 8);
    QTest::newRow("descriptors past the end")
        << longHeader << "the 39 field descriptors run past the end of the file (96 bytes)";
    QTest::newRow("header cut short") << good.left(20) << "the table's header is cut short (20 bytes)";
}

void TestDbfReader::damagedTablesRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("damaged.dbf"));
    QVERIFY(WriteFile(path, bytes));
    QString why;
    QVERIFY(!Open(path, &why));
    // The reason is prefixed with the table's path, so the whole text is compared.
    QCOMPARE(why, path + ": " + message);
}

void TestDbfReader::cutAtEveryOffset()
{
    const QList<FieldLayout> layouts{{"ID", 'N', 4}, {"NAME", 'C', 8}, {"WHEN", 'D', 8}};
    const QByteArray whole =
        TableBytes(3, 32 + 3 * 32 + 1, layouts, {{"1", "alpha", "20200101"}, {"22", "beta", "19991231"}});
    const QString path = m_dir.filePath(QStringLiteral("cut.dbf"));
    // These must match the layouts above: a header of 129 bytes, and records of 1 + 4 + 8 + 8 =
    // 21.
    const int headerLength = 32 + 3 * 32 + 1, recordLength = 21;
    // The longest cut is 170 of 171 bytes, one short of completing record 2, so record 1 is the
    // only one that can be read here.
    for (int cut = 0; cut < whole.size(); ++cut) {
        QVERIFY(WriteFile(path, whole.left(cut)));
        QString why;
        std::unique_ptr<DbfTable> table = Open(path, &why);
        // The descriptors must be there whole; the terminator need not.
        QCOMPARE(bool(table), cut >= headerLength - 1);
        if (!table) {
            // Each refusal has to give a reason that starts with the path, even for the empty file
            // at cut 0.
            QVERIFY2(why.startsWith(path + ": "), qPrintable(why));
            continue;
        }
        // A cut at 149 gives 20 / 21 = 0 whole records, and a cut at 150 gives 21 / 21 = 1. At 128
        // the terminator is missing and the difference is -1, which still counts as 0.
        const int whole_records = qMax(0, (cut - headerLength) / recordLength);
        for (int r = 1; r <= 2; ++r)
            QCOMPARE(DbfReadRecord(table.get(), r), r <= whole_records ? 0 : -1);
    }
}

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included here, after
// the declaration it refers to.
QMX_TEST_MAIN_CORE(TestDbfReader)
#include "tst_dbfreader.moc"
