// Member names taken from archives: checked before anything is written, matched the DOS way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standins {

// Turns a stored member name into a path relative to the extraction directory ('/'
// separators). False, with the reason, for a name that would leave that directory or name a
// device: an absolute path, a drive letter, a ".." component, a DOS device, an empty name or a
// control character.
bool SafeRelativePath(std::string_view stored, std::string* relative, std::string* reason);

// ASCII capitals; other bytes unchanged.
std::string Upper(std::string_view s);

// The name after the last '/' or '\'.
std::string_view BaseName(std::string_view path);

// A member pattern against a stored name, ignoring the case of ASCII letters and with
// DOS wild cards in the last component. The directories must be the same: a pattern without
// one matches members at the top level of the archive only.
bool MemberMatches(std::string_view pattern, std::string_view stored);

// Whether any of the patterns matches the stored name; false when there are none.
bool MatchesAny(const std::vector<std::string>& patterns, std::string_view stored);

// Printable for a console line: control characters become '?'.
std::string Printable(std::string_view s);

// A member name as a listing shows it: control characters and blanks become '?'. Every
// separator, date and totals line of the listings holds a blank, so no stored name can pass
// for one of them.
std::string ListedName(std::string_view s);

}  // namespace standins
