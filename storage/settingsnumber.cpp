#include "storage/settingsnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Exponents beyond this are out of every double's range either way; clamping keeps the sum finite.
constexpr long long ExponentLimit = 100000;

bool isSkipped(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n';
}

bool isDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool isExponentLetter(QChar ch)
{
    return ch == u'E' || ch == u'e' || ch == u'D' || ch == u'd';
}

// The field without the characters the number reader skips.
std::u16string significantOf(QStringView field)
{
    std::u16string out;
    for (const QChar ch : field) {
        if (!isSkipped(ch))
            out += ch.unicode();
    }
    return out;
}

struct ParsedNumber
{
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    long long exponent = 0;
};

std::string digitsFrom(const std::u16string &text, size_t &at)
{
    std::string digits;
    while (at < text.size() && isDigit(text[at]))
        digits += char(text[at++]);
    return digits;
}

// The exponent after an exponent letter at `at`; stays 0 when no digit follows (the number ends there).
long long exponentFrom(const std::u16string &text, size_t at)
{
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    long long value = 0;
    while (at < text.size() && isDigit(text[at])) {
        value = std::min(value * 10 + (text[at++] - u'0'), ExponentLimit);
    }
    return negative ? -value : value;
}

ParsedNumber parsedNumber(const std::u16string &text)
{
    ParsedNumber number;
    size_t at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        number.negative = text[at++] == u'-';
    number.integerDigits = digitsFrom(text, at);
    if (at < text.size() && text[at] == u'.')
        number.fractionDigits = digitsFrom(text, ++at);
    if (at < text.size() && isExponentLetter(text[at]))
        number.exponent = exponentFrom(text, at + 1);
    return number;
}

// The decimal order of the number's first significant digit, for results beyond the range of a double.
long long orderOf(const ParsedNumber &number)
{
    const std::string digits = number.integerDigits + number.fractionDigits;
    const auto firstSignificant = digits.find_first_not_of('0');
    return static_cast<long long>(number.integerDigits.size()) - static_cast<long long>(firstSignificant) +
           number.exponent;
}

double magnitudeOf(const ParsedNumber &number)
{
    const std::string text =
        number.integerDigits + '.' + number.fractionDigits + 'e' + std::to_string(number.exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return orderOf(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

std::string withUpperExponent(const char *begin, const char *end)
{
    std::string text(begin, end);
    for (char &ch : text) {
        if (ch == 'e')
            ch = 'E';
    }
    return text;
}

bool readsBack(const std::string &text, float magnitude)
{
    return float(NumberValue(QString::fromLatin1(text))) == magnitude;
}

// The float's shortest digits, or more of them where the shortest ones, read as a double and then
// rounded to a float, would land on the neighbouring float (7.038531e-26 does). 17 digits name the
// float's own double exactly, so the search always ends.
std::string digitsReadingBack(float magnitude)
{
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    std::string text = withUpperExponent(buffer, shortest.ptr);
    for (int precision = 9; precision <= 17 && !readsBack(text, magnitude); ++precision) {
        const auto longer = std::to_chars(buffer, buffer + sizeof buffer, double(magnitude),
                                          std::chars_format::general, precision);
        text = withUpperExponent(buffer, longer.ptr);
    }
    return text;
}

} // namespace

double NumberValue(QStringView field)
{
    const ParsedNumber number = parsedNumber(significantOf(field));
    if (number.integerDigits.empty() && number.fractionDigits.empty())
        return 0;
    const double magnitude = magnitudeOf(number);
    return number.negative ? -magnitude : magnitude;
}

QString SignedNumberText(float value)
{
    // -0 is not negative: it gets the blank.
    const QChar sign = value < 0 ? u'-' : u' ';
    return sign + QString::fromStdString(digitsReadingBack(std::fabs(value)));
}
