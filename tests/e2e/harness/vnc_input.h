#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "e2e/harness/subprocess.h"
#include "e2e/harness/temp_dir.h"

namespace e2e {

class WaylandSession;

// A person's pointer and keyboard on one output of a compositor: wayvnc on a
// private unix socket makes a virtual pointer and keyboard, and this speaks
// the remote framebuffer protocol to it. Positions are in the output's
// pixels. wayvnc ends with this.
class VncInput {
 public:
  // Waits until the compositor lists the new pointer and keyboard, with its
  // key map taken in. Throws HarnessError when wayvnc does not come up.
  VncInput(const WaylandSession& session, const std::string& output);
  // On another wlroots compositor, whose clients find it by these
  // variables; `seat_ready` tells when it took in the new devices.
  VncInput(const std::map<std::string, std::string>& client_env, const std::string& output,
           const std::function<bool()>& seat_ready);
  VncInput(const VncInput&) = delete;
  VncInput& operator=(const VncInput&) = delete;
  ~VncInput();

  // Button bits: 1 left, 2 middle, 4 right (the protocol's own).
  void pointer(int x, int y, int buttons);
  // Moves with the left (or another) button held from one point to another.
  void drag(int x1, int y1, int x2, int y2, int buttons = 1);
  void click(int x, int y, int buttons = 1);
  // A press and release of an X keysym (0xff1b Escape, 'a'...).
  void key(unsigned keysym);
  // A press or a release alone.
  void key_event(unsigned keysym, bool down);
  // Returns once wayvnc has handed everything sent so far to the compositor:
  // it answers a picture request only after the input before it. Each of the
  // calls above ends with it.
  void sync();

 private:
  void send(const void* data, std::size_t size);
  void receive(void* data, std::size_t size);

  TempDir dir_{"sorazumi-vnc"};
  std::unique_ptr<Subprocess> server_;
  int socket_ = -1;
  int bytes_per_pixel_ = 4;
};

}  // namespace e2e
