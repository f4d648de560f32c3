#include "standins/lha/lh5_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>

namespace standins {
namespace {

constexpr int kWindow = 8192;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1;  // literals and lengths: 510
constexpr int kNP = 14;                               // position codes for an 8 KB window
constexpr int kNT = 19;                               // codes of the code-length table
constexpr int kCBit = 9, kPBit = 4, kTBit = 5;
constexpr int kMaxCodeLength = 16;
constexpr size_t kBlockCodes = 16384;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 128;

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  void Put(int bits, uint32_t value) {
    for (int i = bits - 1; i >= 0; --i) {
      acc_ = uint8_t(acc_ << 1 | ((value >> i) & 1));
      if (++count_ == 8) {
        out_->push_back(acc_);
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  void Flush() {
    if (count_) Put(8 - count_, 0);
  }

 private:
  std::vector<uint8_t>* out_;
  uint8_t acc_ = 0;
  int count_ = 0;
};

// Huffman code lengths no longer than kMaxCodeLength; frequencies are halved until they fit.
// Returns the number of symbols in use; with one symbol its length stays 0.
int CodeLengths(const std::vector<uint32_t>& freqIn, std::vector<uint8_t>* lengths) {
  int n = int(freqIn.size());
  lengths->assign(size_t(n), 0);
  std::vector<uint32_t> freq = freqIn;
  int used = 0;
  for (uint32_t f : freq) used += f != 0;
  if (used < 2) return used;
  for (;;) {
    struct Node {
      uint64_t weight;
      int index;
    };
    auto cmp = [](const Node& a, const Node& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(cmp)> heap(cmp);
    std::vector<int> parent(size_t(2 * n), -1);
    for (int i = 0; i < n; ++i)
      if (freq[size_t(i)]) heap.push({freq[size_t(i)], i});
    int next = n;
    while (heap.size() > 1) {
      Node a = heap.top();
      heap.pop();
      Node b = heap.top();
      heap.pop();
      parent[size_t(a.index)] = next;
      parent[size_t(b.index)] = next;
      heap.push({a.weight + b.weight, next++});
    }
    int maxLength = 0;
    for (int i = 0; i < n; ++i) {
      if (!freq[size_t(i)]) continue;
      int len = 0;
      for (int p = parent[size_t(i)]; p != -1; p = parent[size_t(p)]) ++len;
      (*lengths)[size_t(i)] = uint8_t(len);
      maxLength = std::max(maxLength, len);
    }
    if (maxLength <= kMaxCodeLength) return used;
    for (auto& f : freq)
      if (f) f = (f + 1) / 2;
  }
}

// Canonical codes: by length, then by symbol, as the decoder builds its table.
std::vector<uint16_t> Codes(const std::vector<uint8_t>& lengths) {
  std::vector<uint16_t> codes(lengths.size(), 0);
  uint32_t code = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    for (size_t i = 0; i < lengths.size(); ++i)
      if (lengths[i] == len) codes[i] = uint16_t(code++);
    code <<= 1;
  }
  return codes;
}

struct Table {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
  int single = -1;  // the one symbol in use, coded in no bits
  void Build(const std::vector<uint32_t>& freq) {
    int used = CodeLengths(freq, &lengths);
    single = -1;
    if (used < 2) {
      single = 0;
      for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i]) single = int(i);
    }
    codes = Codes(lengths);
  }
  void Put(BitWriter* w, int symbol) const {
    if (single < 0) w->Put(lengths[size_t(symbol)], codes[size_t(symbol)]);
  }
};

// A code-length table (the T or P table) in the 3-bit form with the longer lengths in unary.
void WriteLengths(BitWriter* w, const Table& t, int nbit, int special) {
  int n = int(t.lengths.size());
  while (n > 0 && t.lengths[size_t(n - 1)] == 0) --n;
  w->Put(nbit, uint32_t(n));
  int i = 0;
  while (i < n) {
    int k = t.lengths[size_t(i++)];
    if (k <= 6)
      w->Put(3, uint32_t(k));
    else
      w->Put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && t.lengths[size_t(i)] == 0) ++i;
      w->Put(2, uint32_t((i - 3) & 3));
    }
  }
}

// The zero runs and lengths of the C table, as symbols of the T table.
template <typename F>
void WalkCLengths(const std::vector<uint8_t>& cLen, F emit) {
  int n = kNC;
  while (n > 0 && cLen[size_t(n - 1)] == 0) --n;
  int i = 0;
  while (i < n) {
    int k = cLen[size_t(i++)];
    if (k == 0) {
      int count = 1;
      while (i < n && cLen[size_t(i)] == 0) ++i, ++count;
      if (count <= 2) {
        for (int j = 0; j < count; ++j) emit(0, 0, 0);
      } else if (count <= 18) {
        emit(1, 4, count - 3);
      } else if (count == 19) {
        emit(0, 0, 0);
        emit(1, 4, 15);
      } else {
        emit(2, kCBit, count - 20);
      }
    } else {
      emit(k + 2, 0, 0);
    }
  }
}

int PositionCode(uint32_t q) {
  int c = 0;
  while (q) ++c, q >>= 1;
  return c;
}

struct Token {
  uint16_t code;      // literal byte, or 256 + length - 3
  uint16_t position;  // distance - 1 for a match
};

void SendBlock(BitWriter* w, const std::vector<Token>& tokens) {
  std::vector<uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
  for (const Token& t : tokens) {
    ++cFreq[t.code];
    if (t.code >= 256) ++pFreq[size_t(PositionCode(t.position))];
  }
  Table c, p, tt;
  c.Build(cFreq);
  p.Build(pFreq);
  w->Put(16, uint32_t(tokens.size()));
  if (c.single < 0) {
    std::vector<uint32_t> tFreq(kNT, 0);
    WalkCLengths(c.lengths, [&](int sym, int, int) { ++tFreq[size_t(sym)]; });
    tt.Build(tFreq);
    if (tt.single < 0) {
      WriteLengths(w, tt, kTBit, 3);
    } else {
      w->Put(kTBit, 0);
      w->Put(kTBit, uint32_t(tt.single));
    }
    int n = kNC;
    while (n > 0 && c.lengths[size_t(n - 1)] == 0) --n;
    w->Put(kCBit, uint32_t(n));
    WalkCLengths(c.lengths, [&](int sym, int bits, int value) {
      tt.Put(w, sym);
      if (bits) w->Put(bits, uint32_t(value));
    });
  } else {
    w->Put(kTBit, 0);
    w->Put(kTBit, 0);
    w->Put(kCBit, 0);
    w->Put(kCBit, uint32_t(c.single));
  }
  if (p.single < 0) {
    WriteLengths(w, p, kPBit, -1);
  } else {
    w->Put(kPBit, 0);
    w->Put(kPBit, uint32_t(p.single));
  }
  for (const Token& t : tokens) {
    c.Put(w, t.code);
    if (t.code >= 256) {
      int pc = PositionCode(t.position);
      p.Put(w, pc);
      if (pc > 1) w->Put(pc - 1, t.position & ((1u << (pc - 1)) - 1));
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeLh5(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  BitWriter w(&out);
  std::vector<int32_t> head(size_t(1) << kHashBits, -1);
  std::vector<int32_t> prev(kWindow, -1);
  auto hash = [&](size_t i) {
    return (uint32_t(data[i]) << 10 ^ uint32_t(data[i + 1]) << 5 ^ data[i + 2]) &
           ((1u << kHashBits) - 1);
  };
  auto insert = [&](size_t i) {
    if (i + kMinMatch > size) return;
    uint32_t h = hash(i);
    prev[i % kWindow] = head[h];
    head[h] = int32_t(i);
  };
  std::vector<Token> tokens;
  tokens.reserve(kBlockCodes);
  size_t i = 0;
  while (i < size) {
    int bestLength = 0;
    size_t bestDistance = 0;
    if (i + kMinMatch <= size) {
      int32_t candidate = head[hash(i)];
      size_t limit = std::min<size_t>(kMaxMatch, size - i);
      for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
        size_t distance = i - size_t(candidate);
        if (distance >= size_t(kWindow) || distance == 0) break;
        const uint8_t* a = data + candidate;
        const uint8_t* b = data + i;
        if (a[bestLength] == b[bestLength] || bestLength == 0) {
          size_t len = 0;
          while (len < limit && a[len] == b[len]) ++len;
          if (int(len) > bestLength) {
            bestLength = int(len);
            bestDistance = distance;
            if (len == limit) break;
          }
        }
        int32_t next = prev[size_t(candidate) % kWindow];
        if (next >= candidate) break;  // a slot already reused for a newer position
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      tokens.push_back({uint16_t(256 + bestLength - kMinMatch), uint16_t(bestDistance - 1)});
      for (int k = 0; k < bestLength; ++k) insert(i + size_t(k));
      i += size_t(bestLength);
    } else {
      tokens.push_back({data[i], 0});
      insert(i);
      ++i;
    }
    if (tokens.size() == kBlockCodes) {
      SendBlock(&w, tokens);
      tokens.clear();
    }
  }
  if (!tokens.empty()) SendBlock(&w, tokens);
  w.Flush();
  return out;
}

}  // namespace standins
