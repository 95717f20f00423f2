// Bringing a restored window back onto the desktop: screen layouts given to
// the function (one screen, screens side by side or stacked, a screen left
// of the primary, a primary at negative x), windows larger than the screen,
// title strips that touch a screen by one pixel or lie above every screen;
// and the desktop's own screens.
#include "map/ensurewidgetonscreen.h"
#include "qmxtest.h"

#include <QScreen>
#include <QStyle>

namespace {
int TitleHeight(QWidget& widget)
{
    return widget.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}
} // namespace

class TestEnsureWidgetOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void desktopScreens();
};

void TestEnsureWidgetOnScreen::placement_data()
{
    QTest::addColumn<QList<QRect>>("screens"); // the first is the primary
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("titleOffset"); // added to the y: times the title height
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    const QRect hd(0, 0, 1920, 1080);
    const QList<QRect> one{hd};
    QTest::newRow("one screen, window far off") << one << QPoint(5000, 5000) << 0 << QSize(800, 600)
                                                << QPoint(560, 240);
    QTest::newRow("one screen, window on it") << one << QPoint(100, 80) << 0 << QSize(800, 600) << QPoint(100, 80);
    QTest::newRow("wider than the screen") << one << QPoint(5000, 5000) << 0 << QSize(2500, 600) << QPoint(0, 240);
    QTest::newRow("taller than the screen") << one << QPoint(-5000, 0) << 0 << QSize(800, 1500) << QPoint(560, 0);
    QTest::newRow("odd sizes round toward zero") << one << QPoint(5000, 5000) << 0 << QSize(801, 601)
                                                 << QPoint(560, 240);
    const QList<QRect> sideBySide{hd, QRect(1920, 0, 1280, 1024)};
    QTest::newRow("side by side: strip one pixel on the secondary")
        << sideBySide << QPoint(3199, 500) << 0 << QSize(800, 600) << QPoint(3199, 500);
    QTest::newRow("side by side: just past the secondary")
        << sideBySide << QPoint(3200, 500) << 0 << QSize(800, 600) << QPoint(560, 240);
    QTest::newRow("side by side: across both") << sideBySide << QPoint(1500, 10) << 0 << QSize(800, 600)
                                               << QPoint(1500, 10);
    const QList<QRect> leftOfPrimary{hd, QRect(-1280, 0, 1280, 1024)};
    QTest::newRow("screen left of the primary: window on it")
        << leftOfPrimary << QPoint(-1000, 100) << 0 << QSize(800, 600) << QPoint(-1000, 100);
    QTest::newRow("screen left of the primary: below both")
        << leftOfPrimary << QPoint(-1000, 1100) << 0 << QSize(800, 600) << QPoint(560, 240);
    QTest::newRow("primary at negative x") << QList<QRect>{QRect(-1920, 0, 1920, 1080)} << QPoint(5000, 5000) << 0
                                           << QSize(800, 600) << QPoint(-1360, 240);
    QTest::newRow("primary with an offset, wider window")
        << QList<QRect>{QRect(-1920, 100, 1920, 1080), hd} << QPoint(-9000, 0) << 0 << QSize(2500, 600)
        << QPoint(-1920, 340);
    // Only the title strip counts: a window whose strip lies just above
    // every screen moves, although most of it shows.
    QTest::newRow("strip just above the top edge") << one << QPoint(100, 0) << -1 << QSize(800, 600)
                                                   << QPoint(560, 240);
    QTest::newRow("stacked screens: window on the lower")
        << QList<QRect>{hd, QRect(0, 1080, 1920, 1080)} << QPoint(100, 1500) << 0 << QSize(800, 600)
        << QPoint(100, 1500);
}

void TestEnsureWidgetOnScreen::placement()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, position);
    QFETCH(int, titleOffset);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QWidget window;
    window.resize(size);
    window.move(position + QPoint(0, titleOffset * TitleHeight(window)));
    EnsureWidgetOnScreen(&window, screens);
    QCOMPARE(window.frameGeometry().topLeft(), expected);
    QCOMPARE(window.size(), size);
}

void TestEnsureWidgetOnScreen::desktopScreens()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    QVERIFY(primary);
    const QRect screen = primary->geometry();
    QWidget window;
    window.resize(200, 100);
    // The strip touches the primary screen's top edge by one pixel: it stays.
    const QPoint touching(screen.left() + 10, screen.top() - TitleHeight(window) + 1);
    window.move(touching);
    EnsureWidgetOnScreen(&window);
    QCOMPARE(window.frameGeometry().topLeft(), touching);
    window.move(screen.right() + 5000, screen.bottom() + 5000);
    EnsureWidgetOnScreen(&window);
    QCOMPARE(window.frameGeometry().topLeft(),
             QPoint(screen.left() + screen.width() / 2 - 100, screen.top() + screen.height() / 2 - 50));
}

QMX_TEST_MAIN(TestEnsureWidgetOnScreen)
#include "tst_ensurewidgetonscreen.moc"
