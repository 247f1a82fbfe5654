/*
 * Forwards the root's refresh calls to the free channel level functions, adding the colour model
 * it owns.
 */
#include "ShowDataObjects/ChannelData/ChannelLevelRefresherC.h"

#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"

ChannelLevelRefresherC::ChannelLevelRefresherC(IShowDataC* root)
{
    m_model.SetShowData(root);
}

ChannelLevelRefresherC::~ChannelLevelRefresherC() = default;

void ChannelLevelRefresherC::CopyChannelValues(IShowDataC* root, ChannelLevelListC* list,
                                               const ChannelLevelListC* filter, ChannelLevelListC* base,
                                               bool allowWithoutBase, ChannelLevelListC* extra)
{
    // The model is lent only for the root it was set to; with any other root no colour systems are
    // applied.
    ColorModelC* model = root != nullptr && root == m_model.GetShowData() ? &m_model : nullptr;
    ::CopyChannelValues(root, list, filter, base, allowWithoutBase, extra, model);
}

int ChannelLevelRefresherC::UpdateChannelTimestamps(ChannelLevelListC* list, IShowDataC* root)
{
    // The leading :: reaches the free function; without it the method would call itself.
    return ::UpdateChannelTimestamps(list, root);
}
