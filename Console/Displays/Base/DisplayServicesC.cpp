/*
 * Keeps a stack of installed display services and answers each read from its top entry, falling
 * back to plain objects when the stack is empty or a member is null. Scoped installers push a
 * pointer on construction and take it out on destruction. The stack stores pointers without owning
 * them.
 */
#include "Console/Displays/Base/DisplayServicesC.h"

#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Input/IWorkspaceManagerC.h"

#include <algorithm>
#include <vector>

namespace {

const DisplayServicesC kPlainServices;
IWorkspaceManagerC s_plainWorkspace;
const IDisplayShowC kPlainShow;
IDisplayContextC s_plainContext;
// The services the workspaces (or tests) installed, the latest last; GUI
// thread only.
std::vector<const DisplayServicesC*>& Installed()
{
    static std::vector<const DisplayServicesC*> installed;
    return installed;
}

} // namespace

const DisplayServicesC& DisplayServicesC::Current()
{
    const std::vector<const DisplayServicesC*>& installed = Installed();
    return installed.empty() ? kPlainServices : *installed.back();
}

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
    // An empty std::function throws when called, so it is tested first and counts as off.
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

ScopedDisplayServicesC::ScopedDisplayServicesC(const DisplayServicesC* services) : m_services(services)
{
    // The pointer must not be null, since Current() dereferences the last entry.
    Installed().push_back(services);
}

ScopedDisplayServicesC::~ScopedDisplayServicesC()
{
    // Its own entry, wherever it is: installers need not end in order.
    std::vector<const DisplayServicesC*>& installed = Installed();
    // Searching from the back removes the latest entry if the same services were installed twice.
    const auto own = std::find(installed.rbegin(), installed.rend(), m_services);
    if (own != installed.rend()) {
        // A reverse iterator's base() lies one element further on, hence the step: in {A, B, C}
        // with own at B, own.base() is C and std::next(own).base() is B.
        installed.erase(std::next(own).base());
    }
}
