/*
 * Carries a termination signal into the event loop: the handler writes a byte to a non-blocking
 * pipe, the notifier wakes on it, and Drain empties the pipe and emits quitRequested.
 */
#include "Platform/Desktop/QuitSignalsC.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
// The pipe's ends; the write end is the only thing the handler touches.
int g_quitPipe[2] = {-1, -1};

void OnQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
}

} // namespace

QuitSignalsC::QuitSignalsC()
{
    // A second instance finds the pipe taken and stays without a notifier, so its destructor
    // leaves the first one's handlers and pipe alone.
    if (g_quitPipe[0] >= 0 || ::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_quitPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignalsC::Drain);
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : QUIT_SIGNALS)
        ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

QuitSignalsC::~QuitSignalsC()
{
    if (m_notifier == nullptr)
        return;
    for (int signal : QUIT_SIGNALS)
        std::signal(signal, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    m_notifier.reset();
    ::close(g_quitPipe[0]);
    ::close(g_quitPipe[1]);
    g_quitPipe[0] = g_quitPipe[1] = -1;
}

void QuitSignalsC::Drain()
{
    char bytes[16];
    // Ends when the empty non-blocking pipe makes read fail; bytes of several signals read here
    // give one quitRequested.
    while (::read(g_quitPipe[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT quitRequested();
}
