/*
 * Keeps one shared context, built on first use and handed out by reference.
 */
#include "print/PrintContext.h"

CPrintContext& PrintContext() {
  static CPrintContext context;
  return context;
}
