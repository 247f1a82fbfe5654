#pragma once
// One entry of the shell's hard-key table (KeyCodes.h): a console key id
// and the name shown for it. The name is freed when the table is cleared;
// the code stays. GUI thread.

#include <cstdint>
#include <optional>
#include <string>

struct KeyCode {
    std::int32_t code = 0;
    std::optional<std::string> name;

    // The name, null once freed.
    const char* Name() const { return name ? name->c_str() : nullptr; }
};
