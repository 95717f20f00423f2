// The maps of a lookup list as its cached entries rebuild them: every key of
// the list once, with the value of its last entry, exactly as inserting the
// entries in list order would give, whatever order the keys come in.
#include "qmxtest.h"

#include "service/dbgetmappedlist.h"

#include <QRandomGenerator>

namespace {
class MapBuilder : public DBGetMappedList
{
public:
    using DBGetMappedList::FillMap;
};

// The map as inserting entry after entry builds it.
QMap<QString, QString> InsertedInOrder(const QStringList& keys, const QStringList& values)
{
    QMap<QString, QString> map;
    for (int i = 0; i < keys.size(); ++i)
        map.insert(keys.at(i), values.at(i));
    return map;
}

QStringList Numbered(int n)
{
    QStringList values;
    for (int i = 0; i < n; ++i)
        values.append(QStringLiteral("v%1").arg(i));
    return values;
}
} // namespace

class TestLookupListMaps : public QObject
{
    Q_OBJECT
private slots:
    void mapsAsInsertedInOrder_data();
    void mapsAsInsertedInOrder();
    void oldEntriesGo();
};

void TestLookupListMaps::mapsAsInsertedInOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("empty") << QStringList();
    QTest::newRow("one") << QStringList{QStringLiteral("7")};
    // Well ids in numeric order are out of order as texts.
    QTest::newRow("numeric ids") << QStringList{"2", "9", "10", "11", "100", "101", "1000", "99999", "100000"};
    QTest::newRow("sorted names") << QStringList{"Alder", "Birch", "Birch", "Cedar", "Oak"};
    QTest::newRow("repeated keys apart") << QStringList{"b", "a", "b", "c", "a", "b"};
    // Keys that agree in their first four units and part later, or end early.
    QTest::newRow("shared prefixes") << QStringList{"abcdz", "abcd", "abc", "abcdy", "abcda", "abcd", "ab", "abce"};
    // A NUL unit sorts after the end of a shorter key and before any other unit.
    QTest::newRow("nul units") << QStringList{QString::fromUtf16(u"a\u0000b", 3), QStringLiteral("a"),
                                              QString::fromUtf16(u"a\u0000", 2), QString::fromUtf16(u"a\u0000a", 3),
                                              QStringLiteral("a")};
    // UTF-16 order: a unit above the surrogates against a supplementary
    // character, and letters outside Latin-1.
    QTest::newRow("beyond ascii") << QStringList{QString::fromUtf16(u"\uffff"), QString::fromUtf16(u"\U0001F600"),
                                                 QString::fromUtf16(u"\u00e9t\u00e9"), QStringLiteral("ete"),
                                                 QString::fromUtf16(u"\u00e9"), QStringLiteral("Zed"), QString()};
    QStringList shuffled;
    QRandomGenerator random(42);
    for (int i = 0; i < 3000; ++i)
        shuffled.append(QString::number(random.bounded(2000))
                        + (random.bounded(3) == 0 ? QStringLiteral(" x") : QString()));
    QTest::newRow("many, repeated and shuffled") << shuffled;
    // Ids of digits alone, with leading zeros, repeats and the longest ids
    // taken as numbers, beside one that is too long for that.
    QStringList digits;
    for (int i = 0; i < 3000; ++i)
        digits.append(QString::number(random.bounded(5000)));
    digits << "007" << "07" << "0" << "" << "999999999999999" << "100000000000000" << "07";
    QTest::newRow("ids of digits") << digits;
    QTest::newRow("ids of digits and one longer")
        << (QStringList(digits) << QStringLiteral("1000000000000000") << QStringLiteral("99"));
}

void TestLookupListMaps::mapsAsInsertedInOrder()
{
    QFETCH(QStringList, keys);
    const QStringList values = Numbered(keys.size());
    QMap<QString, QString> map;
    MapBuilder::FillMap(map, keys, values);
    const QMap<QString, QString> expected = InsertedInOrder(keys, values);
    QCOMPARE(map.keys(), expected.keys());
    QCOMPARE(map.values(), expected.values());
    QVERIFY(map == expected);
}

void TestLookupListMaps::oldEntriesGo()
{
    QMap<QString, QString> map{{QStringLiteral("old"), QStringLiteral("gone")}};
    MapBuilder::FillMap(map, {QStringLiteral("10"), QStringLiteral("9")}, {QStringLiteral("a"), QStringLiteral("b")});
    const QMap<QString, QString> expected{{QStringLiteral("10"), QStringLiteral("a")},
                                          {QStringLiteral("9"), QStringLiteral("b")}};
    QCOMPARE(map, expected);
}

QMX_TEST_MAIN_CORE(TestLookupListMaps)
#include "tst_lookuplistmaps.moc"
