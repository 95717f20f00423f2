#include "data/xutility.h"
#include "qmxtest.h"

#include <QApplication>
#include <QCursor>

class TestXUtilityWaits : public QObject
{
    Q_OBJECT
private slots:
    void nestedWaitCursors();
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

QMX_TEST_MAIN(TestXUtilityWaits)
#include "tst_xutilitywaits.moc"
