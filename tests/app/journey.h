#pragma once
// The program as a user meets it, for the journey tests: the local data
// service with its demo, the sign-in through the program's own dialogs, the
// main window main() builds, and the ways a user reaches a window: a tree
// entry's context menu (a right click on the entry), a site's menu on the map
// (a right click on its symbol), the main menu's entries. Each journey
// program holds one and walks one subsystem; every step leaves a screenshot
// under test-output/<program>/.

#include "app/gappdata.h"
#include "app/programshell.h"
#include "qmxsqlite.h"
#include "qmxtest.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class CrossSectionBaseline;
class QAction;
class QMenu;
class QTableWidget;
class QwtPlot;
class XCanvas3D;
class XItem;
class XObjectList;
class XStationFolder;
class XStationItem;
struct WellData;

namespace journey {

class DesktopStandIn;

extern const QString kDemoUser;
extern const QString kDemoPassword;
extern const QString kViewerUser;
extern const QString kViewerPassword;
// The counties whose wells the user imports.
extern const QStringList kCounties;
// The map's background colour.
extern const QColor kBackground;

// The entry reached by the texts of path through a menu and its submenus
// (the first text an entry of menu, the next ones of the submenu before);
// null without one.
QAction* FindEntry(QMenu* menu, const QStringList& path);
// Every entry's text of menu and its submenus, "Export/Stream Flow" for a
// submenu's entry: what a failed lookup prints.
QStringList EntryTexts(QMenu* menu);

// Whether the plot draws a curve with at least one point inside the shown
// ranges of the curve's axes; what it draws instead in *why.
bool CurvesInsideAxes(QwtPlot* plot, QString* why);

// A written workbook read back by the independent reader: the first sheet
// with a cell whose text is value right of a cell whose text is label (the
// site's "Well ID:" row); empty without one.
QJsonObject SheetHolding(const QJsonObject& book, const QString& label, const QString& value);
// The numbers of the column below the first cell of the sheet whose text is
// header (a cell of the same column), down to the first empty cell.
QList<double> NumbersBelow(const QJsonObject& sheet, const QString& header, int column);
// Whether written holds the stored values in their order, all in one unit
// (one factor over all of them); why not in *why.
bool SameUpToOneFactor(const QList<double>& written, const QStringList& stored, QString* why);

// Whether a Piper diagram's image (its drawing space the largest square
// centred in the image) shows symbols (coloured or black) inside both of its triangles,
// away from their edges; the counts in *why otherwise.
bool SymbolsInPiperTriangles(const QImage& image, QString* why);

class Program
{
public:
    // folder names the program's test-output folder; serviceArguments go to
    // the data service (a demo written for a tile server of the test's own).
    explicit Program(const QString& folder, const QStringList& serviceArguments = {});
    ~Program();

    // Starts the service, the watch on message boxes and the desktop's
    // stand-in (files and web pages the program hands to the desktop are
    // kept in opened, none reaches a real program); initTestCase.
    bool StartService(QString* failure);
    void StopService();

    // Signs in through the program's sign-in (the project dialog answered
    // with "Sacramento Valley Groundwater" of "Quillmere" when it shows) and
    // builds the program on the document path; false with the messages
    // shown in *failure.
    bool Start(const QString& user, const QString& password, const QString& documentPath, QString* failure);
    // The window closed as the user closes it, then the program's state gone.
    void End();
    bool Running() const { return program != nullptr; }

    void Shot(const QString& name);
    QString OutputFolder() const;
    // A file under the temporary home's journey folder.
    QString HomeFile(const QString& name) const;

    // A right click on the tree entry; the menu that shows is answered with
    // the entry of path, whose action runs once the menu has closed, as a
    // click on it does. beforeTrigger, when given, runs with the menu shown.
    // False, with the entries the menu offered in why, when it offers no
    // such entry or it is disabled.
    bool TreeMenu(XItem* entry, const QStringList& path);
    // The same through a right click on the map at the pixel (interactor
    // pixels, origin bottom left): the menu of the site drawn there.
    bool MapMenu(const QPoint& pixel, const QStringList& path);
    // The main menu's entry of path ("&" left out of the texts), triggered.
    bool MainMenu(const QStringList& path);
    // Whether a menu with the entry of path shows after the right click on
    // the tree entry (it is closed again unanswered): a command the user is
    // offered.
    bool TreeMenuOffers(XItem* entry, const QStringList& path);
    // The tree entry's "Remove Item", its question answered "Yes"; false,
    // with the reason in why, when the entry is still in the tree after it.
    bool RemoveFromTree(XItem* entry);
    bool MapMenuOffers(const QPoint& pixel, const QStringList& path);
    // The same through a right click on a widget at the point (widget
    // coordinates): the menu it shows (at once or once events ran).
    bool WidgetMenu(QWidget* widget, const QPoint& at, const QStringList& path);
    // MapMenu whose entry asks question, answered "Yes"; false too, with the
    // reason in why, when the question was not asked.
    bool MapMenuAnsweringYes(const QPoint& pixel, const QStringList& path, const QString& question);
    // The entries of the menu a right click on the map at the pixel shows,
    // as EntryTexts gives them (" (off)" after a disabled one); the menu is
    // closed again unanswered. Empty when no menu showed.
    QStringList MapMenuTexts(const QPoint& pixel);

    // A left click on the map at the pixel (interactor pixels, origin
    // bottom left), the pointer moved there first as the user's hand does:
    // the site drawn there becomes the picked one and reaches the windows
    // that follow picks. The id of the site picked, once the pick has
    // arrived; empty with the reason in why when the click found no site. A
    // site picked already stays picked and is not reported again, as for
    // the user.
    QString PickOnMap(const QPoint& pixel);
    // PickOnMap on the site's pixel (a well, a station, a layer's site),
    // false too when the pick was another site's.
    bool PickSiteAt(const QString& siteId, const QPoint& pixel);
    // PickOnMap at the map point (x, y) of a site of any kind, false too
    // when the point lies outside the view or the pick was another site's.
    bool PickSite(double x, double y, const QString& siteId);
    // The user's drag with the left button on the map from one pixel to
    // another (interactor pixels, origin bottom left), the pointer moved in
    // steps with the button held, as a hand drags a baseline's handle.
    void DragOnMap(const QPoint& from, const QPoint& to, int steps = 4);
    // A pixel of the handle the map draws for the baseline's vertex-list
    // entry where a press lands on that handle (not on a well or another
    // baseline drawn over it); false when there is none in view.
    bool BaselineHandleAt(const CrossSectionBaseline& line, int entry, QPoint* pixel) const;
    // The handle of the baseline's entry dragged on the map to the pixel and
    // let go there (the entry follows the pointer); false, with the reason in why, when the handle offers
    // no pixel to press.
    bool DragBaselineHandle(const CrossSectionBaseline& line, int entry, const QPoint& to);
    // A left click on the row of a viewer's own site table whose cell of
    // idColumn reads siteId (scrolled into view first), then a wait, while
    // the program runs, until arrived holds (the viewer has taken the pick)
    // when given; false with the reason in why when no row reads siteId or
    // arrived never held.
    bool PickInTable(QTableWidget* table, int idColumn, const QString& siteId,
                     const std::function<bool()>& arrived = std::function<bool()>());

    // File -> "Save As..." answered with path, the window closed as the user
    // closes it, and the program started again on the file by the same user;
    // false with the reason in why.
    bool SaveQuitAndReopen(const QString& path, const QString& user, const QString& password);
    // The share of the canvas that changes when the layer is switched off in
    // the tree (and it is switched on again): what the layer draws.
    double DrawnShare(XItem* layer);
    // How many of the sites (map coordinates at depth) change their pixel
    // when the layer is switched off and on again; inView counts those
    // within the view.
    int SitesDrawn(XItem* layer, const QList<QPointF>& sites, double depth, int* inView);

    XCanvas3D* Canvas() const;
    XStationFolder* WellsFolder() const;
    XStationItem* Collection() const;
    // The site's place on the canvas in the interactor's pixels (origin
    // bottom left); false when it lies outside the view (margin pixels kept).
    bool MapPixel(double x, double y, double z, QPoint* pixel, int margin = 3) const;
    bool WellPixel(const WellData& well, QPoint* pixel) const;
    // Whether the map shows something other than its background at the
    // pixel or right beside it.
    bool DrawnAt(const QImage& map, const QPoint& pixel) const;
    int WellsDrawn(const QImage& map, int* inView) const;
    // The share of sampled pixels (every fourth) that differ between two
    // grabs of the canvas, within the rectangle of the image when given.
    static double ChangedShare(const QImage& before, const QImage& after, const QRect& within = QRect());
    void Event(unsigned long event, const QPoint& pixel);
    QStringList Rows(const QString& sql) const;
    QString Text(const QString& sql) const;

    // Wheel steps forward at the map's centre, as the user zooms in, until
    // enough holds, at most steps of them; whether it held.
    bool ZoomInUntil(const std::function<bool()>& enough, int steps = 8);
    // The layer made current in the tree, the map's select tool, a band
    // dragged over the middle eighth of the map, the pan tool again; the
    // band in the interactor's pixels.
    QRect SelectBand(XItem* layer);
    // A site of the well collection, selected when selected is set, whose
    // click picks it (WellAlone), none of except; false when there is none.
    bool WellStandingAlone(bool selected, QString* wellId, QPoint* pixel, const QStringList& except = QStringList()) const;
    // The id of the site whose symbol the map draws at the pixel, the one a
    // click there picks (whichever layer's); empty when none.
    QString SiteDrawnAt(const QPoint& pixel) const;
    // Whether the symbol drawn at the map point (x, y) is the site's, so
    // that a click there picks it; its pixel in *pixel.
    bool SiteAt(double x, double y, const QString& siteId, QPoint* pixel) const;
    // Whether the well's own symbol is drawn at its place, so that a click
    // there picks it; its pixel in *pixel.
    bool WellAlone(const QString& wellId, QPoint* pixel) const;

    // MapMenu on the site's pixel, false too when the menu was another site's
    // (menuSite answers the site whose menu showed; kind names it in why).
    bool SiteMenu(const QString& kind, const QString& id, const QPoint& pixel,
                  const std::function<QString()>& menuSite, const QStringList& path);
    // MapMenu on the well's pixel, false too when the menu was another well's.
    bool WellMenu(const QString& wellId, const QPoint& pixel, const QStringList& path);
    // The well's map menu "Remove" -> "Remove Well from Display" on its
    // symbol, its question answered "Yes"; false, with the reason in why,
    // when the well's symbol is not its own to click, no question came or
    // the collection still holds the well.
    bool RemoveWellFromDisplay(const QString& wellId);

    // The service started, the demo user signed in and the wells of the
    // counties imported (more than a hundred); the number imported, 0 with
    // the reason in *failure.
    int StartWithCountyWells(QString* failure);
    // A band selected in the middle of the map and a selected well standing
    // alone there; false when there is none.
    bool SelectBandAndFindWell(QString* wellId, QPoint* pixel);
    // StartWithCountyWells, then a band of them selected on the map and one
    // of the band standing alone (bandWell at bandWellPixel); false with the
    // reason in *failure.
    bool StartWithSelectedWell(QString* failure);
    // WellMenu of bandWell.
    bool BandWellMenu(const QStringList& path) { return WellMenu(bandWell, bandWellPixel, path); }
    // The collection added through the weather-station folder's "Add..."
    // with the stations whose ids match the pattern; the number listed.
    int AddWeatherStations(const QString& idPattern);

    // The wells of the counties added through the wells folder's "Add..."
    // and the import dialog; the number listed in the dialog, -1 when no
    // dialog showed.
    int ImportCountyWells(const QStringList& counties);

    qmxtest::DataService server;
    std::unique_ptr<qmxtest::SqliteFile> db;
    std::unique_ptr<GAppData> state;
    std::unique_ptr<ProgramShell> program;
    std::unique_ptr<qmxtest::MessageCapture> messages;
    // Why the last menu step found no entry.
    QString why;
    // The selected well standing alone of StartWithSelectedWell, its pixel.
    QString bandWell;
    QPoint bandWellPixel;
    // The texts of message boxes the program showed directly (answered "No",
    // or with the button of buttonFor's text for the box's text).
    QStringList boxes;
    QMap<QString, QString> buttonFor;
    // What the program handed to the desktop to open, in order.
    QList<QUrl> opened;
    bool projectDialogShown = false;

private:
    // The user's right click on the map at the pixel, on the tree entry.
    std::function<void()> RightClickOnMap(const QPoint& pixel) const;
    static std::function<void()> RightClickInTree(XObjectList* tree, XItem* entry);
    bool RunMenu(const std::function<void()>& open, const QStringList& path, bool trigger,
                 QStringList* texts = nullptr);

    QString m_folder;
    QTimer m_boxWatch;
    std::unique_ptr<DesktopStandIn> m_desktop;
    // The text of the one question the box watch answers "Yes" to.
    QString m_yesTo;
    int m_shot = 0;
    // The main window's size when the last program of this home ended.
    QSize m_closedWindow;
};

} // namespace journey
