#pragma once
// The channel level functions behind the show data root's level-refresh
// seam (ChannelLevelRefreshC), with the colour model they use: the root
// hands its stored level lists here after a patch change (CopyChannelValues)
// and after a load (UpdateChannelTimestamps). The refresher owns the colour
// model, set to the root it was made for; the root may hand the same model
// to the cue lists for their linked colour types.
//
// Called under the context lock, like the root; no lock of its own.

#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"
#include "ShowDataObjects/Patch/ColorModelC.h"

class ChannelLevelRefresherC : public ChannelLevelRefreshC {
public:
    // The colour model is set to the root (which may be null).
    explicit ChannelLevelRefresherC(IShowDataC* root);
    ~ChannelLevelRefresherC() override;
    ChannelLevelRefresherC(const ChannelLevelRefresherC&) = delete;
    ChannelLevelRefresherC& operator=(const ChannelLevelRefresherC&) = delete;

    void CopyChannelValues(IShowDataC* root, ChannelLevelListC* list, const ChannelLevelListC* filter,
                           ChannelLevelListC* base, bool allowWithoutBase, ChannelLevelListC* extra) override;
    int UpdateChannelTimestamps(ChannelLevelListC* list, IShowDataC* root) override;

    ColorModelC& GetColorModel() { return m_model; }

private:
    ColorModelC m_model;
};
