/*
 * Collects the text lines that describe one output address and paints them from a cached copy. A
 * notifier pass reaches DoRefresh, which takes the context lock, lets Fill gather the patch
 * entry's texts and FillSlot those of the matching fixture parameter, and copies the result to
 * m_Texts only when it differs. paintEvent reads m_Texts alone and so needs neither the lock nor
 * the show. SetAddress takes effect through the next DoRefresh; until then the texts still
 * describe the previous address.
 */
#include "Console/Displays/Cia/DisplayCIAFixtureAboutC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Cia/AboutPaint.h"
#include "Console/Displays/Cia/AboutTexts.h"
#include "Console/Displays/Cia/IAboutDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int FIXTURE_REFRESH_DIVIDER = 4;
constexpr int FIXTURE_TITLE_POINTS = 14;
constexpr int FIXTURE_ROW_POINTS = 10;
constexpr int FIXTURE_FIRST_ROW_Y = 40;
constexpr int FIXTURE_ROW_STEP = 20;
constexpr int FIXTURE_ADDRESS_TEXT_SIZE = 80;
// Kinds passed to RuntimeList in FillSlot, which looks the channel up in both lists for the Parked
// line.
constexpr int FIXTURE_PARK_KIND = 14;
constexpr int FIXTURE_SCALED_PARK_KIND = 22;
constexpr std::uint32_t FIXTURE_FLAG_INVERT_PAN = PatchDefC::OPTION_INVERT_PAN;
constexpr std::uint32_t FIXTURE_FLAG_INVERT_TILT = PatchDefC::OPTION_INVERT_TILT;
constexpr std::uint32_t FIXTURE_FLAG_SWAP = PatchDefC::OPTION_SWAP_PAN_TILT;
} // namespace

DisplayCIAFixtureAboutC::DisplayCIAFixtureAboutC(QWidget* parent, IAboutDataC* data)
    : DisplayC(parent)
    , DataObserverC(FIXTURE_REFRESH_DIVIDER)
    , m_Data(data != nullptr ? data : &IAboutDataC::Plain())
    , m_TitleFont(QStringLiteral("Arial"), FIXTURE_TITLE_POINTS, QFont::Normal)
    , m_RowFont(QStringLiteral("Arial"), FIXTURE_ROW_POINTS, QFont::Normal)
{
    // Without a notifier the page still works, but DoRefresh then runs only when something else
    // calls it.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->RegisterForEverything(this);
}

DisplayCIAFixtureAboutC::~DisplayCIAFixtureAboutC()
{
    // Asks the observer base which notifier holds the registration, as the display services may
    // name another one by now.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

QString DisplayCIAFixtureAboutC::Title() const
{
    // The two-argument arg fills both places in one pass, so a percent sequence in the address
    // text is not taken as a place for the label.
    return QStringLiteral("Dimmer %1   %2").arg(m_Texts.m_Texts[TEXT_ADDRESS], m_Texts.m_Texts[TEXT_LABEL]);
}

void DisplayCIAFixtureAboutC::FillSlot(IDisplayContextC& context, IShowDataC& show, const PatchDefC& entry,
                                       FixtureAboutTextsC& texts) const
{
    const FixtureDescListC* library = show.GetFixtureLibrary();
    const GenericDescC* type = library != nullptr ? library->FindByUuid(&entry.GetFixtureType()) : nullptr;
    // The lookup yields the generic base, so the type tag must be checked before the downcast
    // below. For an unknown or non-fixture type the Parameters line keeps only its prefix, and
    // Source and Parked stay empty.
    if (type == nullptr || type->getType() != GenericDescC::FIXTURE_TYPE)
        return;
    const auto* fixture = static_cast<const FixtureDescC*>(type);
    const FixtureModeC* mode = entry.GetFixtureMode();
    // An entry without a mode of its own is described by the first mode of its fixture type.
    if (mode == nullptr && !fixture->GetModes().empty())
        mode = &fixture->GetModes().front();
    if (mode == nullptr)
        return;
    // Zero-based slot within the entry: address 105 in an entry that starts at 101 gives offset 4.
    const int offset = m_Address - static_cast<int>(entry.GetAddress());
    const int channel = static_cast<int>(entry.GetChannel());
    for (const FixtureParameterC& parameter : mode->m_parameters) {
        if (!parameter.HasOffset(offset) || parameter.m_functions.Functions().empty())
            continue;
        const ChannelLevelListC* parked = context.RuntimeList(FIXTURE_PARK_KIND);
        const ChannelLevelListC* scaledParked = context.RuntimeList(FIXTURE_SCALED_PARK_KIND);
        const ChannelLevelC* parkedRecord = parked != nullptr ? parked->FindChannel(channel) : nullptr;
        const ChannelLevelC* scaledRecord = scaledParked != nullptr ? scaledParked->FindChannel(channel) : nullptr;
        bool first = true;
        for (const FixtureFunctionC& function : parameter.m_functions.Functions()) {
            const int parameterType = static_cast<int>(function.m_parameterType);
            // The first function alone decides the Source line, even if its name proves empty
            // below. A kind not handled here leaves the line empty.
            if (first) {
                first = false;
                const AboutLevelSourceC source = m_Data->LiveSource(channel, parameterType);
                if (source.kind == SOURCE_PLAYBACK_CUE) {
                    const AboutPlaybackC playback = m_Data->Playback(source.number);
                    texts.m_Texts[TEXT_SOURCE] = QStringLiteral("Source: Cue %1").arg(
                        QString::fromStdString(playback.current.Format(true, 1)));
                } else if (source.kind == SOURCE_SUBMASTER) {
                    texts.m_Texts[TEXT_SOURCE] = QStringLiteral("Source: Sub %1").arg(source.number);
                } else if (source.kind == SOURCE_MANUAL) {
                    texts.m_Texts[TEXT_SOURCE] = QStringLiteral("Source: Manual");
                }
            }
            const QString name = AboutTexts::ParameterName(&show, parameterType);
            if (name.isEmpty())
                continue;
            texts.m_Texts[TEXT_PARAMETERS] += name + QLatin1Char(' ');
            if (parkedRecord != nullptr &&
                (parkedRecord->FindEntry(parameterType) != nullptr ||
                 (scaledRecord != nullptr && scaledRecord->FindEntry(parameterType) != nullptr)))
                texts.m_Texts[TEXT_PARKED] = QStringLiteral("Parked");
        }
        // The first matching parameter ends the search, once all its functions have been listed.
        return;
    }
}

void DisplayCIAFixtureAboutC::Fill(IDisplayContextC& context, IShowDataC& show, FixtureAboutTextsC& texts) const
{
    PatchCollectionC* patch = show.GetPatch();
    if (patch == nullptr)
        return;
    // The sign is tested before the cast, which would turn a negative address into a huge unsigned
    // one. Zero and below end up as "Unpatched", like an address without an entry.
    const PatchDefC* entry =
        m_Address > 0 ? patch->GetByAddress(static_cast<std::uint32_t>(m_Address), false, true) : nullptr;
    if (entry == nullptr) {
        texts.m_Texts[TEXT_ADDRESS] = QStringLiteral("%1").arg(static_cast<unsigned>(m_Address));
        texts.m_Texts[TEXT_LABEL] = QStringLiteral("Unpatched");
        return;
    }
    char address[FIXTURE_ADDRESS_TEXT_SIZE] = {};
    entry->FormatAddress(address, sizeof(address), false);
    texts.m_Texts[TEXT_ADDRESS] = QString::fromLatin1(address);
    texts.m_Texts[TEXT_LABEL] = QString::fromUtf8(entry->GetLabel());
    texts.m_Texts[TEXT_CHANNEL] = QStringLiteral("Channel %1").arg(entry->GetChannel());
    // The prefix must be in place before FillSlot, which appends each name with a trailing space.
    texts.m_Texts[TEXT_PARAMETERS] = QStringLiteral("Parameters: ");
    FillSlot(context, show, *entry, texts);
    texts.m_Texts[TEXT_PROPORTION] = QStringLiteral("Proportion: %1%").arg(entry->GetProportion());
    texts.m_Texts[TEXT_OUTPUT] = QStringLiteral("Output: %1").arg(m_Data->OutputLevel(m_Address));
    texts.m_Texts[TEXT_CURVE] = QStringLiteral("Curve: %1").arg(entry->GetCurve());
    const std::uint32_t flags = entry->GetPanTiltOptions();
    // The spaces between the three places are fixed, so an unset option leaves a gap: with only
    // the tilt bit set the line reads " Invert Tilt ".
    texts.m_Texts[TEXT_FLAGS] =
        QStringLiteral("%1 %2 %3")
            .arg((flags & FIXTURE_FLAG_INVERT_PAN) != 0U ? QStringLiteral("Invert Pan") : QString(),
                 (flags & FIXTURE_FLAG_INVERT_TILT) != 0U ? QStringLiteral("Invert Tilt") : QString(),
                 (flags & FIXTURE_FLAG_SWAP) != 0U ? QStringLiteral("Swapped") : QString());
}

void DisplayCIAFixtureAboutC::DoRefresh()
{
    if (!isVisible())
        return;
    // Starting from a fresh record keeps lines of the previous address from surviving, for
    // instance an old Parked line.
    FixtureAboutTextsC texts;
    {
        // The inner block releases the lock before the comparison and the repaint request.
        IDisplayContextC& context = DisplayServicesC::Context();
        ScopedTrackedLockC guard(context.Lock(), "DisplayCIAFixtureAboutC DoRefresh");
        if (IShowDataC* show = context.Show())
            Fill(context, *show, texts);
    }
    if (texts.m_Texts == m_Texts.m_Texts)
        return;
    m_Texts = texts;
    ++m_RepaintCount;
    update();
}

void DisplayCIAFixtureAboutC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        AboutPaint::BeginPage(painter, event->rect(), width(), m_TitleFont, Title(), m_RowFont);
        int y = FIXTURE_FIRST_ROW_Y;
        // Rows follow the order of TextE: TEXT_CHANNEL at y 40, TEXT_PARAMETERS at 60, down to
        // TEXT_SOURCE at 200. TEXT_SPARE is not filled here, so y 80 gets an empty text.
        // Reordering the enum would move the rows.
        for (int index = TEXT_CHANNEL; index <= TEXT_SOURCE; ++index, y += FIXTURE_ROW_STEP) {
            // The first two rows stretch with the page; the others keep a fixed width.
            const QRect box = index <= TEXT_PARAMETERS ? QRect(AboutPaint::ROW_X, y, width() - AboutPaint::TITLE_RIGHT_MARGIN,
                                                               AboutPaint::FIRST_ROW_HEIGHT)
                                                       : QRect(AboutPaint::ROW_X, y, AboutPaint::ROW_WIDTH, AboutPaint::ROW_HEIGHT);
            AboutPaint::DrawLine(painter, box, m_Texts.m_Texts[static_cast<std::size_t>(index)]);
        }
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
