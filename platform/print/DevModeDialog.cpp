/*
 * Shows a modal Qt dialog for a printer's paper, media type, tray, copies and orientation, and
 * writes the accepted choices back to the device mode. The constructor turns stored ids and
 * keywords into combo rows, GetChoices and SetChoices trade in those rows, and Apply turns them
 * back into ids and keywords. ChoiceRow and ChoiceIndex must agree with FillRows on whether an
 * Automatic row stands first, so all three ask AutomaticRows. RunDevModeDialog runs the steps in
 * order and leaves its arguments untouched unless the user accepts.
 */
#include "platform/print/DevModeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>
#include <cstring>

#include "platform/print/PrinterDevice.h"

namespace {

QString Text(const CString& s) { return QString::fromStdString(s.ToUtf8()); }

// The rows of a list of media types or trays, as the driver's lists have
// them: first "Automatic" (no value: the printer's own choice) unless the
// printer lists an "auto" of its own, then the printer's entries.
int AutomaticRows(const std::vector<PrinterChoice>& list) {
  for (const auto& c : list)
    if (c.keyword == "auto") return 0;
  return 1;
}

void FillRows(QComboBox* combo, const std::vector<PrinterChoice>& list) {
  if (AutomaticRows(list)) combo->addItem(QStringLiteral("Automatic"));
  for (const auto& c : list) combo->addItem(Text(c.text));
}

// The row of the choice of that id (256 + index) or keyword; the printer's
// own choice for none.
int ChoiceRow(const std::vector<PrinterChoice>& list, long id, const CString& keyword) {
  const int automatic = AutomaticRows(list);
  // The id wins over the keyword. In a list without an "auto" entry, id 258 is index 2 and row 3;
  // with one it is row 2. Ids below 256, such as 0, give a negative index and fall through to the
  // keyword.
  long index = id - 256;
  if (index >= 0 && index < static_cast<long>(list.size())) return static_cast<int>(index) + automatic;
  // An empty keyword stands for the printer's own choice, so in a list that has an "auto" entry it
  // is looked up as "auto", wherever that entry stands.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].keyword == (keyword.IsEmpty() && !automatic ? CString("auto") : keyword))
      return static_cast<int>(i) + automatic;
  return 0;
}

// The list index of a row, -1 for "Automatic".
int ChoiceIndex(const std::vector<PrinterChoice>& list, int row) {
  const int index = row - AutomaticRows(list);
  return index >= 0 && index < static_cast<int>(list.size()) ? index : -1;
}

}  // namespace

// The layout makes dialog the parent and owner of the widgets, so the pointers here are not
// deleted. caps is kept because Apply indexes its lists after the constructor is done.
struct CDevModeDialog::Impl {
  PrinterCapabilities caps;
  QDialog dialog;
  QComboBox* paper;
  QComboBox* mediaType;
  QComboBox* mediaSource;
  QSpinBox* copies;
  QComboBox* orientation;
};

CDevModeDialog::CDevModeDialog(const char* device, const PrinterCapabilities& caps, const DEVMODE& dm,
                               const DEVMODE_CUPS& extra)
    : m(new Impl) {
  m->caps = caps;
  m->dialog.setWindowTitle(Text(CString(device)) + QStringLiteral(" Properties"));
  auto* form = new QFormLayout(&m->dialog);
  m->paper = new QComboBox;
  m->mediaType = new QComboBox;
  m->mediaSource = new QComboBox;
  m->copies = new QSpinBox;
  m->orientation = new QComboBox;
  for (const auto& media : caps.media) m->paper->addItem(Text(media.text));
  FillRows(m->mediaType, caps.mediaTypes);
  FillRows(m->mediaSource, caps.mediaSources);
  m->copies->setRange(1, 999);
  m->orientation->addItem(QStringLiteral("Portrait"));
  m->orientation->addItem(QStringLiteral("Landscape"));
  form->addRow(QStringLiteral("Paper size:"), m->paper);
  form->addRow(QStringLiteral("Media type:"), m->mediaType);
  form->addRow(QStringLiteral("Paper source:"), m->mediaSource);
  form->addRow(QStringLiteral("Copies:"), m->copies);
  form->addRow(QStringLiteral("Orientation:"), m->orientation);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &m->dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &m->dialog, &QDialog::reject);
  form->addRow(buttons);

  Choices c;
  CString media = KeywordOf(extra.media);
  // A keyword match overrides a row picked by paper id, while an id counts only as long as no row
  // is chosen.
  for (std::size_t i = 0; i < caps.media.size(); ++i)
    if (caps.media[i].keyword == media || (c.paper < 0 && PaperIdOf(caps, i) == dm.dmPaperSize))
      c.paper = static_cast<int>(i);
  c.mediaType = ChoiceRow(caps.mediaTypes, static_cast<long>(dm.dmMediaType), KeywordOf(extra.mediaType));
  c.mediaSource = ChoiceRow(caps.mediaSources, dm.dmDefaultSource, KeywordOf(extra.mediaSource));
  // A stored count of 0 shows as 1, and one of 1200 as 999.
  c.copies = std::clamp<int>(dm.dmCopies, 1, 999);
  c.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
  SetChoices(c);
}

CDevModeDialog::~CDevModeDialog() = default;

CDevModeDialog::Choices CDevModeDialog::GetChoices() const {
  Choices c;
  c.paper = m->paper->currentIndex();
  // An empty selection reads as -1 and is taken as the first row; paper keeps its -1 so that Apply
  // can tell that none is chosen.
  c.mediaType = std::max(m->mediaType->currentIndex(), 0);
  c.mediaSource = std::max(m->mediaSource->currentIndex(), 0);
  c.copies = m->copies->value();
  c.landscape = m->orientation->currentIndex() == 1;
  return c;
}

void CDevModeDialog::SetChoices(const Choices& c) {
  m->paper->setCurrentIndex(c.paper < m->paper->count() ? c.paper : -1);
  m->mediaType->setCurrentIndex(c.mediaType < m->mediaType->count() ? c.mediaType : 0);
  m->mediaSource->setCurrentIndex(c.mediaSource < m->mediaSource->count() ? c.mediaSource : 0);
  m->copies->setValue(c.copies);
  m->orientation->setCurrentIndex(c.landscape ? 1 : 0);
}

BOOL CDevModeDialog::DoModal() {
  m->dialog.setWindowModality(Qt::ApplicationModal);
  if (QWidget* active = QApplication::activeWindow()) {
    // setParent without flags would turn the dialog into a child drawn inside the active window;
    // passing Qt::Dialog keeps it a window of its own.
    m->dialog.setParent(active, m->dialog.windowFlags() | Qt::Dialog);
  }
  return m->dialog.exec() == QDialog::Accepted;
}

void CDevModeDialog::Apply(DEVMODE& dm, DEVMODE_CUPS& extra) const {
  Choices c = GetChoices();
  // With no paper chosen, the stored size and keyword stay as they are.
  if (c.paper >= 0 && c.paper < static_cast<int>(m->caps.media.size())) {
    dm.dmPaperSize = PaperIdOf(m->caps, static_cast<std::size_t>(c.paper));
    SetKeyword(extra.media, m->caps.media[static_cast<std::size_t>(c.paper)].keyword);
  }
  // Id and keyword are written as a pair: index 2 gives 258 and that entry's keyword, Automatic
  // gives 0 and an empty field.
  const int type = ChoiceIndex(m->caps.mediaTypes, c.mediaType);
  dm.dmMediaType = type >= 0 ? static_cast<DWORD>(DMMEDIA_USER + type) : 0;
  SetKeyword(extra.mediaType, type >= 0 ? m->caps.mediaTypes[static_cast<std::size_t>(type)].keyword : CString());
  const int source = ChoiceIndex(m->caps.mediaSources, c.mediaSource);
  dm.dmDefaultSource = static_cast<short>(source >= 0 ? DMBIN_USER + source : 0);
  SetKeyword(extra.mediaSource,
             source >= 0 ? m->caps.mediaSources[static_cast<std::size_t>(source)].keyword : CString());
  dm.dmCopies = static_cast<short>(c.copies);
  dm.dmOrientation = c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm.dmFields |= DM_PAPERSIZE | DM_MEDIATYPE | DM_DEFAULTSOURCE | DM_COPIES | DM_ORIENTATION;
}

BOOL RunDevModeDialog(const char* device, const PrinterCapabilities& caps, DEVMODE& dm, DEVMODE_CUPS& extra) {
  // Widgets need a QApplication; with none, or only a QCoreApplication, the result is the same as
  // a cancelled dialog.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
  CDevModeDialog dialog(device, caps, dm, extra);
  if (!dialog.DoModal()) return FALSE;
  dialog.Apply(dm, extra);
  return TRUE;
}
