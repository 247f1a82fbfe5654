/*
 * Answers the patch page's questions by walking from the wrapper to its own context and on to the
 * show, afresh on each call. A missing link in that chain gives null, -1, an empty list or
 * GATEWAY_NO_LIST instead of a failure. The pointers handed out belong to the console, not to this
 * class. None of the getters takes the mutex that Lock() returns, so holding it is up to the
 * caller.
 */
#include "Console/Displays/Cia/ConsolePatchPageSourceC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

#include <algorithm>

namespace {

constexpr int kGatewayDeviceList = 2;
constexpr const char* kGatewayLockOwner = "DisplayCIAPatchC UpdateOtherButtons";

} // namespace

// May return null even after the fallback, which is why each user of it tests the result.
ContextWrapperC* ConsolePatchPageSourceC::Wrapper() const
{
    return m_wrapper != nullptr ? m_wrapper : ContextWrapperC::Existing();
}

ContextC* ConsolePatchPageSourceC::Context() const
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
}

IShowDataC* ConsolePatchPageSourceC::Show() const
{
    ContextC* context = Context();
    return context != nullptr ? context->GetShowData() : nullptr;
}

TrackedMutexC* ConsolePatchPageSourceC::Lock()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

int ConsolePatchPageSourceC::CommandMode()
{
    ContextC* context = Context();
    return context != nullptr ? context->GetKind() : -1;
}

// -1 stands for no command in progress; otherwise the command's own patchPart option is passed on
// unchanged.
int ConsolePatchPageSourceC::PartFilter()
{
    ContextC* context = Context();
    ParsedCommandC* command = context != nullptr ? context->GetCommandInProgress() : nullptr;
    return command != nullptr ? command->Tokens().Options().patchPart : -1;
}

// Gives the channels of the last selection in ascending order, each once: records for 5, 3, 5
// become 3, 5.
std::vector<int> ConsolePatchPageSourceC::SelectedChannels()
{
    std::vector<int> channels;
    ContextWrapperC* wrapper = Wrapper();
    const ChannelLevelListC* selection = wrapper != nullptr ? wrapper->GetLastSelection() : nullptr;
    for (const ChannelLevelC* record = selection != nullptr ? selection->FirstRecord() : nullptr; record != nullptr;
         record = record->Next())
        channels.push_back(record->GetChannel());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    return channels;
}

std::vector<double> ConsolePatchPageSourceC::CommandNumbers()
{
    std::vector<double> numbers;
    ContextC* context = Context();
    ParsedCommandC* command = context != nullptr ? context->GetCommandInProgress() : nullptr;
    if (command == nullptr)
        return numbers;
    // Only the number of each entry is taken, in the order the command's patch list holds them.
    for (const auto& [number, object] : command->Tokens().PatchList().Objects())
        numbers.push_back(number);
    return numbers;
}

PatchCollectionC* ConsolePatchPageSourceC::Patch()
{
    IShowDataC* show = Show();
    return show != nullptr ? show->GetPatch() : nullptr;
}

FixtureDescListC* ConsolePatchPageSourceC::Library()
{
    IShowDataC* show = Show();
    return show != nullptr ? show->GetFixtureLibrary() : nullptr;
}

const ParameterTypeTableC* ConsolePatchPageSourceC::ParameterTypes()
{
    IShowDataC* show = Show();
    return show != nullptr ? show->GetParameterTypeTable() : nullptr;
}

// Tells apart having no list at all, a list without the device, and a match. name is written only
// for GATEWAY_FOUND, where it may still be empty if the service has no name; in the other cases it
// keeps the caller's value.
IPatchPageSourceC::GatewayE ConsolePatchPageSourceC::GatewayName(const CID& device, QString& name)
{
    ContextWrapperC* wrapper = Wrapper();
    IBrenixACNFrameworkC* framework = wrapper != nullptr ? wrapper->GetFramework() : nullptr;
    if (framework == nullptr)
        return GATEWAY_NO_LIST;
    GatewayE result = GATEWAY_NO_LIST;
    if (const ServiceDefListC* list = framework->lockServiceList(kGatewayDeviceList, kGatewayLockOwner)) {
        result = GATEWAY_NOT_LISTED;
        for (const ServiceDefC* service : *list) {
            if (service != nullptr && service->m_CID == device) {
                const char* text = service->getName();
                // The text is copied into the QString while the list is still locked, so name does
                // not depend on the service afterwards.
                name = text != nullptr ? QString::fromUtf8(text) : QString();
                result = GATEWAY_FOUND;
                // Leaves by break rather than return so that the release below is reached.
                break;
            }
        }
    }
    // Release goes through the same function, with UNLOCK_SERVICE_LIST in place of a list number
    // and the same owner text as the lock call.
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, kGatewayLockOwner);
    return result;
}

void ConsolePatchPageSourceC::FollowPatchDisplay(int viewMode)
{
    // Calling an empty std::function throws, so a missing follow function is tested for here.
    if (m_follow)
        m_follow(viewMode);
}
