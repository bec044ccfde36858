// kwin_fake_input: a person's keyboard and pointer on KWin, through its
// fake-input protocol (allowed by KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in the
// compositor's environment).
//
// Takes one command a line from standard input and answers "ok" once the
// compositor has taken it in (a round trip after it):
//   key CODE DOWN        an evdev key code pressed (1) or released (0)
//   move X Y             the pointer to a point of the layout
//   button CODE DOWN     an evdev button code (BTN_LEFT 272...), pressed or released
// Prints "ready" once bound; exits 1 when the compositor has no fake input.
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void OnGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void OnGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "kwin_fake_input: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "kwin_fake_input: the compositor offers no fake input of version 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "sorazumi tests", "a person's input");
  wl_display_roundtrip(display);
  printf("ready\n");
  fflush(stdout);
  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    char verb[16];
    double a = 0, b = 0;
    if (sscanf(line, "%15s %lf %lf", verb, &a, &b) != 3) {
      printf("bad command\n");
      fflush(stdout);
      continue;
    }
    if (strcmp(verb, "key") == 0)
      org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)a, (uint32_t)b);
    else if (strcmp(verb, "move") == 0)
      org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(a),
                                                      wl_fixed_from_double(b));
    else if (strcmp(verb, "button") == 0)
      org_kde_kwin_fake_input_button(fake_input, (uint32_t)a, (uint32_t)b);
    if (wl_display_roundtrip(display) < 0) return 1;
    printf("ok\n");
    fflush(stdout);
  }
  wl_display_disconnect(display);
  return 0;
}
