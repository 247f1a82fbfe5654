/*
 * Wraps an OS mutex that exists only after Create and reduces its wait results to three; until
 * then waits report an error and Release returns false.
 */
#include "Common/SimpleMutexC.h"

bool SimpleMutexC::Create()
{
    if (!m_handle)
        m_handle = std::make_unique<Platform::OsMutexC>();
    return m_handle != nullptr;
}

int SimpleMutexC::Wait(uint32_t milliseconds)
{
    if (!m_handle)
        return WAIT_ERROR;
    switch (m_handle->Wait(milliseconds)) {
    case Platform::OsMutexC::WAIT_ACQUIRED:
    case Platform::OsMutexC::WAIT_ABANDONED: // we own it now: report it as had
        return WAIT_OK;
    case Platform::OsMutexC::WAIT_TIMED_OUT:
        return WAIT_TIMEOUT;
    default:
        return WAIT_ERROR;
    }
}

bool SimpleMutexC::Release()
{
    return m_handle && m_handle->Release();
}

bool SimpleMutexC::WaitForever()
{
    return Wait(Platform::OsMutexC::INFINITE_WAIT) == WAIT_OK;
}

bool SimpleMutexC::Close()
{
    if (!m_handle)
        return false;
    // Waiting first lets a current holder finish before the handle goes; the handle is dropped
    // even if the wait fails.
    if (WaitForever())
        m_handle->Release();
    m_handle.reset();
    return true;
}
