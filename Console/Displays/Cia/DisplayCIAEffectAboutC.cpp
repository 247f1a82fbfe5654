/*
 * Gathers the description of one effect as a set of texts and paints the page from that stored set
 * alone. DoRefresh builds a fresh set under the context lock, with Fill reading the effect and
 * walking the cues, and swaps it in only when it differs from the set on display. paintEvent and
 * Title read just the stored set, so painting needs no lock and the heading agrees with the rows
 * below it. A number given to SetEffectNumber therefore has no visible result until DoRefresh
 * runs.
 */
#include "Console/Displays/Cia/DisplayCIAEffectAboutC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/AboutTexts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"

#include <QPaintEvent>
#include <QPainter>

#include <set>

namespace {
constexpr int EFFECT_REFRESH_DIVIDER = 4;
constexpr int EFFECT_TITLE_POINTS = 14;
constexpr int EFFECT_ROW_POINTS = 10;
constexpr int EFFECT_CHANNELS_Y = 60;
constexpr int EFFECT_SCALE_Y = 100;
constexpr int EFFECT_FIRST_CUE_Y = 140;
constexpr int EFFECT_LAST_CUE_Y = 160;
constexpr int EFFECT_CUE_COUNT_Y = 180;

// Walks the entries until the first match. The numbers are compared as exact doubles, so the
// argument must hold the same value as the entries do.
bool ListRunsEffect(const ChannelLevelListC& levels, double effect)
{
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry))
        if (entry->GetEffect() == effect)
            return true;
    return false;
}
} // namespace

DisplayCIAEffectAboutC::DisplayCIAEffectAboutC(QWidget* parent)
    : DisplayC(parent)
    , DataObserverC(EFFECT_REFRESH_DIVIDER)
    , m_TitleFont(QStringLiteral("Arial"), EFFECT_TITLE_POINTS, QFont::Normal)
    , m_RowFont(QStringLiteral("Arial"), EFFECT_ROW_POINTS, QFont::Normal)
{
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->RegisterForEverything(this);
}

DisplayCIAEffectAboutC::~DisplayCIAEffectAboutC()
{
    // Leaves the notifier this page was registered with, which need not be the current one of the
    // display services by now.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void DisplayCIAEffectAboutC::SetEffectNumber(double number)
{
    m_EffectNumber = number;
}

QString DisplayCIAEffectAboutC::Title() const
{
    // Uses the stored number rather than m_EffectNumber, which may already name an effect whose
    // texts are not gathered yet.
    const QString& number = m_Texts.m_Texts[TEXT_NUMBER];
    if (number.isEmpty())
        return QStringLiteral("Effect");
    // Both values go into one arg call, so a label that itself contains "%1" is not substituted
    // again.
    return QStringLiteral("Effect %1: %2").arg(number, m_Texts.m_Texts[TEXT_LABEL]);
}

bool DisplayCIAEffectAboutC::CueUsesEffect(const TargetC& cue) const
{
    return ListRunsEffect(cue.GetLevels(), m_EffectNumber) || ListRunsEffect(cue.GetEffectAssignments(), m_EffectNumber);
}

void DisplayCIAEffectAboutC::Fill(IShowDataC& show, const EffectC& effect, EffectAboutTextsC& texts) const
{
    texts.m_Texts[TEXT_NUMBER] = AboutTexts::ObjectNumber(m_EffectNumber);
    texts.m_Texts[TEXT_LABEL] = QString::fromUtf8(effect.GetLabel());

    // The effect's own channels and, for a step-based effect, its steps'.
    ChannelLevelListC steps;
    effect.CollectStepChannels(steps);
    std::set<int> channels;
    // The set sorts the channels and drops duplicates: levels on 5 and 2 with steps on 5 and 9
    // give "Channels: 2 5 9 ". The cast gives both pointers the same type, which the braced list
    // needs.
    for (const ChannelLevelListC* list : {&effect.Levels(), static_cast<const ChannelLevelListC*>(&steps)})
        for (const ChannelLevelC* record = list->FirstRecord(); record != nullptr; record = record->Next())
            channels.insert(record->GetChannel());
    QString channelText = QStringLiteral("Channels: ");
    for (int channel : channels)
        channelText += QStringLiteral("%1 ").arg(channel);
    texts.m_Texts[TEXT_CHANNELS] = channelText;

    const auto& stepMap = effect.Steps().Objects();
    // Only the first step supplies the scale, cut to a whole number. Without steps the text stays
    // empty.
    if (!stepMap.empty() && stepMap.begin()->second != nullptr) {
        const auto* step = static_cast<const EffectStepC*>(stepMap.begin()->second);
        texts.m_Texts[TEXT_SCALE] = QStringLiteral("Scale: %1").arg(static_cast<int>(step->GetSize()));
    }

    QString first;
    QString last;
    int count = 0;
    // Each match overwrites last, and the first match is also kept in first. Matches at cues 5, 7
    // and 9 give 5, 9 and a count of 3; a single match fills both, and none leaves both empty with
    // a count of 0.
    AboutTexts::ForEachCue(show, [&](double list, TargetC& cue) {
        if (!CueUsesEffect(cue))
            return;
        last = QStringLiteral("%1/%2").arg(AboutTexts::PlainNumber(list), AboutTexts::ObjectNumber(cue.GetNumber()));
        if (count == 0)
            first = last;
        ++count;
    });
    texts.m_Texts[TEXT_FIRST_CUE] = QStringLiteral("First Cue: ") + first;
    texts.m_Texts[TEXT_LAST_CUE] = QStringLiteral("Last Cue: ") + last;
    texts.m_Texts[TEXT_CUE_COUNT] = QStringLiteral("Num Of Cues: %1").arg(count);
}

void DisplayCIAEffectAboutC::DoRefresh()
{
    if (!isVisible())
        return;
    EffectAboutTextsC texts;
    // Without a valid number, a show or a found effect, texts stays empty, which clears what an
    // earlier effect left on the page.
    if (m_EffectNumber > 0.0) {
        IDisplayContextC& context = DisplayServicesC::Context();
        // Held across the lookup and Fill, because effect points into the show's data.
        ScopedTrackedLockC guard(context.Lock(), "DisplayCIAEffectAboutC DoRefresh");
        IShowDataC* show = context.Show();
        const EffectC* effect = show != nullptr ? show->FindEffect(m_EffectNumber, false) : nullptr;
        if (effect != nullptr)
            Fill(*show, *effect, texts);
    }
    if (texts.m_Texts == m_Texts.m_Texts)
        return;
    m_Texts = texts;
    ++m_RepaintCount;
    update();
}

void DisplayCIAEffectAboutC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    {
        // This painter must end before the buffer is drawn to the widget, hence the inner block.
        QPainter painter(&buffer);
        AboutPaint::BeginPage(painter, event->rect(), width(), m_TitleFont, Title(), m_RowFont);
        AboutPaint::DrawLine(painter,
                             QRect(AboutPaint::ROW_X, EFFECT_CHANNELS_Y, width() - AboutPaint::TITLE_RIGHT_MARGIN,
                                   AboutPaint::FIRST_ROW_HEIGHT),
                             m_Texts.m_Texts[TEXT_CHANNELS]);
        const std::pair<int, int> rows[] = {{EFFECT_SCALE_Y, TEXT_SCALE},
                                            {EFFECT_FIRST_CUE_Y, TEXT_FIRST_CUE},
                                            {EFFECT_LAST_CUE_Y, TEXT_LAST_CUE},
                                            {EFFECT_CUE_COUNT_Y, TEXT_CUE_COUNT}};
        for (const auto& [y, index] : rows)
            AboutPaint::DrawLine(painter, QRect(AboutPaint::ROW_X, y, AboutPaint::ROW_WIDTH, AboutPaint::ROW_HEIGHT),
                                 m_Texts.m_Texts[static_cast<std::size_t>(index)]);
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
