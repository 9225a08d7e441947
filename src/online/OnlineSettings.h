// Where the login server is. The host is a setting (the desktop host's --login-server), so that no
// production address is built in; the port is the protocol's and is overridden only by tests and
// local servers that cannot all bind it.
#pragma once

#include <cstdint>
#include <string>

struct s_OnlineSettings {
    static constexpr uint16_t kLoginPort = 5000;
    std::string m_LoginHost = "127.0.0.1";
    uint16_t m_LoginPort = kLoginPort;
};

extern s_OnlineSettings g_OnlineSettings;
