#pragma once
// The console's answer to the module manager's confirmation of a firmware
// update: the operator answered the advisory question for one module
// handle and one file. Yes holds only for exactly that module and file;
// a no, or a request for anything else, refuses.

#include "Hardware/IFirmwareConfirmC.h"

#include <cstdint>
#include <string>

class FirmwareConfirmC final : public IFirmwareConfirmC {
public:
    enum class AnswerE { YES, NO };

    FirmwareConfirmC(std::int32_t moduleHandle, std::string fileName, AnswerE answer);

    // Called by the manager on the requesting thread (the GUI thread).
    bool Confirm(const RequestC& request) override;
    // The request the manager asked about (empty file name: none asked).
    const RequestC& Asked() const { return m_asked; }

private:
    std::int32_t m_moduleHandle;
    std::string m_fileName;
    AnswerE m_answer;
    RequestC m_asked;
};
