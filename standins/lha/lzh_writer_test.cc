// Our LZH writer read back by liblhasa and, where it is installed, by jlha.
extern "C" {
#include <lhasa.h>
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "standins/lha/crc16.h"
#include "standins/lha/lh5_encoder.h"
#include "standins/lha/lzh_archive.h"
#include "tests/support/child.h"

namespace standins {
namespace {

std::vector<uint8_t> Text(size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i)
    s += "Line " + std::to_string(i) + " of a text that says much the same thing again.\r\n";
  s.resize(size);
  return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> Noise(size_t size) {
  std::mt19937 gen(7);
  std::vector<uint8_t> v(size);
  for (auto& b : v) b = uint8_t(gen());
  return v;
}

// A mix of runs, text and noise, so matches of every length and distance occur.
std::vector<uint8_t> Mixed(size_t size) {
  std::vector<uint8_t> v;
  std::mt19937 gen(11);
  std::vector<uint8_t> text = Text(70000), noise = Noise(70000);
  while (v.size() < size) {
    size_t n = 1 + gen() % 9000;
    switch (gen() % 3) {
      case 0:
        v.insert(v.end(), n, uint8_t(gen()));
        break;
      case 1:
        v.insert(v.end(), text.begin(), text.begin() + long(n));
        break;
      default:
        v.insert(v.end(), noise.begin(), noise.begin() + long(n % 300));
    }
  }
  v.resize(size);
  return v;
}

struct Case {
  std::string name;
  std::vector<uint8_t> data;
  std::string method;
};

std::vector<Case> Cases() {
  return {{"EMPTY.TXT", {}, "-lh0-"},
          {"SMALL.TXT", {'h', 'i', '\r', '\n'}, "-lh0-"},
          {"NOISE.BIN", Noise(100000), "-lh0-"},
          {"TEXT.TXT", Text(300000), "-lh5-"},
          {"DIR/BIG.BIN", Mixed(5 * 1024 * 1024), "-lh5-"}};
}

std::string WriteArchive(const testsupport::TempDir& dir, const std::vector<Case>& cases) {
  std::string bytes;
  for (const auto& c : cases) {
    std::string method;
    std::vector<uint8_t> m = EncodeMember({c.name, c.data, 1000000000}, &method);
    EXPECT_EQ(method, c.method) << c.name;
    bytes.append(m.begin(), m.end());
  }
  bytes += '\0';
  return dir.Write("OUT.LZH", bytes);
}

TEST(LzhWriter, LiblhasaReadsEveryMemberBackByteForByte) {
  testsupport::TempDir dir;
  std::vector<Case> cases = Cases();
  std::string path = WriteArchive(dir, cases);
  LHAInputStream* stream = lha_input_stream_from(const_cast<char*>(path.c_str()));
  ASSERT_NE(stream, nullptr);
  LHAReader* reader = lha_reader_new(stream);
  for (const auto& c : cases) {
    LHAFileHeader* h = lha_reader_next_file(reader);
    ASSERT_NE(h, nullptr) << c.name;
    std::string name = std::string(h->path ? h->path : "") + h->filename;
    // liblhasa gives the names of MS-DOS headers in small letters.
    for (char& ch : name)
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(h->timestamp, 1000000000u);
    std::vector<uint8_t> got;
    uint8_t buf[65536];
    size_t n;
    while ((n = lha_reader_read(reader, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
    EXPECT_TRUE(got == c.data) << c.name << ": " << got.size() << " of " << c.data.size();
    EXPECT_EQ(h->crc, Crc16(0, c.data.data(), c.data.size()));
  }
  EXPECT_EQ(lha_reader_next_file(reader), nullptr);
  lha_reader_free(reader);
  lha_input_stream_free(stream);
}

TEST(LzhWriter, Lh5IsSmallerThanStoringText) {
  std::vector<uint8_t> text = Text(50000);
  EXPECT_LT(EncodeLh5(text.data(), text.size()).size(), text.size() / 3);
}

TEST(LzhWriter, JlhaReadsOurMembersBack) {
  if (access("/usr/bin/jlha", X_OK) != 0) GTEST_SKIP() << "jlha is not installed";
  testsupport::TempDir dir;
  std::vector<Case> cases = Cases();
  std::string path = WriteArchive(dir, cases);
  testsupport::ChildOptions o;
  o.cwd = dir.path();
  testsupport::ChildResult r = testsupport::RunChild("/usr/bin/jlha", {"-xf", path}, o);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const auto& c : cases) {
    std::string got = testsupport::ReadFile(dir.Path(c.name));
    EXPECT_TRUE(got == std::string(c.data.begin(), c.data.end())) << c.name;
  }
}

}  // namespace
}  // namespace standins
