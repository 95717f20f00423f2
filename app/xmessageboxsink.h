#pragma once

class QWidget;

// Routes XMessageSink messages to message boxes parented to the given window.
void InstallMessageBoxSink(QWidget* parent);
