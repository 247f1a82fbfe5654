#pragma once
// The patch page's view of the console, over the context wrapper: the own
// context's mode and current command, the last selection, the show's patch,
// library and parameter types, the framework's gateway list, and the
// workspace's patch display (through the function the program hands in).
// GUI thread; see IPatchPageSourceC for the lock.

#include "Console/Displays/Cia/IPatchPageSourceC.h"

#include <functional>
#include <utility>

class ContextC;
class ContextWrapperC;
class IShowDataC;

class ConsolePatchPageSourceC : public IPatchPageSourceC {
public:
    // Sets the view mode of the workspace's active display when it is the
    // patch display.
    using FollowC = std::function<void(int viewMode)>;

    // Null wrapper: the application's wrapper, when it exists at the time of
    // a call. Without a follow function the workspace is left alone.
    explicit ConsolePatchPageSourceC(ContextWrapperC* wrapper = nullptr, FollowC follow = {})
        : m_wrapper(wrapper)
        , m_follow(std::move(follow))
    {
    }

    TrackedMutexC* Lock() override;
    int CommandMode() override;
    int PartFilter() override;
    std::vector<int> SelectedChannels() override;
    std::vector<double> CommandNumbers() override;
    PatchCollectionC* Patch() override;
    FixtureDescListC* Library() override;
    const ParameterTypeTableC* ParameterTypes() override;
    GatewayE GatewayName(const CID& device, QString& name) override;
    void FollowPatchDisplay(int viewMode) override;

private:
    ContextWrapperC* Wrapper() const;
    ContextC* Context() const;
    IShowDataC* Show() const;

    ContextWrapperC* m_wrapper;
    FollowC m_follow;
};
