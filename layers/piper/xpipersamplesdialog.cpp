/*
 * Shows the samples of one site as a Piper diagram beside a control table with a symbol row per
 * sample. Initialize builds everything once for the first site, and SitePicked later switches
 * table, data model and plot to another one. Samples, symbols, ramp choice and options come from
 * the records object, and edits are written back there under the sample id. Control table and data
 * model list the samples of the current time period in the same order. The code disconnects
 * cellChanged around its own cell changes, so that they are not handled as a user's edits.
 */
#include "layers/piper/xpipersamplesdialog.h"

#include "charts/piperoptions.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xpipersamplesplot.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbpiperdiagramdata.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

XPiperSamplesDialog::XPiperSamplesDialog(QWidget* parent, Qt::WindowFlags flags, const Kind& kind,
                                         std::unique_ptr<PiperSiteRecords> records)
    : XPiperDialogFrame(parent, flags, kind.frame, std::move(records)), m_kind(kind),
      m_symbolNames(SymbolNames())
{
    pbGoto->hide();
    pbPanto->hide();
}

XPiperSamplesDialog::~XPiperSamplesDialog() = default;

QStringList XPiperSamplesDialog::SymbolNames()
{
    return SymbolNamesOf(false);
}

void XPiperSamplesDialog::Initialize(const QString& pickedId)
{
    // The control table doubles as the mark of a finished set-up, so a second call does nothing.
    if (pickedId.isEmpty() || m_controlTable)
        return;
    m_currentSiteId = pickedId;
    m_records->Samples(pickedId);
    m_built = false;
    QWidget* diagramPage = BuildFrame();
    const PiperOptions* options = m_records->SingleSiteOptions();
    FillColorRampComboBox(options ? options->colorRamp : 1);
    // A starting value: PopulateControlTable replaces it with the site's kept ramp, or stores it
    // when none is kept yet.
    cbSymbolColor->setCurrentIndex(1);
    SetUpControlTable({QStringLiteral("On"), QStringLiteral("Highlight"), QStringLiteral("Symbol Color"),
                       QStringLiteral("Symbol"), QStringLiteral("Sample ID"), QStringLiteral("Sample Date"),
                       QStringLiteral("Comments")},
                      {24, 24, 85, 85, 80, 85, m_kind.commentsWidth}, m_symbolNames);
    // Connected before the table is filled, because PopulateControlTable returns early for a site
    // without samples in the period and then makes no connection itself.
    connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
    connect(m_controlTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &XPiperSamplesDialog::ControlTableHeaderClicked);
    PopulateControlTable(m_currentSiteId);
    SetSite(m_currentSiteId, false);

    // Made after the table and the model because it is handed both. Until then m_plot is null,
    // which RepaintDiagram and PlotImage allow for.
    m_plot = MakePlot(diagramPage);
    m_plot->SetSiteId(m_currentSiteId);
    m_plot->SetModel(m_dataModel);
    m_plot->SetControlTable(m_controlTable);
    diagramPage->layout()->addWidget(m_plot);
    m_plot->repaint();

    RestoreGeometry();
    EnsureWidgetOnScreen(this);
    ConnectFrame(m_plot, SLOT(SetCurrentRowOnControlTable(QString)));
    m_built = true;
}

QImage XPiperSamplesDialog::PlotImage()
{
    return m_plot ? m_plot->GetImage() : QImage();
}

void XPiperSamplesDialog::RepaintDiagram()
{
    if (m_plot)
        m_plot->repaint();
}

QString XPiperSamplesDialog::RowSampleId(int row) const
{
    // The cell's text is the key into the symbols map; a row without an item gives an empty id.
    const QTableWidgetItem* item = m_controlTable->item(row, SampleIdColumn);
    return item ? item->text() : QString();
}

// Callers must have cellChanged disconnected, since each setItem would otherwise reach
// ControlTableValueChanged. The table takes ownership of the items set here.
void XPiperSamplesDialog::FillRow(int row, const QString& sampleId, double milliseconds, const PiperSymbol& symbol)
{
    m_controlTable->setItem(row, SampleIdColumn, ReadOnlyCell(sampleId));
    // The sample time is in milliseconds and the conversion takes seconds.
    m_controlTable->setItem(
        row, DateColumn,
        ReadOnlyCell(XUtility::SecondsToDateTime(milliseconds / 1000.0).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))));
    m_controlTable->setItem(row, OnColumn, CheckCell(symbol.on));
    m_controlTable->setItem(row, HighlightColumn, CheckCell(symbol.highlighted));
    PickerCell(row, ColorColumn, symbol.color);
    m_controlTable->setItem(row, SymbolColumn, SymbolCell(symbol.symbol));
    m_controlTable->setItem(row, CommentsColumn, new QTableWidgetItem(symbol.comments));
    m_controlTable->setRowHeight(row, 26);
}

void XPiperSamplesDialog::PopulateControlTable(QString id)
{
    if (!m_controlTable)
        return;
    const DBPiperDiagramData* data = m_records->Samples(id);
    // The data table's rule, so that control row i stays model row i.
    int inPeriod = 0;
    if (data)
        for (const SampleResultForPiperDiagram& s : data->Samples)
            inPeriod += GWPiperModel::InCurrentTimePeriod(s) ? 1 : 0;
    m_controlTable->setRowCount(inPeriod);
    // Null data leaves the count at zero too, so data can be dereferenced from here on.
    if (inPeriod == 0)
        return;
    WaitCursor wait;
    // Undone at the end of the method. Each disconnect has to be paired with one connect: a
    // missing one would lose the user's edits, an extra one would handle them twice.
    disconnect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
    m_controlTable->clearContents();
    // An index of -1 means that no ramp is stored for the site, so the combo box's current one is
    // stored; otherwise the combo box follows the site.
    if (int* ramp = m_records->SettingsOf(id).rampIndex) {
        if (*ramp == -1)
            *ramp = cbSymbolColor->currentIndex();
        else
            cbSymbolColor->setCurrentIndex(*ramp);
    }
    QMap<QString, PiperSymbol>* symbols = m_records->Symbols();
    m_controlTable->hide();
    // Ramp positions count every sample of the site, of all dates.
    const int n = int(data->Samples.size());
    // k advances only for samples in the period, while n is the site's whole count: with 10
    // samples, 4 of them in the period, the rows use positions 0 to 3 of 10.
    int k = 0;
    for (const SampleResultForPiperDiagram& s : data->Samples) {
        if (!GWPiperModel::InCurrentTimePeriod(s))
            continue;
        const QString sampleId = QString::number(s.SampleID);
        PiperSymbol symbol;
        // A stored symbol wins over the ramp. A new one is stored at once, so the sample keeps its
        // colour when the table is filled again.
        if (symbols && symbols->contains(sampleId)) {
            symbol = symbols->value(sampleId);
        } else {
            symbol.color = RampOrRandomColor(cbSymbolColor->currentIndex(), k, n);
            if (symbols)
                symbols->insert(sampleId, symbol);
        }
        FillRow(k, sampleId, s.SampleDateTime, symbol);
        ++k;
    }
    m_controlTable->show();
    connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
}

void XPiperSamplesDialog::SetSite(const QString& id, bool force)
{
    // Without force, a site already shown is left alone; force fills the model again for the same
    // id. Neither works before the model exists.
    if (!force && (!m_dataModel || id.isEmpty() || id == m_shownSiteId))
        return;
    if (!m_dataModel)
        return;
    m_shownSiteId = id;
    WaitCursor wait;
    const DBPiperDiagramData* data = m_records->Samples(id);
    // Whether a site without samples still gets its label depends on the dialog's kind.
    if (data || m_kind.labelWithoutSamples)
        m_siteLabel->setText(LabelText(id));
    if (data)
        m_dataModel->Populate(data);
}

QString XPiperSamplesDialog::LabelText(const QString& id) const
{
    const QString& word = m_frame.siteWord;
    QString name = m_records->HasRecord(id) ? m_records->SiteName(id) : QString();
    // A name of "na" in any letter case counts as no name.
    if (name.isEmpty() || name.compare(QLatin1String("na"), Qt::CaseInsensitive) == 0)
        name.clear();
    else
        name = word + QStringLiteral(" Name = [") + name + QStringLiteral("]");
    // With the word "Station", id "12" and name "Mill", the label becomes "Station ID = [12]
    // Station Name = [Mill]".
    QString label = word + QStringLiteral(" ID = [") + id + QStringLiteral("]") + QStringLiteral("  ");
    if (word == QLatin1String("Well")) {
        // The wells' alias part: the source's name and the alias.
        const QString alias = m_records->SiteAlias(id).simplified();
        // simplified() has stripped the outer blanks, so an alias made only of blanks adds
        // nothing.
        if (!alias.isEmpty())
            label += m_records->AliasHeader() + QStringLiteral(" = [") + alias + QStringLiteral("]");
        label += QStringLiteral("  ");
    }
    return label + name;
}

void XPiperSamplesDialog::SitePicked(const QString& id, int callerId)
{
    if (!PickGoesOn(id, callerId, m_kind.ignoredCallerId, m_currentSiteId))
        return;
    // Set before the refill, because ramp changes and the export refer to the current site through
    // this member.
    m_currentSiteId = id;
    PopulateControlTable(id);
    SetSite(id, false);
    // The plot repaints last, when table and model already hold the new site.
    if (m_plot) {
        m_plot->SetSiteId(id);
        m_plot->repaint();
    }
}

bool XPiperSamplesDialog::SetCurrentRowOnControlTable(QString SampleID)
{
    if (!m_controlTable)
        return false;
    // The old selection goes even when no row matches, as for a sample outside the current period;
    // the result is false then.
    m_controlTable->clearSelection();
    for (int r = 0; r < m_controlTable->rowCount(); ++r) {
        if (RowSampleId(r) != SampleID)
            continue;
        // Selected, not made current: the current cell stays where it was.
        m_controlTable->selectionModel()->select(m_controlTable->model()->index(r, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    return false;
}

void XPiperSamplesDialog::SetRowColor(int row, const QColor& color)
{
    if (auto* picker = qobject_cast<XColorPicker*>(m_controlTable->cellWidget(row, ColorColumn)))
        picker->setCurrentColor(color);
    // operator[] creates a default entry if the sample has none. The method neither marks the
    // dialog as modified nor repaints; that is left to the callers.
    if (QMap<QString, PiperSymbol>* symbols = m_records->Symbols())
        (*symbols)[RowSampleId(row)].color = color;
}

void XPiperSamplesDialog::ColorRampComboBoxClicked(int i)
{
    if (!m_controlTable)
        return;
    // The choice is stored for the current site, so PopulateControlTable restores it when the site
    // is shown again.
    if (int* ramp = m_records->SettingsOf(m_currentSiteId).rampIndex)
        *ramp = i;
    disconnect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
    ApplyRamp(i, SampleIdColumn, [this](int row, const QColor& color) { SetRowColor(row, color); });
    RepaintDiagram();
    connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
}

void XPiperSamplesDialog::ControlTableHeaderClicked(int section)
{
    if (!m_controlTable)
        return;
    QMap<QString, PiperSymbol>* symbols = m_records->Symbols();
    if (section == m_kind.colorHeader) {
        const QColor color = QColorDialog::getColor(Qt::white, nullptr, QString());
        // Cancelling the colour dialog returns an invalid colour, and nothing is changed.
        if (!color.isValid())
            return;
        disconnect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            SetRowColor(r, color);
        connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
        SetModified();
        RepaintDiagram();
        return;
    }
    if (section == SymbolColumn && m_kind.symbolHeader) {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(nullptr, QStringLiteral("Select Symbol"),
                                                     QStringLiteral("Symbol:"), m_symbolNames, 0, false, &ok);
        if (ok && !chosen.isEmpty()) {
            // The position in the name list is itself the stored symbol number, so reordering the
            // names would change the meaning of stored symbols.
            const int index = m_symbolNames.indexOf(chosen);
            disconnect(m_controlTable, &QTableWidget::cellChanged, this,
                       &XPiperSamplesDialog::ControlTableValueChanged);
            for (int r = 0; r < m_controlTable->rowCount(); ++r) {
                // The map and the cell are set separately, because the disconnected slot does not
                // carry the cell's change over to the map.
                if (symbols)
                    (*symbols)[RowSampleId(r)].symbol = index;
                if (QTableWidgetItem* item = m_controlTable->item(r, SymbolColumn))
                    item->setData(Qt::EditRole, QString::number(index));
            }
            connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
            SetModified();
        }
        RepaintDiagram();
    }
    // Header clicks never sort: control row i must stay model row i.
}

void XPiperSamplesDialog::ControlTableValueChanged(int row, int column)
{
    QMap<QString, PiperSymbol>* symbols = m_records->Symbols();
    if (!m_controlTable || !symbols)
        return;
    SetModified();
    // Applying the edit may change cells again. No return may come between here and the connect at
    // the end, or later edits would go unnoticed.
    disconnect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
    // The row's entry is found through its sample id and created with default values if absent.
    auto entry = [&](int r) -> PiperSymbol& { return (*symbols)[RowSampleId(r)]; };
    RowStore store;
    // The flag on tells which of the two check columns was edited: true for the On column, false
    // for Highlight.
    store.flag = [&](int r, bool on, int value) { (on ? entry(r).on : entry(r).highlighted) = value; };
    store.color = [&](int r, const QColor& color) { SetRowColor(r, color); };
    store.symbol = [&](int r, int value) { entry(r).symbol = value; };
    store.comments = [&](int r, const QString& text) { entry(r).comments = text; };
    // The four functions capture locals by reference, so store must not outlive this call. The
    // result tells whether the diagram needs a repaint.
    if (ApplyCellEdit(row, column, SampleIdColumn, CommentsColumn, store))
        RepaintDiagram();
    connect(m_controlTable, &QTableWidget::cellChanged, this, &XPiperSamplesDialog::ControlTableValueChanged);
}

void XPiperSamplesDialog::Options_Clicked()
{
    if (EditOptions(m_records->SingleSiteOptions(), QString(), QString()))
        RepaintDiagram();
}

void XPiperSamplesDialog::Export_Clicked()
{
    if (!m_dataModel)
        return;
    // Each row of the data model is exported, including samples switched off in the control table.
    PiperWorkbookSite site;
    site.id = m_currentSiteId;
    site.name = m_records->HasRecord(m_currentSiteId) ? m_records->SiteName(m_currentSiteId) : QString();
    site.aliasName = m_records->AliasHeader();
    site.alias = m_records->SiteAlias(m_currentSiteId).simplified();
    // The data table's rows in model order: the period's samples.
    for (int r = 0; r < m_dataModel->rowCount(); ++r) {
        // Cells 0 to 10 become numbers and cell 11 stays text. The values are passed by position,
        // so the model's column order must match the field order of the workbook's sample type. A
        // cell that is not a number becomes 0.
        auto v = [&](int c) { return m_dataModel->Cell(r, c).toDouble(); };
        site.samples.push_back({m_dataModel->Cell(r, 0).toString().toDouble(), v(1), v(2), v(3), v(4), v(5), v(6),
                                v(7), v(8), v(9), v(10), m_dataModel->Cell(r, 11).toString()});
    }
    ExportWorkbook(ExportVariant(), {site});
}
