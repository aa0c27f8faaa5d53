#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace hx::sim {

// The faults injected into a simulated network, and the numbering of the
// failable calls they refer to (see SimNetwork for what each does).
class Faults {
public:
    // Counts a failable access; its number.
    int countCall() { return ++m_failableCalls; }
    int failableCallCount() const { return m_failableCalls; }
    void restartCount() { m_failableCalls = 0; }

    void failCallAt(int k, const QString &errorString) { m_failAt.insert(k, errorString); }
    void failPath(const QString &wildcard, const QString &errorString, const QString &member);
    // Is any call or path fault injected?
    bool hasCallFaults() const { return !m_failAt.isEmpty() || !m_pathFaults.isEmpty(); }
    // The injected error of the failable access just counted, or "".
    QString injected(const QString &member, const QString &path) const;

    bool neverSetErrorHistory = false;
    bool neverReady = false;
    // DataReady reads still to answer 0.
    int dataReadyDelay = 0;

    // Removes the call, path and datalogger faults (held reservations live
    // in the channels: the network releases them).
    void clear();

private:
    int m_failableCalls = 0;
    QHash<int, QString> m_failAt;
    struct PathFault {
        QRegularExpression wildcard;
        QString errorString;
        QString member;
    };
    QList<PathFault> m_pathFaults;
};

} // namespace hx::sim
