// Before any X header: X.h defines None as a macro, which gtest names.
#include <gtest/gtest.h>

#include "toolkit/gtk/x11/x_handles.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "e2e/harness/x_server.h"

namespace toolkit::gtk {
namespace {

// A connection of make-believe: its free function writes down what it was
// asked to free, so that which connection frees what shows.
struct FreeLog {
  std::vector<XID> freed;
};
Display* FakeDisplay(FreeLog& log) { return reinterpret_cast<Display*>(&log); }
int RecordFree(Display* display, XID id) {
  reinterpret_cast<FreeLog*>(display)->freed.push_back(id);
  return 1;
}
using Recorded = XResource<XID, RecordFree>;

TEST(XHandlesTest, EachFreesItsResourceOnceOnItsOwnConnection) {
  FreeLog a, b;
  {
    const Recorded none;
    const Recorded first(FakeDisplay(a), 7);
    const Recorded zero(FakeDisplay(a), 0);  // a failed request: nothing to free
    const Recorded other(FakeDisplay(b), 9);
    EXPECT_FALSE(none);
    EXPECT_FALSE(zero);
    EXPECT_TRUE(first);
    EXPECT_TRUE(a.freed.empty());
  }
  EXPECT_EQ(a.freed, std::vector<XID>{7});
  EXPECT_EQ(b.freed, std::vector<XID>{9});
}

TEST(XHandlesTest, AMoveHandsOnAndFreesWhatTheTargetHeld) {
  FreeLog a, b;
  {
    Recorded target(FakeDisplay(a), 1);
    Recorded source(FakeDisplay(b), 2);
    target = std::move(source);
    EXPECT_EQ(a.freed, std::vector<XID>{1});
    EXPECT_TRUE(b.freed.empty());
    EXPECT_FALSE(source);
    EXPECT_EQ(target.get(), 2u);

    Recorded constructed(std::move(target));
    EXPECT_FALSE(target);
    Recorded& same = constructed;
    constructed = std::move(same);
    EXPECT_EQ(constructed.get(), 2u);
    EXPECT_TRUE(b.freed.empty());

    constructed.reset();
    constructed.reset();
    EXPECT_FALSE(constructed);
    EXPECT_EQ(b.freed, std::vector<XID>{2});
  }
  // Nothing moved from or reset is freed again.
  EXPECT_EQ(a.freed, std::vector<XID>{1});
  EXPECT_EQ(b.freed, std::vector<XID>{2});
}

// X errors go to one handler per process; this one writes down the resources
// they name while it is installed.
class XErrors {
 public:
  XErrors() : previous_(XSetErrorHandler(&XErrors::Record)) { named().clear(); }
  XErrors(const XErrors&) = delete;
  XErrors& operator=(const XErrors&) = delete;
  ~XErrors() { XSetErrorHandler(previous_); }

  // Whether the server still knows what `request` names: the request answers
  // (Xlib keeps some errors to itself) and no error comes of it.
  static bool Known(Display* display, const std::function<bool()>& request) {
    named().clear();
    const bool answered = request();
    XSync(display, False);
    return answered && named().empty();
  }

 private:
  static std::vector<XID>& named() {
    static std::vector<XID> ids;
    return ids;
  }
  static int Record(Display*, XErrorEvent* error) {
    named().push_back(error->resourceid);
    return 0;
  }
  XErrorHandler previous_;
};

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// What each owning type frees, on a server of the test's own: a type bound to
// the wrong free call (the ids of pixmaps and pictures are alike) leaves its
// resource on the server.
TEST(XHandlesOnServerTest, EachKindIsFreedOnTheServerWhenItGoes) {
  const e2e::XServer server;
  const std::unique_ptr<Display, CloseDisplay> connection(
      XOpenDisplay(server.display_name().c_str()));
  ASSERT_NE(connection, nullptr);
  Display* d = connection.get();
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  XRenderPictFormat* format = XRenderFindVisualFormat(d, DefaultVisual(d, screen));
  ASSERT_NE(format, nullptr);
  const XErrors errors;

  std::function<bool()> name_pixmap, name_gc, name_picture;
  {
    const OwnedPixmap pixmap(
        d, XCreatePixmap(d, root, 4, 4, static_cast<unsigned>(DefaultDepth(d, screen))));
    const OwnedGc gc(d, XCreateGC(d, root, 0, nullptr));
    const OwnedPicture picture(d, XRenderCreatePicture(d, pixmap.get(), format, 0, nullptr));
    ASSERT_TRUE(pixmap && gc && picture);
    name_pixmap = [d, id = pixmap.get()] {
      Window r = 0;
      int x = 0, y = 0;
      unsigned w = 0, h = 0, border = 0, depth = 0;
      return XGetGeometry(d, id, &r, &x, &y, &w, &h, &border, &depth) != 0;
    };
    name_gc = [d, id = XGContextFromGC(gc.get())] {
      XFontStruct* font = XQueryFont(d, id);
      if (font) XFreeFontInfo(nullptr, font, 1);
      return font != nullptr;
    };
    name_picture = [d, id = picture.get()] {
      XRenderPictureAttributes none{};
      XRenderChangePicture(d, id, 0, &none);
      return true;
    };
    EXPECT_TRUE(XErrors::Known(d, name_pixmap));
    EXPECT_TRUE(XErrors::Known(d, name_gc));
    EXPECT_TRUE(XErrors::Known(d, name_picture));
  }
  EXPECT_FALSE(XErrors::Known(d, name_pixmap));
  EXPECT_FALSE(XErrors::Known(d, name_gc));
  EXPECT_FALSE(XErrors::Known(d, name_picture));
}

}  // namespace
}  // namespace toolkit::gtk
