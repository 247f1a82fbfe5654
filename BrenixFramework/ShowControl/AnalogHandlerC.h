#pragma once
// The handler of one analog list (list type 3): the levels of one analog
// input group drive its events (AnalogEventC). The list's source number is
// the group; its "External" flag enables the list, and a disabled list
// ignores its input. Levels reach it through the engine's analog queue.
//
// Runs under the context lock, inside the engine's tick and its change
// notifications (the folder's rule).

#include <cstdint>
#include <string>
#include <vector>

#include "BrenixFramework/ShowControl/AnalogEventC.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerC.h"

class AnalogHandlerC : public ShowControlHandlerC {
public:
    static constexpr std::int32_t DEFAULT_GROUP = 1;

    AnalogHandlerC(IShowControlSinkC& sink, std::int32_t listNumber, IShowCtrlCallback* callback);

    // Bit (group - 1) of the analog word.
    void GetInputMask(ShowControlInputMask& mask) override;
    // Every event on that input address takes the level (cut to 0..255).
    void AnalogLevel(std::int32_t address, std::int32_t level) override;
    // Group, events (their states start afresh) and the enabled flag.
    void Load(EventListC& list) override;
    // "Enabled" or "Disabled" (the catalogue's texts).
    std::string StatusText() override;

    std::int32_t Group() const { return m_group; }
    bool IsEnabled() const { return m_enabled; }
    const std::vector<AnalogEventC>& Events() const { return m_events; }

private:
    std::int32_t m_group = DEFAULT_GROUP;
    std::vector<AnalogEventC> m_events;
    bool m_enabled = false;
};
