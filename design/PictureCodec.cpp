#include "design/PictureCodec.h"

namespace {

// Until the imaging kit is linked in, no picture decodes.
class CNoPictureCodec : public CPictureCodec {
 public:
  CxImage* Decode(const BYTE*, DWORD, int) override { return nullptr; }
  BOOL Encode(const CxImage*, int, std::vector<BYTE>&) override { return FALSE; }
  int GetType(const CxImage*) override { return -1; }
  CxImage* Clone(const CxImage*) override { return nullptr; }
  void Destroy(CxImage*) override {}
};

CPictureCodec& DefaultCodec() {
  static CNoPictureCodec codec;
  return codec;
}

CPictureCodec* g_codec = nullptr;

}  // namespace

CPictureCodec& CPictureCodec::Get() { return g_codec ? *g_codec : DefaultCodec(); }

CPictureCodec* CPictureCodec::Set(CPictureCodec* codec) {
  CPictureCodec* previous = g_codec;
  g_codec = codec;
  return previous;
}

int PictureTypeFromExtension(const char* fileName) {
  CString name(fileName);
  int dot = name.ReverseFind('.');
  CString ext = dot < 0 ? name : name.Mid(dot + 1);
  ext.MakeLower();
  ext.Trim();
  struct Entry {
    const char* ext;
    int code;
  };
  static const Entry table[] = {{"bmp", 0}, {"dib", 0}, {"jpg", 1}, {"jpeg", 1}, {"png", 2}, {"ico", 3},
                                {"pcx", 4}, {"wmf", 5}, {"emf", 5}, {"gif", 6}, {"tif", 7}, {"tiff", 7}};
  for (const Entry& e : table)
    if (ext == e.ext) return e.code;
  return -1;
}
