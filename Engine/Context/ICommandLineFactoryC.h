#pragma once
// Makes the command line of a command context, bound to it. The command
// line supplies the real one; without a factory a context gets a
// DetachedCommandLineC.

#include <memory>

#include "Engine/Context/ICommandLineC.h"

class ContextC;

// Makes the command line of a context (bound to it).
class ICommandLineFactoryC {
public:
    virtual ~ICommandLineFactoryC() = default;
    virtual std::unique_ptr<ICommandLineC> MakeCommandLine(ContextC& context) = 0;
};
