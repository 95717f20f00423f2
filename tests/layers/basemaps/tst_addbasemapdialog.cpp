// The custom base-map dialog: its form (fields, ranges, steps, defaults,
// tab order), the three checks of OK in their order, and the window
// geometry kept on OK and on Cancel.
#include "qmxtest.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/basemaps/addbasemapdialog.h"
#include "map/ensurewidgetonscreen.h"

#include <QtTest>

// Drives the dialog with simulated key presses and mouse clicks, without exec(), then reads its
// widgets, result and visibility directly. Qt Test runs init and cleanup around each test
// function, and again around each row of a _data function, so every row begins with an empty
// message list and no settings file. Messages raised while a case runs are collected in
// m_messages, where okChecks compares them with the text its row expects.
class TestAddBaseMapDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formAsDesigned();
    void okChecks_data();
    void okChecks();
    void geometryKeptOnOkAndCancel_data();
    void geometryKeptOnOkAndCancel();

private:
    QStringList m_messages;
    // The handler init replaced, held so that cleanup can put it back.
    XMessageSink::Handler m_previous;
};

void TestAddBaseMapDialog::init()
{
    // Without this, a geometry saved by an earlier row could satisfy the geometry test even if the
    // row under way saved nothing.
    QFile::remove(XSettings::FilePath());
    m_messages.clear();
    m_previous = XMessageSink::SetHandler(
        [this](XMessageSink::Kind kind, const QString&, const QString& text) {
            // A failed QCOMPARE returns from the lambda only: the test is marked failed, the text
            // isn't recorded, and the test body runs on.
            QCOMPARE(kind, XMessageSink::Critical);
            m_messages << text;
        });
}

void TestAddBaseMapDialog::cleanup()
{
    // The installed handler captures this, so it must not outlive the test object. Cleanup runs
    // after a failed check too.
    XMessageSink::SetHandler(m_previous);
}

void TestAddBaseMapDialog::formAsDesigned()
{
    AddBaseMapDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AddBaseMapDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Base Map"));
    QVERIFY(dialog.isSizeGripEnabled());
    QCOMPARE(dialog.leName->maxLength(), 512);
    struct Spin
    {
        QSpinBox* box;
        int minimum, maximum, step, value;
    };
    for (const Spin& s : {Spin{dialog.sbMinZoomLevel, 0, 24, 1, 0}, Spin{dialog.sbMaxZoomLevel, 0, 25, 1, 18},
                          Spin{dialog.sbLayer, 500, 2000, 10, 1200}, Spin{dialog.sbOpacity, 0, 100, 10, 100}}) {
        QCOMPARE(s.box->minimum(), s.minimum);
        QCOMPARE(s.box->maximum(), s.maximum);
        QCOMPARE(s.box->singleStep(), s.step);
        QCOMPARE(s.box->value(), s.value);
    }
    QCOMPARE(dialog.sbLayer->toolTip(), QStringLiteral("Shapefiles with smaller layer numbers are displayed on top."));
    QCOMPARE(dialog.pbOK->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.pbCancel->text(), QStringLiteral("&Cancel"));
    const QList<QWidget*> order = {dialog.leName, dialog.leServer, dialog.sbMinZoomLevel, dialog.sbMaxZoomLevel,
                                   dialog.sbLayer, dialog.sbOpacity, dialog.teComments, dialog.pbOK,
                                   dialog.pbCancel};
    // Tab walks the fields in the form's order.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.leName->setFocus();
    // Window activation can take effect later than the call, so the focus is polled for. The cast
    // gives both sides the one type QCOMPARE needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.leName));
    for (int i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus, so the walk depends on each field
        // passing Tab on. A field that kept it would still have the focus, and the message would
        // read "expected <- actual".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == order[i],
                 qPrintable(order[i]->objectName() + QStringLiteral(" <- ")
                            + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString())));
    }
}

void TestAddBaseMapDialog::okChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("minZoom");
    QTest::addColumn<int>("maxZoom");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString url = QStringLiteral("http://127.0.0.1/tiles/{z}/{x}/{y}.png");
    QTest::newRow("all given") << "Streets" << url << 3 << 17 << QString();
    QTest::newRow("no name") << "" << url << 3 << 17 << "Name is not specified.";
    // Breaks all three rules at once (10 is above 9 as well), so the expected text shows which
    // check comes first. The next row does the same for the remaining two.
    QTest::newRow("no name and no server: the name first") << "" << "" << 10 << 9 << "Name is not specified.";
    QTest::newRow("no server") << "Streets" << "" << 10 << 9 << "Server is not specified.";
    QTest::newRow("inverted zoom range") << "Streets" << url << 10 << 9
                                         << "Max. Zoom Level must be greater or equal to the Min. Zoom Level.";
    // Equality is allowed, tried at 24, the highest value the minimum box accepts.
    QTest::newRow("equal zoom levels") << "Streets" << url << 24 << 24 << QString();
    // Only an empty name counts as missing; blanks pass and stay in the field as typed.
    QTest::newRow("a name of blanks") << "   " << url << 0 << 18 << QString();
}

void TestAddBaseMapDialog::okChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, server);
    QFETCH(int, minZoom);
    QFETCH(int, maxZoom);
    QFETCH(QString, message);
    AddBaseMapDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.leName, name);
    QTest::keyClicks(dialog.leServer, server);
    dialog.sbMinZoomLevel->setValue(minZoom);
    dialog.sbMaxZoomLevel->setValue(maxZoom);
    QTest::mouseClick(dialog.pbOK, Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.leName->text(), name);
    } else {
        // Compares the whole list, so a second message after the first failed check would also
        // fail the row.
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(dialog.isVisible()); // stays open for a correction
    }
}

void TestAddBaseMapDialog::geometryKeptOnOkAndCancel_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestAddBaseMapDialog::geometryKeptOnOkAndCancel()
{
    QFETCH(bool, ok);
    const QString key = WidgetSettingsPath(QStringLiteral("AddBaseMapDialog")) + QStringLiteral("geometry");
    {
        AddBaseMapDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(470, 390);
        // OK closes only when its checks pass, so both fields are filled; the zoom defaults 0 and
        // 18 are already in order.
        QTest::keyClicks(dialog.leName, QStringLiteral("Streets"));
        QTest::keyClicks(dialog.leServer, QStringLiteral("http://127.0.0.1/{z}/{x}/{y}.png"));
        QTest::mouseClick(ok ? dialog.pbOK : dialog.pbCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
    QVERIFY(XSettings::Value(key).isValid());
    AddBaseMapDialog again;
    // The second dialog is never shown, so the saved size must already be applied by its
    // constructor.
    QCOMPARE(again.size(), QSize(470, 390));
}

QMX_TEST_MAIN(TestAddBaseMapDialog)
#include "tst_addbasemapdialog.moc"
