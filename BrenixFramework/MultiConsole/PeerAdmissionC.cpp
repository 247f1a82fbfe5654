/*
 * Decides for each request whether the peer behind a connection may act on the multi-console
 * service. The configured list is parsed once, at construction. Each request then checks the
 * registry entry first and compares the CID only if that passed and the list is not empty. Refused
 * connections are remembered in a set, which keeps the log to one line each until the connection
 * is forgotten.
 */
#include "BrenixFramework/MultiConsole/PeerAdmissionC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

PeerAdmissionC::PeerAdmissionC(const std::string& admitList, LogT log)
    : m_admitted(ParseList(admitList)), m_log(std::move(log))
{
}

std::vector<CID> PeerAdmissionC::ParseList(const std::string& text)
{
    std::vector<CID> list;
    std::string item;
    auto flush = [&list, &item]() {
        if (!item.empty()) {
            const CID cid = CID::CIDFromText(item.c_str());
            if (!cid.IsNull()) {
                list.push_back(cid);
            }
            item.clear();
        }
    };
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ';' || c == '\t') {
            flush();
        } else {
            item.push_back(c);
        }
    }
    // The last item has no separator after it and needs its own flush.
    flush();
    return list;
}

bool PeerAdmissionC::IsConsole(IBrenixACNFrameworkC& framework, int connection) const
{
    ServiceDefC definition;
    if (connection < 0 || !framework.getDefinition1(connection, definition)) {
        return false;
    }
    if (!definition.m_ServiceClass.IsNull()) {
        return false;
    }
    // The registry names a component "<fixed name> <user-assigned name>".
    const char* name = definition.getName();
    const std::size_t fixed = std::strlen(CONSOLE_FIXED_NAME);
    // The character after the prefix must end the name or be a blank: "Qel" and "Qel Desk" match,
    // "Qelx" does not.
    return name != nullptr && std::strncmp(name, CONSOLE_FIXED_NAME, fixed) == 0 &&
           (name[fixed] == '\0' || name[fixed] == ' ');
}

bool PeerAdmissionC::admits(IBrenixACNFrameworkC& framework, int connection, const char* what)
{
    bool ok = IsConsole(framework, connection);
    if (ok && !m_admitted.empty()) {
        const CID cid = framework.getComponentCID(connection);
        ok = std::find(m_admitted.begin(), m_admitted.end(), cid) != m_admitted.end();
    }
    if (ok) {
        return true;
    }
    bool first = false;
    {
        // The lock covers just the set, so the log callback runs without it.
        std::lock_guard<std::mutex> hold(m_lock);
        first = m_logged.insert(connection).second;
    }
    if (first && m_log) {
        char text[160];
        std::snprintf(text, sizeof text, "MASTER: refused %s from connection %d: not an admitted console",
                      what != nullptr ? what : "a request", connection);
        m_log(text);
    }
    return false;
}

void PeerAdmissionC::forget(int connection)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_logged.erase(connection);
}
