#pragma once
// A plain context wrapper (no network, detached command lines, no fade
// thread) in a temporary VEK_ROOT, initialised, for the tests of the console
// core's singletons that read the show and the own user's context.

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <QCoreApplication>

#include <memory>

struct CoreWrapperStageC {
    // stages: the main pass's stages (null: none run); stay the caller's.
    explicit CoreWrapperStageC(IMainPassStagesC* stages = nullptr)
    {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test_Console";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        FillCommandKeywords();
        ContextWrapperServicesC services;
        services.startFadeThread = false;
        // Detached: the wrapper's own default runs the console's grammar.
        services.commandLines = &commandLines;
        services.stages = stages;
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        wrapper->Initialize();
    }

    TempVekRoot root;
    FakeCommandLineFactoryC commandLines;
    std::unique_ptr<ContextWrapperC> wrapper;
};
