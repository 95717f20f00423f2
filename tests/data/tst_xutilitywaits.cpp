#include "data/xutility.h"
#include "qmxtest.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>

namespace {
// CPU time this thread has used, in milliseconds.
double ThreadCpuMs()
{
    timespec t = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}
} // namespace

class TestXUtilityWaits : public QObject
{
    Q_OBJECT
private slots:
    void nestedWaitCursors();
    void waitSleepsWhileTimersRun();
    void zeroWaitProcessesNothing();
};

void TestXUtilityWaits::nestedWaitCursors()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    bool outer = XUtility::SetWaitCursor();
    QVERIFY(outer);
    bool inner = XUtility::SetWaitCursor();
    QVERIFY(!inner);
    // The inner operation leaves the cursor to the outer one.
    XUtility::RestoreCursor(&inner);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    XUtility::RestoreCursor(&outer);
    QVERIFY(!outer);
    QVERIFY(!QGuiApplication::overrideCursor());
    // A second restore with the cleared flag pops nothing.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    XUtility::RestoreCursor(&outer);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

// A wait lasts at least what it was asked, lets timers fire meanwhile, and
// sleeps in between: a busy wait would cost about as much CPU as it lasts.
// The bound is generous so that a loaded machine cannot fail it.
void TestXUtilityWaits::waitSleepsWhileTimersRun()
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = ThreadCpuMs();
    const qint64 reported = XUtility::Wait(1000);
    const double cpu = ThreadCpuMs() - cpuBefore;
    const qint64 elapsed = wall.elapsed();
    timer.stop();
    qInfo("a wait of 1000 ms took %lld ms and %.1f ms of CPU", elapsed, cpu);
    QVERIFY2(reported >= 1000, qPrintable(QString::number(reported)));
    QVERIFY(elapsed >= 1000);
    QVERIFY2(ticks >= 3, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
    QVERIFY2(cpu < 250.0, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpu)));
}

void TestXUtilityWaits::zeroWaitProcessesNothing()
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    XUtility::Wait(0);
    QVERIFY(!fired);
    QTRY_VERIFY(fired); // the timer itself works
}

QMX_TEST_MAIN(TestXUtilityWaits)
#include "tst_xutilitywaits.moc"
