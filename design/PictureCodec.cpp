#include "design/PictureCodec.h"

#include <memory>

#include "platform/image/xImage.h"

namespace {

// The imaging kit.
class CKitPictureCodec : public CPictureCodec {
 public:
  CxImage* Decode(const BYTE* data, DWORD size, int code) override {
    if (!data || size == 0) return nullptr;
    auto image = std::make_unique<CxImage>();
    const DWORD type = code < 0 || code > PICTURE_UNKNOWN ? CXIMAGE_FORMAT_UNKNOWN : static_cast<DWORD>(code);
    if (!image->Decode(data, size, type) || !image->IsValid()) return nullptr;
    return image.release();
  }
  BOOL Encode(const CxImage* image, int code, std::vector<BYTE>& out) override {
    out.clear();
    if (!image || !image->IsValid()) return FALSE;
    // Encoding reads the picture only; the kit's call is not const.
    return const_cast<CxImage*>(image)->Encode(out, static_cast<DWORD>(code)) && !out.empty();
  }
  int GetType(const CxImage* image) override { return image ? static_cast<int>(image->GetType()) : -1; }
  CxImage* Clone(const CxImage* image) override { return image ? new CxImage(*image) : nullptr; }
  void Destroy(CxImage* image) override { delete image; }
};

CPictureCodec& DefaultCodec() {
  static CKitPictureCodec codec;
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

CPictureBlock ReadPictureBlock(CArchive& ar) {
  CString codeLine, countLine;
  if (!ar.ReadString(codeLine) || !ar.ReadString(countLine)) throw CArchiveException(CArchiveException::endOfFile);
  CPictureBlock block;
  block.code = StrToInt(codeLine);
  const long count = StrToLong(countLine);
  if (count == 0) return block;
  if (count < 0 || count > 0x7FFFFFFF || static_cast<ULONGLONG>(count) > ar.GetRemaining())
    throw CArchiveException(CArchiveException::endOfFile);
  std::unique_ptr<BYTE[]> bytes(new BYTE[static_cast<std::size_t>(count)]);
  ar.ReadExact(bytes.get(), static_cast<UINT>(count));
  const int decodeAs = (block.code < 0 || block.code > PICTURE_UNKNOWN) ? PICTURE_UNKNOWN : block.code;
  block.image = CPictureCodec::Get().Decode(bytes.get(), static_cast<DWORD>(count), decodeAs);
  block.count = count;
  if (block.code == PICTURE_JPEG) block.jpegData = bytes.release();
  return block;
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
