/*
 * Builds and runs what the collection dialogs have in common: the split window, the control table,
 * colour ramps, options, export, printing and the stored geometry. BuildFrame creates the widgets
 * and has to come before SetUpControlTable, and its returned page is meant for the plot that
 * ConnectFrame wires. A table edit goes through ApplyCellEdit, which spreads it over the selected
 * rows and hands each value to the caller's callbacks, so the frame itself stores no site
 * settings. m_built and m_closing decide whether the geometry is written and whether activating
 * the window reaches the owner.
 */
#include "layers/piper/xpiperdialogframe.h"

#include "charts/colorramps.h"
#include "charts/comboboxdelegate.h"
#include "map/ensurewidgetonscreen.h"
#include "charts/piperoptions.h"
#include "tree/qint32item.h"
#include "charts/qtcolorpicker.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/swpiperdiagramoptions.h"
#include "charts/xcolorpicker.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/groundwater/gwpiperproxymodel.h"
#include "data/book/book.h"
#include "data/xmessagesink.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xpiperplotwidget.h"
#include "map/printpreviewdialog.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>

#include <memory>

// Qt keeps override cursors on a stack, so only the object that pushed one may pop it. In nested
// use the inner object finds the wait cursor, leaves m_set false, and the cursor stays until the
// outer object ends.
XPiperDialogFrame::WaitCursor::WaitCursor()
{
    const QCursor* current = QApplication::overrideCursor();
    m_set = !current || current->shape() != Qt::WaitCursor;
    if (m_set)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

XPiperDialogFrame::WaitCursor::~WaitCursor()
{
    if (m_set)
        QApplication::restoreOverrideCursor();
}

// A dialog made this way has no records: KeptPiperData answers null and ActivateOwner does
// nothing, but Records() dereferences the pointer and must not be called.
XPiperDialogFrame::XPiperDialogFrame(QWidget* parent, Qt::WindowFlags flags, const Frame& frame)
    : XPiperDialogFrame(parent, flags, frame, nullptr)
{
}

XPiperDialogFrame::XPiperDialogFrame(QWidget* parent, Qt::WindowFlags flags, const Frame& frame,
                                     std::unique_ptr<PiperSiteRecords> records)
    : XPiperViewerDialog(parent, flags), m_frame(frame), m_records(std::move(records))
{
    setSizeGripEnabled(true);
    cbIncludeDubious->hide();
}

const DBPiperDiagramData* XPiperDialogFrame::KeptPiperData(const QString& id) const
{
    return m_records ? m_records->KeptSamples(id) : nullptr;
}

bool XPiperDialogFrame::PickGoesOn(const QString& id, int callerId, int ignoredCallerId, const QString& currentId)
{
    if (callerId == ignoredCallerId || id.isEmpty())
        return false;
    // The table pointer is tested, not m_built, because BuildFrame sets it early: a pick that
    // arrives while the window is still being filled does not start a second build.
    if (!m_controlTable) {
        // Opened before any site was picked: this pick builds the window.
        Initialize(id);
        return false;
    }
    return id != currentId;
}

void XPiperDialogFrame::ActivateOwner()
{
    if (m_records)
        m_records->ActivateOwner();
}

QString XPiperDialogFrame::MapPick()
{
    const XMapState* map = XMapState::Get();
    return map ? map->pickedFeatureID : QString();
}

// Covers a window destroyed without OK or a close event, for example together with its parent;
// m_closing tells that the geometry was already written. The child widgets still exist here,
// because QWidget deletes them later, so the splitter can still be read.
XPiperDialogFrame::~XPiperDialogFrame()
{
    if (m_built && !m_closing)
        SaveSettings();
}

// Climbs from the widget itself through its parents and asks the nearest dialog of this type, so a
// plot nested in tabs and a splitter needs no pointer to its dialog.
const DBPiperDiagramData* XPiperDialogFrame::KeptSamplesOf(const QWidget* widget, const QString& id)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* dialog = qobject_cast<const XPiperDialogFrame*>(w))
            return dialog->KeptPiperData(id);
    return nullptr;
}

// The position in the list is the symbol code, for example 3 for "Circle", because
// SetUpControlTable pairs each name with its index. Reordering the names would change what
// existing codes mean.
QStringList XPiperDialogFrame::SymbolNamesOf(bool multiSite)
{
    return {QStringLiteral("+"),
            QStringLiteral("x"),
            QStringLiteral("Filled Circle"),
            QStringLiteral("Circle"),
            QStringLiteral("Filled Square"),
            QStringLiteral("Square"),
            multiSite ? QStringLiteral("Fiiled Triangle") : QStringLiteral("Filled Triangle"),
            QStringLiteral("Triangle")};
}

void XPiperDialogFrame::SetModified()
{
    XTreeState::Current().SetDocumentModified();
}

QWidget* XPiperDialogFrame::BuildFrame()
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setOpaqueResize(true);
    if (grid)
        grid->addWidget(m_splitter, 1, 0);

    // A splitter places its children in the order they are created, so the left tabs must come
    // first. SaveSettings and RestoreGeometry take size 0 to be this side.
    m_leftTabs = new XTabWidget(m_splitter);
    auto* settingsPage = new QWidget;
    auto* settingsLayout = new QGridLayout(settingsPage);
    settingsLayout->setContentsMargins(2, 2, 2, 2);
    m_leftTabs->tabWidget->addTab(settingsPage, QStringLiteral("Settings"));
    m_controlTable = new XTableWidget(settingsPage);
    settingsLayout->addWidget(m_controlTable, 0, 0);

    m_rightTabs = new XTabWidget(m_splitter);
    auto* diagramPage = new QWidget;
    auto* diagramLayout = new QGridLayout(diagramPage);
    diagramLayout->setContentsMargins(0, 0, 0, 0);
    auto* dataPage = new QWidget;
    auto* dataLayout = new QGridLayout(dataPage);
    dataLayout->setContentsMargins(2, 2, 2, 2);
    m_rightTabs->tabWidget->addTab(diagramPage, QStringLiteral("Piper Diagram"));
    m_rightTabs->tabWidget->addTab(dataPage, QStringLiteral("Data"));
    // Sizes go only to children that exist already, so this has to follow the creation of both tab
    // widgets.
    m_splitter->setSizes(m_frame.splitterSizes);

    m_dataModel = new GWPiperModel(this);
    m_proxyModel = new GWPiperProxyModel(this);
    // The view shows the proxy, so an index taken from the view must be mapped to the source
    // before it is used with m_dataModel.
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
    const QList<qint32>& widths = m_dataModel->columnWidths;
    // Needs the model set above, since the header has no columns before that. A list with fewer
    // than 12 widths leaves the remaining columns at their default.
    for (int c = 0; c < 12 && c < widths.size(); ++c)
        m_dataView->setColumnWidth(c, widths.at(c));
    m_siteLabel = new QLabel(dataPage);
    dataLayout->addWidget(m_siteLabel, 0, 0);
    dataLayout->addWidget(m_dataView, 1, 0);
    cbSymbolColor->setToolTip(m_frame.rampToolTip);
    return diagramPage;
}

void XPiperDialogFrame::FillColorRampComboBox(int index)
{
    cbSymbolColor->clear();
    // Keeps the icon width positive: a box 120 wide gives 105, one 10 wide gives 1 instead of -5.
    const QSize icon(std::max(1, cbSymbolColor->width() - 15), 15);
    cbSymbolColor->setIconSize(icon);
    cbSymbolColor->addItem(QStringLiteral("Random"));
    // "Random" shifts the ramps by one entry: ramp 0 is item 1 and ramp 57 is item 58.
    for (int ramp = 0; ramp < 58; ++ramp) {
        // The pixmap is owned here and freed after the icon has copied it. Without a pixmap the
        // entry is still added, so that the numbering of later ramps holds.
        std::unique_ptr<QPixmap> pixmap(CreateColorRampPixmap(icon.width(), icon.height(), GetColorRamp(ramp)));
        cbSymbolColor->addItem(pixmap ? QIcon(*pixmap) : QIcon(), QString());
    }
    // An index out of range leaves the first entry, "Random", selected.
    if (index >= 0 && index < cbSymbolColor->count())
        cbSymbolColor->setCurrentIndex(index);
}

void XPiperDialogFrame::SetUpControlTable(const QStringList& headers, const QList<int>& widths,
                                          const QStringList& symbolNames)
{
    XTableWidget* t = m_controlTable;
    t->setColumnCount(headers.size());
    // The two check columns are narrower than a header's default minimum.
    t->horizontalHeader()->setMinimumSectionSize(20);
    for (int c = 0; c < headers.size(); ++c) {
        auto* header = new QTableWidgetItem(headers.at(c));
        if (c == 0)
            header->setIcon(QIcon(QStringLiteral(":/images/onoff.png")));
        else if (c == 1)
            header->setIcon(QIcon(QStringLiteral(":/images/show.png")));
        t->setHorizontalHeaderItem(c, header);
        // A column without a given width gets 80: with 7 headers and 5 widths, columns 5 and 6 do.
        t->setColumnWidth(c, widths.value(c, 80));
    }
    // A header text longer than its column's width widens the column, so
    // that it is never cut off; the two icon columns keep their width.
    for (int c = 2; c < headers.size(); ++c)
        WidenToHeader(c);
    auto* symbols = new ComboBoxDelegate(t);
    for (int i = 0; i < symbolNames.size(); ++i)
        symbols->entries << qMakePair(QVariant(symbolNames.at(i)), QVariant(i));
    // A column's own delegate takes precedence over the table's, so column 3 keeps its symbol list
    // and the general delegate below serves the other columns.
    t->setItemDelegateForColumn(3, symbols);
    t->setItemDelegate(new SingleRowBackgroundDelegate(t));
    // Every trigger may open an editor, so it is the item flags that keep cells from ReadOnlyCell
    // and CheckCell free of one.
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setFixedWidth(20);
    t->verticalHeader()->setDefaultSectionSize(26);
    t->setStyleSheet(
        QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
}

void XPiperDialogFrame::WidenToHeader(int column)
{
    XTableWidget* t = m_controlTable;
    // The hint comes from the current header text, so call this again after changing it. Columns
    // only grow: with a hint of 74, a width of 60 becomes 74 and a width of 90 stays.
    const int needed = t->horizontalHeader()->sectionSizeHint(column);
    if (t->columnWidth(column) < needed)
        t->setColumnWidth(column, needed);
}

// Call this once per window: a second call would double the connections, and one click would then
// run its slot twice. releaseSlot has to be a SLOT() string that fits the signal's QString.
void XPiperDialogFrame::ConnectFrame(XPiperPlotWidget* plot, const char* releaseSlot)
{
    connect(plot, SIGNAL(MouseReleased(QString)), this, releaseSlot);
    connect(buttonOk, &QPushButton::clicked, this, &XPiperDialogFrame::OK_Clicked);
    // Slots given by name are looked up in the class of the actual object, so a derived dialog can
    // supply them.
    connect(pbOptions, SIGNAL(clicked()), this, SLOT(Options_Clicked()));
    connect(pbExport, SIGNAL(clicked()), this, SLOT(Export_Clicked()));
    connect(pbSave, &QPushButton::clicked, this, &XPiperDialogFrame::Save_Clicked);
    connect(pbPrint, &QPushButton::clicked, this, &XPiperDialogFrame::Print_Clicked);
    // Qt sends activated only when the user chooses an entry, so setCurrentIndex in
    // FillColorRampComboBox does not recolour the sites.
    connect(cbSymbolColor, SIGNAL(activated(int)), this, SLOT(ColorRampComboBoxClicked(int)));
}

QTableWidgetItem* XPiperDialogFrame::CheckCell(int value)
{
    auto* item = new QInt32Item(value, QString());
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    return item;
}

// The code is kept as text, "2" for a filled circle; the delegate of column 3 edits it and
// ApplyCellEdit turns it back into a number.
QTableWidgetItem* XPiperDialogFrame::SymbolCell(int value)
{
    auto* item = new QTableWidgetItem(QString::number(value));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem* XPiperDialogFrame::ReadOnlyCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

XColorPicker* XPiperDialogFrame::PickerCell(int row, int column, const QColor& color)
{
    auto* picker = new XColorPicker(m_controlTable, row, column);
    picker->setCurrentColor(color);
    // The table takes ownership of the picker and deletes it when the cell gets another widget or
    // its row goes, so the returned pointer must not be kept beyond that.
    m_controlTable->setCellWidget(row, column, picker);
    return picker;
}

// A cell without a picker gives an invalid colour, which ApplyCellEdit takes as a sign to change
// nothing.
QColor XPiperDialogFrame::PickerColor(int row, int column) const
{
    auto* picker = qobject_cast<XColorPicker*>(m_controlTable->cellWidget(row, column));
    return picker ? picker->picker->currentColor() : QColor();
}

bool XPiperDialogFrame::CellSelected(int row, int column) const
{
    const QTableWidgetItem* item = m_controlTable->item(row, column);
    return item && item->isSelected();
}

bool XPiperDialogFrame::ApplyCellEdit(int row, int column, int selectColumn, int commentsColumn,
                                      const RowStore& store)
{
    // Decided by the edited row itself. With rows 1, 3 and 5 selected, an edit in row 3 goes to 3,
    // then 1 and 5, while an edit in row 2 changes row 2 alone.
    const bool bulk = CellSelected(row, selectColumn);
    // The edit on the row, then on the other selected rows.
    auto spread = [&](const std::function<void(int)>& apply, const std::function<void(int)>& show) {
        apply(row);
        if (!bulk)
            return;
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            if (r != row && CellSelected(r, selectColumn)) {
                apply(r);
                if (show)
                    show(r);
            }
    };
    const QTableWidgetItem* item = m_controlTable->item(row, column);
    // Read once before spreading, so that each row gets the same value. Only cells of other rows
    // are replaced below, so item stays valid.
    const int value = item ? item->data(Qt::EditRole).toInt() : 0;
    // These numbers have to match the column order given to SetUpControlTable, which puts icons on
    // columns 0 and 1 and the symbol delegate on column 3.
    enum { On = 0, Highlight = 1, Colour = 2, Symbol = 3 };
    if (column == On || column == Highlight) {
        // Replacing a cell makes the table report a change again, so a caller that runs on that
        // signal has to ignore it meanwhile.
        spread([&](int r) { store.flag(r, column == On, value); },
               [&](int r) { m_controlTable->setItem(r, column, CheckCell(value)); });
    } else if (column == Colour) {
        // No show function is passed for colours, so updating the pickers of the other rows is
        // left to store.color.
        const QColor color = PickerColor(row, Colour);
        if (color.isValid())
            spread([&](int r) { store.color(r, color); }, nullptr);
    } else if (column == Symbol) {
        spread([&](int r) { store.symbol(r, value); },
               [&](int r) { m_controlTable->setItem(r, column, SymbolCell(value)); });
    } else if (column == commentsColumn) {
        if (item)
            store.comments(row, item->text());
    } else {
        return false;
    }
    return true;
}

QList<int> XPiperDialogFrame::RampRows(int idColumn) const
{
    QList<int> rows;
    for (int r = 0; r < m_controlTable->rowCount(); ++r)
        if (CellSelected(r, idColumn))
            rows << r;
    // A single selected row does not count as a choice: of five rows, selecting 2 and 4 gives
    // those two, and selecting only 2 gives rows 0 to 4.
    if (rows.size() < 2) {
        rows.clear();
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            rows << r;
    }
    return rows;
}

void XPiperDialogFrame::ApplyRamp(int ramp, int idColumn,
                                  const std::function<void(int row, const QColor& color)>& setColor)
{
    const QList<int> rows = RampRows(idColumn);
    const int n = rows.size();
    // k is the position among the chosen rows, not the row number: rows 2, 4 and 7 take positions
    // 0, 1 and 2 of 3, so the ramp is spread over just these rows.
    for (int k = 0; k < n; ++k)
        setColor(rows.at(k), RampOrRandomColor(ramp, k, n));
    SetModified();
}

// index is the combo box entry, with 0 for "Random", not a ramp number. For k = 1 and n = 4, entry
// 3 calls ColorFromRamp(1, 4) and entry 0 calls ColorFromRamp(1, 0).
QColor XPiperDialogFrame::RampOrRandomColor(int index, int k, int n)
{
    // ColorFromRamp gives random standard colours for entry 0 itself.
    return index > 0 ? ColorFromRamp(k, n) : ColorFromRamp(k, 0);
}

bool XPiperDialogFrame::EditOptions(PiperOptions* options, const QString& idLabel, const QString& nameLabel)
{
    if (!options)
        return false;
    swPiperDiagramOptions dialog(this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.textLabelSymbolStyle->hide();
    dialog.comboSymbolStyle->hide();
    if (!idLabel.isEmpty())
        dialog.cbShowID->setText(idLabel);
    if (!nameLabel.isEmpty())
        dialog.cbShowSampleDate->setText(nameLabel);
    dialog.SetData(options);
    // The options are written back only after OK, so they must outlive the open dialog. An
    // accepted dialog marks the document modified even if no value differs.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetModified();
    dialog.GetData(options);
    return true;
}

// The reference leads to one static function shared by all dialogs, so a replacement stays in
// force until it is assigned again.
std::function<QString(QWidget*)>& XPiperDialogFrame::ExportFileChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        QString selected = QStringLiteral("Excel Workbook (*.xlsx)");
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save File"), QString(),
                                            QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"),
                                            &selected);
    };
    return chooser;
}

std::function<void(const QUrl&)>& XPiperDialogFrame::ExportFileOpener()
{
    static std::function<void(const QUrl&)> opener = [](const QUrl& file) { QDesktopServices::openUrl(file); };
    return opener;
}

void XPiperDialogFrame::ExportWorkbook(const PiperWorkbookVariant& variant, const std::vector<PiperWorkbookSite>& sites)
{
    // An empty chooser counts as a cancelled one; calling an empty std::function would throw.
    QString fileName = ExportFileChooser() ? ExportFileChooser()(this) : QString();
    if (fileName.isEmpty())
        return;
    Spreadsheet::Book* book = XUtility::CreateSpreadsheetBook(fileName);
    if (!book)
        return;
    QString error;
    bool saved = false;
    {
        WaitCursor wait;
        // A failed write skips the save, so the chosen file is not saved from a half-filled book.
        // The writer's own error text takes precedence over the book's.
        saved = WritePiperMajorIonWorkbook(book, variant, sites, &error) && book->Save(fileName);
        if (!saved && error.isEmpty())
            error = book->ErrorMessage();
        // Comes after the error text is fetched, since the book must not be used once released.
        // The block then ends, so the wait cursor is gone before a message waits for the user.
        book->Release();
    }
    if (saved) {
        if (ExportFileOpener())
            ExportFileOpener()(QUrl::fromLocalFile(fileName));
    } else {
        XMessageSink::Show(XMessageSink::Critical, error, XTreeState::Current().AppTitle());
    }
}

void XPiperDialogFrame::Save_Clicked()
{
    const QImage image = PlotImage();
    if (!image.isNull())
        XUtility::SaveImage(image);
}

void XPiperDialogFrame::Print_Clicked()
{
    const QImage image = PlotImage();
    if (image.isNull())
        return;
    PrintPreviewDialog preview(this, image, m_frame.printName);
    preview.exec();
}

void XPiperDialogFrame::OK_Clicked()
{
    SaveSettings();
    // Set before accept(), because hiding the window can bring further events. It also keeps the
    // destructor from saving a second time.
    m_closing = true;
    // accept() sends no close event, so this method has to save, set the flag and emit
    // dialogClosed itself.
    accept();
    emit dialogClosed();
}

void XPiperDialogFrame::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    m_closing = true;
    // The base handler is not called: QDialog's would go through reject(). Listeners should
    // therefore rely on dialogClosed, which the OK button sends too.
    event->accept();
    emit dialogClosed();
}

bool XPiperDialogFrame::event(QEvent* event)
{
    // Bringing the window to the front makes its collection current; a window that is closing must
    // not do so. The event still goes on to the base class in either case.
    if (event->type() == QEvent::WindowActivate && isActiveWindow() && !m_closing)
        ActivateOwner();
    return XPiperViewerDialog::event(event);
}

// Call this after BuildFrame; without a splitter only position and size are restored.
void XPiperDialogFrame::RestoreGeometry()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath(m_frame.geometryGroup);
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
    // Only the left width is stored and the right one is derived: width 900 and sp0 200 give 200
    // and 700.
    if (m_splitter)
        m_splitter->setSizes({sp0, width - sp0});
}

void XPiperDialogFrame::SaveSettings()
{
    // An unbuilt window has no layout worth keeping and would overwrite the stored one.
    if (!m_built)
        return;
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString path = WidgetSettingsPath(m_frame.geometryGroup);
    // x() and y() include the window frame just as move() does, while width() and height() leave
    // it out like resize(), so repeated saving and restoring does not shift the window.
    settings.setValue(path + QStringLiteral("x"), x());
    settings.setValue(path + QStringLiteral("y"), y());
    settings.setValue(path + QStringLiteral("width"), width());
    settings.setValue(path + QStringLiteral("height"), height());
    settings.setValue(path + QStringLiteral("sp0"), m_splitter ? m_splitter->sizes().value(0) : 0);
    SetModified();
}
