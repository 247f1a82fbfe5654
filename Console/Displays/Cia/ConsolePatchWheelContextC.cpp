/*
 * Supplies the wheel chooser with library data, parameter names and the wheel now assigned to what
 * the patch page is editing. The edit target comes from a function set through SetEditTarget and
 * is asked for again on each lookup, so it follows the page's current channels and part. Missing
 * console objects lead to null or an empty text.
 */
#include "Console/Displays/Cia/ConsolePatchWheelContextC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Cia/OperatorMessage.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "Engine/Context/ContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

ContextWrapperC* ConsolePatchWheelContextC::Wrapper() const
{
    return m_wrapper != nullptr ? m_wrapper : ContextWrapperC::Existing();
}

IShowDataC* ConsolePatchWheelContextC::Show() const
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    return context != nullptr ? context->GetShowData() : nullptr;
}

TrackedMutexC* ConsolePatchWheelContextC::Lock()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

FixtureDescListC* ConsolePatchWheelContextC::Library()
{
    IShowDataC* show = Show();
    return show != nullptr ? show->GetFixtureLibrary() : nullptr;
}

// An unknown type and a type without a name both give an empty string, so the caller cannot tell
// them apart.
QString ConsolePatchWheelContextC::ParameterName(int parameterType)
{
    IShowDataC* show = Show();
    const ParameterTypeTableC* table = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    const ParameterTypeC* type = table != nullptr ? table->Find(parameterType) : nullptr;
    return type != nullptr && type->GetName() != nullptr ? QString::fromUtf8(type->GetName()) : QString();
}

// Searches the channels in the order the target lists them, and within a channel part by part,
// returning the first wheel name it can resolve. An entry without a wheel, or whose wheel the
// library does not hold, is passed over and the search goes on.
QString ConsolePatchWheelContextC::AssignedWheelName(int parameterType)
{
    if (!m_target)
        return {};
    IShowDataC* show = Show();
    const PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    const FixtureDescListC* library = show != nullptr ? show->GetFixtureLibrary() : nullptr;
    if (patch == nullptr || library == nullptr)
        return {};
    const EditTargetC target = m_target();
    // The first entry edited that has a wheel for the parameter type.
    for (int channel : target.channels) {
        // A negative channel must be skipped before the cast below, which would turn -1 into
        // 4294967295.
        if (channel < 0)
            continue;
        const auto [begin, end] = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
        int part = 1;
        // The part number is the entry's position within its channel, from 1. It advances in the
        // loop header, so null entries are counted too: with target part 2, only the second entry
        // is examined, whatever the first one holds.
        for (auto it = begin; it != end; ++it, ++part) {
            if (it->second == nullptr || (target.part != -1 && target.part != part))
                continue;
            const PatchParamWheelC* wheel = it->second->FindParameterEntry(parameterType);
            const GenericDescC* description = wheel != nullptr ? library->FindByUuid(&wheel->GetWheel()) : nullptr;
            // The type check has to stand before the static_cast, since the library lookup returns
            // the general description type.
            if (description != nullptr && description->getType() == GenericDescC::WHEEL_TYPE)
                return PatchTypeInputRules::LibraryText(static_cast<const WheelDescC*>(description)->GetName());
        }
    }
    return {};
}

// The prompt is fixed here, so the caller supplies only the text to edit. Without a dialog this
// returns false and leaves text alone.
bool ConsolePatchWheelContextC::EditLabel(QString& text)
{
    return m_dialog ? m_dialog(GetText(MESSAGE_TEXT_CATEGORY, PATCH_TEXT_ENTER_WHEEL_NAME), text) : false;
}

void ConsolePatchWheelContextC::ShowMessage(const QString& text) { ShowOperatorMessage(Wrapper(), text); }
