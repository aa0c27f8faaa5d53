#pragma once

#include <QObject>

namespace hx {

// For start-up measurements: ends the program once the watched window has
// painted for the first time. Set on the datalogger selection dialog, which
// opens after the main window's first paint, it measures the whole start.
// main() sets it when HARVEX_QUIT_AFTER_FIRST_PAINT is in the environment.
class QuitAfterFirstPaint : public QObject {
    Q_OBJECT
public:
    static constexpr const char *EnvironmentVariable = "HARVEX_QUIT_AFTER_FIRST_PAINT";
    static bool requested();

    // Watches `window`, a child of this filter's parent or not.
    explicit QuitAfterFirstPaint(QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_done = false;
};

} // namespace hx
