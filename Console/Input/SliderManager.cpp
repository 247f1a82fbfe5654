/*
 * Holds one page number and looks up entries in the show's fader pages. Page changes and plain
 * notifications both end in Touch, which is how observers hear of them. The typed searches only
 * choose a type name and share one scan. The variants without a pages argument first fetch the
 * pages from the current show, so a missing show reaches the scan as null and is answered with -1,
 * -1.
 */
#include "Console/Input/SliderManager.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/SingletonHolder.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include <QByteArray>

#include <cstdlib>

namespace {
SingletonHolder<SliderManager> s_sliderManager(NamedLock::SliderManager);
}

SliderManager* SliderManager::Instance() { return s_sliderManager.Instance(); }

SliderManager* SliderManager::Existing() { return s_sliderManager.Existing(); }

void SliderManager::Shutdown() { s_sliderManager.Shutdown(); }

void SliderManager::SetPage(int page)
{
    // Compares the value as passed, before wrapping: on page 5, SetPage(5) reports nothing, while
    // SetPage(30) becomes 0 and reports.
    if (page == m_CurrentPage) {
        return;
    }
    // Overshoot is not carried over: 35 gives 0, not 5, and -4 gives 29.
    if (page >= NUM_OF_SLIDER_PAGES) {
        page = 0;
    } else if (page < 0) {
        page = NUM_OF_SLIDER_PAGES - 1;
    }
    m_CurrentPage = page;
    Touch(0.0);
}

void SliderManager::Notify() { Touch(0.0); }

void SliderManager::Find(const FaderPagesC* pages, const char* typeName, int number, int* page, int* fader)
{
    *page = -1;
    *fader = -1;
    if (pages == nullptr) {
        return;
    }
    for (int p = 0; p < NUM_OF_SLIDER_PAGES; ++p) {
        for (int f = 0; f < NUM_OF_SLIDERS_PER_PAGE; ++f) {
            const FaderConfigC* entry = pages->GetFader(p, f);
            // The null test must come first, as the entry is dereferenced for its type name;
            // qstricmp ignores case.
            if (entry == nullptr || qstricmp(entry->GetTypeName(), typeName) != 0) {
                continue;
            }
            // The target is kept as text, so "12" matches 12; atoi reads text without a leading
            // number as 0.
            if (std::atoi(entry->GetTargetText()) == number) {
                *page = p;
                *fader = f;
                return;
            }
        }
    }
}

const FaderPagesC* SliderManager::ShowPages()
{
    ShowDocumentC* show = ContextWrapperC::Instance()->GetShowDocument();
    return show != nullptr ? show->GetFaderPages() : nullptr;
}

void SliderManager::FindSubmaster(const FaderPagesC* pages, const int& number, int* page, int* fader)
{
    Find(pages, FaderConfigC::TYPE_SUBMASTER, number, page, fader);
}

void SliderManager::FindGrandmaster(const FaderPagesC* pages, const int& number, int* page, int* fader)
{
    Find(pages, FaderConfigC::TYPE_GRANDMASTER, number, page, fader);
}

void SliderManager::FindPlayback(const FaderPagesC* pages, const int& number, int* page, int* fader)
{
    Find(pages, FaderConfigC::TYPE_PLAYBACK, number, page, fader);
}

void SliderManager::FindSubmaster(const int& number, int* page, int* fader) const
{
    FindSubmaster(ShowPages(), number, page, fader);
}

void SliderManager::FindGrandmaster(const int& number, int* page, int* fader) const
{
    FindGrandmaster(ShowPages(), number, page, fader);
}

void SliderManager::FindPlayback(const int& number, int* page, int* fader) const
{
    FindPlayback(ShowPages(), number, page, fader);
}
