#pragma once
// The document data object of a gridded map: one grid type of the data
// service over an area of interest and a time span. It downloads the grid
// in chunks of twelve months, adds every cell up over the span, keeps each
// time step as a blob in the open document's "tempRasters" (keyed by its
// identifier and the step's date), aggregates the steps of the displayed
// period, converts values and class breaks into the user's unit system, and
// writes and reads itself in documents. Base of the other gridded layers.
//
// Library quillmere_grids. The application is reached through XGridsState.

#include "charts/classificationparameters.h"
#include "data/zobjectdata.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/grids/griddata.h"
#include "layers/grids/xclassedgriddata.h"
#include "service/dataserviceclient.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QFile;
class RetrieverProgress;

class ZRM : public ZObjectData, public XClassedGridData
{
public:
    ZRM();
    ~ZRM() override;

    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;
    // The record after its name, second label and class key.
    virtual void ReadRecord(QDataStream& in);
    // Downloads the grid of gridTypeId over areaBounds for the time span.
    // True when at least one cell value arrived. A download that fails
    // changes nothing: the object keeps its grid and its cached steps.
    bool LoadData() override;

    virtual void BuildNodePoints();
    // First and last date of a grid type's data on the service; both stay
    // as they were when the service has no dates.
    virtual void GetAvailableDateRange(QDate& first, QDate& last, int gridTypeId);
    virtual void ComputeClassRange(int type);
    virtual int ClassIndexOf(double value);
    virtual int CountTimeSteps();
    // Per-cell means and sums of the cached steps dated inside the period.
    virtual void AggregatePeriod(const QDate& from, const QDate& to);
    virtual void ToUserUnits(double& value, int unitId, QString& label);
    virtual void FromUserUnits(double& value, int unitId);
    virtual ClassificationParameters& CurrentClasses();
    // A current-step display's classes take the range of the step's values
    // (periodMeans or periodSums) while they are the classes their own range
    // makes, so that no cell of the step falls outside the legend; classes
    // the user chose in the classes dialog stay. True when they changed.
    bool FitStepClasses();
    ClassificationParameters* ShownClasses() override { return &CurrentClasses(); }
    qint32 DrawingLayer() const override { return layer; }
    void SetDrawingLayer(qint32 value) override { layer = value; }
    virtual void ClassesFromUserUnits(ClassificationParameters& classes);
    virtual void ClassesToUserUnits(ClassificationParameters& classes);
    // value is the sum of n values in unitId.
    virtual void ToMetricUnits(int unitId, double& value, QString& label, int n);
    virtual void ToUSCustomaryUnits(int unitId, double& value, QString& label, int n);
    virtual void ComputeCellAreas();

    // The text export in the user's unit system (metric for system 2); an
    // empty path asks for one; full false writes the time series alone.
    void ExportData() override;
    virtual void ExportText(const QString& path, bool full);
    virtual void ExportMetric(const QString& path, bool full);
    virtual void ExportUS(const QString& path, bool full);

    // The length units the conversions know (inch and mm among them).
    static bool IsLengthUnit(int unitId);

    // Where a cell's figures lie in the per-cell lists; -1 for a cell the
    // layer does not hold. Service grids hold every cell of the block.
    virtual int PaneCellPosition(int cellId) const { return cellId; }

    // Cell outlines as two-point lines in longitude/latitude.
    QList<QList<ZPoint2D>> GetRowLines() const;
    QList<QList<ZPoint2D>> GetColumnLines() const;
    // The cell under a map point; false outside the block.
    bool CellAtMapPoint(double x, double y, int& col, int& row) const;
    void SetCurrentClasses(const ClassificationParameters& classes);

    // The base's date-times as this object uses them.
    QDateTime& availableStart;
    QDateTime& availableEnd;
    QDateTime& timeSpanStart;
    QDateTime& timeSpanEnd;

    qint32 gridTypeId = 0;
    qint32 areaChoice = 0;
    qint32 timeInterval = 32;
    ZPolygon2D areaPolygon;
    // xmin, xmax, ymin, ymax in WGS 84 longitude/latitude.
    double areaBounds[4] = {0, 0, 0, 0};
    qint32 layer = 1000;
    QColor gridColor = Qt::black;
    bool showGrid = false;
    // The setting pane's "General" and "Observation Time Span" groups, then
    // three groups of the property pane.
    bool paneGroupOpen[5] = {true, true, true, true, true};
    bool hasData = true;
    ClassificationParameters averageSpanClasses;
    ClassificationParameters sumSpanClasses;
    ClassificationParameters averageStepClasses;
    ClassificationParameters sumStepClasses;
    GridData grid;
    QList<ZPoint2D> nodePoints;
    QList<double> cellAreas;
    bool aggregateSum = false;
    // The last LoadData failed and has told the user why, or the user
    // stopped it; not kept in documents.
    bool loadTold = false;
    qint32 periodStepCount = 0;
    qint32 displayUnitId = 0;
    QList<double> periodMeans;
    QList<double> periodSums;
    // Totals of the drawn cells (the visual fills them): their area in square
    // metres, and that area times the span's and the current step's sums.
    double shadedArea = 0;
    double spanVolume = 0;
    double stepVolume = 0;
    // Used by the subclasses only.
    QList<ZPoint2D> secondaryPoints;

    static const QString kRasterTable;

protected:
    // What the kinds change of the download: the geometry query's shift
    // column, the request's interval, the progress count, the chunks of the
    // span (request texts and progress text), the operation and the payload.
    struct LoadChunk
    {
        QString start;
        QString end;
        QString progressText;
    };
    virtual bool GeometryHasShift() const;
    virtual int RequestInterval() const;
    virtual int ProgressCount() const;
    virtual QList<LoadChunk> LoadChunks() const;
    virtual bool FetchChunk(const DataServiceClient::GridDataRequest& request, QByteArray* payload) const;
    virtual GridPayload::MergeRules PayloadRules() const;
    // The progress display of a download in pieces (shown for more than
    // one); Begin answers whether it showed the widget itself. With stopped
    // given, a download of more than one piece offers Stop, which sets
    // *stopped (the download ends before its next piece, without a layer);
    // End takes the offer back.
    static bool BeginPieces(RetrieverProgress* progress, int pieces, bool* stopped = nullptr);
    static void EndPieces(RetrieverProgress* progress, int pieces, bool shownHere);
    // The version string Write records.
    virtual QString WrittenVersion() const;
    // The head of every kind's record: the version text (kept) as a number;
    // the record takes the kind's class tag.
    double ReadVersion(QDataStream& in, const QString& tag);
    // availableStart and availableEnd from the service's dates.
    void ReadAvailableRange();
    // The record's part after the layer: the available range, the grid's
    // colour and switch (when the version has them), the area, the span
    // classes and the step classes (else the span classes again).
    void ReadLookAndClasses(QDataStream& in, bool withGridLook, bool withStepClasses);
    // The record's fields from its names up to the four classifications,
    // as every kind writes them (the version set before).
    void WriteRecordHead(QDataStream& out);
    // The record's fields after the version up to the time span (the
    // object's own, grid type, display type, area choice, interval, area
    // bounds, span), as the kinds numbered from 1.0 and the rain gauges
    // read them.
    void ReadHeadToSpan(QDataStream& in);
    // The same fields after the version in the form of the kinds numbered
    // from 1.0 (colour and grid flag from 1.01, step classes from 1.02);
    // false when the stream failed before the available range was asked.
    bool ReadKindRecordHead(QDataStream& in, double version);
    // The record's block. A loaded block holds a cell sum per cell: a block
    // whose size is not its cells' is damaged (the stream fails and the
    // block is emptied), since its node points and areas follow its size.
    void ReadGrid(QDataStream& in);
    // After the fields of a record: older records' steps into the cache,
    // empty classes filled, a record without data downloaded.
    void FinishRead();
    // The stream forms of the record's point and number lists.
    static void ReadPointList(QDataStream& in, QList<ZPoint2D>& points);
    static void ReadDoubleList(QDataStream& in, QList<double>& values);

    // The cells a step's values stand for, in the per-cell lists.
    virtual int PeriodCellCount() const;

    // Writes one step under this object's identifier; false when the
    // document took none.
    bool CacheStep(const GridResult& step, const QString& guid);
    // Empty classifications are derived from the cell values.
    void FillEmptyClasses();
    // The factor between two units, 1 for equal ones; false when the
    // conversion table lacks the pair.
    bool Factor(int fromUnit, int toUnit, double* factor) const;
    // A length into the target unit under its label; without a factor the
    // value stays and keeps the grid's own label.
    void LengthTo(int targetUnit, const QString& targetLabel, double& value, int unitId, QString& label) const;
    // The start of a text export: refused with a message without data; the
    // file from the path or the save dialog opened for writing (false,
    // after the message, when it cannot be); then the wait cursor, whose
    // state *cursorSet takes, and the canvas focused.
    bool BeginExport(bool hasData, const QString& requestedPath, QFile& file, bool* cursorSet);
    // A cached step by its key (all fields 0 for a damaged one).
    GridResult CachedStep(const QString& key);
    // The name of an interval of XEnum::TimeInterval.
    static QString IntervalName(int interval);
    // Writes either layout; false when nothing was written.
    bool WriteGridText(const QString& path, bool full, bool metric);
    void ConvertForExport(bool metric, double& value, QString& label, int n);
    static void ConvertClasses(ClassificationParameters& classes, const std::function<void(double&)>& convert);
};
