#pragma once

#include "datalogger/DataloggerEnv.h"

#include <functional>

namespace hx {

// The choices of the upload panel ("Predefined configurations found!!").
enum class UploadChoice {
    AllChannels,           // RadioButton1 "Upload All Channels"
    AllConfigurations,     // RadioButton2 "Upload All Configurations"
    EnabledConfigurations, // RadioButton3 "Upload Enabled Configurations"
    None,                  // RadioButton4 "Upload NONE"
};

namespace ReadBackText {
inline const QString Found = QStringLiteral("Predefined configurations found!!");
inline const QString AllChannels = QStringLiteral("Upload All Channels");
inline const QString AllConfigurations = QStringLiteral("Upload All Configurations");
inline const QString EnabledConfigurations = QStringLiteral("Upload Enabled Configurations");
inline const QString None = QStringLiteral("Upload NONE");
inline const QString LoadingSuffix = QStringLiteral(".....loading data");
inline const QString ErrorTag = QStringLiteral(" - Error on Upload - ");
inline const QString UnknownFilter = QStringLiteral("UnknownFilter");
} // namespace ReadBackText

// Reads the configuration of one channel ("<datalogger>.Channel_<n>") into
// the last row of the channel table (Status, Selected physID, Net, Filter)
// and the last row of the filter table. The filter row gets the first free
// "UnknownFilter<k>" name, or is removed again when an earlier filter row
// has the same settings (columns Sample Time .. Con net), whose name the
// channel then takes. Throws DeviceError; the rows are then half filled.
void readChannelConfiguration(DeviceObjectServer &server, ConfigDocument &doc, const QString &channel);

// The three loaders. Each rebuilds the channel table from the channels
// 0 .. doc.capacity() - 1 of `datalogger` that qualify, appends their
// filters to the filter table, and drives a progress bar in `notice`.
// Throws DeviceError: the rows of the channels read before stay, the row of
// the channel that failed is taken out again.
void loadAllChannels(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger, ProgressPanel &notice);
void loadAllConfigurations(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger,
                           ProgressPanel &notice);
void loadEnabledConfigurations(DeviceObjectServer &server, ConfigDocument &doc, const QString &datalogger,
                               ProgressPanel &notice);

// OK of the upload panel (Button3Click without the widgets): selects
// datalogger and rebuilds the title; for a choice other than None
// shows the loading notice (dialogCaption + ".....loading data"), makes the
// document "Untitled" and unsaved, runs the loader and hides the notice.
// A device error is shown as "Select Datalogger - Error on Upload - <PhysId>
// - <ErrorString>", after the notice is hidden and closeDialog has run. The
// dialog closes afterwards in every case. Returns false after a device error.
bool uploadConfigurations(DataloggerEnv &env, DeviceObjectServer &shared, const QString &datalogger,
                          UploadChoice choice, const QString &dialogCaption, ProgressPanel &notice,
                          const std::function<void()> &closeDialog = {});

} // namespace hx
