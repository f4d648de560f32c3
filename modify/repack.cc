#include "modify/repack.h"

#include "console/console_write.h"
#include "console/show.h"
#include "console/text_helpers.h"
#include "fileio/text_file.h"
#include "inspect/command_table.h"
#include "inspect/integrity_test.h"
#include "inspect/listing_file.h"
#include "inspect/run_command.h"
#include "job/job_context.h"
#include "job/setting_tests.h"
#include "modify/repack_check.h"
#include "modify/repack_work_dir.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"

// The upload is unpacked with its archiver in "$$VXRP." plus the node number and packed again
// there with PKZIP; the new ZIP is checked and moved to where the upload was.

namespace {

// The step's own directories, set when RepackToZip begins.
struct RepackDirs {
  Str startDir;   // current directory of the current drive, "C:\PCB"
  Str workDir;    // startDir + "\$$VXRP." + PCBNODE
  Str uploadDir;  // the upload's directory up to its last "\", empty when it has none
  Str originDir;  // where the upload lies, as a path that holds from any current directory
};
RepackDirs dirs;

// dir and name joined by one "\".
Str Join(std::string_view dir, std::string_view name) {
  Str path = dir;
  if (!dir.empty() && dir.back() != '\\') path.Append('\\');
  path.Append(name);
  return path;
}

// A relative upload directory (or none) means a place below the start directory, which is no
// longer current once the work directory is.
Str OriginDir(const Str& startDir, const Str& uploadDir) {
  std::string_view d = uploadDir.view();
  if (d.empty()) return startDir;
  bool rooted = d[0] == '\\' || (d.size() >= 2 && d[1] == ':');
  if (rooted) return uploadDir;
  return Join(startDir, d);
}

// The file's size, or -1 when it is not there: any file, hidden ones too (a name that begins
// with "."), never a directory.
int64_t SizeOf(std::string_view path) {
  dos::FindData found;
  constexpr uint8_t kFiles = dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kArchive;
  if (dos::FindFirst(path, kFiles, &found) != 0) return -1;
  return int64_t(found.size);
}

// A file that is there but not seen would be lost with the work directory.
bool Present(std::string_view path) {
  return SizeOf(path) >= 0;
}

void Run(const JobContext& job, const Command& c) {
  RunCommand(job, c.tail.view(), c.restoreVectors);
}

// Changing the current directory has no foreseen failure: it ends the run.
void ChangeDirectoryOrEnd(std::string_view path) {
  SetIoResult(dos::ChangeDirectory(path));
  IoCheck();
}

struct KindRows {
  const char* shown;
  Command (*extract)(const JobContext&);
  Command (*zip)(const JobContext&);
  Command (*list)(const JobContext&);
  ListingLayout layout;
  bool listsCrc32;  // ARJ lists the CRC-32 that the ZIP holds too; LHA lists a CRC-16
  const char* extensions[2];
  bool zipToStartInLocal;
};

// The name of the upload without the archive extensions, as PKZIP gets it.
void RemoveExtensions(Str& name, const KindRows& rows) {
  for (const char* ext : rows.extensions)
    if (ext != nullptr) ReplaceText(name, ext, "");
}

// The upload's own name, whole: the name part of its path, not the shown name cut to 50.
Str NameOf(const Str& path) {
  std::string_view p = path.view();
  size_t cut = p.find_last_of("\\:");
  return UpperCase(cut == std::string_view::npos ? p : p.substr(cut + 1));
}

// The listing of the command's archive, into the listing file of the current directory (the
// work directory, which holds nothing of the upload's own).
bool Listed(JobContext& job, std::string_view archive, Command (*list)(const JobContext&),
            ListingLayout layout, bool withCrc, ListingDigest* digest) {
  job.uploadPath = archive;
  Run(job, list(job));
  bool read = DigestListing(kListingFileName, layout, withCrc, digest);
  dos::Delete(kListingFileName);
  return read;
}

// PKUNZIP's own test of the ZIP, into the test output file of the current directory (the work
// directory): every one of the original's files must unpack to its listed length and CRC-32.
// A listing shows only what the ZIP's directory claims; the test reads the data behind it.
bool TestedWhole(JobContext& job, const Str& zip, int32_t files) {
  job.uploadPath = zip;
  Command test = TestZip(job);
  int exitStatus = -1;
  int16_t startError = RunCommand(job, test.tail.view(), test.restoreVectors, &exitStatus);
  bool passed = startError == 0 && exitStatus == 0 && ZipTestPassed(kTestOutputName, files);
  dos::Delete(kTestOutputName);
  return passed;
}

// The new ZIP must hold every file of the original, with the same length, date and (for ARJ)
// CRC-32, as the two archivers list them, and pass its own test for that many files:
// unpacking or packing on a full disk leaves files empty or cut, and a listing cut short never
// passes.
bool HoldsTheOriginal(JobContext& job, const KindRows& rows, const Str& original, const Str& zip) {
  ListingDigest before, after;
  return Listed(job, original, rows.list, rows.layout, rows.listsCrc32, &before) &&
         Listed(job, zip, ListZip, ListingLayout::kZip, rows.listsCrc32, &after) &&
         SameFiles(before, after) && TestedWhole(job, zip, before.files);
}

// The upload never leaves its place until a ZIP that holds all of it lies where it belongs:
// it is unpacked from where it lies, the ZIP is checked against it in the work directory and
// moved out, and only then is the upload deleted. A run stopped at any moment leaves the upload
// where it was (and perhaps a whole ZIP beside it).
void Repack(JobContext& job, const KindRows& rows) {
  ShowText(rows.shown);
  const Str name = NameOf(job.uploadPath);
  const Str original = Join(dirs.originDir, name);
  auto fail = [&job, &original]() {
    job.uploadPath = original;
    WriteLinePlain("Failed");
  };
  if (!Present(original)) {
    fail();
    return;
  }
  ChangeDirectoryOrEnd(dirs.workDir);
  job.uploadPath = original;
  Run(job, rows.extract(job));

  Str base = name;
  RemoveExtensions(base, rows);
  job.uploadPath = Join(dirs.workDir, base);
  Run(job, rows.zip(job));
  Str zipName = base;
  zipName.Append(".ZIP");
  const Str made = Join(dirs.workDir, zipName);
  const Str target = rows.zipToStartInLocal && job.localMode ? dirs.startDir : dirs.originDir;
  const Str moved = Join(target, zipName);

  bool whole = Present(made) && HoldsTheOriginal(job, rows, original, made);
  // A file of the ZIP's name at the target is not this run's: it is never replaced.
  bool free = whole && !Present(moved);
  const int64_t size = SizeOf(made);
  if (free) Run(job, RepackMoveOut(made, target));
  ChangeDirectoryOrEnd(dirs.startDir);
  if (!free) {
    fail();
    return;
  }
  // Moved means gone from the work directory and whole at the target, not just a file there.
  if (Present(made) || SizeOf(moved) != size) {
    if (!Present(made) && Present(moved)) dos::Delete(moved);  // a cut copy of this run's
    fail();
    return;
  }
  job.uploadPath = original;
  Run(job, RepackDelete(job));
  job.uploadPath = moved;
  job.kind = FileKind::kZip;
  WriteLinePlain("Done");
}

bool IsMultiVolume(const Str& path) {
  for (const char* ext : {".A0", ".A1", ".A2"})
    if (FindText(path, ext) >= 0) return true;
  return false;
}

}  // namespace

void RepackArj(JobContext& job) {
  static const KindRows rows = {"|08\xFE|15 Repacking .ARJ to .ZIP File...",
                                RepackExtractArj,
                                RepackZipArj,
                                ListArj,
                                ListingLayout::kArj,
                                true,
                                {".ARJ", nullptr},
                                false};
  Repack(job, rows);
}

void RepackLzh(JobContext& job) {
  static const KindRows rows = {"|08\xFE|15 Repacking .LZH to .ZIP File...",
                                RepackExtractLzh,
                                RepackZipLzh,
                                ListLzh,
                                ListingLayout::kLzh,
                                false,
                                {".LZH", ".LHA"},
                                true};
  Repack(job, rows);
}

void RepackToZip(JobContext& job) {
  dirs.startDir = std::string_view(dos::CurrentDirectory());
  // At a drive's root the start directory ends in "\" already.
  dirs.workDir = Join(dirs.startDir, "$$VXRP.");
  dirs.workDir.Append(UpperCase(std::string_view(dos::GetEnv("PCBNODE"))));
  dirs.uploadDir = UpperCase(DirectoryPart(job.uploadPath));
  dirs.originDir = OriginDir(dirs.startDir, dirs.uploadDir);

  // A run that was interrupted leaves its work directory, perhaps with a caller's upload in it:
  // it is kept under a dated name, never emptied, and the run makes its own.
  if (WorkDirLeftOver(dirs.workDir)) {
    Str keptAs;
    Str line = "|08\xFE|15 ";
    if (!SetAsideWorkDir(dirs.workDir, &keptAs)) {
      line.Append(dirs.workDir);
      line.Append(" is left from an earlier run: not repacked");
      ShowLine(line);
      return;
    }
    line.Append(dirs.workDir);
    line.Append(" was left from an earlier run: kept as ");
    line.Append(keptAs);
    ShowLine(line);
  }
  SetIoResult(dos::MakeDirectory(dirs.workDir));
  IoCheck();
  const Str upload = job.uploadPath;
  const bool uploadThere = Present(upload);
  if (job.kind == FileKind::kArj && !IsMultiVolume(job.uploadPath) && RepackArjOn(job.settings))
    RepackArj(job);
  if (job.kind == FileKind::kLzh && RepackLzhOn(job.settings)) RepackLzh(job);
  // Whatever went wrong, a work directory that may hold the upload is never removed: the next
  // run on the node keeps it aside under a dated name.
  if (uploadThere && job.kind != FileKind::kZip && !Present(job.uploadPath)) {
    Str line = "|08\xFE|15 ";
    line.Append(dirs.workDir);
    line.Append(" is kept: the upload is not where it was");
    ShowLine(line);
    return;
  }
  SetIoResult(RemoveWorkDir(dirs.workDir));
  IoCheck();
}
