// pkzip: adds, moves and deletes ZIP members and replaces the ZIP comment. The archive is
// changed through a temporary file beside it, renamed over it only when everything worked.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <string>
#include <vector>

#include "standins/common/host_files.h"
#include "standins/common/member_name.h"
#include "standins/common/replace_file.h"
#include "standins/common/startup.h"
#include "standins/pkzip/libzip_calls.h"
#include "standins/pkzip/zip_archive.h"
#include "standins/pkzip/zip_delete.h"
#include "standins/programs/programs.h"

namespace {

struct Options {
  bool remove = false, move = false, recurse = false, storePaths = false, keepDate = false;
  bool comment = false;
  int level = 6;  // deflate level; 0 stores
  std::string archive;
  std::vector<std::string> patterns;
  bool refused = false;  // an unknown switch, already shown
};

using standins::Say;

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 1 && a[0] == '-') {
      for (size_t j = 1; j < a.size(); ++j) {
        char c = char(std::toupper(static_cast<unsigned char>(a[j])));
        switch (c) {
          case 'D':
            o->remove = true;
            break;
          case 'M':
            o->move = true;
            break;
          case 'R':
            o->recurse = true;
            break;
          case 'P':
            o->storePaths = true;
            break;
          case 'K':
            o->keepDate = true;
            break;
          case 'Z':
            o->comment = true;
            break;
          case 'E':
            if (j + 1 < a.size()) {
              char m = char(std::toupper(static_cast<unsigned char>(a[j + 1])));
              static const std::string kLevels = "XNFS0";
              if (kLevels.find(m) != std::string::npos) {
                o->level = m == 'X' ? 9 : m == 'N' ? 6 : m == 'F' ? 3 : m == 'S' ? 1 : 0;
                ++j;
              }
            }
            break;
          case ')':
          case '3':
          case '+':
          case '-':
          case '^':
            // Hardware switches of the original; nothing to do here.
            break;
          default:
            standins::SayUnknownSwitch("PKZIP: (E10) ", "-" + std::string(1, a[j]));
            o->refused = true;
            return false;
        }
      }
    } else if (o->archive.empty()) {
      o->archive = a;
    } else if (a[0] == '@') {
      if (!standins::AddListFile(a.substr(1), "PKZIP: (W15) Can't open list file: ", &o->patterns))
        return false;
    } else {
      o->patterns.push_back(a);
    }
  }
  return !o->archive.empty();
}

// The stored name of one file: capitals as on DOS, the path kept only with -P.
std::string StoredName(const std::string& pattern, const standins::HostFile& f, bool storePaths) {
  if (!storePaths) return standins::Upper(standins::BaseName(f.name));
  std::string dir;
  size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string::npos) {
    std::string rel;
    std::string reason;
    if (standins::SafeRelativePath(pattern.substr(0, cut), &rel, &reason)) dir = rel + "/";
  }
  return standins::Upper(dir + f.name);
}

// An archive of its end record only: what deleting the last member leaves.
bool WriteEmptyZip(const std::string& path, const std::string& comment) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  unsigned char eocd[22] = {0x50, 0x4b, 0x05, 0x06};
  eocd[20] = uint8_t(comment.size() & 0xFF);
  eocd[21] = uint8_t(comment.size() >> 8);
  bool ok = std::fwrite(eocd, 1, 22, f) == 22 &&
            std::fwrite(comment.data(), 1, comment.size(), f) == comment.size();
  return std::fclose(f) == 0 && ok;
}

// The second name of the archive, which the changes are written to before it replaces the
// archive: removed on every way out, so that no temporary file is left beside the archive (after
// the replacement nothing is left to remove, or only a link to the archive itself).
class TempArchive {
 public:
  explicit TempArchive(std::string path) : path_(std::move(path)) {}
  ~TempArchive() { Remove(); }
  TempArchive(const TempArchive&) = delete;
  TempArchive& operator=(const TempArchive&) = delete;
  const std::string& path() const { return path_; }
  void Remove() {
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
  }

 private:
  std::string path_;
};

void KeepDate(const std::string& host, const struct stat& st) {
  struct utimbuf t = {st.st_atime, st.st_mtime};
  utime(host.c_str(), &t);
}

int DeleteMembers(standins::ZipDeletion& deletion, const Options& o, const std::string& host,
                  const std::string& shownName, const struct stat& st) {
  Say("Updating ZIP: " + shownName);
  for (const std::string& name : deletion.Dropped())
    Say(" Deleting: " + standins::Printable(standins::Upper(name)));
  if (!deletion.Dropped().empty()) {
    TempArchive temp(standins::TempBeside(host));
    std::string error;
    bool written = deletion.DropsAll() ? WriteEmptyZip(temp.path(), deletion.Comment())
                                       : deletion.Write(temp.path(), &error);
    if (!written) {
      Say("PKZIP: (E14) Can't write " + shownName + (error.empty() ? "" : ": " + error));
      return 14;
    }
    if (!standins::CommitReplace(temp.path(), host, &error)) {
      Say("PKZIP: (E14) Can't write " + shownName + ": " + error + "; left as it was");
      return 14;
    }
  }
  if (o.keepDate) KeepDate(host, st);
  return 0;
}

struct Addition {
  std::string host, stored;
};

// The files the patterns name, never the archive itself.
std::vector<Addition> CollectAdditions(const Options& o, const std::string& host) {
  std::vector<Addition> additions;
  for (const auto& pattern : o.patterns)
    for (const auto& f : standins::ExpandPattern(pattern, o.recurse)) {
      if (standins::SameFile(f.hostPath, host)) continue;
      additions.push_back({f.hostPath, StoredName(pattern, f, o.storePaths)});
    }
  return additions;
}

// The new comment from standard input, up to a Ctrl-Z, at most 65535 bytes.
std::string ReadComment() {
  // Through stdio, not iostream: the command processor shares this program, and iostream's
  // set-up would run at each of its starts.
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
  size_t eof = text.find('\x1a');
  if (eof != std::string::npos) text.erase(eof);
  if (text.size() > 65535) text.resize(65535);
  return text;
}

// The deletions, additions and comment on the open archive; false when a file could not be
// added (the others are still tried, so that each is named).
bool ApplyChanges(const standins::LibzipCalls& lz, zip_t* zip, const Options& o,
                  const std::vector<Addition>& additions, const std::string& commentText,
                  zip_int64_t* deleted) {
  bool ok = true;
  if (o.remove) {
    zip_int64_t n = lz.zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* name = lz.zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
      if (!name) continue;
      if (standins::MatchesAny(o.patterns, name)) {
        Say(" Deleting: " + standins::Printable(standins::Upper(name)));
        lz.zip_delete(zip, zip_uint64_t(i));
        ++*deleted;
      }
    }
  }
  for (const auto& a : additions) {
    zip_source_t* src = lz.zip_source_file(zip, a.host.c_str(), 0, -1);
    // DOS names know no case: a member that differs only in case is the same file, replaced.
    zip_int64_t index = -1;
    zip_int64_t count = lz.zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; src && i < count; ++i) {
      const char* name = lz.zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
      if (name && standins::Upper(name) == a.stored &&
          lz.zip_file_replace(zip, zip_uint64_t(i), src, 0) == 0) {
        index = i;
        break;
      }
    }
    if (src && index < 0)
      index = lz.zip_file_add(zip, a.stored.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    if (index < 0) {
      if (src) lz.zip_source_free(src);
      Say("PKZIP: (W14) Can't add " + standins::Printable(a.stored));
      ok = false;
      continue;
    }
    lz.zip_set_file_compression(zip, zip_uint64_t(index), o.level ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                zip_uint32_t(o.level));
    Say("  Adding: " + standins::Printable(a.stored));
  }
  if (o.comment) {
    lz.zip_set_archive_comment(zip, commentText.data(), zip_uint16_t(commentText.size()));
    Say("  Comment replaced");
  }
  return ok;
}

}  // namespace

int standins::PkzipMain(int argc, char** argv) {
  standins::StartStandin(argc, argv);
  Say("PKZIP (Vorlix stand-in)  ZIP add, move, delete and comment");
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    if (o.archive.empty() && !o.refused)
      Say("Usage: PKZIP [-D] [-M] [-R] [-P] [-EX] [-K] [-Z] zipfile [@list] [file...]");
    return 1;
  }
  std::string shown;
  std::string host = standins::ZipArchivePath(o.archive, &shown);
  if (host.empty()) {
    Say("PKZIP: (E9) Can't find path for " + standins::Upper(shown));
    return 9;
  }
  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    Say("PKZIP: (E3) " + standins::Upper(shown) + " is not a file");
    return 3;
  }
  if (!exists && (o.remove || o.comment)) {
    Say("PKZIP: (E9) Can't find " + standins::Upper(shown));
    return 9;
  }
  std::string shownName = standins::Upper(std::string(standins::BaseName(shown)));
  if (!o.remove && !o.comment && o.patterns.empty()) o.patterns.push_back("*.*");

  // The files to add, before anything is touched.
  std::vector<Addition> additions;
  if (!o.remove && !o.comment) {
    additions = CollectAdditions(o, host);
    if (additions.empty()) {
      Say("PKZIP: (W12) Nothing to do!");
      return 12;
    }
  }
  std::string commentText;
  if (o.comment) commentText = ReadComment();

  // Deleting alone, from an archive our own code reads: the kept members are copied as they
  // are and the result renamed onto the archive once.
  if (o.remove && !o.comment) {
    standins::ZipDeletion deletion;
    auto drop = [&o](std::string_view name) { return standins::MatchesAny(o.patterns, name); };
    if (deletion.Plan(host, drop)) return DeleteMembers(deletion, o, host, shownName, st);
  }

  const standins::LibzipCalls* lz = standins::Libzip();
  if (!lz) {
    Say("PKZIP: (E14) libzip cannot be loaded; " + shownName + " left as it was");
    return 14;
  }
  // Work on a second name for the archive: libzip replaces that name, never the original.
  TempArchive guard(standins::TempBeside(host));
  const std::string& temp = guard.path();
  if (exists && link(host.c_str(), temp.c_str()) != 0) {
    FILE* in = std::fopen(host.c_str(), "rb");
    FILE* out = std::fopen(temp.c_str(), "wb");
    bool ok = in && out;
    char buf[65536];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
      ok = std::fwrite(buf, 1, n, out) == n;
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
      Say("PKZIP: (E5) Can't write a temporary file beside " + shownName);
      return 5;
    }
  }
  int zerr = 0;
  zip_t* zip = lz->zip_open(temp.c_str(), exists ? 0 : ZIP_CREATE, &zerr);
  if (!zip) {
    Say("PKZIP: (E3) " + shownName + " is not a ZIP file");
    return 3;
  }
  Say((exists ? "Updating ZIP: " : "Creating ZIP: ") + shownName);
  zip_int64_t deleted = 0;
  bool failed = !ApplyChanges(*lz, zip, o, additions, commentText, &deleted);
  // Deleted entries keep their index until the archive is closed, so they are counted here.
  bool empty = o.remove && deleted == lz->zip_get_num_entries(zip, 0);
  if (empty && !o.comment) {
    int len = 0;
    const char* kept = lz->zip_get_archive_comment(zip, &len, ZIP_FL_ENC_RAW);
    if (kept) commentText.assign(kept, size_t(len));
  }
  if (failed) {
    lz->zip_discard(zip);
    Say("PKZIP: (E14) " + shownName + " left as it was");
    return 14;
  }
  if (lz->zip_close(zip) != 0) {
    Say(std::string("PKZIP: (E14) Can't write ") + shownName + ": " + lz->zip_strerror(zip));
    lz->zip_discard(zip);
    return 14;
  }
  // libzip removes an archive left without members; PKZIP keeps an empty one.
  if (empty && !WriteEmptyZip(temp, commentText)) {
    Say("PKZIP: (E14) Can't write " + shownName);
    return 14;
  }
  std::string error;
  if (!standins::CommitReplace(temp, host, &error)) {
    Say("PKZIP: (E14) Can't write " + shownName + ": " + error + "; left as it was");
    return 14;
  }
  // When nothing changed, libzip left the second name a link to the archive itself.
  guard.Remove();
  if (o.keepDate && exists) KeepDate(host, st);
  if (o.move)
    for (const auto& a : additions) unlink(a.host.c_str());
  return 0;
}
