#pragma once
// A record table over one site's shared retriever of records (levels,
// production, efficiency tests, quality results, flows): the model holds the
// retriever it shows, so the collection's next fetch of the site cannot pull
// the records away, answers the table frame's HasSource from it, and sets a
// stored Dubious flag on the retriever's record (FlagDubious). Base is the kind's
// record table (its rights, units and lookup names); Records the retriever.
//
// Errors: nothing throws.

#include <QSharedPointer>

template <class Base, class Records>
class XSourcedTableModel : public Base
{
public:
    QSharedPointer<Records> Source() const { return m_source; }

protected:
    using Base::Base;

    bool HasSource() const override { return !m_source.isNull(); }

    // The first of the records whose id (idOf) is recordId takes the flag
    // as its IsDubious; nothing when none has it.
    template <class List, class IdOf>
    static void FlagDubious(List& records, int recordId, int flag, IdOf idOf)
    {
        for (auto& r : records) {
            if (idOf(r) == recordId) {
                r.IsDubious = decltype(r.IsDubious)(flag);
                return;
            }
        }
    }

    QSharedPointer<Records> m_source;
};
