#include "datalogger/core/Validation.h"

#include "datalogger/Codes.h"
#include "datalogger/DataloggerEnv.h"
#include "document/ConfigDocument.h"
#include "document/NumberText.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace hx {

namespace {

bool isSampleMode(const QString &t)
{
    int code = 0;
    return Codes::sampleModeCode(t, &code);
}

bool isFunction(const QString &t)
{
    bool enabled = false;
    int code = 0;
    return Codes::functionCode(t, &enabled, &code);
}

ValidationIssue issue(ValidationIssue::Where where, int col, int row, const QString &message)
{
    ValidationIssue i;
    i.where = where;
    i.col = col;
    i.row = row;
    i.message = message;
    return i;
}

ValidationIssue filterIssue(int col, int row, const char *message)
{
    return issue(ValidationIssue::Where::Filters, col, row, QString::fromLatin1(message));
}

ValidationIssue channelIssue(int col, int row, const QString &message)
{
    return issue(ValidationIssue::Where::Channels, col, row, message);
}

ValidationIssue checkFilterRow(const TextTable &f, int i)
{
    using namespace FiCol;
    const int last = f.rowCountGrid() - 1;
    const QString &name = f.cellRef(Name, i);
    for (int k = i + 1; k <= last; ++k)
        if (f.cellRef(Name, k) == name)
            return filterIssue(Name, k, "All filters must be assigned a uniqe name!");
    if (name.isEmpty())
        return filterIssue(Name, i, "All filters must be assigned a name!");

    const QString &sampleTime = f.cellRef(SampleTime, i);
    if (sampleTime.isEmpty())
        return filterIssue(SampleTime, i, "Sample Time must be choosen for all filters!");
    double value = 0;
    if (!isRealText(sampleTime, &value))
        return filterIssue(SampleTime, i, "Sample Time is not a valid Real-value.");
    if (!(value > 0))
        return filterIssue(SampleTime, i, "Sample Time is not a positiv number.");

    if (!isSampleMode(f.cellRef(SampleMode, i)))
        return filterIssue(SampleMode, i, "A valid Sample Mode must be selected for all filters!");

    const QString &tolerance = f.cellRef(Tolerance, i);
    if (tolerance.isEmpty())
        return filterIssue(Tolerance, i, "A value must be selected for compress tolerance for all filters!");
    if (!isRealText(tolerance, &value))
        return filterIssue(Tolerance, i, "Compress tolerance is not a valid Real-value.");
    if (value < 0)
        return filterIssue(Tolerance, i, "Compress tolerance is not a positiv number.");

    bool enabled = false;
    if (!Codes::heartbeatEnabled(f.cellRef(Heartbeat, i), &enabled))
        return filterIssue(Heartbeat, i, "A valid value for the heartbeat function must be selected for all filters!");

    const QString &hbSecs = f.cellRef(HbSecs, i);
    if (hbSecs.isEmpty())
        return filterIssue(HbSecs, i, "A value for heartbeat time must be selected for all filters!");
    int seconds = 0;
    if (!isIntegerText(hbSecs, &seconds))
        return filterIssue(HbSecs, i, "HB Secs is not a valid Integer-value.");
    if (seconds < 0)
        return filterIssue(HbSecs, i, "HB Secs is not a positiv number.");

    if (!isFunction(f.cellRef(Threshold, i)))
        return filterIssue(Threshold, i, "A valid Value for Threshold function must be selected for all filters!");
    const QString &thMin = f.cellRef(ThMin, i);
    const QString &thMax = f.cellRef(ThMax, i);
    if (thMin.isEmpty() || thMax.isEmpty())
        return filterIssue(thMin.isEmpty() ? ThMin : ThMax, i, "Threshold values must be selected for all filters!");
    double lo = 0, hi = 0;
    const bool loOk = isRealText(thMin, &lo);
    if (!loOk || !isRealText(thMax, &hi))
        return filterIssue(loOk ? ThMax : ThMin, i, "Threshold value is not a valid Real-value.");
    if (lo > hi)
        return filterIssue(ThMin, i, "TH min must be smaller than TH max for all filters!");

    const QString &condition = f.cellRef(Condition, i);
    if (!isFunction(condition))
        return filterIssue(Condition, i, "A valid condition function must be selected for all filters!");
    const QString &conMin = f.cellRef(ConMin, i);
    if (conMin.isEmpty())
        return filterIssue(ConMin, i, "A value must be selected for Con. low for all filters!");
    if (!isRealText(conMin, &lo))
        return filterIssue(ConMin, i, "Con. low is not a valid Real-value.");
    const QString &conMax = f.cellRef(ConMax, i);
    if (conMax.isEmpty())
        return filterIssue(ConMax, i, "A value must be selected for Con. high for all filters!");
    if (!isRealText(conMax, &hi))
        return filterIssue(ConMax, i, "Con. high is not a valid Real-value.");
    if (lo > hi)
        return filterIssue(ConMin, i, "Con. low must be smaller than con. high!");

    if (condition != Codes::Disabled && f.cellRef(ConPhysId, i).isEmpty())
        return filterIssue(ConPhysId, i, "PhysID not selected for condition function!");
    const QString &conNet = f.cellRef(ConNet, i);
    if (conNet.isEmpty())
        return filterIssue(ConNet, i, "Net not selected for condition function!");
    if (!isNetText(conNet))
        return filterIssue(ConNet, i, "A Con. net-parameter is not a valid Integer-value.");
    return {};
}

ValidationIssue checkChannelRow(const ConfigDocument &doc, int j, bool withCapacity)
{
    using namespace ChCol;
    const TextTable &c = doc.channels();
    const TextTable &f = doc.filters();
    if (withCapacity && c.rowCountGrid() > doc.capacity() + 1)
        return channelIssue(PhysId, c.rowCountGrid() - 1,
                            QStringLiteral("The maximum number of channels on the datalogger is ")
                                + QString::number(doc.capacity()) + QStringLiteral(" !"));
    const QString &status = c.cellRef(Status, j);
    if (status != DocText::Active && status != DocText::InActive)
        return channelIssue(Status, j, QStringLiteral("All channels must be set to active or inactive!"));
    if (c.cellRef(PhysId, j).isEmpty())
        return channelIssue(PhysId, j, QStringLiteral("PhysID must be selected for all channels!"));
    const QString &net = c.cellRef(Net, j);
    if (net.isEmpty())
        return channelIssue(Net, j, QStringLiteral("Net must be choosen for all channels!"));
    if (!isNetText(net))
        return channelIssue(Net, j, QStringLiteral("A Net-parameter is not a valid Integer-value."));
    const QString &filter = c.cellRef(Filter, j);
    bool known = false;
    for (int k = 1; k < f.rowCountGrid() && !known; ++k)
        known = f.cellRef(FiCol::Name, k) == filter;
    if (!known)
        return channelIssue(Filter, j, QStringLiteral("A valid filter must be selected for all channels!"));
    return {};
}

} // namespace

bool isRealText(const QString &text, double *value)
{
    const auto v = NumberText::toReal(text);
    if (v && value)
        *value = *v;
    return v.has_value();
}

bool isIntegerText(const QString &text, int *value)
{
    const auto v = NumberText::toInteger(text);
    if (v && value)
        *value = *v;
    return v.has_value();
}

bool isNetText(const QString &text)
{
    for (const QChar ch : text)
        if (ch != u' ' && (ch < u'0' || ch > u'9'))
            return false;
    return true;
}

ValidationIssue checkTables(const ConfigDocument &doc, bool withCapacity)
{
    const TextTable &f = doc.filters();
    for (int i = 1; i < f.rowCountGrid(); ++i)
        if (ValidationIssue p = checkFilterRow(f, i); p.found())
            return p;
    const TextTable &c = doc.channels();
    for (int j = 1; j < c.rowCountGrid(); ++j)
        if (ValidationIssue p = checkChannelRow(doc, j, withCapacity); p.found())
            return p;
    const auto [j, k] = firstDuplicatePhysId(c);
    if (j > 0) {
        ValidationIssue p = channelIssue(ChCol::PhysId, k,
                                         QStringLiteral("Two channels cannot have the same physId! - ")
                                             + c.cellRef(ChCol::PhysId, j));
        p.duplicatePhysId = true;
        return p;
    }
    return {};
}

std::pair<int, int> firstDuplicatePhysId(const TextTable &channels)
{
    // The pair reported is the one a walk of every row j against every
    // later row k finds first: the smallest j that has a later twin, and
    // that j's next twin. Such a j is the first row of its PhysId, and its
    // next twin is the second row of it; one pass finds both for every
    // PhysId and keeps the pair whose first row comes first.
    //
    // The rows seen so far by PhysId: open addressing with linear probing,
    // at most half full, one word a slot (the text's hash above the first
    // row of it, negated once a second row was met; 0 is a free slot), so
    // that a large table stays small next to the cells it indexes.
    const int rows = channels.rowCountGrid();
    size_t size = 16;
    while (size < size_t(qMax(rows, 0)) * 2)
        size <<= 1;
    std::vector<quint64> table(size, 0);
    const size_t mask = size - 1;
    const size_t seed = QHashSeed::globalSeed();
    std::pair<int, int> best {0, 0};
    for (int k = 1; k < rows; ++k) {
        const QString &physId = channels.cellRef(ChCol::PhysId, k);
        const quint64 h = quint32(qHash(QStringView(physId), seed));
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const quint64 slot = table[i];
            if (slot == 0) {
                table[i] = h << 32 | quint32(k);
                break;
            }
            if (slot >> 32 != h)
                continue;
            const qint32 first = qint32(quint32(slot));
            const int j = first < 0 ? -first : first;
            if (channels.cellRef(ChCol::PhysId, j) != physId)
                continue;
            if (first > 0) {
                if (best.first == 0 || j < best.first)
                    best = {j, k};
                table[i] = h << 32 | quint32(-j); // later rows of it add nothing
            }
            break;
        }
    }
    return best;
}

namespace {

// The datalogger checks; an empty message when the datalogger is ready.
QString checkDatalogger(DataloggerEnv &env)
{
    const QString datalogger = env.doc.datalogger();
    if (datalogger == DocText::NoDatalogger)
        return Caption::Store + QStringLiteral(" - No controller selected!");

    std::unique_ptr<DeviceObjectServer> server;
    try {
        server = env.newServer();
    } catch (const DeviceError &e) {
        return e.physId + QLatin1Char(' ') + e.errorString;
    }
    auto failure = [&] { return server->physId() + QLatin1Char(' ') + server->errorString(); };

    try {
        server->setPhysId(datalogger + QStringLiteral(".KVprogCh.ProgramStatus.State"));
        bool ok = false;
        const int state = server->value().toInt(&ok);
        if (!ok || state != 3)
            return QStringLiteral("Harvex program must be running!");
    } catch (const DeviceError &) {
        return failure();
    }
    try {
        server->setPhysId(datalogger + QStringLiteral(".MasterResetTestStr"));
        if (server->valueText() != kReadyMarker)
            return QStringLiteral("Datalogger not ready.");
    } catch (const DeviceError &) {
        return failure();
    }
    return QString();
}

} // namespace

bool validateConfiguration(DataloggerEnv &env, ValidationIssue *out)
{
    ValidationIssue found;
    const QString dataloggerProblem = checkDatalogger(env);
    if (!dataloggerProblem.isEmpty())
        found = issue(ValidationIssue::Where::Datalogger, -1, -1, dataloggerProblem);
    else
        found = checkTables(env.doc);

    if (found.found()) {
        env.ui.error(found.message);
        if (found.duplicatePhysId)
            env.doc.channels().setCurrent(found.col, found.row);
    }
    if (out)
        *out = found;
    return found.found();
}

ValidationIssue checkConfigurationOnly(DataloggerEnv &env)
{
    const ValidationIssue found = checkTables(env.doc, env.doc.capacity() > 0);
    if (!found.found()) {
        env.ui.information(kConfigurationValidText);
        return found;
    }
    env.ui.error(found.message);
    TextTable &table = found.where == ValidationIssue::Where::Filters ? env.doc.filters() : env.doc.channels();
    table.setCurrent(found.col, found.row);
    return found;
}

} // namespace hx
