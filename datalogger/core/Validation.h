#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace hx {

class ConfigDocument;
class TextTable;
struct DataloggerEnv;

// A problem the configuration check found: its message, as shown in the
// error box, and the cell it is about, so that a window can select it.
struct ValidationIssue {
    enum class Where { None, Datalogger, Filters, Channels };
    Where where = Where::None;
    int col = -1;
    int row = -1; // table row as the user sees it (data rows from 1)
    QString message;
    // Two channel rows hold the same PhysId: the channel table's current
    // cell was moved to the later one and the window hides its channel
    // object-picker button (Button4).
    bool duplicatePhysId = false;

    bool found() const { return where != Where::None; }
};

// Checks of the filter table and the channel table, in their order, without
// a datalogger; returns the first problem (found() false when there is
// none). Shows nothing and changes nothing. withCapacity runs the check of
// the channel row count against the datalogger's channel capacity.
ValidationIssue checkTables(const ConfigDocument &doc, bool withCapacity = true);

// Every problem of the same checks, not only the first, in the order the
// checks meet them (the first is the one checkTables returns): filter rows,
// then channel rows, then every channel row whose PhysId an earlier row
// holds. In a row each column reports the first of its rules that fails.
// The filter checks do not hold back the channel checks here.
QList<ValidationIssue> collectTableProblems(const ConfigDocument &doc, bool withCapacity = true);

// The first two channel rows with one PhysId (exact text, empty included),
// as a walk of every row j from 1 against every later row k would meet
// them: {j, k}, or {0, 0} when every PhysId is unique. Linear time.
std::pair<int, int> firstDuplicatePhysId(const TextTable &channels);

// The check before a store or a master reset: the selected datalogger is
// running the Harvex program and is ready, then every filter row and every
// channel row. The first problem is shown in an error box and ends the
// check. Returns true when a problem was found and shown. For two channel
// rows with one PhysId the channel table's current cell moves to column 1
// of the later row; issue->duplicatePhysId then tells the window to hide
// Button4. Uses a server instance of its own, released on every path.
bool validateConfiguration(DataloggerEnv &env, ValidationIssue *issue = nullptr);

// The menu command "Check configuration": the table checks only, without a
// datalogger and without storing. Shows the first problem in an error box
// and makes its cell the current cell of its table, or an information box
// that the configuration is valid. The capacity check runs only when a
// capacity is known. Returns the problem shown (found() false when valid).
ValidationIssue checkConfigurationOnly(DataloggerEnv &env);

inline const QString kCheckConfigurationCaption = QStringLiteral("Check configuration");
inline const QString kConfigurationValidText = QStringLiteral("The configuration is valid.");

// Number rules of the tables: a cell number as NumberText reads it.
bool isRealText(const QString &text, double *value = nullptr);
bool isIntegerText(const QString &text, int *value = nullptr);
// Every character that is not a space is a decimal digit.
bool isNetText(const QString &text);

} // namespace hx
