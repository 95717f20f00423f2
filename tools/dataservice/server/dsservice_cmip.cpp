// Chunks of climate-model grids: the payload of the gridded maps with the
// day in every step, by day ("yyyy.MMdd") or by month ("yyyy.MM").
#include "dsrecordpayload.h"
#include "dsservice.h"

#include "soapH.h"

int DsService::GetCMIPGridDataGZip(_ns1__GetCMIPGridDataGZip* request, _ns1__GetCMIPGridDataGZipResponse& response)
{
    QMX_ADMIT(request)
    return ServeGridChunk(db, request->requestParameters, true, &response.GetCMIPGridDataGZipResult);
}
