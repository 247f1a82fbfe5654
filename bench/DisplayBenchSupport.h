#pragma once
// What the display benchmarks share: a show of a number of channels in Live,
// each with an intensity (a level of the round) and a colour level, reached
// through the display services as the console's displays reach them.

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "tests/Support/ShowUnderTestC.h"

#include <memory>

namespace DisplayBench {

constexpr int LIVE = 6;
constexpr int INTENSITY = 1;
constexpr int CYAN = 11;
constexpr int HALF = 50;
constexpr int LEVEL_STEPS = 100;

class ShowC : public IDisplayShowC {
public:
    explicit ShowC(int channels) : m_channels(channels) {}
    bool HasParameterTypes() const override { return true; }
    int ChannelCount() const override { return m_channels; }

private:
    int m_channels;
};

class WorkspaceC : public IWorkspaceManagerC {
public:
    int GetChannelDisplayMode() const override { return LIVE; }
};

class ContextC : public IDisplayContextC {
public:
    ContextC(int channels, bool evenConventional) : live(LIVE), m_channels(channels), m_evenConventional(evenConventional)
    {}
    IShowDataC* Show() override { return &show; }
    int ContextKind() override { return LIVE; }
    const ChannelLevelListC* LastSelection() override { return lastSelection; }
    bool LiveState(int channel, ChannelLevelC& out) override
    {
        const ChannelLevelC* record = live.FindChannel(channel);
        if (record == nullptr)
            return false;
        out.CopyFrom(*record);
        return true;
    }
    // Every channel conventional, or only the even ones (odd: moving lights).
    bool IsConventional(int channel) override { return !m_evenConventional || channel % 2 == 0; }
    void SetLevel(int channel, int round)
    {
        live.FindEntry(channel, INTENSITY, true)->SetLevel((channel + round) % LEVEL_STEPS);
    }
    // Every channel's intensity to a level of the round.
    void SetLevels(int round)
    {
        for (int channel = 1; channel <= m_channels; ++channel) {
            SetLevel(channel, round);
            live.FindEntry(channel, CYAN, true)->SetLevel(HALF);
        }
    }

    ShowUnderTestC show;
    ChannelLevelListC live;
    // The own user's last selection (null: none).
    const ChannelLevelListC* lastSelection = nullptr;

private:
    int m_channels;
    bool m_evenConventional;
};

// The services installed for the benchmark's life.
struct ServicesC {
    ServicesC(int channels, bool evenConventional) : show(channels), context(channels, evenConventional)
    {
        context.show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intens", "I", 1, 0, ""));
        context.show.parameterTypes.Add(ParameterTypeC(CYAN, "Cyan", "C", 3, 0, ""));
        services.workspace = &workspace;
        services.show = &show;
        services.context = &context;
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
    }

    ShowC show;
    WorkspaceC workspace;
    ContextC context;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
};

} // namespace DisplayBench
