// Before any X header: X.h defines ShiftMask as a macro.
#include "toolkit/gtk/gtk_test_support.h"

#include <gtest/gtest.h>

namespace {

using gtk_test::NewBackend;
using gtk_test::Server;

TEST(BackendScreenTest, ReportsTheXScreen) {
  auto backend = NewBackend();
  const toolkit::ScreenMetrics m = backend->screen();
  EXPECT_EQ(m.width_px, Server().width());
  EXPECT_EQ(m.height_px, Server().height());
  // Xvfb sets no Xft.dpi.
  EXPECT_DOUBLE_EQ(m.dpi_x, 96.0);
  EXPECT_DOUBLE_EQ(m.dpi_y, 96.0);
}

}  // namespace
