// The save file's binary form: the reader and the writer of the record stream the stored account
// uses, and the check of what may be stored. Kept as one module because the reader, the writer
// and the check must agree on every record kind and field; apart, they could drift.

#include "account/Nrbf.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "base/Bits.h"

namespace slots::detail {
namespace {

// Record types, binary type and primitive type codes of the format.
enum : std::uint8_t {
  // The numbers go into the file as they stand, so changing one makes existing saves unreadable. A
  // record kind not listed here makes the read fail.
  kSerializationHeader = 0,
  kClassWithMembersAndTypes = 5,
  kMemberReference = 9,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kArraySinglePrimitive = 15,
};
enum : std::uint8_t { kTypePrimitive = 0, kTypeClass = 4, kTypePrimitiveArray = 7 };
// Both kinds take four bytes. The reader relies on that when it reads a primitive value with a
// single U32 and when it checks an array's length against a quarter of the bytes left.
enum : std::uint8_t { kInt32 = 8, kSingle = 11 };

// Ids the writer gives its objects. The reader does not expect these numbers: it takes other
// unique, non-zero ids too and follows the references between them.
constexpr std::int32_t kGameId = 1, kLibraryId = 2, kLevelId = 3, kExpLimitId = 4, kTotalWonLimitId = 5;

// The nine members of Level in declaration order, with their binary and primitive types.
struct MemberSpec {
  std::string_view name;
  std::uint8_t type;
  std::uint8_t prim;
};
// The order is a contract. EncodeSave writes names, types and values in this order, and Resolve
// picks values by index: 0 to 5 are the plain values, 6 and 7 the tables, 8 is mul. A change here
// needs the same change in both.
constexpr std::array<MemberSpec, 9> kLevelMembers = {{
    {"lv_current", kTypePrimitive, kInt32},
    {"exp_current", kTypePrimitive, kInt32},
    {"balance", kTypePrimitive, kSingle},
    {"totalWon", kTypePrimitive, kSingle},
    {"betsCount", kTypePrimitive, kSingle},
    {"exp_percent", kTypePrimitive, kSingle},
    {"exp_limit", kTypePrimitiveArray, kInt32},
    {"totalWon_limit", kTypePrimitiveArray, kSingle},
    {"mul", kTypePrimitive, kSingle},
}};

// ---- writer ----

class Out {
 public:
  void U8(std::uint8_t v) { b_.push_back(v); }
  void I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Shifting the bytes out low first gives the same file whatever the byte order of the machine.
    for (int s = 0; s < 32; s += 8) b_.push_back(static_cast<std::uint8_t>(u >> s));
  }
  // Stores the bit pattern, not a rounded text, so a load gives back the identical float;
  // ValidateStored depends on that when it compares thresholds bit for bit.
  void F32(float v) { I32(base::BitCast<std::int32_t>(v)); }
  // Length-prefixed string: the byte count in 7-bit groups, low group first.
  void Str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // A length of 200 is written as C8 01: the low seven bits are 48 hex, plus 80 hex because more
    // follows, then 200 >> 7 = 1. The test at the end lets an empty string still write its one
    // zero byte.
    do {
      auto g = static_cast<std::uint8_t>(n & 0x7Fu);
      n >>= 7;
      if (n != 0) g = static_cast<std::uint8_t>(g | 0x80u);
      b_.push_back(g);
    } while (n != 0);
    b_.insert(b_.end(), s.begin(), s.end());
  }
  // Moves the buffer out, so the writer is finished after this call.
  std::vector<std::uint8_t> Take() { return std::move(b_); }

 private:
  std::vector<std::uint8_t> b_;
};

// ---- reader ----

struct Member {
  std::string name;
  std::uint8_t type = 0;
  std::uint8_t prim = 0;   // primitive type of a primitive or primitive array member
  std::string className;   // class of a class member
  // Kept as raw bits for both primitive types; Resolve turns them into an integer or a float once
  // the member is known.
  std::uint32_t bits = 0;  // value of a primitive member
  // Stays 0 until a value is read. NewId refuses 0 as an id, so an unset reference never finds an
  // object.
  std::int32_t ref = 0;    // object id of a class or array member's value
};

// One record read from the file. kind decides which fields count: name and members for a class,
// prim and elems for an array.
struct Object {
  enum class Kind { Class, Array } kind = Kind::Class;
  std::int32_t id = 0;
  std::string name;             // class name
  std::vector<Member> members;  // class members
  std::uint8_t prim = 0;        // array element type
  std::vector<std::uint32_t> elems;
};

// Limits what a damaged member count can make the reader allocate; the largest class the writer
// produces has nine members.
constexpr std::int32_t kMaxMembers = 64;
constexpr std::size_t kMaxDepth = 4;  // Game > Level > array is the deepest a valid file nests

// Works in stages: Parse turns the bytes into the flat list objects_, Resolve follows the ids from
// the root to the account, and ValidateStored judges the values. A stage that fails returns false
// with error_ set, and the later ones do not run. A Reader serves one Run, as its position, ids
// and objects are not reset, and it only views the bytes, so they must outlive it.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}

  DecodeResult Run() {
    DecodeResult r;
    if (Parse()) {
      StoredLevel s;
      if (Resolve(s)) {
        if (auto why = ValidateStored(s)) {
          error_ = "save file: " + *why;
        } else {
          // The only place the level is set, so a caller gets either a record that passed all the
          // checks or an error text.
          r.level = s;
        }
      }
    }
    if (!r.level) r.error = error_.empty() ? "save file: unreadable" : error_;
    return r;
  }

 private:
  // Names the byte where the value read last began, not where reading stopped. It returns false so
  // that a check can fail in one return statement.
  bool Fail(const std::string& what) {
    error_ = "save file: " + what + " at byte " + std::to_string(mark_);
    return false;
  }
  // Each read compares with this before it moves pos_, so pos_ never passes the end and the
  // unsigned subtraction cannot wrap.
  [[nodiscard]] std::size_t Left() const noexcept { return b_.size() - pos_; }

  bool U8(std::uint8_t& v) {
    mark_ = pos_;
    if (Left() < 1) return Fail("unexpected end of file");
    v = b_[pos_++];
    return true;
  }
  bool U32(std::uint32_t& v) {
    mark_ = pos_;
    if (Left() < 4) return Fail("unexpected end of file");
    // Built byte by byte, so neither the alignment of the data nor the machine's byte order
    // matters.
    v = static_cast<std::uint32_t>(b_[pos_]) | static_cast<std::uint32_t>(b_[pos_ + 1]) << 8 |
        static_cast<std::uint32_t>(b_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(b_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool I32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool Str(std::string& s) {
    const std::size_t start = pos_;
    std::uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      // Shifts 0, 7, 14, 21 and 28 are the five groups a 32-bit length can need. A sixth would
      // shift by 35, more than the width of the number.
      if (shift > 28) return Fail("string length prefix longer than 5 bytes");
      std::uint8_t g = 0;
      if (!U8(g)) return false;
      // The reverse of Out::Str: C8 01 gives 72 | 1 << 7 = 200.
      n |= static_cast<std::uint32_t>(g & 0x7Fu) << shift;
      if ((g & 0x80u) == 0) break;
    }
    // Reading the prefix moved the mark to its last byte; the errors below should point to the
    // start of the string.
    mark_ = start;
    if (n > kMaxStringLength) return Fail("string of " + std::to_string(n) + " bytes is too long");
    // Checked before the copy, so a false length cannot read past the data.
    if (n > Left()) return Fail("unexpected end of file in a string");
    s.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool NewId(std::int32_t id) {
    if (id == 0) return Fail("object id 0");
    // Objects and libraries share this one set, so a library and a class cannot have the same id.
    // That makes the first match in Find the only one.
    if (!ids_.insert(id).second) return Fail("object id " + std::to_string(id) + " used twice");
    return true;
  }

  bool Header() {
    std::uint8_t rt = 0;
    if (!U8(rt)) return false;
    if (rt != kSerializationHeader) return Fail("not a serialization header");
    std::int32_t headerId = 0, major = 0, minor = 0;
    // The root id is kept for Resolve, which starts from it. The header id is read only to get
    // past it.
    if (!I32(root_) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0)
      return Fail("format version " + std::to_string(major) + "." + std::to_string(minor));
    return true;
  }

  bool Library() {
    std::int32_t id = 0;
    std::string name;
    if (!I32(id) || !NewId(id) || !Str(name)) return false;
    libraries_.insert(id);
    return true;
  }
  // Looks only at libraries already read, so a library record has to come before the first class
  // that names it.
  bool KnownLibrary(std::int32_t id) {
    if (libraries_.count(id) == 0) return Fail("library " + std::to_string(id) + " not declared");
    return true;
  }

  // A class record up to its member values; those are read by the main loop.
  bool ClassHeader() {
    Object o;
    std::int32_t count = 0;
    if (!I32(o.id) || !NewId(o.id) || !Str(o.name) || !I32(count)) return false;
    // Each member takes at least one byte for its name's length, so a count above the bytes left
    // cannot be true. Testing it first keeps the resize below small.
    if (count < 0 || count > kMaxMembers || static_cast<std::size_t>(count) > Left())
      return Fail("member count " + std::to_string(count));
    o.members.resize(static_cast<std::size_t>(count));
    // Three passes, because the file holds all the names first, then all the types, then the
    // details of each type.
    for (auto& m : o.members)
      if (!Str(m.name)) return false;
    for (auto& m : o.members) {
      if (!U8(m.type)) return false;
      if (m.type != kTypePrimitive && m.type != kTypeClass && m.type != kTypePrimitiveArray)
        return Fail("member " + m.name + " has binary type " + std::to_string(m.type));
    }
    for (auto& m : o.members) {
      // The detail depends on the type: a class member has its class name and library, the other
      // two kinds have one primitive type byte.
      if (m.type == kTypeClass) {
        std::int32_t lib = 0;
        if (!Str(m.className) || !I32(lib) || !KnownLibrary(lib)) return false;
      } else {
        if (!U8(m.prim)) return false;
        if (m.prim != kInt32 && m.prim != kSingle)
          return Fail("member " + m.name + " has primitive type " + std::to_string(m.prim));
      }
    }
    // This library is the one of the class itself, after those of its members.
    std::int32_t lib = 0;
    if (!I32(lib) || !KnownLibrary(lib)) return false;
    objects_.push_back(std::move(o));
    return true;
  }

  bool Array() {
    Object o;
    o.kind = Object::Kind::Array;
    std::int32_t length = 0;
    if (!I32(o.id) || !NewId(o.id) || !I32(length) || !U8(o.prim)) return false;
    if (o.prim != kInt32 && o.prim != kSingle)
      return Fail("array of primitive type " + std::to_string(o.prim));
    // Dividing the bytes left avoids overflow in a multiplication. A table of 51 entries needs 204
    // bytes, so with 203 left 203 / 4 = 50 and the length is refused before memory is taken.
    if (length < 0 || static_cast<std::size_t>(length) > Left() / 4)
      return Fail("array length " + std::to_string(length));
    o.elems.resize(static_cast<std::size_t>(length));
    for (auto& e : o.elems)
      if (!U32(e)) return false;
    objects_.push_back(std::move(o));
    return true;
  }

  // Reads the records without recursion: an explicit stack holds the classes whose member
  // values are still being read (a value may be a record of its own, inline).
  bool Parse() {
    if (!Header()) return false;
    // obj and next are indexes rather than pointers, because a nested record is appended to
    // objects_ and can move its elements.
    struct Frame {
      std::size_t obj;
      std::size_t next;
    };
    std::vector<Frame> stack;
    for (;;) {
      if (!stack.empty()) {
        const Frame f = stack.back();
        // The class has all its values; the next pass goes on with the class around it, or with
        // top-level records if there is none. A class without members ends here at once.
        if (f.next == objects_[f.obj].members.size()) {
          stack.pop_back();
          continue;
        }
        // Advanced before the value is read: if the value is an inline class, its frame goes on
        // top, and this one later resumes at the following member.
        stack.back().next++;
        const std::uint8_t type = objects_[f.obj].members[f.next].type;
        if (type == kTypePrimitive) {
          std::uint32_t bits = 0;
          if (!U32(bits)) return false;
          objects_[f.obj].members[f.next].bits = bits;
          continue;
        }
        // A class or array value: a reference, or the object itself (libraries may come first).
        for (;;) {
          std::uint8_t rt = 0;
          if (!U8(rt)) return false;
          if (rt == kBinaryLibrary) {
            // A library is not the value itself, so the inner loop reads on for the same member.
            if (!Library()) return false;
            continue;
          }
          if (rt == kMemberReference) {
            std::int32_t id = 0;
            if (!I32(id)) return false;
            // Only the id is kept, since the object may come later in the file, as Level does
            // after Game in what EncodeSave writes. Resolve looks it up after the whole file is
            // read.
            objects_[f.obj].members[f.next].ref = id;
          } else if (rt == kClassWithMembersAndTypes && type == kTypeClass) {
            // The stack holds the classes still open, so with four of them open a fifth is
            // refused.
            if (stack.size() >= kMaxDepth) return Fail("objects nested too deep");
            if (!ClassHeader()) return false;
            // An inline object is recorded by its id too, so Resolve need not know which form the
            // file used.
            objects_[f.obj].members[f.next].ref = objects_.back().id;
            stack.push_back({objects_.size() - 1, 0});
          } else if (rt == kArraySinglePrimitive && type == kTypePrimitiveArray) {
            if (!Array()) return false;
            objects_[f.obj].members[f.next].ref = objects_.back().id;
          } else {
            return Fail("record type " + std::to_string(rt) + " as the value of " +
                        objects_[f.obj].members[f.next].name);
          }
          break;
        }
        continue;
      }
      std::uint8_t rt = 0;
      if (!U8(rt)) return false;
      // The end is accepted only here, where no class is open, so a message cannot stop between
      // the members of a class.
      if (rt == kMessageEnd) break;
      if (rt == kBinaryLibrary) {
        if (!Library()) return false;
      } else if (rt == kClassWithMembersAndTypes) {
        if (!ClassHeader()) return false;
        stack.push_back({objects_.size() - 1, 0});
      } else if (rt == kArraySinglePrimitive) {
        if (!Array()) return false;
      } else {
        return Fail("record type " + std::to_string(rt) + " is not part of a saved game");
      }
    }
    // Points the error at the first extra byte instead of the end record.
    mark_ = pos_;
    if (Left() != 0) return Fail("bytes after the end of the message");
    return true;
  }

  // ---- resolving the graph ----

  bool Bad(const std::string& what) {
    error_ = "save file: " + what;
    return false;
  }
  const Object* Find(std::int32_t id) {
    // The pointer returned stays valid while Resolve runs, because objects_ no longer grows once
    // Parse is done.
    for (const auto& o : objects_)
      if (o.id == id) return &o;
    return nullptr;
  }
  const Object* ClassNamed(std::int32_t id, std::string_view name) {
    const Object* o = Find(id);
    if (!o) {
      Bad("object " + std::to_string(id) + " is missing");
      return nullptr;
    }
    if (o->kind != Object::Kind::Class || o->name != name) {
      Bad("object " + std::to_string(id) + " is not a " + std::string(name));
      return nullptr;
    }
    return o;
  }

  // Fills s step by step and may leave it half set on failure; Run then discards it.
  bool Resolve(StoredLevel& s) {
    const Object* game = ClassNamed(root_, "Game");
    if (!game) return false;
    if (game->members.size() != 1 || game->members[0].name != "lv" || game->members[0].type != kTypeClass ||
        game->members[0].className != "Level")
      return Bad("Game must have exactly the member lv of class Level");
    const Object* level = ClassNamed(game->members[0].ref, "Level");
    if (!level) return false;
    if (level->members.size() != kLevelMembers.size())
      return Bad("Level has " + std::to_string(level->members.size()) + " members, not 9");

    // Members are matched by name, so their order in the file is free. Nine members, none unknown
    // and none twice, mean that all nine slots are filled, and the lookups below cannot meet a
    // null pointer.
    std::array<const Member*, kLevelMembers.size()> found{};
    for (const auto& m : level->members) {
      std::size_t i = 0;
      while (i < kLevelMembers.size() && kLevelMembers[i].name != m.name) ++i;
      if (i == kLevelMembers.size()) return Bad("Level has an unknown member " + m.name);
      if (found[i]) return Bad("Level has the member " + m.name + " twice");
      if (m.type != kLevelMembers[i].type || m.prim != kLevelMembers[i].prim)
        return Bad("member " + m.name + " of Level has the wrong type");
      found[i] = &m;
    }
    auto bits = [&](std::size_t i) { return found[i]->bits; };
    s.lv_current = static_cast<std::int32_t>(bits(0));
    s.exp_current = static_cast<std::int32_t>(bits(1));
    s.balance = base::BitCast<float>(bits(2));
    s.totalWon = base::BitCast<float>(bits(3));
    s.betsCount = base::BitCast<float>(bits(4));
    s.exp_percent = base::BitCast<float>(bits(5));
    s.mul = base::BitCast<float>(bits(8));

    const Object* arrays[2] = {};
    for (std::size_t k = 0; k < 2; ++k) {
      // Slots 6 and 7 are exp_limit and totalWon_limit.
      const Member& m = *found[6 + k];
      const Object* a = Find(m.ref);
      if (!a) return Bad("object " + std::to_string(m.ref) + " for " + m.name + " is missing");
      if (a->kind != Object::Kind::Array || a->prim != m.prim)
        return Bad(m.name + " is not an array of its type");
      // The copy below indexes both tables up to entry 50, so the size has to be exact.
      if (a->elems.size() != static_cast<std::size_t>(Level::kTableSize))
        return Bad(m.name + " has " + std::to_string(a->elems.size()) + " entries, not 51");
      arrays[k] = a;
    }
    for (std::size_t k = 0; k < s.exp_limit.size(); ++k) {
      s.exp_limit[k] = static_cast<std::int32_t>(arrays[0]->elems[k]);
      s.totalWon_limit[k] = base::BitCast<float>(arrays[1]->elems[k]);
    }
    // Everything in the file must belong to the account: Game, Level and the two tables.
    if (objects_.size() != 4) return Bad("the file holds objects that are not part of the account");
    return true;
  }

  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
  std::size_t mark_ = 0;  // where the value being read starts, for error messages
  std::int32_t root_ = 0;
  std::unordered_set<std::int32_t> ids_;
  std::unordered_set<std::int32_t> libraries_;
  std::vector<Object> objects_;
  std::string error_;
};

}  // namespace

// Takes the float fields, not the exact amounts, because the format has room for the floats alone.
StoredLevel ToStored(const Level& lv) noexcept {
  StoredLevel s;
  s.lv_current = lv.lv_current;
  s.exp_current = lv.exp_current;
  s.balance = lv.balance;
  s.totalWon = lv.totalWon;
  s.betsCount = lv.betsCount;
  s.exp_percent = lv.exp_percent;
  s.exp_limit = lv.ExpLimit();
  s.totalWon_limit = lv.TotalWonLimit();
  s.mul = lv.Mul();
  return s;
}

Level FromStored(const StoredLevel& s) noexcept {
  Level lv;
  // Also sets the exact amounts, to the whole chips of the floats. It leaves exp_percent and the
  // tables alone, hence the two steps after it.
  lv.UpdateFromLoad(s.lv_current, s.exp_current, s.balance, s.totalWon, s.betsCount);
  lv.exp_percent = s.exp_percent;
  LevelRestore::SetTables(lv, s.exp_limit, s.totalWon_limit, s.mul);
  return lv;
}

std::optional<std::string> ValidateStored(const StoredLevel& s) {
  // Exactly the records the game can write: a level of the table, experience within the table
  // (it stops at the top, as the level does), finite amounts, and the game's own constant tables.
  if (s.lv_current < 0 || s.lv_current > Level::kTopLevel)
    return "lv_current " + std::to_string(s.lv_current) + " is outside 0..50";
  // A new Level supplies the expected tables and the highest experience, 1275, so these limits
  // follow Level's own table.
  const Level game;
  const std::int32_t maxExp = game.ExpLimit().back();
  if (s.exp_current < 0 || s.exp_current > maxExp)
    return "exp_current " + std::to_string(s.exp_current) + " is outside 0.." + std::to_string(maxExp);
  const std::pair<const char*, float> floats[] = {{"balance", s.balance},
                                                  {"totalWon", s.totalWon},
                                                  {"betsCount", s.betsCount},
                                                  {"exp_percent", s.exp_percent},
                                                  {"mul", s.mul}};
  for (const auto& [name, v] : floats)
    if (!std::isfinite(v)) return std::string(name) + " is not a finite number";
  for (float v : s.totalWon_limit)
    if (!std::isfinite(v)) return std::string("totalWon_limit holds a number that is not finite");
  if (s.exp_limit != game.ExpLimit()) return std::string("exp_limit is not the game's level table");
  // Compared bit for bit: the entries are single-precision products, the same on every platform.
  for (std::size_t k = 0; k < s.totalWon_limit.size(); ++k)
    if (base::BitCast<std::uint32_t>(s.totalWon_limit[k]) !=
        base::BitCast<std::uint32_t>(game.TotalWonLimit()[k]))
      return "totalWon_limit entry " + std::to_string(k) + " is not the game's threshold";
  if (base::BitCast<std::uint32_t>(s.mul) != base::BitCast<std::uint32_t>(game.Mul()))
    return std::string("mul is not the game's 10000000");
  return std::nullopt;
}

// Writes Game, Level and the two tables as separate top-level records joined by references. The
// values go out as given; nothing here calls ValidateStored.
std::vector<std::uint8_t> EncodeSave(const StoredLevel& s, std::string_view assemblyName) {
  Out o;
  o.U8(kSerializationHeader);
  o.I32(kGameId);  // root
  o.I32(-1);       // header id
  o.I32(1);
  o.I32(0);

  o.U8(kBinaryLibrary);
  o.I32(kLibraryId);
  o.Str(assemblyName);

  o.U8(kClassWithMembersAndTypes);
  o.I32(kGameId);
  o.Str("Game");
  o.I32(1);
  o.Str("lv");
  o.U8(kTypeClass);
  o.Str("Level");
  // The first of the two library ids completes the type of lv, the second belongs to Game;
  // ClassHeader reads them in that order.
  o.I32(kLibraryId);
  o.I32(kLibraryId);
  o.U8(kMemberReference);
  o.I32(kLevelId);

  o.U8(kClassWithMembersAndTypes);
  o.I32(kLevelId);
  o.Str("Level");
  o.I32(static_cast<std::int32_t>(kLevelMembers.size()));
  for (const auto& m : kLevelMembers) o.Str(m.name);
  for (const auto& m : kLevelMembers) o.U8(m.type);
  for (const auto& m : kLevelMembers) o.U8(m.prim);
  o.I32(kLibraryId);
  o.I32(s.lv_current);
  o.I32(s.exp_current);
  o.F32(s.balance);
  o.F32(s.totalWon);
  o.F32(s.betsCount);
  o.F32(s.exp_percent);
  // The tables' places among the values hold references, and the arrays follow after mul. Values
  // must keep the order of kLevelMembers, because the stream does not repeat the names beside
  // them.
  o.U8(kMemberReference);
  o.I32(kExpLimitId);
  o.U8(kMemberReference);
  o.I32(kTotalWonLimitId);
  o.F32(s.mul);

  o.U8(kArraySinglePrimitive);
  o.I32(kExpLimitId);
  o.I32(Level::kTableSize);
  o.U8(kInt32);
  for (std::int32_t v : s.exp_limit) o.I32(v);

  o.U8(kArraySinglePrimitive);
  o.I32(kTotalWonLimitId);
  o.I32(Level::kTableSize);
  o.U8(kSingle);
  for (float v : s.totalWon_limit) o.F32(v);

  o.U8(kMessageEnd);
  return o.Take();
}

DecodeResult DecodeSave(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace slots::detail
