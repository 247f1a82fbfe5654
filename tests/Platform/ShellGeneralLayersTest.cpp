// The shell's general-tab layers over Linux: the host name's rule and
// command, the clock's range check and command, the xrandr parser (texts
// of several shapes, garbled ones, and a virtual X screen's own output),
// the one commit call, the zone table and its names, the printers' servers
// and the default's command, and the language names.

#include "../Support/PeerTools.h"
#include "Support/X/VirtualScreenC.h"

#include "Platform/CapturedCommand.h"
#include "Platform/Desktop/LocaleNames.h"
#include "Platform/Desktop/PrinterProvider.h"
#include "Platform/Desktop/TimeZoneProvider.h"
#include "Platform/DisplayConfig.h"
#include "Platform/HostIdentity.h"
#include "Platform/SystemClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A command runner that records each argv and answers with a fixed text.
struct FakeRunC {
    // One argv per call in the order made; the tests also use its size to prove that a refused
    // request ran nothing.
    std::vector<std::vector<std::string>> calls;
    std::string output;
    int status = 0;

    // The returned function keeps a pointer to this object, so the FakeRunC must outlive whatever
    // holds the runner and must stay in place. A change to output or status takes effect with the
    // next call.
    Platform::CapturedRunT Runner()
    {
        return [this](const std::vector<std::string>& argv, std::string& out) {
            calls.push_back(argv);
            out += output;
            return status;
        };
    }
};

// In xrandr's text "*" marks the rate in use and "+" the preferred one. The sample has a usual
// output, a disconnected one, one at a negative position whose two marks are on different rates,
// and one that is connected but has no geometry, with mode names that go on after the size.
constexpr const char* TWO_OUTPUTS = "Screen 0: minimum 8 x 8, current 2560 x 1024, maximum 32767 x 32767\n"
                                    "DP-1 connected primary 1280x1024+0+0 (normal left inverted right) 376mm x 301mm\n"
                                    "   1280x1024     60.02*+  75.02  \n"
                                    "   1024x768      75.03    60.00  \n"
                                    "HDMI-1 disconnected (normal left inverted right x axis y axis)\n"
                                    "DP-2 connected 1280x1024-1280+0 (normal left inverted right) 0mm x 0mm\n"
                                    "   1280x1024     59.89 +  60.02*\n"
                                    "DP-3 connected (normal left inverted right x axis y axis)\n"
                                    "   1920x1080i    60.00 +  50.00  \n"
                                    "   1920x1080_60.00  59.96  \n";

} // namespace

TEST(ShellHostIdentity, TakesOneShortLabelAndSetsItThroughHostnamed)
{
    struct CaseC {
        const char* name;
        bool valid;
    };
    // The limit is 15 characters: the A with 14 digits passes, the one with 15 does not. A dot
    // would make more than one label, and a hyphen at the start is refused, which also keeps
    // "--help" from reaching the command as an option.
    const CaseC cases[] = {{"VEK", true},          {"console-2", true},        {"A23456789012345", true},
                           {"A234567890123456", false}, {"", false},          {"-vek", false},
                           {"vek-", false},        {"my console", false},      {"vek.local", false},
                           {"v\xc3\xa9k", false},  {"--help", false}};
    for (const CaseC& c : cases)
        EXPECT_EQ(Platform::IsValidHostName(c.name), c.valid) << c.name;

    FakeRunC run;
    Platform::HostnamedIdentityC host(run.Runner());
    // The name is checked before the runner is used, so a bad one starts no command.
    EXPECT_EQ(host.SetName("my console"), Platform::HOST_NAME_INVALID);
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(host.SetName("Console2"), 0);
    ASSERT_EQ(run.calls.size(), 1U);
    // Each argument is an element of its own, so the name is not split or read by a shell.
    EXPECT_EQ(run.calls[0], (std::vector<std::string>{"hostnamectl", "set-hostname", "Console2"}));
    run.status = 1;
    EXPECT_NE(host.SetName("Console3"), 0);
    std::string name;
    // The fake still answers with status 1 and no text, so a name found here cannot have come from
    // the runner.
    EXPECT_EQ(host.GetName(name), 0);
    EXPECT_FALSE(name.empty());
}

TEST(ShellSystemClock, SetsOnlyATimeInRangeOnce)
{
    FakeRunC run;
    Platform::TimedatectlSystemClockC clock(run.Runner());
    EXPECT_EQ(clock.SetLocalTime({2008, 3, 7, 10, 5, 1}), 0);
    ASSERT_EQ(run.calls.size(), 1U);
    // Month, day and time parts are padded to two digits: 3, 7 and 5 become 03, 07 and 05.
    EXPECT_EQ(run.calls[0], (std::vector<std::string>{"timedatectl", "set-time", "2008-03-07 10:05:01"}));
    // One field is out of range in each row: hour 25, month 13, 29 February in a year that is no
    // leap year, day 0, year 0 and minute 60.
    const Platform::LocalTimeFieldsC bad[] = {
        {2008, 3, 7, 25, 5, 1}, {2008, 13, 7, 1, 0, 0}, {2007, 2, 29, 1, 0, 0},
        {2008, 3, 0, 1, 0, 0},  {0, 3, 7, 1, 0, 0},     {2008, 3, 7, 1, 60, 0},
    };
    for (const Platform::LocalTimeFieldsC& time : bad)
        EXPECT_EQ(clock.SetLocalTime(time), EINVAL) << Platform::LocalTimeText(time);
    // The counterpart to the refused 2007 date: 2008 is a leap year, and the last second of the
    // day counts as valid.
    EXPECT_TRUE(Platform::IsValidLocalTime({2008, 2, 29, 23, 59, 59}));
    EXPECT_EQ(run.calls.size(), 1U);
}

TEST(ShellDisplayConfig, ParsesTheOutputsInOrderWithModesRatesAndPositions)
{
    std::vector<Platform::DisplayOutputC> outputs;
    std::string why;
    ASSERT_TRUE(Platform::ParseXrandrQuery(TWO_OUTPUTS, outputs, why)) << why;
    ASSERT_EQ(outputs.size(), 3U) << "the disconnected HDMI-1 is no device";
    EXPECT_EQ(outputs[0].name, "DP-1");
    EXPECT_TRUE(outputs[0].attached);
    EXPECT_EQ(outputs[0].width, 1280);
    EXPECT_EQ(outputs[0].height, 1024);
    EXPECT_DOUBLE_EQ(outputs[0].rate, 60.02);
    // One entry for each size line; the two rates on a line belong to the same mode.
    EXPECT_EQ(outputs[0].modes.size(), 2U);
    // The caller asks in whole hertz and gets the rate as listed. A negative result means there is
    // no match, either because no rate is near enough, as with 70 beside 75.03 and 60.00, or
    // because the size is missing.
    EXPECT_DOUBLE_EQ(outputs[0].ListedRate(1024, 768, 60), 60.00);
    EXPECT_LT(outputs[0].ListedRate(1024, 768, 70), 0.0);
    EXPECT_LT(outputs[0].ListedRate(800, 600, 60), 0.0);
    EXPECT_EQ(outputs[1].name, "DP-2");
    // In "1280x1024-1280+0" the sign is part of the offset: this output lies to the left of the
    // origin.
    EXPECT_EQ(outputs[1].x, -1280);
    // The star decides, not the plus: 59.89 is merely preferred, while 60.02 is running.
    EXPECT_DOUBLE_EQ(outputs[1].rate, 60.02);
    EXPECT_EQ(outputs[2].name, "DP-3");
    EXPECT_TRUE(outputs[2].connected);
    // Connected but without a geometry in its line, so it shows no part of the screen.
    EXPECT_FALSE(outputs[2].attached);
    EXPECT_DOUBLE_EQ(outputs[2].ListedRate(1920, 1080, 50), 50.0);
    EXPECT_EQ(outputs[2].modes.size(), 2U) << "an added mode's name is read up to its size";
}

TEST(ShellDisplayConfig, GarbledOutputGivesNoDeviceAndSaysWhy)
{
    // Each text breaks one rule: no header line, a mode before any output, an unknown state word,
    // a geometry with one offset, a number too large to hold, a rate or size that is no number,
    // and an output with no state at all.
    const char* const garbled[] = {
        "",
        "DP-1 connected 1280x1024+0+0\n",
        "Screen 0: current 1 x 1\n   1280x1024 60.00*\n",
        "Screen 0: current 1 x 1\nDP-1 sideways 1280x1024+0+0\n",
        "Screen 0: current 1 x 1\nDP-1 connected 1280x1024+0\n",
        "Screen 0: current 1 x 1\nDP-1 connected 99999999999999999999x1+0+0\n",
        "Screen 0: current 1 x 1\nDP-1 connected\n   1280x1024 sixty\n",
        "Screen 0: current 1 x 1\nDP-1 connected\n   wide 60.00\n",
        "Screen 0: current 1 x 1\nDP-1\n",
    };
    for (const char* text : garbled) {
        // Starts with one entry, so the check for an empty list proves that a failed parse clears
        // it.
        std::vector<Platform::DisplayOutputC> outputs{{}};
        std::string why;
        EXPECT_FALSE(Platform::ParseXrandrQuery(text, outputs, why)) << text;
        EXPECT_TRUE(outputs.empty()) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(ShellDisplayConfig, QueriesAndCommitsAllChangesInOneCall)
{
    FakeRunC run;
    run.output = TWO_OUTPUTS;
    Platform::XrandrDisplayConfigC displays(run.Runner());
    std::vector<Platform::DisplayOutputC> outputs;
    std::string why;
    EXPECT_EQ(displays.Query(outputs, why), 0);
    EXPECT_EQ(outputs.size(), 3U);
    ASSERT_EQ(run.calls.size(), 1U);
    EXPECT_EQ(run.calls[0], (std::vector<std::string>{"xrandr", "--query"}));

    Platform::DisplayChangeC full{"DP-1", false, 1280, 1024, 60.02, -1280, 0};
    // With the second field true only the position is sent; the zero size and rate do not appear
    // in the command below.
    Platform::DisplayChangeC moved{"DP-3", true, 0, 0, 0.0, 0, 0};
    EXPECT_EQ(displays.Commit({full, moved}), 0);
    ASSERT_EQ(run.calls.size(), 2U);
    // Both outputs go into one xrandr call, so the layout changes as a whole and not output by
    // output.
    EXPECT_EQ(run.calls[1], (std::vector<std::string>{"xrandr", "--output", "DP-1", "--mode", "1280x1024", "--rate",
                                                      "60.02", "--pos", "-1280x0", "--output", "DP-3", "--pos",
                                                      "0x0"}));
    EXPECT_EQ(displays.Commit({}), 0);
    EXPECT_EQ(run.calls.size(), 2U) << "nothing to commit runs nothing";

    // The command itself succeeds here, so the EINVAL comes from the parser, and the three outputs
    // from the earlier query must be gone.
    run.output = "Screen 0:\nnonsense here\n";
    EXPECT_EQ(displays.Query(outputs, why), EINVAL);
    EXPECT_TRUE(outputs.empty());
}

TEST(ShellDisplayConfig, ReadsTheOneOutputOfAVirtualScreen)
{
    VEK_REQUIRE_PEER_TOOLS("Xvfb and xrandr (xvfb, x11-xserver-utils)", "Xvfb", "xrandr");
    VirtualScreenC screen;
    ASSERT_TRUE(screen.Start("1280x1024")) << screen.Why();
    const char* before = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer from getenv. After this, before serves only
    // to tell whether the variable was set.
    const std::string saved = before != nullptr ? before : "";
    // The xrandr child inherits the environment, so this has to happen before the query.
    setenv("DISPLAY", screen.Name().c_str(), 1);
    Platform::XrandrDisplayConfigC displays;
    std::vector<Platform::DisplayOutputC> outputs;
    std::string why;
    // The server is ready: it wrote its display number.
    const int result = displays.Query(outputs, why);
    // Put back before the first assertion, since a failing ASSERT returns at once and would leave
    // later tests pointed at the virtual screen. A variable that was not set is removed again, not
    // set to empty.
    if (before != nullptr)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    ASSERT_EQ(result, 0) << why;
    ASSERT_EQ(outputs.size(), 1U);
    EXPECT_TRUE(outputs[0].attached);
    EXPECT_EQ(outputs[0].width, 1280);
    EXPECT_EQ(outputs[0].height, 1024);
    EXPECT_EQ(outputs[0].x, 0);
    EXPECT_EQ(outputs[0].y, 0);
}

TEST(ShellTimeZones, ListsCanonicalZonesWithTheirBiasAndSetsOne)
{
    const std::string table = (std::filesystem::temp_directory_path() /
                               ("vek-zones-" + std::to_string(getpid()) + ".tab"))
                                  .string();
    {
        // The inner block closes the file, so the text is written out before the provider reads
        // it.
        std::ofstream file(table);
        file << "# comment\nDE\t+5230+01322\tEurope/Berlin\nUS\t+340308-1181434\tAmerica/Los_Angeles\tPacific\n"
                "XX\t+0000+00000\tNot/AZone\n";
    }
    FakeRunC run;
    Platform::LinuxTimeZoneProviderC zones(run.Runner(), table);
    const std::vector<Platform::TimeZoneEntryC> listed = zones.Zones();
    // Removed ahead of the assertions so that a failure leaves no file behind. The SetZone calls
    // further down therefore have to work without the table.
    std::filesystem::remove(table);
    // Two zones from the table plus Etc/UTC, which the table does not have and the provider puts
    // last. Los Angeles comes before Berlin although its line is later.
    ASSERT_EQ(listed.size(), 3U) << "an id tzdata does not know is left out";
    EXPECT_EQ(listed[0].id, "America/Los_Angeles");
    // The bias is the minutes to add to local time to get UTC, so zones to the west are positive:
    // 8 hours are 480. It is the standard-time value, whatever the season in which the test runs.
    EXPECT_EQ(listed[0].bias, 480);
    EXPECT_EQ(listed[1].id, "Europe/Berlin");
    EXPECT_EQ(listed[1].bias, -60);
    EXPECT_EQ(listed[2].id, "Etc/UTC");
    EXPECT_EQ(Platform::TimeZoneDisplayName(listed[1]), "(UTC+01:00) Europe/Berlin");
    EXPECT_EQ(Platform::TimeZoneDisplayName(listed[0]), "(UTC-08:00) America/Los_Angeles");
    // The shown offset has the opposite sign of the bias, and the rest of the division gives the
    // minutes: -330 is 5 hours and 30 minutes ahead.
    EXPECT_EQ(Platform::TimeZoneDisplayName({"Asia/Kolkata", -330}), "(UTC+05:30) Asia/Kolkata");

    EXPECT_EQ(zones.SetZone("Europe/Berlin"), 0);
    // Neither of these two may reach timedatectl, where "--help" would be taken as an option; the
    // count below shows a single call.
    EXPECT_EQ(zones.SetZone("--help"), EINVAL);
    EXPECT_EQ(zones.SetZone("Not/AZone"), EINVAL);
    ASSERT_EQ(run.calls.size(), 1U);
    EXPECT_EQ(run.calls[0], (std::vector<std::string>{"timedatectl", "set-timezone", "Europe/Berlin"}));
    std::string current;
    EXPECT_EQ(zones.CurrentZone(current), 0);
    EXPECT_FALSE(current.empty());
}

TEST(ShellPrinters, NamesTheServerOfASharedPrinterAndSetsTheDefaultByName)
{
    const std::map<std::string, std::string> servers = Platform::ParsePrinterServers(
        "device for Office: ipp://printhost:631/printers/Office\n"
        "device for Local: usb://Maker/Model?serial=1\n"
        "device for Loop: ipp://localhost/printers/Loop\n"
        "device for Web: https://print.example.org/ipp/print\n"
        "garbage line\n");
    // Only printers on another host are in the map. The port is cut from "printhost:631", the USB
    // device has no server, and localhost is this machine.
    EXPECT_EQ(servers, (std::map<std::string, std::string>{{"Office", "printhost"}, {"Web", "print.example.org"}}));

    FakeRunC run;
    Platform::CupsPrinterProviderC printers(run.Runner());
    EXPECT_EQ(printers.SetDefaultPrinter("Office"), 0);
    // Refused before the runner is used, as the single recorded call shows.
    EXPECT_EQ(printers.SetDefaultPrinter(""), EINVAL);
    ASSERT_EQ(run.calls.size(), 1U);
    EXPECT_EQ(run.calls[0], (std::vector<std::string>{"lpoptions", "-d", "Office"}));
}

TEST(ShellLocaleNames, NamesALanguageAndItsTerritoryInTheLanguage)
{
    // 1031 is the Windows language identifier of German as used in Germany, and 1036 below is the
    // French one.
    EXPECT_STREQ(Platform::LanguageTag(1031), "de-DE");
    EXPECT_EQ(Platform::NativeLanguageName(1031), QStringLiteral("Deutsch"));
    EXPECT_EQ(Platform::NativeTerritoryName(1031), QStringLiteral("Deutschland"));
    EXPECT_EQ(Platform::NativeLanguageName(1036), QStringLiteral("français"));
    // An unknown identifier gives a null pointer, so callers must check before using it as text.
    // The name function already does so and returns an empty string.
    EXPECT_EQ(Platform::LanguageTag(4242), nullptr);
    EXPECT_TRUE(Platform::NativeLanguageName(4242).isEmpty());
}
