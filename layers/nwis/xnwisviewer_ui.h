#pragma once
// The form of both NWIS viewers: the site viewers' form with the
// manual-values switch beside the parameter list.
//
// Library quillmere_nwis.

#include "layers/common/xsiteviewerform.h"

class QCheckBox;

class Ui_XNWISViewer : public XSiteViewerForm
{
public:
    QCheckBox* cbShowManualValues = nullptr;

    void setupUi(QDialog* dialog);

protected:
    QWidget* AddChoices(QDialog* dialog, QHBoxLayout* row) override;
    void NameChoices() override;
};

namespace Ui {
class XNWISViewer : public Ui_XNWISViewer
{
};
} // namespace Ui
