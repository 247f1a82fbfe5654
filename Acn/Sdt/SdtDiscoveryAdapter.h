#pragma once
// Puts the discovery library behind ISDTDiscovery: the calls the SDT library
// makes, passed on unchanged. Holds no state and no lock; the discovery
// library takes its own.

#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Sdt/ISDTDiscovery.h"

class SdtDiscoveryAdapter : public ISDTDiscovery {
public:
    // discovery must outlive the adapter.
    explicit SdtDiscoveryAdapter(IDiscovery& discovery) : m_discovery(discovery) {}

    bool RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                       int32_t& handle) override
    {
        return m_discovery.RegisterLocal(cid, address, protocol, record, handle);
    }
    bool SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) override
    {
        return m_discovery.SetInactive(handle, interfaceIndex, protocol, notify);
    }
    bool GetCID(int32_t handle, CID& cid) override { return m_discovery.GetCID(handle, cid); }
    bool FindHandle(const CID& cid, int32_t& handle) override { return m_discovery.FindHandle(cid, handle); }
    bool Heard(const CID& cid, const CIPAddr& from, int32_t& handle) override
    {
        return m_discovery.Heard(cid, from, handle);
    }
    bool AddManual(const CID& cid, const CIPAddr& address, int32_t& handle) override
    {
        return m_discovery.AddManual(cid, address, handle);
    }
    bool FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                     CIPAddr& address) override
    {
        return m_discovery.FindAddress(handle, interfaceIndex, protocols, count, address);
    }

private:
    IDiscovery& m_discovery;
};
