/*
 * Shows two measured lengths, each with its own label, unit list and remembered unit. Lengths
 * enter in metres through setLineLength() and setPathLength() and are converted on their way to
 * the label; a change of unit instead converts the label's text from the remembered unit to the
 * new one. initialize() loads the units from gAppData, and accept() and closeEvent() store them,
 * reset the map's measure lines and emit closed().
 */
#include "app/rulerdialog.h"

#include "app/gappdata.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xmapstate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>

#include <vtkRenderWindow.h>

namespace {
const QString kGeometryGroup = QStringLiteral("RulerDialogGeometry");

// Plain %1 formats without thousands separators and with a decimal point in any locale, which
// ChangeUnit() relies on when it reads the label back as a number.
QString LengthText(double value)
{
    return QStringLiteral("%1").arg(XUtility::Round(value, 2), 0, 'f', 2, QLatin1Char(' '));
}
} // namespace

RulerDialog::RulerDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("RulerDialog"));
    resize(364, 179);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    auto* lineTab = new QWidget(tabWidget);
    lineTab->setObjectName(QStringLiteral("tab"));
    auto* lineLayout = new QGridLayout(lineTab);
    lineLayout->setObjectName(QStringLiteral("gridLayout"));
    auto* lineCaption = new QLabel(lineTab);
    lineCaption->setObjectName(QStringLiteral("textLabel1"));
    label1 = new QLabel(lineTab);
    label1->setObjectName(QStringLiteral("label1"));
    cbUnit1 = new QComboBox(lineTab);
    cbUnit1->setObjectName(QStringLiteral("cbUnit1"));
    lineLayout->addWidget(lineCaption, 0, 0);
    lineLayout->addWidget(label1, 0, 1);
    lineLayout->addWidget(cbUnit1, 0, 2);

    auto* pathTab = new QWidget(tabWidget);
    pathTab->setObjectName(QStringLiteral("tab_2"));
    auto* pathLayout = new QHBoxLayout(pathTab);
    pathLayout->setObjectName(QStringLiteral("hboxLayout"));
    auto* pathCaption = new QLabel(pathTab);
    pathCaption->setObjectName(QStringLiteral("textLabel1_2"));
    label2 = new QLabel(pathTab);
    label2->setObjectName(QStringLiteral("label2"));
    cbUnit2 = new QComboBox(pathTab);
    cbUnit2->setObjectName(QStringLiteral("cbUnit2"));
    pathLayout->addWidget(pathCaption);
    pathLayout->addWidget(label2);
    pathLayout->addWidget(cbUnit2);

    for (QLabel* label : {label1, label2}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    tabWidget->addTab(lineTab, QString());
    tabWidget->addTab(pathTab, QString());
    tabWidget->setCurrentIndex(0);

    buttonClear = new QPushButton(this);
    buttonClear->setObjectName(QStringLiteral("buttonClear"));
    // An auto-default button takes Enter while it has the focus; otherwise Enter goes to the
    // default button, Close.
    buttonClear->setAutoDefault(true);
    pushButton = new QPushButton(this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setDefault(true);
    grid->addWidget(tabWidget, 0, 0, 1, 3);
    grid->addItem(new QSpacerItem(249, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(buttonClear, 1, 1);
    grid->addWidget(pushButton, 1, 2);

    languageChange();
    connect(buttonClear, &QPushButton::clicked, this, &RulerDialog::clearClicked);
    // activated reports the user's choice only, so filling the lists or setting their index from
    // code converts nothing.
    connect(cbUnit1, QOverload<int>::of(&QComboBox::activated), this, &RulerDialog::LineUnitChanged);
    connect(cbUnit2, QOverload<int>::of(&QComboBox::activated), this, &RulerDialog::PathUnitChanged);
    connect(pushButton, &QPushButton::clicked, this, &RulerDialog::accept);
    // Connected after the tabs are in place, because adding the first tab already changes the
    // current index and would reset the map's measure lines during construction.
    connect(tabWidget, &QTabWidget::currentChanged, this, &RulerDialog::tabSelected);
}

RulerDialog::~RulerDialog() = default;

void RulerDialog::languageChange()
{
    setWindowTitle(tr("Ruler"));
    tabWidget->setTabText(0, tr("Line"));
    tabWidget->setTabText(1, tr("Path"));
    // The captions have no member of their own and are found by the object names the constructor
    // gives them. If a name changes on one side only, the lookup returns null and this call
    // crashes.
    findChild<QLabel*>(QStringLiteral("textLabel1"))->setText(tr("Length:"));
    findChild<QLabel*>(QStringLiteral("textLabel1_2"))->setText(tr("Length:"));
    // Only an empty label gets the zero, so a length already shown survives a change of language.
    if (label1->text().isEmpty())
        label1->setText(QStringLiteral("0.00"));
    if (label2->text().isEmpty())
        label2->setText(QStringLiteral("0.00"));
    const QStringList units = {tr("Meters"), tr("Kilometers"), tr("Feet"), tr("Miles")};
    for (QComboBox* box : {cbUnit1, cbUnit2}) {
        // clear() drops the selection, so it is put back after the refill. On the first call the
        // index is -1 and metres are selected; initialize() then brings each list and its
        // remembered unit into agreement, and has to run before the user changes a unit.
        const int current = box->currentIndex();
        box->clear();
        box->addItems(units);
        box->setCurrentIndex(current < 0 ? 0 : current);
    }
    buttonClear->setText(tr("&Clear"));
    buttonClear->setShortcut(QKeySequence(tr("Alt+C")));
    pushButton->setText(tr("Close"));
}

void RulerDialog::ShowLength(QLabel* label, QComboBox* units, double length)
{
    double value = length;
    // An unknown unit leaves the label as it is.
    if (!XUtility::ConvertLength(0, units->currentIndex(), &value))
        return;
    label->setText(LengthText(value));
    // Paints at once instead of waiting for the event loop, so the label keeps up while lengths
    // arrive in quick succession.
    label->repaint();
}

// Serves both tabs. *unit is the unit of the label's present text and moves only after a
// successful conversion; on failure the list returns to it and the text stays. As the text is the
// source, 2 metres turns into 0.00 miles and remains 0.00 when switched back, until a new length
// arrives.
void RulerDialog::ChangeUnit(QLabel* label, QComboBox* units, int* unit, int index)
{
    // The shown, already rounded value is what converts.
    double value = label->text().toDouble();
    if (!XUtility::ConvertLength(*unit, index, &value)) {
        units->setCurrentIndex(*unit);
        return;
    }
    label->setText(LengthText(value));
    label->repaint();
    *unit = index;
}

void RulerDialog::setLineLength(double length)
{
    ShowLength(label1, cbUnit1, length);
}

void RulerDialog::setPathLength(double length)
{
    ShowLength(label2, cbUnit2, length);
}

void RulerDialog::LineUnitChanged(int index)
{
    ChangeUnit(label1, cbUnit1, &m_lineUnit, index);
}

void RulerDialog::PathUnitChanged(int index)
{
    ChangeUnit(label2, cbUnit2, &m_pathUnit, index);
}

// Zeroes both tabs, whichever is in front, and keeps the chosen units. The map has to be rendered
// for the removed lines to vanish, which is possible only once it has a render window.
void RulerDialog::clearClicked()
{
    label1->setText(QStringLiteral("0.00"));
    label2->setText(QStringLiteral("0.00"));
    XMapState* map = XMapState::Get();
    map->ClearMeasureLines();
    if (map->renderWindow)
        map->renderWindow->Render();
}

// Run before the window is used, so that lists and remembered units start out equal. The on-screen
// check is made only when no geometry could be restored.
void RulerDialog::initialize()
{
    if (gAppData) {
        m_lineUnit = gAppData->rulerUnits[0];
        m_pathUnit = gAppData->rulerUnits[1];
    }
    cbUnit1->setCurrentIndex(m_lineUnit);
    cbUnit2->setCurrentIndex(m_pathUnit);
    if (!RestoreWidgetGeometry(this, kGeometryGroup))
        EnsureWidgetOnScreen(this);
}

// More than a save: it also resets the map's measure lines, so it belongs to closing the window.
void RulerDialog::saveSettings()
{
    SaveWidgetGeometry(this, kGeometryGroup);
    if (gAppData) {
        // The list's index can be stored because ChangeUnit() keeps it equal to the remembered
        // unit.
        gAppData->rulerUnits[0] = cbUnit1->currentIndex();
        gAppData->rulerUnits[1] = cbUnit2->currentIndex();
    }
    XMapState::Get()->ResetMeasureLines();
}

void RulerDialog::tabSelected()
{
    XMapState::Get()->ResetMeasureLines();
}

// The units are stored before closed() goes out, so a receiver already finds the new values in
// gAppData.
void RulerDialog::accept()
{
    saveSettings();
    emit closed();
    XDialog::accept();
}

// The window's own close button arrives here and not in accept(), so the same steps are taken in
// the same order.
void RulerDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
