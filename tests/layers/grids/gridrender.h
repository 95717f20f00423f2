#pragma once
// What the gridded-map render tests share: a visual's props drawn off
// screen (400 x 400, black background, looking straight down at the centre
// of a map extent, the larger side at 0.6 of the parallel scale), the
// picture kept under test-output/, and the colour seen at a map point.

#include "qmxtest.h"

#include <QColor>
#include <QImage>

#include <vtkCamera.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>

namespace gridstest {

class OffscreenRender
{
public:
    // extent: xmin, ymin, xmax, ymax in map coordinates; z the layer's depth.
    OffscreenRender(vtkPropCollection* props, const double extent[4], double z, const QString& image) : m_z(z)
    {
        m_renderer->SetBackground(0, 0, 0);
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp())
            m_renderer->AddViewProp(prop);
        m_window->SetOffScreenRendering(1);
        m_window->SetSize(kSize, kSize);
        m_window->AddRenderer(m_renderer);
        const double cx = (extent[0] + extent[2]) / 2, cy = (extent[1] + extent[3]) / 2;
        vtkCamera* camera = m_renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(cx, cy, z);
        camera->SetPosition(cx, cy, 1e5);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelScale(qMax(extent[2] - extent[0], extent[3] - extent[1]) * 0.6);
        m_renderer->ResetCameraClippingRange();
        m_window->Render();
        vtkNew<vtkUnsignedCharArray> pixels;
        m_window->GetPixelData(0, 0, kSize - 1, kSize - 1, 1, pixels);
        m_picture = QImage(kSize, kSize, QImage::Format_RGB888);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const unsigned char* p = pixels->GetPointer(3 * (y * kSize + x));
                m_picture.setPixel(x, kSize - 1 - y, qRgb(p[0], p[1], p[2]));
            }
        m_picture.save(qmxtest::TestOutputDir() + QLatin1Char('/') + image);
    }

    QColor At(double x, double y)
    {
        m_renderer->SetWorldPoint(x, y, m_z, 1.0);
        m_renderer->WorldToDisplay();
        const double* d = m_renderer->GetDisplayPoint();
        return QColor(m_picture.pixel(int(d[0]), kSize - 1 - int(d[1])));
    }

    static QColor ClassColour(vtkLookupTable* table, int index)
    {
        double rgba[4];
        table->GetTableValue(index, rgba);
        return QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
    }

    static bool Near(const QColor& a, const QColor& b)
    {
        return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 && qAbs(a.blue() - b.blue()) <= 12;
    }

private:
    static constexpr int kSize = 400;
    double m_z;
    vtkNew<vtkRenderer> m_renderer;
    vtkNew<vtkRenderWindow> m_window;
    QImage m_picture;
};

} // namespace gridstest
