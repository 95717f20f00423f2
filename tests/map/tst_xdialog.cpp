// The dialog base: one shared type between QDialog and the program's
// dialogs, adding nothing else.
#include "qmxtest.h"

#include "map/xdialog.h"

#include <QMetaMethod>
#include <QPointer>

namespace {
// Has no Q_OBJECT of its own, so its meta-object is the one of XDialog.
class Subclass : public XDialog
{
public:
    Subclass(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags) {}
};
} // namespace

class TestXDialog : public QObject
{
    Q_OBJECT
private slots:
    void metaObject();
    void parentAndFlagsReachQDialog();
    void deletedThroughTheBase();
};

void TestXDialog::metaObject()
{
    const QMetaObject& meta = XDialog::staticMetaObject;
    QCOMPARE(QString(meta.className()), QString("XDialog"));
    QCOMPARE(meta.superClass(), &QDialog::staticMetaObject);
    // Equal counts show that XDialog declares no signals, slots or properties beyond those of
    // QDialog.
    QCOMPARE(meta.methodCount(), QDialog::staticMetaObject.methodCount());
    QCOMPARE(meta.propertyCount(), QDialog::staticMetaObject.propertyCount());
    Subclass dialog(nullptr, Qt::WindowFlags());
    QVERIFY(qobject_cast<XDialog*>(&dialog));
    QVERIFY(dialog.inherits("XDialog"));
    QWidget plain;
    QVERIFY(!qobject_cast<XDialog*>(&plain));
}

void TestXDialog::parentAndFlagsReachQDialog()
{
    QWidget owner;
    const Qt::WindowFlags flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    Subclass dialog(&owner, flags);
    QCOMPARE(dialog.parentWidget(), &owner);
    // Masked before comparing, because Qt may add window flags of its own.
    QCOMPARE(dialog.windowFlags() & flags, flags);
    // Qt::Tool contains the window bit, so the dialog stays a top-level window although it has a
    // parent.
    QVERIFY(dialog.isWindow());
}

void TestXDialog::deletedThroughTheBase()
{
    QPointer<QDialog> guard;
    {
        QDialog* dialog = new Subclass(nullptr, Qt::Dialog);
        guard = dialog;
        // Deleting through XDialog must run the destructor of Subclass as well. The QPointer turns
        // null when the QObject part is destroyed.
        delete static_cast<XDialog*>(dialog);
    }
    QVERIFY(guard.isNull());
}

QMX_TEST_MAIN(TestXDialog)
#include "tst_xdialog.moc"
