#pragma once
// The data object of a CMIP climate-model grid: daily or monthly model
// output on a longitude/latitude grid. It is a gridded map in every respect
// but the download (GetCMIPGridDataGZip in chunks of a month of days, or of
// twelve months), its payload (steps dated to the day, any multiplier
// divides, no data within an absolute 1e-5, double precision) and its
// record's version numbering.
//
// Library quillmere_grids.

#include "layers/grids/zrm.h"

class ZCMIP : public ZRM
{
public:
    ZCMIP();
    ~ZCMIP() override;

    void ReadRecord(QDataStream& in) override;
    // Refused with a message, before any request, for an interval other
    // than daily or monthly: the service keeps no other steps.
    bool LoadData() override;

protected:
    bool GeometryHasShift() const override;
    int RequestInterval() const override;
    int ProgressCount() const override;
    QList<LoadChunk> LoadChunks() const override;
    bool FetchChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const override;
    GridPayload::MergeRules PayloadRules() const override;
    QString WrittenVersion() const override;
};
