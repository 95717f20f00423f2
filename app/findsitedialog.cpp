/*
 * Finds a well or station by id, name or alias and moves the map to it. One base dialog does the
 * work, and a Kind record supplies the captions, tree folder, site reader and SQL fragments that
 * differ. The index in cbSearchBy drives everything: 0 is the id, 1 the name, and 2 onwards the
 * entries of ExtraSearchBy(). ListValues() offers the values of sites shown in checked
 * collections, ResolveId() turns the chosen value back into an id, and MoveTo() looks that id up
 * in the tree. initialize() must run before SetupList(), which reads the index it selects.
 */
#include "app/findsitedialog.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "service/dbgetlist.h"
#include "service/dbgetmappedlist.h"
#include "service/xutility_service.h"
#include "tree/xobjectitem.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include <vtkCamera.h>

FindSiteDialog::FindSiteDialog(const Kind& kind, QWidget* parent, Qt::WindowFlags flags)
    : XDialog(parent, flags), m_kind(kind)
{
    setObjectName(kind.objectName);
    resize(kind.size);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setModal(false);
    setSizeGripEnabled(false);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    textLabel1_2_2 = new QLabel(this);
    textLabel1_2_2->setObjectName(QStringLiteral("textLabel1_2_2"));
    textLabel1_2_2->setMaximumWidth(80);
    cbSearchBy = new QComboBox(this);
    cbSearchBy->setObjectName(QStringLiteral("cbSearchBy"));
    cbSearchBy->setMaxVisibleItems(25);
    textLabel1_2 = new QLabel(this);
    textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
    textLabel1_2->setMaximumWidth(80);
    valueList = new QComboBox(this);
    // The object name comes from the kind, so the same box is called cbWells in one dialog and
    // cbStations in the other.
    valueList->setObjectName(kind.valueComboName);
    valueList->setMaxVisibleItems(25);
    valueList->setEditable(false);
    grid->addWidget(textLabel1_2_2, 0, 0);
    grid->addWidget(cbSearchBy, 0, 1);
    grid->addWidget(textLabel1_2, 1, 0);
    grid->addWidget(valueList, 1, 1);
    grid->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(6);
    buttons->addStretch();
    pbPanto = new QPushButton(this);
    pbPanto->setObjectName(QStringLiteral("pbPanto"));
    pbZoomto = new QPushButton(this);
    pbZoomto->setObjectName(QStringLiteral("pbZoomto"));
    pushButton = new QPushButton(this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    for (QPushButton* button : {pbPanto, pbZoomto}) {
        button->setAutoDefault(true);
        // A dialog has one default button, so the last one set, pbZoomto, holds that role at
        // first. Auto-default passes it to whichever of these buttons gets the focus.
        button->setDefault(true);
    }
    buttons->addWidget(pbPanto);
    buttons->addWidget(pbZoomto);
    buttons->addWidget(pushButton);
    grid->addLayout(buttons, 3, 0, 1, 2);

    languageChange();
    connect(pbPanto, &QPushButton::clicked, this, &FindSiteDialog::panto_clicked);
    connect(pbZoomto, &QPushButton::clicked, this, &FindSiteDialog::zoomto_clicked);
    connect(cbSearchBy, QOverload<int>::of(&QComboBox::activated), this, &FindSiteDialog::SearchByClicked);
    connect(pushButton, &QPushButton::clicked, this, &FindSiteDialog::accept);
}

FindSiteDialog::~FindSiteDialog() = default;

void FindSiteDialog::languageChange()
{
    setWindowTitle(m_kind.title);
    textLabel1_2_2->setText(tr("Search By:"));
    textLabel1_2->setText(m_kind.valueLabel);
    pbPanto->setText(tr("&Pan To"));
    pbPanto->setShortcut(QKeySequence(tr("Alt+P")));
    pbZoomto->setText(tr("&Zoom To"));
    pbZoomto->setShortcut(QKeySequence(tr("Alt+Z")));
    pushButton->setText(tr("&Close"));
}

// Kept apart from the constructor because the well dialog's own ExtraSearchBy() and
// InitialSearchBy() cannot be reached while the base is still being built. It does not fill the
// value list.
void FindSiteDialog::initialize()
{
    cbSearchBy->clear();
    cbSearchBy->addItems(m_kind.searchBy + ExtraSearchBy());
    const int first = InitialSearchBy();
    // A start index beyond the list selects nothing. With no alias sources there are 2 entries, so
    // a start at 2 becomes -1, for which ListValues() returns an empty list.
    cbSearchBy->setCurrentIndex(first < cbSearchBy->count() ? first : -1);
    RestoreWidgetGeometry(this, m_kind.geometryGroup);
}

void FindSiteDialog::SearchByClicked(int index)
{
    // Not needed, as SetupList() reads the current index from the box.
    Q_UNUSED(index);
    SetupList();
}

// Gathers the distinct, non-empty values of the shown sites. A negative index, meaning no
// selection, gives an empty list.
QStringList FindSiteDialog::ListValues(int searchBy)
{
    QStringList values;
    if (searchBy < 0)
        return values;
    // Fetched once, before the loop, and then looked up by site id. Asking per site would mean one
    // query for each.
    const QMap<int, QString> aliases = searchBy >= 2 ? Aliases(searchBy) : QMap<int, QString>();
    QSet<QString> seen;
    XObjectList* tree = XTreeState::Current().tree;
    for (const SiteCollection& collection :
         CheckedSiteCollections(tree ? tree->Folder(m_kind.folder) : nullptr, m_kind.reader)) {
        for (const SiteRecord& site : collection.sites) {
            if (!site.shown)
                continue;
            // A site without an alias gets an empty text and is dropped below. simplified() trims
            // the alias and folds inner runs of white space into single blanks.
            const QString value = searchBy == 0   ? QString::number(site.id)
                                  : searchBy == 1 ? site.name
                                                  : aliases.value(site.id).simplified();
            // Sites that share a name appear as one entry, and the "top 1" in the query later
            // picks one of them.
            if (value.isEmpty() || seen.contains(value))
                continue;
            seen.insert(value);
            values.append(value);
        }
    }
    // Plain text order: "10" before "9".
    std::sort(values.begin(), values.end());
    return values;
}

void FindSiteDialog::SetupList()
{
    const QStringList values = ListValues(cbSearchBy->currentIndex());
    valueList->clear();
    valueList->addItems(values);
}

// Builds the start of an SQL batch: a table variable holding the ids of the shown sites. Ids 7 and
// 12 give the declaration followed by two INSERT statements. The queries join to it, so a hidden
// site with the same name cannot be the answer. The declaration is there even when no site is
// shown, which keeps the query valid.
QString FindSiteDialog::ShownIdTable(const QList<SiteCollection>& collections) const
{
    QString table = m_kind.declareTable;
    for (const SiteCollection& collection : collections) {
        for (const SiteRecord& site : collection.sites) {
            if (site.shown)
                table += m_kind.insertId.arg(XUtility::IntegerLiteral(qint64(site.id)));
        }
    }
    return table;
}

// Returns the id as text, or an empty string when there is nothing to look up or no answer. An id
// needs no query, while names and aliases are resolved by the service among the shown sites.
QString FindSiteDialog::ResolveId(int searchBy, const QString& value)
{
    if (value.isEmpty() || searchBy < 0)
        return QString();
    if (searchBy == 0) {
        bool ok = false;
        return XUtility::IntegerLiteral(value, &ok);
    }
    XObjectList* tree = XTreeState::Current().tree;
    const QList<SiteCollection> collections =
        CheckedSiteCollections(tree ? tree->Folder(m_kind.folder) : nullptr, m_kind.reader);
    // nameQuery ends in "= ", so the quoted value completes it. The quoting is needed for names
    // that contain an apostrophe.
    const QString query = searchBy == 1 ? m_kind.nameQuery + XUtility::QuotedLiteral(value)
                                        : AliasQuery(searchBy, value);
    if (query.isEmpty())
        return QString();
    DBGetList list;
    // A table variable lives only as long as its batch, so the declaration, the inserts and the
    // query have to travel in one string.
    list.sql1 = ShownIdTable(collections) + query;
    list.sql2 = QStringLiteral("Select 1");
    list.run();
    bool ok = false;
    // Only an integer the service answers is an id.
    return list.result.isEmpty() ? QString() : XUtility::IntegerLiteral(list.result.first(), &ok);
}

// Does the work of both buttons, which differ only in the final scale. If the value cannot be
// resolved or its site is not shown, the camera and the tree selection stay as they are.
void FindSiteDialog::MoveTo(bool zoom)
{
    bool cursorShown = false;
    // Override cursors are stacked, so one is pushed only if the wait cursor is not already up.
    // The flag makes sure that exactly this one is popped at the end.
    if (!QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::WaitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorShown = true;
    }
    XMapState* map = XMapState::Get();
    // Panning keeps the present scale, which falls back to 1.0 when there is no camera.
    const double scale = zoom ? (gAppData ? gAppData->PointZoomScale() : 1.0)
                              : (map->camera ? map->camera->GetParallelScale() : 1.0);
    const QString id = ResolveId(cbSearchBy->currentIndex(), valueList->currentText());
    XObjectList* tree = XTreeState::Current().tree;
    if (!id.isEmpty()) {
        const int wanted = id.toInt();
        // The first checked collection that shows the site wins, and the break below ends the
        // search, so the map flies once even if the site is in several.
        for (const SiteCollection& collection :
             CheckedSiteCollections(tree ? tree->Folder(m_kind.folder) : nullptr, m_kind.reader)) {
            auto site = std::find_if(collection.sites.begin(), collection.sites.end(),
                                     [wanted](const SiteRecord& record) { return record.id == wanted; });
            // Goes on instead of giving up, because a site hidden in this collection may be shown
            // in a later one.
            if (site == collection.sites.end() || !site->shown)
                continue;
            // Reached only for a site that was found, so a failed search keeps the id remembered
            // before.
            StoreFoundId(id);
            if (map->canvas)
                map->canvas->FlyTo(site->x, site->y, scale, 50, 1000);
            if (tree) {
                // The collection is made current and clicked before it is told of the picked site,
                // so the pick arrives at the selected item.
                tree->setCurrentItem(collection.item);
                tree->ClickedItem(collection.item, 0);
            }
            collection.item->FeaturePicked(id, -1);
            break;
        }
    }
    // Done whether or not a site was found.
    if (map->canvas)
        map->canvas->RefreshAllLayers();
    if (cursorShown)
        QApplication::restoreOverrideCursor();
}

void FindSiteDialog::panto_clicked()
{
    MoveTo(false);
}

void FindSiteDialog::zoomto_clicked()
{
    MoveTo(true);
}

void FindSiteDialog::saveSettings()
{
    SaveWidgetGeometry(this, m_kind.geometryGroup);
}

// The Close button saves the geometry and emits closed here. closeEvent() does the same for the
// title bar button, as accepting a dialog sends no close event.
void FindSiteDialog::accept()
{
    saveSettings();
    emit closed();
    XDialog::accept();
}

void FindSiteDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Wells

namespace {
// The SQL parts depend on one another: declareTable, insertId and nameQuery must agree on the name
// @t and its column, and nameQuery must end where the quoted name follows. The order of searchBy
// must stay id, then name, since the base compares with 0 and 1.
FindSiteDialog::Kind WellKind()
{
    FindSiteDialog::Kind kind;
    kind.objectName = QStringLiteral("FindWellDialog");
    kind.title = QObject::tr("Find Well");
    kind.size = QSize(411, 139);
    kind.valueLabel = QObject::tr("Well:");
    kind.valueComboName = QStringLiteral("cbWells");
    kind.searchBy = QStringList{QObject::tr("Well ID"), QObject::tr("Well Name")};
    kind.geometryGroup = QStringLiteral("FindWellDialogGeometry");
    // Wells are read from StationFolderRow, and the station dialog uses SWStationFolderRow.
    kind.folder = XObjectList::StationFolderRow;
    kind.reader = ReadWellSites;
    kind.declareTable = QStringLiteral("DECLARE @t table (WellId int) ");
    kind.insertId = QStringLiteral(" INSERT INTO @t (WellId) VALUES('%1') ");
    kind.nameQuery = QStringLiteral(
        " Select top 1 well.wellid from well INNER JOIN @t ON [@t].WellId = well.WellId where wellname = ");
    return kind;
}

FindSiteDialog::Kind StationKind()
{
    FindSiteDialog::Kind kind;
    kind.objectName = QStringLiteral("FindStationDialog");
    kind.title = QObject::tr("Find Station");
    kind.size = QSize(410, 152);
    kind.valueLabel = QObject::tr("Station:");
    kind.valueComboName = QStringLiteral("cbStations");
    kind.searchBy = QStringList{QObject::tr("Station ID"), QObject::tr("Station Name")};
    kind.geometryGroup = QStringLiteral("FindStationDialogGeometry");
    kind.folder = XObjectList::SWStationFolderRow;
    // Asks for the reader at each call, so one that is set after the dialog was built is still
    // picked up. While none is set the result is false and no sites are added.
    kind.reader = [](XObjectItem* item, QList<SiteRecord>* sites) {
        const SiteReader& reader = StationSiteReader();
        return reader && reader(item, sites);
    };
    kind.declareTable = QStringLiteral("DECLARE @t table (SWStationID int) ");
    kind.insertId = QStringLiteral(" INSERT INTO @t (SWStationID) VALUES('%1') ");
    kind.nameQuery = QStringLiteral(
        " Select top 1 s.SWStationID from SWStation as s INNER JOIN @t ON [@t].SWStationID = s.SWStationID "
        "where s.Name = ");
    return kind;
}
} // namespace

FindWellDialog::FindWellDialog(QWidget* parent, Qt::WindowFlags flags) : FindSiteDialog(WellKind(), parent, flags) {}

// Each alias source becomes a search entry after id and name, so the first has index 2. The names
// must go in unchanged, because AliasSourceId() uses the entry's text as its key.
QStringList FindWellDialog::ExtraSearchBy() const
{
    return gAppData ? gAppData->m_DBWellAliasSourceList.names : QStringList();
}

int FindWellDialog::InitialSearchBy() const
{
    // One organisation starts on the first alias source: a setting, none by default.
    const int organization = XSettings::Value(QStringLiteral("FindWell/AliasFirstOrganization")).toInt();
    // A missing setting reads as 0, and the test for > 0 then keeps the start on the id even for a
    // user whose organisation number is 0. Otherwise a match starts at entry 2, the first alias
    // source.
    return gAppData && gAppData->userData && organization > 0 && gAppData->userData->organizationID == organization
               ? 2
               : 0;
}

// Goes from index to entry text to source id, so 3 means the second source. An index below 2 or an
// unknown name gives an empty string, which both callers treat as no source.
QString FindWellDialog::AliasSourceId(int searchBy) const
{
    if (!gAppData || searchBy < 2)
        return QString();
    const QString id = gAppData->m_DBWellAliasSourceList.nameToId.value(cbSearchBy->itemText(searchBy)).simplified();
    bool ok = false;
    return id.isEmpty() ? QString() : XUtility::IntegerLiteral(id, &ok);
}

// Loads the aliases of one source for all wells, keyed by well id. Without a source it logs the
// fact and returns an empty map, which leaves the value list empty.
QMap<int, QString> FindWellDialog::Aliases(int searchBy)
{
    QMap<int, QString> aliases;
    const QString source = AliasSourceId(searchBy);
    if (source.isEmpty()) {
        XUtility::WriteRunTimeLog(QStringLiteral("FindWellDialog::SetupWellList(): WellAliasSourceID is empty"));
        return aliases;
    }
    DBGetMappedList list(-1);
    list.sql = QStringLiteral("select wellid, alias from wellalias where WellAliasSourceID = %1 order by wellid")
                   .arg(source);
    list.run(true);
    for (auto it = list.idToName.cbegin(); it != list.idToName.cend(); ++it)
        aliases.insert(it.key().toInt(), it.value());
    return aliases;
}

// The search is limited to the chosen source, since the same alias may stand for different wells
// in different sources. An empty query tells ResolveId() to give up without asking the service.
QString FindWellDialog::AliasQuery(int searchBy, const QString& alias) const
{
    const QString source = AliasSourceId(searchBy);
    if (source.isEmpty())
        return QString();
    // Both values go through one arg() call, which fills the markers in a single pass. With
    // chained calls, an alias containing "%1" or "%2" could be altered by the next replacement.
    return QStringLiteral(" Select top 1 wellalias.wellid from wellalias INNER JOIN @t ON [@t].WellId = "
                          "wellalias.WellId where WellAliasSourceID = %1 and wellalias.alias = %2")
        .arg(source, XUtility::QuotedLiteral(alias));
}

// Keeps the well id even when the search was by name or alias.
void FindWellDialog::StoreFoundId(const QString& id)
{
    if (gAppData)
        gAppData->findWellText = id;
}

FindStationDialog::FindStationDialog(QWidget* parent, Qt::WindowFlags flags)
    : FindSiteDialog(StationKind(), parent, flags)
{
    // The station list uses a fixed-width font, unlike the rest of the dialog. This has to follow
    // the base constructor, which creates the box.
    valueList->setFont(QFont(QStringLiteral("Courier New")));
}

// Stored apart from the well's id, so each of the two dialogs remembers its own last find.
void FindStationDialog::StoreFoundId(const QString& id)
{
    if (gAppData)
        gAppData->findStationText = id;
}
