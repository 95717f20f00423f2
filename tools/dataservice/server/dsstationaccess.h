#pragma once
// Which surface-water stations the signed-in user may see, by the same rules
// as the program's station access condition: open stations; restricted
// stations (access modes 2 and 3) by right 43/44, the user's own tracked
// data, stations granted to the user and — with right 41/42 — the stations
// of the user's organisation. The station operations (records, flows,
// results, Piper samples, the flow network) add the condition, so a client
// that leaves the program's conditions out still gets nothing of a station
// it may not see.

#include "dswellaccess.h"

namespace DsStationAccess {

// "<column> IN (...)" over the stations of database db that user userId may
// see; false with *error when the user's rights could not be read.
bool Condition(DsStore* store, const QString& db, int userId, const QString& column, QString* condition,
               QString* error);
// The same stations as one query of their ids (column SWStationID).
bool Visible(DsStore* store, const QString& db, int userId, QString* select, QString* error);

// Which water-quality samples and results of a station the user may see, by
// the program's sample access condition: the station's SWQAccessModeID 1 is
// open; mode 2 needs right 203, or that the user tracks the sample's data,
// that the result's source organisation is the user's, that any member of
// the user's organisation tracked it as data type 104, or that a project of
// the user's tracks it; mode 3 needs right 204, or one of the first two.
// *modes is a condition over the station `sws`, the sample (SQL name
// `sample`) and the result (`result`); with no result named, over any
// result of the sample. False with *error when the rights could not be read.
bool SampleModes(DsStore* store, const QString& db, int userId, const QString& sample, const QString& result,
                 QString* modes, QString* error);

} // namespace DsStationAccess

// Inside a DsService operation after QMX_ADMIT: `condition` on the column.
#define QMX_VISIBLE_STATIONS(request, column, condition)                                                        \
    QString condition;                                                                                          \
    {                                                                                                           \
        QString why;                                                                                            \
        if (!DsStationAccess::Condition(m_store, db, request->UserID, QStringLiteral(column), &condition, &why)) \
            return CouldNotLook(QStringLiteral("the user's station rights"), why);                              \
    }
