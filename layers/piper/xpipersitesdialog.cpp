#include "layers/piper/xpipersitesdialog.h"

#include "charts/colorramps.h"
#include "charts/comboboxdelegate.h"
#include "charts/ensurewidgetonscreen.h"
#include "charts/piperoptions.h"
#include "charts/qint32item.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/swpiperdiagramoptions.h"
#include "charts/xcolorpicker.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/groundwater/gwpiperproxymodel.h"
#include "layers/piper/xpipersitesplot.h"
#include "map/printpreviewdialog.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "charts/qtcolorpicker.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <vtkCamera.h>

#include <memory>

namespace {

// Shows the wait cursor unless it is already shown; restores what it set.
class WaitCursor
{
public:
    WaitCursor()
    {
        const QCursor* current = QApplication::overrideCursor();
        m_set = !current || current->shape() != Qt::WaitCursor;
        if (m_set)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};

QString Simplified(const QString& text)
{
    return text.simplified();
}

} // namespace

XPiperSitesDialog::XPiperSitesDialog(QWidget* parent, Qt::WindowFlags flags, const Kind& kind)
    : XPiperViewerDialog(parent, flags), m_kind(kind), m_symbolNames(SymbolNames())
{
    setSizeGripEnabled(true);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("updateTimer"));
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(300);
    connect(m_updateTimer, &QTimer::timeout, this, &XPiperSitesDialog::UpdateDataTable);
    cbIncludeDubious->hide();
}

XPiperSitesDialog::~XPiperSitesDialog()
{
    if (m_built && !m_closing)
        SaveSettings();
}

QStringList XPiperSitesDialog::SymbolNames()
{
    return {QStringLiteral("+"),           QStringLiteral("x"),      QStringLiteral("Filled Circle"),
            QStringLiteral("Circle"),      QStringLiteral("Filled Square"), QStringLiteral("Square"),
            QStringLiteral("Fiiled Triangle"), QStringLiteral("Triangle")};
}

void XPiperSitesDialog::SetModified()
{
    XTreeState::Current().SetDocumentModified();
}

const DBPiperDiagramData* XPiperSitesDialog::KeptSamplesOf(const QWidget* widget, const QString& id)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* dialog = qobject_cast<const XPiperSitesDialog*>(w))
            return dialog->KeptPiperData(id);
    return nullptr;
}

// --- Building ---------------------------------------------------------------------

void XPiperSitesDialog::Initialize(const QString& pickedId)
{
    if (pickedId.isEmpty() || m_controlTable)
        return;
    m_currentRowSiteId = pickedId;
    m_built = false;

    auto* grid = qobject_cast<QGridLayout*>(layout());
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setOpaqueResize(true);
    if (grid)
        grid->addWidget(m_splitter, 1, 0);

    m_leftTabs = new XTabWidget(m_splitter);
    auto* settingsPage = new QWidget;
    auto* settingsLayout = new QGridLayout(settingsPage);
    settingsLayout->setContentsMargins(2, 2, 2, 2);
    m_leftTabs->tabWidget->addTab(settingsPage, QStringLiteral("Settings"));

    FillColorRampComboBox();
    cbSymbolColor->setToolTip(m_kind.rampToolTip);

    m_controlTable = new XTableWidget(settingsPage);
    settingsLayout->addWidget(m_controlTable, 0, 0);
    BuildControlTable();
    PopulateControlTable();

    m_rightTabs = new XTabWidget(m_splitter);
    auto* diagramPage = new QWidget;
    auto* diagramLayout = new QGridLayout(diagramPage);
    diagramLayout->setContentsMargins(0, 0, 0, 0);
    auto* dataPage = new QWidget;
    auto* dataLayout = new QGridLayout(dataPage);
    dataLayout->setContentsMargins(2, 2, 2, 2);
    m_rightTabs->tabWidget->addTab(diagramPage, QStringLiteral("Piper Diagram"));
    m_rightTabs->tabWidget->addTab(dataPage, QStringLiteral("Data"));
    m_splitter->setSizes({160, 700});

    m_dataModel = new GWPiperModel(this);
    m_proxyModel = new GWPiperProxyModel(this);
    m_proxyModel->setSourceModel(m_dataModel);
    m_dataView = new XTableView(dataPage);
    m_dataView->setModel(m_proxyModel);
    m_dataView->setAlternatingRowColors(true);
    m_dataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dataView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dataView->verticalHeader()->hide();
    m_dataView->verticalHeader()->setFixedWidth(24);
    m_dataView->horizontalHeader()->setStretchLastSection(true);
    m_dataView->setSortingEnabled(true);
    m_dataView->sortByColumn(1, Qt::AscendingOrder);
    m_siteLabel = new QLabel(dataPage);
    dataLayout->addWidget(m_siteLabel, 0, 0);
    dataLayout->addWidget(m_dataView, 1, 0);

    if (!m_currentRowSiteId.isEmpty()) {
        SetCurrentSite(m_currentRowSiteId, false);
        SelectSiteRow(m_currentRowSiteId);
    }
    const QList<qint32>& widths = m_dataModel->columnWidths;
    for (int c = 0; c < 12 && c < widths.size(); ++c)
        m_dataView->setColumnWidth(c, widths.at(c));

    m_plot = MakePlot(diagramPage);
    diagramLayout->addWidget(m_plot, 0, 0);
    m_plot->repaint();

    RestoreGeometry();
    EnsureWidgetOnScreen(this);

    connect(m_plot, SIGNAL(MouseReleased(QString)), this, SLOT(PiperMouseReleased(QString)));
    connect(buttonOk, &QPushButton::clicked, this, &XPiperSitesDialog::OK_Clicked);
    connect(pbOptions, &QPushButton::clicked, this, &XPiperSitesDialog::Options_Clicked);
    connect(pbExport, &QPushButton::clicked, this, &XPiperSitesDialog::Export_Clicked);
    connect(pbSave, &QPushButton::clicked, this, &XPiperSitesDialog::Save_Clicked);
    connect(pbGoto, &QPushButton::clicked, this, &XPiperSitesDialog::Goto_Clicked);
    connect(pbPanto, &QPushButton::clicked, this, &XPiperSitesDialog::Panto_Clicked);
    connect(pbPrint, &QPushButton::clicked, this, &XPiperSitesDialog::Print_Clicked);
    connect(cbSymbolColor, QOverload<int>::of(&QComboBox::activated), this,
            &XPiperSitesDialog::ColorRampComboBoxClicked);
    UpdateButtons();
    m_built = true;
    m_ready = true;
}

void XPiperSitesDialog::FillColorRampComboBox()
{
    cbSymbolColor->clear();
    const QSize icon(std::max(1, cbSymbolColor->width() - 15), 15);
    cbSymbolColor->setIconSize(icon);
    cbSymbolColor->addItem(QStringLiteral("Random"));
    for (int ramp = 0; ramp < 58; ++ramp) {
        std::unique_ptr<QPixmap> pixmap(CreateColorRampPixmap(icon.width(), icon.height(), GetColorRamp(ramp)));
        cbSymbolColor->addItem(pixmap ? QIcon(*pixmap) : QIcon(), QString());
    }
    const PiperOptions* options = MultiSiteOptions();
    const int index = options ? options->colorRamp : 1;
    if (index >= 0 && index < cbSymbolColor->count())
        cbSymbolColor->setCurrentIndex(index);
}

void XPiperSitesDialog::BuildControlTable()
{
    XTableWidget* t = m_controlTable;
    t->setColumnCount(ColumnCount());
    QStringList headers{QStringLiteral("On/Off"), QStringLiteral("Highlight"), QStringLiteral("Symbol Color"),
                        QStringLiteral("Symbol"), m_kind.siteWord + QStringLiteral(" ID")};
    QList<int> widths{24, 24, 85, 85, 80};
    if (m_kind.aliasColumn) {
        headers << AliasHeader();
        widths << 80;
    }
    headers << m_kind.siteWord + QStringLiteral(" Name") << QStringLiteral("Comments");
    widths << 85 << m_kind.commentsWidth;
    // The two check columns are narrower than a header's default minimum.
    t->horizontalHeader()->setMinimumSectionSize(20);
    for (int c = 0; c < headers.size(); ++c) {
        auto* header = new QTableWidgetItem(headers.at(c));
        if (c == OnColumn)
            header->setIcon(QIcon(QStringLiteral(":/images/onoff.png")));
        else if (c == HighlightColumn)
            header->setIcon(QIcon(QStringLiteral(":/images/show.png")));
        t->setHorizontalHeaderItem(c, header);
        t->setColumnWidth(c, widths.at(c));
    }
    auto* symbols = new ComboBoxDelegate(t);
    for (int i = 0; i < m_symbolNames.size(); ++i)
        symbols->entries << qMakePair(QVariant(m_symbolNames.at(i)), QVariant(i));
    t->setItemDelegateForColumn(SymbolColumn, symbols);
    t->setItemDelegate(new SingleRowBackgroundDelegate(t));
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setFixedWidth(20);
    t->verticalHeader()->setDefaultSectionSize(26);
    t->setStyleSheet(
        QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    for (bool& d : m_sortDescending)
        d = false;
    m_ready = false;
    ConnectTable(true, true);
    connect(t, &QTableWidget::cellClicked, this, &XPiperSitesDialog::ControlTableClicked);
    connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &XPiperSitesDialog::ControlTableHeaderClicked);
}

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

void XPiperSitesDialog::PopulateControlTable()
{
    DisconnectTable(true, true);
    m_controlTable->setRowCount(ListedCount());
    int row = 0;
    for (const QString& id : SiteIds()) {
        if (!IsListed(id))
            continue;
        if (row >= m_controlTable->rowCount())
            m_controlTable->setRowCount(row + 1);
        FillControlTableRow(row, id);
        // The plot draws what is fetched here, never fetching while it paints.
        FetchSamples(id);
        ++row;
    }
    m_controlTable->setRowCount(row);
    m_controlTable->repaint();
    ConnectTable(true, true);
}

bool XPiperSitesDialog::FillControlTableRow(int row, const QString& id)
{
    PiperSiteSettings s = SettingsOf(id);
    if (!s.IsValid() || row < 0 || row >= m_controlTable->rowCount())
        return false;
    const Qt::ItemFlags check = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    auto* on = new QInt32Item(*s.on, QString());
    on->setFlags(check);
    m_controlTable->setItem(row, OnColumn, on);
    auto* highlight = new QInt32Item(*s.highlight, QString());
    highlight->setFlags(check);
    m_controlTable->setItem(row, HighlightColumn, highlight);
    auto* idItem = new QTableWidgetItem(id);
    idItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_controlTable->setItem(row, IdColumn, idItem);
    if (m_kind.aliasColumn) {
        auto* alias = new QTableWidgetItem(SiteAlias(id));
        alias->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_controlTable->setItem(row, IdColumn + 1, alias);
    }
    auto* name = new QTableWidgetItem(SiteName(id));
    name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_controlTable->setItem(row, NameColumn(), name);
    auto* picker = new XColorPicker(m_controlTable, row, ColorColumn);
    picker->setCurrentColor(*s.color);
    m_controlTable->setCellWidget(row, ColorColumn, picker);
    auto* symbol = new QTableWidgetItem(QString::number(*s.symbol));
    symbol->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    m_controlTable->setItem(row, SymbolColumn, symbol);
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
    const QTableWidgetItem* item = m_controlTable ? m_controlTable->item(row, IdColumn) : nullptr;
    return item ? item->text() : QString();
}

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

bool XPiperSitesDialog::IdSelected(int row) const
{
    const QTableWidgetItem* item = m_controlTable->item(row, IdColumn);
    return item && item->isSelected();
}

void XPiperSitesDialog::UpdateButtons()
{
    const bool rows = m_controlTable && m_controlTable->rowCount() > 0;
    pbExport->setEnabled(rows);
    pbSave->setEnabled(rows);
}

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
    if (!HasRecord(id) || HasSiteRow(id))
        return false;
    const bool added = AddControlTableRow(id);
    if (added)
        FetchSamples(id);
    UpdateButtons();
    return added;
}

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
        if (m_plot)
            m_plot->ForgetSite(id);
        DropSamples(id);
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

QString XPiperSitesDialog::SiteLabelText(const QString& id) const
{
    QString name = Simplified(SiteName(id));
    if (!name.isEmpty())
        name = m_kind.siteWord + QStringLiteral(" Name = [") + name + QStringLiteral("]");
    QString alias = Simplified(SiteAlias(id));
    if (!alias.isEmpty())
        alias = AliasHeader() + QStringLiteral(" = [") + alias + QStringLiteral("]");
    return m_kind.siteWord + QStringLiteral(" ID = [") + id + QStringLiteral("]") + QStringLiteral("  ") + alias +
           QStringLiteral("  ") + name;
}

void XPiperSitesDialog::SetCurrentSite(const QString& id, bool force)
{
    if (!force && (!m_dataModel || id.isEmpty() || id == m_shownSiteId))
        return;
    if (!m_dataModel)
        return;
    m_shownSiteId = id;
    if (m_siteLabel)
        m_siteLabel->setText(SiteLabelText(id));
    WaitCursor wait;
    m_dataModel->Populate(id.isEmpty() ? nullptr : FetchSamples(id));
}

void XPiperSitesDialog::UpdateAliasColumn()
{
    if (!m_controlTable || !m_kind.aliasColumn)
        return;
    const int column = IdColumn + 1;
    if (QTableWidgetItem* header = m_controlTable->horizontalHeaderItem(column))
        header->setText(AliasHeader());
    DisconnectTable(true, false);
    for (int r = 0; r < m_controlTable->rowCount(); ++r) {
        auto* alias = new QTableWidgetItem(SiteAlias(RowId(r)));
        alias->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_controlTable->setItem(r, column, alias);
    }
    ConnectTable(true, false);
}

void XPiperSitesDialog::SynchronizeSites()
{
    if (!m_built)
        return;
    m_built = false;
    const QStringList ids = SiteIds();
    for (const QString& id : ids)
        if (IsListed(id) && !HasSiteRow(id))
            AddSite(id);
    for (const QString& id : ids)
        if (!IsListed(id) && HasSiteRow(id))
            RemoveSite(id, false);
    m_built = true;
    RepaintDiagram();
}

// --- Picks ------------------------------------------------------------------------

void XPiperSitesDialog::SitePicked(const QString& id, int callerId)
{
    if (callerId == m_kind.callerId || id.isEmpty())
        return;
    if (!m_controlTable) {
        // Opened before any site was picked: this pick builds the window.
        Initialize(id);
        return;
    }
    if (id == m_currentRowSiteId)
        return;
    WaitCursor wait;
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
    emit FeaturePickedSignal(id, -1);
}

void XPiperSitesDialog::ControlTableCurrentChanged(int row, int, int previousRow, int)
{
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
    const QString id = RowId(m_controlTable->currentRow());
    if (id.isEmpty() || id == m_currentRowSiteId)
        return;
    m_currentRowSiteId = id;
    SetCurrentSite(id, false);
    emit FeaturePickedSignal(id, m_kind.callerId);
}

// --- Edits ------------------------------------------------------------------------

void XPiperSitesDialog::SetRowColor(int row, const QColor& color)
{
    if (auto* picker = qobject_cast<XColorPicker*>(m_controlTable->cellWidget(row, ColorColumn)))
        picker->setCurrentColor(color);
    PiperSiteSettings s = SettingsOf(RowId(row));
    if (s.IsValid())
        *s.color = color;
}

void XPiperSitesDialog::ColorRampComboBoxClicked(int i)
{
    if (!m_controlTable)
        return;
    DisconnectTable(true, false);
    QList<int> rows;
    for (int r = 0; r < m_controlTable->rowCount(); ++r)
        if (IdSelected(r))
            rows << r;
    const int selected = rows.size();
    if (selected < 2) {
        rows.clear();
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            rows << r;
    }
    const int n = rows.size();
    for (int k = 0; k < n; ++k) {
        // ColorFromRamp gives random standard colours for entry 0 itself.
        const QColor color = i > 0 ? ColorFromRamp(k, n) : ColorFromRamp(k, 0);
        SetRowColor(rows.at(k), color);
    }
    SetModified();
    RepaintDiagram();
    ConnectTable(true, false);
}

void XPiperSitesDialog::ControlTableHeaderClicked(int section)
{
    if (!m_controlTable)
        return;
    if (section == ColorColumn) {
        const QColor color = QColorDialog::getColor(Qt::white, nullptr, QString());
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
        const QString chosen = QInputDialog::getItem(nullptr, QStringLiteral("Select Symbol"),
                                                     QStringLiteral("Symbol:"), m_symbolNames, 0, false, &ok);
        if (ok && !chosen.isEmpty()) {
            const int index = m_symbolNames.indexOf(chosen);
            DisconnectTable(true, false);
            for (int r = 0; r < m_controlTable->rowCount(); ++r) {
                PiperSiteSettings s = SettingsOf(RowId(r));
                if (s.IsValid())
                    *s.symbol = index;
                if (QTableWidgetItem* item = m_controlTable->item(r, SymbolColumn))
                    item->setData(Qt::EditRole, QString::number(index));
            }
            ConnectTable(true, false);
            SetModified();
        }
        RepaintDiagram();
        return;
    }
    if (section < 0 || section >= ColumnCount())
        return;
    m_currentRowSiteId = RowId(m_controlTable->currentRow());
    m_sortDescending[section] = !m_sortDescending[section];
    DisconnectTable(true, true);
    m_controlTable->sortItems(section, m_sortDescending[section] ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_controlTable->clearSelection();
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
    DisconnectTable(true, false);
    const bool bulk = IdSelected(row);
    auto others = [&](const std::function<void(int)>& apply) {
        if (!bulk)
            return;
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            if (r != row && IdSelected(r))
                apply(r);
    };
    bool repaint = true;
    if (column == OnColumn || column == HighlightColumn) {
        const QTableWidgetItem* item = m_controlTable->item(row, column);
        const int value = item ? item->data(Qt::EditRole).toInt() : 0;
        auto store = [&](int r) {
            PiperSiteSettings s = SettingsOf(RowId(r));
            if (s.IsValid())
                *(column == OnColumn ? s.on : s.highlight) = value;
        };
        store(row);
        others([&](int r) {
            store(r);
            auto* fresh = new QInt32Item(value, QString());
            fresh->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            m_controlTable->setItem(r, column, fresh);
        });
    } else if (column == ColorColumn) {
        auto* picker = qobject_cast<XColorPicker*>(m_controlTable->cellWidget(row, ColorColumn));
        if (picker) {
            const QColor color = picker->picker->currentColor();
            SetRowColor(row, color);
            others([&](int r) { SetRowColor(r, color); });
        }
    } else if (column == SymbolColumn) {
        const QTableWidgetItem* item = m_controlTable->item(row, column);
        const int value = item ? item->data(Qt::EditRole).toInt() : 0;
        auto store = [&](int r) {
            PiperSiteSettings s = SettingsOf(RowId(r));
            if (s.IsValid())
                *s.symbol = value;
        };
        store(row);
        others([&](int r) {
            store(r);
            auto* fresh = new QTableWidgetItem(QString::number(value));
            fresh->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
            m_controlTable->setItem(r, column, fresh);
        });
    } else if (column == CommentsColumn()) {
        PiperSiteSettings s = SettingsOf(RowId(row));
        const QTableWidgetItem* item = m_controlTable->item(row, column);
        if (s.IsValid() && item)
            *s.comments = item->text();
    } else {
        repaint = false;
    }
    if (repaint)
        RepaintDiagram();
    ConnectTable(true, false);
}

// --- Buttons ----------------------------------------------------------------------

void XPiperSitesDialog::FlyToCurrentRow(bool zoom)
{
    if (!m_controlTable || m_controlTable->rowCount() == 0 || m_controlTable->currentRow() < 0) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("Select a ") + m_kind.siteWord.toLower() + QStringLiteral(" first!"),
                           XTreeState::Current().AppTitle());
        return;
    }
    double x = 0, y = 0;
    if (!SiteLocation(RowId(m_controlTable->currentRow()), &x, &y))
        return;
    XMapState* map = XMapState::Get();
    if (!map || !map->canvas)
        return;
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
    PiperOptions* options = MultiSiteOptions();
    if (!options)
        return;
    swPiperDiagramOptions dialog(this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.textLabelSymbolStyle->hide();
    dialog.comboSymbolStyle->hide();
    dialog.cbShowID->setText(QStringLiteral("Show ") + m_kind.siteWord + QStringLiteral(" ID"));
    dialog.cbShowSampleDate->setText(QStringLiteral("Show ") + m_kind.siteWord + QStringLiteral(" Name"));
    dialog.SetData(options);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetModified();
    dialog.GetData(options);
    RepaintDiagram();
}

void XPiperSitesDialog::Export_Clicked() {}

void XPiperSitesDialog::Save_Clicked()
{
    if (m_plot)
        XUtility::SaveImage(m_plot->GetImage());
}

void XPiperSitesDialog::Print_Clicked()
{
    if (!m_plot)
        return;
    PrintPreviewDialog preview(this, m_plot->GetImage(), m_kind.printName);
    preview.exec();
}

void XPiperSitesDialog::OK_Clicked()
{
    SaveSettings();
    m_closing = true;
    accept();
    emit dialogClosed();
}

void XPiperSitesDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    m_closing = true;
    event->accept();
    emit dialogClosed();
}

bool XPiperSitesDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isActiveWindow() && !m_closing)
        ActivateOwner();
    return XPiperViewerDialog::event(event);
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
    if (m_controlTable)
        m_controlTable->hide();
}

void XPiperSitesDialog::ClearCurrentWell()
{
    if (!m_dataModel)
        return;
    m_shownSiteId.clear();
    m_currentRowSiteId.clear();
    if (m_siteLabel)
        m_siteLabel->clear();
    m_dataModel->Populate(nullptr);
}

// --- Geometry ---------------------------------------------------------------------

void XPiperSitesDialog::RestoreGeometry()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath(m_kind.geometryGroup);
    const QStringList keys{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                           QStringLiteral("height"), QStringLiteral("sp0")};
    for (const QString& key : keys)
        if (!settings.contains(path + key))
            return;
    auto value = [&](const char* key) { return settings.value(path + QLatin1String(key)).toInt(); };
    const int width = value("width");
    const int sp0 = value("sp0");
    move(value("x"), value("y"));
    resize(width, value("height"));
    if (m_splitter)
        m_splitter->setSizes({sp0, width - sp0});
}

void XPiperSitesDialog::SaveSettings()
{
    if (!m_built)
        return;
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath(m_kind.geometryGroup);
    settings.setValue(path + QStringLiteral("x"), x());
    settings.setValue(path + QStringLiteral("y"), y());
    settings.setValue(path + QStringLiteral("width"), width());
    settings.setValue(path + QStringLiteral("height"), height());
    settings.setValue(path + QStringLiteral("sp0"), m_splitter ? m_splitter->sizes().value(0) : 0);
    SetModified();
}
