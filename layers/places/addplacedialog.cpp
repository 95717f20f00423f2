/*
 * Collects one place from the user and hands it over through a POIRecord. The caller fills the
 * fields with setData, runs the dialog, and calls getData once it has been accepted. UpdateOk runs
 * on text changes and decides whether OK is enabled. With geocoding on, OK_Clicked looks the
 * address up and stores the position and the found address in members that getData later reads, so
 * getData depends on an accepted OK in that mode. With it off, OK accepts at once and the address
 * is taken as typed.
 */
#include "layers/places/addplacedialog.h"

#include "layers/places/poirecord.h"
#include "layers/places/xplacelookups.h"
#include "layers/places/xplacesstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

AddPlaceDialog::AddPlaceDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("AddPlaceDialog"));
    setModal(true);
    setSizeGripEnabled(true);
    resize(418, 217);
    setMinimumWidth(360);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    textLabelName = new QLabel(this);
    lePlaceName = new QLineEdit(this);
    lePlaceName->setObjectName(QStringLiteral("lePlaceName"));
    textLabelAddress = new QLabel(this);
    leAddress = new QLineEdit(this);
    leAddress->setObjectName(QStringLiteral("leAddress"));
    leAddress->setMinimumWidth(286);
    textLabelComments = new QLabel(this);
    teComments = new QTextEdit(this);
    teComments->setObjectName(QStringLiteral("teComments"));
    auto* labelColumn = new QVBoxLayout;
    labelColumn->addWidget(textLabelComments);
    labelColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addWidget(textLabelName, 0, 0);
    grid->addWidget(lePlaceName, 0, 1);
    grid->addWidget(textLabelAddress, 1, 0);
    grid->addWidget(leAddress, 1, 1);
    grid->addLayout(labelColumn, 2, 0);
    grid->addWidget(teComments, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setTabOrder(leAddress, teComments);
    setTabOrder(teComments, buttonOk);
    setTabOrder(buttonOk, buttonCancel);
    setTabOrder(buttonCancel, lePlaceName);
    // Sets the default texts before the textChanged signals are connected, so filling in "My
    // Place" does not run UpdateOk.
    languageChange();
    connect(buttonOk, &QPushButton::clicked, this, &AddPlaceDialog::OK_Clicked);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lePlaceName, &QLineEdit::textChanged, this, &AddPlaceDialog::placeNameChanged);
    connect(leAddress, &QLineEdit::textChanged, this, &AddPlaceDialog::addressChanged);
    init();
}

AddPlaceDialog::~AddPlaceDialog() = default;

void AddPlaceDialog::languageChange()
{
    setWindowTitle(tr("Add Place"));
    textLabelName->setText(tr("Place Name:"));
    lePlaceName->setText(tr("My Place"));
    textLabelAddress->setText(tr("Address:"));
    textLabelComments->setText(tr("Comments:"));
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
}

void AddPlaceDialog::init()
{
    // OK starts disabled and stays so until UpdateOk runs, through a text change, setData or
    // SetGeocoding.
    buttonOk->setEnabled(false);
    m_geocoding = XPlacesState::Current().MayGeocode();
}

void AddPlaceDialog::SetGeocoding(bool on)
{
    // Overrides the right read in init. The button is re-evaluated because the flag decides
    // whether an empty address is acceptable.
    m_geocoding = on;
    UpdateOk();
}

void AddPlaceDialog::UpdateOk()
{
    // Text of blanks alone counts as empty: simplified() turns "   " into "", which keeps OK
    // disabled. The address is needed only when it will be looked up.
    const bool named = !lePlaceName->text().simplified().isEmpty();
    const bool addressed = !m_geocoding || !leAddress->text().simplified().isEmpty();
    buttonOk->setEnabled(named && addressed);
}

void AddPlaceDialog::addressChanged(QString)
{
    UpdateOk();
}

void AddPlaceDialog::placeNameChanged(QString)
{
    UpdateOk();
}

void AddPlaceDialog::setData(POIRecord* pData)
{
    if (!pData)
        return;
    lePlaceName->setText(pData->name);
    leAddress->setText(pData->address);
    teComments->setPlainText(pData->comments);
    // setText emits textChanged only when the text differs, so the button is updated explicitly
    // for a record that matches the fields.
    UpdateOk();
}

void AddPlaceDialog::OK_Clicked()
{
    if (!m_geocoding) {
        accept();
        return;
    }
    double latitude = 0, longitude = 0;
    QString found;
    // A lookup that succeeds but yields exactly 0, 0 is treated as not found. A result of 0, 32
    // passes, since both values must be zero to be refused.
    if (!XPlaceLookups::Address(leAddress->text(), &latitude, &longitude, &found, true)
        || (latitude == 0 && longitude == 0)) {
        m_foundAddress.clear();
        return; // stays open: the service's message says why
    }
    // The members are assigned only after success, so a failed attempt leaves the earlier position
    // untouched.
    m_latitude = latitude;
    m_longitude = longitude;
    m_foundAddress = found;
    accept();
}

void AddPlaceDialog::getData(POIRecord* pData)
{
    if (!pData)
        return;
    pData->name = lePlaceName->text();
    pData->comments = teComments->toPlainText();
    if (m_geocoding) {
        // The address the service returned is stored rather than the typed one, so that it belongs
        // to the coordinates beside it.
        pData->address = m_foundAddress;
        pData->latitude = m_latitude;
        pData->longitude = m_longitude;
    } else {
        pData->address = leAddress->text();
    }
    XPlaceLookups::ToMap(m_latitude, m_longitude, &pData->x, &pData->y);
}
