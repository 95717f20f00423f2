#pragma once
// Asks for the radius of a select-within-radius command: a positive number and
// a length unit. What the user accepts goes to the application state, which
// keeps the last radius and unit for the next use and saves them with the
// document. The sites' distance test and the selection belong to the callers;
// AskRadiusInMetres and IsWithinRadius are the steps they all share.

#include "map/xdialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RadiusDialog : public XDialog
{
    Q_OBJECT
public:
    RadiusDialog(QWidget* parent, Qt::WindowFlags flags);
    ~RadiusDialog() override;

    // The callers' sequence: a fresh dialog over the main window, set up from
    // the application state and run; on OK the stored radius in metres.
    // False when the user cancelled.
    static bool AskRadiusInMetres(QWidget* parent, double* metres);
    // Whether a site lies within the ground distance (metres, on the WGS 84
    // ellipsoid; the great circle where the ellipsoid's formula does not
    // converge) of the centre. Degrees.
    static bool IsWithinRadius(double centreLatitude, double centreLongitude, double latitude,
                               double longitude, double metres);

    QGroupBox* groupBox = nullptr;
    QLabel* textLabel1 = nullptr;
    QLineEdit* leRadius = nullptr;
    QComboBox* cbUnit1 = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonCancel = nullptr;

    int CurrentUnit() const { return m_unit; }

public slots:
    void initialize();
    void unitChanged(int index);
    void OKClicked();
    void CancelClicked();
    void languageChange();

private:
    // The typed radius when the whole text is a number above 0.
    bool ReadRadius(double* radius) const;
    void WarnInvalid();

    int m_unit = 3;
};
