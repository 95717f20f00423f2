#pragma once
// Base of the grids folders ("Gridded Map", "Landsat Image"): a remembered
// folder inside its group folder whose expanded and checked states live in
// the kind's state, and whose add commands need a document with a file.
//
// Library quillmere_grids.

#include "data/zobjectdata.h"
#include "tree/xrememberedfolder.h"

class XGridsFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    // A document row of a grids folder: the row's name, its second label
    // and its class key, then the record of its kind (ReadRecord), read
    // only when the head read whole.
    class Row : public ZObjectData
    {
    public:
        void Read(QDataStream& in) override;

    protected:
        virtual void ReadRecord(QDataStream& in, const QString& label, const QString& classKey) = 0;
    };

    ~XGridsFolder() override;

protected:
    XGridsFolder(XFolder* parent, const QString& name, FlagPlace place);

    // The document has a file, after Save As when it had none (text, shown
    // first, asks the user to save).
    bool EnsureSavedDocument(const QString& text);
};
