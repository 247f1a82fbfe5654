/*
 * Keeps one text file behind one mutex. The public calls take the lock and the Locked helpers
 * expect it to be held already, which lets Line close and reopen the file without locking the same
 * mutex twice.
 */
#include "Hardware/ModuleLogC.h"

#include "Platform/DrivePath.h"

#include <cstdarg>
#include <filesystem>

ModuleLogC::~ModuleLogC() { Close(); }

void ModuleLogC::Open()
{
    std::lock_guard<std::mutex> guard(m_lock);
    OpenLocked();
}

void ModuleLogC::OpenLocked()
{
    if (m_file != nullptr)
        return;
    const std::filesystem::path log = Platform::MapDrivePath(LOG_PATH);
    const std::filesystem::path backup = Platform::MapDrivePath(BACKUP_PATH);
    std::error_code error;
    // The error_code overloads do not throw. If the old file could not be moved away, "a+" below
    // appends to it and nothing is truncated.
    std::filesystem::create_directories(log.parent_path(), error);
    if (std::filesystem::exists(log, error)) {
        std::filesystem::remove(backup, error);
        std::filesystem::rename(log, backup, error);
    }
    m_file = std::fopen(log.c_str(), "a+");
    m_lines = 0;
}

void ModuleLogC::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    CloseLocked();
}

void ModuleLogC::CloseLocked()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}

void ModuleLogC::Line(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file == nullptr)
        return;
    std::fputs(text.c_str(), m_file);
    std::fputc('\n', m_file);
    ++m_lines;
    if (m_lines % FLUSH_EVERY == 0)
        std::fflush(m_file);
    if (m_lines > MAX_LINES) {
        CloseLocked();
        OpenLocked();
    }
}

void ModuleLogC::Format(const char* format, ...)
{
    // vsnprintf cuts longer text to 1023 characters and the terminating zero.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    Line(text);
}

void ModuleLogC::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file != nullptr)
        std::fflush(m_file);
}
