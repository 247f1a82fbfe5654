/*
 * Turns the presses and slider moves of one playback strip into console commands. Each handler
 * builds a command list from m_mode and m_number and passes it to Queue, which adds the common
 * options and hands it to the command queue. A handler with nothing to send in the current mode
 * leaves its list empty, and Queue drops it.
 */
#include "Controls/PlaybackControlC.h"

#include "Controls/ControlsResources.h"
#include "Controls/IControlCommandQueueC.h"
#include "Text/CommandKeywords.h"

namespace {
constexpr int kPlaybackNoEdge = -1;
constexpr int kPlaybackCurrentUser = -1;
// The position is the index that SetImage takes, so reordering the files changes which picture a
// caller gets.
constexpr const char* kPlaybackImageFiles[PlaybackControlC::IMAGE_COUNT] = {
    ":/images/playbackcontrol/go.png",   ":/images/playbackcontrol/stop.png",   ":/images/playbackcontrol/halt.png",
    ":/images/playbackcontrol/back.png", ":/images/playbackcontrol/resume.png",
};
} // namespace

// The slider and buttons are members that also have this widget as parent. They are destroyed
// before the QWidget base, so Qt does not delete them a second time.
PlaybackControlC::PlaybackControlC(QWidget* parent, int sliderHeight, IControlCommandQueueC* queue)
    : QWidget(parent),
      m_slider(this),
      m_loadButton(this),
      m_stopButton(this),
      m_haltButton(this),
      m_goButton(this),
      m_queue(queue)
{
    // Has to run before the images are loaded below, since their paths point into the compiled-in
    // resources.
    InitControlsResources();
    const int height = sliderHeight == 0 ? kDefaultSliderHeight : sliderHeight;
    m_slider.m_maximum = kSliderMaximum;
    m_slider.m_handleHeight = kKnobHeight;
    m_loadButton.SetText(QStringLiteral("Load"));
    m_stopButton.SetText(QStringLiteral("Stop"));
    m_haltButton.SetText(QStringLiteral("Halt"));
    m_goButton.SetText(QStringLiteral("Go"));
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        m_images[static_cast<std::size_t>(i)].load(QString::fromLatin1(kPlaybackImageFiles[i]));
    }
    // Stacked from the top: Load, the slider, Stop beside Halt, then Go. The strip therefore ends
    // at the slider height plus three button sizes.
    m_loadButton.setGeometry(0, 0, kWidth, kButtonSize);
    m_slider.setGeometry(0, kButtonSize, kWidth, height);
    m_stopButton.setGeometry(0, height + kButtonSize, kButtonSize, kButtonSize);
    m_haltButton.setGeometry(kButtonSize, height + kButtonSize, kButtonSize, kButtonSize);
    m_goButton.setGeometry(0, height + 2 * kButtonSize, kWidth, kButtonSize);
    connect(&m_loadButton, &SoftSelectButtonC::pressed, this, &PlaybackControlC::LoadButtonClick);
    connect(&m_stopButton, &SoftSelectButtonC::pressed, this, &PlaybackControlC::StopButtonClick);
    connect(&m_haltButton, &SoftSelectButtonC::pressed, this, &PlaybackControlC::PauseButtonClick);
    connect(&m_goButton, &SoftSelectButtonC::pressed, this, &PlaybackControlC::GoButtonClick);
    connect(&m_goButton, &SoftSelectButtonC::released, this, &PlaybackControlC::GoButtonRelease);
    connect(&m_slider, &SliderControlC::SliderMoved, this, &PlaybackControlC::NewSliderMoved);
}

void PlaybackControlC::SetImage(SoftSelectButtonC& button, int index)
{
    // An index outside the table leaves the button's present picture as it is.
    if (index < 0 || index >= IMAGE_COUNT) {
        return;
    }
    button.SetPixmap(m_images[static_cast<std::size_t>(index)], QRect(0, 0, -1, -1), false);
}

bool PlaybackControlC::IsKnownMode() const
{
    return m_mode == MODE_GRANDMASTER || m_mode == MODE_PLAYBACK || m_mode == MODE_SUBMASTER;
}

void PlaybackControlC::Queue(const ControlCommandListC& items)
{
    // A strip may be built without a queue; its controls then send nothing.
    if (items.IsEmpty() || m_queue == nullptr) {
        return;
    }
    ControlQueueOptionsC options;
    options.source = kSourceSliderModule;
    options.edge = kPlaybackNoEdge;
    options.executionMode = kExecutionMode;
    options.user = kPlaybackCurrentUser;
    options.keyClick = true;
    m_queue->QueueCommands(items, options);
}

void PlaybackControlC::LoadButtonClick()
{
    ControlCommandListC items;
    // The outer test admits just two modes, so the choice below can treat everything but playback
    // as submaster.
    if (m_mode == MODE_PLAYBACK || m_mode == MODE_SUBMASTER) {
        items.AddText(CommandKeyword(m_mode == MODE_PLAYBACK ? KW_LoadCue : KW_SubAssert));
        items.AddNumber(m_number);
    }
    Queue(items);
}

void PlaybackControlC::StopButtonClick()
{
    ControlCommandListC items;
    if (m_mode == MODE_PLAYBACK) {
        items.AddText(CommandKeyword(KW_PlaybackStopBack));
        items.AddNumber(m_number);
    }
    Queue(items);
}

void PlaybackControlC::PauseButtonClick()
{
    ControlCommandListC items;
    if (m_mode == MODE_PLAYBACK) {
        // The event the console's own Halt key sends: a word the event
        // texts know, so the halt runs (a word they do not know is logged
        // as an unknown event and does nothing).
        items.AddText(CommandKeyword(KW_PlaybackHalt));
        items.AddNumber(m_number);
    }
    Queue(items);
}

void PlaybackControlC::GoButtonClick()
{
    ControlCommandListC items;
    // Blackout goes out without a number. Once this mode is ruled out, a known mode is either
    // playback or submaster, and both need theirs.
    if (m_mode == MODE_GRANDMASTER) {
        items.AddText(CommandKeyword(KW_Blackout));
    } else if (IsKnownMode()) {
        items.AddText(CommandKeyword(m_mode == MODE_PLAYBACK ? KW_Go : KW_SubBumpDown));
        items.AddNumber(m_number);
    }
    Queue(items);
}

void PlaybackControlC::GoButtonRelease()
{
    ControlCommandListC items;
    // Completes the bump that GoButtonClick starts on the press. Other modes act on the press
    // alone, so their release sends nothing.
    if (m_mode == MODE_SUBMASTER) {
        items.AddText(CommandKeyword(KW_SubBumpUp));
        items.AddNumber(m_number);
    }
    Queue(items);
}

void PlaybackControlC::NewSliderMoved()
{
    // This test must stay ahead of the table lookup, because m_mode is used there as an index
    // without a further check.
    if (!IsKnownMode()) {
        return;
    }
    // Ordered by mode value; a new mode needs an entry here as well as a place in IsKnownMode.
    static constexpr CommandKeywordId kMoveKeyword[] = {KW_GrandmasterMove, KW_vPlaybackMove, KW_SubMove};
    ControlCommandListC items;
    items.AddText(CommandKeyword(kMoveKeyword[m_mode]));
    // Sent in every known mode, the grandmaster included, so the slider position is always the
    // third item.
    items.AddNumber(m_number);
    items.AddNumber(m_slider.ShownValue());
    Queue(items);
}
