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

void ShowObjectC::SetLabel(const char* text)
{
    if (text == nullptr || *text == '\0')
        m_label.clear();
    else
        m_label = text;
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
        archive.SerializeDouble(m_number).StoreString(m_label.c_str()).SerializeInt(index);
        return;
    }
    char* label = m_label.empty() ? nullptr : TambFile::CopyString(m_label.c_str());
    // A label absent from the stored object keeps its value.
    archive.SerializeDouble(m_number).SerializeString(label);
    m_label = label != nullptr ? label : "";
    TambFile::FreeString(label);
    archive.SerializeInt(index);
    m_index = index;
}
