// Processor access for the UEFI images.
#include "Hw.h"

UINT8 IoRead8(UINTN Port) {
  UINT8 Value;
  __asm__ __volatile__("inb %w1, %0" : "=a"(Value) : "Nd"(static_cast<UINT16>(Port)));
  return Value;
}
UINT16 IoRead16(UINTN Port) {
  UINT16 Value;
  __asm__ __volatile__("inw %w1, %0" : "=a"(Value) : "Nd"(static_cast<UINT16>(Port)));
  return Value;
}
UINT32 IoRead32(UINTN Port) {
  UINT32 Value;
  __asm__ __volatile__("inl %w1, %0" : "=a"(Value) : "Nd"(static_cast<UINT16>(Port)));
  return Value;
}
UINT8 IoWrite8(UINTN Port, UINT8 Value) {
  __asm__ __volatile__("outb %0, %w1" : : "a"(Value), "Nd"(static_cast<UINT16>(Port)));
  return Value;
}
UINT16 IoWrite16(UINTN Port, UINT16 Value) {
  __asm__ __volatile__("outw %0, %w1" : : "a"(Value), "Nd"(static_cast<UINT16>(Port)));
  return Value;
}
UINT32 IoWrite32(UINTN Port, UINT32 Value) {
  __asm__ __volatile__("outl %0, %w1" : : "a"(Value), "Nd"(static_cast<UINT16>(Port)));
  return Value;
}

UINT8 MmioRead8(UINTN Address) { return *reinterpret_cast<volatile UINT8 *>(Address); }
UINT8 MmioWrite8(UINTN Address, UINT8 Value) {
  *reinterpret_cast<volatile UINT8 *>(Address) = Value;
  return Value;
}

UINT64 AsmReadTsc() {
  UINT32 Low, High;
  __asm__ __volatile__("rdtsc" : "=a"(Low), "=d"(High));
  return (static_cast<UINT64>(High) << 32) | Low;
}

UINT64 AsmReadMsr64(UINT32 Index) {
  UINT32 Low, High;
  __asm__ __volatile__("rdmsr" : "=a"(Low), "=d"(High) : "c"(Index));
  return (static_cast<UINT64>(High) << 32) | Low;
}

VOID AsmCpuid(UINT32 Leaf, UINT32 *Eax, UINT32 *Ebx, UINT32 *Ecx, UINT32 *Edx) {
  UINT32 A, B, C, D;
  __asm__ __volatile__("cpuid" : "=a"(A), "=b"(B), "=c"(C), "=d"(D) : "a"(Leaf), "c"(0));
  if (Eax) *Eax = A;
  if (Ebx) *Ebx = B;
  if (Ecx) *Ecx = C;
  if (Edx) *Edx = D;
}

// Record in RCX (Microsoft x64 convention). R8 carries the record across the OUT because it
// is not part of the register interface; everything the firmware may rewrite is saved first.
__asm__(
    ".text\n"
    ".globl SmiRegisterCall\n"
    "SmiRegisterCall:\n"
    "  pushq %rax\n"
    "  pushq %rbx\n"
    "  pushq %rsi\n"
    "  pushq %rdi\n"
    "  pushq %rcx\n"
    "  pushq %rdx\n"
    "  pushq %r8\n"
    "  movq %rcx, %r8\n"
    "  movq 8(%r8), %rax\n"
    "  movq 16(%r8), %rbx\n"
    "  movq 24(%r8), %rcx\n"
    "  movq 32(%r8), %rdx\n"
    "  movq 40(%r8), %rsi\n"
    "  movq 48(%r8), %rdi\n"
    "  outb %al, %dx\n"
    "  movq %rax, 8(%r8)\n"
    "  movq %rbx, 16(%r8)\n"
    "  movq %rcx, 24(%r8)\n"
    "  movq %rdx, 32(%r8)\n"
    "  movq %rsi, 40(%r8)\n"
    "  movq %rdi, 48(%r8)\n"
    "  popq %r8\n"
    "  popq %rdx\n"
    "  popq %rcx\n"
    "  popq %rdi\n"
    "  popq %rsi\n"
    "  popq %rbx\n"
    "  popq %rax\n"
    "  retq\n");
