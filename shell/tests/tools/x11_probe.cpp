// A small X11 client for the end-to-end tests and benchmarks: finds a top-level window by its
// exact title and reports its size and size hints, asks it to close the way a window manager's
// close button does (WM_DELETE_WINDOW), or waits for its first paint of real content.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

std::string window_title(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

Window find(Display* d, Window root, const std::string& title) {
  Window parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && found == 0; ++i) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable &&
        window_title(d, children[i]) == title)
      found = children[i];
    if (found == 0) found = find(d, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Content counts as painted once the window shows more than a handful of colours: a blank or
// single-colour background has one or two, text and pictures bring many.
bool shows_content(Display* d, Window w) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return false;
  XImage* image = XGetImage(d, w, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < attrs.height && colours.size() <= 16; y += 3)
    for (int x = 0; x < attrs.width && colours.size() <= 16; x += 3)
      colours.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return colours.size() > 16;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: x11_probe info|close <exact title> [timeout-ms]\n"
                 "       x11_probe first-paint <exact title> <timeout-ms> <start-epoch-ms>\n");
    return 2;
  }
  const std::string action = argv[1];
  const std::string title = argv[2];
  const int timeout_ms = argc > 3 ? std::atoi(argv[3]) : 10000;
  // A window that goes away between two requests is not a reason to stop.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "x11_probe: cannot open display\n");
    return 2;
  }
  Window w = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while ((w = find(d, DefaultRootWindow(d), title)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (w == 0) {
    std::fprintf(stderr, "x11_probe: no window titled \"%s\"\n", title.c_str());
    return 1;
  }
  if (action == "info") {
    XWindowAttributes attrs;
    XGetWindowAttributes(d, w, &attrs);
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(d, w, &hints, &supplied);
    const bool has_min = (hints.flags & PMinSize) != 0;
    std::printf("{\"title\":\"%s\",\"width\":%d,\"height\":%d,\"minWidth\":%d,\"minHeight\":%d}\n",
                title.c_str(), attrs.width, attrs.height, has_min ? hints.min_width : 0,
                has_min ? hints.min_height : 0);
  } else if (action == "first-paint") {
    const long long start = argc > 4 ? std::atoll(argv[4]) : now_ms();
    while (!shows_content(d, w)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        std::fprintf(stderr, "x11_probe: \"%s\" painted nothing\n", title.c_str());
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("%lld\n", now_ms() - start);
  } else if (action == "close") {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
  } else {
    std::fprintf(stderr, "x11_probe: unknown action %s\n", action.c_str());
    return 2;
  }
  XCloseDisplay(d);
  return 0;
}
