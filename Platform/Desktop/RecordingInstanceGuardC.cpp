/*
 * Answers from preset fields and writes each question with its answer to the recorder, so that
 * single-instance handling can be played through without a second process.
 */
#include "Platform/Desktop/RecordingInstanceGuardC.h"

#include <string>
#include <utility>

namespace Platform {

RecordingInstanceGuardC::RecordingInstanceGuardC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

bool RecordingInstanceGuardC::Acquire()
{
    // The flag is inverted: with another copy running, the line ends in 0 and the caller gets
    // false.
    m_recorder.Record(std::string("InstanceGuard.Acquire -> ") + (m_anotherRunning ? "0" : "1"));
    return !m_anotherRunning;
}

void RecordingInstanceGuardC::SetCloseRequestHandler(std::function<void()> handler) { m_onClose = std::move(handler); }

int RecordingInstanceGuardC::CloseRunning()
{
    m_recorder.Record("InstanceGuard.CloseRunning -> " + std::to_string(m_closeResult));
    return m_closeResult;
}

void RecordingInstanceGuardC::RequestClose()
{
    m_recorder.Record("InstanceGuard.RequestClose");
    if (m_onClose)
        m_onClose();
}

} // namespace Platform
