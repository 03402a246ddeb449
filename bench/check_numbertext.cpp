// Checks the settings file's number text for every one of the 2^32 floats: SignedNumberText must read
// back through NumberValue to the same float, and no decimal with one significant digit fewer may read
// back (a shorter one would then read back too, with a zero added). It also counts the texts whose digits
// differ from the float's own shortest digits, which is where reading through a double first matters.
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
    return float(NumberValue(QString::fromLatin1(text))) == value;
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

// Whether some decimal of `digits` significant digits reads back to `value`: the nearest one and two
// neighbours on each side, written as digits and an exponent ("70385307E-33").
bool someDecimalReadsBack(float value, int digits)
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
        const std::string text =
            (value < 0 ? "-" : "") + std::to_string(significand + step) + 'E' + std::to_string(exponent);
        if (significand + step > 0 && readsBack(text, value))
            return true;
    }
    return false;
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
    const std::string text = SignedNumberText(value).toStdString();
    totals.checked.fetch_add(1, std::memory_order_relaxed);
    if (!readsBack(text, value)) {
        totals.notReadingBack.fetch_add(1);
        report("does not read back", value, text);
        return;
    }
    const int digits = significantDigits(text);
    if (digits > 1 && someDecimalReadsBack(value, digits - 1)) {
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
