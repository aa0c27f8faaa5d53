#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace hx::sim {

// One member access of a server instance (see SimNetwork::callLog()).
struct Call {
    int instance = 0; // server instances are numbered 1, 2, ... in creation order
    int number = 0;   // the failable-call number (see failCallAt), 0 if the access cannot fail
    QString member;
    QString path;
    enum Op { Get, Set, Invoke } op = Get;
    QVariant value; // the value set, or the result
    QString error;  // ErrorString of a failing access
    QString line() const;
};

// A value as the call log shows it: Booleans True/False, numbers in
// deviceText() form, texts in double quotes (with \" \\ and \xNN for
// control characters), nothing as Empty.
QString logValue(const QVariant &v);

// The calls of every instance, in order, while logging is on.
class CallLog {
public:
    const QList<Call> &calls() const { return m_calls; }
    QStringList lines(bool withInstance) const;
    void clear() { m_calls.clear(); }
    void setLogging(bool on) { m_logging = on; }
    bool logging() const { return m_logging; }
    void append(Call call)
    {
        if (m_logging)
            m_calls.append(std::move(call));
    }

private:
    QList<Call> m_calls;
    bool m_logging = false;
};

} // namespace hx::sim
