/*
 * Builds the Vantor node and offers thin wrappers over c_DataFile, which check pointer and length
 * before the casts to unsigned types. It also holds the global pointer to the node, the scales and
 * the visible size.
 */
#include "core/Vantor.h"

#include "core/c_DataFile.h"

Vantor* g_Vantor = nullptr;
int g_GlobalScalingInterface = 1;
int g_GlobalScalingGame = 1;
int g_TileSize = 64;

int GetVisibleWidth() { return static_cast<int>(vx::Director::getInstance()->getVisibleSize().width); }
int GetVisibleHeight() { return static_cast<int>(vx::Director::getInstance()->getVisibleSize().height); }

Vantor* Vantor::createScene() {
    auto* v = new (std::nothrow) Vantor();
    if (!v) return nullptr;
    if (!v->init()) {
        delete v;
        return nullptr;
    }
    // Autorelease comes last: until then the node belongs to this function, which can delete it
    // directly when init fails.
    v->autorelease();
    return v;
}

Vantor::Vantor() = default;
Vantor::~Vantor() {
    // If the global already points to another instance, that one stays.
    if (g_Vantor == this) g_Vantor = nullptr;
}

bool Vantor::init() { return true; }
void Vantor::update(float dt) { vx::Node::update(dt); }
void Vantor::AsyncLoading() {}
void Vantor::CalculateScales() {}

char* Vantor::LoadDataFile(const char* path) { return c_DataFile::Load(path); }
// Scrambles the whole length in place and does not store the seed. For DecryptData to reverse it,
// the caller must leave the last four bytes out of the length and put the seed's low byte in the
// first of them.
void Vantor::Encrypt(char* buffer, int64_t length, int32_t seed) {
    if (buffer && length > 0) c_DataFile::Scramble(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length), seed);
}
void Vantor::DecryptData(char* buffer, int32_t length) {
    if (buffer && length >= 5) c_DataFile::Unscramble(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length));
}

void Vantor::SetCloudStatus(int status) { m_CloudStatus.store(status); }
void Vantor::CompareAndLoadCloudData(bool) {}
void Vantor::DoLogin() {}
void Vantor::Reconnect() {}
void Vantor::RetryConnect() {}
void Vantor::SendScore() {}

void Vantor::UpdateLoadingBar(int) {}
void Vantor::NetworkUpkeep(float) {}
void Vantor::CloudHandOff(float) {}
void Vantor::AskConnectivity() {}
