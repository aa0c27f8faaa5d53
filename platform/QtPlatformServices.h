#pragma once

#include "platform/PlatformServices.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace hx {

// The platform services of the real program: Qt message boxes and file
// dialogs, a sleep that keeps the windows painted, the system clock, the
// drive of the working directory, the system locale and the desktop browser.
class QtPlatformServices : public QObject, public PlatformServices {
    Q_OBJECT
public:
    explicit QtPlatformServices(QObject *parent = nullptr);

    // The window that owns the boxes (they are centred on it) when no other
    // window of the program is in use: a dialog the user works in owns its
    // boxes, so that it comes back on top when they close.
    void setDialogParent(QWidget *w) { m_parent = w; }
    // While set, a sleep also delivers user input to this widget and its
    // children (a Cancel button); input to any other widget is dropped.
    void setInputAllowedWidget(QWidget *w) { m_allowed = w; }

    Answer warningYesNo(const QString &text) override;
    Answer warningYesNoCancel(const QString &text) override;
    Answer warningYesNoDetails(const QString &text, const QString &details) override;
    void error(const QString &text) override;
    void information(const QString &text) override;
    void message(const QString &text) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &filter) override;
    void sleepMs(int ms) override;
    qint64 nowMs() const override;
    QDate today() const override;
    QString shortDateFormat() const override;
    DiskSpace diskSpace() const override;
    bool openUrl(const QString &url) override;

    // "Desc (*.a)|*.A|All files (*.*)|*.*" -> "Desc (*.A *.a);;All files (*)"
    static QString toQtFilter(const QString &filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *boxParent() const;

    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_allowed;
    QElapsedTimer m_clock;
    bool m_sleeping = false;
};

} // namespace hx
