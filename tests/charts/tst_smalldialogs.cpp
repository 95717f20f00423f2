// The message dialog with its "do not show again" box and the range dialog:
// their forms, the range fields and log-scale box, the default range, and
// what OK takes and refuses. Screenshots go to test-output/.
#include "charts/xmeessagedialog.h"
#include "charts/xrangedialog.h"
#include "qmxtest.h"

#include <QDir>
#include <QTimer>

namespace {
// Runs the dialog modally and has act answer it once it shows.
int Run(QDialog& dialog, const std::function<void()>& act)
{
    // The zero timer is queued before exec() and fires once exec() runs its event loop, so act can
    // click in a dialog that is already modal. Capturing by reference works because exec() keeps
    // this frame alive until the dialog closes.
    QTimer::singleShot(0, [&] {
        // If the window never gets exposed, reject() ends exec() instead of leaving the test stuck
        // in the modal loop.
        if (QTest::qWaitForWindowExposed(&dialog))
            act();
        else
            dialog.reject();
    });
    return dialog.exec();
}

void Save(QWidget& widget, const QString& name)
{
    // grab() renders the widget itself, so the picture has no window frame and nothing that
    // overlaps it on screen.
    widget.grab().save(QDir(qmxtest::TestOutputDir()).filePath(name + QStringLiteral(".png")));
}
} // namespace

// Qt Test runs the private slots in the order declared here and feeds each row of a _data slot to
// the slot with the same name without the suffix. Each slot builds its own dialog, so no field
// text or range carries over from one to the next.
class TestSmallDialogs : public QObject
{
    Q_OBJECT
private slots:
    void messageForm();
    void messageTickedStopsFurtherMessages();
    void rangeForm();
    void rangeSetup_data();
    void rangeSetup();
    void rangeDefault();
    void rangeAccept_data();
    void rangeAccept();
    void rangeCancelKeepsValues();
};

void TestSmallDialogs::messageForm()
{
    // These are the values before a caller has set anything, so the label still shows its
    // placeholder text.
    XMeessageDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Message"));
    QCOMPARE(dialog.message->text(), QStringLiteral("textLabel1"));
    QCOMPARE(dialog.cbDoNotShowAgain->text(), QStringLiteral("Do not show this message again."));
    QVERIFY(!dialog.cbDoNotShowAgain->isChecked());
    QCOMPARE(dialog.buttonOk->text(), QStringLiteral("&OK"));
    QVERIFY(dialog.buttonOk->isDefault());
    QVERIFY(dialog.isModal());
    QVERIFY(!dialog.isSizeGripEnabled());
    QCOMPARE(dialog.size(), QSize(376, 215));
    QCOMPARE(dialog.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(dialog.message->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    dialog.message->setText(QStringLiteral("You may not access the well (ID = 5)."));
    // Retranslating must leave the message alone: if languageChange() put the placeholder back, a
    // text set by the caller would be lost.
    dialog.languageChange();
    QCOMPARE(dialog.message->text(), QStringLiteral("You may not access the well (ID = 5)."));
}

void TestSmallDialogs::messageTickedStopsFurtherMessages()
{
    // A caller's loop over three messages: ticking the box on the first
    // leaves the other two unshown.
    int shown = 0;
    // In the first pass the box gets ticked, so showMessages turns false and the loop condition
    // fails at i = 1. That leaves shown at 1 instead of 3.
    bool showMessages = true;
    for (int i = 0; i < 3 && showMessages; ++i) {
        XMeessageDialog dialog;
        dialog.message->setText(QStringLiteral("Message %1").arg(i));
        const int result = Run(dialog, [&] {
            ++shown;
            // The picture is taken before the clicks, so it shows the box unticked.
            if (shown == 1)
                Save(dialog, QStringLiteral("xmeessagedialog"));
            QTest::mouseClick(dialog.cbDoNotShowAgain, Qt::LeftButton);
            QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // exec() has returned, but the dialog lives until the end of the loop body, so its box can
        // still be read.
        showMessages = !dialog.cbDoNotShowAgain->isChecked();
    }
    QCOMPARE(shown, 1);
}

void TestSmallDialogs::rangeForm()
{
    XRangeDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Range"));
    QCOMPARE(dialog.size(), QSize(416, 201));
    QCOMPARE(dialog.useLogScale->text(), QStringLiteral("Use Logarithmic Scale Between Min and Max Values"));
    QCOMPARE(dialog.pb_Default->text(), QStringLiteral("&Default"));
    // Alt+D belongs to the D that the & marks in the button text, so a new text with another
    // marked letter needs a new shortcut here.
    QCOMPARE(dialog.pb_Default->shortcut(), QKeySequence(QStringLiteral("Alt+D")));
    QVERIFY(dialog.buttonOk->isDefault());
    QVERIFY(dialog.buttonOk->autoDefault());
    QVERIFY(dialog.buttonCancel->autoDefault());
    QCOMPARE(dialog.buttonCancel->text(), QStringLiteral("&Cancel"));
}

void TestSmallDialogs::rangeSetup_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<bool>("logOffered");
    // The texts carry six significant digits, so 1234567 appears as 1.23457e+06 and the field
    // holds less than the double did. With both ends above zero the log scale is offered.
    QTest::newRow("positive range") << 1.5 << 1234567.0 << "1.5" << "1.23457e+06" << true;
    // Zero has no logarithm, so a minimum of 0 is enough to withdraw the box even though the
    // maximum is positive.
    QTest::newRow("min 0") << 0.0 << 10.0 << "0" << "10" << false;
    // setup() takes a minimum above the maximum without complaint; the order is checked when OK is
    // pressed, as rangeAccept() shows.
    QTest::newRow("negative max") << 2.0 << -3.0 << "2" << "-3" << false;
}

void TestSmallDialogs::rangeSetup()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, minText);
    QFETCH(QString, maxText);
    QFETCH(bool, logOffered);
    XRangeDialog dialog;
    dialog.Min = min;
    dialog.Max = max;
    // Min and Max are plain members that setup() copies into the fields, so they have to be
    // assigned first.
    dialog.setup();
    QCOMPARE(dialog.leMin->text(), minText);
    QCOMPARE(dialog.leMax->text(), maxText);
    QCOMPARE(dialog.useLogScale->isEnabled(), logOffered);
    // Only the text that changed counts: a maximum of 3 offers the box
    // again while the minimum is still 0.
    dialog.leMax->clear();
    QTest::keyClicks(dialog.leMax, QStringLiteral("3"));
    QVERIFY(dialog.useLogScale->isEnabled());
    // The field now reads "3x", which is no number, so the box is withdrawn again.
    QTest::keyClicks(dialog.leMax, QStringLiteral("x"));
    QVERIFY(!dialog.useLogScale->isEnabled());
}

void TestSmallDialogs::rangeDefault()
{
    XRangeDialog dialog;
    dialog.Min = 0;
    dialog.Max = 5;
    dialog.DefaultMin = 1;
    dialog.DefaultMax = 100;
    dialog.setup();
    // The box starts disabled because Min is 0. Finding it enabled at the end therefore shows that
    // Default also refreshed the box, not just the two texts.
    QVERIFY(!dialog.useLogScale->isEnabled());
    const int result = Run(dialog, [&] {
        // Default fills the fields with 1 and 100, and the following OK carries them into Min and
        // Max.
        QTest::mouseClick(dialog.pb_Default, Qt::LeftButton);
        Save(dialog, QStringLiteral("xrangedialog"));
        QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.leMin->text(), QStringLiteral("1"));
    QCOMPARE(dialog.leMax->text(), QStringLiteral("100"));
    QVERIFY(dialog.useLogScale->isEnabled());
    QCOMPARE(dialog.Min, 1.0);
    QCOMPARE(dialog.Max, 100.0);
}

void TestSmallDialogs::rangeAccept_data()
{
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("warning"); // empty: accepted
    QTest::newRow("ordered") << "2" << "5" << "";
    // Equal ends are a valid range; the check is <=, not <.
    QTest::newRow("equal") << "2" << "2" << "";
    QTest::newRow("reversed") << "5" << "2" << "Min must be <= Max.\n\n";
    QTest::newRow("min not a number") << "abc" << "2" << "Min must be a number.\n\n";
    QTest::newRow("max empty") << "1" << "" << "Max must be a number.\n\n";
    // Blanks around a number are tolerated, so " -1e3 " is taken as -1000.
    QTest::newRow("blanks around numbers") << " -1e3 " << " 7" << "";
}

void TestSmallDialogs::rangeAccept()
{
    QFETCH(QString, minText);
    QFETCH(QString, maxText);
    QFETCH(QString, warning);
    // Created before the dialog runs, so that a warning raised by the OK click is collected here
    // for the checks below.
    qmxtest::MessageCapture messages;
    XRangeDialog dialog;
    // No row uses -11 or -12, so finding them afterwards proves that a refused OK stored nothing.
    dialog.Min = -11;
    dialog.Max = -12;
    dialog.setup();
    bool stayedOpen = false;
    const int result = Run(dialog, [&] {
        dialog.leMin->setText(minText);
        dialog.leMax->setText(maxText);
        QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
        // An accepted dialog is hidden by the time the click returns. A refused one stays visible
        // and has to be rejected here, or exec() would never return.
        stayedOpen = dialog.isVisible();
        if (stayedOpen)
            dialog.reject();
    });
    if (warning.isEmpty()) {
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(!stayedOpen);
        QCOMPARE(dialog.Min, minText.trimmed().toDouble());
        QCOMPARE(dialog.Max, maxText.trimmed().toDouble());
        QVERIFY(messages.Messages().isEmpty());
    } else {
        QVERIFY(stayedOpen);
        // Comparing with a one-element list also checks that a single refused OK gives exactly one
        // message.
        QCOMPARE(messages.Texts(), QStringList{warning});
        QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
        // Nothing was taken.
        QCOMPARE(dialog.Min, -11.0);
        QCOMPARE(dialog.Max, -12.0);
    }
}

void TestSmallDialogs::rangeCancelKeepsValues()
{
    XRangeDialog dialog;
    dialog.Min = 1;
    dialog.Max = 9;
    dialog.setup();
    const int result = Run(dialog, [&] {
        // The 4 reaches the field but not the member: Cancel has to leave Min at 1.
        dialog.leMin->setText(QStringLiteral("4"));
        QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dialog.Min, 1.0);
    QCOMPARE(dialog.Max, 9.0);
}

// The test class is declared in this .cpp file, so its moc output has to be included after it for
// the signal and slot tables to be compiled in.
QMX_TEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
