#pragma once
// The base of every description of the fixture library: fixture types,
// colour filters, images and wheels. A description is keyed by a UUID and is
// either a library description (read from "fixture.lib") or a user
// description (created through the patch pages, stored with the show).
//
// Descriptions take no locks: the library and its callers hold the context
// lock.

#include <cstdint>
#include <optional>
#include <string>

#include "Acn/Ids/CUUID.h"

class TambFile;

class GenericDescC {
public:
    static constexpr std::int32_t FIXTURE_TYPE = 1;
    static constexpr std::int32_t COLOR_FILTER_TYPE = 2;
    static constexpr std::int32_t IMAGE_TYPE = 3;
    static constexpr std::int32_t WHEEL_TYPE = 4;

    explicit GenericDescC(std::int32_t type) : m_type(type) {}
    GenericDescC(const GenericDescC& other) = default;
    virtual ~GenericDescC();

    std::int32_t getType() const { return m_type; }
    bool IsLibrary() const { return m_library; }
    void SetLibrary(bool library) { m_library = library; }
    const CUUID& GetKey() const { return m_key; }
    // Null sets the all-zero UUID.
    void SetKey(const CUUID* key);

    // A string with the key's 36-character UUID text; loading converts it
    // back (an absent string gives the all-zero key).
    void SerializeKey(TambFile& archive);

protected:
    GenericDescC& operator=(const GenericDescC& other) = default;

    // Owned texts: none (null) or a copy.
    static void SetText(std::optional<std::string>& field, const char* text);
    static const char* TextOf(const std::optional<std::string>& field) { return field ? field->c_str() : nullptr; }
    // Stores or loads an owned text as an archive string (an absent or
    // empty stored string loads as the empty text).
    static void SerializeText(TambFile& archive, std::optional<std::string>& field);

    bool m_library = false;
    std::int32_t m_type;
    CUUID m_key;
};
