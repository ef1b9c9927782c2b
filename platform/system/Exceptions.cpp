/*
 * Gives each archive failure cause the fixed message that CArchiveException passes to its base
 * class.
 */
#include "platform/system/Exceptions.h"

const char* CArchiveException::CauseText(Cause cause) {
  switch (cause) {
    case none: return "archive: no error";
    case genericException: return "archive: error";
    case readOnly: return "archive: storing into a loading archive";
    case endOfFile: return "archive: unexpected end of stream";
    case writeOnly: return "archive: loading from a storing archive";
    case badIndex: return "archive: bad object index";
    case badClass: return "archive: bad class";
    case badSchema: return "archive: bad schema";
  }
  // Reached by a value outside the enumeration, which matches no case above.
  return "archive: error";
}
