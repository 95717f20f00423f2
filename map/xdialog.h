#pragma once
// The common base of the program's dialog windows: one shared type between
// QDialog and the dialogs, so every such window is recognisable as one of
// ours through the meta-object system. It adds no state and no behaviour.

#include <QDialog>

class XDialog : public QDialog
{
    Q_OBJECT
public:
    explicit XDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XDialog() override;
};
