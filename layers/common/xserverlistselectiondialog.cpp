/*
 * Shows a two-level check list: a header row for each type fetched from the service, with the
 * entries of that type under it. FillRows builds the rows and notes the row range of each group;
 * the search, the group toggles and accept work on those row numbers. A hidden last column ties
 * each row to the caller's list, which changes only when accept calls the Writer. RestoreSettings
 * belongs before FillRows, which reads the open states and the search term; accept, reject and
 * closeEvent save both.
 */
#include "layers/common/xserverlistselectiondialog.h"

#include "charts/singlerowbackgrounddelegate.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbgetmappedlist.h"
#include "service/retrievercontext.h"
#include "tree/qint32item.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xtreestate.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const QString kOpenIcon = QStringLiteral(":/images/IndicatorOpen.png");
const QString kShutIcon = QStringLiteral(":/images/IndicatorClose.png");

// The open states as the settings keep them (Qt's stream of a map from
// qint32 to qint32); false for bytes that are not exactly such a map.
bool ReadOpenStates(const QByteArray& bytes, QMap<qint32, qint32>* states)
{
    if (bytes.size() < 4)
        return false;
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    // Checked before the loop, so a damaged count cannot drive it: two pairs need exactly 4 + 8 *
    // 2 = 20 bytes. The 64-bit arithmetic keeps a huge count from wrapping round to a matching
    // size.
    if (in.status() != QDataStream::Ok || qint64(bytes.size()) != 4 + 8 * qint64(count))
        return false;
    // Filled aside and handed over at the end, so the caller's map stays untouched when false is
    // returned.
    QMap<qint32, qint32> read;
    for (quint32 i = 0; i < count; ++i) {
        qint32 id = 0, flag = 0;
        in >> id >> flag;
        read.insert(id, flag);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *states = read;
    return true;
}
} // namespace

XServerListSelectionDialog::XServerListSelectionDialog(const Kind& kind, QWidget* parent, Qt::WindowFlags flags)
    : XDialog(parent, flags), m_kind(kind)
{
    // A kind without a title leaves it to the caller.
    if (!kind.title.isEmpty())
        setWindowTitle(kind.title);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Find:"), this));
    m_find = new QLineEdit(this);
    m_find->setFixedWidth(120);
    top->addWidget(m_find);
    m_next = new QPushButton(QIcon(QStringLiteral(":/images/arrowright.png")), tr("&Next"), this);
    m_previous = new QPushButton(QIcon(QStringLiteral(":/images/arrowleft.png")), tr("&Previous"), this);
    for (QPushButton* button : {m_next, m_previous}) {
        button->setFixedHeight(24);
        button->setEnabled(false);
        // Keeps Enter from pressing these buttons as the dialog's default.
        button->setAutoDefault(false);
        top->addWidget(button);
    }
    top->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(top);

    m_table = new XPropertyTableWidget(this);
    m_table->setRowCount(0);
    m_table->setColumnCount(kind.columns);
    m_table->horizontalHeader()->setMinimumSectionSize(20);
    m_table->setColumnWidth(0, 20);
    m_table->setColumnWidth(1, 20);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // The user cannot select rows; SelectResult lifts this for a moment to mark a hit.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setStyleSheet(QStringLiteral("selection-background-color: #6eb9fa; selection-color: black; "));
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns 0 to 2 are the symbol, the check box and the name. With 5 columns, 3 (description)
    // and 4 (position) are hidden; with 4, just the position.
    for (int column = 3; column < kind.columns; ++column)
        m_table->setColumnHidden(column, true);
    // With the hidden columns at the end, the name's column takes the width.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    if (kind.wholeRows) {
        // The view does not take ownership of a delegate, so the table is made its parent.
        m_table->setItemDelegate(new SingleRowBackgroundDelegate(m_table));
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    layout->addWidget(m_table);

    auto* bottom = new QHBoxLayout;
    auto* collapse = new QPushButton(tr("Co&llapse"), this);
    auto* expand = new QPushButton(tr("&Expand"), this);
    auto* ok = new QPushButton(tr("&OK"), this);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    for (QPushButton* button : {collapse, expand})
        button->setAutoDefault(false);
    bottom->addWidget(collapse);
    bottom->addWidget(expand);
    bottom->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    connect(m_table, &QTableWidget::cellClicked, this, &XServerListSelectionDialog::CellClicked);
    connect(ok, &QPushButton::clicked, this, &XServerListSelectionDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &XServerListSelectionDialog::reject);
    connect(collapse, &QPushButton::clicked, this, &XServerListSelectionDialog::collapseAll);
    connect(expand, &QPushButton::clicked, this, &XServerListSelectionDialog::expandAll);
    connect(m_next, &QPushButton::clicked, this, &XServerListSelectionDialog::FindNext);
    connect(m_previous, &QPushButton::clicked, this, &XServerListSelectionDialog::FindPrevious);
    // Connected before RestoreSettings sets the stored term, so that setText also enables the two
    // buttons.
    connect(m_find, &QLineEdit::textChanged, this, &XServerListSelectionDialog::SearchTermChanged);
}

XServerListSelectionDialog::~XServerListSelectionDialog() = default;

QString XServerListSelectionDialog::SettingsPath() const
{
    return WidgetSettingsPath(m_kind.geometryKey);
}

void XServerListSelectionDialog::RestoreSettings()
{
    const QString path = SettingsPath();
    const QVariant x = XSettings::Value(path + QStringLiteral("x"));
    const QVariant y = XSettings::Value(path + QStringLiteral("y"));
    const QVariant width = XSettings::Value(path + QStringLiteral("width"));
    const QVariant height = XSettings::Value(path + QStringLiteral("height"));
    // A position and size are used only as a full set of four; otherwise the dialog opens at 600
    // by 400 in the middle of the primary screen.
    if (x.isValid() && y.isValid() && width.isValid() && height.isValid()) {
        move(x.toInt(), y.toInt());
        resize(width.toInt(), height.toInt());
    } else {
        resize(600, 400);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // On a 1920 by 1080 screen at the origin the top left corner becomes (660, 340).
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
    }
    // Without this, stored states are merged over the ones in memory, and groups missing from the
    // settings keep their current state.
    if (m_kind.clearStatesOnRestore)
        m_openStates.clear();
    const QVariant stored = XSettings::Value(path + m_kind.typeSettingKey);
    QMap<qint32, qint32> states;
    // Bytes that are not the map (damaged, or another program's) are left
    // alone: the groups start open.
    if (stored.isValid() && ReadOpenStates(stored.toByteArray(), &states))
        for (auto it = states.cbegin(); it != states.cend(); ++it)
            m_openStates.insert(it.key(), it.value());
    EnsureWidgetOnScreen(this);
    m_find->setText(XSettings::Value(path + QStringLiteral("find")).toString());
}

void XServerListSelectionDialog::SaveSettings()
{
    const QString path = SettingsPath();
    XSettings::SetValue(path + QStringLiteral("x"), pos().x());
    XSettings::SetValue(path + QStringLiteral("y"), pos().y());
    XSettings::SetValue(path + QStringLiteral("width"), size().width());
    XSettings::SetValue(path + QStringLiteral("height"), size().height());
    // Stored as it is searched: outer spaces trimmed and inner runs of spaces reduced to one.
    XSettings::SetValue(path + QStringLiteral("find"), m_find->text().simplified());
    QByteArray bytes;
    {
        // Writes the layout ReadOpenStates checks, a count followed by id and flag pairs, so the
        // two must change together.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << m_openStates;
    }
    XSettings::SetValue(path + m_kind.typeSettingKey, bytes);
}

// Lays the entries out by type and remembers the Writer for accept. The caller's data is not
// touched here.
void XServerListSelectionDialog::FillRows(const QList<Entry>& entries, Writer write)
{
    m_write = std::move(write);
    QStringList typeIds, typeNames;
    FetchTypes(m_kind.typeQuery + QString::number(RetrieverContext::Current().projectID) + m_kind.queryTail, &typeIds,
               &typeNames);

    m_groups.clear();
    m_headerRows.clear();
    m_table->clearContents();
    // Room for each header and each entry. With 3 types and 10 entries that is 13 rows, of which
    // some stay spare when an entry's type is not among the fetched ones.
    const int rows = entries.size() + typeIds.size();
    m_table->setRowCount(rows);
    const int positionColumn = m_kind.columns - 1;
    int row = 0;
    for (int t = 0; t < typeIds.size(); ++t) {
        Group group;
        group.typeId = typeIds.at(t);
        group.header = row;
        // A group with no remembered state starts open.
        group.open = m_openStates.value(group.typeId.toInt(), 1) != 0;
        // The header covers the full width, so a click anywhere on it arrives in CellClicked as
        // column 0.
        m_table->setSpan(row, 0, 1, m_kind.columns);
        auto* header = new QTableWidgetItem(QIcon(group.open ? kOpenIcon : kShutIcon), typeNames.value(t));
        header->setFlags(Qt::ItemIsEnabled);
        header->setBackground(HeaderColor());
        m_table->setItem(row, 0, header);
        m_headerRows.append(row);
        ++row;
        for (int e = 0; e < entries.size(); ++e) {
            const Entry& entry = entries.at(e);
            // The fetched ids are text, so the entry's number is compared as text. Entries keep
            // the caller's order within their group.
            if (QString::number(entry.typeId) != group.typeId)
                continue;
            auto* blank = new QTableWidgetItem;
            blank->setFlags(Qt::ItemIsEnabled);
            m_table->setItem(row, 0, blank);
            auto* box = new QInt32Item(entry.selected, QString());
            box->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            m_table->setItem(row, 1, box);
            auto* name = new QTableWidgetItem(entry.name);
            name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_table->setItem(row, 2, name);
            if (m_kind.descriptionColumn)
                m_table->setItem(row, 3, new QTableWidgetItem(entry.description));
            // The index in entries, not the row. With entries of types 2, 1, 2 and the types
            // listed as 1, 2, the rows are header, entry 1, header, entry 0, entry 2, and this
            // column reads 1, 0, 2.
            m_table->setItem(row, positionColumn, new QTableWidgetItem(QString::number(e)));
            m_table->setRowHeight(row, kLayerRowHeight);
            m_table->setRowHidden(row, !group.open);
            ++row;
        }
        // For a type without entries this equals the header's row, so the loop in SetGroupOpen has
        // nothing to do.
        group.last = row - 1;
        m_groups.append(group);
    }
    // Rows of entries whose type the query did not give stay empty.
    for (int spare = row; spare < rows; ++spare)
        m_table->setRowHidden(spare, true);
    // Runs the restored search term at once; an empty term returns without effect.
    FindNext();
    // From here on a search without hits shows a message.
    m_messages = true;
}

bool XServerListSelectionDialog::FetchTypes(const QString& sql, QStringList* ids, QStringList* names)
{
    DBGetMappedList types;
    types.sql = sql;
    types.useCache = true;
    types.run(true);
    *ids = types.ids;
    *names = types.names;
    // An empty answer counts as success when the fetch completed, which tells a project without
    // types from a failed query.
    return !ids->isEmpty() || types.status == dataRetriever::Done;
}

bool XServerListSelectionDialog::IsChecked(const QTableWidgetItem& checkBox)
{
    return checkBox.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

int XServerListSelectionDialog::GroupOfRow(int row) const
{
    int found = -1;
    // Takes the last header above the row. With headers at 0 and 4, row 3 gives group 0 and row 5
    // gives group 1. A header's own row would give the group before it, so callers pass entry
    // rows.
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups.at(g).header < row)
            found = g;
    return found;
}

void XServerListSelectionDialog::SetGroupOpen(int group, bool open)
{
    Group& g = m_groups[group];
    g.open = open;
    // Remembered by type id, not by group index, so the state survives a refill and is what
    // SaveSettings writes.
    m_openStates.insert(g.typeId.toInt(), open ? 1 : 0);
    if (QTableWidgetItem* header = m_table->item(g.header, 0))
        header->setIcon(QIcon(open ? kOpenIcon : kShutIcon));
    for (int row = g.header + 1; row <= g.last; ++row)
        m_table->setRowHidden(row, !open);
}

void XServerListSelectionDialog::OpenGroupOfRow(int row)
{
    const int group = GroupOfRow(row);
    // An open group is left alone, which saves going over its rows again for each hit.
    if (group >= 0 && !m_groups.at(group).open)
        SetGroupOpen(group, true);
}

void XServerListSelectionDialog::CellClicked(int row, int column)
{
    if (column != 0)
        return;
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups.at(g).header == row) {
            SetGroupOpen(g, !m_groups.at(g).open);
            return;
        }
}

void XServerListSelectionDialog::collapseAll()
{
    for (int g = 0; g < m_groups.size(); ++g)
        SetGroupOpen(g, false);
}

void XServerListSelectionDialog::expandAll()
{
    for (int g = 0; g < m_groups.size(); ++g)
        SetGroupOpen(g, true);
}

void XServerListSelectionDialog::SearchTermChanged(QString term)
{
    m_next->setEnabled(!term.isEmpty());
    m_previous->setEnabled(!term.isEmpty());
    // The old hits belong to the old term. Emptying them makes the next FindNext or FindPrevious
    // search afresh instead of stepping.
    m_current = -1;
    m_table->clearSelection();
    const QColor base = m_table->palette().color(QPalette::Base);
    // The colour is taken off the old hits before the list is cleared, because the list is the
    // only record of which rows were marked.
    for (int row : qAsConst(m_results))
        for (int column = 0; column < m_table->columnCount(); ++column)
            if (QTableWidgetItem* cell = m_table->item(row, column))
                cell->setBackground(base);
    m_results.clear();
}

// Marks the matching names, ignoring case, and goes to the first. Entries in closed groups are
// searched too, and their groups are opened.
void XServerListSelectionDialog::Find_and_Select_All()
{
    const QString term = m_find->text().simplified();
    if (term.isEmpty())
        return;
    m_results.clear();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_headerRows.contains(row))
            continue;
        // Spare rows at the end have no name item and are passed over here.
        const QTableWidgetItem* name = m_table->item(row, 2);
        if (!name || !name->text().contains(term, Qt::CaseInsensitive))
            continue;
        OpenGroupOfRow(row);
        for (int column = 2; column < m_table->columnCount(); ++column)
            if (QTableWidgetItem* cell = m_table->item(row, column))
                cell->setBackground(HitColor());
        m_results.append(row);
    }
    if (m_results.isEmpty()) {
        if (m_messages)
            XMessageSink::Show(XMessageSink::Warning,
                               tr("Could not find any item containing the search term:\n") + term,
                               XTreeState::Current().AppTitle());
        return;
    }
    m_current = 0;
    SelectResult();
}

void XServerListSelectionDialog::SelectResult()
{
    // An index outside the hits, such as the -1 set by SearchTermChanged, gives -1 and selects
    // nothing.
    const int row = m_results.value(m_current, -1);
    if (row < 0)
        return;
    OpenGroupOfRow(row);
    // selectRow has no effect while selection is off, so the mode is changed around it. Setting it
    // back keeps the row selected, and clearing first removes the previous hit, which this mode
    // would otherwise keep.
    m_table->setSelectionMode(QAbstractItemView::MultiSelection);
    m_table->clearSelection();
    m_table->selectRow(row);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    if (QTableWidgetItem* name = m_table->item(row, 2))
        m_table->scrollToItem(name);
}

void XServerListSelectionDialog::FindNext()
{
    if (m_find->text().simplified().isEmpty())
        return;
    if (m_results.isEmpty()) {
        Find_and_Select_All();
        return;
    }
    // Wraps at the end: with 3 hits the index goes 0, 1, 2, 0.
    m_current = m_current + 1 >= m_results.size() ? 0 : m_current + 1;
    SelectResult();
}

void XServerListSelectionDialog::FindPrevious()
{
    // A fresh search stands on hit 0, and the step below then goes back from it, so the first
    // press of Previous lands on the last hit: with 3 hits, index 2.
    if (m_results.isEmpty()) {
        Find_and_Select_All();
        if (m_results.isEmpty())
            return;
    }
    m_current = m_current - 1 < 0 ? m_results.size() - 1 : m_current - 1;
    SelectResult();
}

void XServerListSelectionDialog::accept()
{
    const int positionColumn = m_kind.columns - 1;
    // Goes over hidden rows as well, so checks in closed groups are written too. Header and spare
    // rows lack the position and the box and are skipped.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* position = m_table->item(row, positionColumn);
        const QTableWidgetItem* box = m_table->item(row, 1);
        if (!position || !box || m_headerRows.contains(row))
            continue;
        bool ok = false;
        const int at = position->text().toInt(&ok);
        // The Writer gets an entry's position whether its box changed or not, so unchecked entries
        // are cleared in the caller's list.
        if (ok && at >= 0 && m_write)
            m_write(at, *box);
    }
    SaveSettings();
    XDialog::accept();
}

void XServerListSelectionDialog::reject()
{
    // Window place, open groups and search term are kept even on Cancel; the checks are dropped
    // because the Writer is not called.
    SaveSettings();
    XDialog::reject();
}

void XServerListSelectionDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window saves the same settings as Cancel, and no checks are written here.
    SaveSettings();
    XDialog::closeEvent(event);
}
