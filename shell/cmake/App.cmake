# The desktop executable: framework, Linux platform, shell logic and the generated context.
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

add_library(quorvel_framework STATIC
  src/framework/app.cpp
  src/framework/asset_protocol.cpp
  src/framework/capability.cpp
  src/framework/commands.cpp
  src/framework/context.cpp
  src/framework/invoke.cpp
  src/framework/paths.cpp
  src/framework/worker_pool.cpp)
target_include_directories(quorvel_framework PUBLIC src)
target_link_libraries(quorvel_framework PUBLIC quorvel_assets nlohmann_json::nlohmann_json Threads::Threads)

# The shell's logic, named after the native module it is in the product.
add_library(quorvel_desktop_lib STATIC
  src/lib/commands.cpp
  src/lib/context_thread.cpp
  src/lib/run.cpp
  src/platform/linux/bridge_script.cpp
  src/platform/linux/engine_settings.cpp
  src/platform/linux/gtk_host.cpp
  src/platform/linux/navigation_policy.cpp
  "${QUORVEL_GENERATED_DIR}/generated_context.cpp")
target_include_directories(quorvel_desktop_lib PUBLIC src)
# The asset table is linked into each executable, so a test variant can embed another one.
target_link_libraries(quorvel_desktop_lib PUBLIC quorvel_framework
  PkgConfig::GTK3 PkgConfig::WEBKIT PkgConfig::SOUP)

# Feature libraries: each folder builds one static library and its tests folder.
foreach(feature http_bridge article_images lib/desktop_appearance)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/src/${feature}/CMakeLists.txt")
    add_subdirectory(src/${feature})
  endif()
endforeach()
foreach(feature_lib quorvel_http_bridge quorvel_article_images quorvel_desktop_appearance)
  if(TARGET ${feature_lib})
    target_link_libraries(quorvel_desktop_lib PUBLIC ${feature_lib})
  endif()
endforeach()
add_subdirectory(tests/test_support)
foreach(tests http_bridge article_images desktop_appearance)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${tests}/CMakeLists.txt")
    add_subdirectory(tests/${tests})
  endif()
endforeach()

add_executable(quorvel_desktop src/main.cpp)
target_link_libraries(quorvel_desktop PRIVATE quorvel_desktop_lib quorvel_client_assets)

add_subdirectory(tests/framework)
add_subdirectory(tests/tools)
add_subdirectory(tests/variants)
