#pragma once
// The About box: the program's name, version, copyright and licence, and the
// list of the libraries it is built on with their licences.

#include <QDialog>

class QLabel;
class QPushButton;

class AboutQuillDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutQuillDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AboutQuillDialog() override;

    // "Version major.minor.build".
    void SetVersion(int major, int minor, int build);
    // The shipped list of third-party libraries and their licences.
    static QString ThirdPartyLicensesPath();

    QLabel* pixmapLabel2 = nullptr;
    QLabel* textLabel3 = nullptr;
    QLabel* labelVersion = nullptr;
    QLabel* labelVersion_2 = nullptr;
    QLabel* textLabel2 = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonLicenses = nullptr;

public slots:
    void languageChange();
    void ShowThirdPartyLicenses();
};
