#pragma once
// The scale bar in the lower left corner of the map: a metric bar (ending in
// a tick downwards) and an imperial bar (ending in a tick upwards) on one
// base line, each 1, 2 or 5 times a power of ten in the unit of its label,
// chosen so that it is about as long as 120 pixels on the ground. Drawn on
// the overlay renderer; its pixel sizes grow with the image magnification.

#include "map/vobject.h"

#include <QString>

#include <vtkActor2D.h>
#include <vtkSmartPointer.h>


class VScale : public VObject
{
public:
    VScale();
    ~VScale() override;

    // Takes the bar off the overlay, builds it for the current view and renders.
    void Update();
    void RemoveScaleActors();
    // False when the view gives no bar (a conversion failed or an end lies
    // within 6 pixels of the left edge).
    bool BuildScaleBar();
    bool Create(bool render, int reserved = 1) override;
    // Rebuilt for the view, without rendering.
    bool Rebuild() override;
    QString GetClassName() override;

    // The label of the bar length for a ground distance, which is replaced by
    // the bar's length: in metres, and in feet.
    static QString MetricScaleStep(double& metres);
    static QString ImperialScaleStep(double& feet);

    // What the last build drew (null actors when it drew nothing).
    vtkActor2D* BarActor() const { return m_bar; }
    vtkActor2D* MetricLabelActor() const { return m_metricLabel; }
    vtkActor2D* ImperialLabelActor() const { return m_imperialLabel; }
    QString MetricLabel() const { return m_metricText; }
    QString ImperialLabel() const { return m_imperialText; }
    // The bar ends' display x on the main renderer, before magnification.
    int MetricEnd() const { return m_metricEnd; }
    int ImperialEnd() const { return m_imperialEnd; }

private:
    vtkSmartPointer<vtkActor2D> m_bar;
    vtkSmartPointer<vtkActor2D> m_metricLabel;
    vtkSmartPointer<vtkActor2D> m_imperialLabel;
    QString m_metricText;
    QString m_imperialText;
    int m_metricEnd = 0;
    int m_imperialEnd = 0;
};
