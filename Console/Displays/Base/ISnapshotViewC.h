#pragma once
// What a workspace snapshot records and restores of the displays whose own
// classes keep view values (the playback status, patch, cue list index,
// macro editor, groups, park and show control displays). A display class
// derives from it next to IDisplayC; the workspace finds it with a cast and
// moves the values between the display and the snapshot record without
// looking into them. Plain defaults: nothing recorded, nothing changed.
// GUI thread.

#include <array>
#include <string>
#include <utility>
#include <vector>

class ISnapshotViewC {
public:
    static constexpr int VIEW_FLAGS = 4;
    using ViewFlagsC = std::array<bool, VIEW_FLAGS>;
    // A named list of the display with its one value.
    using NamedListsC = std::vector<std::pair<std::string, int>>;

    virtual ~ISnapshotViewC() = default;

    // The playback status and groups displays' view value.
    virtual int GetViewValue() const { return 0; }
    virtual void SetViewValue(int value) { (void)value; }
    // The patch display: address view on or off, and its second view value.
    virtual void SetAddressView(bool on) { (void)on; }
    virtual int GetSecondViewValue() const { return 0; }
    virtual void SetSecondViewValue(int value) { (void)value; }
    // The split position of a display with a splitter (cue list index,
    // macro editor, show control).
    virtual int GetSplitPosition() const { return 0; }
    virtual void SetSplitPosition(int position) { (void)position; }
    // The park display: its mode (9, 10 or 26), its view flags and its
    // lists.
    virtual int GetParkMode() const { return 0; }
    virtual void SetParkMode(int mode) { (void)mode; }
    virtual ViewFlagsC GetViewFlags() const { return {}; }
    virtual void SetViewFlags(const ViewFlagsC& flags) { (void)flags; }
    virtual NamedListsC GetNamedLists() const { return {}; }
    virtual void SetNamedLists(const NamedListsC& lists) { (void)lists; }
};
