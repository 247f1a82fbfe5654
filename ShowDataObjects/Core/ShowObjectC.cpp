/*
 * Holds the number, label and index of a show object and tells the owner when a setter changes
 * them. The label takes heap memory only while it has text, and loading writes the fields
 * directly, so it reports nothing.
 */
#include "ShowDataObjects/Core/ShowObjectC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

ShowObjectC::ShowObjectC() : m_number(-1.0), m_index(-1)
{
}

ShowObjectC::~ShowObjectC() = default;

void ShowObjectC::SetNumber(double x)
{
    if (x == m_number)
        return;
    m_number = x;
    NotifyOwner();
}

// Null and "" both free the string, which keeps HasLabel and GetLabel in agreement. Reporting is
// left to the caller, since loading must stay silent.
void ShowObjectC::StoreLabel(const char* text)
{
    if (text == nullptr || *text == '\0')
        m_label.reset();
    else if (m_label != nullptr)
        m_label->assign(text);
    else
        m_label = std::make_unique<std::string>(text);
}

void ShowObjectC::SetLabel(const char* text)
{
    StoreLabel(text);
    NotifyOwner();
}

void ShowObjectC::Prepare()
{
}

int ShowObjectC::Compare(const ShowObjectC& /*other*/) const
{
    return 0;
}

void ShowObjectC::SetIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    NotifyOwner();
}

void ShowObjectC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ShowObjectC");
    if (!scope.Began())
        return;
    std::int32_t index = m_index;
    if (archive.IsStoring()) {
        archive.SerializeDouble(m_number).StoreString(GetLabel()).SerializeInt(index);
        return;
    }
    // Loading starts from a copy of the present label, which StoreLabel copies again before it is
    // freed.
    char* label = m_label == nullptr ? nullptr : TambFile::CopyString(m_label->c_str());
    // A label absent from the stored object keeps its value.
    archive.SerializeDouble(m_number).SerializeString(label);
    StoreLabel(label);
    TambFile::FreeString(label);
    archive.SerializeInt(index);
    m_index = index;
}
