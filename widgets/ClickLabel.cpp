/*
 * Turns left-button presses on a label into clicked and doubleClicked signals. Press, release and
 * double-click share two flags, so the release that ends a double click does not emit clicked.
 */
#include "widgets/ClickLabel.h"

#include <QMouseEvent>

namespace hx {

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent) {}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the label, and must not be the end of a
    // double click.
    const bool click = m_pressed && !m_inDoubleClick && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_inDoubleClick = false;
    }
    QLabel::mouseReleaseEvent(event);
    // The signal is sent after the base handler has run.
    if (click)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that ends a double click is not a click of its own.
    if (event->button() == Qt::LeftButton) {
        m_inDoubleClick = true;
        m_pressed = true;
        emit doubleClicked();
    }
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace hx
