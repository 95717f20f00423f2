/*
 * Runs the Piper dialog that lists many sites, one control-table row per site, with the settings
 * kept in the site records and not in the table. A row change starts a short timer, whose timeout
 * shows the site's samples and announces the pick; a pick from elsewhere comes in through
 * SitePicked and selects the row without starting that timer. m_built holds back edits until the
 * dialog is complete, and m_ready holds back row changes. Code that fills or reorders the table
 * disconnects its signals first and connects them again afterwards.
 */
#include "layers/piper/xpipersitesdialog.h"

#include "map/ensurewidgetonscreen.h"
#include "charts/piperoptions.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitedownloads.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "layers/piper/pipersiterecords.h"
#include "layers/piper/pipertimeperiod.h"
#include "layers/piper/xpipersitesplot.h"
#include "service/dbpiperdiagramdata.h"
#include "service/xserviceaction.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <vtkCamera.h>

#include <functional>

namespace {
QString Simplified(const QString& text)
{
    return text.simplified();
}
} // namespace

XPiperSitesDialog::XPiperSitesDialog(QWidget* parent, Qt::WindowFlags flags, const Kind& kind,
                                     std::unique_ptr<PiperSiteRecords> records)
    : XPiperDialogFrame(parent, flags, kind.frame, std::move(records)), m_kind(kind),
      m_symbolNames(SymbolNames())
{
    // Single shot and restarted by each row change, so moving quickly through ten rows loads and
    // announces only the row where the selection rests for 300 ms.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("updateTimer"));
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(300);
    connect(m_updateTimer, &QTimer::timeout, this, &XPiperSitesDialog::UpdateDataTable);
}

XPiperSitesDialog::~XPiperSitesDialog() = default;

int XPiperSitesDialog::CachedSiteCount() const
{
    return m_records->CachedSiteCount();
}

QStringList XPiperSitesDialog::SymbolNames()
{
    return SymbolNamesOf(true);
}

// --- Building ---------------------------------------------------------------------

void XPiperSitesDialog::Initialize(const QString& pickedId)
{
    // An existing control table means the dialog is already built; a second pass would connect the
    // buttons twice.
    if (pickedId.isEmpty() || m_controlTable)
        return;
    m_currentRowSiteId = pickedId;
    // Stays false until the end, so cell changes made while building are not taken for the user's
    // edits.
    m_built = false;
    QWidget* diagramPage = BuildFrame();
    const PiperOptions* options = m_records->MultiSiteOptions();
    FillColorRampComboBox(options ? options->colorRamp : 1);
    BuildControlTable();
    PopulateControlTable();

    // The plot does not exist yet, so the samples and the selected row are in place before its
    // first paint.
    if (!m_currentRowSiteId.isEmpty()) {
        SetCurrentSite(m_currentRowSiteId, false);
        SelectSiteRow(m_currentRowSiteId);
    }
    m_plot = MakePlot(diagramPage);
    diagramPage->layout()->addWidget(m_plot);
    m_plot->repaint();

    RestoreGeometry();
    EnsureWidgetOnScreen(this);
    // The slot is named by a string, so renaming PiperMouseReleased or changing its parameter
    // breaks the connection at run time, not at compile time.
    ConnectFrame(m_plot, SLOT(PiperMouseReleased(QString)));
    connect(pbGoto, &QPushButton::clicked, this, &XPiperSitesDialog::Goto_Clicked);
    connect(pbPanto, &QPushButton::clicked, this, &XPiperSitesDialog::Panto_Clicked);
    UpdateButtons();
    m_built = true;
    m_ready = true;
}

QImage XPiperSitesDialog::PlotImage()
{
    return m_plot ? m_plot->GetImage() : QImage();
}

void XPiperSitesDialog::BuildControlTable()
{
    // The order here fixes the column numbers: the ID is column 4, and with an alias column the
    // alias is 5, the name 6 and the comments 7; without it the name is 5 and the comments 6.
    // Headers and widths must grow together.
    QStringList headers{QStringLiteral("On/Off"), QStringLiteral("Highlight"), QStringLiteral("Symbol Color"),
                        QStringLiteral("Symbol"), m_kind.frame.siteWord + QStringLiteral(" ID")};
    QList<int> widths{24, 24, 85, 85, 80};
    if (m_kind.aliasColumn) {
        headers << m_records->AliasHeader();
        widths << 80;
    }
    headers << m_kind.frame.siteWord + QStringLiteral(" Name") << QStringLiteral("Comments");
    widths << 85 << m_kind.commentsWidth;
    SetUpControlTable(headers, widths, m_kind.delegateNames.isEmpty() ? m_symbolNames : m_kind.delegateNames);
    for (auto it = m_kind.headerToolTips.constBegin(); it != m_kind.headerToolTips.constEnd(); ++it)
        if (QTableWidgetItem* header = m_controlTable->horizontalHeaderItem(it.key()))
            header->setToolTip(it.value());
    for (bool& d : m_sortDescending)
        d = false;
    // Row changes during the filling that follows must not start the update timer; Initialize sets
    // the flag once everything stands.
    m_ready = false;
    ConnectTable(true, true);
    connect(m_controlTable, &QTableWidget::cellClicked, this, &XPiperSitesDialog::ControlTableClicked);
    connect(m_controlTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &XPiperSitesDialog::ControlTableHeaderClicked);
}

// UniqueConnection makes a repeated call harmless, but the calls are not counted: a disconnect and
// connect pair nested inside another leaves the slots connected before the outer one is done.
void XPiperSitesDialog::ConnectTable(bool cellChanged, bool currentChanged)
{
    if (cellChanged)
        connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSitesDialog::ControlTableValueChanged,
                Qt::UniqueConnection);
    if (currentChanged)
        connect(m_controlTable, &QTableWidget::currentCellChanged, this,
                &XPiperSitesDialog::ControlTableCurrentChanged, Qt::UniqueConnection);
}

void XPiperSitesDialog::DisconnectTable(bool cellChanged, bool currentChanged)
{
    if (cellChanged)
        disconnect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSitesDialog::ControlTableValueChanged);
    if (currentChanged)
        disconnect(m_controlTable, &QTableWidget::currentCellChanged, this,
                   &XPiperSitesDialog::ControlTableCurrentChanged);
}

void XPiperSitesDialog::LoadSites(const QStringList& ids)
{
    // One action against the service, however many sites are listed.
    const XServiceAction action(nullptr);
    for (const QString& id : ids) {
        // Asking for the samples is what fetches them; a null result, an id without samples to
        // give, is passed over.
        if (const DBPiperDiagramData* data = m_records->Samples(id))
            XSiteDownloads::NoteMissed(data, id);
    }
    action.TellUser(windowTitle());
}

void XPiperSitesDialog::PopulateControlTable()
{
    QStringList listed;
    for (const QString& id : m_records->SiteIds())
        if (m_records->IsListed(id))
            listed << id;
    // The plot draws what is fetched here, never fetching while it paints.
    LoadSites(listed);
    // Setting cells emits cellChanged, which would otherwise come back as edits and mark the
    // document modified.
    DisconnectTable(true, true);
    // The count is only a first size: the loop grows the table if more sites are listed, and the
    // final setRowCount cuts off rows left over.
    m_controlTable->setRowCount(m_records->ListedCount());
    int row = 0;
    for (const QString& id : qAsConst(listed)) {
        if (row >= m_controlTable->rowCount())
            m_controlTable->setRowCount(row + 1);
        FillControlTableRow(row, id);
        ++row;
    }
    m_controlTable->setRowCount(row);
    m_controlTable->repaint();
    ConnectTable(true, true);
}

// The settings are reached through pointers into the site's record, so they are checked before any
// is dereferenced. Returns false, with no cell set, for invalid settings or a row outside the
// table.
bool XPiperSitesDialog::FillControlTableRow(int row, const QString& id)
{
    PiperSiteSettings s = m_records->SettingsOf(id);
    if (!s.IsValid() || row < 0 || row >= m_controlTable->rowCount())
        return false;
    m_controlTable->setItem(row, OnColumn, CheckCell(s.On()));
    m_controlTable->setItem(row, HighlightColumn, CheckCell(s.Highlight()));
    m_controlTable->setItem(row, IdColumn, ReadOnlyCell(id));
    if (m_kind.aliasColumn)
        m_controlTable->setItem(row, IdColumn + 1, ReadOnlyCell(m_records->SiteAlias(id)));
    // NameColumn() and CommentsColumn() allow for the optional alias column, so these cells need
    // no case of their own.
    m_controlTable->setItem(row, NameColumn(), ReadOnlyCell(m_records->SiteName(id)));
    PickerCell(row, ColorColumn, *s.color);
    m_controlTable->setItem(row, SymbolColumn, SymbolCell(*s.symbol));
    m_controlTable->setItem(row, CommentsColumn(), new QTableWidgetItem(*s.comments));
    m_controlTable->setRowHeight(row, 26);
    return true;
}

bool XPiperSitesDialog::AddControlTableRow(const QString& id)
{
    if (HasSiteRow(id))
        return false;
    DisconnectTable(true, true);
    const int row = m_controlTable->rowCount();
    m_controlTable->insertRow(row);
    const bool filled = FillControlTableRow(row, id);
    ConnectTable(true, true);
    return filled;
}

// --- Rows -------------------------------------------------------------------------

QString XPiperSitesDialog::RowId(int row) const
{
    // Rows are tied to sites by the text of the ID cell alone, so sorting needs no separate index.
    // A row without that cell, or row -1, gives an empty id.
    const QTableWidgetItem* item = m_controlTable ? m_controlTable->item(row, IdColumn) : nullptr;
    return item ? item->text() : QString();
}

// A linear search through the ID cells, giving the first match or -1.
int XPiperSitesDialog::RowOf(const QString& id) const
{
    if (!m_controlTable)
        return -1;
    for (int r = 0; r < m_controlTable->rowCount(); ++r)
        if (RowId(r) == id)
            return r;
    return -1;
}

bool XPiperSitesDialog::HasSiteRow(const QString& id) const
{
    return RowOf(id) >= 0;
}

QStringList XPiperSitesDialog::RowIds() const
{
    QStringList ids;
    if (m_controlTable)
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            ids << RowId(r);
    return ids;
}

void XPiperSitesDialog::UpdateButtons()
{
    const bool rows = m_controlTable && m_controlTable->rowCount() > 0;
    pbExport->setEnabled(rows);
    pbSave->setEnabled(rows);
}

// Each picker stores its own row number, which goes stale when rows move: after row 2 is removed,
// the picker that was in row 3 sits in row 2 and must be told so.
void XPiperSitesDialog::RenumberPickers()
{
    for (int r = 0; r < m_controlTable->rowCount(); ++r)
        if (auto* picker = qobject_cast<XColorPicker*>(m_controlTable->cellWidget(r, ColorColumn)))
            picker->row = r;
}

bool XPiperSitesDialog::AddSite(const QString& id)
{
    if (!m_controlTable)
        return false;
    SetModified();
    // A site needs a record and may have only one row, so adding it a second time changes nothing
    // in the table.
    if (!m_records->HasRecord(id) || HasSiteRow(id))
        return false;
    const bool added = AddControlTableRow(id);
    // Fetches the new site's samples now, because the plot does not fetch while it paints.
    if (added)
        m_records->Samples(id);
    UpdateButtons();
    if (added && m_kind.addSetsReady)
        m_ready = true;
    return added;
}

// Takes the row away if there is one. With dropData the samples go too, even when the site had no
// row; without it they stay cached for a later return.
void XPiperSitesDialog::RemoveRow(const QString& id, bool dropData)
{
    const int row = RowOf(id);
    if (row >= 0) {
        DisconnectTable(true, true);
        m_controlTable->removeRow(row);
        RenumberPickers();
        ConnectTable(true, true);
    }
    if (dropData) {
        // The plot forgets the site before the records drop the samples it was drawn from.
        if (m_plot)
            m_plot->ForgetSite(id);
        m_records->DropSamples(id);
    }
}

bool XPiperSitesDialog::RemoveSite(QString id, bool dropData)
{
    if (!m_controlTable)
        return false;
    SetModified();
    RemoveRow(id, dropData);
    UpdateButtons();
    return true;
}

bool XPiperSitesDialog::RemoveSites(QStringList ids, bool dropData)
{
    if (!m_controlTable)
        return false;
    SetModified();
    for (const QString& id : ids)
        RemoveRow(id, dropData);
    UpdateButtons();
    return true;
}

// Returns true only if the selection moved: an unknown id and a row that is already current both
// give false. Moving it emits currentCellChanged, so callers that want no timer clear m_ready
// first.
bool XPiperSitesDialog::SelectSiteRow(const QString& id)
{
    if (!m_controlTable)
        return false;
    for (int r = 0; r < m_controlTable->rowCount(); ++r) {
        if (RowId(r) != id)
            continue;
        if (r == m_controlTable->currentRow())
            return false;
        m_controlTable->setCurrentCell(r, 0);
        m_controlTable->selectRow(r);
        return true;
    }
    return false;
}

// Joins ID, alias and name with two spaces, as in "Well ID = [W1]  Alias = [A]  Well Name =
// [North]" where the alias header is "Alias". An empty alias or name loses its brackets, but the
// spaces remain.
QString XPiperSitesDialog::SiteLabelText(const QString& id) const
{
    QString name = Simplified(m_records->SiteName(id));
    if (!name.isEmpty())
        name = m_kind.frame.siteWord + QStringLiteral(" Name = [") + name + QStringLiteral("]");
    QString alias = Simplified(m_records->SiteAlias(id));
    if (!alias.isEmpty())
        alias = m_records->AliasHeader() + QStringLiteral(" = [") + alias + QStringLiteral("]");
    return m_kind.frame.siteWord + QStringLiteral(" ID = [") + id + QStringLiteral("]") + QStringLiteral("  ") + alias +
           QStringLiteral("  ") + name;
}

void XPiperSitesDialog::SetCurrentSite(const QString& id, bool force)
{
    // Without force, an empty id or the site already shown is skipped. With force the same site is
    // loaded again, and an empty id clears the data table.
    if (!force && (!m_dataModel || id.isEmpty() || id == m_shownSiteId))
        return;
    if (!m_dataModel)
        return;
    m_shownSiteId = id;
    if (m_siteLabel)
        m_siteLabel->setText(SiteLabelText(id));
    WaitCursor wait;
    if (id.isEmpty()) {
        m_dataModel->Populate(nullptr);
        return;
    }
    // An id that names no site has no samples: the table keeps what it shows.
    if (const DBPiperDiagramData* data = m_records->Samples(id))
        m_dataModel->Populate(data);
}

void XPiperSitesDialog::UpdateAliasColumn()
{
    if (!m_controlTable || !m_kind.aliasColumn)
        return;
    const int column = IdColumn + 1;
    if (QTableWidgetItem* header = m_controlTable->horizontalHeaderItem(column))
        header->setText(m_records->AliasHeader());
    WidenToHeader(column);
    // Only cellChanged is cut off, since replacing the alias cells does not move the current row.
    DisconnectTable(true, false);
    for (int r = 0; r < m_controlTable->rowCount(); ++r) {
        auto* alias = new QTableWidgetItem(m_records->SiteAlias(RowId(r)));
        alias->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_controlTable->setItem(r, column, alias);
    }
    ConnectTable(true, false);
}

void XPiperSitesDialog::SynchronizeSites()
{
    if (!m_built)
        return;
    // While this is false a nested call returns at once and cell changes are ignored.
    m_built = false;
    const QStringList ids = m_records->SiteIds();
    for (const QString& id : ids)
        if (m_records->IsListed(id) && !HasSiteRow(id))
            AddSite(id);
    for (const QString& id : ids)
        if (!m_records->IsListed(id) && HasSiteRow(id))
            RemoveSite(id, false);
    m_built = true;
    RepaintDiagram();
}

// --- Picks ------------------------------------------------------------------------

void XPiperSitesDialog::SitePicked(const QString& id, int callerId)
{
    if (!PickGoesOn(id, callerId, m_kind.callerId, m_currentRowSiteId))
        return;
    WaitCursor wait;
    // Remembers the flag instead of setting it to true afterwards, so a pick that arrives before
    // the dialog is ready does not make it ready.
    const bool ready = m_ready;
    m_ready = false;
    m_currentRowSiteId = id;
    SetCurrentSite(id, false);
    SelectSiteRow(id);
    RepaintDiagram();
    m_ready = ready;
}

void XPiperSitesDialog::PiperMouseReleased(QString id)
{
    // Sends -1 where UpdateDataTable sends the dialog's own caller id, so a pick made in the
    // diagram is not marked as coming from the table.
    emit FeaturePickedSignal(id, -1);
}

void XPiperSitesDialog::ControlTableCurrentChanged(int row, int, int previousRow, int)
{
    // A move between columns of the same row keeps the site and needs no update.
    if (m_ready && row != previousRow)
        m_updateTimer->start();
}

void XPiperSitesDialog::ControlTableClicked(int row, int)
{
    if (m_ready && m_controlTable && row != m_controlTable->currentRow())
        m_updateTimer->start();
}

void XPiperSitesDialog::UpdateDataTable()
{
    if (!m_ready || !m_controlTable)
        return;
    // With no current row the id is empty, and the call ends without announcing anything.
    const QString id = RowId(m_controlTable->currentRow());
    if (id.isEmpty() || id == m_currentRowSiteId)
        return;
    // Stored before the signal goes out, so that SitePicked already finds this id as the current
    // one if the pick is announced back.
    m_currentRowSiteId = id;
    SetCurrentSite(id, false);
    emit FeaturePickedSignal(id, m_kind.callerId);
}

// --- Edits ------------------------------------------------------------------------

void XPiperSitesDialog::SetRowColor(int row, const QColor& color)
{
    if (auto* picker = qobject_cast<XColorPicker*>(m_controlTable->cellWidget(row, ColorColumn)))
        picker->setCurrentColor(color);
    // Writes through the settings' pointer into the record, so the colour outlives the table; the
    // picker is only its display.
    PiperSiteSettings s = m_records->SettingsOf(RowId(row));
    if (s.IsValid())
        *s.color = color;
}

void XPiperSitesDialog::ColorRampComboBoxClicked(int i)
{
    if (!m_controlTable)
        return;
    // Only the edit signal is held off while the colours are set; the current row does not change.
    DisconnectTable(true, false);
    ApplyRamp(i, IdColumn, [this](int row, const QColor& color) { SetRowColor(row, color); });
    RepaintDiagram();
    ConnectTable(true, false);
}

void XPiperSitesDialog::ControlTableHeaderClicked(int section)
{
    if (!m_controlTable)
        return;
    if (section == ColorColumn) {
        const QColor color = QColorDialog::getColor(Qt::white, nullptr, QString());
        // A cancelled dialog gives an invalid colour, and then neither the rows nor the modified
        // mark change.
        if (color.isValid()) {
            DisconnectTable(true, false);
            for (int r = 0; r < m_controlTable->rowCount(); ++r)
                SetRowColor(r, color);
            ConnectTable(true, false);
            SetModified();
            RepaintDiagram();
        }
        return;
    }
    if (section == SymbolColumn) {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(nullptr, m_kind.symbolChooserTitle,
                                                     QStringLiteral("Symbol:"), m_symbolNames, 0, false, &ok);
        if (ok && !chosen.isEmpty()) {
            // The list is not editable, so the chosen text is one of m_symbolNames and its index
            // is the symbol number.
            const int index = m_symbolNames.indexOf(chosen);
            DisconnectTable(true, false);
            for (int r = 0; r < m_controlTable->rowCount(); ++r) {
                PiperSiteSettings s = m_records->SettingsOf(RowId(r));
                if (s.IsValid())
                    *s.symbol = index;
                // The cell holds the number as text, such as "3", not the symbol's name.
                if (QTableWidgetItem* item = m_controlTable->item(r, SymbolColumn))
                    item->setData(Qt::EditRole, QString::number(index));
            }
            ConnectTable(true, false);
            SetModified();
        }
        RepaintDiagram();
        return;
    }
    // Guards the index into m_sortDescending, which has one flag per column.
    if (section < 0 || section >= ColumnCount())
        return;
    // Row numbers mean nothing after the sort, so the current site is remembered by id and looked
    // up again below.
    m_currentRowSiteId = RowId(m_controlTable->currentRow());
    // Toggled before use, and BuildControlTable starts the flags at false, so the first click on a
    // header sorts descending and the second ascending.
    m_sortDescending[section] = !m_sortDescending[section];
    DisconnectTable(true, true);
    m_controlTable->sortItems(section, m_sortDescending[section] ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_controlTable->clearSelection();
    // The pickers need their new row numbers before the next colour edit is matched to a site.
    RenumberPickers();
    const int row = RowOf(m_currentRowSiteId);
    if (row >= 0) {
        m_controlTable->setCurrentCell(row, 0);
        m_controlTable->setFocus();
        m_controlTable->selectRow(row);
    }
    ConnectTable(true, true);
}

void XPiperSitesDialog::ControlTableValueChanged(int row, int column)
{
    if (!m_built || !m_controlTable)
        return;
    SetModified();
    // Storing a value can write to cells again, which would call this slot from within itself.
    DisconnectTable(true, false);
    // Looks the record up by the row's id at each use, so the edit reaches the right site whatever
    // the sort order.
    auto settings = [&](int r) { return m_records->SettingsOf(RowId(r)); };
    RowStore store;
    store.flag = [&](int r, bool on, int value) {
        PiperSiteSettings s = settings(r);
        if (s.IsValid()) {
            // True stands for the On cell and false for the Highlight cell; one function serves
            // both check columns.
            if (on)
                s.SetOn(value);
            else
                s.SetHighlight(value);
        }
    };
    store.color = [&](int r, const QColor& color) { SetRowColor(r, color); };
    store.symbol = [&](int r, int value) {
        PiperSiteSettings s = settings(r);
        if (s.IsValid())
            *s.symbol = value;
    };
    store.comments = [&](int r, const QString& text) {
        PiperSiteSettings s = settings(r);
        if (s.IsValid())
            *s.comments = text;
    };
    if (ApplyCellEdit(row, column, IdColumn, CommentsColumn(), store))
        RepaintDiagram();
    ConnectTable(true, false);
}

// --- Buttons ----------------------------------------------------------------------

void XPiperSitesDialog::FlyToCurrentRow(bool zoom)
{
    if (!m_controlTable || m_controlTable->rowCount() == 0 || m_controlTable->currentRow() < 0) {
        XMessageSink::Show(XMessageSink::Warning,
                           m_kind.selectFirstText.isEmpty() ? QStringLiteral("Select a ") +
                                                                  m_kind.frame.siteWord.toLower() +
                                                                  QStringLiteral(" first!")
                                                            : m_kind.selectFirstText,
                           XTreeState::Current().AppTitle());
        return;
    }
    // A site without a known location leaves the map where it is.
    double x = 0, y = 0;
    if (!m_records->SiteLocation(RowId(m_controlTable->currentRow()), &x, &y))
        return;
    XMapState* map = XMapState::Get();
    if (!map || !map->canvas)
        return;
    // Zooming takes the map's scale for points; panning keeps the camera's present scale, or 0
    // when there is no camera.
    const double scale = zoom ? map->PointZoomScale() : (map->camera ? map->camera->GetParallelScale() : 0);
    map->canvas->FlyTo(x, y, scale, 50, 1000);
    map->canvas->RefreshAllLayers();
}

void XPiperSitesDialog::Goto_Clicked()
{
    FlyToCurrentRow(true);
}

void XPiperSitesDialog::Panto_Clicked()
{
    FlyToCurrentRow(false);
}

void XPiperSitesDialog::Options_Clicked()
{
    // Both choices are members of m_kind, so the reference stays valid for the whole call.
    const QString& word = m_kind.optionsWord.isEmpty() ? m_kind.frame.siteWord : m_kind.optionsWord;
    if (EditOptions(m_records->MultiSiteOptions(), QStringLiteral("Show ") + word + QStringLiteral(" ID"),
                    QStringLiteral("Show ") + word + QStringLiteral(" Name")))
        RepaintDiagram();
}

void XPiperSitesDialog::Export_Clicked()
{
    if (!m_controlTable || m_controlTable->rowCount() == 0)
        return;
    const PiperWorkbookVariant variant = ExportVariant();
    const PiperTimePeriod period = PiperTimePeriod::Current();
    std::vector<PiperWorkbookSite> sites;
    // Takes every row in the table's present order, switched on or not, so sorting the table also
    // sorts the workbook.
    const QStringList ids = RowIds();
    for (int row = 0; row < ids.size(); ++row) {
        const QString& id = ids.at(row);
        PiperWorkbookSite site;
        site.id = id;
        site.name = m_records->SiteName(id);
        site.aliasName = m_records->AliasHeader();
        site.alias = m_records->SiteAlias(id).simplified();
        const DBPiperDiagramData* data = m_records->Samples(id);
        // Judged by samples of any date, while the list below holds only those in the current
        // period: a site whose five samples all lie outside it has records but an empty list.
        site.hasRecords = data && !data->Samples.empty();
        if (data) {
            for (const SampleResultForPiperDiagram& s : data->Samples) {
                if (!period.Contains(s.SampleDateTime))
                    continue;
                site.samples.push_back({double(s.SampleID), s.SampleDateTime, s.CACO3, s.CO3, s.HCO3, s.SO4, s.Cl,
                                        s.Ca, s.Mg, s.Na, s.K, s.Comments});
            }
        }
        // Called after the samples are in place, because it completes the site from what has been
        // gathered.
        CompleteWorkbookSite(site, row);
        sites.push_back(std::move(site));
    }
    ExportWorkbook(variant, sites);
}

// --- What the collection's steps ask ----------------------------------------------

void XPiperSitesDialog::RepaintDiagram()
{
    if (m_plot)
        m_plot->repaint();
}

void XPiperSitesDialog::RepaintLabel()
{
    if (m_siteLabel)
        m_siteLabel->repaint();
    RepaintDiagram();
}

void XPiperSitesDialog::ShowDiagram()
{
    if (m_controlTable)
        m_controlTable->show();
    RepaintDiagram();
}

void XPiperSitesDialog::HideDiagram()
{
    // Hides the control table alone; ShowDiagram brings it back and repaints the plot.
    if (m_controlTable)
        m_controlTable->hide();
}

void XPiperSitesDialog::ClearCurrentWell()
{
    if (!m_dataModel)
        return;
    // Both ids are forgotten, so picking the same site again is not taken for the one already
    // shown and loads its samples.
    m_shownSiteId.clear();
    m_currentRowSiteId.clear();
    if (m_siteLabel)
        m_siteLabel->clear();
    m_dataModel->Populate(nullptr);
}

