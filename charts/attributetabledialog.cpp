/*
 * Shows a layer's records as a sortable table and passes picks between it and the layer's tree
 * entry. Populate builds a fresh source model, puts it under a proxy that lasts as long as the
 * dialog, and gives the proxy to the table. Rows the table reports are therefore proxy rows in
 * sorted order, and a source row has to be mapped before it is selected. Row moves go out through
 * a single-shot timer, while picks coming in select a row and stop that timer. The model is null
 * before Populate and after OKClicked, so the slots test it first.
 */
#include "charts/attributetabledialog.h"

#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "map/attributetablemodel.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xattributetableproxymodel.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xobjectitem.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>

#include <vtkCamera.h>

#include <algorithm>

namespace {
// A saved header state is restored only when its stored number equals this one, and a missing
// number reads as 0. Raise it when the columns change, so that old layouts are dropped; the
// window's place and size are still restored.
constexpr int kHeaderStateVersion = 4;
const QString kWGE = QStringLiteral("WGE");
} // namespace

// Data and item are kept as plain pointers and not deleted here. The data object must outlive
// every later Populate, which reads it again. The table has no rows until Populate runs.
AttributeTableDialog::AttributeTableDialog(QWidget* parent, ZObjectData* data, XObjectItem* item)
    : XDialog(parent), m_item(item), m_dataObject(data)
{
    bool cursorSet = XUtility::SetWaitCursor();
    setObjectName(QStringLiteral("AttributeTableDialog"));
    resize(834, 580);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(true);
    setWindowTitle(tr("Attributes"));

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_table = new XTableView(this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setAlternatingRowColors(true);
    m_table->setToolTip(QString());
    grid->addWidget(m_table, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_label = new QLabel(QStringLiteral("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("label"));
    buttons->addWidget(m_label);
    buttons->addItem(new QSpacerItem(484, 22, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Buttons line up in the order of the calls, after the label and the spacer. With auto-default
    // off, Enter pressed in the table does not click one of them.
    const auto button = [this, buttons](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_save = button("pbSave", tr("&Save"), tr("Save the table"));
    m_panTo = button("pbPanTo", tr("&Pan To"),
                     tr("Press this button or double-click a record to \ncenter the map on the selected data point."));
    m_zoomTo = button("pbZoomTo", tr("&Zoom To"), tr("Zoom to the selected data point"));
    m_ok = button("pbOK", tr("&Close"), QString());
    grid->addLayout(buttons, 1, 0);
    setTabOrder(m_table, m_save);
    setTabOrder(m_save, m_panTo);
    setTabOrder(m_panTo, m_zoomTo);
    setTabOrder(m_zoomTo, m_ok);

    m_table->setStyleSheet(QStringLiteral("selection-background-color: #6eb9fa; selection-color: black; "));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_proxyModel = new XAttributeTableProxyModel(this);
    m_proxyModel->setDynamicSortFilter(true);
    m_table->setSortingEnabled(true);

    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    connect(m_table, &XTableView::currentChangedSignal, this, &AttributeTableDialog::currentChanged);
    if (m_item) {
        connect(this, &AttributeTableDialog::FeaturePickedSignal, m_item,
                qOverload<QString, int>(&XObjectItem::FeaturePicked));
        connect(m_item, &XObjectItem::PointPickedSignal, this, &AttributeTableDialog::FeaturePickedSlot);
    }
    connect(m_updateTimer, &QTimer::timeout, this, &AttributeTableDialog::UpdateTimerSlot);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &AttributeTableDialog::PanToClicked);
    connect(m_panTo, &QPushButton::clicked, this, &AttributeTableDialog::PanToClicked);
    connect(m_zoomTo, &QPushButton::clicked, this, &AttributeTableDialog::ZoomToClicked);
    connect(m_save, &QPushButton::clicked, this, &AttributeTableDialog::SaveClicked);
    connect(m_ok, &QPushButton::clicked, this, &AttributeTableDialog::OKClicked);

    // Gives the window its saved place and size before it is first shown. Populate calls this
    // again, once the header has columns for a saved state to apply to.
    RestoreSettings();
    XUtility::RestoreCursor(&cursorSet);
}

AttributeTableDialog::~AttributeTableDialog()
{
    // From here on, a window activation arriving during teardown no longer makes the layer
    // current.
    m_closing = true;
    m_updateTimer->stop();
    // The view lets go of the proxy before the model goes.
    m_table->setModel(nullptr);
    // The model is freed as a member right after this body, but the proxy and the table are child
    // objects that live until the base destructor, so neither may still point at it.
    m_proxyModel->setSourceModel(nullptr);
}

QString AttributeTableDialog::SettingsGroup() const
{
    // The version leads the key, so a layout saved by another version is not found. A null data
    // object gives an empty key.
    const QString key = m_dataObject ? m_dataObject->typeKey + m_dataObject->classTag : QString();
    return QCoreApplication::applicationVersion() + QStringLiteral("/") + key
           + QStringLiteral("_AttributeTableDialog");
}

void AttributeTableDialog::Populate()
{
    // A pick still waiting belongs to the old rows. Then the view and the proxy are detached,
    // because assigning the new model below deletes the old one.
    m_updateTimer->stop();
    m_table->setModel(nullptr);
    m_proxyModel->setSourceModel(nullptr);
    m_model = std::make_unique<AttributeTableModel>(m_dataObject);
    m_proxyModel->setSourceModel(m_model.get());
    m_table->setModel(m_proxyModel);
    if (!m_populated) {
        // The layer's widths, widened where a title or a value would be cut
        // short in the current font; a saved header state still wins.
        QHeaderView* header = m_table->horizontalHeader();
        // QTableView makes sizeHintForColumn protected; through the base class pointer it can be
        // called.
        const QAbstractItemView* cells = m_table;
        // The widest of three wins: a layer width of 100, a title needing 130 and cells needing 90
        // give 130. A column without a layer width counts as 100.
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_table->setColumnWidth(c, std::max({m_model->columnWidths.value(c, 100), header->sectionSizeHint(c),
                                                 cells->sizeHintForColumn(c)}));
        // Hidden columns stay in the model, so an id or a coordinate can still be read from one.
        for (int c : qAsConst(m_model->hiddenColumns))
            m_table->setColumnHidden(c, true);
        // Until the user sorts otherwise (a saved header state), by id.
        header->setSortIndicator(qMax(0, m_model->idColumn), Qt::AscendingOrder);
    }
    // Runs before the sort below, since a restored header state can bring its own sort column and
    // order.
    RestoreSettings();
    // The rows follow the sort the header shows, from the first fill on.
    m_table->sortByColumn(m_table->horizontalHeader()->sortIndicatorSection(),
                          m_table->horizontalHeader()->sortIndicatorOrder());
    m_label->setText(tr("Number of records = %1").arg(m_model->rowCount()));
    m_populated = true;
}

void AttributeTableDialog::SelectFeatureRow(const QString& featureId)
{
    if (!m_model || m_model->rowCount() == 0) {
        m_table->selectRow(0);
        return;
    }
    const int sourceRow = m_model->RowOfFeature(featureId);
    // Row 0 stands when the id is unknown or the proxy does not show its row.
    int row = 0;
    if (sourceRow >= 0) {
        const QModelIndex at = m_proxyModel->mapFromSource(m_model->index(sourceRow, qMax(0, m_model->idColumn)));
        if (at.isValid())
            row = at.row();
    }
    // Moving the current row can start the timer through currentChanged, so the stop has to come
    // after this call.
    m_table->selectRow(row);
    // The row follows a pick that the map already made: moving to it must
    // not send the same pick back to the map.
    m_updateTimer->stop();
}

void AttributeTableDialog::FeaturePickedSlot(QString featureId)
{
    SelectFeatureRow(featureId);
}

void AttributeTableDialog::currentChanged(QModelIndex current, QModelIndex previous)
{
    // A move sideways within a row sends no pick. With no previous cell its row is -1, so the
    // first row chosen counts as a move.
    if (!m_model || current.row() == previous.row())
        return;
    m_updateTimer->stop();
    // Each move starts the wait afresh: moves at 0, 100 and 200 ms give one timeout, at 500 ms.
    m_updateTimer->start(300);
}

void AttributeTableDialog::UpdateTimerSlot()
{
    if (!m_model || m_model->idColumn < 0)
        return;
    // The row is read when the timer fires, so the pick is for the row current then, not for the
    // one that started the wait.
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    // The model's column number is used on the proxy as it is, which holds while the proxy keeps
    // the source's column order. Dragging header sections changes only what is seen, not these
    // numbers.
    const QString id =
        m_proxyModel->index(current.row(), m_model->idColumn).data(Qt::EditRole).toString();
    emit FeaturePickedSignal(id, -1);
}

// True only when the conversion returns 0; the early return leaves x and y untouched.
bool AttributeTableDialog::CurrentPoint(double& x, double& y) const
{
    const QModelIndex current = m_table->currentIndex();
    if (!m_model || !current.isValid() || m_model->latitudeColumn < 0 || m_model->longitudeColumn < 0)
        return false;
    const double longitude =
        m_proxyModel->index(current.row(), m_model->longitudeColumn).data(Qt::EditRole).toDouble();
    const double latitude = m_proxyModel->index(current.row(), m_model->latitudeColumn).data(Qt::EditRole).toDouble();
    return XUtility::GeodeticToMap(latitude, longitude, kWGE, x, y, kWGE) == 0;
}

void AttributeTableDialog::FlyTo(bool zoom)
{
    double x = 0, y = 0;
    XMapState* state = XMapState::Get();
    // A point the map cannot show (a latitude beyond the Mercator range) is
    // not flown to: the camera would land at an arbitrary place.
    if (!state->canvas || !CurrentPoint(x, y))
        return;
    // Panning passes the camera's present scale, so only the centre moves.
    const double scale = zoom ? state->PointZoomScale() : state->camera->GetParallelScale();
    state->canvas->FlyTo(x, y, scale, 50, 1000.0);
    state->canvas->RefreshAllLayers();
}

// Also serves a double click, whose index is not needed: the press has already made that row
// current.
void AttributeTableDialog::PanToClicked()
{
    FlyTo(false);
}

void AttributeTableDialog::ZoomToClicked()
{
    FlyTo(true);
}

void AttributeTableDialog::SaveClicked()
{
    if (m_model)
        m_model->SaveToWorkbook();
}

void AttributeTableDialog::OKClicked()
{
    // Saved first, while the header still has its columns; after the model is detached there would
    // be no layout to store. A timer still running afterwards finds no model and does nothing.
    SaveSettings();
    m_table->setModel(nullptr);
    m_proxyModel->setSourceModel(nullptr);
    m_model.reset();
    accept();
    emit dialogClosed();
}

void AttributeTableDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit dialogClosed();
}

bool AttributeTableDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_closing && isActiveWindow() && m_item)
        m_item->MakeCurrent();
    return XDialog::event(event);
}

void AttributeTableDialog::SaveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(SettingsGroup());
    // x() and y() include the window frame, as move() expects, while width() and height() leave it
    // out, as resize() does.
    settings.setValue(QStringLiteral("x"), x());
    settings.setValue(QStringLiteral("y"), y());
    settings.setValue(QStringLiteral("width"), width());
    settings.setValue(QStringLiteral("height"), height());
    settings.setValue(QStringLiteral("HeaderStateVersion"), kHeaderStateVersion);
    settings.setValue(QStringLiteral("HeaderState"), m_table->horizontalHeader()->saveState());
    settings.endGroup();
    XMapState::Get()->SetDocumentModified();
}

void AttributeTableDialog::RestoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(SettingsGroup());
    // All four values must be present, or the window keeps the place and size it has.
    const bool hasGeometry = settings.contains(QStringLiteral("x")) && settings.contains(QStringLiteral("y"))
                             && settings.contains(QStringLiteral("width"))
                             && settings.contains(QStringLiteral("height"));
    const int version = settings.value(QStringLiteral("HeaderStateVersion"), 0).toInt();
    const QByteArray state = settings.value(QStringLiteral("HeaderState")).toByteArray();
    if (version == kHeaderStateVersion && !state.isEmpty())
        m_table->horizontalHeader()->restoreState(state);
    if (hasGeometry) {
        move(settings.value(QStringLiteral("x")).toInt(), settings.value(QStringLiteral("y")).toInt());
        resize(settings.value(QStringLiteral("width")).toInt(), settings.value(QStringLiteral("height")).toInt());
    }
    settings.endGroup();
    // Comes last and on both paths, so it works on the final place and size.
    EnsureWidgetOnScreen(this);
}
