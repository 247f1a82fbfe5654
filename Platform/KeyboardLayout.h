#pragma once
// The keyboard layout of the session: a Windows layout id (1033) names its
// layout as eight lower-case hex digits of its low 16 bits ("00000409");
// one table maps the language to an XKB layout, which `setxkbmap -layout`
// activates. An id the table does not know fails with EINVAL. The caller's
// thread; no lock.

#include "Platform/CommandRunner.h"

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
    explicit KeyboardLayout(ICommandRunnerC& runner) : m_runner(runner) {}
    // EINVAL for an unknown id, else the command's status or -errno.
    int Activate(uint32_t layoutId) override;

private:
    ICommandRunnerC& m_runner;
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
