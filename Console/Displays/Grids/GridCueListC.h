#pragma once
// The cue-list strip at the foot of the channel display: the cues around
// the current one of the list the display's mode shows.
//
// This is its outer shape, which the channel display drives: its two list
// options (3 and 6 live; 2 and the blind mode in blind), the refresh and
// the refresh request. It draws its frame only; the rows come with the
// full cue-list grid. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

class GridCueListC : public DisplayC {
    Q_OBJECT

public:
    explicit GridCueListC(QWidget* parent);

    void SetOptions(int first, int second)
    {
        m_OptionA = first;
        m_OptionB = second;
    }
    int GetOptionA() const { return m_OptionA; }
    int GetOptionB() const { return m_OptionB; }
    void RefreshElement() override;
    int GetRefreshCount() const { return m_RefreshCount; }

    bool m_RefreshPending = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_OptionA = 3;
    int m_OptionB = 6;
    int m_RefreshCount = 0;
};
