// The application the desktop host runs.
#pragma once

#include <memory>

#include "Options.h"
#include "platform/Application.h"

namespace vantor {

std::unique_ptr<vx::ApplicationDelegate> makeApplication(const Options& options);

}  // namespace vantor
