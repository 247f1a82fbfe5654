/*
 * Prepares at startup what a crash will need and leaves the dumping to Platform::CrashSignalsC.
 * The constructor stores the version text, the name and the UTC offset in static members, builds a
 * path for each dump kind and place with GetDumpFileName, which needs the first two, and installs
 * the settings. LogCrash goes along as the last step and turns the clock into text with
 * FormatCrashTime and the stored offset.
 */
#include "Console/App/MiniDumper.h"

#include "Common/AssertHandler.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Workspace/VekVersion.h"
#include "Platform/CrashSignalsC.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

char* MiniDumper::sm_szAppName = nullptr;
char MiniDumper::sm_versionText[MiniDumper::VERSION_TEXT_SIZE] = {};
long MiniDumper::sm_utcOffsetSeconds = 0;

namespace {

constexpr int SIX_PARTS = 6;
constexpr long SECONDS_PER_DAY = 86400;
// The log's time text "yyyy m dd hh:mm:ss" and its terminator.
constexpr std::size_t LOG_TIME_SIZE = 24;

// The position is the index into settings.paths, so the constructor's loop needs an entry here for
// each of DUMP_KIND_COUNT.
const MiniDumper::DumpKind DUMP_ORDER[] = {MiniDumper::DUMP_WITH_FULL_MEMORY, MiniDumper::DUMP_NORMAL};

// size must be at least 1, since size - 1 would wrap at 0; GetDumpFileName turns 0 away first.
void CopyCut(char* buffer, std::size_t size, const char* text)
{
    const std::size_t length = std::strlen(text) < size - 1 ? std::strlen(text) : size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// ---- the log line's time, without locks or allocation ------------------------------------------
void AppendNumber(char* text, std::size_t& at, long value, int minimumDigits)
{
    char digits[20];
    int count = 0;
    // Digits come out last first and are copied back in reverse: 5 with two digits is stored as
    // '5', '0' and written as 05. The loop runs once even for 0.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 20);
    while (count < minimumDigits)
        digits[count++] = '0';
    while (count > 0)
        text[at++] = digits[--count];
}

// "yyyy m dd hh:mm:ss" (the message log's form) of seconds since 1970 in
// local time; days to the civil date after H. Hinnant's algorithm.
void FormatCrashTime(long seconds, char (&text)[LOG_TIME_SIZE])
{
    long days = seconds / SECONDS_PER_DAY;
    long rest = seconds % SECONDS_PER_DAY;
    // Division rounds toward zero, so a time before 1970 is mended: second -1 gives day 0, rest
    // -1, and becomes day -1, rest 86399 (23:59:59).
    if (rest < 0) {
        rest += SECONDS_PER_DAY;
        --days;
    }
    // Counts from 1 March of year 0, which puts the leap day at the end of a year. Second 0 gives
    // day 719468, era 4, year of era 369, day of year 306 and month index 10: 1 January, and 1970
    // once January and February add their 1.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    std::size_t at = 0;
    AppendNumber(text, at, year, 4);
    text[at++] = ' ';
    AppendNumber(text, at, month, 1);
    text[at++] = ' ';
    AppendNumber(text, at, day, 2);
    text[at++] = ' ';
    AppendNumber(text, at, rest / 3600, 2);
    text[at++] = ':';
    AppendNumber(text, at, rest / 60 % 60, 2);
    text[at++] = ':';
    AppendNumber(text, at, rest % 60, 2);
    text[at] = '\0';
}

} // namespace

MiniDumper::MiniDumper(const char* appName)
{
    // In a second dumper m_ownsName stays false, so its destructor leaves the first one's name
    // alone.
    if (!VEK_ASSERT_TEXT(sm_szAppName == nullptr, "!sm_szAppName"))
        return;
    VekVersion(VEK_RELEASE_STRING).CopyVersionText(SIX_PARTS, sm_versionText);
    const char* name = appName != nullptr ? appName : DEFAULT_APP_NAME;
    sm_szAppName = new char[std::strlen(name) + 1];
    std::strcpy(sm_szAppName, name);
    m_ownsName = true;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    sm_utcOffsetSeconds = local.tm_gmtoff;

    Platform::CrashSignalsC::SettingsC settings;
    for (int order = 0; order < Platform::CrashSignalsC::DUMP_KIND_COUNT; ++order) {
        char buffer[NAME_BUFFER_SIZE];
        // Only the log path is in Windows form and needs mapping; the executable's is used as it
        // is. A name that fails leaves its entry unset.
        if (GetDumpFileName(DUMP_ORDER[order], BESIDE_LOG, buffer, sizeof buffer))
            settings.paths[order][0] = Platform::MapDrivePath(buffer);
        if (GetDumpFileName(DUMP_ORDER[order], BESIDE_EXECUTABLE, buffer, sizeof buffer))
            settings.paths[order][1] = buffer;
    }
    settings.header = std::string(sm_szAppName) + " " + sm_versionText + " crash dump\n";
    // A missing key counts as 0; any number other than 0 turns the image on.
    settings.memoryImage = Platform::GetPrivateProfileInt(sm_szAppName, MEMORY_IMAGE_KEY, 0, "vek.ini") != 0
                               ? Platform::CrashSignalsC::MEMORY_IMAGE_ON
                               : Platform::CrashSignalsC::MEMORY_IMAGE_OFF;
    settings.lastStep = &MiniDumper::LogCrash;
    Platform::CrashSignalsC::Install(settings);
}

MiniDumper::~MiniDumper()
{
    if (!m_ownsName)
        return;
    delete[] sm_szAppName;
    // Null lets a later dumper pass the constructor's assertion.
    sm_szAppName = nullptr;
}

char MiniDumper::KindLetter(int kind)
{
    switch (kind) {
    case DUMP_WITH_FULL_MEMORY:
        return 'L';
    case DUMP_NORMAL:
        return 'S';
    default:
        return '?';
    }
}

bool MiniDumper::GetDumpFileName(DumpKind kind, NameSource source, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    if (sm_szAppName == nullptr)
        return false;
    if (source == BESIDE_LOG) {
        CopyCut(buffer, size, Platform::GetPrivateProfileString(sm_szAppName, "Log", "D:\\", "vek.ini").c_str());
    } else {
        // readlink writes no terminator and gives -1 on failure: size - 1 keeps a byte for the
        // terminator, and a failure becomes an empty text, which has no separator and so ends in
        // false.
        const ssize_t length = ::readlink("/proc/self/exe", buffer, size - 1);
        buffer[length > 0 ? length : 0] = '\0';
    }
    char* separator = std::strrchr(buffer, '\\');
    if (separator == nullptr)
        separator = std::strrchr(buffer, '/');
    // In a 260-byte buffer "D:\" has its separator at 2, which leaves 260 - 3 = 257 bytes for the
    // name and its terminator. A room of 1 would hold the terminator alone.
    const std::size_t room = separator != nullptr ? size - static_cast<std::size_t>(separator + 1 - buffer) : 0;
    if (room <= 1) {
        buffer[0] = '\0';
        return false;
    }
    std::snprintf(separator + 1, room, "%s.%s_%c.dmp", sm_szAppName, sm_versionText, KindLetter(kind));
    return true;
}

void MiniDumper::LogCrash()
{
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    if (wrapper == nullptr)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char time[LOG_TIME_SIZE];
    FormatCrashTime(static_cast<long>(now.tv_sec) + sm_utcOffsetSeconds, time);
    wrapper->TryLogError(CRASH_LOG_TEXT, time);
}
