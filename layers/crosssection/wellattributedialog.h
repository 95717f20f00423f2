#pragma once
// Reads and changes two geologic attributes of a well's site that the cross
// sections use: whether bedrock was encountered and the elevation of the
// bottom of the aquifer. They are read from the data service when the
// dialog opens; OK sends only what the user changed and, once the service
// has changed the site's row, copies the new values into the caller's well
// record. An update that fails or changes no row is reported and the
// dialog stays open with the record as it was.

#include "layers/crosssection/wellattributedialog_ui.h"
#include "map/xdialog.h"

#include <QString>

class QCloseEvent;
class WellData;

class WellAttributeDialog : public XDialog, public Ui::WellAttributeDialog
{
    Q_OBJECT
public:
    WellAttributeDialog(QWidget* parent, WellData& well);

    // The statement OK would send now; empty when nothing changed.
    QString UpdateStatement() const;

    // What is shown when the service did not change the site.
    static QString UpdateFailedText();

public slots:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void SaveSettings();
    void RestoreSettings();

private:
    void Load();
    bool BedrockChanged() const;
    bool ElevationChanged() const;
    double ElevationValue() const;

    QString m_settingsGroup;
    WellData& m_well;
    int m_loadedBedrock = 0;
    QString m_loadedElevation;
};
