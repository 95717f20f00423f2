#pragma once
// The screen-fixed decorations of the map: the program's logo in the lower
// right corner, a two-line notice centred at the bottom, the base-map tile
// attribution at the bottom right while the document holds base maps, and
// the displayed period in the upper right corner while the time-step display
// is on. All on the overlay renderer; the captions are built again for every
// window size, the logo widget once.

#include "map/vobject.h"

#include <QDate>
#include <QString>

#include <vtkActor2D.h>
#include <vtkLogoRepresentation.h>
#include <vtkLogoWidget.h>
#include <vtkSmartPointer.h>


class VLogo : public VObject
{
public:
    VLogo();
    ~VLogo() override;

    void CreateLogoWidget();
    // Captions off the overlay, built again for the window size, rendered.
    void UpdateCaptions();
    void UpdateDateCaption(bool render);
    void RemoveCaptions();
    // The logo's captions for the current size.
    bool Create(bool render, int reserved = 1) override;
    bool Rebuild() override;
    QString GetClassName() override;

    // The two lines of the notice.
    static QString NoticeText();
    static QString AttributionText();
    // "MM/dd/yyyy - MM/dd/yyyy" of the displayed period.
    static QString PeriodText(const QDate& from, const QDate& to);

    vtkLogoWidget* LogoWidget() const { return m_widget; }
    vtkLogoRepresentation* LogoRepresentation() const { return m_representation; }
    vtkActor2D* NoticeActor() const { return m_notice; }
    vtkActor2D* AttributionActor() const { return m_attribution; }
    vtkActor2D* DateActor() const { return m_date; }

private:
    void BuildCaptions();
    void BuildDateCaption();

    vtkSmartPointer<vtkLogoWidget> m_widget;
    vtkSmartPointer<vtkLogoRepresentation> m_representation;
    vtkSmartPointer<vtkActor2D> m_notice;
    vtkSmartPointer<vtkActor2D> m_attribution;
    vtkSmartPointer<vtkActor2D> m_date;
};
