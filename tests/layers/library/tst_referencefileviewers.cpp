// The documents and photo viewers against the local data service: a well
// without files, one with files of several types grouped under their
// headers, a type remembered closed, the header toggle, the search (case,
// three matches cycling, Previous after a new term, colours cleared on
// typing, blanks, no match), sizes in whole kilobytes, double clicks on a
// header and on a file, the remembered states' bytes; the photo viewer with
// one photo and several, a double click in either column, geometry kept and
// brought back on screen; files of a restricted well and station refused;
// and both viewers once the service has stopped.
#include "layers/library/xfileviewerdialog.h"
#include "layers/library/xlibrarystate.h"
#include "layers/library/xphotoviewerdialog.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dataserviceclient.h"
#include "service/dbreferencefiletable.h"
#include "service/xprogressdialog.h"
#include "tree/xpropertytablewidget.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

namespace {

constexpr int kDemoUser = 2;
constexpr int kViewerUser = 3;
constexpr int kRestrictedWell = 1;
// The id 2003 is also written out in the SQL of filesGroupedByType and photoViewer, and in file
// names the tests expect; it has to be changed in all these places together.
constexpr int kWellOfManyTypes = 2003;
constexpr int kWellOfOnePhoto = 2004;
// The flags name no window type. wellWithoutFiles checks that a viewer made with them is a dialog
// all the same.
const Qt::WindowFlags kFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                               | Qt::WindowCloseButtonHint;

// Stands in for the desktop: an address the viewers want opened is noted in the list and reported
// as opened, so no other program is started during the tests.
class RecordingState : public XLibraryState
{
public:
    QList<QUrl> opened;
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// The progress dialogs the photo list asks for, as made.
class CountingProgress : public XProgressDialog
{
public:
    void SetLabel(const QString&) override {}
    void SetValue(int value) override { last = value; }
    // Answering false lets the loading run to its end.
    bool WasCanceled() const override { return false; }
    void Hide() override {}
    int last = 0;
};

// Without visibleOnly there is exactly one entry per row, with "(none)" where a cell has no item,
// so an index into the list is also a row number and the tests use it that way. With visibleOnly
// hidden rows are left out and the two no longer agree.
QStringList Texts(QTableWidget* table, int column, bool visibleOnly = false)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        if (!visibleOnly || !table->isRowHidden(r))
            texts << (table->item(r, column) ? table->item(r, column)->text() : QStringLiteral("(none)"));
    return texts;
}

// The point is in viewport coordinates, so the mouse events have to be sent to table->viewport()
// and not to the table.
QPoint CellCentre(QTableWidget* table, int row, int column)
{
    return table->visualItemRect(table->item(row, column)).center();
}

// A double click as the hand gives it: a click, then the second press.
void DoubleClick(QTableWidget* table, int row, int column)
{
    // Must come before the point is taken: scrolling moves the cell, and a cell outside the
    // viewport would give a point the click cannot hit.
    table->scrollToItem(table->item(row, column));
    const QPoint at = CellCentre(table, row, column);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// One service, one database and one recording state serve all the functions. The dialogs get their
// data through the service, while the expected values are read from its database file directly.
// init puts back the user, the settings and the recorded lists; changes to the database are not
// undone there, so a test that makes some has to take them back itself.
class TestReferenceFileViewers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void fileTypeQuery_data();
    void fileTypeQuery();
    void statesBytes();
    void wellWithoutFiles();
    void filesGroupedByType();
    void rememberedClosedTypeAndToggle();
    void search();
    void doubleClicks();
    void photoViewer();
    void photoGeometryKept();
    void restrictedFilesRefused_data();
    void restrictedFilesRefused();
    // Last: stops the service.
    void stoppedService();

private:
    QStringList Column(const QString& sql) const;

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    RecordingState m_state;
    XLibraryState* m_previous = nullptr;
};

void TestReferenceFileViewers::initTestCase()
{
    // Checked before anything is created, since each step below depends on the running service.
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    // Prints what the service wrote, as its own output tells more about a failed start than the
    // false result does.
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // The client, and further down the database helper, are made from the endpoint and the path of
    // the service object, so the service has to come first.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
    m_db = std::make_unique<qmxtest::SqliteFile>(m_server->DatabasePath());
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_previous = XLibraryState::Install(&m_state);
}

void TestReferenceFileViewers::cleanupTestCase()
{
    // From here on things go in the reverse of their dependence: the user was made with a pointer
    // to the client, so it is released before the client, and the service goes after both.
    XLibraryState::Install(m_previous);
    m_messages.reset();
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.reset();
}

void TestReferenceFileViewers::init()
{
    // The viewers read remembered group states and geometry when constructed, so each function and
    // data row begins without a settings file.
    QFile::remove(XSettings::FilePath());
    m_state.opened.clear();
    m_state.documentModified = false;
    m_messages->Clear();
    // Needed for the rows of restrictedFilesRefused, each of which ends as the viewer user while
    // the next one starts by counting what the demo user sees.
    m_user->SetUser(kDemoUser);
}

// The first column of the rows a query gives, in the query's order. value(0) yields an empty text
// for a row without columns, where at(0) would assert.
QStringList TestReferenceFileViewers::Column(const QString& sql) const
{
    QStringList values;
    for (const QStringList& row : m_db->TextRows(sql))
        values << row.value(0);
    return values;
}

// The text is compared character by character, so a change of wording or blanks in the query must
// be made here too. The three kinds differ in their link table and in the id column of the where
// clause.
void TestReferenceFileViewers::fileTypeQuery_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sql");
    QTest::newRow("well") << 0
                          << "select distinct ft.FileTypeID, ft.Name from ReferenceFileType ft inner join ReferenceFile "
                             "rf on rf.FileTypeId = ft.FileTypeId inner join WellReferenceFile wrf on "
                             "wrf.ReferenceFileID = rf.ReferenceFileID where wrf.WellID = 42";
    QTest::newRow("station") << 1
                             << "select distinct ft.FileTypeID, ft.Name from ReferenceFileType ft inner join "
                                "ReferenceFile rf on rf.FileTypeId = ft.FileTypeId inner join SWStationReferenceFile "
                                "swrf on swrf.ReferenceFileID = rf.ReferenceFileID where swrf.SWStationID = 42";
    QTest::newRow("project") << 2
                             << "select distinct ft.FileTypeID, ft.Name from ReferenceFileType ft inner join "
                                "ReferenceFile rf on rf.FileTypeId = ft.FileTypeId inner join ProjectReferenceFile prf "
                                "on prf.ReferenceFileID = rf.ReferenceFileID where prf.ProjectID = 42";
    // An unknown kind gives an empty query, not the query of some other kind.
    QTest::newRow("no such kind") << 3 << "";
}

void TestReferenceFileViewers::fileTypeQuery()
{
    QFETCH(int, kind);
    QFETCH(QString, sql);
    QCOMPARE(XFileViewerDialog::FileTypeQuery(kind, 42), sql);
}

void TestReferenceFileViewers::statesBytes()
{
    // As the settings keep them: a count, then the pairs from the largest id.
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        // Written out by hand, not by streaming a map, so the test fixes the layout itself. The
        // length is 4 bytes for the count and 8 for each pair, 28 in all. Cut by three bytes, as
        // further down, 25 remain: two whole pairs, the third key and one byte of its value, so
        // the third pair is dropped.
        out << quint32(3) << qint32(15) << qint32(0) << qint32(12) << qint32(1) << qint32(-4) << qint32(1);
    }
    const QMap<qint32, qint32> states{{12, 1}, {15, 0}, {-4, 1}};
    QCOMPARE(XFileViewerDialog::StatesBytes(states), expected);
    QCOMPARE(XFileViewerDialog::StatesFromBytes(expected), states);
    // Repeated keys are read, the last one kept.
    QByteArray repeated;
    {
        QDataStream out(&repeated, QIODevice::WriteOnly);
        // Type 11 comes first with 1 and then with 0. Three pairs are read but two entries result,
        // and 11 ends as 0.
        out << quint32(3) << qint32(11) << qint32(1) << qint32(11) << qint32(0) << qint32(13) << qint32(1);
    }
    QCOMPARE(XFileViewerDialog::StatesFromBytes(repeated), (QMap<qint32, qint32>{{11, 0}, {13, 1}}));
    // Damaged bytes: what could be read, never more than they hold.
    QCOMPARE(XFileViewerDialog::StatesFromBytes(expected.left(expected.size() - 3)),
             (QMap<qint32, qint32>{{15, 0}, {12, 1}}));
    QByteArray huge;
    {
        QDataStream out(&huge, QIODevice::WriteOnly);
        // The count claims over four thousand million pairs where one follows. Reading has to end
        // with the data and must not trust the count, neither for looping nor for reserving
        // memory.
        out << quint32(0xFFFFFFFFu) << qint32(7) << qint32(0);
    }
    QCOMPARE(XFileViewerDialog::StatesFromBytes(huge), (QMap<qint32, qint32>{{7, 0}}));
    // One byte is less than the count itself takes, so there is nothing to read.
    QVERIFY(XFileViewerDialog::StatesFromBytes(QByteArray("\x01", 1)).isEmpty());
}

void TestReferenceFileViewers::wellWithoutFiles()
{
    // The well is looked up, not fixed, so the test still holds when files are linked to other
    // wells.
    const int well = m_db->Text(QStringLiteral("SELECT min(WellID) FROM Well WHERE WellID NOT IN (SELECT WellID FROM "
                                               "WellReferenceFile) AND WellID > 2000"))
                         .toInt();
    // min() over no rows is NULL, so this stops the test when no well fits the query.
    QVERIFY(well > 0);
    // The third argument is the id and the fourth the kind, numbered as in fileTypeQuery: 0 for a
    // well, 1 for a station.
    XFileViewerDialog viewer(nullptr, 250, well, 0, kFlags);
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Documents"));
    QVERIFY(viewer.windowFlags() & Qt::Dialog);
    QCOMPARE(viewer.Table()->rowCount(), 0);
    QVERIFY(!viewer.NextButton()->isEnabled() && !viewer.PreviousButton()->isEnabled());
    // The size a viewer takes when no geometry is stored; init has removed the settings file.
    QCOMPARE(viewer.size(), QSize(600, 400));
    // An empty list is a normal answer and raises no message, unlike the failed loading in
    // stoppedService.
    QCOMPARE(m_messages->Texts(), QStringList());
}

void TestReferenceFileViewers::filesGroupedByType()
{
    XFileViewerDialog viewer(nullptr, 250, kWellOfManyTypes, 0, kFlags);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableWidget* table = viewer.Table();
    const QStringList ids = Column(QStringLiteral(
        "SELECT rf.ReferenceFileID FROM ReferenceFile rf JOIN WellReferenceFile l ON l.ReferenceFileID = "
        "rf.ReferenceFileID WHERE l.WellID = 2003"));
    const QStringList types = Column(QStringLiteral(
        "SELECT DISTINCT t.Name FROM ReferenceFileType t JOIN ReferenceFile rf ON rf.FileTypeID = t.FileTypeID JOIN "
        "WellReferenceFile l ON l.ReferenceFileID = rf.ReferenceFileID WHERE l.WellID = 2003"));
    // A condition on the data: with one or two types the checks of the grouping below would prove
    // little.
    QVERIFY(types.size() >= 4);
    // Exactly one row per type and per file.
    QCOMPARE(table->rowCount(), types.size() + ids.size());
    QStringList headers;
    for (int row : viewer.HeaderRows()) {
        headers << table->item(row, 0)->text();
        // The header is a single cell across all four columns, the hidden path column included. It
        // is enabled but not selectable or editable, as the flags below show.
        QCOMPARE(table->columnSpan(row, 0), 4);
        QCOMPARE(table->item(row, 0)->background().color(), QColor(240, 240, 240));
        QCOMPARE(table->item(row, 0)->flags(), Qt::ItemIsEnabled);
    }
    // Compared as sets because the query above sets no order for the types. The row count has
    // already ruled out a type shown twice.
    QCOMPARE(QSet<QString>(headers.begin(), headers.end()), QSet<QString>(types.begin(), types.end()));
    // Each file under its own type's header, in the service's order.
    for (int h = 0; h < viewer.HeaderRows().size(); ++h) {
        // The rows of a group run from the one after its header to the one before the next header,
        // or to the end of the table for the last group. With headers at 0 and 3, the first group
        // is rows 1 and 2.
        const int from = viewer.HeaderRows().at(h) + 1;
        const int to = h + 1 < viewer.HeaderRows().size() ? viewer.HeaderRows().at(h + 1) : table->rowCount();
        QStringList shown;
        for (int r = from; r < to; ++r) {
            shown << table->item(r, 0)->text();
            QCOMPARE(table->rowHeight(r), 26);
            QVERIFY(!table->isRowHidden(r));
        }
        QCOMPARE(shown, Column(QStringLiteral("SELECT rf.FileName FROM ReferenceFile rf JOIN WellReferenceFile l ON "
                                              "l.ReferenceFileID = rf.ReferenceFileID JOIN ReferenceFileType t ON "
                                              "t.FileTypeID = rf.FileTypeID WHERE l.WellID = 2003 AND t.Name = '%1' "
                                              "ORDER BY rf.ReferenceFileID")
                                   .arg(headers.at(h))));
    }
    // Whole kilobytes: 1536 bytes are 1 KB, 1023 bytes 0 KB.
    const QStringList names = Texts(table, 0);
    // Cut off, not rounded: 1536 bytes are one and a half kilobytes and show as 1 KB, where the
    // library table would say 1.50 KB. The index in names is the row, as Texts was asked for all
    // rows.
    QCOMPARE(table->item(names.indexOf("Well 2003 site visit.txt"), 1)->text(), QStringLiteral("1 KB"));
    QCOMPARE(table->item(names.indexOf("well 2003 sounding.txt"), 1)->text(), QStringLiteral("0 KB"));
    // Hidden but filled: the next line reads the stored path from this column.
    QVERIFY(table->isColumnHidden(XFileViewerDialog::PathColumn));
    QVERIFY(table->item(names.indexOf("well 2003 sounding.txt"), 3)->text().startsWith(QStringLiteral("notes/")));
    // A picture for people to look at; whether it could be saved is not checked.
    viewer.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/documents-viewer.png"));
}

void TestReferenceFileViewers::rememberedClosedTypeAndToggle()
{
    // The id of the type whose header reads "Field notes". In the states 0 means closed and 1
    // open.
    const int notes = 13;
    // Stored before the viewer is made, since the viewer applies the states as it is constructed.
    // The temporary QSettings writes to the file when it is destroyed at the end of the statement.
    QSettings(XSettings::FilePath(), QSettings::IniFormat)
        .setValue(WidgetSettingsPath(XFileViewerDialog::SettingsGroup()) + QStringLiteral("FiletypeSetting"),
                  XFileViewerDialog::StatesBytes({{notes, 0}, {10, 1}}));
    XFileViewerDialog viewer(nullptr, 250, kWellOfManyTypes, 0, kFlags);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableWidget* table = viewer.Table();
    // The header is found by its text because its row depends on which other groups stand above
    // it. The -1 catches a missing header before header + 1 is used as a row.
    int header = -1;
    for (int row : viewer.HeaderRows())
        if (table->item(row, 0)->text() == QStringLiteral("Field notes"))
            header = row;
    QVERIFY(header >= 0);
    // Closed as remembered; the others open.
    QVERIFY(table->isRowHidden(header + 1) && table->isRowHidden(header + 2));
    // The header of a closed group has to stay visible, or there would be nothing to click to open
    // it again.
    QVERIFY(!table->isRowHidden(header));
    const QStringList openNames = Texts(table, 0, true);
    QVERIFY(openNames.contains(QStringLiteral("Well 2003 levels.csv")));
    QVERIFY(!openNames.contains(QStringLiteral("Well 2003 site visit.txt")));
    // A click anywhere on the header row (one cell over the four columns).
    const QRect cell = table->visualItemRect(table->item(header, 0));
    // Aimed near the right end of the row, far from the header's text, to show that the spanned
    // columns react as well. The second click below goes to the centre.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 20, cell.center().y()));
    QVERIFY(!table->isRowHidden(header + 1) && !table->isRowHidden(header + 2));
    // The new state is remembered at the click and does not wait for the viewer to close.
    QCOMPARE(viewer.RememberedStates().value(notes), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(table->isRowHidden(header + 1));
    // Collapse and Expand remember every type.
    for (QPushButton* button : viewer.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Expand"))
            button->click();
    QCOMPARE(Texts(table, 0, true).size(), table->rowCount());
    // The buttons are found by their exact text, with the ampersand of the keyboard shortcut, so
    // moving a shortcut to another letter means changing these strings.
    for (QPushButton* button : viewer.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Co&llapse"))
            button->click();
    // With all groups closed, the header rows are what remains visible.
    QCOMPARE(Texts(table, 0, true).size(), viewer.HeaderRows().size());
    QCOMPARE(viewer.RememberedStates().size(), viewer.HeaderRows().size());
    // Closing keeps them, and marks the document changed.
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QVERIFY(m_state.documentModified);
    // Read from the file once more through StatesFromBytes, so the whole way is covered: click,
    // remembered state, bytes, settings, and back.
    const QMap<qint32, qint32> kept = XFileViewerDialog::StatesFromBytes(
        QSettings(XSettings::FilePath(), QSettings::IniFormat)
            .value(WidgetSettingsPath(XFileViewerDialog::SettingsGroup()) + QStringLiteral("FiletypeSetting"))
            .toByteArray());
    QCOMPARE(kept.value(notes), 0);
    // Type 10 was stored as open at the start, so a 0 here can only come from Collapse and the
    // writing on close.
    QCOMPARE(kept.value(10), 0);
}

void TestReferenceFileViewers::search()
{
    XFileViewerDialog viewer(nullptr, 250, kWellOfManyTypes, 0, kFlags);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableWidget* table = viewer.Table();
    QLineEdit* find = viewer.SearchField();
    const QColor found(177, 210, 243);
    // Capitals find a name in small letters.
    QTest::keyClicks(find, QStringLiteral("SOUNDING"));
    QVERIFY(viewer.NextButton()->isEnabled());
    viewer.NextButton()->click();
    QCOMPARE(viewer.FoundRows().size(), 1);
    QCOMPARE(table->item(viewer.FoundRows().first(), 0)->text(), QStringLiteral("well 2003 sounding.txt"));
    // The match is in the name, but column 2 is coloured as well: the mark covers the row, not
    // just the cell with the term.
    QCOMPARE(table->item(viewer.FoundRows().first(), 2)->background().color(), found);
    // Typing takes the colour away at once.
    const int previous = viewer.FoundRows().first();
    QTest::keyClick(find, Qt::Key_Backspace);
    QVERIFY(viewer.FoundRows().isEmpty());
    QVERIFY(table->item(previous, 0)->background().color() != found);
    // Three matches (in descriptions) cycle with Next.
    find->clear();
    QTest::keyClicks(find, QStringLiteral("field PHOTO"));
    QList<int> visited;
    // One press more than there are matches, so the last press must wrap from index 2 back to 0.
    // CurrentFound is an index into FoundRows, not a table row.
    for (int i = 0; i < 4; ++i) {
        viewer.NextButton()->click();
        visited << viewer.CurrentFound();
    }
    QCOMPARE(viewer.FoundRows().size(), 3);
    QCOMPARE(visited, QList<int>({0, 1, 2, 0}));
    QVERIFY(table->selectionModel()->isRowSelected(viewer.FoundRows().first(), QModelIndex()));
    // Previous right after a new term selects the last match.
    find->clear();
    // The new text drops the earlier matches and position. Previous then has no current match to
    // step back from and begins at the end, index 2 of three.
    QTest::keyClicks(find, QStringLiteral("Field photo"));
    viewer.PreviousButton()->click();
    QCOMPARE(viewer.CurrentFound(), 2);
    QVERIFY(table->selectionModel()->isRowSelected(viewer.FoundRows().at(2), QModelIndex()));
    // Sizes and paths are not searched: no match, one warning.
    m_messages->Clear();
    find->clear();
    // The underscore matters: "photo" alone would match the descriptions found above.
    QTest::keyClicks(find, QStringLiteral("photo_"));
    viewer.NextButton()->click();
    QVERIFY(viewer.FoundRows().isEmpty());
    QCOMPARE(m_messages->Texts(),
             QStringList({QStringLiteral("Could not find any item containing the search term:\nphoto_")}));
    // A term of blanks is empty to Next, while the buttons stay enabled.
    m_messages->Clear();
    find->setText(QStringLiteral("   "));
    QVERIFY(viewer.NextButton()->isEnabled() && viewer.PreviousButton()->isEnabled());
    viewer.NextButton()->click();
    QVERIFY(viewer.FoundRows().isEmpty());
    // No warning here, in contrast to the search without a match: a blank term is not searched for
    // at all.
    QCOMPARE(m_messages->Texts(), QStringList());
    // A found file in a closed group opens it.
    for (QPushButton* button : viewer.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Co&llapse"))
            button->click();
    find->setText(QStringLiteral("levels"));
    viewer.NextButton()->click();
    QCOMPARE(viewer.FoundRows().size(), 1);
    // Collapse has just hidden this row, so it can be visible only because the search opened its
    // group.
    QVERIFY(!table->isRowHidden(viewer.FoundRows().first()));
}

void TestReferenceFileViewers::doubleClicks()
{
    XFileViewerDialog viewer(nullptr, 250, kWellOfManyTypes, 0, kFlags);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableWidget* table = viewer.Table();
    const int header = viewer.HeaderRows().first();
    DoubleClick(table, header, 0);
    // Nothing may be opened for a header, which stands for no file.
    QCOMPARE(m_state.opened, QList<QUrl>());
    const int row = Texts(table, 0).indexOf(QStringLiteral("Well 2003 levels.csv"));
    QVERIFY(row > 0);
    // Counts the table's own signal, so that a double click that missed the cell can be told from
    // a file that failed to open.
    QSignalSpy spy(table, &QTableWidget::cellDoubleClicked);
    DoubleClick(table, row, 2);
    QCOMPARE(spy.count(), 1);
    // The local copy has the file's original name, not the stored one, and lies in the state's
    // library folder.
    const QString local = m_state.LibraryFolder() + QStringLiteral("Well 2003 levels.csv");
    QVERIFY2(m_state.opened == QList<QUrl>({QUrl::fromLocalFile(local)}), qPrintable(m_server->Output()));
    // The full size shows that the content arrived, not just that a file of this name was made.
    QCOMPARE(QFileInfo(local).size(), qint64(4200));
}

void TestReferenceFileViewers::photoViewer()
{
    QList<XProgressDialog::Options> asked;
    // Each request for a progress dialog is recorded with its options and answered with a silent
    // one. The lambda refers to the local list, so the former factory must be back in place before
    // that list is gone.
    const XProgressDialog::Factory previous = XProgressDialog::SetFactory([&](const XProgressDialog::Options& o) {
        asked << o;
        return std::unique_ptr<XProgressDialog>(new CountingProgress);
    });
    {
        XPhotoViewerDialog viewer(nullptr, 180, kWellOfOnePhoto, 0, kFlags);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Photos/Images"));
        QCOMPARE(viewer.Table()->rowCount(), 1);
        // One photo: no progress dialog.
        QVERIFY(asked.isEmpty());
    }
    // A photo of 2047 bytes is 1 KB.
    QVERIFY(m_db->Exec(QStringLiteral(
        "INSERT INTO ReferenceFile (ReferenceFileID, FileName, StoredFileName, FileTypeID, FileProviderID, Description, "
        "CreateDate, FileSize) VALUES (990001, 'small.png', 'photo_1001.png', 10, 1, 'A small one', "
        "'2020-01-01 00:00:00', 2047); INSERT INTO WellReferenceFile (WellID, ReferenceFileID) VALUES (2003, 990001)")));
    // Made after the insert, as the photos are loaded during construction. The well's own three
    // photos and the added one make the four rows checked below.
    XPhotoViewerDialog viewer(nullptr, 180, kWellOfManyTypes, 0, kFlags);
    // The loading is over once the constructor returns, so the recording factory is no longer
    // needed.
    XProgressDialog::SetFactory(previous);
    // Several: the modal progress, shown once loading takes a second.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().title, QStringLiteral("Loading Reference Files"));
    QCOMPARE(asked.first().label, QStringLiteral("Please wait..."));
    QCOMPARE(asked.first().minimumDurationMs, 1000);
    // One step for each photo.
    QCOMPARE(asked.first().maximum, 4);
    QVERIFY(!asked.first().cancelButton);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTableWidget* table = viewer.Table();
    QCOMPARE(table->rowCount(), 4);
    // The 180 given to the constructor sets the width of the first column and of the thumbnails in
    // it.
    QCOMPARE(table->columnWidth(0), 180);
    // Covers the well's own photos. The added one is in row 3 and has no IMG_ name, so it is
    // checked separately below.
    for (int r = 0; r < 3; ++r) {
        const QPixmap thumbnail = table->item(r, 0)->data(Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(thumbnail.width(), 180);
        QVERIFY(table->item(r, 0)->text().isEmpty());
        QVERIFY2(table->item(r, 1)->text().startsWith(QStringLiteral("Filename: IMG_")), qPrintable(table->item(r, 1)->text()));
    }
    QCOMPARE(table->item(3, 1)->text(), QStringLiteral("Filename: small.png\nFile Size: 1 KB\nDescription:\nA small one"));
    viewer.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/photo-viewer.png"));
    // Either column opens the same photo.
    DoubleClick(table, 0, 0);
    DoubleClick(table, 0, 1);
    // Two double clicks give two openings, both of the same local file.
    QCOMPARE(m_state.opened.size(), 2);
    QCOMPARE(m_state.opened.at(0), m_state.opened.at(1));
    QVERIFY(m_state.opened.at(0).toLocalFile().endsWith(QStringLiteral(".png")));
    // Removing the link is enough: the file record stays in the database, but the well is back to
    // its three photos for the functions that follow.
    QVERIFY(m_db->Exec(QStringLiteral("DELETE FROM WellReferenceFile WHERE ReferenceFileID = 990001")));
}

void TestReferenceFileViewers::photoGeometryKept()
{
    QRect kept;
    {
        XPhotoViewerDialog viewer(nullptr, 180, kWellOfOnePhoto, 0, kFlags);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.resize(640, 420);
        viewer.move(60, 70);
        // The position counts the window frame and the size does not. The second viewer is
        // measured in the same way, so the two rectangles can be compared.
        kept = QRect(viewer.pos(), viewer.size());
        QVERIFY(viewer.close());
        QVERIFY(m_state.documentModified);
    }
    {
        XPhotoViewerDialog viewer(nullptr, 180, kWellOfOnePhoto, 0, kFlags);
        // This viewer is not shown: the geometry is already restored when the constructor returns.
        QCOMPARE(QRect(viewer.pos(), viewer.size()), kept);
    }
    // A position on no screen comes back.
    QSettings(XSettings::FilePath(), QSettings::IniFormat)
        .setValue(WidgetSettingsPath(XPhotoViewerDialog::SettingsGroup()) + QStringLiteral("x"), -30000);
    // Just x has been changed; y and the size are still those stored by the first viewer. The
    // viewer has to correct the position while it is constructed.
    XPhotoViewerDialog viewer(nullptr, 180, kWellOfOnePhoto, 0, kFlags);
    // It is enough that part of the window lies on the primary screen.
    QVERIFY(QGuiApplication::primaryScreen()->geometry().intersects(QRect(viewer.pos(), viewer.size())));
}

void TestReferenceFileViewers::restrictedFilesRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("entity");
    QTest::newRow("restricted well") << 0 << kRestrictedWell;
    QTest::newRow("restricted station") << 1 << 2;
}

void TestReferenceFileViewers::restrictedFilesRefused()
{
    QFETCH(int, kind);
    QFETCH(int, entity);
    // The count for the demo user is the control: without it, an empty table for the other user
    // could simply mean that there are no files.
    int demoRows = 0;
    {
        XFileViewerDialog viewer(nullptr, 250, entity, kind, kFlags);
        demoRows = viewer.Table()->rowCount();
    }
    // More than one row means at least a header and a file.
    QVERIFY(demoRows > 1);
    // Switched before the next two viewers are made, since each loads its files in its
    // constructor.
    m_user->SetUser(kViewerUser);
    XFileViewerDialog documents(nullptr, 250, entity, kind, kFlags);
    QCOMPARE(documents.Table()->rowCount(), 0);
    XPhotoViewerDialog photos(nullptr, 180, entity, kind, kFlags);
    QCOMPARE(photos.Table()->rowCount(), 0);
}

void TestReferenceFileViewers::stoppedService()
{
    // The service is not started again, so a test placed after this one would find none.
    m_server->Stop();
    {
        XFileViewerDialog viewer(nullptr, 250, kWellOfManyTypes, 0, kFlags);
        QCOMPARE(viewer.Table()->rowCount(), 0);
        // One message for the whole viewer, however many requests it would have made.
        QCOMPARE(m_messages->Messages().size(), 1);
    }
    // Cleared so that the count below belongs to the photo viewer alone.
    m_messages->Clear();
    XPhotoViewerDialog viewer(nullptr, 180, kWellOfManyTypes, 0, kFlags);
    QCOMPARE(viewer.Table()->rowCount(), 0);
    QCOMPARE(m_messages->Messages().size(), 1);
}

QMX_TEST_MAIN(TestReferenceFileViewers)
#include "tst_referencefileviewers.moc"
