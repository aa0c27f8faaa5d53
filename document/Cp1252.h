#pragma once

#include <QByteArray>
#include <QString>

namespace hx::cp1252 {

// The 8-bit code page of configuration files. Decoding never fails: the five
// bytes without a character of their own map to the C1 control of the same
// value, so every byte reads back as it was.
QString decode(const QByteArray &bytes);
QString decode(const char *bytes, qsizetype size);

// Encodes text; returns false, with the index of the first character the code
// page cannot hold in *badIndex, if there is one.
bool encode(const QString &text, QByteArray *out, int *badIndex = nullptr);

// The byte of one UTF-16 code unit, or -1 when the code page has none.
int byteOf(char16_t c);

// True when every character of text has a byte in the code page.
bool canEncode(const QString &text, int *badIndex = nullptr);

} // namespace hx::cp1252
