/*
 * Adds one shortcut for Escape and one for each platform key binding of the standard Close action,
 * each closing the window while it is active.
 */
#include "widgets/CloseKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace hx {

void closeWithKeyboard(QWidget *window)
{
    QList<QKeySequence> keys {QKeySequence(Qt::Key_Escape)};
    keys += QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence &key : std::as_const(keys)) {
        auto *shortcut = new QShortcut(key, window);
        // WindowShortcut makes the key act anywhere in this window, including its child widgets,
        // but not in other windows.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

} // namespace hx
