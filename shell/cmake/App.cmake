# The desktop executable: framework, features, Linux platform, start-up and the generated
# context.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)

set(QUORVEL_FONT_STYLE_HOST "https://fonts.googleapis.com" CACHE STRING "Web-font stylesheet host")
set(QUORVEL_FONT_FILE_HOST "https://fonts.gstatic.com" CACHE STRING "Web-font file host")
option(QUORVEL_DEV_SERVER "Load the client from the development server instead of the assets" OFF)

# The policy's ORIGIN is the public origin without a trailing slash; WSORIGIN is its
# WebSocket form on the same host.
string(REGEX REPLACE "/+$" "" QUORVEL_ORIGIN "${QUORVEL_PUBLIC_ORIGIN}")
string(REGEX REPLACE "^https:" "wss:" QUORVEL_WS_ORIGIN "${QUORVEL_ORIGIN}")
string(REGEX REPLACE "^http:" "ws:" QUORVEL_WS_ORIGIN "${QUORVEL_WS_ORIGIN}")

set(QUORVEL_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
configure_file(config/quorvel.conf.json.in "${QUORVEL_GENERATED_DIR}/quorvel.conf.json" @ONLY)
file(READ "${QUORVEL_GENERATED_DIR}/quorvel.conf.json" QUORVEL_CONFIG_JSON)
if(QUORVEL_DEV_SERVER)
  set(QUORVEL_USE_DEV_URL true)
else()
  set(QUORVEL_USE_DEV_URL false)
endif()
file(CONFIGURE OUTPUT "${QUORVEL_GENERATED_DIR}/generated_context.cpp" CONTENT [=[
// Generated from config/quorvel.conf.json.in; do not edit.
#include "lib/generated_context.h"

namespace quorvel::generated {
namespace {
constexpr char kConfiguration[] = R"quorvelconf(@QUORVEL_CONFIG_JSON@)quorvelconf";
}

framework::Context make_context() {
  framework::Context context = framework::parse_context(kConfiguration, embedded_assets());
  context.use_dev_url = @QUORVEL_USE_DEV_URL@;
  return context;
}

}  // namespace quorvel::generated
]=] @ONLY)

# The platform seam for this system: the application's folders, readable type names and the
# origin the client is served from. Declared in src/platform/*.h, defined per system.
add_library(quorvel_platform_base STATIC
  src/platform/linux/app_origin.cpp
  src/platform/linux/demangle.cpp
  src/platform/linux/folders_xdg.cpp)
target_include_directories(quorvel_platform_base PUBLIC src)

# The platform-neutral framework: application, commands, invoke transport, page session,
# navigation policy, scheme answers; a web engine plugs in through framework/webview_backend.h.
add_library(quorvel_framework STATIC
  src/framework/app.cpp
  src/framework/asset_protocol.cpp
  src/framework/bridge_script.cpp
  src/framework/capability.cpp
  src/framework/commands.cpp
  src/framework/context.cpp
  src/framework/invoke.cpp
  src/framework/navigation_policy.cpp
  src/framework/origin.cpp
  src/framework/page_session.cpp
  src/framework/reply.cpp
  src/framework/webview_core.cpp
  src/framework/worker_pool.cpp)
target_include_directories(quorvel_framework PUBLIC src)
target_link_libraries(quorvel_framework PUBLIC quorvel_assets quorvel_platform_base
  nlohmann_json::nlohmann_json Threads::Threads)

# Features: each folder builds one static library, and every one is part of the executable.
add_subdirectory(src/net)
add_subdirectory(src/http_bridge)
add_subdirectory(src/article_images)
add_subdirectory(src/desktop_appearance)

# How Windows answers the appearance, without the system calls: built everywhere so that its
# tests run here (scripts/cross-check-windows compiles the system calls).
add_library(quorvel_windows_appearance STATIC
  src/platform/windows/build_number.cpp
  src/platform/windows/registry_dword.cpp
  src/platform/windows/windows_desktop.cpp)
target_link_libraries(quorvel_windows_appearance PUBLIC quorvel_desktop_appearance)

# The GTK and WebKitGTK backend, and the desktop appearance from the GTK theme.
add_library(quorvel_platform_gtk STATIC
  src/platform/linux/desktop_appearance_linux.cpp
  src/platform/linux/engine_settings.cpp
  src/platform/linux/gtk_host.cpp)
target_link_libraries(quorvel_platform_gtk PUBLIC quorvel_framework quorvel_desktop_appearance
  PkgConfig::GTK3 PkgConfig::WEBKIT PkgConfig::SOUP)

# The shell's start-up: registers the features' commands and state and picks the platform.
# The asset table is linked into each executable, so a test variant can embed another one.
add_library(quorvel_desktop_lib STATIC
  src/lib/commands.cpp
  src/lib/context_thread.cpp
  src/lib/run.cpp
  "${QUORVEL_GENERATED_DIR}/generated_context.cpp")
target_include_directories(quorvel_desktop_lib PUBLIC src)
target_link_libraries(quorvel_desktop_lib PUBLIC quorvel_framework quorvel_platform_gtk
  quorvel_http_bridge quorvel_article_images quorvel_desktop_appearance)

add_subdirectory(tests/test_support)
add_subdirectory(tests/http_bridge)
add_subdirectory(tests/article_images)
add_subdirectory(tests/desktop_appearance)

add_executable(quorvel_desktop src/main.cpp)
target_link_libraries(quorvel_desktop PRIVATE quorvel_desktop_lib quorvel_client_assets)

add_subdirectory(tests/framework)
add_subdirectory(tests/tools)
add_subdirectory(tests/variants)
