#pragma once
// The progress dialog of downloads and file lists: a QProgressDialog.
#include "service/xprogressdialog.h"

class QProgressDialog;

class XQProgressDialog : public XProgressDialog
{
public:
    explicit XQProgressDialog(const Options& options);
    ~XQProgressDialog() override;
    void SetLabel(const QString& text) override;
    void SetValue(int value) override;
    bool WasCanceled() const override;
    void Hide() override;

    static std::unique_ptr<XProgressDialog> Make(const Options& options);

private:
    QProgressDialog* m_dialog;
};
