#pragma once
// The people of the current project, with name and e-mail address, as the
// data service lists them; read only.

#include <QDialog>

#include <memory>

namespace Ui {
class ProjectMember;
}

class ProjectMember : public QDialog
{
    Q_OBJECT
public:
    explicit ProjectMember(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ProjectMember() override;

    Ui::ProjectMember* Form() const { return ui.get(); }

public slots:
    void init();
    void languageChange();

private:
    std::unique_ptr<Ui::ProjectMember> ui;
};
