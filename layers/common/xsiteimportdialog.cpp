/*
 * Drives a site import dialog: filters bring sites from a query into the filtered table, and the
 * user copies rows from there to the displayed table. SetForm must come first, since nearly every
 * other method works through the form it stores; init then adds the saved views and restores the
 * layout. Filter runs start at once or through a short timer. StartFilterRun, buildCondition,
 * AreaBox and FillFiltered are the steps for such a run: empty the list, write conditions, find
 * the area and list the rows.
 */
#include "layers/common/xsiteimportdialog.h"

#include "layers/common/xsitedialogform.h"
#include "layers/common/xsiteimportform.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/common/xsitefilterquery.h"
#include "map/ensurewidgetonscreen.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>


namespace {

const double kWorldEdge = 20037508.0;

} // namespace

XSiteImportDialog::XSiteImportDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    // These keys stand for combo entries 0 and 1, which AreaBox handles by index; AddSavedViews
    // appends the saved views' guids from index 2 on.
    m_AreaKeys << QStringLiteral("Current View") << QStringLiteral("Project Area");
    m_FilterTimer.setSingleShot(true);
}

XSiteImportDialog::~XSiteImportDialog() = default;

void XSiteImportDialog::FillList(QListWidget* list, const QStringList& names)
{
    list->clear();
    list->addItems(names);
}

QTableWidgetItem* XSiteImportDialog::IdItem(const QString& id)
{
    auto* item = new QTableWidgetItem;
    bool isNumber = false;
    const qlonglong number = id.toLongLong(&isNumber);
    // Only text that survives the round trip is stored as a number, so 9 sorts before 10 while 007
    // stays text and keeps its zeros.
    if (isNumber && QString::number(number) == id)
        item->setData(Qt::DisplayRole, number);
    else
        item->setText(id);
    return item;
}

// Keeps a pointer to the form, not a copy, so the form must live as long as the dialog works with
// it. Call it once: a second call would connect each signal again, and one click would then run
// its slot twice.
void XSiteImportDialog::SetForm(Ui::XSiteImportForm& form, const QString& settingsGroup, bool numericIds)
{
    m_form = &form;
    m_settingsGroup = settingsGroup;
    m_numericIds = numericIds;
    connect(&m_FilterTimer, &QTimer::timeout, this, &XSiteImportDialog::applyFiltersClicked);
    connect(form.cbAutoApplyFilters, &QCheckBox::stateChanged, this, &XSiteImportDialog::AutoApplyFiltersStateChanged);
    connect(form.pbApplyFilters, &QPushButton::clicked, this, &XSiteImportDialog::applyFiltersClicked);
    connect(form.pbClearFilters, &QPushButton::clicked, this, &XSiteImportDialog::clearFiltersClicked);
    connect(form.sitePanes.addAll, &QPushButton::clicked, this, &XSiteImportDialog::addAllClicked);
    connect(form.pbAdd, &QPushButton::clicked, this, &XSiteImportDialog::addClicked);
    connect(form.pbRemove, &QPushButton::clicked, this, &XSiteImportDialog::removeClicked);
    connect(form.sitePanes.removeAll, &QPushButton::clicked, this, &XSiteImportDialog::removeAllClicked);
    connect(form.pbSave, &QPushButton::clicked, this, &XSiteImportDialog::SaveClicked);
    connect(form.pbImport, &QPushButton::clicked, this, &XSiteImportDialog::importClicked);
    connect(form.pbOK, &QPushButton::clicked, this, &XSiteImportDialog::accept);
    connect(form.pbCancel, &QPushButton::clicked, this, &XSiteImportDialog::reject);
    connect(form.comboArea, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XSiteImportDialog::filterChanged);
    connect(form.sitePanes.filtered, &QTableWidget::itemSelectionChanged, this,
            &XSiteImportDialog::filteredStationSelectionChanged);
    connect(form.sitePanes.displayed, &QTableWidget::itemSelectionChanged, this,
            &XSiteImportDialog::selectedStationSelectionChanged);
}

QString XSiteImportDialog::CountText(int n) const
{
    return QStringLiteral("Number of stations in this list: ") + QString::number(n);
}

void XSiteImportDialog::init()
{
    AddSavedViews();
    RestoreSettings(m_settingsGroup);
    m_bInitialized = 0;
}

void XSiteImportDialog::buildCondition(QCheckBox* pCheck, QListWidget* pList, QString& sCondition, QString fieldName,
                                       const QMap<QString, QString>* pNameToId)
{
    // An unticked box adds no condition at all, whereas a ticked one with nothing selected still
    // adds InCondition's test for an empty list.
    if (!pCheck->isChecked())
        return;
    QStringList values;
    for (const QString& name : XSiteDialogForm::SelectedNames(pList))
        values << (pNameToId ? pNameToId->value(name) : name);
    sCondition += XSiteFilterQuery::InCondition(fieldName, values);
}

void XSiteImportDialog::languageChange()
{
    m_form->retranslateUi(this);
}

void XSiteImportDialog::reject()
{
    SaveDialogSettings();
    QDialog::reject();
}

void XSiteImportDialog::closeEvent(QCloseEvent* event)
{
    // The event is accepted here without going through the base class or reject(), so the settings
    // have to be saved on this path as well.
    SaveDialogSettings();
    event->accept();
}

void XSiteImportDialog::SaveDialogSettings()
{
    SaveSettings(m_settingsGroup);
}

// Tells whether there is anything to query. Stopping the timer keeps a deferred run from repeating
// the one now starting. With no box ticked the count is set to 0 here; otherwise the label is left
// for the run to set.
bool XSiteImportDialog::StartFilterRun(const QList<QCheckBox*>& filters)
{
    m_FilterTimer.stop();
    m_form->sitePanes.filtered->clearContents();
    m_form->sitePanes.filtered->setRowCount(0);
    for (const QCheckBox* box : filters)
        if (box->isChecked())
            return true;
    m_form->textLabelFW->setText(CountText(0));
    return false;
}

void XSiteImportDialog::ClearFilters(const QList<QListWidget*>& lists, const QList<QCheckBox*>& boxes)
{
    const bool autoApply = m_form->cbAutoApplyFilters->isChecked();
    // DeferFilter does nothing while this box is off, so it is on during the clearing. Putting it
    // back to off afterwards starts no run, because AutoApplyFiltersStateChanged acts only on a
    // ticked box.
    m_form->cbAutoApplyFilters->setChecked(true);
    for (QListWidget* list : lists)
        list->clearSelection();
    m_form->comboArea->setCurrentIndex(0);
    for (QCheckBox* box : boxes)
        box->setChecked(false);
    // A box that reports clicks only was unticked without telling: the page
    // marks and the list follow now.
    filterChanged();
    m_form->cbAutoApplyFilters->setChecked(autoApply);
}

void XSiteImportDialog::AutoApplyFiltersStateChanged()
{
    if (m_form->cbAutoApplyFilters->isChecked())
        applyFiltersClicked();
}

void XSiteImportDialog::filteredStationSelectionChanged()
{
    m_form->pbAdd->setEnabled(XSiteDialogForm::AnySelectedInColumnZero(m_form->sitePanes.filtered));
}

void XSiteImportDialog::selectedStationSelectionChanged()
{
    m_form->pbRemove->setEnabled(XSiteDialogForm::AnySelectedInColumnZero(m_form->sitePanes.displayed));
}

void XSiteImportDialog::addClicked()
{
    AddRows(true);
}

void XSiteImportDialog::addAllClicked()
{
    AddRows(false);
}

void XSiteImportDialog::removeClicked()
{
    RemoveRows(true);
}

void XSiteImportDialog::removeAllClicked()
{
    RemoveRows(false);
}

// Adds to the combo box and to m_AreaKeys in the same step, because AreaBox and FillFiltered use
// the combo index to look up the guid. With two fixed entries in the box, the first saved view
// gets index 2 in both.
void XSiteImportDialog::AddSavedViews()
{
    for (const XSiteCollectionState::SavedView& view : SiteState().SavedViews()) {
        m_form->comboArea->addItem(view.name);
        m_AreaKeys << view.guid;
    }
}

void XSiteImportDialog::RestoreSettings(const QString& group)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // Header states are read only if they were saved under version 1; raising the number here and
    // in SaveSettings makes older states be ignored.
    if (settings.value(group + QStringLiteral("TableStateVersion"), 0).toInt() == 1) {
        for (QTableWidget* table : {m_form->sitePanes.filtered, m_form->sitePanes.displayed}) {
            const QString key = group + table->objectName();
            if (settings.contains(key)) {
                const QByteArray state = settings.value(key).toByteArray();
                if (!state.isEmpty())
                    table->horizontalHeader()->restoreState(state);
            }
        }
    }
    auto has = [&](const char* key) { return settings.contains(group + QLatin1String(key)); };
    auto size = [&](const char* key, int fallback) {
        return settings.value(group + QLatin1String(key), fallback).toInt();
    };
    // Position and size are used only as a complete set. Splitter sizes are read one by one in
    // either case, so a saved spv0 still wins over 300.
    if (has("x") && has("y") && has("width") && has("height")) {
        move(size("x", x()), size("y", y()));
        resize(size("width", width()), size("height", height()));
        m_form->splitter->setSizes({size("spv0", m_form->gbFilters->width()), size("spv1", m_form->sitePanes.filteredBox->width()),
                                   size("spv2", m_form->sitePanes.displayedBox->width())});
    } else {
        resize(800, 600);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // Taken after the resize, so that centring works with the new size: on a 1920 x 1080
            // screen at the origin the corner lands at 560, 240.
            QRect frame = geometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
        m_form->splitter->setSizes({size("spv0", 300), size("spv1", 220), size("spv2", 220)});
    }
    // Done last, since a saved position may lie on a screen that is no longer connected.
    EnsureWidgetOnScreen(this);
}

// RestoreSettings builds the same key names, so both must change together. The tables' object
// names are part of the keys: renaming a table loses its saved column layout.
void XSiteImportDialog::SaveSettings(const QString& group)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.setValue(group + QStringLiteral("TableStateVersion"), 1);
    for (QTableWidget* table : {m_form->sitePanes.filtered, m_form->sitePanes.displayed})
        settings.setValue(group + table->objectName(), table->horizontalHeader()->saveState());
    settings.setValue(group + QStringLiteral("x"), x());
    settings.setValue(group + QStringLiteral("y"), y());
    settings.setValue(group + QStringLiteral("width"), width());
    settings.setValue(group + QStringLiteral("height"), height());
    const QList<int> sizes = m_form->splitter->sizes();
    for (int i = 0; i < 3; ++i)
        settings.setValue(group + QStringLiteral("spv%1").arg(i), sizes.value(i));
    XTreeState::Current().SetDocumentModified();
}

// Runs the filters 300 ms after the last change, provided both the filter's own box and the
// auto-apply box are ticked. Changes at 0, 100 and 250 ms lead to one run at about 550 ms, as each
// restarts the timer.
void XSiteImportDialog::DeferFilter(QCheckBox* active)
{
    if (!active->isChecked() || !m_form->cbAutoApplyFilters->isChecked())
        return;
    // A burst of selection changes runs one query, after the last of them.
    m_FilterTimer.stop();
    m_FilterTimer.setSingleShot(true);
    m_FilterTimer.start(300);
}

void XSiteImportDialog::MarkPages(const QList<bool>& on)
{
    for (int i = 0; i < on.size(); ++i)
        m_form->filterToolbox->setItemIcon(i, QIcon(on[i] ? QStringLiteral(":/images/check.png")
                                                   : QStringLiteral(":/images/uncheck.png")));
}

// Returns the first saved view whose guid equals the key. Without a match it gives false and
// leaves the outputs as they were; outline may be null, the four numbers may not.
bool XSiteImportDialog::FindSavedView(const QString& key, double* left, double* top, double* width, double* height,
                                      ZPolygon2D* outline) const
{
    for (const XSiteCollectionState::SavedView& view : SiteState().SavedViews()) {
        if (view.guid != key)
            continue;
        *left = view.left;
        *top = view.top;
        *width = view.width;
        *height = view.height;
        if (outline)
            *outline = view.outline;
        return true;
    }
    return false;
}

// Finds the chosen area's corners in map coordinates and converts them to degrees. An index of 0
// or below, thus also -1 for no choice, means the current view. On failure the user gets a
// message, and the four outputs stay unwritten.
bool XSiteImportDialog::AreaBox(double* west, double* south, double* east, double* north)
{
    const XSiteCollectionState& state = SiteState();
    const int index = m_form->comboArea->currentIndex();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool known = false;
    QString failure;
    if (index <= 0) {
        known = state.GetViewBounds(&x0, &y0, &x1, &y1, true);
        x0 = qBound(-kWorldEdge, x0, kWorldEdge);
        y0 = qBound(-kWorldEdge, y0, kWorldEdge);
        x1 = qBound(-kWorldEdge, x1, kWorldEdge);
        y1 = qBound(-kWorldEdge, y1, kWorldEdge);
        failure = QStringLiteral("Failed to determine the extent of the current view.");
    } else if (index == 1) {
        known = state.ProjectExtent(&x0, &y0, &x1, &y1);
        failure = QStringLiteral("Failed to determine the extent of the project area.");
    } else {
        double left = 0, top = 0, width = 0, height = 0;
        known = FindSavedView(m_AreaKeys.value(index), &left, &top, &width, &height, nullptr);
        x0 = qBound(-kWorldEdge, left, kWorldEdge);
        // A saved view is held by its top-left corner with y running upward, so the bottom is top
        // minus height: top 500 and height 200 give y0 = 300 and y1 = 500.
        y0 = qBound(-kWorldEdge, top - height, kWorldEdge);
        x1 = qBound(-kWorldEdge, left + width, kWorldEdge);
        y1 = qBound(-kWorldEdge, top, kWorldEdge);
        failure = QStringLiteral("Failed to determine the extent of the selected view.");
    }
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    const QString datum = QStringLiteral("WGE");
    if (known)
        known = XUtility::MapToGeodetic(x0, y0, datum, lat0, lon0, datum) == 0
                && XUtility::MapToGeodetic(x1, y1, datum, lat1, lon1, datum) == 0;
    if (!known) {
        XMessageSink::Show(XMessageSink::Critical, failure, QCoreApplication::applicationName());
        return false;
    }
    *west = qMin(lon0, lon1);
    *south = qMin(lat0, lat1);
    *east = qMax(lon0, lon1);
    *north = qMax(lat0, lat1);
    return true;
}

// Lists the matching sites page by page in the filtered table. It takes over the caller's wait
// cursor: each way out restores it, and does so before a message box opens. query.pageSize must be
// above 0, since the page count divides by it.
void XSiteImportDialog::FillFiltered(const PagedQuery& query, bool* cursor)
{
    const XSiteCollectionState& state = SiteState();
    QTableWidget* table = m_form->sitePanes.filtered;
    const int count = state.IntValue(query.countSql);
    // A negative count stands for a failed query. When the query does not treat that as an error,
    // it becomes 0 rows and 0 pages below.
    if (count < 0 && query.countFailureIsError) {
        // A failed count is not "no site matches".
        m_form->textLabelFW->setText(CountText(0));
        XUtility::RestoreCursor(cursor);
        XMessageSink::Show(XMessageSink::Critical, query.failureText, state.appTitle);
        return;
    }
    const int listedCount = qMax(0, qMin(count, query.cap));
    // Rounds up: 2500 matches with a cap of 1200 and pages of 500 give 3 pages, of rows 1-500,
    // 501-1000 and 1001-1200.
    const int pages = (listedCount + query.pageSize - 1) / query.pageSize;
    table->setRowCount(listedCount);
    RetrieverProgress* progress = RetrieverContext::Current().progress;
    const bool showProgress = pages > 1 && progress;
    if (showProgress) {
        progress->SetRange(0, pages);
        progress->SetValue(0);
        progress->SetText(QStringLiteral("Querying data..."));
        progress->Show();
        progress->ProcessEvents();
    }
    XTreeState& tree = XTreeState::Current();
    const bool wasBusy = tree.IsBusy();
    tree.SetBusy(true);
    const bool sorting = table->isSortingEnabled();
    // With sorting on, setting a cell in the sort column could move the row at once, and the rest
    // of its cells would land in another row.
    table->setSortingEnabled(false);
    int row = 0;
    // For a saved view (index 2 and up) each site is also tested against the view's outline, so
    // fewer rows than the count may be listed. If the view is not found, viewFound is false and
    // every site is passed by.
    const bool outlineTest = m_form->cbArea->isChecked() && m_form->comboArea->currentIndex() >= 2;
    ZPolygon2D outline;
    double left = 0, top = 0, width = 0, height = 0;
    const bool viewFound = outlineTest
                           && FindSavedView(m_AreaKeys.value(m_form->comboArea->currentIndex()), &left, &top, &width,
                                            &height, &outline);
    const QString datum = QStringLiteral("WGE");
    const QString twoTildes = QStringLiteral("~~");
    for (int k = 1; k <= pages; ++k) {
        const int first = query.pageSize * (k - 1) + 1;
        const int last = qMin(listedCount, query.pageSize * k);
        QList<QPair<QString, QString>> entries;
        if (!state.FetchPage(query.pageSql(first, last), QStringLiteral("SELECT ") + QString::number(last - first + 1),
                             &entries)) {
            XUtility::RestoreCursor(cursor);
            if (showProgress)
                progress->Hide();
            tree.SetBusy(wasBusy);
            table->setRowCount(row);
            table->setSortingEnabled(sorting);
            if (query.failureSetsLabel)
                m_form->textLabelFW->setText(CountText(row));
            XMessageSink::Show(XMessageSink::Critical, query.failureText, state.appTitle);
            return;
        }
        for (const auto& entry : qAsConst(entries)) {
            const QStringList parts = entry.second.split(twoTildes, Qt::KeepEmptyParts);
            // The second text must hold exactly three parts, such as a~~-97.5~~30.25, with
            // longitude before latitude; other entries are skipped.
            if (parts.size() != 3)
                continue;
            if (outlineTest) {
                double x = 0, y = 0;
                bool okLon = false, okLat = false;
                const double longitude = parts[1].toDouble(&okLon);
                const double latitude = parts[2].toDouble(&okLat);
                if (!viewFound || !okLon || !okLat
                    || XUtility::GeodeticToMap(latitude, longitude, datum, x, y, datum) != 0
                    || !XUtility::IsPointInPolygon(outline, ZPoint2D(x, y)))
                    continue;
            }
            if (row >= table->rowCount())
                table->setRowCount(row + 1);
            SetRow(table, row, query.cells(entry.first, parts[0]));
            ++row;
        }
        if (showProgress)
            progress->SetValue(k);
    }
    // Skipped entries leave blank rows at the end. They go before sorting is switched on again,
    // which could otherwise mix them with the filled ones.
    table->setRowCount(row);
    table->setSortingEnabled(sorting);
    m_form->textLabelFW->setText(CountText(row));
    if (showProgress)
        progress->Hide();
    tree.SetBusy(wasBusy);
    XUtility::RestoreCursor(cursor);
    if (query.cap < count)
        XMessageSink::Show(XMessageSink::Warning, query.capWarning, state.appTitle);
}

// Sorting has to be off while this runs. Cells beyond the table's columns are ignored, and with
// too few cells the remaining columns keep what they had. The table takes ownership of each new
// item and deletes the one it replaces.
void XSiteImportDialog::SetRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size() && c < table->columnCount(); ++c)
        table->setItem(row, c, c == 0 && m_numericIds ? IdItem(cells[c]) : new QTableWidgetItem(cells[c]));
}

// Copies rows to the displayed table and leaves the filtered one as it is. Ids already shown are
// passed by, and adding each accepted id to the set also drops a repeat within the filtered table.
void XSiteImportDialog::AddRows(bool selectedOnly)
{
    bool cursor = XUtility::SetWaitCursor();
    QTableWidget* from = m_form->sitePanes.filtered;
    const QStringList shown = XSiteDialogForm::ColumnZero(m_form->sitePanes.displayed);
    QSet<QString> present(shown.cbegin(), shown.cend());
    QList<QStringList> rows;
    for (int r = 0; r < from->rowCount(); ++r) {
        const QTableWidgetItem* item = from->item(r, 0);
        if (!item || (selectedOnly && !item->isSelected()) || present.contains(item->text()))
            continue;
        present.insert(item->text());
        QStringList cells;
        for (int c = 0; c < from->columnCount(); ++c) {
            const QTableWidgetItem* cell = from->item(r, c);
            cells << (cell ? cell->text() : QString());
        }
        rows << cells;
    }
    AddDisplayedRows(rows);
    from->clearSelection();
    XUtility::RestoreCursor(&cursor);
}

// Checks for duplicates itself, so callers need not. With 3 rows shown and 5 given, 2 of them
// already shown, rows 3 to 5 (counted from 0) are filled and 3 is returned.
int XSiteImportDialog::AddDisplayedRows(const QList<QStringList>& rows)
{
    QTableWidget* table = m_form->sitePanes.displayed;
    const QStringList shown = XSiteDialogForm::ColumnZero(table);
    QSet<QString> present(shown.cbegin(), shown.cend());
    QList<const QStringList*> added;
    for (const QStringList& cells : rows) {
        if (cells.isEmpty() || present.contains(cells[0]))
            continue;
        present.insert(cells[0]);
        added << &cells;
    }
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    int row = table->rowCount();
    table->setRowCount(row + added.size());
    for (const QStringList* cells : qAsConst(added))
        SetRow(table, row++, *cells);
    table->setSortingEnabled(sorting);
    UpdateDisplayedCount();
    return added.size();
}

void XSiteImportDialog::RemoveRows(bool selectedOnly)
{
    QTableWidget* table = m_form->sitePanes.displayed;
    if (selectedOnly)
        XSiteDialogForm::RemoveSelectedRows(table);
    else
        table->setRowCount(0);
    UpdateDisplayedCount();
    m_form->pbRemove->setEnabled(false);
}

// To be called after each change of the displayed rows, so that the label and the Save button
// follow; Save needs at least one row.
void XSiteImportDialog::UpdateDisplayedCount()
{
    m_form->textLabelWD->setText(CountText(m_form->sitePanes.displayed->rowCount()));
    m_form->pbSave->setEnabled(m_form->sitePanes.displayed->rowCount() > 0);
}
