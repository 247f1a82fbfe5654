#include "BrenixFramework/FrameworkCallbacksC.h"

#include "BrenixFramework/BrenixFrameworkC.h"

#include "Common/LockThreadTableC.h"

namespace {

// The reason of a refused map request.
constexpr uint8_t MAP_REFUSED_REASON = 2;

} // namespace

FrameworkCallbacksC::FrameworkCallbacksC(BrenixFrameworkC& framework)
    : m_framework(framework)
{
}

FrameworkCallbacksC::~FrameworkCallbacksC() = default;

void FrameworkCallbacksC::DiscoveryThread()
{
    RegisterLockThread(DISCOVERY_LOCK_THREAD, false);
}

void FrameworkCallbacksC::DmpThread()
{
    RegisterLockThread(DMP_LOCK_THREAD, false);
}

// ---- discovery ----------------------------------------------------------------------------

void FrameworkCallbacksC::OnManuallyAdded(uint32_t, uint16_t, int32_t, const CID&, const CIPAddr&, const void*)
{
    DiscoveryThread();
}

void FrameworkCallbacksC::OnDiscovered(uint32_t, uint16_t, int32_t, const CID&, const CIPAddr&, const void*)
{
    DiscoveryThread();
}

void FrameworkCallbacksC::OnInactive(uint32_t, uint16_t, int32_t, const CID&, const CIPAddr&, const void*, bool)
{
    DiscoveryThread();
}

void FrameworkCallbacksC::OnExpired(uint32_t, uint16_t, int32_t, const CID&, const CIPAddr&, const void*, bool)
{
    DiscoveryThread();
}

void FrameworkCallbacksC::OnRemoved(uint32_t, uint16_t, int32_t, const CID&, const CIPAddr&, const void*, bool)
{
    DiscoveryThread();
}

// ---- connection manager ----------------------------------------------------------------

void FrameworkCallbacksC::InterfaceDown(int32_t) {}

void FrameworkCallbacksC::SessionsOwnerInfo(const CID&, uint16_t, uint32_t, const CIPAddr&, const CIPAddr&) {}

void FrameworkCallbacksC::SessionsMemberInfo(const CID&, const CID&, uint16_t, uint16_t, uint16_t, uint32_t,
                                             const CIPAddr&, const CIPAddr&)
{
}

void FrameworkCallbacksC::ConnectSucceeded(int32_t, const CSessionID&) {}

void FrameworkCallbacksC::ConnectAttemptFailed(int32_t, const CSessionID&, int32_t, int32_t, ACNConnectFailure,
                                               uint32_t, uint32_t)
{
}

void FrameworkCallbacksC::ConnectFailed(int32_t, const CSessionID&, int32_t, int32_t) {}

void FrameworkCallbacksC::MemberLeft(int32_t, const CSessionID&, int32_t, int32_t, bool, uint32_t) {}

void FrameworkCallbacksC::Reconnected(int32_t, const CSessionID&) {}

void FrameworkCallbacksC::ReconnectFailed(int32_t, const CSessionID&, int32_t, int32_t) {}

void FrameworkCallbacksC::LeaderSocketFailure(const CSessionID&) {}

void FrameworkCallbacksC::JoinQueried(int32_t, const CSessionID&) {}

void FrameworkCallbacksC::AskedToLeave(int32_t, const CSessionID&) {}

void FrameworkCallbacksC::SocketFailed(int32_t, const CSessionID&) {}

void FrameworkCallbacksC::LostSequence(int32_t, const CSessionID&) {}

void FrameworkCallbacksC::SessionExpired(int32_t, const CSessionID&) {}

// ---- DMP ---------------------------------------------------------------------------------

void FrameworkCallbacksC::OnGetPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                            const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnGetPropertyReply(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                             const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnSetPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                            const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnAcceptSubscription(const CSessionID&, int32_t, const CDMPAddress&)
{
    DmpThread();
}

void FrameworkCallbacksC::OnRejectSubscription(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                               const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnEvent(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnAllocateMapReply(const CSessionID&, int32_t, uint32_t, const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnMapPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                            const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnDMPPackets(CSDTPacket* packet)
{
    DmpThread();
    if (IDMPLibrary* dmp = m_framework.ACN().GetDMP(); dmp != nullptr && packet != nullptr) {
        dmp->ReleasePacket(packet);
    }
}

void FrameworkCallbacksC::GetPropertyRequest(const CSessionID&, int32_t, const CDMPAddress&, uint8_t)
{
    DmpThread();
}

void FrameworkCallbacksC::SetPropertyRequest(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                             const uint8_t*, uint8_t)
{
    DmpThread();
}

void FrameworkCallbacksC::SubscribeRequest(const CSessionID&, int32_t, const CDMPAddress&)
{
    DmpThread();
}

void FrameworkCallbacksC::UnsubscribeRequest(const CSessionID&, int32_t, const CDMPAddress&)
{
    DmpThread();
}

void FrameworkCallbacksC::AllocateMapRequest(const CSessionID&, int32_t, int32_t)
{
    DmpThread();
}

void FrameworkCallbacksC::DeallocateMapRequest(const CSessionID&, int32_t)
{
    DmpThread();
}

void FrameworkCallbacksC::MapPropertyRequest(const CSessionID& session, int32_t sender, int32_t,
                                             const CDMPAddress& address, uint32_t, const uint8_t*)
{
    DmpThread();
    if (IDMPLibrary* dmp = m_framework.ACN().GetDMP(); dmp != nullptr) {
        const uint8_t reason = MAP_REFUSED_REASON;
        dmp->MapPropertyFail(session, sender, address, 1, &reason, true);
    }
}

void FrameworkCallbacksC::UnMapPropertyRequest(const CSessionID&, int32_t, const CDMPAddress&)
{
    DmpThread();
}

// ---- DMP proxy protocol ----------------------------------------------------------------

uint32_t FrameworkCallbacksC::GetMaxTranslations(int32_t)
{
    return 0;
}

uint32_t FrameworkCallbacksC::GetPropertyType(int32_t, uint32_t, uint32_t& type)
{
    type = 0;
    return 0;
}

uint32_t FrameworkCallbacksC::GetRangeType(int32_t, const CDMPAddress&, uint32_t& type, uint32_t&)
{
    type = 0;
    return 0;
}

void FrameworkCallbacksC::EndOfPackets(const CSessionID&, int32_t)
{
    m_framework.Commit();
}
