/*
 * Combines two sources: Qt gives the printer names and the default, while the text of "lpstat -v"
 * tells which printers another host shares. Printers joins them by exact name, so a printer
 * missing from the parsed map keeps an empty server. Commands go through m_run, which can be
 * replaced in the constructor.
 */
#include "Platform/Desktop/PrinterProvider.h"

#include "Platform/CapturedCommand.h"

#include <QPrinterInfo>
#include <QUrl>

#include <array>
#include <cerrno>
#include <sstream>

namespace Platform {

namespace {

constexpr std::string_view DEVICE_PREFIX = "device for ";
constexpr std::array<const char*, 4> SHARED_SCHEMES = {"ipp", "ipps", "http", "https"};
constexpr std::array<const char*, 3> LOCAL_HOSTS = {"localhost", "127.0.0.1", "::1"};

bool Contains(const auto& list, const std::string& word)
{
    for (const char* entry : list) {
        if (word == entry)
            return true;
    }
    return false;
}

} // namespace

std::map<std::string, std::string> ParsePrinterServers(const std::string& text)
{
    std::map<std::string, std::string> servers;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, DEVICE_PREFIX.size(), DEVICE_PREFIX) != 0)
            continue;
        const std::size_t colon = line.find(": ", DEVICE_PREFIX.size());
        if (colon == std::string::npos)
            continue;
        const std::string name = line.substr(DEVICE_PREFIX.size(), colon - DEVICE_PREFIX.size());
        const QUrl uri(QString::fromStdString(line.substr(colon + 2)));
        const std::string host = uri.host().toStdString();
        // Other schemes, such as usb, and addresses of this machine add no entry. QUrl gives an
        // IPv6 host without its brackets, so "[::1]" matches "::1".
        if (!name.empty() && Contains(SHARED_SCHEMES, uri.scheme().toStdString()) && !host.empty() &&
            !Contains(LOCAL_HOSTS, host))
            servers[name] = host;
    }
    return servers;
}

CupsPrinterProviderC::CupsPrinterProviderC(CapturedRunT run) : m_run(std::move(run))
{
    if (!m_run)
        m_run = RunCaptured;
}

int CupsPrinterProviderC::Printers(std::vector<PrinterC>& printers)
{
    printers.clear();
    std::string devices;
    std::map<std::string, std::string> servers;
    // When the command fails the map stays empty and the printers are still listed, just without
    // servers.
    if (m_run({"lpstat", "-v"}, devices) == 0)
        servers = ParsePrinterServers(devices);
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        PrinterC printer{name.toStdString(), {}};
        if (const auto found = servers.find(printer.name); found != servers.end())
            printer.server = found->second;
        printers.push_back(std::move(printer));
    }
    return 0;
}

int CupsPrinterProviderC::DefaultPrinter(std::string& name)
{
    const QString found = QPrinterInfo::defaultPrinterName();
    // Without a default printer, name keeps the value the caller passed in.
    if (found.isEmpty())
        return ENOENT;
    name = found.toStdString();
    return 0;
}

int CupsPrinterProviderC::SetDefaultPrinter(const std::string& name)
{
    if (name.empty())
        return EINVAL;
    std::string output;
    const int status = m_run({"lpoptions", "-d", name}, output);
    // A negative status is an error number with its sign turned, so -2 is returned as 2; a
    // positive one is reported as EIO whatever its value.
    if (status < 0)
        return -status;
    return status == 0 ? 0 : EIO;
}

} // namespace Platform
