#pragma once
// The text forms of an ACN component announced over SLP: its service URL
// and its attribute list, and the reading of a received list.
//
//   service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301
//   (cid=<CID>),(acn-fctn=<F>),(acn-uacn=<N>),(acn-services=esta.dmp),
//   (csl-esta.dmp=<entry>,<entry>),(device-description=<D>,<D>)
//
// BuildAttributes and ParseAttributes need the table lock held (shared and
// exclusive respectively).

#include "Acn/Ids/CID.h"

#include <cstddef>
#include <cstdint>

class DiscoveryTable;

constexpr const char* ACN_SERVICE_TYPE = "service:acn.esta";
// "service:acn.esta:///" and the 36-character CID text, and a zero.
constexpr size_t ACN_SERVICE_URL_SIZE = 57;

// Writes the URL into url (ACN_SERVICE_URL_SIZE bytes at least).
void BuildServiceUrl(const CID& cid, char* url);

// The attribute text of a local component in buffer (room characters and a
// zero): its length, 0 for a handle that names no component, -1 when the
// cid, acn-fctn or acn-uacn part does not fit.
int32_t BuildAttributes(const DiscoveryTable& table, int32_t handle, char* buffer, size_t room);

// Reads a received list (the text is changed while it is read) and hands
// each protocol's entries to the table. A list without '=' or without the
// closing ')' of a term adds nothing.
void ParseAttributes(DiscoveryTable& table, char* text);

// Tag matching: case and white-space runs do not count, leading and
// trailing white space is ignored, a '*' inside the received tag matches
// the rest, a leading '*' lets the received tag match the end of the
// expected one; a lone '*' matches nothing.
bool AttrTagMatch(const char* received, const char* expected);
