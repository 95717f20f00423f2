#pragma once
// The form of the Portal's sample-result viewer: the site viewers' form with
// the unit list beside the characteristic list.
//
// Library quillmere_wqp.

#include "layers/common/xsiteviewerform.h"

class Ui_XNWQMCViewer : public XSiteViewerForm
{
public:
    QLabel* label = nullptr;
    QComboBox* cbUnit = nullptr;

    void setupUi(QDialog* dialog);

protected:
    QWidget* AddChoices(QDialog* dialog, QHBoxLayout* row) override;
    void NameChoices() override;
};

namespace Ui {
class XNWQMCViewer : public Ui_XNWQMCViewer
{
};
} // namespace Ui
