#include "print/TemplateContext.h"

CTemplateContext& TemplateContext() {
  static CTemplateContext context;
  return context;
}

void EnableFileNewOpen(BOOL enable) {
  if (BYTE* flag = TemplateContext().pFileNewOpenEnabled) *flag = enable ? 1 : 0;
}
