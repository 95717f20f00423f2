// The panes of the EnviroStor and GeoTracker site layers and their type
// legend entries, against the local data service and on a canvas under
// Xvfb: the property panes' rows (GeoTracker's details from the service,
// with and without details, stalled and stopped), the "Site Data" section
// kept across picks and documents, the setting panes' edits, names and
// on-map legend rows, the legend entries armed and not, and the profile
// links, opened on the report stand-in. Screenshots of the four panes go to
// test-output/.
#include "cleanupsitelayers.h"
#include "data/logodata.h"
#include "data/xutility.h"
#include "layers/geotracker/vcleanupsites.h"
#include "layers/geotracker/xcleanupsitesettingtable.h"
#include "layers/geotracker/xcleanupsymbolchecklistitem.h"
#include "layers/geotracker/xessiteitem.h"
#include "layers/geotracker/xessymbolchecklistitem.h"
#include "layers/geotracker/xgtsiteitem.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"
#include "qmxwebfixture.h"
#include "reportstandin.h"
#include "tree/xslidercontrol.h"

#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>

#include <vtkPropCollection.h>

#include <cmath>
#include <csignal>
#include <sys/types.h>

using namespace cleanupsites;

namespace {
// Every 13th demo case has no details (DsDemoCleanupSites::EmptyDetailsEvery).
constexpr int kEmptyDetailsEvery = 13;
} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each row builds
// and drops its own tree, while StartAll and EndAll run once for the whole class. Test functions
// run in the order declared here. The tests share the service and client of the fixture, so one
// that changes either must put it back unless nothing comes after it.
class TestCleanupSitePanes : public LayerTest
{
    Q_OBJECT
private slots:
    void initTestCase() { StartAll(); }
    void init() { StartTree(); }
    void cleanup() { EndTree(); }
    void cleanupTestCase() { EndAll(); }
    void enviroStorPropertyPane();
    void geoTrackerPropertyPane_data();
    void geoTrackerPropertyPane();
    void siteDataStaysCollapsed_data();
    void siteDataStaysCollapsed();
    void settingEdits_data();
    void settingEdits();
    void renaming();
    void onMapLegendRows();
    void legendChildren_data();
    void legendChildren();
    void profileLinks_data();
    void profileLinks();
    void panesScreenshot();
    // Needs a live service process to halt, so it has to run ahead of the function that stops the
    // service for good.
    void detailsOfAStalledService();
    // Last: stops the service.
    void detailsOfAStoppedService();

private:
    // Shared by the _data slots below, each of which only calls it. It is kept out of the slots
    // section, because Qt Test would otherwise take it for a test function's data. The flag passes
    // through QFETCH to AddLayer and picks the kind of layer.
    static void kinds_data()
    {
        QTest::addColumn<bool>("enviroStor");
        QTest::newRow("EnviroStor") << true;
        QTest::newRow("GeoTracker") << false;
    }
};

namespace {

// The match is exact, so case and a mnemonic's ampersand count. Submenus are not searched, and of
// two entries with equal text the first is returned.
QAction* Entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// A cell without an item gives an empty string instead of being skipped, so the index in the list
// stays equal to the row number.
QStringList Column(const QTableWidget* pane, int column)
{
    QStringList texts;
    for (int r = 0; r < pane->rowCount(); ++r)
        texts << (pane->item(r, column) ? pane->item(r, column)->text() : QString());
    return texts;
}

// A null collection counts as empty, so a layer with nothing drawn compares equal to 0 either way.
int Props(vtkPropCollection* props)
{
    return props ? props->GetNumberOfItems() : 0;
}

// The value of a setting row's field in the data object.
int Field(XCleanupSiteItem* item, const QString& field)
{
    // The item holds one of the two data types, so one cast succeeds and the other gives null.
    // Fields common to both are read through the base pointer.
    ZCleanupSiteData* d = item->SiteData();
    auto* es = dynamic_cast<ZESSite*>(d);
    auto* gt = dynamic_cast<ZGTSite*>(d);
    if (field == "labelField")
        return d->labelField;
    if (field == "labelDisplay")
        return d->labelDisplay;
    if (field == "opacity")
        return int(d->opacity);
    if (field == "layer")
        return d->layer;
    // The size index lives in each type's own parameters. The second branch relies on the data
    // being GeoTracker's whenever the first cast gave null.
    if (field == "symbolSize")
        return es ? es->parameters.symbolSizeIndex : gt->parameters.symbolSizeIndex;
    // Only GeoTracker data has a display type; -1 can never equal an edit's value, so asking the
    // other kind for it fails the check.
    if (field == "displayType")
        return gt ? gt->siteDisplay : -1;
    if (field == "legendVisible")
        return d->legend.visible ? 1 : 0;
    if (field == "legendOpacity")
        return int(d->legend.opacity);
    // An unknown field name ends here too, so a misspelt entry in the edit table fails instead of
    // passing unnoticed.
    return -1;
}

} // namespace

void TestCleanupSitePanes::enviroStorPropertyPane()
{
    auto* item = qobject_cast<XESSiteItem*>(AddLayer(true, kDemoView));
    QVERIFY(item);
    // A site from the middle, with its successor picked further down. The layer therefore needs at
    // least three sites: with 3, n is 1 and n + 1 is 2, the last index.
    const int n = item->Sites()->sites.size() / 2;
    const ESSiteRecord& site = item->Sites()->sites.at(n);
    XCleanupSitePropertyTable* pane = PickedPane(item, n);
    QVERIFY(pane);
    // The whole label column is compared, which fixes the order as well as the wording. The row
    // numbers used afterwards count along this list from 0: 5 is Latitude, 15 the potential
    // contaminants and 22 Last Update.
    QCOMPARE(Column(pane, 0),
             (QStringList{"Site Data", "Global ID", "Site Name", "Site Type", "County", "Latitude", "Longitude",
                          "Status Date", "Status", "Lead Agency", "Project Manager", "Supervisor",
                          "Regulatory Agencies Involved", "Restricted Use", "Past Uses",
                          "Potential Contaminants of Concern", "Confirmed Contaminants of Concern",
                          "Potential Media Affected", "Acres", "APN", "Assembly District", "Senate District",
                          "Last Update"}));
    // The section's header row fills both columns, so it has no separate value cell.
    QCOMPARE(pane->columnSpan(0, 0), 2);
    QCOMPARE(pane->item(0, 0)->background().color(), QColor(240, 240, 240));
    QCOMPARE(pane->item(1, 1)->text(), site.globalID);
    QVERIFY(pane->item(1, 1)->data(Qt::DecorationRole).isValid());
    QCOMPARE(pane->item(2, 1)->text(), site.text(ESSiteRecord::SiteName));
    // Always six decimals, so 38.5 reads 38.500000.
    QCOMPARE(pane->item(5, 1)->text(), QString::number(site.latitude, 'f', 6));
    QCOMPARE(pane->item(6, 1)->text(), QString::number(site.longitude, 'f', 6));
    // The record's contaminant text is not shown as it is; the cell has to hold what
    // PotentialCOCNames makes of it.
    QCOMPARE(pane->item(15, 1)->text(), ZESSite::PotentialCOCNames(site.text(ESSiteRecord::PotentialCOC)));
    QCOMPARE(pane->item(22, 1)->text(), site.text(ESSiteRecord::LastUpdate));
    // The picked feature is known by its index in the site list, written in decimal, and not by
    // its global ID: index 40 gives "40".
    QCOMPARE(XMapState::Get()->pickedFeatureID, QString::number(n));
    // The next pick's cells replace the previous ones.
    PickedPane(item, n + 1);
    // The pointer from the first pick is read again, so the same table must have been refilled in
    // place. The row count below shows that the rows were replaced and not appended.
    QCOMPARE(pane->item(1, 1)->text(), item->Sites()->sites.at(n + 1).globalID);
    QCOMPARE(pane->rowCount(), 23);
}

void TestCleanupSitePanes::geoTrackerPropertyPane_data()
{
    QTest::addColumn<bool>("withDetails");
    QTest::newRow("a case with its details") << true;
    QTest::newRow("a case without details") << false;
}

void TestCleanupSitePanes::geoTrackerPropertyPane()
{
    QFETCH(bool, withDetails);
    auto* item = qobject_cast<XGTSiteItem*>(AddLayer(false, kDemoView));
    QVERIFY(item);
    // A case of a name beyond Latin letters, with or without details.
    int n = -1;
    const QList<GTSiteRecord>& sites = item->Sites()->sites;
    // The search stops at the first match, because n is part of the loop condition; -1 is left if
    // nothing fits and fails the check after the loop.
    for (int i = 0; i < sites.size() && n < 0; ++i) {
        // Counted from site ID 100000: 100000, 100013 and 100026 have no details, while 100001 has
        // them.
        const bool empty = (sites[i].siteID - 100000) % kEmptyDetailsEvery == 0;
        // The name condition applies only when details are wanted; for a case without them the
        // first one found will do, whatever its name.
        if (empty != withDetails && (!withDetails || sites[i].businessName.contains(QStringLiteral("東方"))))
            n = i;
    }
    QVERIFY(n >= 0);
    XCleanupSitePropertyTable* pane = PickedPane(item, n);
    QVERIFY(pane);
    QCOMPARE(Column(pane, 0),
             (QStringList{"Site Data", "Global ID", "Business Name", "Latitude", "Longitude", "CaseType", "Status",
                          "Status Date", "CUF Case", "Lead Agency", "Case Worker", "Local Agency", "RB Case Number",
                          "LOC Case Number", "Potential Contaminants of Concern", "Potential Media of Concern",
                          "Last Update"}));
    QCOMPARE(pane->item(1, 1)->text(), sites[n].globalID);
    // Runs of blanks in the cell are collapsed before comparing, while the record's name is taken
    // as it stands.
    QCOMPARE(pane->item(2, 1)->text().simplified(), sites[n].businessName);
    // The value is rounded to six places by the application's own rounding and only then printed
    // with six, so the expected text has to take the same two steps.
    QCOMPARE(pane->item(3, 1)->text(), QString::number(XUtility::Round(sites[n].latitude, 6), 'f', 6));
    // Tooltips on label and value alike, none on the position.
    for (int column : {0, 1}) {
        QCOMPARE(pane->item(1, column)->toolTip(), QStringLiteral("The unique identifier for the facility or site."));
        QCOMPARE(pane->item(16, column)->toolTip(), QStringLiteral("The last update date of this record on QMMS"));
        QVERIFY(pane->item(3, column)->toolTip().isEmpty());
    }
    // CaseType and Case Worker come with the details, so they are empty exactly when the case has
    // none. The ID, name and position above come from the site record and are filled in both runs.
    QCOMPARE(pane->item(5, 1)->text().isEmpty(), !withDetails);
    QCOMPARE(pane->item(10, 1)->text().isEmpty(), !withDetails);
}

void TestCleanupSitePanes::siteDataStaysCollapsed_data()
{
    kinds_data();
}

// The section's flag is the layer's: later picks and a reopened document
// keep it collapsed.
void TestCleanupSitePanes::siteDataStaysCollapsed()
{
    QFETCH(bool, enviroStor);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    // Row 2 is probed below, so a pane with fewer than three rows could not show whether the
    // section folded.
    QVERIFY(pane && pane->rowCount() > 2);
    pane->CellClicked(1, 0); // a label: nothing
    QVERIFY(!pane->isRowHidden(2));
    pane->CellClicked(0, 0);
    QVERIFY(!item->SiteData()->siteDataSectionOpen);
    // The first and last rows under the header stand for the whole section.
    QVERIFY(pane->isRowHidden(1) && pane->isRowHidden(pane->rowCount() - 1));
    PickedPane(item, 1);
    // The header itself must stay in view, or there would be nothing left to click to open the
    // section again.
    QVERIFY(!pane->isRowHidden(0));
    QVERIFY(pane->isRowHidden(1) && pane->isRowHidden(pane->rowCount() - 1));
    // Takes the layer through its stored record and back. The result is a new item, the last of
    // its kind, and the inequality check makes sure that the flag is read from that one and not
    // from the layer still in memory.
    Restore(enviroStor, Record(item));
    XCleanupSiteItem* restored = Layers(enviroStor).last();
    QVERIFY(restored != item);
    QVERIFY(!restored->SiteData()->siteDataSectionOpen);
    XCleanupSitePropertyTable* again = PickedPane(restored, 2);
    QVERIFY(again && again->rowCount() > 2);
    QVERIFY(again->isRowHidden(2));
    // Opened again, every row shows.
    again->CellClicked(0, 0);
    QVERIFY(!again->isRowHidden(2) && !again->isRowHidden(again->rowCount() - 1));
}

void TestCleanupSitePanes::settingEdits_data()
{
    kinds_data();
}

// Each edit as a row, the value set and the data object's resulting field.
void TestCleanupSitePanes::settingEdits()
{
    QFETCH(bool, enviroStor);
    struct Edit
    {
        int row;
        int value;
        const char* field;
    };
    // Rows 0, 6 and 11 are section headers and row 1 is the name, so none of them is listed. What
    // a value means depends on the row's widget: an index for a combo box, a position for a
    // slider, and 0 or 1 for a check box.
    QList<Edit> edits{{2, 0, "labelField"},   {3, 2, "labelDisplay"},  {4, 40, "opacity"},
                      {5, 1500, "layer"},     {7, 1, "legendVisible"}, {8, 30, "legendOpacity"},
                      {12, 6, "symbolSize"}};
    if (!enviroStor)
        edits << Edit{13, 1, "displayType"};
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    auto* pane = qobject_cast<XPropertyTableWidget*>(item->SettingPane());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), enviroStor ? 13 : 14);
    QCOMPARE(pane->item(6, 0)->text(), QStringLiteral("On-map Legend"));
    QVERIFY(pane->rowHeight(1) >= 26);
    for (const Edit& edit : edits) {
        const int row = edit.row, value = edit.value;
        // The widget found in the value column decides how the edit is made; a row without a combo
        // box or slider is taken to be a checkable item.
        if (auto* combo = qobject_cast<QComboBox*>(pane->cellWidget(row, 1))) {
            combo->setCurrentIndex(value);
        } else if (auto* slider = qobject_cast<XSliderControl*>(pane->cellWidget(row, 1))) {
            // Setting the slider stands for the drag alone. The change reaches the data object
            // through cellChanged, which is therefore emitted by hand.
            slider->setValue(value);
            emit pane->cellChanged(row, 1); // as the slider's release reports it
        } else {
            QVERIFY(pane->item(row, 1));
            // No signal is emitted here, because a table widget reports a changed item itself. It
            // does so only if the state differs from the one before.
            pane->item(row, 1)->setData(Qt::CheckStateRole, value ? Qt::Checked : Qt::Unchecked);
        }
        // Read back from the data object and not from the widget, so an edit that merely changes
        // the display fails. The field's name is the failure message.
        QVERIFY2(Field(item, QLatin1String(edit.field)) == value, edit.field);
    }
    // The layer is drawn at its new depth.
    QVERIFY(item->SiteVisual());
    // Layer 1500 times -20 gives -30000. The cast through float allows for a depth held in single
    // precision.
    QCOMPARE(item->SiteVisual()->Depth(), double(float(-20.0 * 1500)));
    // A section folds its rows; a click in the value column does nothing.
    pane->CellClicked(11, 1);
    QVERIFY(!pane->isRowHidden(12));
    pane->CellClicked(11, 0);
    QVERIFY(!item->SiteData()->symbolSectionOpen);
    QVERIFY(pane->isRowHidden(12));
    // The first section ends at the next header: rows 1 to 5 are hidden and row 6 remains.
    pane->CellClicked(0, 0);
    QVERIFY(pane->isRowHidden(1) && pane->isRowHidden(5) && !pane->isRowHidden(6));
}

void TestCleanupSitePanes::renaming()
{
    XCleanupSiteItem* item = AddLayer(false, kDemoView);
    QVERIFY(item);
    auto* pane = qobject_cast<XCleanupSiteSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QStringList seen;
    // Each entry joins the old name, the new name and the tree's text at the moment of the signal,
    // so one string shows both what was announced and that the tree had not changed yet.
    connect(pane, &XSiteSettingTable::NameChanged, this, [&](const QString& old, const QString& now) {
        seen << old + QLatin1Char('>') + now + QLatin1Char('|') + item->text(0);
    });
    qmxtest::MessageCapture messages;
    // Only blanks counts as no name: the edit is refused with a message, and the cell gets its old
    // text back. The list of signals checked at the end has no entry for it.
    pane->item(1, 1)->setText(QStringLiteral("  "));
    QCOMPARE(messages.Texts(), QStringList{"The name of the object may not be blank.\n\n"});
    QCOMPARE(pane->item(1, 1)->text(), QStringLiteral("Collection #1"));
    QCOMPARE(item->SiteData()->name, QStringLiteral("Collection #1"));
    // Blanks around a real name are kept, so the data object and the tree both hold the text
    // untrimmed.
    pane->item(1, 1)->setText(QStringLiteral(" Wells "));
    QCOMPARE(item->SiteData()->name, QStringLiteral(" Wells "));
    QCOMPARE(item->text(0), QStringLiteral(" Wells "));
    // Told before the rename.
    QCOMPARE(seen, QStringList{"Collection #1> Wells |Collection #1"});
    // Still the one message of the refused edit: neither putting the old text back nor the
    // accepted name raised another.
    QCOMPARE(messages.Texts().size(), 1);
}

void TestCleanupSitePanes::onMapLegendRows()
{
    XCleanupSiteItem* item = AddLayer(true, kDemoView);
    QVERIFY(item);
    auto* pane = qobject_cast<XPropertyTableWidget*>(item->SettingPane());
    QVERIFY(pane);
    // A reference into the layer's data: values written through it bypass the pane, and values
    // read through it show what the pane has stored.
    LogoData& legend = item->SiteData()->legend;
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(9, 1));
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(8, 1));
    QVERIFY(width && opacity);
    // Starting values for the scaling. The size follows the ratio of new to old width, so going
    // from 20 to 40 turns 150 into 150 * 40 / 20 = 300.
    legend.width = 20;
    legend.size = ZPoint2D(150, 120);
    width->setValue(40);
    emit pane->cellChanged(9, 1);
    QCOMPARE(legend.width, 40);
    QCOMPARE(legend.size.x, 300.0);
    // A width of 0 never divides: the stored size stays finite.
    qmxtest::MessageCapture messages;
    // After this edit the old width is 0, and the next one to 20 would scale by 20 / 0. The size
    // has to come through both finite and above zero.
    width->setValue(0);
    emit pane->cellChanged(9, 1);
    width->setValue(20);
    emit pane->cellChanged(9, 1);
    QVERIFY(std::isfinite(legend.size.x) && legend.size.x > 0);
    QCOMPARE(legend.width, 20);
    // Reset through its button.
    legend.opacity = 10;
    legend.position = ZPoint2D(1, 2);
    // Opacity and position have just been set away from their defaults, so the values checked
    // after the click can only come from the reset.
    auto* reset = qobject_cast<QPushButton*>(pane->cellWidget(10, 1));
    QVERIFY(reset);
    QCOMPARE(reset->text(), QStringLiteral("Reset"));
    QTest::mouseClick(reset, Qt::LeftButton);
    QCOMPARE(legend.position.x, 6.0);
    QCOMPARE(legend.position.y, 50.0);
    QCOMPARE(legend.size.x, 200.0);
    QCOMPARE(legend.size.y, 200.0);
    QCOMPARE(legend.width, 20);
    QCOMPARE(legend.opacity, 85.0);
    // The sliders must follow the data, since a later edit starts from what they show.
    QCOMPARE(int(opacity->value()), 85);
    QCOMPARE(int(width->value()), 20);
}

void TestCleanupSitePanes::legendChildren_data()
{
    kinds_data();
}

void TestCleanupSitePanes::legendChildren()
{
    QFETCH(bool, enviroStor);
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    // A set, because many sites share a type and each type may appear only once in the legend.
    QSet<int> present;
    QStringList names;
    if (enviroStor) {
        for (const ESSiteRecord& s : static_cast<ZESSite*>(item->SiteData())->sites)
            present.insert(s.typeIndex);
    } else {
        auto* gt = static_cast<ZGTSite*>(item->SiteData());
        // With every site displayed, open and closed cases both count. The rebuild has to follow,
        // because the legend entries are compared with the types gathered here.
        gt->siteDisplay = ZGTSite::AllSites;
        item->Rebuild(true);
        for (const GTSiteRecord& s : gt->sites)
            present.insert(s.typeIndex);
    }
    QList<int> types = present.values();
    // A set has no fixed order; sorting by type index gives the order that the legend entries must
    // have.
    std::sort(types.begin(), types.end());
    for (int t : types)
        names << (enviroStor ? ESParameters::TypeName(t) : ZGTSite::TypeName(t));
    QList<XCleanupSymbolCheckListItem*> children;
    QStringList texts;
    // The layer may have children of other kinds, so the cast keeps only the legend entries.
    for (int i = 0; i < item->childCount(); ++i)
        if (auto* c = dynamic_cast<XCleanupSymbolCheckListItem*>(item->child(i))) {
            children << c;
            texts << c->text(0);
        }
    QCOMPARE(texts, names);
    QVERIFY(children.size() >= 2);
    XCleanupSymbolCheckListItem* first = children.first();
    QCOMPARE(first->TypeId(), 0);
    // No menu of its own: a right click shows nothing.
    QVERIFY(!first->BuildContextMenu());
    first->ShowContextMenu();
    QCOMPARE(first->checkState(0), Qt::Checked);
    QCOMPARE(first->icon(0).pixmap(17, 15).isNull(), false);
    if (enviroStor)
        QCOMPARE(XESSymbolCheckListItem::Swatch(first->TypeIndex()).size(), QSize(17, 15));
    // The view over a site of the first type, near enough for symbols.
    QPointF at;
    // The loop does not stop at a match, so the last site of the type is used; any would do. There
    // is at least one, since the entry exists only for a type that is present.
    if (enviroStor) {
        for (const ESSiteRecord& s : static_cast<ZESSite*>(item->SiteData())->sites)
            if (s.typeIndex == first->TypeIndex())
                at = QPointF(s.mapX, s.mapY);
    } else {
        for (const GTSiteRecord& s : static_cast<ZGTSite*>(item->SiteData())->sites)
            if (s.typeIndex == first->TypeIndex())
                at = QPointF(s.mapX, s.mapY);
    }
    // The scale is half the view's height in map units: at 100 units a pixel, a canvas 600 pixels
    // high gives 30000.
    m_canvas->SetView(at.x(), at.y(), 100.0 * m_canvas->height() / 2.0);
    // The new view scale has to be known before the rebuild, which decides by it whether symbols
    // are drawn.
    XMapState::Get()->UpdateViewScale();
    item->Rebuild(true);
    VCleanupSites* visual = item->SiteVisual();
    // The count that every later step is measured against. It must be above 0, or no hidden type
    // could lower it.
    const int groups = Props(visual->GetCollection(0));
    QVERIFY(groups > 0);
    // Unarmed: the flag only, no redraw.
    first->SetReady(false);
    first->SetChecked(false, true);
    QCOMPARE(Props(visual->GetCollection(0)), groups);
    // A reference and not a copy, so each later check reads the flags as they stand at that point.
    const QList<bool>& flags = enviroStor ? static_cast<ZESSite*>(item->SiteData())->parameters.visible
                                          : static_cast<ZGTSite*>(item->SiteData())->parameters.visible;
    QVERIFY(!flags[first->TypeIndex()]);
    // The flag is put back while the entry is still unarmed, so that flag and picture agree when
    // it is armed.
    first->SetChecked(true, true);
    first->SetReady(true);
    // Armed: the type's symbols go and come back (GeoTracker: open and
    // closed groups of the type).
    first->SetChecked(false, true);
    // Only "fewer" is asked for, because a type may have one group or two.
    QVERIFY(Props(visual->GetCollection(0)) < groups);
    first->SetChecked(true, true);
    QCOMPARE(Props(visual->GetCollection(0)), groups);
    // Hide all and show all: every flag, one redraw.
    std::unique_ptr<QMenu> menu(item->BuildContextMenu());
    // BuildContextMenu hands over ownership of the menu, which the smart pointer above deletes at
    // the end of the test.
    Entry(menu.get(), "Hide All Items")->trigger();
    QCOMPARE(Props(visual->GetCollection(0)), 0);
    for (int t : types)
        QVERIFY(!flags[t]);
    Entry(menu.get(), "Show All Items")->trigger();
    QCOMPARE(Props(visual->GetCollection(0)), groups);
    // A legend entry stands for its layer.
    first->MakeCurrent();
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(visual));
}

void TestCleanupSitePanes::profileLinks_data()
{
    kinds_data();
}

// Only the Global ID's value opens the page: the configured address, the
// register's path and the id as the encoded value of "global_id"; the
// report stand-in names exactly that id.
void TestCleanupSitePanes::profileLinks()
{
    QFETCH(bool, enviroStor);
    qmxtest::WebFixture web;
    QVERIFY(web.Listening());
    // Declared after the web fixture whose server it uses, so it is destroyed first.
    ReportStandIn reports(web.Server());
    m_state->reportAddress = web.Address();
    XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
    QVERIFY(item);
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    QVERIFY(pane && pane->item(1, 1));
    const QByteArray path = enviroStor ? "/public/profile_report.asp" : "/profile_report.asp";
    // id as the cell shows it, and what the address carries (empty: none).
    const QList<QPair<QString, QByteArray>> cases{
        {"T1000", "T1000"},        {"A&b=c", "A%26b%3Dc"},      {"A#1", "A%231"},
        {"A+1", "A%2B1"},          {"100%25", "100%2525"},      {"  A  1 ", "A%201"},
        {QStringLiteral("é9"), "%C3%A99"}, {"   ", QByteArray()}};
    QNetworkAccessManager network;
    for (const auto& [id, encoded] : cases) {
        // Emptied for each case, so the count of one below belongs to this click alone.
        m_state->opened.clear();
        // The cell as the service filled it, its text being what is sent.
        pane->item(1, 1)->setText(id);
        pane->CellClicked(1, 0);
        QVERIFY(m_state->opened.isEmpty());
        pane->CellClicked(1, 1);
        if (encoded.isEmpty()) {
            QVERIFY(m_state->opened.isEmpty());
            continue;
        }
        QCOMPARE(m_state->opened.size(), 1);
        const QUrl url = m_state->opened.first();
        // Compared in encoded form, because the readable form of a URL may show escapes decoded
        // and hide a difference.
        QCOMPARE(url.toEncoded(), web.Address().toLatin1() + path + "?global_id=" + encoded);
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        // The request runs through the event loop, so a spy made straight after the call cannot
        // miss the signal.
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        QVERIFY(done.wait(30000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QString page = QString::fromUtf8(reply->readAll());
        // The page shows the ID simplified and escaped for HTML, so finding it proves that the
        // address decodes to the very ID meant.
        const QString named =
            QStringLiteral("<span class=\"global_id\">%1</span>").arg(id.simplified().toHtmlEscaped());
        QVERIFY2(page.contains(named), qPrintable(page));
    }
    // Another page of the stand-in is none.
    std::unique_ptr<QNetworkReply> other(network.get(QNetworkRequest(QUrl(web.Address() + "/profile_report.aspx"))));
    // The refusal of a path differing by one letter shows that the 200 above was not given to just
    // any address.
    QSignalSpy done(other.get(), &QNetworkReply::finished);
    QVERIFY(done.wait(30000));
    QCOMPARE(other->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

void TestCleanupSitePanes::panesScreenshot()
{
    for (bool enviroStor : {true, false}) {
        XCleanupSiteItem* item = AddLayer(enviroStor, kDemoView);
        QVERIFY(item);
        XCleanupSitePropertyTable* properties = PickedPane(item, 1);
        QVERIFY(properties);
        const QString kind = enviroStor ? QStringLiteral("envirostor") : QStringLiteral("geotracker");
        for (auto [pane, name] : {std::pair<QWidget*, QString>{properties, QStringLiteral("properties")},
                                  std::pair<QWidget*, QString>{item->SettingPane(), QStringLiteral("settings")}}) {
            // Without a parent the pane becomes a window of its own, which can be sized, shown and
            // grabbed apart from the application's layout.
            pane->setParent(nullptr);
            pane->resize(420, 640);
            pane->show();
            QVERIFY(QTest::qWaitForWindowExposed(pane, 30000));
            // The kind and the pane's name keep the files apart, for example
            // envirostor-site-properties.png.
            QVERIFY(pane->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/%1-site-%2.png").arg(kind, name)));
            pane->hide();
        }
    }
}

// Details of a stalled service: the call's time-outs end it and the rows
// stay empty, as for a failed call.
void TestCleanupSitePanes::detailsOfAStalledService()
{
    auto* item = qobject_cast<XGTSiteItem*>(AddLayer(false, kDemoView));
    QVERIFY(item);
    // Picked while the service still answers, so the pane has a filled row that the stalled pick
    // must clear.
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    QVERIFY(pane && pane->item(1, 1));
    const qint64 pid = m_server->Process().processId();
    // A process ID of 0 would make kill signal the test's own process group, so it is ruled out
    // before any signal is sent.
    QVERIFY(pid > 0);
    const DataServiceClient::Timeouts before = m_client->CallTimeouts();
    // One second for each stage keeps the stalled pick short; the former limits are saved above
    // and restored afterwards.
    DataServiceClient::Timeouts timeouts;
    timeouts.connect = 1000;
    timeouts.send = 1000;
    timeouts.receive = 1000;
    m_client->SetCallTimeouts(timeouts);
    qmxtest::MessageCapture messages;
    // A halted process keeps its sockets open, so the call waits for an answer instead of failing
    // at once as it does with a service that has ended.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    PickedPane(item, 1);
    ::kill(pid_t(pid), SIGCONT);
    // The service is resumed and the limits restored before anything is checked: a failed check
    // returns at once and would leave the next test with a frozen service.
    m_client->SetCallTimeouts(before);
    QVERIFY(!pane->item(1, 1) || pane->item(1, 1)->text().isEmpty());
    QVERIFY(messages.Texts().isEmpty());
}

// Once the service is gone: a GeoTracker pick leaves empty rows and no
// message.
void TestCleanupSitePanes::detailsOfAStoppedService()
{
    // The layer has to be loaded while the service is still running; only the pick comes after the
    // stop.
    XCleanupSiteItem* item = AddLayer(false, kDemoView);
    QVERIFY(item);
    m_server->Stop();
    qmxtest::MessageCapture messages;
    XCleanupSitePropertyTable* pane = PickedPane(item, 0);
    QVERIFY(pane);
    // Every value is checked, the Global ID included: without an answer the pane does not fall
    // back on what the layer already holds.
    for (int r = 0; r < pane->rowCount(); ++r)
        QVERIFY(!pane->item(r, 1) || pane->item(r, 1)->text().isEmpty());
    QVERIFY(messages.Texts().isEmpty());
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QMX_TEST_MAIN_IMPL(TestCleanupSitePanes, CanvasApplication, true)
#include "tst_cleanupsitepanes.moc"
