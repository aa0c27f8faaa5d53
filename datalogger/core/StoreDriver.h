#pragma once

#include "datalogger/core/ChannelWriter.h"
#include "datalogger/core/StoreOutcome.h"
#include "datalogger/core/StorePlan.h"

#include <QList>
#include <QString>
#include <memory>

namespace hx {

class DeviceObjectServer;
struct DataloggerEnv;

// The command "Store configurations to datalogger": confirmation,
// validation, reservation of every channel, the snapshot of what the
// datalogger holds, the offer to reset channels the configuration no longer
// uses, then every channel-table row into a channel of its own, and the
// release. The window closes its pickers and hides the picker buttons
// before run(); run() asks the confirmation question itself.
class StoreDriver {
public:
    enum class Result {
        Declined,   // the user did not confirm: nothing happened
        Invalid,    // validation showed a problem: nothing happened
        Complete,   // " - Complete"
        NotComplete // " - Error - not complete"
    };

    explicit StoreDriver(DataloggerEnv &env);
    ~StoreDriver();

    Result run();

    // Validation stopped the run at two channel rows with one PhysId: the
    // window hides Button4 (the table's current cell was moved already).
    bool duplicatePhysIdShown() const { return m_duplicatePhysId; }

    // What the last run did to each row and channel; ran is false when it
    // stopped before touching the datalogger (declined, invalid).
    const StoreOutcome &outcome() const { return m_outcome; }
    // The offer to reset the channels the configuration no longer uses:
    // whether it was made, taken and completed, and how each channel's
    // reset ended (also among the outcome's entries).
    struct ResetReport {
        bool offered = false;
        bool accepted = false;
        bool complete = false;
        StoreOutcome channels;
    };
    const ResetReport &resetReport() const { return m_reset; }

private:
    enum class RowEnd { Stored, Stop };
    RowEnd storeRow(int r);
    void rowFailed(int r, const QString &error);
    void noteResets(const StorePlan &plan);
    void errorReport(const QString &text, bool release = true);
    void label(const QString &step);
    void waitDataReady();

    DataloggerEnv &m_env;
    QString m_datalogger;
    std::unique_ptr<DeviceObjectServer> m_read;
    std::unique_ptr<DeviceObjectServer> m_write;
    std::unique_ptr<ChannelWriter> m_writer;
    StorePlan m_plan;
    StoreOutcome m_outcome;
    bool m_ok = false;
    bool m_reserved = false;
    bool m_duplicatePhysId = false;
    ResetReport m_reset;
};

inline const QString kStoreConfirmation =
    QStringLiteral("Are you sure you want to overwrite existing datalogger configurations?");
inline const QString kResetQuestion =
    QStringLiteral("The datalogger contains one or more PhysId not included in the configurations you are storing.\r\n"
                   "Do you wish to reset these channels?");

} // namespace hx
