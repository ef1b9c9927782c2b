#include "platform/gdi/FontEnum.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/gdi/QtBridge.h"

namespace gdi {

void StartFontWarmUp() {
  static std::once_flag once;
  // fontconfig keeps what it loaded and needs nothing undone at exit, so
  // the worker is left to finish on its own.
  std::call_once(once, [] { std::thread([] { FcInit(); }).detach(); });
}

}  // namespace gdi

std::vector<CString> EnumScalableFontFamilies() {
  std::vector<CString> out;
  if (!FcInit()) return out;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern) return out;
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, nullptr), &FcObjectSetDestroy);
  if (!objects) return out;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
  if (!fonts) return out;
  std::set<std::string> seen;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // The first family name is the face's own (later ones are localised).
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    const std::string utf8(reinterpret_cast<const char*>(family));
    if (utf8.empty() || !seen.insert(utf8).second) continue;
    const CString name = CString::FromUtf8(utf8);
    if (name.ToUtf8() != utf8) continue;  // not representable
    out.push_back(name);
  }
  return out;
}
