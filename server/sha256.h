// SHA-256 of a byte string, as 64 lower-case hex digits: the content hash
// that makes a resubmitted recording the run it already is. (FNV, which the
// recordings use for their checksums, is trivial to collide on purpose.)
#pragma once

#include <string>

namespace stompwick::scores {

std::string sha256Hex(const std::string& bytes);

} // namespace stompwick::scores
