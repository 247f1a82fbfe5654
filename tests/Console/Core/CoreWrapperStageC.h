#pragma once
// A plain context wrapper (no network, detached command lines, no fade
// thread) in a temporary VEK_ROOT, initialised, for the tests of the console
// core's singletons that read the show and the own user's context.

#include "Console/Core/ContextWrapperC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <QCoreApplication>

#include <memory>

struct CoreWrapperStageC {
    CoreWrapperStageC()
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
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        wrapper->Initialize();
    }

    TempVekRoot root;
    std::unique_ptr<ContextWrapperC> wrapper;
};
