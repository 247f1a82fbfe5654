/*
 * Answers the displays' questions about the show by looking them up in the context's current show
 * document. The document is fetched anew for each query and not kept, so a replaced show is picked
 * up by the next call. Queries that read the document hold the context lock from the fetch to the
 * last read, and a show that is absent yields a neutral answer. The selection count comes straight
 * from the wrapper.
 */
#include "Console/Displays/Base/ContextDisplayShowC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

bool ContextDisplayShowC::HasParameterTypes() const
{
    ScopedTrackedLockC guard(m_context.GetLock(), "ContextDisplayShowC HasParameterTypes");
    ShowDocumentC* show = m_context.GetShowDocument();
    return show != nullptr && show->GetParameterTypeTable() != nullptr;
}

int ContextDisplayShowC::ParameterCategory(int parameter) const
{
    ScopedTrackedLockC guard(m_context.GetLock(), "ContextDisplayShowC ParameterCategory");
    ShowDocumentC* show = m_context.GetShowDocument();
    const ParameterTypeTableC* table = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    // A missing show, a missing table and an unknown parameter all end as a null type and so give
    // NO_CATEGORY.
    const ParameterTypeC* type = table != nullptr ? table->Find(parameter) : nullptr;
    return type != nullptr ? type->GetCategory() : NO_CATEGORY;
}

std::set<int> ContextDisplayShowC::PatchParameters() const
{
    ScopedTrackedLockC guard(m_context.GetLock(), "ContextDisplayShowC PatchParameters");
    // Parameter 1 is in the result even without a show; types 3 and 7 in use give {1, 3, 7}.
    std::set<int> parameters{1};
    if (ShowDocumentC* show = m_context.GetShowDocument()) {
        if (const std::unique_ptr<IntMapC> types = ParameterTypesInUse(nullptr, show)) {
            for (const auto& record : types->Records()) {
                parameters.insert(record.first);
            }
        }
    }
    return parameters;
}

bool ContextDisplayShowC::IsCueOnly() const
{
    ScopedTrackedLockC guard(m_context.GetLock(), "ContextDisplayShowC IsCueOnly");
    ShowDocumentC* show = m_context.GetShowDocument();
    SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    // The mode is looked up for this context's user, so users may get different answers from one
    // show.
    return settings != nullptr && settings->GetCueOnlyMode(m_context.GetUserID());
}

int ContextDisplayShowC::ChannelCount() const
{
    ScopedTrackedLockC guard(m_context.GetLock(), "ContextDisplayShowC ChannelCount");
    ShowDocumentC* show = m_context.GetShowDocument();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    return settings != nullptr ? settings->GetNumberOfChannels() : 0;
}

int ContextDisplayShowC::SelectionCount() const { return m_context.GetSelectionCount(); }
