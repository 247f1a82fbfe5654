#pragma once
// The SLP client calls the discovery library makes, with their standard
// meaning, over a user agent and a service agent inside this process.
//
// - Requests (SLPFindSrvs, SLPFindAttrs) go by multicast to
//   239.255.255.253 port 427 on every associated interface and are sent
//   again, listing the responders heard, until a repeat brings no new one
//   ("net.slp.multicastTimeouts", "net.slp.multicastMaximumWait"); replies
//   come back by unicast. After SLPAssociateIP they go by unicast to that
//   agent instead. No TCP: a reply cut short by the MTU stays short.
// - Registrations (SLPReg) live in the handle, take the scopes of
//   "net.slp.useScopes" (default "ACN-DEFAULT") and are answered by the
//   handle's service agent until their lifetime ends or the handle closes.
//   This agent is never a directory agent and never registers with one.
// - Callbacks run synchronously on the calling thread: once per result with
//   SLP_OK, then once with SLP_LAST_CALL (unless a callback returned
//   SLP_FALSE, which ends the call at once).
// - Port 427 is privileged: without CAP_NET_BIND_SERVICE (or root) SLPOpen
//   fails with SLP_NETWORK_INIT_FAILED and logs why (SLPLastError gives the
//   line too).
// - Sockets are made in the network namespace of the thread that calls
//   SLPOpen or SLPAssociateIFList.
//
// A handle serves one call at a time: a call made while another runs on the
// same handle gives SLP_HANDLE_IN_USE. SLPReg and SLPDereg are the
// exception: they change only the handle's agent, under its own lock, and
// may run while a request waits for its replies. SLPClose must not run
// concurrently with another call on the handle.

#include <cstdint>

enum SLPBoolean { SLP_FALSE = 0, SLP_TRUE = 1 };

typedef int SLPError;
constexpr SLPError SLP_LAST_CALL = 1;
constexpr SLPError SLP_OK = 0;
constexpr SLPError SLP_LANGUAGE_NOT_SUPPORTED = -1;
constexpr SLPError SLP_PARSE_ERROR = -2;
constexpr SLPError SLP_INVALID_REGISTRATION = -3;
constexpr SLPError SLP_SCOPE_NOT_SUPPORTED = -4;
constexpr SLPError SLP_AUTHENTICATION_ABSENT = -6;
constexpr SLPError SLP_AUTHENTICATION_FAILED = -7;
constexpr SLPError SLP_INVALID_UPDATE = -13;
constexpr SLPError SLP_REFRESH_REJECTED = -15;
constexpr SLPError SLP_NOT_IMPLEMENTED = -17;
constexpr SLPError SLP_BUFFER_OVERFLOW = -18;
constexpr SLPError SLP_NETWORK_TIMED_OUT = -19;
constexpr SLPError SLP_NETWORK_INIT_FAILED = -20;
constexpr SLPError SLP_MEMORY_ALLOC_FAILED = -21;
constexpr SLPError SLP_PARAMETER_BAD = -22;
constexpr SLPError SLP_NETWORK_ERROR = -23;
constexpr SLPError SLP_INTERNAL_SYSTEM_ERROR = -24;
constexpr SLPError SLP_HANDLE_IN_USE = -25;
constexpr SLPError SLP_TYPE_ERROR = -26;

constexpr unsigned short SLP_LIFETIME_DEFAULT = 10800;
constexpr unsigned short SLP_LIFETIME_MAXIMUM = 65535;

typedef void* SLPHandle;

typedef void SLPRegReport(SLPHandle hSLP, SLPError errCode, void* pvCookie);
typedef SLPBoolean SLPSrvURLCallback(SLPHandle hSLP, const char* pcSrvURL, unsigned short sLifetime,
                                     SLPError errCode, void* pvCookie);
typedef SLPBoolean SLPAttrCallback(SLPHandle hSLP, const char* pcAttrList, SLPError errCode, void* pvCookie);

// pcLang null: "net.slp.locale". isAsync SLP_TRUE: SLP_NOT_IMPLEMENTED.
SLPError SLPOpen(const char* pcLang, SLPBoolean isAsync, SLPHandle* phSLP);
void SLPClose(SLPHandle hSLP);

// pcSrvType is ignored (the URL's type is used); pcAttrs may be null or "".
SLPError SLPReg(SLPHandle hSLP, const char* pcSrvURL, unsigned short usLifetime, const char* pcSrvType,
                const char* pcAttrs, SLPBoolean fresh, SLPRegReport callback, void* pvCookie);
SLPError SLPDereg(SLPHandle hSLP, const char* pcSrvURL, SLPRegReport callback, void* pvCookie);

// pcScopeList null or "": "net.slp.useScopes". pcSearchFilter null or "":
// every service of the type.
SLPError SLPFindSrvs(SLPHandle hSLP, const char* pcServiceType, const char* pcScopeList,
                     const char* pcSearchFilter, SLPSrvURLCallback callback, void* pvCookie);
// pcURLOrServiceType: one service's URL or a service type; pcAttrIds null
// or "": every attribute, else a comma list of tags ('*' wildcards).
SLPError SLPFindAttrs(SLPHandle hSLP, const char* pcURLOrServiceType, const char* pcScopeList,
                      const char* pcAttrIds, SLPAttrCallback callback, void* pvCookie);

const char* SLPGetProperty(const char* pcName);
void SLPSetProperty(const char* pcName, const char* pcValue);

// Multicast goes out on (and requests are heard on) exactly the interfaces
// whose addresses the comma list names. SLP_PARAMETER_BAD for an empty list
// or an address that is no interface of this machine.
SLPError SLPAssociateIFList(SLPHandle hSLP, const char* McastIFList);
// Requests go by unicast to the agent at this address (port 427).
SLPError SLPAssociateIP(SLPHandle hSLP, const char* unicast_ip);

// The last failure of SLPOpen or SLPAssociateIFList on the calling thread,
// in words ("" when none).
const char* SLPLastError();
// Where the agent's log lines go (default: standard error). Process-wide.
typedef void SLPLogHandler(void* context, const char* line);
void SLPSetLogHandler(SLPLogHandler* handler, void* context);
