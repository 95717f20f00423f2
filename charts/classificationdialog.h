#pragma once
// "Classify": number of classes, value range and logarithmic steps of the
// equal-interval classes. Opened by the classes dialog's Classify button.

#include "charts/classificationparameters.h"
#include "ui_ClassificationDialog.h"

#include <QDialog>

class QDoubleValidator;

class ClassificationDialog : public QDialog, public Ui::ClassificationDialog
{
    Q_OBJECT
public:
    explicit ClassificationDialog(const ClassificationParameters& parameters, QWidget* parent = nullptr);
    ~ClassificationDialog() override;

    const ClassificationParameters& Parameters() const { return m_parameters; }

public slots:
    virtual void languageChange();
    virtual void DefaultClicked();
    virtual void MinMaxChanged();
    void accept() override;

private:
    void SelectClassCount(int count);

    ClassificationParameters m_parameters;
    QDoubleValidator* m_validator = nullptr;
};
