// The server report dialogs: what Create Report sends for each kind of
// report, the values kept per report (also through a document's stream),
// the alias source of the chosen collection, the hint, the settings file,
// the surface-water twin and a service that does not answer.
#include "qmxtest.h"
#include "reportsfixture.h"

#include "charts/xmeessagedialog.h"
#include "data/xsettings.h"
#include "layers/reports/gwreportdialog.h"
#include "layers/reports/reportsettingfields.h"
#include "layers/reports/swreportdialog.h"
#include "map/ensurewidgetonscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

using namespace reportstest;

namespace {

// Written as the full text here, yet parameterStrings compares by prefix, so a message that goes
// on after these words still matches.
const QString kNoWells = QStringLiteral(
    "Could not find any wells that match the specified criteria. A report will not be created. \n\n");
const QString kReversed =
    QStringLiteral("Reporting Period is incorrect. Start Date must be earlier than End Date.\n\n");

// The caller gets the common base class, so one test body can drive either dialog. Each call
// builds a fresh dialog, which is how the tests below imitate reopening it or restarting the
// program.
std::unique_ptr<XServerReportDialog> MakeDialog(bool groundwater)
{
    if (groundwater)
        return std::make_unique<GWReportDialog>();
    return std::make_unique<SWReportDialog>();
}

// Making the item current is what switches the dialog to that report, with the storing and loading
// this causes. The result is false when the list lacks the name, so the caller can stop with
// QVERIFY instead of going on with the previous report.
bool ChooseReport(XServerReportDialog& dialog, const QString& name)
{
    const QList<QListWidgetItem*> found = dialog.ReportListWidget->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    dialog.ReportListWidget->setCurrentItem(found.first());
    return true;
}

// Selects by visible text, because the order of the entries depends on the tree and on the alias
// source order of the fixture.
void Choose(QComboBox* combo, const QString& text)
{
    const int at = combo->findText(text);
    // findText gives -1 for a missing text. QVERIFY2 then records the failure and leaves this
    // helper only; the calling test runs on with the old choice.
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each data row, so no case
// sees the states, trees or settings left by the one before.
class TestReportDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void parameterStrings_data();
    void parameterStrings();
    void valuesKeptPerReport();
    void valuesSurviveTheDocument();
    void collectionAliasSourceWins();
    void hintNotShownAgainAfterRestart();
    void lastUsedReport_data();
    void lastUsedReport();
    void surfaceWaterTwin();
    void serviceWithoutAnswer();
    void settingsWrittenOnClose();
    void screenshots();

private:
    // Held by pointer so that the states are installed in init and the previous ones put back in
    // cleanup, not once for the whole test object.
    std::unique_ptr<Fixture> m_fixture;
};

void TestReportDialogs::init()
{
    // The last report, the window geometry and the hint choice are kept in this file. Without
    // removing it, one test would decide which report is current or whether the hint appears in
    // the next.
    QFile::remove(XSettings::FilePath());
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    // Type 1 reports are listed by the groundwater dialog and type 2 by the surface-water one, so
    // the six split into four and two. After the type come the flags for wells, stations, dates,
    // alias source, groundwater analytes and surface-water analytes.
    f.state.offered = {Report("Everything", 1, 1, 0, 1, 1, 1, 0), Report("Nothing", 1, 0, 0, 0, 0, 0, 0),
                       Report("Span only", 1, 0, 0, 1, 0, 0, 0), Report("Wells only", 1, 1, 0, 0, 0, 0, 0),
                       Report("Stations everything", 2, 0, 1, 1, 0, 0, 1), Report("Stations nothing", 2, 0, 0, 0, 0, 0, 0)};
    // Well 7 is selected but not shown, so it must be missing from a report whether or not the
    // selected-only box is ticked. Well 102 is the opposite case, shown but not selected.
    new WellCollectionItem(f.wellsFolder, "Monitoring wells", true,
                           {{101, true, true}, {102, true, false}, {105, true, true}, {11, true, true}, {7, false, true}});
    new WellCollectionItem(f.wellsFolder, "Unticked wells", false, {{1, true, true}});
    // The only well collection labelled by alias source 12; the others keep the default 6. That
    // difference lets a test see the alias choice follow the collection.
    new WellCollectionItem(f.wellsFolder, "Example wells", true, {{101, true, false}, {102, true, false}, {105, true, false}},
                           12);
    // Inserted as 11, 105, 7, which is neither numeric nor text order, so the order in the result
    // cannot be mistaken for the order of insertion.
    new WellCollectionItem(f.wellsFolder, "Order wells", true, {{11, true, false}, {105, true, false}, {7, true, false}});
    new WellCollectionItem(f.wellsFolder, "Nothing selected", true, {{5, true, false}});
    // Station 4 is selected but not shown and plays the part of well 7 above.
    new StationCollectionItem(f.stationsFolder, "Creeks", true, {{3, true, true}, {21, true, false}, {4, false, true}});
}

// A handler can still be armed here, as at the end of the hint test, and it refers to local
// variables of a test that has returned. It is therefore disarmed before anything else is torn
// down.
void TestReportDialogs::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_fixture.reset();
}

// Each row gives the choices made in the dialog and then either the two expected strings or a
// message. When a message is set, the names and values columns are not looked at.
void TestReportDialogs::parameterStrings_data()
{
    QTest::addColumn<bool>("groundwater");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("collection");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("analytes");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("message"); // refused with this message when set

    const QDate a(2010, 1, 1), b(2015, 12, 31);
    // The full groundwater list in the order the dialog sends it. A parameter that is not needed
    // drops out of both strings and the rest keep this order.
    const QString seven = QStringLiteral("DatabaseName;WellIDs;WellAliasSourceID;AnalyteIDsGW;StartDate;EndDate;UnitSystemID");
    // Analytes, dates and alias are filled in, but the report asks for none of them. What remains
    // is the database name and the unit system.
    QTest::newRow("groundwater, every flag zero")
        << true << "Nothing" << "Example wells" << false << "Agency id" << "12" << a << b << 1
        << "DatabaseName;UnitSystemID" << "Quillmere;1" << "";
    // The surface-water dialog sends no unit system; the last row of this table shows the same
    // with unit system 2.
    QTest::newRow("surface water, every flag zero")
        << false << "Stations nothing" << "Creeks" << false << "" << "12" << a << b << 1 << "DatabaseName"
        << "Quillmere" << "";
    QTest::newRow("every parameter in its place")
        << true << "Everything" << "Example wells" << false << "State well number" << "12,14" << a << b << 1 << seven
        << "Quillmere;101,102,105;6;12,14;01/01/2010;12/31/2015;1" << "";
    // The alias text is turned into its source id: State well number gives 6, Agency id gives 12,
    // and QM ID, which is not among the sources of the fixture, gives 0.
    QTest::newRow("QM ID sends 0") << true << "Everything" << "Example wells" << false << "QM ID" << "12,14" << a << b
                                   << 2 << seven << "Quillmere;101,102,105;0;12,14;01/01/2010;12/31/2015;2" << "";
    // Outer blanks go and inner runs shrink to one, so " 12  14 " becomes "12 14". Blanks are
    // accepted as separators next to commas.
    QTest::newRow("white space collapsed")
        << true << "Everything" << "Example wells" << false << "Agency id" << " 12  14 " << a << b << 1 << seven
        << "Quillmere;101,102,105;12;12 14;01/01/2010;12/31/2015;1" << "";
    // The name disappears together with the value, leaving six of each. An empty value under a
    // name that stayed would be a different request.
    QTest::newRow("blank analytes send none")
        << true << "Everything" << "Example wells" << false << "Agency id" << "   " << a << b << 1
        << "DatabaseName;WellIDs;WellAliasSourceID;StartDate;EndDate;UnitSystemID"
        << "Quillmere;101,102,105;12;01/01/2010;12/31/2015;1" << "";
    // The semicolon separates the values from each other, so "12;13" would read as two parameters
    // and shift the dates and unit system behind it by one place.
    QTest::newRow("a semicolon among the analytes is refused")
        << true << "Everything" << "Example wells" << false << "Agency id" << "12;13" << a << b << 1 << "" << ""
        << "The Analyte IDs must be whole numbers";
    QTest::newRow("words among the analytes are refused")
        << true << "Everything" << "Example wells" << false << "Agency id" << "12, lead" << a << b << 1 << "" << ""
        << "The Analyte IDs must be whole numbers";
    QTest::newRow("reversed dates") << true << "Everything" << "Example wells" << false << "Agency id" << "12" << b << a
                                    << 1 << "" << "" << kReversed;
    // The order of the dates is checked even for a report that does not send them.
    QTest::newRow("reversed dates of a report without a time span")
        << true << "Nothing" << "Example wells" << false << "Agency id" << "12" << b << a << 1 << "" << "" << kReversed;
    // The message speaks of an earlier start, but a span of a single day is accepted.
    QTest::newRow("equal dates pass")
        << true << "Span only" << "Example wells" << false << "Agency id" << "12" << a << a << 1
        << "DatabaseName;StartDate;EndDate;UnitSystemID" << "Quillmere;01/01/2010;01/01/2010;1" << "";
    // The collection, the selected-only box and the analytes are set on purpose, to prove that
    // their rows add nothing when the report has no need for them.
    QTest::newRow("disabled rows are not sent")
        << true << "Span only" << "Monitoring wells" << true << "Agency id" << "12,14" << a << b << 2
        << "DatabaseName;StartDate;EndDate;UnitSystemID" << "Quillmere;01/01/2010;12/31/2015;2" << "";
    // Ids are compared as text, since the collection is keyed by the id as a string: "105" comes
    // before "11" because 0 sorts before 1 in the second place, and "7" comes last.
    QTest::newRow("ids in the collection's text order")
        << true << "Wells only" << "Order wells" << false << "" << "" << a << b << 1
        << "DatabaseName;WellIDs;UnitSystemID" << "Quillmere;105,11,7;1" << "";
    QTest::newRow("shown wells only") << true << "Wells only" << "Monitoring wells" << false << "" << "" << a << b << 1
                                      << "DatabaseName;WellIDs;UnitSystemID" << "Quillmere;101,102,105,11;1" << "";
    // Compared with the row above, 102 drops out because it is not selected. Well 7 stays out in
    // both because it is not shown.
    QTest::newRow("shown and selected wells")
        << true << "Wells only" << "Monitoring wells" << true << "" << "" << a << b << 1
        << "DatabaseName;WellIDs;UnitSystemID" << "Quillmere;101,105,11;1" << "";
    // Well 5 is shown but not selected, so the box leaves no id at all. The dialog refuses instead
    // of sending an empty well list.
    QTest::newRow("no selected well") << true << "Wells only" << "Nothing selected" << true << "" << "" << a << b << 1
                                      << "" << "" << kNoWells;
    // Text order again puts 21 before 3, and the double blank in "5,  6" shrinks to one.
    QTest::newRow("stations") << false << "Stations everything" << "Creeks" << false << "" << "5,  6" << a << b << 1
                              << "DatabaseName;StationIDs;AnalyteIDsSW;StartDate;EndDate"
                              << "Quillmere;21,3;5, 6;01/01/2010;12/31/2015" << "";
    // Only station 3 is both shown and selected, and the blank analyte field takes AnalyteIDsSW
    // out of the names.
    QTest::newRow("selected stations")
        << false << "Stations everything" << "Creeks" << true << "" << "" << a << b << 2
        << "DatabaseName;StationIDs;StartDate;EndDate" << "Quillmere;3;01/01/2010;12/31/2015" << "";
}

// Fills in the dialog and clicks OK without running it modally, then reads the outcome from its
// result and public strings. The order of the choices matters, because choosing a report or a
// collection changes other controls.
void TestReportDialogs::parameterStrings()
{
    QFETCH(bool, groundwater);
    QFETCH(QString, report);
    QFETCH(QString, collection);
    QFETCH(bool, selectedOnly);
    QFETCH(QString, alias);
    QFETCH(QString, analytes);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, unitSystem);
    QFETCH(QString, names);
    QFETCH(QString, values);
    QFETCH(QString, message);

    m_fixture->state.unitSystem = unitSystem;
    // Created before the dialog, so that a message raised while it is initialized is counted as
    // well.
    qmxtest::MessageCapture messages;
    auto dialog = MakeDialog(groundwater);
    dialog->initialize();
    // Otherwise OK would bring up the hint, a dialog of its own that nobody answers here.
    dialog->showHint = false;
    // Comes before the other fields because switching reports loads the values stored for the new
    // one and would overwrite what was entered.
    QVERIFY(ChooseReport(*dialog, report));
    // Must precede the alias choice: changing the collection sets the alias to the source of that
    // collection.
    Choose(dialog->cbCollection, collection);
    dialog->cbUseSelectedOnly->setChecked(selectedOnly);
    // Rows without an alias leave the combo as it is. That covers the surface-water rows, where it
    // is hidden, and the well reports that do not send it.
    if (!alias.isEmpty())
        Choose(dialog->cbAliasID, alias);
    dialog->leAnalyteIDs->setText(analytes);
    dialog->dateEdit1->setDate(start);
    dialog->dateEdit2->setDate(end);
    QVERIFY(dialog->buttonOk->isEnabled());
    dialog->buttonOk->click();

    if (!message.isEmpty()) {
        // Rejected is also the result of a dialog that has not been closed yet, so this says that
        // OK did not accept the input, not that the dialog went away.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(messages.Messages().size(), 1);
        QVERIFY2(messages.Messages().first().text.startsWith(message), qPrintable(messages.Messages().first().text));
        QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
        return;
    }
    QVERIFY2(messages.Messages().isEmpty(), qPrintable(messages.Texts().join(QLatin1Char('|'))));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->parameterNames, names);
    QCOMPARE(dialog->parameterValues, values);
    // The two strings are parallel lists, the nth value belonging to the nth name. A stray
    // semicolon in a value would show up here as a differing count.
    QCOMPARE(dialog->parameterNames.split(QLatin1Char(';')).size(), dialog->parameterValues.split(QLatin1Char(';')).size());
    QCOMPARE(dialog->reportName, report);
    QCOMPARE(dialog->reportPath, QStringLiteral("/Test/") + report);
}

// Goes from one report to another and back. Leaving a report is what stores its values, so each
// switch both saves the old entries and loads the new ones.
void TestReportDialogs::valuesKeptPerReport()
{
    Fixture& f = *m_fixture;
    auto dialog = MakeDialog(true);
    dialog->initialize();
    QVERIFY(ChooseReport(*dialog, "Everything"));
    Choose(dialog->cbOutputFormat, "MHTML (web archive)");
    Choose(dialog->cbDeliveryMethod, "E-Mail");
    // The recipients field is usable only with delivery by e-mail, so the method has to be chosen
    // first.
    QVERIFY(dialog->leRecipients->isEnabled());
    dialog->leRecipients->setText("a@x.example;b@x.example");
    Choose(dialog->cbCollection, "Order wells");
    // Order wells is labelled by source 6, State well number. Picking source 12 instead makes sure
    // that the value read back is the one chosen by hand and not the one the collection suggests.
    Choose(dialog->cbAliasID, "Agency id");
    dialog->cbUseSelectedOnly->setChecked(true);
    dialog->leAnalyteIDs->setText("7, 9");
    dialog->dateEdit1->setDate(QDate(2001, 2, 3));
    dialog->dateEdit2->setDate(QDate(2004, 5, 6));

    // Another report: the first one's values are stored under its GUID.
    QVERIFY(ChooseReport(*dialog, "Nothing"));
    // The fields object works on the setting passed to it, and true picks the well fields of a
    // setting that both dialogs share.
    ReportSettingFields stored(f.state.settings[QStringLiteral("GUID-Everything")], true);
    QCOMPARE(stored.outputFormat, QStringLiteral("MHTML (web archive)"));
    // Kept as the index in the combo, where 1 is E-Mail, while the output format is kept as its
    // text.
    QCOMPARE(stored.deliveryMethod, 1);
    QCOMPARE(stored.recipients, QStringLiteral("a@x.example;b@x.example"));
    QCOMPARE(stored.collection, QStringLiteral("Order wells"));
    QCOMPARE(stored.aliasSource, QStringLiteral("Agency id"));
    QCOMPARE(stored.selectedOnly, 1);
    QCOMPARE(stored.analyteIDs, QStringLiteral("7, 9"));
    QCOMPARE(stored.startDate, QDate(2001, 2, 3));
    QCOMPARE(stored.endDate, QDate(2004, 5, 6));
    // The station fields are the other dialog's and stay as they were.
    QCOMPARE(f.state.settings[QStringLiteral("GUID-Everything")].swStationCollection, QString());
    QCOMPARE(f.state.settings[QStringLiteral("GUID-Everything")].swOption3, 1);

    // The other report shows its own (default) values, the disabled rows
    // keep what they hold.
    QCOMPARE(dialog->cbOutputFormat->currentText(), QStringLiteral("PDF"));
    QCOMPARE(dialog->cbDeliveryMethod->currentIndex(), 0);
    QVERIFY(!dialog->leAnalyteIDs->isEnabled());
    QCOMPARE(dialog->leAnalyteIDs->text(), QStringLiteral("7, 9"));
    // The default delivery method is back, which disables the recipients again.
    QVERIFY(!dialog->leRecipients->isEnabled());

    // And back.
    QVERIFY(ChooseReport(*dialog, "Everything"));
    QCOMPARE(dialog->cbOutputFormat->currentText(), QStringLiteral("MHTML (web archive)"));
    QCOMPARE(dialog->cbDeliveryMethod->currentText(), QStringLiteral("E-Mail"));
    QCOMPARE(dialog->leRecipients->text(), QStringLiteral("a@x.example;b@x.example"));
    QCOMPARE(dialog->cbCollection->currentText(), QStringLiteral("Order wells"));
    QCOMPARE(dialog->cbAliasID->currentText(), QStringLiteral("Agency id"));
    QVERIFY(dialog->cbUseSelectedOnly->isChecked());
    QCOMPARE(dialog->leAnalyteIDs->text(), QStringLiteral("7, 9"));
    QCOMPARE(dialog->dateEdit1->date(), QDate(2001, 2, 3));
    QCOMPARE(dialog->dateEdit2->date(), QDate(2004, 5, 6));

    // Close stores nothing; no entry is made for a report the list lacks.
    dialog->leAnalyteIDs->setText("99");
    dialog->buttonCancel->click();
    QCOMPARE(ReportSettingFields(f.state.settings[QStringLiteral("GUID-Everything")], true).analyteIDs,
             QStringLiteral("7, 9"));
    // Reading with [] would itself add an entry for an unknown GUID. The count still equals the
    // six offered reports, so neither the dialog nor the lookups above made an extra one.
    QCOMPARE(f.state.settings.size(), f.state.offered.size());
}

// Stores through OK, sends the settings through a byte array and opens a second dialog on what
// comes back. The inner blocks end the first dialog and each stream before the next step begins.
void TestReportDialogs::valuesSurviveTheDocument()
{
    Fixture& f = *m_fixture;
    {
        auto dialog = MakeDialog(false);
        dialog->initialize();
        dialog->showHint = false;
        QVERIFY(ChooseReport(*dialog, "Stations everything"));
        Choose(dialog->cbOutputFormat, "Word");
        dialog->cbUseSelectedOnly->setChecked(true);
        dialog->leAnalyteIDs->setText("5");
        dialog->analyteGroupGUID = QStringLiteral("group-guid");
        // OK stores the values of the current report without a switch to another one. Creeks is
        // the sole collection, and its station 3 meets the selected-only choice.
        dialog->buttonOk->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    // The settings travel with the document as its stream holds them.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << f.state.settings;
    }
    // Emptied so that whatever is found afterwards can only have come from the bytes.
    f.state.settings.clear();
    {
        QDataStream in(bytes);
        in >> f.state.settings;
    }
    const ReportSetting& kept = f.state.settings[QStringLiteral("GUID-Stations everything")];
    QCOMPARE(kept.format, QStringLiteral("Word"));
    QCOMPARE(kept.swOption4, 1); // the selected-only flag of stations
    QCOMPARE(kept.swOption3, 1); // untouched, its stored default
    QCOMPARE(kept.swGroup, QStringLiteral("group-guid"));
    QCOMPARE(kept.text3, QStringLiteral("5"));

    // Two sources meet here: the settings file tells which report was last used, the document's
    // settings hold its values. Fetching the list adds entries only for GUIDs that have none, so
    // the restored ones are not overwritten.
    auto dialog = MakeDialog(false);
    dialog->initialize();
    // The last report is current again, with its values.
    QCOMPARE(dialog->ReportListWidget->currentItem()->text(), QStringLiteral("Stations everything"));
    QCOMPARE(dialog->cbOutputFormat->currentText(), QStringLiteral("Word"));
    QVERIFY(dialog->cbUseSelectedOnly->isChecked());
    QCOMPARE(dialog->leAnalyteIDs->text(), QStringLiteral("5"));
    QCOMPARE(dialog->analyteGroupGUID, QStringLiteral("group-guid"));
}

// A stored alias source gives way to the one its collection is labelled by, both when the dialog
// opens and when another collection is chosen.
void TestReportDialogs::collectionAliasSourceWins()
{
    Fixture& f = *m_fixture;
    // The report was last used with another identifier type.
    ReportSetting setting;
    setting.text1 = QStringLiteral("GUID-Everything");
    // Assigning through a temporary works because its members refer to the setting, which is then
    // inserted with both values.
    ReportSettingFields(setting, true).aliasSource = QStringLiteral("QM ID");
    ReportSettingFields(setting, true).collection = QStringLiteral("Example wells");
    f.state.settings.insert(setting.text1, setting);
    // The key lies in the settings group of the groundwater dialog. It makes this report current
    // on opening, so that its stored values are loaded without a click.
    XSettings::SetValue(WidgetSettingsPath(QStringLiteral("ReportDialogGeometry")) + QStringLiteral("LatestReportGUID"),
                        QStringLiteral("GUID-Everything"));

    auto dialog = MakeDialog(true);
    dialog->initialize();
    QCOMPARE(dialog->ReportListWidget->currentItem()->text(), QStringLiteral("Everything"));
    QCOMPARE(dialog->cbCollection->currentText(), QStringLiteral("Example wells"));
    // Example wells are labelled by source 12.
    QCOMPARE(dialog->cbAliasID->currentText(), QStringLiteral("Agency id"));
    // Choosing a collection whose source is 6 follows it.
    Choose(dialog->cbCollection, "Monitoring wells");
    QCOMPARE(dialog->cbAliasID->currentText(), QStringLiteral("State well number"));
    // The list: "QM ID" first, then the sources by the project's order.
    QStringList entries;
    // Source 12 precedes 6 because the fixture's order list says so; sorting by number would give
    // the reverse.
    for (int i = 0; i < dialog->cbAliasID->count(); ++i)
        entries << dialog->cbAliasID->itemText(i);
    QCOMPARE(entries, (QStringList{"QM ID", "Agency id", "State well number"}));
}

// Opens the dialog three times: the hint left unticked must return, and once ticked it must stay
// away. The two delivery methods also give the two texts of the hint.
void TestReportDialogs::hintNotShownAgainAfterRestart()
{
    int hints = 0;
    QString text;
    auto answer = [&](bool tick) {
        // The tick is captured by value because it is a parameter of the outer lambda, which has
        // returned by the time the hint appears. The counter and the text are references, so the
        // test can read them afterwards.
        qmxtest::WhenShown<XMeessageDialog>([&, tick](XMeessageDialog* hint) {
            ++hints;
            text = hint->message->text();
            hint->cbDoNotShowAgain->setChecked(tick);
            hint->buttonOk->click();
        });
    };
    auto create = [&](int delivery) {
        auto dialog = MakeDialog(true);
        dialog->initialize();
        // QVERIFY contains a plain return, which would not compile in a lambda that returns an
        // int. The inner lambda takes that return, so after a failure the outer one still carries
        // on.
        [&] { QVERIFY(ChooseReport(*dialog, "Nothing")); }();
        dialog->cbDeliveryMethod->setCurrentIndex(delivery);
        dialog->leRecipients->setText("a@x.example");
        dialog->buttonOk->click();
        return dialog->result();
    };
    answer(false);
    QCOMPARE(create(1), int(QDialog::Accepted));
    QCOMPARE(hints, 1);
    QCOMPARE(text, QStringLiteral("The report will be generated and sent to the recipient(s)."));
    // Armed before OK is clicked, since the click is what brings up the hint. The count of 2 below
    // proves that the first, unticked answer did not suppress it.
    answer(true);
    QCOMPARE(create(0), int(QDialog::Accepted));
    QCOMPARE(hints, 2);
    QCOMPARE(text, QStringLiteral("The report will be generated in the background. You can continue using "
                                  "Quillmere\nand will be informed when the report is ready."));
    // A new dialog (as after a restart) reads the choice from the settings
    // file and shows no hint.
    QCOMPARE(XSettings::Value(WidgetSettingsPath(QStringLiteral("ReportDialogGeometry")) + QStringLiteral("showHint"))
                 .toBool(),
             false);
    // Armed although no hint is expected: if one came it would be answered and counted, and the
    // test would fail instead of waiting for someone to close it.
    answer(false);
    QCOMPARE(create(0), int(QDialog::Accepted));
    // Gives a handler that is still queued the chance to run before the count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(hints, 2);
}

// Only a report in this dialog's own list becomes current again. For the others no report is
// chosen at all; the dialog does not fall back to the first one.
void TestReportDialogs::lastUsedReport_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("current");
    QTest::newRow("offered") << "GUID-Span only" << "Span only";
    QTest::newRow("gone from the service") << "GUID-Retired" << "";
    QTest::newRow("of the other kind") << "GUID-Stations nothing" << "";
    QTest::newRow("none") << "" << "";
}

void TestReportDialogs::lastUsedReport()
{
    QFETCH(QString, latest);
    QFETCH(QString, current);
    XSettings::SetValue(WidgetSettingsPath(QStringLiteral("ReportDialogGeometry")) + QStringLiteral("LatestReportGUID"),
                        latest);
    auto dialog = MakeDialog(true);
    dialog->initialize();
    QCOMPARE(dialog->ReportListWidget->count(), 4);
    // The current item is null when nothing was restored, so it is tested before its text is read
    // and then counts as an empty name.
    QCOMPARE(dialog->ReportListWidget->currentItem() ? dialog->ReportListWidget->currentItem()->text() : QString(),
             current);
    // OK needs a current report, so it stays disabled until the user picks one.
    QCOMPARE(dialog->buttonOk->isEnabled(), !current.isEmpty());
    if (!current.isEmpty())
        QCOMPARE(dialog->tbDescription->toPlainText(), QStringLiteral("About ") + current);
}

// Checks that the surface-water dialog lists its own reports and collections and hides the alias
// row, then opens the groundwater dialog for contrast.
void TestReportDialogs::surfaceWaterTwin()
{
    auto dialog = MakeDialog(false);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Reports"));
    dialog->initialize();
    QCOMPARE(dialog->labelCollection->text(), QStringLiteral("Station Collection: "));
    QStringList reports;
    for (int i = 0; i < dialog->ReportListWidget->count(); ++i)
        reports << dialog->ReportListWidget->item(i)->text();
    QCOMPARE(reports, (QStringList{"Stations everything", "Stations nothing"}));
    QCOMPARE(dialog->cbCollection->count(), 1);
    for (const QString& report : reports) {
        QVERIFY(ChooseReport(*dialog, report));
        // isHidden tells whether the widget itself was hidden. isVisible would be false for each
        // widget here, because the dialog is not shown.
        QVERIFY(dialog->cbAliasID->isHidden());
        QVERIFY(dialog->LabelAliasID->isHidden());
        QCOMPARE(dialog->cbUseSelectedOnly->text(), QStringLiteral("Generate Report for Selected Stations Only."));
    }
    auto gw = MakeDialog(true);
    gw->initialize();
    QVERIFY(!gw->cbAliasID->isHidden());
    QCOMPARE(gw->labelCollection->text(), QStringLiteral("Well Collection: "));
    // The ticked collections in tree order.
    QStringList collections;
    for (int i = 0; i < gw->cbCollection->count(); ++i)
        collections << gw->cbCollection->itemText(i);
    // Unticked wells is left out for its missing check mark. Nothing selected stays, since the
    // selection of its wells plays no part in the list.
    QCOMPARE(collections, (QStringList{"Monitoring wells", "Example wells", "Order wells", "Nothing selected"}));
}

// A failed fetch is reported once and leaves the dialog open with an empty list and OK disabled,
// so no request can be sent.
void TestReportDialogs::serviceWithoutAnswer()
{
    m_fixture->state.serviceAnswers = false;
    qmxtest::MessageCapture messages;
    auto dialog = MakeDialog(true);
    dialog->initialize();
    QCOMPARE(m_fixture->state.fetches, 1);
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(dialog->ReportListWidget->count(), 0);
    QVERIFY(!dialog->buttonOk->isEnabled());
}

// Leaving by the Close button keeps the window geometry and the last report, even though the
// values entered for a report are not stored that way.
void TestReportDialogs::settingsWrittenOnClose()
{
    const QString group = WidgetSettingsPath(QStringLiteral("SWReportDialogGeometry"));
    {
        auto dialog = MakeDialog(false);
        dialog->initialize();
        dialog->move(40, 50);
        dialog->resize(700, 500);
        QVERIFY(ChooseReport(*dialog, "Stations nothing"));
        dialog->buttonCancel->click();
    }
    QCOMPARE(XSettings::Value(group + QStringLiteral("width")).toInt(), 700);
    QCOMPARE(XSettings::Value(group + QStringLiteral("LatestReportGUID")).toString(),
             QStringLiteral("GUID-Stations nothing"));
    QVERIFY(XSettings::Value(group + QStringLiteral("spv0")).isValid());
    // The groundwater dialog has a group of its own that must stay untouched. This relies on init
    // having removed the settings file.
    QVERIFY(!XSettings::Value(WidgetSettingsPath(QStringLiteral("ReportDialogGeometry")) + QStringLiteral("width"))
                 .isValid());
    auto again = MakeDialog(false);
    // Already true before initialize is called, so the size is restored during construction.
    QCOMPARE(again->size(), QSize(700, 500));
}

// Saves a picture of each dialog for people to look at; the test itself checks the size and that
// an image was made, not its content.
void TestReportDialogs::screenshots()
{
    for (bool groundwater : {true, false}) {
        auto dialog = MakeDialog(groundwater);
        dialog->initialize();
        QVERIFY(ChooseReport(*dialog, groundwater ? "Everything" : "Stations everything"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The default size, which holds because init removed the settings file and the two dialogs
        // keep their geometry in separate groups.
        QCOMPARE(dialog->size(), QSize(811, 611));
        const QImage image = dialog->grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(qmxtest::TestOutputDir() +
                           (groundwater ? QStringLiteral("/gwreportdialog.png") : QStringLiteral("/swreportdialog.png"))));
    }
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QMX_TEST_MAIN(TestReportDialogs)
#include "tst_reportdialogs.moc"
