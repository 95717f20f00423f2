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
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Quillmere Explorer"));
    QVERIFY(window->close());
    QTRY_VERIFY(guard.isNull());
}

QMX_TEST_MAIN(TestMainform)
#include "tst_mainform.moc"
