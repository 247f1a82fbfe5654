/*
 * Turns a component of the table into the attribute text announced over SLP, and reads received
 * text back into the table. Building appends one term after another while watching the room left.
 * Parsing cuts the text in place, recognises each tag with AttrTagMatch and hands the values to
 * the table only after the last term. Neither direction takes a lock itself.
 */
#include "Acn/Discovery/DiscoveryAttributes.h"

#include "Acn/Discovery/DiscoveryTable.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool OnlySpace(const char* text)
{
    while (IsSpace(*text))
        ++text;
    return *text == '\0';
}

// Compares from both positions (step 3 of the rule); true on a match.
bool MatchFrom(const char* received, const char* expected)
{
    while (true) {
        // Testing the whole remainder on both sides is what makes trailing white space irrelevant.
        const bool receivedDone = OnlySpace(received);
        const bool expectedDone = OnlySpace(expected);
        if (receivedDone || expectedDone)
            return receivedDone && expectedDone;
        // The end test comes first, so '*' needs at least one more expected character: "acn-*"
        // matches "acn-fctn" but not "acn-".
        if (*received == '*')
            return true;
        const bool spaceR = IsSpace(*received);
        const bool spaceE = IsSpace(*expected);
        // White space must stand on both sides, but the length of the run is free: "a  b" matches
        // "a b" and not "ab".
        if (spaceR || spaceE) {
            if (!(spaceR && spaceE))
                return false;
            while (IsSpace(*received))
                ++received;
            while (IsSpace(*expected))
                ++expected;
            continue;
        }
        // The casts are needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(*received)) != std::tolower(static_cast<unsigned char>(*expected)))
            return false;
        ++received;
        ++expected;
    }
}

// Appends part when it and the zero still fit into room; true when written.
bool AppendIfFits(std::string& out, const std::string& part, size_t room)
{
    if (out.size() + part.size() > room)
        return false;
    out += part;
    return true;
}

} // namespace

void BuildServiceUrl(const CID& cid, char* url)
{
    char text[CID::TEXT_SIZE];
    // The limit is the fixed size, not the caller's: 20 characters up to the last slash, 36 for
    // the CID and the zero make 57.
    std::snprintf(url, ACN_SERVICE_URL_SIZE, "%s:///%s", ACN_SERVICE_TYPE, cid.ToString(text));
}

bool AttrTagMatch(const char* received, const char* expected)
{
    if (received == nullptr || expected == nullptr)
        return false;
    while (IsSpace(*received))
        ++received;
    while (IsSpace(*expected))
        ++expected;
    const bool wildcard = *received == '*';
    if (wildcard) {
        ++received;
        // Without this test a lone '*' would match every tag, since the empty rest would match at
        // the end of the expected one.
        if (OnlySpace(received))
            return false;
    }
    // With a leading '*' the match is retried from each later position of expected. "*fctn"
    // against "acn-fctn" fails four times and matches at the fifth character.
    while (true) {
        if (MatchFrom(received, expected))
            return true;
        if (!wildcard || OnlySpace(expected))
            return false;
        if (IsSpace(*expected)) {
            while (IsSpace(*expected))
                ++expected;
        } else {
            ++expected;
        }
    }
}

int32_t BuildAttributes(const DiscoveryTable& table, int32_t handle, char* buffer, size_t room)
{
    const DiscoveryComponent* component = table.Find(handle);
    if (component == nullptr || buffer == nullptr)
        return 0;
    char cidText[CID::TEXT_SIZE];
    component->cid.ToString(cidText);
    // The 6 covers "(cid=" and ")". The test also guarantees that out stays shorter than room,
    // which the subtraction further down relies on.
    if (std::strlen(cidText) + 6 >= room)
        return -1;
    std::string out = std::string("(cid=") + cidText + ")";

    const char* texts[2] = {nullptr, nullptr};
    for (uint16_t protocol : {DISCOVERY_PROTOCOL_DMP, DISCOVERY_PROTOCOL_TEST}) {
        DiscoveryAttrC* handler = table.Handler(protocol);
        const void* record = component->records[protocol];
        if (handler == nullptr || record == nullptr)
            continue;
        // The first protocol that gives a text wins, DMP before the test protocol, so function and
        // name may come from different records.
        if (texts[0] == nullptr)
            texts[0] = handler->FunctionText(record);
        if (texts[1] == nullptr)
            texts[1] = handler->NameText(record);
    }
    const char* const tags[2] = {",(acn-fctn=", ",(acn-uacn="};
    for (int i = 0; i < 2; ++i) {
        if (texts[i] == nullptr)
            continue;
        // The 12 is the eleven-character tag opening plus ")". Since out is shorter than room here
        // and stays so after each append, the unsigned difference cannot wrap.
        if (std::strlen(texts[i]) + 12 >= room - out.size())
            return -1;
        out += std::string(tags[i]) + texts[i] + ")";
    }

    std::string services;
    for (uint16_t protocol : {DISCOVERY_PROTOCOL_DMP, DISCOVERY_PROTOCOL_TEST}) {
        DiscoveryAttrC* handler = table.Handler(protocol);
        if (handler == nullptr || component->records[protocol] == nullptr)
            continue;
        bool active = false;
        for (const DiscoveryAddress& entry : component->entries[protocol])
            active = active || entry.IsActive();
        if (!active)
            continue;
        const std::string candidate =
            (services.empty() ? std::string(",(acn-services=") : services + ",") + handler->ProtocolName();
        // From here on, what does not fit is left out instead of failing the whole text; the extra
        // 1 is the closing bracket.
        if (out.size() + candidate.size() + 1 <= room)
            services = candidate;
    }
    if (!services.empty())
        AppendIfFits(out, services + ")", room);

    std::set<std::string> descriptions;
    for (uint16_t protocol : {DISCOVERY_PROTOCOL_DMP, DISCOVERY_PROTOCOL_TEST}) {
        DiscoveryAttrC* handler = table.Handler(protocol);
        if (handler == nullptr || component->records[protocol] == nullptr)
            continue;
        std::string block = std::string(",(") + handler->AttributeTag() + "=";
        bool any = false;
        for (const DiscoveryAddress& entry : component->entries[protocol]) {
            if (!entry.IsActive())
                continue;
            std::string text;
            std::set<std::string> announced;
            if (!handler->FormatEntry(component->cid, entry.address, component->records[protocol], text, announced))
                continue;
            const std::string candidate = block + (any ? "," : "") + text;
            // The block must still close within the room.
            if (out.size() + candidate.size() + 1 > room)
                continue;
            block = candidate;
            any = true;
            // Descriptions are collected only from entries that made it into the block, and the
            // set drops duplicates.
            descriptions.insert(announced.begin(), announced.end());
        }
        if (any)
            AppendIfFits(out, block + ")", room);
    }

    std::string list;
    for (const std::string& description : descriptions) {
        const std::string candidate = list.empty() ? ",(device-description=" + description : list + "," + description;
        // A description that is too long is skipped, but a shorter one after it can still be
        // taken.
        if (out.size() + candidate.size() + 1 <= room)
            list = candidate;
    }
    if (!list.empty())
        AppendIfFits(out, list + ")", room);

    // Every append kept out within room, so the copy with its zero needs at most room + 1 bytes.
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return static_cast<int32_t>(out.size());
}

void ParseAttributes(DiscoveryTable& table, char* text)
{
    if (text == nullptr)
        return;
    CID cid;
    std::string fctn, uacn, description;
    std::string values[DISCOVERY_PROTOCOL_COUNT];
    bool hasValue[DISCOVERY_PROTOCOL_COUNT] = {};
    char* at = text;
    while (at != nullptr && *at != '\0') {
        if (*at == '(')
            ++at;
        char* equals = std::strchr(at, '=');
        // Returning here or at a missing ')' also drops the terms already read, because the table
        // is only called after the loop.
        if (equals == nullptr)
            return;
        char* close = std::strchr(equals, ')');
        // A value ends at the first ')', whatever it contains, which is why EscapeValue replaces
        // brackets in text to be sent.
        if (close == nullptr)
            return;
        *equals = '\0';
        *close = '\0';
        const char* tag = at;
        const char* value = equals + 1;
        if (AttrTagMatch(tag, "cid")) {
            cid = CID::CIDFromText(value);
        } else if (AttrTagMatch(tag, "acn-fctn")) {
            fctn = value;
        } else if (AttrTagMatch(tag, "acn-uacn")) {
            uacn = value;
        } else if (AttrTagMatch(tag, "device-description")) {
            description = value;
        } else {
            for (uint16_t protocol = 0; protocol < DISCOVERY_PROTOCOL_COUNT; ++protocol) {
                DiscoveryAttrC* handler = table.Handler(protocol);
                if (handler != nullptr && AttrTagMatch(tag, handler->AttributeTag())) {
                    // When a tag occurs twice, the later value replaces the earlier one.
                    values[protocol] = value;
                    hasValue[protocol] = true;
                    break;
                }
            }
        }
        at = std::strchr(close + 1, '(');
    }
    // Handing over waits until the end because terms may come in any order: the cid, names and
    // description may follow the entries they belong to.
    for (uint16_t protocol = 0; protocol < DISCOVERY_PROTOCOL_COUNT; ++protocol) {
        if (hasValue[protocol])
            table.ProcessReceived(cid, fctn.c_str(), uacn.c_str(), protocol, values[protocol].c_str(),
                                  description.c_str());
    }
}
