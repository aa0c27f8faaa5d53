#include "datalogger/core/Validation.h"

#include "datalogger/Codes.h"
#include "datalogger/DataloggerEnv.h"
#include "device/ChannelMembers.h"
#include "device/Protocol.h"
#include "document/ConfigDocument.h"
#include "document/NumberText.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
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

// Rows of one table column by their exact text (letter case counts, empty
// texts are alike): open addressing with linear probing, at most half full,
// one word a slot (the text's hash above a row of it, which its user may
// negate as a mark; 0 is a free slot). A lookup compares texts only where
// the hashes agree, so that it mostly reads its slots and not the cells.
class ColumnIndex {
public:
    ColumnIndex(const TextTable &table, int col, int rows = 0) : m_table(table), m_col(col) { reset(rows); }

    // Empties the index, made for this many rows.
    void reset(int rows)
    {
        size_t size = 16;
        while (size < size_t(qMax(rows, 0)) * 2)
            size <<= 1;
        m_slots.assign(size, 0);
        m_mask = size - 1;
    }

    // A text's hash: its UTF-16 units eight bytes at a time, each step a
    // 64x64 -> 128-bit multiply folded back to 64 bits, started from the
    // process's hash seed. Much quicker than qHash on short cell texts,
    // where the check spends its time.
    static quint32 hashOf(QStringView text)
    {
        static const quint64 seed = quint64(QHashSeed::globalSeed()) ^ 0x243f6a8885a308d3ull;
        auto mix = [](quint64 a, quint64 b) {
            const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
            return quint64(r) ^ quint64(r >> 64);
        };
        constexpr quint64 k1 = 0x9e3779b97f4a7c15ull, k2 = 0xff51afd7ed558ccdull;
        const char *p = reinterpret_cast<const char *>(text.utf16());
        const size_t bytes = size_t(text.size()) * sizeof(char16_t);
        quint64 h = seed;
        size_t n = bytes;
        for (; n >= 8; n -= 8, p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = mix(h ^ w, k1);
        }
        if (n) { // 2, 4 or 6 bytes: read as whole words, not byte by byte
            quint64 w = 0;
            if (n & 4) {
                quint32 a;
                std::memcpy(&a, p, 4);
                w = a;
                p += 4;
            }
            if (n & 2) {
                quint16 b;
                std::memcpy(&b, p, 2);
                w |= quint64(b) << (n & 4 ? 32 : 0);
            }
            h = mix(h ^ w, k1);
        }
        h = mix(h ^ bytes, k2);
        return quint32(h ^ (h >> 32));
    }
    static quint64 slotOf(quint32 hash, int row) { return quint64(hash) << 32 | quint32(row); }
    static int rowOf(quint64 slot)
    {
        const qint32 row = qint32(quint32(slot));
        return row < 0 ? -row : row;
    }

    // The slot that holds a row of this text, or the free slot where it
    // belongs.
    quint64 &find(QStringView text, quint32 hash)
    {
        return find(hash, [&] { return text; });
    }
    // The same for the text of one of the table's rows, read only where a
    // row of the same hash is met.
    quint64 &findRow(int row, quint32 hash)
    {
        return find(hash, [&] { return QStringView(m_table.cellRef(m_col, row)); });
    }

private:
    template <typename Text> quint64 &find(quint32 hash, Text text)
    {
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            quint64 &slot = m_slots[i];
            if (slot == 0 || (slot >> 32 == hash && m_table.cellRef(m_col, rowOf(slot)) == text()))
                return slot;
        }
    }

    const TextTable &m_table;
    int m_col;
    size_t m_mask = 0;
    std::vector<quint64> m_slots;
};

// A set of texts for lookups from a long walk: the texts are copied into one
// block, each after its length, and a slot holds a text's hash and where it
// starts, so that a lookup reads one slot and, where the hashes agree, one
// stretch of text next to its length. A walk that knows the hashes ahead
// can ask for the slot first and the text a little later (prefetchSlot,
// prefetchText), so that a large set costs it little more than a small one.
class TextSet {
public:
    explicit TextSet(int expected)
    {
        size_t size = 16;
        while (size < size_t(qMax(expected, 0)) * 2)
            size <<= 1;
        m_slots.assign(size, 0);
        m_mask = size - 1;
        m_units.reserve(size_t(qMax(expected, 0)) * 16); // most names are short
        m_units.push_back(0); // texts start at 1; 0 is a free slot
    }

    // hash: ColumnIndex::hashOf(text).
    void insert(QStringView text, quint32 hash)
    {
        quint64 &slot = find(text, hash);
        if (slot != 0)
            return;
        const size_t at = m_units.size();
        m_units.push_back(char16_t(qMin<qsizetype>(text.size(), 0xffff)));
        if (text.size() >= 0xffff) { // a long text: its length in two more units
            m_units.push_back(char16_t(quint32(text.size()) >> 16));
            m_units.push_back(char16_t(quint32(text.size()) & 0xffff));
        }
        m_units.append(text.utf16(), size_t(text.size()));
        slot = quint64(hash) << 32 | quint32(at);
    }

    bool contains(QStringView text, quint32 hash) { return find(text, hash) != 0; }

    void prefetchSlot(quint32 hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    // Once the slot is at hand: the text it leads to.
    void prefetchText(quint32 hash) const
    {
        const quint64 slot = m_slots[hash & m_mask];
        if (slot != 0)
            __builtin_prefetch(m_units.data() + quint32(slot));
    }

private:
    std::u16string_view textAt(size_t at) const
    {
        size_t n = m_units[at++];
        if (n == 0xffff) {
            n = size_t(m_units[at]) << 16 | m_units[at + 1];
            at += 2;
        }
        return std::u16string_view(m_units.data() + at, n);
    }

    quint64 &find(QStringView text, quint32 hash)
    {
        const std::u16string_view wanted(text.utf16(), size_t(text.size()));
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            quint64 &slot = m_slots[i];
            if (slot == 0 || (slot >> 32 == hash && textAt(quint32(slot)) == wanted))
                return slot;
        }
    }

    size_t m_mask = 0;
    std::vector<quint64> m_slots;
    std::u16string m_units;
};

// For every filter row, the next later row with the same name (0: none),
// found from the last row up; and every name into the set the channels'
// filters are looked up in, while its cell is at hand.
std::vector<int> nextSameFilterName(const TextTable &f, TextSet &allNames)
{
    const int rows = f.rowCountGrid();
    std::vector<int> next(size_t(qMax(rows, 1)), 0);
    ColumnIndex names(f, FiCol::Name, rows);
    for (int i = rows - 1; i >= 1; --i) {
        const QString &name = f.cellRef(FiCol::Name, i);
        const quint32 h = ColumnIndex::hashOf(name);
        quint64 &slot = names.find(name, h);
        next[size_t(i)] = slot ? ColumnIndex::rowOf(slot) : 0;
        if (!slot)
            allNames.insert(name, h);
        slot = ColumnIndex::slotOf(h, i);
    }
    return next;
}

// The checks report each problem they find to a report function,
// report(ValidationIssue &&), which returns whether to go on: the
// first-problem check stops at the first, the list of every problem takes
// them all. Each column's checks of a row stop at that column's first
// problem (an empty cell is not also "not a number"), and the problems come
// in the order the checks meet them, so that the first of the list is the
// one the first-problem check returns.
//
// A rule that fails gives its message; nullptr when the cell passes.
const char *sampleTimeProblem(const QString &text)
{
    double value = 0;
    if (text.isEmpty())
        return "Sample Time must be choosen for all filters!";
    if (!isRealText(text, &value))
        return "Sample Time is not a valid Real-value.";
    if (!(value > 0))
        return "Sample Time is not a positiv number.";
    return nullptr;
}

const char *toleranceProblem(const QString &text)
{
    double value = 0;
    if (text.isEmpty())
        return "A value must be selected for compress tolerance for all filters!";
    if (!isRealText(text, &value))
        return "Compress tolerance is not a valid Real-value.";
    if (value < 0)
        return "Compress tolerance is not a positiv number.";
    return nullptr;
}

const char *hbSecsProblem(const QString &text)
{
    int seconds = 0;
    if (text.isEmpty())
        return "A value for heartbeat time must be selected for all filters!";
    if (!isIntegerText(text, &seconds))
        return "HB Secs is not a valid Integer-value.";
    if (seconds < 0)
        return "HB Secs is not a positiv number.";
    return nullptr;
}

// nextSameName: the next later row with this row's name, 0 when none.
// Returns false when the report said to stop.
template <typename Report> bool checkFilterRow(const TextTable &f, int i, int nextSameName, Report &&report)
{
    using namespace FiCol;
    auto stop = [&](int col, int row, const char *message) {
        return !report(issue(ValidationIssue::Where::Filters, col, row, QString::fromLatin1(message)));
    };
    auto stopIf = [&](int col, const char *message) { return message && stop(col, i, message); };

    if (nextSameName > 0) {
        if (stop(Name, nextSameName, "All filters must be assigned a uniqe name!"))
            return false;
    } else if (f.cellRef(Name, i).isEmpty()) {
        if (stop(Name, i, "All filters must be assigned a name!"))
            return false;
    }

    if (stopIf(SampleTime, sampleTimeProblem(f.cellRef(SampleTime, i))))
        return false;
    if (!isSampleMode(f.cellRef(SampleMode, i))
        && stop(SampleMode, i, "A valid Sample Mode must be selected for all filters!"))
        return false;
    if (stopIf(Tolerance, toleranceProblem(f.cellRef(Tolerance, i))))
        return false;
    bool enabled = false;
    if (!Codes::heartbeatEnabled(f.cellRef(Heartbeat, i), &enabled)
        && stop(Heartbeat, i, "A valid value for the heartbeat function must be selected for all filters!"))
        return false;
    if (stopIf(HbSecs, hbSecsProblem(f.cellRef(HbSecs, i))))
        return false;

    if (!isFunction(f.cellRef(Threshold, i))
        && stop(Threshold, i, "A valid Value for Threshold function must be selected for all filters!"))
        return false;
    const QString &thMin = f.cellRef(ThMin, i);
    const QString &thMax = f.cellRef(ThMax, i);
    double lo = 0, hi = 0;
    if (thMin.isEmpty() || thMax.isEmpty()) {
        if (stop(thMin.isEmpty() ? ThMin : ThMax, i, "Threshold values must be selected for all filters!"))
            return false;
    } else if (const bool loOk = isRealText(thMin, &lo); !loOk || !isRealText(thMax, &hi)) {
        if (stop(loOk ? ThMax : ThMin, i, "Threshold value is not a valid Real-value."))
            return false;
    } else if (lo > hi) {
        if (stop(ThMin, i, "TH min must be smaller than TH max for all filters!"))
            return false;
    }

    const QString &condition = f.cellRef(Condition, i);
    if (!isFunction(condition) && stop(Condition, i, "A valid condition function must be selected for all filters!"))
        return false;
    const QString &conMin = f.cellRef(ConMin, i);
    const QString &conMax = f.cellRef(ConMax, i);
    bool conValues = true;
    if (conMin.isEmpty() || !isRealText(conMin, &lo)) {
        conValues = false;
        if (stop(ConMin, i,
                 conMin.isEmpty() ? "A value must be selected for Con. low for all filters!"
                                  : "Con. low is not a valid Real-value."))
            return false;
    }
    if (conMax.isEmpty() || !isRealText(conMax, &hi)) {
        conValues = false;
        if (stop(ConMax, i,
                 conMax.isEmpty() ? "A value must be selected for Con. high for all filters!"
                                  : "Con. high is not a valid Real-value."))
            return false;
    }
    if (conValues && lo > hi && stop(ConMin, i, "Con. low must be smaller than con. high!"))
        return false;

    if (condition != Codes::Disabled && f.cellRef(ConPhysId, i).isEmpty()
        && stop(ConPhysId, i, "PhysID not selected for condition function!"))
        return false;
    const QString &conNet = f.cellRef(ConNet, i);
    if (conNet.isEmpty()) {
        if (stop(ConNet, i, "Net not selected for condition function!"))
            return false;
    } else if (!isNetText(conNet)) {
        if (stop(ConNet, i, "A Con. net-parameter is not a valid Integer-value."))
            return false;
    }
    return true;
}

// The first two channel rows with one PhysId, as a walk of every row j from
// 1 against every later row k would meet them, fed the rows in order. That
// pair is the smallest j that has a later twin, and that j's next twin: such
// a j is the first row of its PhysId and its twin the second row of it, so
// one walk of the rows in order finds both for every PhysId and keeps the
// pair whose first row comes first.
//
// The rows are fed with their PhysId's hash only and go into a list; the
// walk runs when the pair is asked for, part by part: the list is split by
// the top bits of the hashes into parts small enough for the first-level
// cache, rows kept in order, so that one index of the size of a part does
// for all of them. An index of the whole table would be read at random all
// over a block of memory larger than the caches, once a row.
class DuplicatePhysIds {
public:
    explicit DuplicatePhysIds(const TextTable &channels) : m_channels(channels)
    {
        m_fed.reserve(size_t(qMax(channels.rowCountGrid() - 1, 0)));
    }

    // Rows in increasing order; hash: ColumnIndex::hashOf the PhysId of row k.
    void add(int k, quint32 hash) { m_fed.push_back(ColumnIndex::slotOf(hash, k)); }

    // {j, k}, or {0, 0} when every PhysId fed is unique.
    std::pair<int, int> first() const
    {
        constexpr size_t kPart = 2048; // rows a part holds on average
        int shift = 32;
        while (shift > 16 && (size_t(1) << (32 - shift)) * kPart < m_fed.size())
            --shift;
        const size_t parts = size_t(1) << (32 - shift);
        auto partOf = [shift](quint64 fed) { return size_t(fed >> 32 >> shift); };

        std::vector<size_t> begin(parts + 1, 0);
        for (const quint64 fed : m_fed)
            ++begin[partOf(fed) + 1];
        for (size_t p = 0; p < parts; ++p)
            begin[p + 1] += begin[p];
        std::vector<quint64> byPart(m_fed.size());
        {
            std::vector<size_t> next(begin.begin(), begin.end() - 1);
            for (const quint64 fed : m_fed)
                byPart[next[partOf(fed)]++] = fed;
        }

        std::pair<int, int> best {0, 0};
        ColumnIndex index(m_channels, ChCol::PhysId);
        for (size_t p = 0; p < parts; ++p) {
            index.reset(int(begin[p + 1] - begin[p]));
            for (size_t e = begin[p]; e < begin[p + 1]; ++e) {
                const quint32 hash = quint32(byPart[e] >> 32);
                const int k = int(quint32(byPart[e]));
                quint64 &slot = index.findRow(k, hash);
                if (slot == 0) {
                    slot = byPart[e];
                    continue;
                }
                const qint32 j = qint32(quint32(slot));
                if (j < 0)
                    continue; // its pair is known; later rows of it add nothing
                if (best.first == 0 || j < best.first)
                    best = {j, k};
                slot = ColumnIndex::slotOf(hash, -j);
            }
        }
        return best;
    }

private:
    const TextTable &m_channels;
    std::vector<quint64> m_fed;
};

// everyDuplicate: report every row whose PhysId an earlier row holds, in
// row order; otherwise only the first pair, once every other check passed.
// filterNames: the name of every filter row.
template <typename Report>
bool checkChannels(const ConfigDocument &doc, TextSet &filterNames, bool withCapacity, bool everyDuplicate,
                   Report &&report)
{
    using namespace ChCol;
    const TextTable &c = doc.channels();
    const int rows = c.rowCountGrid();
    if (rows <= 1)
        return true;
    auto stop = [&](int col, int row, const QString &message, bool duplicate = false) {
        ValidationIssue p = issue(ValidationIssue::Where::Channels, col, row, message);
        p.duplicatePhysId = duplicate;
        return !report(std::move(p));
    };
    // The row count is the first check of every row: it fails at row 1 or
    // never.
    if (withCapacity && rows > doc.capacity() + 1
        && stop(PhysId, rows - 1,
                QStringLiteral("The maximum number of channels on the datalogger is ") + QString::number(doc.capacity())
                    + QStringLiteral(" !")))
        return false;

    // Every row's checks, and its PhysId into the search for twins, in one
    // pass over the cells. The walk asks for what it will read a few rows
    // ahead: the texts of a row kAhead rows on, and the filter-name slot of
    // a row kHashAhead rows on, whose hash is kept until the row is checked.
    // A large table is far beyond the caches, and each row reads texts that
    // lie elsewhere in memory; read one after the other, every row would
    // wait for them in turn.
    constexpr int kAhead = 16, kHashAhead = 8, kTextAhead = 4;
    quint32 filterHash[kHashAhead] = {};
    auto prefetchTexts = [&](int r) {
        if (r < rows) {
            __builtin_prefetch(c.cellRef(PhysId, r).constData());
            __builtin_prefetch(c.cellRef(Net, r).constData());
            __builtin_prefetch(c.cellRef(Filter, r).constData());
        }
    };
    auto hashFilter = [&](int r) {
        if (r < rows) {
            const quint32 h = ColumnIndex::hashOf(c.cellRef(Filter, r));
            filterHash[r % kHashAhead] = h;
            filterNames.prefetchSlot(h);
        }
    };
    for (int r = 1; r < kAhead + 1; ++r)
        prefetchTexts(r);
    for (int r = 1; r < kHashAhead + 1; ++r)
        hashFilter(r);
    DuplicatePhysIds duplicates(c);
    for (int j = 1; j < rows; ++j) {
        const quint32 filterHashJ = filterHash[j % kHashAhead];
        prefetchTexts(j + kAhead);
        hashFilter(j + kHashAhead);
        if (j + kTextAhead < rows)
            filterNames.prefetchText(filterHash[(j + kTextAhead) % kHashAhead]);
        const QString &status = c.cellRef(Status, j);
        if (status != DocText::Active && status != DocText::InActive
            && stop(Status, j, QStringLiteral("All channels must be set to active or inactive!")))
            return false;
        const QString &physId = c.cellRef(PhysId, j);
        if (physId.isEmpty() && stop(PhysId, j, QStringLiteral("PhysID must be selected for all channels!")))
            return false;
        const QString &net = c.cellRef(Net, j);
        if (net.isEmpty()) {
            if (stop(Net, j, QStringLiteral("Net must be choosen for all channels!")))
                return false;
        } else if (!isNetText(net)) {
            if (stop(Net, j, QStringLiteral("A Net-parameter is not a valid Integer-value.")))
                return false;
        }
        if (!filterNames.contains(c.cellRef(Filter, j), filterHashJ)
            && stop(Filter, j, QStringLiteral("A valid filter must be selected for all channels!")))
            return false;
        if (!everyDuplicate)
            duplicates.add(j, ColumnIndex::hashOf(physId));
    }

    const QString twins = QStringLiteral("Two channels cannot have the same physId! - ");
    if (!everyDuplicate) {
        const auto [j, k] = duplicates.first();
        return j == 0 || !stop(PhysId, k, twins + c.cellRef(PhysId, j), true);
    }
    // An empty PhysId was reported above already; it is nobody's twin.
    ColumnIndex seen(c, PhysId, rows);
    for (int k = 1; k < rows; ++k) {
        const QString &physId = c.cellRef(PhysId, k);
        if (physId.isEmpty())
            continue;
        const quint32 hash = ColumnIndex::hashOf(physId);
        quint64 &slot = seen.find(physId, hash);
        if (slot == 0)
            slot = ColumnIndex::slotOf(hash, k);
        else if (stop(PhysId, k, twins + physId, true))
            return false;
    }
    return true;
}

template <typename Report>
void runTableChecks(const ConfigDocument &doc, bool withCapacity, bool everyProblem, Report &&report)
{
    const TextTable &f = doc.filters();
    TextSet filterNames(f.rowCountGrid());
    const std::vector<int> nextSameName = nextSameFilterName(f, filterNames);
    for (int i = 1; i < f.rowCountGrid(); ++i)
        if (!checkFilterRow(f, i, nextSameName[size_t(i)], report))
            return;
    checkChannels(doc, filterNames, withCapacity, everyProblem, report);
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
    ValidationIssue first;
    runTableChecks(doc, withCapacity, false, [&](ValidationIssue &&p) {
        first = std::move(p);
        return false;
    });
    return first;
}

QList<ValidationIssue> collectTableProblems(const ConfigDocument &doc, bool withCapacity)
{
    QList<ValidationIssue> all;
    runTableChecks(doc, withCapacity, true, [&](ValidationIssue &&p) {
        all.append(std::move(p));
        return true;
    });
    return all;
}

std::pair<int, int> firstDuplicatePhysId(const TextTable &channels)
{
    DuplicatePhysIds duplicates(channels);
    for (int k = 1; k < channels.rowCountGrid(); ++k)
        duplicates.add(k, ColumnIndex::hashOf(channels.cellRef(ChCol::PhysId, k)));
    return duplicates.first();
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
        server->setPhysId(datalogger + memberPath(DataloggerMember::ProgramState));
        bool ok = false;
        const int state = server->value().toInt(&ok);
        if (!ok || state != ProgramState::Running)
            return QStringLiteral("Harvex program must be running!");
    } catch (const DeviceError &) {
        return failure();
    }
    try {
        server->setPhysId(datalogger + memberPath(DataloggerMember::ReadyMarker));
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
