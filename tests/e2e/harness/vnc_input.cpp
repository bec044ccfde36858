/*
 * Starts wayvnc on a socket in a private folder, goes through the remote framebuffer handshake
 * with it by hand, and then turns pointer and key calls into protocol messages. The constructor
 * returns only once the handshake is done and the compositor has the new devices. Each input
 * message is followed by sync(), which asks for a tiny picture and reads the answer. The socket is
 * a plain byte stream, so every reply has to be read to its last byte, or the next one would be
 * misread.
 */
#include "e2e/harness/vnc_input.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "e2e/harness/harness_error.h"
#include "e2e/harness/json.h"
#include "e2e/harness/wait.h"
#include "e2e/harness/wayland_session.h"

namespace e2e {

namespace {

// Bounds the wait for a connection, the wait for the devices, and each single wait for bytes in
// receive().
constexpr std::chrono::milliseconds kStartTimeout(30000);

// Whether the seat has a pointer and a keyboard with a layout: what wayvnc
// makes once it runs.
bool SeatReady(const WaylandSession& session) {
  const Json seats = Json::Parse(session.swaymsg({"-r", "-t", "get_seats"}));
  bool pointer = false;
  bool keyboard = false;
  for (const Json& seat : seats.array()) {
    for (const Json& device : seat["devices"].array()) {
      const std::string& type = device["type"].string();
      if (type == "pointer") pointer = true;
      // A keyboard without a layout name does not count yet: keys sent before its key map is in
      // could be lost or misread.
      if (type == "keyboard" && !device["xkb_active_layout_name"].is_null()) keyboard = true;
    }
  }
  return pointer && keyboard;
}

// The protocol sends numbers high byte first: 800 (0x0320) goes out as 0x03, 0x20.
void PutU16(std::vector<std::uint8_t>& m, unsigned v) {
  m.push_back(static_cast<std::uint8_t>(v >> 8));
  m.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

// The lambda may hold the session by reference, as the other constructor calls it only before it
// returns.
VncInput::VncInput(const WaylandSession& session, const std::string& output)
    : VncInput(session.client_variables(), output, [&] { return SeatReady(session); }) {}

VncInput::VncInput(const std::map<std::string, std::string>& client_env, const std::string& output,
                   const std::function<bool()>& seat_ready) {
  const std::filesystem::path path = dir_.path() / "socket";
  std::map<std::string, std::string> env;
  for (const char* name : {"PATH", "LANG", "LC_ALL", "HOME", "TMPDIR", "SORAZUMI_TEST_RUN"})
    if (const char* v = std::getenv(name)) env[name] = v;
  // Applied last, so that the compositor's variables win over the inherited ones.
  for (const auto& [k, v] : client_env) env[k] = v;
  server_ = std::make_unique<Subprocess>(
      SubprocessOptions{{"wayvnc", "--unix-socket", "--output=" + output, path.string()},
                        env,
                        {},
                        dir_.path() / "wayvnc.log",
                        {}});
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds; the zeroed struct supplies the terminator.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // The socket's file comes with its bind, before wayvnc listens on it: up
  // once a connection is taken.
  int refused = 0;
  const bool up = WaitUntil(
      [&] {
        // A server that has ended stops the wait at once; the check after the wait tells this from
        // success.
        if (!server_->running()) return true;
        if (!std::filesystem::exists(path)) return false;
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) throw HarnessError("no socket: " + std::string(std::strerror(errno)));
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
          socket_ = s;
          return true;
        }
        // Kept before close(), which may change errno, for the failure message.
        refused = errno;
        ::close(s);
        return false;
      },
      kStartTimeout);
  if (!up || !server_->running())
    throw HarnessError("wayvnc did not start on " + output +
                       (refused ? ": " + std::string(std::strerror(refused)) : std::string()));
  char version[12];
  receive(version, sizeof version);
  // Only the major version is compared, so any 3.x server passes. Answering 3.8 settles what
  // follows: a counted list of security types, then a result even when no authentication is
  // chosen.
  if (std::memcmp(version, "RFB 003.", 8) != 0) throw HarnessError("wayvnc speaks no RFB");
  send("RFB 003.008\n", 12);
  std::uint8_t count = 0;
  receive(&count, 1);
  std::vector<std::uint8_t> types(count);
  if (count == 0) throw HarnessError("wayvnc refused the connection");
  receive(types.data(), types.size());
  const std::uint8_t none = 1;  // no authentication: a private socket
  bool offered = false;
  for (std::uint8_t t : types) offered = offered || t == none;
  if (!offered) throw HarnessError("wayvnc wants authentication");
  send(&none, 1);
  std::uint8_t result[4];
  receive(result, 4);
  // The result is a 32-bit number, and only zero means accepted.
  if (result[0] || result[1] || result[2] || result[3])
    throw HarnessError("wayvnc did not accept the connection");
  const std::uint8_t shared = 1;
  send(&shared, 1);
  std::uint8_t init[24];
  receive(init, sizeof init);
  // Byte 4 is the bits per pixel of the server's own format, which stays in force as no other is
  // asked for: 32 gives 4 bytes. sync() needs it to know how much pixel data to read.
  bytes_per_pixel_ = std::max(1, init[4] / 8);
  const std::uint32_t name_length =
      (std::uint32_t{init[20]} << 24) | (init[21] << 16) | (init[22] << 8) | init[23];
  std::vector<char> name(name_length);
  // The name is not used, but must be read off the stream before the first reply to sync().
  receive(name.data(), name.size());

  if (!WaitUntil(seat_ready, kStartTimeout))
    throw HarnessError("the compositor took in no pointer and keyboard from wayvnc");
}

VncInput::~VncInput() {
  if (socket_ >= 0) close(socket_);
  server_.reset();
}

void VncInput::send(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed connection into an error here instead of a SIGPIPE that would
    // end the test process. A send may take only part of the data, hence the loop.
    const ssize_t n = ::send(socket_, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw HarnessError("wayvnc closed the connection");
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void VncInput::receive(void* data, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    pollfd fd{socket_, POLLIN, 0};
    // The timeout starts anew for each piece that arrives, so it limits silence and not the whole
    // transfer.
    if (poll(&fd, 1, static_cast<int>(kStartTimeout.count())) <= 0)
      throw HarnessError("wayvnc did not answer");
    const ssize_t n = ::recv(socket_, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw HarnessError("wayvnc closed the connection");
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void VncInput::sync() {
  // One pixel, whole rather than changes only: answered at once.
  std::vector<std::uint8_t> request{3, 0};
  for (int i = 0; i < 2; ++i) PutU16(request, 0);
  for (int i = 0; i < 2; ++i) PutU16(request, 1);
  send(request.data(), request.size());
  for (;;) {
    std::uint8_t type = 0;
    receive(&type, 1);
    if (type == 2) continue;  // a bell
    if (type == 3) {          // cut text
      std::uint8_t head[7];
      // Three bytes of padding, then the text's length in four.
      receive(head, sizeof head);
      std::vector<std::uint8_t> text((std::uint32_t{head[3]} << 24) | (head[4] << 16) |
                                     (head[5] << 8) | head[6]);
      if (!text.empty()) receive(text.data(), text.size());
      continue;
    }
    if (type != 0) throw HarnessError("wayvnc sent message " + std::to_string(type));
    std::uint8_t head[3];
    receive(head, sizeof head);
    // head[0] is padding; the count of rectangles follows it.
    const int rects = (head[1] << 8) | head[2];
    for (int r = 0; r < rects; ++r) {
      std::uint8_t rect[12];
      receive(rect, sizeof rect);
      const std::size_t w = (rect[4] << 8) | rect[5];
      const std::size_t h = (rect[6] << 8) | rect[7];
      const std::int32_t encoding = static_cast<std::int32_t>(
          (std::uint32_t{rect[8]} << 24) | (rect[9] << 16) | (rect[10] << 8) | rect[11]);
      // Encoding 0 is raw pixels, the only one whose length follows from the size alone: 1 by 1 at
      // 4 bytes per pixel is 4 bytes.
      if (encoding != 0) throw HarnessError("wayvnc used encoding " + std::to_string(encoding));
      std::vector<std::uint8_t> pixels(w * h * static_cast<std::size_t>(bytes_per_pixel_));
      if (!pixels.empty()) receive(pixels.data(), pixels.size());
    }
    return;
  }
}

void VncInput::pointer(int x, int y, int buttons) {
  std::vector<std::uint8_t> m{5, static_cast<std::uint8_t>(buttons)};
  // Negative positions become 0; as 16 bits, -1 would otherwise arrive as 65535.
  PutU16(m, static_cast<unsigned>(std::max(x, 0)));
  PutU16(m, static_cast<unsigned>(std::max(y, 0)));
  send(m.data(), m.size());
  sync();
}

void VncInput::drag(int x1, int y1, int x2, int y2, int buttons) {
  // Moves there with no button held first, so that the press happens at the start point.
  pointer(x1, y1, 0);
  pointer(x1, y1, buttons);
  constexpr int kSteps = 8;
  // Goes in eighths, each synced, so that the compositor gets a row of motions and not one jump.
  // From x 10 to 50 they are 15, 20 and so on; the last is exactly 50, where the button is then
  // released.
  for (int i = 1; i <= kSteps; ++i)
    pointer(x1 + (x2 - x1) * i / kSteps, y1 + (y2 - y1) * i / kSteps, buttons);
  pointer(x2, y2, 0);
}

void VncInput::click(int x, int y, int buttons) {
  pointer(x, y, 0);
  pointer(x, y, buttons);
  pointer(x, y, 0);
}

void VncInput::key(unsigned keysym) {
  key_event(keysym, true);
  key_event(keysym, false);
}

void VncInput::key_event(unsigned keysym, bool down) {
  std::vector<std::uint8_t> m{4, static_cast<std::uint8_t>(down ? 1 : 0), 0, 0};
  // After the down flag and two bytes of padding, the keysym goes high byte first: 0xff1b is sent
  // as 00 00 ff 1b.
  for (int shift : {24, 16, 8, 0}) m.push_back(static_cast<std::uint8_t>(keysym >> shift));
  send(m.data(), m.size());
  sync();
}

}  // namespace e2e
