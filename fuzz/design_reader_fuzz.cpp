// Fuzzes the design reader (every version, the old-design converter and the
// picture blocks) and the item record as the clipboard holds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzHost.h"
#include "design/RichChild.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CFuzzHost host;
  static CTavrel6View* view = [] {
    auto* v = new CTavrel6View(&host);
    v->LoadTemplates();
    return v;
  }();
  {
    CTavrel6Doc doc(view);
    doc.SetPathName("design.vnl", FALSE);
    CMemFile file(data, static_cast<UINT>(size));
    doc.ReadDesign(&file);
    // Whatever was read must write again.
    CMemFile out;
    doc.WriteDesign(&out);
    for (CObject* obj : view->m_items)
      if (!obj) std::abort();
    if (view->m_strDiscMode != "Single" && view->m_strDiscMode != "Double" && !view->m_items.IsEmpty() &&
        doc.m_nVersion >= 300 && doc.m_nVersion <= 420)
      std::abort();
  }
  try {
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    CRichChild item;
    item.Serialize(ar);
    if (item.m_arFonts.GetSize() > item.m_arChars.GetSize()) std::abort();
    if (item.IsTextKind() && item.m_arColors.GetSize() > item.m_arChars.GetSize()) std::abort();
  } catch (const CException&) {
  }
  return 0;
}
