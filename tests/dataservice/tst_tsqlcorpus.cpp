// Every SQL text the program sends through the data service, run by the T-SQL
// bridge on a small demo of the service's databases: the rows must be the ones
// the server would answer, in the service's reply conventions. Translations
// the bridge keeps must answer exactly as fresh ones do.
#include "qmxtest.h"
#include "tsqldemo.h"

#include "tsql/tsqlbridge.h"
#include "tsql/tsqlerror.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
struct CorpusEntry
{
    QString name;
    QString database;
    bool execute = false;
    bool anyOrder = false;
    QString sql;
    QStringList rows;
    int affected = -1;
};

QList<CorpusEntry> ReadCorpus(const QString& path)
{
    QList<CorpusEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    enum { Header, Sql, Rows } part = Header;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("=== "))) {
            entries.append(CorpusEntry());
            entries.last().name = line.mid(4).trimmed();
            part = Header;
            continue;
        }
        if (entries.isEmpty() || (part != Sql && (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())))
            continue;
        CorpusEntry& e = entries.last();
        if (part == Header) {
            if (line.startsWith(QLatin1String("db:")))
                e.database = line.mid(3).trimmed();
            else if (line.startsWith(QLatin1String("mode:")))
                e.execute = line.mid(5).trimmed() == QLatin1String("execute");
            else if (line.startsWith(QLatin1String("order:")))
                e.anyOrder = line.mid(6).trimmed() == QLatin1String("any");
            else if (line.startsWith(QLatin1String("sql:")))
                part = Sql;
            continue;
        }
        if (part == Sql) {
            if (line == QLatin1String("rows:")) {
                part = Rows;
            } else if (line.startsWith(QLatin1String("affected:"))) {
                e.affected = line.mid(9).trimmed().toInt();
                part = Rows;
            } else {
                e.sql += (e.sql.isEmpty() ? QString() : QStringLiteral("\n")) + line;
            }
            continue;
        }
        if (line == QLatin1String("(none)"))
            continue;
        e.rows << (line == QLatin1String("(empty)") ? QString() : QString(line).replace(QLatin1Char('|'), QLatin1Char('\t')));
    }
    return entries;
}
} // namespace

class TestTsqlCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(tsqldemo::Build(m_bridge, m_dir.path(), &error), qPrintable(error));
        m_entries = ReadCorpus(qmxtest::TestDataDir() + QStringLiteral("/tsql/corpus.txt"));
        QVERIFY(m_entries.size() > 50);
    }

    void corpus_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_entries.size(); ++i)
            QTest::newRow(qPrintable(m_entries[i].name)) << i;
    }

    void corpus()
    {
        QFETCH(int, index);
        const CorpusEntry& e = m_entries[index];
        QVERIFY2(!e.sql.isEmpty(), "entry without SQL");
        if (e.execute) {
            const TsqlBridge::Result r = m_bridge.Execute(e.database, e.sql);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.affected, qint64(e.affected));
            return;
        }
        const TsqlBridge::Result r = m_bridge.Query(e.database, e.sql);
        QVERIFY2(r.ok, qPrintable(r.error + QStringLiteral("\nSQLite: ") + m_bridge.Translate(e.database, e.sql)));
        QStringList got = r.rows, want = e.rows;
        if (e.anyOrder) {
            got.sort();
            want.sort();
        }
        QCOMPARE(got, want);
    }

    // The whole corpus twice (the second time from kept translations) on a
    // bridge that keeps them and on one that keeps none: the same replies.
    void keptTranslationsAnswerAsFreshOnes()
    {
        QTemporaryDir keptDir, freshDir;
        TsqlBridge kept, fresh;
        fresh.SetTranslationCacheLimit(0);
        QString error;
        QVERIFY2(tsqldemo::Build(kept, keptDir.path(), &error), qPrintable(error));
        QVERIFY2(tsqldemo::Build(fresh, freshDir.path(), &error), qPrintable(error));
        for (int pass = 0; pass < 2; ++pass) {
            for (const CorpusEntry& e : qAsConst(m_entries)) {
                const QString where = QStringLiteral("%1, pass %2").arg(e.name).arg(pass + 1);
                const TsqlBridge::Result a = e.execute ? kept.Execute(e.database, e.sql) : kept.Query(e.database, e.sql);
                const TsqlBridge::Result b = e.execute ? fresh.Execute(e.database, e.sql) : fresh.Query(e.database, e.sql);
                QVERIFY2(a.ok == b.ok && a.error == b.error, qPrintable(where + QStringLiteral(": ") + a.error + " / " + b.error));
                QVERIFY2(a.rows == b.rows, qPrintable(where));
                QVERIFY2(a.affected == b.affected, qPrintable(where));
                QVERIFY2(kept.Translate(e.database, e.sql) == fresh.Translate(e.database, e.sql), qPrintable(where));
            }
        }
    }

    // A kept translation is used only under the row conditions it was made
    // with: each user sees their own rows, whatever was asked before.
    void keptTranslationsFollowTheRowFilter_data()
    {
        QTest::addColumn<int>("cacheEntries");
        QTest::newRow("kept") << TsqlBridge::DefaultTranslationCacheEntries;
        QTest::newRow("one entry") << 1;
        QTest::newRow("none kept") << 0;
    }

    void keptTranslationsFollowTheRowFilter()
    {
        QFETCH(int, cacheEntries);
        QTemporaryDir dir;
        TsqlBridge bridge;
        bridge.SetTranslationCacheLimit(cacheEntries);
        QString error;
        QVERIFY2(tsqldemo::Build(bridge, dir.path(), &error), qPrintable(error));
        const QString db = QStringLiteral("QuillmereDemo");
        const QString sql = QStringLiteral("select WellID from Well order by WellID");
        auto wellsFor = [&](const QString& condition) {
            bridge.SetRowFilter([condition](const QString&, const QString& table) {
                return table.compare(QLatin1String("Well"), Qt::CaseInsensitive) == 0 ? condition : QString();
            });
            const TsqlBridge::Result r = bridge.Query(db, sql);
            return r.ok ? r.rows.join(QLatin1Char(',')) : QStringLiteral("error: ") + r.error;
        };
        QCOMPARE(wellsFor(QString()), QStringLiteral("1000,1001,1002"));
        QCOMPARE(wellsFor(QStringLiteral("\"WellID\" IN (1001)")), QStringLiteral("1001"));
        QCOMPARE(wellsFor(QStringLiteral("0")), QString());
        QCOMPARE(wellsFor(QStringLiteral("\"WellID\" IN (1001)")), QStringLiteral("1001"));
        bridge.SetRowFilter({});
        QCOMPARE(bridge.Query(db, sql).rows.join(QLatin1Char(',')), QStringLiteral("1000,1001,1002"));
        // Rights that cannot be read fail the batch every time, kept or not.
        bridge.SetRowFilter([](const QString&, const QString&) -> QString {
            throw TsqlError(QStringLiteral("the user's well rights could not be read"));
        });
        for (int i = 0; i < 2; ++i) {
            const TsqlBridge::Result r = bridge.Query(db, sql);
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains(QLatin1String("well rights")), qPrintable(r.error));
        }
        bridge.SetRowFilter({});
        // A batch refused is refused again, never answered from an earlier one.
        for (int i = 0; i < 2; ++i) {
            const TsqlBridge::Result r = bridge.Query(db, QStringLiteral("select WellID from Well for xml path"));
            QVERIFY(!r.ok);
            QVERIFY(r.rows.isEmpty());
        }
    }

private:
    QTemporaryDir m_dir;
    TsqlBridge m_bridge;
    QList<CorpusEntry> m_entries;
};

QMX_TEST_MAIN_CORE(TestTsqlCorpus)
#include "tst_tsqlcorpus.moc"
