#pragma once
// What the patch page reads of the console to fill its buttons: the mode
// and tokens of the own context's command, the last channel selection, the
// show's patch, fixture library and parameter types, the gateways the
// framework knows, and the workspace's patch display that follows the tabs.
// The console's side is ConsolePatchPageSourceC; tests hand in a fake.
//
// Lock: every call between the "needs the lock" line and the next comment
// line needs the lock that Lock returns held by the caller. GUI thread.

#include <QString>

#include <vector>

class CID;
class FixtureDescListC;
class ParameterTypeTableC;
class PatchCollectionC;
class TrackedMutexC;

class IPatchPageSourceC {
public:
    // GatewayName's answers.
    enum GatewayE { GATEWAY_FOUND = 0, GATEWAY_NOT_LISTED = 1, GATEWAY_NO_LIST = 2 };

    virtual ~IPatchPageSourceC() = default;

    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() = 0;

    // ---- needs the lock ----
    // The own context's mode (19 by channel, 24 by address); -1 without one.
    virtual int CommandMode() = 0;
    // The part the current command names; -1 when none.
    virtual int PartFilter() = 0;
    // The channels of the last selection, ascending.
    virtual std::vector<int> SelectedChannels() = 0;
    // The numbers (output addresses) of the current command's number list,
    // ascending.
    virtual std::vector<double> CommandNumbers() = 0;
    // The show's patch, fixture library and parameter types; null for none.
    virtual PatchCollectionC* Patch() = 0;
    virtual FixtureDescListC* Library() = 0;
    virtual const ParameterTypeTableC* ParameterTypes() = 0;

    // ---- no lock ----
    // The name of the gateway device with the CID in the framework's device
    // list (list 2), taking and releasing the framework's list lock.
    virtual GatewayE GatewayName(const CID& device, QString& name) = 0;
    // The workspace's active display, when it is the patch display, takes
    // the view mode (11 patch, 12 attributes, 13 database).
    virtual void FollowPatchDisplay(int viewMode) = 0;
};
