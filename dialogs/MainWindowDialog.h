#pragma once

#include <QDialog>
#include <QPointer>

namespace hx {

// A modeless dialog of the program. It is a window of its own, never a child
// of the main window (a disabled parent would disable it too), but transient
// for it, so that the window manager keeps it above the main window, also
// when one of its message boxes closes. The main window disables itself
// while it shows one; the dialog enables the main window again whenever it
// closes, in any way.
class MainWindowDialog : public QDialog {
    Q_OBJECT
public:
    explicit MainWindowDialog(QWidget *mainWindow = nullptr);

    void setMainWindow(QWidget *w) { m_main = w; }
    QWidget *mainWindow() const { return m_main; }

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_main;
};

} // namespace hx
