#pragma once
// The current fader page (0..29) of the console's faders, and the searches
// for the page and fader that hold a submaster, a grand master or a
// playback in the show's fader pages. A change of page reports number 0 to
// the observers (data kind 13).
//
// GUI thread only; the singleton's lock ("SliderManager") guards creation.

#include "ShowDataObjects/Core/ChangeSetC.h"

class FaderPagesC;

class SliderManager : public ChangeSetC {
public:
    SliderManager() = default;

    static SliderManager* Instance();
    // The instance when it was made, else null (makes nothing).
    static SliderManager* Existing();
    static void Shutdown();

    // Nothing when the page is current; otherwise 30 and above become 0, a
    // negative page 29, and the change is reported.
    void SetPage(int page);
    // Reports a change without changing anything (after a fader page was
    // edited).
    void Notify();

    // The first entry (pages 0..29, faders 0..9) of the kind whose target
    // number is number; -1, -1 without a match or without fader pages.
    // Without pages given, the show of the context wrapper's instance.
    static void FindSubmaster(const FaderPagesC* pages, const int& number, int* page, int* fader);
    static void FindGrandmaster(const FaderPagesC* pages, const int& number, int* page, int* fader);
    static void FindPlayback(const FaderPagesC* pages, const int& number, int* page, int* fader);
    void FindSubmaster(const int& number, int* page, int* fader) const;
    void FindGrandmaster(const int& number, int* page, int* fader) const;
    void FindPlayback(const int& number, int* page, int* fader) const;

    int m_CurrentPage = 0;

private:
    static void Find(const FaderPagesC* pages, const char* typeName, int number, int* page, int* fader);
    static const FaderPagesC* ShowPages();
};
