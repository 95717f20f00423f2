#pragma once
// The aerial-photo folder's choice of the project's photographs, grouped by
// photo type; OK sets each photograph's Displayed flag. The caller sets the
// title ("Aerial Photos").

#include "layers/common/xserverlistselectiondialog.h"

class AerialPhotoData;

class XMapSelectionDialog : public XServerListSelectionDialog
{
    Q_OBJECT
public:
    explicit XMapSelectionDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XMapSelectionDialog() override;

    static Kind DialogKind();
    // The list must outlive the dialog.
    void Fill(QList<AerialPhotoData>& photos);
};
