/*
 * Lists the files linked to one entity, grouped by file type under header rows that fold, with a
 * search over names and descriptions. LoadFiles fetches the files, types and saved fold states,
 * and BuildTree then makes the rows, so their order is fixed. m_headerOf holds the header rows in
 * rising order and shares its index with m_open and m_typeIds, while m_states keeps the fold flags
 * by type id for saving. A search collects its hits in m_found, and m_current steps through them.
 * Fold states are saved when the dialog is rejected or closed.
 */
#include "layers/library/xfileviewerdialog.h"

#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/library/xlibrarystate.h"
#include "layers/library/xreferencefileopener.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbreferencefiletable.h"
#include "tree/xpropertytablewidget.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include <exception>

namespace {

const QColor kHeaderBackground(240, 240, 240);
const QColor kFoundBackground(177, 210, 243);

// Reading and saving the fold states both go through this function, so the two use the same path.
QString Key(const QString& name)
{
    return WidgetSettingsPath(XFileViewerDialog::SettingsGroup()) + name;
}

} // namespace

// Flags that name no window type get Qt::Dialog added; a type chosen by the caller is kept.
XFileViewerDialog::XFileViewerDialog(QWidget* parent, int /*width*/, int entityId, int kind, Qt::WindowFlags flags)
    : XDialog(parent, (flags & Qt::WindowType_Mask) ? flags : flags | Qt::Dialog), m_entityId(entityId), m_kind(kind)
{
    setWindowTitle(QStringLiteral("Documents"));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout(this);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("Find:"), this));
    m_find = new QLineEdit(this);
    m_find->setFixedWidth(120);
    findRow->addWidget(m_find);
    m_previous = new QPushButton(QIcon(QStringLiteral(":/images/arrowleft.png")), QStringLiteral("&Previous"), this);
    m_next = new QPushButton(QIcon(QStringLiteral(":/images/arrowright.png")), QStringLiteral("&Next"), this);
    for (QPushButton* button : {m_previous, m_next}) {
        button->setFixedHeight(24);
        button->setEnabled(false);
        // No push button in this dialog is auto-default, so Enter in the find box does not press
        // one by accident.
        button->setAutoDefault(false);
        findRow->addWidget(button);
    }
    findRow->addStretch();
    grid->addLayout(findRow, 0, 0);

    m_table = new XPropertyTableWidget(this);
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("Description"), QStringLiteral("Path on Server")});
    for (int c = 0; c <= DescriptionColumn; ++c)
        m_table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setColumnWidth(FileColumn, 200);
    m_table->setColumnWidth(SizeColumn, 150);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // The user cannot select rows; SelectFound lifts this for a moment to show a hit.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setStyleSheet(QStringLiteral("selection-background-color: #6eb9fa; selection-color: black; "));
    m_table->setWordWrap(false);
    m_table->setShowGrid(true);
    // Hidden but still filled, because CellDoubleClicked reads the server path from it.
    m_table->setColumnHidden(PathColumn, true);
    grid->addWidget(m_table, 1, 0);

    grid->addWidget(new QLabel(QStringLiteral("Double-click an entry to view file"), this), 2, 0);
    auto* buttons = new QHBoxLayout;
    auto* collapse = new QPushButton(QStringLiteral("Co&llapse"), this);
    auto* expand = new QPushButton(QStringLiteral("&Expand"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* button : {collapse, expand, close})
        button->setAutoDefault(false);
    buttons->addWidget(collapse);
    buttons->addWidget(expand);
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 3, 0);

    // The pane's own click handling is not the viewer's.
    disconnect(m_table, &QTableWidget::cellClicked, m_table, nullptr);
    connect(m_table, &QTableWidget::cellClicked, this, &XFileViewerDialog::CellClickedSlot);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &XFileViewerDialog::CellDoubleClicked);
    connect(close, &QPushButton::clicked, this, &XFileViewerDialog::reject);
    connect(collapse, &QPushButton::clicked, this, &XFileViewerDialog::collapseAll);
    connect(expand, &QPushButton::clicked, this, &XFileViewerDialog::expandAll);
    connect(m_next, &QPushButton::clicked, this, &XFileViewerDialog::FindNext);
    connect(m_previous, &QPushButton::clicked, this, &XFileViewerDialog::FindPrevious);
    // Connected before LoadFiles puts the saved term into the box, so that change is reported as
    // well.
    connect(m_find, &QLineEdit::textChanged, this, &XFileViewerDialog::SearchTermChangedSlot);

    // BuildTree needs the files, types, fold states and search term that LoadFiles brings in.
    LoadFiles();
    BuildTree();
}

XFileViewerDialog::~XFileViewerDialog() = default;

// Picks the link table by kind: kind 0 with id 12 joins WellReferenceFile as wrf and ends in
// "where wrf.WellID = 12". distinct yields one row for a type however many files have it. An
// unknown kind gives an empty text, on which LoadFiles leaves out the type query.
QString XFileViewerDialog::FileTypeQuery(int kind, int entityId)
{
    const char* table = nullptr;
    const char* alias = nullptr;
    const char* key = nullptr;
    switch (kind) {
    case 0: table = "WellReferenceFile"; alias = "wrf"; key = "WellID"; break;
    case 1: table = "SWStationReferenceFile"; alias = "swrf"; key = "SWStationID"; break;
    case 2: table = "ProjectReferenceFile"; alias = "prf"; key = "ProjectID"; break;
    default: return QString();
    }
    // The first arg call fills %1 to %3 together and leaves %4 for the number in the second call.
    return QStringLiteral("select distinct ft.FileTypeID, ft.Name from ReferenceFileType ft inner join ReferenceFile rf "
                          "on rf.FileTypeId = ft.FileTypeId inner join %1 %2 on %2.ReferenceFileID = "
                          "rf.ReferenceFileID where %2.%3 = %4")
        .arg(QLatin1String(table), QLatin1String(alias), QLatin1String(key))
        .arg(entityId);
}

// A saved geometry wins. Otherwise the window is sized first, since its centre depends on the
// size: on a 1920 by 1080 screen at the origin, 959,539 less 299,199 puts it at 660,340.
void XFileViewerDialog::PlaceWindow(QWidget* window, const QString& group)
{
    if (RestoreWidgetGeometry(window, group))
        return;
    window->resize(600, 400);
    if (QScreen* screen = QGuiApplication::screens().value(0))
        window->move(screen->geometry().center() - window->rect().center());
    EnsureWidgetOnScreen(window);
}

// The states 3 open and 7 closed are written as 2, 7, 0, 3, 1, five 4-byte numbers or 20 bytes.
// StatesFromBytes depends on this layout.
QByteArray XFileViewerDialog::StatesBytes(const QMap<qint32, qint32>& states)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A count, then the pairs from the largest id down.
    out << quint32(states.size());
    // The end iterator points past the last pair, so it steps back before reading. An empty map
    // skips the loop and leaves only the count 0.
    for (auto it = states.constEnd(); it != states.constBegin();) {
        --it;
        out << it.key() << it.value();
    }
    return bytes;
}

QMap<qint32, qint32> XFileViewerDialog::StatesFromBytes(const QByteArray& bytes)
{
    QMap<qint32, qint32> states;
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    // Never more pairs than the bytes can hold.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        qint32 id = 0, flag = 0;
        in >> id >> flag;
        // A pair cut off in the middle is dropped, and the whole pairs read before it are kept.
        if (in.status() != QDataStream::Ok)
            break;
        states.insert(id, flag);
    }
    return states;
}

// Puts a new item into the cell, which the table then owns in place of any earlier one. The row is
// fitted after the item is set, so its text and picture count towards the height. A null picture
// means no icon.
void XFileViewerDialog::SetCell(QTableWidget* table, int row, int column, const QString& text, Qt::ItemFlags flags,
                                bool visible, const QPixmap* picture)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setFont(table->font());
    if (picture)
        item->setData(Qt::DecorationRole, *picture);
    table->setItem(row, column, item);
    table->resizeRowToContents(row);
    table->setRowHidden(row, !visible);
}

void XFileViewerDialog::LoadFiles()
{
    bool waiting = XUtility::SetWaitCursor();
    // A service out of reach costs one short wait and one message.
    const XServiceOutage::Scope outage;
    // Kept as a member because BuildTree reads its Files after this method has returned.
    m_files = std::make_unique<DBReferenceFileTable>(this);
    m_files->ObjectID = m_entityId;
    m_files->ObjectType = m_kind;
    m_files->FileTypeID = 0;
    m_files->showProgress = false;
    m_files->run();
    const QString query = FileTypeQuery(m_kind, m_entityId);
    // With no query m_types is not run here, and BuildRows makes rows only for the types it is
    // given.
    if (!query.isEmpty()) {
        m_types.sql = query;
        m_types.run(true);
    }
    // Told after both queries, so one message covers the two.
    outage.TellUser(XLibraryState::Current().AppTitle());

    PlaceWindow(this, SettingsGroup());
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // With nothing saved m_states stays empty, which BuildRows shows as all groups open.
    if (settings.contains(Key(QStringLiteral("FiletypeSetting"))))
        m_states = StatesFromBytes(settings.value(Key(QStringLiteral("FiletypeSetting"))).toByteArray());
    m_find->setText(settings.value(Key(QStringLiteral("find"))).toString());
    XUtility::RestoreCursor(&waiting);
}

// Lays out the rows, then repeats the search for the term that LoadFiles restored.
void XFileViewerDialog::BuildTree()
{
    bool waiting = XUtility::SetWaitCursor();
    m_typeIds = m_types.ids;
    BuildRows(m_table, m_types.ids, m_types.names, m_files->Files, m_states, &m_open, &m_headerOf);
    m_headerRows = QList<int>(m_headerOf.begin(), m_headerOf.end());
    FindNext();
    // Set after FindNext, so a restored term without a hit brings up no message while the dialog
    // opens.
    m_built = true;
    XUtility::RestoreCursor(&waiting);
}

// Works in two passes, first counting the rows and then filling them. Two types with 2 and 3 files
// take 3 + 4 = 7 rows, with headers at rows 0 and 3. A file whose type is not among the ids gets
// no row. open and headerOf come back with one entry for each id.
void XFileViewerDialog::BuildRows(QTableWidget* table, const QStringList& ids, const QStringList& names,
                                  const QVector<ZReferenceFile>& files, const QMap<qint32, qint32>& states,
                                  QVector<char>* open, QVector<int>* headerOf)
{
    // The files of each type in the retriever's order, in one pass.
    QHash<int, QVector<int>> filesOfType;
    for (int i = 0; i < files.size(); ++i)
        filesOfType[files.at(i).FileTypeID].append(i);
    int rows = 0;
    // One header row plus the type's files; a type without files still gets its header.
    for (const QString& id : ids)
        rows += 1 + filesOfType.value(id.toInt()).size();
    table->clearContents();
    // clearContents leaves spans in place, and an old header span would cover the cells of a file
    // row that lands there.
    table->clearSpans();
    table->setRowCount(rows);
    *open = QVector<char>(ids.size(), 1);
    *headerOf = QVector<int>(ids.size(), -1);
    const QPixmap opened(QStringLiteral(":/images/IndicatorOpen.png"));
    const QPixmap closed(QStringLiteral(":/images/IndicatorClose.png"));
    const QPixmap nothing(QStringLiteral(":/images/IndicatorNothing.png"));
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QFont font = table->font();
    int r = 0;
    for (int i = 0; i < ids.size(); ++i) {
        const int type = ids.at(i).toInt();
        // A type without a saved state starts open.
        const bool isOpen = states.contains(type) ? states.value(type) != 0 : true;
        (*open)[i] = isOpen;
        (*headerOf)[i] = r;
        // The header covers the full width but gets an item in its first cell only, so code that
        // reads other columns must expect null on these rows.
        table->setSpan(r, 0, 1, ColumnCount);
        SetCell(table, r, FileColumn, names.value(i), Qt::ItemIsEnabled, true, isOpen ? &opened : &closed);
        table->item(r, FileColumn)->setBackground(kHeaderBackground);
        ++r;
        for (int f : filesOfType.value(type)) {
            const ZReferenceFile& file = files.at(f);
            // The cells SetCell makes, without fitting the row to each one:
            // a file row is 26 pixels high whatever its cells hold, also
            // when the table fits its rows again (the grid line adds one to
            // the cells' hint).
            const QString texts[ColumnCount] = {file.originalFilename,
                                                QStringLiteral("%1 KB").arg(file.fileSize / 1024), file.description,
                                                file.path};
            for (int c = 0; c < ColumnCount; ++c) {
                auto* item = new QTableWidgetItem(texts[c]);
                item->setFlags(flags);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                item->setFont(font);
                if (c == FileColumn) {
                    item->setData(Qt::DecorationRole, nothing);
                    item->setSizeHint(QSize(0, 25));
                }
                table->setItem(r, c, item);
            }
            table->setRowHeight(r, 26);
            if (!isOpen)
                table->setRowHidden(r, true);
            ++r;
        }
    }
}

// Finds the last header at or above the row, relying on the rising order of m_headerOf. With
// headers at 0 and 3, row 2 is in group 0, and rows 3 and 5 are in group 1. -1 means the row lies
// above the first header.
int XFileViewerDialog::GroupOf(int row) const
{
    int group = -1;
    for (int i = 0; i < m_headerOf.size() && m_headerOf.at(i) <= row; ++i)
        group = i;
    return group;
}

// Toggles a group when its header is clicked and ignores clicks on file rows. The span makes a
// click anywhere on the header count as FileColumn.
void XFileViewerDialog::CellClicked(int row, int column)
{
    if (column != FileColumn)
        return;
    const int i = m_headerOf.indexOf(row);
    if (i < 0)
        return;
    // The group ends before the next header or, for the last group, at the end of the table. With
    // headers at 0 and 3 and 7 rows, clicking row 3 affects rows 4 to 6.
    const int end = i + 1 < m_headerOf.size() ? m_headerOf.at(i + 1) : m_table->rowCount();
    m_open[i] = !m_open[i];
    // Recorded by type id and not by position, so the saved state still fits when the list of
    // types changes.
    m_states.insert(m_typeIds.value(i).toInt(), m_open[i] ? 1 : 0);
    m_table->item(row, FileColumn)
        ->setData(Qt::DecorationRole, QPixmap(m_open[i] ? QStringLiteral(":/images/IndicatorOpen.png")
                                                        : QStringLiteral(":/images/IndicatorClose.png")));
    for (int r = row + 1; r < end; ++r)
        m_table->setRowHidden(r, !m_open[i]);
}

// CellClicked toggles, so it may be called only for a closed group. The range test also takes care
// of the -1 that GroupOf can return.
void XFileViewerDialog::OpenGroup(int typeIndex)
{
    if (typeIndex >= 0 && typeIndex < m_open.size() && !m_open[typeIndex])
        CellClicked(m_headerOf.at(typeIndex), FileColumn);
}

// Hides the file rows and marks the headers closed in one pass. Icon, m_open and m_states must
// change together, as in CellClicked, or the next click would go the wrong way.
void XFileViewerDialog::collapseAll()
{
    const QPixmap closed(QStringLiteral(":/images/IndicatorClose.png"));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const int i = m_headerOf.indexOf(r);
        if (i < 0) {
            m_table->setRowHidden(r, true);
            continue;
        }
        m_table->item(r, FileColumn)->setData(Qt::DecorationRole, closed);
        m_open[i] = false;
        m_states.insert(m_typeIds.value(i).toInt(), 0);
    }
}

// The counterpart of collapseAll; it records the types as open, so the saved states follow.
void XFileViewerDialog::expandAll()
{
    const QPixmap open(QStringLiteral(":/images/IndicatorOpen.png"));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const int i = m_headerOf.indexOf(r);
        if (i < 0) {
            m_table->setRowHidden(r, false);
            continue;
        }
        m_table->item(r, FileColumn)->setData(Qt::DecorationRole, open);
        m_open[i] = true;
        m_states.insert(m_typeIds.value(i).toInt(), 1);
    }
}

// Forgets the hits of the former term, so the next find searches the table afresh.
void XFileViewerDialog::SearchTermChanged(const QString& term)
{
    m_next->setEnabled(!term.isEmpty());
    m_previous->setEnabled(!term.isEmpty());
    m_current = -1;
    m_table->clearSelection();
    const QBrush base = m_table->palette().base();
    // The old hits must be repainted before the list is cleared, since nothing else records which
    // rows were coloured. Header rows do not get into m_found, so their grey stays.
    for (int row : qAsConst(m_found))
        for (int c = 0; c < ColumnCount; ++c)
            if (QTableWidgetItem* item = m_table->item(row, c))
                item->setBackground(base);
    m_found.clear();
}

// Trims the ends and reduces inner runs of white space to one blank: "  site   map " becomes "site
// map".
QString XFileViewerDialog::Term() const
{
    return m_find->text().simplified();
}

// Collects and colours the file rows whose name or description holds the term, ignoring case, and
// selects the first. Its callers run it only while m_found is empty, because it appends without
// looking for duplicates.
void XFileViewerDialog::Find_and_Select_All()
{
    const QString term = Term();
    if (term.isEmpty())
        return;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (m_headerOf.contains(r))
            continue;
        const QTableWidgetItem* name = m_table->item(r, FileColumn);
        const QTableWidgetItem* description = m_table->item(r, DescriptionColumn);
        if (!(name && name->text().contains(term, Qt::CaseInsensitive))
            && !(description && description->text().contains(term, Qt::CaseInsensitive)))
            continue;
        // Groups with a hit are opened, so the coloured rows can be seen before the user steps to
        // them.
        OpenGroup(GroupOf(r));
        for (int c = 0; c < ColumnCount; ++c)
            if (QTableWidgetItem* item = m_table->item(r, c))
                item->setBackground(kFoundBackground);
        m_found.append(r);
    }
    if (m_found.isEmpty()) {
        // The message is for searches made by the user, not for the one BuildTree makes.
        if (m_built)
            XMessageSink::Show(XMessageSink::Warning,
                               QStringLiteral("Could not find any item containing the search term:\n") + term,
                               XLibraryState::Current().AppTitle());
        return;
    }
    m_current = 0;
    SelectFound();
}

void XFileViewerDialog::SelectFound()
{
    const int row = m_found.value(m_current, -1);
    if (row < 0)
        return;
    // The user may have closed the group since the search, so it is opened again.
    OpenGroup(GroupOf(row));
    // Needed before selectRow, which in multi-selection mode would deselect a row already
    // selected, as happens when a single hit is found again.
    m_table->clearSelection();
    // selectRow has no effect under NoSelection, so the mode is changed just for this call; the
    // selection stays when the mode is set back.
    m_table->setSelectionMode(QAbstractItemView::MultiSelection);
    m_table->selectRow(row);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->scrollToItem(m_table->item(row, FileColumn));
}

// The first call for a term searches and stops at the first hit; later calls move on and wrap, so
// with 3 hits index 2 is followed by (2 + 1) % 3 = 0.
void XFileViewerDialog::FindNext()
{
    if (Term().isEmpty())
        return;
    if (m_found.isEmpty()) {
        Find_and_Select_All();
        return;
    }
    m_current = (m_current + 1) % m_found.size();
    SelectFound();
}

// After a fresh search m_current is 0, so the step back below goes straight to the last hit: with
// 3 hits, 0 becomes 2.
void XFileViewerDialog::FindPrevious()
{
    if (m_found.isEmpty()) {
        Find_and_Select_All();
        if (m_found.isEmpty())
            return;
    }
    m_current = m_current - 1 < 0 ? m_found.size() - 1 : m_current - 1;
    SelectFound();
}

void XFileViewerDialog::CellDoubleClicked(int row, int /*column*/)
{
    const QTableWidgetItem* path = m_table->item(row, PathColumn);
    // Header rows have no item in the path column, so a double click on them ends here.
    if (!path || path->text().isEmpty())
        return;
    const QTableWidgetItem* name = m_table->item(row, FileColumn);
    // An exception must not leave a slot, because Qt does not support throwing through its signal
    // delivery.
    try {
        XReferenceFileOpener::DownloadAndOpen(this, path->text(), name ? name->text() : QString());
    } catch (...) {
        qDebug() << "Failed to download file";
    }
}

void XFileViewerDialog::SaveSettings()
{
    SaveWidgetGeometry(this, SettingsGroup());
    // The temporary QSettings is destroyed at the end of the statement, which writes the change
    // out.
    QSettings(XSettings::FilePath(), QSettings::IniFormat)
        .setValue(Key(QStringLiteral("FiletypeSetting")), StatesBytes(m_states));
    XLibraryState::Current().SetDocumentModified();
}

// The Close button and the Escape key come this way, so the states are saved here as well as in
// closeEvent.
void XFileViewerDialog::reject()
{
    SaveSettings();
    XDialog::reject();
}

void XFileViewerDialog::closeEvent(QCloseEvent* event)
{
    // Saved before the base class handles the event, while the window still has the geometry the
    // user gave it.
    SaveSettings();
    XDialog::closeEvent(event);
}
