#pragma once
// The required-update notice: the release notes of a newer release and the
// choice to install it (OK) or to end the program (Abort).

#include <QDialog>

#include <memory>

namespace Ui {
class Update;
}

class Update : public QDialog
{
    Q_OBJECT
public:
    explicit Update(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Update() override;

    Ui::Update* Form() const { return ui.get(); }

public slots:
    void OK_Clicked();
    void Cancel_Clicked();

private:
    std::unique_ptr<Ui::Update> ui;
};
