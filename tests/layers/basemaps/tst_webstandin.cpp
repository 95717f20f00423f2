// The web services' stand-in program as scripts/run.sh starts it
// (quillmere-webstandin --listen HOST:PORT, ready once it says it listens),
// answering tiles by numbers and by quadkey with the generated map tiles.
#include "qmxtest.h"

#include "tilestandin.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <cmath>
#include <memory>

// Starts the program once for the whole class and asks it for tiles over HTTP; the answers are
// compared with what TileStandIn draws inside this test process. Requests go through Get, which
// needs the program initTestCase started. tilesLookLikeAMap sends no request: it checks the
// generator itself, which the byte comparison takes as its measure.
class TestWebStandIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void programAnswersTiles_data();
    void programAnswersTiles();
    void unknownTilesAreNotFound_data();
    void unknownTilesAreNotFound();
    void tilesLookLikeAMap();

private:
    QNetworkReply* Get(const QString& path, QByteArray* body);

    std::unique_ptr<qmxtest::ServerProcess> m_program;
    QNetworkAccessManager m_network;
};

void TestWebStandIn::initTestCase()
{
    const QString program = qmxtest::BinaryDir() + QStringLiteral("/quillmere-webstandin");
    QVERIFY2(QFileInfo::exists(program), qPrintable(program));
    // {port} stands in both the argument and the ready text, so no port number is fixed here; Get
    // reads the one in use from Port().
    m_program = std::make_unique<qmxtest::ServerProcess>(
        program, QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:{port}")});
    m_program->SetReadyText(QStringLiteral("listening on 127.0.0.1:{port}"));
    m_program->SetPortTakenText(QStringLiteral("cannot listen on"));
    QVERIFY2(m_program->Start(), qPrintable(m_program->Output()));
}

void TestWebStandIn::cleanupTestCase()
{
    m_program.reset();
}

// The caller owns the reply. After 20 seconds without an end the unfinished reply is returned and
// body is left untouched; an HTTP error such as 404 still counts as finished, so its body is read.
// The path must begin with a slash, as it is joined straight to the port.
QNetworkReply* TestWebStandIn::Get(const QString& path, QByteArray* body)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_program->Port()).arg(path)));
    QNetworkReply* reply = m_network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // isFinished is asked first because the spy sees only signals sent after it was made; waiting
    // for one already sent would run into the timeout.
    if (!reply->isFinished() && !finished.wait(20000))
        return reply;
    *body = reply->readAll();
    return reply;
}

void TestWebStandIn::programAnswersTiles_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("zoom");
    QTest::newRow("Chino Basin z10") << 177 << 409 << 10;
    QTest::newRow("world") << 0 << 0 << 0;
    QTest::newRow("z3") << 3 << 5 << 3;
}

void TestWebStandIn::programAnswersTiles()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, zoom);
    QByteArray byNumbers;
    std::unique_ptr<QNetworkReply> first(Get(QStringLiteral("/tiles/%1/%2/%3.png").arg(zoom).arg(x).arg(y), &byNumbers));
    QCOMPARE(first->error(), QNetworkReply::NoError);
    QCOMPARE(first->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
    QImage image;
    QVERIFY(image.loadFromData(byNumbers, "PNG"));
    QCOMPARE(image.size(), QSize(256, 256));
    // The same bytes every time, and by quadkey too.
    QCOMPARE(byNumbers, TileStandIn::TilePng(x, y, zoom));
    // The quadkey has one digit per zoom level, highest bit first: 1 for the column's bit plus 2
    // for the row's. For x 3 (011), y 5 (101) at zoom 3 that gives 2, 1, 3, so "213". At zoom 0
    // the loop does not run and the path becomes /tiles/q/.png, which must answer too.
    QString key;
    for (int i = zoom; i > 0; --i) {
        const int m = 1 << (i - 1);
        key += QChar('0' + ((x & m) ? 1 : 0) + ((y & m) ? 2 : 0));
    }
    QByteArray byKey;
    std::unique_ptr<QNetworkReply> second(Get(QStringLiteral("/tiles/q/%1.png").arg(key), &byKey));
    QCOMPARE(second->error(), QNetworkReply::NoError);
    QCOMPARE(byKey, byNumbers);
}

void TestWebStandIn::unknownTilesAreNotFound_data()
{
    QTest::addColumn<QString>("path");
    // Zoom 2 has columns 0 to 3, so 4 is the first one outside.
    QTest::newRow("column past the edge") << "/tiles/2/4/0.png";
    QTest::newRow("not a number") << "/tiles/2/a/0.png";
    QTest::newRow("bad quadkey") << "/tiles/q/2a1.png";
    QTest::newRow("no route") << "/elsewhere/1/0/0.png";
}

void TestWebStandIn::unknownTilesAreNotFound()
{
    QFETCH(QString, path);
    QByteArray body;
    std::unique_ptr<QNetworkReply> reply(Get(path, &body));
    // Tells a timeout in Get apart from an answer with the wrong status.
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

void TestWebStandIn::tilesLookLikeAMap()
{
    // The tile's colours follow the land and water of the map at each
    // pixel's centre, with graticule lines and the label over them.
    const int x = 177, y = 409, zoom = 10;
    const QImage image = TileStandIn::TileImage(x, y, zoom);
    int land = 0, lines = 0, matches = 0, checked = 0;
    // Sampling starts at row 20 to stay below the label, which is looked for in rows 4 to 13
    // further down.
    for (int py = 20; py < 256; py += 7) {
        for (int px = 0; px < 256; px += 7) {
            const QColor c = image.pixelColor(px, py);
            if (c == TileStandIn::GraticuleColor()) {
                ++lines;
                continue;
            }
            // Inverse Web Mercator with 1024 = 2^10 tiles per side. Column 177 begins near
            // longitude -117.77 and row 409 near latitude 34.02; the added 0.5 moves from the
            // pixel's edge to its centre.
            const double lon = (x + (px + 0.5) / 256.0) / 1024.0 * 360.0 - 180.0;
            const double b = M_PI - 2.0 * M_PI * (y + (py + 0.5) / 256.0) / 1024.0;
            const double lat = std::atan(std::sinh(b)) * 180.0 / M_PI;
            const bool isLand = TileStandIn::IsLand(lon, lat);
            ++checked;
            if (c == (isLand ? TileStandIn::LandColor() : TileStandIn::WaterColor()))
                ++matches;
            land += isLand ? 1 : 0;
        }
    }
    QCOMPARE(matches, checked);
    // Also keeps the comparison above from passing with nothing checked.
    QVERIFY(land > 0);
    // A larger tile shows both.
    const QImage wide = TileStandIn::TileImage(3, 5, 3);
    int wideLand = 0, wideWater = 0;
    for (int py = 20; py < 256; py += 5)
        for (int px = 0; px < 256; px += 5) {
            const QColor c = wide.pixelColor(px, py);
            wideLand += c == TileStandIn::LandColor() ? 1 : 0;
            wideWater += c == TileStandIn::WaterColor() ? 1 : 0;
        }
    QVERIFY(wideLand > 0);
    QVERIFY(wideWater > 0);
    // Graticule at 0.1 degrees crosses a tile of 0.35 degrees.
    bool lineColumn = false;
    for (int px = 0; px < 256 && !lineColumn; ++px)
        lineColumn = image.pixelColor(px, 200) == TileStandIn::GraticuleColor()
                     && image.pixelColor(px, 240) == TileStandIn::GraticuleColor();
    QVERIFY(lineColumn);
    bool label = false;
    for (int py = 4; py < 14 && !label; ++py)
        for (int px = 4; px < 40 && !label; ++px)
            label = image.pixelColor(px, py) == TileStandIn::LabelColor();
    QVERIFY(label);
    // The neighbouring column must give another picture, so the drawing does depend on the tile's
    // number.
    QVERIFY(TileStandIn::TileImage(x + 1, y, zoom) != image);
}

QMX_TEST_MAIN_CORE(TestWebStandIn)
#include "tst_webstandin.moc"
