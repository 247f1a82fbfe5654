#pragma once
// The write filter that keeps the console's program folder as it was
// installed: on the original platform a filter of the system volume; here
// an overlay mount of the program folder that a root helper makes at boot,
// so every change is kept in memory and gone after the next start.
//
// Putting it in place takes two boots, driven by the shell: Configure asks
// for the overlay's store to be prepared at the next boot; once that boot
// has configured it, Enable arms the overlay for the boot after. The state
// between boots lives in a state file (OverlayWriteFilterC.h).
//
// Implementations: OverlayWriteFilterC (and, in recorded runs and tests, the
// same class with a mount probe that reads its state file). The caller's
// thread; no lock.

namespace Platform {

class IWriteFilterC {
public:
    virtual ~IWriteFilterC() = default;
    // True once the overlay's store has been prepared (at a boot after
    // Configure).
    virtual bool IsConfigured() = 0;
    // True when the overlay is mounted over the program folder now.
    virtual bool IsEnabled() = 0;
    // Asks the next boot to prepare the overlay's store: 0, or errno.
    virtual int Configure() = 0;
    // Arms the overlay for the next boot: 0, or an error number (ENODEV when
    // it is not configured).
    virtual int Enable() = 0;
};

} // namespace Platform
