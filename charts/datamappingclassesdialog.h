#pragma once
// "Classes": edits the class breaks of a colour-classed layer — the class
// table (colour and value per row), the colour ramp, classifying, adding and
// deleting classes, and saving them to or importing them from a class file
// (a data stream holding "ClassificationParameters" and one record).

#include "charts/classificationparameters.h"
#include "map/xdialog.h"
#include "ui_DataMappingClassesDialog.h"

#include <QColor>
#include <QString>

#include <functional>

class DataMappingClassesDialog : public XDialog, public Ui::DataMappingClassesDialog
{
    Q_OBJECT
public:
    explicit DataMappingClassesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DataMappingClassesDialog() override;

    void SetClassificationParameters(const ClassificationParameters& parameters);
    const ClassificationParameters& GetClassificationParameters() const { return m_parameters; }
    void UpdateTable();
    void RecolorClasses();

    // The questions the dialog asks; replaceable so that tests answer them.
    // A value for "Add" (false: cancelled), a colour for a double-clicked
    // cell (invalid: cancelled), a file name to save to or read from (empty:
    // cancelled), and a class-file check running before the file is used.
    std::function<bool(double* value)> askValue;
    std::function<QColor(const QColor& current)> askColor;
    std::function<QString(bool forSaving)> askFileName;

    // Reads a class file into parameters; false with the message for the
    // user when it cannot be used, and then parameters is unchanged.
    static bool ReadClassFile(const QString& path, ClassificationParameters& parameters, QString* message);
    static bool WriteClassFile(const QString& path, const ClassificationParameters& parameters, QString* message);

public slots:
    virtual void languageChange();
    void SetupColorRampComboBox();
    void ColorRampChanged(int index);
    void ClassifyClicked();
    void AddClicked();
    void DeleteClicked();
    void CellDoubleClicked(int row, int column);
    void CellChanged(int row, int column);
    void initialize();
    void accept() override;
    void SaveParameter();
    void ReadParameter();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The class at a table row (class order), or false past the end.
    bool ClassAt(int row, double* value, QColor* color) const;
    void RemoveClass(double value, const QColor& color);
    void Warn(const QString& text);

    ClassificationParameters m_parameters;
    bool m_setUp = false;
};
