/*
 * Checks how ZLithologySymbol reads semicolon-separated definitions and cuts pattern images out of
 * an atlas. LoadDefinitions fills two parallel lists, codes and descriptions, and a map from code
 * to atlas rectangle that can hold more codes than the lists do. GetPatternImage looks a code up
 * in that map and copies its rectangle. The tests set and read the table's members directly, so
 * parsing and image cutting are tested apart, and the last test checks the data that a
 * default-constructed table loads by itself.
 */
#include "app/zlithologysymbol.h"
#include "qmxtest.h"

#include <QImage>

namespace {
// An empty path on failure makes the LoadDefinitions call that receives it fail, so a write error
// does not go unnoticed.
QString WriteTemp(QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.path() + QStringLiteral("/definitions.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        return QString();
    return path;
}

using Rects = QMap<QString, QRect>;
} // namespace
// The alias is needed here because the comma in the QMap type would split the macro's argument.
Q_DECLARE_METATYPE(Rects)

class TestZLithologySymbol : public QObject
{
    Q_OBJECT
private slots:
    void readsDefinitions_data();
    void readsDefinitions();
    void reportsBadFiles_data();
    void reportsBadFiles();
    void patternImages();
    void shippedTable();
};

void TestZLithologySymbol::readsDefinitions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<Rects>("rects"); // a subset of the expected map

    // Codes are turned to upper case, and without a sixth part the code serves as its own
    // description.
    QTest::newRow("code and four numbers") << QByteArray("gw;10;20;30;40\n") << QStringList{"GW"}
                                           << QStringList{"GW"} << Rects{{"GW", QRect(10, 20, 30, 40)}};
    QTest::newRow("description as written") << QByteArray("sm;0;0;100;100;Silty sand\n") << QStringList{"SM"}
                                            << QStringList{"Silty sand"} << Rects{{"SM", QRect(0, 0, 100, 100)}};
    // Tabs, runs of blanks inside the description and the carriage return of a Windows line end
    // all have to go.
    QTest::newRow("white space simplified")
        << QByteArray("  CL ;\t1;  2;3 ;4 ; Lean   clay  \r\n") << QStringList{"CL"} << QStringList{"Lean clay"}
        << Rects{{"CL", QRect(1, 2, 3, 4)}};
    // A combined code gets a rectangle for drawing but stays out of both lists.
    QTest::newRow("hyphen mapped, not listed")
        << QByteArray("GW-GM;5;6;7;8;Gravel with silt\nG;0;0;9;9;Gravel\n") << QStringList{"G"}
        << QStringList{"Gravel"} << Rects{{"GW-GM", QRect(5, 6, 7, 8)}, {"G", QRect(0, 0, 9, 9)}};
    // Codes are compared after the change to upper case, so s repeats S. The lists keep the first
    // description, Sand, while the map takes the last rectangle.
    QTest::newRow("repeated code") << QByteArray("S;0;0;1;1;Sand\nC;0;0;2;2;Clay\ns;9;9;3;3;Other sand\n")
                                   << QStringList{"S", "C"} << QStringList{"Sand", "Clay"}
                                   << Rects{{"S", QRect(9, 9, 3, 3)}};
    // Fewer than five parts cannot give a rectangle, so the code is mapped to the fallback (2, 2,
    // 15, 15) and not listed.
    QTest::newRow("short line") << QByteArray("PT;1;2;3\n") << QStringList() << QStringList()
                                << Rects{{"PT", QRect(2, 2, 15, 15)}};
    QTest::newRow("code alone") << QByteArray("fill\n") << QStringList() << QStringList()
                                << Rects{{"FILL", QRect(2, 2, 15, 15)}};
    // Lines without a code leave no entry and do not stop the reading.
    QTest::newRow("separators only") << QByteArray(";;;;\n ; ;\nM;0;0;4;4\n") << QStringList{"M"}
                                     << QStringList{"M"} << Rects{{"M", QRect(0, 0, 4, 4)}};
    // Lines that start with # or a quotation mark are skipped, the latter also after leading
    // blanks. The final line counts although no line break ends it.
    QTest::newRow("comments and headers")
        << QByteArray("# C;1;1;1;1\n\"Code\";\"X\";\"Y\"\n   \"quoted\";1;1;1;1\n\n\nC;4;4;4;4;Clay")
        << QStringList{"C"} << QStringList{"Clay"} << Rects{{"C", QRect(4, 4, 4, 4)}};
    // Empty parts vanish before the parts are counted, so this line reads as SC, 1, 2, 3, 4,
    // Clayey sand.
    QTest::newRow("empty parts dropped") << QByteArray("SC;;1;;2;3;4;;Clayey sand\n") << QStringList{"SC"}
                                         << QStringList{"Clayey sand"} << Rects{{"SC", QRect(1, 2, 3, 4)}};
}

void TestZLithologySymbol::readsDefinitions()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, descriptions);
    QFETCH(Rects, rects);
    QTemporaryDir dir;
    ZLithologySymbol table;
    // Old entries placed here must be gone after loading, or the comparisons of the lists below
    // fail.
    table.codes << QStringLiteral("OLD");
    table.descriptions << QStringLiteral("old");
    QString error;
    QVERIFY2(table.LoadDefinitions(WriteTemp(dir, content), &error), qPrintable(error));
    QCOMPARE(table.GetCodes(), codes);
    QCOMPARE(table.GetDescriptions(), descriptions);
    for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
        QVERIFY2(table.symbolRects.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(table.symbolRects.value(it.key()), it.value());
    }
}

void TestZLithologySymbol::reportsBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QRect>("gwRect");
    // The bad number reads as 0 and its line is kept; later lines are still read, but the result
    // is false and the error names the line.
    QTest::newRow("not a number") << QByteArray("GW;a;20;30;40;Gravel\nS;0;0;1;1\n") << false
                                  << QStringList{"GW", "S"} << QRect(0, 20, 30, 40);
    // Read by the same rules: short lines, nothing listed, no crash.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0;\xff;GW;\x01", 17) << true << QStringList()
                            << QRect();
}

void TestZLithologySymbol::reportsBadFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QStringList, codes);
    QFETCH(QRect, gwRect);
    QTemporaryDir dir;
    ZLithologySymbol table;
    QString error;
    QCOMPARE(table.LoadDefinitions(WriteTemp(dir, content), &error), ok);
    if (!ok)
        QVERIFY(error.contains(QStringLiteral("line 1")));
    QCOMPARE(table.GetCodes(), codes);
    QCOMPARE(table.symbolRects.value(QStringLiteral("GW")), gwRect);
    // The same table is used again, so in the row that listed GW and S a failed open must also
    // empty the codes.
    QVERIFY(!table.LoadDefinitions(dir.path() + QStringLiteral("/missing.txt"), &error));
    QVERIFY(error.contains(QStringLiteral("missing.txt")));
    QVERIFY(table.GetCodes().isEmpty());
}

void TestZLithologySymbol::patternImages()
{
    ZLithologySymbol table;
    table.atlas = QImage(200, 100, QImage::Format_ARGB32);
    table.atlas.fill(Qt::blue);
    // Each pixel of the right half encodes its own position, so a copied pixel tells where it came
    // from: (3, 4) in SP is (103, 4) in the atlas.
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            table.atlas.setPixel(x, y, qRgb(x, y, 7));
    table.symbolRects = {{"SP", QRect(100, 0, 100, 100)},
                         {"OFF", QRect(500, 500, 10, 10)},
                         {"EDGE", QRect(150, 50, 100, 100)},
                         {"NEG", QRect(10, 10, -5, 4)}};

    const QImage sp = table.GetPatternImage(QStringLiteral("SP"));
    QCOMPARE(sp.size(), QSize(100, 100));
    QCOMPARE(sp.pixel(3, 4), qRgb(103, 4, 7));

    // The rectangle reaches past the 200 by 100 atlas, so only x 150 to 199 and y 50 to 99 remain,
    // giving 50 by 50.
    const QImage edge = table.GetPatternImage(QStringLiteral("EDGE"));
    QCOMPARE(edge.size(), QSize(50, 50));
    QCOMPARE(edge.pixel(0, 0), qRgb(150, 50, 7));

    // Lookup is case-sensitive, so sp misses SP. Unknown codes, rectangles outside the atlas and
    // negative widths all give the same white image.
    for (const char* code : {"sp", "XX", "OFF", "NEG"}) {
        const QImage blank = table.GetPatternImage(QString::fromLatin1(code));
        QCOMPARE(blank.size(), QSize(100, 100));
        QCOMPARE(blank.format(), QImage::Format_ARGB32);
        QCOMPARE(blank.pixel(50, 50), qRgb(255, 255, 255));
    }
}

void TestZLithologySymbol::shippedTable()
{
    const ZLithologySymbol table;
    QVERIFY(!table.atlas.isNull());
    // A code and its description share an index, so the lists must have equal length.
    QCOMPARE(table.codes.size(), table.descriptions.size());
    // The legend builds combined codes from these single letters.
    for (const char* letter : {"G", "S", "M", "C"})
        QVERIFY(table.codes.contains(QString::fromLatin1(letter)));
    QVERIFY(table.symbolRects.contains(QStringLiteral("GW-GM")));
    QVERIFY(!table.codes.contains(QStringLiteral("GW-GM")));
    for (auto it = table.symbolRects.cbegin(); it != table.symbolRects.cend(); ++it) {
        // Lying wholly inside the atlas means that no shipped pattern gets clipped; the size check
        // after it also rules out the 15 by 15 fallback of a short line.
        QVERIFY2(table.atlas.rect().contains(it.value()), qPrintable(it.key()));
        QCOMPARE(it.value().size(), QSize(100, 100));
    }
    // Patterns differ from one another.
    QVERIFY(table.GetPatternImage(QStringLiteral("G")) != table.GetPatternImage(QStringLiteral("S")));
}

QMX_TEST_MAIN_CORE(TestZLithologySymbol)
#include "tst_zlithologysymbol.moc"
