#pragma once

class QObject;

// The app's tool tips, as the desktop's own read.
namespace ToolTips {

// An event filter for the application that wraps a long plain tool tip
// into a few balanced lines, instead of one line across the screen.
QObject *wrapper(QObject *parent);

} // namespace ToolTips
