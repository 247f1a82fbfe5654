#pragma once
// The encoder display's source over the console's encoder manager and
// input processor: the manager's current category page, its slots and
// pan/tilt pair as the display's entries, and every list queued to the
// input processor with source kind 4 as the console's own user. The ranges
// of a slot carry the keys of their library descriptions (colour filters,
// gobo images); Describe finds them in the show's fixture library through
// the display context, under its lock. The manager is the one given, or the
// one the finder answers at the time of a call (the surface's, which lives
// with the console core); without either there is none and the display
// shows nothing. GUI thread only.

#include "Console/Displays/Editors/IEncoderDisplaySourceC.h"

#include <functional>

class ConsoleInputProcessorC;
class CommandItemListC;

class EncoderManagerDisplaySourceC : public IEncoderDisplaySourceC {
public:
    static constexpr int SOURCE_ENCODER_DISPLAY = 4;
    static constexpr int FEED_MODE = 0;
    static constexpr int OWN_USER = -1;

    using FinderT = std::function<EncoderManagerC*()>;

    // Null processor: the one that exists at the time of a call.
    explicit EncoderManagerDisplaySourceC(EncoderManagerC* manager = nullptr,
                                          ConsoleInputProcessorC* processor = nullptr);
    // The finder may answer null (no manager at that time).
    explicit EncoderManagerDisplaySourceC(FinderT finder, ConsoleInputProcessorC* processor = nullptr);

    bool IsActive() const override;
    int Category() const override;
    int Page() const override;
    int PageCount() const override;
    bool HasPage() const override;
    bool Entry(int index, EncoderDisplayEntryC& entry) const override;
    EncoderDisplayPanTiltC PanTilt() const override;
    bool IsFine(int index) const override;
    bool Describe(const std::string& key, EncoderDescriptionC& description) const override;
    void QueueEntryList(int index, ListE which, int edge) override;
    void QueuePanTiltMode() override;
    void QueueControl(const ControlCommandListC& items, int edge) override;
    void AddListener(EncoderManagerC::EncoderFPActivityNotifierC* listener) override;
    void RemoveListener(EncoderManagerC::EncoderFPActivityNotifierC* listener) override;

    // A control's list as the input processor takes it.
    static CommandItemListC ToCommandItems(const ControlCommandListC& items);

private:
    EncoderManagerC* Manager() const;
    void Queue(const CommandItemListC& items, int edge);

    EncoderManagerC* m_manager;
    FinderT m_finder;
    ConsoleInputProcessorC* m_processor;
};
