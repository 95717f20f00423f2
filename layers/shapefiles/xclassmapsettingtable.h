#pragma once
// What the setting panes of the classed point maps share (the data maps and
// the Portal scatter maps): the swatch of the shown classes, painted from
// them on paint, on resize and after the classes dialog, the classes dialog
// itself, and the time span's two date editors, each limiting the other. A
// map kind gives its span and what a new span or new classes change.
//
// Library quillmere_datamaps.

#include "layers/common/xsitesettingtable.h"

#include <QDateTime>

#include <functional>

class ClassificationParameters;
class QDateEdit;
class XClassMapItem;
class XColorPushButton;

class XClassMapSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    XClassMapSettingTable(QWidget* parent, int rowCount, XClassMapItem* item);
    ~XClassMapSettingTable() override;

    // The item is being destroyed: the pane no longer reaches it, and the
    // swatch is no longer painted.
    void Orphan() { m_mapItem = nullptr; }
    XColorPushButton* ColorScale() const { return m_colorScale; }
    QDateEdit* StartEditor() const { return m_start; }
    QDateEdit* EndEditor() const { return m_end; }
    // How often the swatch was painted from the classes (for tests).
    int SwatchPaints() const { return m_swatchPaints; }

    // Runs the classes dialog on a copy of the shown classes; true with
    // the edited ones when accepted. Tests put their own answer here.
    static std::function<bool(ClassificationParameters*)>& ClassesHook();

public slots:
    void startDateEditFinished();
    void endDateEditFinished();
    void changeColor();
    void adjustColorScaleWidth(int w);
    void columnWidthChanged(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The "Colors" row: the swatch of the classes, running the classes
    // dialog when clicked.
    void AddColorScale(int row, const ClassificationParameters& classes);
    // The "Time Span" section: the span's two date editors.
    void AddSpanRows(int header, int startRow, int endRow);

    // The map's span, and a new one to take (the map follows).
    virtual QDateTime SpanStart() const = 0;
    virtual QDateTime SpanEnd() const = 0;
    virtual void TakeSpan(const QDateTime& start, const QDateTime& end) = 0;
    // After the classes dialog gave the map new classes.
    virtual void ClassesEdited();

    // Whether the pane still reaches an item with its data object.
    bool HasMap() const;
    // A finished edit of one date editor against the stored span: false
    // when its date is the stored one or, after the warning with the focus
    // in the start editor, when the span would turn over; else the other
    // editor's limit follows.
    bool AcceptSpanEdit(bool startEdited);

    XClassMapItem* m_mapItem;

private:
    XColorPushButton* m_colorScale = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    int m_swatchPaints = 0;
};
