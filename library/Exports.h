#pragma once
// The module's exported functions, by plain name with C linkage.
//
// Calling contract: on 32-bit x86 the host calls DBSyncXE and
// Ex_F_RMonitoramentoDiarioRastreabilidadeV6 with the register convention
// (first three arguments in EAX, EDX, ECX; the callee removes stack
// arguments) and SetEmpresa with the stdcall layout (the 8-byte double on
// the stack, removed by the callee). On other architectures the platform's
// own C convention applies. R01_CALL(kind) states the contract per export.
//
// Errors leave the exports as C++ exceptions derived from std::exception
// (the host is a C++ program of the same toolchain, as r01 is); LibExit
// never raises.

#if defined(__i386__)
#define R01_CALL_REGISTER __attribute__((regparm(3), stdcall))
#define R01_CALL_STDCALL __attribute__((stdcall))
#else
#define R01_CALL_REGISTER
#define R01_CALL_STDCALL
#endif
/// The calling contract of an export: R01_CALL(REGISTER) or R01_CALL(STDCALL).
#define R01_CALL(kind) R01_CALL_##kind

#define R01_EXPORT extern "C" __attribute__((visibility("default")))

/// Hands over the host's connection parameters (third argument: NUL-terminated
/// Windows-1252 NAME=VALUE lines) and opens the module's session.
R01_EXPORT void R01_CALL(REGISTER) DBSyncXE(void* unused1, void* unused2, const char* parameterText);
/// Makes codigo_empresa the session's current company.
R01_EXPORT void R01_CALL(STDCALL) SetEmpresa(double codigo_empresa);
/// Opens the report window: modal (low byte of the second argument nonzero,
/// after the server clock check) or modeless. The first argument is not read.
R01_EXPORT void R01_CALL(REGISTER) Ex_F_RMonitoramentoDiarioRastreabilidadeV6(void* unused, unsigned int modal);
/// Releases the module's objects; the host calls it last, before unloading.
R01_EXPORT void LibExit();
