// Portal zips read (QuaZip, in its deep-bound module) and workbooks written
// (.xlsx by libxlsxwriter over the system minizip, .xls by our own writer)
// in one process, in either order, again and again, under the address
// sanitizer: each zip library keeps to its own copy of the minizip
// functions, and every written workbook reads back.
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "layers/wqp/wqpenvelope.h"
#include "portalstandin.h"
#include "qmxbook.h"
#include "qmxtest.h"

#include <QtTest>

#include <link.h>

#include <cstring>

namespace {
int PortalRows(int rows)
{
    QByteArray text = "MonitoringLocationIdentifier\tValue\r\n";
    for (int i = 0; i < rows; ++i)
        text += "USGS-" + QByteArray::number(i) + '\t' + QByteArray::number(i * 0.5) + "\r\n";
    WQPEnvelope::Limits limits;
    limits.body = 64 << 20;
    limits.entry = 64 << 20;
    int read = 0;
    bool right = true;
    const WQPEnvelope::Status status = WQPEnvelope::Read(
        PortalStandIn::Zip(QStringLiteral("result.tsv"), text), limits, [](const QStringList&) {},
        [&](const WQPEnvelope::Row& row) {
            // The running count doubles as the expected site number; once one row differs, right
            // stays false for the rest.
            right = right && row.Text(0) == QStringLiteral("USGS-%1").arg(read);
            ++read;
        });
    return status == WQPEnvelope::Status::Read && right ? read : -1;
}

// Row 0 holds the label and the round number, rows 1 to 199 a name and a number. The reading side
// relies on row 199 being the last.
bool WriteBook(Spreadsheet::BookType type, const QString& path, int round)
{
    Spreadsheet::Book book(type);
    Spreadsheet::Sheet* sheet = book.AddSheet(QStringLiteral("Results"));
    if (!sheet)
        return false;
    sheet->WriteStr(0, 0, QStringLiteral("Round"));
    sheet->WriteNum(0, 1, round);
    for (int row = 1; row < 200; ++row) {
        sheet->WriteStr(row, 0, QStringLiteral("USGS-%1").arg(row));
        sheet->WriteNum(row, 1, row * 0.25);
    }
    return book.Save(path);
}

int CountLoaded(const char* name)
{
    struct Search
    {
        const char* name;
        int count;
    } search{name, 0};
    // The callback is a plain C function pointer, so the lambda can capture nothing and gets its
    // search through the data pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->name))
                ++s->count;
            // Zero lets the walk go on to the next loaded object; any other value would end it.
            return 0;
        },
        &search);
    return search.count;
}
} // namespace

class TestWQPZipAndBook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void eitherOrderAgainAndAgain_data()
    {
        QTest::addColumn<bool>("zipFirst");
        QTest::newRow("zip first") << true;
        QTest::newRow("workbooks first") << false;
    }
    void eitherOrderAgainAndAgain()
    {
        QFETCH(bool, zipFirst);
        for (int round = 0; round < 4; ++round) {
            // The flag prints as 1 or 0, so round 2 with the zip first gives book12.xlsx. Both
            // data rows share one directory and must not meet each other's files.
            const QString xlsx = m_dir.filePath(QStringLiteral("book%1%2.xlsx").arg(zipFirst).arg(round));
            const QString xls = m_dir.filePath(QStringLiteral("book%1%2.xls").arg(zipFirst).arg(round));
            if (zipFirst)
                QCOMPARE(PortalRows(3000 + round), 3000 + round);
            QVERIFY(WriteBook(Spreadsheet::BookType::Xlsx, xlsx, round));
            QVERIFY(WriteBook(Spreadsheet::BookType::Xls, xls, round));
            if (!zipFirst)
                QCOMPARE(PortalRows(3000 + round), 3000 + round);
            // A small read after the writers in both orders, so the zip library also runs once
            // libxlsxwriter has been at work.
            QCOMPARE(PortalRows(10), 10);
            for (const QString& path : {xlsx, xls}) {
                const QJsonObject book = qmxbook::ReadBook(path);
                const QJsonObject sheet = qmxbook::Sheet(book, QStringLiteral("Results"));
                QVERIFY2(!sheet.isEmpty(), qPrintable(path));
                QCOMPARE(qmxbook::Text(sheet, 0, 0), QStringLiteral("Round"));
                QCOMPARE(qmxbook::Cell(sheet, 0, 1).value("v").toDouble(), double(round));
                QCOMPARE(qmxbook::Text(sheet, 199, 0), QStringLiteral("USGS-199"));
            }
        }
        // Both zip libraries are in the process.
        QCOMPARE(CountLoaded("libquazip"), 1);
        QCOMPARE(CountLoaded("libminizip"), 1);
    }
};

QMX_TEST_MAIN_CORE(TestWQPZipAndBook)
#include "tst_wqpzipandbook.moc"
