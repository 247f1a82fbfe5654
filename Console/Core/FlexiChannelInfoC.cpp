#include "Console/Core/FlexiChannelInfoC.h"

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <cstddef>

FlexiChannelInfoC::FlexiChannelInfoC(RebuildC rebuild)
    : m_rebuild(std::move(rebuild))
{
    for (int mode = FIRST_LIST_MODE; mode <= LAST_LIST_MODE; ++mode)
        m_lists[static_cast<std::size_t>(mode)] = std::make_unique<ChannelLevelListC>();
}

FlexiChannelInfoC::~FlexiChannelInfoC() = default;

ChannelLevelListC* FlexiChannelInfoC::GetFlexiList(int mode) const
{
    if (mode < FIRST_LIST_MODE || mode > LAST_LIST_MODE)
        return nullptr;
    return m_lists[static_cast<std::size_t>(mode)].get();
}

void FlexiChannelInfoC::SetFlexiMode(int mode)
{
    if (!VEK_ASSERT_TEXT(mode >= FIRST_LIST_MODE && mode <= LAST_MODE, "mode>=1 && mode<=7"))
        return;
    if (mode == m_mode)
        return;
    m_mode = mode;
    UpdateFlexiLists();
}

void FlexiChannelInfoC::UpdateFlexiLists()
{
    if (m_mode == 0 || !m_rebuild)
        return;
    m_rebuild(m_mode, GetFlexiList(m_mode));
}
