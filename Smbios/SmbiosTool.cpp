#include "Smbios/SmbiosTool.h"

#include "flash/DmiFields.h"
#include "flash/FlashService.h"
#include "gui/ToolWindow.h"
#include "uefi/SmbiosStructure.h"
#include "uefi/SmbiosTable.h"

namespace {

smbios_type_entry mSmbiosTypes[SMBIOS_TYPE_LIST_SIZE];
UINTN mSmbiosTypeCount = 0;

lv_obj_t *mSmbiosWindow = nullptr;
lv_obj_t *mSmbiosList = nullptr;
lv_obj_t *mSmbiosOutput = nullptr;
lv_obj_t *mSmbiosSelected = nullptr;
lv_group_t *mSmbiosGroup = nullptr;

// The text of one record: 20 for the title, 3 per dump byte, the field rows.
CHAR8 mSmbiosText[4096];

// ---- Decoding ---------------------------------------------------------------------------

enum RowKind : UINT8 { ROW_STRING, ROW_BYTE, ROW_WORD, ROW_QWORD, ROW_GUID, ROW_ROM_SIZE, ROW_EXTENDED_SIZE };

struct FieldRow {
  CONST CHAR8 *Label;
  UINT8 Offset;
  RowKind Kind;
  CONST CHAR8 *Format;
};

UINT8 RowSize(RowKind Kind) {
  switch (Kind) {
    case ROW_WORD:
    case ROW_EXTENDED_SIZE:
      return 2;
    case ROW_QWORD:
      return 8;
    case ROW_GUID:
      return 16;
    default:
      return 1;
  }
}

CONST FieldRow kBiosRows[] = {
    {"BIOS Version: ", 0x05, ROW_STRING, " %a \n"},
    {"Release Date: ", 0x08, ROW_STRING, " %a \n"},
    {"Rom Size: ", 0x09, ROW_ROM_SIZE, " %d KB\n"},
    {"BIOS Characteristics: ", 0x0A, ROW_QWORD, " 0x%016lx\n"},
    {"BIOS CharacteristicsExtensionBytes: ", 0x12, ROW_WORD, " 0x%04x\n"},
    {"SystemBiosMajorRelease: ", 0x14, ROW_BYTE, " 0x%02x\n"},
    {"SystemBiosMinorRelease: ", 0x15, ROW_BYTE, " 0x%02x\n"},
    {"EmbeddedControllerFirmwareMajorRelease: ", 0x16, ROW_BYTE, " 0x%02x\n"},
    {"EmbeddedControllerFirmwareMinorRelease: ", 0x17, ROW_BYTE, " 0x%02x\n"},
    {"ExtendedBiosSize: ", 0x18, ROW_EXTENDED_SIZE, " %d \n"},
};

CONST FieldRow kSystemRows[] = {
    {"Manufacturer: ", 0x04, ROW_STRING, " %a "},
    {"\nProductName: ", 0x05, ROW_STRING, " %a \n"},
    {"Version: ", 0x06, ROW_STRING, " %a \n"},
    {"SerialNumber: ", 0x07, ROW_STRING, " %a \n"},
    {"UUID: ", 0x08, ROW_GUID, " %g\n"},
    {"WakeUpType: ", 0x18, ROW_BYTE, " 0x%02x\n"},
    {"SKUNumber: ", 0x19, ROW_STRING, " %a \n"},
    {"Family: ", 0x1A, ROW_STRING, " %a \n"},
};

CONST FieldRow kBaseboardRows[] = {
    {"Manufacturer: ", 0x04, ROW_STRING, " %a "},
    {"\nProductName: ", 0x05, ROW_STRING, " %a \n"},
    {"Version: ", 0x06, ROW_STRING, " %a \n"},
    {"SerialNumber: ", 0x07, ROW_STRING, " %a \n"},
    {"AssetTag: ", 0x08, ROW_STRING, " %a \n"},
    {"FeatureFlag: ", 0x09, ROW_BYTE, " 0x%02x\n"},
    {"LocationInChassis: ", 0x0A, ROW_STRING, " %a \n"},
    {"ChassisHandle: ", 0x0B, ROW_WORD, " 0x%04x\n"},
    {"BoardType: ", 0x0D, ROW_BYTE, " 0x%02x\n"},
    {"NumberOfContainedObjectHandles: ", 0x0E, ROW_BYTE, " %02x\n"},
    {"ContainedObjectHandles: ", 0x0F, ROW_WORD, " %04x \n"},
};

CONST FieldRow kChassisRows[] = {
    {"Manufacturer: ", 0x04, ROW_STRING, " %a "},
    {"\nVersion: ", 0x06, ROW_STRING, " %a \n"},
    {"SerialNumber: ", 0x07, ROW_STRING, " %a \n"},
    {"AssetTag: ", 0x08, ROW_STRING, " %a \n"},
    {"BootupState: ", 0x09, ROW_BYTE, " %02x\n"},
    {"PowerSupplyState: ", 0x0A, ROW_BYTE, " %02x\n"},
    {"ThermalState : ", 0x0B, ROW_BYTE, " %02x\n"},
    {"SecurityStatus: ", 0x0C, ROW_BYTE, " %02x\n"},
};

CONST FieldRow kOemRows[] = {
    {"OEM String: ", 0x04, ROW_STRING, " %a \n"},
};

struct TextOut {
  CHAR8 *Out;
  UINTN Size;
  UINTN Used;
};

VOID Append(TextOut *Text, CONST CHAR8 *Part) {
  while (*Part != 0 && Text->Used + 1 < Text->Size) Text->Out[Text->Used++] = *Part++;
  Text->Out[Text->Used] = 0;
}

// A row value as the text area shows it: "\n" line ends (the print library writes CR LF),
// cut to BufferSize - 1 characters.
VOID FormatValue(CHAR8 *Value, UINTN BufferSize, CONST CHAR8 *Format, ...) {
  CHAR8 Wide[160];
  va_list Marker;
  va_start(Marker, Format);
  AsciiVSPrint(Wide, sizeof(Wide), Format, Marker);
  va_end(Marker);
  UINTN Used = 0;
  for (UINTN Index = 0; Wide[Index] != 0 && Used + 1 < BufferSize; ++Index) {
    if (Wide[Index] != '\r') Value[Used++] = Wide[Index];
  }
  Value[Used] = 0;
}

// One row: the label, then the value as the format gives it, cut to the row buffer.
// Record and Formatted (the readable part of the formatted area) bound every read.
VOID AppendRow(TextOut *Text, CONST FieldRow &Row, CONST UINT8 *Record, UINTN Formatted, CONST UINT8 *End,
               UINTN BufferSize) {
  Append(Text, Row.Label);
  CHAR8 Value[50];
  if (Row.Offset + RowSize(Row.Kind) > Formatted) {
    // An older or shorter structure: the field is not there, so it is not read.
    FormatValue(Value, BufferSize, Row.Kind == ROW_STRING ? Row.Format : " \n", "");
    Append(Text, Value);
    return;
  }
  CONST UINT8 *Field = Record + Row.Offset;
  switch (Row.Kind) {
    case ROW_STRING: {
      CHAR8 *String = nullptr;
      smbios_get_string(Record + Formatted, End, *Field, &String);
      if (String == nullptr) return;  // said on the console; the next label follows
      FormatValue(Value, BufferSize, Row.Format, String);
      FreePool(String);
      break;
    }
    case ROW_BYTE:
      FormatValue(Value, BufferSize, Row.Format, *Field);
      break;
    case ROW_WORD:
      FormatValue(Value, BufferSize, Row.Format, ReadUnaligned16(Field));
      break;
    case ROW_QWORD:
      FormatValue(Value, BufferSize, Row.Format, ReadUnaligned64(Field));
      break;
    case ROW_GUID: {
      EFI_GUID Guid;
      CopyMem(&Guid, Field, sizeof(Guid));
      FormatValue(Value, BufferSize, Row.Format, &Guid);
      break;
    }
    case ROW_ROM_SIZE:
      FormatValue(Value, BufferSize, Row.Format, (*Field + 1) * 64);
      break;
    case ROW_EXTENDED_SIZE:
      FormatValue(Value, BufferSize, Row.Format, ReadUnaligned16(Field) & 0x3FFF);
      break;
  }
  Append(Text, Value);
}

// ---- Window -----------------------------------------------------------------------------

VOID on_close_handler(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  if (mSmbiosWindow != nullptr) lv_obj_delete(mSmbiosWindow);
}

// The form goes with the window, whichever way it goes; the group goes after this.
VOID on_smbios_window_deleted(lv_event_t *Event) {
  (VOID) Event;
  lv_obj_t *Form = SmbiosToolForm();
  if (Form != nullptr) lv_obj_delete(Form);
  mSmbiosGroup = nullptr;
  mSmbiosWindow = nullptr;
  mSmbiosList = nullptr;
  mSmbiosOutput = nullptr;
  mSmbiosSelected = nullptr;
}

VOID on_type_select_handler(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  lv_obj_t *Button = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  auto *Entry = static_cast<smbios_type_entry *>(lv_event_get_user_data(Event));
  if (Entry == nullptr || mSmbiosList == nullptr) return;
  mSmbiosSelected = Button == mSmbiosSelected ? nullptr : Button;
  for (UINT32 Index = 0; Index < lv_obj_get_child_count(mSmbiosList); ++Index) {
    lv_obj_t *Child = lv_obj_get_child(mSmbiosList, static_cast<INT32>(Index));
    if (Child == mSmbiosSelected) {
      lv_obj_add_state(Child, LV_STATE_CHECKED);
    } else {
      lv_obj_remove_state(Child, LV_STATE_CHECKED);
    }
  }
  SmbiosDescribeRecord(Entry, mSmbiosText, sizeof(mSmbiosText));
  if (mSmbiosOutput != nullptr) lv_textarea_set_text(mSmbiosOutput, mSmbiosText);
}

VOID on_modify_handler(lv_event_t *Event);

// Out of memory any part may be missing: nothing is set on, or made in, a part that is not there.
VOID smbios_tool_create_window() {
  lv_obj_t *Window = OpenToolWindow("Smbios Tool", "Smbios Tool", 90, on_smbios_window_deleted, on_close_handler,
                                    &mSmbiosGroup);
  if (Window == nullptr) return;
  mSmbiosWindow = Window;
  StyleToolWindowFrame(Window);

  lv_obj_t *Content = lv_win_get_content(Window);
  if (Content == nullptr) return;
  lv_obj_set_scrollbar_mode(Content, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_flex_flow(Content, LV_FLEX_FLOW_COLUMN);

  lv_obj_t *Rows[2] = {lv_obj_create(Content), nullptr};
  if (Rows[0] == nullptr) return;
  Rows[1] = lv_obj_create(Content);
  if (Rows[1] == nullptr) return;
  for (lv_obj_t *Row : Rows) {
    lv_obj_set_flex_flow(Row, LV_FLEX_FLOW_ROW);
    lv_obj_set_scrollbar_mode(Row, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_flex_align(Row, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START);
    lv_obj_set_style_pad_left(Row, 0, 0);
    lv_obj_set_style_pad_right(Row, 0, 0);
    lv_obj_set_style_pad_top(Row, 0, 0);
    lv_obj_set_style_pad_bottom(Row, 0, 0);
    lv_obj_set_style_border_width(Row, 0, 0);
    lv_obj_set_style_bg_opa(Row, LV_OPA_TRANSP, 0);
  }
  lv_obj_set_size(Rows[0], lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_size(Rows[1], lv_pct(100), lv_pct(100));

  lv_obj_t *Modify = lv_button_create(Rows[0]);
  if (Modify != nullptr) {
    lv_obj_set_size(Modify, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_align(Modify, LV_ALIGN_LEFT_MID, 0, 0);
    lv_obj_add_event_cb(Modify, on_modify_handler, LV_EVENT_ALL, nullptr);
    lv_obj_t *Icon = lv_image_create(Modify);
    if (Icon != nullptr) {
      lv_image_set_src(Icon, LV_SYMBOL_EDIT);
      lv_obj_center(Icon);
    }
  }

  lv_obj_t *List = lv_list_create(Rows[1]);
  mSmbiosList = List;
  if (List != nullptr) {
    lv_obj_set_size(List, lv_pct(40), lv_pct(90));
    lv_obj_set_style_pad_row(List, 1, 0);
    lv_obj_set_style_pad_left(List, 1, 0);
    lv_obj_set_style_pad_right(List, 1, 0);
    lv_list_add_text(List, "Smbios Type");
    for (UINTN Index = 0; Index < mSmbiosTypeCount; ++Index) {
      smbios_type_entry *Entry = &mSmbiosTypes[Index];
      lv_obj_t *Button = lv_button_create(List);
      if (Button == nullptr) continue;
      lv_obj_remove_state(Button, LV_STATE_CHECKED);
      lv_obj_set_width(Button, lv_pct(100));
      lv_obj_set_user_data(Button, Entry);
      lv_obj_add_event_cb(Button, on_type_select_handler, LV_EVENT_CLICKED, Entry);
      lv_obj_set_style_border_width(Button, 0, 0);
      lv_obj_set_style_outline_width(Button, 0, 0);
      lv_obj_set_style_radius(Button, 0, 0);
      lv_obj_set_style_bg_opa(Button, LV_OPA_TRANSP, 0);
      lv_obj_set_style_text_color(Button, lv_color_hex(0x222222), 0);
      lv_obj_t *Label = lv_label_create(Button);
      if (Label == nullptr) continue;
      lv_label_set_text_fmt(Label, "Type %d", Entry->Type);
      lv_obj_set_style_bg_opa(Label, LV_OPA_TRANSP, 0);
    }
  }

  lv_obj_t *Output = lv_textarea_create(Rows[1]);
  mSmbiosOutput = Output;
  if (Output != nullptr) {
    lv_textarea_set_one_line(Output, false);
    lv_obj_align(Output, LV_ALIGN_TOP_RIGHT, 0, 10);
    lv_obj_add_state(Output, LV_STATE_FOCUSED);
    lv_obj_set_size(Output, lv_pct(60), lv_pct(90));
  }
}

// ---- Forms ------------------------------------------------------------------------------

// A form's field is a row of the DMI store's field table: the store says which record it is.
struct FormField {
  CONST CHAR8 *Label;
  UINTN Row;
  BOOLEAN IsUuid() const { return Row == DMI_FIELD_UUID; }
  CONST DmiField &Field() const { return mDmiFields[Row]; }
};

struct FormKind {
  UINT8 Type;
  CONST CHAR8 *Title;
  CONST FormField *Fields;
  UINTN Count;
};

CONST FormField kType1Fields[] = {
    {"Manufacture : ", 0}, {"Product Name : ", 1}, {"Version : ", 2}, {"Serial Number : ", 3}, {"UUID : ", DMI_FIELD_UUID},
};
CONST FormField kType2Fields[] = {
    {"Manufacture : ", 7},   {"Product : ", 8},  {"Version : ", 9},
    {"Serial Number : ", 10}, {"AssetTag : ", 11}, {"Chassis : ", 12},
};
CONST FormField kType3Fields[] = {
    {"Manufacture : ", 13},
    {"Version : ", 14},
    {"Serial Number : ", 15},
    {"AssetTag : ", 16},
};
CONST FormField kType11Fields[] = {
    {"Oem String1 : ", 17},
    {"Oem String2 : ", 18},
    {"Oem String3 : ", 19},
};

#define FORM_FIELDS_MAX 6

CONST FormKind kForms[] = {
    {1, "Type1 Modify", kType1Fields, ARRAY_SIZE(kType1Fields)},
    {2, "Type2 Modify", kType2Fields, ARRAY_SIZE(kType2Fields)},
    {3, "Modify", kType3Fields, ARRAY_SIZE(kType3Fields)},
    {11, "Modify", kType11Fields, ARRAY_SIZE(kType11Fields)},
};

// One form at a time: a second Modify replaces the open one.
lv_obj_t *mForm = nullptr;
CONST FormKind *mFormKind = nullptr;
lv_obj_t *mFormFields[FORM_FIELDS_MAX];

CONST FormKind *FormFor(UINT8 Type) {
  for (CONST FormKind &Kind : kForms) {
    if (Kind.Type == Type) return &Kind;
  }
  return nullptr;
}

VOID on_form_delete(lv_event_t *Event) {
  if (lv_event_get_target(Event) != mForm) return;
  mForm = nullptr;
  mFormKind = nullptr;
  for (lv_obj_t *&Field : mFormFields) Field = nullptr;
}

VOID on_form_cancel(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  lv_obj_t *Form = static_cast<lv_obj_t *>(lv_event_get_user_data(Event));
  if (Form != nullptr) lv_msgbox_close(Form);
}

VOID ShowResult(CONST FormKind *Kind, CONST CHAR8 *Text) {
  CHAR8 Title[16];
  AsciiSPrint(Title, sizeof(Title), "Type %d", Kind->Type);
  ShowMessageBox(Title, Text);
}

// The 8-4-4-4-12 text of the DMI command's rules, and nothing after it: a form field holds what
// was typed, so a longer text is no UUID either.
BOOLEAN FormTextToGuid(CONST CHAR8 *Text, EFI_GUID *Guid) { return !EFI_ERROR(AsciiStrToGuid(Text, Guid)); }

// The form's label without its " : " tail, for messages.
VOID FieldName(CONST FormField &Field, CHAR8 *Name, UINTN Size) {
  UINTN Length = AsciiStrLen(Field.Label);
  while (Length > 0 && (Field.Label[Length - 1] == ' ' || Field.Label[Length - 1] == ':')) --Length;
  if (Length >= Size) Length = Size - 1;
  CopyMem(Name, Field.Label, Length);
  Name[Length] = 0;
}

EFI_STATUS update_type_fields(CONST FormKind *Kind) {
  DmiFieldValue Values[FORM_FIELDS_MAX];
  EFI_GUID Uuid;
  UINTN Count = 0;
  CHAR8 Message[160];
  CHAR8 Name[32];
  for (UINTN Index = 0; Index < Kind->Count; ++Index) {
    CONST FormField &Field = Kind->Fields[Index];
    CONST CHAR8 *Text = mFormFields[Index] != nullptr ? lv_textarea_get_text(mFormFields[Index]) : nullptr;
    if (Text == nullptr || Text[0] == 0) continue;
    FieldName(Field, Name, sizeof(Name));
    if (Field.IsUuid()) {
      if (!FormTextToGuid(Text, &Uuid)) {
        AsciiSPrint(Message, sizeof(Message),
                    "%a is not a UUID (8-4-4-4-12 hexadecimal digits); nothing was written.", Name);
        ShowResult(Kind, Message);
        return EFI_INVALID_PARAMETER;
      }
      Values[Count++] = {Field.Field().Type, Field.Field().Offset, sizeof(Uuid), &Uuid};
      continue;
    }
    UINTN Length = 0;
    EFI_STATUS Judged = DmiFieldCheckText(Text, &Length);
    if (EFI_ERROR(Judged)) {
      if (Judged == EFI_INVALID_PARAMETER) {
        AsciiSPrint(Message, sizeof(Message), "%a holds characters other than printable ASCII; nothing was written.",
                    Name);
      } else {
        AsciiSPrint(Message, sizeof(Message), "%a has %d characters, more than the %d a field holds; nothing was written.",
                    Name, static_cast<int>(Length), DMI_VALUE_MAX_CHARS);
      }
      ShowResult(Kind, Message);
      return EFI_INVALID_PARAMETER;
    }
    Values[Count++] = {Field.Field().Type, Field.Field().Offset, static_cast<UINT16>(Length), Text};
  }

  UINT32 Port = 0;
  if (EFI_ERROR(CheckFlashService(&Port))) {
    ShowResult(Kind, "The board firmware offers no flash service; nothing was written.");
    return EFI_UNSUPPORTED;
  }
  DmiImage Image;
  EFI_STATUS Status = DmiImageLoad(&Image);
  if (!EFI_ERROR(Status) && !Image.Signed) Status = EFI_NOT_FOUND;
  if (!EFI_ERROR(Status)) Status = DmiImageStore(&Image, Values, Count);
  switch (Status) {
    case EFI_SUCCESS:
      AsciiSPrint(Message, sizeof(Message), "Update type %d success!", Kind->Type);
      break;
    case EFI_NOT_FOUND:
      AsciiSPrint(Message, sizeof(Message), "%a; nothing was written.",
                  Image.Bytes != nullptr ? "The DMI region has no signature" : "No DMI region in the flash region map");
      break;
    case EFI_VOLUME_FULL:
      AsciiSPrint(Message, sizeof(Message), "No room left in the DMI region; nothing was written.");
      break;
    case EFI_VOLUME_CORRUPTED:
      AsciiSPrint(Message, sizeof(Message),
                  Image.Bytes != nullptr ? "The DMI record list is damaged; nothing was written (Varnolt.efi -clrdmi resets it)."
                                         : "The flash region map lists the DMI region at different places; nothing was written.");
      break;
    case EFI_OUT_OF_RESOURCES:
      AsciiSPrint(Message, sizeof(Message), "Out of memory; nothing was written.");
      break;
    case EFI_COMPROMISED_DATA:
      AsciiSPrint(Message, sizeof(Message), "The flash region map cannot be trusted for the DMI region; nothing was written.");
      break;
    default:
      if (Image.Bytes != nullptr && Image.WriteFault == DmiReadBackDiffers) {
        AsciiSPrint(Message, sizeof(Message), "The DMI region does not read back as written; the values are not stored, and the region may be damaged.");
      } else if (Image.Bytes != nullptr && Image.WriteFault == DmiReadBackFailed) {
        AsciiSPrint(Message, sizeof(Message),
                    "Reading back the DMI region failed (flash status 0x%02X); the values are not known to be stored.",
                    Image.FlashStatus);
      } else {
        AsciiSPrint(Message, sizeof(Message), "%a the DMI region failed (flash status 0x%02X).",
                    Image.Bytes != nullptr ? "Writing" : "Reading", Image.FlashStatus);
      }
      break;
  }
  DmiImageFree(&Image);
  ShowResult(Kind, Message);
  return Status;
}

VOID update_type(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  if (lv_event_get_user_data(Event) != mForm || mFormKind == nullptr) return;
  update_type_fields(mFormKind);
}

VOID open_form(CONST FormKind *Kind) {
  if (mForm != nullptr) lv_obj_delete(mForm);
  lv_obj_t *Form = lv_msgbox_create(lv_screen_active());
  if (Form == nullptr) return;
  if (lv_obj_add_event_cb(Form, on_form_delete, LV_EVENT_DELETE, nullptr) == nullptr) {
    lv_obj_delete(Form);
    return;
  }
  mForm = Form;
  mFormKind = Kind;
  lv_obj_set_style_clip_corner(Form, true, 0);
  lv_obj_set_size(Form, lv_pct(50), lv_pct(50));
  lv_msgbox_add_title(Form, Kind->Title);
  lv_msgbox_add_close_button(Form);

  lv_obj_t *Content = lv_msgbox_get_content(Form);
  if (Content != nullptr) {
    // A box of fixed height: the rows take the room between header and footer and scroll there.
    lv_obj_set_flex_grow(Content, 1);
    lv_obj_set_flex_flow(Content, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(Content, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_set_style_pad_right(Content, -1, LV_PART_SCROLLBAR);
  }
  for (UINTN Index = 0; Content != nullptr && Index < Kind->Count; ++Index) {
    lv_obj_t *Row = lv_obj_create(Content);
    if (Row == nullptr) continue;
    lv_obj_set_size(Row, lv_pct(100), LV_SIZE_CONTENT);
    lv_obj_set_flex_flow(Row, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(Row, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER);
    lv_obj_t *Label = lv_label_create(Row);
    if (Label != nullptr) lv_label_set_text(Label, Kind->Fields[Index].Label);
    lv_obj_t *Field = lv_textarea_create(Row);
    mFormFields[Index] = Field;
    if (Field == nullptr) continue;
    lv_textarea_set_one_line(Field, true);
    lv_textarea_set_password_mode(Field, false);
    // What a field holds, so that the text shown is the text stored.
    if (!Kind->Fields[Index].IsUuid()) lv_textarea_set_max_length(Field, DMI_VALUE_MAX_CHARS);
    lv_obj_set_width(Field, lv_pct(100));
    lv_textarea_set_text(Field, "");
    if (mSmbiosGroup != nullptr) lv_group_add_obj(mSmbiosGroup, Field);
  }

  lv_obj_t *Apply = lv_msgbox_add_footer_button(Form, "Apply");
  if (Apply != nullptr) {
    lv_obj_set_flex_grow(Apply, 1);
    lv_obj_remove_flag(Apply, LV_OBJ_FLAG_PRESS_LOCK);
    lv_obj_add_event_cb(Apply, update_type, LV_EVENT_CLICKED, Form);
  }
  lv_obj_t *Cancel = lv_msgbox_add_footer_button(Form, "Cancel");
  if (Cancel != nullptr) {
    lv_obj_set_flex_grow(Cancel, 1);
    lv_obj_add_event_cb(Cancel, on_form_cancel, LV_EVENT_CLICKED, Form);
  }
  lv_obj_t *Footer = lv_msgbox_get_footer(Form);
  if (Footer != nullptr) {
    lv_obj_set_style_bg_color(Footer, lv_palette_main(LV_PALETTE_INDIGO), 0);
    lv_obj_set_style_bg_opa(Footer, LV_OPA_COVER, 0);
  }
}

VOID on_modify_handler(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  if (mSmbiosSelected == nullptr) {
    ShowMessageBox("Modify", "Select a type in the list first.");
    return;
  }
  auto *Entry = static_cast<smbios_type_entry *>(lv_obj_get_user_data(mSmbiosSelected));
  CONST FormKind *Kind = Entry != nullptr ? FormFor(Entry->Type) : nullptr;
  if (Kind != nullptr) {
    open_form(Kind);
    return;
  }
  lv_obj_t *Box = lv_msgbox_create(lv_screen_active());
  if (Box == nullptr) return;
  lv_msgbox_add_title(Box, "Warning");
  lv_msgbox_add_text(Box, "Unsupport!");
  lv_msgbox_add_close_button(Box);
}

}  // namespace

EFI_STATUS smbios_get_string(CONST UINT8 *StringSet, CONST UINT8 *End, UINT8 Number, CHAR8 **String) {
  *String = nullptr;
  if (Number == 0) {
    *String = static_cast<CHAR8 *>(AllocateZeroPool(2));
    return EFI_SUCCESS;
  }
  SmbiosStringWalk Walk = {StringSet, End};
  CONST UINT8 *Text = nullptr;
  UINTN Length = 0;
  for (UINT8 Index = 0; Index < Number; ++Index) {
    if (!SmbiosStringWalkNext(&Walk, &Text, &Length)) {
      Print(u" Dmi Data Not Found !\n");
      return EFI_SUCCESS;
    }
  }
  auto *Copy = static_cast<CHAR8 *>(AllocatePool(Length + 1));
  if (Copy == nullptr) return EFI_SUCCESS;
  CopyMem(Copy, Text, Length);
  Copy[Length] = 0;
  *String = Copy;
  return EFI_SUCCESS;
}

UINTN SmbiosDescribeRecord(CONST smbios_type_entry *Entry, CHAR8 *Out, UINTN Size) {
  TextOut Text = {Out, Size, 0};
  if (Size == 0) return 0;
  Out[0] = 0;
  CONST UINT8 *Record = reinterpret_cast<CONST UINT8 *>(Entry->Record);
  CONST UINT8 *End = Record + Entry->Readable;
  UINTN Formatted = SmbiosFormattedBytes(Record, Entry->Readable);
  CHAR8 Piece[24];
  FormatValue(Piece, sizeof(Piece), "---Type %d---\n", Entry->Type);
  Append(&Text, Piece);
  for (UINTN Index = 0; Index < Formatted; ++Index) {
    AsciiSPrint(Piece, sizeof(Piece), "%02X ", Record[Index]);
    Append(&Text, Piece);
  }
  Append(&Text, "\n");
  CONST FieldRow *Rows = nullptr;
  UINTN Count = 0;
  UINTN Buffer = 50;
  switch (Entry->Type) {
    case 0:
      Rows = kBiosRows, Count = ARRAY_SIZE(kBiosRows), Buffer = 40;
      break;
    case 1:
      Rows = kSystemRows, Count = ARRAY_SIZE(kSystemRows);
      break;
    case 2:
      Rows = kBaseboardRows, Count = ARRAY_SIZE(kBaseboardRows);
      break;
    case 3:
      Rows = kChassisRows, Count = ARRAY_SIZE(kChassisRows);
      break;
    case 11:
      Rows = kOemRows, Count = ARRAY_SIZE(kOemRows), Buffer = 40;
      break;
    default:
      break;
  }
  if (Formatted < 4) return Text.Used;  // not even a header: nothing to decode
  for (UINTN Index = 0; Index < Count; ++Index) {
    // Type 11's one row names the string by the Count byte: the last of the set.
    AppendRow(&Text, Rows[Index], Record, Formatted, End, Buffer);
  }
  return Text.Used;
}

lv_obj_t *SmbiosToolWindow() { return mSmbiosWindow; }
lv_obj_t *SmbiosToolTypeList() { return mSmbiosList; }
lv_obj_t *SmbiosToolOutput() { return mSmbiosOutput; }
lv_obj_t *SmbiosToolForm() { return mForm; }

EFI_STATUS smbios_tool_open(lv_obj_t *Button) {
  (VOID) Button;
  // One window at a time: the tool's statics belong to it.
  if (mSmbiosWindow != nullptr) return EFI_SUCCESS;
  mSmbiosTypeCount = 0;
  EFI_SMBIOS_PROTOCOL *Smbios = nullptr;
  if (!EFI_ERROR(gBS->LocateProtocol(&gEfiSmbiosProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Smbios))) &&
      Smbios != nullptr) {
    for (UINTN Type = 0; Type <= 254; ++Type) {
      EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
      EFI_SMBIOS_TYPE Wanted = static_cast<EFI_SMBIOS_TYPE>(Type);
      EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
      if (EFI_ERROR(Smbios->GetNext(Smbios, &Handle, &Wanted, &Record, nullptr)) || Record == nullptr) continue;
      smbios_type_entry &Entry = mSmbiosTypes[mSmbiosTypeCount++];
      CONST UINT8 *Readable = SmbiosReadableRecord(Record, &Entry.Readable);
      // The type byte itself may be all that lies in the table.
      Entry.Type = Readable[0];
      Entry.Handle = Entry.Readable >= 4 ? ReadUnaligned16(Readable + 2) : Handle;
      Entry.Record = reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(const_cast<UINT8 *>(Readable));
    }
  }
  smbios_tool_create_window();
  return mSmbiosWindow != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}
