#include "map/xdialog.h"

XDialog::XDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

XDialog::~XDialog() = default;
