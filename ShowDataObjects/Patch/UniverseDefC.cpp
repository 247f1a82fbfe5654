/*
 * Holds the outputs of one universe and passes word of their changes up to the definition. An
 * output calls MarkDefinitionChanged on its owner, which forwards to the definition if there is
 * one. Each output stored here therefore needs its owner set to this object.
 */
#include "ShowDataObjects/Patch/UniverseDefC.h"

#include "ShowDataObjects/Patch/UniversesDefinitionC.h"

UniverseDefC::UniverseDefC(const UniverseDefC& other) : m_outputs(other.m_outputs), m_number(other.m_number)
{
    // Copied outputs arrive without an owner, so they are tied to this copy, not to the source
    // universe.
    for (UniverseOutputC& output : m_outputs)
        output.SetOwner(this);
}

void UniverseDefC::SetNumber(std::int32_t number)
{
    if (number == m_number)
        return;
    m_number = number;
    MarkDefinitionChanged();
}

UniverseOutputC* UniverseDefC::GetOutput(std::size_t index)
{
    return index < m_outputs.size() ? &m_outputs[index] : nullptr;
}

const UniverseOutputC* UniverseDefC::GetOutput(std::size_t index) const
{
    return index < m_outputs.size() ? &m_outputs[index] : nullptr;
}

UniverseOutputC* UniverseDefC::FindOutput(const UniverseOutputC& output)
{
    for (UniverseOutputC& held : m_outputs) {
        if (held == output)
            return &held;
    }
    return nullptr;
}

UniverseOutputC& UniverseDefC::AddOutput(const UniverseOutputC& output)
{
    m_outputs.push_back(output);
    UniverseOutputC& added = m_outputs.back();
    added.SetOwner(this);
    MarkDefinitionChanged();
    return added;
}

void UniverseDefC::MarkDefinitionChanged()
{
    if (m_owner != nullptr)
        m_owner->MarkChanged();
}

bool UniverseDefC::RemoveOutput(const UniverseOutputC& output)
{
    for (auto it = m_outputs.begin(); it != m_outputs.end(); ++it) {
        if (*it == output) {
            // Erasing can move the remaining outputs, so pointers obtained earlier from GetOutput,
            // FindOutput or AddOutput must not be used afterwards.
            m_outputs.erase(it);
            MarkDefinitionChanged();
            return true;
        }
    }
    return false;
}
