#pragma once
// What the cross-section plot reads of the application state: the lithology
// pattern table (codes, descriptions and each code's pattern) and the names
// of the geophysical log types; and the way its statements reach the data
// service. The application state derives from this and installs itself;
// tests install their own. Without one, a default state answers with an
// empty table (every pattern white) and no log type names.
//
// Library quillmere_crosssection (a layer kind; over quillmere_wells).

#include <QImage>
#include <QString>
#include <QStringList>

class XCrossSectionState
{
public:
    XCrossSectionState();
    XCrossSectionState(const XCrossSectionState&) = delete;
    XCrossSectionState& operator=(const XCrossSectionState&) = delete;
    virtual ~XCrossSectionState();

    // The pattern table's codes and their descriptions, same positions.
    virtual QStringList LithologyCodes() const;
    virtual QStringList LithologyDescriptions() const;
    // The code's pattern (exact match); a white 100 x 100 ARGB picture for a
    // code the table does not know.
    virtual QImage LithologyPattern(const QString& code) const;
    // The name of geophysical log type id; empty when unknown.
    virtual QString GeophysicalLogTypeName(int typeId) const;
    // Every log type's name with its unit ("Name [unit]"), by type id.
    virtual QStringList GeophysicalLogTypeNames() const;
    // Runs a statement on the data service (XUtility::ExecuteNonQuery): the
    // rows it changed, -1 when it failed.
    virtual int ExecuteNonQuery(const QString& sql) const;

    // The installed state, or the default one; never null.
    static XCrossSectionState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XCrossSectionState* Install(XCrossSectionState* state);
};
