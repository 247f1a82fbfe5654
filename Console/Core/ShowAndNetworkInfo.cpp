#include "Console/Core/ShowAndNetworkInfo.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/SingletonHolder.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Text/TextCatalogueC.h"

namespace {
SingletonHolder<ShowAndNetworkInfo> s_showAndNetworkInfo(NamedLock::ShowAndNetworkInfo);

constexpr int UNTITLED_CATEGORY = 14;
constexpr int UNTITLED_INDEX = 14;

// Copies the text when it differs; true when it did.
bool CopyIfChanged(QString& field, const QString& text)
{
    if (field == text) {
        return false;
    }
    field = text;
    return true;
}
} // namespace

ShowAndNetworkInfo* ShowAndNetworkInfo::Instance() { return s_showAndNetworkInfo.Instance(); }

ShowAndNetworkInfo* ShowAndNetworkInfo::Existing() { return s_showAndNetworkInfo.Existing(); }

void ShowAndNetworkInfo::Shutdown() { s_showAndNetworkInfo.Shutdown(); }

void ShowAndNetworkInfo::Refresh(const ContextWrapperC& context)
{
    bool changed = false;
    if (const ShowDocumentC* show = context.GetShowDocument()) {
        const ShowInformationC& record = show->GetShowInformationRecord();
        changed |= CopyIfChanged(m_ShowName, QString::fromUtf8(record.GetShowName()));
        changed |= CopyIfChanged(m_LastSave, QString::fromUtf8(record.GetLastSaved()));
    } else {
        changed |= CopyIfChanged(m_ShowName, QString());
        changed |= CopyIfChanged(m_LastSave, QString());
    }
    if (context.m_NetworkMode != m_NetworkMode) {
        m_NetworkMode = context.m_NetworkMode;
        changed = true;
    }
    if (changed) {
        Touch(0.0);
    }
}

QString ShowAndNetworkInfo::GetShowName() const
{
    return m_ShowName.isEmpty() ? GetText(UNTITLED_CATEGORY, UNTITLED_INDEX) : m_ShowName;
}
