#pragma once
// A context wrapper on the recording clock with every fake of
// ConsoleFakes.h wired in, in its own VEK_ROOT, on a QCoreApplication.

#include "Console/Core/ContextWrapperC.h"
#include "ConsoleFakes.h"
#include "Platform/PrivateProfile.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/TempVekRoot.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ContextWrapperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test_Console";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    // A wrapper on the recording clock with every fake wired in.
    std::unique_ptr<ContextWrapperC> Make(bool network = false, int patchChanges = 1)
    {
        ContextWrapperServicesC services;
        services.input = &input;
        if (withShowControl) {
            services.makeShowControl = [this](IBrenixACNFrameworkC&, ShowDocumentC&) {
                auto made = std::make_unique<FakeShowControlC>();
                showControl = made.get();
                return made;
            };
        }
        if (withEventLog) {
            services.makeEventLog = [this](IEventLogDialogC::ClosingCallbackC&) {
                auto made = std::make_unique<FakeEventLogC>(journal);
                eventLog = made.get();
                return made;
            };
        }
        services.clock = &clock;
        services.multiConsoleDialogs = withDialogs ? &dialogs : nullptr;
        services.makeFramework = [this, network](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
            auto made = std::make_unique<FakeFrameworkC>(journal, listener);
            made->startResult = network;
            made->acn = network;
            made->wyre2 = network;
            framework = made.get();
            return made;
        };
        services.createMultiConsole = [this, network](IBrenixACNFrameworkC&, const char*, int) -> IMultiConsoleC* {
            return network && multiConsoleMade ? &multiConsole : nullptr;
        };
        services.makePatchManager = [this, patchChanges] {
            return std::make_unique<CountingPatchManagerC>(journal, patchChanges);
        };
        if (!realCommandLines) {
            services.commandLines = &commandLines;
        }
        services.stages = stagesInUse != nullptr ? stagesInUse : &stages;
        services.makeTimeLog = [this](const char* name, double, double) {
            return std::make_unique<FakeTimeLogC>(journal, name);
        };
        services.startFadeThread = startFadeThread;
        services.macroData = macroData;
        services.restoreLayout = restoreLayout;
        services.versionText = versionText;
        services.languageName = languageName;
        return std::make_unique<ContextWrapperC>(std::move(services));
    }

    std::string Ini(const char* section, const char* key)
    {
        return Platform::GetPrivateProfileString(section, key, "<missing>", "vek.ini");
    }

    std::vector<std::string> JournalWith(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& entry : journal.Entries()) {
            if (entry.rfind(prefix, 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }

    TempVekRoot root;
    ConsoleJournalC journal;
    RecordingClockC clock;
    FakeMultiConsoleC multiConsole;
    // A started network makes the multi-console object (false: its maker
    // gives none, as for a console set up offline).
    bool multiConsoleMade = true;
    // The multi-console dialogs record into the fake object's list.
    bool withDialogs = true;
    FakeMultiConsoleDialogsC dialogs{multiConsole.dialogs};
    FakeFrameworkC* framework = nullptr;
    FakeCommandLineFactoryC commandLines;
    RecordingStagesC stages{journal};
    // The pass's stages when not the recorder (which they may chain to).
    IMainPassStagesC* stagesInUse = nullptr;
    RecordingInputC input{journal};
    bool startFadeThread = false;
    // True: the users' command lines run the console's grammar.
    bool realCommandLines = false;
    bool withShowControl = false;
    FakeShowControlC* showControl = nullptr;
    bool withEventLog = false;
    std::function<MacroListC*()> macroData;  // the macro player's macros (none by default)
    std::function<void()> restoreLayout;     // the workspace's layout reload (none by default)
    FakeEventLogC* eventLog = nullptr;
    std::string versionText;
    std::string languageName;
};


