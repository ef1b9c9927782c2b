// Command ids of the menus, tool bars and accelerators, in numeric order,
// with their captions.
#pragma once

#include "platform/system/Types.h"

// Commands without a caption whose items stay enabled and do nothing.
constexpr UINT ID_EMPTY_FIRST = 1064;
constexpr UINT ID_EMPTY_LAST = 1071;

constexpr UINT ID_TRACK_WRAP = 32791;            // "Track-Wrap"
constexpr UINT ID_VIEW_GUIDES = 32798;           // guides
constexpr UINT ID_VIEW_ZOOM_OUT = 32799;         // "Zoom Out"
constexpr UINT ID_VIEW_FRONT_COVER = 32800;      // front cover
constexpr UINT ID_VIEW_BACK_COVER = 32801;       // back cover
constexpr UINT ID_VIEW_DISC1 = 32802;            // disc label, disc 1
constexpr UINT ID_VIEW_ZOOM_IN = 32803;          // "Zoom In"
constexpr UINT ID_READ_CD = 32828;               // Read CD
constexpr UINT ID_INSERT_ARTIST = 32834;         // Edit > Insert > "Artist"
constexpr UINT ID_INSERT_TITLE = 32835;          // "Title"
constexpr UINT ID_INSERT_TRACK = 32836;          // "Track"
constexpr UINT ID_INSERT_YEAR = 32837;           // "Year"
constexpr UINT ID_INSERT_TIME = 32838;           // "Total Time"
constexpr UINT ID_INSERT_GENRE = 32839;          // "Genre"
constexpr UINT ID_INSERT_TEXT = 32840;           // "Text"
constexpr UINT ID_INSERT_IMAGE = 32841;          // "Image"
constexpr UINT ID_EMPTY_COMMAND = 32843;         // no caption; enabled, does nothing
constexpr UINT ID_FILE_SAVE_AS_DEFAULT = 32845;  // File > "Save As Default Design"
constexpr UINT ID_TOOLBARS_MAIN = 32846;         // Toolbars > "Main Toolbar"
constexpr UINT ID_LAYOUT_CENTER_HORZ = 32858;    // Layout > "Center Horizontally"
constexpr UINT ID_LAYOUT_CENTER_VERT = 32859;    // Layout > "Center Vertically"
constexpr UINT ID_LAYOUT_SNAP_TO_GRID = 32861;   // Layout > "Snap to Grid"
constexpr UINT ID_LAYOUT_SHOW_GRID = 32862;      // Layout > "Show Grid"
constexpr UINT ID_LAYOUT_GRID_SIZE = 32863;      // Layout > "Grid Size"
constexpr UINT ID_VIEW_DISC2 = 32865;            // disc 2
constexpr UINT ID_LAYOUT_CHANGE_TEMPLATE = 32867;  // Layout > "Change Label Template"
constexpr UINT ID_HELP_HELP = 32868;             // Help > "Help"
constexpr UINT ID_FILE_CALIBRATION = 32870;      // File > "Printer Calibration"
constexpr UINT ID_TOOLBARS_IMAGES = 32877;       // Toolbars > "Image Toolbar"
constexpr UINT ID_LAYOUT_UNITS = 32889;          // Layout > "Units"
constexpr UINT ID_TOOLBARS_COLOR = 32938;        // Toolbars > "Color Toolbar"
constexpr UINT ID_TEXT_BOLD = 32939;             // Bold
constexpr UINT ID_TEXT_ITALIC = 32940;           // Italic
constexpr UINT ID_TEXT_UNDERLINE = 32941;        // Underline
constexpr UINT ID_ALIGN_LEFT = 32942;            // "Left Text Alignment"
constexpr UINT ID_ALIGN_CENTER = 32943;          // center alignment
constexpr UINT ID_ALIGN_RIGHT = 32944;           // right alignment
constexpr UINT ID_TOOLBARS_PROPERTIES = 32945;   // Toolbars > "Properties Toolbar"
constexpr UINT ID_FONT_NAME = 32946;             // font name box
constexpr UINT ID_FONT_SIZE = 32947;             // font size box
constexpr UINT ID_TRACK_LAYOUT = 32948;          // "Track Layout"
constexpr UINT ID_ANGLE_MENU = 32949;            // "Angle" drop-down
constexpr UINT ID_TRACK_NUMBERS_MENU = 32950;    // "Track Numbers and Track Times" drop-down
constexpr UINT ID_WRAP_MENU = 32951;             // "Text Wrapping" drop-down
constexpr UINT ID_LINK_MENU = 32952;             // "Text Linking" drop-down
constexpr UINT ID_BRING_TO_FRONT = 32953;        // Bring to Front
constexpr UINT ID_SET_AS_BACKGROUND = 32954;     // Set as Background
constexpr UINT ID_ASPECT_RATIO = 32955;          // aspect-ratio drop-down
constexpr UINT ID_PLACEHOLDER_BUTTON = 32959;    // the colour bar's placeholder button
constexpr UINT ID_ANGLE_0 = 32962;               // "0 degrees"
constexpr UINT ID_ANGLE_90 = 32963;              // "90 degrees"
constexpr UINT ID_ANGLE_180 = 32964;             // "180 degrees"
constexpr UINT ID_ANGLE_270 = 32965;             // "270 degrees"
constexpr UINT ID_LOCK_ASPECT = 32966;           // lock aspect ratio
constexpr UINT ID_UNLOCK_ASPECT = 32967;         // "Unlock Aspect Ratio"
constexpr UINT ID_TRACK_LEFT_SIDE = 32968;       // "Left Side"
constexpr UINT ID_TRACK_LAYOUT_LAST = 32973;     // last disc track layout
constexpr UINT ID_TRACK_TIMES = 32974;           // "Track Times"
constexpr UINT ID_TRACK_NUMBERS = 32975;         // "Track Numbers"
constexpr UINT ID_TEXT_ONLY = 32976;             // "Text Only"
constexpr UINT ID_TRACK_NUMBERS_TIMES = 32977;   // "Track Numbers && Times"
constexpr UINT ID_LINK_ON = 32978;               // "Text Linking On"
constexpr UINT ID_LINK_OFF = 32979;              // "Text Linking Off"
constexpr UINT ID_WRAP_MULTI_LINE = 32980;       // "Multi-Line"
constexpr UINT ID_WRAP_WORD_WRAP = 32981;        // "Word-Wrap"
constexpr UINT ID_TRACK_ONE_COLUMN = 32983;      // "1 Column"
constexpr UINT ID_TRACK_TWO_COLUMNS = 32984;     // "2 Columns"
constexpr UINT ID_TRACK_TABLE = 32985;           // "Table Format"
constexpr UINT ID_TEMPLATE_BUTTON = 32987;       // the properties bar's "Change Label Template"
constexpr UINT ID_DISC_POSITION_MENU = 32988;    // disc position drop-down
constexpr UINT ID_DISC_TOP = 32989;              // "Top Position"
constexpr UINT ID_DISC_BOTTOM = 32990;           // "Bottom Position"
constexpr UINT ID_TEXT_MARGIN_MENU = 32992;      // text margin drop-down
constexpr UINT ID_MARGIN_0 = 32993;              // text margins 0, 50, 100, 150
constexpr UINT ID_MARGIN_50 = 32994;
constexpr UINT ID_MARGIN_100 = 32995;
constexpr UINT ID_MARGIN_150 = 32996;
constexpr UINT ID_INSERT_MENU = 32997;           // the main tool bar's Insert button
constexpr UINT ID_BAR_UNDO = 32998;              // the main tool bar's Undo
constexpr UINT ID_BAR_REDO = 32999;              // the main tool bar's Redo
constexpr UINT ID_CUSTOM_COLOR = 33000;          // "Custom Color"
constexpr UINT ID_EDIT_CUT_OBJECT = 33001;       // Edit > "Cut Object"
constexpr UINT ID_EDIT_COPY_OBJECT = 33002;      // Edit > "Copy Object"
constexpr UINT ID_EDIT_PASTE_OBJECT = 33003;     // Edit > "Paste Object"
constexpr UINT ID_EDIT_DELETE_OBJECT = 33004;    // Edit > "Delete Object"
constexpr UINT ID_CONTEXT_CUT_TEXT = 33006;      // "Cut Text" (context menu)
constexpr UINT ID_CONTEXT_COPY_TEXT = 33007;     // "Copy Text" (context menu)
constexpr UINT ID_CONTEXT_PASTE_TEXT = 33008;    // "Paste Text" (context menu)
constexpr UINT ID_EDIT_COPY_IMAGE = 33009;       // "Copy Image"
constexpr UINT ID_CONTEXT_DELETE_OBJECT = 33010;  // "Delete Object" (context menu)
constexpr UINT ID_DISC_DUPLICATE = 33011;        // "Duplicate Disc"
constexpr UINT ID_WRAP_SINGLE_LINE = 33013;      // "Single-Line"
constexpr UINT ID_TOOLBARS_TEXT_EDITOR = 33015;  // Toolbars > "Text Editor"
constexpr UINT ID_FILE_EXPORT_IMAGE = 33016;     // File > "Export Label to Image File"
constexpr UINT ID_EDIT_DIMENSIONS = 33017;       // "Edit Dimensions"
constexpr UINT ID_HELP_WEBSITE = 33018;          // Help > "Vinacle Website"
constexpr UINT ID_HUE_SLIDER = 33019;            // hue slider
constexpr UINT ID_SATURATION_SLIDER = 33020;     // saturation slider
constexpr UINT ID_LIGHTNESS_SLIDER = 33021;      // lightness slider
constexpr UINT ID_FILE_NEW = 57600;              // File > "&New...\tCtrl+N"
constexpr UINT ID_FILE_OPEN = 57601;             // File > "&Open...\tCtrl+O"
constexpr UINT ID_FILE_SAVE = 57603;             // File > "&Save\tCtrl+S"
constexpr UINT ID_FILE_SAVE_AS = 57604;          // File > "Save &As..."
constexpr UINT ID_FILE_PRINT_SETUP = 57606;      // File > "Print Set&up..."
constexpr UINT ID_FILE_PRINT = 57607;            // File > "&Print...\tCtrl+P"
constexpr UINT ID_FILE_MRU_FILE1 = 57616;        // the four recent files
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
constexpr UINT ID_EDIT_COPY = 57634;             // Edit > "Copy Text\tCtrl+C"
constexpr UINT ID_EDIT_CUT = 57635;              // Edit > "Cut Text\tCtrl+X"
constexpr UINT ID_EDIT_PASTE = 57637;            // Edit > "Paste Text\tCtrl+V"
constexpr UINT ID_EDIT_UNDO = 57643;             // Edit > "Undo\tCtrl+Z"
constexpr UINT ID_EDIT_REDO = 57644;             // Edit > "Redo\tCtrl+Y"
constexpr UINT ID_APP_ABOUT = 57664;             // Help > "About Vinacle..."
constexpr UINT ID_APP_EXIT = 57665;              // File > "E&xit"

// Menu resources.
constexpr UINT IDR_MAIN_MENU = 128;     // the menu bar
constexpr UINT IDR_CANVAS_MENU = 195;   // the canvas context menu
constexpr UINT IDR_THUMB_MENU = 424;    // the image thumbnails' context menu

// Registers the menu resources and the frame's accelerators (idempotent).
void RegisterMenus();
