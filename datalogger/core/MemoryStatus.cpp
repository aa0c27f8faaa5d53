/*
 * Builds the memory status report from the disk space the platform reports and from the active
 * channels' filters. Each active channel adds 3600 divided by its filter's Sample Time to the
 * total rate and to its filter's share. The total rate then divides the datalogger's fixed sample
 * count and the free disk bytes to give hours. A Sample Time error stops the scan and blanks both
 * estimates and the shares.
 */
#include "datalogger/core/MemoryStatus.h"

#include "document/NumberText.h"

#include <algorithm>

namespace hx {
namespace MemoryStatus {

namespace {

QString hours(double h)
{
    return NumberText::fixed(h, 2) + MemoryText::Hours;
}

// The Sample Time of a filter in seconds; on failure *error says why.
double sampleSeconds(const QString &text, QString *error)
{
    // An empty result means the text is not a number.
    const auto seconds = NumberText::toReal(text);
    if (!seconds) {
        *error = QStringLiteral("'%1' is not a valid floating point value").arg(text);
        return 0;
    }
    if (*seconds <= 0) {
        *error = QStringLiteral("'%1' is not a valid sample time: it must be more than 0").arg(text);
        return 0;
    }
    return *seconds;
}

} // namespace

MemoryReport compute(const ConfigDocument &doc, PlatformServices &ui)
{
    MemoryReport report;
    const TextTable &channels = doc.channels();
    const TextTable &filters = doc.filters();

    const DiskSpace disk = ui.diskSpace();
    if (disk.valid) {
        // Whole units of 1,024,000 bytes, rounded down by integer division.
        report.totalSpace = QString::number(disk.totalBytes / kMegabyte) + MemoryText::Mbytes;
        report.freeSpace = QString::number(disk.freeBytes / kMegabyte) + MemoryText::Mbytes;
        report.freeMbytes = disk.freeBytes / kMegabyte;
        report.usedMbytes = (disk.totalBytes - disk.freeBytes) / kMegabyte;
    } else {
        report.totalSpace = MemoryText::Unknown;
        report.freeSpace = MemoryText::Unknown;
    }

    double rate = 0;
    // seconds is not reset for each row. An active channel whose filter name matches no filter row
    // takes the Sample Time of the previous match, or 1 s before any match.
    double seconds = 1;
    // The loop stops after the first row with an error, so the error box appears only once.
    for (int r = 1; r < channels.rowCountGrid() && report.errorText.isEmpty(); ++r) {
        if (channels.cellRef(ChCol::Status, r) != DocText::Active)
            continue;
        const QString &filter = channels.cellRef(ChCol::Filter, r);
        for (int f = 1; f < filters.rowCountGrid(); ++f) {
            if (filters.cellRef(FiCol::Name, f) != filter)
                continue;
            QString error;
            seconds = sampleSeconds(filters.cellRef(FiCol::SampleTime, f), &error);
            if (!error.isEmpty()) {
                ui.error(error);
                // The failing channel still counts at 3600 samples per hour, but its estimates and
                // shares are blanked below.
                seconds = 1;
                report.errorText = MemoryText::PresetStrError;
            }
            break;
        }
        // For example, a Sample Time of 10 s gives 360 per hour. Two such channels on one filter
        // make a single share of 720 with 2 channels.
        const double channelRate = 3600 / seconds;
        rate += channelRate;
        auto share = std::find_if(report.shares.begin(), report.shares.end(),
                                  [&](const MemoryReport::Share &s) { return s.filter == filter; });
        if (share == report.shares.end())
            report.shares.append({filter, channelRate, 1});
        else {
            share->samplesPerHour += channelRate;
            ++share->channels;
        }
    }
    report.samplesPerHour = rate;

    if (!report.errorText.isEmpty()) {
        report.timeWithoutPc = MemoryText::Unknown;
        report.diskFullTime = MemoryText::Unknown;
        report.shares.clear();
    } else {
        // timeWithoutPc is set only for capacity 100 and otherwise stays nullopt. At 720 samples
        // per hour it is 85880 / 720, shown as "119.28 Hours". A rate of 0 shows "9999.00 Hours".
        if (doc.capacity() == 100)
            report.timeWithoutPc = hours(rate == 0 ? kNoSamplingHours : kDataloggerSamples / rate);
        // Disk space is queried again for this estimate. For example, 18,000,000 free bytes at 720
        // samples per hour gives 18,000,000 / (720 × 18), shown as "1388.89 Hours".
        const DiskSpace again = ui.diskSpace();
        if (!again.valid)
            report.diskFullTime = MemoryText::Unknown;
        else
            report.diskFullTime =
                hours(rate == 0 ? kNoSamplingHours : double(again.freeBytes) / (rate * kBytesPerSample));
    }

    // Counts every row with a PhysId, active or not, unlike the rate loop above.
    int used = 0;
    for (int r = 1; r < channels.rowCountGrid(); ++r)
        if (!channels.cellRef(ChCol::PhysId, r).isEmpty())
            ++used;
    report.channelsUsed = QString::number(used);
    return report;
}

} // namespace MemoryStatus
} // namespace hx
