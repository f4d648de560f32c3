// lha: lists, extracts and tests LZH archives through liblhasa, and adds or moves files into them
// with our own writer: the existing members' bytes are copied unchanged, the new ones follow
// with level-2 headers, then the end mark, all through a temporary file beside the archive.
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <lhasa.h>
}

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "standins/common/dos_time.h"
#include "standins/common/extract_file.h"
#include "standins/common/host_files.h"
#include "standins/common/member_name.h"
#include "standins/common/replace_file.h"
#include "standins/common/startup.h"
#include "standins/lha/crc16.h"
#include "standins/lha/lzh_archive.h"

namespace {

struct Options {
  char command = 0;
  std::string archive;
  std::vector<std::string> patterns;
  bool refused = false;  // an unknown switch, already shown
};

struct Member {
  std::string name;  // path and file name, '/' separated
  std::string method;
  uint64_t length = 0, packed = 0;
  uint16_t crc = 0;
  time_t mtime = 0;
  bool directory = false, link = false;
};

using standins::Say;

// A '/' or '-' and letters only.
bool IsSwitch(const std::string& a) {
  if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) return false;
  for (char c : a.substr(1))
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (IsSwitch(a)) {
      // /M and /N (and their - forms) change nothing here.
      for (char c : a.substr(1))
        if (std::toupper(static_cast<unsigned char>(c)) != 'M' &&
            std::toupper(static_cast<unsigned char>(c)) != 'N') {
          standins::SayUnknownSwitch("LHA: ", a);
          o->refused = true;
          return false;
        }
      continue;
    }
    if (!o->command) {
      if (a.size() != 1) return false;
      o->command = char(std::toupper(static_cast<unsigned char>(a[0])));
    } else if (o->archive.empty()) {
      o->archive = a;
    } else {
      o->patterns.push_back(a);
    }
  }
  return o->command && !o->archive.empty();
}

Member FromHeader(const LHAFileHeader* h) {
  Member m;
  if (h->path) m.name = h->path;
  if (h->filename) m.name += h->filename;
  m.method.assign(h->compress_method, strnlen(h->compress_method, 5));
  m.length = h->length;
  m.packed = h->compressed_length;
  m.crc = h->crc;
  m.mtime = time_t(h->timestamp);
  m.directory = m.method == LHA_COMPRESS_TYPE_DIR && !h->symlink_target;
  m.link = h->symlink_target != nullptr;
  return m;
}

// The names as the headers hold them, when they pair up with liblhasa's members (liblhasa
// gives DOS names in small letters and drops ".." from paths).
class Reader;
std::vector<std::string> RawNames(const std::string& host,
                                  const std::vector<standins::LzhRange>& ranges);

// The member of liblhasa's header at that index, under the name its header holds where there
// is one.
Member MemberAt(const LHAFileHeader* h, size_t index, const std::vector<std::string>& raw) {
  Member m = FromHeader(h);
  if (index < raw.size() && !raw[index].empty()) m.name = raw[index];
  return m;
}

bool Wanted(const Options& o, const Member& m) {
  return o.patterns.empty() || standins::MatchesAny(o.patterns, m.name);
}

std::string Ratio(uint64_t length, uint64_t packed) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5.1f%%",
                length == 0 ? 100.0 : double(packed) * 100.0 / double(length));
  return buf;
}

std::string Stamp(time_t t) {
  standins::DosStamp s = standins::FromUnix(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d:%02d", s.year % 100, s.month, s.day,
                s.hour, s.minute, s.second);
  return buf;
}

class Reader {
 public:
  explicit Reader(const std::string& host) {
    stream_ = lha_input_stream_from(const_cast<char*>(host.c_str()));
    if (stream_) reader_ = lha_reader_new(stream_);
    // Directories once, where they stand, so the members pair up with the headers.
    if (reader_) lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
  }
  ~Reader() {
    if (reader_) lha_reader_free(reader_);
    if (stream_) lha_input_stream_free(stream_);
  }
  LHAReader* get() { return reader_; }

 private:
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
};

std::vector<std::string> RawNames(const std::string& host,
                                  const std::vector<standins::LzhRange>& ranges) {
  size_t count = 0;
  Reader r(host);
  while (r.get() && lha_reader_next_file(r.get())) ++count;
  std::vector<std::string> names;
  if (count != ranges.size()) return names;
  for (const auto& range : ranges) names.push_back(range.rawName);
  return names;
}

int List(const Options& o, const std::string& host, const std::string& shown,
         const std::vector<std::string>& raw) {
  Reader r(host);
  if (!r.get()) return 2;
  Say("Listing of archive : " + standins::Upper(standins::BaseName(shown)));
  Say("");
  Say("  Name          Original    Packed  Ratio   Date     Time   Attr Type  CRC");
  Say("--------------  --------  -------- ------ -------- -------- ---- ----- ----");
  uint64_t totalLength = 0, totalPacked = 0;
  int count = 0;
  for (size_t index = 0; LHAFileHeader* h = lha_reader_next_file(r.get()); ++index) {
    Member m = MemberAt(h, index, raw);
    if (m.directory || !Wanted(o, m)) continue;
    char line[256];
    std::snprintf(line, sizeof line, "  %-12s  %8llu  %8llu %s %s a--w %-5s %04X",
                  standins::ListedName(standins::Upper(standins::BaseName(m.name))).c_str(),
                  static_cast<unsigned long long>(m.length),
                  static_cast<unsigned long long>(m.packed), Ratio(m.length, m.packed).c_str(),
                  Stamp(m.mtime).c_str(), m.method.c_str(), m.crc);
    Say(line);
    totalLength += m.length;
    totalPacked += m.packed;
    ++count;
  }
  Say("--------------  --------  -------- ------ -------- --------");
  struct stat st;
  stat(host.c_str(), &st);
  char line[160];
  std::snprintf(line, sizeof line, "%6d files%12llu%10llu %s %s", count,
                static_cast<unsigned long long>(totalLength),
                static_cast<unsigned long long>(totalPacked),
                Ratio(totalLength, totalPacked).c_str(), Stamp(st.st_mtime).c_str());
  Say(line);
  return 0;
}

// The current member's data, written to out (nowhere when out is null: a test), its length and
// CRC-16 compared with its header's. False with "CRC error" when they differ, or on a failed
// write.
bool Unpack(LHAReader* r, const Member& m, FILE* out, std::string* error) {
  uint16_t crc = 0;
  uint64_t total = 0;
  bool written = true;
  char buf[65536];
  size_t n;
  while ((n = lha_reader_read(r, buf, sizeof buf)) > 0) {
    crc = standins::Crc16(crc, buf, n);
    total += n;
    if (out && std::fwrite(buf, 1, n, out) != n) written = false;
  }
  if (total != m.length || crc != m.crc) {
    *error = "CRC error";
    return false;
  }
  return written;
}

int Extract(const Options& o, const std::string& host, const std::vector<std::string>& raw) {
  bool withPaths = o.command == 'X';
  std::string baseDir = standins::HostCurrentDirectory();
  Reader r(host);
  if (!r.get()) return 2;
  int status = 0, extracted = 0;
  for (size_t index = 0; LHAFileHeader* h = lha_reader_next_file(r.get()); ++index) {
    Member m = MemberAt(h, index, raw);
    if (m.link) m.name = m.name.substr(0, m.name.find('|'));
    if (!Wanted(o, m)) continue;
    std::string shown = standins::Printable(standins::Upper(m.name));
    std::string relative, reason;
    if (!standins::SafeRelativePath(m.name, &relative, &reason)) {
      Say("Skipping " + shown + ": " + reason);
      status = 1;
      continue;
    }
    if (m.link) {
      Say("Skipping " + shown + ": link");
      status = 1;
      continue;
    }
    std::string error;
    if (m.directory) {
      if (withPaths && !standins::MakeDirectories(baseDir, relative, &error)) {
        Say("Can't create " + shown + ": " + error);
        status = 1;
      }
      continue;
    }
    if (!withPaths) relative = std::string(standins::BaseName(relative));
    standins::ExtractTarget target;
    if (!standins::BeginExtract(baseDir, relative, &target, &error)) {
      Say("Skipping " + shown + ": " + error);
      status = 1;
      continue;
    }
    bool ok = Unpack(r.get(), m, target.file, &error);
    if (!standins::FinishExtract(&target, ok, m.mtime, &error)) {
      Say("Can't extract " + shown + ": " + error);
      status = 1;
      continue;
    }
    Say("Extracting " + shown + "  OK");
    ++extracted;
  }
  if (extracted == 0 && status == 0) {
    Say("No files found");
    return 1;
  }
  return status;
}

// Every chosen member unpacked to nowhere and its length and CRC-16 compared with its header.
int Test(const Options& o, const std::string& host, const std::string& shown,
         const std::vector<std::string>& raw) {
  Reader r(host);
  if (!r.get()) return 2;
  Say("Testing archive : " + standins::Upper(standins::BaseName(shown)));
  unsigned tested = 0, failed = 0;
  for (size_t index = 0; LHAFileHeader* h = lha_reader_next_file(r.get()); ++index) {
    Member m = MemberAt(h, index, raw);
    if (m.directory || m.link || !Wanted(o, m)) continue;
    std::string error;
    bool ok = Unpack(r.get(), m, nullptr, &error);
    Say("Testing: " + standins::Printable(standins::Upper(m.name)) + "  " +
        (ok ? "OK" : "CRC error"));
    ++tested;
    failed += !ok;
  }
  if (tested == 0) {
    Say("No files found");
    return 1;
  }
  return standins::SayTested(tested, failed);
}

int Add(const Options& o, const std::string& host, bool exists, const std::string& shown) {
  struct Source {
    std::string host;
    standins::NewMember member;
  };
  std::vector<Source> sources;
  struct stat archiveStat = {};
  if (exists) stat(host.c_str(), &archiveStat);
  for (const auto& pattern : o.patterns)
    for (const auto& f : standins::ExpandPattern(pattern, false)) {
      struct stat st;
      if (stat(f.hostPath.c_str(), &st) != 0 ||
          (exists && st.st_ino == archiveStat.st_ino && st.st_dev == archiveStat.st_dev))
        continue;
      std::ifstream in(f.hostPath, std::ios::binary);
      Source s;
      s.host = f.hostPath;
      s.member.name = standins::Upper(standins::BaseName(f.name));
      s.member.data.assign(std::istreambuf_iterator<char>(in), {});
      s.member.mtime = st.st_mtime;
      if (!in.eof() && in.fail()) {
        Say("Can't read " + standins::Printable(s.member.name));
        return 1;
      }
      sources.push_back(std::move(s));
    }
  if (sources.empty()) {
    Say("No files to add");
    return 1;
  }
  // The members kept: every one but those the new files replace.
  std::vector<standins::LzhRange> ranges;
  std::vector<bool> keep;
  FILE* in = nullptr;
  if (exists) {
    in = std::fopen(host.c_str(), "rb");
    std::string error;
    if (!in || !standins::ReadLzhRanges(in, &ranges, &error)) {
      if (in) std::fclose(in);
      Say(standins::Upper(shown) + " is not an LZH archive" + (error.empty() ? "" : ": " + error));
      return 2;
    }
    keep.assign(ranges.size(), true);
    for (size_t i = 0; i < ranges.size(); ++i)
      for (const auto& s : sources)
        if (standins::Upper(ranges[i].rawName) == s.member.name) keep[i] = false;
  }
  std::string temp = standins::TempBeside(host);
  FILE* out = std::fopen(temp.c_str(), "wb");
  bool ok = out != nullptr;
  for (size_t i = 0; ok && i < ranges.size(); ++i) {
    if (!keep[i]) continue;
    std::vector<char> bytes(static_cast<size_t>(ranges[i].size));
    ok = fseeko(in, off_t(ranges[i].offset), SEEK_SET) == 0 &&
         std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size() &&
         std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  }
  if (in) std::fclose(in);
  for (size_t i = 0; ok && i < sources.size(); ++i) {
    std::string method;
    std::vector<uint8_t> bytes = standins::EncodeMember(sources[i].member, &method);
    ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (ok) Say("Adding " + standins::Printable(sources[i].member.name) + " " + method);
  }
  if (ok) ok = std::fputc(0, out) != EOF;  // the end mark
  if (out && std::fclose(out) != 0) ok = false;
  std::string error;
  if (!ok) {
    unlink(temp.c_str());
    Say("Can't write " + standins::Upper(shown) + "; left as it was");
    return 1;
  }
  if (!standins::CommitReplace(temp, host, &error)) {
    Say("Can't write " + standins::Upper(shown) + ": " + error + "; left as it was");
    return 1;
  }
  if (o.command == 'M')
    for (const auto& s : sources) unlink(s.host.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  standins::StartStandin(argc, argv);
  Say("LHA (Vorlix stand-in)  LZH list, extract, test, add and move");
  Options o;
  bool parsed = ParseOptions(argc, argv, &o);
  if (o.refused) return 1;
  if (!parsed || std::string("LXETAM").find(o.command) == std::string::npos) {
    Say("Usage: LHA L|X|E|T|A|M [/m] [/n] archive [file...]");
    return 1;
  }
  std::string shown = o.archive;
  if (standins::BaseName(shown).find('.') == std::string_view::npos) shown += ".LZH";
  std::string host = standins::HostPathOf(shown);
  struct stat st;
  bool exists = !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  bool adding = o.command == 'A' || o.command == 'M';
  if (host.empty() || (!exists && !adding)) {
    Say("Can't find " + standins::Upper(shown));
    return 2;
  }
  std::vector<standins::LzhRange> ranges;
  if (exists && !adding) {
    // liblhasa reads a file that is no archive as an empty one: refuse it here.
    FILE* f = std::fopen(host.c_str(), "rb");
    std::string error;
    bool isArchive = f && standins::ReadLzhRanges(f, &ranges, &error);
    if (f) std::fclose(f);
    if (!isArchive) {
      Say(standins::Upper(shown) + " is not an LZH archive: " + error);
      return 2;
    }
  }
  switch (o.command) {
    case 'L':
      return List(o, host, shown, RawNames(host, ranges));
    case 'X':
    case 'E':
      return Extract(o, host, RawNames(host, ranges));
    case 'T':
      return Test(o, host, shown, RawNames(host, ranges));
    default:
      return Add(o, host, exists, shown);
  }
}
