#pragma once
// Parameter type records keyed by their id, held by value, in ascending id
// order. A plain map holds detached copies; a parameter type table
// (ParameterTypeTableC) is its own owner and its records mark it modified.

#include <cstddef>
#include <map>

#include "ShowDataObjects/Core/ParameterTypeC.h"

class IntMapC {
public:
    using RecordMap = std::map<int, ParameterTypeC>;

    IntMapC() = default;
    IntMapC(const IntMapC&) = delete;
    IntMapC& operator=(const IntMapC&) = delete;
    virtual ~IntMapC();

    // The record under the key, or null.
    ParameterTypeC* Find(int key);
    const ParameterTypeC* Find(int key) const;

    // Inserts a copy under the record's id, attached to the owner (detached
    // in a plain map); an id already present keeps its old record. True
    // when the copy went in.
    bool Insert(const ParameterTypeC& record);

    // Ascending id order.
    const RecordMap& Records() const { return m_records; }
    std::size_t Count() const { return m_records.size(); }

protected:
    // Detaches and frees every record.
    void ClearRecords();

    RecordMap m_records;
    ParameterTypeTableC* m_owner = nullptr; // not owned; null in a plain map
};
