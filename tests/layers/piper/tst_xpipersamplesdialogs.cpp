// The single-well and single-station Piper diagrams on the demo collections
// of the local data service, under Xvfb: unbuilt until the first pick; the
// period's samples listed in retriever order with ramp colours at position
// k of all the site's samples; stored symbols kept when the table is
// refilled; the site's ramp index; the callers each ignores; a click in the
// diagram selecting its row; the well folder's period refresh reaching the
// open dialog; and the stations' multi-site plot on the demo stations.
// Screenshots kept, with a pixel check at a sample's symbol.
#include "../groundwater/groundwaterfixture.h"
#include "charts/piperoptions.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/xmspiperplot.h"
#include "layers/piper/xpipersamplesplot.h"
#include "layers/piper/xsspiperdiagramdialog.h"
#include "layers/piper/xswpiperdiagramdialog.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "service/dbpiperdiagramdata.h"
#include "service/xutility_service.h"
#include "tree/xobjectlist.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {
// The service user is created for this id, and the roles loaded in init belong to it.
const int kDemoUser = 2;
// The demo's well and station with the unusual samples (seven each, five
// inside "Fall 2022"); the station has twelve yearly samples besides, the
// last of them inside "Fall 2022", and quarterly rounds of all its analytes,
// one of them inside it.
const QString kWell = QStringLiteral("14");
const QString kStation = QStringLiteral("40");
const QStringList kWells = {"3", "6", "14"};
const QStringList kStations = {"39", "40"};

// Where a point of the diagram lies in a plot widget.
QPoint WidgetPoint(const QWidget* plot, const QPointF& at)
{
    // The diagram is a centred square, 2200 units wide, that starts at (-1100, -1000). In a 600 by
    // 400 widget side is 400, left 100 and top 0, so the diagram's (0, 0) lands at x = 100 + 200 =
    // 300 and y = 181.
    const int side = std::min(plot->width(), plot->height());
    const int left = (plot->width() - side) / 2;
    const int top = (plot->height() - side) / 2;
    return QPoint(left + int((at.x() + 1100) / 2200 * side), top + int((at.y() + 1000) / 2200 * side));
}

// Finds a demo sample by its comment, so the tests need not know its id. The pointer leads into
// data->Samples and is null when nothing matches.
const SampleResultForPiperDiagram* SampleWithComment(const DBPiperDiagramData* data, const QString& comment)
{
    for (const SampleResultForPiperDiagram& s : data->Samples)
        if (s.Comments == comment)
            return &s;
    return nullptr;
}
} // namespace

// The service, client, user and retrievers are shared by the whole run, while the wells state,
// tree and stations are made anew for each test row.
class TestXPiperSamplesDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unbuiltUntilTheFirstPick();
    void periodSamplesWithRampPositions();
    void storedSymbolsKeptOnRefill();
    void siteRampIndex();
    void ignoredCallers_data();
    void ignoredCallers();
    void diagramClickSelectsItsRow();
    void folderPeriodRefreshReachesTheDialog();
    void stationDialogOnTheDemoStations();
    void stationsMultiSitePlot();

private:
    std::unique_ptr<XSwPiperDiagramDialog> OpenWell(const QString& picked);
    std::unique_ptr<XSsPiperDiagramDialog> OpenStation(const QString& picked);
    void FallPeriod();

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<XObjectList> m_tree;
    // The folder and the item are plain pointers into m_tree and are of no use once the tree is
    // reset.
    XStationFolder* m_folder = nullptr;
    XStationItem* m_item = nullptr;
    std::unique_ptr<ZSWStationData> m_stations;
};

void TestXPiperSamplesDialogs::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    // The client needs the endpoint of a running service, and the user needs the client, so this
    // order is fixed.
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestXPiperSamplesDialogs::cleanupTestCase()
{
    // Taken down in reverse order, so nothing outlives what it talks to and the service stops
    // last.
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestXPiperSamplesDialogs::init()
{
    // The state comes first because the roles, the alias sources and each test's period are
    // written into it.
    m_wells = std::make_unique<gwtest::WellsState>();
    m_wells->userID = kDemoUser;
    for (const QString& role : XUtility::GetContent(
             QStringLiteral("select userroleid from userInRole where userid = ") + QString::number(kDemoUser), 1, true))
        m_wells->rights << role.trimmed().toInt();
    // The two columns of a row arrive joined by a tab. The name is taken as everything after the
    // first tab, so a tab inside it would not cut it short.
    for (const QString& row : XUtility::GetContent("select WellAliasSourceID, Name from WellAliasSource", 2, true))
        m_wells->wellAliasSources.insert(row.section('\t', 0, 0).trimmed(), row.section('\t', 1).trimmed());
    m_tree = std::make_unique<XObjectList>();
    m_folder = new XStationFolder(m_tree.get(), "Wells");
    auto* data = new ZStationData;
    data->name = QStringLiteral("Piper wells");
    data->wellFiltrationOptionsData.SelectedWellAliasID = 6;
    QVERIFY(data->LoadStationData(kWells));
    data->wellIdList = kWells;
    for (const QString& id : kWells) {
        // Checked before the flags are set, because operator[] would quietly insert an empty well
        // for a missing id.
        QVERIFY2(data->wellDataMap.contains(id), qPrintable(id));
        data->wellDataMap[id].IsShown = data->wellDataMap[id].IsSelected = true;
    }
    m_item = new XStationItem(m_folder, data, data->name, true);
    QVERIFY(m_item->IsValid());
    m_stations = std::make_unique<ZSWStationData>();
    QVERIFY(m_stations->LoadStationRecords(kStations));
    // The opening dialogs read this pick, so one left by an earlier test must not decide what they
    // show.
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXPiperSamplesDialogs::cleanup()
{
    qmxtest::DisarmWhenShown();
    // Replaces the window registry with an empty one, so a dialog registered by one test is not
    // there for the next.
    XStationWindows::Windows() = XStationWindows::Registry();
    m_stations.reset();
    // The item goes with the tree, so its pointer is cleared next. The wells state is released
    // only after both.
    m_tree.reset();
    m_item = nullptr;
    m_wells.reset();
    XMapState::Get()->pickedFeatureID.clear();
}

// The period runs to the last second of 30 November, so samples late on that day count. It is kept
// in the wells state, which init renews, so each test that needs it has to call this itself.
void TestXPiperSamplesDialogs::FallPeriod()
{
    m_wells->periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    m_wells->periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
}

// The pick must be set before the dialog is made, since the constructor builds the contents for
// it. With an empty pick the dialog stays unbuilt until a pick arrives.
std::unique_ptr<XSwPiperDiagramDialog> TestXPiperSamplesDialogs::OpenWell(const QString& picked)
{
    XMapState::Get()->pickedFeatureID = picked;
    return std::make_unique<XSwPiperDiagramDialog>(nullptr, m_item, Qt::Window);
}

// Works as OpenWell does, but hands the dialog the station data directly instead of an item of the
// tree.
std::unique_ptr<XSsPiperDiagramDialog> TestXPiperSamplesDialogs::OpenStation(const QString& picked)
{
    XMapState::Get()->pickedFeatureID = picked;
    return std::make_unique<XSsPiperDiagramDialog>(nullptr, m_stations.get(), Qt::Window);
}

void TestXPiperSamplesDialogs::unbuiltUntilTheFirstPick()
{
    FallPeriod();
    std::unique_ptr<XSwPiperDiagramDialog> dialog = OpenWell(QString());
    QVERIFY(!dialog->IsBuilt());
    // Filling, setting a well and choosing a row must do nothing on an unbuilt dialog: no crash,
    // no row found and no samples fetched, as the empty cache shows.
    dialog->PopulateControlTable(kWell);
    dialog->SetWell(kWell, true);
    QVERIFY(!dialog->SetCurrentRowOnControlTable("1"));
    QCOMPARE(dialog->CachedWellCount(), 0);
    // A pick with the ignored caller builds nothing either.
    emit m_item->WellPickedSignal(kWell.toInt(), XSwPiperDiagramDialog::kIgnoredCallerId);
    QVERIFY(!dialog->IsBuilt());
    // The same well from caller -1 is followed, so it was the caller id that held the previous
    // pick back.
    emit m_item->WellPickedSignal(kWell.toInt(), -1);
    QVERIFY(dialog->IsBuilt());
    // Only the five samples inside the period are listed, out of the well's seven.
    QCOMPARE(dialog->ControlTable()->rowCount(), 5);
    QCOMPARE(dialog->DataModel()->rowCount(), 5);
    QCOMPARE(dialog->ControlTable()->columnCount(), 7);
    // The comments column: 80 pixels, or what its header needs to be read whole.
    QCOMPARE(dialog->ControlTable()->columnWidth(6),
             qMax(80, dialog->ControlTable()->horizontalHeader()->sectionSizeHint(6)));
    QVERIFY(dialog->SiteLabel()->text().startsWith(QStringLiteral("Well ID = [14]  ")));
    QVERIFY(dialog->pbExport->isEnabled());
    // Asked relative to the dialog, because the dialog is never shown and isVisible would be false
    // for any of its buttons.
    QVERIFY(!dialog->pbGoto->isVisibleTo(dialog.get()));
}

void TestXPiperSamplesDialogs::periodSamplesWithRampPositions()
{
    FallPeriod();
    // Without stored symbols each sample has to take its colour from the ramp, which is what this
    // test compares.
    m_item->StationData()->piperSymbols.clear();
    std::unique_ptr<XSwPiperDiagramDialog> dialog = OpenWell(kWell);
    XTableWidget* t = dialog->ControlTable();
    const DBPiperDiagramData* data = dialog->GetPiperData(kWell);
    // The cached data holds all seven samples; the period narrows only the table.
    QCOMPARE(int(data->Samples.size()), 7);
    QCOMPARE(dialog->SampleCount(kWell), 7);
    // Retriever order, the period's samples only; ramp position k of all 7.
    int k = 0;
    for (const SampleResultForPiperDiagram& s : data->Samples) {
        if (!GWPiperModel::InCurrentTimePeriod(s))
            continue;
        const QString id = QString::number(s.SampleID);
        QCOMPARE(t->item(k, 4)->text(), id);
        // The ramp is divided by all 7 samples, not by the 5 listed, so the last row takes
        // position 4 of 7 and the listed colours do not reach the end of the ramp.
        const QColor expected = dialog->ColorFromRamp(k, 7);
        QCOMPARE(m_item->StationData()->piperSymbols.value(id).color, expected);
        // The picker in the cell and the stored symbol have to agree, since the colour is kept in
        // both.
        QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(k, 2))->picker->currentColor(), expected);
        ++k;
    }
    QCOMPARE(k, 5);
    // The site's ramp index was -1 and takes the combo's index, 1.
    QCOMPARE(dialog->cbSymbolColor->currentIndex(), 1);
    QCOMPARE(m_item->StationData()->wellDataMap[kWell].DiagramSymbolID, 1);
    // Only the length, 19 characters, is compared, so the test shows that the time of day is
    // included without fixing the date of a demo sample.
    QCOMPARE(t->item(0, 5)->text().size(), QStringLiteral("MM/dd/yyyy hh:mm:ss").size());
}

void TestXPiperSamplesDialogs::storedSymbolsKeptOnRefill()
{
    FallPeriod();
    std::unique_ptr<XSwPiperDiagramDialog> dialog = OpenWell(kWell);
    XTableWidget* t = dialog->ControlTable();
    // The symbols are stored under the sample id, so the id is noted before the row is edited.
    const QString first = t->item(0, 4)->text();
    // Edits land in the collection's symbol map.
    t->item(0, 6)->setText(QStringLiteral("keep me"));
    // The symbol is entered as text but is stored as a number.
    t->item(0, 3)->setData(Qt::EditRole, QStringLiteral("5"));
    qobject_cast<XColorPicker*>(t->cellWidget(0, 2))->picker->setCurrentColor(QColor(9, 99, 199));
    PiperSymbol& stored = m_item->StationData()->piperSymbols[first];
    QCOMPARE(stored.comments, QStringLiteral("keep me"));
    QCOMPARE(stored.symbol, 5);
    QCOMPARE(stored.color, QColor(9, 99, 199));
    // The folder's refresh after a period change: forced, then refilled.
    dialog->SetWell(kWell, true);
    // The refill makes the rows again from the stored symbols; taking ramp colours afresh would
    // lose the user's edits.
    dialog->PopulateControlTable(kWell);
    QCOMPARE(t->item(0, 4)->text(), first);
    QCOMPARE(t->item(0, 6)->text(), QStringLiteral("keep me"));
    QCOMPARE(t->item(0, 3)->text(), QStringLiteral("5"));
    QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(0, 2))->picker->currentColor(), QColor(9, 99, 199));
}

void TestXPiperSamplesDialogs::siteRampIndex()
{
    // Well 3 gets an index other than the combo's usual 1, so the change to 7 can only come from
    // the stored value.
    m_item->StationData()->wellDataMap["3"].DiagramSymbolID = 7;
    std::unique_ptr<XSwPiperDiagramDialog> dialog = OpenWell(kWell);
    QCOMPARE(dialog->cbSymbolColor->currentIndex(), 1);
    // A site with a stored index sets the combo.
    dialog->WellPickedSlot(3, -1);
    QCOMPARE(dialog->CurrentWellID(), QStringLiteral("3"));
    QCOMPARE(dialog->cbSymbolColor->currentIndex(), 7);
    // A ramp chosen is stored with the site.
    dialog->cbSymbolColor->setCurrentIndex(9);
    // The slot is called directly after the index is set, in place of a user's choice in the
    // combo.
    dialog->ColorRampComboBoxClicked(9);
    QCOMPARE(m_item->StationData()->wellDataMap["3"].DiagramSymbolID, 9);
}

// Each dialog turns away exactly one of the callers tried: 2 for the well dialog and 5 for the
// station dialog, which is the station dialog's own callerId. The number refused by one must be
// followed by the other.
void TestXPiperSamplesDialogs::ignoredCallers_data()
{
    QTest::addColumn<bool>("station");
    QTest::addColumn<int>("caller");
    QTest::addColumn<bool>("followed");
    QTest::newRow("well dialog, caller 2") << false << 2 << false;
    QTest::newRow("well dialog, caller 5") << false << 5 << true;
    QTest::newRow("well dialog, the map") << false << -1 << true;
    QTest::newRow("station dialog, caller 5") << true << 5 << false;
    QTest::newRow("station dialog, caller 2") << true << 2 << true;
}

void TestXPiperSamplesDialogs::ignoredCallers()
{
    QFETCH(bool, station);
    QFETCH(int, caller);
    QFETCH(bool, followed);
    if (station) {
        // The dialog opens on 39 and the pick is 40, so the current id tells whether the pick was
        // followed.
        std::unique_ptr<XSsPiperDiagramDialog> dialog = OpenStation("39");
        QVERIFY(dialog->IsBuilt());
        dialog->StationPickedSlot(40, caller);
        QCOMPARE(dialog->CurrentStationID(), followed ? kStation : QStringLiteral("39"));
        // The plot has to stay on the same station as the dialog, whether the pick was followed or
        // ignored.
        QCOMPARE(dialog->Plot()->SiteId(), dialog->CurrentStationID());
    } else {
        std::unique_ptr<XSwPiperDiagramDialog> dialog = OpenWell("3");
        dialog->WellPickedSlot(14, caller);
        QCOMPARE(dialog->CurrentWellID(), followed ? kWell : QStringLiteral("3"));
        QCOMPARE(dialog->ShownSiteId(), dialog->CurrentWellID());
    }
}

void TestXPiperSamplesDialogs::diagramClickSelectsItsRow()
{
    FallPeriod();
    std::unique_ptr<XSwPiperDiagramDialog> dialog = OpenWell(kWell);
    XTableWidget* t = dialog->ControlTable();
    // Only the "first moment" sample on, in a colour no frame line has.
    const SampleResultForPiperDiagram* sample =
        SampleWithComment(dialog->GetPiperData(kWell), QStringLiteral("first moment of the period"));
    QVERIFY(sample);
    const QString id = QString::number(sample->SampleID);
    const QColor colour(210, 40, 150);
    int row = -1;
    for (int r = 0; r < t->rowCount(); ++r) {
        const bool mine = t->item(r, 4)->text() == id;
        row = mine ? r : row;
        // The other samples are switched off, so none of their symbols can cover the pixel tested
        // below or be picked in place of this one.
        t->item(r, 0)->setData(Qt::CheckStateRole, mine ? Qt::Checked : Qt::Unchecked);
        if (mine) {
            qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->picker->setCurrentColor(colour);
            t->item(r, 3)->setData(Qt::EditRole, QStringLiteral("4"));
        }
    }
    QVERIFY(row >= 0);
    // The current cell is put in the comments column of row 0, so the end of the test can tell
    // whether the click moved it.
    t->setCurrentCell(0, 6);
    dialog->resize(1100, 700);
    dialog->show();
    // The plot has its final size only once the window is up, and WidgetPoint works from that
    // size.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    XPiperSamplesPlot* plot = dialog->Plot();
    plot->repaint();
    const QImage image = plot->grab().toImage();
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xswpiperdiagramdialog_plot.png")));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xswpiperdiagramdialog.png")));
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(*sample));
    // The middle of the symbol in the diamond must have the sample's colour, which proves both its
    // position and the colour taken from the table.
    QCOMPARE(image.pixelColor(WidgetPoint(plot, points.diamond)), colour);

    QSignalSpy released(plot, &XPiperPlotWidget::MouseReleased);
    // The click goes to the anion point, not to the diamond point checked above, so the pick must
    // work in that part of the diagram too.
    const QPoint at = WidgetPoint(plot, points.anion);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(released.count(), 1);
    // The signal's first argument is the sample id, the same text as in column 4, which is what
    // lets the dialog find the row.
    QCOMPARE(released.at(0).at(0).toString(), id);
    // The click selects the row but must leave the current cell at (0, 6), where a user may be
    // working.
    QVERIFY(t->item(row, 4)->isSelected());
    QCOMPARE(t->currentRow(), 0);
    QCOMPARE(t->currentColumn(), 6);
}

void TestXPiperSamplesDialogs::folderPeriodRefreshReachesTheDialog()
{
    // The item opens its viewers through the window registry, which cleanup empties, so this
    // dialog has to be registered before it is asked for.
    XSwPiperDiagramDialog::Register();
    // Starts with October alone, so the later, wider period must change the row count from 3 to 5.
    m_wells->periodStart = QDateTime(QDate(2022, 10, 1), QTime(0, 0));
    m_wells->periodEnd = QDateTime(QDate(2022, 10, 31), QTime(23, 59, 59));
    XMapState::Get()->pickedFeatureID = kWell;
    m_item->DisplaySwPiperDiagram();
    auto* dialog = qobject_cast<XSwPiperDiagramDialog*>(m_item->ViewerWindow(XStationWindows::SingleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Single-Well Piper Diagram [")));
    // October holds three of the samples.
    QCOMPARE(dialog->ControlTable()->rowCount(), 3);
    FallPeriod();
    // Writing a new period into the state tells nobody. The folder's call is what carries it on to
    // the items and their open windows.
    m_folder->TimePeriodChanged(0);
    QCOMPARE(dialog->ControlTable()->rowCount(), 5);
    QCOMPARE(dialog->DataModel()->rowCount(), 5);
    dialog->OK_Clicked();
    // Polled because the window may leave the item only after the event loop has run. The dialog
    // pointer must not be used after this point.
    QTRY_VERIFY(!m_item->ViewerWindow(XStationWindows::SingleWellPiper));
}

void TestXPiperSamplesDialogs::stationDialogOnTheDemoStations()
{
    FallPeriod();
    m_stations->piperSymbols.clear();
    std::unique_ptr<XSsPiperDiagramDialog> dialog = OpenStation(kStation);
    QVERIFY(dialog->IsBuilt());
    XTableWidget* t = dialog->ControlTable();
    // The station dialog has a fixed width of 100 here, unlike the well dialog, whose width can
    // grow with the header.
    QCOMPARE(t->columnWidth(6), 100);
    // Five unusual samples, the last yearly one and one quarterly round fall inside the period: 5
    // + 1 + 1 = 7.
    QCOMPARE(t->rowCount(), 7);
    const int all = dialog->SampleCount(kStation);
    QVERIFY(all > 7);
    // As in the well dialog, the ramp is divided by the count of all samples, so row 1 takes
    // position 1 of that count and not of the 7 listed.
    QCOMPARE(m_stations->piperSymbols.value(t->item(1, 4)->text()).color, dialog->ColorFromRamp(1, all));
    const QString name = m_stations->stations.value(kStation).Name;
    // A name that is empty or "na" in any case is left out together with its caption, while the
    // two spaces after the id remain.
    QCOMPARE(dialog->SiteLabel()->text(),
             "Station ID = [40]  " + (name.isEmpty() || name.toLower() == "na" ? QString() : "Station Name = [" + name + "]"));
    QCOMPARE(dialog->callerId, 5);
    dialog->resize(1000, 640);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xsspiperdiagramdialog.png")));
    QVERIFY(!dialog->Plot()->GetImage().isNull());
}

void TestXPiperSamplesDialogs::stationsMultiSitePlot()
{
    // The multi-station plot reads the samples its dialog holds; the
    // single-station dialog holds station 40's.
    std::unique_ptr<XSsPiperDiagramDialog> holder = OpenStation(kStation);
    // Opening on the station must already have fetched its samples, since the multi-site plot only
    // reads what the dialog keeps.
    QVERIFY(holder->KeptPiperData(kStation));
    for (auto it = m_stations->stations.begin(); it != m_stations->stations.end(); ++it) {
        it->IsShown = true;
        // Only station 40 is selected, so neither the pixel nor the pick can come from the other
        // station.
        it->IsSelected = it.key() == kStation;
        it->DiagramColor = QColor(20, 160, 60);
        it->DiagramStyle = 4;
    }
    m_stations->multiStationPiperOptions.showID = true;
    // The new plot is placed under the same parent widget as the holder's own plot, so it sits
    // inside the dialog that keeps the samples.
    auto* plot = new XMsPiperPlot(holder->Plot()->parentWidget(), m_stations.get());
    plot->resize(600, 400);
    // The short side, 400, grows to 2000, so 600 becomes 3000, the same rule as for the Piper
    // layer's image.
    QCOMPARE(plot->GetImage().size(), QSize(3000, 2000));
    const SampleResultForPiperDiagram* sample =
        SampleWithComment(holder->GetPiperData(kStation), QStringLiteral("last moment of the period"));
    QVERIFY(sample);
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(*sample));
    QImage image(plot->size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before anything is painted on it.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&image);
        plot->Render(&painter);
    }
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xmspiperplot.png")));
    // The point must have the station's DiagramColor, since this plot colours by site and not by
    // sample.
    QCOMPARE(image.pixelColor(WidgetPoint(plot, points.cation)), QColor(20, 160, 60));
    // A held button picks the nearest station sample.
    plot->SetPointer(WidgetPoint(plot, points.cation), true);
    {
        QPainter painter(&image);
        plot->Render(&painter);
    }
    QCOMPARE(plot->PickedSiteId(), kStation);
}

QMX_TEST_MAIN(TestXPiperSamplesDialogs)
#include "tst_xpipersamplesdialogs.moc"
