// The recolouring worker: requests for one item coalesce while a picture is
// rendered, a picture not yet shown is not overwritten, the last values
// always reach the screen (no update lost between the worker ending and a
// new request), cancelling and stopping; its renderer against page
// rendering; and the controller's SetImageHSL with its timer on a canvas.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "design/ImageAdjust.h"
#include "design/RichChild.h"
#include "editing/ObjectEditor.h"
#include "editing/ViewImage.h"
#include "editing/ViewImageWorker.h"
#include "platform/image/xImage.h"
#include "tests/editing/EditingTestSupport.h"

using namespace std::chrono_literals;

namespace {

// A renderer that records what it was asked and, while closed, holds the
// worker inside its first request.
class FakeRenderer {
 public:
  CHslRecolourWorker::Renderer Get() {
    return [this](const CHslRequest& r, CxImage& out, std::shared_ptr<const CxImage>&) {
      std::unique_lock<std::mutex> lock(m_mutex);
      rendered.push_back(r.serial);
      m_inside = true;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_open; });
      m_inside = false;
      out.Create(1, 1, 24);
      return true;
    };
  }
  void WaitInside() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_inside; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  std::vector<unsigned> Rendered() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return rendered;
  }
  explicit FakeRenderer(bool open = false) : m_open(open) {}

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open;
  bool m_inside = false;
  std::vector<unsigned> rendered;
};

CHslRequest Req(const void* key, unsigned serial, int hue = 0) {
  CHslRequest r;
  r.key = key;
  r.serial = serial;
  r.hue = hue;
  r.width = 4;
  r.height = 4;
  return r;
}

// The main thread's timer: takes results until the worker has ended.
std::vector<CHslResult> Drain(CHslRecolourWorker& worker) {
  std::vector<CHslResult> all;
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < limit) {
    for (CHslResult& r : worker.TakeResults()) all.push_back(std::move(r));
    if (worker.IsIdle()) break;
    std::this_thread::sleep_for(1ms);
  }
  return all;
}

std::vector<unsigned> Serials(const std::vector<CHslResult>& results) {
  std::vector<unsigned> s;
  for (const CHslResult& r : results) s.push_back(r.serial);
  return s;
}

int kItemA = 0, kItemB = 0;

}  // namespace

TEST(RecolourWorker, RequestsDuringAPassCoalesceIntoOneMoreRendering) {
  FakeRenderer renderer;
  CHslRecolourWorker worker(renderer.Get());
  EXPECT_TRUE(worker.Request(Req(&kItemA, 1)));
  renderer.WaitInside();
  for (unsigned s = 2; s <= 5; ++s) EXPECT_FALSE(worker.Request(Req(&kItemA, s)));
  EXPECT_EQ(worker.m_nHslWorkerState.load(), 2);
  EXPECT_TRUE(worker.IsPending(&kItemA));
  renderer.Open();
  EXPECT_EQ(Serials(Drain(worker)), (std::vector<unsigned>{1, 5}));
  EXPECT_EQ(renderer.Rendered(), (std::vector<unsigned>{1, 5}));
  EXPECT_EQ(worker.ThreadsStarted(), 1);
  EXPECT_EQ(worker.m_nHslWorkerState.load(), 0);
  EXPECT_FALSE(worker.m_bHslRedraw.load());
  EXPECT_FALSE(worker.IsPending(&kItemA));
}

TEST(RecolourWorker, APictureNotShownYetIsNotOverwritten) {
  FakeRenderer renderer(true);
  CHslRecolourWorker worker(renderer.Get());
  worker.Request(Req(&kItemA, 1));
  // Not taken: the worker waits with its next request, which later ones
  // replace.
  while (!worker.m_bHslRedraw.load()) std::this_thread::sleep_for(1ms);
  worker.Request(Req(&kItemA, 2));
  worker.Request(Req(&kItemA, 3));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(renderer.Rendered(), (std::vector<unsigned>{1}));
  std::vector<CHslResult> first = worker.TakeResults();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].serial, 1u);
  EXPECT_EQ(Serials(Drain(worker)), (std::vector<unsigned>{3}));
}

TEST(RecolourWorker, EachItemGetsItsLastRequest) {
  FakeRenderer renderer;
  CHslRecolourWorker worker(renderer.Get());
  worker.Request(Req(&kItemA, 1));
  renderer.WaitInside();
  worker.Request(Req(&kItemB, 2));
  worker.Request(Req(&kItemA, 3));
  worker.Request(Req(&kItemB, 4));
  renderer.Open();
  const std::vector<CHslResult> results = Drain(worker);
  EXPECT_EQ(Serials(results), (std::vector<unsigned>{1, 4, 3}));
  EXPECT_EQ(results[1].key, &kItemB);
}

// Requests at random moments, often just as the worker ends its pass:
// every burst's last request is rendered and comes back.
TEST(RecolourWorker, NoRequestIsLostWhenTheWorkerEnds) {
  std::atomic<int> renders{0};
  CHslRecolourWorker worker([&](const CHslRequest&, CxImage& out, std::shared_ptr<const CxImage>&) {
    ++renders;
    out.Create(1, 1, 24);
    return true;
  });
  std::mt19937 random(7);
  unsigned serial = 0;
  for (int burst = 0; burst < 300; ++burst) {
    const int count = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < count; ++k) {
      worker.Request(Req(&kItemA, ++serial));
      if (random() % 2) std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
    }
    const std::vector<CHslResult> results = Drain(worker);
    ASSERT_FALSE(results.empty()) << "burst " << burst;
    EXPECT_EQ(results.back().serial, serial) << "burst " << burst;
    EXPECT_EQ(worker.m_nHslWorkerState.load(), 0);
  }
  EXPECT_LE(renders.load(), static_cast<int>(serial));
  EXPECT_GT(worker.ThreadsStarted(), 1);
}

// A request that comes just as the worker has found its queue empty: the
// worker sees it and makes another pass instead of ending.
TEST(RecolourWorker, ARequestAsThePassEndsIsRendered) {
  FakeRenderer renderer(true);
  CHslRecolourWorker worker(renderer.Get());
  std::mutex mutex;
  std::condition_variable changed;
  int passes = 0;
  bool requested = false;
  worker.m_onPassEnd = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (++passes != 1) return;
    changed.notify_all();
    changed.wait(lock, [&] { return requested; });
  };
  worker.Request(Req(&kItemA, 1));
  while (!worker.m_bHslRedraw.load()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(Serials(worker.TakeResults()), (std::vector<unsigned>{1}));
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return passes == 1; });
  }
  EXPECT_FALSE(worker.Request(Req(&kItemA, 2)));  // the worker still runs
  {
    std::lock_guard<std::mutex> lock(mutex);
    requested = true;
  }
  changed.notify_all();
  EXPECT_EQ(Serials(Drain(worker)), (std::vector<unsigned>{2}));
  EXPECT_EQ(worker.ThreadsStarted(), 1);
}

TEST(RecolourWorker, CancelledItemsBringNothingBack) {
  FakeRenderer renderer;
  CHslRecolourWorker worker(renderer.Get());
  worker.Request(Req(&kItemA, 1));
  renderer.WaitInside();
  worker.Request(Req(&kItemB, 2));
  worker.Cancel(&kItemA);  // while it is rendered
  worker.Cancel(&kItemB);  // while it waits
  EXPECT_FALSE(worker.IsPending(&kItemA));
  EXPECT_FALSE(worker.IsPending(&kItemB));
  renderer.Open();
  EXPECT_TRUE(Drain(worker).empty());
  EXPECT_EQ(renderer.Rendered(), (std::vector<unsigned>{1}));
}

TEST(RecolourWorker, StoppingWaitsForThePictureInHand) {
  FakeRenderer renderer;
  auto worker = std::make_unique<CHslRecolourWorker>(renderer.Get());
  worker->Request(Req(&kItemA, 1));
  renderer.WaitInside();
  worker->Request(Req(&kItemA, 2));
  std::thread opener([&] {
    std::this_thread::sleep_for(20ms);
    renderer.Open();
  });
  worker.reset();  // returns once the first picture is done; the second is not started
  opener.join();
  EXPECT_EQ(renderer.Rendered(), (std::vector<unsigned>{1}));
}

// ---- the renderer

namespace {

CxImage Gradient(unsigned w, unsigned h) {
  CxImage image;
  image.Create(w, h, 24);
  for (unsigned y = 0; y < h; ++y) {
    BYTE* row = image.GetBits(y);
    for (unsigned x = 0; x < w; ++x) {
      row[3 * x] = static_cast<BYTE>(x * 7);
      row[3 * x + 1] = static_cast<BYTE>(y * 11);
      row[3 * x + 2] = static_cast<BYTE>((x + y) * 5);
    }
  }
  return image;
}

bool SamePixels(CxImage& a, CxImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (DWORD y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetBits(y), b.GetBits(y), a.GetWidth() * 3) != 0) return false;
  return true;
}

}  // namespace

TEST(RecolourRenderer, MakesWhatPageRenderingMakes) {
  struct Case {
    const char* what;
    unsigned pw, ph;
    int W, H;
    int hue, saturation, lightness;
  };
  const Case cases[] = {
      {"larger picture: scaled, then adjusted", 96, 72, 40, 30, 120, 30, -20},
      {"narrower picture: adjusted, then stretched", 20, 15, 40, 30, 300, -50, 40},
      {"values out of range", 96, 72, 40, 30, 725, 400, -300},
      {"no change", 96, 72, 40, 30, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CxImage picture = Gradient(c.pw, c.ph);
    const int h = NormalizeHue(c.hue), s = ClampPercent(c.saturation), l = ClampPercent(c.lightness);
    CxImage expected;
    if (static_cast<int>(c.pw) < c.W && (h || s || l)) {
      CxImage adjusted(picture);
      ASSERT_TRUE(AdjustHSLInto(picture, h, s, l, ColorTables(), adjusted));
      ASSERT_TRUE(adjusted.Resample(c.W, c.H, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &expected));
    } else {
      ASSERT_TRUE(picture.Resample(c.W, c.H, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &expected));
      if (h || s || l) { ASSERT_TRUE(AdjustHSL(expected, h, s, l, ColorTables())); }
    }
    CHslRequest r;
    r.width = c.W;
    r.height = c.H;
    r.hue = c.hue;
    r.saturation = c.saturation;
    r.lightness = c.lightness;
    r.source = std::make_shared<const CxImage>(picture);
    r.adjustFirst = static_cast<int>(c.pw) < c.W;
    CxImage out;
    std::shared_ptr<const CxImage> base;
    ASSERT_TRUE(CHslRecolourWorker::Render(r, out, base));
    EXPECT_TRUE(SamePixels(out, expected));
    // From the bytes of the packed picture, as a large one is handed over.
    CHslRequest packed = r;
    packed.source.reset();
    auto bytes = std::shared_ptr<BYTE[]>(new BYTE[picture.GetSize()]);
    std::memcpy(bytes.get(), picture.GetDIB(), picture.GetSize());
    packed.packed = bytes;
    packed.packedSize = picture.GetSize();
    CxImage fromBytes;
    std::shared_ptr<const CxImage> none;
    ASSERT_TRUE(CHslRecolourWorker::Render(packed, fromBytes, none));
    EXPECT_TRUE(SamePixels(fromBytes, expected));
    if (!r.adjustFirst) {
      // The scaled picture comes back, and a request from it alone
      // gives the same.
      ASSERT_NE(base, nullptr);
      CHslRequest again = r;
      again.source.reset();
      again.base = base;
      CxImage second;
      ASSERT_TRUE(CHslRecolourWorker::Render(again, second, base));
      EXPECT_TRUE(SamePixels(second, expected));
    }
  }
}

TEST(RecolourRenderer, NothingToRenderFails) {
  CHslRequest r;
  r.width = 0;
  r.height = 10;
  CxImage out;
  std::shared_ptr<const CxImage> base;
  EXPECT_FALSE(CHslRecolourWorker::Render(r, out, base));
  r.width = 10;
  EXPECT_FALSE(CHslRecolourWorker::Render(r, out, base));  // no source
}

// ---- the controller on a canvas

namespace {

struct RecolourFixture : edittest::CanvasFixture {
  explicit RecolourFixture(unsigned pw = 400, unsigned ph = 300) : CanvasFixture(true) {
    item = edittest::AddImage(view, 500, 500, 2000, 1500, new CxImage(Gradient(pw, ph)));
    view.SelectItem("Image(1)", FALSE);
    view.Redraw(nullptr, TRUE);
  }
  // The real renderer behind the gate, which holds each request until it opens.
  void RenderBehind(FakeRenderer& gate) {
    SetRecolourRenderer(view, [&gate](const CHslRequest& r, CxImage& out, std::shared_ptr<const CxImage>& base) {
      CxImage dummy;
      std::shared_ptr<const CxImage> none;
      gate.Get()(r, dummy, none);
      return CHslRecolourWorker::Render(r, out, base);
    });
  }
  // Timer 1046 until it stops.
  void RunTimer() {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (editing.TimerRunning(TIMER_RECOLOUR) && std::chrono::steady_clock::now() < limit) {
      view.Editor().OnRecolourTimer();
      std::this_thread::sleep_for(1ms);
    }
  }
  // What page rendering itself makes of the item now.
  CxImage Expected() {
    RECT rect{};
    int W = 0, H = 0;
    EXPECT_TRUE(ScreenPictureSize(view, item, rect, W, H));
    CxImage expected;
    item->m_pImage->Resample(W, H, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &expected);
    const int h = NormalizeHue(item->m_nHue), s = ClampPercent(item->m_nSaturation);
    const int l = ClampPercent(item->m_nLightness);
    if (h || s || l) AdjustHSL(expected, h, s, l, ColorTables());
    return expected;
  }
  CRichChild* item = nullptr;
};

}  // namespace

TEST(SetImageHSL, QuickChangesStartOneWorkerAndTheLastValuesReachTheScreen) {
  RecolourFixture f;
  FakeRenderer gate;
  f.RenderBehind(gate);
  CViewRecolour& recolour = ViewRecolour(f.view);
  f.view.Editor().SetImageHSL(30, 0, 0, TRUE);
  EXPECT_TRUE(f.editing.TimerRunning(TIMER_RECOLOUR));
  gate.WaitInside();
  f.view.Editor().SetImageHSL(30, 20, 0, TRUE);
  f.view.Editor().SetImageHSL(30, 20, -10, TRUE);
  EXPECT_EQ(recolour.worker->ThreadsStarted(), 1);
  EXPECT_NE(f.item->m_rcAdjust.right, f.item->m_rcAdjust.left);
  // Until the picture comes, a redraw shows the one there is instead of
  // making it on the main thread.
  ASSERT_NE(f.item->m_pScaledImage, nullptr);
  CxImage before(*f.item->m_pScaledImage);
  f.view.Redraw(nullptr, TRUE);
  EXPECT_TRUE(SamePixels(*f.item->m_pScaledImage, before));
  gate.Open();
  f.RunTimer();
  EXPECT_FALSE(f.editing.TimerRunning(TIMER_RECOLOUR));
  EXPECT_EQ(gate.Rendered().size(), 2u);
  EXPECT_EQ(recolour.worker->ThreadsStarted(), 1);
  ASSERT_NE(f.item->m_pScaledImage, nullptr);
  CxImage expected = f.Expected();
  EXPECT_TRUE(SamePixels(*f.item->m_pScaledImage, expected));
  EXPECT_EQ(f.item->m_rcAdjust.right, f.item->m_rcAdjust.left);
  // Page rendering takes the worker's picture as its own.
  auto key = f.view.m_imageCacheKeys.find(f.item);
  ASSERT_NE(key, f.view.m_imageCacheKeys.end());
  EXPECT_EQ(key->second.hue, 30);
  EXPECT_EQ(key->second.saturation, 20);
  EXPECT_EQ(key->second.lightness, -10);
  // Three steps, undone one by one.
  f.view.OnEditUndo();
  EXPECT_EQ(f.item->m_nLightness, 0);
  EXPECT_EQ(f.item->m_nSaturation, 20);
  f.view.OnEditUndo();
  f.view.OnEditUndo();
  EXPECT_EQ(f.item->m_nHue, 0);
}

TEST(SetImageHSL, ADragBelongsToTheStepOfThePress) {
  RecolourFixture f;
  const INT_PTR steps = f.view.m_undoSteps.GetSize();
  f.view.BeginUndoStep();
  f.view.RecordUndoEntry("prevHSL", nullptr, "", "");
  for (int v = 1; v <= 20; ++v) f.view.Editor().SetImageHSL(v * 9, v, -v, FALSE);
  f.view.RecordUndoEntry("nextHSL", nullptr, "", "");
  f.view.EndUndoStep();
  f.RunTimer();
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), steps + 1);
  CxImage expected = f.Expected();
  EXPECT_TRUE(SamePixels(*f.item->m_pScaledImage, expected));
  f.view.OnEditUndo();
  EXPECT_EQ(f.item->m_nHue, 0);
  EXPECT_EQ(f.item->m_nSaturation, 0);
  // Undo leaves the picture to page rendering, which makes it again once
  // the waiting events are handled.
  f.view.FlushInvalidArea();
  f.RunTimer();
  ASSERT_NE(f.item->m_pScaledImage, nullptr);
  CxImage plain = f.Expected();
  EXPECT_TRUE(SamePixels(*f.item->m_pScaledImage, plain));
}

TEST(SetImageHSL, UnchangedValuesAndOtherItemsDoNothing) {
  RecolourFixture f;
  const INT_PTR steps = f.view.m_undoSteps.GetSize();
  f.view.Editor().SetImageHSL(0, 0, 0, TRUE);
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), steps);
  EXPECT_FALSE(f.editing.TimerRunning(TIMER_RECOLOUR));
  f.view.SelectItem("Front Cover", FALSE);
  f.view.Editor().SetImageHSL(10, 10, 10, TRUE);
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), steps);
  EXPECT_EQ(f.item->m_nHue, 0);
}

TEST(SetImageHSL, APictureOfAnItemDeletedMeanwhileIsDropped) {
  RecolourFixture f;
  FakeRenderer gate;
  f.RenderBehind(gate);
  f.view.Editor().SetImageHSL(90, 0, 0, FALSE);
  gate.WaitInside();
  for (INT_PTR i = 0; i < f.view.m_items.GetSize(); ++i)
    if (f.view.m_items[i] == f.item) f.view.m_items.RemoveAt(i);
  f.view.m_selection.RemoveAll();
  f.view.Editor().DeleteItem(f.item);
  gate.Open();
  f.RunTimer();
  EXPECT_FALSE(f.editing.TimerRunning(TIMER_RECOLOUR));
  EXPECT_TRUE(ViewRecolour(f.view).bases.empty());
}

// A picture larger than a slice whose screen picture is recoloured already
// (a design opened with colours): its bytes reach the worker a slice per
// timer tick, and the result is the same.
TEST(SetImageHSL, ALargeRecolouredPictureIsHandedOverInSlices) {
  RecolourFixture f(1500, 1100);
  f.item->m_nHue = 50;
  f.view.Redraw(nullptr, TRUE);
  ASSERT_GT(f.item->m_pImage->GetSize(), CViewRecolour::kSliceBytes);
  CViewRecolour& recolour = ViewRecolour(f.view);
  f.view.Editor().SetImageHSL(60, 10, 0, TRUE);
  ASSERT_NE(recolour.staging, nullptr);
  EXPECT_EQ(recolour.worker->ThreadsStarted(), 0);
  EXPECT_TRUE(f.editing.TimerRunning(TIMER_RECOLOUR));
  f.view.Editor().SetImageHSL(70, 10, 0, FALSE);  // replaces the waiting request
  f.RunTimer();
  EXPECT_EQ(recolour.staging, nullptr);
  EXPECT_EQ(recolour.worker->ThreadsStarted(), 1);
  CxImage expected = f.Expected();
  EXPECT_TRUE(SamePixels(*f.item->m_pScaledImage, expected));
  // The next change starts from the scaled picture the worker gave back.
  f.view.Editor().SetImageHSL(80, 10, 0, TRUE);
  EXPECT_EQ(recolour.staging, nullptr);
  f.RunTimer();
  CxImage next = f.Expected();
  EXPECT_TRUE(SamePixels(*f.item->m_pScaledImage, next));
}

TEST(SetImageHSL, SlicesOfADeletedItemStop) {
  RecolourFixture f(1500, 1100);
  f.item->m_nHue = 50;
  f.view.Redraw(nullptr, TRUE);
  f.view.Editor().SetImageHSL(60, 10, 0, FALSE);
  ASSERT_NE(ViewRecolour(f.view).staging, nullptr);
  f.view.m_items.RemoveAt(f.view.m_items.GetUpperBound());
  f.view.m_selection.RemoveAll();
  f.view.Editor().DeleteItem(f.item);
  f.RunTimer();
  EXPECT_FALSE(f.editing.TimerRunning(TIMER_RECOLOUR));
  EXPECT_EQ(ViewRecolour(f.view).staging, nullptr);
  EXPECT_EQ(ViewRecolour(f.view).worker->ThreadsStarted(), 0);
}
