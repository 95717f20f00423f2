// The attribute-table window over a 10,000-row layer: the rows and their
// count, a pick on the map selecting its row whatever the sort, a run
// through the rows giving one pick, Pan To and Zoom To, and the window's
// settings.
#include "qmxtest.h"

#include "charts/attributetabledialog.h"
#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "map/attributetablemodel.h"
#include "map/xattributetableproxymodel.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tests/map/attributelayer.h"
#include "tree/xobjectitem.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>

#include <cmath>

namespace {
// The ids run from 1000 in the first unsorted row to 10999 in the last, so an id is its row number
// plus 1000: row 10 holds 1010.
constexpr int kRows = 10000;

// The comma expression runs PrepareSurfaceFormat before the QApplication base is constructed and
// still yields argc as the reference that QApplication needs. A call in the constructor's body
// would run after the application object exists, too late for a default surface format the
// application itself has to take up.
class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The layer's tree entry: records the picks the table hands it.
class PickedItem : public XObjectItem
{
public:
    PickedItem() : XObjectItem(nullptr, QStringLiteral("layer")) {}
    void Show(bool) override {}
    void Hide(bool) override {}
    // Id and caller are kept as one text, so comparing the list checks both values and the number
    // of picks at once: id 1010 from caller -1 is "1010/-1".
    void FeaturePicked(QString featureId, int caller) override { picks << featureId + QLatin1Char('/') + QString::number(caller); }
    void MakeCurrent() override { ++madeCurrent; }
    QStringList picks;
    int madeCurrent = 0;
};

// Goes through the proxy because the table's row numbers follow the sort, and reads column 0
// whichever cell is current. With no current index the row is -1 and the result is an empty
// string.
QString CurrentId(AttributeTableDialog& dialog)
{
    const QModelIndex current = dialog.Table()->currentIndex();
    return dialog.ProxyModel()->index(current.row(), 0).data().toString();
}
} // namespace

class TestAttributeTableDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void populate();
    void pickSelectsItsRow_data();
    void pickSelectsItsRow();
    void runningThroughRowsPicksOnce();
    void panAndZoomTo();
    void settingsKeepGeometryAndHeader();
    void closing();
    void refreshedByTheLayerItem();

private:
    // The dialog is given raw pointers to the layer and the item, so it is declared last and, as
    // members go in reverse order, destroyed first.
    std::unique_ptr<AttributeLayer> m_layer;
    std::unique_ptr<PickedItem> m_item;
    std::unique_ptr<AttributeTableDialog> m_dialog;
};

void TestAttributeTableDialog::init()
{
    // Removed before the dialog is built: a size or header state saved by the previous test would
    // otherwise upset the checks on default widths, on column order and on nothing having been
    // written.
    QFile::remove(XSettings::FilePath());
    m_layer = std::make_unique<AttributeLayer>(kRows);
    m_item = std::make_unique<PickedItem>();
    m_dialog = std::make_unique<AttributeTableDialog>(nullptr, m_layer.get(), m_item.get());
    m_dialog->setWindowTitle(QStringLiteral("Well Attributes [test]"));
    m_dialog->Populate();
    m_dialog->show();
    // If this check fails, Qt Test does not run the test function, so no test works on a window
    // that never appeared.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get(), 30000));
}

void TestAttributeTableDialog::cleanup()
{
    // The order matters: the dialog goes while the layer and the item it was given are still
    // alive.
    m_dialog.reset();
    m_item.reset();
    m_layer.reset();
}

void TestAttributeTableDialog::populate()
{
    AttributeTableDialog& dialog = *m_dialog;
    QCOMPARE(dialog.CountLabel()->text(), QStringLiteral("Number of records = 10000"));
    QCOMPARE(dialog.Table()->model()->rowCount(), kRows);
    QVERIFY(dialog.Table()->isColumnHidden(5));
    QVERIFY(!dialog.Table()->isColumnHidden(4));
    QCOMPARE(dialog.Table()->columnWidth(1), 80);
    QCOMPARE(dialog.Table()->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(dialog.Table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("pbZoomTo")));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pbOK"))->text(), QStringLiteral("&Close"));
    // The group starts with the application version, so another version keeps settings of its own.
    // The tests below look up their keys under this group.
    QCOMPARE(dialog.SettingsGroup(), QCoreApplication::applicationVersion() + "/Test Layer_AttributeTableDialog");
    dialog.grab().save(qmxtest::TestOutputDir() + QStringLiteral("/attributetable.png"));

    // Refreshed after the layer changed (settings saved, then populated, as
    // the layer item does): widths stay as the user left them.
    dialog.Table()->setColumnWidth(1, 150);
    m_layer->count = 0;
    // Saving has to come before Populate, which builds the table again: the width of 150 set above
    // survives by way of the saved settings, where a fresh table starts at 80.
    dialog.SaveSettings();
    dialog.Populate();
    QCOMPARE(dialog.CountLabel()->text(), QStringLiteral("Number of records = 0"));
    QCOMPARE(dialog.Table()->columnWidth(1), 150);
    dialog.SelectFeatureRow(QStringLiteral("1000"));
    // Id 1000 was the first row while there were 10000. With none left there is no first row to
    // fall back on either, so the current index has to stay invalid.
    QVERIFY(!dialog.Table()->currentIndex().isValid());
}

void TestAttributeTableDialog::pickSelectsItsRow_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("selected");
    // A sort column of -1 skips the sorting, so id 1500 is in row 500.
    QTest::newRow("unsorted") << -1 << 0 << "1500" << "1500";
    QTest::newRow("by id, descending") << 0 << int(Qt::DescendingOrder) << "10999" << "10999";
    QTest::newRow("by name") << 1 << int(Qt::AscendingOrder) << "4321" << "4321";
    // Id 99 lies below the lowest id, 1000. The fallback is the first row as sorted: ascending by
    // column 4 puts 10999 on top, while the layer's own first row is 1000.
    QTest::newRow("unknown id: the first row") << 4 << int(Qt::AscendingOrder) << "99" << "10999";
}

void TestAttributeTableDialog::pickSelectsItsRow()
{
    QFETCH(int, sortColumn);
    QFETCH(int, order);
    QFETCH(QString, id);
    QFETCH(QString, selected);
    if (sortColumn >= 0)
        m_dialog->Table()->sortByColumn(sortColumn, Qt::SortOrder(order));
    // The user was on another row when the map's pick came.
    m_dialog->Table()->setCurrentIndex(m_dialog->ProxyModel()->index(0, 1));
    // Row 0 may have been current already, so a second move makes sure that the row changes and
    // the timer starts. Without a pick waiting here, the last check of this test would prove
    // nothing.
    m_dialog->Table()->setCurrentIndex(m_dialog->ProxyModel()->index(3, 1));
    QVERIFY(m_dialog->UpdateTimer()->isActive());
    emit m_item->PointPickedSignal(id);
    QCOMPARE(CurrentId(*m_dialog), selected);
    // selectedRows gives one index for each fully selected row, in column 0 by default, so its
    // data is the id. A single entry shows that row 3 is no longer selected.
    const QModelIndexList rows = m_dialog->Table()->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().data().toString(), selected);
    // A pick from the map gives no pick back to the map.
    QVERIFY(!m_dialog->UpdateTimer()->isActive());
}

void TestAttributeTableDialog::runningThroughRowsPicksOnce()
{
    AttributeTableDialog& dialog = *m_dialog;
    QSignalSpy picks(&dialog, &AttributeTableDialog::FeaturePickedSignal);
    // Starts from row 0, so that each of the ten moves below changes the row.
    dialog.SelectFeatureRow(QStringLiteral("1000"));
    for (int i = 1; i <= 10; ++i)
        dialog.Table()->setCurrentIndex(dialog.ProxyModel()->index(i, 1));
    // The loop does not return to the event loop, so the 300 ms timer cannot fire between two
    // moves and is still pending here.
    QVERIFY(dialog.UpdateTimer()->isActive());
    QCOMPARE(dialog.UpdateTimer()->interval(), 300);
    // The wait runs the event loop until the timer has fired. The pick carries the id of the row
    // where the run ended, row 10 or id 1010, and the layer's item receives the same id and caller
    // as the signal.
    QVERIFY(picks.wait(30000));
    QCOMPARE(picks.size(), 1);
    QCOMPARE(picks.first().at(0).toString(), QStringLiteral("1010"));
    QCOMPARE(picks.first().at(1).toInt(), -1);
    QCOMPARE(m_item->picks, QStringList{"1010/-1"});
    // Another cell of the same row starts no pick.
    dialog.Table()->setCurrentIndex(dialog.ProxyModel()->index(10, 3));
    QVERIFY(!dialog.UpdateTimer()->isActive());
}

void TestAttributeTableDialog::panAndZoomTo()
{
    XCanvas3D canvas;
    canvas.resize(400, 300);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, 30000));
    canvas.GetRenderWindow()->Render();
    XMapState* state = XMapState::Get();
    // The view starts at the map's origin, away from the feature, so that a button that does
    // nothing fails the checks on the focal point.
    canvas.SetView(0.0, 0.0, 500000.0);
    state->UpdateViewScale();

    emit m_item->PointPickedSignal(QStringLiteral("1200"));
    double x = 0, y = 0;
    // A return of 0 means the conversion met no error. x and y then hold the map position where
    // the camera has to look for id 1200.
    QCOMPARE(XUtility::GeodeticToMap(36.02, -119.98, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")), 0u);
    m_dialog->findChild<QPushButton*>(QStringLiteral("pbPanTo"))->click();
    double focal[3];
    canvas.GetCamera()->GetFocalPoint(focal);
    QVERIFY(std::fabs(focal[0] - x) < 1.0 && std::fabs(focal[1] - y) < 1.0);
    // Pan To moves the centre and leaves the scale. The parallel scale is half the height of the
    // view in world units.
    QVERIFY(std::fabs(canvas.GetCamera()->GetParallelScale() - 500000.0) < 1.0);

    state->UpdateViewScale();
    // Taken before the click and kept, so the zoom is compared with a value it cannot itself have
    // changed.
    const double expected = state->PointZoomScale();
    QVERIFY(std::fabs(expected - 550.0) < 1.0); // a 400 x 300 window: factors 2.67 and 2
    m_dialog->findChild<QPushButton*>(QStringLiteral("pbZoomTo"))->click();
    QVERIFY(std::fabs(canvas.GetCamera()->GetParallelScale() - expected) < 1e-6);
    canvas.GetCamera()->GetFocalPoint(focal);
    QVERIFY(std::fabs(focal[0] - x) < 1.0 && std::fabs(focal[1] - y) < 1.0);
}

void TestAttributeTableDialog::settingsKeepGeometryAndHeader()
{
    m_dialog->move(60, 70);
    m_dialog->resize(700, 400);
    // Moves the column at visual position 1 to position 3. Logical column 1 then reports visual
    // index 3, where an untouched header reports 1.
    m_dialog->Table()->horizontalHeader()->moveSection(1, 3);
    QSignalSpy closed(m_dialog.get(), &AttributeTableDialog::dialogClosed);
    m_dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    QCOMPARE(closed.size(), 1);
    // Closing with this button lets go of the model, but the dialog object lives on in m_dialog,
    // so it can still be asked for its settings group below.
    QVERIFY(!m_dialog->Model());
    {
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        settings.beginGroup(m_dialog->SettingsGroup());
        QCOMPARE(settings.value("width").toInt(), 700);
        QCOMPARE(settings.value("HeaderStateVersion").toInt(), 4);
        QVERIFY(!settings.value("HeaderState").toByteArray().isEmpty());
    }
    // The window also works with a null item, having no tree entry to hand its picks to.
    AttributeTableDialog again(nullptr, m_layer.get(), nullptr);
    again.Populate();
    QCOMPARE(again.size(), QSize(700, 400));
    QCOMPARE(again.Table()->horizontalHeader()->visualIndex(1), 3);

    // Another header-state version is not applied.
    {
        // The number alone goes from 4 to 3 and the saved state with the moved column stays in the
        // file, so a column found at its default place was ignored, not lost. The change is
        // written when this object is destroyed at the end of the block, before the next window
        // reads it.
        QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
        settings.setValue(m_dialog->SettingsGroup() + "/HeaderStateVersion", 3);
    }
    AttributeTableDialog older(nullptr, m_layer.get(), nullptr);
    older.Populate();
    QCOMPARE(older.Table()->horizontalHeader()->visualIndex(1), 1);
}

void TestAttributeTableDialog::closing()
{
    QSignalSpy closed(m_dialog.get(), &AttributeTableDialog::dialogClosed);
    m_dialog->close();
    QCOMPARE(closed.size(), 1);
    // Closed with the window's button, the settings are not written.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // init deleted the settings file, so a missing width means that this way of closing wrote
    // none.
    QVERIFY(!settings.contains(m_dialog->SettingsGroup() + "/width"));
}

void TestAttributeTableDialog::refreshedByTheLayerItem()
{
    m_item->SetAttributeTable(m_dialog.get());
    // This size was not saved before, so finding 640 in the file afterwards shows that the refresh
    // itself saved it.
    m_dialog->resize(640, 360);
    m_layer->count = 25;
    m_item->RefreshAttributeTable();
    QCOMPARE(m_dialog->CountLabel()->text(), QStringLiteral("Number of records = 25"));
    QCOMPARE(m_dialog->Model()->rowCount(), 25);
    // The settings were kept before the rows were built again.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(m_dialog->SettingsGroup() + "/width").toInt(), 640);
    // cleanup destroys the dialog before the item, so the item has to let go of it first.
    m_item->SetAttributeTable(nullptr);
}

QMX_TEST_MAIN_IMPL(TestAttributeTableDialog, CanvasApplication, true)
#include "tst_attributetabledialog.moc"
