#pragma once
// The wall clock in local time, as the console shows and stores dates
// ("2024-03-01 19:30:00"). Code that stamps texts or file names with the
// date takes an ILocalClockC so that tests fix the time (FakeLocalClockC).

#include <cstddef>
#include <ctime>

namespace Platform {

class ILocalClockC {
public:
    virtual ~ILocalClockC() = default;
    // The current local date and time (the fields of std::tm).
    virtual std::tm LocalNow() = 0;
};

// The machine's clock and time zone; stateless, one shared instance.
class SystemLocalClockC final : public ILocalClockC {
public:
    std::tm LocalNow() override;
    static SystemLocalClockC& Instance();
};

// Writes time as "%Y-%m-%d %H:%M:%S" (19 characters) into buffer; an empty
// text when it does not fit. Returns buffer.
char* FormatLocalDateTime(const std::tm& time, char* buffer, std::size_t capacity);

} // namespace Platform
