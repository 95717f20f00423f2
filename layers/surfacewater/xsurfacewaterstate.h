#pragma once
// What the surface-water reports and station collections read of the
// application state besides the lookup state the well and station
// collections share (XSiteLookupState: user, unit system, unit table,
// counties, station types and groups, application title): the lookup lists that name the codes of flow records and sample
// results, the save-file question, the opening of a written file and the
// Surface Water Stations folder's remembered flags (the project's analytes
// and analyte groups are the shared collection state's). The application state derives from this and installs
// itself; tests install their own. Without one a default answers: the lists
// below as filled (empty), no file chosen, nothing opened, flags in memory.
//
// Library quillmere_surfacewater. Errors: nothing throws.

#include "layers/common/xsitecollectionstate.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class XSurfaceWaterState : public XSiteCollectionState
{
public:
    XSurfaceWaterState();
    ~XSurfaceWaterState() override;

    // The lookup lists, code (decimal text) -> display name.
    enum List {
        FlowMeasurementTypes,
        Qualifiers,         // the qualifier's symbol
        QualifierNames,     // the qualifier's name
        MeasurementMethods, // method id -> name
        AnalyteUnitIds,     // analyte name -> its unit id
        WQUnits,            // unit id -> abbreviation
        AnalyteUnits,       // analyte id -> its unit's abbreviation
        AnalysisTypes,      // analysis type id -> name
        ListCount
    };
    // The name of a code in a list; empty for a code it does not hold.
    virtual QString Name(List list, const QString& code) const;
    // The method ids in ascending order of their text.
    virtual QList<QString> Codes(List list) const;

    // A collection the user renamed: the settings that name it follow.
    virtual void CollectionRenamed(const QString& /*oldName*/, const QString& /*newName*/) {}

    // The Surface Water Stations folder's remembered expanded and checked
    // states, which the document's global data keeps.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }

    // The lists of the default state (and of test states).
    QMap<QString, QString> lists[ListCount];

    // The installed state, or the default one; never null.
    static XSurfaceWaterState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XSurfaceWaterState* Install(XSurfaceWaterState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
};
