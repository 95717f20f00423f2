/*
 * Lists the attributes of one shapefile record as read-only rows under a foldable header. A pick
 * reaches ShowFeature as text and ShowRecord as a number, and the table is then refilled from the
 * layer's data object.
 */
#include "layers/shapefiles/xshapefilepropertytable.h"

#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/zshapedata.h"

XShapefilePropertyTable::XShapefilePropertyTable(XShapeItem* item, QWidget* dock)
    : XPropertyTableWidget(dock), m_item(item)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    FinishTable();
}

XShapefilePropertyTable::~XShapefilePropertyTable() = default;

ZShapeData* XShapefilePropertyTable::Shapes() const
{
    return m_item ? m_item->Shapes() : nullptr;
}

QList<XPropertyTableWidget::Section> XShapefilePropertyTable::Sections() const
{
    ZShapeData* shapes = Shapes();
    if (!shapes)
        return {};
    return {{0, &shapes->featureDataSection}};
}

void XShapefilePropertyTable::ShowFeature(QString featureId)
{
    bool ok = false;
    const int record = featureId.trimmed().toInt(&ok);
    // Text that is no number leaves the pane as it was.
    if (ok)
        ShowRecord(record);
}

void XShapefilePropertyTable::ShowRecord(int record)
{
    ZShapeData* shapes = Shapes();
    if (!shapes)
        return;
    m_featureId = QString::number(record);
    clearContents();
    // Spans survive clearContents, so they are removed separately before the rows are laid out
    // anew.
    clearSpans();
    const int fields = int(shapes->fields.size());
    // Row 0 is the header and field f sits in row f + 1, so three fields make four rows.
    setRowCount(fields + 1);
    SetSectionHeader(0, tr("Feature Data"));
    resizeRowToContents(0);
    const bool open = shapes->featureDataSection;
    for (int f = 0; f < fields; ++f) {
        SetSectionLabel(f + 1, QString::fromLatin1(shapes->fields[size_t(f)].name), open);
        SetCell(f + 1, 1, shapes->AttributeValue(f, record).simplified(), open, nullptr);
    }
    CloseSections();
}

void XShapefilePropertyTable::CellClicked(int row, int column)
{
    if (row == 0 && column == 0 && FlipClickedSection(row, column))
        ToggleSection(0);
}
