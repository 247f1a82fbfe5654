/*
 * Puts a console input processor on top of fakes so that a test can send it keys and read what it
 * did. SetUp builds and initializes a context wrapper first, because MakeProcessor hands that
 * wrapper to the processor as its context. Tests then send keys with Key or Tap and look at the
 * recording fakes, several of which are bound to one shared call record.
 */
#pragma once
// A context wrapper with recording command lines and an input processor on
// a fake clock with every seam faked, for the input processor's tests.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Core/ContextWrapperC.h"
#include "tests/Console/Core/ConsoleFakes.h"
#include "InputFakes.h"
#include "Platform/FakeClockC.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

class InputProcessorFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() == nullptr) {
            // Qt keeps referring to argc and argv for as long as the application lives, so they
            // are static like the application itself.
            static int argc = 1;
            static char name[] = "test_Console";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        FillCommandKeywords();
    }

    void SetUp() override
    {
        ContextWrapperServicesC services;
        services.clock = &wrapperClock;
        // The lambda reads network when it is called, so the flag has to be set before the wrapper
        // asks for its framework.
        services.makeFramework = [this](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
            auto made = std::make_unique<FakeFrameworkC>(journal, listener);
            made->startResult = network;
            made->acn = network;
            return made;
        };
        services.createMultiConsole = [this](IBrenixACNFrameworkC&, const char*, int) -> IMultiConsoleC* {
            return network ? &multiConsole : nullptr;
        };
        services.commandLines = &commandLines;
        services.startFadeThread = false;
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        wrapper->Initialize();
        line = commandLines.Of(1);
        // A failed ASSERT ends SetUp with processor still null; googletest then skips the test
        // body.
        ASSERT_NE(line, nullptr);
        processor = MakeProcessor();
    }

    // The caller owns the result. A test may set focusSink or messageLog and call this again for a
    // processor on the same wrapper.
    std::unique_ptr<ConsoleInputProcessorC> MakeProcessor()
    {
        ConsoleInputServicesC services;
        services.context = wrapper.get();
        services.clock = &clock;
        services.workspace = &workspace;
        services.cia = &cia;
        services.softkeys = &softkeys;
        services.macros = &macros;
        services.modifiers = &modifiers;
        services.focusKeys = focusSink != nullptr ? focusSink : &focusKeys;
        services.messageLine = &messageLine;
        services.surface = &surface;
        services.dialogs = &dialogs;
        services.drives = &drives;
        services.log = messageLog;
        return std::make_unique<ConsoleInputProcessorC>(services);
    }

    // One console key with an edge, queued and drained.
    void Key(int key, int edge, int source = ConsoleInputProcessorC::SOURCE_FACEPANEL)
    {
        processor->QueueCommands(CommandItemListC(key, false, 0), source, edge, 0, -1, true);
        processor->ClearQueue();
    }
    // The press is drained before the release is queued, so the two edges are never pending
    // together.
    void Tap(int key)
    {
        Key(key, ConsoleInputProcessorC::EDGE_DOWN);
        Key(key, ConsoleInputProcessorC::EDGE_UP);
    }

    TempVekRoot root;
    bool network = false;
    ConsoleJournalC journal;
    RecordingClockC wrapperClock;
    FakeMultiConsoleC multiConsole;
    FakeCommandLineFactoryC commandLines;
    std::unique_ptr<ContextWrapperC> wrapper;
    FakeCommandLineC* line = nullptr;

    Platform::FakeClockC clock{5000};
    // Members are built in the order written, so the call record must stand above the fakes that
    // are bound to it.
    InputCallsC calls;
    FakeWorkspaceC workspace{calls};
    FakeCIAManagerC cia{calls};
    FakeSoftkeysC softkeys{calls};
    FakeMacrosC macros;
    FakeModifiersC modifiers;
    RecordingFocusKeysC focusKeys;
    IFocusKeySinkC* focusSink = nullptr; // null: focusKeys
    RecordingMessageLineC messageLine;
    RecordingSurfaceC surface;
    RecordingDialogsC dialogs{calls};
    FixedDrivesC drives;
    MessageLogWrapper* messageLog = nullptr; // null: the console's own
    // Declared last and so destroyed first, while the wrapper and the fakes it was given still
    // exist.
    std::unique_ptr<ConsoleInputProcessorC> processor;
};
