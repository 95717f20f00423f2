#pragma once
// The documents of one well, surface-water station or project: every
// reference file the service links to it, grouped by file type under a
// header row that opens and closes its group (remembered per type), with a
// search over the file names and descriptions. A double click on a file
// downloads it and opens it with the desktop's program. Geometry, the open
// groups ("FiletypeSetting") and the search term ("find", read only) live
// in "<version>/XFileViewerDialogGeometry".

#include "map/xdialog.h"
#include "service/dbgetmappedlist.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class DBReferenceFileTable;
class ZReferenceFile;
class QLineEdit;
class QPixmap;
class QPushButton;
class QTableWidget;
class XPropertyTableWidget;

class XFileViewerDialog : public XDialog
{
    Q_OBJECT
public:
    enum Column { FileColumn, SizeColumn, DescriptionColumn, PathColumn, ColumnCount };

    // width is not used: the viewer sets its own column widths. kind: 0 a
    // well, 1 a station, 2 a project.
    XFileViewerDialog(QWidget* parent, int width, int entityId, int kind, Qt::WindowFlags flags);
    ~XFileViewerDialog() override;

    // A new text cell with the flags, left and vertically centred, in the
    // table's font, with the picture when given; the row fits its contents
    // and shows only when visible is set. The photo viewer's cells too.
    static void SetCell(QTableWidget* table, int row, int column, const QString& text, Qt::ItemFlags flags,
                        bool visible, const QPixmap* picture = nullptr);
    // The table's rows: for each type in the list's order its header (open
    // as remembered in states, or open) and its files in their order; the
    // open flags and header rows per type into *open and *headerOf.
    static void BuildRows(QTableWidget* table, const QStringList& ids, const QStringList& names,
                          const QVector<ZReferenceFile>& files, const QMap<qint32, qint32>& states,
                          QVector<char>* open, QVector<int>* headerOf);
    // A viewer's window where its settings group left it (brought back on
    // screen), or 600 x 400 centred on the first screen when they hold no
    // geometry. The photo viewer's too.
    static void PlaceWindow(QWidget* window, const QString& group);
    // The file-type query of an entity; empty for a kind of no link table.
    static QString FileTypeQuery(int kind, int entityId);
    // The remembered open states as the settings keep them, and back
    // (damaged bytes give what could be read, which may be nothing).
    static QByteArray StatesBytes(const QMap<qint32, qint32>& states);
    static QMap<qint32, qint32> StatesFromBytes(const QByteArray& bytes);

    XPropertyTableWidget* Table() const { return m_table; }
    QLineEdit* SearchField() const { return m_find; }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* NextButton() const { return m_next; }
    const QList<int>& HeaderRows() const { return m_headerRows; }
    const QList<int>& FoundRows() const { return m_found; }
    int CurrentFound() const { return m_current; }
    const QMap<qint32, qint32>& RememberedStates() const { return m_states; }
    static QString SettingsGroup() { return QStringLiteral("XFileViewerDialogGeometry"); }

    virtual void CellClicked(int row, int column);
    virtual void SearchTermChanged(const QString& term);

public slots:
    void reject() override;

protected slots:
    void CellClickedSlot(int row, int column) { CellClicked(row, column); }
    void CellDoubleClicked(int row, int column);
    void collapseAll();
    void expandAll();
    void FindNext();
    void FindPrevious();
    void Find_and_Select_All();
    void SearchTermChangedSlot(const QString& term) { SearchTermChanged(term); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadFiles();
    void BuildTree();
    void SaveSettings();
    // The header row above a file row (the group it is in); -1 for none.
    int GroupOf(int row) const;
    void OpenGroup(int typeIndex);
    void SelectFound();
    QString Term() const;

    int m_entityId = 0;
    int m_kind = 0;
    std::unique_ptr<DBReferenceFileTable> m_files;
    DBGetMappedList m_types;
    QStringList m_typeIds;
    QVector<char> m_open;
    QVector<int> m_headerOf;
    QList<int> m_headerRows;
    QMap<qint32, qint32> m_states;
    QList<int> m_found;
    int m_current = -1;
    bool m_built = false;
    QLineEdit* m_find = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    XPropertyTableWidget* m_table = nullptr;
};
