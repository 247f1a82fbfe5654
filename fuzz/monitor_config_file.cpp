// Arbitrary "wsconfig.vek" documents through the monitor file's reader over
// two monitors. A document is taken or refused, never crashes; a refused
// one changes nothing; a taken one leaves the slider and encoder numbers
// at 0 or a monitor's number (never the primary's, the encoder never the
// slider's) and writes back into a document that reads again.

#include "Console/Workspace/MonitorConfigFileC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int PRIMARY = 1;
constexpr int SECOND = 2;

bool IsMonitorOrNone(int number) { return number == 0 || number == SECOND; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<MonitorInfoC> monitors(2);
    monitors[0].number = PRIMARY;
    monitors[1].number = SECOND;
    MonitorAssignmentC assignment;
    assignment.primary = PRIMARY;
    const MonitorAssignmentC before = assignment;

    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!MonitorConfigFileC::Read(content, assignment, monitors)) {
        if (assignment.slider != before.slider || assignment.encoder != before.encoder ||
            assignment.faderLeds != before.faderLeds || monitors[0].offsetX != MonitorInfoC::DEFAULT_OFFSET)
            __builtin_trap();
        return 0;
    }
    const bool sliderUntouched = assignment.slider == before.slider;
    if (!sliderUntouched && !IsMonitorOrNone(assignment.slider))
        __builtin_trap();
    if (assignment.encoder != before.encoder &&
        (!IsMonitorOrNone(assignment.encoder) || (assignment.encoder != 0 && assignment.encoder == assignment.slider)))
        __builtin_trap();
    if (assignment.motorizedFaders)
        __builtin_trap();

    MonitorAssignmentC again;
    again.primary = PRIMARY;
    std::vector<MonitorInfoC> copies = monitors;
    if (!MonitorConfigFileC::Read(MonitorConfigFileC::Write(assignment, monitors), again, copies))
        __builtin_trap();
    if (copies[0].offsetX != monitors[0].offsetX || copies[1].offsetY != monitors[1].offsetY ||
        again.faderLeds != assignment.faderLeds)
        __builtin_trap();
    return 0;
}
