// arj: lists ARJ archives from their headers in ARJ's layout, and extracts, tests, adds, moves
// and comments through the host's arj, run directly with -y and no input. Member names are
// matched here, case-insensitively, and arj is handed the exact stored names.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "standins/arj/arj_headers.h"
#include "standins/common/dos_time.h"
#include "standins/common/extract_file.h"
#include "standins/common/host_files.h"
#include "standins/common/host_program.h"
#include "standins/common/member_name.h"
#include "standins/common/replace_file.h"
#include "standins/common/startup.h"
#include "standins/programs/programs.h"

namespace {

using standins::ArjMember;

const char* const kHostArj = "/usr/bin/arj";

struct Options {
  char command = 0;
  bool excludePaths = false;
  std::string commentFile;
  std::string archive;
  std::vector<std::string> patterns;
  bool refused = false;  // an unknown switch, already shown
};

using standins::Say;

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 1 && a[0] == '-') {
      char c = char(std::toupper(static_cast<unsigned char>(a[1])));
      if (c == 'Z') {
        o->commentFile = a.substr(2);
      } else if (c == 'E' && a.size() == 2) {
        o->excludePaths = true;
      } else if (c == 'Y' && a.size() == 2) {
        // Yes to every question: how this stand-in always works.
      } else {
        standins::SayUnknownSwitch("ARJ: ", a);
        o->refused = true;
        return false;
      }
    } else if (!o->command) {
      o->command = char(std::toupper(static_cast<unsigned char>(a[0])));
      if (a.size() != 1) return false;
    } else if (o->archive.empty()) {
      o->archive = a;
    } else if (a[0] == '!') {
      if (!standins::AddListFile(a.substr(1), "Can't open list file: ", &o->patterns)) return false;
    } else {
      o->patterns.push_back(a);
    }
  }
  return o->command && !o->archive.empty();
}

bool Wanted(const Options& o, const ArjMember& m) {
  return o.patterns.empty() || standins::MatchesAny(o.patterns, m.name);
}

std::string Ratio(uint64_t length, uint64_t compressed) {
  uint64_t r = length == 0 ? 1000 : (compressed * 1000 + length / 2) / length;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llu.%03llu", static_cast<unsigned long long>(r / 1000),
                static_cast<unsigned long long>(r % 1000));
  return buf;
}

int List(const Options& o, const standins::ArjArchive& archive, const std::string& shown) {
  // The archive comment is not shown: the uploader writes it, and the listing readers would
  // take its lines for separators, members, totals or info file lines.
  Say("Processing archive: " + standins::Upper(shown));
  Say("Filename       Original Compressed Ratio DateTime modified CRC-32   AttrBTPMGVX");
  Say("------------ ---------- ---------- ----- ----------------- -------- -----------");
  uint64_t totalLength = 0, totalSize = 0;
  int count = 0;
  for (const auto& m : archive.members) {
    if (!Wanted(o, m) || m.IsVolumeLabel()) continue;
    std::string name = standins::ListedName(standins::Upper(standins::BaseName(m.name)));
    if (name.size() > 12) {
      Say(name);
      name.clear();
    }
    standins::DosStamp s = standins::FromUnix(m.ModificationTime());
    uint8_t dosAttr = m.hostOs == 0 ? uint8_t(m.accessMode) : 0x20;
    char attr[8] = {dosAttr & 0x20 ? 'A' : '-',
                    dosAttr & 2 ? 'H' : '-',
                    dosAttr & 4 ? 'S' : '-',
                    dosAttr & 1 ? 'R' : 'W',
                    ' ',
                    m.fileType == 1 ? 'T' : 'B',
                    0};
    char line[256];
    std::snprintf(line, sizeof line, "%-12s %10lu %10lu %s %02d-%02d-%02d %02d:%02d:%02d %08X %s",
                  name.c_str(), static_cast<unsigned long>(m.length),
                  static_cast<unsigned long>(m.compressedSize),
                  Ratio(m.length, m.compressedSize).c_str(), s.year % 100, s.month, s.day, s.hour,
                  s.minute, s.second, m.crc, attr);
    Say(line);
    totalLength += m.length;
    totalSize += m.compressedSize;
    ++count;
  }
  Say("------------ ---------- ---------- -----");
  char line[160];
  std::snprintf(line, sizeof line, "%6d files %10llu %10llu %s", count,
                static_cast<unsigned long long>(totalLength),
                static_cast<unsigned long long>(totalSize), Ratio(totalLength, totalSize).c_str());
  Say(line);
  return 0;
}

// A fresh directory for the host arj to extract into, below baseDir so that the finished
// files only need a rename.
std::string MakeWorkDirectory(const std::string& baseDir) {
  for (int i = 1; i < 1000; ++i) {
    std::string d = baseDir + "/$VXARJ." + std::to_string(i);
    if (mkdir(d.c_str(), 0700) == 0) return d;
  }
  return "";
}

std::string WriteNameList(const std::string& dir, const std::vector<std::string>& names) {
  std::string path = dir + "/$NAMES.LST";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  for (const auto& n : names) std::fprintf(f, "%s\n", n.c_str());
  std::fclose(f);
  return path;
}

// Whether a stored name may be handed to the host arj: not one that would leave its directory,
// nor one it would read as a switch or a wild card. False with the reason.
bool ArjMayTake(const std::string& name, std::string* relative, std::string* reason) {
  if (!standins::SafeRelativePath(name, relative, reason)) return false;
  if (name.find_first_of("*?!") != std::string::npos || name[0] == '-') {
    *reason = "not a DOS name";
    return false;
  }
  return true;
}

// The host arj extracts the members the list names into dir. -p1: names match whole stored
// paths, so nothing but the chosen members comes out.
void HostExtract(const std::string& hostArchive, const std::string& list, const std::string& dir) {
  standins::RunHostProgram(kHostArj, {"x", "-y", "-p1", hostArchive, "!" + list}, dir, false);
}

// Where the host arj put the member of that stored name, below dir.
std::string ProducedPath(const std::string& dir, const std::string& stored) {
  std::string produced = dir + "/" + stored;
  for (char& ch : produced)
    if (ch == '\\') ch = '/';
  return produced;
}

int Extract(const Options& o, const std::string& hostArchive, const standins::ArjArchive& archive) {
  bool withPaths = o.command == 'X';
  std::string baseDir = standins::HostCurrentDirectory();
  struct Chosen {
    std::string stored, relative;
    time_t mtime;
  };
  std::vector<Chosen> chosen;
  std::vector<std::string> names;
  int status = 0;
  for (const auto& m : archive.members) {
    if (!Wanted(o, m)) continue;
    std::string shown = standins::Printable(standins::Upper(m.name));
    std::string relative, reason;
    if (!ArjMayTake(m.name, &relative, &reason)) {
      Say("Skipping " + shown + ": " + reason);
      status = 1;
      continue;
    }
    if (m.IsDirectory()) {
      std::string error;
      if (withPaths && !standins::MakeDirectories(baseDir, relative, &error)) {
        Say("Can't create " + shown + ": " + error);
        status = 1;
      }
      continue;
    }
    if (m.fileType > 1) continue;
    if (!withPaths) relative = std::string(standins::BaseName(relative));
    chosen.push_back({m.name, relative, m.ModificationTime()});
    names.push_back(m.name);
  }
  if (chosen.empty()) {
    if (status == 0) Say("No files found");
    return status ? status : 1;
  }
  std::string work = MakeWorkDirectory(baseDir);
  std::string list = work.empty() ? "" : WriteNameList(work, names);
  if (list.empty()) {
    Say("Can't create a work directory in " + standins::Printable(baseDir));
    if (!work.empty()) std::filesystem::remove_all(work);
    return 1;
  }
  HostExtract(hostArchive, list, work);
  for (const auto& c : chosen) {
    std::string produced = ProducedPath(work, c.stored);
    struct stat st;
    std::string shown = standins::Printable(standins::Upper(c.stored));
    if (lstat(produced.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      Say("Can't extract " + shown);
      status = 1;
      continue;
    }
    standins::ExtractTarget target;
    std::string error;
    if (!standins::BeginExtract(baseDir, c.relative, &target, &error)) {
      Say("Skipping " + shown + ": " + error);
      status = 1;
      continue;
    }
    std::fclose(target.file);
    target.file = nullptr;
    // Whatever mode arj gave it, an extracted file is never a program.
    chmod(produced.c_str(), 0644);
    if (rename(produced.c_str(), target.tempPath.c_str()) != 0 ||
        !standins::FinishExtract(&target, true, c.mtime, &error)) {
      unlink(target.tempPath.c_str());
      Say("Can't extract " + shown + (error.empty() ? "" : ": " + error));
      status = 1;
      continue;
    }
    Say("Extracting " + shown + "  OK");
  }
  std::filesystem::remove_all(work);
  return status;
}

// The CRC-32 and length of a file, as ARJ's headers hold them.
bool FileCrc(const std::string& path, uint32_t* crc, uint64_t* length) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uLong c = crc32(0, nullptr, 0);
  *length = 0;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    c = crc32(c, buf, uInt(n));
    *length += n;
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  *crc = uint32_t(c);
  return ok;
}

// The chosen members unpacked by the host arj into a directory of the system's temporary
// space, their lengths and CRC-32 compared with the headers, and the directory removed:
// nothing is written where the command runs.
int Test(const Options& o, const std::string& hostArchive, const standins::ArjArchive& archive,
         const std::string& shown) {
  Say("Processing archive: " + standins::Upper(shown));
  std::vector<const ArjMember*> chosen;
  for (const auto& m : archive.members)
    if (Wanted(o, m) && m.fileType <= 1) chosen.push_back(&m);
  if (chosen.empty()) {
    Say("No files found");
    return 1;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorlix-arj-test.XXXXXX";
  std::vector<char> work(pattern.begin(), pattern.end());
  work.push_back('\0');
  if (!mkdtemp(work.data())) {
    Say("Can't create a work directory for the test");
    return 1;
  }
  std::string dir = work.data(), out = dir + "/out";
  std::vector<std::string> names;
  std::vector<std::string> reasons(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) {
    std::string relative;
    if (ArjMayTake(chosen[i]->name, &relative, &reasons[i])) names.push_back(chosen[i]->name);
  }
  std::string list = WriteNameList(dir, names);
  if (mkdir(out.c_str(), 0700) == 0 && !list.empty() && !names.empty())
    HostExtract(hostArchive, list, out);
  unsigned failed = 0;
  for (size_t i = 0; i < chosen.size(); ++i) {
    const ArjMember& m = *chosen[i];
    std::string result = reasons[i].empty() ? "OK" : "can't be tested: " + reasons[i];
    if (reasons[i].empty()) {
      std::string produced = ProducedPath(out, m.name);
      uint32_t crc = 0;
      uint64_t length = 0;
      struct stat st;
      if (lstat(produced.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
          !FileCrc(produced, &crc, &length))
        result = "damaged data";
      else if (crc != m.crc || length != m.length)
        result = "CRC error";
    }
    failed += result != "OK";
    Say("Testing: " + standins::Printable(standins::Upper(m.name)) + "  " + result);
  }
  std::filesystem::remove_all(dir);
  return standins::SayTested(unsigned(chosen.size()), failed);
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

// Add, move and comment: the host arj works on a copy beside the archive, which replaces it
// only when arj reports success.
int Change(const Options& o, const std::string& hostArchive, bool exists,
           const std::string& shown) {
  std::vector<std::string> args;
  std::vector<std::string> sources;
  if (o.command == 'C') {
    std::string comment = standins::HostPathOf(o.commentFile);
    struct stat st;
    if (o.commentFile.empty() || comment.empty() || stat(comment.c_str(), &st) != 0) {
      Say("Can't open comment file: " + standins::Upper(o.commentFile));
      return 1;
    }
    args = {"c", "-y", "-z" + comment};
  } else {
    for (const auto& pattern : o.patterns)
      for (const auto& f : standins::ExpandPattern(pattern, false)) {
        if (exists && standins::SameFile(f.hostPath, hostArchive)) continue;
        sources.push_back(f.hostPath);
      }
    if (sources.empty()) {
      Say("No files to add");
      return 1;
    }
    args = {"a", "-y", "-e"};
  }
  std::string temp = standins::TempBeside(hostArchive) + ".ARJ";
  if (exists && !CopyFile(hostArchive, temp)) {
    unlink(temp.c_str());
    Say("Can't write a temporary file beside " + standins::Upper(shown));
    return 1;
  }
  args.insert(args.begin() + 1, "-i");  // no progress indicator
  args.push_back(temp);
  args.insert(args.end(), sources.begin(), sources.end());
  int rc = standins::RunHostProgram(kHostArj, args, "", false);
  std::string error;
  if (rc != 0) {
    unlink(temp.c_str());
    Say("ARJ failed on " + standins::Upper(shown) + "; left as it was");
    return rc < 0 ? 1 : rc;
  }
  if (!standins::CommitReplace(temp, hostArchive, &error)) {
    Say("Can't write " + standins::Upper(shown) + ": " + error + "; left as it was");
    return 1;
  }
  for (const auto& s : sources)
    Say("Adding    " + standins::Printable(standins::Upper(standins::BaseName(s))));
  if (o.command == 'C') Say("Comment replaced");
  if (o.command == 'M')
    for (const auto& s : sources) unlink(s.c_str());
  return 0;
}

}  // namespace

int standins::ArjMain(int argc, char** argv) {
  standins::StartStandin(argc, argv);
  Say("ARJ (Vorlix stand-in)  ARJ list, extract, test, add, move and comment");
  Options o;
  bool parsed = ParseOptions(argc, argv, &o);
  if (o.refused) return 1;
  if (!parsed || std::string("LEXTAMC").find(o.command) == std::string::npos) {
    Say("Usage: ARJ L|E|X|T|A|M|C [-Y] [-E] [-Zfile] archive [!list] [file...]");
    return 1;
  }
  std::string shown = o.archive;
  if (standins::BaseName(shown).find('.') == std::string_view::npos) shown += ".ARJ";
  std::string host = standins::HostPathOf(shown);
  struct stat st;
  bool exists = !host.empty() && stat(host.c_str(), &st) == 0;
  if (host.empty() || (!exists && o.command != 'A' && o.command != 'M')) {
    Say("Can't find " + standins::Upper(shown));
    return 2;
  }
  standins::ArjArchive archive;
  std::string error;
  if (exists && !standins::ReadArjArchive(host, &archive, &error)) {
    Say(standins::Upper(shown) + " is not an ARJ archive: " + error);
    return 2;
  }
  switch (o.command) {
    case 'L':
      return List(o, archive, shown);
    case 'E':
    case 'X':
      return Extract(o, host, archive);
    case 'T':
      return Test(o, host, archive, shown);
    default:
      return Change(o, host, exists, shown);
  }
}
