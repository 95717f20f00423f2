#pragma once
// The area question of the site layers: the user picks the current map view,
// the project's area or one of the saved views, and the dialog hands the
// layer a longitude and latitude box ("WGE") and, for a saved view, its
// outline. The form: an "Area" group with a label and the area combo box
// `cbArea` ("Current View", "Project Area", then the saved views by name,
// areaKeys holding "Current View", "Project Area" and each view's data
// object id), a spacer, and OK and Cancel. Each kind gives its form texts,
// size and geometry group (Form) and receives the area (TakeArea); the three
// branches and their messages are the same for every kind.
//
// Library quillmere_sites. Errors: a branch that cannot tell its box shows
// its message through XMessageSink and keeps the dialog open.

#include "data/zpolygon2d.h"
#include "map/xdialog.h"

#include <QSize>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QGridLayout;
class QVBoxLayout;
class XSiteCollectionState;

class XSiteAreaDialog : public XDialog
{
    Q_OBJECT
public:
    // What differs between the kinds' dialogs.
    struct Form
    {
        QString objectName;      // "ESSiteDialog", ...; also the translation context
        QString title;
        QString label;
        QSize size;
        QString settingsGroup;   // "ESDialogGeometry", ...
    };

    // A longitude and latitude box, degrees.
    struct Box
    {
        double minLongitude = 0;
        double maxLongitude = 0;
        double minLatitude = 0;
        double maxLatitude = 0;
    };

    XSiteAreaDialog(QWidget* parent, const Form& form);
    ~XSiteAreaDialog() override;

    // The area of the combo box's entry index (0 current view, 1 project
    // area, 2 on the saved view of keys[index]), from the state; the saved
    // view's outline goes to *outline. False with the user's message in
    // *failure when the area cannot be told.
    static bool AreaOf(const XSiteCollectionState& state, int index, const QStringList& keys, Box* box,
                       ZPolygon2D* outline, QString* failure);

    QComboBox* cbArea = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QStringList areaKeys;

signals:
    void closed();

public slots:
    // The saved views into the list and the stored geometry, when all four
    // of its keys are there; then the window is kept on screen.
    virtual void initialize();
    void accept() override;
    virtual void saveSettings();
    virtual void languageChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The state the areas are read from.
    virtual const XSiteCollectionState& AreaState() const = 0;
    // The layer's area: its outline is emptied before a branch runs (and so
    // stays empty when the branch fails), then the chosen area is handed
    // over.
    virtual ZPolygon2D& AreaOutline() = 0;
    virtual void TakeBox(const Box& box) = 0;

    QString Translated(const char* text) const;
    // A form with a second group under the area: the grid becomes the
    // vertical box "verticalLayout_2" of the area group, the second group,
    // the spacer and the buttons.
    void StackWithGroup(QWidget* second);

    Form m_form;
    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
};
