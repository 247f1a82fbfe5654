#pragma once
// The header texts of the patch display's two header rows: the channel
// side ("", "Patched Channels", "Selected Channels") and the address side
// ("", "Patched Addresses"), from text catalogue category 23. Empty until
// the first patch display asks for them, filled once then (with the
// language installed at that time). GUI thread.

#include <QStringList>

struct PatchHeaderTextsC {
    static constexpr int TEXT_CATEGORY = 23;
    static constexpr int PATCHED_CHANNELS = 100;
    static constexpr int SELECTED_CHANNELS = 101;
    static constexpr int PATCHED_ADDRESSES = 102;

    QStringList channelHeaders; // three entries once filled
    QStringList addressHeaders; // two entries once filled

    // Fills both lists unless filled already.
    void Fill();
};
