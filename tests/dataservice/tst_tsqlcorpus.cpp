// Every SQL text the program sends through the data service, run by the T-SQL
// bridge on a small demo of the service's databases: the rows must be the ones
// the server would answer, in the service's reply conventions.
#include "qmxtest.h"
#include "tsqldemo.h"

#include "tsql/tsqlbridge.h"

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

private:
    QTemporaryDir m_dir;
    TsqlBridge m_bridge;
    QList<CorpusEntry> m_entries;
};

QMX_TEST_MAIN_CORE(TestTsqlCorpus)
#include "tst_tsqlcorpus.moc"
