/*
 * Turns the C-style SLP calls into work on an SlpHandleC, which callers hold as an opaque
 * SLPHandle. SLPOpen creates the object and SLPClose destroys it; in between, the find and
 * associate calls first claim the handle through CallC, while registrations go straight to it. A
 * find call fills an SlpMessage and passes it to RunRequest with a lambda that filters the replies
 * and hands new results to the caller's callback, then reports SLP_LAST_CALL. Failure texts are
 * kept per thread; the log target is shared by the process under a mutex.
 */
#include "Platform/Slp/Slp.h"

#include "Platform/Slp/SlpHandleC.h"
#include "Platform/Slp/SlpProperties.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

using Platform::SlpFunction;
using Platform::SlpHandleC;
using Platform::SlpMessage;

namespace {

thread_local std::string t_lastError;

struct LogTarget {
    std::mutex mutex;
    SLPLogHandler* handler = nullptr;
    void* context = nullptr;
};

LogTarget& Log()
{
    static LogTarget target;
    return target;
}

void WriteLog(const std::string& line)
{
    LogTarget& target = Log();
    // The lock is held while the handler runs, so once SLPSetLogHandler returns on another thread,
    // the earlier handler and context are no longer in use. The mutex is not recursive: a handler
    // must not call SLPSetLogHandler or anything that logs through here.
    std::lock_guard<std::mutex> lock(target.mutex);
    if (target.handler != nullptr)
        target.handler(target.context, line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void Fail(const std::string& why)
{
    t_lastError = why;
    WriteLog(why);
}

// Marks the handle busy for the length of one call.
class CallC {
public:
    explicit CallC(SLPHandle handle) : m_handle(static_cast<SlpHandleC*>(handle))
    {
        m_entered = m_handle != nullptr && m_handle->TryBegin();
    }
    ~CallC()
    {
        // A refused call must not end the claim of the call that is still running.
        if (m_entered)
            m_handle->End();
    }
    CallC(const CallC&) = delete;
    CallC& operator=(const CallC&) = delete;
    // SLP_OK when the call may go on.
    SLPError Status() const { return m_handle == nullptr ? SLP_PARAMETER_BAD : m_entered ? SLP_OK : SLP_HANDLE_IN_USE; }
    SlpHandleC& Handle() { return *m_handle; }

private:
    SlpHandleC* m_handle;
    bool m_entered = false;
};

std::string ScopesOr(const char* scopes, const SlpHandleC& handle)
{
    return scopes != nullptr && scopes[0] != '\0' ? std::string(scopes) : handle.Scopes();
}

} // namespace

SLPError SLPOpen(const char* pcLang, SLPBoolean isAsync, SLPHandle* phSLP)
{
    if (phSLP == nullptr)
        return SLP_PARAMETER_BAD;
    *phSLP = nullptr;
    if (isAsync == SLP_TRUE)
        return SLP_NOT_IMPLEMENTED;
    t_lastError.clear();
    auto* handle = new SlpHandleC();
    std::string why;
    const SLPError result = handle->Open(pcLang, why);
    if (result != SLP_OK) {
        delete handle;
        Fail(why);
        return result;
    }
    *phSLP = handle;
    return SLP_OK;
}

void SLPClose(SLPHandle hSLP)
{
    // The cast is needed for the destructor to run, as SLPHandle is a void pointer; null does
    // nothing.
    delete static_cast<SlpHandleC*>(hSLP);
}

// Registrations change only the handle's own agent, under its agent lock:
// they may run while a request of the same handle waits for its replies.
SLPError SLPReg(SLPHandle hSLP, const char* pcSrvURL, unsigned short usLifetime, const char*, const char* pcAttrs,
                SLPBoolean fresh, SLPRegReport callback, void* pvCookie)
{
    if (hSLP == nullptr || callback == nullptr)
        return SLP_PARAMETER_BAD;
    // The result reaches the caller twice, through the callback before the return and as the
    // return value; a null handle or callback gives only the return value.
    const SLPError result =
        static_cast<SlpHandleC*>(hSLP)->Register(pcSrvURL, usLifetime, pcAttrs, fresh == SLP_TRUE);
    callback(hSLP, result, pvCookie);
    return result;
}

SLPError SLPDereg(SLPHandle hSLP, const char* pcSrvURL, SLPRegReport callback, void* pvCookie)
{
    if (hSLP == nullptr || callback == nullptr)
        return SLP_PARAMETER_BAD;
    const SLPError result = static_cast<SlpHandleC*>(hSLP)->Deregister(pcSrvURL);
    callback(hSLP, result, pvCookie);
    return result;
}

SLPError SLPFindSrvs(SLPHandle hSLP, const char* pcServiceType, const char* pcScopeList, const char* pcSearchFilter,
                     SLPSrvURLCallback callback, void* pvCookie)
{
    // Held until the return, so callbacks run with the handle claimed: a find or associate call on
    // it from inside a callback gets SLP_HANDLE_IN_USE.
    CallC call(hSLP);
    if (call.Status() != SLP_OK)
        return call.Status();
    if (pcServiceType == nullptr || pcServiceType[0] == '\0' || callback == nullptr)
        return SLP_PARAMETER_BAD;
    SlpMessage request;
    request.function = SlpFunction::SRV_RQST;
    request.serviceType = pcServiceType;
    request.scopes = ScopesOr(pcScopeList, call.Handle());
    request.predicate = pcSearchFilter != nullptr ? pcSearchFilter : "";
    // URLs already handed on, across all replies: when two agents answer with the same URL, the
    // callback sees it once, with the lifetime from the first reply.
    std::set<std::string> delivered;
    bool stopped = false;
    const SLPError result = call.Handle().RunRequest(
        request,
        [&](const SlpMessage& reply) {
            if (reply.function == SlpFunction::SA_ADVERT) {
                if (delivered.insert(reply.url).second)
                    return callback(hSLP, reply.url.c_str(), SLP_LIFETIME_MAXIMUM, SLP_OK, pvCookie) == SLP_TRUE;
                return true;
            }
            // An agent's error reply is dropped and the request goes on, so one refusal does not
            // hide the results of other agents.
            if (reply.error != 0)
                return true;
            for (const Platform::SlpUrlEntry& entry : reply.urls) {
                if (delivered.insert(entry.url).second &&
                    callback(hSLP, entry.url.c_str(), entry.lifetime, SLP_OK, pvCookie) != SLP_TRUE)
                    return false;
            }
            return true;
        },
        stopped);
    if (result != SLP_OK)
        return result;
    // Reached also when no reply brought a URL, so the callback still learns that the search is
    // over; a failed request has returned above without SLP_LAST_CALL.
    if (!stopped)
        callback(hSLP, nullptr, 0, SLP_LAST_CALL, pvCookie);
    return SLP_OK;
}

SLPError SLPFindAttrs(SLPHandle hSLP, const char* pcURLOrServiceType, const char* pcScopeList,
                      const char* pcAttrIds, SLPAttrCallback callback, void* pvCookie)
{
    CallC call(hSLP);
    if (call.Status() != SLP_OK)
        return call.Status();
    if (pcURLOrServiceType == nullptr || pcURLOrServiceType[0] == '\0' || callback == nullptr)
        return SLP_PARAMETER_BAD;
    SlpMessage request;
    request.function = SlpFunction::ATTR_RQST;
    request.url = pcURLOrServiceType;
    request.scopes = ScopesOr(pcScopeList, call.Handle());
    request.tags = pcAttrIds != nullptr ? pcAttrIds : "";
    std::set<std::string> delivered;
    bool stopped = false;
    const SLPError result = call.Handle().RunRequest(
        request,
        [&](const SlpMessage& reply) {
            // Duplicates are judged on the whole attribute text: two agents sending "(a=1),(b=2)"
            // give one callback, but "(b=2),(a=1)" counts as a different result.
            if (reply.error != 0 || reply.attributes.empty() || !delivered.insert(reply.attributes).second)
                return true;
            return callback(hSLP, reply.attributes.c_str(), SLP_OK, pvCookie) == SLP_TRUE;
        },
        stopped);
    if (result != SLP_OK)
        return result;
    if (!stopped)
        callback(hSLP, nullptr, SLP_LAST_CALL, pvCookie);
    return SLP_OK;
}

const char* SLPGetProperty(const char* pcName)
{
    return Platform::SlpProperties::Get(pcName);
}

void SLPSetProperty(const char* pcName, const char* pcValue)
{
    Platform::SlpProperties::Set(pcName, pcValue);
}

SLPError SLPAssociateIFList(SLPHandle hSLP, const char* McastIFList)
{
    CallC call(hSLP);
    if (call.Status() != SLP_OK)
        return call.Status();
    std::string why;
    const SLPError result = call.Handle().AssociateInterfaces(McastIFList, why);
    if (result != SLP_OK)
        Fail(why);
    return result;
}

SLPError SLPAssociateIP(SLPHandle hSLP, const char* unicast_ip)
{
    CallC call(hSLP);
    if (call.Status() != SLP_OK)
        return call.Status();
    return call.Handle().AssociateUnicast(unicast_ip);
}

const char* SLPLastError()
{
    // The pointer belongs to this thread's string and holds good until the next SLPOpen or failure
    // on the thread changes it.
    return t_lastError.c_str();
}

void SLPSetLogHandler(SLPLogHandler* handler, void* context)
{
    LogTarget& target = Log();
    std::lock_guard<std::mutex> lock(target.mutex);
    // Both change under one lock, so WriteLog never pairs a handler with another one's context; a
    // null handler brings back standard error.
    target.handler = handler;
    target.context = context;
}
