// The view's side of recolouring image items: the worker, and what the main
// thread keeps between requests (the unadjusted screen picture of each item
// and the values last asked for), so that a slider drag costs the window
// only the hand-over of a picture of screen size.
#pragma once

#include <map>
#include <memory>

#include "editing/ViewImageWorker.h"
#include "platform/Core.h"

class CRichChild;
class CTavrel6View;

class CViewRecolour {
 public:
  explicit CViewRecolour(CHslRecolourWorker::Renderer renderer = CHslRecolourWorker::Render)
      : worker(std::make_unique<CHslRecolourWorker>(std::move(renderer))) {}

  // The picture an item's requests start from, for one picture and size.
  struct Base {
    const void* picture = nullptr;
    int width = 0, height = 0;
    bool adjustFirst = false;  // image is the picture itself (narrower than shown)
    std::shared_ptr<const CxImage> image;
  };
  struct Hsl {
    int hue = 0, saturation = 0, lightness = 0;
    bool operator==(const Hsl&) const = default;
  };

  // A large picture whose screen picture is recoloured already: its bytes
  // are copied for the worker a slice per timer tick, so that no tick
  // holds the window long; the request waits meanwhile.
  struct Staging {
    const CRichChild* item = nullptr;
    const void* picture = nullptr;
    int width = 0, height = 0;
    std::shared_ptr<BYTE[]> bytes;
    DWORD size = 0, copied = 0;
    CHslRequest request;
  };
  static constexpr DWORD kSliceBytes = 4u << 20;

  std::unique_ptr<CHslRecolourWorker> worker;
  std::unique_ptr<Staging> staging;
  std::map<const CRichChild*, Base> bases;
  std::map<const CRichChild*, Hsl> requested;  // brought into range
  unsigned serial = 0;
};

// The view's recolouring state, made on first use.
CViewRecolour& ViewRecolour(CTavrel6View& view);
// Tests and benchmarks: a worker with another renderer (the running one is
// stopped first).
void SetRecolourRenderer(CTavrel6View& view, CHslRecolourWorker::Renderer renderer);

// The item's rectangle on the page bitmap at the view's zoom, and the size
// of the screen picture page rendering keeps for it (width rounded up to a
// multiple of 4, height scaled with it). FALSE when it has no size.
BOOL ScreenPictureSize(CTavrel6View& view, const CRichChild* item, RECT& rect, int& width, int& height);
