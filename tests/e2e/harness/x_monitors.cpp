/*
 * Defines, deletes and lists RandR monitors on the object's own X connection, addressing them by
 * name through atoms. Both changes end with a sync, so the server has processed them when the call
 * returns and a following describe, from here or another client, sees the result.
 */
#include "e2e/harness/x_monitors.h"

#include <X11/extensions/Xrandr.h>

#include <memory>

#include "e2e/harness/harness_error.h"

namespace e2e {

namespace {

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

}  // namespace

void XMonitors::add(const std::string& name, const Rect& rect, bool primary, bool takes_outputs) {
  Display* d = x_.get();
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(d, &event_base, &error_base) || !XRRQueryVersion(d, &major, &minor) ||
      (major == 1 && minor < 5))
    throw HarnessError("the X server has no RandR 1.5 monitors");
  // Without takes_outputs this stays null, the output count is 0, and the monitor is a plain
  // rectangle with no hardware behind it.
  std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)> resources(
      takes_outputs ? XRRGetScreenResources(d, x_.root()) : nullptr, &XRRFreeScreenResources);
  const int outputs = resources ? resources->noutput : 0;
  // The structure and its output array are one allocation, sized by the count passed here, so a
  // single XFree releases both.
  std::unique_ptr<XRRMonitorInfo, XFreeDeleter> monitor(XRRAllocateMonitor(d, outputs));
  monitor->name = x_.atom(name.c_str());
  monitor->primary = primary ? True : False;
  monitor->x = rect.x;
  monitor->y = rect.y;
  monitor->width = rect.width;
  monitor->height = rect.height;
  // 96 dpi.
  monitor->mwidth = rect.width * 254 / 960;
  // 254/960 is 25.4 mm per inch over 96 pixels in whole numbers: 1920 pixels give 508 mm, and 1080
  // give 285, rounded down.
  monitor->mheight = rect.height * 254 / 960;
  for (int i = 0; i < outputs; ++i) monitor->outputs[i] = resources->outputs[i];
  XRRSetMonitor(d, x_.root(), monitor.get());
  x_.sync();
}

void XMonitors::remove(const std::string& name) {
  XRRDeleteMonitor(x_.get(), x_.root(), x_.atom(name.c_str()));
  x_.sync();
}

std::string XMonitors::describe() {
  int count = 0;
  // True asks for active monitors only.
  XRRMonitorInfo* list = XRRGetMonitors(x_.get(), x_.root(), True, &count);
  std::string out;
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = list[i];
    char* atom_name = XGetAtomName(x_.get(), m.name);
    if (!out.empty()) out += " ";
    out += std::string(atom_name ? atom_name : "?") + " " + std::to_string(m.width) + "x" +
           std::to_string(m.height) + "+" + std::to_string(m.x) + "+" + std::to_string(m.y) +
           (m.primary ? "*" : "");
    if (atom_name) XFree(atom_name);
  }
  if (list) XRRFreeMonitors(list);
  return out;
}

}  // namespace e2e
