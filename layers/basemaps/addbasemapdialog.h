#pragma once
// The custom base map: a name, the tile server's URL template, the zoom
// range, the layer, the opacity and comments of a map the project does not
// list. It only checks the values (name and server given, the zoom range
// not inverted) and keeps its window geometry in the settings group
// "<version>/AddBaseMapDialog", key "geometry", on OK and on Cancel.

#include "map/xdialog.h"

#include "ui_AddBaseMapDialog.h"

class AddBaseMapDialog : public XDialog, public Ui::AddBaseMapDialog
{
    Q_OBJECT
public:
    explicit AddBaseMapDialog(QWidget* parent = nullptr);
    ~AddBaseMapDialog() override;

    virtual void SaveGeometry();
    virtual void RestoreGeometry();

public slots:
    void accept() override;
    void reject() override;
};
