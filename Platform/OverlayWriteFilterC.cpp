/*
 * Keeps the write filter's progress as one word in a state file and compares it with what is
 * really mounted. Configure and Enable only store a request; AdvanceAtBoot turns it into the
 * finished state at the next boot. From nothing to "enabled" therefore takes two boots: Configure,
 * boot, Enable, boot. No state is cached in the object, so a change made to the file by the boot
 * step is seen by the next call.
 */
#include "Platform/OverlayWriteFilterC.h"

#include "Platform/DurableFile.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace Platform {

namespace {

constexpr const char* STATE_FILE = "/state";
constexpr const char* MOUNT_TABLE = "/proc/self/mounts";
constexpr const char* OVERLAY_TYPE = "overlay";
constexpr int OCTAL_DIGITS = 3;
constexpr int OCTAL_BASE = 8;

struct StateNameC {
    OverlayWriteFilterC::StateE state;
    const char* name;
};

constexpr std::array<StateNameC, 5> STATE_NAMES = {{
    {OverlayWriteFilterC::StateE::None, "none"},
    {OverlayWriteFilterC::StateE::Configure, "configure"},
    {OverlayWriteFilterC::StateE::Configured, "configured"},
    {OverlayWriteFilterC::StateE::Enable, "enable"},
    {OverlayWriteFilterC::StateE::Enabled, "enabled"},
}};

// A failure that leaves errno at 0 is reported as EIO, because callers take 0 for success. The
// result of making the folder is not checked here; the write into it decides.
int WriteStateFile(const std::string& stateFolder, OverlayWriteFilterC::StateE state)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    const std::string path = stateFolder + STATE_FILE;
    std::string text;
    for (const StateNameC& entry : STATE_NAMES) {
        if (entry.state == state)
            text = std::string(entry.name) + '\n';
    }
    if (!ReplaceFileText(path, text))
        return errno != 0 ? errno : EIO;
    return 0;
}

// A mount table field with its octal escapes ("\040" for a space) decoded.
std::string DecodeMountField(std::string_view field)
{
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only when three characters follow it and all are octal
        // digits; otherwise it is copied as it stands. For "\040" value goes 0, 4, 4 * 8 + 0 = 32,
        // a space, and i skips the three digits.
        if (field[i] == '\\' && i + OCTAL_DIGITS < field.size()) {
            int value = 0;
            bool octal = true;
            for (int d = 1; d <= OCTAL_DIGITS; ++d) {
                const char c = field[i + static_cast<std::size_t>(d)];
                octal = octal && c >= '0' && c <= '7';
                value = value * OCTAL_BASE + (c - '0');
            }
            if (octal) {
                decoded.push_back(static_cast<char>(value));
                i += OCTAL_DIGITS;
                continue;
            }
        }
        decoded.push_back(field[i]);
    }
    return decoded;
}

// Brings two spellings of a folder to one text for comparison: "/opt//app/./" becomes "/opt/app".
// It works on the text alone, so symbolic links are not resolved. The size check keeps the root
// "/" from becoming empty.
std::string Normalised(const std::string& folder)
{
    std::string path = std::filesystem::path(folder).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

OverlayWriteFilterC::OverlayWriteFilterC(std::string stateFolder, std::string protectedFolder, MountProbeT probe)
    : m_stateFolder(std::move(stateFolder)), m_protectedFolder(std::move(protectedFolder)), m_probe(std::move(probe))
{
    if (!m_probe) {
        m_probe = [](const std::string& folder) {
            std::ifstream table(MOUNT_TABLE);
            std::ostringstream text;
            text << table.rdbuf();
            return MountTableHasOverlay(text.str(), folder);
        };
    }
}

// A missing or empty file leaves word empty, which matches no name, so it reads as None, as does
// an unknown word. Reading by >> also drops the newline that WriteStateFile adds.
OverlayWriteFilterC::StateE OverlayWriteFilterC::ReadState(const std::string& stateFolder)
{
    std::ifstream file(stateFolder + STATE_FILE);
    std::string word;
    file >> word;
    for (const StateNameC& entry : STATE_NAMES) {
        if (word == entry.name)
            return entry.state;
    }
    return StateE::None;
}

OverlayWriteFilterC::StateE OverlayWriteFilterC::State() const { return ReadState(m_stateFolder); }

int OverlayWriteFilterC::WriteState(StateE state) const { return WriteStateFile(m_stateFolder, state); }

bool OverlayWriteFilterC::IsConfigured()
{
    const StateE state = State();
    return state == StateE::Configured || state == StateE::Enable || state == StateE::Enabled;
}

// Asks the mount probe and not the state file: the word "enabled" records what a boot should
// mount, not that the mount took place.
bool OverlayWriteFilterC::IsEnabled() { return m_probe(m_protectedFolder); }

int OverlayWriteFilterC::Configure() { return WriteState(StateE::Configure); }

int OverlayWriteFilterC::Enable()
{
    if (!IsConfigured())
        return ENODEV;
    // An already enabled filter is left alone; writing "enable" would put the stored state back to
    // a pending request until the next boot.
    return State() == StateE::Enabled ? 0 : WriteState(StateE::Enable);
}

int OverlayWriteFilterC::AdvanceAtBoot(const std::string& stateFolder)
{
    switch (ReadState(stateFolder)) {
    case StateE::Configure: {
        std::error_code error;
        std::filesystem::create_directories(stateFolder + "/upper", error);
        std::filesystem::create_directories(stateFolder + "/work", error);
        if (error)
            return error.value();
        return WriteStateFile(stateFolder, StateE::Configured);
    }
    case StateE::Enable:
        return WriteStateFile(stateFolder, StateE::Enabled);
    case StateE::None:
    case StateE::Configured:
    case StateE::Enabled:
        break;
    }
    return 0;
}

bool OverlayWriteFilterC::MountTableHasOverlay(std::string_view mounts, const std::string& folder)
{
    const std::string wanted = Normalised(folder);
    std::istringstream lines{std::string(mounts)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        std::string type;
        if (!(fields >> device >> mountPoint >> type))
            continue;
        // The mount point is decoded before it is normalised, since a folder with a space appears
        // in the table as "\040" and would not match otherwise.
        if (type == OVERLAY_TYPE && Normalised(DecodeMountField(mountPoint)) == wanted)
            return true;
    }
    return false;
}

} // namespace Platform
