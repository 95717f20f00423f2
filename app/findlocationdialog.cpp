/*
 * Turns typed coordinates into a map position, marks it and moves the camera there. ReadForm() is
 * the one place where the fields are parsed; setViewWindow() converts its result to map
 * coordinates, while projectionChanged() and datumChanged() convert it to another system and write
 * it back. The combo boxes already show the new choice when those handlers run, so the old one is
 * taken from gAppData. StoreState() therefore has to be the last step of each handler, since it
 * makes the present choice the next one's starting point.
 */
#include "app/findlocationdialog.h"

#include "app/gappdata.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>

namespace {
const QString kGeometryGroup = QStringLiteral("FindLocationDialogGeometry");
// The datum of the map itself. It is also passed for Mercator and geographic points, which have no
// datum choice of their own.
const QString kMapDatum = QStringLiteral("WGE");
// Position of the WGS 84 entry in cbDatum. It must agree with the list filled in languageChange()
// and with the cases of DatumCode().
constexpr int kWGS84 = 2;

// gAppData's find-location choices: projection, zone, hemisphere, datum.
enum Choice { ProjectionChoice = 0, ZoneChoice = 1, HemisphereChoice = 2, DatumChoice = 3 };

// Title for message boxes, with a fixed name for when the application data does not exist.
QString AppTitle()
{
    return gAppData ? gAppData->appTitle : QStringLiteral("Quillmere Explorer");
}
} // namespace

FindLocationDialog::FindLocationDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("FindLocationDialog"));
    resize(456, 282);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(false);
    // Non-modal, so the map can be used while the window is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* choices = new QFormLayout;
    cbDatum = new QComboBox(this);
    cbDatum->setObjectName(QStringLiteral("cbDatum"));
    cbProjection = new QComboBox(this);
    cbProjection->setObjectName(QStringLiteral("cbProjection"));
    choices->addRow(new QLabel(tr("Datum:"), this), cbDatum);
    choices->addRow(new QLabel(tr("Projection:"), this), cbProjection);
    layout->addLayout(choices);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* coordinates = new QFormLayout(groupBox_2);
    labelX = new QLabel(groupBox_2);
    labelX->setObjectName(QStringLiteral("labelX"));
    leX = new QLineEdit(groupBox_2);
    leX->setObjectName(QStringLiteral("leX"));
    labelY = new QLabel(groupBox_2);
    labelY->setObjectName(QStringLiteral("labelY"));
    leY = new QLineEdit(groupBox_2);
    leY->setObjectName(QStringLiteral("leY"));
    coordinates->addRow(labelX, leX);
    coordinates->addRow(labelY, leY);
    layout->addWidget(groupBox_2);

    UTMParametersGroup = new QGroupBox(this);
    UTMParametersGroup->setObjectName(QStringLiteral("UTMParametersGroup"));
    auto* utm = new QHBoxLayout(UTMParametersGroup);
    cbUTMZone = new QComboBox(UTMParametersGroup);
    cbUTMZone->setObjectName(QStringLiteral("cbUTMZone"));
    cbHemisphere = new QComboBox(UTMParametersGroup);
    cbHemisphere->setObjectName(QStringLiteral("cbHemisphere"));
    utm->addWidget(new QLabel(tr("Zone:"), UTMParametersGroup));
    utm->addWidget(cbUTMZone);
    utm->addWidget(new QLabel(tr("Hemisphere:"), UTMParametersGroup));
    utm->addWidget(cbHemisphere);
    layout->addWidget(UTMParametersGroup);

    auto* buttons = new QHBoxLayout;
    pbPanto = new QPushButton(this);
    pbPanto->setObjectName(QStringLiteral("pbPanto"));
    pbZoomto = new QPushButton(this);
    pbZoomto->setObjectName(QStringLiteral("pbZoomto"));
    pbClear = new QPushButton(this);
    pbClear->setObjectName(QStringLiteral("pbClear"));
    pbClose = new QPushButton(this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    for (QPushButton* button : {pbPanto, pbZoomto, pbClear, pbClose})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // Fills the combo boxes, so it must follow their creation. The first fill selects entry 0 in
    // each, which means UTM, zone 1, North and the 1927 datum until setValue() runs.
    languageChange();
    connect(pbPanto, &QPushButton::clicked, this, &FindLocationDialog::panto_clicked);
    connect(pbZoomto, &QPushButton::clicked, this, &FindLocationDialog::zoomto_clicked);
    // activated is sent for a choice by the user and not for setCurrentIndex(). That lets
    // setValue(), ShowUTMZone() and projectionChanged() set the boxes without starting another
    // conversion. With currentIndexChanged, restored numbers would be converted a second time.
    connect(cbProjection, QOverload<int>::of(&QComboBox::activated), this, &FindLocationDialog::projectionChanged);
    connect(cbDatum, QOverload<int>::of(&QComboBox::activated), this, &FindLocationDialog::datumChanged);
    connect(pbClear, &QPushButton::clicked, this, &FindLocationDialog::clearClicked);
    connect(pbClose, &QPushButton::clicked, this, &FindLocationDialog::accept);
}

FindLocationDialog::~FindLocationDialog() = default;

// Index 2 and anything out of range, including -1 for no selection, give the map's datum.
QString FindLocationDialog::DatumCode(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("NAS-C");
    case 1:
        return QStringLiteral("NAR-C");
    default:
        return kMapDatum;
    }
}

void FindLocationDialog::languageChange()
{
    setWindowTitle(tr("Find Location"));
    // Replaces the texts but keeps the selected position, as clear() would lose it. An empty box
    // reports -1, which becomes 0. The order of the items must stay fixed, because the positions
    // are stored and compared as numbers.
    auto refill = [](QComboBox* box, const QStringList& items) {
        const int current = box->currentIndex();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(qMax(0, current));
    };
    refill(cbDatum, {tr("North American 1927"), tr("North American 1983"), tr("World Geodetic System 1984")});
    refill(cbProjection, {tr("UTM"), tr("Mercator"), tr("Geographic")});
    QStringList zones;
    for (int zone = 1; zone <= 60; ++zone)
        zones << QString::number(zone);
    refill(cbUTMZone, zones);
    refill(cbHemisphere, {tr("North"), tr("South")});
    groupBox_2->setTitle(tr("Coordinates"));
    UTMParametersGroup->setTitle(tr("UTM Parameters"));
    // Sets the captions only the first time. A later language change must not put X and Y over the
    // longitude and latitude captions of ShowProjection().
    if (labelX->text().isEmpty()) {
        labelX->setText(tr("X:"));
        labelY->setText(tr("Y:"));
    }
    pbPanto->setText(tr("&Pan To"));
    pbPanto->setShortcut(QKeySequence(tr("Alt+P")));
    pbZoomto->setText(tr("&Zoom To"));
    pbZoomto->setShortcut(QKeySequence(tr("Alt+Z")));
    pbClear->setText(tr("&Clear"));
    pbClear->setShortcut(QKeySequence(tr("Alt+C")));
    pbClose->setText(tr("Close"));
}

// Parses the form without changing it. Both fields must be numeric for numbers to be true: "abc"
// with "36.5" gives x = 0, y = 36.5 and numbers = false. Callers must test that flag before using
// the point as a position.
FindLocationDialog::FormPoint FindLocationDialog::ReadForm() const
{
    FormPoint point;
    bool xOk = false, yOk = false;
    point.x = leX->text().trimmed().toDouble(&xOk);
    point.y = leY->text().trimmed().toDouble(&yOk);
    point.numbers = xOk && yOk;
    // An overflowing text such as "1e999" can come back as infinity with xOk false, so the value
    // is reset here and never reaches the stored state.
    if (!xOk)
        point.x = 0;
    if (!yOk)
        point.y = 0;
    // The list starts at zone 1, so index 10 is zone 11. ShowUTMZone() does the reverse.
    point.zone = cbUTMZone->currentIndex() + 1;
    point.hemisphere = cbHemisphere->currentIndex() == 0 ? 'N' : 'S';
    point.datum = DatumCode(cbDatum->currentIndex());
    return point;
}

// Datum, zone and hemisphere matter only for UTM, so they are disabled for the other two systems.
// Captions and enabled states change here; the numbers and selections are left to the caller.
void FindLocationDialog::ShowProjection(int projection)
{
    const bool utm = projection == UTM;
    const bool geographic = projection == Geographic;
    labelX->setText(geographic ? tr("Longitude: ") : tr("X: "));
    labelY->setText(geographic ? tr("Latitude: ") : tr("Y: "));
    cbDatum->setEnabled(utm);
    UTMParametersGroup->setEnabled(utm);
}

// Fixed notation keeps large eastings out of exponent form. Callers pass 2 decimals for converted
// metres and 6 for degrees, where the sixth place is about 0.1 m on the ground.
void FindLocationDialog::ShowPoint(double x, double y, int decimals)
{
    leX->setText(QString::number(x, 'f', decimals));
    leY->setText(QString::number(y, 'f', decimals));
}

// Zone 11 selects index 10. A hemisphere text without a capital N, even an empty one, selects
// South.
void FindLocationDialog::ShowUTMZone(int zone, const QString& hemisphere)
{
    cbUTMZone->setCurrentIndex(zone - 1);
    cbHemisphere->setCurrentIndex(hemisphere.contains(QLatin1Char('N')) ? 0 : 1);
}

// Saves the point together with the choices it was typed under. The coordinates are passed in, so
// a handler can store the full result of a conversion and not the rounded text in the fields.
void FindLocationDialog::StoreState(double x, double y)
{
    if (!gAppData)
        return;
    gAppData->findLocationChoices[ProjectionChoice] = cbProjection->currentIndex();
    gAppData->findLocationChoices[ZoneChoice] = cbUTMZone->currentIndex();
    gAppData->findLocationChoices[HemisphereChoice] = cbHemisphere->currentIndex();
    gAppData->findLocationChoices[DatumChoice] = cbDatum->currentIndex();
    gAppData->findLocationX = x;
    gAppData->findLocationY = y;
}

// Fills the form when the tool opens. A stored point of exactly 0, 0 counts as no point, and the
// centre of the view is used in its place.
void FindLocationDialog::setValue()
{
    if (!gAppData)
        return;
    if (gAppData->findLocationX != 0.0 || gAppData->findLocationY != 0.0) {
        const int projection = gAppData->findLocationChoices[ProjectionChoice];
        cbProjection->setCurrentIndex(projection);
        cbDatum->setCurrentIndex(gAppData->findLocationChoices[DatumChoice]);
        ShowPoint(gAppData->findLocationX, gAppData->findLocationY, 6);
        cbUTMZone->setCurrentIndex(gAppData->findLocationChoices[ZoneChoice]);
        cbHemisphere->setCurrentIndex(gAppData->findLocationChoices[HemisphereChoice]);
        ShowProjection(projection);
        return;
    }
    // No stored point: the centre of the current view.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gAppData->GetViewBounds(x1, y1, x2, y2, true);
    double latitude = 0, longitude = 0;
    // The centre is the mean of the two corners: x1 = -100 and x2 = 300 give 100. The results come
    // back latitude first, while the form keeps longitude in its X field, so the order is turned
    // round in ShowPoint() below.
    XUtility::MapToGeodetic((x1 + x2) / 2, (y1 + y2) / 2, kMapDatum, latitude, longitude, kMapDatum);
    cbProjection->setCurrentIndex(Geographic);
    cbDatum->setCurrentIndex(kWGS84);
    ShowPoint(longitude, latitude, 6);
    ShowProjection(Geographic);
    // Stored at once so that a switch of projection straight after opening finds Geographic as the
    // previous one.
    StoreState(longitude, latitude);
}

// Option 0 pans at the present scale and any other value zooms to PointZoomScale(). A bad point
// shows a warning and leaves the pins and camera as they were.
void FindLocationDialog::setViewWindow(int option)
{
    if (!gAppData)
        return;
    // Read before the flight starts, so that panning ends at the scale the user had.
    const double scale = gAppData->camera ? gAppData->camera->GetParallelScale() : 1.0;
    const FormPoint point = ReadForm();
    const int projection = cbProjection->currentIndex();
    double x = 0, y = 0;
    quint32 status = XUtility::CoordinateOk;
    if (!point.numbers) {
        // Text that is no number would read as 0 and fly to 0, 0.
        status = XUtility::CoordinateInputError;
    } else if (projection == UTM) {
        status = XUtility::UTMToMap(point.x, point.y, point.zone, point.hemisphere, point.datum, x, y, kMapDatum);
    } else if (projection == Geographic) {
        // Latitude is the first argument and sits in the Y field, so y is passed before x.
        status = XUtility::GeodeticToMap(point.y, point.x, kMapDatum, x, y, kMapDatum);
    } else {
        // Mercator input is already in the map's own coordinates and needs no conversion.
        x = point.x;
        y = point.y;
    }
    if (status != XUtility::CoordinateOk) {
        XMessageSink::Show(XMessageSink::Warning, tr("Input parameters are incorrect."), AppTitle());
    } else {
        XMapState* map = XMapState::Get();
        map->PlaceSinglePushPin(x, y);
        if (map->canvas) {
            map->canvas->FlyTo(x, y, option == 0 ? scale : gAppData->PointZoomScale(), 50, 1000);
            map->canvas->RefreshAllLayers();
        }
    }
    // Runs after a failure too, so the choices are kept. Fields that were no numbers are stored as
    // 0; if both were, the next setValue() starts from the view centre.
    StoreState(point.x, point.y);
}

void FindLocationDialog::panto_clicked()
{
    setViewWindow(0);
}

void FindLocationDialog::zoomto_clicked()
{
    setViewWindow(1);
}

// Removes the pins and redraws the map at once. The typed point and the stored state stay.
void FindLocationDialog::clearClicked()
{
    XMapState* map = XMapState::Get();
    map->ClearPushPins();
    if (map->renderWindow)
        map->renderWindow->Render();
}

// Converts the shown point from the stored projection to the chosen one. Going from UTM to
// Geographic, for example, takes easting, northing, zone, hemisphere and datum from the form and
// shows longitude and latitude with 6 decimals.
void FindLocationDialog::projectionChanged(int index)
{
    if (!gAppData)
        return;
    const int previous = gAppData->findLocationChoices[ProjectionChoice];
    // Has to be read before cbDatum is reset below. The point then still carries the datum it was
    // typed on, which the conversion from UTM needs.
    const FormPoint point = ReadForm();
    double x = point.x, y = point.y;
    if (previous != index) {
        if (index != UTM && previous == UTM) {
            // The other systems are on WGS 84 only. The box keeps this entry, so a later return to
            // UTM also starts on WGS 84, matching the datum passed to those conversions.
            cbDatum->setCurrentIndex(kWGS84);
        }
        ShowProjection(index);
    }
    if (previous != index && point.numbers) {
        double a = 0, b = 0, easting = 0, northing = 0;
        int zone = 0;
        QString hemisphere;
        // Starts as an error, so a pair of projections without a branch below leaves the numbers
        // untouched.
        quint32 status = XUtility::CoordinateInputError;
        if (previous == UTM && index == Mercator) {
            status = XUtility::UTMToMap(point.x, point.y, point.zone, point.hemisphere, point.datum, a, b, kMapDatum);
        } else if (previous == UTM && index == Geographic) {
            double latitude = 0, longitude = 0;
            // Takes the hemisphere before the zone, whereas UTMToMap() takes the zone first. Both
            // are integer types to the compiler, so swapped arguments would go unnoticed.
            status = XUtility::UTMToGeodetic(point.x, point.y, point.hemisphere, point.zone, point.datum, latitude,
                                             longitude, kMapDatum);
            a = longitude;
            b = latitude;
        } else if (previous == Mercator && index == UTM) {
            // Zone and hemisphere are results here: the conversion works them out from the
            // position, and the selections in the boxes are not used.
            status = XUtility::MapToUTM(point.x, point.y, kMapDatum, easting, northing, zone, hemisphere, kMapDatum);
        } else if (previous == Mercator && index == Geographic) {
            double latitude = 0, longitude = 0;
            status = XUtility::MapToGeodetic(point.x, point.y, kMapDatum, latitude, longitude, kMapDatum);
            a = longitude;
            b = latitude;
        } else if (previous == Geographic && index == UTM) {
            status = XUtility::GeodeticToUTM(point.y, point.x, kMapDatum, easting, northing, zone, hemisphere,
                                             kMapDatum);
        } else if (previous == Geographic && index == Mercator) {
            status = XUtility::GeodeticToMap(point.y, point.x, kMapDatum, a, b, kMapDatum);
        }
        // Only a successful conversion replaces the shown numbers and the zone.
        if (status == XUtility::CoordinateOk) {
            if (index == UTM) {
                x = easting;
                y = northing;
                ShowUTMZone(zone, hemisphere);
            } else {
                x = a;
                y = b;
            }
            ShowPoint(x, y, index == Geographic ? 6 : 2);
        }
    }
    StoreState(x, y);
}

// Moves a UTM point from the stored datum to the chosen one. The box is enabled only for UTM, so
// the projection is not tested. Going from entry 0 to entry 1 converts from NAS-C to NAR-C.
void FindLocationDialog::datumChanged(int index)
{
    if (!gAppData)
        return;
    const QString previous = DatumCode(gAppData->findLocationChoices[DatumChoice]);
    const FormPoint point = ReadForm();
    double x = point.x, y = point.y;
    if (point.numbers) {
        double easting = 0, northing = 0;
        int zone = 0;
        QString hemisphere;
        if (XUtility::ConvertUTM(point.x, point.y, point.hemisphere, point.zone, previous, easting, northing, zone,
                                 hemisphere, DatumCode(index))
            == XUtility::CoordinateOk) {
            x = easting;
            y = northing;
            ShowPoint(x, y, 2);
            // A shift of datum can carry a point near a zone edge or the equator across it, so
            // zone and hemisphere are shown again with the numbers.
            ShowUTMZone(zone, hemisphere);
        }
    }
    StoreState(x, y);
}

// Without saved geometry the window is only made sure to be on the screen.
void FindLocationDialog::initialize()
{
    if (!RestoreWidgetGeometry(this, kGeometryGroup))
        EnsureWidgetOnScreen(this);
}

void FindLocationDialog::saveSettings()
{
    SaveWidgetGeometry(this, kGeometryGroup);
}

// The Close button ends here. QDialog::accept() hides the window without a close event, so saving
// and the closed signal are repeated in closeEvent() for the title bar button.
void FindLocationDialog::accept()
{
    saveSettings();
    emit closed();
    XDialog::accept();
}

void FindLocationDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
