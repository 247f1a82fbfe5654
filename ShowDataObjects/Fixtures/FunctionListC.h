#pragma once
// The functions of one fixture parameter and its optional mixer table.
//
// Every change of the function list goes through AddFunction (or Assign,
// which uses it), which relinks all functions: each gets the mixer link;
// when the first function's type is not 1, the functions form a chain from
// the first (head link to the first, next link to the following one);
// with type 1 first, the later functions carry no head or next link.

#include <cstddef>
#include <memory>
#include <vector>

#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/MixerRowC.h"

class FunctionListC {
public:
    FunctionListC() = default;
    FunctionListC(const FunctionListC& other);
    FunctionListC& operator=(const FunctionListC& other);
    // Moving takes the functions and the mixer table and relinks them; the
    // list moved from is left empty.
    FunctionListC(FunctionListC&& other) noexcept;
    FunctionListC& operator=(FunctionListC&& other) noexcept;
    virtual ~FunctionListC();

    // Appends a copy (or the function itself) and relinks.
    void AddFunction(const FixtureFunctionC& function);
    void AddFunction(FixtureFunctionC&& function);
    // Removes the function at the index and relinks; nothing for an index
    // out of range.
    void RemoveFunction(std::size_t index);
    // The mixer table, created empty when absent.
    std::vector<MixerRowC>& GetMixer();
    // Null when there is no mixer table.
    const std::vector<MixerRowC>* FindMixer() const { return m_Mixer.get(); }
    // Mixer rows copied from the other (or the own table deleted when it has
    // none); then the functions discarded and the other's added in order.
    void Assign(const FunctionListC& other);

    const std::vector<FixtureFunctionC>& Functions() const { return m_functions; }
    // For changes that keep the functions where they are (fields, slots,
    // dependency lists); adding or removing goes through the operations.
    FixtureFunctionC& At(std::size_t index) { return m_functions[index]; }
    std::size_t Count() const { return m_functions.size(); }

    // A bool that tells whether a mixer table follows, the table (count,
    // then each row), an int count of functions and each function (added
    // with AddFunction).
    bool Serialize(TambFile& archive);

private:
    void Relink();

    std::vector<FixtureFunctionC> m_functions;
    std::unique_ptr<std::vector<MixerRowC>> m_Mixer;
};
