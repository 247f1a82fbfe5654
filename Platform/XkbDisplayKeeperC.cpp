/*
 * Turns the text of a setxkbmap query into settings, and settings back into a setxkbmap command.
 * Keep runs the query and parses its output into m_settings; Restore hands the command built from
 * them to the runner. Two flags order the calls: m_asked lets only the first Keep run the query,
 * and m_kept lets Restore act only after a Keep that succeeded, and only once.
 */
#include "Platform/XkbDisplayKeeperC.h"

#include "Platform/CapturedCommand.h"

#include <utility>

namespace Platform {

namespace {

constexpr std::string_view XKB_BLANKS = " \t\r";

std::string_view TrimField(std::string_view text)
{
    // Blank text has no first character to keep and gives an empty view.
    const std::size_t first = text.find_first_not_of(XKB_BLANKS);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(XKB_BLANKS);
    return text.substr(first, last - first + 1);
}

struct QueryFieldC {
    std::string_view name;
    std::string XkbSettingsC::*field;
};

constexpr QueryFieldC QUERY_FIELDS[] = {
    {"rules", &XkbSettingsC::rules},     {"model", &XkbSettingsC::model},     {"layout", &XkbSettingsC::layout},
    {"variant", &XkbSettingsC::variant}, {"options", &XkbSettingsC::options},
};

} // namespace

bool ParseXkbQuery(std::string_view text, XkbSettingsC& settings)
{
    // Filled apart from the caller's settings, which stay untouched when the text is refused.
    XkbSettingsC read;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = TrimField(line.substr(0, colon));
        for (const QueryFieldC& field : QUERY_FIELDS) {
            // For "layout:     de" the name is "layout" and the value "de". Only the first colon
            // splits, and a repeated name keeps its last value.
            if (name == field.name)
                read.*field.field = std::string(TrimField(line.substr(colon + 1)));
        }
    }
    if (read.rules.empty() || read.layout.empty())
        return false;
    settings = std::move(read);
    return true;
}

std::vector<std::string> XkbApplyCommand(const XkbSettingsC& settings)
{
    std::vector<std::string> command = {XkbDisplayKeeperC::XKB_TOOL, "-rules", settings.rules, "-layout",
                                        settings.layout};
    if (!settings.model.empty())
        command.insert(command.end(), {"-model", settings.model});
    // An empty variant list is given too: the new layout takes no variant of
    // the one it replaces.
    command.insert(command.end(), {"-variant", settings.variant, "-option", ""});
    if (!settings.options.empty())
        command.insert(command.end(), {"-option", settings.options});
    return command;
}

XkbDisplayKeeperC::XkbDisplayKeeperC(ICommandRunnerC& runner, QueryF query)
    : m_runner(runner), m_query(query ? std::move(query) : QueryF(&RunCaptured))
{}

bool XkbDisplayKeeperC::Keep()
{
    if (m_asked)
        return m_kept;
    // Set before the query runs, so a failed query is not repeated by later calls, when the
    // keyboard may already have been changed.
    m_asked = true;
    std::string output;
    if (m_query({XKB_TOOL, "-query"}, output) != 0)
        return false;
    m_kept = ParseXkbQuery(output, m_settings);
    return m_kept;
}

bool XkbDisplayKeeperC::Restore()
{
    if (!m_kept)
        return true;
    // Cleared before the command runs, so a failed restore is not tried again.
    m_kept = false;
    return m_runner.Run(XkbApplyCommand(m_settings)) == 0;
}

} // namespace Platform
