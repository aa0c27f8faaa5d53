#pragma once

#include "datalogger/DataloggerEnv.h"

namespace hx {

namespace LoadDataText {
inline const QString NoController = QStringLiteral(" - No controller seleceted!");
inline const QString LoadingSuffix = QStringLiteral(".....loading");
inline const QString WaitingSuffix = QStringLiteral(".....waiting for the datalogger");
inline const QString ErrorTag = QStringLiteral(" - Error - ");
inline const QString StatusOk = QStringLiteral("[Status OK.]");
} // namespace LoadDataText

// The texts of a sample's status word, bit 0 first, without separators;
// "[Status OK.]" for 0 and the empty text when only silent bits are set.
// The word is taken as four upper-case hexadecimal digits: a value that
// needs more is decoded from its first four digits (a negative value from
// its 32-bit two's complement).
QString decodeStatusWord(qint64 status);

// The worst condition a status cell reports, for colouring it.
enum class StatusSeverity {
    None,    // empty or unknown text: no colour
    Ok,      // "[Status OK.]"
    Warning, // a soft or condition warning
    Hard,    // a hard warning: the value is not valid
    Idle,    // no sample to judge: the channel takes none, or has taken none yet
};
StatusSeverity statusSeverity(qint64 status);
// The same from the text decodeStatusWord() wrote into the cell.
StatusSeverity statusSeverityOfText(const QString &cell);
// The condition a "Sample status" cell reports, judged with the rest of its
// channel row: a channel that is inactive, collects no variable or has not
// stored a sample yet ("Id No." 0, as after a master reset) is Idle whatever
// its status word says; an empty cell (nothing loaded) is None.
StatusSeverity sampleStatusSeverity(const QString &cell, const QString &channelStatus, const QString &physId,
                                    const QString &idNo);

// "Load data from datalogger": reads Timer, Value, Sample status and Id No.
// of every channel-table row from row 1 down to the first row without a
// channel number, on a server instance of its own, then waits (cancellable
// through env.device.waiter(), Cancel of env.progress) until the server
// reports DataReady. The caller closes the pickers first. Returns false when
// it showed an error (no datalogger, a device error, a cancelled wait):
// a repeating refresh stops there. rowsRead, when given, receives the last
// row whose cells were all read this time (0 for none).
bool loadData(DataloggerEnv &env, int *rowsRead = nullptr);

} // namespace hx
