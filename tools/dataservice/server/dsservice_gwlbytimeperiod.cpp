// Stores and deletes the picked level of a well for a time period. Only a
// signed-in user who manages data (data-manager role 1 or 99) and holds
// right 16 (picking levels) may write;
// an unknown period or well, or a level or time that is not a number, is
// answered false and changes nothing.
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

#include <cmath>

using namespace DsRecordPayload;

// Declares managers and pickers in the calling method and returns from it on refusal, so it is
// used once, at the top. QMX_ADMIT comes first because both counts need db. A failed query returns
// its own code and is thus kept apart from a count of 0, which is a refusal. Both tests must pass:
// role 1 or 99 alone is not enough without right 16.
#define QMX_ADMIT_WRITER(request)                                                                                      \
    QMX_ADMIT(request)                                                                                                 \
    int managers = 0;                                                                                                  \
    if (int rc = Count(QStringLiteral("SELECT count(*) FROM \"%1\".UserInDMRole WHERE UserID = ?1 "                    \
                                      "AND DMUserRoleID IN (1, 99)")                                                   \
                           .arg(db),                                                                                   \
                       {request->UserID}, &managers))                                                                  \
        return rc;                                                                                                     \
    if (managers == 0)                                                                                                 \
        return Refuse(QStringLiteral("user %1 may not change levels of time periods").arg(request->UserID));         \
    int pickers = 0;                                                                                                   \
    if (int rc = Count(QStringLiteral("SELECT count(*) FROM \"%1\".UserInRole WHERE UserID = ?1 AND UserRoleID = 16") \
                           .arg(db),                                                                                   \
                       {request->UserID}, &pickers))                                                                   \
        return rc;                                                                                                     \
    if (pickers == 0)                                                                                                  \
        return Refuse(QStringLiteral("user %1 may not pick levels of time periods").arg(request->UserID));

// Input that cannot be stored is answered with SOAP_OK and a false result, set before the checks;
// only a failing query or write gives an error. The checks run from the cheapest to those that
// read the database, and the write comes last.
int DsService::StoreGWLByTimePeriod(_ns1__StoreGWLByTimePeriod* request, _ns1__StoreGWLByTimePeriodResponse& response)
{
    QMX_ADMIT_WRITER(request)
    response.StoreGWLByTimePeriodResult = false;
    // Must come before the rounding below, as llround has no defined result for NaN or infinity.
    if (!std::isfinite(request->GroundwaterElevation) || !std::isfinite(request->elapsedTime))
        return SOAP_OK;
    // elapsedTime counts milliseconds from Origin(), rounded to a whole one: 1500.6 is stored as
    // 1501 ms after it.
    const QDateTime when = Origin().addMSecs(qint64(std::llround(request->elapsedTime)));
    if (!when.isValid())
        return SOAP_OK;
    int periods = 0, wells = 0;
    // The counts serve as existence tests. A query that fails returns its code, so it is not
    // mistaken for an unknown period.
    if (int rc = Count(QStringLiteral("SELECT count(*) FROM \"%1\".TimePeriod WHERE TimePeriodID = ?1").arg(db),
                       {request->TimePeriodID}, &periods))
        return rc;
    if (int rc = Count(QStringLiteral("SELECT count(*) FROM \"%1\".Well WHERE WellID = ?1").arg(db), {request->WellID},
                       &wells))
        return rc;
    // Tested before the write, so that no level is stored for a period or well that does not
    // exist.
    if (periods == 0 || wells == 0)
        return SOAP_OK;
    QString error;
    // OR REPLACE removes a row that collides on a unique key before inserting, so a new pick takes
    // the place of the old one if the table is keyed by period and well. The time is stored as
    // text with milliseconds, such as "2020-03-05 14:07:09.250".
    response.StoreGWLByTimePeriodResult = m_store->Run(
        QStringLiteral("INSERT OR REPLACE INTO \"%1\".GWLByTimePeriod (TimePeriodID, WellID, GWLElevation, GWLDateTime) "
                       "VALUES (?1, ?2, ?3, ?4)")
            .arg(db),
        {request->TimePeriodID, request->WellID, double(request->GroundwaterElevation),
         when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))},
        &error);
    return response.StoreGWLByTimePeriodResult ? SOAP_OK
                                               : Fail(QStringLiteral("the level could not be stored: ") + error);
}

// Needs the same two rights as storing, but makes no check of the period or the well: the DELETE
// simply matches no row when there is none, which is not an SQL error.
int DsService::DeleteGWLByTimePeriod(_ns1__DeleteGWLByTimePeriod* request,
                                     _ns1__DeleteGWLByTimePeriodResponse& response)
{
    QMX_ADMIT_WRITER(request)
    QString error;
    // Both keys are in the condition, so the well's picks for other periods stay.
    response.DeleteGWLByTimePeriodResult =
        m_store->Run(QStringLiteral("DELETE FROM \"%1\".GWLByTimePeriod WHERE TimePeriodID = ?1 AND WellID = ?2").arg(db),
                     {request->TimePeriodID, request->WellID}, &error);
    // A statement that fails becomes a fault with the database's message, not a quiet false.
    return response.DeleteGWLByTimePeriodResult ? SOAP_OK
                                                : Fail(QStringLiteral("the level could not be deleted: ") + error);
}
