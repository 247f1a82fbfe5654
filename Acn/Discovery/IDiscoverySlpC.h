/*
 * Gives discovery one narrow set of SLP calls and forwards each of them to the platform's SLP
 * functions. A handle from Open is passed to the association, registration and search calls and
 * ends with Close. Results arrive through the callback given with a call, and cookie is handed to
 * that callback unchanged. The forwarding class keeps no state of its own and fixes a few
 * arguments that callers therefore cannot choose.
 */
#pragma once
// The SLP client calls discovery makes, behind an interface so that tests
// can stand in for the network. DiscoverySlpC passes them to Platform/Slp.

#include "Platform/Slp/Slp.h"

class IDiscoverySlpC {
public:
    virtual ~IDiscoverySlpC() = default;
    virtual SLPError Open(SLPHandle* handle) = 0;
    virtual SLPError AssociateIFList(SLPHandle handle, const char* interfaces) = 0;
    // In the SLP API the returned string belongs to the library, so callers must not free or
    // change it.
    virtual const char* GetProperty(const char* name) = 0;
    virtual SLPError AssociateIP(SLPHandle handle, const char* address) = 0;
    virtual SLPError Reg(SLPHandle handle, const char* url, unsigned short lifetime, const char* attributes,
                         SLPRegReport report, void* cookie) = 0;
    virtual SLPError Dereg(SLPHandle handle, const char* url, SLPRegReport report, void* cookie) = 0;
    virtual SLPError FindSrvs(SLPHandle handle, const char* type, const char* scopes, const char* filter,
                              SLPSrvURLCallback callback, void* cookie) = 0;
    virtual SLPError FindAttrs(SLPHandle handle, const char* url, const char* scopes, const char* tags,
                               SLPAttrCallback callback, void* cookie) = 0;
    virtual void Close(SLPHandle handle) = 0;
    // Why the last Open or AssociateIFList of this thread failed.
    virtual const char* LastError() = 0;
};

class DiscoverySlpC : public IDiscoverySlpC {
public:
    // The null language selects the default locale. SLP_FALSE asks for a synchronous handle, on
    // which the SLP API runs the callbacks before the call returns.
    SLPError Open(SLPHandle* handle) override { return SLPOpen(nullptr, SLP_FALSE, handle); }
    SLPError AssociateIFList(SLPHandle handle, const char* interfaces) override
    {
        return SLPAssociateIFList(handle, interfaces);
    }
    const char* GetProperty(const char* name) override { return SLPGetProperty(name); }
    SLPError AssociateIP(SLPHandle handle, const char* address) override { return SLPAssociateIP(handle, address); }
    SLPError Reg(SLPHandle handle, const char* url, unsigned short lifetime, const char* attributes,
                 SLPRegReport report, void* cookie) override
    {
        // The null is the service type argument, left out because the URL already carries the
        // type. SLP_TRUE marks the registration as fresh: it replaces an earlier one for the same
        // URL instead of updating its attributes.
        return SLPReg(handle, url, lifetime, nullptr, attributes, SLP_TRUE, report, cookie);
    }
    SLPError Dereg(SLPHandle handle, const char* url, SLPRegReport report, void* cookie) override
    {
        return SLPDereg(handle, url, report, cookie);
    }
    SLPError FindSrvs(SLPHandle handle, const char* type, const char* scopes, const char* filter,
                      SLPSrvURLCallback callback, void* cookie) override
    {
        return SLPFindSrvs(handle, type, scopes, filter, callback, cookie);
    }
    SLPError FindAttrs(SLPHandle handle, const char* url, const char* scopes, const char* tags,
                       SLPAttrCallback callback, void* cookie) override
    {
        return SLPFindAttrs(handle, url, scopes, tags, callback, cookie);
    }
    void Close(SLPHandle handle) override { SLPClose(handle); }
    const char* LastError() override { return SLPLastError(); }
};
