// "Select Analytes" against the local data service: the analytes and their
// groups as the service lists them, a group's members through the SQL bridge
// (also for a GUID holding a quote), typed ids, the group matching, the
// table with and without "Show Selected Analytes Only", and the dialog
// opened from a report dialog's "..." button.
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "reportsfixture.h"

#include "charts/xtablewidget.h"
#include "layers/reports/gwreportdialog.h"
#include "layers/reports/selectanalytesdialog.h"
#include "service/dbanalytegroup.h"
#include "service/dbgetmappedlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace reportstest;

namespace {
constexpr int kDemoUserID = 2;
// The quote would end an SQL string literal early if it were put into a statement unescaped. The
// demo data holds this GUID for "Field parameters", which initTestCase() confirms.
const QString kQuotedGuid = QStringLiteral("7c1e'9a40-quoted-guid");
} // namespace

// The analytes and groups are read from the service once and copied into a new fixture for each
// test. The dialogs under test take their lists from that fixture's state, are driven through
// their widgets, and are mostly never shown.
class TestSelectAnalytesDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void typedIds_data();
    void typedIds();
    void groupMatching_data();
    void groupMatching();
    void choosingGroups();
    void selectedOnly_data();
    void selectedOnly();
    void manualCheckMakesCustom();
    void selectAllAndClear();
    void withoutGroups();
    void openedFromReportDialog_data();
    void openedFromReportDialog();

private:
    QStringList Checked(const SelectAnalytesDialog& dialog) const;
    QString Guid(const QString& group) const;

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<Fixture> m_fixture;
    // Pairs of id and name in the order of the names, which is also the expected order of the
    // table's rows.
    QList<QPair<QString, QString>> m_analytes;
    QList<XSiteCollectionState::AnalyteGroup> m_groups;
};

void TestSelectAnalytesDialog::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUserID);
    m_retrievers = std::make_unique<qmxtest::Retrievers>([](RetrieverContext& context) { context.projectID = 1; });
    // The lists as the application reads them at project start.
    DBGetMappedList analytes;
    analytes.sql = QStringLiteral("SELECT AnalyteID, Name from Analyte order by Name");
    analytes.run(false);
    QCOMPARE(analytes.status, int(DBGetMappedList::Done));
    // The ids and the names are parallel lists: entry i of one belongs to entry i of the other.
    for (int i = 0; i < analytes.ids.size(); ++i)
        m_analytes.append(qMakePair(analytes.ids[i], analytes.names[i]));
    // Guards the later tests, which need many more analytes than the three in "Metals" for a full
    // table to differ from a filtered one.
    QVERIFY(m_analytes.size() > 10);
    DBAnalyteGroup groups;
    groups.run();
    QCOMPARE(groups.status, int(DBAnalyteGroup::Done));
    for (const QString& name : groups.names) {
        // Two steps: the name leads to the GUID, and the GUID is the key to the group's comments,
        // shown later as its description.
        const QString guid = groups.nameToGUID.value(name);
        m_groups.append({name, guid, groups.groups.value(guid).comments});
    }
    // Guid() returns an empty string for an unknown name, so a missing group is caught here and
    // not as a puzzling mismatch later.
    QVERIFY(!Guid(QStringLiteral("Metals")).isEmpty());
    QCOMPARE(Guid(QStringLiteral("Field parameters")), kQuotedGuid);
}

void TestSelectAnalytesDialog::cleanupTestCase()
{
    // In reverse order of creation, as the user holds a pointer to the client and the client needs
    // the server.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestSelectAnalytesDialog::init()
{
    m_fixture = std::make_unique<Fixture>();
    // Copies, so a test may change the fixture's lists, as withoutGroups() does, without touching
    // the next one.
    m_fixture->state.analytes = m_analytes;
    m_fixture->state.analyteGroups = m_groups;
}

void TestSelectAnalytesDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_fixture.reset();
}

// Looks in the lists read at the start, not in the fixture's state, so it still finds a GUID after
// a test has cleared the state's groups.
QString TestSelectAnalytesDialog::Guid(const QString& group) const
{
    for (const auto& g : m_groups)
        if (g.name == group)
            return g.guid;
    return QString();
}

// Column 0 holds the check box and the name, hidden column 1 the id. The ids come in row order,
// that is by name, so callers that compare several of them sort first.
QStringList TestSelectAnalytesDialog::Checked(const SelectAnalytesDialog& dialog) const
{
    QStringList ids;
    for (int r = 0; r < dialog.pTableWidget->rowCount(); ++r)
        if (dialog.pTableWidget->item(r, 0)->checkState() == Qt::Checked)
            ids << dialog.pTableWidget->item(r, 1)->text();
    return ids;
}

void TestSelectAnalytesDialog::typedIds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("commas") << "14,2,12";
    QTest::newRow("blanks") << "14 2  12";
    // The blank in front and the comma at the end must not produce empty ids.
    QTest::newRow("both") << " 14, 2 ,12,";
    QTest::newRow("a line break") << "14\n2\t12";
}

void TestSelectAnalytesDialog::typedIds()
{
    QFETCH(QString, typed);
    SelectAnalytesDialog dialog;
    // The ids and the GUID are the dialog's input and have to be set before initialize(), which
    // fills the table and picks the group from them.
    dialog.analyteIDs = typed;
    // "-1" stands for the custom list, with no group behind it.
    dialog.analyteGroupGUID = QStringLiteral("-1");
    dialog.initialize();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Analytes"));
    QVERIFY(dialog.pTableWidget->isColumnHidden(1));
    QCOMPARE(dialog.pTableWidget->rowCount(), m_analytes.size());
    QStringList checked = Checked(dialog);
    checked.sort();
    // Sorted as text, not as numbers, hence "12", "14", "2".
    QCOMPARE(checked, (QStringList{"12", "14", "2"}));
    QCOMPARE(dialog.cbAnalyteGroup->currentText(), QStringLiteral("Custom"));
    QCOMPARE(dialog.groupDescrption->text(), QStringLiteral("Customized list of analytes."));
    // The table lists the analytes by name, the rows' ids beside them.
    QCOMPARE(dialog.pTableWidget->item(0, 0)->text(), m_analytes.first().second);
    dialog.buttonOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK writes the checked ids back into the same field, joined by commas whatever separators
    // were typed.
    QStringList returned = dialog.analyteIDs.split(QLatin1Char(','));
    returned.sort();
    QCOMPARE(returned, (QStringList{"12", "14", "2"}));
}

void TestSelectAnalytesDialog::groupMatching_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The group is recognised by the set of ids, whatever their order; one too few or one too many
    // in the next rows gives "Custom".
    QTest::newRow("the group's analytes in another order") << "Metals" << "14,2,12" << "Metals";
    QTest::newRow("one analyte less") << "Metals" << "14,2" << "Custom";
    QTest::newRow("one analyte more") << "Metals" << "14,2,12,7" << "Custom";
    // Finding the members 18 and 19 takes a query with the quoted GUID, so this row fails if the
    // quote is mishandled.
    QTest::newRow("a GUID with a quote") << "Field parameters" << "19 18" << "Field parameters";
    QTest::newRow("a group that is gone") << "" << "14,2,12" << "Custom";
}

void TestSelectAnalytesDialog::groupMatching()
{
    QFETCH(QString, group);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The empty group name stands for a GUID that no group has, as when a group was deleted after
    // the report was set up.
    const QString guid = group.isEmpty() ? QStringLiteral("NO-SUCH-GROUP") : Guid(group);
    SelectAnalytesDialog dialog;
    dialog.analyteIDs = typed;
    dialog.analyteGroupGUID = guid;
    dialog.initialize();
    // isHidden() and not isVisible(): the dialog is never shown here, so isVisible() would be
    // false for every widget in it.
    QVERIFY(!dialog.AnalyteGroupBox->isHidden());
    QCOMPARE(dialog.cbAnalyteGroup->itemText(0), QStringLiteral("Custom"));
    // One entry more than there are groups, for "Custom" at index 0.
    QCOMPARE(dialog.cbAnalyteGroup->count(), m_groups.size() + 1);
    QCOMPARE(dialog.cbAnalyteGroup->currentText(), shown);
    // The GUID stays as it came either way.
    QCOMPARE(dialog.analyteGroupGUID, guid);
    if (shown == QLatin1String("Custom"))
        QCOMPARE(dialog.groupDescrption->text(), QStringLiteral("Customized list of analytes."));
    else
        QVERIFY(dialog.groupDescrption->text() != QStringLiteral("Customized list of analytes."));
    QStringList checked = Checked(dialog);
    // Split by the dialog's own function; the checks follow the typed ids even when they do not
    // match the group.
    QStringList expected = SelectAnalytesDialog::SplitIDs(typed);
    checked.sort();
    expected.sort();
    QCOMPARE(checked, expected);
}

void TestSelectAnalytesDialog::choosingGroups()
{
    SelectAnalytesDialog dialog;
    // An analyte outside "Metals": choosing the group has to uncheck it, not just add the group's
    // members.
    dialog.analyteIDs = QStringLiteral("7");
    dialog.analyteGroupGUID = QStringLiteral("-1");
    dialog.initialize();
    dialog.cbAnalyteGroup->setCurrentIndex(dialog.cbAnalyteGroup->findText(QStringLiteral("Metals")));
    // A combo box emits textActivated only when the user picks an entry, not on setCurrentIndex(),
    // so the test emits it itself.
    emit dialog.cbAnalyteGroup->textActivated(QStringLiteral("Metals"));
    QCOMPARE(dialog.analyteGroupGUID, Guid(QStringLiteral("Metals")));
    QStringList checked = Checked(dialog);
    checked.sort();
    QCOMPARE(checked, (QStringList{"12", "14", "2"}));
    QCOMPARE(dialog.groupDescrption->text(), QStringLiteral("Demo group"));
    // "Custom" by hand leaves the checks.
    dialog.cbAnalyteGroup->setCurrentIndex(0);
    emit dialog.cbAnalyteGroup->textActivated(QStringLiteral("Custom"));
    QCOMPARE(dialog.analyteGroupGUID, QStringLiteral("-1"));
    // The three analytes of "Metals" remain checked; only the group and its description change.
    QCOMPARE(Checked(dialog).size(), 3);
    QCOMPARE(dialog.groupDescrption->text(), QStringLiteral("Customized list of analytes."));
}

void TestSelectAnalytesDialog::selectedOnly_data()
{
    QTest::addColumn<bool>("only");
    QTest::addColumn<QString>("returned");
    // With all analytes listed, OK collects the checked rows, and 99999 has no row to be checked
    // in.
    QTest::newRow("all analytes: an unknown id is dropped") << false << "12";
    QTest::newRow("selected only: an unknown id stays") << true << "12,99999";
}

void TestSelectAnalytesDialog::selectedOnly()
{
    QFETCH(bool, only);
    QFETCH(QString, returned);
    SelectAnalytesDialog dialog;
    dialog.analyteIDs = QStringLiteral("12,99999");
    dialog.analyteGroupGUID = QStringLiteral("-1");
    // Set before initialize(), since it decides which rows the table is first filled with.
    dialog.cbShowSelectedAnalytesOnly->setChecked(only);
    dialog.initialize();
    if (only) {
        QCOMPARE(dialog.pTableWidget->rowCount(), 2);
        QCOMPARE(dialog.pTableWidget->item(1, 1)->text(), QStringLiteral("99999"));
        // The id is unknown to the list of analytes, so its row has no name to show.
        QCOMPARE(dialog.pTableWidget->item(1, 0)->text().trimmed(), QString());
        QCOMPARE(Checked(dialog), (QStringList{"12", "99999"}));
        // Unticking the box brings every analyte back, the checked kept.
        dialog.cbShowSelectedAnalytesOnly->click();
        QCOMPARE(dialog.pTableWidget->rowCount(), m_analytes.size());
        QCOMPARE(Checked(dialog), QStringList{"12"});
        dialog.cbShowSelectedAnalytesOnly->click();
        // One row and not two: 99999 lost its row when the full list came back, and the filter now
        // goes by what is still checked.
        QCOMPARE(dialog.pTableWidget->rowCount(), 1);
        dialog.cbShowSelectedAnalytesOnly->setChecked(true);
        // Fills the table with both ids again, so that OK below has the unknown one to return.
        dialog.populateTable({QStringLiteral("12"), QStringLiteral("99999")});
    }
    dialog.buttonOk->click();
    QCOMPARE(dialog.analyteIDs, returned);
}

void TestSelectAnalytesDialog::manualCheckMakesCustom()
{
    // Cleared first, so that the check at the end can only be met by the change made in this test.
    m_fixture->state.documentModified = false;
    SelectAnalytesDialog dialog;
    dialog.analyteIDs = QStringLiteral("2,12,14");
    dialog.analyteGroupGUID = Guid(QStringLiteral("Metals"));
    dialog.initialize();
    QCOMPARE(dialog.cbAnalyteGroup->currentText(), QStringLiteral("Metals"));
    const QString description = dialog.groupDescrption->text();
    // The item reports a change only if its state really changes, so this relies on the first
    // analyte by name not being one of the three in "Metals".
    dialog.pTableWidget->item(0, 0)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.cbAnalyteGroup->currentText(), QStringLiteral("Custom"));
    QCOMPARE(dialog.analyteGroupGUID, QStringLiteral("-1"));
    // Checking by hand switches the group to "Custom" but leaves the old group's description
    // standing, unlike picking "Custom" in the box.
    QCOMPARE(dialog.groupDescrption->text(), description);
    QVERIFY(m_fixture->state.documentModified);
}

void TestSelectAnalytesDialog::selectAllAndClear()
{
    SelectAnalytesDialog dialog;
    dialog.analyteIDs = QStringLiteral("2,12,14");
    const QString metals = Guid(QStringLiteral("Metals"));
    dialog.analyteGroupGUID = metals;
    dialog.initialize();
    const QString description = dialog.groupDescrption->text();
    dialog.pbSelectAll->click();
    QCOMPARE(Checked(dialog).size(), m_analytes.size());
    QCOMPARE(dialog.cbAnalyteGroup->currentText(), QStringLiteral("Custom"));
    // Here the GUID stays that of "Metals" although the box shows "Custom"; a single check by hand
    // sets it to "-1".
    QCOMPARE(dialog.analyteGroupGUID, metals);
    QCOMPARE(dialog.groupDescrption->text(), description);
    dialog.pbClear->click();
    QVERIFY(Checked(dialog).isEmpty());
    QCOMPARE(dialog.analyteGroupGUID, metals);
    dialog.buttonOk->click();
    // With nothing checked, OK returns an empty string.
    QCOMPARE(dialog.analyteIDs, QString());
}

void TestSelectAnalytesDialog::withoutGroups()
{
    m_fixture->state.analyteGroups.clear();
    SelectAnalytesDialog dialog;
    dialog.analyteIDs = QStringLiteral("2");
    // A real GUID, which the dialog can no longer find among its groups and therefore replaces
    // with "-1".
    dialog.analyteGroupGUID = Guid(QStringLiteral("Metals"));
    dialog.initialize();
    QVERIFY(dialog.AnalyteGroupBox->isHidden());
    QCOMPARE(dialog.analyteGroupGUID, QStringLiteral("-1"));
    QCOMPARE(Checked(dialog), QStringList{"2"});
    dialog.pTableWidget->item(0, 0)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.analyteGroupGUID, QStringLiteral("-1"));
}

void TestSelectAnalytesDialog::openedFromReportDialog_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestSelectAnalytesDialog::openedFromReportDialog()
{
    QFETCH(bool, ok);
    m_fixture->state.offered = {Report("Quality", 1, 0, 0, 0, 0, 1, 0)};
    GWReportDialog dialog;
    dialog.initialize();
    dialog.ReportListWidget->setCurrentRow(0);
    // The stray blanks show the difference between what is passed on and what is kept: the dialog
    // gets "14 2", while Cancel leaves the text exactly as typed.
    dialog.leAnalyteIDs->setText(QStringLiteral("  14   2 "));
    dialog.analyteGroupGUID = QStringLiteral("-1");
    QString seen;
    // Armed before the click on the button, since the handler has to be waiting when the dialog
    // opens.
    qmxtest::WhenShown<SelectAnalytesDialog>([&](SelectAnalytesDialog* select) {
        seen = select->analyteIDs;
        const int metals = select->cbAnalyteGroup->findText(QStringLiteral("Metals"));
        select->cbAnalyteGroup->setCurrentIndex(metals);
        emit select->cbAnalyteGroup->textActivated(QStringLiteral("Metals"));
        // The box starts unticked, so one click turns it on; the report dialog takes that over on
        // OK and not on Cancel.
        select->cbShowSelectedAnalytesOnly->click();
        (ok ? select->buttonOk : select->buttonCancel)->click();
    });
    dialog.pbAnalyteIDs->click();
    QCOMPARE(seen, QStringLiteral("14 2"));
    if (!ok) {
        QCOMPARE(dialog.leAnalyteIDs->text(), QStringLiteral("  14   2 "));
        QCOMPARE(dialog.analyteGroupGUID, QStringLiteral("-1"));
        QVERIFY(!dialog.showSelectedAnalytesOnly);
        return;
    }
    QStringList ids = dialog.leAnalyteIDs->text().split(QLatin1Char(','));
    ids.sort();
    // The 12 was not typed; it comes from choosing "Metals", so the returned list is the dialog's
    // and not the old text.
    QCOMPARE(ids, (QStringList{"12", "14", "2"}));
    QCOMPARE(dialog.analyteGroupGUID, Guid(QStringLiteral("Metals")));
    QVERIFY(dialog.showSelectedAnalytesOnly);
}

QMX_TEST_MAIN(TestSelectAnalytesDialog)
#include "tst_selectanalytesdialog.moc"
