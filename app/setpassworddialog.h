#pragma once
// The signed-in user's new password: both entries checked here, then sent to
// the data service as one scrambled credential text.

#include <QDialog>

#include <memory>

namespace Ui {
class SetPasswordDialog;
}

class SetPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SetPasswordDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SetPasswordDialog() override;

    Ui::SetPasswordDialog* Form() const { return ui.get(); }

public slots:
    void OK_Clicked();
    void languageChange();

private:
    void Refuse(const QString& text);

    std::unique_ptr<Ui::SetPasswordDialog> ui;
};
