#pragma once
// The colour picker's source over the display context (the console user's
// command context and live state): the selection in order, each channel's
// live levels in the own context and the colour table of the first of the
// channel's patch entries whose fixture type has one. GUI thread; takes
// the context lock for the whole visit.

#include "Console/Displays/Editors/IColorPickerSourceC.h"

class IDisplayContextC;

class ContextColorPickerSourceC : public IColorPickerSourceC {
public:
    // Null: the display services' context at the time of a call.
    explicit ContextColorPickerSourceC(IDisplayContextC* context = nullptr) : m_context(context) {}

    bool VisitSelection(const std::function<void(const ChannelC&)>& visit) override;

private:
    IDisplayContextC* m_context;
};
