#pragma once
// The write filter as an overlay mount of the program folder.
//
// The state file "<state folder>/state" holds one word:
//
//   (missing) or "none"  nothing prepared
//   "configure"          Configure asked for the store; the next boot makes
//                        "<state folder>/upper" and "work" and writes
//                        "configured"
//   "configured"         the store exists
//   "enable"             Enable armed the overlay; the next boot writes
//                        "enabled"
//   "enabled"            each boot mounts
//                          overlay lowerdir=<program>,upperdir=upper,workdir=work
//                        on the program folder, with upper and work on a
//                        tmpfs, so nothing written survives a boot
//
// AdvanceAtBoot is that boot step's bookkeeping; the mount itself belongs to
// the root helper of the console image (a oneshot unit before the display
// manager), which this tree does not hold. IsEnabled asks the mount probe,
// by default the kernel's mount table (/proc/self/mounts) for an overlay on
// the program folder. A test gives a probe that reads the state file and
// calls AdvanceAtBoot for a simulated reboot.
//
// Limits: without the root helper the overlay is never mounted, so the
// shell reports the filter as armed but never enabled. The caller's thread;
// no lock.

#include "Platform/WriteFilter.h"

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class OverlayWriteFilterC final : public IWriteFilterC {
public:
    enum class StateE {
        None,
        Configure,
        Configured,
        Enable,
        Enabled
    };
    // True when an overlay is mounted on that folder.
    using MountProbeT = std::function<bool(const std::string& folder)>;

    // stateFolder and protectedFolder are paths of this machine; a null
    // probe reads the kernel's mount table.
    OverlayWriteFilterC(std::string stateFolder, std::string protectedFolder, MountProbeT probe = {});

    bool IsConfigured() override;
    bool IsEnabled() override;
    int Configure() override;
    int Enable() override;

    StateE State() const;
    // What a boot does to the state file: "configure" becomes "configured"
    // (the store's folders made), "enable" becomes "enabled". 0, or errno.
    static int AdvanceAtBoot(const std::string& stateFolder);
    // True when the mount table text holds an overlay mounted on folder.
    static bool MountTableHasOverlay(std::string_view mounts, const std::string& folder);
    // The state read from a folder's state file.
    static StateE ReadState(const std::string& stateFolder);

private:
    int WriteState(StateE state) const;

    std::string m_stateFolder;
    std::string m_protectedFolder;
    MountProbeT m_probe;
};

} // namespace Platform
