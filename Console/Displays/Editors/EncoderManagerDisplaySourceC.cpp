/*
 * Feeds the encoder display from the encoder manager and sends the display's commands to the
 * console input processor. The read methods fetch the manager anew, copy what the display needs
 * and fall back to zero, false or empty values without one. Describe instead goes to the show's
 * fixture library, under the context lock. In the other direction, lists taken from the manager's
 * slots and lists built by the controls, once converted, meet in Queue, which alone talks to the
 * processor. Manager and processor are held as plain pointers and are not deleted here.
 */
#include "Console/Displays/Editors/EncoderManagerDisplaySourceC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

EncoderManagerDisplaySourceC::EncoderManagerDisplaySourceC(EncoderManagerC* manager, ConsoleInputProcessorC* processor)
    : m_manager(manager), m_processor(processor)
{
}

EncoderManagerDisplaySourceC::EncoderManagerDisplaySourceC(FinderT finder, ConsoleInputProcessorC* processor)
    : m_manager(nullptr), m_finder(std::move(finder)), m_processor(processor)
{}

EncoderManagerC* EncoderManagerDisplaySourceC::Manager() const
{
    // A fixed manager wins. Otherwise the finder is asked on every call, so the manager may appear
    // or change between calls; methods keep the result in a local instead of storing it.
    if (m_manager != nullptr)
        return m_manager;
    return m_finder ? m_finder() : nullptr;
}

bool EncoderManagerDisplaySourceC::IsActive() const
{
    const EncoderManagerC* manager = Manager();
    return manager != nullptr && manager->GetCategoryKeyFlag();
}

int EncoderManagerDisplaySourceC::Category() const
{
    const EncoderManagerC* manager = Manager();
    return manager != nullptr ? manager->GetCurrentCategory() : 0;
}

int EncoderManagerDisplaySourceC::Page() const
{
    const EncoderManagerC* manager = Manager();
    return manager != nullptr ? manager->GetCurrentPage() : 0;
}

int EncoderManagerDisplaySourceC::PageCount() const
{
    const EncoderManagerC* manager = Manager();
    if (manager == nullptr)
        return 0;
    const int category = manager->GetCurrentCategory();
    // The category is checked before it is used to look up the pages; one outside the range counts
    // as having no pages.
    if (category < 0 || category >= EncoderManagerC::CATEGORY_COUNT)
        return 0;
    return static_cast<int>(manager->Pages(category).size());
}

// With no manager both Page() and PageCount() give 0, and 0 < 0 makes this false.
bool EncoderManagerDisplaySourceC::HasPage() const { return Page() >= 0 && Page() < PageCount(); }

bool EncoderManagerDisplaySourceC::Entry(int index, EncoderDisplayEntryC& entry) const
{
    const EncoderManagerC* manager = Manager();
    const EncoderSlotC* slot = manager != nullptr ? manager->CurrentSlot(index) : nullptr;
    // On failure the caller's entry is left untouched; on success it is reset first, so nothing
    // from an earlier slot remains.
    if (slot == nullptr)
        return false;
    entry = EncoderDisplayEntryC{};
    entry.name = slot->name;
    entry.valueText = slot->valueText;
    entry.rangeText = slot->modeValueText;
    entry.leftText = slot->leftLabel;
    entry.rightText = slot->rightLabel;
    entry.modeText = slot->modeLabel;
    entry.parameter = slot->parameter;
    entry.unavailable = slot->blank;
    entry.group = slot->group;
    for (const EncoderRangeEntryC& range : slot->ranges)
        entry.values.push_back({range.name, range.number, range.description});
    // The swatch shows the range the value lies in; Left steps to the next
    // range and Right to the last one, and show theirs.
    const auto descriptionOf = [slot](int number) {
        // The first range with the number wins; an unknown number gives an empty key, which the
        // panel shows as a plain label.
        for (const EncoderRangeEntryC& range : slot->ranges) {
            if (range.number == number)
                return range.description;
        }
        return std::string();
    };
    // Range number 0 means the value lies in no range, and all three descriptions stay empty. With
    // current 2, next 3 and previous 1, the swatch gets the description of range 2, Left that of 3
    // and Right that of 1.
    if (slot->currentRange != 0) {
        entry.swatchDescription = descriptionOf(slot->currentRange);
        entry.leftDescription = descriptionOf(slot->nextRange);
        entry.rightDescription = descriptionOf(slot->previousRange);
    }
    return true;
}

EncoderDisplayPanTiltC EncoderManagerDisplaySourceC::PanTilt() const
{
    EncoderDisplayPanTiltC panTilt;
    const EncoderManagerC* manager = Manager();
    // Without a manager the caller gets a default-constructed pair.
    if (manager == nullptr)
        return panTilt;
    const PanTiltInfoC& info = manager->PanTilt();
    panTilt.firstText = info.panText;
    panTilt.secondText = info.tiltText;
    // The pair has no Left list: its Right button flips pan and tilt.
    panTilt.rightText = info.flipLabel;
    panTilt.unavailable = info.blank;
    panTilt.assignment = info.wheelKey;
    return panTilt;
}

bool EncoderManagerDisplaySourceC::IsFine(int index) const
{
    const EncoderManagerC* manager = Manager();
    return manager != nullptr && manager->IsFine(index);
}

bool EncoderManagerDisplaySourceC::Describe(const std::string& key, EncoderDescriptionC& description) const
{
    if (key.empty())
        return false;
    const CUUID uuid = CUUID::CUUIDFromText(key.c_str());
    // Text that yields a null id ends here, before the lock is taken.
    if (uuid.IsNull())
        return false;
    IDisplayContextC& context = DisplayServicesC::Context();
    // The description found belongs to the library, so the lock is held until its fields have been
    // copied out; no pointer into the show leaves this method.
    ScopedTrackedLockC lock(context.Lock(), "EncoderManagerDisplaySourceC Describe");
    IShowDataC* show = context.Show();
    FixtureDescListC* library = show != nullptr ? show->GetFixtureLibrary() : nullptr;
    const GenericDescC* found = library != nullptr ? library->FindByUuid(&uuid) : nullptr;
    if (found == nullptr)
        return false;
    description = EncoderDescriptionC{};
    char text[CUUID::TEXT_SIZE];
    // The text is rebuilt from the parsed id in upper case, so the image file name does not depend
    // on how the key was spelled. That matters on case-sensitive file systems.
    description.keyText = QString::fromLatin1(uuid.ToString(text)).toUpper().toStdString();
    switch (found->getType()) {
    case GenericDescC::COLOR_FILTER_TYPE: {
        const auto* filter = static_cast<const ColorFilterDescC*>(found);
        description.kind = EncoderDescriptionC::KindE::COLOUR_FILTER;
        description.colour = QColor(filter->GetRed(), filter->GetGreen(), filter->GetBlue());
        // A std::string must not be built from a null pointer, so a missing name becomes an empty
        // one.
        description.name = filter->GetName() != nullptr ? filter->GetName() : "";
        break;
    }
    case GenericDescC::IMAGE_TYPE: {
        const auto* image = static_cast<const ImageDescC*>(found);
        description.kind = EncoderDescriptionC::KindE::IMAGE;
        // Tells the panel whether to load a picture or to show text instead.
        description.hasImage = image->GetFlag() != 0;
        description.name = image->GetName() != nullptr ? image->GetName() : "";
        break;
    }
    // Other types still return true, but with only the key text filled in; the panel then shows
    // its plain label.
    default: description.kind = EncoderDescriptionC::KindE::OTHER; break;
    }
    return true;
}

void EncoderManagerDisplaySourceC::Queue(const CommandItemListC& items, int edge)
{
    // Without a processor from the constructor, the existing one is looked up on each call, so it
    // may be created later than this object. If there is none, the commands are dropped.
    ConsoleInputProcessorC* processor = m_processor != nullptr ? m_processor : ConsoleInputProcessorC::Existing();
    if (processor == nullptr || items.Count() == 0)
        return;
    processor->QueueCommands(items, SOURCE_ENCODER_DISPLAY, edge, FEED_MODE, OWN_USER, true);
}

void EncoderManagerDisplaySourceC::QueueEntryList(int index, ListE which, int edge)
{
    const EncoderManagerC* manager = Manager();
    if (manager == nullptr)
        return;
    // Pan/tilt is handled before the page check because its commands come from the manager itself
    // and need no encoder page. A LEFT request queues nothing here.
    if (index == PAN_TILT) {
        const PanTiltInfoC& info = manager->PanTilt();
        if (which == ListE::HOME)
            Queue(info.pushCommand, edge);
        else if (which == ListE::RIGHT)
            Queue(info.flipCommand, edge);
        return;
    }
    if (!HasPage())
        return;
    const EncoderSlotC* slot = manager->CurrentSlot(index);
    if (slot == nullptr)
        return;
    switch (which) {
    case ListE::HOME: Queue(slot->pushCommand, edge); break;
    case ListE::LEFT: Queue(slot->leftCommand, edge); break;
    case ListE::RIGHT: Queue(slot->rightCommand, edge); break;
    }
}

void EncoderManagerDisplaySourceC::QueuePanTiltMode() {}

CommandItemListC EncoderManagerDisplaySourceC::ToCommandItems(const ControlCommandListC& items)
{
    CommandItemListC list;
    // Order is kept, since the items form a command line. Only a key carries its extra value: key
    // 223 with value 1 becomes AddKey(223, false, 1). Anything that is neither number nor key is
    // added as text.
    for (const ControlCommandListC::ItemC& item : items.Items()) {
        if (item.kind == ControlCommandListC::ItemKind::Number)
            list.AddNumber(item.number, false, 0);
        else if (item.kind == ControlCommandListC::ItemKind::Key)
            list.AddKey(item.number, false, item.value);
        else
            list.AddText(item.text.c_str(), CommandItemC::KIND_TEXT, false, 0);
    }
    return list;
}

void EncoderManagerDisplaySourceC::QueueControl(const ControlCommandListC& items, int edge)
{
    Queue(ToCommandItems(items), edge);
}

void EncoderManagerDisplaySourceC::AddListener(EncoderManagerC::EncoderFPActivityNotifierC* listener)
{
    // The listener goes to the manager found at this moment; with none, the call does nothing and
    // is not repeated later.
    if (EncoderManagerC* manager = Manager())
        manager->AddListener(listener);
}

void EncoderManagerDisplaySourceC::RemoveListener(EncoderManagerC::EncoderFPActivityNotifierC* listener)
{
    // Removal acts on the manager found now, so it reaches the one used for adding only if the
    // finder still returns the same.
    if (EncoderManagerC* manager = Manager())
        manager->RemoveListener(listener);
}
