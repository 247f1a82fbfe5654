/*
 * Drives the console from lines of text and writes the answers, log lines and state changes to an
 * output stream. ReadInput cuts the input into lines, RunQueuedLines takes them in order once
 * "ready" has been said, and RunCommand picks the handler. A surface event travels through the
 * hardware-event queue, so its answer waits in m_afterPass, and the lines behind it wait too,
 * until DispatchNotifications has followed the pass that handled it. Attach sets the core, the log
 * subscription and the input notifier, and Detach takes them back.
 */
#include "Console/App/HeadlessShellC.h"

#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "Console/Workspace/NetworkModeC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"
#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/ShowFolderListing.h"
#include "Console/App/SimulatedSurfaceC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <unistd.h>

#include <QMetaObject>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// The extension of the archive file that new-show sends with an import
// type; null for a type the consoles do not open.
const char* NewShowExtension(int importType)
{
    // RunTransferCommand turns the null into a refusal before it looks for a file.
    switch (importType) {
    case ShowDocumentC::KIND_SHOW_FILE: return ".zod";
    case ShowDocumentC::KIND_USITT_ASCII: return ".asc";
    case ShowDocumentC::KIND_PATCH_LIST: return ".txt";
    default: return nullptr;
    }
}

// The highest channel "levels" answers for.
constexpr long MAX_LEVEL_CHANNEL = 99999;
// Words for keys whose name is no word: Enter is the key of the carriage
// return; Backspace the key the PC keyboard's Backspace types (the command
// line's clear key, which takes the last character or word back).
constexpr int KEY_OF_CARRIAGE_RETURN = 38;
constexpr int KEY_OF_PC_BACKSPACE = 36;
// These go into the name index after the keys' own names, so a key that already has such a name
// keeps it.
const std::pair<const char*, int> KEY_ALIASES[] = {{"Enter", KEY_OF_CARRIAGE_RETURN},
                                                   {"Backspace", KEY_OF_PC_BACKSPACE}};
// The control surface as the shell's events come from it: a key module, the
// fader module (faders 1 to 10 of the page, 11 and 12 the master playback's
// pair; positions 0 to 255) and haptic wheels (steps as given).
constexpr std::int32_t DEVICE_KEYS = 9;
// Device numbers repeat between locations: 17 is both the fader module and the rate wheel, 9 both
// the keys and the encoders. The event's location tells them apart.
constexpr std::int32_t DEVICE_FADERS = 17;
constexpr std::int32_t DEVICE_RATE_WHEEL = 17;
constexpr std::int32_t DEVICE_LEVEL_WHEEL = 18;
constexpr std::int32_t DEVICE_ENCODERS = 9;
constexpr std::int32_t WHEEL_CODE = 1;
constexpr long FADERS = 12;
constexpr long ENCODERS = 6;
constexpr long FULL_PERCENT = 100;
constexpr long FULL_POSITION = 255;
// The largest signed 16-bit value, as the event carries the steps in 16 bits.
constexpr long MAX_WHEEL_STEPS = 32767;
// The show-part filter's text form: fourteen flags, a comma, the open flag.
constexpr std::size_t FILTER_FLAGS = 14;

// The characters go through unsigned char because tolower is undefined for negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True only when the whole text is one decimal number that fits a long: "12x" stops at the x and
// fails, and an overflow sets errno. strtol also takes a sign, so "-5" passes and callers must
// check the range themselves. The value may have been written even when the result is false.
bool ParseNumber(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

// Lower-case key name (blanks as "__" too) -> lowest key id with it.
const std::map<std::string, int>& KeyNameIndex()
{
    // Built at the first call and kept; later calls read the same map.
    static const std::map<std::string, int> index = [] {
        std::map<std::string, int> names;
        for (int id = 0; id < ConsoleInputProcessorC::KEY_COUNT; ++id) {
            const std::string name = GetKeyName(id);
            if (name.empty() || name == "UNIMPLEMENTED")
                continue;
            // emplace leaves an existing entry alone, and the ids rise, so a name shared by
            // several keys stays with the lowest id.
            names.emplace(Lower(name), id);
            names.emplace(Lower(GetKeyNameToken(id)), id);
        }
        for (const auto& [word, key] : KEY_ALIASES)
            names.emplace(Lower(word), key);
        return names;
    }();
    return index;
}

// The packed show-part filter of its text form ("11111111111111,1" or
// the fourteen flags alone, the open flag then 1); false when malformed.
bool ParseFilter(const std::string& text, std::vector<unsigned char>& packed)
{
    // The result is fifteen bytes of 0 or 1, the open flag last: "11111111111111,0" gives fourteen
    // ones and a zero. On false the bytes packed so far remain, so the caller must not use them.
    packed.clear();
    if (text.size() != FILTER_FLAGS && text.size() != FILTER_FLAGS + 2)
        return false;
    // The size test above keeps each index used from here on inside the text.
    for (std::size_t i = 0; i < FILTER_FLAGS; ++i) {
        if (text[i] != '0' && text[i] != '1')
            return false;
        packed.push_back(static_cast<unsigned char>(text[i] - '0'));
    }
    if (text.size() == FILTER_FLAGS) {
        packed.push_back(1);
        return true;
    }
    if (text[FILTER_FLAGS] != ',' || (text[FILTER_FLAGS + 1] != '0' && text[FILTER_FLAGS + 1] != '1'))
        return false;
    packed.push_back(static_cast<unsigned char>(text[FILTER_FLAGS + 1] - '0'));
    return true;
}

} // namespace

// Descriptor and stream stay the caller's; nothing here closes them. With a negative input the
// shell only writes, as Attach then makes no notifier.
HeadlessShellC::HeadlessShellC(int input, std::FILE* output) : m_input(input), m_output(output) {}

// Without the unsubscribe in Detach the log would go on calling a destroyed listener.
HeadlessShellC::~HeadlessShellC() { Detach(); }

void HeadlessShellC::Attach(ConsoleCoreC& core)
{
    // Must come first, since Wrapper() reaches the wrapper through m_core.
    m_core = &core;
    if (ContextWrapperC* wrapper = Wrapper(); wrapper != nullptr && wrapper->GetMessageLog() != nullptr) {
        m_log = wrapper->GetMessageLog();
        m_log->Subscribe(this);
    }
    // The notifier calls ReadInput from the event loop, so commands run between the loop's other
    // work.
    if (m_input >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_input, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &HeadlessShellC::ReadInput);
    }
}

// Can be called again without harm, as each step leaves a null that the next call accepts. The log
// pointer kept by Attach is used for the unsubscribe, so it reaches the log that was subscribed to
// even if the wrapper has another by now.
void HeadlessShellC::Detach()
{
    m_notifier.reset();
    if (m_log != nullptr) {
        m_log->Unsubscribe(this);
        m_log = nullptr;
    }
    m_core = nullptr;
}

ContextWrapperC* HeadlessShellC::Wrapper() const { return m_core != nullptr ? m_core->GetWrapper() : nullptr; }

// Gives the held object only while it is the very one the wrapper reports as running; otherwise
// null, which RunTransferCommand answers with an error.
MultiConsoleC* HeadlessShellC::MultiConsole() const
{
    ContextWrapperC* wrapper = Wrapper();
    const IMultiConsoleC* running = wrapper != nullptr ? wrapper->GetMultiConsole() : nullptr;
    return running != nullptr && running == m_multiConsole ? m_multiConsole : nullptr;
}

void HeadlessShellC::Say(const std::string& line)
{
    // Text, line end and flush happen under one lock, so lines said from different threads do not
    // mix. The flush lets a program reading through a pipe see each answer at once.
    std::lock_guard<std::mutex> hold(m_outputLock);
    std::fwrite(line.data(), 1, line.size(), m_output);
    std::fputc('\n', m_output);
    std::fflush(m_output);
}

// ---- input ---------------------------------------------------------------------------------------

void HeadlessShellC::ReadInput()
{
    char chunk[4096];
    // One read for each activation; the notifier fires again while input remains.
    const ssize_t got = ::read(m_input, chunk, sizeof chunk);
    // Nothing was there to read or a signal broke in: neither is the end of the input.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        // The end of the input ends the console, as "quit" does, once the
        // lines before it ran.
        m_notifier.reset();
        // A last line without a line end still counts.
        if (!m_pending.empty())
            m_lines.push_back(m_pending);
        m_pending.clear();
        // Set before the run, which ends the console once the queue is empty. If a line still
        // waits for its pass, the run after that pass does it instead.
        m_inputEnded = true;
        RunQueuedLines();
        return;
    }
    m_pending.append(chunk, static_cast<std::size_t>(got));
    // A line may arrive in pieces: "key 1 do" followed by "wn\nkeys 2\nke" queues "key 1 down" and
    // "keys 2" and leaves "ke" for the next read.
    for (std::size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
        m_lines.push_back(m_pending.substr(0, end));
        m_pending.erase(0, end + 1);
    }
    RunQueuedLines();
}

void HeadlessShellC::RunQueuedLines()
{
    // Input piped in at once waits for "ready" (the start-up's log lines come
    // first), and a line after a surface event for the pass that handled it.
    while (m_ready && m_afterPass.empty() && !m_ended && !m_lines.empty()) {
        // Copied before the pop, which destroys the element.
        const std::string line = m_lines.front();
        m_lines.pop_front();
        RunLine(line);
    }
    // Checked again after the loop, as the last line may have been a surface event whose answer is
    // still to come.
    if (m_ready && m_afterPass.empty() && m_lines.empty() && m_inputEnded)
        EndInput();
}

void HeadlessShellC::EndInput()
{
    // Keeps the signal to one: a "quit" as the last line of an ended input gets here from
    // RunCommand and again from RunQueuedLines.
    if (m_ended)
        return;
    m_ended = true;
    m_notifier.reset();
    Q_EMIT quitRequested();
}

void HeadlessShellC::RunLine(const std::string& raw)
{
    // The trimmed line is what the answers echo, so a carriage return from the sender does not end
    // up in them. "  keys 1 2 \r" becomes "keys 1 2". A blank line gets no answer.
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || std::isspace(static_cast<unsigned char>(line.back()))))
        line.pop_back();
    line.erase(0, line.find_first_not_of(" \t"));
    const std::vector<std::string> words = Words(line);
    if (words.empty())
        return;
    RunCommand(words.front(), words, line);
}

void HeadlessShellC::RunCommand(const std::string& command, const std::vector<std::string>& words,
                                const std::string& line)
{
    // "quit" and "key-names" stand before the console check because they work without one.
    if (command == "quit") {
        if (words.size() != 1) {
            Say("error: quit takes nothing: " + line);
            return;
        }
        Say("ok quit");
        EndInput();
        return;
    }
    if (command == "key-names") {
        Say(words.size() == 1 ? KeyNamesLine() : "error: key-names takes nothing: " + line);
        return;
    }
    // The handlers below rely on this check and use Wrapper() without testing it again.
    if (Wrapper() == nullptr) {
        Say("error: no console: " + line);
        return;
    }
    if (command == "keys") {
        TypeKeys(words, line);
    } else if (command == "key" || command == "fader" || command == "wheel") {
        FeedSurfaceEvent(words, line);
    } else if (command == "levels") {
        AnswerLevels(words);
    } else if (command.rfind("surface-", 0) == 0) {
        // The refusal stands when there is no surface. With one, RunLine is handed the answer to
        // fill, and false from it means that the command is not known there either.
        std::string answer = "error: no simulated surface: " + line;
        if (m_simulated != nullptr && !m_simulated->RunLine(words, answer))
            answer = "error: unknown command " + line;
        Say(answer);
    } else if (command == "firmware-update") {
        AskFirmwareUpdate(words, line);
    } else if (command == "save" || command == "load") {
        SaveOrLoad(command == "save", words, line);
    } else if (command == "network-mode") {
        RunNetworkMode(words, line);
    } else if (command == "sync" || command == "abort-sync" || command == "confirm-sync" ||
               command == "decline-sync" || command == "upload" || command == "new-show" ||
               command == "backup-active" || command == "change-mode") {
        RunTransferCommand(command, words, line);
    } else {
        Say("error: unknown command " + line);
    }
}

// ---- keys and levels -----------------------------------------------------------------------------

int HeadlessShellC::KeyOfName(const std::string& word)
{
    // Case does not matter in the lookup; -1 stands for a word that names no key.
    if (word.empty())
        return -1;
    const auto& index = KeyNameIndex();
    const auto found = index.find(Lower(word));
    return found != index.end() ? found->second : -1;
}

// Splits at white space without regard to quotes, so one quoted text cannot hold a blank.
std::vector<std::string> HeadlessShellC::Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Turns each word into keys or text: 12 "Bob" Enter becomes the keys 1 and 2, the text "Bob " with
// a blank added, and the Enter key. On false, bad holds the first unknown word and typed only what
// came before it.
bool HeadlessShellC::KeysOfWords(const std::vector<std::string>& words, std::vector<TypedC>& typed,
                                 std::string& bad)
{
    typed.clear();
    for (const std::string& word : words) {
        // The length test keeps a single quote mark from counting as both the opening and the
        // closing one. Being tested before the digits, "12" in quotes is text.
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
            typed.push_back({-1, word.substr(1, word.size() - 2) + " "});
            continue;
        }
        // A number is typed digit by digit, so 105 is three keys.
        if (std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            for (char digit : word)
                typed.push_back({KeyOfName(std::string(1, digit)), {}});
            continue;
        }
        const int key = KeyOfName(word);
        if (key < 0) {
            bad = word;
            return false;
        }
        typed.push_back({key, {}});
    }
    return true;
}

void HeadlessShellC::TypeKeys(const std::vector<std::string>& words, const std::string& line)
{
    std::vector<TypedC> typed;
    std::string bad;
    if (words.size() < 2) {
        Say("error: keys needs key names: " + line);
        return;
    }
    // The whole line is resolved before a key is sent, so an unknown name at its end leaves the
    // console untouched.
    if (!KeysOfWords(std::vector<std::string>(words.begin() + 1, words.end()), typed, bad)) {
        Say("error: no key named " + bad + ": " + line);
        return;
    }
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    if (input == nullptr) {
        Say("error: no input processor: " + line);
        return;
    }
    // Each key as a key of the face panel without an edge (the local key
    // stages, then the own user's command line); texts as typed on the PC
    // keyboard.
    for (const TypedC& entry : typed) {
        // A negative key marks a text entry.
        if (entry.key < 0) {
            for (char character : entry.text)
                input->HandleTextKey(character);
        } else {
            input->ProcessCommandItems(CommandItemListC(entry.key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                       ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
        }
    }
    // What the keys changed is in the working files before it is answered.
    Wrapper()->JournalAnsweredChanges();
    Say("ok " + line);
}

// Builds the event that the surface would send for the words. On false the event stays blank and
// error holds the reason, to which FeedSurfaceEvent adds the line.
bool HeadlessShellC::EventOfWords(const std::vector<std::string>& words, HardwareEvent& event, std::string& error)
{
    event = HardwareEvent{};
    const std::string command = words.empty() ? std::string() : words.front();
    long number = 0;
    long amount = 0;
    if (command == "key") {
        // A wrong word count also gives -1, so the test below stops before it reads words[2].
        const int key = words.size() == 3 ? KeyOfName(words[1]) : -1;
        if (key < 0 || (words[2] != "down" && words[2] != "up")) {
            error = "key takes a key name and \"down\" or \"up\"";
            return false;
        }
        event = {0, HardwareEvent::LOCATION_KEYBOARDS, DEVICE_KEYS, HardwareEvent::EV_KEY, key,
                 words[2] == "down" ? HardwareEvent::EDGE_DOWN : HardwareEvent::EDGE_UP};
        return true;
    }
    if (command == "fader") {
        if (words.size() != 3 || !ParseNumber(words[1], number) || !ParseNumber(words[2], amount) || number < 1 ||
            number > FADERS || amount < 0 || amount > FULL_PERCENT) {
            error = "fader takes a fader 1 to 12 (11 and 12 the master playback) and a level 0 to 100";
            return false;
        }
        // The lowest position that the console reads as the level.
        const long position = (amount * FULL_POSITION + FULL_PERCENT - 1) / FULL_PERCENT;
        // The division rounds up: level 1 gives 354 / 100 = 3 and level 50 gives 12849 / 100 =
        // 128, while 0 and 100 give the ends 0 and 255.
        event = {0, HardwareEvent::LOCATION_MOTOR_FADERS, DEVICE_FADERS, HardwareEvent::EV_FADERPOT,
                 static_cast<std::int32_t>(number), static_cast<std::int32_t>(position)};
        return true;
    }
    if (command == "wheel") {
        // Zero stays when no form matches, a wrong word count included. It is tested first below,
        // so words[2] is read only when there are three words.
        std::int32_t device = 0;
        std::int32_t code = WHEEL_CODE;
        if (words.size() == 3 && words[1] == "level") {
            device = DEVICE_LEVEL_WHEEL;
        } else if (words.size() == 3 && words[1] == "rate") {
            device = DEVICE_RATE_WHEEL;
        } else if (words.size() == 3 && ParseNumber(words[1], number) && number >= 1 && number <= ENCODERS) {
            device = DEVICE_ENCODERS;
            // The encoders share one device number and differ by code; the level and rate wheels
            // share a code and differ by device.
            code = static_cast<std::int32_t>(number);
        }
        if (device == 0 || !ParseNumber(words[2], amount) || amount == 0 || amount < -MAX_WHEEL_STEPS ||
            amount > MAX_WHEEL_STEPS) {
            error = "wheel takes \"level\", \"rate\" or an encoder 1 to 6, and a step count (not 0)";
            return false;
        }
        // The low 16 bits carry the signed step count.
        const auto steps = static_cast<std::uint16_t>(static_cast<std::int16_t>(amount));
        // Going through the unsigned 16-bit type keeps the upper half of the value zero: -3 steps
        // are sent as 65533, not as a negative 32-bit number. The range check above makes the
        // narrowing exact.
        event = {0, HardwareEvent::LOCATION_HAPTIC_ENCODERS, device, HardwareEvent::EV_HAPTIC_WHEEL, code,
                 static_cast<std::int32_t>(steps)};
        return true;
    }
    error = "not a surface event";
    return false;
}

std::string HeadlessShellC::KeyNamesLine()
{
    std::string line = "key-names:";
    for (int id = 0; id < ConsoleInputProcessorC::KEY_COUNT; ++id) {
        const std::string name = GetKeyNameToken(id);
        // A name that a lower key has too types that key; a control
        // character (the carriage return) has its alias.
        const bool printable = std::all_of(name.begin(), name.end(), [](unsigned char c) { return c > ' ' && c < 127; });
        // A name is listed only if typing it gives this same key. The empty test is needed because
        // all_of is true for an empty name. A printable name has no blank, so it stays one word
        // when sent back in a line.
        if (!name.empty() && printable && KeyOfName(name) == id)
            line += " " + name;
    }
    for (const auto& [word, key] : KEY_ALIASES)
        line += std::string(" ") + word;
    return line;
}

void HeadlessShellC::FeedSurfaceEvent(const std::vector<std::string>& words, const std::string& line)
{
    HardwareEvent event;
    std::string error;
    if (!EventOfWords(words, event, error)) {
        Say("error: " + error + ": " + line);
        return;
    }
    // The path of the surface's module threads: the hardware-event queue,
    // which the next main pass pumps into the input processor.
    TessaryWrapperC::Instance()->CallBack(event.moduleHandle, event.location, event.deviceKind, event.eventKind,
                                          event.code, event.value);
    // Setting this holds back both the answer and the lines behind it: RunQueuedLines stops while
    // it is not empty, and DispatchNotifications arranges for it to be said.
    m_afterPass = "ok " + line;
}

void HeadlessShellC::AnswerLevels(const std::vector<std::string>& words)
{
    long first = 0;
    long last = 0;
    // The upper limit bounds the length of the answer and keeps the cast to int below exact.
    if (words.size() != 3 || !ParseNumber(words[1], first) || !ParseNumber(words[2], last) || first < 1 ||
        last < first || last > MAX_LEVEL_CHANNEL) {
        Say("error: levels needs two channel numbers, first <= last");
        return;
    }
    ContextWrapperC& wrapper = *Wrapper();
    std::string answer = "levels:";
    {
        // The fade thread changes the live list under the context lock.
        ScopedTrackedLockC guard(wrapper.GetLock(), "HeadlessShell levels");
        ChannelLevelListC* live = wrapper.GetLiveChannels();
        for (long channel = first; channel <= last; ++channel) {
            const ParamLevelC* entry = live != nullptr ? live->FindEntry(static_cast<int>(channel), 1, false) : nullptr;
            const ParamValueC* value = entry != nullptr ? entry->GetValue() : nullptr;
            // A channel without an entry or a value is answered as 0, so the answer covers the
            // whole range asked for. Others are rounded to the nearest whole number, 49.6 to 50,
            // as in "levels: 1=0 2=50".
            const long level = value != nullptr ? std::lround(value->CurrentOutput()) : 0;
            answer += " " + std::to_string(channel) + "=" + std::to_string(level);
        }
    }
    // Said after the lock is released, so a slow reader of the output does not hold up the fade
    // thread.
    Say(answer);
}

// ---- maintenance ---------------------------------------------------------------------------------

std::string HeadlessShellC::FirmwareAnswer(FirmwareRequestE result)
{
    // A value outside the listed ones falls through to the general refusal at the end.
    switch (result) {
    case FirmwareRequestE::REQUESTED: return "firmware-update: requested";
    case FirmwareRequestE::NO_MODULE: return "error: firmware update refused: no described module has that handle";
    case FirmwareRequestE::BUSY: return "error: firmware update refused: another update is requested or running";
    case FirmwareRequestE::NOT_APPROVED:
        return "error: firmware update refused: the file is not approved (a plain name of the firmware folder, listed in its "
               "manifest for the module's type with its digest)";
    case FirmwareRequestE::NOT_CONFIRMED: return "error: firmware update refused: the operator declined";
    }
    return "error: firmware update refused";
}

void HeadlessShellC::AskFirmwareUpdate(const std::vector<std::string>& words, const std::string& line)
{
    long handle = 0;
    // The upper bound makes the cast to the 32-bit handle exact.
    if (words.size() != 3 || !ParseNumber(words[1], handle) || handle < 1 || handle > INT32_MAX) {
        Say("error: firmware-update takes a module handle (1 or more) and a file name of the firmware folder: " +
            line);
        return;
    }
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    if (input == nullptr) {
        Say("error: no input processor: " + line);
        return;
    }
    // The operator answers with the keys: Enter confirms, another declines.
    const bool asked = input->AskFirmwareUpdate(static_cast<std::int32_t>(handle), words[2],
                                                [this](FirmwareRequestE result) { Say(FirmwareAnswer(result)); });
    // This "ok" says only that the question was put. The outcome arrives as a line of its own
    // through the callback, which uses this shell and so needs it to be alive then.
    Say(asked ? "ok " + line : "error: another command waits for its confirmation: " + line);
}

// ---- multi-console and show files ------------------------------------------------------------------

void HeadlessShellC::RunTransferCommand(const std::string& command, const std::vector<std::string>& words,
                                        const std::string& line)
{
    // Each test below includes the word count, so a known command with the wrong number of words
    // ends in the last branch as wrong arguments.
    MultiConsoleC* console = MultiConsole();
    if (console == nullptr) {
        Say("error: no multi-console object: " + line);
        return;
    }
    if (command == "sync" && words.size() == 1) {
        // True means refused here, as with sendNewShow below, while AbortSynchronization and
        // AnswerShowRequest give true for success.
        Say(console->requestCurrentShow() ? "error: sync refused" : "ok " + line);
    } else if (command == "abort-sync" && words.size() == 1) {
        Say(Wrapper()->AbortSynchronization() ? "ok " + line : "error: no sync to abort");
    } else if ((command == "confirm-sync" || command == "decline-sync") && words.size() == 1) {
        const bool answered = Wrapper()->AnswerShowRequest(command == "confirm-sync"
                                                               ? ContextWrapperC::ShowRequestAnswerC::CONFIRM
                                                               : ContextWrapperC::ShowRequestAnswerC::DECLINE);
        Say(answered ? "ok " + line : "error: no sync waits for confirmation");
    } else if (command == "upload" && words.size() == 2) {
        console->clientLoadShow(words[1].c_str(), nullptr, 0, 0);
        Say("ok " + line);
    } else if (command == "new-show" && (words.size() == 3 || words.size() == 4)) {
        // Stays empty for "-", which is sent as a null filter of size 0.
        std::vector<unsigned char> filter;
        long importType = 0;
        if ((words[1] != "-" && !ParseFilter(words[1], filter)) || !ParseNumber(words[2], importType)) {
            Say("error: new-show needs a show-part filter (14 flags 0 or 1, \",\" and the open flag, or \"-\") "
                "and an import type: " +
                line);
            return;
        }
        // The clients open the file as the import type says: a show file,
        // or an archive file of the kind imported (a show file sent as a
        // patch list loads nowhere).
        const char* extension = NewShowExtension(static_cast<int>(importType));
        if (extension == nullptr) {
            Say("error: new-show takes import type 0 (a show file), 1 (a USITT ASCII show) or 2 (a patch list): " +
                line);
            return;
        }
        // With three words the path of the show now open is sent; a fourth word replaces it with a
        // file of the archive.
        std::string path = Wrapper()->GetShowDocument()->GetShowPath();
        if (words.size() == 4) {
            std::string refusal;
            const std::string archive = Wrapper()->GetShowArchiveDir().GetArchivePath().toStdString();
            // Only a show file's name goes through ShowFileNameOf; the other kinds are looked up
            // as typed, with their extension passed along.
            const std::string name = importType == ShowDocumentC::KIND_SHOW_FILE
                                         ? ConsoleInputProcessorC::ShowFileNameOf(words[3])
                                         : words[3];
            if (!ArchiveFileOf(archive, name.c_str(), path, refusal, extension)) {
                Say("error: " + refusal);
                return;
            }
        } else if (importType != ShowDocumentC::KIND_SHOW_FILE) {
            // The open show is a show file, so it cannot stand in for the other import types;
            // these must name their file.
            Say(std::string("error: new-show of import type ") + words[2] +
                " sends a file of the show archive ending in \"" + extension + "\": name it");
            return;
        }
        const bool refused =
            console->sendNewShow(path.c_str(), filter.empty() ? nullptr : filter.data(),
                                 static_cast<int>(filter.size()), static_cast<int>(importType));
        Say(refused ? "error: new-show refused" : "ok " + line);
    } else if (command == "backup-active" && words.size() == 2 && (words[1] == "0" || words[1] == "1")) {
        console->setBackupActive(words[1] == "1");
        Say("ok " + line);
    } else if (command == "change-mode" && words.size() >= 2 && words.size() <= 3) {
        // "change-mode master" passes true and no CID. In the other forms the second word must be
        // a CID, and a third word, which can only be "backup", sets the backup argument.
        const bool backup = words.size() == 3 && words[2] == "backup";
        if (words.size() == 3 && !backup) {
            Say("error: change-mode takes \"master\" or a master's CID and \"backup\": " + line);
            return;
        }
        if (words[1] == "master" && !backup) {
            console->changeMode(true, false, nullptr, false);
        } else {
            const CID master = CID::CIDFromText(words[1].c_str());
            if (master.IsNull()) {
                Say("error: not a CID: " + words[1]);
                return;
            }
            console->changeMode(false, backup, &master, false);
        }
        Say("ok " + line);
    } else {
        Say("error: wrong arguments: " + line);
    }
}

void HeadlessShellC::RunNetworkMode(const std::vector<std::string>& words, const std::string& line)
{
    // The list of masters is fetched anew for each command, so the number given to "change" counts
    // in the list as it is now, in the order in which the plain command names them.
    NetworkModeC mode(Wrapper());
    int selection = -1;
    const std::vector<MasterEntryC> masters = mode.MasterEntries(-1, selection);
    if (words.size() == 1) {
        const NetworkModeC::ViewC view = mode.View(selection);
        // An empty role is taken as the sign that there is no multi-console object.
        if (view.role.isEmpty()) {
            Say("error: no multi-console object: " + line);
            return;
        }
        // The answer has the form "network-mode: role; status; first master; second master (not
        // connected)", with "-" for an empty status.
        std::string answer = "network-mode: " + view.role.toStdString() + "; " +
                             (view.status.isEmpty() ? std::string("-") : view.status.toStdString());
        for (const MasterEntryC& master : masters)
            answer += "; " + master.name.toStdString() + (master.struck ? " (not connected)" : "");
        Say(answer);
        return;
    }
    long row = 0;
    // With no masters listed the size is 0 and every number is refused.
    if (words.size() != 3 || words[1] != "change" || !ParseNumber(words[2], row) || row < 1 ||
        row > static_cast<long>(masters.size())) {
        Say("error: network-mode change takes the number of a listed master (1 to " +
            std::to_string(masters.size()) + "): " + line);
        return;
    }
    // Rows count from 1 and the vector from 0, so "change 2" takes masters[1].
    const bool changed = mode.ChangeMaster(masters[static_cast<std::size_t>(row - 1)].handle);
    Say(changed ? "ok " + line : "error: this console cannot change to that master now: " + line);
}

void HeadlessShellC::SaveOrLoad(bool save, const std::vector<std::string>& words, const std::string& line)
{
    if (words.size() != 2) {
        Say(std::string("error: ") + (save ? "save" : "load") + " needs one show name: " + line);
        return;
    }
    ContextWrapperC& wrapper = *Wrapper();
    const std::string archive = wrapper.GetShowArchiveDir().GetArchivePath().toStdString();
    std::string path;
    std::string refusal;
    // Save and load both get their path from here, so a refused name touches neither the show nor
    // the disk.
    if (!ArchiveFileOf(archive, ConsoleInputProcessorC::ShowFileNameOf(words[1]).c_str(), path, refusal)) {
        Say("error: " + refusal);
        return;
    }
    if (save) {
        wrapper.SaveShow(path.c_str(), 1, false, true);
        // The outcome is read only after this wait, which blocks the shell, so that "ok" is said
        // for a finished save and not for one still running.
        wrapper.WaitForSave();
        switch (wrapper.GetSaveOutcome()) {
        case ContextWrapperC::SaveOutcomeE::SAVED:
        // A save left to the master is answered as a success too.
        case ContextWrapperC::SaveOutcomeE::LEFT_TO_MASTER:
            Say("ok " + line);
            break;
        case ContextWrapperC::SaveOutcomeE::FAILED:
            Say("error: save failed" +
                (wrapper.GetSaveFailure().empty() ? std::string() : " (" + wrapper.GetSaveFailure() + ")") + ": " +
                line);
            break;
        case ContextWrapperC::SaveOutcomeE::NOT_STARTED:
            Say("error: save not started: " + line);
            break;
        }
        return;
    }
    Say(wrapper.LoadShow(path.c_str(), false, true, nullptr, 0) ? "ok " + line : "error: load failed: " + line);
}

// ---- the pass and the message log ------------------------------------------------------------------

void HeadlessShellC::DispatchNotifications()
{
    // Changes seen in this pass are said ahead of the answer to the surface event, which is only
    // queued below.
    if (m_core != nullptr) {
        for (const std::string& change : m_echo.Poll(*m_core))
            Say(change);
    }
    if (!m_afterPass.empty()) {
        // The pass pumped the surface event and ran what it queued; the
        // next lines run after the rest of the pass.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const std::string answer = m_afterPass;
                // Cleared before RunQueuedLines, whose loop does not run while it is set. The
                // answer is copied first because the next line may be another surface event that
                // sets it anew.
                m_afterPass.clear();
                if (ContextWrapperC* wrapper = Wrapper())
                    wrapper->JournalAnsweredChanges();
                Say(answer);
                RunQueuedLines();
            },
            Qt::QueuedConnection);
    }
    // Two flags are needed: this one stops a second pass from queuing "ready" again, and m_ready
    // lets the lines run only once the word is out.
    if (m_readySaid)
        return;
    m_readySaid = true;
    // After the rest of the pass (its message-log lines come first).
    QMetaObject::invokeMethod(
        this,
        [this] {
            Say("ready");
            m_ready = true;
            RunQueuedLines();
        },
        Qt::QueuedConnection);
}

void HeadlessShellC::OnLogMessage(const char*, const char*, const char*, const char*, const char*, const char* text)
{
    // A null text is logged as an empty line, since a string cannot be made from null.
    const std::string line = text != nullptr ? text : "";
    Say("log: " + line);
    // "Transfer State: <old> -> <new> (<reason>)", the show transfer's
    // line at each change of its state.
    static const std::string prefix = "Transfer State: ";
    // Compares at position 0 only, so the prefix must start the line.
    if (line.rfind(prefix, 0) != 0)
        return;
    const std::size_t arrow = line.find(" -> ", prefix.size());
    if (arrow == std::string::npos)
        return;
    // Skips the four characters of the arrow. For "Transfer State: A -> B (x)" the arrow is at 17,
    // the new state runs from 21 to the blank at 22, and "transfer: B" is said.
    const std::size_t start = arrow + 4;
    const std::size_t end = line.find(' ', start);
    // Without a blank after the state, the rest of the line is taken.
    Say("transfer: " + line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}
