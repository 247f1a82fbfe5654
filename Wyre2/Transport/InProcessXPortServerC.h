#pragma once
// One bridge's server object on an in-process hub. It holds at most one
// registration: a second one while the first stands is refused with
// XPORT_ALREADY_REGISTERED. Destroying it unregisters what it registered.

#include "Wyre2/Transport/IXPortServerC.h"

#include <atomic>

namespace Wyre2 {

class InProcessXPortHubC;

class InProcessXPortServerC final : public IXPortServerC {
public:
    explicit InProcessXPortServerC(InProcessXPortHubC& hub) : m_hub(hub) {}
    ~InProcessXPortServerC() override;

    XPortResult OpenListener(uint8_t application, uint16_t port, uint32_t& handle) override;
    XPortResult RegisterApplication(uint8_t& application, const XPortRegistrationC& registration) override;
    XPortResult UnregisterApplication(uint8_t application) override;
    XPortResult StreamSend(uint32_t connection, uint32_t sendOption, const uint8_t* packet,
                           uint32_t length) override;
    XPortResult Connect(uint8_t application, uint32_t address, uint16_t port, uint8_t remoteApplication,
                        uint32_t timeoutMs, uint32_t& handle) override;
    XPortResult CloseHandle(uint8_t application, uint32_t handle) override;
    XPortResult GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port) override;
    XPortResult JoinGroup(uint8_t application, uint32_t group, uint16_t port) override;
    XPortResult LeaveGroup(uint8_t application, uint32_t group, uint16_t port) override;
    XPortResult TakeStreamPacket(uint8_t application, XPortPacketRecord& record) override;
    XPortResult DatagramSend(uint8_t application, uint32_t address, uint16_t port, const uint8_t* packet,
                             uint32_t length) override;
    XPortResult TakeDatagram(uint8_t application, XPortPacketRecord& record) override;
    XPortResult GetLocalAddress(uint32_t& address) override;

private:
    InProcessXPortHubC& m_hub;
    std::atomic<uint8_t> m_registered{0};  // the application this session registered, 0 = none
};

} // namespace Wyre2
