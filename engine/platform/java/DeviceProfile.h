// What the desktop says about "the device" when the game asks its Java side: keyboard, API level,
// connectivity, memory and language. Read from a profile file of key=value lines:
//
//   # a small phone, offline
//   keyboard = false
//   api_level = 29
//   connectivity = false
//   ram_mb = 3000
//   language = 2
//   cloud_dir = /tmp/shared-cloud
//
// Blank lines and lines starting with '#' are skipped. An unknown key or a bad value is reported
// with the file and line and the default is kept.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct DeviceProfile {
    bool keyboard = true;  // a desktop has one
    int apiLevel = 30;
    bool connectivity = true;
    int totalRamMb = 4096;
    int language = -1;  // game language code; -1: not set, the environment decides
    // The folder that plays the cloud-save service's slots (made by a sign-in); empty: no cloud
    // service. Runs given the same folder are devices of one account.
    std::string cloudDir;

    // `source` names the text in problems ("profile.txt:3: ...").
    static DeviceProfile parse(const std::string& text, const std::string& source,
                               std::vector<std::string>* problems);
    // An unreadable file is a problem too; the defaults are returned.
    static DeviceProfile load(const std::string& path, std::vector<std::string>* problems);
};

}  // namespace vx
