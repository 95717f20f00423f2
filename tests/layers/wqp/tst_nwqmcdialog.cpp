// The Portal site search dialog against the Portal's stand-in: a search at
// once when it opens with auto apply and the area on, one search after a
// burst of list selections, Clear Filters with auto apply off, OK colouring
// the sites by position and keeping what sites that stay had, a stored area
// whose view is gone, and the stored geometry taken only whole.
#include "layers/wqp/nwqmcdialog.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "wqptestarea.h"

#include "data/xsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QToolBox>
#include <QtTest>

#include <memory>

namespace {
// The recorded station requests.
int StationRequests(const qmxtest::WebFixture& web, const QString& part = QString())
{
    // An empty part counts every station request, because contains() is true for an empty string.
    // A filled part narrows the count to requests whose text holds it, such as an encoded
    // characteristic name. Matching on the path at the start keeps other requests to the same
    // server out of the count.
    int n = 0;
    for (const QString& request : web.Requests())
        n += request.startsWith(QLatin1String("/data/Station/search")) && request.contains(part) ? 1 : 0;
    return n;
}
} // namespace

class TestNWQMCDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<qmxtest::WebFixture> m_web;
    // Built on m_web's server, so it has to go before m_web does; cleanupTestCase resets the two
    // in that order.
    std::unique_ptr<PortalStandIn> m_portal;
    // Owned here, while m_state holds a plain pointer to it. It is declared before m_state and so
    // is destroyed after it.
    std::unique_ptr<NWQMCLookup> m_lookup;
    // Its west, east, south and north are the area that searches use and that SitesInView counts
    // against.
    std::unique_ptr<wqptest::AreaStateOf<XWQPState>> m_state;
    // What Install returned; put back at the end so that no pointer to m_state stays installed.
    XWQPState* m_previous = nullptr;

    // Shows the dialog first and then initializes it, which is the step after which an automatic
    // search may already be running. The caller keeps ownership of data and reads the results from
    // it after OK.
    std::unique_ptr<NWQMCDialog> Open(ZNWQMCData* data)
    {
        auto dialog = std::make_unique<NWQMCDialog>(data);
        dialog->show();
        dialog->initialize();
        return dialog;
    }
    // The dialog's search over and its list filled.
    static bool SearchEnded(NWQMCDialog* dialog)
    {
        // Spins the event loop until the search no longer runs, for at most 60 seconds. It is also
        // true at once when no search was started, so callers check rows or requests besides this.
        return QTest::qWaitFor([dialog] { return !dialog->Search()->Running(); }, 60000);
    }
    int SitesInView() const
    {
        int n = 0;
        for (const PortalStandIn::Site& site : m_portal->Sites())
            n += site.longitude >= m_state->west && site.longitude <= m_state->east && site.latitude >= m_state->south
                 && site.latitude <= m_state->north;
        return n;
    }

private slots:
    void initTestCase()
    {
        m_web = std::make_unique<qmxtest::WebFixture>();
        QVERIFY(m_web->Listening());
        m_portal = std::make_unique<PortalStandIn>(m_web->Server());
        qmxtest::SetPortalAddress(m_web->Address());
        m_lookup = std::make_unique<NWQMCLookup>(nullptr, false);
        m_lookup->providers = PortalStandIn::Providers();
        m_lookup->sampleMediaCodes = PortalStandIn::SampleMedia();
        m_lookup->characteristicNameCodes = PortalStandIn::Characteristics();
        m_lookup->characteristicTypeCodes = PortalStandIn::CharacteristicTypes();
        m_lookup->siteTypeCodes = PortalStandIn::SiteTypes();
        // Added last, as the lookup does itself after a reply: a type it doesn't know gets the
        // index of the last entry. The colours are built after this so that this entry has one
        // too.
        m_lookup->siteTypeCodes << QStringLiteral("All others");
        m_lookup->BuildSiteTypeColors();
        m_state = std::make_unique<wqptest::AreaStateOf<XWQPState>>();
        m_state->lookup = m_lookup.get();
        m_previous = XWQPState::Install(m_state.get());
    }
    void cleanupTestCase()
    {
        XWQPState::Install(m_previous);
        m_portal.reset();
        m_web.reset();
    }
    void init()
    {
        m_web->ClearRequests();
        m_state->views.clear();
        // SettingsGroup ends in a separator, since the tests append key names straight to it.
        // Chopping that one character gives the group's name, and remove() then drops every key
        // below it. Without this, the width saved by closingSavesAndTellsClosed could reach a
        // later test that expects the default size.
        QSettings(XSettings::FilePath(), QSettings::IniFormat).remove(NWQMCDialog::SettingsGroup().chopped(1));
    }

    void form()
    {
        ZNWQMCData data;
        auto dialog = Open(&data);
        // The default size, which holds here because init removed any stored geometry.
        QCOMPARE(dialog->size(), QSize(998, 659));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Sites"));
        QCOMPARE(dialog->filterToolbox->count(), 6);
        QCOMPARE(dialog->lbProvider->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(dialog->lbAnalyteName->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(dialog->lbSiteType->count(), PortalStandIn::SiteTypes().size() + 1);
        QCOMPARE(dialog->lbSiteType->item(dialog->lbSiteType->count() - 1)->text(), QStringLiteral("All others"));
        QCOMPARE(dialog->table_filteredSites->columnWidth(0), 100);
        QCOMPARE(dialog->comboArea->itemText(0), QStringLiteral("Current View"));
        QVERIFY(!dialog->pbSave->isVisible() && !dialog->pbImport->isVisible());
        // Nothing is searched with the area off.
        QCOMPARE(StationRequests(*m_web), 0);
    }

    void opensSearchingWithAutoApplyAndArea()
    {
        ZNWQMCData data;
        data.filtrationOptions.useArea = true;
        data.filtrationOptions.autoApplyFilters = 1;
        auto dialog = Open(&data);
        QVERIFY(dialog->Search()->Running() || StationRequests(*m_web) > 0);
        QVERIFY(SearchEnded(dialog.get()));
        // No stored view is named in the options, so the area is the current view and the rows
        // must match the sites inside the state's four bounds.
        QCOMPARE(dialog->table_filteredSites->rowCount(), SitesInView());
        QCOMPARE(dialog->textLabelFW->text(), QStringLiteral("Number of sites in this list: %1").arg(SitesInView()));
        // The area page shows its box ticked.
        QVERIFY(!dialog->filterToolbox->itemIcon(0).isNull());
        dialog->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/nwqmcdialog-searched.png"));
    }

    void burstOfSelectionsSearchesOnce()
    {
        ZNWQMCData data;
        data.filtrationOptions.useArea = true;
        data.filtrationOptions.useCharacteristicNames = true;
        data.filtrationOptions.autoApplyFilters = 1;
        auto dialog = Open(&data);
        QVERIFY(SearchEnded(dialog.get()));
        // The area is searched in strips with one request for each. The selections below don't
        // change the area, so the count of this first search also holds for the next one.
        const int strips = dialog->Search()->StripCount();
        QVERIFY(strips > 0);
        // Drops the requests of the opening search, so that what is counted from here on comes
        // from the selections.
        m_web->ClearRequests();
        // The three selections follow each other without a return to the event loop, so no timer
        // can fire between them.
        for (int i = 0; i < 3; ++i)
            dialog->lbAnalyteName->item(i)->setSelected(true);
        // Nothing before the pause is over.
        QCOMPARE(StationRequests(*m_web), 0);
        // Waiting for the requests has to come before SearchEnded: during the pause no search runs
        // yet, and SearchEnded would return true at once. The test is "at least" here, so a
        // surplus doesn't hang the wait and is caught by the exact comparison below.
        QTRY_VERIFY_WITH_TIMEOUT(StationRequests(*m_web) >= strips, 20000);
        QVERIFY(SearchEnded(dialog.get()));
        // One search: one request per strip, each with the three names.
        QCOMPARE(StationRequests(*m_web), strips);
        // Each name is encoded by itself and the results are joined with a bare semicolon.
        // Encoding the joined text instead would turn the separators into %3B and match no
        // request.
        QStringList encoded;
        for (int i = 0; i < 3; ++i)
            encoded << QString::fromLatin1(QUrl::toPercentEncoding(dialog->lbAnalyteName->item(i)->text()));
        const QString names = QStringLiteral("characteristicName=") + encoded.join(QLatin1Char(';'));
        QVERIFY2(StationRequests(*m_web, names) == strips, qPrintable(m_web->Requests().join('\n') + "\n" + names));
    }

    void clearFiltersWithAutoApplyOff()
    {
        ZNWQMCData data;
        data.filtrationOptions.useArea = true;
        data.filtrationOptions.useSiteTypes = true;
        data.filtrationOptions.siteTypes = QStringList{QStringLiteral("Well")};
        // With auto apply off, opening leaves the list empty although the area is on; the click on
        // Apply is what fills it.
        data.filtrationOptions.autoApplyFilters = 0;
        auto dialog = Open(&data);
        QCOMPARE(dialog->table_filteredSites->rowCount(), 0);
        dialog->pbApplyFilters->click();
        QVERIFY(SearchEnded(dialog.get()));
        QVERIFY(dialog->table_filteredSites->rowCount() > 0);
        QCOMPARE(dialog->lbSiteType->selectedItems().size(), 1);
        dialog->pbClearFilters->click();
        QVERIFY(SearchEnded(dialog.get()));
        // Every filter page's box must be off, the area included, and with no filter on the list
        // of sites is emptied as well.
        for (QCheckBox* box : {dialog->cbArea, dialog->cbAnalyteName, dialog->cbAnalyteType, dialog->cbSiteType,
                               dialog->cbProvider, dialog->cbSampleMedia})
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        QVERIFY(!dialog->cbAutoApplyFilters->isChecked());
        QCOMPARE(dialog->table_filteredSites->rowCount(), 0);
        QVERIFY(dialog->lbSiteType->selectedItems().isEmpty());
        // Index 0 is "Current View".
        QCOMPARE(dialog->comboArea->currentIndex(), 0);
        // A late timer of the list's clearing starts nothing either.
        QTest::qWait(400);
        QCOMPARE(dialog->table_filteredSites->rowCount(), 0);
    }

    void okColoursByPositionAndKeepsStayingSites()
    {
        ZNWQMCData data;
        data.filtrationOptions.useArea = true;
        data.filtrationOptions.autoApplyFilters = 1;
        auto dialog = Open(&data);
        QVERIFY(SearchEnded(dialog.get()));
        // Twenty sites are added first and at least one must remain to be added later, hence 21.
        QVERIFY(dialog->table_filteredSites->rowCount() >= 21);
        // Twenty of the sites found, the rest left for later.
        for (int r = 0; r < 20; ++r)
            dialog->table_filteredSites->item(r, 0)->setSelected(true);
        dialog->pbAdd->click();
        // The ids in row order. A site's index here is the position from which its colour is taken
        // on OK.
        const QStringList ids = dialog->DisplayedSiteIds();
        QCOMPARE(ids.size(), 20);
        QString later;
        // Finds the first listed site that was not added; the loop ends as soon as later is
        // filled.
        for (int r = 0; r < dialog->table_filteredSites->rowCount() && later.isEmpty(); ++r)
            if (!ids.contains(dialog->table_filteredSites->item(r, 0)->text()))
                later = dialog->table_filteredSites->item(r, 0)->text();
        QVERIFY(!later.isEmpty());
        dialog->pbOK->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(data.sites.size(), ids.size());
        // Colours by the row's position: blue, black, red, ..., blue again
        // at the seventeenth.
        QCOMPARE(data.sites.value(ids[0]).color, QColor(Qt::blue));
        QCOMPARE(data.sites.value(ids[1]).color, QColor(Qt::black));
        QCOMPARE(data.sites.value(ids[2]).color, QColor(Qt::red));
        QCOMPARE(data.sites.value(ids[16]).color, QColor(Qt::blue));
        QCOMPARE(data.sites.value(ids[2]).secondColor, QColor(Qt::red));
        const NWQMCSite first = data.sites.value(ids[0]);
        // A new site starts with its map position equal to its home position. The test for a value
        // other than 0 shows that the coordinates were really filled in.
        QVERIFY(first.mapX != 0 && first.mapX == first.homeX && first.mapY == first.homeY);
        // The options keep the whole list of sites found, not just the twenty that were added.
        QCOMPARE(data.filtrationOptions.sites.size(), dialog->table_filteredSites->rowCount());
        // The present types are kept as indexes into the lookup's list, not as names.
        QVERIFY(data.presentSiteTypes.contains(m_lookup->SiteTypeIndex(first.siteType)));

        // Modify: a site that stays keeps its colour and selection; the
        // ones taken out leave; one not there before gets its position's
        // colour.
        data.sites[ids[5]].selected = true;
        // Green can't come from the position here: the second round ends with two rows, whose
        // position colours are blue and black. Finding green afterwards proves that the site kept
        // its own colour.
        data.sites[ids[5]].color = QColor(Qt::green);
        auto again = Open(&data);
        QCOMPARE(again->table_displayedSites->rowCount(), ids.size());
        QVERIFY(SearchEnded(again.get()));
        // This empties the dialog's table and not the collection, which changes on OK. That is why
        // ids[5] can be added back below and still find its colour and selection.
        again->removeAllClicked();
        QCOMPARE(again->table_displayedSites->rowCount(), 0);
        for (int r = 0; r < again->table_filteredSites->rowCount(); ++r) {
            const QString id = again->table_filteredSites->item(r, 0)->text();
            if (id == ids[5] || id == later)
                again->table_filteredSites->item(r, 0)->setSelected(true);
        }
        again->pbAdd->click();
        QCOMPARE(again->table_displayedSites->rowCount(), 2);
        // Adding the same site twice leaves one row.
        again->pbAdd->click();
        QCOMPARE(again->table_displayedSites->rowCount(), 0 + 2);
        // Read before OK, because the expected colour depends on the row the later site landed in,
        // and that follows the order of the found list.
        const int position = again->DisplayedSiteIds().indexOf(later);
        again->pbOK->click();
        QStringList kept = data.sites.keys();
        // Both lists are sorted so that the comparison doesn't depend on the order in which the
        // collection gives its keys.
        kept.sort();
        QStringList expected{ids[5], later};
        expected.sort();
        QCOMPARE(kept, expected);
        QVERIFY(data.sites.value(ids[5]).selected);
        QCOMPARE(data.sites.value(ids[5]).color, QColor(Qt::green));
        // With two rows the position is 0 or 1, which gives blue or black by the same sequence as
        // in the first round.
        QCOMPARE(data.sites.value(later).color, position == 0 ? QColor(Qt::blue) : QColor(Qt::black));
    }

    void cancelKeepsTheCollection()
    {
        ZNWQMCData data;
        data.filtrationOptions.useArea = true;
        auto dialog = Open(&data);
        // Auto apply is not set in these options, so the search is started by the button.
        dialog->pbApplyFilters->click();
        QVERIFY(SearchEnded(dialog.get()));
        dialog->pbAddAll->click();
        dialog->pbCancel->click();
        QVERIFY(data.sites.isEmpty());
        // Cancel drops the found list too, although the search had filled the table.
        QVERIFY(data.filtrationOptions.sites.isEmpty());
        // Cancel writes no geometry either. This can be tested because init removed the group
        // before the test.
        QVERIFY(!QSettings(XSettings::FilePath(), QSettings::IniFormat)
                     .contains(NWQMCDialog::SettingsGroup() + QStringLiteral("width")));
    }

    void storedViewGoneSelectsCurrentView()
    {
        m_state->views << m_state->HalfView(QStringLiteral("{kept}"));
        ZNWQMCData kept;
        kept.filtrationOptions.area = QStringLiteral("{kept}");
        auto dialog = Open(&kept);
        // The stored view stands at index 2, behind "Current View" and one more entry.
        QCOMPARE(dialog->comboArea->currentIndex(), 2);
        QCOMPARE(dialog->comboArea->currentText(), QStringLiteral("West half"));
        dialog->pbOK->click();
        QCOMPARE(kept.filtrationOptions.area, QStringLiteral("{kept}"));
        // The view list still holds {kept} but nothing named {gone}, so the box falls back to its
        // first entry.
        ZNWQMCData gone;
        gone.filtrationOptions.area = QStringLiteral("{gone}");
        auto other = Open(&gone);
        QCOMPARE(other->comboArea->currentIndex(), 0);
    }

    void geometryOnlyWhole_data()
    {
        QTest::addColumn<bool>("withHeight");
        QTest::newRow("all four keys") << true;
        QTest::newRow("height missing") << false;
    }
    void geometryOnlyWhole()
    {
        QFETCH(bool, withHeight);
        {
            // The inner block ends this object before the dialog is made, so the values are
            // written out by the time the dialog reads them.
            QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
            const QString group = NWQMCDialog::SettingsGroup();
            settings.setValue(group + "x", 20);
            settings.setValue(group + "y", 30);
            settings.setValue(group + "width", 900);
            if (withHeight)
                settings.setValue(group + "height", 500);
        }
        ZNWQMCData data;
        NWQMCDialog dialog(&data);
        // With the height missing the stored width of 900 is ignored as well, and the size is the
        // default 998 by 659 rather than 900 by 659.
        QCOMPARE(dialog.size(), withHeight ? QSize(900, 500) : QSize(998, 659));
    }

    void closingSavesAndTellsClosed()
    {
        ZNWQMCData data;
        auto dialog = Open(&data);
        // Connected before close(), since the signal is sent during that call.
        QSignalSpy closed(dialog.get(), &NWQMCDialog::closed);
        dialog->resize(950, 600);
        dialog->close();
        QCOMPARE(closed.count(), 1);
        // Read through a fresh QSettings on the same file, so the check covers what the dialog
        // stored and not its own members.
        QCOMPARE(QSettings(XSettings::FilePath(), QSettings::IniFormat)
                     .value(NWQMCDialog::SettingsGroup() + QStringLiteral("width"))
                     .toInt(),
                 950);
        QVERIFY(data.sites.isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it.
QMX_TEST_MAIN(TestNWQMCDialog)
#include "tst_nwqmcdialog.moc"
