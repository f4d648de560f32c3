// A test seam: makes chosen calls of the file layer and of process start fail with a DOS code,
// so tests that run as root can still show refusals, and a whole run can be walked call by
// call. In-process tests inject faults directly; a whole run takes them from its environment:
//
//   DOS_FAULT=KIND:N[:CODE][,KIND:N[:CODE]...]   the Nth call of KIND fails (N counts from 1)
//   DOS_FAULT_TALLY=/host/file                   at the end, one line of call counts appended
//
// KIND is open, create, read, write, seek, rename, delete, mkdir, rmdir, exec or lock (the
// record lock of an append); CODE is a DOS
// error code (5 when left out), "full" (a write that writes nothing) or "short" (a write that
// writes half its bytes). Both variables are read once at start-up and removed from the
// environment, so the programs a run starts do not take them over. Unset, they change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

enum class FaultCall {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kRename,
  kDelete,
  kMakeDirectory,
  kRemoveDirectory,
  kExec,
  kLock,
};
constexpr int kFaultCalls = int(FaultCall::kLock) + 1;

// A faulted write with this code writes half of its bytes and reports no error: a disk that
// fills during the write. With code 0 it writes nothing.
constexpr uint16_t kShortWrite = 0xFFFF;

// After `skip` more calls of the kind have passed, the next `times` calls fail with `code`; a
// faulted write writes nothing (or half, with kShortWrite) and reports `code`, so a write
// fault with code 0 is a full disk. times < 0 means every call until cleared.
void InjectFault(FaultCall call, uint16_t code, int times = 1, int skip = 0);
void ClearFaults();

// ClearFaults, the call counts back at 0, and no tally written at exit: how a program that the
// process is about to become by exec would find the seam.
void ForgetFaults();

// For the file layer: true, with the code, when this call is to fail. Counts every call.
bool TakeFault(FaultCall call, uint16_t* code);

// The kind's name in DOS_FAULT ("open", "mkdir", ...).
std::string_view FaultCallName(FaultCall call);

// Reads DOS_FAULT and DOS_FAULT_TALLY (then removes them from the environment). False with a
// message when DOS_FAULT is malformed.
bool StartFaultsFromEnvironment(std::string* error);

// The tally line: "open=3 create=1 ..." for every kind, the calls made so far.
std::string FaultTally();

}  // namespace dos
