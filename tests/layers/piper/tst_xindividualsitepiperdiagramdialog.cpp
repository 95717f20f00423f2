// The Piper layer's single-site diagram on a layer of demo wells and
// stations of the local data service, under Xvfb: unbuilt until the
// layer's first pick, picks with caller 51 or of the shown site ignored,
// the period's samples in record order coloured at their ramp positions,
// the label by the site's type, bulk symbol edits of selected rows, the
// ramp over one or three selected rows with its index kept in the site,
// the "Sample ID" header as the only one acting, a site without "W" or "S"
// with no rows, the command of the layer, and a screenshot with a pixel at
// a sample's symbol.
#include "../groundwater/groundwaterfixture.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/vpiper.h"
#include "layers/piper/xindividualsitepiperdiagramdialog.h"
#include "layers/piper/xindividualsitepiperplot.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperwindows.h"
#include "layers/piper/zpiper.h"
#include "map/xmapstate.h"
#include "piperrecorder.h"
#include "piperstifffixture.h"
#include "qmxserviceuser.h"
#include "qmxbook.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbpiperdiagramdata.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
// The service account in initTestCase() and the wells state in init() both take this id, so the
// samples fetched and the state the dialog reads belong to one user.
const int kDemoUser = 2;

// The type follows from the first letter of the id: "S38" gives 1, a station, and anything else
// gives 0, a well. "X5" therefore counts as a well by type although its letter is neither "W" nor
// "S", which siteWithoutKindHasNoRows() relies on.
PiperSite Site(const QString& id)
{
    PiperSite site;
    site.siteId = id;
    site.siteName = QStringLiteral("Site ") + id;
    site.siteType = id.startsWith('S') ? 1 : 0;
    return site;
}
} // namespace

// The data service and its client live for the whole run, while the period, the chemistry state
// and the layer item are made anew for each test. Tests change the symbols and the ramp index in
// the item's data, so sharing one item would make them depend on their order.
class TestXIndividualSitePiperDiagramDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unbuiltUntilTheLayersFirstPick();
    void periodSamplesAtTheirRampPositions();
    void labelAndPicks();
    void symbolEditOfSelectedRows();
    void rampOverOneOrThreeSelected_data();
    void rampOverOneOrThreeSelected();
    void onlyTheSampleIdHeaderActs();
    void siteWithoutKindHasNoRows();
    void openedByTheLayer();
    void screenshotShowsTheSymbol();
    void exportWritesTheSitesSheet();

private:
    std::unique_ptr<XIndividualSitePiperDiagramDialog> Open(const QString& picked);
    // The pointer belongs to the item of the running test. Fetch it again after each init()
    // instead of keeping it.
    ZPiper* Data() { return m_item->PiperData(); }

    // Members are destroyed in reverse order of declaration, so the item would go before the
    // states and the client before the server, just as the two cleanup methods do it. Keep this
    // order when adding a member.
    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<qmxtest::ChemistryState> m_chemistry;
    std::unique_ptr<XPiperItem> m_item;
};

void TestXIndividualSitePiperDiagramDialog::initTestCase()
{
    // The server has to run first, because the client on the next line is built from its endpoint,
    // and the service user in turn holds the client's raw pointer.
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestXIndividualSitePiperDiagramDialog::cleanupTestCase()
{
    // The reverse of initTestCase(): the service user was given the raw client pointer, so it goes
    // before the client, and the server stops once nobody can call it.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestXIndividualSitePiperDiagramDialog::init()
{
    m_wells = std::make_unique<gwtest::WellsState>();
    m_wells->userID = kDemoUser;
    // The fall of 2022 holds 5 of well 14's 7 samples.
    m_wells->periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    // The period ends at the last second of 30 November, so samples taken during that day still
    // count.
    m_wells->periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    m_chemistry = std::make_unique<qmxtest::ChemistryState>();
    // The item gets the raw pointer and nothing here deletes it. The tests reach the same object
    // again through Data().
    auto* piper = new ZPiper;
    // Two wells, one station and one id with another letter, which is enough for both label
    // wordings and for the case without samples.
    for (const char* id : {"W14", "W3", "S38", "X5"})
        piper->sites.insert(QLatin1String(id), Site(QLatin1String(id)));
    m_item = std::make_unique<XPiperItem>(nullptr, piper);
    // Open() stores this visual as the owner of the pick, so the tests with a picked site depend
    // on it being there.
    QVERIFY(m_item->PiperVisual());
}

void TestXIndividualSitePiperDiagramDialog::cleanup()
{
    // This comes before the objects go, so that a handler armed by a test that stopped early is
    // not left for the next one.
    qmxtest::DisarmWhenShown();
    m_item.reset();
    m_chemistry.reset();
    m_wells.reset();
    // The pick state is a process-wide singleton. Left as it is, the next test would start with
    // this test's site picked and with an owner pointer into an item that has been reset.
    XMapState::Get()->pickedFeatureID.clear();
    XMapState::Get()->pickedOwner = nullptr;
}

// The pick has to be set before the constructor runs, because a dialog made with a picked site is
// built at once, while an empty id leaves it unbuilt. The dialog has no parent, so the returned
// pointer owns it, and it must go before m_item, which it holds as a raw pointer.
std::unique_ptr<XIndividualSitePiperDiagramDialog> TestXIndividualSitePiperDiagramDialog::Open(const QString& picked)
{
    XMapState::Get()->pickedFeatureID = picked;
    XMapState::Get()->pickedOwner = picked.isEmpty() ? nullptr : m_item->PiperVisual();
    return std::make_unique<XIndividualSitePiperDiagramDialog>(nullptr, m_item.get(), Qt::Window);
}

// Calls the dialog's methods while it has no table yet, then sends two picks of the same site that
// differ only in the caller id. The first must be ignored and the second must build the window,
// with the table and the data model filled by the same signal.
void TestXIndividualSitePiperDiagramDialog::unbuiltUntilTheLayersFirstPick()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open(QString());
    QVERIFY(!dialog->IsBuilt());
    dialog->PopulateControlTable("W14");
    dialog->ShowSiteData("W14", true);
    QVERIFY(!dialog->SetCurrentRowOnControlTable("1"));
    emit m_item->FeaturePickedSignal(QStringLiteral("W14"), XIndividualSitePiperDiagramDialog::kCallerId);
    QVERIFY(!dialog->IsBuilt());
    emit m_item->FeaturePickedSignal(QStringLiteral("W14"), -1);
    QVERIFY(dialog->IsBuilt());
    XTableWidget* t = dialog->ControlTable();
    // Well 14 has 7 samples, but only the 5 inside the period set in init() get a row, in the
    // control table as well as in the data model.
    QCOMPARE(t->rowCount(), 5);
    QCOMPARE(dialog->DataModel()->rowCount(), 5);
    QCOMPARE(t->columnCount(), 7);
    const QStringList headers{"On", "Highlight", "Symbol Color", "Symbol", "Sample ID", "Sample Date", "Comments"};
    const int widths[7] = {24, 24, 85, 85, 80, 85, 100};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(t->horizontalHeaderItem(c)->text(), headers.at(c));
        // The set width, or the room the header text needs where that is
        // more; the icon columns keep theirs.
        const int needed = c < 2 ? 0 : t->horizontalHeader()->sectionSizeHint(c);
        QCOMPARE(t->columnWidth(c), qMax(widths[c], needed));
    }
    QCOMPARE(dialog->cbSymbolColor->currentIndex(), 1);
    QCOMPARE(dialog->cbSymbolColor->toolTip(), QStringLiteral("Assign colors to selected samples."));
    // isVisibleTo() tells whether the widget would show if the dialog did. The dialog is not shown
    // in this test, so isVisible() would be false for each widget and prove nothing.
    QVERIFY(!dialog->pbGoto->isVisibleTo(dialog.get()));
    QVERIFY(!dialog->pbPanto->isVisibleTo(dialog.get()));
    QVERIFY(!dialog->cbIncludeDubious->isVisibleTo(dialog.get()));
}

// Walks the record's samples in their own order and skips those outside the period, just as the
// table must, so the running count k is at once the expected row and the ramp position.
void TestXIndividualSitePiperDiagramDialog::periodSamplesAtTheirRampPositions()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    const DBPiperDiagramData* data = dialog->GetSiteSamples("W14");
    QVERIFY(data);
    QCOMPARE(int(data->Samples.size()), 7);
    // The site's ramp choice was stored in its record.
    QCOMPARE(Data()->sites.value("W14").spareIndex, 1);
    // k grows only for samples in the period. A skipped sample therefore uses up neither a row nor
    // a ramp position.
    int k = 0;
    for (const SampleResultForPiperDiagram& s : data->Samples) {
        if (!GWPiperModel::InCurrentTimePeriod(s))
            continue;
        const QString id = QString::number(s.SampleID);
        QCOMPARE(dialog->SampleIdOfRow(k), id);
        // The ramp is spread over all 7 samples of the record and not over the 5 rows. The last
        // row thus has position 4 of 7 and does not reach the end of the ramp.
        QCOMPARE(Data()->symbols.value(id).color, dialog->ColorFromRamp(k, 7));
        // SampleDateTime is in milliseconds and the conversion takes seconds, hence the division
        // by 1000.
        QCOMPARE(t->item(k, 5)->text(),
                 XUtility::SecondsToDateTime(s.SampleDateTime / 1000.0).toString("MM/dd/yyyy hh:mm:ss"));
        ++k;
    }
    // Without this check the test would pass even if the period let no sample through. The next
    // line pins that a row past the end answers with an empty id.
    QCOMPARE(k, 5);
    QCOMPARE(dialog->SampleIdOfRow(5), QString());
}

// Sends three picks in turn: one with the dialog's own caller id, one of the site already shown,
// and one of another site. Only the last may change anything, and then the table, the label and
// the plot have to change together.
void TestXIndividualSitePiperDiagramDialog::labelAndPicks()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    QCOMPARE(dialog->SiteLabel()->text(), QStringLiteral("Well ID = [14]  Well Name = [Site W14]"));
    // Its own caller id and the shown site change nothing.
    const QString first = dialog->SampleIdOfRow(0);
    emit m_item->FeaturePickedSignal(QStringLiteral("S38"), XIndividualSitePiperDiagramDialog::kCallerId);
    QCOMPARE(dialog->SiteId(), QStringLiteral("W14"));
    emit m_item->FeaturePickedSignal(QStringLiteral("W14"), -1);
    QCOMPARE(dialog->SampleIdOfRow(0), first);
    // Another site switches the table, the label and the plot's title.
    emit m_item->FeaturePickedSignal(QStringLiteral("S38"), -1);
    QCOMPARE(dialog->SiteId(), QStringLiteral("S38"));
    QCOMPARE(dialog->SiteLabel()->text(), QStringLiteral("Station ID = [38]  Station Name = [Site S38]"));
    // The number of the station's samples in the period is not fixed in this test. It is counted
    // with the same period check that the table's rows depend on.
    int inPeriod = 0;
    for (const SampleResultForPiperDiagram& s : dialog->GetSiteSamples("S38")->Samples)
        inPeriod += GWPiperModel::InCurrentTimePeriod(s) ? 1 : 0;
    QCOMPARE(dialog->ControlTable()->rowCount(), inPeriod);
    QCOMPARE(dialog->Plot()->SiteId(), QStringLiteral("S38"));
}

// Changes the symbol cell of one row while rows 0, 2 and 3 are selected, then that of a row
// outside the selection. The layer's symbol map shows how far each edit went.
void TestXIndividualSitePiperDiagramDialog::symbolEditOfSelectedRows()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    t->clearSelection();
    // One selected cell per row, the one in the id column, is enough for the row to count as
    // selected.
    for (int r : {0, 2, 3})
        t->item(r, 4)->setSelected(true);
    QCOMPARE(dialog->CountSelectedRows(), 3);
    t->item(2, 3)->setData(Qt::EditRole, QStringLiteral("7"));
    // Row 2 was edited, so rows 0 and 3 follow it to symbol 7, while rows 1 and 4 keep the symbol
    // 2 they were built with.
    for (int r = 0; r < t->rowCount(); ++r) {
        const int expected = (r == 0 || r == 2 || r == 3) ? 7 : 2;
        QCOMPARE(Data()->symbols.value(dialog->SampleIdOfRow(r)).symbol, expected);
    }
    // An unselected row's edit stays in that row.
    t->item(1, 3)->setData(Qt::EditRole, QStringLiteral("4"));
    // Rows 0, 2 and 3 are still selected here, yet the 4 goes to row 1 alone, and row 4 keeps its
    // 2.
    QCOMPARE(Data()->symbols.value(dialog->SampleIdOfRow(1)).symbol, 4);
    QCOMPARE(Data()->symbols.value(dialog->SampleIdOfRow(4)).symbol, 2);
}

// A single selected row counts as no choice, so all five rows are coloured. From the three-row
// case on the ramp covers the selected rows only.
void TestXIndividualSitePiperDiagramDialog::rampOverOneOrThreeSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("coloured");
    QTest::newRow("one selected") << QList<int>{1} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("three selected") << QList<int>{0, 2, 4} << QList<int>{0, 2, 4};
}

void TestXIndividualSitePiperDiagramDialog::rampOverOneOrThreeSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, coloured);
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    // A colour set beforehand in each entry, so that a row the ramp left alone can be told from a
    // coloured one. It goes into the symbol map directly, and the pickers in the table do not
    // learn of it.
    const QColor before(1, 2, 3);
    for (int r = 0; r < t->rowCount(); ++r)
        Data()->symbols[dialog->SampleIdOfRow(r)].color = before;
    t->clearSelection();
    for (int r : selected)
        t->item(r, 4)->setSelected(true);
    // Both steps are needed for a result that does not depend on how the box is connected: the
    // index is set, then the handler is called with the same index.
    dialog->cbSymbolColor->setCurrentIndex(9);
    dialog->ColorRampComboBoxClicked(9);
    QCOMPARE(Data()->sites.value("W14").spareIndex, 9);
    for (int r = 0; r < t->rowCount(); ++r) {
        // The place in the list is the ramp position. With rows 0, 2 and 4 selected, row 2 has k =
        // 1 and gets colour 1 of 3, while row 1 has k = -1 and must keep its earlier colour.
        const int k = coloured.indexOf(r);
        const QColor expected = k < 0 ? before : dialog->ColorFromRamp(k, coloured.size());
        QCOMPARE(Data()->symbols.value(dialog->SampleIdOfRow(r)).color, expected);
        // Only coloured rows are compared, since the pickers of the others still show the colour
        // from when the table was built.
        if (k >= 0)
            QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->picker->currentColor(), expected);
    }
}

// Clicks the headers of columns 2, 3 and 4 in turn. The first two must leave the colours as they
// are, while the third opens a colour chooser whose choice goes to each row.
void TestXIndividualSitePiperDiagramDialog::onlyTheSampleIdHeaderActs()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    const QColor red(Qt::red);
    // The colour and symbol headers do nothing: no dialog comes.
    const QColor kept = Data()->symbols.value(dialog->SampleIdOfRow(0)).color;
    // No handler is armed yet, so a chooser opened by one of these two calls would find nobody to
    // answer it.
    dialog->ControlTableHeaderClicked(2);
    dialog->ControlTableHeaderClicked(3);
    QCOMPARE(Data()->symbols.value(dialog->SampleIdOfRow(0)).color, kept);
    // The handler has to be armed before the header call, because the colours are compared as soon
    // as that call returns.
    qmxtest::WhenShown<QColorDialog>([red](QColorDialog* chooser) {
        chooser->setCurrentColor(red);
        chooser->accept();
    });
    dialog->ControlTableHeaderClicked(4);
    for (int r = 0; r < t->rowCount(); ++r) {
        QCOMPARE(Data()->symbols.value(dialog->SampleIdOfRow(r)).color, red);
        QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->picker->currentColor(), red);
    }
}

// Switches from a well with samples to "X5". The control table is emptied and no samples are
// found, but the data table is left untouched, so the row count taken before the pick is still the
// right one after it.
void TestXIndividualSitePiperDiagramDialog::siteWithoutKindHasNoRows()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    const int rows = dialog->DataModel()->rowCount();
    emit m_item->FeaturePickedSignal(QStringLiteral("X5"), -1);
    QCOMPARE(dialog->ControlTable()->rowCount(), 0);
    QVERIFY(!dialog->GetSiteSamples("X5"));
    // The data table keeps what it showed; the label names the site.
    QCOMPARE(dialog->DataModel()->rowCount(), rows);
    // The wording comes from the type, which Site() set to 0 for this id, and the first letter is
    // cut off whatever it is.
    QCOMPARE(dialog->SiteLabel()->text(), QStringLiteral("Well ID = [5]  Well Name = [Site X5]"));
}

// Takes the path of the layer's menu command: the dialog registers its factory, the item makes the
// window through it, passes picks on to it and forgets it when it closes.
void TestXIndividualSitePiperDiagramDialog::openedByTheLayer()
{
    // The factories are shared by the whole process. The earlier one is put back directly after
    // the window was made, before any check that could leave the test early.
    const XPiperWindows::Factory registered = XPiperWindows::Windows().singleSite;
    XIndividualSitePiperDiagramDialog::Register();
    // The pick is set before the command, so the window is already built when the item returns it.
    XMapState::Get()->pickedFeatureID = QStringLiteral("W3");
    XMapState::Get()->pickedOwner = m_item->PiperVisual();
    m_item->DisplayIndividualSitePiperDiagram();
    XPiperWindows::Windows().singleSite = registered;
    auto* dialog =
        qobject_cast<XIndividualSitePiperDiagramDialog*>(m_item->SiteWindow(XPiperWindows::SingleSite));
    QVERIFY(dialog);
    QVERIFY(dialog->IsBuilt());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Single Site Piper Diagram [") + m_item->text(0) + "]");
    // A pick on the map reaches it through the item.
    m_item->FeaturePicked(QStringLiteral("W14"), -1);
    QCOMPARE(dialog->SiteId(), QStringLiteral("W14"));
    // The spy is set up before the click because the dialog may not be touched afterwards. wait()
    // counts only signals that arrive while it runs, so the window has to be destroyed later by
    // the event loop and not inside click().
    QSignalSpy gone(dialog, &QObject::destroyed);
    dialog->buttonOk->click();
    QVERIFY(gone.wait(2000));
    QVERIFY(!m_item->SiteWindow(XPiperWindows::SingleSite));
}

// Leaves one sample switched on, gives it its own colour and symbol through the table's widgets,
// and looks for that colour at the place computed from the sample's composition. This covers the
// way from a table edit to the painted diagram.
void TestXIndividualSitePiperDiagramDialog::screenshotShowsTheSymbol()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    const DBPiperDiagramData* data = dialog->GetSiteSamples("W14");
    // Points into the sample list the dialog holds, so it is good only as long as the dialog keeps
    // this site's data.
    const SampleResultForPiperDiagram* sample = nullptr;
    for (const SampleResultForPiperDiagram& s : data->Samples)
        if (s.Comments == QStringLiteral("first moment of the period"))
            sample = &s;
    QVERIFY(sample);
    // Only that sample on, a filled square in a colour no frame line has.
    const QColor colour(200, 30, 160);
    for (int r = 0; r < t->rowCount(); ++r) {
        const bool mine = dialog->SampleIdOfRow(r) == QString::number(sample->SampleID);
        t->item(r, 0)->setData(Qt::CheckStateRole, mine ? Qt::Checked : Qt::Unchecked);
        if (mine) {
            // The colour goes in through the picker widget and the symbol through the cell, as a
            // user's edits would, instead of being written into the symbol map.
            qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->picker->setCurrentColor(colour);
            t->item(r, 3)->setData(Qt::EditRole, QStringLiteral("4"));
        }
    }
    dialog->resize(1200, 760);
    dialog->show();
    // The window has to be exposed before the grab, so that the plot has its final size and the
    // pixel computed below fits the image.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    XPiperSamplesPlot* plot = dialog->Plot();
    plot->repaint();
    const QImage image = plot->grab().toImage();
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xindividualsitepiperdiagramdialog_plot.png")));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xindividualsitepiperdiagramdialog.png")));
    const QPointF diamond = PiperDiagramPoints::Of(ComputePiperComposition(*sample)).diamond;
    // The symbol is filled and the pixel lies at its centre, away from the blended edges, so the
    // colour can be compared exactly.
    QCOMPARE(image.pixelColor(pipertest::DiagramPixel(plot, diamond)), colour);
}

// Replaces the file chooser and the opener with functions of the test, clicks the export button
// and reads the workbook back. No dialog appears and no other program is started.
void TestXIndividualSitePiperDiagramDialog::exportWritesTheSitesSheet()
{
    std::unique_ptr<XIndividualSitePiperDiagramDialog> dialog = Open("W14");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both accessors return a reference to shared state. Copies are kept and put back after the
    // click, because the replacement chooser refers to local variables of this test.
    const auto chooser = XPiperDialogFrame::ExportFileChooser();
    const auto opener = XPiperDialogFrame::ExportFileOpener();
    XPiperDialogFrame::ExportFileChooser() = [&](QWidget*) { return dir.filePath(QStringLiteral("well")); };
    XPiperDialogFrame::ExportFileOpener() = [](const QUrl&) {};
    dialog->pbExport->click();
    XPiperDialogFrame::ExportFileChooser() = chooser;
    XPiperDialogFrame::ExportFileOpener() = opener;
    const QJsonObject book = qmxbook::ReadBook(dir.filePath(QStringLiteral("well.xlsx")));
    QCOMPARE(qmxbook::SheetNames(book), QStringList{QStringLiteral("W14")});
    const QJsonObject sheet = qmxbook::Sheet(book, QStringLiteral("W14"));
    // The id without its letter; the rows are the data table's, in order,
    // the sample id a number.
    QCOMPARE(qmxbook::Text(sheet, 2, 0), QStringLiteral("Well ID"));
    QCOMPARE(qmxbook::Text(sheet, 2, 1), QStringLiteral("14"));
    QCOMPARE(qmxbook::Text(sheet, 5, 0), QStringLiteral("Sample ID"));
    // The header stands in row 6 minus one, so sample i is in row 6 + i and the last in row 5 +
    // rows. With 5 samples that is row 10.
    const int rows = dialog->DataModel()->rowCount();
    QVERIFY(rows > 0);
    QCOMPARE(qmxbook::Number(sheet, 6, 0), dialog->DataModel()->Cell(0, 0).toString().toDouble());
    QCOMPARE(qmxbook::Number(sheet, 5 + rows, 0), dialog->DataModel()->Cell(rows - 1, 0).toString().toDouble());
}

QMX_TEST_MAIN(TestXIndividualSitePiperDiagramDialog)
#include "tst_xindividualsitepiperdiagramdialog.moc"
