/*
 * Passes a change up the chain of owners, as OnChange and NotifyOwner call each other from one
 * notifier to the next until one has no owner.
 */
#include "ShowDataObjects/Core/ChangeNotifierC.h"

ChangeNotifierC::ChangeNotifierC()
    : m_owner(nullptr), m_onceMode(false), m_reported(false)
{
}

ChangeNotifierC::~ChangeNotifierC()
{
    m_owner = nullptr;
}

void ChangeNotifierC::OnChange(double /*key*/, double /*listNumber*/, int /*changeCode*/)
{
    NotifyOwner();
}

double ChangeNotifierC::GetKey() const
{
    return -1.0;
}

double ChangeNotifierC::GetListNumber() const
{
    return -1.0;
}

void ChangeNotifierC::SetOwner(ChangeNotifierC* owner, bool onceMode)
{
    m_owner = owner;
    m_onceMode = onceMode;
}

void ChangeNotifierC::NotifyOwner()
{
    if (m_owner == nullptr)
        return;
    if (m_onceMode && m_reported)
        return;
    m_owner->OnChange(GetKey(), GetListNumber(), 0);
    // Set outside once-mode too, and only after the owner's OnChange has returned.
    m_reported = true;
}
