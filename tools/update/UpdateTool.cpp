#include "tools/update/UpdateTool.h"

#include "flash/FlashEngine.h"
#include "flash/FlashService.h"
#include "gui/ToolWindow.h"
#include "tools/update/FileExplorer.h"
#include "uefi/SmbiosStructure.h"
#include "uefi/SmbiosTable.h"
#include "uefi/protocol/DevicePath.h"
#include "uefi/protocol/Smbios.h"

namespace update_tool {
lv_obj_t *mUpdateWindow = nullptr;
lv_obj_t *mStatusText = nullptr;
lv_obj_t *mProgressBar = nullptr;
lv_obj_t *mProgressLabel = nullptr;
lv_obj_t *mStatusLed = nullptr;
lv_obj_t *mFileNameInput = nullptr;
lv_group_t *mUpdateGroup = nullptr;
EFI_FILE_PROTOCOL *mSelectedFile = nullptr;
UINT32 mRomPartSize = 0;
BOOLEAN mRetainDmi = FALSE;
BOOLEAN mRetainVariable = FALSE;
BOOLEAN mRetainPassword = FALSE;
}  // namespace update_tool

using namespace update_tool;

namespace {

#define BYTES_PER_PERCENT_STEP 409600u
#define BACKUP_NAME_CHARS 20
#define DEFAULT_ROM_PART_SIZE 0x1000000u

const char kFileLabel[] = LV_SYMBOL_FILE " File";
const char kSaveLabel[] = LV_SYMBOL_SAVE " Save";
const char kProgLabel[] = LV_SYMBOL_DOWNLOAD " Prog";
const char kConfigLabel[] = LV_SYMBOL_SETTINGS " Config";

lv_obj_t *mBackupTip = nullptr;
// The update's confirmation, on the screen beside the window: it goes with the window.
lv_obj_t *mConfirmBox = nullptr;

VOID AppendStatus(const char *Text) {
  if (mStatusText != nullptr) lv_textarea_add_text(mStatusText, Text);
}

VOID Refresh() { lv_refr_now(nullptr); }

VOID ShowBar(BOOLEAN Shown) {
  if (mProgressBar == nullptr) return;
  if (Shown) {
    lv_obj_remove_flag(mProgressBar, LV_OBJ_FLAG_HIDDEN);
  } else {
    lv_obj_add_flag(mProgressBar, LV_OBJ_FLAG_HIDDEN);
  }
}

// Setting the same value again would redraw the bar and its label for nothing at every block.
// TRUE when the bar changed.
BOOLEAN ShowPercent(UINT32 Percent, UINT32 *Shown) {
  if (*Shown == Percent || mProgressBar == nullptr) return FALSE;
  *Shown = Percent;
  lv_bar_set_value(mProgressBar, static_cast<int32_t>(Percent), LV_ANIM_ON);
  lv_label_set_text_fmt(mProgressLabel, "%d%%", static_cast<int>(Percent));
  return TRUE;
}

// Out of memory the window may lack its LED; the widget's own calls do not take null.
VOID SetLed(BOOLEAN On) {
  if (mStatusLed == nullptr) return;
  if (On) {
    lv_led_on(mStatusLed);
  } else {
    lv_led_off(mStatusLed);
  }
}

// A failure the user must hear of; the bar goes, since nothing runs any more.
VOID Refuse(const char *Title, const char *Text) {
  ShowBar(FALSE);
  ShowMessageBox(Title, Text);
}

// An open confirmation goes with the file it was asked for: its Yes would flash another one.
VOID CloseSelectedFile() {
  if (mConfirmBox != nullptr) lv_msgbox_close(mConfirmBox);
  if (mSelectedFile != nullptr) mSelectedFile->Close(mSelectedFile);
  mSelectedFile = nullptr;
}

lv_obj_t *LastLabel(lv_obj_t *Button) {
  uint32_t Count = lv_obj_get_child_count(Button);
  lv_obj_t *Last = Count > 0 ? lv_obj_get_child(Button, static_cast<int32_t>(Count) - 1) : nullptr;
  return Last != nullptr && lv_obj_check_type(Last, &lv_label_class) ? Last : nullptr;
}

lv_obj_t *FindExplorer(lv_obj_t *Window) {
  for (uint32_t Child = 0; Window != nullptr && Child < lv_obj_get_child_count(Window); ++Child) {
    lv_obj_t *Parent = lv_obj_get_child(Window, static_cast<int32_t>(Child));
    for (uint32_t Grand = 0; Grand < lv_obj_get_child_count(Parent); ++Grand) {
      lv_obj_t *Candidate = lv_obj_get_child(Parent, static_cast<int32_t>(Grand));
      if (lv_obj_check_type(Candidate, &uefi_file_explorer_class)) return Candidate;
    }
  }
  return nullptr;
}

void on_delete_window(lv_event_t *Event) {
  lv_obj_delete(static_cast<lv_obj_t *>(lv_event_get_user_data(Event)));
}

// A dialog window of the tool: 90 % of the screen with its title and a close button.
lv_obj_t *CreateDialogWindow(const char *Title, lv_obj_t **Content) {
  *Content = nullptr;
  lv_obj_t *Window = CreateToolWindow(Title, 90, nullptr, on_delete_window);
  if (Window == nullptr) return nullptr;
  *Content = lv_win_get_content(Window);
  lv_obj_set_size(*Content, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(*Content, 0, 0);
  return Window;
}

VOID StyleDialogButton(lv_obj_t *Button) {
  lv_obj_set_style_border_width(Button, 1, 0);
  lv_obj_set_style_radius(Button, 0, 0);
  lv_obj_set_style_bg_opa(Button, LV_OPA_TRANSP, 0);
  lv_obj_set_style_text_color(Button, lv_color_hex(0xFF6F00), 0);
}

lv_obj_t *AddBarButton(lv_obj_t *Bar, const char *Text, int32_t X) {
  lv_obj_t *Button = Bar != nullptr ? lv_button_create(Bar) : nullptr;
  if (Button == nullptr) return nullptr;
  lv_obj_set_size(Button, 80, lv_pct(100));
  lv_obj_align(Button, LV_ALIGN_RIGHT_MID, X, 0);
  StyleDialogButton(Button);
  if (lv_obj_t *Label = lv_label_create(Button)) {
    lv_label_set_text(Label, Text);
    lv_obj_center(Label);
  }
  return Button;
}

lv_obj_t *CreateBottomBar(lv_obj_t *Content) {
  lv_obj_t *Bar = Content != nullptr ? lv_obj_create(Content) : nullptr;
  if (Bar == nullptr) return nullptr;
  lv_obj_align(Bar, LV_ALIGN_BOTTOM_MID, 0, 0);
  lv_obj_set_size(Bar, lv_pct(100), 40);
  lv_obj_set_style_pad_all(Bar, 0, 0);
  lv_obj_set_style_border_width(Bar, 0, 0);
  lv_obj_set_style_radius(Bar, 0, 0);
  return Bar;
}

// An explorer at the top of a dialog, leaving 40 pixels for the bottom bar.
lv_obj_t *CreateDialogExplorer(lv_obj_t *Content) {
  lv_obj_t *Explorer = lv_obj_class_create_obj(&uefi_file_explorer_class, Content);
  if (Explorer == nullptr) return nullptr;
  lv_obj_class_init_obj(Explorer);
  lv_obj_align(Explorer, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_set_style_border_width(Explorer, 0, 0);
  lv_obj_set_style_radius(Explorer, 0, 0);
  lv_obj_set_style_bg_opa(Explorer, LV_OPA_TRANSP, 0);
  return Explorer;
}

VOID SizeDialogExplorer(lv_obj_t *Content, lv_obj_t *Explorer) {
  if (Content == nullptr || Explorer == nullptr) return;
  lv_obj_update_layout(Content);
  lv_obj_set_size(Explorer, lv_pct(100), lv_obj_get_content_height(Content) - 40);
}

// ---- Config Settings ------------------------------------------------------------------

void on_config_ok_handler(lv_event_t *Event) {
  lv_obj_t *Column = static_cast<lv_obj_t *>(lv_event_get_user_data(Event));
  UINTN Ticked = 0;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Column); ++Index) {
    lv_obj_t *Box = lv_obj_get_child(Column, static_cast<int32_t>(Index));
    BOOLEAN *Flag = static_cast<BOOLEAN *>(lv_obj_get_user_data(Box));
    if (Flag == nullptr) continue;
    *Flag = lv_obj_has_state(Box, LV_STATE_CHECKED) ? 1 : 0;
    Ticked += *Flag;
  }
  ShowMessageBox("Tips", Ticked != 0 ? "Successfully selected to retain configuration options"
                                     : "The user does not choose to keep configuration updates");
}

VOID config_settings_create_window() {
  lv_obj_t *Content = nullptr;
  lv_obj_t *Window = CreateDialogWindow("Config Settings", &Content);
  if (Window == nullptr) return;
  lv_obj_t *Column = lv_obj_create(Content);
  if (Column == nullptr) return;
  lv_obj_set_flex_flow(Column, LV_FLEX_FLOW_COLUMN);
  lv_obj_set_style_pad_all(Column, 0, 0);
  lv_obj_align(Column, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_set_style_bg_opa(Column, LV_OPA_TRANSP, 0);
  lv_obj_set_style_border_width(Column, 0, 0);
  lv_obj_set_style_radius(Column, 0, 0);
  lv_obj_set_size(Column, lv_pct(100), LV_SIZE_CONTENT);
  struct Choice {
    const char *Text;
    BOOLEAN *Flag;
  };
  const Choice Choices[] = {{"Retain DMI", &mRetainDmi},
                            {"Retain Variable", &mRetainVariable},
                            {"Retain BIOS Password", &mRetainPassword}};
  for (const Choice &Item : Choices) {
    lv_obj_t *Box = lv_checkbox_create(Column);
    if (Box == nullptr) continue;
    lv_checkbox_set_text(Box, Item.Text);
    lv_obj_set_user_data(Box, Item.Flag);
    if (*Item.Flag) {
      lv_obj_add_state(Box, LV_STATE_CHECKED);
    } else {
      lv_obj_remove_state(Box, LV_STATE_CHECKED);
    }
  }
  lv_obj_t *Bar = CreateBottomBar(Content);
  lv_obj_t *Ok = AddBarButton(Bar, "Ok", 0);
  lv_obj_add_event_cb(Ok, on_config_ok_handler, LV_EVENT_CLICKED, Column);
  lv_obj_t *Cancel = AddBarButton(Bar, "Cancel", -82);
  lv_obj_add_event_cb(Cancel, on_delete_window, LV_EVENT_CLICKED, Window);
}

// ---- Select File ----------------------------------------------------------------------

void on_select_file_ok_handler(lv_event_t *Event) {
  lv_obj_t *Window = static_cast<lv_obj_t *>(lv_event_get_user_data(Event));
  EFI_DEVICE_PATH_PROTOCOL *Chosen = uefi_file_explorer_get_choose_file(FindExplorer(Window));
  CloseSelectedFile();
  EFI_DEVICE_PATH_PROTOCOL *Remaining = Chosen;
  EFI_HANDLE Volume = nullptr;
  EFI_FILE_PROTOCOL *File = nullptr;
  CHAR16 *Walked = nullptr;
  EFI_STATUS Status = EFI_NOT_FOUND;
  if (Chosen != nullptr) Status = gBS->LocateDevicePath(&gEfiSimpleFileSystemProtocolGuid, &Remaining, &Volume);
  if (!EFI_ERROR(Status)) {
    EFI_HANDLE Handle = nullptr;
    Status = OpenFileByDevicePath(Remaining, Volume, &File, &Handle, &Walked);
  }
  PoolBuffer<CHAR16> WalkedText(Walked);
  if (EFI_ERROR(Status) || File == nullptr || !WalkedText) {
    if (File != nullptr) File->Close(File);
    ShowMessageBox("Error", "Please select the file to be updated first");
    return;
  }
  mSelectedFile = File;
  UINTN InfoSize = 0;
  PoolBuffer<EFI_FILE_INFO> Info;
  if (File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, nullptr) == EFI_BUFFER_TOO_SMALL) {
    Info.Reset(static_cast<EFI_FILE_INFO *>(AllocatePool(InfoSize)));
    if (Info && EFI_ERROR(File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, Info.Get()))) Info.Reset(nullptr);
  }
  // The name whole, however long: the line names the file that will be flashed.
  PoolBuffer<CHAR8> Name(Info ? ExplorerAsciiCopy(Info->FileName) : nullptr);
  UINTN LineSize = Name ? AsciiStrLen(Name.Get()) + 64 : 0;
  PoolBuffer<char> Line(Name ? static_cast<char *>(AllocatePool(LineSize)) : nullptr);
  if (Line) {
    if (Info->FileSize > 1024) {
      lv_snprintf(Line.Get(), LineSize, "Selected file: %s (%lu KB)\n", Name.Get(),
                  static_cast<unsigned long>(Info->FileSize >> 10));
    } else {
      lv_snprintf(Line.Get(), LineSize, "Selected file: %s (%lu Bytes)\n", Name.Get(),
                  static_cast<unsigned long>(Info->FileSize));
    }
    AppendStatus(Line.Get());
  }
  lv_obj_delete(Window);
}

VOID select_file_create_window() {
  lv_obj_t *Content = nullptr;
  lv_obj_t *Window = CreateDialogWindow("Select File", &Content);
  if (Window == nullptr) return;
  lv_obj_set_scrollbar_mode(Content, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Content, 1, 0);
  lv_obj_t *Explorer = CreateDialogExplorer(Content);
  lv_obj_t *Bar = CreateBottomBar(Content);
  lv_obj_t *Ok = AddBarButton(Bar, LV_SYMBOL_OK, 0);
  lv_obj_add_event_cb(Ok, on_select_file_ok_handler, LV_EVENT_CLICKED, Window);
  lv_obj_t *Cancel = AddBarButton(Bar, LV_SYMBOL_CLOSE, -82);
  lv_obj_add_event_cb(Cancel, on_delete_window, LV_EVENT_CLICKED, Window);
  SizeDialogExplorer(Content, Explorer);
}

// ---- Progress -------------------------------------------------------------------------

struct Progress {
  UINT32 Percent;
  UINT32 Shown;  // what the bar shows; ~0 before the first block
};

// Shown before it is advanced: the first block of a backup shows 0 %.
VOID OnBackupStep(VOID *Context, UINT32 Block, UINT32 Blocks) {
  auto *State = static_cast<Progress *>(Context);
  if (ShowPercent(State->Percent, &State->Shown)) Refresh();
  State->Percent = UpdateProgressStep(State->Percent, Block, Blocks * FLASH_BLOCK_SIZE);
}

// Advanced before it is shown: the first block of an update shows 1 %.
VOID OnUpdateStep(VOID *Context, UINT32 Block, UINT32 Blocks) {
  auto *State = static_cast<Progress *>(Context);
  SetLed(TRUE);
  State->Percent = UpdateProgressStep(State->Percent, Block, Blocks * FLASH_BLOCK_SIZE);
  // The screen is redrawn when it has something new to show: a refresh of an unchanged screen
  // at each of the 4096 blocks of a 16 MiB part cost a third of the write pass.
  if (ShowPercent(State->Percent, &State->Shown)) Refresh();
}

// Why the engine will not let the flash be used, in the window's words; Outcome ends the text.
VOID RefusePlan(CONST FlashPlan *Plan, const char *Outcome) {
  const char *Why = "The flash cannot be used";
  char Missing[80];
  switch (Plan->Fault) {
    case FlashPlanNoMemory:
      Why = "Out of memory";
      break;
    case FlashPlanNoService:
    case FlashPlanNoSmiPort:
      Why = "The board firmware offers no flash service";
      break;
    case FlashPlanBadMap:
      Why = Plan->MapFault == FlashMapNoBios ? "The flash region map has no BIOS region"
                                             : "The flash region map does not fit the flash part";
      break;
    case FlashPlanImageTooLarge:
      Why = "The flash part is larger than the BIOS region of the flash map";
      break;
    case FlashPlanKeptRegionMissing: {
      const char *Names[3] = {};
      UINTN Count = 0;
      if ((Plan->Missing & RETAIN_DMI) != 0) Names[Count++] = "DMI";
      if ((Plan->Missing & RETAIN_NVRAM) != 0) Names[Count++] = "NVRAM";
      if ((Plan->Missing & RETAIN_PASSWORD) != 0) Names[Count++] = "password";
      lv_snprintf(Missing, sizeof(Missing), "The flash region map has no %s%s%s%s%s region to keep", Names[0],
                  Count > 1 ? " or " : "", Count > 1 ? Names[1] : "", Count > 2 ? " or " : "",
                  Count > 2 ? Names[2] : "");
      Why = Missing;
      break;
    }
    case FlashPlanImageRefused:
      Why = "The board firmware refused the image: it is not a BIOS image for this board.";
      break;
    default:
      break;
  }
  char Text[200];
  lv_snprintf(Text, sizeof(Text), Plan->Fault == FlashPlanImageRefused ? "%s %s" : "%s; %s", Why, Outcome);
  Refuse("Error", Text);
}

// ---- Backup ---------------------------------------------------------------------------

BOOLEAN HasBackupExtension(CONST CHAR16 *Name) {
  static CONST CHAR16 *CONST Extensions[] = {u".bin", u".BIN", u".fd", u".FD"};
  for (CONST CHAR16 *Extension : Extensions) {
    UINTN Length = StrLen(Extension);
    for (CONST CHAR16 *Scan = Name; *Scan != 0; ++Scan) {
      if (StrnCmp(Scan, Extension, Length) == 0) return TRUE;
    }
  }
  return FALSE;
}

VOID CloseBackupTip() {
  if (mBackupTip != nullptr) lv_msgbox_close(mBackupTip);
  mBackupTip = nullptr;
}

void on_backup_tip_deleted(lv_event_t *Event) {
  (VOID) Event;
  mBackupTip = nullptr;
}

// What became of a backup that is not in place, for the box; Text has room for 300 bytes.
VOID DescribeBackupFile(CONST BackupFile *Backup, CONST BackupOutcome *Outcome, char *Text, UINTN Size) {
  CHAR8 Partial[BACKUP_PATH_CHARS + 8];
  ExplorerToAscii(Backup->PartialPath, Partial, sizeof(Partial));
  if (Outcome->Kind == BackupPartialLeft) {
    lv_snprintf(Text, Size, " The incomplete file %s could not be removed; it is not a backup.", Partial);
  } else if (Outcome->Kind == BackupNotRenamed) {
    lv_snprintf(Text, Size, " The complete backup is in %s; it could not be given its name.", Partial);
  } else if (Outcome->Kind == BackupOldAside) {
    CHAR8 Old[BACKUP_PATH_CHARS + 8];
    ExplorerToAscii(Backup->OldPath, Old, sizeof(Old));
    lv_snprintf(Text, Size, " The complete backup is in %s; it could not be given its name. The older file is now %s.",
                Partial, Old);
  } else {
    Text[0] = 0;
  }
}

VOID RefuseOldInTheWay(CONST BackupFile *Backup) {
  CHAR8 Old[BACKUP_PATH_CHARS + 8];
  CHAR8 Path[BACKUP_PATH_CHARS];
  ExplorerToAscii(Backup->OldPath, Old, sizeof(Old));
  ExplorerToAscii(Backup->Path, Path, sizeof(Path));
  char Text[400];
  lv_snprintf(Text, sizeof(Text), "%s already exists; remove or rename it, so that the older %s can be set aside. No backup was written.",
              Old, Path);
  Refuse("Error", Text);
}

// The typed name as the file's, letter for letter (the field holds UTF-8, a file name UCS-2), or
// why it cannot be one: a name is refused rather than cut or changed by the file system.
const char *TakeBackupName(const char *Typed, CHAR16 Name[BACKUP_NAME_CHARS + 1]) {
  static const char kTooLong[] = "Incorrect file name! It has more than 20 letters; no backup was written.";
  static const char kBadLetter[] =
      "Incorrect file name! A file name cannot hold \\ / : * ? \" < > |, control keys or letters past U+FFFF; "
      "no backup was written.";
  static const char kBadEnd[] = "Incorrect file name! A file name cannot end in a dot or a space; no backup was written.";
  Name[0] = 0;
  UINTN Count = 0;
  for (uint32_t At = 0; Typed[At] != 0;) {
    if (Count == BACKUP_NAME_CHARS) return kTooLong;
    uint32_t Letter = lv_text_utf8_next(Typed, &At);
    if (Letter < 0x20 || Letter == 0x7F || Letter > 0xFFFF || (Letter >= 0xD800 && Letter <= 0xDFFF)) return kBadLetter;
    for (const char *Reserved = "\\/:*?\"<>|"; *Reserved != 0; ++Reserved) {
      if (Letter == static_cast<uint32_t>(*Reserved)) return kBadLetter;
    }
    Name[Count++] = static_cast<CHAR16>(Letter);
  }
  Name[Count] = 0;
  if (Count == 0) return "Incorrect file name!";
  // FAT drops these, and the file would have another name than the one typed.
  if (Name[Count - 1] == u'.' || Name[Count - 1] == u' ') return kBadEnd;
  return nullptr;
}

void on_backup_ok_handler(lv_event_t *Event) {
  lv_obj_t *Window = static_cast<lv_obj_t *>(lv_event_get_user_data(Event));
  lv_obj_t *Explorer = FindExplorer(Window);
  ShowBar(TRUE);
  CHAR16 Name[BACKUP_NAME_CHARS + 1] = {0};
  const char *Fault = TakeBackupName(mFileNameInput != nullptr ? lv_textarea_get_text(mFileNameInput) : "", Name);
  if (Fault != nullptr) {
    ShowMessageBox("Warning", Fault);
    return;
  }
  if (!HasBackupExtension(Name)) StrCpyS(Name, ARRAY_SIZE(Name), u"Bios.bin");
  FlashPlan Plan;
  UINT32 Size = 0;
  EFI_STATUS Status = FlashPlanOpen(&Plan, 0);
  if (!EFI_ERROR(Status)) Status = FlashPlanBackupSize(&Plan, FlashImageRuleWindow, &Size);
  if (EFI_ERROR(Status)) {
    RefusePlan(&Plan, "no backup was written.");
    return;
  }
  // The buffer before the file: running out of memory leaves the volume as it was.
  PoolBuffer<UINT8> Image(static_cast<UINT8 *>(AllocatePool(Size)));
  if (!Image) {
    Refuse("Error", "Out of memory; no backup was written.");
    return;
  }
  FileEntry *Volume = Explorer != nullptr ? reinterpret_cast<uefi_file_explorer_t *>(Explorer)->current_volume : nullptr;
  BackupFile Backup;
  Status = BackupFileCreate(&Backup, Volume != nullptr ? Volume->Root : nullptr, Name);
  if (Status == EFI_OUT_OF_RESOURCES) {
    Refuse("Error", "Out of memory; no backup was written.");
    return;
  }
  if (Backup.OldInTheWay) {
    RefuseOldInTheWay(&Backup);
    return;
  }
  if (EFI_ERROR(Status)) {
    Refuse("Error", "The backup file cannot be created on this volume (none chosen, or it is write-protected).");
    return;
  }
  AppendStatus("Read BIOS. . . . . .");
  gBS->Stall(1000000);
  Refresh();
  mBackupTip = ShowMessageBox("Tip", "Backing up BIOS. . . . . .!");
  lv_obj_add_event_cb(mBackupTip, on_backup_tip_deleted, LV_EVENT_DELETE, nullptr);
  Progress State = {0, ~0u};
  FlashOutcome Read;
  BackupOutcome Saved;
  char Text[400];
  char Left[300];
  Status = FlashPlanReadBios(&Plan, Image.Get(), Size, OnBackupStep, &State, &Read);
  if (EFI_ERROR(Status)) {
    BackupFileAbandon(&Backup, &Saved);
    DescribeBackupFile(&Backup, &Saved, Left, sizeof(Left));
    CloseBackupTip();
    if (Read.Step == FlashFailedRead) {
      lv_snprintf(Text, sizeof(Text), "Reading the flash failed at offset 0x%08X (firmware status 0x%02X); no backup was written.%s",
                  static_cast<unsigned>(Read.Offset), static_cast<unsigned>(Read.FirmwareStatus), Left);
    } else {
      lv_snprintf(Text, sizeof(Text), "Out of memory; no backup was written.%s", Left);
    }
    Refuse("Error", Text);
    return;
  }
  BackupFileCommit(&Backup, Image.Get(), Size, &Saved);
  if (Saved.Kind != BackupSaved) {
    DescribeBackupFile(&Backup, &Saved, Left, sizeof(Left));
    CloseBackupTip();
    if (Saved.Kind == BackupNotWritten && Backup.OldInTheWay) {
      RefuseOldInTheWay(&Backup);
      return;
    }
    if (Saved.Kind == BackupNotRenamed || Saved.Kind == BackupOldAside) {
      lv_snprintf(Text, sizeof(Text), "The backup could not take the place of the older file.%s", Left);
    } else {
      lv_snprintf(Text, sizeof(Text), "Writing the backup file failed; no backup was written, an older file is as it was.%s",
                  Left);
    }
    Refuse("Error", Text);
    return;
  }
  if (Saved.OldLeft) {
    CHAR8 Old[BACKUP_PATH_CHARS + 8];
    ExplorerToAscii(Backup.OldPath, Old, sizeof(Old));
    lv_snprintf(Text, sizeof(Text), "The older file stays as %s.\n", Old);
    AppendStatus(Text);
  }
  AppendStatus("Success !\n");
  Refresh();
  gBS->Stall(1000000);
  ShowBar(FALSE);
  CloseBackupTip();
  lv_obj_delete(Window);
  Refresh();
}

void on_select_path_deleted(lv_event_t *Event) {
  (VOID) Event;
  mFileNameInput = nullptr;
}

VOID select_path_create_window() {
  lv_obj_t *Content = nullptr;
  lv_obj_t *Window = CreateDialogWindow("Select FilePath", &Content);
  if (Window == nullptr) return;
  if (lv_obj_add_event_cb(Window, on_select_path_deleted, LV_EVENT_DELETE, nullptr) == nullptr) {
    lv_obj_delete(Window);
    return;
  }
  lv_obj_set_scrollbar_mode(Content, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Content, 1, 0);
  lv_obj_t *Explorer = CreateDialogExplorer(Content);
  lv_obj_t *Bar = CreateBottomBar(Content);
  if (Bar != nullptr) {
    lv_obj_set_scrollbar_mode(Bar, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_style_pad_all(Bar, 1, 0);
    if (lv_obj_t *Label = lv_label_create(Bar)) {
      lv_obj_set_size(Label, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
      lv_label_set_recolor(Label, true);
      lv_label_set_text(Label, "#0000ff File name: #");
      lv_obj_set_style_pad_all(Label, 0, 0);
      lv_obj_set_style_text_align(Label, LV_TEXT_ALIGN_LEFT, 0);
      lv_obj_align(Label, LV_ALIGN_LEFT_MID, 0, 0);
    }
    mFileNameInput = lv_textarea_create(Bar);
    if (mFileNameInput != nullptr) {
      lv_textarea_set_one_line(mFileNameInput, true);
      lv_textarea_set_password_mode(mFileNameInput, false);
      lv_textarea_set_text(mFileNameInput, "");
      lv_textarea_set_max_length(mFileNameInput, BACKUP_NAME_CHARS);
      lv_obj_set_width(mFileNameInput, 500);
      lv_obj_add_state(mFileNameInput, LV_STATE_FOCUSED);
      lv_obj_align(mFileNameInput, LV_ALIGN_LEFT_MID, 100, 0);
      lv_obj_set_style_border_width(mFileNameInput, 1, 0);
      lv_obj_set_style_radius(mFileNameInput, 0, 0);
      if (mUpdateGroup != nullptr) lv_group_add_obj(mUpdateGroup, mFileNameInput);
    }
  }
  lv_obj_t *Ok = AddBarButton(Bar, LV_SYMBOL_OK, 0);
  lv_obj_add_event_cb(Ok, on_backup_ok_handler, LV_EVENT_CLICKED, Window);
  lv_obj_t *Cancel = AddBarButton(Bar, LV_SYMBOL_CLOSE, -82);
  lv_obj_add_event_cb(Cancel, on_delete_window, LV_EVENT_CLICKED, Window);
  SizeDialogExplorer(Content, Explorer);
}

// ---- Update ---------------------------------------------------------------------------

VOID ReportWriteFailure(CONST FlashOutcome *Outcome) {
  char What[120];
  unsigned Firmware = Outcome->FirmwareStatus;
  switch (Outcome->Step) {
    case FlashFailedRead:
      lv_snprintf(What, sizeof(What), "reading the flash failed (firmware status 0x%02X)", Firmware);
      break;
    case FlashFailedWrite:
      lv_snprintf(What, sizeof(What), "writing the flash failed (firmware status 0x%02X)", Firmware);
      break;
    case FlashFailedReadBack:
      lv_snprintf(What, sizeof(What), "reading back the written block failed (firmware status 0x%02X)", Firmware);
      break;
    case FlashFailedMismatch:
      lv_snprintf(What, sizeof(What), "the written block does not read back as written");
      break;
    default:
      lv_snprintf(What, sizeof(What), "the flash could not be updated");
      break;
  }
  unsigned Block = static_cast<unsigned>(Outcome->Offset / FLASH_BLOCK_SIZE);
  char Then[160];
  if (Outcome->Kind == FlashUntouched) {
    lv_snprintf(Then, sizeof(Then), "Nothing was written; the flash is as it was.\n");
  } else {
    lv_snprintf(Then, sizeof(Then),
                "The flash is incomplete from block %u on: do not switch off the machine; run the update again.\n",
                Block);
  }
  char Text[400];
  lv_snprintf(Text, sizeof(Text), "\nUpdate failed at block %u (offset 0x%08X): %s.\n%s", Block,
              static_cast<unsigned>(Outcome->Offset), What, Then);
  AppendStatus(Text);
  ShowMessageBox("Error", Text + 1);
}

UINT8 RetainChoice() {
  return (mRetainDmi ? RETAIN_DMI : 0) | (mRetainVariable ? RETAIN_NVRAM : 0) | (mRetainPassword ? RETAIN_PASSWORD : 0);
}

void on_update_yes_handler(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  lv_obj_t *Box = static_cast<lv_obj_t *>(lv_event_get_user_data(Event));
  lv_msgbox_close(Box);
  Refresh();
  ShowBar(TRUE);
  if (mSelectedFile == nullptr) {
    Refuse("Tips", "Please select BIOS image file first!");
    return;
  }
  // Every choice is judged before the first write: the service, the map, the kept regions.
  FlashPlan Plan;
  EFI_STATUS Status = FlashPlanOpen(&Plan, RetainChoice());
  if (EFI_ERROR(Status)) {
    RefusePlan(&Plan, "the flash was not touched.");
    return;
  }
  EFI_FILE_PROTOCOL *File = mSelectedFile;
  File->SetPosition(File, 0);
  UINTN InfoSize = 0;
  PoolBuffer<EFI_FILE_INFO> Info;
  Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, nullptr);
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Info.Reset(static_cast<EFI_FILE_INFO *>(AllocatePool(InfoSize)));
    if (!Info) {
      Refuse("Error", "Out of memory; the flash was not touched.");
      return;
    }
    Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, Info.Get());
  }
  if (EFI_ERROR(Status) || !Info) {
    Refuse("Error", "The image file cannot be read; the flash was not touched.");
    return;
  }
  Status = FlashPlanCheckImageSize(&Plan, FlashImageRuleWindow, Info->FileSize);
  if (Plan.Fault == FlashPlanImageNotPartSize) {
    ShowMessageBox("Warning", "Attention! Rom part size and selected file size not match!");
    return;
  }
  if (EFI_ERROR(Status)) {
    RefusePlan(&Plan, "the flash was not touched.");
    return;
  }
  lv_obj_set_style_text_color(mStatusText, lv_color_make(0, 0, 0), 0);
  AppendStatus("Warning : Updating firmware, \nplease do not power off or shut down !");
  AppendStatus("VerifyBios . . . . .");
  gBS->Stall(1000000);
  Refresh();
  UINT8 *Data = nullptr;
  UINT32 Size = 0;
  Status = ReadImageFile(File, &Data, &Size);
  PoolBuffer<UINT8> Image(Data);
  if (Status == EFI_OUT_OF_RESOURCES) {
    Refuse("Error", "Out of memory; the flash was not touched.");
    return;
  }
  if (EFI_ERROR(Status) || Size != Info->FileSize) {
    Refuse("Error", "The image file cannot be read; the flash was not touched.");
    return;
  }
  Status = FlashPlanVerify(&Plan, FlashImageRuleWindow, Image.Get(), Size, nullptr, nullptr);
  if (EFI_ERROR(Status)) {
    RefusePlan(&Plan, "The flash was not touched.");
    return;
  }
  AppendStatus("Success!\n");
  Refresh();

  Progress State = {0, ~0u};
  FlashOutcome Outcome;
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  SetLed(TRUE);
  Status = FlashPlanRun(&Plan, OnUpdateStep, &State, &Outcome);
  if (EFI_ERROR(Status)) {
    gBS->RestoreTPL(OldTpl);
    if (Outcome.Step == FlashFailedMemory) {
      SetLed(FALSE);
      Refuse("Error", "Out of memory; the flash was not touched.");
      return;
    }
    // The LED and the bar stay as they are when the flash is not what it was nor the image.
    if (Outcome.Kind == FlashUntouched) SetLed(FALSE);
    ReportWriteFailure(&Outcome);
    Refresh();
    return;
  }
  SetLed(FALSE);
  Info.Reset(nullptr);
  Image.Reset(nullptr);
  AppendStatus("UpdateBios Success!\n");
  Refresh();
  gBS->Stall(1000000);
  ShowBar(FALSE);
  gBS->RestoreTPL(OldTpl);
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

void on_msgbox_close(lv_event_t *Event) {
  lv_msgbox_close(static_cast<lv_obj_t *>(lv_event_get_user_data(Event)));
}

void on_confirm_box_deleted(lv_event_t *Event) {
  (VOID) Event;
  mConfirmBox = nullptr;
}

VOID update_confirm_dialog() {
  lv_obj_t *Box = lv_msgbox_create(lv_screen_active());
  if (Box == nullptr) return;
  // A box the window could not take with it would ask for a write after the window went.
  if (lv_obj_add_event_cb(Box, on_confirm_box_deleted, LV_EVENT_DELETE, nullptr) == nullptr) {
    lv_obj_delete(Box);
    return;
  }
  if (mConfirmBox != nullptr) lv_msgbox_close(mConfirmBox);
  mConfirmBox = Box;
  lv_msgbox_add_title(Box, "Tips");
  if (mSelectedFile != nullptr) {
    lv_msgbox_add_text(Box, "Do you want to update firmware ?");
    lv_obj_t *Yes = lv_msgbox_add_footer_button(Box, "Yes");
    lv_obj_t *Cancel = lv_msgbox_add_footer_button(Box, "Cancel");
    lv_obj_t *const Buttons[] = {Yes, Cancel};
    for (lv_obj_t *Button : Buttons) {
      if (Button == nullptr) continue;
      lv_obj_set_flex_grow(Button, 1);
      lv_obj_remove_flag(Button, LV_OBJ_FLAG_PRESS_LOCK);
    }
    lv_obj_add_event_cb(Yes, on_update_yes_handler, LV_EVENT_ALL, Box);
    lv_obj_add_event_cb(Cancel, on_msgbox_close, LV_EVENT_CLICKED, Box);
  } else {
    lv_msgbox_add_text(Box, "Please select BIOS image file first!");
    lv_obj_t *Ok = lv_msgbox_add_footer_button(Box, "Ok");
    lv_obj_add_event_cb(Ok, on_msgbox_close, LV_EVENT_CLICKED, Box);
  }
}

// ---- The window -----------------------------------------------------------------------

void on_toolbar_handler(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  lv_obj_t *Label = LastLabel(static_cast<lv_obj_t *>(lv_event_get_current_target(Event)));
  if (Label == nullptr) return;
  const char *Text = lv_label_get_text(Label);
  if (lv_strcmp(Text, kConfigLabel) == 0) {
    config_settings_create_window();
  } else if (lv_strcmp(Text, kFileLabel) == 0) {
    CloseSelectedFile();
    select_file_create_window();
  } else if (lv_strcmp(Text, kSaveLabel) == 0) {
    select_path_create_window();
  } else if (lv_strcmp(Text, kProgLabel) == 0) {
    update_confirm_dialog();
  }
}

// Closing the window, or leaving the shell with it open, gives everything back; the group goes
// after this.
void on_update_window_deleted(lv_event_t *Event) {
  (VOID) Event;
  if (mConfirmBox != nullptr) lv_msgbox_close(mConfirmBox);
  CloseSelectedFile();
  mUpdateGroup = nullptr;
  mUpdateWindow = nullptr;
  mStatusText = nullptr;
  mProgressBar = nullptr;
  mProgressLabel = nullptr;
  mStatusLed = nullptr;
}

VOID update_tool_create_window() {
  mUpdateWindow =
      OpenToolWindow("Bios Update", "Update Tool", 90, on_update_window_deleted, on_delete_window, &mUpdateGroup);
  if (mUpdateWindow == nullptr) return;

  lv_obj_t *Content = lv_win_get_content(mUpdateWindow);
  if (Content == nullptr) return;
  lv_obj_set_scrollbar_mode(Content, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_size(Content, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(Content, 0, 0);

  lv_obj_t *Toolbar = lv_obj_create(Content);
  if (Toolbar != nullptr) {
    lv_obj_set_size(Toolbar, lv_pct(100), 50);
    lv_obj_align(Toolbar, LV_ALIGN_TOP_MID, 0, 0);
    lv_obj_set_style_bg_color(Toolbar, lv_color_hex(0xF0F0F0), 0);
    lv_obj_set_style_border_width(Toolbar, 0, 0);
    lv_obj_set_style_radius(Toolbar, 0, 0);
    lv_obj_set_style_pad_all(Toolbar, 0, 0);
    const char *const Labels[] = {kFileLabel, kSaveLabel, kProgLabel, kConfigLabel};
    for (int Index = 0; Index < 4; ++Index) {
      lv_obj_t *Button = lv_button_create(Toolbar);
      if (Button == nullptr) continue;
      lv_obj_align(Button, LV_ALIGN_LEFT_MID, Index * 80, 0);
      lv_obj_set_size(Button, 80, lv_pct(100));
      lv_obj_set_style_border_width(Button, 0, 0);
      lv_obj_set_style_radius(Button, 0, 0);
      lv_obj_set_style_bg_opa(Button, LV_OPA_TRANSP, 0);
      lv_obj_set_style_text_color(Button, lv_color_hex(0xFF6F00), 0);
      if (lv_obj_t *Label = lv_label_create(Button)) {
        lv_label_set_text(Label, Labels[Index]);
        lv_obj_center(Label);
      }
      lv_obj_add_event_cb(Button, on_toolbar_handler, LV_EVENT_ALL, mUpdateWindow);
    }
  }

  lv_obj_t *Status = lv_obj_create(Content);
  if (Status != nullptr) {
    lv_obj_set_flex_flow(Status, LV_FLEX_FLOW_ROW);
    lv_obj_set_scrollbar_mode(Status, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_style_pad_all(Status, 0, 0);
    lv_obj_center(Status);
    lv_obj_set_style_border_width(Status, 0, 0);
    lv_obj_set_style_radius(Status, 0, 0);
    mStatusText = lv_textarea_create(Status);
    if (mStatusText != nullptr) {
      lv_textarea_set_one_line(mStatusText, false);
      lv_obj_add_state(mStatusText, LV_STATE_FOCUSED);
      lv_obj_set_size(mStatusText, lv_pct(100), lv_pct(100));
      lv_textarea_set_text(mStatusText, " ");
      lv_obj_set_style_border_width(mStatusText, 1, 0);
      lv_obj_set_style_radius(mStatusText, 0, 0);
    }
  }

  lv_obj_t *Bottom = lv_obj_create(Content);
  if (Bottom != nullptr) {
    lv_obj_set_scrollbar_mode(Bottom, LV_SCROLLBAR_MODE_OFF);
    lv_obj_align(Bottom, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_flex_grow(Bottom, 1);
    lv_obj_set_size(Bottom, lv_pct(100), 50);
    lv_obj_set_style_border_width(Bottom, 1, 0);
    lv_obj_set_style_radius(Bottom, 0, 0);
    lv_obj_set_style_pad_all(Bottom, 1, 0);
    mStatusLed = lv_led_create(Bottom);
    if (mStatusLed != nullptr) {
      lv_obj_align(mStatusLed, LV_ALIGN_RIGHT_MID, 0, 0);
      lv_led_set_color(mStatusLed, lv_color_hex(0xFF0000));
      lv_led_off(mStatusLed);
      lv_obj_set_size(mStatusLed, 30, 30);
    }
    mProgressBar = lv_bar_create(Bottom);
    if (mProgressBar != nullptr) {
      lv_obj_align(mProgressBar, LV_ALIGN_LEFT_MID, 0, 0);
      lv_bar_set_range(mProgressBar, 0, 100);
      lv_bar_set_value(mProgressBar, 0, LV_ANIM_OFF);
      lv_obj_add_flag(mProgressBar, LV_OBJ_FLAG_HIDDEN);
      lv_obj_set_style_border_color(mProgressBar, lv_palette_main(LV_PALETTE_BLUE_GREY), 0);
      lv_obj_set_style_border_width(mProgressBar, 2, 0);
      lv_obj_set_style_pad_all(mProgressBar, 6, 0);
      lv_obj_set_style_radius(mProgressBar, 0, 0);
      lv_obj_set_style_anim_duration(mProgressBar, 1000, 0);
      lv_obj_set_style_bg_opa(mProgressBar, LV_OPA_COVER, LV_PART_INDICATOR);
      lv_obj_set_style_bg_color(mProgressBar, lv_palette_main(LV_PALETTE_BLUE_GREY), LV_PART_INDICATOR);
      lv_obj_set_style_radius(mProgressBar, 0, LV_PART_INDICATOR);
      mProgressLabel = lv_label_create(mProgressBar);
      lv_obj_center(mProgressLabel);
      lv_obj_set_style_text_color(mProgressLabel, lv_color_hex(0x00FF00), 0);
    }
  }

  lv_obj_update_layout(mUpdateWindow);
  if (Status != nullptr) lv_obj_set_size(Status, lv_pct(100), lv_obj_get_content_height(Content) - 100);
  if (Bottom != nullptr && mProgressBar != nullptr) lv_obj_set_size(mProgressBar, lv_obj_get_width(Bottom) - 60, 30);
}

VOID update_tool_show_rom_info() {
  UINT32 Port = GetSmiCommandPort();
  UINT32 PartSize = QueryFlashPartSize(Port);

  CHAR8 Version[100] = {0};
  EFI_SMBIOS_PROTOCOL *Smbios = nullptr;
  if (!EFI_ERROR(gBS->LocateProtocol(&gEfiSmbiosProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Smbios))) &&
      Smbios != nullptr) {
    EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
    EFI_SMBIOS_TYPE Type = 0;
    EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
    CONST UINT8 *Text = nullptr;
    size_t Length = 0;
    CONST UINT8 *Readable = nullptr;
    UINTN Bytes = 0;
    if (!EFI_ERROR(Smbios->GetNext(Smbios, &Handle, &Type, &Record, nullptr)) && Record != nullptr &&
        (Readable = SmbiosReadableRecord(Record, &Bytes)) != nullptr && SmbiosFormattedBytes(Readable, Bytes) > 5 &&
        SmbiosFindString(Readable, Bytes, Readable[5], &Text, &Length)) {
      CopyMem(Version, Text, Length < sizeof(Version) ? Length : sizeof(Version) - 1);
    }
  }
  char VersionLine[100];
  lv_snprintf(VersionLine, sizeof(VersionLine), "%s \n", Version);
  mRomPartSize = PartSize != 0 ? PartSize : DEFAULT_ROM_PART_SIZE;
  char Line[100];
  AppendStatus("Current rom part size:");
  lv_snprintf(Line, sizeof(Line), "0x%08x \n", static_cast<unsigned>(mRomPartSize));
  AppendStatus(Line);
  AppendStatus(" Current BIOS Version:");
  AppendStatus(VersionLine);
  mRetainDmi = mRetainVariable = mRetainPassword = FALSE;
}

}  // namespace

UINT32 UpdateProgressStep(UINT32 Percent, UINT32 Index, UINT32 Bytes) {
  UINT32 PerStep = Bytes / BYTES_PER_PERCENT_STEP;
  if (PerStep == 0 || Index % PerStep == 0) ++Percent;
  return Percent > 100 ? 100 : Percent;
}

EFI_STATUS update_tool_open(lv_obj_t *Button) {
  (VOID) Button;
  if (mUpdateWindow != nullptr) return EFI_SUCCESS;
  update_tool_create_window();
  if (mUpdateWindow == nullptr) return EFI_OUT_OF_RESOURCES;
  update_tool_show_rom_info();
  return EFI_SUCCESS;
}
