#pragma once
// Base of the Piper-diagram dialogs: the ramp selector row on top, the button
// row at the bottom (the middle row belongs to the subclass), the colour the
// selected ramp gives the k-th of n sites, the removal hooks, and the signal
// through which a dialog announces a picked site.

#include "map/xdialog.h"
#include "ui_XPiperViewerDialog.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class XPiperViewerDialog : public XDialog, public Ui::XPiperViewerDialog
{
    Q_OBJECT
public:
    explicit XPiperViewerDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XPiperViewerDialog() override;

    virtual bool RemoveSite(QString id, bool forget);
    virtual bool RemoveSites(QStringList ids, bool forget);
    // cbSymbolColor's entry 0 stands for random standard colours; entry r+1
    // for colour ramp r.
    virtual QColor ColorFromRamp(int k, int n);

    // The random numbers behind the random colours; replaceable for tests.
    std::function<int()> randomNumber;

signals:
    void FeaturePickedSignal(QString FeatureID, int CallerID);

protected slots:
    virtual void languageChange();
};
