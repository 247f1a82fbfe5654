/*
 * Parses a release string into six numbers once, in the constructor, and builds two texts from
 * them: a readable one and a dotted one. The getters and copy functions then only read these
 * results. The shared instance uses the string compiled in, while the public constructor takes any
 * other.
 */
#include "Console/Workspace/VekVersion.h"

#include "Console/Core/SingletonHolder.h"
#include "Common/StringCopy.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

SingletonHolder<VekVersion>& VersionHolder()
{
    static SingletonHolder<VekVersion> holder(NamedLock::VekVersion);
    return holder;
}

// Compiled in by the build (Console/CMakeLists.txt).
constexpr const char* RELEASE_STRING = VEK_RELEASE_STRING;
constexpr const char* BUILD_DATE = VEK_BUILD_DATE;
constexpr const char* PRODUCT_NAME = VEK_PRODUCT_NAME;
constexpr const char* NOTICE = "Vek lighting console software. All rights reserved.";

} // namespace

VekVersion::VekVersion()
    : VekVersion(RELEASE_STRING)
{
}

VekVersion* VekVersion::Instance() { return VersionHolder().Instance(); }
void VekVersion::Shutdown() { VersionHolder().Shutdown(); }
VekVersion* VekVersion::Existing() { return VersionHolder().Existing(); }

VekVersion::VekVersion(const char* releaseString)
{
    CopyStringBounded(m_buildDate, BUILD_DATE, TEXT_BUFFER_SIZE);
    CopyStringBounded(m_notice, NOTICE, TEXT_BUFFER_SIZE);
    CopyStringBounded(m_productName, PRODUCT_NAME, TEXT_BUFFER_SIZE);

    // After the first ':', from the first digit: five numbers each ended by
    // '.', then the build.
    const std::string text = releaseString != nullptr ? releaseString : "";
    // Without a colon the position moves to the end and all six numbers stay 0. Stage 0 then makes
    // the text read as IUO.
    std::size_t at = text.find(':');
    at = at == std::string::npos ? text.size() : at;
    while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    std::int16_t* fields[RELEASE_NUMBER_COUNT] = {&m_major, &m_minor, &m_patch, &m_stage, &m_subPatch, &m_build};
    // A position equal to the text's size is allowed: it follows a final dot, and atoi reads the
    // terminator there as 0. "1.2.0.9.0.41" gives major 1, minor 2, patch 0, stage 9, sub-patch 0
    // and build 41.
    for (int i = 0; i < RELEASE_NUMBER_COUNT && at <= text.size(); ++i) {
        *fields[i] = static_cast<std::int16_t>(std::atoi(text.c_str() + at));
        if (i == RELEASE_NUMBER_COUNT - 1)
            break;
        // When the dots run out early, the remaining numbers keep their 0.
        const std::size_t dot = text.find('.', at);
        if (dot == std::string::npos)
            break;
        at = dot + 1;
    }

    QString version = QStringLiteral("Version %1.%2 Patch %3.%4").arg(m_major).arg(m_minor).arg(m_patch).arg(m_subPatch);
    // The two marks end in a space and the build part adds another, hence the double space before
    // "Build". Stage 3 instead gives "Version 1.2 Patch 0.0 Beta 3 Build 41".
    if (m_stage == STAGE_IN_USE_ONLY)
        version += QStringLiteral(" IUO ");
    else if (m_stage == STAGE_GENERAL_RELEASE)
        version += QStringLiteral(" GA ");
    else
        version = QStringLiteral("%1 Beta %2").arg(version).arg(m_stage);
    m_versionText = QStringLiteral("%1 Build %2").arg(version).arg(m_build);
    m_releaseText = QStringLiteral("%1.%2.%3.%4.%5.%6")
                        .arg(m_major)
                        .arg(m_minor)
                        .arg(m_patch)
                        .arg(m_stage)
                        .arg(m_subPatch)
                        .arg(m_build);
}

QString VekVersion::GetVersionText(int parts) const
{
    if (parts < 1 || parts > RELEASE_NUMBER_COUNT)
        return QString();
    if (parts == RELEASE_NUMBER_COUNT)
        return m_releaseText;
    qsizetype end = -1;
    // Finds the dot after the last wanted number. For 3 parts of "1.2.0.9.0.41" the dots are at 1,
    // 3 and 5, and the first five characters are "1.2.0".
    for (int i = 0; i < parts; ++i) {
        end = m_releaseText.indexOf(QLatin1Char('.'), end + 1);
        if (end < 0)
            return m_releaseText;
    }
    return m_releaseText.left(end);
}

void VekVersion::CopyVersionText(int parts, char* buffer) const
{
    if (buffer == nullptr || parts < 1 || parts > RELEASE_NUMBER_COUNT)
        return;
    // The bound is fixed, so the caller's buffer must hold TEXT_BUFFER_SIZE bytes.
    CopyStringBounded(buffer, GetVersionText(parts).toLatin1().constData(), TEXT_BUFFER_SIZE);
}

void GetVersionString(char* buffer)
{
    if (buffer == nullptr)
        return;
    // GetReleaseText returns the readable "Version ..." text, not the dotted numbers. Instance
    // makes the record if this is its first use.
    CopyStringBounded(buffer, VekVersion::Instance()->GetReleaseText().toLatin1().constData(),
                      VekVersion::TEXT_BUFFER_SIZE);
}
