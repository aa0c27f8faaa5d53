#include "document/ConfigFileLayout.h"

#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hx::ConfigFile::detail {

namespace {

// How many of the bytes are CR or LF: at least one per line.
qsizetype lineEndBytes(const char *s, qsizetype n)
{
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        // Each byte of acc counts up to 255 blocks; then they are summed.
        __m128i acc = zero;
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            acc = _mm_sub_epi8(acc, _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < n; ++i)
        count += (s[i] == '\r') | (s[i] == '\n');
    return count;
}

// Which of the 16 bytes at s are CR and which LF (bit k for byte k); past
// `end` neither.
struct EndBits {
    quint32 cr = 0;
    quint32 lf = 0;
};

inline EndBits endBits(const char *s, qsizetype at, qsizetype end)
{
    EndBits b;
#if defined(__SSE2__)
    if (at + 16 <= end) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at));
        b.cr = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        b.lf = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        return b;
    }
#endif
    for (qsizetype k = 0; k < 16 && at + k < end; ++k) {
        b.cr |= quint32(s[at + k] == '\r') << k;
        b.lf |= quint32(s[at + k] == '\n') << k;
    }
    return b;
}

} // namespace

Lines::Lines(const ConfigDocument &doc)
    : m_separator(doc.separator.toLatin1()),
      m_markers {&doc.channelEndMarker, &doc.filterEndMarker, &doc.commentEndMarker, &DateLabel}
{
    m_first.fill(-1);
    // The lines worth comparing are those as long as a marker or the separator.
    auto noteLength = [&](qsizetype len) {
        if (len < 64)
            m_lengths |= quint64(1) << len;
        else
            m_longOnes = true;
    };
    noteLength(m_separator.size());
    for (const QString *m : m_markers)
        noteLength(m->size());
    m_capacity = 1024;
    m_start.reset(static_cast<quint32 *>(std::malloc(size_t(m_capacity) * sizeof(quint32))));
    if (!m_start)
        throw std::bad_alloc();
    m_start[0] = 0;
}

Lines::Lines(QByteArray b, const ConfigDocument &doc) : Lines(doc)
{
    scan(b.constData(), b.size());
    finish(std::move(b));
}

// A line of `len` bytes at s + from, line number m_entries - 1.
inline void Lines::look(const char *s, qsizetype from, qsizetype len)
{
    if (len < 64 ? !(m_lengths >> len & 1) : !m_longOnes)
        return;
    const qsizetype line = m_entries - 1;
    const char *t = s + from;
    if (len == m_separator.size() && std::memcmp(t, m_separator.constData(), size_t(len)) == 0)
        m_separators.append(quint32(line));
    if (m_markersLeft == 0)
        return;
    for (int m = 0; m < MarkerCount; ++m)
        if (m_first[m] < 0 && sameIgnoringAsciiCase(t, len, *m_markers[m])) {
            m_first[m] = line;
            --m_markersLeft;
        }
}

// A line ends at each LF, and at each CR not followed by an LF; the next
// starts after it. Scans the bytes from m_scanned to `end` a block of 16 at
// a time; `present` bytes are there, so that a CR at the end of a block can
// be told from a CR LF.
void Lines::scanBlocks(const char *s, qsizetype end, qsizetype present)
{
    qsizetype at = m_scanned;
    qsizetype from = m_start[m_entries - 1];
    // The room the index may need for these bytes.
    const qsizetype need = m_entries + lineEndBytes(s + at, end - at) + 1;
    if (need > m_capacity) {
        const qsizetype capacity = qMax(need, m_capacity + m_capacity / 2);
        auto *grown = static_cast<quint32 *>(std::realloc(m_start.get(), size_t(capacity) * sizeof(quint32)));
        if (!grown)
            throw std::bad_alloc();
        (void)m_start.release();
        m_start.reset(grown);
        m_capacity = capacity;
    }
    quint32 *start = m_start.get();
    for (; at < end; at += 16) {
        const EndBits here = endBits(s, at, end);
        const bool lfNext = at + 16 < present && s[at + 16] == '\n';
        const quint32 lfAfter = (here.lf >> 1) | (quint32(lfNext) << 15);
        quint32 ends = here.lf | (here.cr & ~lfAfter);
        while (ends) {
            const qsizetype p = at + __builtin_ctz(ends);
            ends &= ends - 1;
            // The line's text ends before its terminator: CR LF, CR or LF.
            look(s, from, p - from - (s[p] == '\n' && p > from && s[p - 1] == '\r'));
            from = p + 1;
            start[m_entries++] = quint32(from);
        }
    }
    m_scanned = end;
}

void Lines::skipByteOrderMark(const char *s, qsizetype available)
{
    if (m_scanned != 0 || available < 3 || std::memcmp(s, "\xEF\xBB\xBF", 3) != 0)
        return;
    m_utf8 = true;
    m_start[0] = 3;
    m_scanned = 3;
}

void Lines::scan(const char *bytes, qsizetype available)
{
    skipByteOrderMark(bytes, available);
    // Whole blocks, each with the byte after it there; the rest waits.
    const qsizetype blocks = (available - 1 - m_scanned) / 16;
    if (blocks > 0)
        scanBlocks(bytes, m_scanned + 16 * blocks, available);
}

void Lines::finish(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    const char *s = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    skipByteOrderMark(s, n);
    scanBlocks(s, n, n);
    // A last line without a terminator.
    const qsizetype from = m_start[m_entries - 1];
    if (from < n) {
        look(s, from, n - from);
        m_start[m_entries++] = quint32(n);
    }
}

} // namespace hx::ConfigFile::detail
