/*
 * Keeps a channel's one session slot per protocol index and decides whether a further session may
 * share the channel; the slots hold plain pointers, which nothing here deletes.
 */
#include "Acn/Sdt/CSDTChannel.h"

CSDTChannel::CSDTChannel(CSocketLib* sockets, ISDTDiscovery* discovery, CACNLog* log, void* logContext,
                         const CChannelID& id, const CIPAddr& downstream)
    : m_sockets(sockets), m_discovery(discovery), m_log(log), m_logContext(logContext), m_id(id),
      m_downstream(downstream)
{
}

CSDTChannel::~CSDTChannel() = default;

int32_t CSDTChannel::SessionCount() const
{
    int32_t count = 0;
    for (const CSDTSession* session : m_slots)
        count += session != nullptr ? 1 : 0;
    return count;
}

bool CSDTChannel::CanTake(uint32_t protocol, bool shareable) const
{
    if (protocol >= SDT_PROTOCOL_COUNT || m_slots[protocol] != nullptr)
        return false;
    // With a shareable session in slot 0, slot 1 takes a shareable session but turns away one that
    // is not.
    return SessionCount() == 0 || (m_shareable && shareable);
}

bool CSDTChannel::Set(uint32_t protocol, CSDTSession* session, bool shareable)
{
    if (!CanTake(protocol, shareable))
        return false;
    m_slots[protocol] = session;
    // Overwriting cannot lose a stricter flag: CanTake lets only an empty or an equally shareable
    // channel get here.
    m_shareable = shareable;
    return true;
}

void CSDTChannel::Clear(uint32_t protocol)
{
    if (protocol >= SDT_PROTOCOL_COUNT)
        return;
    m_slots[protocol] = nullptr;
    if (SessionCount() == 0)
        m_shareable = true;
}

CSDTSession* CSDTChannel::Slot(uint32_t protocol) const
{
    return protocol < SDT_PROTOCOL_COUNT ? m_slots[protocol] : nullptr;
}
