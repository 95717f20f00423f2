#pragma once
// The "Piper Diagram Options" dialog: edits one PiperOptions record. The
// caller may hide or relabel the form's widgets before SetData.

#include <QDialog>

#include "ui_swPiperDiagramOptions.h"

class PiperOptions;

class swPiperDiagramOptions : public QDialog, public Ui::swPiperDiagramOptions
{
    Q_OBJECT
public:
    explicit swPiperDiagramOptions(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~swPiperDiagramOptions() override;

public slots:
    virtual void OKClicked();
    virtual void init();
    virtual void SetData(PiperOptions* options);
    virtual void GetData(PiperOptions* options);

protected slots:
    virtual void languageChange();
};
