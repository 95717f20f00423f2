// The Scatter Maps folder and its maps against the Portal's stand-in: maps
// made through "Add..." and the query dialog (names " #1" and " #2", a
// renamed first freeing its name, the log line, an area without data
// refused with its message), legend entries per class (labels, icons,
// every class unticked leaving the layer empty and the item ticked), the
// item menu, a document round trip without a request, the shapefile read
// back with GDAL/OGR, and the panes: a unit change before and after a pick
// (the pick follows its site), the date refusals and an unchanged date, a
// record without values, the shared General and Data state, a blank name.
#include "layers/shapefiles/xdmsettingtable.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/vwqp_dm.h"
#include "layers/wqp/wqp_dmdialog.h"
#include "layers/wqp/xwqp_dmfolder.h"
#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/xwqp_dmpropertytable.h"
#include "layers/wqp/xwqp_dmsettingtable.h"
#include "layers/wqp/xwqp_dmsymbolchecklistitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxtreetest.h"
#include "qmxwebfixture.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"
#include "wqptestarea.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkRenderWindow.h>

#include <memory>

using qmxtest::CanvasApplication;
using qmxtest::RecordingTreeState;

namespace {
// The analyte AddMap picks unless told otherwise. The names "Nitrate #1" and "Nitrate #2" and the
// analyte row in propertyRows are checked against it.
const QString kNitrate = QStringLiteral("Nitrate");
} // namespace

class TestXWQP_DMItem : public QObject
{
    Q_OBJECT

    std::unique_ptr<qmxtest::WebFixture> m_web;
    // Answers through the server that m_web owns, so cleanupTestCase drops it before m_web.
    std::unique_ptr<PortalStandIn> m_portal;
    std::unique_ptr<NWQMCLookup> m_lookup;
    // Holds a bare pointer to m_lookup. Members are destroyed in reverse order of declaration, so
    // standing below the lookup keeps that pointer valid to the end.
    std::unique_ptr<wqptest::AreaStateOf<XWQPState>> m_state;
    // What Install returned when the test state went in; cleanupTestCase puts it back.
    XWQPState* m_previous = nullptr;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // Belongs to m_list and is not owned here, so cleanup sets it to null once the list is gone.
    XWQP_DMFolder* m_folder = nullptr;

    // "Add..." with the dialog's OK over the state's box.
    XWQP_DMItem* AddMap(const QString& analyte = kNitrate)
    {
        // The count tells success from refusal: a refused query adds no map, and the caller then
        // gets null rather than an older map.
        const int before = m_folder->Maps().size();
        // Armed before AddXItem because the dialog opens inside that call; the map count is read
        // straight after it, so the dialog has to be filled in and accepted by then.
        qmxtest::WhenShown<WQP_DMDialog>([analyte](WQP_DMDialog* dialog) {
            dialog->cbDataField->setCurrentText(analyte);
            dialog->deStartDate->setDate(QDate(1950, 1, 1));
            dialog->deEndDate->setDate(QDate(2030, 1, 1));
            dialog->pbOK->click();
        });
        m_folder->AddXItem();
        // Had no dialog come up, the handler would still be waiting and could act on a dialog of a
        // later step.
        qmxtest::DisarmWhenShown();
        return m_folder->Maps().size() > before ? m_folder->Maps().last() : nullptr;
    }
    // Counts result searches since the last ClearRequests, so a test clears the list first and
    // then expects 0.
    int ResultRequests() const
    {
        int n = 0;
        for (const QString& r : m_web->Requests())
            n += r.startsWith(QLatin1String("/data/Result/search")) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        // Comes before the first XObjectList is made, since init() casts one of that list's rows
        // to this folder class.
        XWQP_DMFolder::Register();
        m_web = std::make_unique<qmxtest::WebFixture>();
        QVERIFY(m_web->Listening());
        m_portal = std::make_unique<PortalStandIn>(m_web->Server());
        // From here on Portal queries go to the local server, so the tests need no network.
        qmxtest::SetPortalAddress(m_web->Address());
        m_lookup = std::make_unique<NWQMCLookup>(nullptr, false);
        m_lookup->characteristicNameCodes = PortalStandIn::Characteristics();
        m_state = std::make_unique<wqptest::AreaStateOf<XWQPState>>();
        m_state->lookup = m_lookup.get();
        m_previous = XWQPState::Install(m_state.get());
        m_canvas = std::make_unique<XCanvas3D>();
        m_canvas->resize(640, 480);
        m_canvas->show();
        // The zoom, the render and the view scale below need a real window on screen; a slow
        // display gets up to 30 seconds.
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A quarter degree: some 50 map units a pixel.
        wqptest::ToMap(-121.4, 38.6, &x0, &y0);
        wqptest::ToMap(-121.15, 38.85, &x1, &y1);
        m_canvas->ZoomToExtent(x0, y0, x1, y1, 1);
        m_canvas->GetRenderWindow()->Render();
        XMapState::Get()->UpdateViewScale();
    }
    void cleanupTestCase()
    {
        // The earlier state goes back before anything is torn down, so the global pointer does not
        // outlast the test's own state.
        XWQPState::Install(m_previous);
        m_canvas.reset();
        m_portal.reset();
        m_web.reset();
    }
    void init()
    {
        // Made before the list and, in cleanup, dropped after it, so the tree state is there for
        // the list's whole life.
        m_tree = std::make_unique<RecordingTreeState>();
        m_list = std::make_unique<XObjectList>();
        m_folder = qobject_cast<XWQP_DMFolder*>(m_list->Folder(XObjectList::WQPDMFolderRow));
        QVERIFY(m_folder);
        QCOMPARE(m_folder->text(0), QStringLiteral("Scatter Maps"));
        QCOMPARE(static_cast<QTreeWidgetItem*>(m_folder)->parent()->text(0), QStringLiteral("NWQMC - WQP"));
        // Several tests look at the records a map draws, so the folder and its parents are ticked
        // before any map is added.
        m_folder->CheckWithAncestors(true);
        // Set for each test because noDataRefused moves the box. The half degree here encloses the
        // quarter degree the canvas shows.
        m_state->west = -121.5;
        m_state->south = 38.5;
        m_state->east = -121.0;
        m_state->north = 39.0;
    }
    void cleanup()
    {
        qmxtest::DisarmWhenShown();
        // The hook is static and would otherwise carry a lambda from classColours into the next
        // test.
        XDMSettingTable::ClassesHook() = nullptr;
        m_list.reset();
        m_folder = nullptr;
        m_tree.reset();
        // The pick is global too. Left alone, it would name a map that went with the list above.
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }

    void namesAndLog()
    {
        XWQP_DMItem* first = AddMap();
        QVERIFY(first);
        QCOMPARE(first->text(0), QStringLiteral("Nitrate #1"));
        QCOMPARE(first->TypeId(), 134);
        QCOMPARE(first->checkState(0), Qt::Checked);
        QVERIFY(m_tree->log.contains(QStringLiteral("XWQP_DMFolder::AddXItem")));
        QVERIFY(!first->MapData()->records.isEmpty());
        QVERIFY(first->MapVisual()->DrawnRecords().size() > 0);
        // The same analyte while " #1" is still taken, so the next number is used.
        XWQP_DMItem* second = AddMap();
        QVERIFY(second);
        QCOMPARE(second->text(0), QStringLiteral("Nitrate #2"));
        // Renamed through its pane, the first frees its name.
        auto* pane = qobject_cast<XWQP_DMSettingTable*>(first->SettingPane());
        QVERIFY(pane);
        // Setting the cell's text is the same as typing it. Outer blanks go and inner runs shrink
        // to one, so "  My   map " becomes "My map" in both the tree and the data.
        pane->item(XWQP_DMSettingTable::NameRow, 1)->setText(QStringLiteral("  My   map "));
        QCOMPARE(first->text(0), QStringLiteral("My map"));
        QCOMPARE(first->MapData()->name, QStringLiteral("My map"));
        // The lowest free number is taken, not the count plus one: with "My map" and "Nitrate #2"
        // present, the new map is " #1", not " #3".
        XWQP_DMItem* third = AddMap();
        QVERIFY(third);
        QCOMPARE(third->text(0), QStringLiteral("Nitrate #1"));
        // A blank name is refused.
        qmxtest::MessageCapture messages;
        pane->item(XWQP_DMSettingTable::NameRow, 1)->setText(QStringLiteral("   "));
        QCOMPARE(first->MapData()->name, QStringLiteral("My map"));
        // The refused text must not stay in the cell either; it shows the kept name again.
        QCOMPARE(pane->item(XWQP_DMSettingTable::NameRow, 1)->text(), QStringLiteral("My map"));
        QCOMPARE(messages.Texts(), QStringList{"The name of the object may not be blank.\n\n"});
    }

    void noDataRefused()
    {
        // Far from every stand-in site.
        m_state->west = -100.5;
        // Only west and east move; the latitudes stay at 38.5 to 39. The query therefore runs as
        // usual and simply comes back empty.
        m_state->east = -100.0;
        qmxtest::MessageCapture messages;
        QVERIFY(!AddMap());
        QCOMPARE(m_folder->childCount(), 0);
        QCOMPARE(messages.Texts(), QStringList{"Could not find any data within the selected area and time period."});
    }

    void legendEntries()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        ZWQP_DM* data = item->MapData();
        // Classes holds break values, and each neighbouring pair makes one class, so n breaks give
        // n - 1 legend entries.
        QCOMPARE(item->childCount(), data->classification.Classes.size() - 1);
        // Breaks 0, 10 and 20 give two classes, " 0 to 10" and " 10 to 20". The classification is
        // changed behind the item's back, so the legend and the layer each have to be rebuilt by
        // hand below.
        data->classification.Classes.clear();
        data->classification.Classes.insert(0, Qt::red);
        data->classification.Classes.insert(10, Qt::green);
        data->classification.Classes.insert(20, Qt::blue);
        data->classification.ClassVisible = {true, true, true};
        item->BuildLegendItems();
        QCOMPARE(item->childCount(), 2);
        QCOMPARE(item->child(0)->text(0), QStringLiteral(" 0 to 10"));
        QCOMPARE(item->child(1)->text(0), QStringLiteral(" 10 to 20"));
        const QImage icon = item->child(1)->data(0, Qt::DecorationRole).value<QPixmap>().toImage();
        QCOMPARE(icon.size(), QSize(15, 15));
        // A class takes the colour of its lower break: 10 to 20 is green, and the blue at 20
        // colours no entry. The white corner shows that the symbol does not fill the icon.
        QCOMPARE(icon.pixelColor(7, 7), QColor(Qt::green));
        QCOMPARE(icon.pixelColor(0, 0), QColor(Qt::white));
        item->Rebuild(false);
        // Something must be drawn first, or the empty layer after the unticking would prove
        // nothing.
        QVERIFY(!item->MapVisual()->DrawnRecords().isEmpty());
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, Qt::Unchecked);
        // Unticking an entry writes through to the data. There are three flags but two classes, so
        // only the first two are compared.
        QCOMPARE(data->classification.ClassVisible.mid(0, 2), (QList<bool>{false, false}));
        QVERIFY(item->MapVisual()->DrawnRecords().isEmpty());
        QCOMPARE(item->checkState(0), Qt::Checked);
        // Show all ticks them again at once.
        QMetaObject::invokeMethod(item, "showAllItems");
        QCOMPARE(item->child(0)->checkState(0), Qt::Checked);
        QVERIFY(!item->MapVisual()->DrawnRecords().isEmpty());
    }

    void itemMenu()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        // The caller owns the menu that BuildItemMenu returns.
        std::unique_ptr<QMenu> menu(item->BuildItemMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Separators are compared as "-", so their places count as well, including the one that
        // closes the menu.
        QCOMPARE(texts, (QStringList{"Show All Items", "Hide All Items", "-", "Export Data", "Export to Shapefile", "-",
                                     "Zoom to", "-", "Remove Item", "-"}));
    }

    void documentRoundTrip()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        ZWQP_DM* data = item->MapData();
        // One class is switched off so that the round trip has something to lose: a restored map
        // with default flags would show it ticked.
        data->classification.ClassVisible[0] = false;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            data->Write(out);
        }
        m_web->ClearRequests();
        QDataStream in(bytes);
        QString key;
        in >> key;
        // Write puts this key in front of the map. CreateItemFromStream expects it to be read
        // already, so the stream must stand just past it.
        QCOMPARE(key, QStringLiteral("WQP Data Map"));
        m_folder->CreateItemFromStream(in);
        // The original is still in the folder; the restored map is added beside it with the same
        // guid and the same name, without a new number.
        QCOMPARE(m_folder->Maps().size(), 2);
        XWQP_DMItem* restored = m_folder->Maps().last();
        QCOMPARE(restored->text(0), item->text(0));
        QCOMPARE(restored->MapData()->records.size(), data->records.size());
        QCOMPARE(restored->MapData()->siteResults.size(), data->siteResults.size());
        QCOMPARE(restored->ObjectId(), data->guid);
        QCOMPARE(restored->childCount(), item->childCount());
        QCOMPARE(restored->child(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(ResultRequests(), 0);
        // Stricter than the check above: no request of any kind, so records and site results both
        // came out of the stream.
        QVERIFY(m_web->Requests().isEmpty());
    }

    void shapefile()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        const ZWQP_DM& data = *item->MapData();
        QTemporaryDir dir;
        // The content does not matter here, only that a file can be copied. It is closed before
        // the export so that its text is on disk.
        const QString projection = dir.filePath("mercator.prj");
        QFile prj(projection);
        QVERIFY(prj.open(QIODevice::WriteOnly));
        prj.write("PROJCS[\"test\"]");
        prj.close();
        const QString path = dir.filePath("scatter.shp");
        QVERIFY(XWQP_DMItem::WriteShapefile(data, path, projection));
        QVERIFY(QFile::exists(dir.filePath("scatter.prj")));
        GDALAllRegister();
        GDALDataset* ds = static_cast<GDALDataset*>(
            GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
        QVERIFY(ds);
        OGRLayer* layer = ds->GetLayer(0);
        QCOMPARE(QString::fromUtf8(layer->GetName()), QStringLiteral("scatter"));
        OGRFeatureDefn* definition = layer->GetLayerDefn();
        const QStringList names = {"SiteID", "SiteName", "Latitude", "Longitude", "Analyte", "Unit",
                                   "Average", "Max", "Min", "nValues", "Start", "End"};
        // -1 marks the number fields, whose width is not checked.
        const QList<int> widths = {100, 100, -1, -1, 100, 20, -1, -1, -1, -1, 10, 10};
        QCOMPARE(definition->GetFieldCount(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef()), names[i]);
            if (widths[i] > 0)
                QCOMPARE(definition->GetFieldDefn(i)->GetWidth(), widths[i]);
        }
        QCOMPARE(int(layer->GetFeatureCount()), data.records.size());
        layer->ResetReading();
        // Features are expected in the order of the records, so the counter pairs each with its
        // own record.
        int i = 0;
        while (OGRFeature* feature = layer->GetNextFeature()) {
            const DataMappingRecord& r = data.records.at(i++);
            QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("SiteID")), r.siteIDText);
            QCOMPARE(feature->GetGeometryRef()->toPoint()->getX(), r.mapX);
            QCOMPARE(feature->GetFieldAsDouble("Average"), r.average);
            QCOMPARE(feature->GetFieldAsInteger("nValues"), r.valueCount);
            // Start holds the map's own start date, not that of the site's first result, so it is
            // the same in every row.
            QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Start")), QStringLiteral("01/01/1950"));
            QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Unit")), data.unit);
            // GetNextFeature hands each feature over to the caller.
            OGRFeature::DestroyFeature(feature);
        }
        GDALClose(ds);
    }

    // A unit change: with no pick the first record shows; with a pick the
    // pick follows its site to its new record, or goes when the site has
    // no results in that unit. Nothing is asked of the Portal.
    void unitChange()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        ZWQP_DM* data = item->MapData();
        // "All" is entry 0, and the test needs two real units after it: one to follow the pick
        // into and one to lose it in.
        QVERIFY2(data->units.size() > 2, qPrintable(data->units.join(',')));
        auto* settings = qobject_cast<XWQP_DMSettingTable*>(item->SettingPane());
        auto* properties = qobject_cast<XWQP_DMPropertyTable*>(item->PropertyPane());
        QVERIFY(settings && properties);
        auto* units = qobject_cast<QComboBox*>(settings->cellWidget(XWQP_DMSettingTable::UnitRow, 1));
        QVERIFY(units);
        QCOMPARE(units->currentText(), data->unit);
        settings->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/wqp-scatter-settings.png"));
        m_web->ClearRequests();
        units->setCurrentIndex(0); // "All"
        QCOMPARE(data->unit, QStringLiteral("All"));
        // The pane has 9 rows for a record without values and 10 for one with them.
        QCOMPARE(properties->rowCount() >= 9, true);
        QCOMPARE(properties->item(1, 1)->text(), data->records.first().siteIDText);

        // A site whose results come in one unit only, picked.
        int picked = -1;
        QString unit;
        for (int i = 0; i < data->records.size() && picked < 0; ++i) {
            // Collects the units of this site's results. Exactly one unit means that any other
            // real unit is sure to leave the site without a record.
            QSet<QString> seen;
            for (const NWQMCTimeSeriesRecord& r : data->siteResults.value(data->records[i].siteIDText)->records)
                seen.insert(r.unitCode);
            if (seen.size() == 1 && data->records.size() > 2) {
                picked = i;
                unit = *seen.begin();
            }
        }
        QVERIFY(picked >= 0);
        const QString site = data->records[picked].siteIDText;
        // A feature is named by its record's index, written as text.
        item->FeaturePicked(QString::number(picked), 0);
        QCOMPARE(properties->item(1, 1)->text(), site);
        // To that unit: the pick follows the site.
        units->setCurrentIndex(data->units.indexOf(unit));
        QCOMPARE(data->unit, unit);
        // The records were made again for the new unit, so the site may now stand at another
        // index. The picked ID has to be the new one, not the number picked before.
        const int now = XMapState::Get()->pickedFeatureID.toInt();
        QCOMPARE(data->records.at(now).siteIDText, site);
        QCOMPARE(properties->item(1, 1)->text(), site);
        QCOMPARE(item->LastPicked(), QString::number(now));
        // To a unit the site has none of: the pick goes.
        const QString other = data->units.value(data->units.indexOf(unit) == 1 ? 2 : 1);
        units->setCurrentIndex(data->units.indexOf(other));
        QCOMPARE(data->unit, other);
        QVERIFY(XMapState::Get()->pickedOwner != item->MapVisual());
        QCOMPARE(properties->rowCount(), 0);
        // Changing units works from the site results already held by the map.
        QCOMPARE(ResultRequests(), 0);
    }

    void dates()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        ZWQP_DM* data = item->MapData();
        auto* settings = qobject_cast<XWQP_DMSettingTable*>(item->SettingPane());
        QVERIFY(settings);
        // Shown because a hidden widget cannot take the focus that is checked further down.
        settings->show();
        const int before = data->records.size();
        // The same date: nothing recomputed (the records stay the same
        // objects' values; a marker shows it).
        data->records.first().valueCount = -7;
        // No count can be -7, so a recomputation would wipe the marker out.
        settings->StartEditor()->setDate(data->startDate.date());
        settings->startDateEditFinished();
        QCOMPARE(data->records.first().valueCount, -7);
        // A start after the end is refused, the focus on the start.
        qmxtest::MessageCapture messages;
        // The end editor's minimum follows the start date, which would keep 1940 from being
        // entered at all. Lowering it lets the refusal itself be reached.
        settings->EndEditor()->setMinimumDate(QDate(1900, 1, 1));
        settings->EndEditor()->setDate(QDate(1940, 1, 1));
        settings->endDateEditFinished();
        QCOMPARE(messages.Texts(), QStringList{"Start Date may not be later than End Date."});
        QCOMPARE(data->endDate.date(), QDate(2030, 1, 1));
        // Focus may arrive late, hence the retry. Where the window is not active there is no focus
        // to see, and the check lets that pass.
        QTRY_VERIFY(settings->StartEditor()->hasFocus() || !settings->isActiveWindow());
        // A new start: stored at midnight, statistics made again, the other
        // editor's limit moved.
        settings->StartEditor()->setDate(QDate(2020, 1, 1));
        settings->startDateEditFinished();
        QCOMPARE(data->startDate, QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0, 0)));
        QCOMPARE(settings->EndEditor()->minimumDate(), QDate(2020, 1, 1));
        // A shorter period can lose sites but not gain any. The positive count in the next check
        // shows that the -7 marker is gone and the records are new.
        QVERIFY(data->records.size() <= before);
        QVERIFY(data->records.first().valueCount > 0);
        settings->EndEditor()->setDate(QDate(2025, 6, 1));
        settings->endDateEditFinished();
        // The end is stored as the last second of its day, where the start is midnight, so results
        // from the whole end date count.
        QCOMPARE(data->endDate, QDateTime(QDate(2025, 6, 1), QTime(23, 59, 59, 0)));
        QCOMPARE(settings->StartEditor()->maximumDate(), QDate(2025, 6, 1));
    }

    void propertyRows()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        ZWQP_DM* data = item->MapData();
        auto* properties = qobject_cast<XWQP_DMPropertyTable*>(item->PropertyPane());
        // A reference into the map's own records, so a change made through it shows at the next
        // ShowPoint.
        DataMappingRecord& r = data->records.first();
        r.average = 1234567.891;
        r.latitude = 36.5;
        properties->ShowPoint(0);
        QCOMPARE(properties->rowCount(), 10);
        QCOMPARE(properties->item(0, 0)->text(), QStringLiteral("Data"));
        QCOMPARE(properties->item(3, 1)->text(), kNitrate);
        // Averages show six significant digits: 1234567.891 becomes 1.23457E+06. Coordinates show
        // six decimals, so 36.5 becomes 36.500000.
        QCOMPARE(properties->item(4, 1)->text(), QStringLiteral("1.23457E+06"));
        QCOMPARE(properties->item(7, 0)->text(), QStringLiteral("Number of Values"));
        QCOMPARE(properties->item(8, 1)->text(), QStringLiteral("36.500000"));
        // Without values the "Number of Values" row is left out, and Latitude and Longitude move
        // up from rows 8 and 9 to 7 and 8.
        r.valueCount = 0;
        properties->ShowPoint(0);
        QCOMPARE(properties->rowCount(), 9);
        QCOMPARE(properties->item(7, 0)->text(), QStringLiteral("Latitude"));
        QCOMPARE(properties->item(8, 0)->text(), QStringLiteral("Longitude"));
        // An index outside the records leaves the pane as it was.
        properties->ShowPoint(data->records.size());
        QCOMPARE(properties->rowCount(), 9);
        // Closing "General" in the setting pane: the next site's rows hidden.
        auto* settings = qobject_cast<XWQP_DMSettingTable*>(item->SettingPane());
        // A click on the header closes the section. The open state is kept in the map's data,
        // which is how the property pane comes to share it.
        settings->CellClicked(XWQP_DMSettingTable::GeneralHeader, 0);
        QVERIFY(!data->settingsGeneralOpen);
        properties->ShowPoint(0);
        // Row 1 is the first row below the header and stands for the closed section. The rows
        // still exist; they are only hidden.
        QVERIFY(properties->isRowHidden(1));
    }

    // A cancelled class dialog only repaints the swatch; an accepted one
    // takes the classes, the legend follows.
    void classColours()
    {
        XWQP_DMItem* item = AddMap();
        QVERIFY(item);
        auto* settings = qobject_cast<XWQP_DMSettingTable*>(item->SettingPane());
        // A copy, so it keeps the old classes whatever the hooks do.
        const auto before = item->MapData()->classification.Classes;
        int paints = settings->SwatchPaints();
        // Takes the place of the dialog. It changes the classes it is given and then returns
        // false, as Cancel would, so those changes must not reach the map.
        XDMSettingTable::ClassesHook() = [](ClassificationParameters* c) {
            c->Classes.clear();
            c->Classes.insert(1, Qt::red);
            return false;
        };
        settings->changeColor();
        QCOMPARE(item->MapData()->classification.Classes, before);
        QVERIFY(settings->SwatchPaints() > paints);
        // The accepting case: breaks 0 and 1e9 make a single class, which is why one visibility
        // flag is enough and the legend ends with one entry.
        XDMSettingTable::ClassesHook() = [](ClassificationParameters* c) {
            c->Classes.clear();
            c->Classes.insert(0, Qt::red);
            c->Classes.insert(1e9, Qt::blue);
            c->ClassVisible = {true};
            return true;
        };
        settings->changeColor();
        QCOMPARE(item->MapData()->classification.Classes.size(), 2);
        QCOMPARE(item->childCount(), 1);
    }
};

QMX_TEST_MAIN_IMPL(TestXWQP_DMItem, CanvasApplication, true)
#include "tst_xwqp_dmitem.moc"
