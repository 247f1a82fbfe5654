#include "Console/Displays/Base/DisplayServicesC.h"

#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Input/IWorkspaceManagerC.h"

namespace {

const DisplayServicesC kPlainServices;
IWorkspaceManagerC s_plainWorkspace;
const IDisplayShowC kPlainShow;
IDisplayContextC s_plainContext;
// The services the workspace (or a test) installed; GUI thread only.
const DisplayServicesC* s_installed = nullptr;

} // namespace

const DisplayServicesC& DisplayServicesC::Current() { return s_installed != nullptr ? *s_installed : kPlainServices; }

IWorkspaceManagerC& DisplayServicesC::Workspace()
{
    IWorkspaceManagerC* workspace = Current().workspace;
    return workspace != nullptr ? *workspace : s_plainWorkspace;
}

const IDisplayShowC& DisplayServicesC::Show()
{
    const IDisplayShowC* show = Current().show;
    return show != nullptr ? *show : kPlainShow;
}

IDisplayContextC& DisplayServicesC::Context()
{
    IDisplayContextC* context = Current().context;
    return context != nullptr ? *context : s_plainContext;
}

bool DisplayServicesC::HighContrast()
{
    const DisplayServicesC& services = Current();
    return services.highContrast && services.highContrast();
}

bool DisplayServicesC::ShowRefString()
{
    const DisplayServicesC& services = Current();
    return services.showRefString && services.showRefString();
}

bool DisplayServicesC::GroupBy5()
{
    const DisplayServicesC& services = Current();
    return services.groupBy5 && services.groupBy5();
}

ScopedDisplayServicesC::ScopedDisplayServicesC(const DisplayServicesC* services) : m_previous(s_installed)
{
    s_installed = services;
}

ScopedDisplayServicesC::~ScopedDisplayServicesC() { s_installed = m_previous; }
