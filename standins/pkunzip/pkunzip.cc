// pkunzip: lists a ZIP in PKUNZIP's verbose layout (sorted by date with -VD), tests its members
// (-T) and extracts them into the current or a named directory, never outside it and never
// asking. Stored and deflated members and those of PKZIP 1.x (shrunk, reduced, imploded) are
// decoded here; libzip takes the rarer later methods.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "standins/common/dos_time.h"
#include "standins/common/extract_file.h"
#include "standins/common/host_files.h"
#include "standins/common/member_name.h"
#include "standins/common/startup.h"
#include "standins/pkzip/libzip_calls.h"
#include "standins/pkzip/zip_archive.h"
#include "standins/programs/programs.h"

namespace {

using standins::ZipEntry;

struct Options {
  bool list = false;
  bool test = false;
  char sortBy = 0;
  bool withDirectories = false;
  std::string archive;
  std::string targetDir;
  std::vector<std::string> patterns;
};

using standins::Say;

bool IsDirectoryArgument(const std::string& arg) {
  if (arg.empty()) return false;
  char last = arg.back();
  if (last == '\\' || last == '/' || last == ':') return true;
  std::string host = standins::HostPathOf(arg);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// False with the refusal shown for a switch this stand-in does not implement.
bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 1 && a[0] == '-') {
      for (size_t j = 1; j < a.size(); ++j) {
        char c = char(std::toupper(static_cast<unsigned char>(a[j])));
        if (c == 'V') {
          o->list = true;
          // The sort letter D (by date) may follow the V.
          if (j + 1 < a.size() && std::toupper(static_cast<unsigned char>(a[j + 1])) == 'D')
            o->sortBy = 'D', ++j;
        } else if (c == 'D') {
          o->withDirectories = true;
        } else if (c == 'T') {
          o->test = true;
        } else if (c == 'O' || std::string_view(")3+-^").find(c) != std::string_view::npos) {
          // -O (overwrite) is how this stand-in always works; the others were hardware
          // switches of the original.
        } else {
          standins::SayUnknownSwitch("PKUNZIP: (E10) ", "-" + std::string(1, a[j]));
          return false;
        }
      }
    } else if (o->archive.empty()) {
      o->archive = a;
    } else if (o->targetDir.empty() && o->patterns.empty() && IsDirectoryArgument(a)) {
      o->targetDir = a;
    } else {
      o->patterns.push_back(a);
    }
  }
  if (o->archive.empty()) {
    Say("Usage: PKUNZIP [-V[D]] [-T] [-O] [-D] zipfile [d:\\path\\] [file...]");
    return false;
  }
  return true;
}

std::string Ratio(uint64_t length, uint64_t compressed) {
  long r = length == 0 ? 0 : 100 - long(compressed * 100 / length);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%4ld%%", r);
  return buf;
}

bool Wanted(const Options& o, const ZipEntry& e) {
  return o.patterns.empty() || standins::MatchesAny(o.patterns, e.name);
}

int List(const Options& o, standins::ZipDirectory& directory) {
  Say("");
  Say(" Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name");
  Say(" ------  ------   ----- -----   ----    ----   -------- ----  ----");
  uint64_t totalLength = 0, totalSize = 0;
  unsigned count = 0;
  auto show = [&](const ZipEntry& e) {
    if (!Wanted(o, e) || e.IsVolumeLabel()) return true;
    standins::DosStamp s = standins::FromDosPacked(e.dosDate, e.dosTime);
    uint8_t dosAttr = uint8_t(e.externalAttributes & 0xFF);
    char attr[4] = {dosAttr & 1 ? 'r' : '-', dosAttr & 2 ? 'h' : '-', dosAttr & 4 ? 's' : '-', 0};
    char line[256];
    std::snprintf(line, sizeof line, "%7llu  %-7s%7llu%s  %02d-%02d-%02d  %02d:%02d  %08x %s%c ",
                  static_cast<unsigned long long>(e.length), standins::MethodName(e).c_str(),
                  static_cast<unsigned long long>(e.compressedSize),
                  Ratio(e.length, e.compressedSize).c_str(), s.month, s.day, s.year % 100, s.hour,
                  s.minute, e.crc, attr, e.IsEncrypted() ? '*' : ' ');
    Say(line + standins::ListedName(standins::Upper(e.name)));
    totalLength += e.length;
    totalSize += e.compressedSize;
    ++count;
    return true;
  };
  std::string error;
  if (o.sortBy == 'D') {
    // Oldest first, the directory's order among equals: only the date and where each entry
    // lies are kept, then the entries are read again in that order.
    struct Place {
      uint32_t stamp;
      uint32_t index;
      uint64_t headerOffset;
    };
    std::vector<Place> places;
    places.reserve(size_t(directory.Count()));
    directory.ForEach(
        [&places](const ZipEntry& e) {
          places.push_back(
              {uint32_t(e.dosDate) << 16 | e.dosTime, uint32_t(e.index), e.headerOffset});
          return true;
        },
        &error);
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.stamp < b.stamp; });
    for (uint64_t i = 0; i < places.size(); ++i) {
      ZipEntry e;
      if (directory.EntryAt(places[i].headerOffset, places[i].index, &e)) show(e);
    }
  } else {
    directory.ForEach(show, &error);
  }
  Say(" ------          ------  ---                                  -------");
  char length[32], rest[160];
  std::snprintf(length, sizeof length, "%7llu", static_cast<unsigned long long>(totalLength));
  std::snprintf(rest, sizeof rest, "%11llu%s%34s%7u", static_cast<unsigned long long>(totalSize),
                Ratio(totalLength, totalSize).c_str(), "", count);
  // A total of more than seven digits starts at column 1; the compressed total starts at 13.
  std::string line = length;
  line.resize(12, ' ');
  Say(line + rest);
  return 0;
}

// Members of methods other than stored and deflated (bzip2, xz and the like): through libzip,
// loaded on first need. Nearly every DOS archive is deflated, and a search for one DIZ should
// not pay for loading libzip and what it links.
class LibzipArchive {
 public:
  ~LibzipArchive() {
    if (zip_) lz_->zip_discard(zip_);
  }
  // Writes the member's bytes to out (nowhere when out is null: a test); libzip checks the
  // CRC-32 as it reads.
  bool Extract(const std::string& hostArchive, zip_uint64_t index, FILE* out, std::string* error) {
    if (!Open(hostArchive)) {
      *error = "compression method not supported";
      return false;
    }
    zip_file_t* zf = lz_->zip_fopen_index(zip_, index, 0);
    if (!zf) {
      *error = "compression method not supported";
      return false;
    }
    bool ok = true;
    char buf[65536];
    zip_int64_t n;
    while ((n = lz_->zip_fread(zf, buf, sizeof buf)) > 0)
      if (out && std::fwrite(buf, 1, size_t(n), out) != size_t(n)) {
        ok = false;
        break;
      }
    if (n < 0) ok = false;
    lz_->zip_fclose(zf);
    if (!ok) *error = "damaged data";
    return ok;
  }

 private:
  bool Open(const std::string& hostArchive) {
    if (zip_) return true;
    lz_ = standins::Libzip();
    if (!lz_) return false;
    int zerr = 0;
    zip_ = lz_->zip_open(hostArchive.c_str(), ZIP_RDONLY, &zerr);
    return zip_ != nullptr;
  }
  const standins::LibzipCalls* lz_ = nullptr;
  zip_t* zip_ = nullptr;
};

// The members' bytes: stored, deflated and PKZIP 1.x members decoded here from the archive, the
// others through libzip.
class MemberData {
 public:
  explicit MemberData(const std::string& hostArchive)
      : hostArchive_(hostArchive), raw_(std::fopen(hostArchive.c_str(), "rb")) {}
  ~MemberData() {
    if (raw_) std::fclose(raw_);
  }
  MemberData(const MemberData&) = delete;
  MemberData& operator=(const MemberData&) = delete;
  bool IsOpen() const { return raw_ != nullptr; }
  // Writes the member's bytes to out (nowhere when out is null: a test), checked as they are
  // read.
  bool Unpack(const ZipEntry& e, FILE* out, std::string* error) {
    bool handled = false;
    bool ok = standins::CopyMemberData(raw_, e, out, &handled, error);
    if (!handled) ok = libzip_.Extract(hostArchive_, e.index, out, error);
    return ok;
  }

 private:
  const std::string& hostArchive_;
  FILE* raw_;
  LibzipArchive libzip_;
};

// PKUNZIP's word for unpacking each method.
const char* Verb(const ZipEntry& e) {
  switch (e.method) {
    case 0:
      return " Extracting";
    case 1:
      return " Unshrinking";
    case 2:
    case 3:
    case 4:
    case 5:
      return "   Expanding";
    case 6:
      return "   Exploding";
    default:
      return "  Inflating";
  }
}

// Every chosen member unpacked to nowhere and its length and CRC-32 checked: nothing is
// written, so an upload-test batch file may test an upload anywhere.
int Test(const Options& o, const std::string& hostArchive,
         const standins::ZipDirectory& directory) {
  MemberData data(hostArchive);
  if (!data.IsOpen()) {
    Say("PKUNZIP: (E3) Error in ZIP file");
    return 3;
  }
  unsigned tested = 0, failed = 0;
  std::string readError;
  directory.ForEach(
      [&](const ZipEntry& e) {
        if (!Wanted(o, e) || e.IsVolumeLabel() || e.IsDirectory()) return true;
        std::string error;
        bool ok = false;
        if (e.IsEncrypted()) {
          error = "encrypted, can't be tested";
        } else {
          ok = data.Unpack(e, nullptr, &error);
        }
        Say("Testing: " + standins::Printable(standins::Upper(e.name)) + "  " +
            (ok ? "OK" : error));
        ++tested;
        failed += !ok;
        return true;
      },
      &readError);
  if (tested == 0) {
    Say("PKUNZIP: (W18) Warning! file(s) not found");
    return 11;
  }
  return standins::SayTested(tested, failed);
}

int Extract(const Options& o, const std::string& hostArchive,
            const standins::ZipDirectory& directory) {
  std::string baseDir = o.targetDir.empty() ? standins::HostCurrentDirectory()
                                            : standins::HostPathOf(o.targetDir + "\\.");
  struct stat st;
  if (baseDir.empty() || stat(baseDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Say("PKUNZIP: (E11) Target directory not found: " + standins::Upper(o.targetDir));
    return 11;
  }
  MemberData data(hostArchive);
  if (!data.IsOpen()) {
    Say("PKUNZIP: (E3) Error in ZIP file");
    return 3;
  }
  int status = 0, extracted = 0;
  std::string readError;
  directory.ForEach(
      [&](const ZipEntry& e) {
        // A volume label is the disk's name, not a file: the DOS archivers never wrote one out.
        if (!Wanted(o, e) || e.IsVolumeLabel()) return true;
        std::string shown = standins::Printable(standins::Upper(e.name));
        std::string relative, reason;
        if (!standins::SafeRelativePath(e.name, &relative, &reason)) {
          Say("PKUNZIP: (W19) Skipping " + shown + ": " + reason);
          status = 1;
          return true;
        }
        if (e.IsLink() || e.IsEncrypted()) {
          Say("PKUNZIP: (W19) Skipping " + shown + (e.IsLink() ? ": link" : ": encrypted"));
          status = 1;
          return true;
        }
        if (e.IsDirectory()) {
          std::string error;
          if (o.withDirectories && !standins::MakeDirectories(baseDir, relative, &error)) {
            Say("PKUNZIP: (E15) Can't create: " + shown + ": " + error);
            status = 1;
          }
          return true;
        }
        if (!o.withDirectories) relative = std::string(standins::BaseName(relative));
        standins::ExtractTarget target;
        std::string error;
        if (!standins::BeginExtract(baseDir, relative, &target, &error)) {
          Say("PKUNZIP: (W19) Skipping " + shown + ": " + error);
          status = 1;
          return true;
        }
        std::printf("%s: %s\r\n", Verb(e), shown.c_str());
        bool ok = data.Unpack(e, target.file, &error);
        time_t mtime = standins::ToUnix(standins::FromDosPacked(e.dosDate, e.dosTime));
        if (!standins::FinishExtract(&target, ok, mtime, &error)) {
          Say("PKUNZIP: (E3) Can't extract " + shown + (error.empty() ? "" : ": " + error));
          status = 1;
          return true;
        }
        ++extracted;
        return true;
      },
      &readError);
  if (extracted == 0 && status == 0) {
    Say("PKUNZIP: (W18) Warning! file(s) not found");
    return 11;
  }
  return status;
}

}  // namespace

int standins::PkunzipMain(int argc, char** argv) {
  standins::StartStandin(argc, argv);
  Say("PKUNZIP (Vorlix stand-in)  ZIP extract, test and list");
  Options o;
  if (!ParseOptions(argc, argv, &o)) return 1;
  std::string shown;
  std::string host = standins::ZipArchivePath(o.archive, &shown);
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Say("PKUNZIP: (E9) Can't find " + standins::Upper(shown));
    return 9;
  }
  standins::ZipDirectory directory;
  std::string error;
  if (!directory.Read(host, &error)) {
    Say("PKUNZIP: (E3) Error in ZIP file " + standins::Upper(shown) + ": " + error);
    return 3;
  }
  Say("Searching ZIP: " + standins::Upper(std::string(standins::BaseName(shown))));
  if (o.list) return List(o, directory);
  if (o.test) return Test(o, host, directory);
  return Extract(o, host, directory);
}
