/*
 * Answers a multi-console object's framework calls from fixed options and one public service list,
 * without any network. The owner fills the list and picks the options; lookups by list, handle or
 * CID then give constant or computed answers, and property writes and triggers are dropped.
 * Nothing is recorded, so a test sees effects only through the consoles it drives.
 */
#pragma once
// A framework for the multi-console fuzz targets: no network, one master
// component, console names for the components it knows, every request
// answered at once.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"

#include <cstdint>
#include <functional>
#include <utility>

class FuzzPeerFrameworkC : public IBrenixACNFrameworkC {
public:
    // An aggregate that callers may fill by position, so reordering the fields changes what their
    // values mean.
    struct OptionsC {
        int master = 20;                                        // the master's component handle
        // Only the pointer is kept and the text is parsed on each MasterCid call, so it must
        // outlive the framework, as a literal does.
        const char* masterCid = "AAAAAAAA-0000-0000-0000-000000000001";
        std::uint8_t cidTag = 0xC0;                             // first byte of the other components' CIDs
        bool connected = false;                                 // what isConnected answers
        // Must hold a callable: getDefinition1 calls it unchecked, and an empty function throws.
        std::function<bool(int)> knownAsConsole = [](int) { return true; };
    };

    explicit FuzzPeerFrameworkC(OptionsC options)
        : IBrenixACNFrameworkC(nullptr, "11111111-2222-3333-4444-555555555555", false), m_options(std::move(options))
    {
    }
    int createService(ServiceDefC) override { return 0; }
    int destroyService(ServiceDefC, bool*) override { return -1; }
    // Takes no lock. Kind 0 yields the member list itself, so later additions are visible through
    // the pointer; other kinds get null.
    ServiceDefListC* lockServiceList(int kind, const char*) override { return kind == 0 ? &list : nullptr; }
    bool getDefinition1(int component, ServiceDefC& definition) override
    {
        // An unknown component leaves the caller's definition untouched.
        if (!m_options.knownAsConsole(component)) {
            return false;
        }
        definition = ServiceDefC();
        definition.m_ComponentHandle = component;
        definition.setName("Qel Desk");
        return true;
    }
    bool setServiceName(int, const char*) override { return false; }
    IMultiConsoleC* getMultiConsole(int) override { return nullptr; }
    ShowControlClientC* getShowControl(int) override { return nullptr; }
    int getOtherService(int) override { return -1; }
    bool isConnected(int) override { return m_options.connected; }
    int createComponent(const CID&, const CUUID&, const char*, const char*) override { return 50; }
    bool connectComponent(int, int, bool* already) override
    {
        // Reports each connection as new, even a repeated one; the pointer may be null.
        if (already != nullptr) {
            *already = false;
        }
        return true;
    }
    int SetPropertyValue(int, const CDMPAddress&, int, std::uint32_t, const std::uint8_t*, int) override { return 0; }
    bool Trigger(int, int, const CDMPAddress&, int, std::uint32_t, const std::uint8_t*, int) override { return false; }
    CID getComponentCID(int component) override
    {
        // The bytes between tag and handle are zero. Only the handle's low eight bits fit: 20 ends
        // in 0x14, and so would 276.
        std::uint8_t bytes[16] = {m_options.cidTag};
        bytes[15] = static_cast<std::uint8_t>(component);
        return CID(bytes);
    }
    int findComponent(const CID& cid) override { return cid == MasterCid() ? m_options.master : -1; }
    CID MasterCid() const { return CID::CIDFromText(m_options.masterCid); }

    ServiceDefListC list;

private:
    OptionsC m_options;
};
