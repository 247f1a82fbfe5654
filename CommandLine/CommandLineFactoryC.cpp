/*
 * Hands out the command line as owned by the caller, already bound to its context.
 */
#include "CommandLine/CommandLineFactoryC.h"

#include "CommandLine/CommandLineC.h"

std::unique_ptr<ICommandLineC> CommandLineFactoryC::MakeCommandLine(ContextC& context)
{
    auto line = std::make_unique<CommandLineC>(m_grammar);
    line->Initialize(&context);
    return line;
}
