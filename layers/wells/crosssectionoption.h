#pragma once
// The options of the cross-section viewer kept in a well collection: which
// logs and marks show, their colours and widths, the Y range, the titles and
// the output page. Streamed only inside the collection's document record,
// its first element the version as a number.

#include <QColor>
#include <QString>

class QDataStream;

class CrossSectionOption
{
public:
    CrossSectionOption() = default;
    CrossSectionOption(const CrossSectionOption&) = default;
    CrossSectionOption& operator=(const CrossSectionOption&) = default;
    virtual ~CrossSectionOption();

    void write(QDataStream& out) const;
    // Reads a record of any version from 1.0; what it lacks keeps its value.
    // The stored version then takes the current one.
    void read(QDataStream& in);
    // Unit tags of the titles: "[m]" for unit system 2, else "[ft]".
    void SetUnitSystem(int unitSystem);

    double storedVersion = 1.05;
    double currentVersion = 1.05;
    qint32 spareSetting1 = 0;
    bool resolutionSwitch = true; // older records' output resolution
    bool gridLinesShown = true;
    bool geophysicalLogShown = true;
    bool lithologyLogShown = true;
    bool wellScreenShown = true;
    bool waterLevelShown = true;
    bool labelsShown = true;
    bool legendShown = false;
    bool captionShown = true;
    bool onlineGroundSurface = true;
    QColor wellScreenColor = QColor(0, 0, 128);
    QColor geophysicalLogColor = QColor(0, 128, 0);
    QColor gridLineColor = QColor(210, 210, 210);
    qint32 unstoredSetting = 1;
    // Pixels per width step: a well screen is drawn (index + 1) x unit wide,
    // and so are the logs.
    qint32 wellScreenWidthUnit = 3;
    qint32 geophysicalLogWidthUnit = 30;
    qint32 lithologyLogWidthUnit = 22;
    qint32 geophysicalLogTypeId = 1;
    qint32 gridLineWidthIndex = 0;   // 0 "Normal", 1 "Thick", 2 "Thicker"
    qint32 wellScreenWidthIndex = 0; // 0 "Normal", 1 "Wide", 2 "Wider"
    qint32 geophysicalLogWidthIndex = 0;
    qint32 lithologyLogWidthIndex = 0;
    qint32 spareSetting2 = 0;
    qint32 yRangeMode = 0; // 0 "Auto", 1 "Defined below"
    qint32 spareSetting3 = 0;
    qint32 spareSetting4 = 0;
    float spareRange[2] = {0, 1000};
    float yRangeFrom = 0;
    float yRangeTo = 1000;
    float spareRange2[4] = {10000, 10000, 10000, 10000};
    QString yTitle = QStringLiteral("Depth [ft]");
    QString elevationTitle = QStringLiteral("Elevation [ft]");
    QString xTitle = QStringLiteral("Distance along Baseline [ft]");
    QString spareTitle;
    qint32 resolutionIndex = 2;  // 0 "Normal" .. 3 "Highest"
    qint32 orientationIndex = 1; // 0 "Portrait", 1 "Landscape"
    // 0 "Custom", 1 Letter, 2 Legal, 3 Tabloid, 4 A4, 5 A3, 6 B4.
    qint32 outputSizeIndex = 1;
    // Inches for sizes 0 to 3, millimetres for 4 to 6.
    double pageWidth = 11.0;
    double pageHeight = 8.5;
};
