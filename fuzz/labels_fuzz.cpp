// Fuzzes the reading of labels.ini: whatever the file holds, the list keeps
// a disc and a cover template and both indices name one of the right kind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzHost.h"
#include "design/Tavrel6View.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CFuzzHost host;
  static const std::string path = host.Root() + "/data/labels.ini";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  CTavrel6View view(&host);
  view.LoadTemplates();
  const CLabelDim* disc = view.GetTemplate(view.m_nDiscTemplate);
  const CLabelDim* cover = view.GetTemplate(view.m_nCoverTemplate);
  if (!disc || disc->m_nKind != CLabelDim::kindDisc) std::abort();
  if (!cover || !cover->IsCover()) std::abort();
  for (CObject* obj : view.m_templates)
    if (!obj) std::abort();
  return 0;
}
