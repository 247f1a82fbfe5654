#pragma once
// An SLP client without a network: searches find what the test put into
// network (URL -> attribute text), registrations are kept and recorded with
// the clock's time. Callbacks run synchronously, as the real client's do.

#include "Acn/Discovery/IDiscoverySlpC.h"
#include "Platform/Clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeSlpC : public IDiscoverySlpC {
public:
    explicit FakeSlpC(Platform::IClockC& clock) : m_clock(clock) {}

    SLPError Open(SLPHandle* handle) override
    {
        if (failOpen) {
            lastError = "SLP: cannot open UDP port 427: permission denied";
            return SLP_NETWORK_INIT_FAILED;
        }
        *handle = reinterpret_cast<SLPHandle>(0x5A);
        return SLP_OK;
    }
    SLPError AssociateIFList(SLPHandle, const char* interfaces) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        interfaceList = interfaces;
        return SLP_OK;
    }
    const char* GetProperty(const char* name) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        propertiesRead.push_back(name);
        return isDA.c_str();
    }
    SLPError AssociateIP(SLPHandle, const char* address) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        unicastAgent = address;
        return SLP_OK;
    }
    SLPError Reg(SLPHandle handle, const char* url, unsigned short lifetime, const char* attributes,
                 SLPRegReport report, void* cookie) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        regs.push_back({m_clock.Milliseconds(), url, attributes, lifetime});
        if (regResult == SLP_OK)
            registered[url] = attributes;
        report(handle, regResult, cookie);
        return regResult;
    }
    SLPError Dereg(SLPHandle handle, const char* url, SLPRegReport report, void* cookie) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        deregs.push_back(url);
        registered.erase(url);
        report(handle, SLP_OK, cookie);
        return SLP_OK;
    }
    SLPError FindSrvs(SLPHandle handle, const char*, const char* scopes, const char*, SLPSrvURLCallback callback,
                      void* cookie) override
    {
        std::vector<std::string> urls;
        {
            std::lock_guard<std::mutex> lock(mutex);
            searches.push_back(m_clock.Milliseconds());
            searchScopes = scopes;
            for (const auto& [url, text] : network)
                urls.push_back(url);
        }
        // A search over a real network waits for its replies (here while the
        // test holds it).
        searching = true;
        while (holdSearches.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        searching = false;
        for (const std::string& url : urls)
            callback(handle, url.c_str(), 120, SLP_OK, cookie);
        callback(handle, nullptr, 0, SLP_LAST_CALL, cookie);
        return SLP_OK;
    }
    SLPError FindAttrs(SLPHandle handle, const char* url, const char*, const char*, SLPAttrCallback callback,
                       void* cookie) override
    {
        std::string text;
        {
            std::lock_guard<std::mutex> lock(mutex);
            attributeRequests.push_back(url);
            const auto found = network.find(url);
            if (found != network.end())
                text = found->second;
        }
        // A service nobody answers for keeps the real client waiting (here
        // while the test holds such answers back).
        while (text.empty() && holdSilent.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!text.empty())
            callback(handle, text.c_str(), SLP_OK, cookie);
        callback(handle, nullptr, SLP_LAST_CALL, cookie);
        return SLP_OK;
    }
    void Close(SLPHandle) override { ++closes; }
    const char* LastError() override { return lastError.c_str(); }

    struct Registration {
        uint32_t time;
        std::string url;
        std::string attributes;
        unsigned short lifetime;
    };

    std::mutex mutex;
    std::map<std::string, std::string> network;
    std::map<std::string, std::string> registered;
    std::vector<Registration> regs;
    std::vector<std::string> deregs;
    std::vector<uint32_t> searches;
    std::vector<std::string> attributeRequests;
    std::vector<std::string> propertiesRead;
    std::string searchScopes;
    std::string interfaceList;
    std::string unicastAgent;
    std::string isDA = "false";
    std::string lastError;
    SLPError regResult = SLP_OK;
    bool failOpen = false;
    // While set, an attribute request for an unknown service does not end.
    std::atomic<bool> holdSilent{false};
    // While set, a search does not end; searching is set while one waits.
    std::atomic<bool> holdSearches{false};
    std::atomic<bool> searching{false};
    int closes = 0;

private:
    Platform::IClockC& m_clock;
};
