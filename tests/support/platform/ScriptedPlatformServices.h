#pragma once

#include "platform/PlatformServices.h"
// Scenario runs pair the scripted services with a recording progress panel.
#include "datalogger/RecordingProgressPanel.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace hx {

// The platform services of the tests. Answers come from queues filled by the
// test; every box is recorded as "<kind>: <text>" in the order shown; the
// clock is virtual and moves only when someone sleeps.
class ScriptedPlatformServices : public PlatformServices {
public:
    struct Box {
        QString kind; // "warningYesNo", "warningYesNoCancel", "error", "information", "message"
        QString text;
        QString details; // the detailed text of a box that has one
    };

    // Answers for the next questions, in order. A question with nothing queued
    // gets No (or Cancel for the three-button box) and is still recorded.
    QQueue<Answer> answers;
    // Paths for the next file dialogs, in order; an empty string cancels.
    QQueue<QString> openPaths;
    QQueue<QString> savePaths;

    QList<Box> boxes;
    QStringList fileDialogs; // "open: <title> | <filter>" / "save: ..."
    QStringList openedUrls;
    bool browserStarts = true; // what openUrl() returns

    qint64 clockMs = 0;
    qint64 sleptMs = 0;
    int sleepCalls = 0;
    QDate todayDate = QDate(2026, 12, 12);
    QString dateFormat = QStringLiteral("dd.MM.yyyy");
    DiskSpace disk {qint64(512) * 1024000, qint64(2048) * 1024000, true};

    // Called on every sleep, after the clock moved: a test can act "while the
    // operation waits" (press Cancel, free a reservation, ...).
    std::function<void(int ms)> onSleep;
    // Called when a box is shown, before it returns.
    std::function<void(const Box &)> onBox;

    Answer warningYesNo(const QString &text) override;
    Answer warningYesNoCancel(const QString &text) override;
    Answer warningYesNoDetails(const QString &text, const QString &details) override;
    void error(const QString &text) override;
    void information(const QString &text) override;
    void message(const QString &text) override;
    QString openFileName(const QString &title, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &filter) override;
    void sleepMs(int ms) override;
    qint64 nowMs() const override { return clockMs; }
    QDate today() const override { return todayDate; }
    QString shortDateFormat() const override { return dateFormat; }
    DiskSpace diskSpace() const override { return disk; }
    bool openUrl(const QString &url) override;

    // Texts of the recorded boxes, optionally of one kind only.
    QStringList texts(const QString &kind = QString()) const;
    void clearBoxes() { boxes.clear(); }

private:
    Answer record(const QString &kind, const QString &text, Answer fallback, const QString &details = QString());
};

} // namespace hx
