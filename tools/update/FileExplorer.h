// The "uefi-file-explorer" widget: the volumes in a side bar, the current directory as a list,
// and the device path of the file last clicked. It reads the volumes through the file
// protocols itself, so it works on any UEFI file system without an operating system.
#pragma once

#include "lvgl/lvgl.h"
#include "lvgl/src/lv_private.h"
#include "uefi/Library.h"
#include "uefi/protocol/SimpleFileSystem.h"

#define FILE_ENTRY_SIGNATURE SIGNATURE_32('f', 'e', 't', 'r')
// A directory path of at most 127 characters, its closing backslash included; a longer one is
// refused with a message, never cut.
#define EXPLORER_PATH_SIZE 128
// The size the directory read starts with; an entry with a longer name grows it.
#define EXPLORER_INFO_SIZE 1112

// One volume of the side bar or one entry of the directory shown.
struct FileEntry {
  UINT64 Signature;
  LIST_ENTRY Link;
  EFI_HANDLE Handle;                     // the volume that holds the entry
  EFI_DEVICE_PATH_PROTOCOL *DevicePath;  // a volume's path with a file node for its root; null for listed entries
  EFI_FILE_PROTOCOL *Root;               // a volume's open root; null for directory entries
  CHAR16 *FileName;                      // "FS<n>:\" for a volume
  CHAR16 *DirPath;                       // the directory that holds it, ending in one backslash; a
                                         // listed entry shares the listing's entries_dir
  UINT8 IsVolume;
  UINT8 IsDirectory;
};

struct uefi_file_explorer_t {
  lv_obj_t obj;
  lv_obj_t *body;
  lv_obj_t *sidebar;
  lv_obj_t *browser;
  lv_obj_t *header;
  lv_obj_t *entry_list;
  lv_obj_t *volume_list;
  lv_obj_t *places_list;
  lv_obj_t *device_label;
  lv_obj_t *path_label;
  lv_obj_t *selected_button;
  char current_path[EXPLORER_PATH_SIZE];      // the directory shown, in 8 bits
  CHAR16 current_dir[EXPLORER_PATH_SIZE];     // the same as it is read: names past ASCII as they are
  LIST_ENTRY volumes;
  UINTN volume_count;
  LIST_ENTRY entries;
  CHAR16 *entries_dir;  // the directory listed in entries, ending in one backslash
  FileEntry *current_volume;
  EFI_DEVICE_PATH_PROTOCOL *chosen_device_path;
  lv_style_t sidebar_button_style;
};

extern const lv_obj_class_t uefi_file_explorer_class;

// Made with lv_obj_class_create_obj(&uefi_file_explorer_class, parent) and
// lv_obj_class_init_obj(obj); the constructor scans the volumes and shows the first one's root.

// The device path of the file last clicked, or null; the explorer keeps it.
EFI_DEVICE_PATH_PROTOCOL *uefi_file_explorer_get_choose_file(lv_obj_t *obj);

// Shows Path (8-bit, from the root of the current volume) in the explorer. A path longer than
// the explorer holds is refused with a message box, and the explorer stays as it was.
VOID OpenUefiFilePath(lv_obj_t *obj, CONST CHAR8 *Path);

// Opens read-only what Remaining (a device path below the volume's part) names on Volume.
// *PathText receives the path walked as pool text, joined to what it already holds; the
// caller frees it.
EFI_STATUS OpenFileByDevicePath(CONST EFI_DEVICE_PATH_PROTOCOL *Remaining, EFI_HANDLE Volume, EFI_FILE_PROTOCOL **File,
                                EFI_HANDLE *Handle, CHAR16 **PathText);

// Opens Name for reading and writing, creating it, in the root of the current volume; null on
// any failure.
EFI_FILE_PROTOCOL *CreateFileInVolume(lv_obj_t *obj, CONST CHAR16 *Name);

// Base and Name with one backslash between them, with "\.\" and "\<dir>\..\" steps taken out;
// a new pool string, or null.
CHAR16 *JoinUefiPath(CONST CHAR16 *Base, CONST CHAR16 *Name);

// LVGL's texts are 8-bit: what does not fit in Size is cut, anything past ASCII shows as '?'.
VOID ExplorerToAscii(CONST CHAR16 *Source, CHAR8 *Destination, UINTN Size);
// The same conversion of the whole text into a pool string the caller frees; null without pool.
CHAR8 *ExplorerAsciiCopy(CONST CHAR16 *Source);

// Device paths as the explorer builds them: the handle's path with a file-path node for Path.
EFI_DEVICE_PATH_PROTOCOL *ExplorerFileDevicePath(EFI_HANDLE Handle, CONST CHAR16 *Path);
UINTN ExplorerDevicePathSize(CONST EFI_DEVICE_PATH_PROTOCOL *Path);
