#pragma once

#include "platform/PlatformServices.h"

#include <QElapsedTimer>
#include <QThread>

namespace hx {

// The server's platform services: only the clock is used (the simulated
// network's time); there is nobody to show a box to.
class ServerClock : public PlatformServices {
public:
    ServerClock() { m_clock.start(); }

    Answer warningYesNo(const QString &) override { return Answer::No; }
    Answer warningYesNoCancel(const QString &) override { return Answer::Cancel; }
    void error(const QString &) override {}
    void information(const QString &) override {}
    void message(const QString &) override {}
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
    void sleepMs(int ms) override { QThread::msleep(static_cast<unsigned long>(qMax(ms, 0))); }
    qint64 nowMs() const override { return m_clock.elapsed(); }
    QDate today() const override { return QDate::currentDate(); }
    QString shortDateFormat() const override { return QStringLiteral("dd.MM.yyyy"); }
    DiskSpace diskSpace() const override { return {}; }
    bool openUrl(const QString &) override { return false; }

private:
    QElapsedTimer m_clock;
};

} // namespace hx
