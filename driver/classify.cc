#include "driver/classify.h"

namespace {

struct KindMark {
  std::string_view mark;
  FileKind kind;
};

// ".A0" to ".A2" take the volumes of a multi-volume ARJ archive (A01, A02 ...).
constexpr KindMark kKindMarks[] = {
    {".ARJ", FileKind::kArj},  {".ZIP", FileKind::kZip},  {".LZH", FileKind::kLzh},
    {".LHA", FileKind::kLzh},  {".TXT", FileKind::kText}, {".DOC", FileKind::kText},
    {".ASC", FileKind::kText}, {".GIF", FileKind::kGif},  {".A0", FileKind::kArj},
    {".A1", FileKind::kArj},   {".A2", FileKind::kArj},
};

}  // namespace

FileKind ClassifyUpload(std::string_view upperPath) {
  for (const KindMark& m : kKindMarks) {
    if (upperPath.find(m.mark) != std::string_view::npos) return m.kind;
  }
  return FileKind::kUnknown;
}

bool IsArchiveKind(FileKind kind) {
  return kind == FileKind::kZip || kind == FileKind::kArj || kind == FileKind::kLzh;
}
