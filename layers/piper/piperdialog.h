#pragma once
// The request dialog of a new Piper map layer: fills a ZPiper's data type,
// area box (and saved view's outline) and time span.

#include "layers/piper/xchemistryrequestdialog.h"

class ZPiper;

class PiperDialog : public XChemistryRequestDialog
{
    Q_OBJECT
public:
    explicit PiperDialog(QWidget* parent);
    ~PiperDialog() override;

    static Variant Texts();
    // Set before initialize; not owned.
    void SetData(ZPiper* piper);
    ZPiper* data = nullptr;
};
