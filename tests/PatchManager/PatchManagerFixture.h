#pragma once
// A bound patch manager over the recording framework, a show of our own and
// the live state, with the console's role chosen per test.

#include "PatchManager/PatchManagerC.h"
#include "PatchManagerFakes.h"

#include "Platform/FakeClockC.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <memory>

class PatchManagerFixture : public ::testing::Test {
protected:
    static constexpr const char* DIMMER = "0A000000-0000-0000-0000-000000000001";

    void SetMakeConnections(bool on)
    {
        Platform::WritePrivateProfileString("PatchManager", "MakeConnections", on ? "1" : "0", "vek.ini");
    }

    // The console core's binding order, then the first rebuild.
    void Bind()
    {
        manager = std::make_unique<PatchManagerC>(&listener, &clock);
        manager->setContextLock(&contextLock);
        manager->setMultiConsole(&role);
        manager->setShowData(&show);
        manager->setFramework(&framework);
        manager->setRuntimeData(&live);
        manager->Notify();
    }

    void AddDescription(FixtureDescC description) { ASSERT_TRUE(show.library.AddDesc(description)); }

    // Patches the channel to start..end with the fixture type and passes the
    // change on (which rebuilds when bound).
    void Patch(std::uint32_t channel, const char* type, std::uint32_t start, std::uint32_t end,
               std::int32_t path = PatchDefC::INTERFACE_ALL)
    {
        PatchDefC entry;
        entry.SetChannel(channel);
        entry.SetFixtureType(CUUID::CUUIDFromText(type));
        entry.SetAddress(start);
        entry.SetEndAddress(end);
        entry.SetInterface(path);
        ASSERT_TRUE(show.GetPatch()->AddEntry(entry));
        show.GetPatch()->NotifyObservers();
    }

    // Channel 1 as a red, green and blue fixture of the type (colour-mixing
    // kind 3: intensity, red, green and blue at addresses 1 to 4), with the
    // live values of its colour parameters.
    void PatchRgb(const char* type)
    {
        FixtureDescC description = MakeDescription(type, {{{{1}, {0}}, {{12}, {1}}, {{13}, {2}}, {{14}, {3}}}});
        description.SetColorMixing(3);
        AddDescription(description);
        Patch(1, type, 1, 4);
        for (int parameter : {7, 8, 16, 12, 13, 14})
            Live(1, parameter);
    }

    // The live value of a channel parameter (made when missing).
    ParamValueC& Live(int channel, int parameter)
    {
        return *live.outputs[0].FindEntry(channel, parameter, true)->GetValue();
    }

    // Sets a live value to the raw output value on a raw range of rawSpan.
    void SetRaw(int channel, int parameter, std::int64_t raw, int rawSpan = 255)
    {
        ParamValueC& value = Live(channel, parameter);
        value.SetRange(0, 0, 100, rawSpan);
        value.SetValue(value.ScaleFromRaw(static_cast<std::uint32_t>(raw)));
        ASSERT_EQ(value.CurrentRaw(), raw);
    }

    // One fade tick, under the context lock as the fade thread runs it.
    int Tick()
    {
        clock.Advance(22);
        EXPECT_TRUE(contextLock.Lock("fade tick"));
        const int result = manager->updateInputs();
        contextLock.Unlock();
        return result;
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    TrackedMutexC contextLock{"ContextWrapper Data"};
    ShowUnderTestC show;
    LiveStateC live;
    RecordingFrameworkC framework{&contextLock};
    RecordingListenerC listener;
    RoleC role;
    std::unique_ptr<PatchManagerC> manager;
};
