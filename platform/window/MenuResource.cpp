/*
 * Keeps menu templates by resource id and turns them into CMenu trees, which can then be searched
 * and edited by command id or position. AfxRegisterMenu has to store a template before LoadMenu
 * can find it; LoadMenu copies it and Build creates the nested menus. The mutex guards only the
 * template table, not the menus or the painter pointer.
 */
#include "platform/window/MenuResource.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_menuMutex;
// Being a local static, the table is created on first use, so menus may be registered during
// static initialisation.
std::map<UINT, std::vector<MenuTemplateLine>>& Menus() {
  static std::map<UINT, std::vector<MenuTemplateLine>> m;
  return m;
}
IMenuPainter* g_painter = nullptr;

// Fills menu from lines[i..] of depth d; returns the index after them.
std::size_t Build(CMenu& menu, const std::vector<MenuTemplateLine>& lines, std::size_t i, int depth) {
  // A shallower line ends this menu and is left to the caller. With depths 0, 1, 1, 0 and a popup
  // first, the inner call starts at index 1, takes two items and returns 3, where the outer loop
  // goes on.
  while (i < lines.size() && lines[i].depth >= depth) {
    const MenuTemplateLine& l = lines[i];
    if (l.depth > depth) {  // a line too deep without its popup: skip it
      ++i;
      continue;
    }
    ++i;
    if (l.flags & MF_POPUP) {
      auto sub = std::make_unique<CMenu>();
      sub->CreatePopupMenu();
      i = Build(*sub, lines, i, depth + 1);
      // The parent menu owns the submenu; the item holds only a plain pointer to it.
      CMenu* raw = menu.AdoptSubmenu(std::move(sub));
      menu.AppendMenu(l.flags, reinterpret_cast<UINT_PTR>(raw), l.text);
    } else {
      menu.AppendMenu(l.flags, l.id, l.text);
    }
  }
  return i;
}

const CMenu::Item* Find(const CMenu& menu, UINT idOrPos, UINT flags) {
  const auto& items = menu.Items();
  // A position counts in this menu only, while a command id is also sought in the submenus, depth
  // first.
  if (flags & MF_BYPOSITION) return idOrPos < items.size() ? &items[idOrPos] : nullptr;
  for (const CMenu::Item& it : items) {
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == idOrPos) return &it;
    if ((it.flags & MF_POPUP) && it.submenu)
      if (const CMenu::Item* found = Find(*it.submenu, idOrPos, flags)) return found;
  }
  return nullptr;
}
}  // namespace

void AfxRegisterMenu(UINT resourceId, std::vector<MenuTemplateLine> lines) {
  std::lock_guard<std::mutex> lock(g_menuMutex);
  Menus()[resourceId] = std::move(lines);
}

BOOL AfxHasMenu(UINT resourceId) {
  std::lock_guard<std::mutex> lock(g_menuMutex);
  return Menus().count(resourceId) ? TRUE : FALSE;
}

void AfxSetMenuPainter(IMenuPainter* painter) { g_painter = painter; }
IMenuPainter* AfxGetMenuPainter() { return g_painter; }

BOOL CMenu::CreateMenu() { return CreatePopupMenu(); }

BOOL CMenu::LoadMenu(UINT resourceId) {
  std::vector<MenuTemplateLine> lines;
  {
    std::lock_guard<std::mutex> lock(g_menuMutex);
    auto it = Menus().find(resourceId);
    if (it == Menus().end()) return FALSE;
    // The copy lets the menu be built after the lock is released. An unknown id has already
    // returned, leaving the current menu as it was.
    lines = it->second;
  }
  DestroyMenu();
  m_owned.clear();
  CreatePopupMenu();
  Build(*this, lines, 0, 0);
  return TRUE;
}

CMenu* CMenu::AdoptSubmenu(std::unique_ptr<CMenu> submenu) {
  m_owned.push_back(std::move(submenu));
  // The pointer outlasts growth of m_owned, because only the unique_ptrs move and not the menus.
  return m_owned.back().get();
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
  const Item* it = Find(*this, idOrPos, flags);
  // Every bit is set in this value, so callers must compare with it before they test single flags.
  if (!it) return static_cast<UINT>(-1);
  return it->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
}

CString CMenu::GetMenuString(UINT idOrPos, UINT flags) const {
  const Item* it = Find(*this, idOrPos, flags);
  return it ? it->text : CString();
}

BOOL CMenu::ModifyMenu(UINT idOrPos, UINT flags, UINT_PTR newId, LPCTSTR text) {
  Item* it = const_cast<Item*>(Find(*this, idOrPos, flags));
  if (!it) return FALSE;
  // MF_BYPOSITION only says how to find the item and is not stored with it. The other flags
  // replace the old ones completely.
  const UINT kept = flags & ~MF_BYPOSITION;
  if (kept & MF_POPUP) {
    it->submenu = reinterpret_cast<CMenu*>(newId);
    it->id = 0;
  } else {
    it->submenu = nullptr;
    it->id = static_cast<UINT>(newId);
  }
  it->flags = kept;
  it->text = text ? text : "";
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR idOrSubmenu, LPCTSTR text) {
  if (!m_bCreated) return FALSE;
  Item it{flags & ~MF_BYPOSITION, 0, text ? text : "", nullptr};
  if (flags & MF_POPUP) it.submenu = reinterpret_cast<CMenu*>(idOrSubmenu);
  else it.id = static_cast<UINT>(idOrSubmenu);
  // A position past the end, such as (UINT)-1, appends.
  if (pos > m_items.size()) pos = static_cast<UINT>(m_items.size());
  m_items.insert(m_items.begin() + pos, it);
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT idOrPos, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (idOrPos >= m_items.size()) return FALSE;
    // Only the item goes; an adopted submenu stays in m_owned.
    m_items.erase(m_items.begin() + idOrPos);
    return TRUE;
  }
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    Item& it = m_items[i];
    // Popups and separators never match by id, so they can be deleted only by position. The search
    // ends at the first match, here or in a submenu.
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == idOrPos) {
      m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
      return TRUE;
    }
    if ((it.flags & MF_POPUP) && it.submenu && it.submenu->DeleteMenu(idOrPos, flags)) return TRUE;
  }
  return FALSE;
}
