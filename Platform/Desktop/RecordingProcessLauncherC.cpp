/*
 * Forwards each call to the inner launcher first and records it afterwards, since the line ends
 * with the result of that call; the caller gets that result unchanged.
 */
#include "Platform/Desktop/RecordingProcessLauncherC.h"

#include <string>

namespace Platform {

int RecordingProcessLauncherC::Start(const ProgramCommandC& command, int64_t& processId)
{
    const int result = m_inner.Start(command, processId);
    m_recorder.Record("Process.Start " + command.Describe() + " -> " + std::to_string(result));
    return result;
}

ProcessStateC RecordingProcessLauncherC::Poll(int64_t processId)
{
    const ProcessStateC state = m_inner.Poll(processId);
    // Nothing here remembers an end already recorded: each Poll that gets one back adds a line.
    // The word before the number tells the cases apart, as an exit with code 9 and signal 9 carry
    // the same state.code.
    switch (state.end) {
    case ProcessEndE::Running:
        break;
    case ProcessEndE::Exited:
        m_recorder.Record("Process.End exited " + std::to_string(state.code));
        break;
    case ProcessEndE::Signalled:
        m_recorder.Record("Process.End signal " + std::to_string(state.code));
        break;
    case ProcessEndE::Failed:
        m_recorder.Record("Process.End failed " + std::to_string(state.code));
        break;
    }
    return state;
}

bool RecordingProcessLauncherC::Terminate(int64_t processId)
{
    const bool result = m_inner.Terminate(processId);
    // The process id stays out of the line; ids differ between runs, and the records would differ
    // with them.
    m_recorder.Record(std::string("Process.Terminate -> ") + (result ? "1" : "0"));
    return result;
}

bool RecordingProcessLauncherC::Kill(int64_t processId)
{
    const bool result = m_inner.Kill(processId);
    m_recorder.Record(std::string("Process.Kill -> ") + (result ? "1" : "0"));
    return result;
}

int RecordingProcessLauncherC::StartDetached(const ProgramCommandC& command)
{
    const int result = m_inner.StartDetached(command);
    m_recorder.Record("Process.StartDetached " + command.Describe() + " -> " + std::to_string(result));
    return result;
}

} // namespace Platform
