/*
 * Lets the user pick an area from a combo box and turns the choice into a latitude and longitude
 * box. Rows 0 and 1 are the current view and the project area; initialize adds the saved views
 * below them and records their guids in areaKeys, row for row. On OK, accept has AreaOf resolve
 * the row against AreaState, passes the box to TakeBox, stores the geometry and emits closed. The
 * constructor builds the widgets and languageChange sets their texts, so initialize has to come
 * after both.
 */
#include "layers/common/xsiteareadialog.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionstate.h"
#include "map/ensurewidgetonscreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
const double kWorldEdge = 20037508.0;
const QString kDatum = QStringLiteral("WGE");

// Lower-left and upper-right map corners to the box; false when either
// corner cannot be converted.
bool CornersToBox(double x0, double y0, double x1, double y1, XSiteAreaDialog::Box* box)
{
    // Both corners are converted into locals first, so a failure leaves the box untouched.
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    if (XUtility::MapToGeodetic(x1, y1, kDatum, lat1, lon1, kDatum) != XUtility::CoordinateOk
        || XUtility::MapToGeodetic(x0, y0, kDatum, lat0, lon0, kDatum) != XUtility::CoordinateOk)
        return false;
    box->maxLatitude = lat1;
    box->maxLongitude = lon1;
    box->minLatitude = lat0;
    box->minLongitude = lon0;
    return true;
}
} // namespace

XSiteAreaDialog::XSiteAreaDialog(QWidget* parent, const Form& form) : XDialog(parent), m_form(form)
{
    if (objectName().isEmpty())
        setObjectName(form.objectName);
    resize(form.size);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    verticalLayout = new QVBoxLayout(groupBox);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    cbArea = new QComboBox(groupBox);
    cbArea->setObjectName(QStringLiteral("cbArea"));
    verticalLayout->addWidget(cbArea);
    gridLayout->addWidget(groupBox, 0, 0);

    gridLayout->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(9, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbOK = new QPushButton(this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    horizontalLayout->addWidget(pbOK);
    pbCancel = new QPushButton(this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    horizontalLayout->addWidget(pbCancel);
    gridLayout->addLayout(horizontalLayout, 2, 0);

    // Needs the group box, label, combo box and buttons to exist already.
    languageChange();
    connect(pbOK, &QPushButton::clicked, this, &XSiteAreaDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &XSiteAreaDialog::reject);
}

XSiteAreaDialog::~XSiteAreaDialog() = default;

// Replaces the grid by a vertical stack of the area group, the second widget, a stretch and the
// buttons. Works once; later calls find no grid and return.
void XSiteAreaDialog::StackWithGroup(QWidget* second)
{
    if (!gridLayout)
        return;
    gridLayout->removeWidget(groupBox);
    gridLayout->removeItem(horizontalLayout);
    // The buttons' row outlives the grid, which takes its spacer with it.
    horizontalLayout->setParent(nullptr);
    // A widget accepts only one top-level layout, so the grid must be gone before the new one is
    // created on this dialog.
    delete gridLayout;
    gridLayout = nullptr;
    verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->addWidget(groupBox);
    verticalLayout_2->addWidget(second);
    verticalLayout_2->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_2->addLayout(horizontalLayout);
}

// The form's object name is the translation context, so the same text can be translated
// differently for each form.
QString XSiteAreaDialog::Translated(const char* text) const
{
    return QCoreApplication::translate(m_form.objectName.toLatin1().constData(), text);
}

void XSiteAreaDialog::languageChange()
{
    setWindowTitle(QCoreApplication::translate(m_form.objectName.toLatin1().constData(),
                                               m_form.title.toUtf8().constData()));
    groupBox->setTitle(Translated("Area"));
    label->setText(QCoreApplication::translate(m_form.objectName.toLatin1().constData(),
                                               m_form.label.toUtf8().constData()));
    cbArea->clear();
    // The order of these two rows is fixed: AreaOf treats index 0 as the view and 1 as the project
    // area, and initialize inserts from index 2.
    cbArea->addItem(Translated("Current View"));
    cbArea->addItem(Translated("Project Area"));
    pbOK->setText(Translated("&OK"));
    pbCancel->setText(Translated("&Cancel"));
}

void XSiteAreaDialog::initialize()
{
    const QList<XSiteSavedView> views = AreaState().SavedViews();
    // Kept parallel to the combo box rows: the first saved view sits in row 2 with its guid at
    // areaKeys[2]. The first two entries only hold the places.
    areaKeys = QStringList{QStringLiteral("Current View"), QStringLiteral("Project Area")};
    int index = 2;
    for (const XSiteSavedView& view : views) {
        cbArea->insertItem(index++, view.name);
        areaKeys << view.guid;
    }
    if (!RestoreWidgetGeometry(this, m_form.settingsGroup))
        EnsureWidgetOnScreen(this);
}

// Sets the failure text before each attempt, so it means something only when the result is false.
// The outline may be null and is written only for a saved view. An index of -1, nothing selected,
// counts as the current view.
bool XSiteAreaDialog::AreaOf(const XSiteCollectionState& state, int index, const QStringList& keys, Box* box,
                             ZPolygon2D* outline, QString* failure)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (index <= 0) {
        *failure = QStringLiteral("Failed to determine the extent of the current view.");
        // The answer says only whether a corner had to be clamped.
        state.GetViewBounds(&x0, &y0, &x1, &y1, true);
        // A view zoomed far out can reach past the map's edge: an x of 25000000 becomes 20037508,
        // while one inside the range is unchanged.
        x0 = qBound(-kWorldEdge, x0, kWorldEdge);
        y0 = qBound(-kWorldEdge, y0, kWorldEdge);
        x1 = qBound(-kWorldEdge, x1, kWorldEdge);
        y1 = qBound(-kWorldEdge, y1, kWorldEdge);
        return CornersToBox(x0, y0, x1, y1, box);
    }
    if (index == 1) {
        *failure = QStringLiteral("Failed to determine the extent of the project area.");
        return state.ProjectExtent(&x0, &y0, &x1, &y1) && CornersToBox(x0, y0, x1, y1, box);
    }
    *failure = QStringLiteral("Failed to determine the extent of the selected view.");
    // An index beyond the keys yields an empty key, which matches no view and ends in false.
    // Matching by guid instead of by position still finds the right view if the list has changed
    // since initialize.
    const QString key = keys.value(index);
    for (const XSiteSavedView& view : state.SavedViews()) {
        if (key.isEmpty() || view.guid != key)
            continue;
        if (outline)
            *outline = view.outline;
        view.Corners(&x0, &y0, &x1, &y1);
        return CornersToBox(x0, y0, x1, y1, box);
    }
    return false;
}

// Empties the outline first, so the current view and the project area leave it without vertices.
// When the area cannot be determined, the message appears and the dialog stays open with nothing
// saved or emitted.
void XSiteAreaDialog::accept()
{
    ZPolygon2D& outline = AreaOutline();
    outline.vertices.clear();
    outline.partStarts.clear();
    Box box;
    QString failure;
    if (!AreaOf(AreaState(), cbArea->currentIndex(), areaKeys, &box, &outline, &failure)) {
        XMessageSink::Show(XMessageSink::Critical, failure, QCoreApplication::applicationName());
        return;
    }
    TakeBox(box);
    saveSettings();
    emit closed();
    XDialog::accept();
}

void XSiteAreaDialog::saveSettings()
{
    SaveWidgetGeometry(this, m_form.settingsGroup);
}

// Closing the window does not run accept, so the geometry is saved and closed emitted here as
// well.
void XSiteAreaDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
