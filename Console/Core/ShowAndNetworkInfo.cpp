/*
 * Keeps a shared copy of the show's name, last-save text and network mode, and raises a single
 * report when a refresh finds a difference. Refresh compares the raw UTF-8 first and the Qt
 * strings second, so an unchanged text costs no conversion.
 */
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

// The same for the show's UTF-8 text, converted only when it differs from
// the text last read (read).
bool CopyIfChanged(QString& field, std::optional<std::string>& read, const char* text)
{
    const char* bytes = text != nullptr ? text : "";
    if (read.has_value() && *read == bytes) {
        return false;
    }
    read = bytes;
    // Going from no show to one with an empty name stores the bytes but reports no change, because
    // the field is already empty.
    return CopyIfChanged(field, QString::fromUtf8(bytes));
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
        // The right side of |= is evaluated regardless of changed, so both texts are refreshed.
        changed |= CopyIfChanged(m_ShowName, m_ShowNameRead, record.GetShowName());
        changed |= CopyIfChanged(m_LastSave, m_LastSaveRead, record.GetLastSaved());
    } else {
        changed |= CopyIfChanged(m_ShowName, QString());
        changed |= CopyIfChanged(m_LastSave, QString());
        // Without this, loading a show with the same name again would match the old bytes and
        // leave the field empty.
        m_ShowNameRead.reset();
        m_LastSaveRead.reset();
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
    // The placeholder is looked up on each call, so m_ShowName itself stays empty.
    return m_ShowName.isEmpty() ? GetText(UNTITLED_CATEGORY, UNTITLED_INDEX) : m_ShowName;
}
