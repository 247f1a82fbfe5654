#pragma once
// Which release of the console application runs: the six release numbers
// parsed from the release string compiled in ("Vek Release: 1.2.0.9.0.41"),
// the texts made from them, the build date and the product name. The
// console's first singleton (lock "VekVersion"); its content never changes
// after construction, so readers on any thread need no lock.

#include <QString>

#include <cstdint>

class VekVersion {
public:
    static constexpr int TEXT_BUFFER_SIZE = 120;
    // Stage numbers with a release mark of their own; others are betas.
    static constexpr int STAGE_IN_USE_ONLY = 0;
    static constexpr int STAGE_GENERAL_RELEASE = 9;
    static constexpr int RELEASE_NUMBER_COUNT = 6;

    // Made on first use under "VekVersion" (owner label "Instance").
    static VekVersion* Instance();
    static void Shutdown();
    // The object when made, else null.
    static VekVersion* Existing();

    // A version record parsed from any release string (tests, the shell).
    explicit VekVersion(const char* releaseString);
    VekVersion(const VekVersion&) = delete;
    VekVersion& operator=(const VekVersion&) = delete;

    // "Version 1.2 Patch 0.0 GA  Build 41".
    QString GetReleaseText() const { return m_versionText; }
    // The release text ("1.2.0.9.0.41") cut after that many numbers (1 to
    // 5), whole for 6, empty otherwise.
    QString GetVersionText(int parts) const;
    // GetVersionText copied into the buffer (zero-terminated, at most
    // TEXT_BUFFER_SIZE bytes); outside 1 to 6 the buffer is left as it is.
    void CopyVersionText(int parts, char* buffer) const;
    QString GetBuildDate() const { return QString::fromLatin1(m_buildDate); }
    QString GetNotice() const { return QString::fromLatin1(m_notice); }
    QString GetProductName() const { return QString::fromLatin1(m_productName); }
    bool IsBeta() const { return m_stage != STAGE_IN_USE_ONLY && m_stage != STAGE_GENERAL_RELEASE; }
    bool IsGeneralRelease() const { return m_stage == STAGE_GENERAL_RELEASE; }

    int Major() const { return m_major; }
    int Minor() const { return m_minor; }
    int Patch() const { return m_patch; }
    int Stage() const { return m_stage; }
    int SubPatch() const { return m_subPatch; }
    int Build() const { return m_build; }

private:
    template <class T> friend class SingletonHolder;
    // The compiled-in release string.
    VekVersion();

    std::int16_t m_major = 0;
    std::int16_t m_minor = 0;
    std::int16_t m_patch = 0;
    std::int16_t m_stage = 0;
    std::int16_t m_subPatch = 0;
    std::int16_t m_build = 0;
    char m_buildDate[TEXT_BUFFER_SIZE] = {};
    char m_notice[TEXT_BUFFER_SIZE] = {};
    char m_productName[TEXT_BUFFER_SIZE] = {};
    QString m_releaseText;
    QString m_versionText;
};

// The version text copied into the buffer as ASCII (zero-terminated, at
// most VekVersion::TEXT_BUFFER_SIZE bytes).
void GetVersionString(char* buffer);
