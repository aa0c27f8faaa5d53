#pragma once

#include <optional>

namespace hx {

// "HarvexConfig --check [--json] FILE...": reads each configuration file and
// runs the table checks of "Check configuration" on it, without a window
// and without a display. Prints every problem, one a line, as
//   FILE:channels|filters:ROW:COLUMN: message
// (rows as the user sees them, data rows from 1; columns from 0), or with
// --json one JSON document. Exit status: 0 every file valid, 1 a problem
// found, 2 a file could not be read (the reader's message on stderr) or the
// command line was wrong.
//
// Returns nothing when the command line does not ask for --check: the
// program then starts its window.
std::optional<int> runCheckCommand(int argc, char **argv);

} // namespace hx
