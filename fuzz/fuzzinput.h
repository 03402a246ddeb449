#pragma once

// Ways of reading a fuzzer's bytes as text: UTF-16 reaches every code unit (lone and paired
// surrogates, U+0130 and the other characters whose case mapping changes length), UTF-8 lets the
// mutator work on readable markup.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QString>

namespace fuzzinput {

// Little-endian pairs of bytes; an odd last byte is dropped.
inline QString fromUtf16Bytes(const uint8_t *data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

inline QString fromUtf8Bytes(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Runs `check` on the bytes read both ways.
inline int checkAsUtf8AndUtf16(const uint8_t *data, size_t size, void (*check)(const QString &))
{
    check(fromUtf8Bytes(data, size));
    check(fromUtf16Bytes(data, size));
    return 0;
}

// Lower-cased one code unit at a time, so that positions stay those of the text.
inline QString loweredByUnit(const QString &text)
{
    QString lowered = text;
    for (QChar &ch : lowered)
        ch = ch.toLower();
    return lowered;
}

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace fuzzinput
