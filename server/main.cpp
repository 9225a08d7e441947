// vantor_server: the login server and the game server for local play and tests, on one thread.
//   vantor_server [--db FILE] [--address A] [--login-port P] [--game-port P] [--game-host H]
// The game finds the login server through its --login-server option (default 127.0.0.1:5000).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "c_ScoreServer.h"
#include "c_ServerTransport.h"

namespace {

// A signal handler receives only the signal number, so it finds the transport here. Null until
// both ports are bound and the database is open.
c_ServerTransport* g_Transport = nullptr;

void stopOnSignal(int) {
    if (g_Transport) g_Transport->Stop();
}

// Takes a decimal number from 0 to 65535 with nothing after it: "5001" passes, "50x" and "70000"
// do not. 0 asks for any free port.
bool port(const char* text, uint16_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end || v < 0 || v > 65535) return false;
    out = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    c_ScoreServer::s_Options options;
    options.m_DatabasePath = "vantor_server.db";
    c_ServerTransport::s_Ports ports;
    // Options come as name and value pairs. A last name without a value leaves v null, fails each
    // test below and ends in the usage text.
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (a == "--db" && ok)
            options.m_DatabasePath = v;
        else if (a == "--address" && ok)
            ports.m_Address = v;
        else if (a == "--game-host" && ok)
            options.m_GameHost = v;
        else if (a == "--login-port" && ok)
            ok = port(v, ports.m_Login);
        else if (a == "--game-port" && ok)
            ok = port(v, ports.m_Game);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: vantor_server [--db FILE] [--address A] [--login-port P] [--game-port P] "
                         "[--game-host H]\n(\"%s\" was not understood)\n",
                         a.c_str());
            return 2;
        }
    }
    // The login server hands out the game port as bound.
    c_ScoreServer server;
    // Declared after the server it refers to, so it is destroyed first.
    c_ServerTransport transport(server);
    std::string error;
    // Listening comes before opening the database because the options need the bound game port,
    // which differs from the requested one when that was 0. No message is handled until Run, by
    // which time the server is open.
    if (!transport.Listen(ports, error)) {
        std::fprintf(stderr, "vantor_server: %s\n", error.c_str());
        return 1;
    }
    options.m_GamePort = transport.GamePort();
    if (!server.Open(options, error)) {
        std::fprintf(stderr, "vantor_server: %s\n", error.c_str());
        return 1;
    }
    g_Transport = &transport;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    std::printf("vantor_server: login on %s:%u, game on %s:%u (handed out as %s), %lld players in %s\n",
                ports.m_Address.c_str(), transport.LoginPort(), ports.m_Address.c_str(), transport.GamePort(),
                options.m_GameHost.c_str(), static_cast<long long>(server.PlayerCount()), options.m_DatabasePath.c_str());
    // Run blocks until the stop, so a start-up line left in a buffered pipe would not be seen
    // until then.
    std::fflush(stdout);
    transport.Run();
    return 0;
}
