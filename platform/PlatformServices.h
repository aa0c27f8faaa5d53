#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace hx {

// What a message box returned. Ok is the answer of every box with an OK button only.
enum class Answer { Yes, No, Cancel, Ok };

struct DiskSpace {
    qint64 freeBytes = 0;
    qint64 totalBytes = 0;
    bool valid = false;
};

// Everything that would block a test or make it slow goes through here:
// message boxes, file dialogs, sleeping and the clock, the disk, the user's
// date format and the web browser. The Qt implementation shows real windows;
// the scripted one answers from a queue and records what was shown.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Message boxes. Questions are warning boxes; failures are error boxes
    // with OK; a successful end is an information box; message() is the plain
    // box without an icon.
    virtual Answer warningYesNo(const QString &text) = 0;
    virtual Answer warningYesNoCancel(const QString &text) = 0;
    // A Yes/No warning whose box also carries details (what the question is
    // about, one item a line) that the user may unfold.
    virtual Answer warningYesNoDetails(const QString &text, const QString &details)
    {
        Q_UNUSED(details);
        return warningYesNo(text);
    }
    virtual void error(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    virtual void message(const QString &text) = 0;

    // File dialogs; an empty result means the user cancelled.
    // filter uses the "Text (*.ext)|*.EXT|All files (*.*)|*.*" form.
    virtual QString openFileName(const QString &title, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter) = 0;

    // Blocking sleep. The Qt implementation keeps the windows painted while it
    // sleeps but takes no user input except what the running operation allows.
    virtual void sleepMs(int ms) = 0;
    // Milliseconds on a monotonic clock; every device wait and the simulated
    // network's time run on it.
    virtual qint64 nowMs() const = 0;

    virtual QDate today() const = 0;
    // The user's short date format, as QDate::toString() takes it.
    virtual QString shortDateFormat() const = 0;

    // Disk free and total of the drive the program runs on.
    virtual DiskSpace diskSpace() const = 0;

    virtual bool openUrl(const QString &url) = 0;
};

} // namespace hx
