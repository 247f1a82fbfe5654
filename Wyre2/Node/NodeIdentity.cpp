/*
 * Holds a version record either by reference or as an owned copy, with m_record pointing at
 * whichever applies.
 */
#include "Wyre2/Node/NodeIdentity.h"

namespace Wyre2 {

namespace {

bool HasTexts(const VersionInfoC& record)
{
    return record.Date() != nullptr && record.Notice() != nullptr && record.Name() != nullptr;
}

} // namespace

NodeIdentity::NodeIdentity(const NodeIdentity& other)
{
    *this = other;
}

NodeIdentity& NodeIdentity::operator=(const NodeIdentity& other)
{
    // Without this, self-assignment would turn a referred record into an owned copy.
    if (this == &other)
        return *this;
    if (other.m_record != nullptr)
        CopyRecord(*other.m_record);
    else
        SetRecord(nullptr);
    return *this;
}

int NodeIdentity::SetRecord(const VersionInfoC* record)
{
    m_owned.reset();
    m_record = nullptr;
    if (record == nullptr || !HasTexts(*record))
        return SET_RECORD_MISSING_TEXT;
    // The record stays the caller's and must outlive this reference.
    m_record = record;
    return SET_RECORD_OK;
}

int NodeIdentity::CopyRecord(const VersionInfoC& record)
{
    if (!HasTexts(record))
        return SetRecord(nullptr);
    auto copy = std::make_unique<VersionInfoC>();
    copy->Set(record.Part(0), record.Part(1), record.Part(2), record.Part(3), record.Part(4), record.Part(5),
              record.Date(), record.Notice(), record.Name());
    // The copy is complete before the old one is freed, so record may be the one owned here.
    m_record = copy.get();
    m_owned = std::move(copy);
    return SET_RECORD_OK;
}

} // namespace Wyre2
