#include "document/ConfigFile.h"

#include "document/ConfigDocument.h"
#include "document/ConfigFileLayout.h"
#include "document/Cp1252.h"

#include <QFile>

#include <memory>
#include <new>
#include <vector>

namespace hx::ConfigFile {

using namespace detail;

namespace {

bool parseLines(ConfigDocument &doc, const Lines &lines, QString *error, QString *incomplete);

// Runs a read; memory running out ends it with a message, not the program.
template <typename Read> bool guarded(const Read &read, QString *error)
{
    try {
        return read();
    } catch (const std::bad_alloc &) {
        if (error)
            *error = noMemory();
        return false;
    }
}

} // namespace

bool load(ConfigDocument &doc, const QString &path, QString *error, QString *incomplete)
{
    if (incomplete)
        incomplete->clear();
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Cannot read the file \"%1\": %2").arg(path, why);
        return false;
    };
    if (const QString kind = otherKindOfFile(path); !kind.isEmpty())
        return fail(QStringLiteral("it is %1, not a file.").arg(kind));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The size is checked before anything is read.
    const qint64 size = file.size();
    if (size > MaxFileBytes) {
        if (error)
            *error = tooLarge(size);
        return false;
    }
    // A buffer of our own: an allocation that fails here is reported, not fatal.
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(qMax<qint64>(size, 1))]);
    if (!buffer) {
        if (error)
            *error = noMemory();
        return false;
    }
    // Read a piece at a time, and the lines of each piece found while it
    // is still in the processor's cache.
    constexpr qint64 Piece = 512 * 1024;
    auto read = [&]() -> bool {
        Lines lines(doc);
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(buffer.get() + got, qMin(Piece, size - got));
            if (n < 0)
                return fail(file.errorString());
            if (n == 0)
                break;
            got += n;
            lines.scan(buffer.get(), got);
        }
        lines.finish(QByteArray::fromRawData(buffer.get(), got));
        return parseLines(doc, lines, error, incomplete);
    };
    return guarded(read, error);
}

namespace {

// The texts of one column as they are read: a line equal to one met a
// little before in the same column gets the same text, shared. Most columns
// hold few different texts (statuses, nets, filter names and settings), and
// a shared text takes neither an allocation nor memory of its own. A column
// whose texts hardly repeat (PhysIds, comments) soon stops being looked up.
class ColumnTexts {
public:
    QString text(const Lines &lines, qsizetype i)
    {
        const QByteArrayView b = lines.at(i);
        if (b.isEmpty())
            return QString();
        if (!m_lookUp || b.size() > MaxShared)
            return lines.decode(b.data(), b.size());
        Slot &s = m_slots[slotOf(b)];
        ++m_tries;
        if (s.bytes.size() == b.size() && std::memcmp(s.bytes.data(), b.data(), size_t(b.size())) == 0) {
            ++m_hits;
            return s.text;
        }
        s.bytes = b;
        s.text = lines.decode(b.data(), b.size());
        if (m_tries == Trial && m_hits < Trial / 8) {
            m_lookUp = false;
            m_slots = {};
            return lines.decode(b.data(), b.size());
        }
        return s.text;
    }

private:
    static constexpr qsizetype MaxShared = 64;
    static constexpr quint32 Trial = 1024;
    static constexpr int SlotBits = 6;
    struct Slot {
        QByteArrayView bytes;
        QString text;
    };
    static size_t slotOf(QByteArrayView b)
    {
        quint64 head = 0;
        quint64 tail = 0;
        const size_t n = size_t(b.size());
        std::memcpy(&head, b.data(), qMin<size_t>(n, 8));
        if (n > 8)
            std::memcpy(&tail, b.data() + n - 8, 8);
        const quint64 h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ (n * 0x165667B19E3779F9ull);
        return size_t(h >> (64 - SlotBits));
    }

    std::array<Slot, size_t(1) << SlotBits> m_slots;
    quint32 m_tries = 0;
    quint32 m_hits = 0;
    bool m_lookUp = true;
};

// The columns of a table about to be read: each holds its title, and those
// the file has lines for, from `first` to `last`, room for `rows` cells in
// all. The others stay as short: their cells are empty.
TextTable::Cells titledColumns(const TextTable &table, int first, int last, qsizetype rows)
{
    TextTable::Cells cells(table.colCount());
    for (int c = 0; c < table.colCount(); ++c) {
        if (c >= first && c <= last)
            cells[c].reserve(rows);
        cells[c].append(table.cellRef(c, 0));
    }
    return cells;
}

bool parseLines(ConfigDocument &doc, const Lines &lines, QString *error, QString *incomplete)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const Layout l = layoutOf(lines);
    const qsizetype n = lines.size();
    TextTable &ch = doc.channels();
    TextTable &fi = doc.filters();
    const int chCols = ch.colCount();
    const int fiCols = fi.colCount();
    if (const qint64 need = memoryNeeded(lines, l, chCols, fiCols); need > memoryBudget())
        return fail(QStringLiteral("The file holds %1 channel records and %2 filter records: reading them would take "
                                   "about %3 MB, more than half of this computer's memory.")
                        .arg(l.channelRecords.size())
                        .arg(l.filterRecords.size())
                        .arg(need / (1024 * 1024)));

    // Channel table. Records that overlap (a separator among the five lines
    // of the record before) share the texts of the lines they have in common.
    // Row 0 of each column is its title; grid row j + 1 is record j.
    const qsizetype channels = l.channelRecords.size();
    TextTable::Cells cells = titledColumns(ch, 0, Layout::ChannelLines - 1, channels + 1);
    std::vector<ColumnTexts> columns(Layout::FilterLines);
    qsizetype prev = -1;
    for (qsizetype j = 0; j < channels; ++j) {
        const qsizetype s = l.channelRecords[j];
        for (int k = 1; k <= Layout::ChannelLines; ++k) {
            const qsizetype line = s + k;
            if (prev >= 0 && line <= prev + Layout::ChannelLines) {
                QString shared = cells[line - prev - 1][j];
                cells[k - 1].append(std::move(shared));
            } else {
                cells[k - 1].append(columns[k - 1].text(lines, line));
            }
        }
        prev = s;
    }
    ch.replaceAllCells(std::move(cells));
    if (l.channelCut >= 0)
        return fail(pastEnd(QStringLiteral("channel record that starts at line %1").arg(l.channelCut + 1),
                            l.channelCut + Layout::ChannelLines));
    if (ch.rowCountGrid() < 2)
        return fail(QStringLiteral("The file holds no channel record: it is not a configuration file."));

    // Filter table; column 0 ("Used") stays empty.
    const qsizetype filters = l.filterRecords.size();
    cells = titledColumns(fi, 1, Layout::FilterLines, filters + 1);
    columns = std::vector<ColumnTexts>(Layout::FilterLines);
    prev = -1;
    for (qsizetype j = 0; j < filters; ++j) {
        const qsizetype s = l.filterRecords[j];
        for (int k = 1; k <= Layout::FilterLines; ++k) {
            const qsizetype line = s + k;
            if (prev >= 0 && line <= prev + Layout::FilterLines) {
                QString shared = cells[line - prev][j];
                cells[k].append(std::move(shared));
            } else {
                cells[k].append(columns[k - 1].text(lines, line));
            }
        }
        prev = s;
    }
    fi.replaceAllCells(std::move(cells));
    if (l.filterCut >= 0)
        return fail(pastEnd(QStringLiteral("filter record that starts at line %1").arg(l.filterCut + 1),
                            l.filterCut + Layout::FilterLines));
    if (fi.rowCountGrid() < 2)
        return fail(
            QStringLiteral("The file holds no filter record: the channel table was read, the filters were not."));

    QStringList comments;
    comments.reserve(l.commentLines.size());
    for (quint32 i : l.commentLines)
        comments.append(lines.text(i));
    doc.setComments(comments);

    if (l.dateLine >= n)
        return fail(pastEnd(QStringLiteral("date"), l.dateLine));
    doc.setLastEdited(lines.text(l.dateLine));

    // A file cut short in its comments still reads; say what it lacked.
    QStringList notRead;
    if (l.commentEnd < 0)
        notRead << QStringLiteral("its comments were not read (the line \"%1\" is missing)").arg(doc.commentEndMarker);
    if (l.dateLabel < 0)
        notRead << QStringLiteral("its date was not read (the line \"%1\" is missing, so the first line of the file "
                                  "stands in for it)")
                       .arg(DateLabel);
    if (incomplete && !notRead.isEmpty())
        *incomplete = QStringLiteral("The file is incomplete: the tables were read, but %1.")
                          .arg(notRead.join(QStringLiteral(", and ")));
    return true;
}

} // namespace

bool parse(ConfigDocument &doc, const QByteArray &bytes, QString *error, QString *incomplete)
{
    if (incomplete)
        incomplete->clear();
    if (bytes.size() > MaxFileBytes) {
        if (error)
            *error = tooLarge(bytes.size());
        return false;
    }
    return guarded([&] { return parseLines(doc, Lines(bytes, doc), error, incomplete); }, error);
}

} // namespace hx::ConfigFile
