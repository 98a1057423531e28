#pragma once

// The few declarations of the runtime UI settings that desktop_appearance_windows.cpp needs,
// for tool chains whose Windows headers lack <windows.ui.viewmanagement.h> (mingw-w64 has
// none). Written by hand from the public reference documentation of
// Windows.UI.Color, Windows.UI.ViewManagement.UIColorType and IUISettings3 (its interface
// identifier and the order of its members); not copied from any header. Include
// <windows.h>, <inspectable.h> and <eventtoken.h> first.

#include <eventtoken.h>
#include <inspectable.h>

namespace ABI::Windows::UI {

// A colour with 8-bit alpha, red, green and blue channels, in that order.
struct Color {
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};

namespace ViewManagement {

enum UIColorType : int {
  UIColorType_Background = 0,
  UIColorType_Foreground = 1,
  UIColorType_AccentDark3 = 2,
  UIColorType_AccentDark2 = 3,
  UIColorType_AccentDark1 = 4,
  UIColorType_Accent = 5,
  UIColorType_AccentLight1 = 6,
  UIColorType_AccentLight2 = 7,
  UIColorType_AccentLight3 = 8,
  UIColorType_Complement = 9,
};

// The colour values of the UI settings object. The change event's handler is declared as an
// opaque interface: it is never subscribed here, only kept in its place in the table.
struct IUISettings3 : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE GetColorValue(UIColorType desiredColor, Color* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ColorValuesChanged(IUnknown* handler,
                                                           EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ColorValuesChanged(EventRegistrationToken token) = 0;
};

}  // namespace ViewManagement
}  // namespace ABI::Windows::UI

// {03021BE4-5254-4781-8194-5168F7D06D7B}
__CRT_UUID_DECL(ABI::Windows::UI::ViewManagement::IUISettings3, 0x03021be4, 0x5254, 0x4781, 0x81,
                0x94, 0x51, 0x68, 0xf7, 0xd0, 0x6d, 0x7b)
