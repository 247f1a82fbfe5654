#pragma once
// The owner of the console's ACN stack. Start creates, starts and wires the
// libraries in a fixed order (timer period, socket library, multicast
// allocator, streaming sender and receiver when asked, discovery, SDT, DMP,
// connection manager) and then the tick threads; any failure logs its step's
// line, stops everything started so far and gives false, so the stack is
// wholly up or wholly down. Stop takes it down in the reverse order of use:
// tick threads, streaming sender, streaming receiver, connection manager,
// DMP, SDT, discovery, allocator, sockets, timer period.
//
// Threads: Start, Stop and the factories run on the owner's thread (the
// framework's); the libraries guard themselves against the tick threads.
//
// The libraries come from makers that tests replace to inject failures; a
// maker that gives null fails its step like a library that cannot start. The
// factories' objects have makers too (the discovery queue, the DMP proxy's
// value buffer), so that the owner's user can meet their failures.

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNClient.h"
#include "Acn/CStreamingACNServer.h"
#include "Acn/IMulticastAlloc.h"
#include "Acn/IStreamingACNListener.h"
#include "Acn/Connection/CACNTickThreads.h"
#include "Acn/Connection/CQueuedDiscoveryListener.h"
#include "Acn/Connection/CThreadedACNConnect.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Dmp/CDMPProxy.h"
#include "Acn/Dmp/IDMPLibrary.h"
#include "Acn/Sdt/ISDT.h"
#include "Acn/Sdt/SdtDiscoveryAdapter.h"

#include <functional>
#include <memory>
#include <string>

// What Start is given. The framework's switches are the defaults: a
// streaming sender, no receiver, no discovery listener, scope "ACN-DEFAULT".
struct ACNStartOptions {
    CACNLog* log = nullptr;
    void* logContext = nullptr;
    CACNConnectNotify* connectionHandler = nullptr;
    IDiscoveryListener* discoveryListener = nullptr;
    uint32_t listenerContext = 0;   // argument A: the context of the listener's calls
    uint16_t listenerProtocol = 1;  // argument B: the protocol it listens to
    bool startStreamingServer = true;
    IStreamingACNListener* streamingListener = nullptr;  // non-null: start a streaming receiver for it
    std::string discoveryScopes = "ACN-DEFAULT";
    int32_t threadPriority = 0;
};

// The makers of the libraries. Each default makes the real library.
struct ACNLibraryMakers {
    std::function<std::unique_ptr<CSocketLib>()> sockets;
    std::function<std::unique_ptr<IMulticastAlloc>()> multicast;
    std::function<std::unique_ptr<CStreamingACNServer>()> streamingServer;
    std::function<std::unique_ptr<CStreamingACNClient>()> streamingClient;
    std::function<std::unique_ptr<IDiscovery>()> discovery;
    std::function<std::unique_ptr<ISDT>()> sdt;
    std::function<std::unique_ptr<IDMPLibrary>()> dmp;
    std::function<std::unique_ptr<CThreadedACNConnect>()> connect;
    std::function<bool()> beginTimerPeriod;
    std::function<void()> endTimerPeriod;
    // What the factories allocate: the queue of CreateDiscoveryListener (its
    // thread not started yet) and the value buffer of each proxy of
    // CreateDMPProxy. Null from either fails that creation; an empty maker
    // allocates as the default does.
    std::function<std::unique_ptr<CQueuedDiscoveryListener>(IDiscoveryListener&)> discoveryListener;
    CDMPProxy::BufferAllocator dmpProxyBuffer;

    static ACNLibraryMakers Defaults();
};

class CDefaultACN {
public:
    explicit CDefaultACN(ACNLibraryMakers makers = ACNLibraryMakers::Defaults());
    // Stops when any library still exists.
    virtual ~CDefaultACN();
    CDefaultACN(const CDefaultACN&) = delete;
    CDefaultACN& operator=(const CDefaultACN&) = delete;

    bool Start(const ACNStartOptions& options);
    // Stops and frees the libraries in the stop order. The DMP proxies made
    // by CreateDMPProxy are released before, between GetDMP()->Shutdown()
    // (which joins the thread that calls them) and Stop (which frees the
    // library their threads hand packets back to).
    void Stop();
    // Stops the tick threads and the connection manager (its event thread
    // joined: an event in hand finishes, the queued ones are dropped, later
    // ones refused): from here on no connection event reaches the DMP
    // library or the manager's handlers, and a call into the manager finds
    // no library and does nothing. The other libraries run on until Stop.
    // Safe to call again.
    void StopConnections();

    // A started DMP proxy bound to the owner's DMP library, or null (not
    // started, or the proxy could not be made). Release with ReleaseACNObject.
    CDMPProxy* CreateDMPProxy(IDMPCallback* callback, IDMPProtocolCallback* protocol, int32_t threadPriority,
                              bool wholeRanges);
    // A queue in front of target whose thread is started; returned even when
    // that start fails (every call to it is then dropped).
    CQueuedDiscoveryListener* CreateDiscoveryListener(IDiscoveryListener& target, int32_t threadPriority);

    CSocketLib* GetSocketLib() { return m_sockets.get(); }
    IDiscovery* GetDiscovery() { return m_discovery.get(); }
    ISDT* GetSDT() { return m_sdt.get(); }
    IDMPLibrary* GetDMP() { return m_dmp.get(); }
    CThreadedACNConnect* GetConnect() { return m_connect.get(); }
    CStreamingACNServer* GetStreamingServer() { return m_streamingServer.get(); }
    CStreamingACNClient* GetStreamingClient() { return m_streamingClient.get(); }
    size_t TickThreadCount() const { return m_tickThreads.RunningCount(); }
    CACNTickThreads& TickThreads() { return m_tickThreads; }

private:
    bool Fail(const char* message);

    ACNLibraryMakers m_makers;
    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    std::unique_ptr<CSocketLib> m_sockets;
    std::unique_ptr<IMulticastAlloc> m_multicast;
    std::unique_ptr<IDiscovery> m_discovery;
    std::unique_ptr<SdtDiscoveryAdapter> m_sdtDiscovery;
    std::unique_ptr<ISDT> m_sdt;
    std::unique_ptr<IDMPLibrary> m_dmp;
    std::unique_ptr<CThreadedACNConnect> m_connect;
    std::unique_ptr<CStreamingACNServer> m_streamingServer;
    std::unique_ptr<CStreamingACNClient> m_streamingClient;
    CACNTickThreads m_tickThreads;
};

// Deletes what the owner's factories made (null allowed).
void ReleaseACNObject(CDMPProxy* object);
void ReleaseACNObject(CQueuedDiscoveryListener* object);
