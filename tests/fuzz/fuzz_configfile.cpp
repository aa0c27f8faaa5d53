// Feeds arbitrary bytes to the configuration file reader. It must never
// crash, hang or grow without bound, whatever the file holds.
#include "document/ConfigDocument.h"
#include "document/ConfigFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    hx::ConfigDocument doc;
    QString error;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool ok = hx::ConfigFile::parse(doc, bytes, &error);
    // A document that was read is always a whole table pair with titles.
    if (ok && (doc.channels().rowCountGrid() < 2 || doc.filters().rowCountGrid() < 2))
        __builtin_trap();
    if (!ok && error.isEmpty())
        __builtin_trap();
    if (doc.channels().cell(0, 0) != QStringLiteral("Status"))
        __builtin_trap();
    return 0;
}
