#pragma once

#include <QLabel>

namespace hx {

// A label with the click and double-click events of the about box. A double
// click is one click followed by the double click, as the mouse gives them.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
    bool m_inDoubleClick = false;
};

} // namespace hx
