#include "modify/repack.h"

#include "console/edit_line.h"
#include "console/show.h"
#include "console/text_helpers.h"
#include "driver/job_context.h"
#include "fileio/text_file.h"
#include "inspect/command_table.h"
#include "inspect/run_command.h"
#include "modify/repack_work_dir.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"

// The upload is moved into "$$VXRP." plus the node number, unpacked there with its archiver and
// packed again with PKZIP; the new ZIP is moved back beside where the upload was.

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

// Any file, hidden ones too (a name that begins with "."), never a directory: a file that is
// there but not seen would be lost with the work directory.
bool Present(std::string_view path) {
  dos::FindData found;
  constexpr uint8_t kFiles = dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kArchive;
  return dos::FindFirst(path, kFiles, &found) == 0;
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
  const char* extensions[2];
  bool zipToStartInLocal;
};

// The name of the upload without the archive extensions, as PKZIP gets it.
void RemoveExtensions(Str& name, const KindRows& rows) {
  for (const char* ext : rows.extensions)
    if (ext != nullptr) ReplaceText(name, ext, "");
}

// The upload is never deleted before its ZIP lies where it belongs: it goes back to where it
// came from while PKZIP packs the work directory, and only then is it removed.
void Repack(JobContext& job, const KindRows& rows) {
  ShowText(rows.shown);
  const Str originalPath = job.uploadPath;
  const Str name = UpperCase(job.fileName);
  const Str inWork = Join(dirs.workDir, name);

  Run(job, RepackMoveIn(job, dirs.workDir));
  if (!Present(inWork)) {
    WriteLinePlain("Failed");
    return;
  }
  ChangeDirectoryOrEnd(dirs.workDir);
  job.uploadPath = inWork;
  Run(job, rows.extract(job));

  const Str home = Join(dirs.originDir, name);
  Run(job, RepackMoveOut(job.uploadPath, dirs.originDir));
  if (Present(inWork)) {
    // It cannot go back: out of PKZIP's way it must go all the same.
    Run(job, RepackDelete(job));
  }

  Str base = name;
  RemoveExtensions(base, rows);
  job.uploadPath = Join(dirs.workDir, base);
  Run(job, rows.zip(job));
  job.uploadPath.Append(".ZIP");
  Str zipName = base;
  zipName.Append(".ZIP");

  const Str target = rows.zipToStartInLocal && job.localMode ? dirs.startDir : dirs.originDir;
  const Str moved = Join(target, zipName);
  bool made = Present(job.uploadPath);
  if (made) Run(job, RepackMoveOut(job.uploadPath, target));
  ChangeDirectoryOrEnd(dirs.startDir);
  // Moved means gone from the work directory, not just a ZIP of that name at the target.
  if (!made || Present(job.uploadPath) || !Present(moved)) {
    // The ZIP did not come about; what PKZIP left goes with the work directory.
    job.uploadPath = Present(home) ? home : originalPath;
    WriteLinePlain("Failed");
    return;
  }

  if (Present(home)) {
    job.uploadPath = home;
    Run(job, RepackDelete(job));
  }
  job.uploadPath = moved;
  job.kind = FileKind::kZip;
  WriteLinePlain("Done");
}

bool IsMultiVolume(const Str& path) {
  for (const char* ext : {".A0", ".A1", ".A2"})
    if (FindText(path, ext) >= 0) return true;
  return false;
}

bool Wanted(const Text<3>& flag) {
  return !flag.empty() && (flag[0] == 'Y' || flag[0] == 'y');
}

}  // namespace

void RepackArj(JobContext& job) {
  static const KindRows rows = {"|08\xFE|15 Repacking .ARJ to .ZIP File...",
                                RepackExtractArj,
                                RepackZipArj,
                                {".ARJ", nullptr},
                                false};
  Repack(job, rows);
}

void RepackLzh(JobContext& job) {
  static const KindRows rows = {"|08\xFE|15 Repacking .LZH to .ZIP File...",
                                RepackExtractLzh,
                                RepackZipLzh,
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
  if (job.kind == FileKind::kArj && !IsMultiVolume(job.uploadPath) &&
      Wanted(job.settings.repackArj))
    RepackArj(job);
  if (job.kind == FileKind::kLzh && Wanted(job.settings.repackLzh)) RepackLzh(job);
  SetIoResult(RemoveWorkDir(dirs.workDir));
  IoCheck();
}
