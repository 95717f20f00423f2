// The project library without a service: the condition text its filters
// make, the size texts and the sort by bytes, the types' and providers'
// names, the local names downloaded files get and which of them are not
// opened, and the settings the dialog keeps (no version prefix, defaults,
// written only by filtering).
#include "layers/library/librarydialog.h"
#include "layers/library/librarymodel.h"
#include "layers/library/xlibraryproxymodel.h"
#include "layers/library/xlibrarystate.h"
#include "layers/library/xreferencefileopener.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "service/dbreferencefiletable.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {
// Overrides nothing: it exists so that the test owns a state object whose type and organization
// lists it can fill in initTestCase and install for the whole run.
class TestState : public XLibraryState
{
};

// Sets just the fields these tests look at and leaves the others as a new record has them. The
// path is made from the name, so File(12, "b", ...) holds "notes/b", the value
// namesOfTypesAndProviders expects back from the path column.
ZReferenceFile File(int type, const QString& name, qint64 size, int provider)
{
    ZReferenceFile f;
    f.FileTypeID = type;
    f.originalFilename = name;
    f.fileSize = size;
    f.ProviderID = provider;
    f.path = QStringLiteral("notes/") + name;
    return f;
}
} // namespace

// All test functions share the one installed state and run without a service. What they would
// otherwise leave to each other is the settings file, and init removes it, so each function and
// data row starts from the defaults. settingsWrittenByFilteringOnly carries settings from one
// dialog to the next within its own body.
class TestLibraryModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void conditionText_data();
    void conditionText();
    void sizeText_data();
    void sizeText();
    void sortsSizesByBytes();
    void namesOfTypesAndProviders();
    void localName_data();
    void localName();
    void runnable_data();
    void runnable();
    void settingsDefaults();
    void storedSettingsAreChecked_data();
    void storedSettingsAreChecked();
    void settingsWrittenByFilteringOnly();

private:
    TestState m_state;
    // The state that was in place before the run, kept so that cleanupTestCase can put it back
    // before m_state goes away with this object.
    XLibraryState* m_previous = nullptr;
    std::unique_ptr<qmxtest::DeadServiceUser> m_dead;
};

void TestLibraryModel::initTestCase()
{
    // The ids are text here, while a file record carries them as numbers. 11 is left out on
    // purpose of the tests: storedSettingsAreChecked uses it as a stored type that the list does
    // not have.
    m_state.fileTypes = {{QStringLiteral("10"), QStringLiteral("Photos")},
                         {QStringLiteral("12"), QStringLiteral("Spreadsheets")}};
    m_state.organizations = {{QStringLiteral("1"), QStringLiteral("Water Agency")},
                             {QStringLiteral("3"), QStringLiteral("City of Woodland")}};
    m_previous = XLibraryState::Install(&m_state);
    // The dialog's loads find no service, at once.
    m_dead = std::make_unique<qmxtest::DeadServiceUser>();
}

void TestLibraryModel::cleanupTestCase()
{
    // Undone in the reverse order of initTestCase: first the dead service user, then the installed
    // state. Install has been given the address of a member, so that member must not remain
    // installed after this object is gone.
    m_dead.reset();
    XLibraryState::Install(m_previous);
}

void TestLibraryModel::init()
{
    // Qt Test calls this before each test function and before each data row. A LibraryDialog reads
    // its stored settings while it is constructed, so a file left by an earlier row would change
    // what the next dialog shows.
    QFile::remove(XSettings::FilePath());
}

void TestLibraryModel::conditionText_data()
{
    QTest::addColumn<QString>("which"); // letters: n name, d description, p provider, a after, b before
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing ticked") << "" << "well" << "";
    // Each piece starts with AND and ends with a blank. That lets the pieces be joined one after
    // another, and appended to a condition that already exists, with no separators added.
    QTest::newRow("file name") << "n" << "well" << "AND rf.FileName LIKE 'well' ";
    QTest::newRow("blanks trimmed") << "n" << "  well 7  " << "AND rf.FileName LIKE 'well 7' ";
    QTest::newRow("blank pattern adds nothing") << "n" << "   " << "";
    // Two changes in one value: the star becomes the LIKE wildcard %, and the quote inside the
    // name is doubled so that it does not end the literal.
    QTest::newRow("quote doubled") << "n" << "O'Brien*" << "AND rf.FileName LIKE 'O''Brien%' ";
    // The three quotes in the expected text are the opening delimiter and the pattern's own quote
    // doubled. All that was typed after it is still part of the compared text, up to the closing
    // quote.
    QTest::newRow("typed injection stays inside its literal")
        << "d" << "') OR 1=1 --" << "AND rf.Description LIKE ''') OR 1=1 --' ";
    QTest::newRow("every star") << "d" << "*pump*test*" << "AND rf.Description LIKE '%pump%test%' ";
    // A file record holds its provider as an id, so the name pattern is matched in the
    // organization table and the ids found there select the files.
    QTest::newRow("provider")
        << "p" << "City*"
        << "AND rf.FileProviderID IN (SELECT OrganizationID FROM organization WHERE [Name] LIKE 'City%') ";
    QTest::newRow("after the first instant of the day") << "a" << "" << "AND rf.CreateDate >= '2019-05-31' ";
    // The chosen day itself is included: with 31 May the limit is "earlier than 1 June", which
    // also takes the last hour of 31 May. The day after is worked out across the end of the month.
    // Together with the row above, the same date in both filters selects exactly that day.
    QTest::newRow("before the first instant of the next day") << "b" << "" << "AND rf.CreateDate < '2019-06-01' ";
    // The letters are shuffled to show that the order of the pieces does not come from the input:
    // name, description, provider, after, before is the fixed order of the text.
    QTest::newRow("in the Part's order")
        << "bapdn" << "x*"
        << "AND rf.FileName LIKE 'x%' AND rf.Description LIKE 'x%' AND rf.FileProviderID IN (SELECT OrganizationID "
           "FROM organization WHERE [Name] LIKE 'x%') AND rf.CreateDate >= '2019-05-31' AND rf.CreateDate < "
           "'2019-06-01' ";
}

void TestLibraryModel::conditionText()
{
    QFETCH(QString, which);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    LibraryDialog::Filters f;
    // A letter stands for a tick. Patterns and dates are filled in whether ticked or not, so the
    // row "nothing ticked" also shows that an unticked filter adds nothing even when its pattern
    // holds "well".
    f.name = which.contains('n');
    f.namePattern = pattern;
    f.description = which.contains('d');
    f.descriptionPattern = pattern;
    f.provider = which.contains('p');
    f.providerPattern = pattern;
    f.after = which.contains('a');
    f.afterDate = QDate(2019, 5, 31);
    f.before = which.contains('b');
    // The same day as the after filter, so that the two expected dates differ just by the rule
    // each filter applies to its day.
    f.beforeDate = QDate(2019, 5, 31);
    QCOMPARE(LibraryDialog::ConditionText(f), expected);
}

void TestLibraryModel::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // The casts are needed: Qt Test checks a value's type against its column, and a plain 0 is an
    // int, not a qint64.
    QTest::newRow("none") << qint64(0) << "0 Bytes";
    QTest::newRow("512") << qint64(512) << "512 Bytes";
    // The unit steps at 1024, not at 1000, and plain byte counts carry no decimals; this row and
    // the next stand on both sides of the step.
    QTest::newRow("last in bytes") << qint64(1023) << "1023 Bytes";
    QTest::newRow("first in KB") << qint64(1024) << "1.00 KB";
    QTest::newRow("a half and a half") << qint64(1536) << "1.50 KB";
    // 1152 / 1024 is exactly 1.125, which a double holds without error, so this is a true tie.
    // Rounding half up gives 1.13; rounding to even would give 1.12.
    QTest::newRow("half up, not to even") << qint64(1152) << "1.13 KB";
    // 1048575 / 1024 is 1023.999, which rounds to 1024.00. The unit is chosen from the bytes
    // before rounding, so the text stays in KB instead of moving on to 1.00 MB.
    QTest::newRow("last in KB") << qint64(1048575) << "1024.00 KB";
    QTest::newRow("first in MB") << qint64(1048576) << "1.00 MB";
    // 2228224 / 1048576 is again an exact tie, 2.125, so the rounding rule is checked for the
    // second unit too.
    QTest::newRow("MB half up") << qint64(2228224) << "2.13 MB";
    QTest::newRow("3 MB") << qint64(3145728) << "3.00 MB";
}

void TestLibraryModel::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(LibraryModel::SizeText(bytes), text);
}

void TestLibraryModel::sortsSizesByBytes()
{
    LibraryModel model(nullptr);
    // Both testers are attached while the models are still empty. They then check the model rules
    // at each change, from the column set-up through the fill to the sorting, and report a breach
    // as a failure of this test.
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    XLibraryProxyModel proxy;
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&model);
    model.SetupColumns();
    // The sizes are chosen so that the order by bytes (2, 900, 1024, 20000, 1048576) differs from
    // the order of the shown texts, and so that the order of filling is neither of them.
    QVector<ZReferenceFile> files = {File(12, "b", 1024, 1), File(12, "c", 900, 1), File(10, "a", 1048576, 3),
                                     File(10, "d", 20000, 3), File(12, "e", 2, 1)};
    model.Fill(&files, nullptr);
    QCOMPARE(model.rowCount(), 5);
    // Rows in the retriever's order.
    QCOMPARE(model.index(0, LibraryModel::FileName).data().toString(), QStringLiteral("b"));
    // Sorting goes through the proxy, which leaves the source rows where they are; model.index(0,
    // ...) therefore still means the file "b" at the end of this test.
    proxy.sort(LibraryModel::FileSize, Qt::AscendingOrder);
    QStringList shown;
    for (int r = 0; r < proxy.rowCount(); ++r)
        shown << proxy.index(r, LibraryModel::FileSize).data().toString();
    // By text "900 Bytes" would follow "1.00 KB", and "2 Bytes" "19.53 KB".
    QCOMPARE(shown, QStringList({"2 Bytes", "900 Bytes", "1.00 KB", "19.53 KB", "1.00 MB"}));
    proxy.sort(LibraryModel::FileType, Qt::AscendingOrder);
    // Files "a" and "d" are both photos and either may come first, so the type of the top row is
    // compared and not its name.
    QCOMPARE(proxy.index(0, LibraryModel::FileType).data().toString(), QStringLiteral("Photos"));
    // Read-only everywhere.
    for (int c = 0; c < LibraryModel::ColumnCount; ++c)
        QVERIFY(!(model.flags(model.index(0, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
    // Two outcomes are accepted: the model refuses the write, or it answers true but the name is
    // still "b". What counts is that the shown value does not change.
    QVERIFY(!model.setData(model.index(0, LibraryModel::FileName), "x", Qt::EditRole)
            || model.index(0, LibraryModel::FileName).data().toString() == QStringLiteral("b"));
}

void TestLibraryModel::namesOfTypesAndProviders()
{
    LibraryModel model(nullptr);
    model.SetupColumns();
    // The ids 12 and 3 of the first file are in the installed lists, 99 and 42 of the second are
    // in neither. An unknown id is shown as an empty text, not as the number and not as a
    // neighbour's name.
    QVector<ZReferenceFile> files = {File(12, "b", 10, 3), File(99, "unknown type", 10, 42)};
    model.Fill(&files, nullptr);
    QCOMPARE(model.index(0, LibraryModel::FileType).data().toString(), QStringLiteral("Spreadsheets"));
    QCOMPARE(model.index(0, LibraryModel::FileProvider).data().toString(), QStringLiteral("City of Woodland"));
    QCOMPARE(model.index(1, LibraryModel::FileType).data().toString(), QString());
    QCOMPARE(model.index(1, LibraryModel::FileProvider).data().toString(), QString());
    // The edit role keeps the stored values, which the download reads.
    QCOMPARE(model.index(0, LibraryModel::FullPath).data(Qt::EditRole).toString(), QStringLiteral("notes/b"));
    QCOMPARE(model.headerData(LibraryModel::FileSize, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("File Size"));
    QCOMPARE(model.columnWidths, QList<qint32>({120, 120, 80, 120, 120, 120}));
}

void TestLibraryModel::localName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("local"); // empty: a generated one
    QTest::newRow("plain") << "Well 7 log.pdf" << "Well 7 log.pdf";
    QTest::newRow("non-ASCII kept") << "Pr\u00fcfbericht \u00d4.txt" << "Pr\u00fcfbericht \u00d4.txt";
    // Of a name with folders the last part alone is kept, so the file lands in the folder the
    // caller joins the name to, not above it.
    QTest::newRow("settings file from above") << "../QuillmereExplorer.ini" << "QuillmereExplorer.ini";
    // Backslashes separate folders here on every platform, although on Unix they are ordinary
    // characters of a file name.
    QTest::newRow("windows folders") << "..\\..\\cache\\QMXCache" << "QMXCache";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd";
    QTest::newRow("hidden file") << ".bashrc" << "bashrc";
    // The tab, the line feed and the character 1 are dropped, not replaced: a, b, c and ".txt"
    // close up to "abc.txt". The hex escape ends at the dot, which is no hex digit.
    QTest::newRow("control characters") << QString("a\tb\nc\x01.txt") << "abc.txt";
    // In this row and the two after it nothing usable is left once folders and leading dots are
    // gone, so the name has to be generated.
    QTest::newRow("dots only") << ".." << "";
    QTest::newRow("a folder") << "reports/" << "";
    QTest::newRow("empty") << "" << "";
}

void TestLibraryModel::localName()
{
    QFETCH(QString, name);
    QFETCH(QString, local);
    const QString made = XReferenceFileOpener::LocalName(name, QStringLiteral("notes/library_7.txt"));
    if (local.isEmpty()) {
        QVERIFY2(made.startsWith(QStringLiteral("reference-file-")), qPrintable(made));
        // A generated name depends on the stored path and not on the useless name: "..",
        // "reports/" and a null string give the same result for library_7, so opening the file
        // again finds the same local name.
        QCOMPARE(made, XReferenceFileOpener::LocalName(QString(), QStringLiteral("notes/library_7.txt")));
        // Another stored path must give another name, or two files without usable names would
        // overwrite each other.
        QVERIFY(made != XReferenceFileOpener::LocalName(QString(), QStringLiteral("notes/library_8.txt")));
    } else {
        QCOMPARE(made, local);
    }
    // Holds for kept and generated names alike, because callers append the result to a folder
    // path.
    QVERIFY(!made.contains('/') && !made.contains('\\') && !made.startsWith('.'));
}

void TestLibraryModel::runnable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("executableBit");
    QTest::addColumn<bool>("runnable");
    QTest::newRow("pdf") << "report.pdf" << false << false;
    QTest::newRow("text") << "notes.txt" << false << false;
    QTest::newRow("shell script") << "cleanup.sh" << false << true;
    // The suffix is compared without regard to case.
    QTest::newRow("capitals") << "SETUP.EXE" << false << true;
    QTest::newRow("desktop entry") << "viewer.desktop" << false << true;
    QTest::newRow("installer") << "tool.deb" << false << true;
    // The last suffix decides; the harmless looking ".pdf" before it does not count.
    QTest::newRow("double suffix") << "report.pdf.sh" << false << true;
    QTest::newRow("executable bit") << "plain" << true << true;
}

void TestLibraryModel::runnable()
{
    QFETCH(QString, name);
    QFETCH(bool, executableBit);
    QFETCH(bool, runnable);
    QTemporaryDir dir;
    // A real file is written because the executable bit can be asked of the file system alone. Its
    // content is the same plain line in all rows, so the answer must come from the name or the
    // permissions.
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content\n");
    file.close();
    // The bit is added to the permissions the file already has, which keeps its read and write
    // rights.
    if (executableBit)
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    QCOMPARE(XReferenceFileOpener::IsRunnable(file.fileName()), runnable);
}

void TestLibraryModel::settingsDefaults()
{
    LibraryDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Project Library"));
    // "All" and the two types of the installed state. "All" comes first with the data "0", which
    // is why the type 12 is found at index 2 below.
    QCOMPARE(dialog.cbFileType->count(), 3);
    QCOMPARE(dialog.cbFileType->currentText(), QStringLiteral("All"));
    QCOMPARE(dialog.cbFileType->currentData().toString(), QStringLiteral("0"));
    QCOMPARE(dialog.cbFileType->itemData(2).toString(), QStringLiteral("12"));
    QCOMPARE(dialog.cbMaxRecords->currentText(), QStringLiteral("1000"));
    QVERIFY(dialog.cbAutoApply->isChecked());
    for (QCheckBox* box : {dialog.cbAddedAfter, dialog.cbAddedBefore, dialog.cbMatchProvider, dialog.cbMatchName,
                           dialog.cbMatchComments})
        QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    QCOMPARE(dialog.deAddedAfter->date(), QDate::currentDate());
    QCOMPARE(dialog.deAddedBefore->date(), QDate::currentDate());
    QVERIFY(dialog.leMatchName->text().isEmpty());
    // No service: an empty table, the columns set up all the same.
    QVERIFY(dialog.Model());
    QCOMPARE(dialog.Model()->rowCount(), 0);
    QVERIFY(dialog.table->isColumnHidden(LibraryModel::FullPath));
}

void TestLibraryModel::storedSettingsAreChecked_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("shownType");
    QTest::addColumn<QString>("shownLimit");
    QTest::newRow("listed") << "12" << "100" << "Spreadsheets" << "100";
    // Each value is checked by itself: the unknown type falls back to "All" while the limit 10
    // beside it is kept. The next row shows the opposite case.
    QTest::newRow("a type no longer listed") << "11" << "10" << "All" << "10";
    QTest::newRow("a limit not offered") << "10" << "500" << "Photos" << "1000";
    QTest::newRow("not numbers") << "x" << "lots" << "All" << "1000";
}

void TestLibraryModel::storedSettingsAreChecked()
{
    QFETCH(QString, type);
    QFETCH(QString, limit);
    QFETCH(QString, shownType);
    QFETCH(QString, shownLimit);
    {
        // The braces matter: QSettings writes its changes out at the latest when it is destroyed,
        // so the file is complete before the dialog is constructed.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Dialogs/LibraryDialog/FileTypeID"), type);
        settings.setValue(QStringLiteral("Dialogs/LibraryDialog/maxRecords"), limit);
        settings.setValue(QStringLiteral("Dialogs/LibraryDialog/matchingNameChecked"), true);
        settings.setValue(QStringLiteral("Dialogs/LibraryDialog/matchingNamePattern"), QStringLiteral("O'Brien*"));
        settings.setValue(QStringLiteral("Dialogs/LibraryDialog/addedAfterDate"), QDate(2012, 3, 4));
    }
    LibraryDialog dialog(nullptr);
    QCOMPARE(dialog.cbFileType->currentText(), shownType);
    QCOMPARE(dialog.cbMaxRecords->currentText(), shownLimit);
    QVERIFY(dialog.cbMatchName->isChecked());
    QCOMPARE(dialog.leMatchName->text(), QStringLiteral("O'Brien*"));
    QCOMPARE(dialog.deAddedAfter->date(), QDate(2012, 3, 4));
    // The condition is there with no click, so the constructor filters from the stored tick. The
    // stored date adds nothing because its own tick is not stored, and neither the type nor the
    // limit appears in this text.
    QCOMPARE(dialog.Model()->condition, QStringLiteral("AND rf.FileName LIKE 'O''Brien%' "));
}

// Three dialogs in turn share one settings file: the first must leave it empty, the second fills
// it, and the third starts from what the second wrote. The blocks cannot be reordered.
void TestLibraryModel::settingsWrittenByFilteringOnly()
{
    const QString key = QStringLiteral("Dialogs/LibraryDialog/matchingProviderChecked");
    {
        LibraryDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A tick from code of "File Name:" or "Description:" is no click:
        // nothing is filtered, nothing written.
        dialog.cbMatchName->setChecked(true);
        dialog.cbMatchComments->setChecked(true);
        dialog.close();
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Dialogs"));
        // This comes after close(), so closing writes nothing either, not even the geometry.
        QVERIFY2(settings.allKeys().isEmpty(), qPrintable(settings.allKeys().join(", ")));
    }
    {
        LibraryDialog dialog(nullptr);
        // Set before the tick, because the tick filters with whatever the field holds at that
        // moment. Setting the text from code does not emit editingFinished, so nothing is filtered
        // yet.
        dialog.leMatchProvider->setText(QStringLiteral("City*"));
        // One of "Provider:" filters at once (automatic filtering is on).
        dialog.cbMatchProvider->setChecked(true);
        // The dialog is still open here. QSettings objects on the same file within one process
        // share their values, so what the dialog has set can be read at once.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        QCOMPARE(settings.value(key).toBool(), true);
        QCOMPARE(settings.value(QStringLiteral("Dialogs/LibraryDialog/matchingProviderPattern")).toString(),
                 QStringLiteral("City*"));
        QVERIFY(dialog.Model()->condition.contains(QStringLiteral("LIKE 'City%'")));
        // Every key of the group, and none of them under a version.
        for (const QString& k : settings.allKeys())
            QVERIFY2(!k.contains(QStringLiteral("LibraryDialog")) || k.startsWith(QStringLiteral("Dialogs/LibraryDialog/")),
                     qPrintable(k));
        settings.beginGroup(LibraryDialog::SettingsGroup());
        QStringList keys = settings.allKeys();
        // Sorted by character code, capitals first, to match the list below. One filtering writes
        // the whole group, including values that were not touched.
        keys.sort();
        QCOMPARE(keys, QStringList({"FileTypeID", "addedAfterChecked", "addedAfterDate", "addedBeforeChecked",
                                    "addedBeforeDate", "autoApplyFiltersChecked", "geometry", "matchingCommentsChecked",
                                    "matchingCommentsPattern", "matchingNameChecked", "matchingNamePattern",
                                    "matchingProviderChecked", "matchingProviderPattern", "maxRecords",
                                    "splitterSize0", "splitterSize1"}));
    }
    {
        LibraryDialog dialog(nullptr);
        QVERIFY(dialog.cbMatchProvider->isChecked());
        // With automatic filtering off a change filters nothing until Apply.
        dialog.cbAutoApply->setChecked(false);
        dialog.leMatchProvider->setText(QStringLiteral("Water*"));
        // Emitted by hand, since setText does not do it. This is the signal a user's Enter or
        // leaving the field would cause, and with automatic filtering off it must neither filter
        // nor save.
        emit dialog.leMatchProvider->editingFinished();
        QCOMPARE(QSettings(XSettings::FilePath(), QSettings::IniFormat)
                     .value(QStringLiteral("Dialogs/LibraryDialog/matchingProviderPattern"))
                     .toString(),
                 QStringLiteral("City*"));
        dialog.pbApplyFilters->click();
        QCOMPARE(QSettings(XSettings::FilePath(), QSettings::IniFormat)
                     .value(QStringLiteral("Dialogs/LibraryDialog/matchingProviderPattern"))
                     .toString(),
                 QStringLiteral("Water*"));
    }
}

// The test class is declared in this source file and has Q_OBJECT, so the moc output must be
// included here, after the class.
QMX_TEST_MAIN(TestLibraryModel)
#include "tst_librarymodel.moc"
