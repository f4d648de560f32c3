#include "tests/support/sandbox_bbs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

namespace fs = std::filesystem;

std::string CaseFile(const std::string& relative) {
  return ReadFile(SourcePath("tests/cases/" + relative));
}

std::string LogLine(const std::string& text) {
  std::string line = "      " + text.substr(0, 55);
  line.resize(61, ' ');
  return line + " \r\n";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> QuietConfiguration() {
  return {"NONE", "NONE", "1", "YES",  "YES", "",  "0", "N", "N",    "N", "NONE", "NONE",
          "N",    "K",    "Y", "NONE", "N",   "N", "N", "N", "NONE", "N", "NONE", "N"};
}

std::string PcbDat(int count, const std::map<int, std::string>& lines) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    auto line = lines.find(n);
    text += line != lines.end() ? line->second : "LINE " + std::to_string(n);
    text += "\r\n";
  }
  return text;
}

SandboxBbs::SandboxBbs() {
  for (const char* d : {"c/WORK", "c/UP", "d/PCB"}) fs::create_directories(dir_.Path(d));
  Write("d/PCB/PCBOARD.DAT", PcbDat(90, {{30, "D:\\PCB\\CALLER"}, {90, "0"}}));
  Configure(QuietConfiguration());
}

ChildResult SandboxBbs::Run(const std::vector<std::string>& args, const SandboxRun& run) const {
  ChildOptions options;
  options.cwd = Path("c/WORK");
  options.env = {"DOS_DRIVES=C=" + Path("c") + ";D=" + Path("d"),
                 "PCBDAT=D:\\PCB",
                 "COMSPEC=" + LibexecPath("command"),
                 "LC_ALL=C",
                 "NO_COLOR=1",
                 "TZ=UTC"};
  options.unset = {"PCBNODE", "CLICOLOR_FORCE", "RETRY_COUNT"};
  // A variable the test gives or unsets replaces the sandbox's own.
  auto drop = [&options](const std::string& name) {
    std::erase_if(options.env, [&name](const std::string& e) { return e.starts_with(name + "="); });
  };
  for (const std::string& e : run.env) {
    drop(e.substr(0, e.find('=')));
    options.env.push_back(e);
  }
  for (const std::string& u : run.unset) {
    drop(u);
    options.unset.push_back(u);
  }
  if (!run.faketime.empty()) options.wrapper = {"faketime", run.faketime};
  options.input = run.input;
  return RunChild(run.program.empty() ? BinPath("vorlix") : run.program, args, options);
}

std::vector<std::string> SandboxBbs::Upload(const std::string& upload) {
  return {"C:\\VORLIX.CNF", upload, "C:\\UP\\ENTRY"};
}

void SandboxBbs::Configure(const std::vector<std::string>& lines) const {
  Write("c/VORLIX.CNF", Lines(lines));
}

void SandboxBbs::Pack(const std::string& packer, const std::string& archive,
                      const std::vector<Member>& members,
                      const std::vector<std::string>& switches) const {
  std::vector<std::string> args =
      packer == "arj" ? std::vector<std::string>{"a", "-y"} : std::vector<std::string>{"-q", "-X"};
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(Path(archive));
  ChildOptions options;
  options.cwd = Path("members");
  options.env = {"TZ=UTC"};
  for (const Member& m : members) {
    Write("members/" + m.name, m.bytes);
    if (!m.date.empty()) {
      ChildResult t = RunChild("/usr/bin/touch", {"-d", m.date, m.name}, options);
      ASSERT_EQ(t.exitCode, 0) << t.err;
    }
    args.push_back(m.name);
  }
  ChildResult r = RunChild("/usr/bin/" + packer, args, options);
  ASSERT_EQ(r.exitCode, 0) << packer << " " << archive << r.out << r.err;
  fs::remove_all(Path("members"));
}

}  // namespace testsupport
