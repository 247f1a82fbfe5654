#pragma once
// What the X display's keyboard was set to before this program changed it
// (setxkbmap's query: rules, model, layout, variant, options), kept once
// before the first change and put back when the program ends: a layout or
// an option set for the console's session never outlives it on a display
// that others use after it. Without an X display or setxkbmap nothing is
// kept and nothing is put back. The caller's thread (the GUI thread in the
// shell); no lock.

#include "Platform/CommandRunner.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct XkbSettingsC {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;

    bool operator==(const XkbSettingsC&) const = default;
};

// Reads the lines of `setxkbmap -query` ("layout:     de"); false when the
// text names no rules or no layout (then nothing can be put back).
bool ParseXkbQuery(std::string_view text, XkbSettingsC& settings);

// The setxkbmap command that sets the display to exactly these settings:
// the option list emptied first ("-option" ""), then each kept option.
std::vector<std::string> XkbApplyCommand(const XkbSettingsC& settings);

class XkbDisplayKeeperC {
public:
    static constexpr const char* XKB_TOOL = "setxkbmap";
    // Runs a command and keeps its standard output: the status, or -errno.
    using QueryF = std::function<int(const std::vector<std::string>&, std::string&)>;

    // query defaults to RunCaptured.
    explicit XkbDisplayKeeperC(ICommandRunnerC& runner, QueryF query = {});

    // Before a change of the display's keyboard: the first call keeps the
    // settings in force; later calls do nothing. False when nothing could
    // be kept.
    bool Keep();
    // Puts the kept settings back once; true when there was nothing to put
    // back or it worked.
    bool Restore();

    bool HasKept() const { return m_kept; }
    const XkbSettingsC& Kept() const { return m_settings; }

private:
    ICommandRunnerC& m_runner;
    QueryF m_query;
    bool m_asked = false;
    bool m_kept = false;
    XkbSettingsC m_settings;
};

} // namespace Platform
