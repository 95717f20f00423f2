#pragma once
// The places of one collection in an editable table: add by address,
// delete, pan and zoom the map to a place, import and export place files.
// Every change goes into the collection at once; Cancel puts the collection
// back as it was when the table was loaded.

#include "layers/places/xplaceswindow.h"
#include "map/xdialog.h"

#include <QModelIndex>
#include <QPointer>

class POIRecord;
class PlacesModel;
class QAction;
class QMenu;
class QPushButton;
class XPlacesProxyModel;
class XPOIItem;
class XPOIPropertyTable;
class XTableView;
class ZPOI;

class PlacesDialog : public XDialog, public XPlacesWindow
{
    Q_OBJECT
public:
    PlacesDialog(QWidget* parent, XPOIItem* item, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PlacesDialog() override;

    // Makes "Manage Places..." of every collection open this dialog.
    static void Register();
    // The settings group of the window's place and size (spelled as the
    // program always has).
    static QString GeometryGroup() { return QStringLiteral("PlacesDialogialogGeometry"); }

    // XPlacesWindow.
    QWidget* Widget() override { return this; }
    void SetTitle(const QString& title) override { setWindowTitle(title); }
    void PlaceAppended(const POIRecord& place) override;
    void PlaceRemoved(int index) override;
    void LoadAndShow() override;

    PlacesModel* Model() const { return m_model; }
    PlacesModel* Snapshot() const { return m_snapshot; }
    XPlacesProxyModel* Proxy() const { return m_proxy; }
    // The place index of the table's current row; -1 when none.
    int CurrentPlace() const;

    XTableView* tableView;
    QPushButton* pbAdd;
    QPushButton* pbDelete;
    QPushButton* pbMoreActions;
    QPushButton* pbOK;
    QPushButton* pbCancel;
    QMenu* moreActions;
    QAction* panToAction;
    QAction* zoomToAction;
    QAction* importAction;
    QAction* saveAction;
    QAction* deleteAllAction;

signals:
    void currentChangedSignal(QString id);
    void dialogClosed();

public slots:
    void OKClicked();
    void CancelClicked();
    void AddClicked();
    void DeleteClicked();
    void PanToClicked();
    void ZoomToClicked();
    void ImportClicked();
    void SaveClicked();
    void DeleteAllClicked();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void PropertyChanged(int index, POIRecord* place);
    void FeaturePickedSlot(QString id);
    // Loads both tables from the collection.
    void LoadTables();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void DeleteModels();
    void Rebuild();
    void RefreshLayers();
    void FlyToCurrent(bool pointZoom);
    void SelectPlace(int index);

    XPOIItem* m_item;
    ZPOI* m_places;
    QPointer<XPOIPropertyTable> m_propertyPane;
    PlacesModel* m_model = nullptr;
    PlacesModel* m_snapshot = nullptr;
    XPlacesProxyModel* m_proxy = nullptr;
    bool m_laidOut = false;
    bool m_closing = false;
};
