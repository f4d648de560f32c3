#include "platform/fault.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dos {
namespace {

constexpr std::string_view kNames[kFaultCalls] = {
    "open", "create", "read", "write", "seek", "rename", "delete", "mkdir", "rmdir", "exec", "lock",
};

struct Pending {
  uint16_t code = 0;
  int skip = 0;
  int times = 0;  // < 0: until cleared
};
Pending pending[kFaultCalls];
long calls[kFaultCalls];
std::string tallyPath;
bool tallyAtExit = false;

void WriteTally() {
  if (tallyPath.empty()) return;
  FILE* f = std::fopen(tallyPath.c_str(), "a");
  if (f == nullptr) return;
  std::string line = FaultTally() + "\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

bool ParseNumber(std::string_view s, long* value) {
  if (s.empty() || s.size() > 9) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// One "KIND:N[:CODE]".
bool ParseFault(std::string_view item, std::string* error) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t colon = item.find(':', start);
    parts.push_back(item.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  int kind = -1;
  for (int i = 0; i < kFaultCalls; ++i)
    if (parts[0] == kNames[i]) kind = i;
  long nth = 0;
  long code = 5;
  bool ok = kind >= 0 && parts.size() >= 2 && parts.size() <= 3 && ParseNumber(parts[1], &nth) &&
            nth >= 1;
  if (ok && parts.size() == 3) {
    if (parts[2] == "full") {
      code = 0;
    } else if (parts[2] == "short") {
      code = kShortWrite;
    } else {
      ok = ParseNumber(parts[2], &code) && code < 0xFFFF;
    }
  }
  if (!ok) {
    *error = "DOS_FAULT: cannot read \"" + std::string(item) + "\"";
    return false;
  }
  InjectFault(FaultCall(kind), uint16_t(code), 1, int(nth - 1));
  return true;
}

}  // namespace

void InjectFault(FaultCall call, uint16_t code, int times, int skip) {
  pending[int(call)] = Pending{code, skip, times};
}

void ClearFaults() {
  for (Pending& p : pending) p = Pending{};
}

void ForgetFaults() {
  ClearFaults();
  for (long& n : calls) n = 0;
  tallyPath.clear();
}

bool TakeFault(FaultCall call, uint16_t* code) {
  ++calls[int(call)];
  Pending& p = pending[int(call)];
  if (p.times == 0) return false;
  if (p.skip > 0) {
    --p.skip;
    return false;
  }
  if (p.times > 0) --p.times;
  *code = p.code;
  return true;
}

std::string_view FaultCallName(FaultCall call) {
  return kNames[int(call)];
}

bool StartFaultsFromEnvironment(std::string* error) {
  const char* faults = std::getenv("DOS_FAULT");
  const char* tally = std::getenv("DOS_FAULT_TALLY");
  std::string list = faults ? faults : "";
  if (tally != nullptr && *tally != '\0' && tallyPath.empty()) {
    tallyPath = tally;
    if (!tallyAtExit) std::atexit(WriteTally);
    tallyAtExit = true;
  }
  unsetenv("DOS_FAULT");
  unsetenv("DOS_FAULT_TALLY");
  std::string_view rest = list;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    if (!ParseFault(rest.substr(0, comma), error)) return false;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return true;
}

std::string FaultTally() {
  std::string line;
  for (int i = 0; i < kFaultCalls; ++i) {
    if (i > 0) line += ' ';
    line += std::string(kNames[i]) + "=" + std::to_string(calls[i]);
  }
  return line;
}

}  // namespace dos
