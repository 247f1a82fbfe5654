#include "ShowDataObjects/Core/IntMapC.h"

IntMapC::~IntMapC()
{
    ClearRecords();
}

ParameterTypeC* IntMapC::Find(int key)
{
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : &it->second;
}

const ParameterTypeC* IntMapC::Find(int key) const
{
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : &it->second;
}

bool IntMapC::Insert(const ParameterTypeC& record)
{
    if (m_records.count(record.GetId()) != 0)
        return false;
    auto result = m_records.emplace(record.GetId(), record);
    result.first->second.SetTable(m_owner);
    return true;
}

void IntMapC::ClearRecords()
{
    // Records mark their table on destruction; the table may already be
    // gone when the map itself is torn down.
    for (auto& entry : m_records)
        entry.second.SetTable(nullptr);
    m_records.clear();
}
