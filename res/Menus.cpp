// The menu resources: the menu bar and the context menus.
#include "platform/window/MenuResource.h"
#include "res/CommandIds.h"

namespace {

// Describes the menu bar and two context menus as flat lists of lines and registers them under
// their resource ids. Each line holds a depth, flags, a command id and a text, and the order of
// the lines together with the depth forms the tree. RegisterMenus calls the three builders once
// and passes their lists to the platform. The menus are tied to the rest of the program only by
// command ids, so a line can move without touching a handler.
std::vector<MenuTemplateLine> MainMenu() {
  // A popup line is followed by its items one level deeper: "Insert" at depth 1 owns the depth 2
  // lines up to "&Toolbars", which is back at 0. Popups and separators have command id 0, and
  // separators have no text. The part after \t is only displayed; the shortcut itself needs an
  // accelerator elsewhere. "Recent File" is a greyed entry that holds the place of the recent
  // files list.
  return {
      {0, MF_POPUP, 0, "&File"},
      {1, MF_STRING, ID_FILE_NEW, "&New...\tCtrl+N"},
      {1, MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O"},
      {1, MF_STRING, ID_FILE_SAVE, "&Save\tCtrl+S"},
      {1, MF_STRING, ID_FILE_SAVE_AS, "Save &As..."},
      {1, MF_STRING, ID_FILE_SAVE_AS_DEFAULT, "Save As Default Design"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_FILE_EXPORT_IMAGE, "Export Label to Image File..."},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_FILE_PRINT, "&Print...\tCtrl+P"},
      {1, MF_STRING, ID_FILE_PRINT_SETUP, "Print Set&up..."},
      {1, MF_STRING, ID_FILE_CALIBRATION, "Printer Calibration..."},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_APP_EXIT, "E&xit"},
      {0, MF_POPUP, 0, "&Edit"},
      {1, MF_STRING, ID_EDIT_UNDO, "Undo\tCtrl+Z"},
      {1, MF_STRING, ID_EDIT_REDO, "Redo\tCtrl+Y"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_EDIT_CUT, "Cut Text\tCtrl+X"},
      {1, MF_STRING, ID_EDIT_COPY, "Copy Text\tCtrl+C"},
      {1, MF_STRING, ID_EDIT_PASTE, "Paste Text\tCtrl+V"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_EDIT_CUT_OBJECT, "Cut Object"},
      {1, MF_STRING, ID_EDIT_COPY_OBJECT, "Copy Object"},
      {1, MF_STRING, ID_EDIT_PASTE_OBJECT, "Paste Object"},
      {1, MF_STRING, ID_EDIT_DELETE_OBJECT, "Delete Object"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_POPUP, 0, "Insert"},
      {2, MF_STRING, ID_INSERT_ARTIST, "Artist"},
      {2, MF_STRING, ID_INSERT_TITLE, "Title"},
      {2, MF_STRING, ID_INSERT_TRACK, "Track"},
      {2, MF_STRING, ID_INSERT_YEAR, "Year"},
      {2, MF_STRING, ID_INSERT_TIME, "Total Time"},
      {2, MF_STRING, ID_INSERT_GENRE, "Genre"},
      {2, MF_STRING, ID_INSERT_TEXT, "Text"},
      {2, MF_STRING, ID_INSERT_IMAGE, "Image"},
      {0, MF_POPUP, 0, "&Toolbars"},
      {1, MF_STRING, ID_TOOLBARS_MAIN, "Main Toolbar"},
      {1, MF_STRING, ID_TOOLBARS_COLOR, "Color Toolbar"},
      {1, MF_STRING, ID_TOOLBARS_PROPERTIES, "Properties Toolbar"},
      {1, MF_STRING, ID_TOOLBARS_IMAGES, "Image Toolbar"},
      {1, MF_STRING, ID_TOOLBARS_TEXT_EDITOR, "Text Editor"},
      {0, MF_POPUP, 0, "&Layout"},
      {1, MF_STRING, ID_LAYOUT_CHANGE_TEMPLATE, "Change Label Template..."},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_LAYOUT_CENTER_HORZ, "Center Horizontally"},
      {1, MF_STRING, ID_LAYOUT_CENTER_VERT, "Center Vertically"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_LAYOUT_SNAP_TO_GRID, "Snap to Grid"},
      {1, MF_STRING, ID_LAYOUT_SHOW_GRID, "Show Grid"},
      {1, MF_STRING, ID_LAYOUT_GRID_SIZE, "Grid Size..."},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_LAYOUT_UNITS, "Units..."},
      {0, MF_POPUP, 0, "&Help"},
      {1, MF_STRING, ID_HELP_HELP, "Help\tF1"},
      {1, MF_STRING, ID_HELP_WEBSITE, "Vinacle Website"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_APP_ABOUT, "&About Vinacle..."},
  };
}

std::vector<MenuTemplateLine> CanvasMenu() {
  // The single depth 0 popup wraps the whole menu, since a context menu is shown as the submenu of
  // a loaded menu; "Canvas" is not one of its choices. The items use the same command ids as the
  // Edit menu, so one handler and one enabled state can serve both. The texts are separate copies:
  // a renamed command or a new Insert entry has to be changed in both lists.
  return {
      {0, MF_POPUP, 0, "Canvas"},
      {1, MF_POPUP, 0, "Insert"},
      {2, MF_STRING, ID_INSERT_ARTIST, "Artist"},
      {2, MF_STRING, ID_INSERT_TITLE, "Title"},
      {2, MF_STRING, ID_INSERT_TRACK, "Track"},
      {2, MF_STRING, ID_INSERT_YEAR, "Year"},
      {2, MF_STRING, ID_INSERT_TIME, "Total Time"},
      {2, MF_STRING, ID_INSERT_GENRE, "Genre"},
      {2, MF_STRING, ID_INSERT_TEXT, "Text"},
      {2, MF_STRING, ID_INSERT_IMAGE, "Image"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_EDIT_UNDO, "Undo\tCtrl+Z"},
      {1, MF_STRING, ID_EDIT_REDO, "Redo\tCtrl+Y"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_EDIT_CUT, "Cut Text\tCtrl+X"},
      {1, MF_STRING, ID_EDIT_COPY, "Copy Text\tCtrl+C"},
      {1, MF_STRING, ID_EDIT_PASTE, "Paste Text\tCtrl+V"},
      {1, MF_SEPARATOR, 0, nullptr},
      {1, MF_STRING, ID_EDIT_CUT_OBJECT, "Cut Object"},
      {1, MF_STRING, ID_EDIT_COPY_OBJECT, "Copy Object"},
      {1, MF_STRING, ID_EDIT_PASTE_OBJECT, "Paste Object"},
      {1, MF_STRING, ID_EDIT_DELETE_OBJECT, "Delete Object"},
  };
}

std::vector<MenuTemplateLine> ThumbMenu() {
  // The same wrapping with a single command. ID_EDIT_COPY_IMAGE is in neither of the other menus,
  // so this is its only menu entry.
  return {
      {0, MF_POPUP, 0, "Image"},
      {1, MF_STRING, ID_EDIT_COPY_IMAGE, "Copy Image"},
  };
}

}  // namespace

void RegisterMenus() {
  // A guard of its own keeps the menus from being registered twice even if this is called apart
  // from RegisterProgramResources.
  static bool done = false;
  if (done) return;
  done = true;
  AfxRegisterMenu(IDR_MAIN_MENU, MainMenu());
  AfxRegisterMenu(IDR_CANVAS_MENU, CanvasMenu());
  AfxRegisterMenu(IDR_THUMB_MENU, ThumbMenu());
}
