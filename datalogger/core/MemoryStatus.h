#pragma once

#include "document/ConfigDocument.h"
#include "platform/PlatformServices.h"

#include <QList>
#include <optional>

namespace hx {

namespace MemoryText {
inline const QString Unknown = QStringLiteral("-------");
inline const QString Mbytes = QStringLiteral(" Mbytes");
inline const QString Hours = QStringLiteral(" Hours");
inline const QString PresetStrError = QStringLiteral("PresetStrError");
} // namespace MemoryText

// The memory status report: what the disk holds, how long the configured
// sampling fills it, how long the datalogger runs without the PC, and how
// many channels are used. Worked out from the document and the disk only.
struct MemoryReport {
    QString totalSpace;   // Label2
    QString freeSpace;    // Label4
    QString diskFullTime; // Label6
    // Label8; nullopt: the label keeps its text (a capacity other than 100).
    std::optional<QString> timeWithoutPc;
    QString channelsUsed; // Label10
    QString errorText;    // "" or "PresetStrError"

    double samplesPerHour = 0; // all active channels together

    // The disk bar, in units of 1,024,000 bytes.
    qint64 usedMbytes = 0;
    qint64 freeMbytes = 0;

    // The chart: each filter's share of the sampling rate, in the order the
    // active channels name them. Empty after a conversion error.
    struct Share {
        QString filter;
        double samplesPerHour = 0;
        int channels = 0;
    };
    QList<Share> shares;
};

namespace MemoryStatus {

constexpr qint64 kMegabyte = 1024000;
constexpr double kBytesPerSample = 18;
constexpr double kDataloggerSamples = 85880;
constexpr double kNoSamplingHours = 9999;

// Works the report out, as each showing of the window does. A Sample Time
// that is not a positive number shows its error box once through ui and
// turns both estimates into "-------".
MemoryReport compute(const ConfigDocument &doc, PlatformServices &ui);

} // namespace MemoryStatus

} // namespace hx
