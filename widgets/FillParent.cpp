/*
 * Watches the widget's parent and, on each resize of the parent, sets the widget's geometry to the
 * parent's whole rectangle.
 */
#include "widgets/FillParent.h"

#include <QEvent>
#include <QWidget>

namespace hx {

FillParent::FillParent(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->parentWidget()->installEventFilter(this);
}

bool FillParent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_widget->parentWidget())
        m_widget->setGeometry(m_widget->parentWidget()->rect());
    // Returning false lets the parent handle its resize as usual.
    return false;
}

} // namespace hx
