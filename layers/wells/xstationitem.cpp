#include "layers/wells/xstationitem.h"

#include "charts/attributetabledialog.h"
#include "layers/wells/vstation.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationpropertytable.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xdialog.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QWidget>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {

const Qt::WindowFlags kViewerFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

void Log(const QString& command)
{
    XTreeState::Current().WriteRunTimeLog(QStringLiteral("XStationItem::") + command);
}

QWidget* MainWindow()
{
    return XTreeState::Current().MainWindow();
}

// The close slot of each viewer kind, for the connection to dialogClosed().
const char* CloseSlot(XStationWindows::Viewer kind)
{
    switch (kind) {
    case XStationWindows::WaterLevelViewer:
        return SLOT(WLViewerClosed());
    case XStationWindows::ProductionViewer:
        return SLOT(WPViewerClosed());
    case XStationWindows::EfficiencyViewer:
        return SLOT(WEViewerClosed());
    case XStationWindows::QualityViewer:
        return SLOT(WQViewerClosed());
    case XStationWindows::ChartWindow:
        return SLOT(ChartsClosed());
    case XStationWindows::SingleWellPiper:
        return SLOT(SwPiperClosed());
    case XStationWindows::MultipleWellPiper:
        return SLOT(MwPiperClosed());
    case XStationWindows::CrossSectionViewer:
    case XStationWindows::ViewerCount:
        break;
    }
    return SLOT(CrossSectionClosed());
}

} // namespace

XStationItem::XStationItem(XStationFolder* folder, ZStationData* data, QString text) : XObjectItem(folder, text)
{
    XTreeState::Current().SetDocumentModified();
    if (!data)
        return;
    SetData(std::unique_ptr<ZObjectData>(data));
    data->name = UniqueName(folder ? folder->Names(false) : QStringList(), data->name);
    Init(folder, data);
    if (data->wellIdList.isEmpty())
        return;

    XMapState* map = XMapState::Get();
    const bool cursor = map->SetWaitCursor();
    if (!data->LoadStationData(QStringList(data->wellIdList))) {
        map->RestoreCursor(cursor);
        return;
    }
    SetVisual(std::make_unique<VStation>(this, data));
    m_pVStation = static_cast<VStation*>(m_visual);
    SetTextQuietly(data->name);
    if (m_pVStation->Build()) {
        m_valid = true;
        data->addedToMap = true;
        data->itemExpanded = true;
        data->switchedOn = true;
        FinishBuilt(false);
    }
    Rebuild(true);
    if (SettingPane())
        SettingPane()->UpdateTable();
    map->RestoreCursor(cursor);
}

XStationItem::XStationItem(XStationFolder* folder, QDataStream& in, QString text) : XObjectItem(folder, text)
{
    XTreeState::Current().SetDocumentModified();
    auto* data = new ZStationData;
    SetData(std::unique_ptr<ZObjectData>(data));
    Init(folder, data);
    data->Read(in);
    if (in.status() != QDataStream::Ok)
        return;
    SetVisual(std::make_unique<VStation>(this, data));
    m_pVStation = static_cast<VStation*>(m_visual);
    SetTextQuietly(data->name);
    if (m_pVStation->Build()) {
        m_valid = true;
        FinishBuilt(true);
    }
}

XStationItem::XStationItem(XStationFolder* folder, ZStationData* restored, QString text, bool)
    : XObjectItem(folder, text)
{
    XTreeState::Current().SetDocumentModified();
    if (!restored)
        return;
    SetData(std::unique_ptr<ZObjectData>(restored));
    Init(folder, restored);
    // The stored flag tells how the collection was saved, not that its
    // visual is on this map: nothing is until the collection is shown.
    restored->addedToMap = false;
    SetVisual(std::make_unique<VStation>(this, restored));
    m_pVStation = static_cast<VStation*>(m_visual);
    SetTextQuietly(restored->name);
    // A collection without wells is dropped by the folder. Stored wells that
    // could not be loaded (no service at the time) keep the collection, so
    // that the next save writes them back instead of losing them.
    const bool hasWells = !restored->wellDataMap.isEmpty() || !restored->keptWells.isEmpty();
    if (hasWells && m_pVStation->Build()) {
        m_valid = true;
        FinishBuilt(true);
    }
}

void XStationItem::SetTextQuietly(const QString& text)
{
    // The tree takes every change of an entry as a click on its box; the
    // name is no such click.
    const QSignalBlocker quiet(treeWidget());
    setText(0, text);
}

void XStationItem::Init(XStationFolder* folder, ZStationData* data)
{
    m_pFolder = folder;
    m_pStationData = data;
    m_nCurrentVertex = 0;
    data->pickedWell = [this] { return m_PickedWellID; };
    // An open chart window keeps its charts in the collection before it is
    // saved.
    data->storeChartSettings = [this] {
        XStationWindows::Call(m_viewers[XStationWindows::ChartWindow], "updateSettings");
    };
}

void XStationItem::FinishBuilt(bool restored)
{
    ZStationData* data = m_pStationData;
    {
        // The box follows the data object without showing or hiding anything.
        QTreeWidget* tree = treeWidget();
        const QSignalBlocker quiet(tree);
        setCheckState(0, data->switchedOn ? Qt::Checked : Qt::Unchecked);
    }
    BuildLegendChildren();
    XTreeState& state = XTreeState::Current();
    QWidget* settingParent = state.settingDock;
    QWidget* propertyParent = state.propertyDock;
    SetPanes(CreateSettingPane(settingParent), new XStationPropertyTable(this, propertyParent));
    QTreeWidgetItem::setExpanded(data->itemExpanded);
    if (!restored)
        return;
    if (SettingPane())
        SettingPane()->UpdateTable();
    if (data->legend.visible)
        CreateOnMapLegend();
}

XStationItem::~XStationItem()
{
    m_destroying = true;
    if (auto* pane = qobject_cast<XStationPropertyTable*>(PropertyPane()))
        pane->ItemGone();
    delete AttributeTable();
    SetAttributeTable(nullptr);
    using namespace XStationWindows;
    for (Viewer kind : {SingleWellPiper, MultipleWellPiper, QualityViewer, WaterLevelViewer, EfficiencyViewer,
                        ProductionViewer, CrossSectionViewer, ChartWindow}) {
        delete m_viewers[kind].data();
        m_viewers[kind] = nullptr;
    }
    if (m_pVBaseline) {
        if (vtkRenderer* renderer = XMapState::Get()->renderer)
            m_pVBaseline->RemoveFromRenderer(renderer, false);
        delete m_pVBaseline;
        m_pVBaseline = nullptr;
    }
    // The base takes the well visual off the map and deletes it, then the
    // data object.
    m_pVStation = nullptr;
    m_pStationData = nullptr;
}

QString XStationItem::UniqueName(const QStringList& childNames, const QString& base)
{
    int n = childNames.size();
    QString candidate = base + QStringLiteral(" #") + QString::number(n);
    while (childNames.contains(candidate))
        candidate = base + QStringLiteral(" #") + QString::number(++n);
    return candidate;
}

QWidget* XStationItem::ViewerWindow(XStationWindows::Viewer kind) const
{
    return kind >= 0 && kind < XStationWindows::ViewerCount ? m_viewers[kind].data() : nullptr;
}

QList<QWidget*> XStationItem::OpenWindows() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : m_viewers)
        if (window)
            windows << window.data();
    return windows;
}

// --- Visibility ---------------------------------------------------------------

void XStationItem::SetVisible(bool checked)
{
    if (m_pStationData)
        m_pStationData->switchedOn = checked;
    if (checked && AllAncestorsChecked())
        Show(true);
    else
        Hide(true);
    Rebuild(true);
}

void XStationItem::Show(bool render)
{
    if (!m_pVStation || !m_pStationData || m_pStationData->addedToMap)
        return;
    for (QWidget* window : OpenWindows())
        window->show();
    Rebuild(render);
    XObjectItem::Show(render);
}

void XStationItem::Hide(bool render)
{
    if (!m_pStationData || !m_pStationData->addedToMap)
        return;
    XTreeState::Current().ClearPickedFeatureOf(m_pVStation, false);
    RemoveVisual(false);
    for (QWidget* window : OpenWindows())
        window->hide();
    XObjectItem::Hide(render);
    m_pStationData->addedToMap = false;
}

void XStationItem::RemoveVisual(bool)
{
    if (!m_pStationData || !m_pStationData->addedToMap)
        return;
    if (vtkRenderer* renderer = XMapState::Get()->renderer) {
        if (m_pVStation)
            m_pVStation->RemoveFromRenderer(renderer, false);
        if (m_pVBaseline)
            m_pVBaseline->RemoveFromRenderer(renderer, false);
    }
    XTreeState::Current().ClearPickedFeatureOf(m_pVStation, false);
    m_pStationData->addedToMap = false;
}

void XStationItem::Rebuild(bool)
{
    if (!m_pVStation || !m_pStationData)
        return;
    XMapState* map = XMapState::Get();
    XTreeState::Current().SetDocumentModified();
    if (map->renderer) {
        m_pVStation->RemoveFromRenderer(map->renderer, false);
        if (m_pVBaseline)
            m_pVBaseline->RemoveFromRenderer(map->renderer, false);
    }
    m_pStationData->addedToMap = false;
    if (AllAncestorsChecked()) {
        if (m_pVStation->Refresh(false)) {
            if (map->renderer)
                m_pVStation->AddToRenderer(map->renderer, false);
            m_pStationData->addedToMap = true;
        }
        if (m_pVBaseline && m_pVBaseline->Rebuild() && map->renderer)
            m_pVBaseline->AddToRenderer(map->renderer, false);
    }
    if (map->renderEachChange) {
        if (map->renderer)
            map->renderer->ResetCameraClippingRange();
        if (map->renderWindow)
            map->renderWindow->Render();
    }
}

void XStationItem::showAllItems()
{
    XTreeState& state = XTreeState::Current();
    Q_UNUSED(state)
    for (int i = 0; i < childCount(); ++i) {
        QTreeWidgetItem* c = child(i);
        if (c->checkState(0) != Qt::Checked)
            SetLegendChildChecked(c, true);
    }
    Rebuild(true);
    UpdateOnMapLegend();
}

void XStationItem::hideAllItems()
{
    for (int i = 0; i < childCount(); ++i) {
        QTreeWidgetItem* c = child(i);
        if (c->checkState(0) == Qt::Checked)
            SetLegendChildChecked(c, false);
    }
    Rebuild(true);
    UpdateOnMapLegend();
}

// --- Becoming current -----------------------------------------------------------

void XStationItem::MakeCurrent()
{
    XTreeState& state = XTreeState::Current();
    XMapState* map = XMapState::Get();
    if (!IsChecked()) {
        state.ClearPickedFeature();
        return;
    }
    if (map->pickedOwner != m_pVStation) {
        if (state.settingDock && state.settingDock->ShownWidget() != SettingPane())
            state.settingDock->SetTableWidget(SettingPane());
        if (state.propertyDock && state.propertyDock->ShownWidget() != PropertyPane())
            state.propertyDock->SetTableWidget(PropertyPane());
        if (m_pVStation)
            m_pVStation->ShowFeatureProperties(m_PickedWellID);
        map->pickedFeatureID = m_PickedWellID;
        map->pickedOwner = m_pVStation;
        VStation::RemovePickHighlight(map->renderEachChange);
    }
    if (QTreeWidget* tree = treeWidget()) {
        QTreeWidgetItem* current = tree->currentItem();
        if (current != this && (!current || current->parent() != this))
            tree->setCurrentItem(this);
    }
}

// --- Legend children ----------------------------------------------------------

void XStationItem::BuildLegendChildren()
{
    if (!m_pStationData)
        return;
    XObjectList* tree = qobject_cast<XObjectList*>(treeWidget());
    const bool blocked = tree ? tree->blockSignals(true) : false;
    DeleteChildren();
    ZStationData* data = m_pStationData;
    const int field = data->legendField;
    const XWellsState::LookupList* list = XWellsState::Current().Lookup(field);
    if (list) {
        for (const QString& text : list->codes) {
            const int code = text.toInt();
            if (!data->GroupHasWells(code))
                continue;
            QString name;
            double r = 0, g = 0, b = 0;
            int symbol = 0;
            data->GetGroupStyle(code, name, r, g, b, symbol);
            const bool shown = data->groupVisibility[field].value(name, 1) != 0;
            // The wells of a hidden group are not drawn.
            for (WellData& well : data->wellDataMap)
                if (data->LegendCode(well) == code)
                    well.IsShown = shown;
            MakeLegendChild(field, name, QPixmap::fromImage(data->GetGroupSymbolImage(code)), shown);
        }
    }
    if (tree)
        tree->blockSignals(blocked);
}

// --- Viewers ----------------------------------------------------------------------

void XStationItem::HandOverPick()
{
    const QString picked = XMapState::Get()->pickedFeatureID;
    if (picked.isEmpty())
        return;
    emit WellPickedSignal(picked.toInt(), -1);
    emit PointPickedSignal(picked);
}

void XStationItem::DisplayViewer(XStationWindows::Viewer kind)
{
    using namespace XStationWindows;
    const ViewerFactory& factory = Windows().viewers[kind];
    if (!m_viewers[kind] && !factory)
        return;
    XTreeState::Current().SetDocumentModified();
    XMapState* map = XMapState::Get();
    const bool cursor = map->SetWaitCursor();
    const QString command = ViewerCommand(kind);
    if (kind == CrossSectionViewer)
        Log(command);

    const bool timeSeries = kind == WaterLevelViewer || kind == ProductionViewer || kind == EfficiencyViewer ||
                            kind == QualityViewer;
    QWidget* window = m_viewers[kind];
    if (!window) {
        window = factory(MainWindow(), this, kViewerFlags);
        if (!window) {
            map->RestoreCursor(cursor);
            return;
        }
        m_viewers[kind] = window;
        window->setWindowModality(Qt::NonModal);
        window->setWindowTitle(ViewerTitlePrefix(kind) + (m_pStationData ? m_pStationData->name : QString()) +
                               QStringLiteral("]"));
        if (timeSeries) {
            HandOverPick();
        } else if (kind == ChartWindow) {
            window->showNormal();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            Call(window, "InitializeCharts");
        } else {
            // The Piper dialogs and the cross-section viewer: connected once.
            connect(window, SIGNAL(dialogClosed()), this, CloseSlot(kind));
        }
    }
    if (timeSeries || kind == ChartWindow)
        connect(window, SIGNAL(dialogClosed()), this, CloseSlot(kind));

    if (timeSeries) {
        window->showNormal();
        Call(window, "setPlotSize");
    } else if (kind == ChartWindow) {
        HandOverPick();
    } else {
        window->showNormal();
    }
    if (kind != CrossSectionViewer)
        Log(command);
    map->RestoreCursor(cursor);
}

void XStationItem::CloseViewer(XStationWindows::Viewer kind)
{
    QPointer<QWidget> window = m_viewers[kind];
    m_viewers[kind] = nullptr;
    // The window is still inside its own dialogClosed() emission.
    if (window)
        window->deleteLater();
}

void XStationItem::DisplayWaterLevel() { DisplayViewer(XStationWindows::WaterLevelViewer); }
void XStationItem::DisplayWaterProduction() { DisplayViewer(XStationWindows::ProductionViewer); }
void XStationItem::DisplayWellEfficiency() { DisplayViewer(XStationWindows::EfficiencyViewer); }
void XStationItem::DisplayWaterQuality() { DisplayViewer(XStationWindows::QualityViewer); }
void XStationItem::DisplayCharts() { DisplayViewer(XStationWindows::ChartWindow); }
void XStationItem::DisplaySwPiperDiagram() { DisplayViewer(XStationWindows::SingleWellPiper); }
void XStationItem::DisplayMwPiperDiagram() { DisplayViewer(XStationWindows::MultipleWellPiper); }
void XStationItem::DisplayCrossSection() { DisplayViewer(XStationWindows::CrossSectionViewer); }

void XStationItem::WLViewerClosed() { CloseViewer(XStationWindows::WaterLevelViewer); }
void XStationItem::WPViewerClosed() { CloseViewer(XStationWindows::ProductionViewer); }
void XStationItem::WEViewerClosed() { CloseViewer(XStationWindows::EfficiencyViewer); }
void XStationItem::WQViewerClosed() { CloseViewer(XStationWindows::QualityViewer); }
void XStationItem::ChartsClosed() { CloseViewer(XStationWindows::ChartWindow); }
void XStationItem::SwPiperClosed() { CloseViewer(XStationWindows::SingleWellPiper); }
void XStationItem::MwPiperClosed() { CloseViewer(XStationWindows::MultipleWellPiper); }
void XStationItem::CrossSectionClosed() { CloseViewer(XStationWindows::CrossSectionViewer); }

// --- Reports, documents, attributes ------------------------------------------------

void XStationItem::RunReport(XStationWindows::Report kind, const QString& slotName)
{
    const XStationWindows::ReportFactory& factory = XStationWindows::Windows().reports[kind];
    if (!factory)
        return;
    QDialog* dialog =
        factory(MainWindow(), this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (!dialog)
        return;
    XStationWindows::Call(dialog, "initialize");
    dialog->exec();
    Log(slotName);
    delete dialog;
}

void XStationItem::GroundwaterLevelReport() { RunReport(XStationWindows::LevelReport, QStringLiteral("GroundwaterLevelReport")); }
void XStationItem::GroundwaterProductionReport() { RunReport(XStationWindows::ProductionReport, QStringLiteral("GroundwaterProductionReport")); }
void XStationItem::GroundwaterQualityReport() { RunReport(XStationWindows::QualityReport, QStringLiteral("GroundwaterQualityReport")); }
void XStationItem::WellConstructionReport() { RunReport(XStationWindows::ConstructionReport, QStringLiteral("WellConstructionReport")); }
void XStationItem::WellEfficiencyReport() { RunReport(XStationWindows::EfficiencyReport, QStringLiteral("WellEfficiencyReport")); }

namespace {
// The document or photo viewer of a well, run modally; false when there is
// none to run.
bool RunEntityViewer(const XStationWindows::EntityViewerFactory& factory, int width, const QString& wellId)
{
    if (wellId.isEmpty() || !factory)
        return false;
    std::unique_ptr<QDialog> dialog(factory(MainWindow(), width, wellId.toInt(), 0,
                                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    if (!dialog)
        return false;
    dialog->exec();
    return true;
}
} // namespace

void XStationItem::DisplayDocuments()
{
    if (RunEntityViewer(XStationWindows::Windows().documents, 250, m_ContextWellID))
        Log(QStringLiteral("DisplayDocuments"));
}

void XStationItem::DisplayPhotos()
{
    if (RunEntityViewer(XStationWindows::Windows().photos, 180, m_ContextWellID))
        Log(QStringLiteral("DisplayPhotos"));
}

void XStationItem::Attributes()
{
    const XStationWindows::WellAttributeFactory& factory = XStationWindows::Windows().wellAttributes;
    if (!m_pStationData || !factory)
        return;
    const auto it = m_pStationData->wellDataMap.find(m_ContextWellID);
    if (it == m_pStationData->wellDataMap.end())
        return;
    std::unique_ptr<QDialog> dialog(factory(MainWindow(), &it.value(),
                                            Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowCloseButtonHint));
    if (!dialog)
        return;
    if (dialog->exec() == QDialog::Accepted) {
        if (m_pVStation)
            m_pVStation->ShowFeatureProperties(m_ContextWellID);
        Rebuild(true);
    }
}

void XStationItem::OpenAttributeTableSlot()
{
    Log(QStringLiteral("OpenAttributeTable"));
    XDialog* table = AttributeTable();
    if (!table) {
        if (!m_pStationData)
            return;
        const Qt::WindowFlags flags = Qt::Dialog | kViewerFlags;
        const XStationWindows::AttributeTableFactory& factory = XStationWindows::Windows().attributeTable;
        if (factory) {
            table = factory(MainWindow(), m_pStationData, flags);
            if (!table)
                return;
            connect(table, SIGNAL(FeaturePickedSignal(QString, int)), this, SLOT(FeaturePicked(QString, int)));
            connect(this, SIGNAL(PointPickedSignal(QString)), table, SLOT(SelectFeatureRow(QString)));
        } else {
            // The table itself joins the collection's picks, both ways.
            auto* dialog = new AttributeTableDialog(MainWindow(), m_pStationData, this);
            dialog->setWindowFlags(flags);
            table = dialog;
        }
        table->setWindowModality(Qt::NonModal);
        table->setWindowTitle(QStringLiteral("Well Attributes [") + m_pStationData->name + QStringLiteral("]"));
        XStationWindows::Call(table, "Populate");
        SetAttributeTable(table);
    }
    connect(table, SIGNAL(dialogClosed()), this, SLOT(AttributeTableDialogClosed()));
    table->showNormal();
    XStationWindows::Call(table, "SelectFeatureRow", m_ContextWellID);
}

void XStationItem::AttributeTableDialogClosed()
{
    XDialog* table = AttributeTable();
    if (!table)
        return;
    SetAttributeTable(nullptr);
    table->deleteLater();
}
