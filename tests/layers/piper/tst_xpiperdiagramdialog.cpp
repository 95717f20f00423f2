// The Piper layer's multi-site diagram on a layer of demo wells and stations
// of the local data service, under Xvfb: unbuilt until the layer's first
// pick (another layer's pick builds nothing), five rows in id-text order
// with one selected site hidden, the header tool tips, a symbol edit with
// three rows selected, the ramp over one or three selected rows, the header
// sort twice, its own picks ignored, one refresh for a burst of arrow keys,
// a site without "W" or "S" kept with no samples, the layer's selection
// steps reaching it, and a screenshot with a pixel at a sample's symbol.
#include "../groundwater/groundwaterfixture.h"
#include "charts/piperoptions.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/vpiper.h"
#include "layers/piper/xpiperdiagramdialog.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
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

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
const int kDemoUser = 2;
// Wells 3, 6 and 14 and stations 38 and 40 have the demo's samples; well 9
// is selected but hidden.
const QStringList kListed = {"S38", "S40", "W14", "W3", "W6"};

PiperSite Site(const QString& id, bool shown)
{
    PiperSite site;
    site.siteId = id;
    site.siteName = QStringLiteral("Site ") + id;
    site.siteType = id.startsWith('S') ? 1 : 0;
    site.selected = true;
    site.shown = shown;
    site.x = site.displayX = 1000.0 * id.mid(1).toInt();
    return site;
}
} // namespace

class TestXPiperDiagramDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void unbuiltUntilTheLayersFirstPick();
    void rowsHeadersAndLabel();
    void symbolEditOfSelectedRows_data();
    void symbolEditOfSelectedRows();
    void rampOverOneOrThreeSelected_data();
    void rampOverOneOrThreeSelected();
    void headerSortTwice();
    void ownPicksIgnoredAndOneRefreshPerBurst();
    void siteWithoutKindKeepsItsRow();
    void layerSelectionReachesTheDialog();
    void screenshotShowsTheSymbol();
    void exportWritesTheLayersSheets();

private:
    std::unique_ptr<XPiperDiagramDialog> Open(const QString& picked);
    PiperSite& SiteOf(const QString& id) { return m_item->PiperData()->sites[id]; }

    qmxtest::DataService m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    std::unique_ptr<gwtest::WellsState> m_wells;
    std::unique_ptr<qmxtest::ChemistryState> m_chemistry;
    std::unique_ptr<XPiperItem> m_item;
};

void TestXPiperDiagramDialog::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_client = std::make_unique<DataServiceClient>(m_server.Endpoint());
    m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), kDemoUser);
    m_retrievers = std::make_unique<qmxtest::Retrievers>();
}

void TestXPiperDiagramDialog::cleanupTestCase()
{
    m_retrievers.reset();
    m_user.reset();
    m_client.reset();
    m_server.Stop();
}

void TestXPiperDiagramDialog::init()
{
    m_wells = std::make_unique<gwtest::WellsState>();
    m_wells->userID = kDemoUser;
    m_chemistry = std::make_unique<qmxtest::ChemistryState>();
    auto* piper = new ZPiper;
    for (const QString& id : kListed)
        piper->sites.insert(id, Site(id, true));
    piper->sites.insert(QStringLiteral("W9"), Site(QStringLiteral("W9"), false));
    m_item = std::make_unique<XPiperItem>(nullptr, piper);
    QVERIFY(m_item->PiperVisual());
    // The legend's first state showed every well; W9 is hidden afterwards.
    SiteOf(QStringLiteral("W9")).shown = false;
}

void TestXPiperDiagramDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_item.reset();
    m_chemistry.reset();
    m_wells.reset();
    XMapState::Get()->pickedFeatureID.clear();
    XMapState::Get()->pickedOwner = nullptr;
}

std::unique_ptr<XPiperDiagramDialog> TestXPiperDiagramDialog::Open(const QString& picked)
{
    XMapState::Get()->pickedFeatureID = picked;
    XMapState::Get()->pickedOwner = picked.isEmpty() ? nullptr : m_item->PiperVisual();
    return std::make_unique<XPiperDiagramDialog>(nullptr, m_item.get(), Qt::Window);
}

void TestXPiperDiagramDialog::unbuiltUntilTheLayersFirstPick()
{
    // Another layer's pick of the same text names no site of this layer.
    XMapState::Get()->pickedFeatureID = QStringLiteral("W6");
    XMapState::Get()->pickedOwner = nullptr;
    auto dialog = std::make_unique<XPiperDiagramDialog>(nullptr, m_item.get(), Qt::Window);
    QVERIFY(!dialog->IsBuilt());
    // The layer's calls do nothing and answer false.
    QVERIFY(!dialog->AddSite("W3"));
    dialog->AddSites({"W3", "W6"});
    QVERIFY(!dialog->RemoveSite("W3", true));
    QVERIFY(!dialog->RemoveSites({"W3"}, false));
    QVERIFY(!dialog->SelectSiteRow("W3"));
    QVERIFY(!dialog->HasSite("W3"));
    QCOMPARE(dialog->CachedSiteCount(), 0);
    // Its own caller id builds nothing either.
    emit m_item->FeaturePickedSignal(QStringLiteral("W6"), XPiperDiagramDialog::kCallerId);
    QVERIFY(!dialog->IsBuilt());

    emit m_item->FeaturePickedSignal(QStringLiteral("W6"), -1);
    QVERIFY(dialog->IsBuilt());
    QCOMPARE(dialog->RowIds(), kListed);
    QCOMPARE(dialog->CurrentSiteID(), QStringLiteral("W6"));
    QCOMPARE(dialog->ControlTable()->currentRow(), 4);
    QCOMPARE(dialog->CachedSiteCount(), 5);
}

void TestXPiperDiagramDialog::rowsHeadersAndLabel()
{
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("S38");
    XTableWidget* t = dialog->ControlTable();
    QCOMPARE(dialog->RowIds(), kListed);
    QCOMPARE(t->columnCount(), 7);
    const QStringList headers{"On/Off", "Highlight", "Symbol Color", "Symbol", "Site ID", "Site Name", "Comments"};
    for (int c = 0; c < 7; ++c)
        QCOMPARE(t->horizontalHeaderItem(c)->text(), headers.at(c));
    QCOMPARE(t->horizontalHeaderItem(1)->toolTip(),
             QStringLiteral("Check this box of a well to highlight its samples."));
    QVERIFY(t->horizontalHeaderItem(4)->toolTip().startsWith(
        QStringLiteral("This column displays either Well ID or Surface Water Station ID\n")));
    QCOMPARE(t->horizontalHeaderItem(5)->toolTip(),
             QStringLiteral("This column displays the names of Wells or Surface Water Stations"));
    QCOMPARE(dialog->cbSymbolColor->toolTip(), QStringLiteral("Assign colors to selected sites."));
    QCOMPARE(dialog->SiteLabel()->text(), QStringLiteral("Station ID = [38]  Station Name = [Site S38]"));
    QVERIFY(dialog->DataModel()->rowCount() > 0);
    dialog->SetCurrentSite("W14", false);
    QCOMPARE(dialog->SiteLabel()->text(), QStringLiteral("Well ID = [14]  Well Name = [Site W14]"));
    // Zoom To without a current row warns.
    t->setCurrentCell(-1, -1);
    qmxtest::MessageCapture messages;
    dialog->Goto_Clicked();
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Select a well first!")});
}

void TestXPiperDiagramDialog::symbolEditOfSelectedRows_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("changed");
    QTest::newRow("edited row among three selected") << QList<int>{0, 2, 4} << QList<int>{0, 2, 4};
    QTest::newRow("edited row not selected") << QList<int>{2, 4} << QList<int>{0};
}

void TestXPiperDiagramDialog::symbolEditOfSelectedRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, changed);
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("W3");
    XTableWidget* t = dialog->ControlTable();
    for (const QString& id : kListed)
        SiteOf(id).piperSymbol = 2;
    t->clearSelection();
    for (int r : selected)
        t->item(r, 4)->setSelected(true);
    t->item(0, 3)->setData(Qt::EditRole, QStringLiteral("5"));
    for (int r = 0; r < t->rowCount(); ++r) {
        const int expected = changed.contains(r) ? 5 : 2;
        QCOMPARE(SiteOf(t->item(r, 4)->text()).piperSymbol, expected);
        QCOMPARE(t->item(r, 3)->data(Qt::EditRole).toInt(), expected);
    }
    // The on flag, a bool in the site record, follows the same rule.
    t->item(0, 0)->setData(Qt::CheckStateRole, Qt::Unchecked);
    for (int r = 0; r < t->rowCount(); ++r)
        QCOMPARE(SiteOf(t->item(r, 4)->text()).piperOn, !changed.contains(r));
}

void TestXPiperDiagramDialog::rampOverOneOrThreeSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("coloured");
    QTest::newRow("one selected") << QList<int>{1} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("three selected") << QList<int>{0, 3, 4} << QList<int>{0, 3, 4};
}

void TestXPiperDiagramDialog::rampOverOneOrThreeSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, coloured);
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("W3");
    XTableWidget* t = dialog->ControlTable();
    const QColor before(1, 2, 3);
    for (const QString& id : kListed)
        SiteOf(id).piperColor = before;
    t->clearSelection();
    for (int r : selected)
        t->item(r, 4)->setSelected(true);
    dialog->cbSymbolColor->setCurrentIndex(7);
    dialog->ColorRampComboBoxClicked(7);
    for (int r = 0; r < t->rowCount(); ++r) {
        const int k = coloured.indexOf(r);
        const QColor expected = k < 0 ? before : dialog->ColorFromRamp(k, coloured.size());
        QCOMPARE(SiteOf(t->item(r, 4)->text()).piperColor, expected);
    }
}

void TestXPiperDiagramDialog::headerSortTwice()
{
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    dialog->ControlTableHeaderClicked(4);
    QStringList descending = kListed;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(dialog->RowIds(), descending);
    dialog->ControlTableHeaderClicked(4);
    QCOMPARE(dialog->RowIds(), kListed);
    // The current site stays selected, and every picker edits its own row.
    QCOMPARE(t->currentRow(), 2);
    QVERIFY(t->item(2, 4)->isSelected());
    for (int r = 0; r < t->rowCount(); ++r)
        QCOMPARE(qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->row, r);
}

void TestXPiperDiagramDialog::ownPicksIgnoredAndOneRefreshPerBurst()
{
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("S38");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    XTableWidget* t = dialog->ControlTable();
    // The item announces the dialog's own pick back with 52: nothing moves.
    emit m_item->FeaturePickedSignal(QStringLiteral("W6"), XPiperDiagramDialog::kCallerId);
    QCOMPARE(dialog->CurrentSiteID(), QStringLiteral("S38"));
    QCOMPARE(t->currentRow(), 0);

    QSignalSpy announced(dialog.get(), &XPiperViewerDialog::FeaturePickedSignal);
    t->setFocus();
    t->setCurrentCell(0, 4);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(t, Qt::Key_Down);
    QCOMPARE(t->currentRow(), 4);
    QCOMPARE(announced.count(), 0);
    QVERIFY(announced.wait(2000));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toString(), QStringLiteral("W6"));
    QCOMPARE(announced.at(0).at(1).toInt(), XPiperDiagramDialog::kCallerId);
    QCOMPARE(dialog->ShownSiteId(), QStringLiteral("W6"));
    // The item took it as the map's pick and sent it back with 52.
    QCOMPARE(m_item->CurrentSiteId(), QStringLiteral("W6"));
    QCOMPARE(dialog->CurrentSiteID(), QStringLiteral("W6"));
}

void TestXPiperDiagramDialog::siteWithoutKindKeepsItsRow()
{
    m_item->PiperData()->sites.insert(QStringLiteral("X5"), Site(QStringLiteral("X5"), true));
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("W3");
    QVERIFY(dialog->HasSite("X5"));
    QVERIFY(!dialog->GetPiperData("X5"));
    const int rows = dialog->DataModel()->rowCount();
    QVERIFY(rows > 0);
    dialog->SetCurrentSite("X5", false);
    QCOMPARE(dialog->DataModel()->rowCount(), rows);
    QVERIFY(dialog->SiteLabel()->text().contains(QStringLiteral("[5]")));
    dialog->resize(900, 600);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->Plot()->repaint();
    QVERIFY(dialog->HasSite("X5"));
    QVERIFY(!dialog->GetPiperData("X5"));
}

void TestXPiperDiagramDialog::layerSelectionReachesTheDialog()
{
    // Opened through the layer's command, as the program registers it.
    const XPiperWindows::Factory registered = XPiperWindows::Windows().multiSite;
    XPiperDiagramDialog::Register();
    XMapState::Get()->pickedFeatureID = QStringLiteral("W3");
    XMapState::Get()->pickedOwner = m_item->PiperVisual();
    m_item->DisplayPiperDiagram();
    XPiperWindows::Windows().multiSite = registered;
    auto* dialog = qobject_cast<XPiperDiagramDialog*>(m_item->SiteWindow(XPiperWindows::MultiSite));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Multisite Piper Diagram [") + m_item->text(0) + "]");
    QCOMPARE(dialog->CurrentSiteID(), QStringLiteral("W3"));
    // A second command shows the same window.
    m_item->DisplayPiperDiagram();
    QCOMPARE(m_item->SiteWindow(XPiperWindows::MultiSite), dialog);
    // Deselecting all empties the rows and drops the samples.
    m_item->DeselectAll();
    QCOMPARE(dialog->RowIds(), QStringList());
    QCOMPARE(dialog->CachedSiteCount(), 0);
    QVERIFY(!dialog->pbExport->isEnabled());
    QVERIFY(!dialog->pbSave->isEnabled());
    // Selecting all shown sites brings them back (the hidden one stays out).
    m_item->SelectAll();
    QCOMPARE(dialog->RowIds(), kListed);
    QCOMPARE(dialog->CachedSiteCount(), 5);
    QVERIFY(dialog->pbExport->isEnabled());
    // Deselecting one site from its menu keeps its samples.
    m_item->DeselectFeature(QStringLiteral("S40"));
    QVERIFY(!dialog->HasSite("S40"));
    QCOMPARE(dialog->CachedSiteCount(), 5);
    m_item->SelectFeature(QStringLiteral("S40"));
    // Its row comes back at the end, made current.
    QCOMPARE(dialog->RowIds(), QStringList({"S38", "W14", "W3", "W6", "S40"}));
    QCOMPARE(dialog->ControlTable()->currentRow(), 4);
    // A box around W14 and W6 (x 14000 and 6000) deselects and drops them.
    m_item->DeselectInRectangle(5000, 15000, -1, 1);
    QCOMPARE(dialog->RowIds(), QStringList({"S38", "W3", "S40"}));
    QCOMPARE(dialog->CachedSiteCount(), 3);
    // Removing a site for good takes its row.
    m_item->RemoveSiteById(QStringLiteral("W3"));
    QVERIFY(!dialog->HasSite("W3"));
    // Closing hands the window back; the command makes a new one.
    QSignalSpy gone(dialog, &QObject::destroyed);
    dialog->OK_Clicked();
    QVERIFY(gone.wait(2000));
    QVERIFY(!m_item->SiteWindow(XPiperWindows::MultiSite));
}

void TestXPiperDiagramDialog::screenshotShowsTheSymbol()
{
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("W14");
    XTableWidget* t = dialog->ControlTable();
    // Only W14 on, a filled square in a colour no frame line has.
    const QColor colour(200, 30, 160);
    for (int r = 0; r < t->rowCount(); ++r) {
        const bool mine = t->item(r, 4)->text() == "W14";
        t->item(r, 0)->setData(Qt::CheckStateRole, mine ? Qt::Checked : Qt::Unchecked);
        if (mine) {
            qobject_cast<XColorPicker*>(t->cellWidget(r, 2))->picker->setCurrentColor(colour);
            t->item(r, 3)->setData(Qt::EditRole, QStringLiteral("4"));
        }
    }
    QCOMPARE(SiteOf("W14").piperColor, colour);
    QCOMPARE(SiteOf("W14").piperSymbol, 4);
    QVERIFY(!SiteOf("W3").piperOn);
    dialog->resize(1200, 760);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    XPiperSitesPlot* plot = dialog->Plot();
    plot->repaint();
    const QImage image = plot->grab().toImage();
    QVERIFY(image.save(qmxtest::TestOutputDir() + QStringLiteral("/xpiperdiagramdialog_plot.png")));
    QVERIFY(dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/xpiperdiagramdialog.png")));
    const DBPiperDiagramData* data = dialog->GetPiperData("W14");
    QVERIFY(data);
    const SampleResultForPiperDiagram* sample = nullptr;
    for (const SampleResultForPiperDiagram& s : data->Samples)
        if (s.Comments == QStringLiteral("first moment of the period"))
            sample = &s;
    QVERIFY(sample);
    const QPointF diamond = PiperDiagramPoints::Of(ComputePiperComposition(*sample)).diamond;
    QCOMPARE(image.pixelColor(pipertest::DiagramPixel(plot, diamond)), colour);
}

void TestXPiperDiagramDialog::exportWritesTheLayersSheets()
{
    std::unique_ptr<XPiperDiagramDialog> dialog = Open("W3");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QUrl> opened;
    const auto chooser = XPiperDialogFrame::ExportFileChooser();
    const auto opener = XPiperDialogFrame::ExportFileOpener();
    XPiperDialogFrame::ExportFileChooser() = [&](QWidget*) { return dir.filePath(QStringLiteral("layer ions.xls")); };
    XPiperDialogFrame::ExportFileOpener() = [&](const QUrl& url) { opened << url; };
    dialog->pbExport->click();
    XPiperDialogFrame::ExportFileChooser() = chooser;
    XPiperDialogFrame::ExportFileOpener() = opener;
    const QString file = dir.filePath(QStringLiteral("layer ions.xls"));
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(file)}));
    const QJsonObject book = qmxbook::ReadBook(file);
    // One sheet per row, named by the id with its prefix; the label by the
    // id's letter; the headings in row 5.
    QCOMPARE(qmxbook::SheetNames(book), kListed);
    const QJsonObject station = qmxbook::Sheet(book, QStringLiteral("S38"));
    QCOMPARE(qmxbook::Text(station, 0, 0), QStringLiteral("Concentration of Major Ions"));
    QCOMPARE(qmxbook::Text(station, 2, 0), QStringLiteral("Station ID"));
    QCOMPARE(qmxbook::Text(station, 2, 1), QStringLiteral("S38"));
    QCOMPARE(qmxbook::Text(station, 3, 1), QStringLiteral("Site S38"));
    QCOMPARE(qmxbook::Text(station, 5, 0), QStringLiteral("Sample ID"));
    const QJsonObject well = qmxbook::Sheet(book, QStringLiteral("W3"));
    QCOMPARE(qmxbook::Text(well, 2, 0), QStringLiteral("Well ID"));
    // The first sample of the period below the headings, its id as text.
    const DBPiperDiagramData* data = dialog->GetPiperData("W3");
    QVERIFY(data && !data->Samples.empty());
    QString first;
    for (const SampleResultForPiperDiagram& s : data->Samples)
        if (first.isEmpty() && GWPiperModel::InCurrentTimePeriod(s))
            first = QString::number(s.SampleID);
    QCOMPARE(qmxbook::Text(well, 6, 0), first);
}

QMX_TEST_MAIN(TestXPiperDiagramDialog)
#include "tst_xpiperdiagramdialog.moc"
