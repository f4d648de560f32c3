#include "tests/support/sandbox_bbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/pcboard_reader.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

constexpr uintmax_t kCheckedFileMax = 1 << 20;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string EnvValue(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& e : env)
    if (e.starts_with(name + "=")) return e.substr(name.size() + 1);
  return "";
}

// The host file a DOS path names under the run's DOS_DRIVES, as DOS finds it: components in any
// letter case, a trailing dot naming the file without it. Empty when the path lies on no drive.
std::string HostFile(const std::string& dosPath, const ChildOptions& options) {
  if (dosPath.starts_with("/")) return dosPath;
  std::string rest = dosPath;
  std::string dir = options.cwd;
  bool rooted = false;
  if (rest.size() >= 2 && rest[1] == ':') {
    std::string drives = ";" + EnvValue(options.env, "DOS_DRIVES");
    size_t at = Upper(drives).find(";" + Upper(rest.substr(0, 1)) + "=");
    if (at == std::string::npos) return "";
    dir = drives.substr(at + 3, drives.find(';', at + 1) - at - 3);
    rest = rest.substr(2);
    rooted = true;
  }
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/') && !rooted) return "";
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::string part;
  std::vector<std::string> parts;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += rest[i];
    }
  }
  for (std::string name : parts) {
    if (name == ".") continue;
    if (name == "..") {
      dir = fs::path(dir).parent_path().string();
      continue;
    }
    if (name.back() == '.') name.pop_back();
    std::string found = name;
    std::error_code error;
    if (!fs::exists(dir + "/" + name, error)) {
      std::vector<std::string> matches;
      for (const auto& e : fs::directory_iterator(dir, error)) {
        std::string entry = e.path().filename().string();
        if (Upper(entry) == Upper(name)) matches.push_back(entry);
      }
      if (!matches.empty()) found = *std::min_element(matches.begin(), matches.end());
    }
    dir += "/" + found;
  }
  return dir;
}

// The node's caller log as vorlix finds it: PCBOARD.DAT's line 30 and the node number.
std::string CallerLogFile(const ChildOptions& options) {
  std::string pcbdat = Upper(EnvValue(options.env, "PCBDAT"));
  if (pcbdat.find("PCBOARD.DAT") == std::string::npos) {
    if (pcbdat.empty() || pcbdat.back() != '\\') pcbdat += '\\';
    pcbdat += "PCBOARD.DAT";
  }
  std::string dat = HostFile(pcbdat, options);
  if (dat.empty() || !fs::is_regular_file(dat)) return "";
  std::vector<BoardLine> lines = ReadBoardLines(ReadFile(dat), 255);
  auto line = [&lines](size_t n) { return n <= lines.size() ? lines[n - 1].text : ""; };
  std::string node = EnvValue(options.env, "PCBNODE");
  if (node.empty() && line(90).substr(0, 3) != "0") node = "1";
  return HostFile(line(30).substr(0, 79) + node, options);
}

}  // namespace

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

BoardFilesWatch::Snapshot BoardFilesWatch::Take(const std::string& path) {
  Snapshot s;
  s.path = path;
  std::error_code error;
  s.existed = !path.empty() && fs::is_regular_file(path, error) &&
              fs::file_size(path, error) <= kCheckedFileMax;
  if (s.existed) s.bytes = ReadFile(path);
  return s;
}

bool BoardFilesWatch::Changed(const Snapshot& before, std::string* after) {
  std::error_code error;
  if (before.path.empty() || !fs::is_regular_file(before.path, error) ||
      fs::file_size(before.path, error) > kCheckedFileMax) {
    return false;
  }
  *after = ReadFile(before.path);
  return !before.existed || *after != before.bytes;
}

BoardFilesWatch::BoardFilesWatch(const std::string& callerLog, const std::string& entryFile,
                                 bool local)
    : log_(Take(callerLog)), entry_(Take(entryFile)), local_(local) {}

void BoardFilesWatch::Check(int exitCode) const {
  std::string after;
  if (Changed(log_, &after)) {
    std::string problems = CheckCallerLogAppend(log_.bytes, after);
    if (!problems.empty()) ADD_FAILURE() << problems;
  }
  // A run that ended through an error may leave an entry half written; its exit code tells.
  bool ended = exitCode == 0 || exitCode == 100;
  if (ended && entry_.path != log_.path && Changed(entry_, &after)) {
    std::string problems = local_ ? CheckDirFileAppend(entry_.bytes, after) : CheckEntryFile(after);
    if (!problems.empty()) ADD_FAILURE() << problems;
  }
}

SandboxBbs::SandboxBbs() {
  for (const char* d : {"c/WORK", "c/UP", "d/PCB"}) fs::create_directories(dir_.Path(d));
  Write("d/PCB/PCBOARD.DAT", PcbDat(90, {{30, "D:\\PCB\\CALLER"}, {90, "0"}}));
  Configure(QuietConfiguration());
}

ChildResult SandboxBbs::Run(const std::vector<std::string>& args, const SandboxRun& run) const {
  ChildOptions options;
  options.cwd = Path(run.cwd.empty() ? "c/WORK" : run.cwd);
  options.env = {"DOS_DRIVES=C=" + Path("c") + ";D=" + Path("d"),
                 "PCBDAT=D:\\PCB",
                 "COMSPEC=" + LibexecPath("command"),
                 "LC_ALL=C",
                 "NO_COLOR=1",
                 "TZ=UTC"};
  options.unset = {"PCBNODE", "CLICOLOR_FORCE", "RETRY_COUNT"};
  // Under faketime the files keep their real dates: libfaketime would shift what stat() says,
  // and a repack, which compares member dates, would see every member changed.
  if (!run.faketime.empty()) options.env.push_back("NO_FAKE_STAT=1");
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
  // Any copy of vorlix is checked; other programs (dirstrip, a wrapper) run as they are.
  bool vorlix = run.program.empty() || fs::path(run.program).filename() == "vorlix";
  if (!vorlix || run.concurrent) {
    return RunChild(run.program.empty() ? BinPath("vorlix") : run.program, args, options);
  }

  // Whatever the run, PCBoard must read what vorlix wrote for it as vorlix meant it.
  bool local = false;
  for (size_t i = 3; i < args.size() && i < 5; ++i)
    local = local || Upper(args[i]) == "/L" || Upper(args[i]) == "/LOCAL";
  BoardFilesWatch watch(CallerLogFile(options), args.size() >= 3 ? HostFile(args[2], options) : "",
                        local);
  ChildResult result =
      RunChild(run.program.empty() ? BinPath("vorlix") : run.program, args, options);
  watch.Check(result.exitCode);
  return result;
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

std::string SandboxBbs::FrontCommandProcessor() const {
  std::string path = Path("front.sh");
  const std::string script = R"(#!/bin/sh
case "$1" in
  *"${VX_SKIP:-//}"*) exit 0 ;;
  *"${VX_INSTEAD_OF:-//}"*) exec "$REAL" "$VX_INSTEAD" ;;
  *"${VX_HOLD_AFTER:-//}"*)
    "$REAL" "$1"
    : > "$VX_MARK"
    sleep "$VX_HOLD"
    exit 0 ;;
  *"${VX_AFTER_OF:-//}"*)
    "$REAL" "$1"
    status=$?
    sh -c "$VX_AFTER"
    exit $status ;;
  *"${VX_KILL_AT:-//}"*)
    setsid "$REAL" "$1" &
    child=$!
    sleep "$VX_DELAY"
    kill -9 -- "-$child" "$child" 2>/dev/null
    kill -9 "$PPID"
    exit 0 ;;
esac
exec "$REAL" "$1"
)";
  WriteFile(path, "#!/bin/sh\nREAL='" + LibexecPath("command") + "'\n" + script.substr(10));
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

std::map<std::string, std::string> SandboxBbs::Contents() const {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(Root())) {
    if (e.is_regular_file()) files[fs::relative(e.path(), Root()).string()] = ReadFile(e.path());
  }
  return files;
}

}  // namespace testsupport
