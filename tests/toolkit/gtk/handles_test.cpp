/*
 * Tests the owning handles for GLib sources, cairo surfaces and other C objects: each must let go
 * of what it holds exactly once. The SourceId tests put idle callbacks on GLib's default context,
 * then look the ids up there to see whether a reset, move, release or destructor removed them. The
 * Releaser tests watch a recorded list or a reference count instead. Inner scopes end a handle's
 * life before the checks. The default context is shared by the tests, so a source left on it would
 * run in a later one.
 */
#include "toolkit/gtk/handles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace toolkit::gtk {
namespace {

// GLib's complaints (a source removed twice, say) are counted, not printed.
class GlibCriticals {
 public:
  // Catches only critical messages of the "GLib" domain, and only while this object lives. The
  // handler keeps `this`, which is why copying is ruled out.
  GlibCriticals()
      : id_(g_log_set_handler("GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL),
                              &GlibCriticals::Count, this)) {}
  GlibCriticals(const GlibCriticals&) = delete;
  GlibCriticals& operator=(const GlibCriticals&) = delete;
  ~GlibCriticals() { g_log_remove_handler("GLib", id_); }
  int count() const { return count_; }

 private:
  static void Count(const gchar*, GLogLevelFlags, const gchar*, gpointer self) {
    ++static_cast<GlibCriticals*>(self)->count_;
  }
  guint id_;
  int count_ = 0;
};

// Asks to be kept, so a source with this callback stays attached until something removes it.
gboolean CountRun(gpointer runs) {
  ++*static_cast<int*>(runs);
  return G_SOURCE_CONTINUE;
}

guint NewIdle(int* runs) { return g_idle_add(&CountRun, runs); }

// Zero is never a valid source id, and GLib complains when asked to look it up, so it is sorted
// out first. The null context is the default one.
bool Attached(guint id) { return id != 0 && g_main_context_find_source_by_id(nullptr, id); }

void RunPending() {
  // The limit matters: an idle source that asks to continue is pending again after every turn, and
  // without it the loop would not end. FALSE keeps a turn from blocking.
  for (int i = 0; i < 10 && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
}

TEST(SourceIdTest, RemovesItsSourceWhenResetOrGone) {
  int runs = 0;
  guint first = 0;
  guint second = 0;
  {
    SourceId id(NewIdle(&runs));
    first = id.get();
    id.reset(NewIdle(&runs));
    second = id.get();
    EXPECT_FALSE(Attached(first));
    EXPECT_TRUE(Attached(second));
  }
  EXPECT_FALSE(Attached(second));
  // With both sources removed before the loop first turns, neither callback may have run.
  RunPending();
  EXPECT_EQ(runs, 0);
}

TEST(SourceIdTest, AMoveHandsTheSourceOnAndRemovesWhatTheTargetHeld) {
  int runs = 0;
  SourceId target(NewIdle(&runs));
  const guint old = target.get();
  SourceId source(NewIdle(&runs));
  const guint moved = source.get();
  target = std::move(source);
  EXPECT_FALSE(Attached(old));
  EXPECT_TRUE(Attached(moved));
  EXPECT_EQ(target.get(), moved);
  EXPECT_FALSE(source);  // a moved-from id holds nothing

  SourceId constructed(std::move(target));
  EXPECT_FALSE(target);
  target.reset();  // nothing to remove
  EXPECT_TRUE(Attached(moved));
  constructed.reset();
  EXPECT_FALSE(Attached(moved));
}

TEST(SourceIdTest, ReleaseLetsGoWithoutRemoving) {
  int runs = 0;
  guint kept = 0;
  {
    SourceId id(NewIdle(&runs));
    kept = id.release();
    EXPECT_FALSE(id);
  }
  EXPECT_TRUE(Attached(kept));
  // After release() the id belongs to the test. Left attached, the source would later write to
  // `runs`, which is gone by then.
  g_source_remove(kept);
}

// What a callback that ends its own source does: release, then return
// G_SOURCE_REMOVE. GLib has removed the source, and nobody removes it again.
struct Ending {
  SourceId id;
  int runs = 0;
  static gboolean Run(gpointer self) {
    auto* e = static_cast<Ending*>(self);
    ++e->runs;
    e->id.release();
    return G_SOURCE_REMOVE;
  }
};

TEST(SourceIdTest, ASourceThatEndedItselfIsNotRemovedAgain) {
  // Made before the inner scope, so that it also counts a complaint from the destructor of
  // `ending`.
  const GlibCriticals criticals;
  {
    Ending ending;
    ending.id.reset(g_idle_add(&Ending::Run, &ending));
    const guint id = ending.id.get();
    RunPending();
    EXPECT_EQ(ending.runs, 1);
    EXPECT_FALSE(Attached(id));
  }
  EXPECT_EQ(criticals.count(), 0);
  // The count sees a second removal where there is one.
  guint gone = g_idle_add(&CountRun, nullptr);
  // Removed before the loop turns, so CountRun never gets to its null counter.
  g_source_remove(gone);
  g_source_remove(gone);
  EXPECT_EQ(criticals.count(), 1);
}

// A releaser that writes down what it let go of.
struct Probe {
  std::string name;
  std::vector<std::string>* released;
};
// Frees nothing: the probes live on the test's stack, and their ProbePtr only reports letting go.
void Record(Probe* p) { p->released->push_back(p->name); }
using ProbePtr = std::unique_ptr<Probe, Releaser<Probe, Record>>;

TEST(ReleaserTest, MembersGoInReverseOfTheirOrderAndNullIsLeftAlone) {
  std::vector<std::string> released;
  Probe window{"window", &released};
  Probe region{"region", &released};
  Probe surface{"surface", &released};
  {
    // At the closing brace the members go from the last to the first. `none` holds null, for which
    // unique_ptr does not call its deleter; Record would dereference it.
    struct Holder {
      ProbePtr window;
      ProbePtr region;
      ProbePtr none;
      ProbePtr surface;
    } holder{ProbePtr(&window), ProbePtr(&region), ProbePtr(), ProbePtr(&surface)};
  }
  EXPECT_EQ(released, (std::vector<std::string>{"surface", "region", "window"}));
}

TEST(ReleaserTest, ACairoSurfaceLosesOnlyTheReferenceHeld) {
  cairo_surface_t* raw = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  // Creation gives one reference and this call a second. Moving `held` leaves the count at 2, and
  // resetting `moved` drops it to 1, which the test gives up at the end.
  cairo_surface_reference(raw);  // ours, to look at it
  CairoSurfacePtr held(raw);
  CairoSurfacePtr moved = std::move(held);
  EXPECT_EQ(cairo_surface_get_reference_count(raw), 2u);
  moved.reset();
  EXPECT_EQ(cairo_surface_get_reference_count(raw), 1u);
  cairo_surface_destroy(raw);
}

// Only fills the dispatch slot; the loop does not turn while the source is attached.
gboolean Never(GSource*, GSourceFunc, gpointer) { return G_SOURCE_REMOVE; }

TEST(ReleaserTest, AnAttachedSourceIsDetachedAndLetGo) {
  static GSourceFuncs funcs{nullptr, nullptr, &Never, nullptr, nullptr, nullptr};
  GSource* raw = g_source_new(&funcs, sizeof(GSource));
  g_source_attach(raw, nullptr);
  // Keeps the source's memory valid for the check after the handle has gone. Destroyed means
  // detached from its context, which can be true while references remain.
  g_source_ref(raw);  // ours, to look at it
  {
    const AttachedSourcePtr held(raw);
    EXPECT_FALSE(g_source_is_destroyed(raw));
  }
  EXPECT_TRUE(g_source_is_destroyed(raw));
  g_source_unref(raw);
}

}  // namespace
}  // namespace toolkit::gtk
