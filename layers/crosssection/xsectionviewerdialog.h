#pragma once
// The window in which the user manages the baselines of one well collection
// and looks at the section along one of them: the plot above, the control
// table of baselines below (on/off, name, line colour, comments), and Add,
// Delete, Zoom to, Options, More Actions (save, print) and Close. A picked
// baseline on the map becomes the current row; a row change redraws after a
// short delay. The ground-surface profile of a baseline comes from the web
// elevation lookup when the options ask for it.
//
// The wait for a profile always ends: with the answer, after a time limit
// (setting "CrossSection/ProfileWaitLimit", milliseconds), when the program
// goes offline, when the lookup cannot start (it is still busy) and when the
// window closes; each of these leaves missing elevations and the profile
// stale, so that the next pick asks again. An answer that comes after its
// wait has ended is dropped, as is one for a baseline that is gone.

#include "data/zpoint2d.h"
#include "map/xdialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class CrossSectionBaseline;
class QEventLoop;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class XSetionPlot;
class XStationItem;
class XTableWidget;
class ZMapQuestElevation;
class ZStationData;

class XSectionViewerDialog : public XDialog
{
    Q_OBJECT
public:
    enum Column { OnOffColumn, NameColumn, LineColorColumn, CommentsColumn, IdColumn, ColumnCount };
    static constexpr int RowHeight = 26;
    static constexpr int RedrawDelayMs = 300;

    XSectionViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XSectionViewerDialog() override;

    // Registers the viewer and the baseline visual with the well
    // collections.
    static void Register();

    QString RowId(int row) const;
    XTableWidget* ControlTable() const { return m_table; }
    XSetionPlot* Plot() const { return m_plot; }
    QSplitter* Splitter() const { return m_splitter; }
    QPushButton* Button(const QString& text) const;
    QMenu* MoreActionsMenu() const { return m_moreMenu; }
    bool IsWaiting() const { return m_waiting; }
    ZMapQuestElevation* ElevationLookup() const { return m_elevation.get(); }
    // Writes the plot to a file in the format of the chosen filter (the SVG
    // one, or any other, as SVG); false after telling the user.
    bool SavePlot(const QString& fileName, const QString& filter);

signals:
    void dialogClosed();
    // A profile wait ended (however it ended).
    void profileWaitEnded(QString id);

public slots:
    void UpdateCrossSection();
    void TimePeriodChanged();
    void CellClicked(int row, int column);
    bool InsertRow2ControlTable(CrossSectionBaseline* baseline);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void SetCurrentRowOnControlTable(QString id);
    void reject() override;
    void addClicked();
    void deleteClicked();
    void zoomToClicked();
    void optionsClicked();
    void Save_Clicked();
    void Print_Clicked();
    void BaselinePickedSlot(QString id);
    void GSProfileReady(QString id, QList<ZPoint2D> profile);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    ZStationData* Data() const;
    void FillControlTable();
    void FillControlTableRow(int row, CrossSectionBaseline* baseline);
    // False when the window was deleted during the wait: the caller
    // returns at once.
    bool LoadGroundSurfaceProfile(const QString& id);
    void RestoreGeometry();
    void SaveGeometry();
    void ConnectTable(bool cellChanges, bool currentChanges);
    void DisconnectTable(bool cellChanges, bool currentChanges);
    void RebuildItem();
    // The wait is over: flag cleared, the loop left.
    void EndWait();
    void Closing();

    XStationItem* m_item = nullptr;
    XTableWidget* m_table = nullptr;
    XSetionPlot* m_plot = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_plotTabs = nullptr;
    QTabWidget* m_tableTabs = nullptr;
    QMenu* m_moreMenu = nullptr;
    QTimer m_timer;
    bool m_initialised = false;
    bool m_waiting = false;
    QString m_awaitedId;
    QEventLoop* m_waitLoop = nullptr;
    int m_sortOrder[ColumnCount] = {0, 0, 0, 0, 0};
    std::unique_ptr<ZMapQuestElevation> m_elevation;
};
