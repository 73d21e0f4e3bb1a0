// The parts of a run read back from their JSON objects and merged: the raw sums added exactly,
// the figures then derived from them as from one run.
#include <cctype>
#include <limits>
#include <map>
#include <type_traits>

#include "sim/Report.h"
#include "sim/Simulate.h"

namespace slots::sim {

namespace {

// The values of a JSON object by their path ("tally.won"): strings unquoted, numbers, booleans
// and arrays of numbers as their text.
class Flat {
 public:
  // Parses the whole text at once. After the outer object only white space may follow; anything
  // else makes ok() false.
  explicit Flat(const std::string& text) : t_(text) {
    Object("");
    Skip();
    if (ok_ && i_ != t_.size()) ok_ = false;
  }
  [[nodiscard]] bool ok() const noexcept { return ok_; }
  // The pointer leads into the map and is valid only as long as this object.
  [[nodiscard]] const std::string* Find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:
  void Skip() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  // Skips white space, then consumes the character only if it matches, so callers can use it to
  // test for an optional one.
  bool Eat(char c) {
    Skip();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::string String() {
    std::string s;
    if (!Eat('"')) return ok_ = false, s;
    while (i_ < t_.size() && t_[i_] != '"') {
      // Stepping over the backslash keeps an escaped quote from ending the string.
      if (t_[i_] == '\\' && i_ + 1 < t_.size()) ++i_;
      s += t_[i_++];
    }
    if (!Eat('"')) ok_ = false;
    return s;
  }
  // Nested objects recurse with a longer prefix: {"tally":{"won":5}} stores "5" under "tally.won".
  // A key that occurs twice keeps its last value.
  void Object(const std::string& prefix) {
    if (!Eat('{')) return void(ok_ = false);
    if (Eat('}')) return;
    do {
      const std::string key = prefix + String();
      if (!ok_ || !Eat(':')) return void(ok_ = false);
      Skip();
      if (i_ >= t_.size()) return void(ok_ = false);
      if (t_[i_] == '{') {
        Object(key + ".");
      } else if (t_[i_] == '"') {
        values_[key] = String();
      } else {
        const std::size_t start = i_;
        const bool array = t_[i_] == '[';
        while (i_ < t_.size() && (array ? t_[i_] != ']' : t_[i_] != ',' && t_[i_] != '}')) ++i_;
        // Eating the bracket puts it inside the stored text, where Reader::Items expects it. A
        // plain value stops before its comma or brace, which the loop still has to read.
        if (array && !Eat(']')) return void(ok_ = false);
        std::string v = t_.substr(start, i_ - start);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
        values_[key] = v;
      }
      if (!ok_) return;
    } while (Eat(','));
    if (!Eat('}')) ok_ = false;
  }

  // A reference, not a copy: the text must outlive this object, as ParsePart's json does.
  const std::string& t_;
  std::size_t i_ = 0;
  bool ok_ = true;
  std::map<std::string, std::string> values_;
};

// Reads the values of one part, remembering the first key that is missing or malformed.
struct Reader {
  const Flat& flat;
  // Once set it is not replaced, so ParsePart can read key after key without checking each one and
  // still name the first that failed.
  std::string bad;

  const std::string* Get(const std::string& key) {
    const std::string* v = flat.Find(key);
    if (!v && bad.empty()) bad = key;
    return v;
  }
  // Parses into Chips and narrows only after the range check, so a value too large for T is
  // reported instead of wrapping. On failure out keeps its old value.
  template <class T>
  void Int(const std::string& key, T& out) {
    const std::string* v = Get(key);
    Chips c = 0;
    if (!v) return;
    if (!ParseChips(*v, c) || c < static_cast<Chips>(std::numeric_limits<T>::min()) ||
        c > static_cast<Chips>(std::numeric_limits<T>::max())) {
      if (bad.empty()) bad = key;
      return;
    }
    out = static_cast<T>(c);
  }
  // No range check is needed here, as the value is parsed straight into its final type.
  void Wide(const std::string& key, Chips& out) {
    if (const std::string* v = Get(key); v && !ParseChips(*v, out) && bad.empty()) bad = key;
  }
  void Wide(const std::string& key, Squares& out) {
    if (const std::string* v = Get(key); v && !ParseSquares(*v, out) && bad.empty()) bad = key;
  }
  void Bool(const std::string& key, bool& out) {
    if (const std::string* v = Get(key)) {
      if (*v == "true" || *v == "false")
        out = *v == "true";
      else if (bad.empty())
        bad = key;
    }
  }
  // The elements of an array of integers.
  std::vector<std::string> Items(const std::string& key) {
    std::vector<std::string> items;
    const std::string* v = Get(key);
    if (!v) return items;
    if (v->size() < 2 || v->front() != '[' || v->back() != ']') {
      if (bad.empty()) bad = key;
      return items;
    }
    std::string cur;
    for (std::size_t i = 1; i + 1 < v->size(); ++i) {
      const char c = (*v)[i];
      if (c == ',') {
        items.push_back(cur);
        cur.clear();
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        cur += c;
      }
    }
    // The last element has no comma after it. "[]" gives no elements, "[5]" gives one, and "[1,]"
    // gives two, the second empty.
    if (!cur.empty() || !items.empty()) items.push_back(cur);
    return items;
  }
  template <class T, std::size_t N>
  void Array(const std::string& key, std::array<T, N>& out) {
    const auto items = Items(key);
    // The length must match exactly; a shorter or longer list is refused, not padded or cut.
    if (items.size() != N) {
      if (bad.empty()) bad = key;
      return;
    }
    for (std::size_t i = 0; i < N; ++i) {
      Chips c = 0;
      Squares q = 0;
      bool ok;
      // Squares have a parser of their own; other element types go through Chips and the same
      // range check as Int.
      if constexpr (std::is_same_v<T, Squares>) {
        ok = ParseSquares(items[i], q);
        out[i] = q;
      } else {
        ok = ParseChips(items[i], c) && c >= static_cast<Chips>(std::numeric_limits<T>::min()) &&
             c <= static_cast<Chips>(std::numeric_limits<T>::max());
        out[i] = static_cast<T>(c);
      }
      if (!ok && bad.empty()) bad = key;
    }
  }
};

}  // namespace

// p should be freshly made, because checkpoints are appended to what it holds. On false it may be
// partly filled and must not be used.
bool ParsePart(const std::string& json, Part& p, std::string& error) {
  const Flat flat(json);
  if (!flat.ok()) {
    error = "not a JSON object";
    return false;
  }
  Reader r{flat, {}};
  if (const std::string* m = r.Get("machine")) p.machine = *m;
  // Asked through Find, not the reader, so that a report without raw sums gets its own message
  // instead of being named as a bad key.
  if (!flat.Find("tally.spins")) {
    error = "no raw sums (write parts with simulate --json)";
    return false;
  }
  r.Int("bet", p.bet);
  r.Int("run.seed", p.run.seed);
  r.Int("run.spins", p.run.spins);
  r.Int("run.threads", p.run.threads);
  r.Int("run.shard", p.run.shard);
  r.Int("run.shards", p.run.shards);
  SourceTable& tb = p.table;
  // Index 0 reads "table.line_2" and index 3 "table.line_5"; the tally's line arrays below use the
  // same offset.
  for (std::size_t l = 0; l < 4; ++l) r.Array("table.line_" + std::to_string(l + 2), tb.line[l]);
  r.Array("table.jackpot", tb.jackpot);
  r.Array("table.star", tb.star);
  r.Bool("table.free_spins", tb.freeSpins);
  r.Bool("table.star_feature", tb.star_);
  r.Bool("table.long_icon", tb.longIcon);
  r.Bool("table.count_mode", tb.countMode);
  r.Bool("table.collection", tb.collection);
  Tally& t = p.tally;
  // Not kept in the part; it only serves the cross-check against the bet at the end.
  std::int32_t stake = 0;
  r.Int("tally.stake", stake);
  r.Int("tally.spins", t.spins);
  r.Int("tally.paid", t.paid);
  r.Int("tally.hits", t.hits);
  r.Wide("tally.won", t.won);
  r.Wide("tally.won_sq", t.wonSq);
  r.Int("tally.max", t.max);
  r.Int("tally.trials", t.trials);
  r.Wide("tally.trial_sq", t.trialSq);
  r.Int("tally.triggers", t.triggers);
  r.Int("tally.awarded", t.awarded);
  r.Int("tally.collections", t.collections);
  r.Array("tally.jackpots", t.jackpots);
  r.Array("tally.win_classes", t.winClasses);
  r.Array("tally.buckets", t.buckets);
  for (std::size_t g = 0; g < 2; ++g)
    for (std::size_t l = 0; l < 4; ++l)
      r.Array("tally.lines_" + std::string(g ? "free" : "paid") + "_" + std::to_string(l + 2), t.lines[g][l]);
  r.Array("tally.stars", t.stars);
  r.Int("tally.long_icons", t.longIcons);
  r.Wide("tally.long_icon_units", t.longIconUnits);
  r.Array("tally.count_hits", t.countHits);
  r.Array("tally.count_units", t.countUnits);
  r.Array("tally.count_sq", t.countSq);
  r.Wide("tally.collection_chips", t.collectionChips);
  r.Wide("tally.collection_sq", t.collectionSq);
  r.Wide("tally.free_won", t.freeWon);
  r.Wide("tally.free_trial_sq", t.freeTrialSq);
  // Five parallel arrays: entry i of each together makes checkpoint i, so their lengths must agree
  // before any is read.
  const auto spins = r.Items("tally.checkpoint_spins"), paid = r.Items("tally.checkpoint_paid"),
             trials = r.Items("tally.checkpoint_trials"), won = r.Items("tally.checkpoint_won"),
             sq = r.Items("tally.checkpoint_trial_sq");
  if (paid.size() != spins.size() || trials.size() != spins.size() || won.size() != spins.size() ||
      sq.size() != spins.size()) {
    if (r.bad.empty()) r.bad = "tally.checkpoint_spins";
  } else {
    for (std::size_t i = 0; i < spins.size(); ++i) {
      Checkpoint c;
      Chips a = 0, b = 0, d = 0;
      // The signs are tested before the casts below, where a negative count would turn into a huge
      // unsigned one.
      if (!ParseChips(spins[i], a) || !ParseChips(paid[i], b) || !ParseChips(trials[i], d) ||
          !ParseChips(won[i], c.won) || !ParseSquares(sq[i], c.trialSq) || a < 0 || b < 0 || d < 0) {
        if (r.bad.empty()) r.bad = "tally.checkpoint_spins";
        break;
      }
      c.spins = static_cast<std::uint64_t>(a);
      c.paid = static_cast<std::uint64_t>(b);
      c.trials = static_cast<std::uint64_t>(d);
      t.checkpoints.push_back(c);
    }
  }
  // Failures from all the reads above surface here, so the consistency check below works only on
  // values that were really read.
  if (!r.bad.empty()) {
    error = "missing or malformed " + r.bad;
    return false;
  }
  // A bet of 20 needs a stake of 500. MergeParts relies on shard being below shards, since it uses
  // the shard as an index.
  if (stake != p.bet * 25 || p.run.threads == 0 || p.run.shards == 0 || p.run.shard >= p.run.shards) {
    error = "inconsistent stake, threads or shard";
    return false;
  }
  return true;
}

// Expects parts that ParsePart accepted, in any order. All checks come before the first write to
// out, so a refused merge leaves it as it was.
bool MergeParts(const std::vector<Part>& parts, Part& out, std::string& error) {
  if (parts.empty()) {
    error = "no parts";
    return false;
  }
  const Part& first = parts.front();
  // One slot per shard, pointing into parts.
  std::vector<const Part*> byShard(first.run.shards, nullptr);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    const std::string which = "part " + std::to_string(i + 1);
    if (p.machine != first.machine || p.bet != first.bet || !(p.table == first.table)) {
      error = which + " is of another machine or bet";
      return false;
    }
    if (p.run.seed != first.run.seed || p.run.spins != first.run.spins ||
        p.run.threads != first.run.threads || p.run.shards != first.run.shards) {
      error = which + " is of another run (seed, spins, threads or shard count differ)";
      return false;
    }
    // The shard count was matched with the first part's above, so this index stays within the
    // slots.
    if (byShard[p.run.shard]) {
      error = which + " repeats shard " + std::to_string(p.run.shard);
      return false;
    }
    // Rebuilds the shard's options to add up what each of its threads should have played; a part
    // with any other number of spins is refused.
    RunOptions o;
    o.spins = p.run.spins;
    o.threads = p.run.threads;
    o.shard = p.run.shard;
    o.shards = p.run.shards;
    std::uint64_t spins = 0;
    for (unsigned t = 0; t < o.threads; ++t) spins += SpinsOf(o, t);
    if (p.tally.spins != spins) {
      error = which + " holds " + std::to_string(p.tally.spins) + " spins; its shard plays " +
              std::to_string(spins);
      return false;
    }
    byShard[p.run.shard] = &p;
  }
  // Repeats were refused above, so an empty slot means that no part was given for that shard.
  for (std::size_t s = 0; s < byShard.size(); ++s)
    if (!byShard[s]) {
      error = "shard " + std::to_string(s) + " of " + std::to_string(byShard.size()) + " is missing";
      return false;
    }
  out = first;
  // Machine, bet, table and seed come from the first part, but its tally must be cleared or that
  // shard would be counted twice in the loop below.
  out.tally = Tally{};
  for (const Part* p : byShard) out.tally.Merge(p->tally);  // shard order: the threads' order
  // The result describes one unsharded run: 4 shards of 8 threads become 1 shard of 32 threads.
  out.run.threads = first.run.threads * first.run.shards;
  out.run.shard = 0;
  out.run.shards = 1;
  return true;
}

}  // namespace slots::sim
