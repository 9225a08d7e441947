# Wenna's shop in the window (the GL renderer on the offscreen driver) at 1280x720: the route up to
# her counter, the action key, and the shop over the trading post with the opening's 14 gold, judged
# by shop_probe (the six rows in the list's window, the seventh clipped above it, the candle, her
# face and the prices the gold does not pay in red).
add_executable(shop_probe ShopProbe.cpp)
target_link_libraries(shop_probe PRIVATE vx_engine vantor_flags)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/scripts/shop_open.script shop_open_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/shop_open.script)
file(READ ${CMAKE_CURRENT_BINARY_DIR}/route_4_trading_post.script to_post_text)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/route_shop_open.script "${to_post_text}${shop_open_text}")
if(TARGET vx_backend_sdl)
  set(shop_shot ${CMAKE_CURRENT_BINARY_DIR}/shop_1280x720.png)
  vantor_scenario(window_shop
    ARGS --backend sdl --seed 1 --script ${R}_shop_open.script --screenshot ${shop_shot}
    RC 0 SCREENSHOT ${shop_shot} SCREENSHOT_SIZE 1280x720 REJECT "scenario: wait")
  add_test(NAME scenario_window_shop_probe COMMAND shop_probe ${shop_shot})
  set_tests_properties(scenario_window_shop PROPERTIES FIXTURES_SETUP shop_shot LABELS "scenario;gl"
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  set_tests_properties(scenario_window_shop_probe PROPERTIES FIXTURES_REQUIRED shop_shot LABELS "scenario;gl")
endif()
