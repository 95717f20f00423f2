/*
 * Stores one site as a versioned record in a fixed field order, which Write and Read must keep in
 * step because the stream carries no field names. Read fills the members directly and leaves
 * checking the stream's status to its caller.
 */
#include "layers/nwis/nwissite.h"

#include "data/xstreamlists.h"
#include "service/recorddefaults.h"

#include <QDataStream>

NWISSite::NWISSite()
{
    // New sites start with the current default symbols; Read then replaces them with the stored
    // ones.
    const RecordDefaults defaults = RecordDefaults::Current();
    GWLSymbol = defaults.groundwaterLevelSymbol;
    FlowSymbol = defaults.streamFlowSymbol;
}

NWISSite::~NWISSite() = default;

void NWISSite::Write(QDataStream& out) const
{
    out << QStringLiteral("1.00") << SiteID << SiteName << ExtraText1 << ExtraText2 << ExtraText3 << ExtraText4;
    out << GWLOn << GWLLineColor << GWLSymbolColor << GWLSymbol;
    out << FlowOn << FlowLineColor << FlowSymbolColor << FlowSymbol;
    out << Selected << Visible << LegendClass;
    // The home position is written, so an icon moved for the moment is not saved there.
    out << HomeX << HomeY << Latitude << Longitude << ReservedInt << InView << QString();
}

void NWISSite::Read(QDataStream& in)
{
    // Every version is read in this layout.
    QString version, unused;
    in >> version >> SiteID >> SiteName >> ExtraText1 >> ExtraText2 >> ExtraText3 >> ExtraText4;
    in >> GWLOn;
    XStreamLists::ReadColor(in, GWLLineColor);
    XStreamLists::ReadColor(in, GWLSymbolColor);
    in >> GWLSymbol >> FlowOn;
    XStreamLists::ReadColor(in, FlowLineColor);
    XStreamLists::ReadColor(in, FlowSymbolColor);
    in >> FlowSymbol;
    Selected = XStreamLists::ReadFlag(in);
    Visible = XStreamLists::ReadFlag(in);
    in >> LegendClass >> X >> Y >> Latitude >> Longitude >> ReservedInt;
    InView = XStreamLists::ReadFlag(in);
    in >> unused;
    // The stored position becomes both the shown and the home one, with no spread left over.
    HomeX = X;
    HomeY = Y;
    Spread = 0;
}
