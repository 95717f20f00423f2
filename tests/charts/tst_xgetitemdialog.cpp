// The item choice dialog: its list, its title and label, and what the caller
// reads after OK and after Cancel.
#include "charts/xgetitemdialog.h"
#include "qmxtest.h"

#include <QTimer>

namespace {
// Runs the dialog modally and has `act` answer it once it shows.
int Run(XGetItemDialog& dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, [&] {
        if (QTest::qWaitForWindowExposed(&dialog))
            act();
        else
            dialog.reject();
    });
    return dialog.exec();
}
} // namespace

class TestXGetItemDialog : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void itemsInOrder();
    void okByMouse();
    void okByReturn();
    void emptyListGivesMinusOne();
    void cancelLeavesChoice();
    void captionsSetByCaller();
};

void TestXGetItemDialog::form()
{
    XGetItemDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Item"));
    QCOMPARE(dialog.label->text(), QStringLiteral("View:"));
    QCOMPARE(dialog.buttonOk->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.buttonCancel->text(), QStringLiteral("&Cancel"));
    QVERIFY(dialog.buttonOk->isDefault());
    QCOMPARE(dialog.comboBox->maximumWidth(), 400);
    QCOMPARE(dialog.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(dialog.size(), QSize(308, 112));
    QCOMPARE(dialog.comboBox->count(), 0);
}

void TestXGetItemDialog::itemsInOrder()
{
    XGetItemDialog dialog;
    dialog.comboBox->addItem(QStringLiteral("left over"));
    dialog.SetItems({"Well Collection #1", "Well Collection #2", "Surface Water #1"});
    QCOMPARE(dialog.comboBox->count(), 3);
    QCOMPARE(dialog.comboBox->itemText(0), QStringLiteral("Well Collection #1"));
    QCOMPARE(dialog.comboBox->itemText(2), QStringLiteral("Surface Water #1"));
    QCOMPARE(dialog.comboBox->currentIndex(), 0);
}

void TestXGetItemDialog::okByMouse()
{
    XGetItemDialog dialog;
    dialog.SetItems({"A", "B", "C"});
    const int result = Run(dialog, [&] {
        QTest::keyClick(dialog.comboBox, Qt::Key_Down);
        QTest::keyClick(dialog.comboBox, Qt::Key_Down);
        QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.comboBox->currentIndex(), 2);
    QCOMPARE(dialog.comboBox->currentText(), QStringLiteral("C"));
}

void TestXGetItemDialog::okByReturn()
{
    XGetItemDialog dialog;
    dialog.SetItems({"A", "B"});
    const int result = Run(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.comboBox->currentIndex(), 0);
}

void TestXGetItemDialog::emptyListGivesMinusOne()
{
    XGetItemDialog dialog;
    dialog.SetItems({"A"});
    dialog.SetItems({});
    QCOMPARE(dialog.comboBox->count(), 0);
    const int result = Run(dialog, [&] { QTest::mouseClick(dialog.buttonOk, Qt::LeftButton); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(dialog.comboBox->currentIndex(), -1);
}

void TestXGetItemDialog::cancelLeavesChoice()
{
    XGetItemDialog dialog;
    dialog.SetItems({"A", "B"});
    const int result = Run(dialog, [&] {
        QTest::keyClick(dialog.comboBox, Qt::Key_Down);
        QTest::mouseClick(dialog.buttonCancel, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(dialog.comboBox->currentIndex(), 1);
    // Escape rejects too.
    QCOMPARE(Run(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), int(QDialog::Rejected));
}

void TestXGetItemDialog::captionsSetByCaller()
{
    XGetItemDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Select Collection"));
    dialog.label->setText(QStringLiteral("Well/Station Collection:"));
    dialog.SetItems({"Well Collection #1", "Surface Water Stations #1"});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Collection"));
    // The longer label still leaves the combo room.
    QVERIFY(dialog.comboBox->width() > 100);
    QVERIFY(dialog.label->geometry().right() < dialog.comboBox->geometry().left());
    QVERIFY(dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xgetitemdialog.png")));
}

QMX_TEST_MAIN(TestXGetItemDialog)
#include "tst_xgetitemdialog.moc"
