/*
 * Keeps the last seen target, target list and playback cues, and compares each pass against them.
 * The target part and the playback part are checked separately but share one report.
 */
#include "Console/Core/ConsoleCurrentCuesC.h"

ConsoleCurrentCuesC::ConsoleCurrentCuesC()
    : ChangeSetC(false, true)
{
}

bool ConsoleCurrentCuesC::Update(const TObjectId& currentTarget, const SelectionListC* targetList,
                                 const std::vector<PlaybackCuesC>* playbacks)
{
    static const SelectionListC empty;
    const SelectionListC& list = targetList != nullptr ? *targetList : empty;
    bool changed = false;
    if (currentTarget != m_currentTarget || !list.Equals(m_targetList)) {
        m_currentTarget = currentTarget;
        m_targetList.Assign(&list);
        changed = true;
    }
    if (playbacks != nullptr) {
        bool same = playbacks->size() == m_playbackCues.size();
        // Different sizes make same false, so the loop never indexes past the stored vectors; both
        // are refilled together and stay equally long.
        for (std::size_t i = 0; same && i < playbacks->size(); ++i)
            same = (*playbacks)[i].running == m_playbackCues[i] && (*playbacks)[i].completed == m_playbackCompleted[i];
        if (!same) {
            // An empty playbacks vector, unlike a null one, clears the stored cues and counts as a
            // change if there were some.
            m_playbackCues.clear();
            m_playbackCompleted.clear();
            for (const PlaybackCuesC& playback : *playbacks) {
                m_playbackCues.push_back(playback.running);
                m_playbackCompleted.push_back(playback.completed);
            }
            changed = true;
        }
    }
    if (changed)
        Touch(-1.0);
    return changed;
}
