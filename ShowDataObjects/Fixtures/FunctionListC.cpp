/*
 * Keeps a parameter's functions in a vector and gives each one raw pointers to its neighbours in
 * that vector and to the mixer table. Those pointers go stale when elements move or the table is
 * replaced, so the operations that do either finish with Relink. Copying and loading rebuild the
 * list one function at a time through AddFunction.
 */
#include "ShowDataObjects/Fixtures/FunctionListC.h"

#include <utility>

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveRecordList.h"

FunctionListC::FunctionListC(const FunctionListC& other)
{
    Assign(other);
}

FunctionListC& FunctionListC::operator=(const FunctionListC& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

FunctionListC::FunctionListC(FunctionListC&& other) noexcept
    : m_functions(std::move(other.m_functions)), m_Mixer(std::move(other.m_Mixer))
{
    other.m_functions.clear();
    // The functions now belong to this list, so their links are set again from its own vector and
    // table.
    Relink();
}

FunctionListC& FunctionListC::operator=(FunctionListC&& other) noexcept
{
    if (this != &other) {
        m_functions = std::move(other.m_functions);
        m_Mixer = std::move(other.m_Mixer);
        other.m_functions.clear();
        Relink();
    }
    return *this;
}

FunctionListC::~FunctionListC() = default;

// With three functions A, B, C and a first type other than 1, A gets no head and next B, B gets
// head A and next C, and C gets head A and no next. With type 1 first, all three get only the
// mixer link.
void FunctionListC::Relink()
{
    const FixtureFunctionC* first = m_functions.empty() ? nullptr : &m_functions.front();
    const bool chained = first != nullptr && first->m_parameterType != 1;
    for (std::size_t i = 0; i < m_functions.size(); ++i) {
        const FixtureFunctionC* head = chained && i > 0 ? first : nullptr;
        const FixtureFunctionC* next = chained && i + 1 < m_functions.size() ? &m_functions[i + 1] : nullptr;
        m_functions[i].SetLinks(head, next, m_Mixer.get());
    }
}

void FunctionListC::AddFunction(const FixtureFunctionC& function)
{
    // Appending can reallocate the vector, which moves all functions and not just the new one, so
    // the whole list is relinked.
    m_functions.push_back(function);
    Relink();
}

void FunctionListC::AddFunction(FixtureFunctionC&& function)
{
    m_functions.push_back(std::move(function));
    Relink();
}

void FunctionListC::RemoveFunction(std::size_t index)
{
    if (index >= m_functions.size())
        return;
    // Erasing shifts the later functions down one place, so links to them would point at the wrong
    // elements.
    m_functions.erase(m_functions.begin() + static_cast<std::ptrdiff_t>(index));
    Relink();
}

std::vector<MixerRowC>& FunctionListC::GetMixer()
{
    // Relinking is needed only on creation: the functions point to the vector object, whose
    // address stays the same when rows are added.
    if (!m_Mixer) {
        m_Mixer = std::make_unique<std::vector<MixerRowC>>();
        Relink();
    }
    return *m_Mixer;
}

void FunctionListC::Assign(const FunctionListC& other)
{
    if (this == &other)
        return;
    // The table is replaced before the functions are added, so that AddFunction links them to the
    // new one.
    if (other.m_Mixer)
        m_Mixer = std::make_unique<std::vector<MixerRowC>>(*other.m_Mixer);
    else
        m_Mixer.reset();
    m_functions.clear();
    for (const FixtureFunctionC& function : other.m_functions)
        AddFunction(function);
    Relink();
}

bool FunctionListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FunctionListC");
    if (!scope.Began())
        return false;
    bool hasMixer = archive.IsStoring() && m_Mixer != nullptr;
    archive.SerializeBool(hasMixer);
    if (hasMixer) {
        if (!archive.IsStoring()) {
            // Loading expects a list without a table; one that is present is dropped before the
            // new one is made.
            if (!VEK_ASSERT(!m_Mixer))
                m_Mixer.reset();
            m_Mixer = std::make_unique<std::vector<MixerRowC>>();
        }
        SerializeRecordList(archive, *m_Mixer, "FunctionListC mixer", ARCHIVE_NUMBER_BYTES);
    }
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(m_functions.size()) : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (FixtureFunctionC& function : m_functions)
            function.Serialize(archive);
        return true;
    }
    m_functions.clear();
    Relink();
    // The count comes from the archive, so it is checked before the loop; a count that does not
    // fit leaves the list empty.
    if (count == 0
        || !ArchiveCountFits(archive, count, ArchiveElementBytes(archive, ARCHIVE_NUMBER_BYTES), "FunctionListC functions"))
        return true;
    for (std::int32_t i = 0; i < count; ++i) {
        FixtureFunctionC function;
        // A function that fails to load ends the loop, and those added before it stay.
        if (!function.Serialize(archive))
            break;
        AddFunction(std::move(function));
    }
    return true;
}
