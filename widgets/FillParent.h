#pragma once

#include <QObject>

class QWidget;

namespace hx {

// Keeps a widget the size of its parent while it is shown. Made as a child
// of the widget, it lives as long as the widget.
class FillParent : public QObject {
public:
    explicit FillParent(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
};

} // namespace hx
