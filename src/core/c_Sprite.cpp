#include "core/c_Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <typeinfo>

#include "core/Statistics.h"
#include "core/c_FrameworkLinks.h"
#include "render/SpriteFrameCache.h"

namespace {

// Images whose texture keeps linear filtering (soft light and fog pictures).
bool keepsLinearFilter(const std::string& name) {
    return name == "candleeffect" || name == "minimap_quest" || name == "haunted_fog_sulfur";
}

bool isLayerName(const char* name) {
    return (name[0] == 'f' || name[0] == 'm') && name[1] == '_';
}

// The name followed by a fixed suffix ("_%03d.png", ".png", ...). Tile maps set tens of thousands
// of images when they are built, so the names are joined without going through printf.
std::string withSuffix(const char* name, const char* suffix) {
    std::string out(name);
    out += suffix;
    return out;
}

// The frame name of number i in a frame pattern ("tree_%03d.png"): the last "%03d" becomes the
// three-digit number and everything else is taken literally. Image names come from data files, so
// the pattern is never handed to printf as a format (a '%' in a name must not be read as one).
std::string frameName(const std::string& pattern, int i) {
    const size_t at = pattern.rfind("%03d");
    if (at == std::string::npos) return pattern;
    char digits[16];
    if (i >= 0 && i < 1000) {
        digits[0] = static_cast<char>('0' + i / 100);
        digits[1] = static_cast<char>('0' + i / 10 % 10);
        digits[2] = static_cast<char>('0' + i % 10);
        digits[3] = '\0';
    } else {
        std::snprintf(digits, sizeof digits, "%03d", i);
    }
    std::string out;
    out.reserve(pattern.size());
    out.append(pattern, 0, at).append(digits).append(pattern, at + 4, std::string::npos);
    return out;
}

// A missing image is reported once per name: a bad map would otherwise send one report for each
// of its thousands of tiles.
std::set<std::string>& reportedMissing() {
    static std::set<std::string> names;
    return names;
}
int g_NoTextureReports = 0;
constexpr int kMaxNoTextureReports = 10;

vx::Action* makeAnimAction(vx::Animation* animation, bool loop) {
    vx::Animate* animate = vx::Animate::create(animation);
    if (!animate) return nullptr;
    vx::Action* inner = loop ? static_cast<vx::Action*>(vx::RepeatForever::create(animate)) : animate;
    return vx::Speed::create(inner, 1.0f);
}

// Whether the action is a loop that makeAnimAction would make for the animation now (the same
// chain at the first speed, its timing current), so that restarting it equals making a new one.
// The chain is checked by exact type, as makeAnimAction makes it (a tile entering the view asks
// this; a search of the class hierarchy would cost more than the rest of the restart).
template <class T>
T* exactly(vx::Action* action) {
    return action && typeid(*action) == typeid(T) ? static_cast<T*>(action) : nullptr;
}

bool playsLoopOf(vx::Action* action, vx::Animation* animation) {
    auto* speed = exactly<vx::Speed>(action);
    if (!speed || speed->getSpeed() != 1.0f) return false;
    auto* loop = exactly<vx::RepeatForever>(speed->getInner());
    auto* animate = loop ? exactly<vx::Animate>(loop->getInner()) : nullptr;
    return animate && animate->getAnimation() == animation && animate->isCurrent();
}

}  // namespace

c_Sprite* c_Sprite::create() { return vx::makeAuto<c_Sprite>(); }

c_Sprite* c_Sprite::create(const char* name, float duration, bool loop) {
    return vx::makeAuto<c_Sprite>(name, duration, loop);
}

c_Sprite::c_Sprite() { setAnchorPoint({0, 1}); }

c_Sprite::c_Sprite(const char* name, float duration, bool loop) {
    m_ImageName = name ? name : "";
    m_AnimDuration = duration;
    m_AnimLoop = loop;
    if (name) {
        std::string pattern = withSuffix(name, "_%03d.png");
        c_SpriteFrameList frames = getAnimation(pattern.c_str());
        if (frames.empty()) {
            setSpriteFrame(std::string(name) + ".png");
        } else {
            setSpriteFrame(frames.front().get());
            std::vector<vx::SpriteFrame*> raw;
            for (auto& f : frames) raw.push_back(f.get());
            vx::Animation* anim =
                vx::Animation::createWithSpriteFrames(raw, duration / static_cast<float>(frames.size()), 1);
            setAnimAction(runAction(makeAnimAction(anim, loop)));
        }
    }
    setAnchorPoint({0, 1});
    if (vx::Texture* t = getTexture(); t && !(name && keepsLinearFilter(name))) t->setAliasTexParameters();
}

c_Sprite::~c_Sprite() {
    setAnimation(nullptr);
    setAnimAction(nullptr);
}

void c_Sprite::update(float) {}

// --- images -------------------------------------------------------------------------------

c_SpriteFrameList c_Sprite::getAnimation(const char* pattern) {
    c_SpriteFrameList frames;
    if (!pattern) return frames;
    auto& cache = vx::SpriteFrameCache::instance();
    const std::string p = pattern;
    for (int i = 1; i <= 100; ++i) {
        vx::SpriteFrame* f = cache.getSpriteFrameByName(frameName(p, i));
        if (!f) break;
        frames.emplace_back(f);
    }
    return frames;
}

void c_Sprite::RandomizeFrames(c_SpriteFrameList& frames) {
    if (frames.empty()) return;
    size_t s = static_cast<size_t>(std::rand()) % frames.size();
    std::rotate(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(s), frames.end());
}

void c_Sprite::SetImage(const char* name, bool top, bool randomStart, bool noStart) {
    if (!name) return;
    const vx::Vec2 anchor = getAnchorPoint();
    stopAllActions();
    m_Animating = false;
    setAnimation(nullptr);
    setAnimAction(nullptr);
    m_ImageName = name;

    const bool layer = isLayerName(name);
    const char* patternSuffix = layer ? (top ? "_top_%03d.png" : "_bottom_%03d.png") : "_%03d.png";
    const std::string pattern = withSuffix(name, patternSuffix);
    c_SpriteCaches* caches = randomStart ? nullptr : c_FrameworkLinks::current().SpriteCaches();

    c_SpriteFrameList frames;
    if (caches) frames = caches->GetSpriteFrames(pattern);
    if (frames.empty()) {
        frames = getAnimation(pattern.c_str());
        if (caches) caches->AddSpriteFrames(pattern, frames);
    }

    if (frames.empty()) {
        const char* single = layer ? (top ? "_top.png" : "_bottom.png") : ".png";
        const std::string singleName = withSuffix(name, single);
        if (vx::SpriteFrame* f = vx::SpriteFrameCache::instance().getSpriteFrameByName(singleName)) {
            setSpriteFrame(f);
        } else if (reportedMissing().insert(singleName).second) {
            SendStatistic("NoImage", singleName);
        }
    } else {
        if (randomStart) RandomizeFrames(frames);
        c_SpriteCaches* shared = m_ImageName != "beep" ? caches : nullptr;
        const float count = static_cast<float>(frames.size());
        vx::Animation* anim = shared ? shared->GetSpriteAnimation(pattern) : nullptr;
        if (anim) {
            // The cached animation is shared: a new pace applies to every later user of the pattern.
            if (anim->getDuration() != m_AnimDuration) anim->setDelayPerUnit(m_AnimDuration / count);
        } else {
            std::vector<vx::SpriteFrame*> raw;
            raw.reserve(frames.size());
            for (auto& f : frames) raw.push_back(f.get());
            anim = vx::Animation::createWithSpriteFrames(raw, m_AnimDuration / count, 1);
            if (shared) shared->AddSpriteAnimation(pattern, anim);
        }
        setAnimation(anim);
        setSpriteFrame(frames.front().get());
        if (!noStart) {
            m_Animating = true;
            SyncAnimationPending();
            setAnimAction(runAction(makeAnimAction(anim, m_AnimLoop)));
        }
    }

    setAnchorPoint(anchor);
    if (vx::Texture* t = getTexture()) {
        if (keepsLinearFilter(m_ImageName))
            t->setAntiAliasTexParameters();
        else
            t->setAliasTexParameters();
    } else if (g_NoTextureReports < kMaxNoTextureReports) {
        ++g_NoTextureReports;
        SendStatistic("NoTexture", m_ImageName);
    }
}

void c_Sprite::StartAnimation() {
    if (m_Animating || !m_Animation) return;
    stopAllActions();
    if (m_AnimLoop) {
        // A tile coming back into view restarts the loop it had, unless the animation changed.
        vx::Action* a = playsLoopOf(m_AnimAction, m_Animation) ? m_AnimAction : makeAnimAction(m_Animation, true);
        setAnimAction(a);
        if (getParent() && a) runAction(a);
    }
    m_Animating = true;
    SyncAnimationPending();
}

void c_Sprite::StopAnimation() {
    if (!m_AnimLoop || !getParent()) return;
    stopAllActions();
    m_Animating = false;
    SyncAnimationPending();
}

int c_Sprite::frameOfAnimation() const {
    if (!m_Animation || !getSpriteFrame()) return 0;
    const vx::Vec2 shown = getSpriteFrame()->getRect().origin;
    const auto& frames = m_Animation->getFrames();
    for (size_t i = 0; i < frames.size(); ++i) {
        const vx::Vec2 o = frames[i].frame->getRect().origin;
        if (o.x == shown.x && o.y == shown.y) return static_cast<int>(i);
    }
    return 0;
}

void c_Sprite::SetOpacity(float opacity) {
    if (opacity < 0) opacity = 0;
    if (opacity > 1) opacity = 1;
    setOpacity(static_cast<uint8_t>(opacity * 255.0f));
}

float c_Sprite::GetOpacity() const { return static_cast<float>(getOpacity()) / 255.0f; }

size_t c_Sprite::MissingImageReports() { return reportedMissing().size(); }

void c_Sprite::ResetReports() {
    reportedMissing().clear();
    g_NoTextureReports = 0;
}

void c_Sprite::setAnimation(vx::Animation* a) {
    if (a) a->retain();
    if (m_Animation) m_Animation->release();
    m_Animation = a;
    SyncAnimationPending();
}

void c_Sprite::setAnimAction(vx::Action* a) {
    if (a) a->retain();
    if (m_AnimAction) m_AnimAction->release();
    m_AnimAction = a;
}
