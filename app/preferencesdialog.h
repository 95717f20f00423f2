#pragma once
// The preferences dialog: the signed-in user's units, standards, non-detect
// replacement and default time-series symbols, the time animation's frame
// delay and the on-map time-step label size; and the way to the cache
// clearing. Nothing changes before OK.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    // A list of standards in name order, with their ids as text.
    struct StandardList
    {
        QStringList names;
        QStringList ids;
    };
    // The project's standards of a matrix (1 water quality, 3 soil).
    static StandardList ProjectStandards(int matrixID);

    explicit PreferencesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PreferencesDialog() override;

    // The seven rows of default symbols, in the order of the form.
    static constexpr int SymbolRows = 7;

    QTabWidget* tabWidget = nullptr;
    QComboBox* cbUnitSystem = nullptr;
    QComboBox* cbNonDetect = nullptr;
    QComboBox* cbWQStandard = nullptr;
    QComboBox* cbSoilStandard = nullptr;
    QLabel* labelMapCache = nullptr;
    QSpinBox* sbMapCacheLimit = nullptr;
    QLabel* labelMapCacheUnit = nullptr;
    QComboBox* symbolBoxes[SymbolRows] = {};
    QComboBox* sizeBoxes[SymbolRows] = {};
    QSpinBox* sbFrameDelay = nullptr;
    QSpinBox* spTimeStepLabelFontSize = nullptr;
    QPushButton* pbClearDownloadedData = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

public slots:
    void OK_slot();
    void clearDownloadedData_slot();

private:
    void setupUi();
    void Load();
};
