/*
 * Specialises the gridded map's load and record reading for climate-model grids. LoadData turns
 * away unsupported intervals and leaves the rest to ZRM::LoadData, while the other overrides
 * supply the request pieces, the fetch call and the payload rules. Daily data is split by month
 * here; monthly data keeps the base class's split.
 */
#include "layers/grids/zcmip.h"

#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "layers/grids/xgridsstate.h"
#include "map/xenum.h"
#include "tree/xtreestate.h"

#include <QDataStream>

ZCMIP::ZCMIP()
{
    classTag = QStringLiteral("ZCMIP");
    version = QStringLiteral("1.02");
    timeInterval = XEnum::Daily;
    hasData = true;
}

ZCMIP::~ZCMIP() = default;

bool ZCMIP::LoadData()
{
    if (timeInterval != XEnum::Daily && timeInterval != XEnum::Monthly) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("Climate-model grids can be downloaded only by day or by month."),
                           XTreeState::Current().AppTitle());
        return false;
    }
    return ZRM::LoadData();
}

bool ZCMIP::GeometryHasShift() const
{
    return false;
}

int ZCMIP::RequestInterval() const
{
    return timeInterval;
}

// Counts the monthly pieces of a daily load. The step is cut off at the span's end, where the loop
// condition fails and the count stops.
int ZCMIP::ProgressCount() const
{
    if (timeInterval != XEnum::Daily)
        return ZRM::ProgressCount();
    int chunks = 0;
    for (QDateTime t = timeSpanStart; t < timeSpanEnd; t = qMin(t.addMonths(1), timeSpanEnd))
        ++chunks;
    return chunks;
}

QList<ZRM::LoadChunk> ZCMIP::LoadChunks() const
{
    if (timeInterval != XEnum::Daily)
        return ZRM::LoadChunks();
    QList<LoadChunk> pieces;
    for (QDateTime t = timeSpanStart; t <= timeSpanEnd; t = t.addMonths(1)) {
        // A piece ends the day before the next begins, so no day is requested twice. A span from
        // 01/15/2001 to the end of 03/10/2001 gives 01/15 to 02/14 and 02/15 to 03/10.
        const QDateTime chunkEnd = qMin(t.addMonths(1).addDays(-1), timeSpanEnd);
        pieces.append({t.toString(QStringLiteral("yyyy.MMdd")), chunkEnd.toString(QStringLiteral("yyyy.MMdd")),
                       QStringLiteral("Time: %1 to %2")
                           .arg(t.toString(QStringLiteral("MM/dd/yyyy")),
                                chunkEnd.toString(QStringLiteral("MM/dd/yyyy")))});
    }
    return pieces;
}

bool ZCMIP::FetchChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const
{
    return XGridsState::Current().FetchCMIPChunk(request, payload);
}

GridPayload::MergeRules ZCMIP::PayloadRules() const
{
    GridPayload::MergeRules rules;
    rules.alwaysDivide = true;
    rules.absoluteNoData = true;
    rules.stepsHaveDay = true;
    rules.doublePrecision = true;
    return rules;
}

QString ZCMIP::WrittenVersion() const
{
    return QStringLiteral("1.03");
}

// Reads the fields in the order they are stored; a failed stream returns before FinishRead.
void ZCMIP::ReadRecord(QDataStream& in)
{
    const double v = ReadVersion(in, QStringLiteral("ZCMIP"));
    using XStreamLists::AtLeast;
    if (!ReadKindRecordHead(in, v))
        return;
    in >> hasData;
    if (hasData) {
        ReadGrid(in);
        if (in.status() != QDataStream::Ok)
            return;
        // Records from 1.03 on hold no node points or cell areas, so both are computed from the
        // grid just read. Older records do hold them, and they must be read to keep the stream in
        // step.
        if (AtLeast(v, 1.03)) {
            BuildNodePoints();
            ComputeCellAreas();
        } else {
            ReadPointList(in, nodePoints);
            ReadDoubleList(in, cellAreas);
        }
    }
    for (bool& open : paneGroupOpen)
        in >> open;
    if (in.status() != QDataStream::Ok)
        return;
    FinishRead();
}
