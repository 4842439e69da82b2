// The hand-made call: one assembly routine, r01_i386_call(function, eax,
// edx, ecx, words, count), called with the C convention. It keeps a frame
// pointer (so its unwind rule does not depend on what it pushes), aligns the
// stack so that it is 16-byte aligned at the call, pushes the words last to
// first, keeps ESP at the call in ESI (callee-saved), loads the three
// registers and calls. It returns ESP after the call minus the kept ESP and
// restores its own stack from the frame pointer, whatever the callee did.

#include "tests/i386/HostCall.h"

#include <cstring>

#if !defined(__i386__)
#error "HostCall is the 32-bit x86 host's call; build it for i386 only"
#endif

// The same routine serves the Linux host test and the Win32 host (the
// symbol is named explicitly, so Windows' leading underscore plays no part;
// the ELF symbol attributes are left out there).
extern "C" int r01_i386_call(const void* function, std::uint32_t eax, std::uint32_t edx, std::uint32_t ecx,
                             const std::uint32_t* words, int count) asm("r01_i386_call");

#if defined(_WIN32)
#define R01_ELF_ONLY(directives)
#else
#define R01_ELF_ONLY(directives) directives
#endif

asm(R"(
  .text
  .globl r01_i386_call
)" R01_ELF_ONLY(R"(
  .hidden r01_i386_call
  .type r01_i386_call, @function
)") R"(
r01_i386_call:
  .cfi_startproc
  pushl %ebp
  .cfi_def_cfa_offset 8
  .cfi_offset %ebp, -8
  movl %esp, %ebp
  .cfi_def_cfa_register %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  .cfi_offset %ebx, -12
  .cfi_offset %esi, -16
  .cfi_offset %edi, -20
  movl 28(%ebp), %ecx
  leal 0(,%ecx,4), %eax
  movl %esp, %edx
  subl %eax, %edx
  andl $-16, %edx
  addl %eax, %edx
  movl %edx, %esp
  movl 24(%ebp), %esi
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%esi,%ecx,4)
  jmp 1b
2:
  movl %esp, %esi
  movl 8(%ebp), %edi
  movl 12(%ebp), %eax
  movl 16(%ebp), %edx
  movl 20(%ebp), %ecx
  call *%edi
  movl %esp, %eax
  subl %esi, %eax
  leal -12(%ebp), %esp
  popl %edi
  .cfi_restore %edi
  popl %esi
  .cfi_restore %esi
  popl %ebx
  .cfi_restore %ebx
  popl %ebp
  .cfi_restore %ebp
  .cfi_def_cfa %esp, 4
  ret
  .cfi_endproc
)" R01_ELF_ONLY(R"(
  .size r01_i386_call, .-r01_i386_call
)"));

namespace r01::i386 {

int HostCall::Call(const void* function) const {
  return r01_i386_call(function, eax, edx, ecx, stack.data(), static_cast<int>(stack.size()));
}

std::vector<std::uint32_t> DoubleWords(double value) {
  std::uint32_t words[2];
  std::memcpy(words, &value, sizeof value);
  return {words[0], words[1]};
}

}  // namespace r01::i386
