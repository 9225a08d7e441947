// The cloud backup reader: any blob must unpack into a save text and a whole world block, or be
// refused; an unpacked blob must pack and unpack to the same contents. What unpacks is then judged
// as a restore judges it: a restore that takes the backup leaves a state that passes the validity
// check and holds nothing out of range, and the start-up judgement refuses whatever the restore
// refuses.
//
// The first byte chooses the form of the rest: even, the blob as downloaded; odd, the blob before
// its scramble (the seed still last), scrambled here, so that mutations reach the compressed
// stream instead of the scramble in front of it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "base/Log.h"
#include "core/c_DataFile.h"
#include "platform/FileUtils.h"
#include "save/c_CloudPayload.h"
#include "save/c_UserData.h"

namespace {

// A writable folder in memory (tmpfs) where there is one: a restore that takes the backup saves.
void setUpOnce() {
    static bool done = [] {
        vx::FileUtils::instance().setWritablePath(newScratchFolder("cloud"));
        if (const char* assets = std::getenv("VANTOR_FUZZ_ASSETS")) vx::FileUtils::instance().setAssetRoot(assets);
        vx::setLogLevel(vx::LogLevel::Error);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    if (inputSize < 1) return 0;
    setUpOnce();
    std::vector<uint8_t> blob(input + 1, input + inputSize);
    if (input[0] % 2 == 1) c_DataFile::Unscramble(blob.data(), blob.size());
    const uint8_t* data = blob.data();
    const size_t size = blob.size();

    std::string xml;
    auto block = std::make_unique<BigData>();
    std::string why;
    if (!c_CloudPayload::Unpack(data, size, xml, *block, &why)) {
        char* text = nullptr;
        BigData* big = nullptr;
        // Both forms refuse alike, and a refusal hands out no buffers.
        if (c_CloudPayload::Unpack(data, size, text, big, &why) || text || big) __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> again = c_CloudPayload::Pack(xml.data(), xml.size(), *block, 1234);
    std::string xml2;
    auto block2 = std::make_unique<BigData>();
    if (!c_CloudPayload::Unpack(again.data(), again.size(), xml2, *block2, &why)) __builtin_trap();
    if (xml2 != xml || std::memcmp(block.get(), block2.get(), sizeof(BigData)) != 0) __builtin_trap();

    char* text = nullptr;
    BigData* big = nullptr;
    if (!c_CloudPayload::Unpack(data, size, text, big, &why) || !text || !big) __builtin_trap();
    // The restore replaces the new game of a player that has one.
    auto user = std::make_unique<c_UserData>();
    user->Init();
    g_UserData = user.get();
    vx::Journal::clearAll();
    // The start-up judgement: what it refuses the restore refuses too, and a refusal says why.
    why.clear();
    const c_UserData::e_CloudVerdict verdict = user->JudgeCloudSave(text, big, &why);
    if ((verdict == c_UserData::e_CloudVerdict::Refused) == why.empty()) __builtin_trap();
    const bool refused = verdict == c_UserData::e_CloudVerdict::Refused;
    const bool installed = user->Reset(text, big);
    if (installed && refused) __builtin_trap();
    if (installed && std::getenv("VANTOR_FUZZ_ASSETS") &&
        (!user->ValidUserData(user.get()) || user->RepairLoadedState(false) != 0))
        __builtin_trap();
    g_UserData = nullptr;
    return 0;
}
