#pragma once
// The measure tool's window: the length of the measuring line (tab "Line")
// and of the measuring path (tab "Path") in the unit the user picks. The
// lengths arrive in metres from the map's measuring polylines; the clicks
// that make them are the interactor styles'. One window for the life of the
// View menu, hidden and shown.

#include "map/xdialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

class RulerDialog : public XDialog
{
    Q_OBJECT
public:
    RulerDialog(QWidget* parent, Qt::WindowFlags flags);
    ~RulerDialog() override;

    // The form's widgets under their object names.
    QTabWidget* tabWidget = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QComboBox* cbUnit1 = nullptr;
    QComboBox* cbUnit2 = nullptr;
    QPushButton* buttonClear = nullptr;
    QPushButton* pushButton = nullptr;

    int LineUnit() const { return m_lineUnit; }
    int PathUnit() const { return m_pathUnit; }

signals:
    void closed();

public slots:
    void clearClicked();
    void LineUnitChanged(int index);
    void PathUnitChanged(int index);
    void setPathLength(double length);
    void setLineLength(double length);
    void initialize();
    void tabSelected();
    void accept() override;
    void saveSettings();
    void languageChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A length (metres) shown in the label in the combo box's unit.
    static void ShowLength(QLabel* label, QComboBox* units, double length);
    static void ChangeUnit(QLabel* label, QComboBox* units, int* unit, int index);

    int m_pathUnit = 3;
    int m_lineUnit = 3;
};
