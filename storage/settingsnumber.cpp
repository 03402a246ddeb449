#include "storage/settingsnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// The exponent's digits are summed up to this magnitude and no further, so that the sum with the
// number's digit count cannot overflow. No text can hold this many digits, so a larger exponent gives
// infinity or 0 all the same.
constexpr long long ExponentCap = std::numeric_limits<long long>::max() / 4;

// A positive double's decimal orders (0.1 * 10^order) lie within these; beyond them it is infinity or 0.
constexpr long long HighestOrder = std::numeric_limits<double>::max_exponent10 + 1;
constexpr long long LowestOrder = std::numeric_limits<double>::min_exponent10 - 17;

bool isSkipped(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n';
}

bool isDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool isExponentLetter(char16_t ch)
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

// A number read from a field: 0.`digits` * 10^order, `digits` without leading or trailing zeros (empty
// for zero).
struct ParsedNumber
{
    bool negative = false;
    bool hasDigits = false;
    std::string digits;
    long long order = 0;
};

// The digits at `at`, which moves past them.
std::u16string_view digitsFrom(std::u16string_view text, size_t &at)
{
    const size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// The exponent after an exponent letter at `at`; stays 0 when no digit follows (the number ends there).
long long exponentFrom(std::u16string_view text, size_t at)
{
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    long long value = 0;
    for (const char16_t digit : digitsFrom(text, at))
        value = value > ExponentCap / 10 ? ExponentCap : std::min(value * 10 + (digit - u'0'), ExponentCap);
    return negative ? -value : value;
}

ParsedNumber parsedNumber(std::u16string_view text)
{
    ParsedNumber number;
    size_t at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        number.negative = text[at++] == u'-';
    const std::u16string_view integer = digitsFrom(text, at);
    std::u16string_view fraction;
    if (at < text.size() && text[at] == u'.')
        fraction = digitsFrom(text, ++at);
    number.hasDigits = !integer.empty() || !fraction.empty();
    const long long exponent =
        at < text.size() && number.hasDigits && isExponentLetter(text[at]) ? exponentFrom(text, at + 1) : 0;

    std::u16string digits(integer);
    digits += fraction;
    const size_t first = digits.find_first_not_of(u'0');
    if (first == std::u16string::npos)
        return number;
    const size_t last = digits.find_last_not_of(u'0');
    for (size_t at = first; at <= last; ++at)
        number.digits += char(digits[at]);
    // The digit count and the exponent combine first: many leading zeros can make up for a large
    // exponent.
    number.order = static_cast<long long>(integer.size()) - static_cast<long long>(first) + exponent;
    return number;
}

double magnitudeOf(const ParsedNumber &number)
{
    if (number.digits.empty() || number.order < LowestOrder)
        return 0;
    if (number.order > HighestOrder)
        return std::numeric_limits<double>::infinity();
    const std::string text = "0." + number.digits + 'e' + std::to_string(number.order);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return number.order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

// A positive decimal: `significand` * 10^exponent.
struct Decimal
{
    std::uint64_t significand = 0;
    int exponent = 0;
};

// The decimal of `digits` significant digits nearest to `magnitude`.
Decimal nearestDecimal(float magnitude, int digits)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, double(magnitude),
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    // "d.ddde+XX": the digits without the point, then the exponent.
    Decimal decimal;
    const char *at = buffer;
    for (; at < end && *at != 'e'; ++at) {
        if (*at != '.')
            decimal.significand = decimal.significand * 10 + std::uint64_t(*at - '0');
    }
    int exponent = 0;
    std::from_chars(at + 1 + (at[1] == '+'), end, exponent);
    decimal.exponent = exponent - (digits - 1);
    return decimal;
}

// The plain text of a decimal, as short as it gets: written out in full (no point for a whole number)
// or with an exponent ("E+20", "E-05"), whichever is shorter, written out on a tie.
std::string decimalText(Decimal decimal)
{
    while (decimal.significand != 0 && decimal.significand % 10 == 0) {
        decimal.significand /= 10;
        ++decimal.exponent;
    }
    const std::string digits = std::to_string(decimal.significand);
    const int count = int(digits.size());
    const int scientificExponent = decimal.exponent + count - 1;

    std::string scientific = digits.substr(0, 1);
    if (count > 1)
        scientific += '.' + digits.substr(1);
    const std::string exponentDigits = std::to_string(std::abs(scientificExponent));
    scientific += scientificExponent < 0 ? "E-" : "E+";
    scientific += exponentDigits.size() < 2 ? '0' + exponentDigits : exponentDigits;

    std::string full;
    if (decimal.exponent >= 0)
        full = digits + std::string(size_t(decimal.exponent), '0');
    else if (scientificExponent >= 0)
        full = digits.substr(0, size_t(scientificExponent + 1)) + '.' +
               digits.substr(size_t(scientificExponent + 1));
    else
        full = "0." + std::string(size_t(-scientificExponent - 1), '0') + digits;
    return full.size() <= scientific.size() ? full : scientific;
}

bool readsBack(const std::string &text, float magnitude)
{
    return float(numberValue(QString::fromLatin1(text))) == magnitude;
}

// A text of `digits` significant digits that numberValue reads back to `magnitude`, if there is one. Only
// the nearest decimal of that many digits and its two neighbours can: the decimals that read back lie
// within about half a float's spacing on either side, and where the nearest one falls outside on its
// side, the neighbour across the float is the only other one close enough on the other (at a power of
// two that side is twice as wide).
std::optional<std::string> textOfDigits(float magnitude, int digits)
{
    const Decimal nearest = nearestDecimal(magnitude, digits);
    for (const int step : {0, 1, -1}) {
        const std::string text = decimalText({nearest.significand + std::uint64_t(step), nearest.exponent});
        if (readsBack(text, magnitude))
            return text;
    }
    return std::nullopt;
}

// The float's own shortest digits, which read back whenever a float reads its text directly.
int shortestFloatDigits(float magnitude)
{
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
    return int(std::find(buffer, end, 'e') - buffer) - (buffer[1] == '.' ? 1 : 0);
}

// The shortest text that numberValue reads back to `magnitude`, and of those the nearest. numberValue reads a
// double first and rounds it to a float after, and that second rounding differs from reading the float
// directly right at the midpoints between floats: the float's own shortest digits can land on the neighbour
// (7.038531e-26 does), and now and then fewer digits reach the float. A text that reads back always has
// a longer one beside it (add a zero), so the search goes up or down from the float's own shortest digits
// until the next length no longer works.
std::string digitsReadingBack(float magnitude)
{
    if (magnitude == 0)
        return "0";
    int digits = shortestFloatDigits(magnitude);
    std::optional<std::string> text = textOfDigits(magnitude, digits);
    while (!text && digits < std::numeric_limits<float>::max_digits10)
        text = textOfDigits(magnitude, ++digits);
    while (text && digits > 1) {
        std::optional<std::string> shorter = textOfDigits(magnitude, digits - 1);
        if (!shorter)
            break;
        text = std::move(shorter);
        --digits;
    }
    // Nine digits always read back; seventeen name the float's own double exactly, whatever happens.
    if (!text)
        text = decimalText(nearestDecimal(magnitude, std::numeric_limits<double>::max_digits10));
    // A whole number written out takes as many characters with all its digits as with fewer digits and
    // zeros after them (33555610 or 33555608); with all of them it is the float itself.
    if (magnitude < 1e17f && magnitude == std::floor(magnitude)) {
        std::string exact = decimalText({std::uint64_t(magnitude), 0});
        if (exact.size() <= text->size())
            return exact;
    }
    return *text;
}

} // namespace

double numberValue(QStringView field)
{
    const ParsedNumber number = parsedNumber(significantOf(field));
    if (!number.hasDigits)
        return 0;
    const double magnitude = magnitudeOf(number);
    return number.negative ? -magnitude : magnitude;
}

QString signedNumberText(float value)
{
    // -0 is not negative: it gets the blank.
    const QChar sign = value < 0 ? u'-' : u' ';
    return sign + QString::fromStdString(digitsReadingBack(std::fabs(value)));
}
