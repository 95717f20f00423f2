#pragma once
// The dialog in which the user chooses which of the project's server-side
// layers (aerial photographs, web base maps, shapefiles) go on the map: the
// project's list grouped by type as a one-level tree drawn in a table, a
// header row per type that folds open and shut, one row per layer with a
// check box, a find box with next, previous and find-all, and OK writing the
// check boxes back into the list's selected flags. The three dialogs differ
// only in the Kind below; XMapSelectionDialog, XOSMSelectionDialog and
// XShapefileSelectionDialog give theirs and the way to their list.
//
// Library quillmere_serverlists. Errors: nothing throws; a type query that
// fails leaves a table without groups, silently.

#include "map/xdialog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;
class XPropertyTableWidget;

class XServerListSelectionDialog : public XDialog
{
    Q_OBJECT
public:
    struct Kind
    {
        // Set by the constructor; empty: the caller sets the title.
        QString title;
        // The project id (decimal) and queryTail follow it.
        QString typeQuery;
        QString queryTail;
        int columns = 4;
        // Column 3 holds the entry's description (the position then moves on).
        bool descriptionColumn = false;
        // Whole rows selected and painted by SingleRowBackgroundDelegate.
        bool wholeRows = false;
        QString geometryKey;
        QString typeSettingKey;
        // Restoring empties the held open states first instead of reading over them.
        bool clearStatesOnRestore = false;
    };

    // One entry of the list, as the dialog shows it.
    struct Entry
    {
        qint32 typeId = 0;
        QString name;
        QString description;
        qint32 selected = 0;
    };
    // Writes a row's check box into the entry at the position.
    using Writer = std::function<void(int position, const QTableWidgetItem& checkBox)>;

    XServerListSelectionDialog(const Kind& kind, QWidget* parent, Qt::WindowFlags flags);
    ~XServerListSelectionDialog() override;

    // Before the fill: geometry, group open states and the find term.
    void RestoreSettings();

    XPropertyTableWidget* Table() const { return m_table; }
    QLineEdit* FindEdit() const { return m_find; }
    // The rows of the groups' headers, in display order.
    const QList<int>& HeaderRows() const { return m_headerRows; }
    // The type id -> open flag map the settings keep.
    const QMap<qint32, qint32>& OpenStates() const { return m_openStates; }
    int CurrentResult() const { return m_current; }
    const QList<int>& Results() const { return m_results; }

    static QColor HeaderColor() { return QColor(240, 240, 240); }
    static QColor HitColor() { return QColor(177, 210, 243); }
    static constexpr int kLayerRowHeight = 26;

public slots:
    void CellClicked(int row, int column);
    void collapseAll();
    void expandAll();
    void SearchTermChanged(QString term);
    void FindNext();
    void FindPrevious();
    void Find_and_Select_All();

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Builds the rows from the entries in list order; write takes the check
    // boxes back on OK.
    void FillRows(const QList<Entry>& entries, Writer write);
    // The types the query gives, ids and names in query order: through a
    // DBGetMappedList, the cache allowed. False (and none) when it failed.
    virtual bool FetchTypes(const QString& sql, QStringList* ids, QStringList* names);
    // Whether a row's check box is ticked.
    static bool IsChecked(const QTableWidgetItem& checkBox);

private:
    struct Group
    {
        QString typeId;
        int header = 0;
        int last = 0; // the group's last row (the header when empty)
        bool open = true;
    };
    void SaveSettings();
    int GroupOfRow(int row) const;
    void SetGroupOpen(int group, bool open);
    void OpenGroupOfRow(int row);
    void SelectResult();
    QString SettingsPath() const;

    Kind m_kind;
    XPropertyTableWidget* m_table = nullptr;
    QLineEdit* m_find = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QList<Group> m_groups;
    QList<int> m_headerRows;
    QMap<qint32, qint32> m_openStates;
    QList<int> m_results;
    int m_current = -1;
    bool m_messages = false;
    Writer m_write;
};
