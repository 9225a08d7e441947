/*
 * Settles at construction which file a sound name plays and whether that file is preloaded.
 * Afterwards SetMustBeCached and Uncache change m_KeepCached together with the audio cache, so a
 * repeated call does nothing more.
 */
#include "core/c_Resource.h"

#include <climits>

#include "audio/AudioEngine.h"
#include "platform/java/JavaBridge.h"
#include "core/c_FrameworkLinks.h"

namespace {

bool everOwned(int object) { return c_FrameworkLinks::current().EverOwned(object); }

}  // namespace

c_Resource::c_Resource(const char* name, const char* path, bool noCache)
    : m_Name(name ? name : ""), m_Path(path ? path : "") {
    const int ram = vx::JavaBridge::current().callStaticInt("com/orvalune/vantor/memory/memory", "GetTotalRam",
                                                             "()I", {}, INT_MIN);
    // INT_MIN is the fallback value of the query; without this test it would count as a device
    // with very little memory. The size test keeps the subtraction from wrapping, and "a/b.ogg"
    // becomes "a/b_mono.ogg".
    if (ram != INT_MIN && ram <= kMonoMusicMaxRamMb && m_Name.find("music_") != std::string::npos &&
        m_Path.size() >= 4)
        m_Path = m_Path.substr(0, m_Path.size() - 4) + "_mono.ogg";
    m_KeepCached = !noCache ||
                   (everOwned(607) && m_Name.find("music_8") != std::string::npos) ||
                   (everOwned(606) && (m_Name.find("music_5") != std::string::npos ||
                                       m_Name.find("music_12") != std::string::npos));
    if (m_KeepCached) vx::AudioEngine::preload(m_Path);
}

c_Resource::~c_Resource() = default;

void c_Resource::SetMustBeCached() {
    if (!m_KeepCached) vx::AudioEngine::preload(m_Path);
    m_KeepCached = true;
}

void c_Resource::Uncache() {
    if (m_KeepCached) vx::AudioEngine::uncache(m_Path);
    m_KeepCached = false;
}
