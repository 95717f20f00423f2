/*
 * Reads the common head of a document row ahead of the kind's own record, and makes sure the
 * document has a file before a layer is added.
 */
#include "layers/grids/xgridsfolder.h"

#include "data/xmessagesink.h"
#include "layers/grids/xgridsstate.h"
#include "tree/xtreestate.h"

#include <QDataStream>

namespace {
// The path "untitled" counts as no file, just like an empty one.
bool HasNoFile(const QString& path)
{
    return path.isEmpty() || path == QLatin1String("untitled");
}
} // namespace

XGridsFolder::XGridsFolder(XFolder* parent, const QString& name, FlagPlace place)
    : XRememberedFolder(parent, name, place)
{
}

XGridsFolder::~XGridsFolder() = default;

void XGridsFolder::Row::Read(QDataStream& in)
{
    QString label, classKey;
    in >> name >> label >> classKey;
    if (in.status() != QDataStream::Ok)
        return;
    ReadRecord(in, label, classKey);
}

bool XGridsFolder::EnsureSavedDocument(const QString& text)
{
    XGridsState& state = XGridsState::Current();
    if (!HasNoFile(state.DocumentPath()))
        return true;
    XMessageSink::Show(XMessageSink::Information, text, XTreeState::Current().AppTitle());
    state.SaveDocumentAs();
    // SaveDocumentAs returns nothing, so the path itself has to show whether a file was chosen.
    return !HasNoFile(state.DocumentPath());
}
