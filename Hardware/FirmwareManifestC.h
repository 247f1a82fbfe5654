#pragma once
// Which module firmware may be flashed: a file is a plain name in the
// program's "firmware" folder and is listed in the folder's manifest
// "firmware.sha256" with the module type it is for and its SHA-256 digest.
// Manifest lines: "<file name> <module type> <sha256 hex>", separated by
// blanks or tabs; empty lines and lines starting with "#" are ignored.
//
// No state: safe from any thread.

#include <string>
#include <string_view>

class FirmwareManifestC {
public:
    static constexpr const char* FOLDER_NAME = "firmware";
    static constexpr const char* MANIFEST_NAME = "firmware.sha256";
    static constexpr std::size_t MAX_NAME_LENGTH = 127;

    struct ApprovalC {
        std::string path;   // of this machine
        std::string digest; // lower-case hex
    };

    // The firmware folder and a file in it, as paths of this machine.
    static std::string Folder();
    static std::string PathOf(std::string_view fileName);
    // 1 to 127 of [A-Za-z0-9._-], not starting with a dot.
    static bool IsPlainName(std::string_view fileName);
    // True when the file may go to a module of the type: the approval holds
    // its path and the digest listed; else false and why (a sentence).
    static bool Approve(std::string_view fileName, int moduleType, ApprovalC* approval, std::string* reason);
    // The SHA-256 digest of the bytes, lower-case hex.
    static std::string Digest(std::string_view bytes);
};
