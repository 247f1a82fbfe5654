#pragma once
// How the DMP library reaches a local component: the component registers
// one with IDMPLibrary::CreateComponent. OnDMPPackets runs on the DMP
// library's queue thread with the DMP lock held, so it must not call the
// library back: it keeps the packet (it owns one reference) and gives it
// back with IDMPLibrary::ReleasePacket when done.

class CSDTPacket;

class IDMPCallback {
public:
    virtual ~IDMPCallback() = default;
    virtual void OnDMPPackets(CSDTPacket* packet) = 0;
};
