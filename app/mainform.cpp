#include "app/mainform.h"

Mainform::Mainform(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quillmere Explorer"));
    resize(1280, 800);
}

Mainform::~Mainform() = default;
