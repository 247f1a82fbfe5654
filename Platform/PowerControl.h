#pragma once
// The machine's power actions: power off, reboot, and ending the operator's
// session (log off). On the original platform the shell called the
// system's exit function with a "force" flag that closes programs that
// refuse; here logind does the work (systemd's systemctl and loginctl), and
// force ignores logind's inhibitors (programs that asked to delay or block
// a shutdown).
//
// Implementations: LogindPowerControlC (runs the commands through an
// ICommandRunnerC) and RecordingPowerControlC, picked by the shell's
// platform factory. The caller's thread; no lock.

namespace Platform {

enum class PowerActionE {
    LogOff,
    Reboot,
    PowerOff
};

// "LogOff", "Reboot", "PowerOff".
const char* PowerActionName(PowerActionE action);

class IPowerControlC {
public:
    virtual ~IPowerControlC() = default;
    // Starts the action: 0 when the system took it, else an error number
    // for the log (the command's exit status, or errno).
    virtual int Act(PowerActionE action, bool force) = 0;
};

} // namespace Platform
