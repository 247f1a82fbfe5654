// Takes arbitrary bytes as the headless console's standard input: split into
// lines as the shell reads them, each line run by a shell without a console
// (the line's trimming, its words and the "quit" check), and the words after
// the first read as a "keys" line's key names and the whole line as a
// surface event ("key", "fader", "wheel"). Every line with a word gets
// exactly one answer line, "quit" ends the shell once, what a "keys" line
// types is one known key per word (one per digit) or a quoted text, and an
// accepted surface event lies in the ranges the hardware-event queue takes.

#include "Console/App/HeadlessShellC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Text/CommandKeywords.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool AllDigits(const std::string& word)
{
    return std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool Quoted(const std::string& word) { return word.size() >= 2 && word.front() == '"' && word.back() == '"'; }

void CheckKeys(const std::vector<std::string>& words)
{
    std::vector<HeadlessShellC::TypedC> typed;
    std::string bad;
    if (!HeadlessShellC::KeysOfWords(words, typed, bad)) {
        // The refused word is one of the line's, names no key and is no
        // digit run or quoted text.
        Check(std::find(words.begin(), words.end(), bad) != words.end());
        Check(!AllDigits(bad) && !Quoted(bad));
        Check(HeadlessShellC::KeyOfName(bad) == -1);
        return;
    }
    std::size_t at = 0;
    for (const std::string& word : words) {
        if (Quoted(word)) {
            Check(at < typed.size() && typed[at].key == -1);
            Check(typed[at].text == word.substr(1, word.size() - 2) + " ");
            ++at;
            continue;
        }
        const std::size_t count = AllDigits(word) ? word.size() : 1;
        for (std::size_t i = 0; i < count; ++i, ++at) {
            Check(at < typed.size());
            Check(typed[at].key >= 0 && typed[at].key < ConsoleInputProcessorC::KEY_COUNT);
            Check(typed[at].text.empty());
        }
    }
    Check(at == typed.size());
}

void CheckSurfaceEvent(const std::vector<std::string>& words)
{
    HardwareEvent event;
    std::string error;
    if (!HeadlessShellC::EventOfWords(words, event, error)) {
        Check(!error.empty());
        return;
    }
    Check(words.size() == 3);
    if (words.front() == "key") {
        Check(event.eventKind == HardwareEvent::EV_KEY);
        Check(event.code >= 0 && event.code < ConsoleInputProcessorC::KEY_COUNT);
        Check(event.value == HardwareEvent::EDGE_DOWN || event.value == HardwareEvent::EDGE_UP);
    } else if (words.front() == "fader") {
        Check(event.eventKind == HardwareEvent::EV_FADERPOT);
        Check(event.code >= 1 && event.code <= 12);
        Check(event.value >= 0 && event.value <= 255);
    } else {
        Check(words.front() == "wheel");
        Check(event.eventKind == HardwareEvent::EV_HAPTIC_WHEEL);
        Check((event.value & 0xFFFF) != 0 && (event.value & ~0xFFFF) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FillCommandKeywords();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    char* written = nullptr;
    std::size_t writtenSize = 0;
    std::FILE* output = open_memstream(&written, &writtenSize);
    Check(output != nullptr);
    std::size_t expectedAnswers = 0;
    int quits = 0;
    {
        HeadlessShellC shell(-1, output);
        QObject::connect(&shell, &HeadlessShellC::quitRequested, [&quits] { ++quits; });
        const std::string input(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        // As the shell reads its input: line by line, nothing after an
        // accepted "quit", the unfinished last line at the end of the input.
        while (start < input.size() && quits == 0) {
            std::size_t end = input.find('\n', start);
            if (end == std::string::npos)
                end = input.size();
            const std::string line = input.substr(start, end - start);
            start = end + 1;
            const std::vector<std::string> words = HeadlessShellC::Words(line);
            if (!words.empty())
                ++expectedAnswers;
            const int quitsBefore = quits;
            shell.RunLine(line);
            Check(quits == quitsBefore || (quits == 1 && words.size() == 1 && words.front() == "quit"));
            if (words.size() > 1)
                CheckKeys(std::vector<std::string>(words.begin() + 1, words.end()));
            CheckSurfaceEvent(words);
        }
    }
    std::fclose(output);
    // One answer line per line with a word: the answers echo the line's own
    // text, which holds no line end.
    Check(static_cast<std::size_t>(std::count(written, written + writtenSize, '\n')) == expectedAnswers);
    Check(quits <= 1);
    std::free(written);
    return 0;
}
