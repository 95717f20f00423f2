#pragma once
// The request dialog of the chemistry map layers (Piper sites, Stiff
// patterns): which data (groundwater, surface water and, for Piper, both),
// which area (the current view, the project area or a saved view) and which
// time span. One form for both layers; each layer's dialog gives its texts,
// size, settings group and the fields of its data object.

#include "map/xdialog.h"

#include <QDateTime>
#include <QStringList>

class QCloseEvent;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class ZPolygon2D;

class XChemistryRequestDialog : public XDialog
{
    Q_OBJECT
public:
    // What differs between the layers' dialogs.
    struct Variant
    {
        QString title;
        QSize size;
        QString typeLabel;
        QStringList typeItems;
        QString settingsGroup;
    };
    // The fields of the data object being filled (not owned).
    struct Fields
    {
        qint32* dataType = nullptr;
        qint32* areaOption = nullptr;
        double* minLongitude = nullptr;
        double* maxLongitude = nullptr;
        double* minLatitude = nullptr;
        double* maxLatitude = nullptr;
        QDateTime* startTime = nullptr;
        QDateTime* endTime = nullptr;
        ZPolygon2D* area = nullptr;

        // The fields of a layer's data object, which names them alike; all
        // null without one.
        template <class Request>
        static Fields Of(Request* request)
        {
            if (!request)
                return {};
            return {&request->dataType,     &request->areaOption,  &request->minLongitude,
                    &request->maxLongitude, &request->minLatitude, &request->maxLatitude,
                    &request->startTime,    &request->endTime,     &request->area};
        }
    };

    XChemistryRequestDialog(QWidget* parent, const Variant& variant);
    ~XChemistryRequestDialog() override;

    // "Current View", "Project Area", then the saved views' identifiers.
    QStringList areaKeys;

    QGroupBox* groupBox_2 = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbDataType = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbArea = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLabel* label_3 = nullptr;
    QDateEdit* deStartDate = nullptr;
    QLabel* label_4 = nullptr;
    QDateEdit* deEndDate = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

signals:
    void closed();

public slots:
    void initialize();
    void accept() override;
    void saveSettings();

protected slots:
    void languageChange();

protected:
    // Called by the layer's dialog once its data object is known.
    void SetFields(const Fields& fields) { m_fields = fields; }
    void closeEvent(QCloseEvent* event) override;

private:
    // The query box (and a saved view's outline) of the chosen area; false,
    // after the critical message, when its extent cannot be determined.
    bool AreaBox(int index);

    Variant m_variant;
    Fields m_fields;
};
