// A host for the fuzz targets: folders in a temporary folder, no messages.
#pragma once

#include <cstdlib>
#include <string>

#include "design/DesignHost.h"
#include "platform/Core.h"

// Every instance makes its own root folder, and the folder getters other than SharedFolder build
// their paths from it. Both message routes answer at once, so a run does not wait for a person.
class CFuzzHost : public CDesignHost {
 public:
  CFuzzHost() {
    // This must be a writable array, because mkdtemp replaces the six X characters in place.
    char tmpl[] = "/tmp/vinacle-fuzz-XXXXXX";
    m_root = mkdtemp(tmpl);
    CreateFolder((m_root + "/data").c_str());
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
  }
  CString DataFolder() override { return (m_root + "/data").c_str(); }
  CString ProgramFolder() override { return (m_root + "/program").c_str(); }
  CString SharedFolder() override { return CString(); }
  CString DefaultDesignFolder() override { return (m_root + "/labels").c_str(); }
  // Returned by reference, so callers can change the value and find it again later.
  int& LastJewelTemplate() override { return m_lastJewel; }
  int& LastDvdTemplate() override { return m_lastDvd; }
  int& DiscPosition() override { return m_discPosition; }
  int ShowMessage(const CString&, int, const CString&) override { return 1; }
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
  int m_lastJewel = -1, m_lastDvd = -1, m_discPosition = 1;
};
