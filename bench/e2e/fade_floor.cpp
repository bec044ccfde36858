// The least an X client can spend, and make its server spend, on one fade
// tick of a saying: the drawn saying is on the server already, and each tick
// must show source AND level over it, exactly. Tries several ways to ask for
// that and prints, for each, the server's and the client's CPU a tick.
//   fade_floor XVFB_PID [SCREEN_W SCREEN_H [FONT_PX]]   (on $DISPLAY)
// Ticks are paced a few milliseconds apart, so that every tick pays the
// server's wake-up as the saver's do; the cheapest way also at the saver's
// own 150 ms.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the first field of schedstat, nanoseconds spent on a CPU. When the file can't be opened,
// total stays 0, so two such readings differ by 0 instead of failing.
long long ProcessCpuNs(int pid) {
  long long total = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  // Xvfb runs one thread; its main thread's id is its pid.
  std::ifstream in(dir + "/" + std::to_string(pid) + "/schedstat");
  in >> total;
  return total;
}

// User plus system time of this process, scaled from seconds and microseconds to nanoseconds so
// that it can be printed like the server's figure: 1 s and 250,000 us give 1,250,000,000.
long long SelfCpuNs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000000LL +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1000LL;
}

// Three columns of twelve characters, upright, white on black, as a drawn
// saying in vertical writing looks.
cairo_surface_t* DrawSaying(int font_px, int& width, int& height) {
  const char* chars[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百", "千"};
  // A quarter of the font size is left between columns, and again below the last character. At 96
  // px a column is 120 wide and the picture 360 x 1176.
  const int column = font_px * 5 / 4;
  width = column * 3;
  height = font_px * 12 + font_px / 4;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "IPAMincho", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font_px);
  // Different characters in each column, as a real saying has.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 12; ++i) {
      // Columns run from right to left: at 96 px they start at x = 252, 132 and 12, each character
      // centred in its 120 px. The y is a baseline, so the last one, 1152, leaves 24 px for what
      // hangs below it.
      cairo_move_to(cr, width - (c + 1) * column + (column - font_px) / 2, (i + 1) * font_px);
      // 5 shares no factor with 12, so each column takes each character once. The 7 shifts the
      // start: columns begin at indexes 0, 7 and 2.
      cairo_show_text(cr, chars[(i * 5 + c * 7) % 12]);
    }
  cairo_destroy(cr);
  // The callers read the pixels directly, which cairo allows only after a flush. The surface
  // passes to the caller, who must destroy it.
  cairo_surface_flush(s);
  return s;
}

// Cells of `cell` pixels that hold ink, merged along rows.
std::vector<XRectangle> InkCells(cairo_surface_t* s, int cell) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Stride in 32-bit pixels instead of bytes. RGB24 keeps a pixel in 32 bits with the top byte
  // unused, hence the 0xFFFFFF mask in the ink test below.
  const int stride = cairo_image_surface_get_stride(s) / 4;
  const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  std::vector<XRectangle> out;
  // Rounded up, so that a partial cell at the right edge counts: 360 px in cells of 32 make 12,
  // the last only 8 px wide.
  const int columns = (w + cell - 1) / cell;
  for (int top = 0; top < h; top += cell) {
    std::vector<char> inked(static_cast<std::size_t>(columns), 0);
    for (int y = top; y < std::min(top + cell, h); ++y)
      for (int x = 0; x < w; ++x)
        if (px[y * stride + x] & 0xFFFFFF) inked[static_cast<std::size_t>(x / cell)] = 1;
    // Joins neighbouring inked cells of this band into one rectangle. With 32-px cells, inked
    // cells 2, 3 and 4 become x = 64, width 96.
    for (int c = 0; c < columns;) {
      if (!inked[static_cast<std::size_t>(c)]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < columns && inked[static_cast<std::size_t>(c)]) ++c;
      // Both far edges are cut to the picture, so no rectangle reaches past the pixmaps made in
      // its size.
      const int x = start * cell, right = std::min(c * cell, w);
      out.push_back({static_cast<short>(x), static_cast<short>(top),
                     static_cast<unsigned short>(right - x),
                     static_cast<unsigned short>(std::min(cell, h - top))});
    }
  }
  // Rectangles come out band by band from the top, left to right, without overlap and with one top
  // and height per band. That is the order YXBanded promises to the server, so changes to the
  // loops must keep it. A picture without ink gives an empty list.
  return out;
}

// One box a run of pixel columns that hold ink: a column of text each.
std::vector<XRectangle> InkColumns(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s) / 4;
  const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
  // The starting values mark a pixel column as empty: bottom stays -1 until ink is found, and the
  // run search below relies on that.
  std::vector<int> top(static_cast<std::size_t>(w), h), bottom(static_cast<std::size_t>(w), -1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px[y * stride + x] & 0xFFFFFF) {
        top[static_cast<std::size_t>(x)] = std::min(top[static_cast<std::size_t>(x)], y);
        // Rows are visited downwards, so the last write is the lowest inked row and needs no max.
        bottom[static_cast<std::size_t>(x)] = y;
      }
  std::vector<XRectangle> out;
  for (int x = 0; x < w;) {
    if (bottom[static_cast<std::size_t>(x)] < 0) {
      ++x;
      continue;
    }
    // Starts beyond both ends, so the first pixel column of the run sets both limits. A single
    // empty pixel column ends a run.
    int t = h, b = -1;
    const int start = x;
    for (; x < w && bottom[static_cast<std::size_t>(x)] >= 0; ++x) {
      t = std::min(t, top[static_cast<std::size_t>(x)]);
      b = std::max(b, bottom[static_cast<std::size_t>(x)]);
    }
    // Bottom is an inked row itself, hence the + 1: ink in rows 10 to 19 makes a height of 10.
    out.push_back({static_cast<short>(start), static_cast<short>(t),
                   static_cast<unsigned short>(x - start), static_cast<unsigned short>(b - t + 1)});
  }
  return out;
}

// Widens before multiplying, as two 16-bit sides can exceed an int. The sum is the covered area
// only while the rectangles don't overlap, which holds for the lists built here.
long long Area(const std::vector<XRectangle>& rects) {
  long long a = 0;
  for (const XRectangle& r : rects) a += static_cast<long long>(r.width) * r.height;
  return a;
}

}  // namespace

// Prepares all drawing resources and the list of ways first, then runs the ways one after another
// through the same measuring loop. The ways share the window, the scratch pixmaps, the level and
// the clip contexts, so each one's prepare has to run just before its ticks.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fade_floor XVFB_PID [SCREEN_W SCREEN_H [FONT_PX]]\n");
    return 2;
  }
  const int server = std::atoi(argv[1]);
  // The screen size counts only when both numbers are given; a width alone leaves 1920 x 1080.
  const int screen_w = argc > 3 ? std::atoi(argv[2]) : 1920;
  const int screen_h = argc > 3 ? std::atoi(argv[3]) : 1080;
  const int font_px = argc > 4 ? std::atoi(argv[4]) : 96;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "fade_floor: no display\n");
    return 1;
  }
  const int scr = DefaultScreen(d);
  Window win = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, static_cast<unsigned>(screen_w),
                                   static_cast<unsigned>(screen_h), 0, 0, 0);
  XSetWindowAttributes attrs{};
  // Set before mapping, so that a window manager leaves size and place alone. The black background
  // matters too: outside the ink, source AND level is black at any level, so the ways that touch
  // only inked areas still leave the right picture.
  attrs.override_redirect = True;
  attrs.background_pixel = 0;
  XChangeWindowAttributes(d, win, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapWindow(d, win);
  XSync(d, False);

  int w = 0, h = 0;
  cairo_surface_t* saying = DrawSaying(font_px, w, h);
  // Negative when the saying is larger than the screen: at 96 px on 1080 lines at_y is (1080 -
  // 1176) / 2 = -48, and the window cuts off 48 px at top and bottom.
  const int at_x = (screen_w - w) / 2, at_y = (screen_h - h) / 2;
  const unsigned uw = static_cast<unsigned>(w), uh = static_cast<unsigned>(h);
  const Pixmap source = XCreatePixmap(d, win, uw, uh, 24);
  const Pixmap scratch = XCreatePixmap(d, win, uw, uh, 24);
  XGCValues v{};
  // Otherwise each XCopyArea would make the server send an exposure event, adding work on both
  // sides to the measured ticks.
  v.graphics_exposures = False;
  GC copy = XCreateGC(d, win, GCGraphicsExposures, &v);
  v.function = GXand;
  GC bitand_ = XCreateGC(d, win, GCGraphicsExposures | GCFunction, &v);
  // XCreateGC reads only the fields named in its mask. Without GCFunction this context keeps the
  // default GXcopy although v.function holds GXand; copy_planes below depends on the same rule.
  // The clipped contexts are separate so that their clip never limits the unclipped ways.
  GC clip_copy = XCreateGC(d, win, GCGraphicsExposures, &v);
  GC clip_and = XCreateGC(d, win, GCGraphicsExposures | GCFunction, &v);
  v.function = GXclear;
  GC clear_planes = XCreateGC(d, win, GCGraphicsExposures | GCFunction, &v);
  GC copy_planes = XCreateGC(d, win, GCGraphicsExposures, &v);
  // Wraps cairo's pixels without copying them, so the surface must outlive the image.
  XImage* image = XCreateImage(d, DefaultVisual(d, scr), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(saying)), uw,
                               uh, 32, cairo_image_surface_get_stride(saying));
  XPutImage(d, source, copy, image, 0, 0, 0, 0, uw, uh);
  // The upload is finished on the server before anything is timed.
  XSync(d, False);

  const std::vector<XRectangle> bbox{
      {0, 0, static_cast<unsigned short>(w), static_cast<unsigned short>(h)}};
  const std::vector<XRectangle> cells32 = InkCells(saying, 32);
  const std::vector<XRectangle> columns = InkColumns(saying);
  std::printf(
      "saying %d x %d at %d px: 32-px cells %zu (%.0f%% of the box), columns %zu (%.0f%%)\n", w, h,
      font_px, cells32.size(), 100.0 * Area(cells32) / Area(bbox), columns.size(),
      100.0 * Area(columns) / Area(bbox));

  unsigned long level = 0;
  auto next_level = [&] {
    // Each tick asks for a new level, adding 3 to each channel: 0x030303, 0x060606, and 0xFFFFFF
    // at the 85th call. The counter runs on from one way to the next.
    level = (level + 0x030303) & 0xFFFFFF;
    return level;
  };
  // Source AND level over each rectangle, composed off the screen.
  auto per_rect = [&](const std::vector<XRectangle>& rects) {
    XSetForeground(d, bitand_, next_level());
    for (const XRectangle& r : rects) {
      // The AND destroys bits in the scratch pixmap, so each tick starts again from the untouched
      // source. The window receives only the finished result.
      XCopyArea(d, source, scratch, copy, r.x, r.y, r.width, r.height, r.x, r.y);
      XFillRectangle(d, scratch, bitand_, r.x, r.y, r.width, r.height);
      XCopyArea(d, scratch, win, copy, r.x, r.y, r.width, r.height, at_x + r.x, at_y + r.y);
    }
  };
  // The same three requests once each, the server clipping them to the ink.
  auto clipped = [&] {
    // Relies on prepare having set the clip rectangles in both contexts.
    XSetForeground(d, clip_and, next_level());
    // A clip is placed relative to the destination. The last tick left the origin at the window
    // position, so it must return to 0, 0 for the scratch copy and move again before the window
    // copy.
    XSetClipOrigin(d, clip_copy, 0, 0);
    XCopyArea(d, source, scratch, clip_copy, 0, 0, uw, uh, 0, 0);
    XFillRectangle(d, scratch, clip_and, 0, 0, uw, uh);
    XSetClipOrigin(d, clip_copy, at_x, at_y);
    XCopyArea(d, scratch, win, clip_copy, 0, 0, uw, uh, at_x, at_y);
  };
  // No scratch: clear the planes the level lacks, copy the source into the
  // others. Exact, but the window shows a darker picture between the two.
  auto planes = [&](const std::vector<XRectangle>& rects) {
    const unsigned long m = next_level();
    // At level 0x030303 the fill clears the planes 0xFCFCFC and the copy writes the planes
    // 0x030303, so a white pixel ends as 0x030303 and a black one as 0.
    XSetPlaneMask(d, clear_planes, ~m & 0xFFFFFF);
    XSetPlaneMask(d, copy_planes, m);
    for (const XRectangle& r : rects) {
      XFillRectangle(d, win, clear_planes, at_x + r.x, at_y + r.y, r.width, r.height);
      XCopyArea(d, source, win, copy_planes, r.x, r.y, r.width, r.height, at_x + r.x, at_y + r.y);
    }
  };

  // A byte a pixel: the saying's greys as depth-8 pixmaps, copied and ANDed
  // there, and put on the window as white through the byte with XRender.
  const Pixmap source8 = XCreatePixmap(d, win, uw, uh, 8);
  const Pixmap scratch8 = XCreatePixmap(d, win, uw, uh, 8);
  // A context works only with drawables of the depth it was made for, so the depth-8 pixmaps need
  // their own set.
  GC copy8 = XCreateGC(d, source8, GCGraphicsExposures, &v);
  XSetFunction(d, copy8, GXcopy);
  GC and8 = XCreateGC(d, source8, GCGraphicsExposures, &v);
  XSetFunction(d, and8, GXand);
  GC clip_copy8 = XCreateGC(d, source8, GCGraphicsExposures, &v);
  XSetFunction(d, clip_copy8, GXcopy);
  GC clip_and8 = XCreateGC(d, source8, GCGraphicsExposures, &v);
  XSetFunction(d, clip_and8, GXand);
  {
    // Rows are padded to 4 bytes, matching the 32-bit pad given to XCreateImage: a width of 361
    // takes 364 bytes.
    const int stride8 = (w + 3) & ~3;
    std::vector<char> bytes(static_cast<std::size_t>(stride8) * uh);
    const int stride = cairo_image_surface_get_stride(saying) / 4;
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(saying));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        bytes[static_cast<std::size_t>(y * stride8 + x)] = static_cast<char>(px[y * stride + x]);
    XImage* image8 =
        XCreateImage(d, DefaultVisual(d, scr), 8, ZPixmap, 0, bytes.data(), uw, uh, 32, stride8);
    XPutImage(d, source8, copy8, image8, 0, 0, 0, 0, uw, uh);
    // XDestroyImage would free the data, but the vector owns it. XPutImage has already taken the
    // pixels, so the vector may go at the end of the block.
    image8->data = nullptr;
    XDestroyImage(image8);
  }
  XRenderPictFormat* a8 = XRenderFindStandardFormat(d, PictStandardA8);
  const Picture scratch8_picture = XRenderCreatePicture(d, scratch8, a8, 0, nullptr);
  const XRenderColor white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const Picture white_picture = XRenderCreateSolidFill(d, &white);
  XRenderPictFormat* window_format = XRenderFindVisualFormat(d, DefaultVisual(d, scr));
  const Picture window_picture = XRenderCreatePicture(d, win, window_format, 0, nullptr);
  // A second picture of the same window, because a clip stays with its picture and would otherwise
  // cut the whole-box ways as well.
  const Picture clip_window_picture = XRenderCreatePicture(d, win, window_format, 0, nullptr);
  auto to_window8 = [&](Picture to) {
    // The scratch bytes act as the mask over opaque white, so a byte of 0x40 gives 0x404040.
    // PictOpSrc replaces what was there; PictOpOver would mix in the previous tick's picture.
    XRenderComposite(d, PictOpSrc, white_picture, scratch8_picture, to, 0, 0, 0, 0, at_x, at_y, uw,
                     uh);
  };
  auto bytes_whole = [&] {
    XSetForeground(d, and8, next_level() & 0xFF);
    XCopyArea(d, source8, scratch8, copy8, 0, 0, uw, uh, 0, 0);
    XFillRectangle(d, scratch8, and8, 0, 0, uw, uh);
    to_window8(window_picture);
  };
  auto bytes_clipped = [&] {
    // No clip origin moves here: both contexts draw only to the scratch pixmap, and the window's
    // clip sits in its own picture with its own origin.
    XSetForeground(d, clip_and8, next_level() & 0xFF);
    XCopyArea(d, source8, scratch8, clip_copy8, 0, 0, uw, uh, 0, 0);
    XFillRectangle(d, scratch8, clip_and8, 0, 0, uw, uh);
    to_window8(clip_window_picture);
  };

  // tick only queues requests; the loop below flushes and paces them. prepare may be empty and
  // runs untimed. With the defaults a way sleeps 120 x 15 ms = 1.8 s in its timed part.
  struct Way {
    std::string name;
    std::function<void()> tick;
    std::function<void()> prepare;
    int pace_ms = 15;
    int ticks = 120;
  };
  std::vector<Way> ways;
  // The floor under the other figures: what a tick costs when there is next to nothing to draw.
  ways.push_back({"nothing but one 1x1 fill (the wake-up)",
                  [&] { XFillRectangle(d, win, copy, 0, 0, 1, 1); },
                  {}});
  // Each of the three over the whole box alone, to see which costs what.
  ways.push_back({"whole box, only the copy to the scratch pixmap",
                  [&] { XCopyArea(d, source, scratch, copy, 0, 0, uw, uh, 0, 0); },
                  {}});
  ways.push_back({"whole box, only the AND fill",
                  [&] {
                    XSetForeground(d, bitand_, next_level());
                    XFillRectangle(d, scratch, bitand_, 0, 0, uw, uh);
                  },
                  {}});
  ways.push_back({"whole box, only the copy to the window",
                  [&] { XCopyArea(d, scratch, win, copy, 0, 0, uw, uh, at_x, at_y); },
                  {}});
  ways.push_back({"whole box, 3 requests", [&] { per_rect(bbox); }, {}});
  ways.push_back({"32-px cells, 3 requests a rectangle", [&] { per_rect(cells32); }, {}});
  ways.push_back({"text columns, 3 requests a column", [&] { per_rect(columns); }, {}});
  for (int cell : {16, 8, 4, 2}) {
    // Shared ownership, because the stored lambda uses the rectangles long after this loop pass
    // has ended. Smaller cells cover less area but make more rectangles for the server to clip
    // against.
    auto rects = std::make_shared<std::vector<XRectangle>>(InkCells(saying, cell));
    ways.push_back({std::to_string(cell) + "-px cells as a clip (" + std::to_string(rects->size()) +
                        " rectangles, " + std::to_string(100 * Area(*rects) / Area(bbox)) +
                        "%), 3 requests",
                    clipped, [&, rects] {
                      // Replaces the clip the previous way left in the same contexts, and sets its
                      // origin to 0, 0.
                      XSetClipRectangles(d, clip_copy, 0, 0, rects->data(),
                                         static_cast<int>(rects->size()), YXBanded);
                      XSetClipRectangles(d, clip_and, 0, 0, rects->data(),
                                         static_cast<int>(rects->size()), YXBanded);
                    }});
  }
  ways.push_back({"text columns, planes, 2 requests a column", [&] { planes(columns); }, {}});
  ways.push_back({"bytes: whole box, only the composite to the window",
                  [&] { to_window8(window_picture); },
                  {}});
  ways.push_back({"bytes: whole box, 3 requests", bytes_whole, {}});
  {
    auto rects = std::make_shared<std::vector<XRectangle>>(InkCells(saying, 8));
    ways.push_back({"bytes: 8-px cells as a clip, 3 requests", bytes_clipped, [&, rects] {
                      const int n = static_cast<int>(rects->size());
                      XSetClipRectangles(d, clip_copy8, 0, 0, rects->data(), n, YXBanded);
                      XSetClipRectangles(d, clip_and8, 0, 0, rects->data(), n, YXBanded);
                      // The rectangles are relative to the saying, so the origin moves them to its
                      // place on the window.
                      XRenderSetPictureClipRectangles(d, clip_window_picture, at_x, at_y,
                                                      rects->data(), n);
                    }});
    // The same at the saver's own pace: between ticks 150 ms apart the
    // processors sleep and the caches go cold, and every tick pays for it.
    Way paced = ways.back();
    // Changes a copy, so the fast way stays in the list as well. Both copies share the same
    // rectangles.
    paced.name += ", 150 ms apart";
    paced.pace_ms = 150;
    paced.ticks = 60;
    ways.push_back(paced);
  }

  for (const Way& way : ways) {
    const int ticks = way.ticks;
    // Calling an empty std::function throws, hence the test.
    if (way.prepare) way.prepare();
    // Waits until the server has done the preparation, so that it isn't charged to the ticks.
    XSync(d, False);
    for (int i = 0; i < 10; ++i) way.tick(), XSync(d, False);  // warm
    const long long s0 = ProcessCpuNs(server), c0 = SelfCpuNs();
    for (int i = 0; i < ticks; ++i) {
      way.tick();
      // Sends the tick's requests now without waiting for an answer. Left in Xlib's buffer,
      // several ticks could arrive together and share one wake-up of the server.
      XFlush(d);
      std::this_thread::sleep_for(std::chrono::milliseconds(way.pace_ms));
    }
    // The server must have finished the last tick before its time is read again.
    XSync(d, False);
    const long long s1 = ProcessCpuNs(server), c1 = SelfCpuNs();
    // Nanoseconds to microseconds, then per tick: 12,000,000 ns over 120 ticks print as 100.0. The
    // sleeps don't count, as both clocks measure CPU time.
    std::printf("%-62s server %7.1f us a tick, client %6.1f us\n", way.name.c_str(),
                (s1 - s0) / 1e3 / ticks, (c1 - c0) / 1e3 / ticks);
  }
  // Detached so that XDestroyImage doesn't free memory that cairo_surface_destroy releases.
  image->data = nullptr;  // cairo's
  XDestroyImage(image);
  cairo_surface_destroy(saying);
  // Closing the connection also frees the window, pixmaps, contexts and pictures on the server.
  XCloseDisplay(d);
  return 0;
}
