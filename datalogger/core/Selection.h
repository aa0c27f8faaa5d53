#pragma once

#include "datalogger/DataloggerEnv.h"

#include <functional>

namespace hx {

// Texts the selection dialog shows while OK runs.
namespace SelectionText {
inline const QString SelectCaption = QStringLiteral("Select datalogger");
inline const QString LoadCaption = QStringLiteral("Load configurations");
inline const QString NoDatalogger = QStringLiteral("No datalogger selected.");
inline const QString SearchingShort = QStringLiteral("Searching for configurations.");
inline const QString SearchingLong = QStringLiteral("Searching for configurations...");
inline const QString Found = QStringLiteral("Configurations found");
inline const QString TypeError = QStringLiteral(" - Selection is not a valid datalogger - type error.");
inline const QString ErrorTag = QStringLiteral(" - Error - ");
} // namespace SelectionText

// The dialog's caption, set by the core while it works (the dialog repaints).
using CaptionSink = std::function<void(const QString &caption)>;

// The number of channels of `datalogger`: "<datalogger>.Channel_<n>.SampleTimer"
// is named for n = 0, 1, ... on a server instance of its own until the
// server refuses the path; that n is the capacity. The probe stops at
// kMaxDataloggerChannels (device/Protocol.h), the most channels a datalogger
// has. A failure to create the instance throws DeviceError.
int probeChannelCapacity(DataloggerEnv &env, const QString &datalogger);

// Does any channel 0 .. capacity - 1 hold a collect configuration (a
// non-empty CollectConfig.CollectVariable.PhysId)? Runs on the dialog's
// shared server; the caption alternates between one and three dots.
// Throws DeviceError.
bool searchConfigurations(DeviceObjectServer &server, const QString &datalogger, int capacity,
                          const CaptionSink &setCaption);

// OK on the selection panel (after the dialog has hidden its panels).
class SelectionCore {
public:
    enum class Outcome {
        Closed,              // "NONE": close the dialog, nothing changed
        TypeError,           // not a datalogger: message shown, run the show step again
        Selected,            // no configurations: datalogger selected, title rebuilt; close
        ConfigurationsFound, // show the upload panel ("Upload NONE" checked, focus its OK)
        Failed,              // device error shown; close the dialog
    };

    // datalogger is the PhysId the user named. Sets the capacity and, on
    // Selected, the datalogger and the title. On Failed the capacity is that
    // of the datalogger still selected again, and closeDialog runs before
    // the error is shown. Messages go through env.ui.
    static Outcome confirm(DataloggerEnv &env, DeviceObjectServer &shared, const QString &datalogger,
                           const CaptionSink &setCaption, const std::function<void()> &closeDialog = {});
};

} // namespace hx
