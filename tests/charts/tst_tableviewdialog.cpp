// The chart data table dialog: its form and table set-up, and the geometry
// and header state it keeps per chart kind.
#include "charts/tableviewdialog.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "qmxtest.h"

#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>

namespace {
// Nothing is put between path and key, so the path must bring its own trailing separator.
// RemoveGroup() relies on the same shape when it chops one character to get the bare group name.
QString Key(const QString& name, const QString& key)
{
    return WidgetSettingsPath(QStringLiteral("Dialogs/TableViewDialog/") + name) + key;
}

// The parent owns the model, so passing the dialog ties the model's life to it. Four columns give
// logical sections 0 to 3, and the tests move section 3 to the front.
QStandardItemModel* FourColumns(QObject* parent)
{
    auto* model = new QStandardItemModel(2, 4, parent);
    model->setHorizontalHeaderLabels({"Date", "Result", "Unit", "Qualifier"});
    return model;
}

void RemoveGroup(const QString& name)
{
    // QSettings::remove() on a group name drops every key below it. The object is local, so
    // pending changes are written out when it is destroyed on return.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.remove(WidgetSettingsPath(QStringLiteral("Dialogs/TableViewDialog/") + name).chopped(1));
}
} // namespace

// Each test that checks stored state uses a chart kind of its own and clears that group first, so
// values from another test or an earlier run cannot decide the result.
class TestTableViewDialog : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void firstOpenThenSixKeys();
    void incompleteGeometryIgnored();
    void otherHeaderVersionIgnoredThenOverwritten();
    void headerStateRestored();
    void closingSaves_data();
    void closingSaves();
};

void TestTableViewDialog::form()
{
    TableViewDialog dialog(nullptr, QStringLiteral("ctGWQ"));
    QCOMPARE(dialog.objectName(), QStringLiteral("TableViewDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.label->text(), QStringLiteral("label"));
    QCOMPARE(dialog.buttonOk->text(), QStringLiteral("&Close"));
    QVERIFY(dialog.buttonOk->isDefault());
    QCOMPARE(dialog.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(dialog.SettingsGroup(), QStringLiteral("Dialogs/TableViewDialog/ctGWQ"));
    XTableView* view = dialog.tableView;
    QVERIFY(view->alternatingRowColors());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view->verticalHeader()->isHidden());
    QVERIFY(view->horizontalHeader()->stretchLastSection());
    QVERIFY(view->horizontalHeader()->sectionsMovable());
    QVERIFY(view->isSortingEnabled());
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // The dialog starts without a model. The header tests therefore call SetModel() before
    // RestoreHeaderState(), because a header without a model has no sections to arrange.
    QVERIFY(!view->model());
}

void TestTableViewDialog::firstOpenThenSixKeys()
{
    RemoveGroup("first");
    TableViewDialog dialog(nullptr, QStringLiteral("first"));
    // With the group just removed, this is the default size. Leftover geometry from an earlier run
    // would show here instead.
    QCOMPARE(dialog.size(), QSize(670, 386));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/tableviewdialog.png"));
    QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // The key doubles as the failure message, so a failed run names the entry that was not
    // written.
    for (const char* key : {"x", "y", "width", "height", "HeaderStateVersion", "DataTableHorizontalHeaderState"})
        QVERIFY2(XSettings::Value(Key("first", key)).isValid(), key);
    QCOMPARE(XSettings::Value(Key("first", "HeaderStateVersion")).toInt(), 4);
    QCOMPARE(XSettings::Value(Key("first", "width")).toInt(), 670);
}

void TestTableViewDialog::incompleteGeometryIgnored()
{
    // Three of the four geometry keys are stored first. The lone height of 200 must not be
    // applied, so the size stays 670 by 386.
    RemoveGroup("partial");
    XSettings::SetValue(Key("partial", "x"), 40);
    XSettings::SetValue(Key("partial", "y"), 50);
    XSettings::SetValue(Key("partial", "height"), 200);
    TableViewDialog dialog(nullptr, QStringLiteral("partial"));
    QCOMPARE(dialog.size(), QSize(670, 386));
    // The fourth key completes the set. A second dialog is needed to see it, as the size is
    // checked straight after construction, without a show.
    XSettings::SetValue(Key("partial", "width"), 300);
    TableViewDialog complete(nullptr, QStringLiteral("partial"));
    QCOMPARE(complete.size(), QSize(300, 200));
}

void TestTableViewDialog::otherHeaderVersionIgnoredThenOverwritten()
{
    RemoveGroup("old");
    QByteArray moved;
    {
        // This dialog only produces a genuine header state with section 3 in front. Both models
        // have the same four columns, so the version number is the one reason left for the state
        // to be refused.
        TableViewDialog dialog(nullptr, QStringLiteral("scratch"));
        dialog.SetModel(FourColumns(&dialog));
        dialog.tableView->horizontalHeader()->moveSection(3, 0);
        moved = dialog.tableView->horizontalHeader()->saveState();
    }
    XSettings::SetValue(Key("old", "HeaderStateVersion"), 3);
    XSettings::SetValue(Key("old", "DataTableHorizontalHeaderState"), moved);
    TableViewDialog dialog(nullptr, QStringLiteral("old"));
    dialog.SetModel(FourColumns(&dialog));
    dialog.RestoreHeaderState();
    // Had the stored bytes been applied, logical section 3 would be first, as in
    // headerStateRestored().
    QCOMPARE(dialog.tableView->horizontalHeader()->logicalIndex(0), 0);
    dialog.close();
    QCOMPARE(XSettings::Value(Key("old", "HeaderStateVersion")).toInt(), 4);
    QVERIFY(XSettings::Value(Key("old", "DataTableHorizontalHeaderState")).toByteArray() != moved);
}

void TestTableViewDialog::headerStateRestored()
{
    RemoveGroup("kept");
    {
        TableViewDialog dialog(nullptr, QStringLiteral("kept"));
        dialog.SetModel(FourColumns(&dialog));
        // The visual order becomes 3, 0, 1, 2. resizeSection() takes a logical index, so the next
        // line widens the section now third from the left, not the last one, which stretches to
        // fill the view.
        dialog.tableView->horizontalHeader()->moveSection(3, 0);
        dialog.tableView->horizontalHeader()->resizeSection(1, 177);
        dialog.accept();
    }
    TableViewDialog dialog(nullptr, QStringLiteral("kept"));
    dialog.SetModel(FourColumns(&dialog));
    dialog.RestoreHeaderState();
    QCOMPARE(dialog.tableView->horizontalHeader()->logicalIndex(0), 3);
    QCOMPARE(dialog.tableView->horizontalHeader()->sectionSize(1), 177);
}

void TestTableViewDialog::closingSaves_data()
{
    // The number selects the branch in closingSaves(): 0 clicks the button, 1 sends Escape, and
    // any other value calls close().
    QTest::addColumn<int>("how");
    QTest::newRow("close button") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("window close box") << 2;
}

void TestTableViewDialog::closingSaves()
{
    QFETCH(int, how);
    RemoveGroup("closing");
    TableViewDialog dialog(nullptr, QStringLiteral("closing"));
    // A size unlike the default 670 by 386 shows that the saved numbers come from this window.
    dialog.resize(610, 333);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (how == 0)
        QTest::mouseClick(dialog.buttonOk, Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);
    QCOMPARE(XSettings::Value(Key("closing", "width")).toInt(), 610);
    QCOMPARE(XSettings::Value(Key("closing", "height")).toInt(), 333);
}

QMX_TEST_MAIN(TestTableViewDialog)
#include "tst_tableviewdialog.moc"
