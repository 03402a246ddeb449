#pragma once

#include <functional>
#include <optional>
#include <QByteArray>
#include <QStringConverter>
#include <QStringView>

// Conversion through Qt's ICU converters, one character after another, so that a character the
// encoding lacks can be replaced by the caller's choice instead of the converter's substitute.

// Called with a code point the encoding cannot represent (an unpaired surrogate included); returns the
// bytes to write in its place.
using EncodeFallback = std::function<QByteArray(char32_t)>;

// The bytes of `text` in `encoding` (an ICU name such as "EUC-JP" or "windows-31j", both of which keep
// ASCII as it is).
QByteArray encodeEachCodePoint(const char *encoding, QStringView text, const EncodeFallback &fallback);

// A converter for one character after another. Qt's resetState() leaves hasError() set once a
// conversion has failed, and a moved converter no longer counts its errors, so one that failed is
// rebuilt in place.
template <typename Converter> class ConverterForNext final
{
public:
    explicit ConverterForNext(const char *encoding) : m_encoding(encoding) {}

    Converter &get()
    {
        if (!m_converter || m_converter->hasError())
            m_converter.emplace(m_encoding, QStringConverter::Flag::Stateless);
        else
            m_converter->resetState();
        return *m_converter;
    }

private:
    const char *m_encoding;
    std::optional<Converter> m_converter;
};
