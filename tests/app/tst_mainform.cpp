#include "app/mainform.h"
#include "qmxtest.h"

#include <QApplication>

class TestMainform : public QObject
{
    Q_OBJECT
private slots:
    void showsTitledWindowAndCloses();
};

void TestMainform::showsTitledWindowAndCloses()
{
    auto* window = new Mainform;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Mainform> guard(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, 60000)); // returns once shown
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillmere Explorer"));
    QVERIFY(window->close());
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
}

QMX_TEST_MAIN(TestMainform)
#include "tst_mainform.moc"
