#include "journey.h"

#include "qmxbook.h"
#include "softwaremap.h"

#include "app/logindialog.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/startup.h"
#include "app/switchproject.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/climate/weatherstationdialog.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/vobject.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xitem.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include "ui_LoginDialog.h"
#include "ui_SwitchProject.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace journey {

// The desktop's stand-in: what the program asks it to open is kept.
class DesktopStandIn : public QObject
{
    Q_OBJECT
public:
    explicit DesktopStandIn(QList<QUrl>* opened) : m_opened(opened) {}
public slots:
    void open(const QUrl& url) { m_opened->append(url); }

private:
    QList<QUrl>* m_opened;
};

namespace {
const QStringList kDesktopSchemes = {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
} // namespace

const QString kDemoUser = QStringLiteral("demo");
const QString kDemoPassword = QStringLiteral("quillmere-demo");
const QString kViewerUser = QStringLiteral("viewer");
const QString kViewerPassword = QStringLiteral("viewer-quillmere");
const QStringList kCounties = {QStringLiteral("Sutter"), QStringLiteral("Yuba")};
const QColor kBackground(230, 230, 210);

namespace {
QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}
} // namespace

QAction* FindEntry(QMenu* menu, const QStringList& path)
{
    if (!menu || path.isEmpty())
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || Plain(action->text()) != path.first())
            continue;
        if (path.size() == 1)
            return action;
        if (QAction* inner = FindEntry(action->menu(), path.mid(1)))
            return inner;
    }
    return nullptr;
}

QStringList EntryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->isSeparator())
            continue;
        const QString text = Plain(action->text()) + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        if (action->menu()) {
            for (const QString& inner : EntryTexts(action->menu()))
                texts << text + QLatin1Char('/') + inner;
        } else {
            texts << text;
        }
    }
    return texts;
}

QJsonObject SheetHolding(const QJsonObject& book, const QString& label, const QString& value)
{
    for (const QString& name : qmxbook::SheetNames(book)) {
        const QJsonObject sheet = qmxbook::Sheet(book, name);
        for (const QJsonValue& cell : sheet.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject c = cell.toObject();
            if (c.value(QStringLiteral("v")).toVariant().toString() == value && c.value(QStringLiteral("c")).toInt() > 0
                && qmxbook::Text(sheet, c.value(QStringLiteral("r")).toInt(), c.value(QStringLiteral("c")).toInt() - 1)
                       == label)
                return sheet;
        }
    }
    return QJsonObject();
}

QList<double> NumbersBelow(const QJsonObject& sheet, const QString& header, int column)
{
    int headerRow = -1;
    for (const QJsonValue& cell : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value(QStringLiteral("v")).toVariant().toString() == header
            && (headerRow < 0 || c.value(QStringLiteral("r")).toInt() < headerRow))
            headerRow = c.value(QStringLiteral("r")).toInt();
    }
    QList<double> numbers;
    for (int row = headerRow + 1; headerRow >= 0; ++row) {
        const QJsonObject cell = qmxbook::Cell(sheet, row, column);
        if (cell.isEmpty() || cell.value(QStringLiteral("t")).toString() != QLatin1String("n"))
            break;
        numbers << cell.value(QStringLiteral("v")).toDouble();
    }
    return numbers;
}

bool SameUpToOneFactor(const QList<double>& written, const QStringList& stored, QString* why)
{
    if (written.size() != stored.size() || stored.isEmpty()) {
        *why = QStringLiteral("%1 values written, %2 stored").arg(written.size()).arg(stored.size());
        return false;
    }
    // The factor of the largest stored value, the one least hurt by rounding.
    int largest = 0;
    for (int i = 1; i < stored.size(); ++i)
        largest = qAbs(stored.at(i).toDouble()) > qAbs(stored.at(largest).toDouble()) ? i : largest;
    const double base = stored.at(largest).toDouble();
    const double factor = base != 0 ? written.at(largest) / base : 1.0;
    if (!(factor > 0)) {
        *why = QStringLiteral("factor %1").arg(factor);
        return false;
    }
    for (int i = 0; i < stored.size(); ++i) {
        const double expected = stored.at(i).toDouble() * factor;
        if (qAbs(written.at(i) - expected) > 1e-6 * qMax(1.0, qAbs(expected))) {
            *why = QStringLiteral("value %1: %2 written, %3 stored (factor %4)")
                       .arg(i)
                       .arg(written.at(i))
                       .arg(stored.at(i))
                       .arg(factor);
            return false;
        }
    }
    return true;
}

bool SymbolsInPiperTriangles(const QImage& image, QString* why)
{
    if (image.isNull()) {
        *why = QStringLiteral("no image");
        return false;
    }
    // The diagram's own units: the window (-1100, -1000, 2200, 2200) on the
    // square; the cation triangle's corners Ca, Na + K and Mg, the anion
    // triangle's alkalinity, Cl and SO4, each pulled a tenth towards its
    // middle so that the frame, its ticks and its labels stay out.
    const int side = qMin(image.width(), image.height());
    const QPointF origin((image.width() - side) / 2, (image.height() - side) / 2);
    const auto toPixel = [&](double x, double y) {
        return origin + QPointF((x + 1100) / 2200.0 * side, (y + 1000) / 2200.0 * side);
    };
    const auto inner = [&](QPointF a, QPointF b, QPointF c) {
        const QPointF middle = (a + b + c) / 3;
        QPolygonF triangle;
        for (const QPointF& corner : {a, b, c})
            triangle << toPixel(middle.x() + (corner.x() - middle.x()) * 0.9,
                                middle.y() + (corner.y() - middle.y()) * 0.9);
        return triangle;
    };
    const QPolygonF triangles[2] = {inner({-1050, 952.6}, {-50, 952.6}, {-550, 86.6}),
                                    inner({50, 952.6}, {1050, 952.6}, {550, 86.6})};
    int coloured[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        const QRect box = triangles[t].boundingRect().toAlignedRect().intersected(image.rect());
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (!triangles[t].containsPoint(QPointF(x, y), Qt::OddEvenFill))
                    continue;
                const QColor colour = image.pixelColor(x, y);
                // A symbol's pixel: coloured, or black as a site's colour may
                // be; the grid inside is light grey.
                coloured[t] += (colour.saturation() > 60 && colour.value() > 40) || colour.value() < 70 ? 1 : 0;
            }
        }
    }
    if (coloured[0] > 0 && coloured[1] > 0)
        return true;
    *why = QStringLiteral("%1 coloured pixels in the cation triangle, %2 in the anion triangle")
               .arg(coloured[0])
               .arg(coloured[1]);
    return false;
}

bool CurvesInsideAxes(QwtPlot* plot, QString* why)
{
    if (!plot) {
        *why = QStringLiteral("no plot");
        return false;
    }
    plot->updateAxes();
    QStringList seen;
    for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        auto* curve = static_cast<QwtPlotCurve*>(item);
        if (!curve->isVisible())
            continue;
        const QwtScaleDiv& x = plot->axisScaleDiv(curve->xAxis());
        const QwtScaleDiv& y = plot->axisScaleDiv(curve->yAxis());
        for (size_t i = 0; i < curve->dataSize(); ++i) {
            const QPointF point = curve->sample(int(i));
            if (x.contains(point.x()) && y.contains(point.y()))
                return true;
        }
        seen << QStringLiteral("%1 (%2 points)").arg(curve->title().text()).arg(curve->dataSize());
    }
    *why = QStringLiteral("axes x %1..%2, y %3..%4; curves: %5")
               .arg(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound())
               .arg(plot->axisScaleDiv(QwtPlot::xBottom).upperBound())
               .arg(plot->axisScaleDiv(QwtPlot::yLeft).lowerBound())
               .arg(plot->axisScaleDiv(QwtPlot::yLeft).upperBound())
               .arg(seen.isEmpty() ? QStringLiteral("none shown") : seen.join(QStringLiteral(", ")));
    return false;
}

Program::Program(const QString& folder, const QStringList& serviceArguments)
    : server(serviceArguments), m_folder(folder), m_desktop(std::make_unique<DesktopStandIn>(&opened))
{
}

Program::~Program()
{
    End();
    StopService();
}

bool Program::StartService(QString* failure)
{
    if (!server.Start()) {
        *failure = server.Output();
        return false;
    }
    db = std::make_unique<qmxtest::SqliteFile>(server.DatabasePath());
    // The program's one client talks to this service, as a user's
    // configured endpoint would make it.
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(server.Endpoint()));
    QApplication::setApplicationVersion(ApplicationVersionText(VersionMajor, VersionMinor));
    QDir(OutputFolder()).removeRecursively();
    QDir().mkpath(OutputFolder());
    QDir().mkpath(QDir::homePath() + QStringLiteral("/journey"));
    QObject::connect(&m_boxWatch, &QTimer::timeout, [this] {
        // Only once the box's own exec() waits (see qmxtest::WhenShown).
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            boxes << box->text();
            const QString chosen = buttonFor.value(box->text());
            for (QAbstractButton* button : box->buttons()) {
                if (!chosen.isEmpty() && button->text() == chosen) {
                    button->click();
                    return;
                }
            }
            const QMessageBox::ButtonRole answer =
                !m_yesTo.isEmpty() && box->text() == m_yesTo ? QMessageBox::YesRole : QMessageBox::NoRole;
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == answer) {
                    button->click();
                    return;
                }
            }
            box->reject();
        }
    });
    m_boxWatch.start(50);
    for (const QString& scheme : kDesktopSchemes)
        QDesktopServices::setUrlHandler(scheme, m_desktop.get(), "open");
    return true;
}

void Program::StopService()
{
    for (const QString& scheme : kDesktopSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
    m_boxWatch.stop();
    db.reset();
    server.Stop();
}

bool Program::Start(const QString& user, const QString& password, const QString& documentPath, QString* failure)
{
    qmxtest::DrawMapsWithoutMultisampling();
    // As main() does before the application state: the map's projection,
    // which the shapefiles folder needs to offer "Import...".
    ImportMapSpatialReference();
    state = CreateApplicationState();
    projectDialogShown = false;
    qmxtest::WhenShown<LoginDialog>([user, password](LoginDialog* dialog) {
        dialog->Form()->leLogin->setText(user);
        dialog->Form()->lePassword->setText(password);
        dialog->Form()->buttonOk->click();
    });
    qmxtest::WhenShown<SwitchProject>([this](SwitchProject* chooser) {
        projectDialogShown = true;
        chooser->Form()->cbDatabase->setCurrentIndex(chooser->Form()->cbDatabase->findText(QStringLiteral("Quillmere")));
        chooser->Form()->cbProject->setCurrentIndex(
            chooser->Form()->cbProject->findText(QStringLiteral("Sacramento Valley Groundwater")));
        chooser->Form()->buttonOk->click();
    });
    QString path = documentPath;
    qmxtest::MessageCapture signInMessages;
    const bool signedIn = RunSignIn(path);
    qmxtest::DisarmWhenShown();
    if (!signedIn) {
        *failure = (signInMessages.Texts() + boxes).join(QLatin1Char('\n'));
        return false;
    }
    XUtility::WriteRunTimeLog(QStringLiteral("logged in"));
    program = std::make_unique<ProgramShell>(state.get());
    // Messages meant for the user are read here instead of waiting in boxes.
    messages = std::make_unique<qmxtest::MessageCapture>();
    if (!QTest::qWaitForWindowExposed(program->Window())) {
        *failure = QStringLiteral("the main window never showed");
        return false;
    }
    // The window opens where the user left it; at a first start over the
    // screen, maximised, by itself (no window manager does it here). A first
    // start that kept the form's 800 x 600 left the project's wells too small
    // a map to draw on, and the next start came back to that.
    const QSize expected =
        m_closedWindow.isValid() ? m_closedWindow : QGuiApplication::primaryScreen()->availableGeometry().size();
    if (!QTest::qWaitFor([&] { return program->Window()->frameGeometry().size() == expected; })) {
        *failure = QStringLiteral("the main window opened at %1 x %2, not at %3 x %4")
                       .arg(program->Window()->width())
                       .arg(program->Window()->height())
                       .arg(expected.width())
                       .arg(expected.height());
        return false;
    }
    // The journeys' pixels are reckoned for one size on every screen, the
    // size the tests' map is drawn at (softwaremap.h).
    const QSize size = qmxtest::MapWindowSize();
    program->Window()->resize(size);
    if (!QTest::qWaitFor([this, size] { return program->Window()->size() == size; })) {
        *failure = QStringLiteral("the main window kept its size");
        return false;
    }
    program->OpenStartDocument(path);
    return true;
}

void Program::End()
{
    // The size the settings keep for the next start of the same home: a
    // window closed as the user closes it writes them.
    if (program && !program->Window()->isVisible())
        m_closedWindow = program->Window()->frameGeometry().size();
    messages.reset();
    program.reset();
    state.reset();
}

QString Program::OutputFolder() const
{
    return qmxtest::TestOutputDir() + QLatin1Char('/') + m_folder;
}

QString Program::HomeFile(const QString& name) const
{
    return QDir::homePath() + QStringLiteral("/journey/") + name;
}

void Program::Shot(const QString& name)
{
    QCoreApplication::processEvents();
    const QString stem = QStringLiteral("%1/%2-%3").arg(OutputFolder()).arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name);
    if (program) {
        program->Window()->grab().save(stem + QStringLiteral(".png"));
        Canvas()->GrabImage().save(stem + QStringLiteral("-map.png"));
    }
}

bool Program::RunMenu(const std::function<void()>& open, const QStringList& path, bool trigger, QStringList* texts)
{
    bool shown = false;
    bool chosen = false;
    QString offered;
    QPointer<QAction> kept;
    // A menu of its own watch, not qmxtest::WhenShown: one that never shows
    // must not answer a later step's menu.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(widget);
            // The menu itself, not one of its submenus (whose menuAction
            // another menu holds).
            if (!menu || !menu->isVisible() || QApplication::activePopupWidget() != menu)
                continue;
            watch.stop();
            shown = true;
            if (texts)
                *texts = EntryTexts(menu);
            QAction* entry = FindEntry(menu, path);
            if (!entry || !entry->isEnabled()) {
                offered = EntryTexts(menu).join(QStringLiteral(", "));
                menu->hide();
                return;
            }
            // As a click does: the menu closes, then the entry runs. It runs
            // once the menu's own loop has ended, at the level the step's
            // dialog answers were armed at (see qmxtest::WhenShown); the
            // entry is kept from the menu, which the program deletes then.
            menu->hide();
            chosen = true;
            if (trigger) {
                entry->setParent(nullptr);
                kept = entry;
            }
            return;
        }
    });
    watch.start();
    open();
    // A menu shown with popup() rather than exec() is found once events ran.
    if (!shown)
        (void)QTest::qWaitFor([&] { return shown; }, 1000);
    watch.stop();
    if (kept) {
        kept->activate(QAction::Trigger);
        delete kept.data();
    }
    why.clear();
    if (!shown)
        why = QStringLiteral("no menu showed");
    else if (!chosen)
        why = QStringLiteral("no entry %1 in: %2").arg(path.join(QLatin1String(" -> ")), offered);
    return chosen;
}

std::function<void()> Program::RightClickInTree(XObjectList* tree, XItem* entry)
{
    return [tree, entry] {
        // The user's right click on the entry: it becomes the selected one,
        // then the tree's context menu opens.
        tree->scrollToItem(entry);
        const QPoint at = tree->visualItemRect(entry).center();
        tree->setCurrentItem(entry);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
    };
}

bool Program::TreeMenu(XItem* entry, const QStringList& path)
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree || !entry) {
        why = QStringLiteral("no tree entry");
        return false;
    }
    return RunMenu(RightClickInTree(tree, entry), path, true);
}

bool Program::TreeMenuOffers(XItem* entry, const QStringList& path)
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree || !entry)
        return false;
    return RunMenu(RightClickInTree(tree, entry), path, false);
}

bool Program::RemoveFromTree(XItem* entry)
{
    const QPointer<XItem> kept(entry);
    const QString question = QStringLiteral("Do you want to remove the selected item from Display?");
    const int asked = boxes.count(question);
    m_yesTo = question;
    const bool ran = TreeMenu(entry, {QStringLiteral("Remove Item")});
    m_yesTo.clear();
    if (!ran)
        return false;
    if (boxes.count(question) == asked) {
        why = QStringLiteral("no question before the removal");
        return false;
    }
    if (kept) {
        why = QStringLiteral("the entry stayed in the tree");
        return false;
    }
    return true;
}

std::function<void()> Program::RightClickOnMap(const QPoint& pixel) const
{
    QWidget* widget = Canvas()->GetVtkWidget();
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    return [widget, at] {
        qmxtest::MovePointer(widget, at);
        QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    };
}

bool Program::MapMenu(const QPoint& pixel, const QStringList& path)
{
    return RunMenu(RightClickOnMap(pixel), path, true);
}

bool Program::MapMenuAnsweringYes(const QPoint& pixel, const QStringList& path, const QString& question)
{
    const int asked = boxes.count(question);
    m_yesTo = question;
    const bool ran = MapMenu(pixel, path);
    m_yesTo.clear();
    if (ran && boxes.count(question) == asked) {
        why = QStringLiteral("no question \"%1\"").arg(question);
        return false;
    }
    return ran;
}

bool Program::MapMenuOffers(const QPoint& pixel, const QStringList& path)
{
    return RunMenu(RightClickOnMap(pixel), path, false);
}

QStringList Program::MapMenuTexts(const QPoint& pixel)
{
    QStringList texts;
    RunMenu(RightClickOnMap(pixel), {QString()}, false, &texts);
    return texts;
}

QString Program::PickOnMap(const QPoint& pixel)
{
    why.clear();
    QWidget* widget = Canvas()->GetVtkWidget();
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    XMapState* map = XMapState::Get();
    qmxtest::MovePointer(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    // The click's probe picks the site under the pointer; the pointer
    // resting there keeps it found.
    if (!QTest::qWaitFor([map] { return map->IsPicked() && !map->pickedFeatureID.isEmpty(); })) {
        why = QStringLiteral("the click at %1,%2 picked no site").arg(pixel.x()).arg(pixel.y());
        return QString();
    }
    return map->pickedFeatureID;
}

bool Program::PickSiteAt(const QString& siteId, const QPoint& pixel)
{
    const QString picked = PickOnMap(pixel);
    if (picked.isEmpty())
        return false;
    if (picked != siteId) {
        why = QStringLiteral("the click picked site %1, not %2").arg(picked, siteId);
        return false;
    }
    return true;
}

bool Program::PickSite(double x, double y, const QString& siteId)
{
    QPoint pixel;
    if (!MapPixel(x, y, 0.0, &pixel)) {
        why = QStringLiteral("site %1 lies outside the view").arg(siteId);
        return false;
    }
    return PickSiteAt(siteId, pixel);
}

void Program::DragOnMap(const QPoint& from, const QPoint& to, int steps)
{
    QWidget* widget = Canvas()->GetVtkWidget();
    const auto at = [widget](const QPoint& pixel) { return QPoint(pixel.x(), widget->height() - 1 - pixel.y()); };
    const auto move = [widget](const QPoint& point, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        QCoreApplication::processEvents();
    };
    // The pointer rests over the handle first, as a hand's does.
    move(at(from), Qt::NoButton);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at(from));
    for (int step = 1; step <= steps; ++step)
        move(at(from + (to - from) * step / steps), Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at(to));
    QCoreApplication::processEvents();
}

bool Program::BaselineHandleAt(const CrossSectionBaseline& line, int entry, QPoint* pixel) const
{
    if (entry < 0 || entry >= line.vertices.size())
        return false;
    QPoint centre;
    if (!MapPixel(line.vertices.at(entry).x, line.vertices.at(entry).y, 0.0, &centre, 8))
        return false;
    // The handle's middle first, then rings around it within the smallest
    // handle's half-size.
    for (int ring = 0; ring <= 4; ++ring) {
        for (int dx = -ring; dx <= ring; ++dx) {
            for (int dy = -ring; dy <= ring; ++dy) {
                if (qMax(qAbs(dx), qAbs(dy)) != ring)
                    continue;
                const QPoint at = centre + QPoint(dx, dy);
                if (SiteDrawnAt(at) == line.id) {
                    *pixel = at;
                    return true;
                }
            }
        }
    }
    return false;
}

bool Program::DragBaselineHandle(const CrossSectionBaseline& line, int entry, const QPoint& to)
{
    QPoint from;
    if (!BaselineHandleAt(line, entry, &from)) {
        why = QStringLiteral("no pixel of the handle of entry %1 of %2 to press").arg(entry).arg(line.name);
        return false;
    }
    // The entry follows the pointer: it lands where the button goes up.
    DragOnMap(from, to);
    return true;
}

bool Program::PickInTable(QTableWidget* table, int idColumn, const QString& siteId,
                          const std::function<bool()>& arrived)
{
    why.clear();
    if (!table) {
        why = QStringLiteral("no table");
        return false;
    }
    QTableWidgetItem* cell = nullptr;
    QStringList listed;
    for (int row = 0; row < table->rowCount() && !cell; ++row) {
        QTableWidgetItem* item = table->item(row, idColumn);
        if (item && item->text() == siteId)
            cell = item;
        else if (item)
            listed << item->text();
    }
    if (!cell) {
        why = QStringLiteral("no row of %1 in: %2").arg(siteId, listed.join(QStringLiteral(", ")));
        return false;
    }
    table->scrollToItem(cell);
    const QPoint at = table->visualItemRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (table->currentItem() != cell) {
        why = QStringLiteral("the click left row %1 current, not the row of %2").arg(table->currentRow()).arg(siteId);
        return false;
    }
    if (arrived && !QTest::qWaitFor(arrived)) {
        why = QStringLiteral("the viewer never took the pick of %1").arg(siteId);
        return false;
    }
    return true;
}

bool Program::WidgetMenu(QWidget* widget, const QPoint& at, const QStringList& path)
{
    if (!widget) {
        why = QStringLiteral("no widget");
        return false;
    }
    return RunMenu(
        [widget, at] {
            qmxtest::MovePointer(widget, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &event);
        },
        path, true);
}

bool Program::MainMenu(const QStringList& path)
{
    if (!program || path.isEmpty())
        return false;
    QMenuBar* bar = program->Window()->menuBar();
    QStringList offered;
    for (QAction* top : bar->actions()) {
        if (!top->menu())
            continue;
        // The main menu fills some submenus as they open.
        emit top->menu()->aboutToShow();
        if (Plain(top->text()) != path.first()) {
            offered << Plain(top->text());
            continue;
        }
        QAction* entry = path.size() == 1 ? top : FindEntry(top->menu(), path.mid(1));
        if (!entry || !entry->isEnabled()) {
            why = QStringLiteral("no entry %1 in: %2")
                           .arg(path.join(QLatin1String(" -> ")), EntryTexts(top->menu()).join(QStringLiteral(", ")));
            return false;
        }
        entry->activate(QAction::Trigger);
        return true;
    }
    why = QStringLiteral("no menu %1 in: %2").arg(path.first(), offered.join(QStringLiteral(", ")));
    return false;
}

bool Program::SaveQuitAndReopen(const QString& path, const QString& user, const QString& password)
{
    qmxtest::AnswerFileDialog(path);
    if (!MainMenu({QStringLiteral("File"), QStringLiteral("Save As...")}))
        return false;
    if (!QFileInfo::exists(path) || state->documentPath != path) {
        why = QStringLiteral("the document was not saved as %1").arg(path);
        return false;
    }
    boxes.clear();
    if (!program->Window()->close()) {
        why = QStringLiteral("the window stayed open");
        return false;
    }
    End();
    QString failure;
    if (!Start(user, password, path, &failure)) {
        why = failure;
        return false;
    }
    if (state->documentPath != path) {
        why = QStringLiteral("the program opened %1").arg(state->documentPath);
        return false;
    }
    return true;
}

double Program::DrawnShare(XItem* layer)
{
    if (!layer)
        return 0;
    const QImage on = Canvas()->GrabImage();
    layer->SetChecked(false, true);
    const QImage off = Canvas()->GrabImage();
    layer->SetChecked(true, true);
    return ChangedShare(on, off);
}

int Program::SitesDrawn(XItem* layer, const QList<QPointF>& sites, double depth, int* inView)
{
    const QImage on = Canvas()->GrabImage();
    layer->SetChecked(false, true);
    const QImage off = Canvas()->GrabImage();
    layer->SetChecked(true, true);
    int drawn = 0;
    *inView = 0;
    for (const QPointF& site : sites) {
        QPoint pixel;
        if (!MapPixel(site.x(), site.y(), depth, &pixel, 4))
            continue;
        ++*inView;
        // Interactor pixels count from the bottom.
        const QPoint at(pixel.x(), on.height() - 1 - pixel.y());
        if (on.pixel(at) != off.pixel(at))
            ++drawn;
    }
    return drawn;
}

XCanvas3D* Program::Canvas() const
{
    return program->MapTree()->Canvas();
}

XStationFolder* Program::WellsFolder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XStationFolder*>(tree->Folder(XObjectList::StationFolderRow)) : nullptr;
}

XStationItem* Program::Collection() const
{
    XStationFolder* folder = WellsFolder();
    return folder && !folder->Collections().isEmpty() ? folder->Collections().first() : nullptr;
}

bool Program::MapPixel(double x, double y, double z, QPoint* pixel, int margin) const
{
    vtkRenderer* renderer = Canvas()->GetRenderer();
    renderer->SetWorldPoint(x, y, z, 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    const int* size = Canvas()->GetRenderWindow()->GetSize();
    *pixel = QPoint(qRound(display[0]), qRound(display[1]));
    return pixel->x() >= margin && pixel->y() >= margin && pixel->x() < size[0] - margin
        && pixel->y() < size[1] - margin;
}

bool Program::WellPixel(const WellData& well, QPoint* pixel) const
{
    return MapPixel(well.MapX, well.MapY, 0.0, pixel);
}

bool Program::DrawnAt(const QImage& map, const QPoint& pixel) const
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint at(pixel.x() + dx, map.height() - 1 - (pixel.y() + dy));
            if (!map.rect().contains(at))
                continue;
            const QColor colour(map.pixel(at));
            if (qAbs(colour.red() - kBackground.red()) + qAbs(colour.green() - kBackground.green())
                    + qAbs(colour.blue() - kBackground.blue())
                > 30)
                return true;
        }
    }
    return false;
}

int Program::WellsDrawn(const QImage& map, int* inView) const
{
    *inView = 0;
    int drawn = 0;
    const ZStationData* data = Collection() ? Collection()->StationData() : nullptr;
    if (!data || map.isNull())
        return 0;
    for (const WellData& well : data->wellDataMap) {
        QPoint pixel;
        if (!WellPixel(well, &pixel))
            continue;
        ++*inView;
        if (DrawnAt(map, pixel))
            ++drawn;
    }
    return drawn;
}

double Program::ChangedShare(const QImage& before, const QImage& after, const QRect& within)
{
    if (before.isNull() || before.size() != after.size())
        return 0;
    const QRect area = within.isNull() ? after.rect() : within.intersected(after.rect());
    int changed = 0, sampled = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            ++sampled;
            changed += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
        }
    }
    return sampled ? double(changed) / sampled : 0;
}

void Program::Event(unsigned long event, const QPoint& pixel)
{
    vtkRenderWindowInteractor* interactor = Canvas()->GetInteractor();
    interactor->SetEventInformation(pixel.x(), pixel.y(), 0, 0);
    interactor->InvokeEvent(event, nullptr);
}

QStringList Program::Rows(const QString& sql) const
{
    QStringList rows;
    for (const QStringList& row : db->TextRows(sql))
        rows << row.join(QLatin1Char('\t'));
    return rows;
}

QString Program::Text(const QString& sql) const
{
    return db->Text(sql);
}

bool Program::ZoomInUntil(const std::function<bool()>& enough, int steps)
{
    const int* size = Canvas()->GetRenderWindow()->GetSize();
    const QPoint centre(size[0] / 2, size[1] / 2);
    for (int step = 0; step < steps && !enough(); ++step)
        Event(vtkCommand::MouseWheelForwardEvent, centre);
    return enough();
}

QRect Program::SelectBand(XItem* layer)
{
    XTreeState::Current().tree->setCurrentItem(layer);
    XTreeState::Current().tree->ClickedItem(layer, 0);
    ViewMenu* view = program->Window()->ViewMenuObject();
    view->selectAction->trigger();
    const int* size = Canvas()->GetRenderWindow()->GetSize();
    const QRect band(size[0] / 2, size[1] / 2, size[0] / 8, size[1] / 8);
    Event(vtkCommand::MouseMoveEvent, band.topLeft());
    Event(vtkCommand::LeftButtonPressEvent, band.topLeft());
    for (int step = 1; step <= 4; ++step)
        Event(vtkCommand::MouseMoveEvent, band.topLeft() + (band.bottomRight() - band.topLeft()) * step / 4);
    Event(vtkCommand::LeftButtonReleaseEvent, band.bottomRight());
    QCoreApplication::processEvents();
    view->panAction->trigger();
    return band;
}

namespace {
// Whether the well's symbol is drawn at its place, the one a click there
// picks; its pixel in *pixel.
bool StandsAlone(const Program& program, const WellData& well, QPoint* pixel)
{
    QPoint at;
    if (!well.IsShown || !program.WellPixel(well, &at) || program.SiteDrawnAt(at) != QString::number(well.WellID))
        return false;
    *pixel = at;
    return true;
}
} // namespace

bool Program::WellStandingAlone(bool selected, QString* wellId, QPoint* pixel, const QStringList& except) const
{
    const ZStationData* data = Collection() ? Collection()->StationData() : nullptr;
    if (!data)
        return false;
    for (const WellData& well : data->wellDataMap) {
        const QString id = QString::number(well.WellID);
        if ((selected && !well.IsSelected) || except.contains(id) || !StandsAlone(*this, well, pixel))
            continue;
        *wellId = id;
        return true;
    }
    return false;
}

QString Program::SiteDrawnAt(const QPoint& pixel) const
{
    // The canvas's own picker, as the click's probe uses it; the next event
    // picks again before anything reads it.
    vtkCellPicker* picker = Canvas()->GetPicker();
    if (!picker->Pick(pixel.x(), pixel.y(), 0.0, Canvas()->GetRenderer()) || !picker->GetViewProp())
        return QString();
    VObject* visual = Canvas()->FindPickedVisual(picker->GetViewProp());
    return visual ? visual->GetFeatureID(picker->GetViewProp(), int(picker->GetCellId())) : QString();
}

bool Program::SiteAt(double x, double y, const QString& siteId, QPoint* pixel) const
{
    QPoint at;
    if (!MapPixel(x, y, 0.0, &at) || SiteDrawnAt(at) != siteId)
        return false;
    *pixel = at;
    return true;
}

bool Program::WellAlone(const QString& wellId, QPoint* pixel) const
{
    const ZStationData* data = Collection() ? Collection()->StationData() : nullptr;
    if (!data || !data->wellDataMap.contains(wellId))
        return false;
    return StandsAlone(*this, data->wellDataMap.value(wellId), pixel);
}

bool Program::SiteMenu(const QString& kind, const QString& id, const QPoint& pixel,
                       const std::function<QString()>& menuSite, const QStringList& path)
{
    if (!MapMenu(pixel, path))
        return false;
    if (menuSite() != id) {
        why = QStringLiteral("the menu of %1 %2, not of %3").arg(kind, menuSite(), id);
        return false;
    }
    return true;
}

bool Program::WellMenu(const QString& wellId, const QPoint& pixel, const QStringList& path)
{
    return SiteMenu(QStringLiteral("well"), wellId, pixel, [this] { return Collection()->ContextWellID(); }, path);
}

bool Program::RemoveWellFromDisplay(const QString& wellId)
{
    QPoint pixel;
    if (!WellAlone(wellId, &pixel)) {
        why = QStringLiteral("well %1 has no symbol of its own on the map").arg(wellId);
        return false;
    }
    m_yesTo = QStringLiteral("Do you want to remove the well from Display?");
    const int asked = boxes.count(m_yesTo);
    const bool ran = WellMenu(wellId, pixel, {QStringLiteral("Remove"), QStringLiteral("Remove Well from Display")});
    const bool questioned = boxes.count(m_yesTo) > asked;
    m_yesTo.clear();
    if (!ran)
        return false;
    if (!questioned) {
        why = QStringLiteral("no question before the removal of well %1").arg(wellId);
        return false;
    }
    if (Collection()->StationData()->wellDataMap.contains(wellId)) {
        why = QStringLiteral("the collection still holds well %1").arg(wellId);
        return false;
    }
    return true;
}

int Program::StartWithCountyWells(QString* failure)
{
    if (!StartService(failure) || !Start(kDemoUser, kDemoPassword, QString(), failure))
        return 0;
    const int imported = ImportCountyWells(kCounties);
    if (imported <= 100 || !Collection()) {
        *failure = QStringLiteral("%1 wells imported: %2").arg(imported).arg(why);
        return 0;
    }
    return imported;
}

bool Program::SelectBandAndFindWell(QString* wellId, QPoint* pixel)
{
    SelectBand(Collection());
    return Collection()->StationData()->GetSelectedCount() >= 3 && WellStandingAlone(true, wellId, pixel);
}

bool Program::StartWithSelectedWell(QString* failure)
{
    if (StartWithCountyWells(failure) == 0)
        return false;
    if (!SelectBandAndFindWell(&bandWell, &bandWellPixel)) {
        *failure = QStringLiteral("no selected well standing alone on the map");
        return false;
    }
    return true;
}

int Program::AddWeatherStations(const QString& idPattern)
{
    int listed = -1;
    qmxtest::WhenShown<WeatherStationDialog>([&](WeatherStationDialog* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbMatchStationID->setChecked(true);
        dialog->leStationIDPattern->setText(idPattern);
        dialog->pbApplyFilters->click();
        dialog->pushButton->click(); // all filtered stations to be displayed
        listed = dialog->table_displayedStations->rowCount();
        dialog->grab().save(OutputFolder() + QStringLiteral("/weather-station-dialog.png"));
        dialog->pbOK->click();
    });
    XObjectList* tree = XTreeState::Current().tree;
    if (!TreeMenu(tree ? tree->Folder(XObjectList::WeatherStationFolderRow) : nullptr, {QStringLiteral("Add...")}))
        qWarning().noquote() << why;
    qmxtest::DisarmWhenShown();
    return listed;
}

int Program::ImportCountyWells(const QStringList& counties)
{
    int listed = -1;
    qmxtest::WhenShown<WellImportFromDBDialog>([&](WellImportFromDBDialog* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbCounty->setChecked(true);
        for (const QString& county : counties) {
            for (QListWidgetItem* item : dialog->lvCounty->findItems(county, Qt::MatchStartsWith))
                item->setSelected(true);
        }
        dialog->applyFiltersClicked();
        listed = dialog->table_filteredWells->rowCount();
        dialog->addAllClicked();
        dialog->grab().save(OutputFolder() + QStringLiteral("/import-dialog.png"));
        dialog->pbOK->click();
    });
    if (!TreeMenu(WellsFolder(), {QStringLiteral("Add...")}))
        qWarning().noquote() << why;
    qmxtest::DisarmWhenShown();
    return listed;
}

} // namespace journey

#include "journey.moc"
