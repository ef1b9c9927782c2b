#include "platform/dialog/DialogTemplate.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <map>
#include <mutex>

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/WndPrivate.h"

namespace {
std::mutex g_mutex;
std::map<UINT, CDialogTemplate>& Templates() {
  static std::map<UINT, CDialogTemplate> t;
  return t;
}
}  // namespace

void AfxRegisterDialogTemplate(const CDialogTemplate& t) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Templates()[t.id] = t;
}

const CDialogTemplate* AfxFindDialogTemplate(UINT id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

int CDialogUnits::MulDivRound(int a, int b, int c) {
  if (c == 0) return 0;
  const long long p = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}

namespace {
// The interface faces the templates name; none is installed here.
bool IsInterfaceFace(const CString& f) {
  return f.IsEmpty() || f.CompareNoCase("MS Sans Serif") == 0 || f.CompareNoCase("MS Shell Dlg") == 0 ||
         f.CompareNoCase("MS Shell Dlg 2") == 0 || f.CompareNoCase("Microsoft Sans Serif") == 0 ||
         f.CompareNoCase("Tahoma") == 0;
}
}  // namespace

CString AfxMapDialogFace(const char* face) {
  const CString f(face ? face : "");
  // The interface faces of the templates: the installed metric-compatible sans.
  if (IsInterfaceFace(f) || f.CompareNoCase("Arial") == 0) return "Liberation Sans";
  return f;
}

QFont AfxDialogQFont(const char* face, int pointSize) {
  AfxEnsureGuiApp();
  // The drawing platform's face for the template's font, so that what the
  // program measures and what the controls show agree.
  CFont font;
  if (font.CreatePointFont(pointSize * 10, AfxMapDialogFace(face))) return gdi::ToQFont(font.GetSafeHandle());
  QFont q(ToQt(AfxMapDialogFace(face)));
  q.setPixelSize(std::max(1, CDialogUnits::MulDivRound(pointSize, 96, 72)));
  return q;
}

CDialogUnits AfxDialogUnitsForFont(const char* face, int pointSize) {
  CDialogUnits u;
  if (IsInterfaceFace(CString(face ? face : ""))) {
    // The templates were laid out in these faces, whose 8 points measure
    // 6 x 13 pixels at 96 dpi (letters' average width, cell height). The
    // face standing in for them is as wide but its lines are shorter, so
    // its own height would squeeze every template; the original's metrics
    // are used, scaled to the size and the screen.
    AfxEnsureGuiApp();
    const int scale = std::max(1, pointSize) * gdi::ScreenDpi();
    u.baseX = std::max(1, CDialogUnits::MulDivRound(6, scale, 8 * 96));
    u.baseY = std::max(1, CDialogUnits::MulDivRound(13, scale, 8 * 96));
    return u;
  }
  const QFontMetrics fm(AfxDialogQFont(face, pointSize));
  const int sum = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  u.baseX = std::max(1, (sum / 26 + 1) / 2);
  u.baseY = std::max(1, fm.height());
  return u;
}
