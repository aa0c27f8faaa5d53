// Feeds arbitrary bytes to the configuration file reader. It must never
// crash, hang or grow without bound, whatever the file holds. A document it
// reads is then offered to the writer: the writer must accept exactly the
// documents whose file reads back as the same document.
#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"

#include <cstddef>
#include <cstdint>

namespace {

// The columns the file holds, the status as the writer puts it.
bool sameContent(const hx::ConfigDocument &a, const hx::ConfigDocument &b)
{
    if (a.channels().rowCountGrid() != b.channels().rowCountGrid()
        || a.filters().rowCountGrid() != b.filters().rowCountGrid() || a.comments() != b.comments())
        return false;
    for (int r = 1; r < a.channels().rowCountGrid(); ++r)
        for (int c = 0; c <= 4; ++c) {
            QString want = a.channels().cell(c, r);
            if (c == 0)
                want = want == QStringLiteral("Active") ? want : QStringLiteral("InActive");
            if (b.channels().cell(c, r) != want)
                return false;
        }
    for (int r = 1; r < a.filters().rowCountGrid(); ++r)
        for (int c = 1; c <= 14; ++c)
            if (a.filters().cell(c, r) != b.filters().cell(c, r))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    hx::ConfigDocument doc;
    QString error;
    QString incomplete;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool ok = hx::ConfigFile::parse(doc, bytes, &error, &incomplete);
    // A document that was read is always a whole table pair with titles.
    if (ok && (doc.channels().rowCountGrid() < 2 || doc.filters().rowCountGrid() < 2))
        __builtin_trap();
    if (!ok && (error.isEmpty() || !incomplete.isEmpty()))
        __builtin_trap();
    if (doc.channels().cell(0, 0) != QStringLiteral("Status"))
        __builtin_trap();
    if (!ok)
        return 0;

    const QString date = doc.lastEdited();
    const bool accepted = hx::ConfigFile::checkWritable(doc, date).isEmpty();
    QByteArray written;
    hx::ConfigDocument back;
    const bool readsBack = hx::ConfigFile::encodeLines(hx::ConfigFile::buildLines(doc, date), &written, &error)
        && hx::ConfigFile::parse(back, written, &error, &incomplete) && sameContent(doc, back)
        && back.lastEdited() == date;
    if (accepted != readsBack)
        __builtin_trap();
    return 0;
}
