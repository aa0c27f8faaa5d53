/*
 * Scripts the platform's boxes, file dialogs, sleeping and URL opening: each call is logged in
 * public lists and answered from queues the test fills in advance. Every box goes through record,
 * which logs it, calls onBox and picks the answer. sleepMs moves clockMs forward instead of
 * waiting, so timed code runs at once.
 */
#include "platform/ScriptedPlatformServices.h"

namespace hx {

Answer ScriptedPlatformServices::record(const QString &kind, const QString &text, Answer fallback,
                                        const QString &details)
{
    Box box {kind, text, details};
    boxes.append(box);
    if (onBox)
        onBox(box);
    // Ok-only boxes never take a queued answer, so an error shown between two questions leaves
    // their queued answers in place.
    if (fallback == Answer::Ok)
        return Answer::Ok;
    // With the queue empty the box's fallback is used: No for Yes/No warnings, Cancel for
    // Yes/No/Cancel.
    return answers.isEmpty() ? fallback : answers.dequeue();
}

Answer ScriptedPlatformServices::warningYesNo(const QString &text)
{
    return record(QStringLiteral("warningYesNo"), text, Answer::No);
}

// Recorded as a Yes/No warning: the question is the same box, with details.
Answer ScriptedPlatformServices::warningYesNoDetails(const QString &text, const QString &details)
{
    return record(QStringLiteral("warningYesNo"), text, Answer::No, details);
}

Answer ScriptedPlatformServices::warningYesNoCancel(const QString &text)
{
    return record(QStringLiteral("warningYesNoCancel"), text, Answer::Cancel);
}

void ScriptedPlatformServices::error(const QString &text)
{
    record(QStringLiteral("error"), text, Answer::Ok);
}

void ScriptedPlatformServices::information(const QString &text)
{
    record(QStringLiteral("information"), text, Answer::Ok);
}

void ScriptedPlatformServices::message(const QString &text)
{
    record(QStringLiteral("message"), text, Answer::Ok);
}

QString ScriptedPlatformServices::openFileName(const QString &title, const QString &filter)
{
    fileDialogs.append(QStringLiteral("open: ") + title + QStringLiteral(" | ") + filter);
    // Nothing queued gives an empty path.
    return openPaths.isEmpty() ? QString() : openPaths.dequeue();
}

QString ScriptedPlatformServices::saveFileName(const QString &title, const QString &filter)
{
    fileDialogs.append(QStringLiteral("save: ") + title + QStringLiteral(" | ") + filter);
    return savePaths.isEmpty() ? QString() : savePaths.dequeue();
}

void ScriptedPlatformServices::sleepMs(int ms)
{
    ++sleepCalls;
    // Zero or negative ms still counts a call and still reaches onSleep, but moves neither clock
    // nor total.
    if (ms > 0) {
        clockMs += ms;
        sleptMs += ms;
    }
    if (onSleep)
        onSleep(ms);
}

bool ScriptedPlatformServices::openUrl(const QString &url)
{
    openedUrls.append(url);
    // Returns browserStarts so a test can make the browser fail to start.
    return browserStarts;
}

QStringList ScriptedPlatformServices::texts(const QString &kind) const
{
    QStringList out;
    // An empty kind selects every box, in the order shown.
    for (const Box &b : boxes)
        if (kind.isEmpty() || b.kind == kind)
            out.append(b.text);
    return out;
}

} // namespace hx
