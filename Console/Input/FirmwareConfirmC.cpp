/*
 * Checks each firmware update request against the one answer fixed at construction.
 */
#include "Console/Input/FirmwareConfirmC.h"

#include <utility>

FirmwareConfirmC::FirmwareConfirmC(std::int32_t moduleHandle, std::string fileName, AnswerE answer)
    : m_moduleHandle(moduleHandle), m_fileName(std::move(fileName)), m_answer(answer)
{
}

bool FirmwareConfirmC::Confirm(const RequestC& request)
{
    // Stored before the comparison, so Asked() also returns a refused request; a later call
    // overwrites it.
    m_asked = request;
    return m_answer == AnswerE::YES && request.handle == m_moduleHandle && request.fileName == m_fileName;
}
