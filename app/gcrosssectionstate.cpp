/*
 * Serves cross sections with lithology codes, descriptions and patterns from GAppData's symbol
 * table, and with geophysical log types from its fetched list. The symbol table may be null, and
 * each lithology query has its own fallback for that.
 */
#include "app/gcrosssectionstate.h"

#include "app/gappdata.h"
#include "app/zlithologysymbol.h"

GCrossSectionState::GCrossSectionState(GAppData& app) : GSubsystemState(app) {}

GCrossSectionState::~GCrossSectionState() = default;

QStringList GCrossSectionState::LithologyCodes() const
{
    return m_app.lithologySymbols ? m_app.lithologySymbols->GetCodes() : QStringList();
}

QStringList GCrossSectionState::LithologyDescriptions() const
{
    return m_app.lithologySymbols ? m_app.lithologySymbols->GetDescriptions() : QStringList();
}

QImage GCrossSectionState::LithologyPattern(const QString& code) const
{
    return m_app.lithologySymbols ? m_app.lithologySymbols->GetPatternImage(code)
                                  : XCrossSectionState::LithologyPattern(code);
}

QString GCrossSectionState::GeophysicalLogTypeName(int typeId) const
{
    // The map is keyed by the id as text, so type 3 is looked up as "3"; an unknown id gives an
    // empty string.
    return m_app.m_DBGeophysicalLogTypeList.idToName.value(QString::number(typeId));
}

QStringList GCrossSectionState::GeophysicalLogTypeNames() const
{
    // The list is read ordered by type id.
    return m_app.m_DBGeophysicalLogTypeList.names;
}
