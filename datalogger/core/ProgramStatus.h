#pragma once

#include <QString>

#include <optional>

namespace hx {

struct DataloggerEnv;

// What a datalogger last told about its Harvex program: whether it runs and
// whether MasterResetTestStr holds the ready marker. Empty while unknown.
struct ProgramStatus {
    std::optional<bool> running;
    std::optional<bool> ready;

    // "running, ready", "running, not ready", "not running", "unknown", ...
    QString text() const;
};

// Reads the program state and the ready marker of `datalogger` on a server
// instance of its own (reads only). A value the server refuses stays
// unknown; nothing is shown.
ProgramStatus readProgramStatus(DataloggerEnv &env, const QString &datalogger);

} // namespace hx
