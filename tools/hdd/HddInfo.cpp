// The Info and Identify views of the current device.
#include "tools/hdd/HddDiagnostic.h"
#include "gui/ToolWindow.h"
#include "uefi/protocol/DevicePathToText.h"

// Fills the window's pane with either a summary of the current device or a table of its 256 ATA
// identify words. Both views first go through PreparePane, which empties the pane and refuses to
// continue without a device that is still there, so the code after it may use the device's Block
// I/O. The summary hangs a chain of labels one below the other and gets the model and serial texts
// from the ATA or the NVMe reader, which pass them on through two shared buffers. The table
// combines the words read from the disk with a fixed list of descriptions.
CHAR8 mHddModelName[HDD_STRING_SIZE];
CHAR8 mHddSerialNumber[HDD_STRING_SIZE];

namespace {

// Both ends are inclusive, so a single word has First equal to Last.
struct WordRange {
  UINT16 First;
  UINT16 Last;
  CONST CHAR8 *Text;
};

// The lookup takes the first range that holds the word, so ranges must not overlap if each entry
// is to be reached. A word in no range gets the empty text.
CONST WordRange kIdentifyWords[] = {
    {0, 0, " General Configuration"},
    {1, 1, " Reserved"},
    {2, 2, " Specific Configuration"},
    {3, 9, " Reserved"},
    {10, 19, " Sereal No"},
    {20, 22, " Reserved"},
    {23, 26, " Firmware Version"},
    {27, 46, " Model Name"},
    {47, 48, " Reserved"},
    {49, 50, " capabilities"},
    {51, 51, "  obsolete"},
    {52, 52, " Reserved"},
    {53, 53, " field_validity"},
    {54, 61, " Reserved"},
    {62, 62, " dma_dir"},
    {63, 63, " multi_word_dma_mode"},
    {64, 64, " advanced_pio_modes"},
    {65, 65, " min_multi_word_dma_cycle_time"},
    {66, 66, " rec_multi_word_dma_cycle_time"},
    {67, 67, " min_pio_cycle_time_without_flow_control"},
    {68, 68, " min_pio_cycle_time_with_flow_control"},
    {69, 70, " Reserved"},
    {73, 74, " Reserved"},
    {75, 75, " obsolete"},
    {76, 76, " serial_ata_capabilities"},
    {77, 77, " Reserved"},
    {78, 78, " serial_ata_features_supported"},
    {79, 79, " serial_ata_features_enabled"},
    {80, 80, " major_version_no"},
    {81, 81, " minor_version_no"},
    {82, 83, " cmd_set_support"},
    {84, 84, " cmd_feature_support"},
    {85, 86, " cmd_feature_enable"},
    {87, 87, " cmd_feature_default"},
    {88, 88, " ultra_dma_select"},
    {89, 89, " time_required_for_sec_erase"},
    {90, 90, " time_required_for_enhanced_sec_erase"},
    {91, 91, " advanced_power_management_level"},
    {92, 92, " master_pwd_revison_code"},
    {93, 93, " hardware_reset_result"},
    {94, 94, " obsolete"},
    {95, 107, " reserved"},
    {108, 111, " world_wide_name"},
    {112, 115, " reserved_for_128bit_wwn"},
    {116, 118, " reserved"},
    {119, 119, " command_and_feature_sets_supported"},
    {120, 120, " command_and_feature_sets_supported_enabled"},
    {121, 124, " serial_ata_capabilities"},
    {125, 125, " atapi_byte_count_0_behavior"},
    {126, 127, " obsolete"},
    {128, 128, " security_status"},
    {129, 159, " reserved"},
    {160, 175, " cfa_reserved"},
    {176, 221, " reserved"},
    {222, 222, " transport_major_version"},
    {223, 223, " transport_minor_version"},
    {224, 254, " reserved"},
    {255, 255, " integrity_word"},
};

// ATA strings in reading order: the two bytes of each word exchanged.
VOID StoreAtaString(CHAR8 *To, CONST UINT8 *From, UINTN Bytes) {
  // ATA puts the first character of each pair in the high byte of its word, so the bytes 'B', 'A'
  // become "AB". The step of two expects an even Bytes.
  for (UINTN Index = 0; Index + 1 < Bytes; Index += 2) {
    To[Index] = static_cast<CHAR8>(From[Index + 1]);
    To[Index + 1] = static_cast<CHAR8>(From[Index]);
  }
  // To needs room for Bytes + 1 characters: 40 bytes of text put the terminator at index 40.
  To[Bytes] = 0;
}

// The pane is emptied and made still; a view then fills it. False when there is no device to
// show, after saying so in the pane.
BOOLEAN PreparePane(lv_obj_t *Pane) {
  // The layout is brought up to date so that a view can read the pane's real width afterwards, as
  // ShowHddIdentify does for its last column.
  lv_obj_update_layout(Pane);
  lv_obj_set_scrollbar_mode(Pane, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_scroll_dir(Pane, LV_DIR_NONE);
  // Deleting the old children also fires their delete handlers; when the test panel was showing,
  // that ends a running test.
  lv_obj_clean(Pane);
  // This check has to pass before a view follows BlockIo or Media. The null test below only
  // chooses the wording.
  if (HddDeviceStillThere(mCurrentHddDevice)) return TRUE;
  lv_obj_t *Label = lv_label_create(Pane);
  lv_label_set_text(Label, mCurrentHddDevice == nullptr ? "No storage device found." : "The storage device is gone.");
  lv_obj_align(Label, LV_ALIGN_TOP_LEFT, 5, 20);
  return FALSE;
}

// Returns the new label so that the next row can be hung under it; the rows of ShowHddInfo are
// chained this way.
lv_obj_t *Below(lv_obj_t *Pane, lv_obj_t *Reference, CONST CHAR8 *Text) {
  lv_obj_t *Label = lv_label_create(Pane);
  lv_label_set_text(Label, Text);
  HddPlace(Label, Reference, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 5);
  return Label;
}

// Places a value beside its caption, centred on the caption's height.
lv_obj_t *RightOf(lv_obj_t *Pane, lv_obj_t *Reference, CONST CHAR8 *Text) {
  lv_obj_t *Label = lv_label_create(Pane);
  lv_label_set_text(Label, Text);
  HddPlace(Label, Reference, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  return Label;
}

}  // namespace

// Linear search with both ends included: word 30 falls in 27 to 46 and gives " Model Name".
CONST CHAR8 *IdentifyWordDescription(UINT32 Word) {
  for (CONST WordRange &Range : kIdentifyWords) {
    if (Word >= Range.First && Word <= Range.Last) return Range.Text;
  }
  return "";
}

// Each early return leaves the two shared strings as they were. ShowHddInfo clears them first, so
// a disk that does not answer shows empty texts.
VOID ReadAtaIdentifyStrings(HDD_DEVICE *Device) {
  EFI_DISK_INFO_PROTOCOL *DiskInfo = DiskInfoOf(Device);
  if (DiskInfo == nullptr || !IsAtaInterface(DiskInfo)) return;
  UINT8 Identify[ATA_IDENTIFY_SIZE];
  ZeroMem(Identify, sizeof(Identify));
  // Size goes in as the buffer's capacity, and Identify may change it, hence a variable and not a
  // constant.
  UINT32 Size = sizeof(Identify);
  if (EFI_ERROR(DiskInfo->Identify(DiskInfo, Identify, &Size))) return;
  // Word offsets become byte offsets by doubling: the model name is words 27 to 46, so byte 54 and
  // 40 bytes; the serial number is words 10 to 19, so byte 20 and 20 bytes.
  StoreAtaString(mHddModelName, Identify + 54, 40);
  StoreAtaString(mHddSerialNumber, Identify + 20, 20);
}

VOID ReadNvmeIdentifyStrings(HDD_DEVICE *Device) {
  EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *PassThru = nullptr;
  // The pass-through is looked up on Handle and not on BlockIoHandle, because for a namespace it
  // sits on the controller.
  if (EFI_ERROR(gBS->HandleProtocol(Device->Handle, &gEfiNvmExpressPassThruProtocolGuid, reinterpret_cast<VOID **>(&PassThru))) ||
      PassThru == nullptr) {
    return;
  }
  PoolBuffer<UINT8> Identify(static_cast<UINT8 *>(AllocateZeroPool(NVME_IDENTIFY_DATA_SIZE)));
  if (!Identify || EFI_ERROR(NvmeIdentifyController(PassThru, Identify.Get()))) return;
  // In the Identify Controller data the serial number takes bytes 4 to 23 and the model bytes 24
  // to 63. Both are plain ASCII without a terminator, so no bytes are exchanged and the zero is
  // added by hand.
  CopyMem(mHddModelName, Identify.Get() + 24, 40);
  mHddModelName[40] = 0;
  CopyMem(mHddSerialNumber, Identify.Get() + 4, 20);
  mHddSerialNumber[20] = 0;
}

VOID HddDevicePathText(HDD_DEVICE *Device, CHAR8 *Buffer, UINTN Size) {
  if (Size == 0) return;
  Buffer[0] = 0;
  if (Device->DevicePath == nullptr) {
    AsciiStrCpyS(Buffer, Size, "?");
    return;
  }
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&gEfiDevicePathToTextProtocolGuid, nullptr, reinterpret_cast<VOID **>(&ToText))) ||
      ToText == nullptr) {
    AsciiStrCpyS(Buffer, Size, "?");
    return;
  }
  // FALSE asks for the full, parseable text and TRUE allows shortcut forms. The text comes from
  // pool and is freed at the end.
  CHAR16 *Text = ToText->ConvertDevicePathToText(Device->DevicePath, FALSE, TRUE);
  if (Text == nullptr) return;
  UINTN Length = StrLen(Text);
  // The terminator needs a byte too, so a text of exactly Size characters already counts as cut.
  // With Size 100 and 150 characters, 96 are kept, the dots go to 96 to 98 and the zero to 99. A
  // buffer of 4 bytes or fewer gets no dots.
  UINTN Kept = Length < Size ? Length : Size - 1;
  BOOLEAN Cut = Length >= Size;
  if (Cut && Size > 4) Kept = Size - 4;
  for (UINTN Index = 0; Index < Kept; Index++) {
    // Characters outside 7-bit ASCII become '?', one for one, so the length worked out above still
    // holds.
    Buffer[Index] = Text[Index] < 0x80 ? static_cast<CHAR8>(Text[Index]) : '?';
  }
  if (Cut && Size > 4) {
    Buffer[Kept++] = '.';
    Buffer[Kept++] = '.';
    Buffer[Kept++] = '.';
  }
  Buffer[Kept] = 0;
  FreePool(Text);
}

VOID ShowHddInfo(lv_obj_t *Pane) {
  if (!PreparePane(Pane)) return;
  HDD_DEVICE *Device = mCurrentHddDevice;
  EFI_BLOCK_IO_MEDIA *Media = Device->BlockIo->Media;
  // One buffer serves each row in turn, which works because lv_label_set_text copies the text.
  CHAR8 Text[HDD_STRING_SIZE];

  lv_obj_t *PathLabel = lv_label_create(Pane);
  lv_label_set_text(PathLabel, "Device Path:");
  lv_obj_align(PathLabel, LV_ALIGN_TOP_LEFT, 5, 20);
  HddDevicePathText(Device, Text, sizeof(Text));
  lv_obj_t *PathValue = Below(Pane, PathLabel, Text);

  // Indexed by InterfaceType, so the order must follow the HddInterface values 0 to 3; the bound
  // check below catches any other value.
  static CONST CHAR8 *CONST kInterfaces[] = {"(Ahci)", "(Scsi)", "(SD)", "(Nvme)"};
  lv_obj_t *Interface = Below(Pane, PathValue, "Interface Type:");
  RightOf(Pane, Interface, Device->InterfaceType < ARRAY_SIZE(kInterfaces) ? kInterfaces[Device->InterfaceType] : "(Unkown)");

  // (LastBlock + 1) x BlockSize in 2^30 bytes: 128 bits would only matter past 16 EiB.
  UINT64 Bytes = (Media->LastBlock + 1) * static_cast<UINT64>(Media->BlockSize);
  lv_obj_t *SizeLabel = Below(Pane, Interface, "HDD Size:");
  // The shift rounds down: 1953525168 blocks of 512 bytes show as 931, and a disk below 2^30 bytes
  // shows as 0.
  AsciiSPrint(Text, sizeof(Text), " %ld GB", Bytes >> 30);
  RightOf(Pane, SizeLabel, Text);

  lv_obj_t *BlockLabel = Below(Pane, SizeLabel, "Block Size:");
  AsciiSPrint(Text, sizeof(Text), "%d B", Media->BlockSize);
  RightOf(Pane, BlockLabel, Text);

  lv_obj_t *LastLabel = Below(Pane, BlockLabel, "Last Block Number:");
  AsciiSPrint(Text, sizeof(Text), " 0x%lx", Media->LastBlock);
  RightOf(Pane, LastLabel, Text);

  // Cleared before reading so that a failed read cannot show the strings of the disk viewed
  // before.
  ZeroMem(mHddModelName, sizeof(mHddModelName));
  ZeroMem(mHddSerialNumber, sizeof(mHddSerialNumber));
  // A device with Disk Info that is not ATA keeps both strings empty: the ATA reader declines it
  // and the NVMe reader is not tried.
  if (DiskInfoOf(Device) != nullptr) {
    ReadAtaIdentifyStrings(Device);
  } else {
    ReadNvmeIdentifyStrings(Device);
  }
  lv_obj_t *ModelLabel = Below(Pane, LastLabel, "Model Name:");
  RightOf(Pane, ModelLabel, mHddModelName);
  lv_obj_t *SerialLabel = Below(Pane, ModelLabel, "SN:");
  RightOf(Pane, SerialLabel, mHddSerialNumber);
}

VOID IdentifyTableDrawHandler(lv_event_t *Event) { StyleStripedTableCell(Event, 4, LV_TEXT_ALIGN_CENTER); }

VOID ShowHddIdentify(lv_obj_t *Pane) {
  if (!PreparePane(Pane)) return;
  HDD_DEVICE *Device = mCurrentHddDevice;
  lv_obj_t *Table = lv_table_create(Pane);
  if (Table == nullptr) return;
  lv_obj_set_size(Table, lv_pct(100), 800);
  lv_obj_align(Table, LV_ALIGN_TOP_MID, 0, 0);
  // Row 0 holds the headings, so word n goes to row n + 1. Word 255 lands in row 256, and LVGL
  // adds that row when its cell is set.
  lv_table_set_row_count(Table, 256);
  lv_table_set_column_count(Table, 3);
  lv_table_set_column_width(Table, 0, 100);
  lv_table_set_column_width(Table, 1, 300);
  // The description column takes what the two fixed columns, 100 and 300 wide, leave of the pane.
  lv_table_set_column_width(Table, 2, lv_obj_get_width(Pane) - 400);
  lv_obj_add_event_cb(Table, IdentifyTableDrawHandler, LV_EVENT_DRAW_TASK_ADDED, nullptr);
  // LVGL sends LV_EVENT_DRAW_TASK_ADDED only to objects with this flag; without it the cell
  // styling handler would not run.
  lv_obj_add_flag(Table, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  lv_table_set_cell_value(Table, 0, 0, "Word");
  lv_table_set_cell_value(Table, 0, 1, "Value");
  lv_table_set_cell_value(Table, 0, 2, "Description");

  EFI_DISK_INFO_PROTOCOL *DiskInfo = Device->InterfaceType == HddInterfaceNvme ? nullptr : DiskInfoOf(Device);
  if (DiskInfo != nullptr && IsAtaInterface(DiskInfo)) {
    UINT16 Words[ATA_IDENTIFY_SIZE / 2];
    ZeroMem(Words, sizeof(Words));
    UINT32 Size = sizeof(Words);
    // When the read fails, or the device is not ATA, the Value column stays empty while the loop
    // below still fills in numbers and descriptions.
    if (!EFI_ERROR(DiskInfo->Identify(DiskInfo, Words, &Size))) {
      for (UINT32 Word = 0; Word < 256; Word++) lv_table_set_cell_value_fmt(Table, Word + 1, 1, " %X", Words[Word]);
    }
  }
  for (UINT32 Word = 0; Word < 256; Word++) {
    CONST CHAR8 *Text = IdentifyWordDescription(Word);
    if (Text[0] != 0) lv_table_set_cell_value(Table, Word + 1, 2, Text);
    // Word numbers are shown in hexadecimal, so word 27 appears as 1b.
    lv_table_set_cell_value_fmt(Table, Word + 1, 0, " %x", Word);
  }
}
