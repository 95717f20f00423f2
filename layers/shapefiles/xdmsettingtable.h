#pragma once
// The setting pane of a data map, in the settings dock while the map is the
// current tree item: name, labels, opacity and drawing level, the value
// shown (the display type), the on-map legend, the symbols with their class
// colours, and the time span. Every edit goes into the map's data object at
// once and the map is rebuilt; a new display type or span downloads the
// sites again.
//
// Library quillmere_datamaps.

#include "layers/common/xsitesettingtable.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QDateEdit;
class XColorPushButton;
class XDMItem;
class ZDM;
class ClassificationParameters;

class XDMSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        NameRow,
        LabelRow,
        DisplayLabelRow,
        OpacityRow,
        LayerRow,
        DisplayTypeRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        SymbolHeader,
        ColorsRow,
        SymbolTypeRow,
        MinimumSizeRow,
        MaximumSizeRow,
        TimeHeader,
        StartDateRow,
        EndDateRow,
        RowCount
    };

    XDMSettingTable(XDMItem* item, QWidget* parent);
    ~XDMSettingTable() override;

    // The item is being destroyed: the pane no longer reaches it.
    void Orphan() { m_item = nullptr; }
    XColorPushButton* ColorScale() const { return m_colorScale; }
    QDateEdit* StartEditor() const { return m_start; }
    QDateEdit* EndEditor() const { return m_end; }
    using XSiteSettingTable::EditorValue;

    // The entries of the lists by data type: labels, and the value options
    // as (text, code).
    static QStringList LabelEntries(int dataType);
    static QList<QPair<QString, int>> ValueOptions(int dataType);
    static QStringList SymbolSizes();

    // The property pane shows the picked site again, or nothing when the
    // map does not hold the pick.
    void RefreshPropertyPane();

    // Runs the classes dialog on a copy of the active classes; true with
    // the edited ones when accepted. Tests put their own answer here.
    static std::function<bool(ClassificationParameters*)>& ClassesHook();

public slots:
    void startDateEditFinished();
    void endDateEditFinished();
    void changeColor();
    void adjustColorScaleWidth(int w);
    void columnWidthChanged(int column);

protected:
    void ValueChanged(int row, int column) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static LegendRows Legend()
    {
        return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow};
    }
    ZDM* Data() const;
    QList<Section> Sections() const override;
    void AddSymbolTypeCombo(int row, int current);
    // The span's new edges: the sites downloaded again, the map rebuilt.
    void TakeSpan(const QDateTime& start, const QDateTime& end);

    // A finished edit of one date editor against the stored span: false
    // when its date is the stored one or, after the warning with the focus
    // in the start editor, when the span would turn over; else the other
    // editor's limit follows.
    bool AcceptSpanEdit(bool startEdited);

    XDMItem* m_item;
    XColorPushButton* m_colorScale = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
};
