/*
 * Asks for the data type, area and time span of a chemistry request and writes the answers through
 * the pointers in m_fields. The constructor builds the widgets and languageChange fills in their
 * texts; initialize then loads the caller's values, so m_fields must be set before it runs. On OK,
 * accept has AreaBox turn the chosen area into longitude and latitude limits, and writes the other
 * answers only if that succeeds. The entries of areaKeys run parallel to the rows of cbArea, and
 * the two must be filled together.
 */
#include "layers/piper/xchemistryrequestdialog.h"

#include "data/xmessagesink.h"
#include "data/zpolygon2d.h"
#include "layers/common/xsitesavedview.h"
#include "layers/piper/xpiperstiffstate.h"
#include "map/ensurewidgetonscreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const double kWorldEdge = 20037508.0;
} // namespace

XChemistryRequestDialog::XChemistryRequestDialog(QWidget* parent, const Variant& variant)
    : XDialog(parent), m_variant(variant)
{
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    resize(variant.size);
    auto* top = new QVBoxLayout(this);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* dataLayout = new QHBoxLayout(groupBox_2);
    label_2 = new QLabel(groupBox_2);
    label_2->setObjectName(QStringLiteral("label_2"));
    cbDataType = new QComboBox(groupBox_2);
    cbDataType->setObjectName(QStringLiteral("cbDataType"));
    dataLayout->addWidget(label_2);
    dataLayout->addWidget(cbDataType, 1);
    top->addWidget(groupBox_2);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* areaLayout = new QVBoxLayout(groupBox);
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    cbArea = new QComboBox(groupBox);
    cbArea->setObjectName(QStringLiteral("cbArea"));
    cbArea->setMaxVisibleItems(20);
    areaLayout->addWidget(label);
    areaLayout->addWidget(cbArea);
    top->addWidget(groupBox);

    groupBox_3 = new QGroupBox(this);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* spanLayout = new QHBoxLayout(groupBox_3);
    label_3 = new QLabel(groupBox_3);
    label_3->setObjectName(QStringLiteral("label_3"));
    deStartDate = new QDateEdit(groupBox_3);
    deStartDate->setObjectName(QStringLiteral("deStartDate"));
    label_4 = new QLabel(groupBox_3);
    label_4->setObjectName(QStringLiteral("label_4"));
    deEndDate = new QDateEdit(groupBox_3);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    for (QDateEdit* edit : {deStartDate, deEndDate}) {
        edit->setCalendarPopup(false);
        edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        edit->setMinimumDate(QDate(1800, 1, 1));
    }
    spanLayout->addWidget(label_3);
    spanLayout->addWidget(deStartDate, 1);
    spanLayout->addWidget(label_4);
    spanLayout->addWidget(deEndDate, 1);
    top->addWidget(groupBox_3);
    top->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    pbOK = new QPushButton(this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = new QPushButton(this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    top->addLayout(buttons);

    // Must follow the creation of all widgets, since it sets the text of each label, group and
    // button.
    languageChange();
    connect(pbOK, &QPushButton::clicked, this, &XChemistryRequestDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &XChemistryRequestDialog::reject);
}

XChemistryRequestDialog::~XChemistryRequestDialog() = default;

void XChemistryRequestDialog::languageChange()
{
    setWindowTitle(m_variant.title);
    groupBox_2->setTitle(QStringLiteral("Data"));
    label_2->setText(m_variant.typeLabel);
    // Clearing the box loses its choice, so the index is kept across the refill. On the first call
    // the box is empty and the index is -1, which qMax turns into 0.
    const int type = cbDataType->currentIndex();
    cbDataType->clear();
    cbDataType->addItems(m_variant.typeItems);
    cbDataType->setCurrentIndex(qMax(0, type));
    groupBox->setTitle(QStringLiteral("Area"));
    label->setText(QStringLiteral("Display data  in the following area:"));
    // Only the first call fills the box. Later calls rename the two fixed rows in place, so the
    // saved views behind them and the current choice survive.
    if (cbArea->count() < 2) {
        cbArea->clear();
        cbArea->addItems({QStringLiteral("Current View"), QStringLiteral("Project Area")});
    } else {
        cbArea->setItemText(0, QStringLiteral("Current View"));
        cbArea->setItemText(1, QStringLiteral("Project Area"));
    }
    groupBox_3->setTitle(QStringLiteral("Time Span"));
    label_3->setText(QStringLiteral("Start Date:"));
    label_4->setText(QStringLiteral("   End Date:"));
    pbOK->setText(QStringLiteral("&OK"));
    pbCancel->setText(QStringLiteral("&Cancel"));
}

void XChemistryRequestDialog::initialize()
{
    cbDataType->setCurrentIndex(m_fields.dataType ? *m_fields.dataType : 0);
    // Drops the saved views of an earlier call, so that running initialize again doesn't list them
    // twice.
    while (cbArea->count() > 2)
        cbArea->removeItem(2);
    // The first two entries only hold the places of the fixed rows; the first saved view's guid
    // then has index 2, the same as its row.
    areaKeys = QStringList{QStringLiteral("Current View"), QStringLiteral("Project Area")};
    for (const XSiteSavedView& view : XPiperStiffState::Current().SavedViews()) {
        cbArea->addItem(view.name);
        areaKeys << view.guid;
    }
    if (m_fields.startTime)
        deStartDate->setDate(m_fields.startTime->date());
    if (m_fields.endTime)
        deEndDate->setDate(m_fields.endTime->date());
    RestoreWidgetGeometry(this, m_variant.settingsGroup);
}

// Each branch supplies two corners in map coordinates and a failure text, and one conversion at
// the end serves them all. On failure the user sees the message, and the four limits keep their
// old values.
bool XChemistryRequestDialog::AreaBox(int index)
{
    const XPiperStiffState& state = XPiperStiffState::Current();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool known = false;
    QString failure;
    // An index of -1, when no row is chosen, also means the current view.
    if (index <= 0) {
        // The view's own answer tells only whether it was clamped.
        state.GetViewBounds(&x0, &y0, &x1, &y1, true);
        // A view zoomed out past the world is cut to its edge: an x1 of 25000000 becomes 20037508.
        // The bounds are usable after that, so known is set whatever GetViewBounds answered.
        x0 = qBound(-kWorldEdge, x0, kWorldEdge);
        y0 = qBound(-kWorldEdge, y0, kWorldEdge);
        x1 = qBound(-kWorldEdge, x1, kWorldEdge);
        y1 = qBound(-kWorldEdge, y1, kWorldEdge);
        known = true;
        failure = QStringLiteral("Failed to determine the extent of the current view.");
    } else if (index == 1) {
        known = state.ProjectExtent(&x0, &y0, &x1, &y1);
        failure = QStringLiteral("Failed to determine the extent of the project area.");
    } else {
        failure = QStringLiteral("Failed to determine the extent of the selected view.");
        // The view is found by guid and not by row, because the list may have changed since
        // initialize filled the box. A view that is gone leaves known false and leads to the
        // message.
        const QString key = areaKeys.value(index);
        for (const XSiteSavedView& view : state.SavedViews()) {
            if (view.guid != key)
                continue;
            // A saved view also hands over its outline, for callers that gave a place for it; the
            // limits below cover only its corners.
            if (m_fields.area)
                *m_fields.area = view.outline;
            view.Corners(&x0, &y0, &x1, &y1);
            known = true;
            break;
        }
    }
    double box[4] = {};
    // The conversion can fail as well, and then the branch's own failure text is shown.
    if (known)
        known = XSiteGeodeticBox(x0, y0, x1, y1, &box[0], &box[1], &box[2], &box[3]);
    if (!known) {
        XMessageSink::Show(XMessageSink::Critical, failure, state.appTitle);
        return false;
    }
    *m_fields.minLongitude = box[0];
    *m_fields.minLatitude = box[1];
    *m_fields.maxLongitude = box[2];
    *m_fields.maxLatitude = box[3];
    return true;
}

void XChemistryRequestDialog::accept()
{
    // With no place for the data type there is nothing to answer to, so OK ends like Cancel.
    if (!m_fields.dataType)
        return XDialog::reject();
    // Emptied before AreaBox runs, since only a saved view fills it; otherwise a fixed area would
    // keep the outline of an earlier request.
    if (m_fields.area) {
        m_fields.area->vertices.clear();
        m_fields.area->partStarts.clear();
    }
    const int index = cbArea->currentIndex();
    // AreaBox has already shown its message. Returning here keeps the dialog open for another
    // choice.
    if (!AreaBox(index))
        return;
    *m_fields.areaOption = index;
    *m_fields.dataType = cbDataType->currentIndex();
    // Only the dates change; the times of day stay.
    m_fields.startTime->setDate(deStartDate->date());
    // An end of 1 March 23:59 moved to 5 March becomes 5 March 23:59.
    m_fields.endTime->setDate(deEndDate->date());
    saveSettings();
    // Emitted after the fields are written, so a listener can already read the answers.
    emit closed();
    XDialog::accept();
}

void XChemistryRequestDialog::saveSettings()
{
    // The group must be the one initialize restores from, or the saved geometry would not be found
    // again.
    SaveWidgetGeometry(this, m_variant.settingsGroup);
}

void XChemistryRequestDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window writes none of the fields, yet emits the same signal as OK, so a listener
    // can't take closed alone as a sign of acceptance.
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
