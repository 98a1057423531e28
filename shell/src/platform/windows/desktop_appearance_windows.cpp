// The appearance from the runtime UI settings object and the registry of this machine and user.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The runtime headers below need windows.h first.
#include <roapi.h>
#if __has_include(<windows.ui.viewmanagement.h>)
#include <windows.ui.viewmanagement.h>
#else
#include "platform/windows/ui_settings_abi.h"
#endif
#include <winstring.h>
#include <wrl/client.h>

#include <iterator>

#include "platform/appearance.h"
#include "platform/windows/registry.h"
#include "platform/windows/windows_desktop.h"

namespace quorvel::platform::windows {
namespace {

namespace view_management = ABI::Windows::UI::ViewManagement;
using desktop_appearance::Rgb;
using Microsoft::WRL::ComPtr;

// Joins the calling thread to the Windows Runtime for one read and leaves only if it joined
// (a thread already in another apartment can still activate the object).
class RuntimeApartment {
 public:
  RuntimeApartment() : joined_(SUCCEEDED(RoInitialize(RO_INIT_SINGLETHREADED))) {}
  ~RuntimeApartment() {
    if (joined_) RoUninitialize();
  }
  RuntimeApartment(const RuntimeApartment&) = delete;
  RuntimeApartment& operator=(const RuntimeApartment&) = delete;

 private:
  bool joined_;
};

class RuntimeUiSettings final : public UiSettingsObject {
 public:
  bool activate() override {
    static constexpr wchar_t kClassName[] = L"Windows.UI.ViewManagement.UISettings";
    HSTRING_HEADER header{};
    HSTRING name = nullptr;
    if (FAILED(WindowsCreateStringReference(
            kClassName, static_cast<UINT32>(std::size(kClassName) - 1), &header, &name)))
      return false;
    return SUCCEEDED(RoActivateInstance(name, &object_));
  }

  bool query_color_interface() override { return SUCCEEDED(object_.As(&settings_)); }

  std::optional<Argb> color_value(int ui_color_type) override {
    ABI::Windows::UI::Color color{};
    if (FAILED(settings_->GetColorValue(static_cast<view_management::UIColorType>(ui_color_type),
                                        &color)))
      return std::nullopt;
    return Argb{color.A, color.R, color.G, color.B};
  }

 private:
  // Declared first so the interfaces are released before the thread leaves the apartment.
  RuntimeApartment apartment_;
  ComPtr<IInspectable> object_;
  ComPtr<view_management::IUISettings3> settings_;
};

class SystemDesktop final : public WindowsDesktop {
 public:
  std::optional<Rgb> settings_accent() override {
    RuntimeUiSettings settings;
    return accent_from_ui_settings(settings);
  }

  std::optional<RegistryValue> read_registry_value(RegistryHive hive, std::string_view key,
                                                   std::string_view name) override {
    return windows::read_registry_value(hive, key, name);
  }

  std::optional<std::string> read_registry_string(RegistryHive hive, std::string_view key,
                                                  std::string_view name) override {
    return windows::read_registry_string(hive, key, name);
  }
};

// Owns the desktop it reads.
class SystemAppearanceSource final : public desktop_appearance::AppearanceSource {
 public:
  std::optional<Rgb> accent() override { return source_.accent(); }
  std::optional<std::uint32_t> build_number() override { return source_.build_number(); }

 private:
  SystemDesktop desktop_;
  WindowsAppearanceSource source_{desktop_};
};

}  // namespace

}  // namespace quorvel::platform::windows

namespace quorvel::platform {

std::unique_ptr<desktop_appearance::AppearanceSource> make_appearance_source() {
  return std::make_unique<windows::SystemAppearanceSource>();
}

}  // namespace quorvel::platform
