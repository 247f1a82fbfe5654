#pragma once
// A context wrapper for the multi-console fuzz targets: one online console
// in either role (a master in control, or a client following master
// connection 7 whose show has loaded), a multi-console object that knows
// connection 8 as a linked client and swallows what is sent, on a
// QCoreApplication in the fuzz root. Made once per process.

#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "Common/MessageLog.h"
#include "Console/Core/ContextWrapperC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "fuzz/support/FuzzEnvironment.h"

#include <QCoreApplication>

#include <memory>

namespace FuzzSupport {

class FuzzMultiConsoleC : public IMultiConsoleC {
public:
    bool isMaster() const override { return inControl; }
    bool isOffline() const override { return false; }
    bool isInControl() const override { return inControl; }
    bool isClient() const override { return !inControl; }
    bool sendCommand(bool, int, const unsigned char*) override { return false; }
    int masterConnection() const override { return inControl ? -1 : 7; }
    bool getConnectionInfo(int handle, int& kind, int& user) const override
    {
        kind = 1;
        user = 2;
        return handle == 8;
    }
    bool inControl = false;
};

class FuzzFrameworkC : public OfflineFrameworkC {
public:
    explicit FuzzFrameworkC(IBrenixFrameworkNotifyC* listener)
        : OfflineFrameworkC(listener, nullptr, true)
    {
    }
    bool Startup(const VersionInfoC*, const char*, const StartupOptionsC&) override { return true; }
};

struct FuzzConsoleC {
    FuzzMultiConsoleC multi;
    std::unique_ptr<ContextWrapperC> wrapper;
};

// The console of the role (made on first use).
inline ContextWrapperC& FuzzConsole(bool inControl)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static FuzzConsoleC consoles[2];
    FuzzConsoleC& console = consoles[inControl ? 1 : 0];
    if (console.wrapper == nullptr) {
        console.multi.inControl = inControl;
        ContextWrapperServicesC services;
        services.makeFramework = [](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
            return std::make_unique<FuzzFrameworkC>(listener);
        };
        services.createMultiConsole = [&console](IBrenixACNFrameworkC&, const char*, int) -> IMultiConsoleC* {
            return &console.multi;
        };
        services.startMutexLog = false;
        services.startFadeThread = false;
        console.wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        console.wrapper->Initialize();
        console.wrapper->StartQueuedCommands(true);
    }
    return *console.wrapper;
}

// The end of an input, as of a main-loop pass: the message log hands out
// the copies it queued (a console that never dispatches keeps them all).
inline void EndPass(ContextWrapperC& wrapper)
{
    if (MessageLog* log = wrapper.GetMessageLog())
        log->DispatchMessages();
}

} // namespace FuzzSupport
