#include "tools/update/FileExplorer.h"

#include "gui/ToolWindow.h"
#include "uefi/FileLib.h"
#include "uefi/protocol/DevicePath.h"
#include "uefi/protocol/DevicePathToText.h"

VOID ExplorerToAscii(CONST CHAR16 *Source, CHAR8 *Destination, UINTN Size) {
  UINTN Index = 0;
  for (; Source[Index] != 0 && Index + 1 < Size; ++Index) {
    Destination[Index] = Source[Index] < 0x80 ? static_cast<CHAR8>(Source[Index]) : '?';
  }
  Destination[Index] = 0;
}

CHAR8 *ExplorerAsciiCopy(CONST CHAR16 *Source) {
  UINTN Size = StrLen(Source) + 1;
  auto *Ascii = static_cast<CHAR8 *>(AllocatePool(Size));
  if (Ascii != nullptr) ExplorerToAscii(Source, Ascii, Size);
  return Ascii;
}

namespace {

#define MEDIA_DEVICE_PATH_TYPE 0x04
#define MEDIA_FILEPATH_SUBTYPE 0x04

const char kHomeText[] = LV_SYMBOL_HOME " HOME";
constexpr UINTN kNoPosition = ~static_cast<UINTN>(0);

uefi_file_explorer_t *ExplorerOf(lv_obj_t *Obj) { return reinterpret_cast<uefi_file_explorer_t *>(Obj); }
FileEntry *EntryOf(LIST_ENTRY *Link) { return BASE_CR(Link, FileEntry, Link); }

CHAR16 *CopyString(CONST CHAR16 *Text) {
  return static_cast<CHAR16 *>(AllocateCopyPool(StrSize(Text), Text));
}

VOID FreeEntry(FileEntry *Entry) {
  if (Entry == nullptr) return;
  if (Entry->DevicePath != nullptr) FreePool(Entry->DevicePath);
  if (Entry->Root != nullptr) Entry->Root->Close(Entry->Root);
  if (Entry->FileName != nullptr) FreePool(Entry->FileName);
  // A listed entry shares its directory with the whole listing, which frees it.
  if (Entry->IsVolume && Entry->DirPath != nullptr) FreePool(Entry->DirPath);
  FreePool(Entry);
}

VOID FreeEntryList(LIST_ENTRY *Head) {
  while (!IsListEmpty(Head)) {
    LIST_ENTRY *Link = GetFirstNode(Head);
    RemoveEntryList(Link);
    FreeEntry(EntryOf(Link));
  }
}

EFI_STATUS ScanFileSystems(uefi_file_explorer_t *Explorer) {
  InitializeListHead(&Explorer->volumes);
  InitializeListHead(&Explorer->entries);
  Explorer->volume_count = 0;
  Explorer->current_volume = nullptr;
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  EFI_STATUS Status = gBS->LocateHandleBuffer(ByProtocol, &gEfiSimpleFileSystemProtocolGuid, nullptr, &Count, &Handles);
  if (EFI_ERROR(Status)) return Status;
  for (UINTN Index = 0; Index < Count; ++Index) {
    FileEntry *Entry = static_cast<FileEntry *>(AllocateZeroPool(sizeof(FileEntry)));
    if (Entry == nullptr) {
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    Entry->Signature = FILE_ENTRY_SIGNATURE;
    Entry->Handle = Handles[Index];
    if (EFI_ERROR(OpenVolumeRoot(Handles[Index], &Entry->Root))) {
      Entry->Root = nullptr;
      FreeEntry(Entry);
      continue;
    }
    CHAR16 Name[24];
    UnicodeSPrint(Name, sizeof(Name), u"FS%d:\\", static_cast<int>(Explorer->volume_count));
    Entry->FileName = CopyString(Name);
    Entry->DirPath = CopyString(u"\\");
    Entry->DevicePath = ExplorerFileDevicePath(Handles[Index], u"\\");
    Entry->IsVolume = 1;
    Entry->IsDirectory = 1;
    if (Entry->FileName == nullptr || Entry->DirPath == nullptr || Entry->DevicePath == nullptr) {
      FreeEntry(Entry);
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    // Only volumes that answer the label query are offered; the label itself is not shown.
    UINTN LabelSize = 0;
    if (Entry->Root->GetInfo(Entry->Root, &gEfiFileSystemVolumeLabelInfoIdGuid, &LabelSize, nullptr) !=
        EFI_BUFFER_TOO_SMALL) {
      FreeEntry(Entry);
      continue;
    }
    if (VOID *Label = AllocatePool(LabelSize)) {
      Entry->Root->GetInfo(Entry->Root, &gEfiFileSystemVolumeLabelInfoIdGuid, &LabelSize, Label);
      FreePool(Label);
    }
    InsertTailList(&Explorer->volumes, &Entry->Link);
    Explorer->volume_count++;
  }
  FreePool(Handles);
  if (!IsListEmpty(&Explorer->volumes)) Explorer->current_volume = EntryOf(GetFirstNode(&Explorer->volumes));
  return Status == EFI_OUT_OF_RESOURCES ? Status : EFI_SUCCESS;
}

// One pass over an open directory: its directories, then its files, each in the order read.
// The information buffer grows when an entry needs more, so a long name neither hides itself
// nor what follows it.
EFI_STATUS ReadPass(uefi_file_explorer_t *Explorer, FileEntry *Volume, EFI_FILE_PROTOCOL *Dir, CHAR16 *DirPath,
                    EFI_FILE_INFO **Info, UINTN *InfoCapacity) {
  EFI_STATUS Rewound = Dir->SetPosition(Dir, 0);
  if (EFI_ERROR(Rewound)) return Rewound;
  LIST_ENTRY *LastDirectory = &Explorer->entries;
  for (;;) {
    UINTN Size = *InfoCapacity;
    EFI_STATUS Status = Dir->Read(Dir, &Size, *Info);
    if (Status == EFI_BUFFER_TOO_SMALL) {
      if (Size <= *InfoCapacity) return Status;
      EFI_FILE_INFO *Larger = static_cast<EFI_FILE_INFO *>(AllocatePool(Size));
      if (Larger == nullptr) return EFI_OUT_OF_RESOURCES;
      FreePool(*Info);
      *Info = Larger;
      *InfoCapacity = Size;
      continue;
    }
    if (EFI_ERROR(Status)) return Status;
    if (Size == 0) return EFI_SUCCESS;
    // A record too short for its header and one character names nothing. A name the firmware
    // did not end ends with the record, or with the buffer, so that no read runs past them.
    UINTN Held = Size < *InfoCapacity ? Size : *InfoCapacity;
    if (Held < SIZE_OF_EFI_FILE_INFO + sizeof(CHAR16)) continue;
    UINTN Chars = (Held - SIZE_OF_EFI_FILE_INFO) / sizeof(CHAR16);
    UINTN Ends = 0;
    while (Ends < Chars && (*Info)->FileName[Ends] != 0) ++Ends;
    if (Ends == Chars) {
      BOOLEAN Room = SIZE_OF_EFI_FILE_INFO + (Chars + 1) * sizeof(CHAR16) <= *InfoCapacity;
      (*Info)->FileName[Room ? Chars : Chars - 1] = 0;
    }
    BOOLEAN IsDirectory = ((*Info)->Attribute & EFI_FILE_DIRECTORY) != 0;
    FileEntry *Entry = static_cast<FileEntry *>(AllocateZeroPool(sizeof(FileEntry)));
    if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
    Entry->Signature = FILE_ENTRY_SIGNATURE;
    Entry->Handle = Volume->Handle;
    Entry->IsDirectory = IsDirectory ? 1 : 0;
    // The device path is built when the file is chosen, from the same directory and name.
    Entry->FileName = CopyString((*Info)->FileName);
    Entry->DirPath = DirPath;
    if (Entry->FileName == nullptr) {
      FreeEntry(Entry);
      return EFI_OUT_OF_RESOURCES;
    }
    if (IsDirectory) {
      InsertHeadList(LastDirectory, &Entry->Link);
      LastDirectory = &Entry->Link;
    } else {
      InsertTailList(&Explorer->entries, &Entry->Link);
    }
  }
}

VOID FreeListing(uefi_file_explorer_t *Explorer) {
  FreeEntryList(&Explorer->entries);
  if (Explorer->entries_dir != nullptr) FreePool(Explorer->entries_dir);
  Explorer->entries_dir = nullptr;
}

// The entries of Path, in place of those listed before. A directory that cannot be opened
// leaves the list as it was, with *Opened FALSE; a read that fails keeps the entries before it.
EFI_STATUS ReadDirectoryEntries(uefi_file_explorer_t *Explorer, FileEntry *Volume, CONST CHAR16 *Path,
                                BOOLEAN *Opened) {
  *Opened = FALSE;
  // The entries remember the directory with exactly one backslash at its end.
  UINTN Length = StrLen(Path);
  while (Length > 0 && Path[Length - 1] == u'\\') --Length;
  UINTN DirChars = Length + 2;
  PoolBuffer<CHAR16> DirPath(static_cast<CHAR16 *>(AllocatePool(DirChars * sizeof(CHAR16))));
  UINTN InfoCapacity = EXPLORER_INFO_SIZE;
  EFI_FILE_INFO *Info = static_cast<EFI_FILE_INFO *>(AllocatePool(InfoCapacity));
  if (!DirPath || Info == nullptr) {
    if (Info != nullptr) FreePool(Info);
    return EFI_OUT_OF_RESOURCES;
  }
  CopyMem(DirPath.Get(), Path, Length * sizeof(CHAR16));
  DirPath[Length] = u'\\';
  DirPath[Length + 1] = 0;
  EFI_FILE_PROTOCOL *Dir = nullptr;
  EFI_STATUS Status = OpenVolumeFile(Volume->Handle, Path, EFI_FILE_MODE_READ, &Dir);
  if (!EFI_ERROR(Status)) {
    *Opened = TRUE;
    FreeListing(Explorer);
    Explorer->entries_dir = DirPath.Release();
    Status = ReadPass(Explorer, Volume, Dir, Explorer->entries_dir, &Info, &InfoCapacity);
    Dir->Close(Dir);
  }
  FreePool(Info);
  return Status;
}

// Label shows Prefix and Text whole. When the pool cannot take them it shows Fallback instead,
// so that it never goes on naming what it named before.
VOID SetLabel(lv_obj_t *Label, CONST CHAR8 *Prefix, CONST CHAR16 *Text, CONST CHAR8 *Fallback) {
  if (Label == nullptr) return;
  UINTN PrefixLength = AsciiStrLen(Prefix);
  PoolBuffer<CHAR8> Whole(static_cast<CHAR8 *>(AllocatePool(PrefixLength + StrLen(Text) + 1)));
  if (Whole) {
    CopyMem(Whole.Get(), Prefix, PrefixLength);
    ExplorerToAscii(Text, Whole.Get() + PrefixLength, StrLen(Text) + 1);
    lv_label_set_text(Label, Whole.Get());
  }
  if (!Whole || AsciiStrCmp(lv_label_get_text(Label), Whole.Get()) != 0) lv_label_set_text_static(Label, Fallback);
}

VOID on_entry_handler(lv_event_t *Event);

// Room for the whole shown path beside the longest status name and sentence, so the message
// names the folder whole.
VOID ShowFolderTrouble(EFI_STATUS Status, CONST CHAR8 *Shown, CONST CHAR8 *What) {
  CHAR8 Message[EXPLORER_PATH_SIZE + 192];
  AsciiSPrint(Message, sizeof(Message), "Cannot read this folder: %r. %a %a", Status, Shown, What);
  ShowMessageBox("Cannot read this folder", Message);
}

// Shows Path (from the root of the current volume); FALSE when it cannot. A path that
// current_path cannot hold, or a folder that cannot be opened, is refused with a message, and
// the explorer goes on showing the directory it showed: what it lists and lets the user choose
// is always the directory its label names. A folder that cannot be read to its end is shown as
// far as it was read, and says so.
BOOLEAN ShowDirectory(uefi_file_explorer_t *Explorer, CONST CHAR16 *Path) {
  UINTN Length = StrLen(Path);
  if (Length > EXPLORER_PATH_SIZE - 1) {
    CHAR8 Message[160];
    AsciiSPrint(Message, sizeof(Message),
                "This folder's path has %d characters, more than the %d the explorer can open; it still shows the "
                "folder it showed.",
                static_cast<int>(Length), EXPLORER_PATH_SIZE - 1);
    ShowMessageBox("Path too long", Message);
    return FALSE;
  }
  CHAR16 Dir[EXPLORER_PATH_SIZE];
  CopyMem(Dir, Path, (Length + 1) * sizeof(CHAR16));
  if (Length < EXPLORER_PATH_SIZE - 1 && (Length == 0 || Path[Length - 1] != u'\\')) {
    Dir[Length++] = u'\\';
    Dir[Length] = 0;
  }
  CHAR8 Shown[EXPLORER_PATH_SIZE];
  ExplorerToAscii(Dir, Shown, sizeof(Shown));
  FileEntry *Volume = Explorer->current_volume;
  EFI_STATUS Status = EFI_SUCCESS;
  if (Volume != nullptr) {
    BOOLEAN Opened = FALSE;
    Status = ReadDirectoryEntries(Explorer, Volume, Dir, &Opened);
    if (!Opened) {
      ShowFolderTrouble(Status, Shown, "cannot be opened; the explorer still shows the folder it showed.");
      return FALSE;
    }
  }
  if (Volume != nullptr && Volume->DevicePath != nullptr) {
    EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText = nullptr;
    if (!EFI_ERROR(gBS->LocateProtocol(&gEfiDevicePathToTextProtocolGuid, nullptr, reinterpret_cast<VOID **>(&ToText))) &&
        ToText != nullptr) {
      CHAR16 *Text = ToText->ConvertDevicePathToText(Volume->DevicePath, FALSE, TRUE);
      SetLabel(Explorer->device_label, LV_SYMBOL_DRIVE " ", Text != nullptr ? Text : u"?", LV_SYMBOL_DRIVE " ?");
      if (Explorer->device_label != nullptr) lv_label_set_long_mode(Explorer->device_label, LV_LABEL_LONG_WRAP);
      if (Text != nullptr) FreePool(Text);
    }
  }
  CopyMem(Explorer->current_dir, Dir, (Length + 1) * sizeof(CHAR16));
  CopyMem(Explorer->current_path, Shown, sizeof(Shown));
  SetLabel(Explorer->path_label, LV_SYMBOL_EYE_OPEN " ", Path, LV_SYMBOL_EYE_OPEN " ?");

  lv_obj_clean(Explorer->entry_list);
  Explorer->selected_button = nullptr;
  if (Explorer->entry_list != nullptr) {
    for (LIST_ENTRY *Link = GetFirstNode(&Explorer->entries); !IsNull(&Explorer->entries, Link);
         Link = GetNextNode(&Explorer->entries, Link)) {
      FileEntry *Entry = EntryOf(Link);
      // The label copies the name: a short one passes through the stack, a long one the pool.
      CHAR8 Short[64];
      UINTN Size = StrLen(Entry->FileName) + 1;
      PoolBuffer<CHAR8> Long(Size > sizeof(Short) ? static_cast<CHAR8 *>(AllocatePool(Size)) : nullptr);
      CHAR8 *Name = Size > sizeof(Short) ? Long.Get() : Short;
      lv_obj_t *Button = nullptr;
      if (Name != nullptr) {
        ExplorerToAscii(Entry->FileName, Name, Size);
        Button = lv_list_add_button(Explorer->entry_list, Entry->IsDirectory ? LV_SYMBOL_DIRECTORY : LV_SYMBOL_FILE, Name);
      }
      if (Button == nullptr) {
        Status = EFI_OUT_OF_RESOURCES;
        break;
      }
      lv_obj_set_user_data(Button, Entry);
      lv_obj_add_event_cb(Button, on_entry_handler, LV_EVENT_CLICKED, Explorer);
    }
  }
  if (EFI_ERROR(Status)) {
    ShowFolderTrouble(Status, Shown, "could not be read to its end; only the entries read before are listed.");
  }
  return TRUE;
}

lv_obj_t *ButtonLabel(lv_obj_t *Button) {
  uint32_t Count = lv_obj_get_child_count(Button);
  lv_obj_t *Last = Count > 0 ? lv_obj_get_child(Button, static_cast<int32_t>(Count) - 1) : nullptr;
  return Last != nullptr && lv_obj_check_type(Last, &lv_label_class) ? Last : nullptr;
}

void on_volume_handler(lv_event_t *Event) {
  uefi_file_explorer_t *Explorer = static_cast<uefi_file_explorer_t *>(lv_event_get_user_data(Event));
  lv_obj_t *Button = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  FileEntry *Volume = static_cast<FileEntry *>(lv_obj_get_user_data(Button));
  if (Volume == nullptr || Volume == Explorer->current_volume) return;
  FileEntry *Before = Explorer->current_volume;
  Explorer->current_volume = Volume;
  if (!ShowDirectory(Explorer, u"\\")) Explorer->current_volume = Before;
}

void on_home_handler(lv_event_t *Event) {
  uefi_file_explorer_t *Explorer = static_cast<uefi_file_explorer_t *>(lv_event_get_user_data(Event));
  lv_obj_t *Label = ButtonLabel(static_cast<lv_obj_t *>(lv_event_get_current_target(Event)));
  if (Label == nullptr || lv_strcmp(lv_label_get_text(Label), kHomeText) != 0) return;
  ShowDirectory(Explorer, u"\\");
}

void on_entry_handler(lv_event_t *Event) {
  uefi_file_explorer_t *Explorer = static_cast<uefi_file_explorer_t *>(lv_event_get_user_data(Event));
  lv_obj_t *Button = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  FileEntry *Entry = static_cast<FileEntry *>(lv_obj_get_user_data(Button));
  if (Entry == nullptr || Entry->Signature != FILE_ENTRY_SIGNATURE) return;
  if (Entry->IsDirectory) {
    // The second join adds the closing backslash and so also takes out a final "." or "..":
    // the path shown stays the directory's own.
    PoolBuffer<CHAR16> Joined(JoinUefiPath(Entry->DirPath, Entry->FileName));
    PoolBuffer<CHAR16> Dir(Joined ? JoinUefiPath(Joined.Get(), u"") : nullptr);
    if (!Dir) return;
    // The path as the file system names it, so that a name past ASCII opens its own directory.
    // Entry and Button are gone after this.
    ShowDirectory(Explorer, Dir.Get());
    return;
  }
  PoolBuffer<CHAR16> Joined(JoinUefiPath(Entry->DirPath, Entry->FileName));
  EFI_DEVICE_PATH_PROTOCOL *Copy = Joined ? ExplorerFileDevicePath(Entry->Handle, Joined.Get()) : nullptr;
  if (Copy == nullptr) return;
  if (Explorer->selected_button != nullptr) {
    lv_obj_set_style_bg_color(Explorer->selected_button, lv_color_hex(0xFFFFFF), 0);
  }
  lv_obj_set_style_bg_color(Button, lv_color_hex(0x0000FF), 0);
  Explorer->selected_button = Button;
  if (Explorer->chosen_device_path != nullptr) FreePool(Explorer->chosen_device_path);
  Explorer->chosen_device_path = Copy;
}

void uefi_file_explorer_constructor(const lv_obj_class_t *ClassP, lv_obj_t *Obj) {
  (VOID) ClassP;
  uefi_file_explorer_t *Explorer = ExplorerOf(Obj);
  ScanFileSystems(Explorer);
  lv_style_init(&Explorer->sidebar_button_style);
  lv_style_set_border_width(&Explorer->sidebar_button_style, 0);
  lv_style_set_bg_color(&Explorer->sidebar_button_style, lv_color_hex(0xF2F1F6));

  lv_obj_set_size(Obj, lv_pct(100), lv_pct(100));
  lv_obj_set_flex_flow(Obj, LV_FLEX_FLOW_COLUMN);
  lv_obj_set_style_radius(Obj, 0, 0);
  lv_obj_set_style_bg_color(Obj, lv_color_hex(0xF2F1F6), 0);

  // Out of memory a part may be missing: nothing is made under a missing parent (that would be
  // a screen of its own) and the setters ignore null.
  lv_obj_t *Body = Explorer->body = lv_obj_create(Obj);
  if (Body == nullptr) return;
  lv_obj_set_width(Body, lv_pct(100));
  lv_obj_set_flex_grow(Body, 1);
  lv_obj_set_style_radius(Body, 0, 0);
  lv_obj_set_style_bg_opa(Body, LV_OPA_TRANSP, 0);
  lv_obj_set_style_border_width(Body, 0, 0);
  lv_obj_set_style_outline_width(Body, 0, 0);
  lv_obj_set_style_pad_column(Body, 0, 0);
  lv_obj_set_style_pad_row(Body, 0, 0);
  lv_obj_set_style_pad_all(Body, 0, 0);
  lv_obj_set_style_layout(Body, LV_LAYOUT_FLEX, 0);
  lv_obj_set_style_flex_flow(Body, LV_FLEX_FLOW_ROW, 0);

  lv_obj_t *Sidebar = Explorer->sidebar = lv_obj_create(Body);
  lv_obj_t *Browser = Explorer->browser = lv_obj_create(Body);
  if (Sidebar == nullptr || Browser == nullptr) return;
  lv_obj_set_size(Sidebar, lv_pct(22), lv_pct(100));
  lv_obj_set_flex_flow(Sidebar, LV_FLEX_FLOW_COLUMN);
  lv_obj_set_style_pad_all(Sidebar, 0, 0);
  lv_obj_set_style_pad_row(Sidebar, 20, 0);
  lv_obj_set_style_radius(Sidebar, 0, 0);
  lv_obj_set_style_border_width(Sidebar, 1, 0);
  lv_obj_set_style_outline_width(Sidebar, 0, 0);
  lv_obj_set_style_bg_color(Sidebar, lv_color_hex(0xF2F1F6), 0);

  lv_obj_set_size(Browser, lv_pct(78), lv_pct(100));
  lv_obj_set_flex_flow(Browser, LV_FLEX_FLOW_COLUMN);
  lv_obj_set_style_pad_all(Browser, 0, 0);
  lv_obj_set_style_pad_row(Browser, 0, 0);
  lv_obj_set_style_radius(Browser, 0, 0);
  lv_obj_set_style_border_width(Browser, 0, 0);
  lv_obj_set_style_outline_width(Browser, 0, 0);
  lv_obj_set_style_bg_color(Browser, lv_color_hex(0xFFFFFF), 0);

  lv_obj_t *Header = Explorer->header = lv_obj_create(Browser);
  if (Header == nullptr) return;
  lv_obj_set_size(Header, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_flex_flow(Header, LV_FLEX_FLOW_COLUMN);
  lv_obj_remove_flag(Header, LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_set_style_radius(Header, 0, 0);
  lv_obj_set_style_border_width(Header, 0, 0);
  lv_obj_set_style_pad_top(Header, 0, 0);

  lv_obj_t *Volumes = Explorer->volume_list = lv_list_create(Sidebar);
  if (Volumes == nullptr) return;
  lv_obj_set_size(Volumes, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_style_border_width(Volumes, 0, 0);
  lv_obj_set_style_outline_width(Volumes, 0, 0);
  lv_obj_set_style_radius(Volumes, 0, 0);
  lv_obj_set_style_pad_all(Volumes, 0, 0);
  lv_obj_t *Title = lv_list_add_text(Volumes, "FILE SYSTEM");
  lv_obj_set_style_bg_color(Title, lv_palette_main(LV_PALETTE_ORANGE), 0);
  for (LIST_ENTRY *Link = GetFirstNode(&Explorer->volumes); !IsNull(&Explorer->volumes, Link);
       Link = GetNextNode(&Explorer->volumes, Link)) {
    FileEntry *Volume = EntryOf(Link);
    CHAR8 Name[32];  // room for any volume number
    ExplorerToAscii(Volume->FileName, Name, sizeof(Name));
    lv_obj_t *Button = lv_list_add_button(Volumes, LV_SYMBOL_DRIVE, Name);
    if (Button == nullptr) continue;
    lv_obj_add_style(Button, &Explorer->sidebar_button_style, 0);
    lv_obj_set_user_data(Button, Volume);
    lv_obj_add_event_cb(Button, on_volume_handler, LV_EVENT_CLICKED, Explorer);
  }

  Explorer->device_label = lv_label_create(Header);
  lv_obj_set_size(Explorer->device_label, lv_pct(100), LV_SIZE_CONTENT);
  lv_label_set_text_fmt(Explorer->device_label, "%s", LV_SYMBOL_DRIVE " fs");
  lv_obj_center(Explorer->device_label);
  Explorer->path_label = lv_label_create(Header);
  lv_obj_center(Explorer->path_label);

  lv_obj_t *Entries = Explorer->entry_list = lv_list_create(Browser);
  if (Entries == nullptr) return;
  lv_obj_set_size(Entries, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_scroll_dir(Entries, static_cast<lv_dir_t>(LV_DIR_TOP | LV_DIR_BOTTOM));
  lv_obj_set_style_bg_color(Entries, lv_color_hex(0xFFFFFF), 0);
  lv_obj_set_style_pad_all(Entries, 0, 0);
  lv_obj_set_style_radius(Entries, 0, 0);
  lv_obj_set_style_border_width(Entries, 0, 0);
  lv_obj_set_style_outline_width(Entries, 0, 0);

  ShowDirectory(Explorer, u"\\");

  lv_obj_t *Places = Explorer->places_list = lv_list_create(Sidebar);
  if (Places == nullptr) return;
  lv_obj_set_size(Places, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_style_border_width(Places, 0, 0);
  lv_obj_set_style_outline_width(Places, 0, 0);
  lv_obj_set_style_radius(Places, 0, 0);
  lv_obj_set_style_pad_all(Places, 0, 0);
  Title = lv_list_add_text(Places, "PLACES");
  lv_obj_set_style_bg_color(Title, lv_palette_main(LV_PALETTE_LIME), 0);
  lv_obj_t *Home = lv_list_add_button(Places, nullptr, kHomeText);
  if (Home != nullptr) {
    lv_obj_add_style(Home, &Explorer->sidebar_button_style, 0);
    lv_obj_add_event_cb(Home, on_home_handler, LV_EVENT_CLICKED, Explorer);
  }
}

// The children that use the side bar's style are gone by now.
void uefi_file_explorer_destructor(const lv_obj_class_t *ClassP, lv_obj_t *Obj) {
  (VOID) ClassP;
  uefi_file_explorer_t *Explorer = ExplorerOf(Obj);
  // A constructor that never ran leaves the heads zeroed.
  if (Explorer->entries.ForwardLink != nullptr) FreeListing(Explorer);
  if (Explorer->volumes.ForwardLink != nullptr) FreeEntryList(&Explorer->volumes);
  Explorer->current_volume = nullptr;
  if (Explorer->chosen_device_path != nullptr) FreePool(Explorer->chosen_device_path);
  Explorer->chosen_device_path = nullptr;
  lv_style_reset(&Explorer->sidebar_button_style);
}

}  // namespace

const lv_obj_class_t uefi_file_explorer_class = {&lv_obj_class,
                                                 uefi_file_explorer_constructor,
                                                 uefi_file_explorer_destructor,
                                                 nullptr,
                                                 nullptr,
                                                 "uefi-file-explorer",
                                                 LV_SIZE_CONTENT,
                                                 LV_SIZE_CONTENT,
                                                 LV_OBJ_CLASS_EDITABLE_FALSE,
                                                 LV_OBJ_CLASS_GROUP_DEF_FALSE,
                                                 sizeof(uefi_file_explorer_t),
                                                 0};

UINTN ExplorerDevicePathSize(CONST EFI_DEVICE_PATH_PROTOCOL *Path) {
  CONST UINT8 *Start = reinterpret_cast<CONST UINT8 *>(Path);
  CONST UINT8 *Node = Start;
  for (;;) {
    CONST EFI_DEVICE_PATH_PROTOCOL *Header = reinterpret_cast<CONST EFI_DEVICE_PATH_PROTOCOL *>(Node);
    UINTN Length = DevicePathNodeLength(Header);
    if (IsDevicePathEnd(Header) || Length < 4) return static_cast<UINTN>(Node - Start) + 4;
    Node += Length;
  }
}

EFI_DEVICE_PATH_PROTOCOL *ExplorerFileDevicePath(EFI_HANDLE Handle, CONST CHAR16 *Path) {
  EFI_DEVICE_PATH_PROTOCOL *Device = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Handle, &gEfiDevicePathProtocolGuid, reinterpret_cast<VOID **>(&Device)))) {
    Device = nullptr;
  }
  UINTN DeviceBytes = Device != nullptr ? ExplorerDevicePathSize(Device) - 4 : 0;
  UINTN NodeBytes = 4 + StrSize(Path);
  if (NodeBytes > 0xFFFF) return nullptr;
  UINT8 *Bytes = static_cast<UINT8 *>(AllocatePool(DeviceBytes + NodeBytes + 4));
  if (Bytes == nullptr) return nullptr;
  if (DeviceBytes != 0) CopyMem(Bytes, Device, DeviceBytes);
  UINT8 *Node = Bytes + DeviceBytes;
  Node[0] = MEDIA_DEVICE_PATH_TYPE;
  Node[1] = MEDIA_FILEPATH_SUBTYPE;
  Node[2] = static_cast<UINT8>(NodeBytes & 0xFF);
  Node[3] = static_cast<UINT8>(NodeBytes >> 8);
  CopyMem(Node + 4, Path, StrSize(Path));
  UINT8 *End = Node + NodeBytes;
  End[0] = END_DEVICE_PATH_TYPE;
  End[1] = END_ENTIRE_DEVICE_PATH_SUBTYPE;
  End[2] = 4;
  End[3] = 0;
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Bytes);
}

CHAR16 *JoinUefiPath(CONST CHAR16 *Base, CONST CHAR16 *Name) {
  if (Base == nullptr || Name == nullptr) return nullptr;
  UINTN BaseLength = StrLen(Base);
  UINTN NameLength = StrLen(Name);
  if (BaseLength > kNoPosition / 4 || NameLength > kNoPosition / 4) return nullptr;
  UINTN Chars = BaseLength + 1 + NameLength + 1;
  CHAR16 *Path = static_cast<CHAR16 *>(AllocatePool(Chars * sizeof(CHAR16)));
  if (Path == nullptr) return nullptr;
  CopyMem(Path, Base, BaseLength * sizeof(CHAR16));
  UINTN Length = BaseLength;
  if (Length == 0 || Path[Length - 1] != u'\\') Path[Length++] = u'\\';
  CopyMem(Path + Length, Name, NameLength * sizeof(CHAR16));
  Length += NameLength;
  Path[Length] = 0;

  // Scan for "\.\" and "\..\". Remembered is the last backslash that began an ordinary
  // component; a "\..\" drops back to it. It is not moved by a step, so each remembered
  // component absorbs one step at most.
  UINTN Remembered = kNoPosition;
  UINTN Index = 0;
  while (Path[Index] != 0) {
    if (Path[Index] != u'\\') {
      ++Index;
      continue;
    }
    if (Path[Index + 1] == u'.' && Path[Index + 2] == u'.' && Path[Index + 3] == u'\\') {
      UINTN Target = Remembered != kNoPosition ? Remembered : Index;
      CONST CHAR16 *From = Path + Index + 3;
      CopyMem(Path + Target, From, (StrLen(From) + 1) * sizeof(CHAR16));
      Index = Target + 1;
      continue;
    }
    if (Path[Index + 1] == u'.' && Path[Index + 2] == u'\\') {
      CONST CHAR16 *From = Path + Index + 2;
      CopyMem(Path + Index, From, (StrLen(From) + 1) * sizeof(CHAR16));
      Index = (Remembered != kNoPosition ? Remembered : Index) + 1;
      continue;
    }
    Remembered = Index;
    ++Index;
  }
  return Path;
}

EFI_DEVICE_PATH_PROTOCOL *uefi_file_explorer_get_choose_file(lv_obj_t *obj) {
  if (obj == nullptr) {
    LV_LOG_ERROR("Asserted at expression: %s (%s)", "obj != NULL", "NULL pointer");
    return nullptr;
  }
  return ExplorerOf(obj)->chosen_device_path;
}

VOID OpenUefiFilePath(lv_obj_t *obj, CONST CHAR8 *Path) {
  if (obj == nullptr || Path == nullptr) return;
  PoolBuffer<CHAR16> Wide(static_cast<CHAR16 *>(AllocatePool((AsciiStrLen(Path) + 1) * sizeof(CHAR16))));
  if (!Wide) return;
  UINTN Index = 0;
  for (; Path[Index] != 0; ++Index) Wide[Index] = static_cast<UINT8>(Path[Index]);
  Wide[Index] = 0;
  ShowDirectory(ExplorerOf(obj), Wide.Get());
}

EFI_STATUS OpenFileByDevicePath(CONST EFI_DEVICE_PATH_PROTOCOL *Remaining, EFI_HANDLE Volume, EFI_FILE_PROTOCOL **File,
                                EFI_HANDLE *Handle, CHAR16 **PathText) {
  if (Remaining == nullptr || File == nullptr || Handle == nullptr || PathText == nullptr) return EFI_INVALID_PARAMETER;
  *File = nullptr;
  EFI_FILE_PROTOCOL *Last = nullptr;
  EFI_STATUS Status = OpenVolumeRoot(Volume, &Last);
  if (EFI_ERROR(Status)) return Status;
  *Handle = Volume;
  if (IsDevicePathEnd(Remaining)) {
    if (*PathText == nullptr) *PathText = CopyString(u"\\");
    if (*PathText == nullptr) {
      Last->Close(Last);
      return EFI_OUT_OF_RESOURCES;
    }
    *File = Last;
    return EFI_SUCCESS;
  }
  // Nodes in a device path need not be aligned; a copy of each path is.
  UINTN Size = ExplorerDevicePathSize(Remaining);
  PoolBuffer<UINT8> Copy(static_cast<UINT8 *>(AllocateCopyPool(Size, Remaining)));
  if (!Copy) {
    Last->Close(Last);
    return EFI_OUT_OF_RESOURCES;
  }
  Status = EFI_SUCCESS;
  for (UINT8 *Node = Copy.Get();;) {
    CONST EFI_DEVICE_PATH_PROTOCOL *Header = reinterpret_cast<CONST EFI_DEVICE_PATH_PROTOCOL *>(Node);
    if (IsDevicePathEnd(Header)) {
      *File = Last;
      return EFI_SUCCESS;
    }
    UINTN Length = DevicePathNodeLength(Header);
    if (Header->Type != MEDIA_DEVICE_PATH_TYPE || Header->SubType != MEDIA_FILEPATH_SUBTYPE || Length < 6) {
      Status = EFI_UNSUPPORTED;
      break;
    }
    UINTN Chars = (Length - 4) / sizeof(CHAR16);
    PoolBuffer<CHAR16> NodePath(static_cast<CHAR16 *>(AllocateZeroPool((Chars + 1) * sizeof(CHAR16))));
    if (!NodePath) {
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    CopyMem(NodePath.Get(), Node + 4, Chars * sizeof(CHAR16));
    EFI_FILE_PROTOCOL *Next = nullptr;
    Status = Last->Open(Last, &Next, NodePath.Get(), EFI_FILE_MODE_READ, 0);
    if (EFI_ERROR(Status)) break;
    CHAR16 *Walked = *PathText == nullptr ? CopyString(NodePath.Get()) : JoinUefiPath(*PathText, NodePath.Get());
    if (Walked == nullptr) {
      Next->Close(Next);
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    if (*PathText != nullptr) FreePool(*PathText);
    *PathText = Walked;
    Last->Close(Last);
    Last = Next;
    Node += Length;
  }
  Last->Close(Last);
  return Status;
}

EFI_FILE_PROTOCOL *CreateFileInVolume(lv_obj_t *obj, CONST CHAR16 *Name) {
  if (obj == nullptr || Name == nullptr) return nullptr;
  FileEntry *Volume = ExplorerOf(obj)->current_volume;
  if (Volume == nullptr || Volume->DevicePath == nullptr) return nullptr;
  EFI_DEVICE_PATH_PROTOCOL *Remaining = Volume->DevicePath;
  EFI_HANDLE Device = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&gEfiSimpleFileSystemProtocolGuid, &Remaining, &Device))) return nullptr;
  EFI_FILE_PROTOCOL *Dir = nullptr;
  EFI_HANDLE Handle = nullptr;
  CHAR16 *Text = nullptr;
  EFI_STATUS Status = OpenFileByDevicePath(Remaining, Device, &Dir, &Handle, &Text);
  PoolBuffer<CHAR16> Walked(Text);
  if (EFI_ERROR(Status) || Dir == nullptr || !Walked) {
    if (Dir != nullptr) Dir->Close(Dir);
    return nullptr;
  }
  PoolBuffer<CHAR16> Joined(JoinUefiPath(Walked.Get(), Name));
  EFI_FILE_PROTOCOL *File = nullptr;
  if (Joined) {
    Status = Dir->Open(Dir, &File, Joined.Get(), EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE, 0);
    if (EFI_ERROR(Status)) File = nullptr;
  }
  Dir->Close(Dir);
  return File;
}
