#pragma once
// The keyboard layout of the session: a Windows layout id (1033) names its
// layout as eight lower-case hex digits of its low 16 bits ("00000409");
// one table maps the language to an XKB layout, which `setxkbmap -layout`
// activates. An id the table does not know fails with EINVAL. With a
// keeper, the display's settings are kept before the first change, to be
// put back when the program ends. The caller's thread; no lock.

#include "Platform/CommandRunner.h"
#include "Platform/XkbDisplayKeeperC.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// "%.8x" of the id's low 16 bits.
std::string KeyboardLayoutName(uint32_t layoutId);
// The XKB layout of the id's language ("us" for 1033), null when unknown.
const char* XkbLayoutFor(uint32_t layoutId);

class IKeyboardLayoutC {
public:
    virtual ~IKeyboardLayoutC() = default;
    // Activates the layout: 0, or the error number.
    virtual int Activate(uint32_t layoutId) = 0;
};

class KeyboardLayout final : public IKeyboardLayoutC {
public:
    explicit KeyboardLayout(ICommandRunnerC& runner, XkbDisplayKeeperC* keeper = nullptr)
        : m_runner(runner), m_keeper(keeper)
    {}
    // EINVAL for an unknown id, else the command's status or -errno.
    int Activate(uint32_t layoutId) override;

private:
    ICommandRunnerC& m_runner;
    XkbDisplayKeeperC* m_keeper;
};

// For a display that belongs to a desktop session: a layout the table
// knows counts as activated for the program (its on-screen keyboard map),
// the display's own layout stays as the desktop has it.
class DesktopKeyboardLayoutC final : public IKeyboardLayoutC {
public:
    int Activate(uint32_t layoutId) override;
};

// Records the names of the layouts asked for and answers with `result`.
class RecordingKeyboardLayoutC final : public IKeyboardLayoutC {
public:
    int Activate(uint32_t layoutId) override
    {
        names.push_back(KeyboardLayoutName(layoutId));
        return result;
    }
    std::vector<std::string> names;
    int result = 0;
};

} // namespace Platform
