// The Piper viewer base: its form, and the colour of the k-th of n sites.
#include "charts/xpiperviewerdialog.h"
#include "data/xutility.h"
#include "qmxtest.h"

class TestXPiperViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void rampColours_data();
    void rampColours();
    void randomColours();
    void standardColours_data();
    void standardColours();
};

void TestXPiperViewerDialog::form()
{
    XPiperViewerDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("XPiperViewerDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Piper Diagram Viewer"));
    QCOMPARE(dialog.size(), QSize(937, 636));
    QCOMPARE(dialog.pbExport->text(), QStringLiteral("&Export Data"));
    QCOMPARE(dialog.pbExport->toolTip(), QStringLiteral("Export data to Excel"));
    QVERIFY(dialog.buttonOk->isDefault());
    QVERIFY(!dialog.pbPrint->autoDefault());
    QVERIFY(!dialog.RemoveSite(QStringLiteral("1"), true));
    QVERIFY(!dialog.RemoveSites({QStringLiteral("1")}, false));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xpiperviewerdialog.png")));
    QSignalSpy closed(&dialog, &QDialog::accepted);
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

void TestXPiperViewerDialog::rampColours_data()
{
    QTest::addColumn<int>("ramp");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("colour");
    // Ramp 20 runs light grey to black; ramp 21 back. k / n of four sites.
    QTest::newRow("red-blue 0 of 4") << 57 << 0 << 4 << "#ff0000";
    QTest::newRow("red-blue 1 of 4") << 57 << 1 << 4 << QColor(191, 0, 63).name();
    QTest::newRow("red-blue 3 of 4") << 57 << 3 << 4 << QColor(63, 0, 191).name();
    // Three stops and two sites: 0.5 ends the first part.
    QTest::newRow("three stops, 1 of 2") << 2 << 1 << 2 << "#ff0000";
}

void TestXPiperViewerDialog::rampColours()
{
    QFETCH(int, ramp);
    QFETCH(int, k);
    QFETCH(int, n);
    QFETCH(QString, colour);
    XPiperViewerDialog dialog;
    dialog.cbSymbolColor->addItem(QStringLiteral("Random"));
    for (int r = 0; r < 58; ++r)
        dialog.cbSymbolColor->addItem(QString::number(r));
    dialog.cbSymbolColor->setCurrentIndex(ramp + 1);
    QCOMPARE(dialog.ColorFromRamp(k, n).name(), colour);
}

void TestXPiperViewerDialog::randomColours()
{
    XPiperViewerDialog dialog;
    dialog.cbSymbolColor->addItem(QStringLiteral("Random"));
    dialog.cbSymbolColor->addItem(QStringLiteral("0"));
    dialog.cbSymbolColor->setCurrentIndex(0);
    int next = 0;
    dialog.randomNumber = [&next] { return next++; };
    // 0 gives the fallback blue, 1-15 standard colours, then around again.
    QCOMPARE(dialog.ColorFromRamp(0, 5), QColor(Qt::blue));
    QCOMPARE(dialog.ColorFromRamp(0, 5), QColor(Qt::black));
    QCOMPARE(dialog.ColorFromRamp(0, 5), QColor(Qt::red));
    next = 16;
    QCOMPARE(dialog.ColorFromRamp(0, 5), QColor(Qt::blue));
    // No sites: random whatever the ramp.
    dialog.cbSymbolColor->setCurrentIndex(1);
    next = 2;
    QCOMPARE(dialog.ColorFromRamp(0, 0), QColor(Qt::red));
}

void TestXPiperViewerDialog::standardColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("0 fallback") << 0 << QColor(1, 2, 3);
    QTest::newRow("1 black") << 1 << QColor(Qt::black);
    QTest::newRow("6 blue") << 6 << QColor(Qt::blue);
    QTest::newRow("16 light gray") << 16 << QColor(Qt::lightGray);
    QTest::newRow("17 fallback") << 17 << QColor(1, 2, 3);
    QTest::newRow("-1 fallback") << -1 << QColor(1, 2, 3);
}

void TestXPiperViewerDialog::standardColours()
{
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QCOMPARE(XUtility::GetStandardColor(index, QColor(1, 2, 3)), colour);
}

QMX_TEST_MAIN(TestXPiperViewerDialog)
#include "tst_xpiperviewerdialog.moc"
