/*
 * Supplies the fixture-type chooser with the show's library, parameter types and patched keys,
 * looking each up from the wrapper at the time of the call. Where a link is missing, the lookups
 * return null and the key list is left as it was. Label entry goes to the dialog function given at
 * construction, messages to the shared operator message helper.
 */
#include "Console/Displays/Cia/ConsolePatchTypeContextC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Cia/OperatorMessage.h"
#include "Engine/Context/ContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/IPatchCollectionC.h"

ContextWrapperC* ConsolePatchTypeContextC::Wrapper() const
{
    return m_wrapper != nullptr ? m_wrapper : ContextWrapperC::Existing();
}

IShowDataC* ConsolePatchTypeContextC::Show() const
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    return context != nullptr ? context->GetShowData() : nullptr;
}

TrackedMutexC* ConsolePatchTypeContextC::Lock()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

FixtureDescListC* ConsolePatchTypeContextC::Library()
{
    IShowDataC* show = Show();
    return show != nullptr ? show->GetFixtureLibrary() : nullptr;
}

const ParameterTypeTableC* ConsolePatchTypeContextC::ParameterTypes()
{
    IShowDataC* show = Show();
    return show != nullptr ? show->GetParameterTypeTable() : nullptr;
}

// Reaches the patch through the library's notifier rather than through the show's own patch
// getter. With no library, notifier or patch, keys stays untouched.
void ConsolePatchTypeContextC::PatchedTypeKeys(std::vector<CUUID>& keys)
{
    // The show's patch, as the fixture library reaches it.
    FixtureDescListC* library = Library();
    FixtureDescListC::FixtureListNotifier* notifier = library != nullptr ? library->GetNotifier() : nullptr;
    IPatchCollectionC* patch = notifier != nullptr ? notifier->GetPatchCollection() : nullptr;
    if (patch == nullptr) {
        return;
    }
    // The wheels assigned to the entries come along; the chooser takes
    // only the keys of fixture types.
    std::size_t nullEntries = 0;
    // The call requires a counter for null entries; its value is not used here.
    patch->CollectFixtureKeys(keys, nullEntries);
}

// Without a dialog the answer is the same as for a cancelled one, and text is not changed.
bool ConsolePatchTypeContextC::EditLabel(const QString& prompt, QString& text)
{
    return m_dialog ? m_dialog(prompt, text) : false;
}

void ConsolePatchTypeContextC::ShowMessage(const QString& text) { ShowOperatorMessage(Wrapper(), text); }
