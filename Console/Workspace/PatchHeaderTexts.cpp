/*
 * Fills both header lists together, once; a non-empty channel list marks the pair as done.
 */
#include "Console/Workspace/PatchHeaderTexts.h"

#include "Text/TextCatalogueC.h"

void PatchHeaderTextsC::Fill()
{
    if (!channelHeaders.isEmpty())
        return;
    channelHeaders = {QString(), GetText(TEXT_CATEGORY, PATCHED_CHANNELS), GetText(TEXT_CATEGORY, SELECTED_CHANNELS)};
    addressHeaders = {QString(), GetText(TEXT_CATEGORY, PATCHED_ADDRESSES)};
}
