// Headless backend: no window and no clock. Frames run back to back with dt = 1/60 s.
#pragma once

#include "backends/Backend.h"

namespace vx {

class NullBackend : public Backend {
public:
    const char* name() const override { return "null"; }
    bool init(const BackendOptions& options, std::string* error) override;
    int run(ApplicationDelegate& delegate) override;

private:
    BackendOptions m_options;
};

}  // namespace vx
