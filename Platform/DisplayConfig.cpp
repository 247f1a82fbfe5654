/*
 * Reads the text of "xrandr --query" into outputs and turns stored changes into the arguments of
 * one xrandr call. The parser goes line by line: an unindented line opens an output, and indented
 * lines add modes to the output opened last. It is strict, so one line it cannot read fails the
 * whole query with a reason instead of giving a partial list. XrandrDisplayConfigC joins this to a
 * replaceable run function and turns its status into error numbers.
 */
#include "Platform/DisplayConfig.h"

#include "Platform/CapturedCommand.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Platform {

namespace {

constexpr int MAX_PIXELS = 1 << 20; // far beyond any screen; keeps sums in range
constexpr double MAX_RATE = 10000.0;
constexpr std::size_t RATE_TEXT = 32;
constexpr std::string_view SCREEN_PREFIX = "Screen ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most MAX_PIXELS at text[at]; at moves behind it.
bool ReadNumber(std::string_view text, std::size_t& at, int& value)
{
    const std::size_t start = at;
    long long number = 0;
    while (at < text.size() && IsDigit(text[at])) {
        number = number * 10 + (text[at] - '0');
        // Checked after every digit, so number is at most 1048576 before the next multiplication
        // and cannot overflow, however long the digits run. On this failure value is left unset
        // and at stays inside the number.
        if (number > MAX_PIXELS)
            return false;
        ++at;
    }
    value = static_cast<int>(number);
    return at > start;
}

// The sign is required, since it is also what separates the position's parts. The result lies
// between -MAX_PIXELS and MAX_PIXELS.
bool ReadSigned(std::string_view text, std::size_t& at, int& value)
{
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return false;
    const bool negative = text[at] == '-';
    ++at;
    if (!ReadNumber(text, at, value))
        return false;
    if (negative)
        value = -value;
    return true;
}

// "WxH" at the word's start; the rest of a mode's name ("i" of interlaced
// modes, "_60.00" of added ones) is not read.
bool ParseMode(std::string_view word, int& width, int& height)
{
    std::size_t at = 0;
    if (!ReadNumber(word, at, width) || at >= word.size() || word[at] != 'x')
        return false;
    ++at;
    return ReadNumber(word, at, height);
}

// "WxH+X+Y", the whole word.
bool ParseGeometry(std::string_view word, DisplayOutputC& output)
{
    std::size_t at = 0;
    if (!ReadNumber(word, at, output.width) || at >= word.size() || word[at] != 'x')
        return false;
    ++at;
    // For "1920x1080+1920+0" the height stops at the first '+', x reads 1920, y reads 0, and at
    // ends on 16, the word's length. Anything left over makes the word invalid.
    return ReadNumber(word, at, output.height) && ReadSigned(word, at, output.x) &&
           ReadSigned(word, at, output.y) && at == word.size();
}

// "60.00" with '*' (current) and '+' (preferred) marks behind it.
bool ParseRate(std::string_view word, double& rate, bool& current)
{
    std::size_t end = word.size();
    current = false;
    // Strips the marks from the end in whatever order they come: "59.95*+" leaves "59.95" with
    // current true.
    while (end > 0 && (word[end - 1] == '*' || word[end - 1] == '+')) {
        current = current || word[end - 1] == '*';
        --end;
    }
    const std::string_view number = word.substr(0, end);
    // A word made of marks alone ends here as empty; the caller takes a lone "+" out beforehand.
    if (number.empty() || number.size() >= RATE_TEXT)
        return false;
    bool point = false;
    // Only digits and one point pass, so strtod never gets a sign, an exponent, "inf" or "nan",
    // which it would otherwise accept.
    for (const char c : number) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c))
            return false;
    }
    rate = std::strtod(std::string(number).c_str(), nullptr);
    return rate >= 0.0 && rate < MAX_RATE;
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Expects a freshly made output: attached, size and position are written only when the line
// carries a geometry, and otherwise keep their defaults.
bool ParseOutputLine(std::string_view line, DisplayOutputC& output, std::string& why)
{
    const std::vector<std::string_view> words = Words(line);
    if (words.size() < 2) {
        why = "an output line without its state";
        return false;
    }
    output.name = std::string(words[0]);
    std::size_t next = 2;
    if (words[1] == "connected") {
        output.connected = true;
    } else if (words[1] == "disconnected") {
        output.connected = false;
    } else if (words[1] == "unknown" && words.size() > 2 && words[2] == "connection") {
        // xrandr could not tell whether a monitor is there; the output counts as connected. The
        // state takes two words here, so the optional parts start one word later.
        output.connected = true;
        next = 3;
    } else {
        why = "an output line with the state \"" + std::string(words[1]) + "\"";
        return false;
    }
    if (next < words.size() && words[next] == "primary")
        ++next;
    // The geometry is optional and recognised by its leading digit. In "HDMI-1 connected (normal
    // left" the next word starts with a bracket, so the output is connected but not attached.
    if (next < words.size() && !words[next].empty() && IsDigit(words[next][0])) {
        if (!ParseGeometry(words[next], output)) {
            why = "an output's position \"" + std::string(words[next]) + "\"";
            return false;
        }
        output.attached = true;
    }
    return true;
}

// Appends one mode to the output whose line came before. The mode is added only when the whole
// line has been read.
bool ParseModeLine(std::string_view line, DisplayOutputC& output, std::string& why)
{
    const std::vector<std::string_view> words = Words(line);
    DisplayModeC mode;
    if (words.empty() || !ParseMode(words[0], mode.width, mode.height)) {
        why = "a mode line that names no mode";
        return false;
    }
    for (std::size_t index = 1; index < words.size(); ++index) {
        double rate = 0.0;
        bool current = false;
        if (words[index] == "+")
            continue; // xrandr's preferred mark standing alone
        if (!ParseRate(words[index], rate, current)) {
            why = "a mode's rate \"" + std::string(words[index]) + "\"";
            return false;
        }
        mode.rates.push_back(rate);
        // Only the rate is taken from the current mode; the output's size comes from its own line.
        // An output with no '*' on its mode lines keeps rate 0.0.
        if (current)
            output.rate = rate;
    }
    output.modes.push_back(std::move(mode));
    return true;
}

// Two decimals, the form in which xrandr lists its rates.
std::string RateText(double rate)
{
    std::array<char, RATE_TEXT> text{};
    std::snprintf(text.data(), text.size(), "%.2f", rate);
    return text.data();
}

} // namespace

double DisplayOutputC::ListedRate(int modeWidth, int modeHeight, int frequency) const
{
    for (const DisplayModeC& mode : modes) {
        if (mode.width != modeWidth || mode.height != modeHeight)
            continue;
        for (const double rate : mode.rates) {
            // Whole hertz are matched against the listed fractions: a frequency of 60 finds 59.95
            // and returns 59.95. If both 60.00 and 59.94 are listed, the first in the list wins.
            // The -1.0 below cannot be mistaken for a rate, as ParseRate refuses negative ones.
            if (std::lround(rate) == frequency)
                return rate;
        }
    }
    return -1.0;
}

// Works on a local list and fills outputs only after the last line has been read, so a failure at
// any point leaves outputs empty.
bool ParseXrandrQuery(std::string_view text, std::vector<DisplayOutputC>& outputs, std::string& why)
{
    outputs.clear();
    std::vector<DisplayOutputC> all;
    bool screen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Steps over the newline. For a last line without one, at becomes larger than the text's
        // size, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.substr(0, SCREEN_PREFIX.size()) == SCREEN_PREFIX) {
            screen = true;
            continue;
        }
        bool good = false;
        if (!screen) {
            why = "no \"Screen\" line first";
        } else if (line[0] == ' ' || line[0] == '\t') {
            // Without an output, all.back() below would be undefined.
            if (all.empty())
                why = "a mode line before any output";
            else
                good = ParseModeLine(line, all.back(), why);
        } else {
            all.emplace_back();
            good = ParseOutputLine(line, all.back(), why);
        }
        if (!good)
            return false;
    }
    // Reached without a screen line when the text is empty or holds only blank lines; such a text
    // is an error, not a machine without monitors.
    if (!screen) {
        why = "no \"Screen\" line";
        return false;
    }
    // Filtered only now, because the mode lines of an output need it as all.back() while reading.
    // A disconnected output that still shows a mode is kept.
    for (DisplayOutputC& output : all) {
        if (output.connected || output.attached)
            outputs.push_back(std::move(output));
    }
    return true;
}

// A change of HDMI-1 to 1920x1080 at 59.95 Hz and position 1920,0 gives --output HDMI-1 --mode
// 1920x1080 --rate 59.95 --pos 1920x0. The options that follow an --output belong to that output,
// so the name must come first.
std::vector<std::string> XrandrCommitArguments(const std::vector<DisplayChangeC>& changes)
{
    std::vector<std::string> argv = {"xrandr"};
    for (const DisplayChangeC& change : changes) {
        argv.insert(argv.end(), {"--output", change.output});
        if (!change.positionOnly) {
            argv.insert(argv.end(), {"--mode", std::to_string(change.width) + "x" + std::to_string(change.height),
                                     "--rate", RateText(change.rate)});
        }
        argv.insert(argv.end(), {"--pos", std::to_string(change.x) + "x" + std::to_string(change.y)});
    }
    return argv;
}

XrandrDisplayConfigC::XrandrDisplayConfigC(CapturedRunT run) : m_run(std::move(run))
{
    if (!m_run)
        m_run = RunCaptured;
}

int XrandrDisplayConfigC::Query(std::vector<DisplayOutputC>& outputs, std::string& why)
{
    outputs.clear();
    std::string text;
    const int status = m_run({"xrandr", "--query"}, text);
    if (status != 0) {
        why = "xrandr --query ended with " + std::to_string(status);
        // A negative status is taken as a negated error number and handed on positive; a positive
        // one is the tool's own exit status, which is no errno value, so it becomes EIO.
        return status < 0 ? -status : EIO;
    }
    return ParseXrandrQuery(text, outputs, why) ? 0 : EINVAL;
}

int XrandrDisplayConfigC::Commit(const std::vector<DisplayChangeC>& changes)
{
    // Without changes the call would be a bare "xrandr", which only queries.
    if (changes.empty())
        return 0;
    std::string output;
    const int status = m_run(XrandrCommitArguments(changes), output);
    if (status < 0)
        return -status;
    return status == 0 ? 0 : EIO;
}

} // namespace Platform
