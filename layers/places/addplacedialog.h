#pragma once
// "Add Place": a place by its name, address and comments; with the
// geocoding flag the address is looked up on OK and the dialog stays open
// until the service places it.

#include "map/xdialog.h"

class POIRecord;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class AddPlaceDialog : public XDialog
{
    Q_OBJECT
public:
    explicit AddPlaceDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AddPlaceDialog() override;

    void SetGeocoding(bool on);
    bool Geocoding() const { return m_geocoding; }

    QLabel* textLabelName;
    QLabel* textLabelAddress;
    QLabel* textLabelComments;
    QLineEdit* lePlaceName;
    QLineEdit* leAddress;
    QTextEdit* teComments;
    QPushButton* buttonOk;
    QPushButton* buttonCancel;

public slots:
    void init();
    void OK_Clicked();
    void setData(POIRecord* pData);
    void getData(POIRecord* pData);
    void addressChanged(QString addressText);
    void placeNameChanged(QString placeName);
    void languageChange();

private:
    void UpdateOk();

    double m_latitude = 0;
    double m_longitude = 0;
    QString m_foundAddress;
    bool m_geocoding = false;
};
