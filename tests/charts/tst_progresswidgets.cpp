// The main window's progress widget, status-bar labels and splash window:
// steps that do nothing on an empty bar, Escape swallowed, texts simplified,
// labels that appear with their first text, and the splash's progress strip.
#include "charts/xprogressbar.h"
#include "charts/xsplashscreen.h"
#include "charts/xstatusbarlabels.h"
#include "charts/xtabwidget.h"
#include "qmxtest.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>

class TestProgressWidgets : public QObject
{
    Q_OBJECT
private slots:
    void startsHidden();
    void stepsNeedARange();
    void nestedReport();
    void escapeIsSwallowed();
    void pauseRunsItsTime();
    void stopEndsThePauseAndOnlyStopTakesInput();
    void statusTexts_data();
    void statusTexts();
    void splashStrip_data();
    void splashStrip();
    void tabContainerFillsItself();
};

// The bar is never shown here, so isVisible() would be false for every child. isHidden() tells
// whether the child itself was hidden and would stay so when its parent appears.
void TestProgressWidgets::startsHidden()
{
    XProgressBar bar;
    QCOMPARE(bar.PrimaryLabel()->text(), QStringLiteral("Reading: "));
    QCOMPARE(bar.SecondaryLabel()->text(), QStringLiteral("test"));
    QVERIFY(bar.SecondaryLabel()->isHidden());
    QVERIFY(bar.SecondaryBar()->isHidden());
    QCOMPARE(bar.PrimaryBar()->size(), QSize(200, 14));
    QVERIFY(!bar.PrimaryBar()->isTextVisible());
}

void TestProgressWidgets::stepsNeedARange()
{
    XProgressBar bar;
    // Steps add to the value: 1 and then 2 give 3 within the range 0 to 60.
    bar.SetProgress(0, 60);
    bar.StepProgress(1);
    bar.StepProgress(2);
    QCOMPARE(bar.PrimaryBar()->value(), 3);
    // Hiding also resets the range, so its maximum is 0 and a late step from unfinished work
    // leaves the value at 0.
    bar.hide();
    QCOMPARE(bar.PrimaryBar()->maximum(), 0);
    bar.StepProgress(1);
    QCOMPARE(bar.PrimaryBar()->value(), 0);
    bar.SetSecondaryProgress(0, 0);
    bar.StepSecondaryProgress(1);
    QCOMPARE(bar.SecondaryBar()->value(), 0);
    // The retrievers' side reaches the same bars.
    RetrieverProgress& progress = bar;
    // The same object through its base interface: the new range makes steps count again, and 4 is
    // reached from 0.
    progress.SetRange(0, 10);
    progress.Step(4);
    QCOMPARE(bar.PrimaryBar()->value(), 4);
}

void TestProgressWidgets::nestedReport()
{
    QWidget window;
    // The window owns the bar, so it needs no delete of its own.
    auto* bar = new XProgressBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Hidden again after the window has shown it, so that the block below finds it invisible and
    // sets it up as an outer report would.
    bar->hide();
    // As a retriever reports the chunks of one well.
    RetrieverProgress& progress = *bar;
    if (!progress.IsVisible()) {
        progress.SetText(QStringLiteral("Reading water levels"));
        progress.Show();
        // Hides just the main bar. Its label keeps the text of the outer task, which is checked
        // below together with the inner text.
        progress.ShowMainBar(false);
    }
    progress.ShowSecondary(true);
    progress.SetSecondaryRange(0, 3);
    progress.SetSecondaryText(QStringLiteral("Well 12"));
    progress.StepSecondary(1);
    progress.StepSecondary(1);
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->PrimaryBar()->isVisible());
    QVERIFY(bar->SecondaryBar()->isVisible());
    QCOMPARE(bar->SecondaryBar()->value(), 2);
    QCOMPARE(bar->PrimaryLabel()->text(), QStringLiteral("Reading water levels"));
    QCOMPARE(bar->SecondaryLabel()->text(), QStringLiteral("Well 12"));
    // Saving a picture does not create missing folders, so the output folder is made first.
    QDir().mkpath(qmxtest::TestOutputDir());
    QVERIFY(window.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/progress-nested.png")));
    progress.ShowSecondary(false);
    progress.Hide();
    QVERIFY(!bar->isVisible());
    // isHidden() rather than isVisible(): the inner bar must be hidden itself, not merely out of
    // sight because its parent is, or it would return with the next report.
    QVERIFY(bar->SecondaryBar()->isHidden());
}

void TestProgressWidgets::escapeIsSwallowed()
{
    // A key the widget does not take goes on to its parent; Escape never does.
    struct Parent : QWidget
    {
        QList<int> keys;
        void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
    } parent;
    // The parent lives on the stack and deletes the bar with its other children.
    auto* bar = new XProgressBar(&parent);
    QTest::keyClick(bar, Qt::Key_Escape);
    // The A key is the control: it must reach the parent, which shows that an absent Escape was
    // swallowed and that keys do get through.
    QTest::keyClick(bar, Qt::Key_A);
    QCOMPARE(parent.keys, QList<int>{Qt::Key_A});
}

void TestProgressWidgets::pauseRunsItsTime()
{
    XProgressBar bar;
    bar.show();
    QVERIFY(bar.StopButton()->isHidden());
    bool shown = false;
    // The timer can fire once an event loop runs, which is inside PauseWithStop. So the button's
    // state is taken in the middle of the pause, while before and after it must be hidden.
    QTimer::singleShot(0, &bar, [&] { shown = bar.StopButton()->isVisible(); });
    QElapsedTimer timer;
    timer.start();
    // True means that the time ran out; the next test gets false from a pressed Stop.
    QVERIFY(bar.PauseWithStop(200));
    QVERIFY(timer.elapsed() >= 200);
    QVERIFY(shown);
    QVERIFY(bar.StopButton()->isHidden());
}

// Covers both ways input is treated during a pause: a click on another window is dropped, while a
// click on Stop ends the pause early.
void TestProgressWidgets::stopEndsThePauseAndOnlyStopTakesInput()
{
    XProgressBar bar;
    bar.show();
    QPushButton other(QStringLiteral("Other"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    int otherClicks = 0;
    connect(&other, &QPushButton::clicked, &other, [&] { ++otherClicks; });
    // Queued before the pause because PauseWithStop does not return until it ends. The clicks run
    // inside its event loop, the other window first, since after Stop the block would be over.
    QTimer::singleShot(0, &bar, [&] {
        // Input for the rest of the program waits while the work does.
        QTest::mouseClick(&other, Qt::LeftButton);
        QTest::mouseClick(bar.StopButton(), Qt::LeftButton);
    });
    QElapsedTimer timer;
    timer.start();
    // The long time is a limit that must not be reached: if Stop had no effect, the pause would
    // last a minute and return true.
    QVERIFY(!bar.PauseWithStop(60000));
    QVERIFY(timer.elapsed() < 60000);
    QCOMPARE(otherClicks, 0);
    QVERIFY(bar.StopButton()->isHidden());
    // Afterwards the rest takes input again.
    QTest::mouseClick(&other, Qt::LeftButton);
    // Exactly one click is counted, so the one made during the pause has not been delivered late.
    QCOMPARE(otherClicks, 1);
}

void TestProgressWidgets::statusTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Outer blanks go and inner runs shrink to one blank, so "  -121.5   38.2 " becomes "-121.5
    // 38.2".
    QTest::newRow("blanks") << "  -121.5   38.2 " << "-121.5 38.2";
    QTest::newRow("empty") << "" << "";
}

void TestProgressWidgets::statusTexts()
{
    QWidget window;
    auto* labels = new XStatusBarLabels(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is already visible here, so the label is hidden by its own state until a text is
    // set.
    QVERIFY(labels->ElevationLabel()->isHidden());
    QFETCH(QString, text);
    labels->SetElevationText(text);
    labels->SetLngLatText(text);
    labels->SetUTMText(text);
    // Shown from the first text on, even an empty one.
    for (QLabel* label : {labels->ElevationLabel(), labels->LngLatLabel(), labels->UTMLabel()}) {
        QVERIFY(label->isVisible());
        QTEST(label->text(), "shown");
    }
    // The getter gives back the simplified text, not the one passed in.
    QTEST(labels->GetElevationText(), "shown");
}

void TestProgressWidgets::splashStrip_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("strip");
    QTest::newRow("checking") << "Checking for updates..." << false;
    QTest::newRow("ready") << "System ready" << true;
}

void TestProgressWidgets::splashStrip()
{
    // A plain black picture of height 200 puts the strip's left end at y = 157, and neither the
    // yellow nor the green looked for below can come from the background.
    QPixmap picture(400, 200);
    picture.fill(Qt::black);
    XSplashScreen splash(picture, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    QFETCH(QString, message);
    QSignalSpy changed(&splash, &QSplashScreen::messageChanged);
    splash.SetMessage(message);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), message);
    QCOMPARE(splash.Progress(), 0);
    // grab() renders the splash without showing it on screen.
    const QImage image = splash.grab().toImage();
    // The strip's left end, at (4, h - 43), even with no progress.
    QFETCH(bool, strip);
    // Comparing the colour test with the flag covers both rows: yellow must be there for one
    // message and absent for the other.
    QCOMPARE(image.pixelColor(4, 200 - 43) == QColor(255, 255, 0), strip);
    // The message in dark green somewhere in its rectangle.
    bool green = false;
    // Text edges are blended, so a range of colours is accepted instead of one exact green. The
    // yellow strip cannot pass for text, as its red is 255 and the limit is 30.
    for (int y = 200 - 58; y < 200 && !green; ++y)
        for (int x = 6; x < 390 && !green; ++x)
            green = image.pixelColor(x, y).green() > 60 && image.pixelColor(x, y).red() < 30;
    QVERIFY(green);
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/splash-") + QString::fromLatin1(QTest::currentDataTag())
                       + QStringLiteral(".png")));
}

void TestProgressWidgets::tabContainerFillsItself()
{
    XTabWidget container;
    QVERIFY(container.tabWidget);
    QCOMPARE(container.tabWidget->parentWidget(), &container);
    container.tabWidget->addTab(new QLabel(QStringLiteral("Levels")), QStringLiteral("Chart"));
    container.tabWidget->addTab(new QLabel(QStringLiteral("Rows")), QStringLiteral("Table"));
    container.resize(400, 300);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    // The pages fill the container but for a margin of 3 pixels.
    QCOMPARE(container.tabWidget->geometry(), QRect(3, 3, 394, 294));
    QCOMPARE(container.tabWidget->count(), 2);
    QCOMPARE(container.tabWidget->tabText(1), QStringLiteral("Table"));
}

QMX_TEST_MAIN(TestProgressWidgets)
#include "tst_progresswidgets.moc"
