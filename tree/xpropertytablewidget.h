#pragma once
// Base of every setting pane and property pane: a two-column table (a label,
// then the value) shown in a dock while its layer item is current. It fixes
// the panes' look, the refresh operations the layer items call, how rows fit
// their contents, and the read-only cell every pane is built from.

#include <QList>
#include <QString>
#include <QTableWidget>

class QPixmap;
class QTreeWidgetItem;

class XPropertyTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit XPropertyTableWidget(QWidget* parent);
    ~XPropertyTableWidget() override;

    // A read-only text cell (enabled, neither selectable nor editable, left
    // and vertically centred), with the icon as decoration when given; the
    // row fits its contents and is shown only when visible is set.
    void SetCell(int row, int column, QString text, bool visible, QPixmap* icon);

    // A section header: a row spanning both columns with the open marker on
    // a light grey background; the rows up to the next header belong to it.
    void SetSectionHeader(int row, const QString& text);
    // A label in column 0 of a row inside a section.
    void SetSectionLabel(int row, const QString& text, bool visible = true);
    bool IsSectionHeader(int row) const;
    // Folds a section (its rows hidden, the closed marker) or unfolds it.
    void ToggleSection(int headerRow);
    bool IsSectionOpen(int headerRow) const;
    // The open flag of the section a header row stands for (Sections);
    // null for another row or without a data object.
    bool* SectionFlag(int headerRow) const;

    QString FeatureId() const { return m_featureId; }
    bool IsReady() const { return m_ready; }
    int ResizeCount() const { return m_resizeCount; }

    // A setting pane refills its values from its item's data object.
    virtual void UpdateTable();
    // A property pane shows one feature's attributes and remembers its id.
    virtual void ShowFeature(QString featureId);
    // Shows the remembered feature again.
    virtual void Refresh();

public slots:
    virtual void CellClicked(int row, int column);
    void SectionResized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The layout every pane's constructor applies before filling its rows:
    // rows and two columns, the header labels, column 0 of 130 pixels, the
    // last stretching, no vertical header, every edit trigger, and the
    // click and header-resize connections.
    void SetUpTable(int rows, const QString& labelTitle, const QString& valueTitle);
    // After the rows are filled: rows of at least 26 pixels, value changes
    // connected to ValueChanged, ready, hidden until a dock shows the pane.
    void FinishTable();
    // A pane's handler of value changes; FinishTable connects it.
    virtual void ValueChanged(int row, int column);
    // The simplified text of a value cell; a blank one is refused with the
    // warning (application title) and the cell gets the old text back, and
    // the result is empty.
    QString TakeNonBlankText(int row, const QString& old, const QString& warning);
    // A name row: a name that is not blank becomes *name and the tree
    // entry's text (true); a blank one is refused as above.
    bool TakeName(int row, QString* name, QTreeWidgetItem* entry);

    // A foldable section: its header row and its open flag, which the data
    // object keeps so that a document reopens the pane as it was left.
    struct Section
    {
        int header;
        bool* open;
    };
    // The pane's foldable sections; none without a data object.
    virtual QList<Section> Sections() const { return {}; }
    // The sections whose flag is clear closed (as the pane starts).
    void CloseSections();
    // A click in column 0 of a section's header inverts the section's open
    // flag and answers it; null (nothing changed) for any other cell. The
    // pane then shows the section as the flag says.
    bool* FlipClickedSection(int row, int column);

    QString m_featureId;
    int m_resizeCount = 0;
    bool m_ready = false;
};
