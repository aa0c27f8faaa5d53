#pragma once

class QWidget;

namespace hx {

// A tool window of its own (guide, trend, comparison) closes with Escape
// and with the desktop's close key (Ctrl+W), as dialogs do.
void closeWithKeyboard(QWidget *window);

} // namespace hx
