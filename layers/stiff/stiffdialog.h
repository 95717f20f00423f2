#pragma once
// The request dialog of a new Stiff pattern map: fills a ZStiff's data
// type, area box (and saved view's outline) and time span.

#include "layers/piper/xchemistryrequestdialog.h"

class ZStiff;

class StiffDialog : public XChemistryRequestDialog
{
    Q_OBJECT
public:
    explicit StiffDialog(QWidget* parent);
    ~StiffDialog() override;

    static Variant Texts();
    // Set before initialize; not owned.
    void SetData(ZStiff* stiff);
    ZStiff* data = nullptr;
};
