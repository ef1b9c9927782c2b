#include "platform/image/Codecs.h"

namespace ximage {

void DecodeMetafile(CxImage&, const BYTE*, size_t) { Fail("metafiles are not supported yet"); }

}  // namespace ximage
