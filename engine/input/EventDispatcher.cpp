#include "input/EventDispatcher.h"

namespace vx {

struct EventDispatcher::Impl {};

EventDispatcher::EventDispatcher() : m_impl(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

}  // namespace vx
