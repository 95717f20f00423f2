/*
 * Holds what the site import dialogs share: functions that build the common widgets, and the logic
 * that loads filtered sites from the database and moves rows into and out of the displayed table.
 * A dialog must call SetForm before the methods that use its widgets, because they reach them
 * through m_form. FillFiltered fills the filtered table page by page, and AddRows copies from
 * there into the displayed table. In both tables column 0 holds the site id, the key that keeps a
 * site from being displayed twice. RestoreSettings and SaveSettings carry the window's layout from
 * one session to the next.
 */
#include "layers/wells/xsiteimportdialog.h"

#include "charts/ensurewidgetonscreen.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/wells/xwellsstate.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"

#include <QAbstractItemView>
#include <QCheckBox>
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

namespace XSiteImportForm {

QListWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items are kept in sorted order, so an item's row says nothing about its place in the list it
    // was filled from. SelectNames and SelectedNames therefore go by text.
    list->setSortingEnabled(true);
    return list;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
    // would then press one of them.
    button->setAutoDefault(false);
    return button;
}

QTableWidget* MakeTable(QWidget* parent, const char* name, int columns)
{
    auto* table = new QTableWidget(0, columns, parent);
    // The name also serves as the settings key of the table's header state, so renaming a table
    // loses its saved column layout.
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setDropIndicatorShown(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setWordWrap(false);
    // With sorting on, a row can move as soon as a cell is set. Code that fills rows switches
    // sorting off first and back on afterwards.
    table->setSortingEnabled(true);
    table->horizontalHeader()->setDefaultSectionSize(80);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(17);
    return table;
}

// Returns the page and hands its two widgets back through the reference parameters. The page has
// no parent yet, so the caller must add it to a container that takes ownership.
QWidget* ListPage(QCheckBox*& check, QListWidget*& list, const char* checkName, const char* listName)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    check = MakeCheck(page, checkName);
    list = MakeList(page, listName);
    layout->addWidget(check);
    layout->addWidget(list);
    return page;
}

QGroupBox* DataGroup(QWidget* parent, QCheckBox*& data, QCheckBox*& period, const char* dataName,
                     const char* periodName)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(group);
    data = MakeCheck(group, dataName);
    period = MakeCheck(group, periodName);
    layout->addWidget(data);
    auto* indented = new QHBoxLayout;
    // The indent shows that the period box belongs to the data box above it. The link is visual
    // only; nothing here ties their states together.
    indented->addSpacing(20);
    indented->addWidget(period);
    layout->addLayout(indented);
    return group;
}

QGroupBox* MatchGroup(QWidget* parent, QCheckBox*& check, QLineEdit*& edit, const char* checkName,
                      const char* editName)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(group);
    check = MakeCheck(group, checkName);
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(editName));
    layout->addWidget(check);
    layout->addWidget(edit);
    return group;
}

// Reserves room for five-digit counts, so that a growing number does not widen the pane. Each
// label must already show its text with a one-digit count at the end and sit in a parent that has
// a layout: "Wells: 0" loses its last character and is measured as "Wells: 99999".
void FitCountLabels(const QList<QLabel*>& labels)
{
    for (QLabel* label : labels) {
        QString widest = label->text();
        widest.chop(1);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest + QStringLiteral("99999")));
        QWidget* pane = label->parentWidget();
        const QMargins frame = pane->contentsMargins();
        const QMargins inner = pane->layout()->contentsMargins();
        // Both the pane's own margins and its layout's margins surround the label, so both are
        // added. The pane never gets a minimum below 225, the value AddSitePanes starts with.
        pane->setMinimumWidth(qMax(225, label->minimumWidth() + frame.left() + frame.right() + inner.left()
                                            + inner.right()));
    }
}

void AddApplyRow(QWidget* parent, QBoxLayout* layout, QCheckBox*& autoApply, QPushButton*& apply,
                 QPushButton*& clear)
{
    auto* row = new QHBoxLayout;
    autoApply = MakeCheck(parent, "cbAutoApplyFilters");
    apply = MakeButton(parent, "pbApplyFilters");
    clear = MakeButton(parent, "pbClearFilters");
    row->addWidget(autoApply);
    row->addStretch(1);
    row->addWidget(apply);
    row->addWidget(clear);
    layout->addLayout(row);
}

// Builds the filtered pane, the displayed pane and the OK/Cancel row, and returns pointers to the
// widgets, which stay owned by their Qt parents. Texts and signal connections are left to the
// caller.
SitePanes AddSitePanes(QDialog* dialog, QSplitter* splitter, QBoxLayout* top, int columns,
                       const SitePaneNames& names, bool spacerFirst)
{
    SitePanes p;
    // A widget created with the splitter as parent is inserted into it at once, so the order of
    // creation is the order from left to right: this box first, the displayed one after it.
    p.filteredBox = new QGroupBox(splitter);
    p.filteredBox->setObjectName(QString::fromLatin1(names.filteredBox));
    p.filteredBox->setMinimumWidth(225);
    auto* filtered = new QVBoxLayout(p.filteredBox);
    p.filtered = MakeTable(p.filteredBox, names.filtered, columns);
    p.filteredCount = new QLabel(p.filteredBox);
    p.filteredCount->setObjectName(QStringLiteral("textLabelFW"));
    auto* addRow = new QHBoxLayout;
    p.addAll = MakeButton(p.filteredBox, names.addAll);
    p.add = MakeButton(p.filteredBox, "pbAdd");
    addRow->addStretch(1);
    addRow->addWidget(p.addAll);
    addRow->addWidget(p.add);
    filtered->addWidget(p.filtered, 1);
    filtered->addWidget(p.filteredCount);
    filtered->addLayout(addRow);

    p.displayedBox = new QGroupBox(splitter);
    p.displayedBox->setObjectName(QString::fromLatin1(names.displayedBox));
    p.displayedBox->setMinimumWidth(225);
    auto* displayed = new QVBoxLayout(p.displayedBox);
    p.displayed = MakeTable(p.displayedBox, names.displayed, columns);
    p.displayedCount = new QLabel(p.displayedBox);
    p.displayedCount->setObjectName(QStringLiteral("textLabelWD"));
    auto* removeRow = new QHBoxLayout;
    p.remove = MakeButton(p.displayedBox, "pbRemove");
    p.remove->setMaximumWidth(35);
    p.removeAll = MakeButton(p.displayedBox, names.removeAll);
    p.removeAll->setMaximumWidth(35);
    p.save = MakeButton(p.displayedBox, "pbSave");
    p.import = MakeButton(p.displayedBox, "pbImport");
    // With spacerFirst all four buttons move to the right edge; otherwise the two remove buttons
    // stay left and save and import go right.
    if (spacerFirst)
        removeRow->addStretch(1);
    removeRow->addWidget(p.remove);
    removeRow->addWidget(p.removeAll);
    if (!spacerFirst)
        removeRow->addStretch(1);
    removeRow->addWidget(p.save);
    removeRow->addWidget(p.import);
    displayed->addWidget(p.displayed, 1);
    displayed->addWidget(p.displayedCount);
    displayed->addLayout(removeRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    p.ok = MakeButton(dialog, "pbOK");
    p.cancel = MakeButton(dialog, "pbCancel");
    buttons->addWidget(p.ok);
    buttons->addWidget(p.cancel);
    top->addLayout(buttons);
    return p;
}

} // namespace XSiteImportForm

namespace {

// Map coordinates of the current view and of saved views are limited to plus or minus this value
// before AreaBox converts them to degrees.
const double kWorldEdge = 20037508.0;

} // namespace

XSiteImportDialog::XSiteImportDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    // Runs parallel to the entries of comboArea. These two hold places 0 and 1, so that the key of
    // a saved view has the same index as its combo entry.
    m_AreaKeys << QStringLiteral("Current View") << QStringLiteral("Project Area");
    m_FilterTimer.setSingleShot(true);
}

XSiteImportDialog::~XSiteImportDialog() = default;

void XSiteImportDialog::FillList(QListWidget* list, const QStringList& names)
{
    list->clear();
    list->addItems(names);
}

// Sets the state of every item, so items whose text is not in names lose their selection. Names
// the list does not have are ignored.
void XSiteImportDialog::SelectNames(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

QStringList XSiteImportDialog::SelectedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

// Rows without an item in column 0 are left out, so the result can be shorter than the table and
// its indexes are not row numbers.
QStringList XSiteImportDialog::ColumnZero(const QTableWidget* table)
{
    QStringList ids;
    for (int r = 0; r < table->rowCount(); ++r)
        if (const QTableWidgetItem* item = table->item(r, 0))
            ids << item->text();
    return ids;
}

bool XSiteImportDialog::AnySelectedInColumnZero(const QTableWidget* table)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (const QTableWidgetItem* item = table->item(r, 0))
            if (item->isSelected())
                return true;
    return false;
}

QTableWidgetItem* XSiteImportDialog::IdItem(const QString& id)
{
    auto* item = new QTableWidgetItem;
    bool isNumber = false;
    const qlonglong number = id.toLongLong(&isNumber);
    // Storing a number makes the column sort 9 before 10. The round trip keeps ids whose spelling
    // would change as text: "10" gives 10 and back "10", so it is stored as a number, while "007"
    // comes back as "7" and stays text. Either way text() returns the id as it was given, which
    // the duplicate checks rely on.
    if (isNumber && QString::number(number) == id)
        item->setData(Qt::DisplayRole, number);
    else
        item->setText(id);
    return item;
}

// Call it once per dialog: each call adds another connection, and a second one would make every
// timeout run the filters twice.
void XSiteImportDialog::SetForm(const Form& form)
{
    m_form = form;
    connect(&m_FilterTimer, &QTimer::timeout, this, [this] { RunFilters(); });
}

// Name and key are appended together to keep the combo and m_AreaKeys in step. The combo must
// already hold its two fixed entries, and a second call would list the views again.
void XSiteImportDialog::AddSavedViews()
{
    for (const XWellsState::SavedView& view : XWellsState::Current().SavedViews()) {
        m_form.comboArea->addItem(view.name);
        m_AreaKeys << view.guid;
    }
}

// Needs the form set, with tables and splitter in place. The group is put directly in front of
// each key, so it has to bring any separator itself.
void XSiteImportDialog::RestoreSettings(const QString& group)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // A missing version reads as 0, which leaves the headers as the form built them. The number
    // must match the one SaveSettings writes; raising it in both places discards header states
    // saved for an older column layout.
    if (settings.value(group + QStringLiteral("TableStateVersion"), 0).toInt() == 1) {
        for (QTableWidget* table : {m_form.filtered, m_form.displayed}) {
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
    // Position and size are used only when all four values exist. The panes' present widths stand
    // in for splitter sizes that were not saved.
    if (has("x") && has("y") && has("width") && has("height")) {
        move(size("x", x()), size("y", y()));
        resize(size("width", width()), size("height", height()));
        m_form.splitter->setSizes({size("spv0", m_form.panes[0]->width()), size("spv1", m_form.panes[1]->width()),
                                   size("spv2", m_form.panes[2]->width())});
    } else {
        // Without a complete saved geometry the window opens at 800 by 600, centred on the primary
        // screen. Splitter sizes that were saved still apply here.
        resize(800, 600);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
        m_form.splitter->setSizes({size("spv0", 300), size("spv1", 220), size("spv2", 220)});
    }
    // Comes last because both branches above move and resize the window.
    EnsureWidgetOnScreen(this);
}

void XSiteImportDialog::SaveSettings(const QString& group)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.setValue(group + QStringLiteral("TableStateVersion"), 1);
    for (QTableWidget* table : {m_form.filtered, m_form.displayed})
        settings.setValue(group + table->objectName(), table->horizontalHeader()->saveState());
    settings.setValue(group + QStringLiteral("x"), x());
    settings.setValue(group + QStringLiteral("y"), y());
    settings.setValue(group + QStringLiteral("width"), width());
    settings.setValue(group + QStringLiteral("height"), height());
    const QList<int> sizes = m_form.splitter->sizes();
    // The value() call yields 0 for a pane the splitter does not have, so three sizes are always
    // written.
    for (int i = 0; i < 3; ++i)
        settings.setValue(group + QStringLiteral("spv%1").arg(i), sizes.value(i));
    // Runs on each save, so the document counts as modified even if the layout is unchanged.
    XTreeState::Current().SetDocumentModified();
}

void XSiteImportDialog::DeferFilter(QCheckBox* active)
{
    // A change in a list whose filter box is off does not call for a new query, and without
    // auto-apply no run is scheduled here at all.
    if (!active->isChecked() || !m_form.autoApply->isChecked())
        return;
    // A burst of selection changes runs one query, after the last of them.
    m_FilterTimer.stop();
    // Every call starts the full wait again: changes at 0, 100 and 200 ms lead to one run at about
    // 500 ms.
    m_FilterTimer.setSingleShot(true);
    m_FilterTimer.start(300);
}

// Entry i belongs to toolbox page i. Pages beyond the end of the list keep their icon.
void XSiteImportDialog::MarkPages(const QList<bool>& on)
{
    for (int i = 0; i < on.size(); ++i)
        m_form.toolbox->setItemIcon(i, QIcon(on[i] ? QStringLiteral(":/images/check.png")
                                                   : QStringLiteral(":/images/uncheck.png")));
}

// Copies the rectangle of the first view with this key. When none matches it returns false and
// leaves the outputs untouched, so callers initialise them. The outline may be null if only the
// rectangle is wanted.
bool XSiteImportDialog::FindSavedView(const QString& key, double* left, double* top, double* width, double* height,
                                      ZPolygon2D* outline) const
{
    for (const XWellsState::SavedView& view : XWellsState::Current().SavedViews()) {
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

// Gets two opposite map corners for the chosen area, converts both to degrees and sorts them, so
// that west and south receive the smaller values. If the area is unknown or a conversion fails, it
// shows a message, returns false and leaves the outputs as they were.
bool XSiteImportDialog::AreaBox(double* west, double* south, double* east, double* north)
{
    XWellsState& state = XWellsState::Current();
    const int index = m_form.comboArea->currentIndex();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool known = false;
    QString failure;
    // An index of -1, when nothing is chosen, also counts as the current view.
    if (index <= 0) {
        known = state.GetViewBounds(&x0, &y0, &x1, &y1, true);
        // Bounds beyond the edge are pulled back to it: 25000000 becomes 20037508.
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
        // A saved view is stored as its top left corner and size, with y growing upwards. A top of
        // 500 and a height of 200 give a box from 300 to 500.
        y0 = qBound(-kWorldEdge, top - height, kWorldEdge);
        x1 = qBound(-kWorldEdge, left + width, kWorldEdge);
        y1 = qBound(-kWorldEdge, top, kWorldEdge);
        failure = QStringLiteral("Failed to determine the extent of the selected view.");
    }
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    const QString datum = QStringLiteral("WGE");
    // The conversion returns 0 on success. Its outcome replaces known, so a failed conversion ends
    // in the same message as an area that was not found.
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

// Counts the matches, sizes the table for them, then fetches page after page and writes the rows
// that pass the outline test. Every way out restores the wait cursor before showing a message.
// Once the loop has begun, each exit also puts back the busy state and the sorting.
void XSiteImportDialog::FillFiltered(const PagedQuery& query, bool* cursor)
{
    XWellsState& state = XWellsState::Current();
    QTableWidget* table = m_form.filtered;
    const int count = state.IntValue(query.countSql);
    // A negative count means that the count query failed. Queries that do not treat this as an
    // error go on with 0 rows and end with an empty table.
    if (count < 0 && query.countFailureIsError) {
        // A failed count is not "no site matches".
        m_form.filteredCount->setText(CountText(0));
        XUtility::RestoreCursor(cursor);
        XMessageSink::Show(XMessageSink::Critical, query.failureText, state.appTitle);
        return;
    }
    // The division rounds up and needs a page size above 0. With 2500 matches, a cap of 2000 and
    // pages of 300, 2000 rows are listed and (2000 + 299) / 300 gives 7 pages, the last holding
    // rows 1801 to 2000.
    const int listedCount = qMax(0, qMin(count, query.cap));
    const int pages = (listedCount + query.pageSize - 1) / query.pageSize;
    table->setRowCount(listedCount);
    RetrieverProgress* progress = RetrieverContext::Current().progress;
    // The progress window is optional and may be null; a single page does without it.
    const bool showProgress = pages > 1 && progress;
    if (showProgress) {
        progress->SetRange(0, pages);
        progress->SetValue(0);
        progress->SetText(QStringLiteral("Querying data..."));
        progress->Show();
        progress->ProcessEvents();
    }
    XTreeState& tree = XTreeState::Current();
    // The tree may already be busy on entry, so the earlier state is remembered and put back
    // instead of simply being cleared.
    const bool wasBusy = tree.IsBusy();
    tree.SetBusy(true);
    const bool sorting = table->isSortingEnabled();
    // If sorting stayed on, setting the id could move the row at once, and its remaining cells
    // would land in another row.
    table->setSortingEnabled(false);
    int row = 0;
    // Only entries from index 2 on are saved views, and only these have an outline to test each
    // site against.
    const bool outlineTest = m_form.area->isChecked() && m_form.comboArea->currentIndex() >= 2;
    ZPolygon2D outline;
    double left = 0, top = 0, width = 0, height = 0;
    const bool viewFound = outlineTest
                           && FindSavedView(m_AreaKeys.value(m_form.comboArea->currentIndex()), &left, &top, &width,
                                            &height, &outline);
    const QString datum = QStringLiteral("WGE");
    const QString twoTildes = QStringLiteral("~~");
    for (int k = 1; k <= pages; ++k) {
        // Row numbers start at 1 and include both ends: with pages of 300, page 2 asks for 301 to
        // 600.
        const int first = query.pageSize * (k - 1) + 1;
        const int last = qMin(listedCount, query.pageSize * k);
        QList<QPair<QString, QString>> entries;
        if (!state.FetchPage(query.pageSql(first, last), QStringLiteral("SELECT ") + QString::number(last - first + 1),
                             &entries)) {
            // Rows from earlier pages are kept. The table is cut to the rows actually written,
            // which also removes the blank ones reserved for later pages.
            XUtility::RestoreCursor(cursor);
            if (showProgress)
                progress->Hide();
            tree.SetBusy(wasBusy);
            table->setRowCount(row);
            table->setSortingEnabled(sorting);
            if (query.failureSetsLabel)
                m_form.filteredCount->setText(CountText(row));
            XMessageSink::Show(XMessageSink::Critical, query.failureText, state.appTitle);
            return;
        }
        for (const auto& entry : qAsConst(entries)) {
            // The second value packs a text, the longitude and the latitude, as in "Well
            // A~~-119.5~~36.2". Keeping empty parts means a site without coordinates still yields
            // three; entries with any other number of parts are skipped.
            const QStringList parts = entry.second.split(twoTildes, Qt::KeepEmptyParts);
            if (parts.size() != 3)
                continue;
            if (outlineTest) {
                double x = 0, y = 0;
                bool okLon = false, okLat = false;
                const double longitude = parts[1].toDouble(&okLon);
                const double latitude = parts[2].toDouble(&okLat);
                // If the saved view was not found, every site is dropped rather than listed
                // untested. So is a site whose coordinates are not numbers or cannot be converted.
                if (!viewFound || !okLon || !okLat
                    || XUtility::GeodeticToMap(latitude, longitude, datum, x, y, datum) != 0
                    || !XUtility::IsPointInPolygon(outline, ZPoint2D(x, y)))
                    continue;
            }
            // The pages can bring more rows than were counted, for instance when sites are added
            // between the queries, and setItem does not add rows by itself.
            if (row >= table->rowCount())
                table->setRowCount(row + 1);
            SetRow(table, row, query.cells(entry.first, parts[0]));
            ++row;
        }
        if (showProgress)
            progress->SetValue(k);
    }
    // Skipped entries leave blank rows at the end. They are cut off before sorting returns, so
    // that the table matches the count shown.
    table->setRowCount(row);
    table->setSortingEnabled(sorting);
    m_form.filteredCount->setText(CountText(row));
    if (showProgress)
        progress->Hide();
    tree.SetBusy(wasBusy);
    XUtility::RestoreCursor(cursor);
    // This compares the cap with the full count, not with the rows left after the outline test.
    if (query.cap < count)
        XMessageSink::Show(XMessageSink::Warning, query.capWarning, state.appTitle);
}

// Cells beyond the last column are dropped, and columns without a cell keep what they had. The
// table takes ownership of the new items. Sorting must be off while this runs.
void XSiteImportDialog::SetRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size() && c < table->columnCount(); ++c)
        table->setItem(row, c, c == 0 ? IdItem(cells[c]) : new QTableWidgetItem(cells[c]));
}

// Copies rows by their text and leaves the filtered table's contents alone. An id that is already
// displayed, or that came earlier in the same pass, is skipped.
void XSiteImportDialog::AddRows(bool selectedOnly)
{
    bool cursor = XUtility::SetWaitCursor();
    QTableWidget* from = m_form.filtered;
    const QStringList shown = ColumnZero(m_form.displayed);
    QSet<QString> present(shown.cbegin(), shown.cend());
    QList<QStringList> rows;
    for (int r = 0; r < from->rowCount(); ++r) {
        const QTableWidgetItem* item = from->item(r, 0);
        // Testing column 0 is enough to find selected rows because the tables select whole rows.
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

// Repeats the duplicate check, so it can also be called with rows that did not come through
// AddRows. Returns how many rows were really added.
int XSiteImportDialog::AddDisplayedRows(const QList<QStringList>& rows)
{
    QTableWidget* table = m_form.displayed;
    const QStringList shown = ColumnZero(table);
    QSet<QString> present(shown.cbegin(), shown.cend());
    // The pointers refer to elements of rows, which stays unchanged until the function returns, so
    // no cells are copied.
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
    // All new rows are made in one step and then filled from the old end onwards, with sorting off
    // so that row keeps pointing at the right place.
    table->setRowCount(row + added.size());
    for (const QStringList* cells : qAsConst(added))
        SetRow(table, row++, *cells);
    table->setSortingEnabled(sorting);
    UpdateDisplayedCount();
    return added.size();
}

void XSiteImportDialog::RemoveRows(bool selectedOnly)
{
    QTableWidget* table = m_form.displayed;
    if (selectedOnly) {
        // Goes from the bottom up because removing a row shifts those below it. Going down with
        // rows 2 and 3 selected, removing 2 would move 3 into its place and the loop would step
        // over it.
        for (int r = table->rowCount() - 1; r >= 0; --r)
            if (const QTableWidgetItem* item = table->item(r, 0))
                if (item->isSelected())
                    table->removeRow(r);
    } else {
        table->setRowCount(0);
    }
    UpdateDisplayedCount();
    // Turned off after either kind of removal and not turned on again here.
    m_form.remove->setEnabled(false);
}

// Has to follow every change in the number of displayed rows, since the label and the save button
// both depend on it. An empty table cannot be saved.
void XSiteImportDialog::UpdateDisplayedCount()
{
    m_form.displayedCount->setText(CountText(m_form.displayed->rowCount()));
    m_form.save->setEnabled(m_form.displayed->rowCount() > 0);
}
