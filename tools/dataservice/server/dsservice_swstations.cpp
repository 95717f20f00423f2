// The flow network of a set of surface-water stations: the links whose both
// ends are among the stations asked for and visible to the user.
#include "dsidlist.h"
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstationaccess.h"

#include "soapH.h"

using namespace DsRecordPayload;

int DsService::GetFlowNetwork(_ns1__GetFlowNetwork* request, _ns1__GetFlowNetworkResponse& response)
{
    QMX_ADMIT(request)
    QList<int> ids;
    {
        QString why;
        if (!DsIdList::Parse(request->SWStationIDs, &ids, &why))
            return Refuse(why);
    }
    QMX_VISIBLE_STATIONS(request, "FromSWStationID", fromVisible)
    QMX_VISIBLE_STATIONS(request, "ToSWStationID", toVisible)
    // The links carry no measurements, so includeDubiousData changes nothing.
    const QString list = DsIdList::InList(ids);
    QList<QVariantList> rows;
    if (int rc = Read(QStringLiteral("SELECT FromSWStationID, ToSWStationID FROM \"%1\".SWStationLink WHERE "
                                     "FromSWStationID IN (%2) AND ToSWStationID IN (%2) AND %3 AND %4 "
                                     "ORDER BY SWStationLinkID")
                          .arg(db, list, fromVisible, toVisible),
                      {}, &rows, QStringLiteral("flow-network links")))
        return rc;
    response.GetFlowNetworkResult =
        ArrayOfRows(soap_new_ns1__ArrayOfFlowNetWork, soap_new_ns1__FlowNetWork, &ns1__ArrayOfFlowNetWork::FlowNetWork,
                    rows, [](const QVariantList& r, ns1__FlowNetWork* e) {
                        e->FromSWStationID = r[0].toInt();
                        e->ToSWStationID = r[1].toInt();
                    });
    return SOAP_OK;
}
