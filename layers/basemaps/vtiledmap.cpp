/*
 * Draws the tiles of one aerial photograph that meet the view and drops those well outside it.
 * UpdateTilesForView is the main path: it takes the level for the view, ShowLevelTiles asks for
 * the missing tiles from the middle of the list outwards, and RemoveTilesOutsideView prunes.
 * RequestTile tries the tile store first and otherwise hands the tile to the downloads. m_tiles
 * maps a tile number, as text, to the visual it owns; a visual points at a tile held by the data
 * object, so it must be deleted before that tile goes.
 */
#include "layers/basemaps/busyflag.h"
#include "layers/basemaps/vtiledmap.h"

#include "layers/basemaps/tiledmapdownloads.h"
#include "layers/basemaps/vmaptile.h"
#include "layers/basemaps/xbasemapsstate.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "map/xmapstate.h"
#include "service/aerialphotodata.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>

namespace {
vtkRenderer* MainRenderer()
{
    return XMapState::Get()->renderer;
}

// The first and last of the indices 0 .. count - 1 at which the
// non-decreasing low(i) <= hi and the non-decreasing high(i) >= lo hold,
// starting from an estimate; false when none does.
template <typename Low, typename High>
bool Span(int count, double estimateFirst, double estimateLast, double lo, double hi, Low low, High high, int* first,
          int* last)
{
    // The first test is written so that NaN also gives 0. The range is checked before the cast,
    // because casting a double too large for int is undefined.
    const auto clampIndex = [count](double v) {
        if (!(v > 0))
            return 0;
        if (v >= double(count - 1))
            return count - 1;
        return int(v);
    };
    // The estimate only saves steps. The loops walk back while the index before still fits and
    // forward until one fits, so a rounding error in the estimate does not change the result.
    int a = clampIndex(estimateFirst);
    while (a > 0 && high(a - 1) >= lo)
        --a;
    while (a < count && !(high(a) >= lo))
        ++a;
    int b = clampIndex(estimateLast);
    while (b < count - 1 && low(b + 1) <= hi)
        ++b;
    while (b >= 0 && !(low(b) <= hi))
        --b;
    *first = a;
    *last = b;
    // When no index fits, a ends at count, b ends at -1 or the two cross, and the range is empty.
    return a <= b;
}
} // namespace

VTiledMap::VTiledMap(ZTiledMapData* data, QObject* parent) : QObject(parent), VObject(data), m_data(data)
{
    if (m_data)
        m_data->visual = this;
}

VTiledMap::~VTiledMap()
{
    vtkRenderer* renderer = MainRenderer();
    for (VMapTile* tile : qAsConst(m_tiles)) {
        if (renderer)
            tile->RemoveCollectionFromRenderer(tile->GetCollection(0), renderer, false);
        delete tile;
    }
    m_tiles.clear();
    if (m_data && m_data->visual == this)
        m_data->visual = nullptr;
}

bool VTiledMap::Stopped() const
{
    return XBaseMapsState::Current().StopLoading();
}

QVector<int> VTiledMap::TileVisualNumbers() const
{
    QVector<int> numbers;
    numbers.reserve(m_tiles.size());
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        numbers.append(it.key().toInt());
    // A hash has no fixed order. Sorting the numbers rather than the text keys puts 9 before 10.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QVector<int> VTiledMap::HeldTiles() const
{
    // The data object may hold tiles that have no visual, so both sources are merged: 1, 3 from
    // the data and 3, 5 from the visuals give 1, 3, 5.
    QVector<int> held = m_data ? m_data->TileNumbers() : QVector<int>();
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        held.append(it.key().toInt());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    return held;
}

VTiledMap::LevelGrid VTiledMap::GridOf(const AerialPhotoData& photo, int level)
{
    LevelGrid grid;
    // firstTileOfLevel has one entry more than there are levels: the last entry marks the end of
    // the last level.
    if (level < 0 || level >= photo.firstTileOfLevel.size() - 1)
        return grid;
    // The grid is asked of a copy, so the caller's photograph stays unchanged.
    AerialPhotoData copy = photo;
    int columns = 0, rows = 0;
    if (copy.GetTileGrid(level, &columns, &rows) <= 0)
        return grid;
    grid.level = level;
    grid.first = photo.firstTileOfLevel.at(level);
    grid.columns = columns;
    grid.rows = rows;
    grid.xll = photo.XLL;
    grid.yur = photo.YUR;
    grid.tw = (photo.XUR - photo.XLL) / columns;
    grid.th = (photo.YUR - photo.YLL) / rows;
    return grid;
}

bool VTiledMap::TilesMeeting(const LevelGrid& g, double xmin, double ymin, double xmax, double ymax,
                             QVector<int>* tiles, const std::function<bool()>& stop)
{
    tiles->clear();
    if (!g.IsValid())
        return true;
    // The extents as GetTileExtent makes them: x0 = XLL + column * tw,
    // y1 = YUR - row * th.
    const auto x0 = [&g](int c) { return g.xll + double(c) * g.tw; };
    // Left edge plus width rather than x0(c + 1), whose rounding can differ in the last digit.
    const auto x1 = [&g](int c) { return (g.xll + double(c) * g.tw) + g.tw; };
    const auto y1 = [&g](int r) { return g.yur - double(r) * g.th; };
    const auto y0 = [&g](int r) { return (g.yur - double(r) * g.th) - g.th; };
    int c0 = 0, c1 = g.columns - 1, r0 = 0, r1 = g.rows - 1;
    // Without finite bounds and positive tile sizes Span has nothing to go by; all rows and
    // columns are then tested one by one.
    const bool regular = g.tw > 0 && g.th > 0 && std::isfinite(g.tw) && std::isfinite(g.th) && std::isfinite(xmin)
                         && std::isfinite(xmax) && std::isfinite(ymin) && std::isfinite(ymax);
    if (regular) {
        // Both ends move monotonically along a row and down a column: the
        // tiles met form one block of rows and columns.
        if (!Span(g.columns, (xmin - g.xll) / g.tw - 1, (xmax - g.xll) / g.tw + 1, xmin, xmax, x0, x1, &c0, &c1))
            return true;
        // Rows run downwards: row r's top falls with r.
        const auto negLow = [&](int r) { return -y1(r); };
        // Negated, the edges rise with the row, as Span needs: with YUR = 100 and th = 10 the
        // bottoms 90, 80, 70 become -90, -80, -70.
        const auto negHigh = [&](int r) { return -y0(r); };
        if (!Span(g.rows, (g.yur - ymax) / g.th - 1, (g.yur - ymin) / g.th + 1, -ymax, -ymin, negLow, negHigh, &r0,
                  &r1))
            return true;
        tiles->reserve((c1 - c0 + 1) * (r1 - r0 + 1));
    }
    for (int r = r0; r <= r1; ++r) {
        // A stopped walk may leave part of the list in tiles; ShowLevelTiles then uses none of it.
        if (stop && stop())
            return false;
        const bool rowMeets = !(ymax < y0(r) || ymin > y1(r));
        if (!rowMeets)
            continue;
        for (int c = c0; c <= c1; ++c) {
            // Touching edges count as meeting: with columns 10 wide from 0, a view from 10 to 25
            // meets columns 0, 1 and 2. In a grid of 4 columns whose first tile is 4, row 1 and
            // column 2 make tile 4 + 4 + 2 = 10.
            if (!(xmax < x0(c) || xmin > x1(c)))
                tiles->append(g.first + r * g.columns + c);
        }
    }
    return true;
}

QVector<int> VTiledMap::TilesOutside(const AerialPhotoData& photo, int firstLevel, QVector<int> held, double xmin,
                                     double ymin, double xmax, double ymax)
{
    QVector<int> outside;
    const int levels = photo.firstTileOfLevel.size() - 1;
    if (levels <= 0)
        return outside;
    std::sort(held.begin(), held.end());
    QVector<LevelGrid> grids(levels);
    for (int tile : qAsConst(held)) {
        // The level whose tile numbers hold this one.
        const auto above = std::upper_bound(photo.firstTileOfLevel.cbegin(), photo.firstTileOfLevel.cend(), tile);
        // With level starts 0, 4, 20, two starts are not above tile 4, so it is on level 1. Tile
        // 20 comes out as level 2, past the last level, and is skipped.
        const int level = int(above - photo.firstTileOfLevel.cbegin()) - 1;
        if (level < qMax(firstLevel, 0) || level >= levels)
            continue;
        LevelGrid& g = grids[level];
        // A level's grid is worked out when its first held tile turns up, then reused.
        if (g.level < 0)
            g = GridOf(photo, level);
        if (!g.IsValid())
            continue;
        // The reverse of the numbering in TilesMeeting: tile 10 with first 4 and 4 columns gives i
        // = 6, so column 2 and row 1.
        const int i = tile - g.first;
        const double x0 = g.xll + double(i % g.columns) * g.tw;
        const double x1 = x0 + g.tw;
        const double y1 = g.yur - std::floor(double(i) / g.columns) * g.th;
        const double y0 = y1 - g.th;
        if (xmax < x0 || ymax < y0 || xmin > x1 || ymin > y1)
            outside.append(tile);
    }
    return outside;
}

QVector<int> VTiledMap::MiddleOut(const QVector<int>& tiles)
{
    // Taking the middle of what is left each time goes out from the middle,
    // to the lower side first when the count is even, else to the upper.
    const int n = tiles.size();
    QVector<int> order;
    if (n == 0)
        return order;
    order.reserve(n);
    // Five tiles 10 to 14 come out as 12, 13, 11, 14, 10; four tiles 10 to 13 as 12, 11, 13, 10.
    const int middle = n / 2;
    order.append(tiles.at(middle));
    int lo = middle - 1, hi = middle + 1;
    const bool lowerFirst = n % 2 == 0;
    while (lo >= 0 || hi < n) {
        if (lowerFirst) {
            if (lo >= 0)
                order.append(tiles.at(lo--));
            if (hi < n)
                order.append(tiles.at(hi++));
        } else {
            if (hi < n)
                order.append(tiles.at(hi++));
            if (lo >= 0)
                order.append(tiles.at(lo--));
        }
    }
    return order;
}

void VTiledMap::WidenForPruning(double& x0, double& y0, double& x1, double& y1)
{
    const double f = double(0.2f);
    // The order of these lines matters, as each upper side is worked out from the lower side
    // already moved: 0 to 100 becomes about -20 to 100 + 0.2 * 120 = 124.
    x0 = x0 - f * (x1 - x0);
    x1 = x1 + f * (x1 - x0);
    y0 = y0 - f * (y1 - y0);
    y1 = y1 + f * (y1 - y0);
}

bool VTiledMap::Create(bool, int)
{
    if (!m_data || !m_data->Photo())
        return true;
    // When no level fits the view nothing is built, yet the progress moves on by the number of
    // level 0 tiles, the same count BuildFromStore steps through when m_progress is set.
    if (m_data->LevelForView() >= 0) {
        Rebuild();
    } else {
        AerialPhotoData grid = *m_data->Photo();
        XBaseMapsState::Current().StepProgress(grid.GetTileGrid(0));
    }
    return true;
}

bool VTiledMap::Rebuild()
{
    return BuildFromStore();
}

bool VTiledMap::BuildFromStore()
{
    const BusyFlag busy;
    GetCollection(0)->RemoveAllItems();
    if (!m_data || !m_data->Photo())
        return true;
    AerialPhotoData grid = *m_data->Photo();
    const int count = grid.GetTileGrid(0);
    XBaseMapsState& state = XBaseMapsState::Current();
    // The loop index serves as the tile number of level 0. Tiles the store does not have are
    // passed over here, not downloaded.
    for (int t = 0; t < count; ++t) {
        if (!m_tiles.contains(QString::number(t)) && m_data->LoadTileFromStore(t, 0))
            MakeTileVisual(t);
        if (m_progress)
            state.StepProgress(1);
    }
    return true;
}

VMapTile* VTiledMap::MakeTileVisual(int tile)
{
    ZMapTile* held = m_data->Tile(tile);
    if (!held)
        return nullptr;
    auto* visual = new VMapTile(held, m_data->Photo());
    // A failed build leaves no entry in m_tiles, so a later pass asks for the tile again.
    if (!visual->Create(false, 0)) {
        delete visual;
        return nullptr;
    }
    GetCollection(0)->AddItem(visual->Actor());
    m_tiles.insert(QString::number(tile), visual);
    return visual;
}

void VTiledMap::UpdateTilesForView()
{
    const BusyFlag busy;
    if (!m_data || !m_data->Photo())
        return;
    const int level = m_data->LevelForView();
    if (level < 0) {
        RemoveLevelsFrom(0);
    } else {
        // New tiles are asked for before old ones go. Above level 0 ShowLevelTiles leaves out its
        // own render, as one follows below after the pruning.
        ShowLevelTiles(level, level > 0);
        RemoveTilesOutsideView();
    }
    if (vtkRenderer* renderer = MainRenderer())
        RenderStep(renderer);
}

void VTiledMap::ShowLevelTiles(int level, bool skipRender)
{
    const BusyFlag busy;
    if (!m_data || !m_data->Photo())
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XBaseMapsState::Current().ViewBounds(x0, y0, x1, y1);
    // The bounds are converted in place; from here on they are in the photograph's coordinates, as
    // the tile extents are.
    if (!m_data->ViewToPhotoCoordinates(x0, y0, x1, y1))
        return;
    QVector<int> met;
    if (!TilesMeeting(GridOf(*m_data->Photo(), level), x0, y0, x1, y1, &met, [this] { return Stopped(); }))
        return;
    QVector<int> needed;
    needed.reserve(met.size());
    for (int t : qAsConst(met))
        if (!m_tiles.contains(QString::number(t)))
            needed.append(t);
    for (int t : MiddleOut(needed)) {
        if (Stopped())
            break;
        // A tile drawn meanwhile (a completion handled in between) is not
        // asked again.
        if (!m_tiles.contains(QString::number(t)))
            RequestTile(t, level);
    }
    // Lets events already posted, such as finished downloads, be handled now. User input waits, so
    // a click cannot change the layer in the middle of the pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!skipRender) {
        if (vtkRenderer* renderer = MainRenderer())
            RenderStep(renderer);
    }
}

void VTiledMap::RequestTile(int tile, int level)
{
    if (tile < 0 || level < 0 || Stopped() || !m_data)
        return;
    // The store is asked first, so a tile found there costs no download and is drawn at once.
    if (m_data->LoadTileFromStore(tile, level)) {
        CreateVObject(tile);
        return;
    }
    if (TiledMapDownloads* downloads = XBaseMapsState::Current().TileDownloads())
        downloads->RequestTile(m_data, tile, level);
}

void VTiledMap::CreateVObject(int tileNumber)
{
    // A second visual for the same number would replace the first pointer in m_tiles, and the
    // first would never be deleted.
    if (m_data && !Stopped() && !m_tiles.contains(QString::number(tileNumber))) {
        const BusyFlag busy;
        if (VMapTile* visual = MakeTileVisual(tileNumber)) {
            if (vtkRenderer* renderer = MainRenderer())
                visual->AddCollectionToRenderer(visual->GetCollection(0), renderer, true);
        }
    }
    // Counted down on each path, also when nothing was drawn above.
    if (m_data)
        m_data->DecreasePending();
}

void VTiledMap::RemoveTile(int tile)
{
    const BusyFlag busy;
    const QString key = QString::number(tile);
    // The visual goes first, as it points at the tile the data object drops below. That tile is
    // dropped even without a visual, since HeldTiles lists such tiles too.
    if (VMapTile* visual = m_tiles.take(key)) {
        if (vtkRenderer* renderer = MainRenderer())
            visual->RemoveCollectionFromRenderer(visual->GetCollection(0), renderer, false);
        GetCollection(0)->RemoveItem(visual->Actor());
        delete visual;
    }
    if (m_data)
        m_data->RemoveTile(tile);
}

void VTiledMap::RemoveLevelsFrom(int level)
{
    const BusyFlag busy;
    if (!m_data || !m_data->Photo())
        return;
    const QVector<qint32>& starts = m_data->Photo()->firstTileOfLevel;
    const int levels = starts.size() - 1;
    const int from = qMax(level, 0);
    if (from >= levels)
        return;
    // With starts 0, 4, 20, level 1 and up means tiles 4 to 19.
    const int begin = starts.at(from), end = starts.at(levels);
    // HeldTiles returns a list of its own, so RemoveTile may change m_tiles during the loop.
    for (int t : HeldTiles()) {
        if (Stopped())
            return;
        if (t >= begin && t < end)
            RemoveTile(t);
    }
}

void VTiledMap::RemoveTilesOutsideView()
{
    const BusyFlag busy;
    if (!m_data || !m_data->Photo())
        return;
    const AerialPhotoData& photo = *m_data->Photo();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XBaseMapsState::Current().ViewBounds(x0, y0, x1, y1);
    // Widened before the conversion, so the margin is a share of the view itself, and tiles just
    // outside it survive a small pan.
    WidenForPruning(x0, y0, x1, y1);
    if (!m_data->ViewToPhotoCoordinates(x0, y0, x1, y1))
        return;
    // A background photograph keeps its level 0 wherever the view goes; pruning then starts at
    // level 1.
    const int first = photo.IsBackground != 0 ? 1 : 0;
    // The photograph lies wholly outside the widened view, so no tile needs a test of its own.
    if (x1 < photo.XLL || x0 > photo.XUR || y1 < photo.YLL || y0 > photo.YUR) {
        RemoveLevelsFrom(first);
        return;
    }
    for (int t : TilesOutside(photo, first, HeldTiles(), x0, y0, x1, y1)) {
        if (Stopped())
            return;
        RemoveTile(t);
    }
}

void VTiledMap::RemoveAllTileActors()
{
    // The actors leave the renderer while their visuals still exist. Tiles held by the data object
    // are not removed here; only the drawing goes and the pending number is reset.
    if (vtkRenderer* renderer = MainRenderer())
        RemoveCollectionFromRenderer(GetCollection(0), renderer, false);
    GetCollection(0)->RemoveAllItems();
    qDeleteAll(m_tiles);
    m_tiles.clear();
    if (m_data)
        m_data->ResetPending();
}
