// The fault walk: whole vorlix runs in which one call of the DOS layer fails, each call of each
// kind in turn (DOS_FAULT), on four runs: a PCBoard run on a ZIP with adverts removed, the
// operator's file added and the comment replaced; an ARJ run repacked to ZIP; a local run that
// appends to a DIR file; a PCBoard run on a text that takes the caller's description and the
// comment. After every run the upload is intact or a verified ZIP (a text: its own bytes, then
// whole lines), the entry or DIR file is as before or holds one whole entry more, the caller log
// holds whole lines only, nothing was written beside the BBS's drives nor into the board's own
// files, and a run that ends with 0 or 100 has written its entry. The table of outcomes is
// printed (VORLIX_WALK_TABLE=file writes it there too).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pcboard_reader.h"
#include "tests/support/sandbox_bbs.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildResult;
using testsupport::Member;
using testsupport::RunChild;
using testsupport::SandboxBbs;

// One member of an upload, by name and bytes.
using Members = std::vector<std::pair<std::string, std::string>>;

struct Scenario {
  const char* name;
  std::function<void(const SandboxBbs&)> setUp;
  std::vector<std::string> args;  // vorlix's parameters
  std::string upload;             // the upload in the sandbox
  std::string zipTarget;          // where a repacked ZIP lands; empty: no repacking
  Members kept;                   // members the upload (or its ZIP) must hold unchanged
  std::string entryFile;          // the entry or DIR file in the sandbox
  bool local = false;
};

const Members kDizAndReadme = {{"FILE_ID.DIZ", "Faulty game\r\nSecond line\r\n"},
                               {"README.TXT", "Read me.\r\n"}};

const std::string kText = "Notes on the game.\r\nLine two.\r\n";

std::vector<Member> Packed(const Members& members) {
  std::vector<Member> out;
  for (const auto& [name, bytes] : members) out.push_back({name, bytes, "1994-11-07 12:00"});
  return out;
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> scenarios;
  scenarios.push_back({
      "PCBoard run on a ZIP: adverts, added file, comment",
      [](const SandboxBbs& bbs) {
        std::vector<std::string> configuration = testsupport::QuietConfiguration();
        configuration[0] = "C:\\PCB\\BBS.NFO";
        configuration[7] = "C:\\PCB\\ADS.LST";
        configuration[9] = "C:\\PCB\\CMT.TXT";
        bbs.Configure(configuration);
        Members members = kDizAndReadme;
        members.push_back({"BBSAD.TXT", "Call our BBS!\r\n"});
        bbs.Pack("zip", "c/UP/GAME.ZIP", Packed(members));
        bbs.Write("c/PCB/ADS.LST", "BBSAD.TXT\r\n");
        bbs.Write("c/PCB/BBS.NFO", "Our board\r\n");
        bbs.Write("c/PCB/CMT.TXT", "Uploaded to the Vorlix BBS\r\n");
        bbs.Write("c/UP/ENTRY", "GAME.ZIP            1  12-22-26  What the caller typed\r\n");
      },
      SandboxBbs::Upload("C:\\UP\\GAME.ZIP"),
      "c/UP/GAME.ZIP",
      "",
      kDizAndReadme,
      "c/UP/ENTRY",
  });
  scenarios.push_back({
      "PCBoard run on an ARJ, repacked to ZIP",
      [](const SandboxBbs& bbs) {
        std::vector<std::string> configuration = testsupport::QuietConfiguration();
        configuration[17] = "B";
        bbs.Configure(configuration);
        bbs.Pack("arj", "c/UP/GAME.ARJ", Packed(kDizAndReadme));
        bbs.Write("c/UP/ENTRY", "GAME.ARJ            1  12-22-26  What the caller typed\r\n");
      },
      SandboxBbs::Upload("C:\\UP\\GAME.ARJ"),
      "c/UP/GAME.ARJ",
      "c/UP/GAME.ZIP",
      kDizAndReadme,
      "c/UP/ENTRY",
  });
  scenarios.push_back({
      "local run on a ZIP, appending to a DIR file",
      [](const SandboxBbs& bbs) {
        bbs.Pack("zip", "c/UP/GAME.ZIP", Packed(kDizAndReadme));
        bbs.Write("c/DIR/UPLD", "EARLIER.ZIP      1234  01-02-93  From before\r\n");
      },
      {"C:\\VORLIX.CNF", "C:\\UP\\GAME.ZIP", "C:\\DIR\\UPLD", "/L"},
      "c/UP/GAME.ZIP",
      "",
      kDizAndReadme,
      "c/DIR/UPLD",
      true,
  });
  scenarios.push_back({
      "PCBoard run on a text: the caller's description and the comment appended",
      [](const SandboxBbs& bbs) {
        std::vector<std::string> configuration = testsupport::QuietConfiguration();
        configuration[16] = "C:\\PCB\\TCMT.TXT";
        configuration[19] = "Y";
        bbs.Configure(configuration);
        bbs.Write("c/UP/NOTES.TXT", kText);
        bbs.Write("c/PCB/TCMT.TXT", "Uploaded to the Vorlix BBS\r\n");
        // More than 128 bytes of description: the append takes more than one write.
        bbs.Write("c/UP/ENTRY",
                  "NOTES.TXT           1  12-22-26  What the caller typed about the game\r\n"
                  "                               | and a second line that is long enough\r\n"
                  "                               | and a third line that is long as well\r\n");
      },
      SandboxBbs::Upload("C:\\UP\\NOTES.TXT"),
      "c/UP/NOTES.TXT",
      "",
      {},
      "c/UP/ENTRY",
  });
  return scenarios;
}

// The kinds walked, with the DOS code a failed call gives.
struct Kind {
  const char* name;
  const char* code;  // as DOS_FAULT takes it
};
const Kind kKinds[] = {
    {"open", "5"},      {"create", "5"}, {"read", "5"},   {"write", "5"},
    {"write", "short"}, {"seek", "5"},   {"rename", "5"}, {"delete", "5"},
    {"mkdir", "5"},     {"rmdir", "5"},  {"exec", "8"},   {"lock", "33"},
};

struct Outcome {
  int exitCode = 0;
  std::string problems;  // broken invariants; empty when all hold
  std::string note;      // what the run did instead of the whole job, when it ended 0 or 100
  std::string tally;     // the calls made (the tally line)
};

std::string Listing(const std::string& dir) {
  std::string out;
  for (const std::string& n : testsupport::DirectoryNames(dir)) out += n + " ";
  return out;
}

// The ZIP passes Debian's unzip test and holds the members with their bytes and dates.
std::string CheckZip(const std::string& path, const Members& members) {
  ChildResult t = RunChild("/usr/bin/unzip", {"-tqq", path});
  if (t.exitCode != 0) return "the ZIP fails unzip's test; ";
  testsupport::ChildOptions utc;
  utc.env = {"TZ=UTC"};
  std::istringstream listing(RunChild("/usr/bin/unzip", {"-Z", "-T", path}, utc).out);
  std::map<std::string, std::string> lines;  // unzip -Z -T: "... 19941107.120000 NAME"
  for (std::string line; std::getline(listing, line);) {
    size_t blank = line.rfind(' ');
    if (blank != std::string::npos) lines[line.substr(blank + 1)] = line;
  }
  for (const auto& [name, bytes] : members) {
    ChildResult p = RunChild("/usr/bin/unzip", {"-p", path, name});
    if (p.exitCode != 0 || p.out != bytes) return "the ZIP lost or changed " + name + "; ";
    if (lines[name].find(" 19941107.1200") == std::string::npos)
      return "the ZIP changed the date of " + name + ": " + lines[name] + "; ";
  }
  return "";
}

// One run of the scenario with DOS_FAULT as given (empty: none), checked.
Outcome Walk(const Scenario& s, const std::string& fault, const std::string& reference = "") {
  SandboxBbs bbs;
  fs::create_directories(bbs.Path("c/PCB"));
  fs::create_directories(bbs.Path("c/DIR"));
  s.setUp(bbs);
  // PCBoard's own line stands in the log already: a run must add to it, never write over it.
  bbs.Write("d/PCB/CALLER", testsupport::LogLine("Caller logged on at 12:00"));
  const std::string upload = bbs.Read(s.upload);
  const std::string entryBefore = bbs.Exists(s.entryFile) ? bbs.Read(s.entryFile) : "";
  const std::string logBefore = bbs.Read("d/PCB/CALLER");
  const std::string rootBefore = Listing(bbs.Root());
  // The board's own files: the run reads them and must never write them.
  auto boardFiles = [&bbs] {
    std::string all;
    for (const char* f : {"c/VORLIX.CNF", "d/PCB/PCBOARD.DAT"}) all += bbs.Read(f) + "|";
    for (const auto& e : fs::directory_iterator(bbs.Path("c/PCB")))
      all += e.path().filename().string() + "=" + testsupport::ReadFile(e.path().string()) + "|";
    return all;
  };
  const std::string boardBefore = boardFiles();

  std::vector<std::string> args = {"20", "faketime", "-f", "@2026-12-22 12:00:00 x100",
                                   testsupport::BinPath("vorlix")};
  args.insert(args.end(), s.args.begin(), s.args.end());
  std::string tally = bbs.Path("tally");
  ChildResult r = bbs.Run(args, {.env = {"DOS_FAULT=" + fault, "DOS_FAULT_TALLY=" + tally},
                                 .program = "/usr/bin/timeout"});
  Outcome o;
  o.exitCode = r.exitCode;
  o.tally = bbs.Exists("tally") ? bbs.Read("tally") : "";
  fs::remove(tally);
  std::string& p = o.problems;
  if (r.exitCode == 124 || r.exitCode < 0) p += "hung or killed; ";
  // The run-time error names what went wrong, never "-1".
  if (r.out.find("UNKNOWN ERROR") != std::string::npos) p += "an unknown error shown; ";

  // The upload: intact, or (repacked) a ZIP that holds every member unchanged.
  bool intact = bbs.Exists(s.upload) && bbs.Read(s.upload) == upload;
  if (s.kept.empty()) {
    // A text: what the run appends follows the text, which stays as it was, in whole lines.
    std::string now = bbs.Exists(s.upload) ? bbs.Read(s.upload) : "";
    if (!now.starts_with(upload)) p += "the text upload lost its own lines; ";
    if (!now.ends_with("\r\n")) p += "the text upload ends inside a line; ";
  } else if (s.zipTarget.empty()) {
    if (!bbs.Exists(s.upload)) {
      p += "the upload is gone; ";
    } else if (!intact) {
      p += CheckZip(bbs.Path(s.upload), s.kept);
    }
  } else if (!intact) {
    if (bbs.Exists(s.upload)) p += "the upload changed; ";
    if (!bbs.Exists(s.zipTarget)) {
      p += "neither the upload nor its ZIP is there; ";
    } else {
      p += CheckZip(bbs.Path(s.zipTarget), s.kept);
    }
  }

  // The entry or DIR file: as before, or one whole entry more.
  std::string entry = bbs.Exists(s.entryFile) ? bbs.Read(s.entryFile) : "";
  bool entryWritten = entry != entryBefore;
  if (entryWritten) {
    std::string misread = s.local ? testsupport::CheckDirFileAppend(entryBefore, entry)
                                  : testsupport::CheckEntryFile(entry);
    if (!misread.empty()) p += "entry file: " + misread;
  }
  std::string log = bbs.Read("d/PCB/CALLER");
  std::string torn = testsupport::CheckCallerLogAppend(logBefore, log);
  if (!torn.empty()) p += "caller log: " + torn;
  if (Listing(bbs.Root()) != rootBefore) p += "written beside the drives: " + Listing(bbs.Root());
  if (boardFiles() != boardBefore) p += "the board's own files changed; ";

  bool success = r.exitCode == 0 || r.exitCode == 100;
  if (success && !entryWritten) p += "ended " + std::to_string(r.exitCode) + " with no entry; ";
  if (success && !reference.empty() && entry != reference) o.note = "another entry";
  if (!p.empty()) p += "\n" + r.out;
  return o;
}

int Count(const std::string& tally, const std::string& kind) {
  size_t at = tally.find(kind + "=");
  return at == std::string::npos ? 0 : std::atoi(tally.c_str() + at + kind.size() + 1);
}

TEST(FaultWalkEndToEndTest, EveryFailedCallKeepsTheUploadTheEntryAndTheLogWhole) {
  std::ostringstream table;
  for (const Scenario& s : Scenarios()) {
    SCOPED_TRACE(s.name);
    // A run without faults: the calls made, and the entry it writes.
    Outcome clean = Walk(s, "");
    ASSERT_TRUE(clean.problems.empty()) << clean.problems;
    ASSERT_TRUE(clean.exitCode == 0 || clean.exitCode == 100) << clean.exitCode;
    std::string reference;
    {
      SandboxBbs bbs;
      fs::create_directories(bbs.Path("c/PCB"));
      fs::create_directories(bbs.Path("c/DIR"));
      s.setUp(bbs);
      bbs.Write("d/PCB/CALLER", testsupport::LogLine("Caller logged on at 12:00"));
      std::vector<std::string> args = {"-f", "@2026-12-22 12:00:00 x100",
                                       testsupport::BinPath("vorlix")};
      args.insert(args.end(), s.args.begin(), s.args.end());
      bbs.Run(args, {.program = "/usr/bin/faketime"});
      reference = bbs.Read(s.entryFile);
    }

    struct Job {
      const Kind* kind;
      int nth;
      Outcome outcome;
    };
    std::vector<Job> jobs;
    for (const Kind& k : kKinds) {
      for (int n = 1; n <= Count(clean.tally, k.name); ++n) jobs.push_back({&k, n, {}});
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w) {
      workers.emplace_back([&] {
        for (size_t i; (i = next++) < jobs.size();) {
          Job& j = jobs[i];
          j.outcome =
              Walk(s, std::string(j.kind->name) + ":" + std::to_string(j.nth) + ":" + j.kind->code,
                   reference);
        }
      });
    }
    for (std::thread& t : workers) t.join();

    table << "\n" << s.name << " (" << clean.tally.substr(0, clean.tally.size() - 1) << ")\n";
    table << "| call failed | exit codes (calls) | other entry |\n|---|---|---|\n";
    for (const Kind& k : kKinds) {
      std::map<int, std::vector<int>> byExit;
      std::vector<int> other;
      for (const Job& j : jobs) {
        if (j.kind != &k) continue;
        byExit[j.outcome.exitCode].push_back(j.nth);
        if (!j.outcome.note.empty()) other.push_back(j.nth);
        EXPECT_TRUE(j.outcome.problems.empty())
            << k.name << ":" << j.nth << ":" << k.code << ": " << j.outcome.problems;
      }
      if (byExit.empty()) continue;
      auto calls = [](const std::vector<int>& ns) {
        std::string out;
        for (size_t i = 0; i < ns.size(); ++i) {
          size_t end = i;
          while (end + 1 < ns.size() && ns[end + 1] == ns[end] + 1) ++end;
          if (!out.empty()) out += ",";
          out += std::to_string(ns[i]) + (end > i ? "-" + std::to_string(ns[end]) : "");
          i = end;
        }
        return out;
      };
      table << "| " << k.name << ":" << k.code << " |";
      for (const auto& [code, ns] : byExit) table << " " << code << " (" << calls(ns) << ")";
      table << " | " << (other.empty() ? "-" : calls(other)) << " |\n";
    }
  }
  std::printf("%s", table.str().c_str());
  if (const char* out = std::getenv("VORLIX_WALK_TABLE")) testsupport::WriteFile(out, table.str());
}

}  // namespace
