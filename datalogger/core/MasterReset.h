#pragma once

#include "datalogger/DataloggerEnv.h"

namespace hx {

namespace MasterResetText {
// The password of the master reset, compared exactly.
inline const QString Password = QStringLiteral("Tarvu");
inline const QString WrongPassword = QStringLiteral("Wrong password.");
inline const QString NoDatalogger = QStringLiteral(" - No datalogger selected.");
inline const QString AutostartOff = QStringLiteral("Autostart not enable, MasterReset not allowed!");
inline const QString ErrorTag = QStringLiteral(" - Error - ");
inline const QString Reserving = QStringLiteral(".....reserving channels");
inline const QString Resetting = QStringLiteral(".....datalogger resetting");
inline const QString Releasing = QStringLiteral(".....removing reservations");
inline const QString Complete = QStringLiteral(" - complete.");
inline const QString NotComplete = QStringLiteral(" - not complete!");
// What MasterResetTestStr is taken to hold before the first read.
inline const QString NotReady = QStringLiteral("NotMasterResetTestString");
} // namespace MasterResetText

// Does the text typed on the password panel match the password?
bool checkMasterResetPassword(const QString &entered);

// The master reset of one datalogger (OK on the confirmation panel).
class MasterResetRun {
public:
    static constexpr int kPollMs = 100;
    static constexpr int kResetCommand = kServiceResetCommand;

    // datalogger is the name the confirmation panel shows. status is the
    // status panel of the dialog: the run sets its text (caption +
    // ".....reserving channels", then ".....datalogger resetting", then
    // ".....removing reservations"), shows it (an empty geometry: it fills
    // the confirmation panel), repaints and hides it, and enables its Cancel
    // while it waits (for a held channel or for the ready marker); Cancel
    // calls env.device.waiter().requestCancel(). The reservation runs with
    // this panel too. Every message goes through env.ui, the last one being
    // "MasterReset - complete." or "MasterReset - not complete!".
    // Returns true when the reset completed: the dialog closes then;
    // otherwise it stays on the confirmation panel.
    static bool run(DataloggerEnv &env, const QString &datalogger, ProgressPanel &status);
};

} // namespace hx
