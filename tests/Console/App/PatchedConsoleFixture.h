#pragma once
// The console core as the program puts it together, with its patch manager
// over a recording framework (the output levels per address), on a fake
// clock; the fade thread's ticks and the main passes are the test's. Keys
// go in as the surface queues them.

#include "Console/App/ConsolePatchManager.h"
#include "Console/App/HeadlessShellC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"
#include "tests/PatchManager/PatchManagerFakes.h"

#include "Console/Core/ContextWrapperC.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PatchedConsoleFixture : public ::testing::Test {
protected:
    static constexpr int TICK_MS = 50;

    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        std::filesystem::create_directories(root.Mapped("D:\\ShowArchive"));
    }
    // Makes the core; adjust changes its services first.
    void StartCore(const std::function<void(ConsoleCoreServicesC&)>& adjust = {})
    {
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = false;
        services.wrapper.makeFramework = [](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
            return std::make_unique<RecordingFrameworkC>(nullptr, listener);
        };
        services.wrapper.createMultiConsole = [this](IBrenixACNFrameworkC&, const char*, int) -> IMultiConsoleC* {
            return &role;
        };
        services.wrapper.makePatchManager = [this] {
            return MakeConsolePatchManager(*ContextWrapperC::Instance(), &clock);
        };
        services.input.clock = &clock;
        if (adjust)
            adjust(services);
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        processor = ConsoleInputProcessorC::Existing();
        ASSERT_TRUE(wrapper != nullptr && processor != nullptr);
    }
    void TearDown() override { core.reset(); }

    // A main pass, as the pass timer runs it.
    void Pass() { wrapper->UpdataData(); }
    // One tick of the fade thread.
    void Tick()
    {
        clock.Advance(TICK_MS);
        wrapper->TickFadeEngine();
    }
    // The level the patch manager sends on the address (-1: none).
    int Output(unsigned address) const { return wrapper->GetPatchManager()->getOutputLevel(address); }
    // A console key's press and release, for the next pass.
    void Queue(int key)
    {
        for (int edge : {ConsoleInputProcessorC::EDGE_DOWN, ConsoleInputProcessorC::EDGE_UP})
            processor->QueueCommands(CommandItemListC(key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL, edge, 0,
                                     -1, true);
    }
    void Press(int key, int edge)
    {
        processor->QueueCommands(CommandItemListC(key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL, edge, 0, -1,
                                 true);
        Pass();
    }
    // The words as face-panel keys, then a pass.
    void Type(const std::string& line)
    {
        std::vector<HeadlessShellC::TypedC> typed;
        std::string bad;
        ASSERT_TRUE(HeadlessShellC::KeysOfWords(HeadlessShellC::Words(line), typed, bad)) << bad;
        for (const HeadlessShellC::TypedC& entry : typed)
            Queue(entry.key);
        Pass();
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    RoleC role;
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
    ConsoleInputProcessorC* processor = nullptr;
};
