/*
 * Turns framework callbacks into text that a test can search. The overrides each build a line, Add
 * appends it under the lock, and Calls hands out the list so far, so callbacks may arrive on other
 * threads while a test reads. Lines stand in the order in which Add took the lock, and they stay
 * for the life of the object.
 */
#pragma once
// A framework listener that records every call as one text line:
// "log category severity source|cid|text", "list kind", "online name", ...

#include "BrenixFramework/Interface/IBrenixFrameworkC.h"

#include <mutex>
#include <string>
#include <vector>

class RecordingFrameworkListenerC : public IBrenixFrameworkC::IBrenixFrameworkNotifyC {
public:
    int SetServiceListDirty(int kind) override
    {
        Add("list " + std::to_string(kind));
        return kind;
    }
    void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source, const char* cidText,
                   const char* text) override
    {
        Add("log " + std::to_string(category) + " " + std::to_string(severity) + " " + Text(source) + "|" +
            Text(cidText) + "|" + Text(text));
    }
    void OnServiceOnline(ServiceDefC definition) override { Add("online " + Text(definition.getName())); }
    void OnServiceOffline(ServiceDefC definition) override { Add("offline " + Text(definition.getName())); }
    void OnServiceConnected(ServiceDefC definition) override { Add("connected " + Text(definition.getName())); }
    void OnServiceDisconnected(ServiceDefC definition) override
    {
        Add("disconnected " + Text(definition.getName()));
    }
    void OnRemoteProperty(ServiceDefC definition, const CSessionID&, std::int32_t, const CDMPAddress&,
                          std::uint32_t length, const std::uint8_t*, int reply) override
    {
        // The value octets are left out: a 4-octet value with reply 0 from "Desk" gives "property
        // Desk 4 0". A test that checks contents has to override this.
        Add("property " + Text(definition.getName()) + " " + std::to_string(length) + " " + std::to_string(reply));
    }

    std::vector<std::string> Calls()
    {
        // The copy is made under the lock, so the caller can walk it while callbacks still append.
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }

private:
    // A std::string must not be built from a null pointer, and an unnamed definition gives a null
    // name.
    static std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }
    void Add(std::string line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(std::move(line));
    }

    std::mutex m_lock;
    std::vector<std::string> m_calls;
};
