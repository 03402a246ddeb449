// Checks the settings file's number text for every one of the 2^32 floats: signedNumberText must read
// back through numberValue to the same float, and no decimal with fewer significant digits that reads
// back may take fewer characters. Fewer digits are tried for as long as one digit fewer still reads back
// (a decimal that reads back does so with a zero added, too). It also counts and shows the texts that
// differ from the float's own shortest text, which is where reading through a double first matters.
//
//   check_numbertext [threads] [first last]     first and last: bit patterns in hex, both included
//
// Prints every fault and a summary; the exit status is 0 when there is none.

#include "storage/settingsnumber.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Totals
{
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> notReadingBack{0};
    std::atomic<std::uint64_t> notShortest{0};
    std::atomic<std::uint64_t> otherDigits{0};
};

std::mutex printing;

bool readsBack(const std::string &text, float value)
{
    return float(numberValue(QString::fromLatin1(text))) == value;
}

// The significant digits of a number text (" 1500" has two, " 7.038531E-26" seven).
int significantDigits(const std::string &text)
{
    std::string digits;
    for (const char ch : text) {
        if (ch == 'E')
            break;
        if (ch >= '0' && ch <= '9')
            digits += ch;
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 1;
    return int(digits.find_last_not_of('0') - first + 1);
}

// A decimal's significant digits, without zeros at the end, and its exponent as written after "E".
struct Shape
{
    int digits;
    int exponent;
};

// The shape of a decimal of `digits` significant digits that reads back to `value`, if there is one:
// the nearest such decimal and two neighbours on each side are tried, written as digits and an
// exponent ("70385307E-33").
std::optional<Shape> decimalReadingBack(float value, int digits)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, double(std::fabs(value)),
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    const char *e = std::find(buffer, end, 'e');
    long long significand = 0;
    for (const char *at = buffer; at < e; ++at) {
        if (*at != '.')
            significand = significand * 10 + (*at - '0');
    }
    const int exponent = std::atoi(e + 1) - (digits - 1);
    for (long long step = -2; step <= 2; ++step) {
        const long long candidate = significand + step;
        const std::string text =
            (value < 0 ? "-" : "") + std::to_string(candidate) + 'E' + std::to_string(exponent);
        if (candidate <= 0 || !readsBack(text, value))
            continue;
        std::string shown = std::to_string(candidate);
        const int count = int(shown.find_last_not_of('0') + 1);
        return Shape{count, exponent + int(shown.size()) - 1};
    }
    return std::nullopt;
}

// The fewest characters a decimal of this shape takes: written out, or with an exponent of at least two
// digits.
size_t fewestCharacters(Shape shape)
{
    const size_t exponentDigits = std::max<size_t>(2, std::to_string(std::abs(shape.exponent)).size());
    const size_t scientific = size_t(shape.digits > 1 ? shape.digits + 1 : 1) + 2 + exponentDigits;
    size_t full = 0;
    if (shape.exponent < 0)
        full = size_t(2 - shape.exponent - 1 + shape.digits);
    else
        full = size_t(shape.digits > shape.exponent + 1 ? shape.digits + 1 : shape.exponent + 1);
    return std::min(scientific, full);
}

// The float's own shortest text, as the settings file writes it.
std::string ownShortestText(float value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value)).ptr;
    std::string text = (value < 0 ? "-" : " ") + std::string(buffer, end);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

void report(const char *what, float value, const std::string &text)
{
    const std::lock_guard lock(printing);
    std::printf("%s: %08X %.9g \"%s\"\n", what, unsigned(std::bit_cast<std::uint32_t>(value)), double(value),
                text.c_str());
}

void check(std::uint32_t bits, Totals &totals)
{
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value))
        return;
    const std::string text = signedNumberText(value).toStdString();
    totals.checked.fetch_add(1, std::memory_order_relaxed);
    if (!readsBack(text, value)) {
        totals.notReadingBack.fetch_add(1);
        report("does not read back", value, text);
        return;
    }
    // Fewer digits reach the float as long as some decimal of one digit fewer still does.
    size_t fewest = text.size() - 1; // the sign position aside
    for (int digits = significantDigits(text) - 1; digits >= 1; --digits) {
        const std::optional<Shape> shape = decimalReadingBack(value, digits);
        if (!shape)
            break;
        fewest = std::min(fewest, fewestCharacters(*shape));
    }
    if (fewest < text.size() - 1) {
        totals.notShortest.fetch_add(1);
        report("not the shortest", value, text);
    }
    if (value != 0 && text != ownShortestText(value)) {
        if (totals.otherDigits.fetch_add(1) < 100)
            report("other digits than the float's own", value, text);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned threads =
        argc > 1 ? unsigned(std::atoi(argv[1])) : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t first = argc > 3 ? std::strtoull(argv[2], nullptr, 16) : 0;
    const std::uint64_t last = argc > 3 ? std::strtoull(argv[3], nullptr, 16) : 0xFFFFFFFFu;
    constexpr std::uint64_t Block = 1 << 16;

    Totals totals;
    std::atomic<std::uint64_t> nextBlock{first};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, threads); ++i) {
        workers.emplace_back([&] {
            for (std::uint64_t start; (start = nextBlock.fetch_add(Block)) <= last;) {
                for (std::uint64_t bits = start; bits <= std::min(last, start + Block - 1); ++bits)
                    check(std::uint32_t(bits), totals);
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("floats %08llX..%08llX, %u threads, %.0f s\n", (unsigned long long)first,
                (unsigned long long)last, threads, seconds);
    std::printf("checked %llu finite floats: %llu do not read back, %llu not the shortest, %llu with other "
                "digits than the float's own shortest\n",
                (unsigned long long)totals.checked.load(), (unsigned long long)totals.notReadingBack.load(),
                (unsigned long long)totals.notShortest.load(), (unsigned long long)totals.otherDigits.load());
    return totals.notReadingBack == 0 && totals.notShortest == 0 ? 0 : 1;
}
