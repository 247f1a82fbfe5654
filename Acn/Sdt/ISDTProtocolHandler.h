#pragma once
// The handler of one client protocol carried in SDT sessions (DMP for
// index 1). OnPackets runs with the SDT library's exclusive lock held: the
// handler takes its one reference to the packet, posts it to its own
// thread and returns; it calls CSDTPacket::Release when done, and the
// holder that brings the count to 0 or below calls ISDT::ReleaseData.

#include <cstdint>

class CSDTPacket;

class ISDTProtocolHandler {
public:
    virtual ~ISDTProtocolHandler() = default;
    virtual void OnPackets(uint32_t context, CSDTPacket* packet) = 0;
};
