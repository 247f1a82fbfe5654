/*
 * Builds the ACN stack from replaceable makers and takes it down again. Start makes each library
 * after the ones it depends on and passes those as raw pointers, while the unique_ptr members here
 * keep the ownership. Every failing step goes through Fail, which logs and calls Stop, so Stop has
 * to handle a stack built only partway. The tick threads start last and stop first, because they
 * call into the libraries. The two factories hand out objects that the caller owns.
 */
#include "Acn/Connection/CDefaultACN.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/Discovery/Discovery.h"
#include "Acn/Dmp/CDMPLibrary.h"
#include "Acn/MulticastAlloc.h"
#include "Acn/Sdt/CSDT.h"

#include <new>

namespace {

// The nothrow form gives null when memory runs out, which CreateDiscoveryListener passes on to its
// caller instead of an exception.
std::unique_ptr<CQueuedDiscoveryListener> MakeDiscoveryQueue(IDiscoveryListener& target)
{
    return std::unique_ptr<CQueuedDiscoveryListener>(new (std::nothrow) CQueuedDiscoveryListener(target));
}

} // namespace

ACNLibraryMakers ACNLibraryMakers::Defaults()
{
    ACNLibraryMakers makers;
    makers.sockets = [] { return std::make_unique<CSocketLib>(); };
    makers.multicast = [] { return std::make_unique<MulticastAlloc>(); };
    makers.streamingServer = [] { return std::make_unique<CStreamingACNServer>(); };
    makers.streamingClient = [] { return std::make_unique<CStreamingACNClient>(); };
    makers.discovery = [] { return std::make_unique<Discovery>(); };
    makers.sdt = [] { return std::make_unique<CSDT>(); };
    makers.dmp = [] { return std::make_unique<CDMPLibrary>(); };
    makers.connect = [] { return std::make_unique<CThreadedACNConnect>(); };
    makers.beginTimerPeriod = [] { return BeginTimerPeriod(); };
    makers.endTimerPeriod = [] { EndTimerPeriod(); };
    makers.discoveryListener = MakeDiscoveryQueue;
    return makers;
}

CDefaultACN::CDefaultACN(ACNLibraryMakers makers) : m_makers(std::move(makers)) {}

// Stop ends the timer period unconditionally, so the check keeps an object that was never started,
// or is already stopped, from ending a period it does not hold.
CDefaultACN::~CDefaultACN()
{
    if (m_sockets || m_multicast || m_discovery || m_sdt || m_dmp || m_connect || m_streamingServer ||
        m_streamingClient)
        Stop();
}

// The library whose own Start has just failed is still held, so its Stop is called too and must
// cope with that state. The constant false lets a step in Start log, clean up and return in one
// statement.
bool CDefaultACN::Fail(const char* message)
{
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE, "%s",
                  message);
    Stop();
    return false;
}

bool CDefaultACN::Start(const ACNStartOptions& options)
{
    m_log = options.log;
    m_logContext = options.logContext;
    const int32_t priority = options.threadPriority;
    // Begun before the first step that can fail, because Stop ends the period on each failure
    // path.
    m_makers.beginTimerPeriod();

    m_sockets = m_makers.sockets();
    if (!m_sockets || !m_sockets->Start(priority))
        return Fail("CDefaultACN: Couldn't start Socket library");

    m_multicast = m_makers.multicast();
    if (!m_multicast || !m_multicast->Start(m_log, m_sockets.get(), 0, 0))
        return Fail("CDefaultACN: Couldn't start MulticastAlloc library");

    if (options.startStreamingServer) {
        m_streamingServer = m_makers.streamingServer();
        if (!m_streamingServer || !m_streamingServer->Start(m_sockets.get()))
            return Fail("CDefaultACN: Couldn't start streaming ACN server library");
    }
    if (options.streamingListener != nullptr) {
        m_streamingClient = m_makers.streamingClient();
        if (!m_streamingClient || !m_streamingClient->Start(m_sockets.get(), options.streamingListener, priority))
            return Fail("CDefaultACN: Couldn't start streaming ACN client library");
    }

    m_discovery = m_makers.discovery();
    if (!m_discovery ||
        !m_discovery->Start(m_log, m_logContext, m_sockets.get(), nullptr, 0, options.discoveryScopes.c_str(),
                            DiscoverySearchMode::FULL, true, priority, -1))
        return Fail("CDefaultACN: Couldn't start Discovery library");
    if (options.discoveryListener != nullptr) {
        if (!m_discovery->AddListener(options.discoveryListener, options.listenerProtocol, options.listenerContext))
            return Fail("CDefaultACN: Couldn't Register discovery callback");
        m_discovery->ReplayToListener(options.discoveryListener, options.listenerProtocol, options.listenerContext);
    }

    // The adapter is built on the discovery object and lent to SDT, so it must be made after the
    // one and before the other; Stop frees the three in the opposite order.
    m_sdtDiscovery = std::make_unique<SdtDiscoveryAdapter>(*m_discovery);
    m_sdt = m_makers.sdt();
    SdtStartOptions sdtOptions;
    sdtOptions.log = m_log;
    sdtOptions.logContext = m_logContext;
    sdtOptions.multicast = m_multicast.get();
    sdtOptions.discovery = m_sdtDiscovery.get();
    sdtOptions.sockets = m_sockets.get();
    sdtOptions.threadPriority = priority;
    sdtOptions.lockTimeoutMs = -1;
    if (!m_sdt || !m_sdt->Start(sdtOptions))
        return Fail("CDefaultACN: Couldn't start SDT library");

    m_dmp = m_makers.dmp();
    if (!m_dmp || !m_dmp->Start(m_log, m_logContext, m_discovery.get(), m_sdt.get(), priority, -1))
        return Fail("CDefaultACN: Couldn't start DMP library");

    m_connect = m_makers.connect();
    if (!m_connect ||
        !m_connect->Start(m_log, m_logContext, m_discovery.get(), m_sdt.get(), m_dmp.get(), priority, -1))
        return Fail("CDefaultACN: Couldn't start CACNConnect");
    // Set before the tick threads exist, so the handler is in place by the manager's first tick.
    if (options.connectionHandler != nullptr)
        m_connect->SetDefaultHandler(options.connectionHandler);

    // Comes last because a tick may run as soon as its thread is made. Without a streaming
    // receiver the pointer is null and that slot gets no thread.
    if (!m_tickThreads.Start(m_connect.get(), m_sdt.get(), m_discovery.get(), m_streamingClient.get(), priority))
        return Fail("CDefaultACN: Couldn't start the Tick threads");
    return true;
}

// The ticks end first, so none can enter the manager while it stops. The manager is stopped but
// not freed, so GetConnect still gives a valid object until Stop resets it.
void CDefaultACN::StopConnections()
{
    m_tickThreads.Stop();
    if (m_connect)
        m_connect->Stop();
}

// Each step checks its pointer, so the same sequence serves a full stack and one that failed
// partway. A library is freed before those whose raw pointers it was given: the manager before
// DMP, SDT and discovery, and the sockets after all their users.
void CDefaultACN::Stop()
{
    // The streaming receiver and the libraries are ticked from these threads, so they are joined
    // before anything is freed. The repeated call within StopConnections finds no thread left to
    // join.
    m_tickThreads.Stop();
    if (m_streamingServer) {
        m_streamingServer->Stop();
        m_streamingServer.reset();
    }
    if (m_streamingClient) {
        m_streamingClient->Stop();
        m_streamingClient.reset();
    }
    StopConnections();
    m_connect.reset();
    if (m_dmp) {
        m_dmp->Shutdown();
        m_dmp.reset();
    }
    if (m_sdt) {
        m_sdt->Stop();
        m_sdt.reset();
    }
    m_sdtDiscovery.reset();
    if (m_discovery) {
        m_discovery->Stop();
        m_discovery.reset();
    }
    if (m_multicast) {
        m_multicast->Stop();
        m_multicast.reset();
    }
    if (m_sockets) {
        m_sockets->Stop();
        m_sockets.reset();
    }
    m_makers.endTimerPeriod();
}

// Ownership passes to the caller, while the proxy is bound to the DMP library held here. A failed
// creation comes out as null, since release on an empty pointer gives null.
CDMPProxy* CDefaultACN::CreateDMPProxy(IDMPCallback* callback, IDMPProtocolCallback* protocol,
                                       int32_t threadPriority, bool wholeRanges)
{
    if (!m_dmp)
        return nullptr;
    return CDMPProxy::Create(m_dmp.get(), callback, protocol, m_log, m_logContext, threadPriority, wholeRanges,
                             m_makers.dmpProxyBuffer)
        .release();
}

CQueuedDiscoveryListener* CDefaultACN::CreateDiscoveryListener(IDiscoveryListener& target, int32_t threadPriority)
{
    // An empty maker falls back to MakeDiscoveryQueue, whereas a maker that returns null is taken
    // as a failed allocation and is not retried with the default.
    CQueuedDiscoveryListener* listener =
        (m_makers.discoveryListener ? m_makers.discoveryListener(target) : MakeDiscoveryQueue(target)).release();
    if (listener != nullptr)
        listener->Start(threadPriority);
    return listener;
}

void ReleaseACNObject(CDMPProxy* object)
{
    delete object;
}

void ReleaseACNObject(CQueuedDiscoveryListener* object)
{
    delete object;
}
