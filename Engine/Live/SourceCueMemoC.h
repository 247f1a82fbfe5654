#pragma once
// What FaderPotSetC::GetSourcePlaybackCue found of the playback it was asked
// about last: the playback, its current cue and that cue's list. Kept over
// one pass over many entries (a collection of levels to store) in which no
// playback is added or removed, no playback's current cue changes and no
// cue list comes or goes: the entries of one playback in a row then find it
// once. Make one for the pass and drop it after. No lock: used under the
// context lock.

#include "ShowDataObjects/Core/TObjectId.h"

class CueListC;
class FaderStateC;
class IShowDataC;

class SourceCueMemoC {
public:
    // Whether the playback of that number was looked up last, with that
    // show root.
    bool Holds(int number, const IShowDataC* showRoot) const
    {
        return m_held && m_number == number && m_showRoot == showRoot;
    }
    void Keep(int number, const IShowDataC* showRoot, FaderStateC* playback, const TObjectId& current,
              CueListC* list)
    {
        m_held = true;
        m_number = number;
        m_showRoot = showRoot;
        m_playback = playback;
        m_current = current;
        m_list = list;
    }
    FaderStateC* Playback() const { return m_playback; }
    const TObjectId& Current() const { return m_current; }
    CueListC* List() const { return m_list; }

private:
    bool m_held = false;
    int m_number = 0;
    const IShowDataC* m_showRoot = nullptr;
    FaderStateC* m_playback = nullptr;
    TObjectId m_current;
    CueListC* m_list = nullptr;
};
