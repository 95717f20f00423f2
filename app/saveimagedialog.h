#pragma once
// Asks where to save the map window as an image and how much to magnify it.
// The File menu pre-fills it, runs it and, when it is accepted, renders the
// map at that magnification and writes the file in the format that the
// chosen file-type filter names; the dialog itself renders and writes
// nothing.

#include "map/xdialog.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SaveImageDialog : public XDialog
{
    Q_OBJECT
public:
    explicit SaveImageDialog(QWidget* parent);
    ~SaveImageDialog() override;

    // The last image file saved since the program started, which the file
    // dialog opens beside; kept by the File menu.
    static QString& LastImageFile();
    // The file dialog's answer; the standard dialog unless replaced (tests).
    using FileChooser = std::function<QString(QWidget* parent, QString* selectedFilter)>;
    static FileChooser& ChooseFile();

    QLabel* label = nullptr;
    QLineEdit* leImageFile = nullptr;
    QPushButton* pbImageFile = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* cbMagnification = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    QString m_selectedFilter;
    QString m_settingsGroup;

public slots:
    void getFilename();
    void accept() override;
    void reject() override;

protected:
    virtual void restoreSettings();
    virtual void saveSettings();
};
