/*
 * Edits the baselines of one station item in a table and draws the section along the current one.
 * Table edits go straight into the baseline objects, which are found by the hidden ID column
 * because row numbers change with sorting and deletion. Map picks, row changes, buttons and the
 * options dialog lead to BaselinePickedSlot, which makes the baseline current, fetches a stale
 * profile and updates the plot. That fetch runs a nested event loop, so the window or a baseline
 * can vanish meanwhile: callers must stop on false and look baselines up again.
 */
#include "layers/crosssection/xsectionviewerdialog.h"

#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "layers/crosssection/vbaseline.h"
#include "layers/crosssection/xsectionoptiondialog.h"
#include "layers/crosssection/xsetionplot.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/ensurewidgetonscreen.h"
#include "map/printpreviewdialog.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"
#include "service/zmapquestelevation.h"
#include "tree/qint32item.h"
#include "tree/xtreestate.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>


#include <algorithm>
#include <limits>

namespace {

// Window geometry and splitter sizes are both stored under this name; changing it makes the viewer
// open with its default layout.
const char kSettingsGroup[] = "XSectionViewerDialogGeometry";

QString SettingsPath()
{
    return WidgetSettingsPath(QLatin1String(kSettingsGroup));
}

// Buttons are appended to the row, so the order of the calls is their order from left to right.
QPushButton* AddButton(QWidget* parent, QHBoxLayout* row, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    row->addWidget(button);
    return button;
}

} // namespace

// Puts two factories into the shared XStationWindows object, through which the viewer and the
// baseline visual can be created without naming their classes. It has to run before either is
// asked for; a second run merely replaces the entries.
void XSectionViewerDialog::Register()
{
    XStationWindows::Windows().viewers[XStationWindows::CrossSectionViewer] =
        [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XSectionViewerDialog(parent, item, flags);
    };
    XStationWindows::Windows().baselineVisual = [](XStationItem* item, ZStationData* data) -> VObject* {
        return new VBaseline(item, data);
    };
}

XSectionViewerDialog::XSectionViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XDialog(parent, flags), m_item(item), m_elevation(std::make_unique<ZMapQuestElevation>())
{
    setObjectName(QStringLiteral("XSectionViewerDialog"));
    setSizeGripEnabled(true);
    // One row change must give one redraw, so the timer does not repeat.
    m_timer.setSingleShot(true);
    auto* grid = new QGridLayout(this);
    connect(m_elevation.get(), &ZMapQuestElevation::ProfileReady, this, &XSectionViewerDialog::GSProfileReady);

    m_plot = new XSetionPlot(this, item);

    m_table = new XTableWidget(this);
    m_table->setColumnCount(ColumnCount);
    auto* onOff = new QTableWidgetItem(QIcon(QStringLiteral(":/images/onoff.png")), QString());
    onOff->setData(Qt::UserRole, QStringLiteral("OnOff"));
    m_table->setHorizontalHeaderItem(OnOffColumn, onOff);
    m_table->setHorizontalHeaderItem(NameColumn, new QTableWidgetItem(tr("Name")));
    m_table->setHorizontalHeaderItem(LineColorColumn, new QTableWidgetItem(tr("Line Color")));
    m_table->setHorizontalHeaderItem(CommentsColumn, new QTableWidgetItem(tr("Comments")));
    m_table->setHorizontalHeaderItem(IdColumn, new QTableWidgetItem(QStringLiteral("ID")));
    m_table->setColumnWidth(OnOffColumn, 24);
    m_table->setColumnWidth(NameColumn, 200);
    m_table->setColumnWidth(LineColorColumn, 70);
    m_table->setColumnWidth(CommentsColumn, 70);
    // The ID column is the key by which RowId ties a row to its baseline; it is hidden from the
    // user but must stay filled.
    m_table->setColumnHidden(IdColumn, true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_table->setWordWrap(false);
    m_table->setShowGrid(true);
    m_table->setStyleSheet(QStringLiteral("selection-background-color: #b1d2f3; selection-color: black; "));

    auto* buttons = new QHBoxLayout();
    QPushButton* add = AddButton(this, buttons, tr("&Add"));
    QPushButton* remove = AddButton(this, buttons, tr("&Delete"));
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton* zoom = AddButton(this, buttons, tr("&Zoom to "));
    QPushButton* options = AddButton(this, buttons, tr("&Options "));
    QPushButton* more = AddButton(this, buttons, tr("&More Actions "));
    QPushButton* close = AddButton(this, buttons, tr("&Close"));
    m_moreMenu = new QMenu(more);
    QAction* save = m_moreMenu->addAction(QIcon(QStringLiteral(":/images/camera128.png")), tr("Save Plot"));
    QAction* print = m_moreMenu->addAction(QIcon(QStringLiteral(":/images/print.png")), tr("Print Plot"));
    more->setMenu(m_moreMenu);
    connect(add, SIGNAL(clicked()), this, SLOT(addClicked()));
    connect(remove, SIGNAL(clicked()), this, SLOT(deleteClicked()));
    connect(zoom, SIGNAL(clicked()), this, SLOT(zoomToClicked()));
    connect(options, SIGNAL(clicked()), this, SLOT(optionsClicked()));
    // Close goes through reject(), so that geometry is saved and a running wait is ended, as with
    // the Escape key.
    connect(close, SIGNAL(clicked()), this, SLOT(reject()));
    connect(save, SIGNAL(triggered()), this, SLOT(Save_Clicked()));
    connect(print, SIGNAL(triggered()), this, SLOT(Print_Clicked()));

    m_plotTabs = new QTabWidget(this);
    m_plotTabs->setTabPosition(QTabWidget::West);
    m_plotTabs->addTab(m_plot, tr("Cross Section"));
    m_tableTabs = new QTabWidget(this);
    m_tableTabs->setTabPosition(QTabWidget::West);
    m_tableTabs->addTab(m_table, tr("Baselines"));
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setOpaqueResize(false);
    m_splitter->addWidget(m_plotTabs);
    m_splitter->addWidget(m_tableTabs);
    m_splitter->setSizes({600, 150});
    grid->addWidget(m_splitter, 0, 0);
    grid->addLayout(buttons, 1, 0);

    RestoreGeometry();
    EnsureWidgetOnScreen(this);
    FillControlTable();
    connect(&m_timer, SIGNAL(timeout()), this, SLOT(UpdateCrossSection()));
    connect(m_table, SIGNAL(cellClicked(int, int)), this, SLOT(CellClicked(int, int)));
    if (m_item) {
        // Qt calls slots in the order of connection: a map pick first moves the table row, then
        // BaselinePickedSlot draws. UpdateCrossSection reads the current row, so the two should
        // agree by then.
        connect(m_item, SIGNAL(BaselinePickedSignal(QString)), this, SLOT(SetCurrentRowOnControlTable(QString)));
        connect(m_item, SIGNAL(BaselinePickedSignal(QString)), this, SLOT(BaselinePickedSlot(QString)));
    }
    connect(m_table->horizontalHeader(), SIGNAL(sectionClicked(int)), this, SLOT(ControlTableHeaderClicked(int)));
    m_initialised = true;
    // A collection without baselines gets a default one, so the viewer does not open on an empty
    // table.
    if (m_table->rowCount() == 0)
        addClicked();
    // FillControlTable chose the current row with the table signals off, so no redraw was started;
    // the first one is asked for here.
    BaselinePickedSlot(RowId(m_table->currentRow()));
}

XSectionViewerDialog::~XSectionViewerDialog()
{
    // A wait still running returns to a window that is gone.
    EndWait();
}

// Null when the viewer has no item. A baseline found through this data therefore implies that
// m_item is set, which is why later code uses m_item without a second check.
ZStationData* XSectionViewerDialog::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

// Gives an empty string for a row outside the table or without an ID cell. That covers
// currentRow(), which is -1 when no cell is current.
QString XSectionViewerDialog::RowId(int row) const
{
    if (row < 0 || row >= m_table->rowCount() || !m_table->item(row, IdColumn))
        return QString();
    return m_table->item(row, IdColumn)->text();
}

// Compares the whole text, mnemonic sign and trailing blank included: "&Zoom to " matches, "Zoom
// to" does not. In a translated program the translated text is needed.
QPushButton* XSectionViewerDialog::Button(const QString& text) const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The unique connection keeps a repeated call from running a slot twice per signal. Calls are not
// counted, though: one ConnectTable turns the signals on again however many DisconnectTable calls
// came before it.
void XSectionViewerDialog::ConnectTable(bool cellChanges, bool currentChanges)
{
    if (cellChanges)
        connect(m_table, SIGNAL(cellChanged(int, int)), this, SLOT(ControlTableValueChanged(int, int)),
                Qt::UniqueConnection);
    if (currentChanges)
        connect(m_table, SIGNAL(currentCellChanged(int, int, int, int)), this,
                SLOT(ControlTableCurrentChanged(int, int, int, int)), Qt::UniqueConnection);
}

void XSectionViewerDialog::DisconnectTable(bool cellChanges, bool currentChanges)
{
    if (cellChanges)
        disconnect(m_table, SIGNAL(cellChanged(int, int)), this, SLOT(ControlTableValueChanged(int, int)));
    if (currentChanges)
        disconnect(m_table, SIGNAL(currentCellChanged(int, int, int, int)), this,
                   SLOT(ControlTableCurrentChanged(int, int, int, int)));
}

void XSectionViewerDialog::RebuildItem()
{
    if (m_item)
        m_item->Rebuild(true);
}

// --- The control table -----------------------------------------------------------

void XSectionViewerDialog::FillControlTable()
{
    // Filling cells emits cellChanged just as a user's edit does, which would mark the document as
    // modified; the signals stay off until the rows are complete. Rows are appended without
    // clearing the table, so a second call would list each baseline twice.
    DisconnectTable(true, true);
    ZStationData* data = Data();
    int current = 0;
    if (data) {
        for (CrossSectionBaseline& baseline : data->baselines) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            FillControlTableRow(row, &baseline);
            if (m_item && m_item->CurrentBaseline() == &baseline)
                current = row;
        }
    }
    // False only for an empty table. When the item has no current baseline, row 0 is chosen.
    if (current < m_table->rowCount())
        m_table->setCurrentCell(current, OnOffColumn);
    ConnectTable(true, true);
}

// The row must exist already and the table signals must be off: the ID cell is set after others,
// and until then RowId cannot name the baseline of this row.
void XSectionViewerDialog::FillControlTableRow(int row, CrossSectionBaseline* baseline)
{
    auto* onOff = new QInt32Item(baseline->shown ? 1 : 0, QString());
    onOff->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    m_table->setItem(row, OnOffColumn, onOff);
    m_table->setItem(row, NameColumn, new QTableWidgetItem(baseline->name));
    // The picker carries its own row number, which does not follow when rows move. Sorting and
    // deletion therefore renumber the pickers.
    auto* picker = new XColorPicker(m_table, row, LineColorColumn);
    picker->setCurrentColor(baseline->color);
    m_table->setCellWidget(row, LineColorColumn, picker);
    auto* id = new QTableWidgetItem(baseline->id);
    id->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_table->setItem(row, IdColumn, id);
    m_table->setItem(row, CommentsColumn, new QTableWidgetItem(baseline->comments));
    m_table->setRowHeight(row, RowHeight);
}

bool XSectionViewerDialog::InsertRow2ControlTable(CrossSectionBaseline* baseline)
{
    if (!baseline)
        return false;
    DisconnectTable(true, true);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    FillControlTableRow(row, baseline);
    ConnectTable(true, true);
    return true;
}

void XSectionViewerDialog::CellClicked(int, int) {}

// Moving between cells of one row does nothing. Each row change restarts the delay, so going
// through five rows in quick succession with the arrow keys draws only the last one.
void XSectionViewerDialog::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    if (currentRow == previousRow || !m_initialised)
        return;
    m_timer.stop();
    m_timer.start(RedrawDelayMs);
}

void XSectionViewerDialog::ControlTableValueChanged(int row, int column)
{
    XTreeState::Current().SetDocumentModified();
    if (!m_initialised || !Data())
        return;
    // The baseline is looked up by ID and not by row index, since after a sort the table order
    // differs from the order in the data.
    CrossSectionBaseline* baseline = Data()->FindBaseline(RowId(row));
    if (!baseline)
        return;
    switch (column) {
    case OnOffColumn:
        // Qt::Unchecked is 0 and Qt::Checked is 2, hence the test against zero and not against
        // one.
        baseline->shown = m_table->item(row, column)->data(Qt::CheckStateRole).toInt() != 0;
        UpdateCrossSection();
        RebuildItem();
        break;
    case NameColumn:
        baseline->name = m_table->item(row, column)->text();
        UpdateCrossSection();
        break;
    case LineColorColumn:
        // The colour is held by the cell widget and not by a table item, so it is read from the
        // picker. A new colour rebuilds the item but does not redraw the plot.
        if (auto* picker = qobject_cast<XColorPicker*>(m_table->cellWidget(row, column))) {
            baseline->color = picker->picker->currentColor();
            RebuildItem();
        }
        break;
    case CommentsColumn:
        baseline->comments = m_table->item(row, column)->text();
        break;
    default:
        break;
    }
}

void XSectionViewerDialog::ControlTableHeaderClicked(int column)
{
    if (column == LineColorColumn) {
        const QColor color = QColorDialog::getColor(Qt::white, this);
        // Cancelling the colour dialog returns an invalid colour, and all baselines then keep
        // theirs.
        if (!color.isValid() || !Data())
            return;
        // With cellChanged off, the pickers can be set row by row without each one rebuilding the
        // item; the single rebuild after the loop covers them all.
        DisconnectTable(true, false);
        for (int row = 0; row < m_table->rowCount(); ++row) {
            if (CrossSectionBaseline* baseline = Data()->FindBaseline(RowId(row)))
                baseline->color = color;
            if (auto* picker = qobject_cast<XColorPicker*>(m_table->cellWidget(row, LineColorColumn)))
                picker->setCurrentColor(color);
        }
        RebuildItem();
        ConnectTable(true, false);
        return;
    }
    if (column < 0 || column >= ColumnCount)
        return;
    // Sorting changes the row numbers, so the current baseline is remembered by ID and its row
    // selected again at the end.
    const QString id = RowId(m_table->currentRow());
    // The flag flips before it is used: it starts at 0, so the first click on a column sets 1 and
    // sorts descending, the second sets 0 and sorts ascending. Each column keeps its own flag.
    m_sortOrder[column] = m_sortOrder[column] ? 0 : 1;
    m_table->sortItems(column, m_sortOrder[column] ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_table->clearSelection();
    // Each picker must learn the row it sits in after the sort, or a colour change would be
    // applied to another baseline's row.
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (auto* picker = qobject_cast<XColorPicker*>(m_table->cellWidget(row, LineColorColumn)))
            picker->row = row;
    m_table->setFocus();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (RowId(row) == id) {
            m_table->selectRow(row);
            break;
        }
    }
}

void XSectionViewerDialog::SetCurrentRowOnControlTable(QString id)
{
    // Only the row-change signal is muted, so this selection does not start the redraw timer;
    // drawing is left to the caller or to the next slot. An unknown ID or a row that is already
    // current changes nothing.
    DisconnectTable(false, true);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (RowId(row) == id && row != m_table->currentRow()) {
            m_table->setCurrentCell(row, OnOffColumn);
            m_table->selectRow(row);
            break;
        }
    }
    ConnectTable(false, true);
}

// --- Sections and profiles --------------------------------------------------------

void XSectionViewerDialog::BaselinePickedSlot(QString id)
{
    ZStationData* data = Data();
    CrossSectionBaseline* baseline = data ? data->FindBaseline(id) : nullptr;
    if (!baseline)
        return;
    m_item->SetCurrentBaseline(baseline);
    // A hidden baseline goes to the plot without a fetch and stays stale. Switching it on in the
    // table comes back here through UpdateCrossSection and fetches then. On false the window is
    // gone, so not even m_plot may be touched.
    if (baseline->shown && baseline->profileStale && !LoadGroundSurfaceProfile(id))
        return;
    m_plot->SetCurrentBaseline(id);
}

// True means the window still exists, not that elevations were found: an unknown ID, an offline
// program and a timeout return true as well.
bool XSectionViewerDialog::LoadGroundSurfaceProfile(const QString& id)
{
    ZStationData* data = Data();
    CrossSectionBaseline* baseline = data ? data->FindBaseline(id) : nullptr;
    if (!baseline)
        return true;
    baseline->profile.clear();
    // Gives one point per vertex with -999 as the missing elevation: chainages 0, 120 and 300
    // become (0, -999), (120, -999) and (300, -999). The stale flag is not touched, so a later
    // pick asks again.
    const auto missing = [baseline] {
        baseline->profile.clear();
        for (double chainage : qAsConst(baseline->vertexChainage))
            baseline->profile << ZPoint2D(chainage, -999);
    };
    // Offline, or the lookup still on an earlier profile: nothing is asked.
    if (!data->crossSectionOptions.onlineGroundSurface || !ZMapQuestElevation::IsOnline() || m_elevation->IsBusy()) {
        missing();
        return true;
    }
    // Becomes null when the window is deleted while events run, the only way to know afterwards
    // whether members may still be used.
    QPointer<XSectionViewerDialog> self(this);
    XMapState* map = XMapState::Get();
    const bool cursor = map->SetWaitCursor();
    // Flag and ID are set before the request, because GSProfileReady drops an answer that does not
    // match them, even one delivered during the call below.
    m_waiting = true;
    m_awaitedId = id;
    const QList<ZPoint2D> points = baseline->GetGeographicVertices();
    m_elevation->GetElevationProfile(id, points);
    // If the answer came during the call, the flag is already cleared and no loop is needed.
    if (m_waiting) {
        QEventLoop loop;
        m_waitLoop = &loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A negative limit is raised to 0, which ends the wait as soon as the loop has handled its
        // pending events.
        limit.start(std::max(0, XSettings::Value(QStringLiteral("CrossSection/ProfileWaitLimit")).toInt()));
        // Going offline ends the wait as well.
        QTimer online;
        connect(&online, &QTimer::timeout, &loop, [&loop] {
            if (!ZMapQuestElevation::IsOnline())
                loop.quit();
        });
        online.start(100);
        loop.exec();
        // The window is gone: only locals are used from here, and the wait cursor is still put
        // back.
        if (!self) {
            map->RestoreCursor(cursor);
            return false;
        }
        // The loop is a local object, so the pointer to it must not outlive this block.
        m_waitLoop = nullptr;
    }
    // A flag that is still set means the time limit or the offline check ended the loop;
    // GSProfileReady clears it when it takes an answer.
    const bool answered = !m_waiting;
    m_waiting = false;
    m_awaitedId.clear();
    // The baseline may have gone while the events ran.
    baseline = data->FindBaseline(id);
    if (baseline && !answered)
        missing();
    emit profileWaitEnded(id);
    // Restoring the cursor runs events too: the window may go there.
    map->RestoreCursor(cursor);
    // Tests the guarded pointer once more, after the signal and the cursor change.
    return self;
}

// The pointer is dropped along with the quit, so a second call does nothing. m_waiting is left
// alone: GSProfileReady and Closing clear it before they call this.
void XSectionViewerDialog::EndWait()
{
    if (m_waitLoop)
        m_waitLoop->quit();
    m_waitLoop = nullptr;
}

void XSectionViewerDialog::GSProfileReady(QString id, QList<ZPoint2D> profile)
{
    // Only the awaited answer counts; one after its wait ended is dropped.
    if (!m_waiting || id != m_awaitedId)
        return;
    ZStationData* data = Data();
    if (CrossSectionBaseline* baseline = data ? data->FindBaseline(id) : nullptr) {
        // With one elevation per vertex, the x values are replaced by the baseline's own
        // chainages: for chainages 0 and 120, the second point becomes (120, its elevation). A
        // non-empty answer of another length keeps the x values it came with.
        if (!profile.isEmpty() && profile.size() == baseline->vertexChainage.size()) {
            for (int i = 0; i < profile.size(); ++i)
                profile[i].x = baseline->vertexChainage.at(i);
        } else if (profile.isEmpty()) {
            for (double chainage : qAsConst(baseline->vertexChainage))
                profile << ZPoint2D(chainage, -999);
        }
        baseline->profile = profile;
        // An empty answer counts as an answer too: its points are stored as missing and the next
        // pick does not ask again.
        baseline->profileStale = false;
    }
    // Cleared before the loop is left, since the waiting code reads this flag to tell an answer
    // from a timeout.
    m_waiting = false;
    EndWait();
}

// Run by the redraw timer and after edits of the on/off and name cells; it redraws whichever row
// is current at that moment.
void XSectionViewerDialog::UpdateCrossSection()
{
    BaselinePickedSlot(RowId(m_table->currentRow()));
}

void XSectionViewerDialog::TimePeriodChanged()
{
    ZStationData* data = Data();
    if (!data)
        return;
    data->UpdateBaselineWells();
    data->crossSectionOptions.SetUnitSystem(XWellsState::Current().unitSystem);
    if (CrossSectionBaseline* baseline = m_item->CurrentBaseline()) {
        // A copy of the ID, because the baseline pointer may be invalid once the profile wait has
        // run events; the baseline is looked up again below.
        const QString id = baseline->id;
        // Loads the profile even when it is not marked stale, unlike a pick.
        if (!LoadGroundSurfaceProfile(id))
            return;
        if ((baseline = data->FindBaseline(id)))
            baseline->LoadWellData();
    }
    BaselinePickedSlot(RowId(m_table->currentRow()));
}

// --- Buttons ------------------------------------------------------------------------

void XSectionViewerDialog::addClicked()
{
    ZStationData* data = Data();
    if (!data || !data->CreateDefaultBaseline())
        return;
    // Relies on CreateDefaultBaseline adding the new baseline at the end of the list.
    CrossSectionBaseline* baseline = &data->baselines.last();
    InsertRow2ControlTable(baseline);
    const QString id = baseline->id;
    // The insertion ran with the table signals off, so the new row is made current and drawn by
    // explicit calls.
    SetCurrentRowOnControlTable(id);
    BaselinePickedSlot(id);
    RebuildItem();
}

void XSectionViewerDialog::deleteClicked()
{
    ZStationData* data = Data();
    if (!data)
        return;
    const int row = m_table->currentRow();
    const QString id = RowId(row);
    for (int i = 0; i < data->baselines.size(); ++i) {
        if (data->baselines.at(i).id != id)
            continue;
        // The item holds a pointer to the baseline, so it is cleared before the element is removed
        // from the list.
        if (m_item->CurrentBaseline() == &data->baselines[i])
            m_item->SetCurrentBaseline(nullptr);
        data->baselines.removeAt(i);
        break;
    }
    if (row >= 0) {
        // Removing a row can move the current cell; with the signals off this does not start a
        // delayed redraw next to the direct one below.
        DisconnectTable(true, true);
        m_table->removeRow(row);
        // The pickers below the removed row edit the rows they now sit in.
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (auto* picker = qobject_cast<XColorPicker*>(m_table->cellWidget(r, LineColorColumn)))
                picker->row = r;
        ConnectTable(true, true);
    }
    if (data->baselines.isEmpty()) {
        // With nothing left, an empty ID is handed to the plot directly, because
        // BaselinePickedSlot returns early when it finds no baseline. Otherwise the first
        // remaining baseline becomes current.
        m_plot->SetCurrentBaseline(QString());
    } else {
        const QString first = data->baselines.first().id;
        SetCurrentRowOnControlTable(first);
        BaselinePickedSlot(first);
    }
    RebuildItem();
}

void XSectionViewerDialog::zoomToClicked()
{
    ZStationData* data = Data();
    CrossSectionBaseline* baseline = data ? data->FindBaseline(RowId(m_table->currentRow())) : nullptr;
    if (!baseline || baseline->vertices.isEmpty())
        return;
    XMapState* map = XMapState::Get();
    map->UpdateViewScale();
    // The limits start inverted, so the first vertex replaces all four. The check above makes sure
    // that there is one.
    double xmin = std::numeric_limits<double>::max(), xmax = -xmin, ymin = xmin, ymax = -xmin;
    for (const ZVertex2D& v : qAsConst(baseline->vertices)) {
        xmin = std::min(xmin, v.x);
        xmax = std::max(xmax, v.x);
        ymin = std::min(ymin, v.y);
        ymax = std::max(ymax, v.y);
    }
    // A view scale of zero is replaced by 1 to avoid a division by zero.
    const double sx = map->viewScaleX != 0 ? map->viewScaleX : 1.0;
    const double sy = map->viewScaleY != 0 ? map->viewScaleY : 1.0;
    // The larger scaled extent decides, plus a tenth as margin. For a baseline 300 wide and 100
    // high with view scales 2 and 1, the values are 150 and 100, so the scale is 165.
    const double scale = 1.1 * std::max((ymax - ymin) / sy, (xmax - xmin) / sx);
    if (map->canvas) {
        map->canvas->FlyTo((xmin + xmax) / 2, (ymin + ymax) / 2, scale, map->ZoomStepCount(), 1000.0);
        if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
            style->Update();
    }
}

void XSectionViewerDialog::optionsClicked()
{
    ZStationData* data = Data();
    if (!data)
        return;
    CrossSectionOption& option = data->crossSectionOptions;
    XSectionOptionDialog dialog(this);
    dialog.SetData(option);
    if (dialog.exec() != QDialog::Accepted)
        return;
    XMapState* map = XMapState::Get();
    const bool cursor = map->SetWaitCursor();
    // The old settings are kept because GetData overwrites the option in place. Comparing them
    // afterwards limits the reloading of logs and screens to settings that changed.
    const int logType = option.geophysicalLogTypeId;
    const bool logs = option.geophysicalLogShown;
    const bool screens = option.wellScreenShown;
    const bool online = option.onlineGroundSurface;
    dialog.GetData(option);
    for (CrossSectionBaseline& baseline : data->baselines) {
        if (option.geophysicalLogTypeId != logType || option.geophysicalLogShown != logs)
            baseline.LoadGeophysicalLogs();
        if (option.wellScreenShown != screens)
            baseline.LoadPerforations();
        // Marks the profiles of all baselines but fetches none here; the current one is fetched by
        // the call below if it is shown, the others when they are picked.
        if (option.onlineGroundSurface != online)
            baseline.profileStale = true;
    }
    BaselinePickedSlot(RowId(m_table->currentRow()));
    map->RestoreCursor(cursor);
}

bool XSectionViewerDialog::SavePlot(const QString& fileName, const QString& filter)
{
    bool saved = false;
    QString why;
    // These strings must match the filters offered in Save_Clicked letter for letter, which is why
    // neither list is translated. A filter that differs writes SVG.
    if (filter == QLatin1String("PNG Files (*.png)") || filter == QLatin1String("JPEG Files (*.jpg)")
        || filter == QLatin1String("TIFF Files (*.tif)"))
        saved = m_plot->SaveImage(fileName, filter, &why);
    else
        saved = m_plot->RenderSvg(fileName, &why);
    if (!saved)
        XMessageSink::Show(XMessageSink::Warning, why.isEmpty() ? tr("Failed to save the image.") : why,
                           XTreeState::Current().AppTitle());
    return saved;
}

void XSectionViewerDialog::Save_Clicked()
{
    QString filter;
    const QString fileName = QFileDialog::getSaveFileName(
        XTreeState::Current().MainWindow(), tr("Save Image"), QString(),
        QStringLiteral("SVG Files (*.svg);;PNG Files (*.png);;JPEG Files (*.jpg);;TIFF Files (*.tif)"), &filter);
    // An empty name means that the user cancelled the file dialog.
    if (fileName.isEmpty())
        return;
    SavePlot(fileName, filter);
}

void XSectionViewerDialog::Print_Clicked()
{
    QString refused;
    const QImage image = m_plot->RenderImage(&refused);
    // The reason text is the failure signal: when it is filled, the image is not used and the user
    // sees the reason instead.
    if (!refused.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning, refused, XTreeState::Current().AppTitle());
        return;
    }
    PrintPreviewDialog preview(this, image, QStringLiteral("XSectionViewerDialog"),
                               Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    preview.exec();
}

// --- Closing, activation and geometry ----------------------------------------------

void XSectionViewerDialog::Closing()
{
    // Shared by reject() and closeEvent(), so both ways of closing save the layout and stop a
    // pending redraw.
    SaveGeometry();
    m_timer.stop();
    // A running profile wait ends with the window.
    m_waiting = false;
    EndWait();
}

void XSectionViewerDialog::reject()
{
    Closing();
    XDialog::reject();
    emit dialogClosed();
}

// Does not pass the event to the base class: QDialog's own handler would call reject(), which
// would run Closing and emit dialogClosed a second time.
void XSectionViewerDialog::closeEvent(QCloseEvent* event)
{
    Closing();
    event->accept();
    emit dialogClosed();
}

bool XSectionViewerDialog::event(QEvent* event)
{
    // Activating a viewer makes its item the current one, so with several viewers open the current
    // item follows the window in use.
    if (event->type() == QEvent::WindowActivate && isActiveWindow() && m_item)
        m_item->MakeCurrent();
    return XDialog::event(event);
}

void XSectionViewerDialog::RestoreGeometry()
{
    if (!RestoreWidgetGeometry(this, QLatin1String(kSettingsGroup))) {
        // Without saved geometry the window is centred: on an available area of 1920 by 1040
        // starting at 0,0 the centres are (959, 519) and (399, 299), so it moves to (560, 220).
        resize(800, 600);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    const QString path = SettingsPath();
    const QVariant top = XSettings::Value(path + QStringLiteral("spv0"));
    const QVariant bottom = XSettings::Value(path + QStringLiteral("spv1"));
    // Each pane falls back to its own default, so one missing value does not discard the other.
    m_splitter->setSizes({top.isValid() ? top.toInt() : 600, bottom.isValid() ? bottom.toInt() : 150});
}

void XSectionViewerDialog::SaveGeometry()
{
    SaveWidgetGeometry(this, QLatin1String(kSettingsGroup));
    const QList<int> sizes = m_splitter->sizes();
    const QString path = SettingsPath();
    // value() returns 0 for a missing index, so a short size list cannot read out of range.
    XSettings::SetValue(path + QStringLiteral("spv0"), sizes.value(0));
    XSettings::SetValue(path + QStringLiteral("spv1"), sizes.value(1));
    // Saving the layout counts as a change to the document, so merely closing the viewer marks it
    // as modified.
    XTreeState::Current().SetDocumentModified();
}
