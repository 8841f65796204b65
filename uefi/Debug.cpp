#include "Library.h"

#if defined(VARNOLT_HOST)
// The simulated firmware installs a sink to collect the trace.
VOID (*gDebugSink)(UINTN ErrorLevel, CONST CHAR8 *Text) = nullptr;
#elif defined(VARNOLT_DEBUG_CHANNEL)
#include "Hw.h"
#endif

VOID DebugPrint(UINTN ErrorLevel, CONST CHAR8 *Format, ...) {
#if defined(VARNOLT_HOST) || defined(VARNOLT_DEBUG_CHANNEL)
  CHAR8 Buffer[MAX_PRINT_CHARS + 1];
  va_list Marker;
  va_start(Marker, Format);
  AsciiVSPrint(Buffer, sizeof(Buffer), Format, Marker);
  va_end(Marker);
#if defined(VARNOLT_HOST)
  if (gDebugSink != nullptr) gDebugSink(ErrorLevel, Buffer);
#else
  // QEMU's debug console port; a real board's firmware log port in a debug build.
  (VOID) ErrorLevel;
  for (CHAR8 *Char = Buffer; *Char != 0; ++Char) IoWrite8(0x402, static_cast<UINT8>(*Char));
#endif
#else
  (VOID) ErrorLevel;
  (VOID) Format;
#endif
}
