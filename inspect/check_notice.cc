#include "inspect/check_notice.h"

#include "console/text_helpers.h"
#include "inspect/age_test.h"
#include "job/version.h"

namespace {

struct KindText {
  int exitCode;
  std::string_view title;
  std::string_view logTag;
};

constexpr KindText kKinds[] = {
    {110, "the Integrity Test", " - DAMAGED: "},
    {111, "the Virus Scan", " - INFECTED: "},
    {112, "the Virus Scan", " - NOT SCANNED: "},
    {113, "the Unpacking Limits", " - ARCHIVE BOMB: "},
    {114, "the Duplicate Check", " - DUPLICATE: "},
    {115, "the Upload Checks", " - MISCONFIGURED: "},
};

const KindText& Of(CheckFailureKind kind) {
  return kKinds[int(kind)];
}

// The notice's text columns between "  " and the frame's right edge.
constexpr int kDetailWidth = 45;

Str Padded(std::string_view text, int width) {
  Str padded = text.substr(0, size_t(width));
  padded += RepeatChar(' ', width - padded.size()).view();
  return padded;
}

}  // namespace

void SayDetail(Str* detail, std::initializer_list<std::string_view> pieces) {
  detail->Clear();
  for (std::string_view p : pieces) detail->Append(p);
}

int CheckExitCode(CheckFailureKind kind) {
  return Of(kind).exitCode;
}
std::string_view CheckTitle(CheckFailureKind kind) {
  return Of(kind).title;
}
std::string_view CheckLogTag(CheckFailureKind kind) {
  return Of(kind).logTag;
}

void WriteCheckFailNotice(const CheckFailure& failure) {
  // Control characters from an upload or a scanner would break PCBoard's display of the file.
  // A configuration fault is the sysop's business; the caller only learns that it is no fault
  // of the upload.
  Str detail = failure.kind == CheckFailureKind::kConfiguredWrong
                   ? Str("The board's upload check is set up wrongly. Please tell the sysop.")
                   : failure.detail;
  for (int i = 0; i < detail.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(detail[i]);
    if (c < 32 || c == 127) detail[i] = '?';
  }
  std::string_view rest = detail.view();
  std::string_view first = rest.substr(0, kDetailWidth);
  std::string_view second = rest.size() > size_t(kDetailWidth) ? rest.substr(kDetailWidth) : "";
  Str title = CheckTitle(failure.kind);
  title += ",";
  WriteFailNoticeFrame(title, Padded(first, kDetailWidth),
                       second.empty() ? "" : Padded(second, kDetailWidth).view());
}
