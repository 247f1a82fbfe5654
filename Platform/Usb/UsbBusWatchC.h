#pragma once
// Tells whether the USB bus may have changed since a listing that found no
// chip. Starting the USB library for a listing is costly (it enumerates the
// bus and starts a hot-plug thread), and discovery asks again and again while
// no module is plugged in; the kernel's device folder says cheaply whether
// anything came or went. A machine without the folder (no USB at all) counts
// as a bus of its own that stays as it is until the folder appears.
// No lock: used by the discovery thread only.

#include <string>

namespace Platform {

class UsbBusWatchC {
public:
    explicit UsbBusWatchC(std::string folder);

    // True when the bus is as it was at the last NoteEmptyListing; false
    // before the first, and after Forget. Reads the folder.
    bool UnchangedSinceEmptyListing();
    // The listing just made found no chip: remembers the bus as read by the
    // last UnchangedSinceEmptyListing.
    void NoteEmptyListing();
    // A listing found a chip: the next call lists again.
    void Forget();

private:
    std::string m_folder;
    std::string m_current; // the bus as last read
    std::string m_empty;   // the bus at the last empty listing
    bool m_haveEmpty = false;
};

} // namespace Platform
