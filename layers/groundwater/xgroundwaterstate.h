#pragma once
// What the groundwater tables and reports read of the application state
// besides the well collections' state (XWellsState: user, rights, unit
// system, unit table, alias sources, management zones): the lookup lists
// that name the codes of their records, the save-file question and the
// opening of a written file. The application state derives from this and
// installs itself; tests install their own. Without one a default answers:
// the lists below as filled (empty), no file chosen, nothing opened.
//
// Library quillmere_groundwater (a layer kind; over quillmere_wells).
//
// Errors: nothing throws; what the user must read goes to XMessageSink.

#include "layers/common/xsitecollectionstate.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class XGroundwaterState : public XSiteCollectionState
{
public:
    XGroundwaterState();
    ~XGroundwaterState() override;

    // The lookup lists, code (decimal text) -> display name.
    enum List {
        VerticalDatums,
        WellActivities,
        Organizations,
        ProductionMethods,
        Qualifiers,        // the qualifier's short text
        QualifierNames,    // the qualifier's name
        AnalyteUnits,      // analyte id -> its unit's abbreviation
        AnalysisTypes,
        MeasurementMethods,
        AgcyIds,           // well id -> "AGCY ID" (organisation 14)
        AgcyXrefIds,       // well id -> "AGCY XREF ID" (organisation 14)
        AnalyteUnitIds,    // analyte name -> its unit id
        WQUnits,           // unit id -> abbreviation (water and soil units)
        ListCount
    };
    // The name of a code in a list; empty for a code it does not hold.
    virtual QString Name(List list, const QString& code) const;
    // The codes a list holds, in ascending text order.
    virtual QList<QString> Codes(List list) const;

    // The lists of the default state (and of test states).
    QMap<QString, QString> lists[ListCount];

    // The installed state, or the default one; never null.
    static XGroundwaterState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XGroundwaterState* Install(XGroundwaterState* state);
};
