#pragma once
// The photos and images of one well or surface-water station: a row per
// photo with its thumbnail (asked of the service at the first column's
// width) and its name, size and description; a double click downloads the
// full file and opens it with the desktop's program. Geometry lives in
// "<version>/XPhotoViewerDialogGeometry".

#include "map/xdialog.h"

#include <memory>

class DBReferenceFileTable;
class XPropertyTableWidget;

class XPhotoViewerDialog : public XDialog
{
    Q_OBJECT
public:
    // width: the first column's, fixed; kind: 0 a well, 1 a station.
    XPhotoViewerDialog(QWidget* parent, int width, int entityId, int kind, Qt::WindowFlags flags);
    ~XPhotoViewerDialog() override;

    XPropertyTableWidget* Table() const { return m_table; }
    const DBReferenceFileTable* Photos() const { return m_photos.get(); }
    static QString SettingsGroup() { return QStringLiteral("XPhotoViewerDialogGeometry"); }

protected:
    void closeEvent(QCloseEvent* event) override;

protected slots:
    void CellDoubleClicked(int row, int column);
    void reject() override;

private:
    void LoadPhotos();
    void FillTable();
    void SaveSettings();

    int m_entityId = 0;
    int m_kind = 0;
    std::unique_ptr<DBReferenceFileTable> m_photos;
    XPropertyTableWidget* m_table = nullptr;
};
