#pragma once
// A call into the module made the way its 32-bit x86 host makes it: the
// caller loads EAX, EDX and ECX and pushes the stack words itself, in
// assembly, so the compiler's idea of the callee's convention plays no part.
// The stack pointer is compared before and after the call, which tells how
// many bytes the callee removed (0 for a caller-cleans function, the size of
// its stack arguments for a callee-cleans one).
//
// The stack is 16-byte aligned at the call, as the 32-bit System V ABI
// wants; exceptions the callee throws pass through (the frame carries its
// unwind information). Built for 32-bit x86 only: the Linux host test and
// the Win32 host (tests/i386/win32) share it.

#include <cstdint>
#include <vector>

namespace r01::i386 {

/// The registers and stack words of one hand-made call.
struct HostCall {
  std::uint32_t eax = 0;
  std::uint32_t edx = 0;
  std::uint32_t ecx = 0;
  /// Pushed so that stack[0] lies next to the return address (where a
  /// function's first stack argument is read).
  std::vector<std::uint32_t> stack;

  /// Calls function with these registers and stack words; returns the
  /// bytes the callee removed from the stack (ESP after the call minus ESP
  /// at the call). Whatever the callee throws leaves this call unchanged.
  int Call(const void* function) const;
};

/// The stack words of a double as the stdcall layout passes it (low word first).
std::vector<std::uint32_t> DoubleWords(double value);

}  // namespace r01::i386
