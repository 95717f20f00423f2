#pragma once
// The window in which a chart shows the data behind it as a sortable table.
// Its geometry and the table's column layout are kept in the settings file
// per chart kind ("Dialogs/TableViewDialog/<kind>").

#include "map/xdialog.h"
#include "ui_TableViewDialog.h"

class QAbstractItemModel;

class TableViewDialog : public XDialog, public Ui::TableViewDialog
{
    Q_OBJECT
public:
    TableViewDialog(QWidget* parent, const QString& name);
    ~TableViewDialog() override;

    QString SettingsGroup() const { return settingsGroup; }

public slots:
    virtual void SetModel(QAbstractItemModel* model);
    virtual void RestoreHeaderState();
    virtual void SaveSettings();
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString settingsGroup;
};
