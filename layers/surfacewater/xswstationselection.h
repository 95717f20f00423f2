#pragma once
// Selecting and deselecting the stations of a surface-water collection (one
// by one, in a rectangle or polygon, all, by legend class) with the steps
// every open window of the collection takes to follow, and the texts of the
// station limit. Which stations an area takes, the limit itself and the
// restored pick are the site selection's. The collection item is the host:
// it gives the open windows (through its window registry, so windows not
// built yet are simply not told), the warnings, the pick and the redraws.

#include "layers/common/xsiteselection.h"
#include "layers/surfacewater/xswstationwindows.h"

#include <QString>
#include <QStringList>

class QObject;
class ZSWStationData;

class XSWStationSelectionHost : public XSiteSelectionHost
{
public:
    ~XSWStationSelectionHost() override;
    // The open window of a kept kind; null when none is open.
    virtual QObject* OpenWindow(XSWStationWindows::Viewer kind) = 0;
};

class XSWStationSelection : public XSiteSelection
{
public:
    XSWStationSelection(ZSWStationData& data, XSWStationSelectionHost& host);

    // One station; nothing for an id that is empty or not of the collection.
    void SelectStation(const QString& id);
    void DeselectStation(const QString& id);
    void SelectAll();
    void DeselectAll();
    // Borders of a rectangle included; polygons by the even-odd test.
    void SelectInArea(const Area& area);
    void DeselectInArea(const Area& area);
    // The stations of a legend class of the current symbol mode, shown or
    // not, with progress over stations x open windows.
    void SetClassSelected(int code, bool select);

    static QString LimitWarning(int count, int limit);
    static QString SelectAllWarning(int shown, int limit);
    static QString GroupLimitWarning(int count, int limit);

protected:
    void TellSiteSelected(const QString& id) override;
    void SiteSelectedRedrawn(const QString& id) override;
    void TellSiteDeselected(const QString& id) override;
    void TellSitesSelected(const QStringList& ids) override;
    void TellSitesDeselected(const QStringList& ids) override;
    void TellSiteAddedToAll(const QString& id) override;
    void AllSitesAdded() override;
    void TellAllSitesRemoved(const QStringList& ids) override;
    QList<GroupStep> GroupSteps() override;
    void GroupDone() override;

private:
    QObject* Window(XSWStationWindows::Viewer kind) const { return m_host.OpenWindow(kind); }

    ZSWStationData& m_data;
    XSWStationSelectionHost& m_host;
};
