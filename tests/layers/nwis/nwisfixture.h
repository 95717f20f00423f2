#pragma once
// What the NWIS tests share: a state of the collections' own (today, the
// unit system, the file the save dialog answers), installed while it lives.

#include "layers/nwis/nwissite.h"
#include "layers/nwis/xnwisstate.h"

#include <QDate>
#include <QString>

namespace nwistest {

class State : public XNWISState
{
public:
    State() { m_previous = XNWISState::Install(this); }
    ~State() override { XNWISState::Install(m_previous); }

    QDate Today() const override { return today; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) const override
    {
        return fileToSave;
    }

    QDate today = QDate(2026, 12, 7);
    QString fileToSave;

private:
    XNWISState* m_previous = nullptr;
};

inline NWISSite Site(const QString& number, const QString& name = QString(), double latitude = 38.5,
                     double longitude = -121.75)
{
    NWISSite site;
    site.SiteID = number;
    site.SiteName = name.isEmpty() ? QStringLiteral("Site ") + number : name;
    site.Latitude = latitude;
    site.Longitude = longitude;
    site.Visible = true;
    return site;
}

} // namespace nwistest
