/*
 * Turns logged server calls into text. logValue picks how a value reads, Call::line writes "member
 * path" followed by the part for its operation, and CallLog::lines gives one line per call,
 * optionally prefixed with the instance number.
 */
#include "device/sim/SimCallLog.h"

#include "device/DeviceText.h"

namespace hx::sim {

namespace {

QString quoteText(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            out += c;
    }
    out += u'"';
    return out;
}

} // namespace

QString logValue(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("Empty");
    // Only QString values are quoted; every other valid type goes through deviceText.
    if (v.typeId() == QMetaType::QString)
        return quoteText(v.toString());
    return deviceText(v);
}

QString Call::line() const
{
    QString s = member + u' ' + path;
    switch (op) {
    case Set:
        s += QStringLiteral(" := ") + logValue(value);
        // A Set shows the value written and, when it failed, the error after it.
        if (!error.isEmpty())
            s += QStringLiteral(" !! ") + error;
        return s;
    case Get:
        // A Get shows either its result or its error, never both.
        s += error.isEmpty() ? QStringLiteral(" -> ") + logValue(value) : QStringLiteral(" !! ") + error;
        return s;
    case Invoke:
        s += error.isEmpty() ? QStringLiteral(" () -> ") + logValue(value) : QStringLiteral(" () !! ") + error;
        return s;
    }
    return s;
}

QStringList CallLog::lines(bool withInstance) const
{
    QStringList out;
    out.reserve(m_calls.size());
    for (const Call &c : m_calls)
        out.append(withInstance ? QStringLiteral("#%1 ").arg(c.instance) + c.line() : c.line());
    return out;
}

} // namespace hx::sim
